// An ad network for tests: it records every call, and the test answers each request and each
// show itself, as often, as late and in whatever order it likes, or never. An answer the test
// gives runs the game's handler at once, on the test's (the main) thread.
//
//   auto& net = AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
//   ... the game requests a rewarded video ...
//   net.LastRequest(ScriptedAdNetwork::Op::RequestRewardedVideo)->Respond();
//   ... the game shows it ...
//   net.LastShow()->Reward();
//   net.LastShow()->Close();
//
// AnswerRequests makes it fill (or fail) new requests by itself a number of frames later, for
// tests that only need loaded zones; shows are always answered by the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/sdk/AdNetwork.h"

namespace ss {

class ScriptedAdNetwork : public AdNetwork {
 public:
  enum class Op {
    RequestRewardedVideo,
    RequestInterstitial,
    ShowAd,
    ShowBannerAd,
    DisplayBanner,
    HideBanner
  };

  struct Call {
    Op op;
    std::string zoneId;  // empty for DisplayBanner and HideBanner
    int bannerType = 0;
    int horizontalGravity = 0;
    int verticalGravity = 0;
  };

  // A rewarded, interstitial or banner request.
  class Request {
   public:
    Op op;
    std::string zoneId;
    // How many answers the test has given it.
    int answers = 0;
    void Respond();
    void Fail(const std::string& message = "no fill");

   private:
    friend class ScriptedAdNetwork;
    ZoneCallback onResponse_;
    ErrorCallback onError_;
  };

  class Show {
   public:
    std::string zoneId;
    void Open();
    void Reward();
    void Close();
    void Fail(const std::string& message = "could not show");

   private:
    friend class ScriptedAdNetwork;
    ShowHandlers handlers_;
  };

  enum class AutoAnswer { None, Fill, Fail };

  void RequestRewardedVideo(const std::string& zoneId, ZoneCallback onResponse,
                            ErrorCallback onError) override;
  void RequestInterstitial(const std::string& zoneId, ZoneCallback onResponse,
                           ErrorCallback onError) override;
  void ShowAd(const std::string& zoneId, ShowHandlers handlers) override;
  void ShowBannerAd(const std::string& zoneId, int bannerType, int horizontalGravity,
                    int verticalGravity, ZoneCallback onResponse, ErrorCallback onError) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void Advance(float realSeconds) override;

  const std::vector<Call>& calls() const { return calls_; }
  int CountOf(Op op) const;
  // In the order they were made; the elements stay where they are while more are added.
  std::deque<Request>& requests() { return requests_; }
  std::deque<Show>& shows() { return shows_; }
  // The newest request of that kind, or none.
  Request* LastRequest(Op op);
  Show* LastShow();

  // From now on each new request is answered by itself at the start of the frame `frames`
  // frames after it was made (1: the next frame).
  void AnswerRequests(AutoAnswer mode, int frames = 1, std::string message = "no fill");

 private:
  void AddRequest(Op op, const std::string& zoneId, ZoneCallback onResponse, ErrorCallback onError);
  struct Scheduled {
    size_t request;
    int framesLeft;
    AutoAnswer mode;
    std::string message;
  };

  std::vector<Call> calls_;
  std::deque<Request> requests_;
  std::deque<Show> shows_;
  std::vector<Scheduled> scheduled_;
  AutoAnswer autoMode_ = AutoAnswer::None;
  int autoFrames_ = 1;
  std::string autoMessage_;
};

}  // namespace ss
