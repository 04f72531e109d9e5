// The scripted ad network that tests answer by hand: what it records and its own answers.
#include "platform/sdk/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"

namespace ss::test {
namespace {

using Op = ScriptedAdNetwork::Op;

// Puts a scripted network into the AdNetwork slot, so a test can make requests as the game would
// and answer them through net. The runtime is started before the slot is filled. The slot owns the
// network and net only points to it, so net must not be used once another network takes its place.
// The callbacks from Note and NoteError write into heard, which shows the order of answers across
// different requests.
class ScriptedAdNetworkTest : public RuntimeTest {
 protected:
  ScriptedAdNetworkTest() {
    runtime();
    net = &AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  }
  ScriptedAdNetwork* net;
  std::vector<std::string> heard;
  // The label is captured by copy because the callback is kept and may run long after this
  // function has returned.
  AdNetwork::ZoneCallback Note(const std::string& what) {
    return [this, what](const std::string& zone) { heard.push_back(what + ":" + zone); };
  }
  AdNetwork::ErrorCallback NoteError() {
    return [this](const AdError& e) { heard.push_back("error:" + e.message); };
  }
};

TEST_F(ScriptedAdNetworkTest, RecordsEveryCallInOrder) {
  net->RequestRewardedVideo("r", {}, {});
  net->RequestInterstitial("i", {}, {});
  net->ShowAd("r", {});
  net->ShowBannerAd("b", 1, 2, 5, {}, {});
  net->DisplayBanner();
  net->HideBanner();
  std::vector<Op> ops;
  for (const auto& call : net->calls()) ops.push_back(call.op);
  EXPECT_EQ(ops, std::vector<Op>({Op::RequestRewardedVideo, Op::RequestInterstitial, Op::ShowAd,
                                  Op::ShowBannerAd, Op::DisplayBanner, Op::HideBanner}));
  EXPECT_EQ(net->calls()[3].zoneId, "b");
  EXPECT_EQ(net->calls()[3].verticalGravity, 5);
  // Three of the six calls count as requests. A show is not one of them, which is why LastShow
  // finds it and LastRequest does not.
  EXPECT_EQ(net->requests().size(), 3u);
  EXPECT_EQ(net->LastRequest(Op::RequestInterstitial)->zoneId, "i");
  EXPECT_EQ(net->LastShow()->zoneId, "r");
  EXPECT_EQ(net->LastRequest(Op::ShowAd), nullptr);
}

TEST_F(ScriptedAdNetworkTest, AnswersAsOftenAndInWhateverOrderTheTestSays) {
  net->RequestRewardedVideo("a", Note("response"), NoteError());
  net->RequestRewardedVideo("b", Note("response"), NoteError());
  // Requests are indexed in the order they were made, and an answer does not remove one, so index
  // 1 can respond again later.
  net->requests()[1].Respond();
  net->requests()[0].Fail("late");
  net->requests()[1].Respond();
  EXPECT_EQ(heard, std::vector<std::string>({"response:b", "error:late", "response:b"}));
  EXPECT_EQ(net->requests()[1].answers, 2);

  heard.clear();
  net->ShowAd("s", {Note("open"), Note("close"), Note("reward"), NoteError()});
  // Close comes before reward and no open is sent, since the script imposes no order on a show's
  // callbacks.
  net->LastShow()->Close();
  net->LastShow()->Reward();
  net->LastShow()->Fail("x");
  EXPECT_EQ(heard, std::vector<std::string>({"close:s", "reward:s", "error:x"}));
}

TEST_F(ScriptedAdNetworkTest, AutoAnswersComeTheSetNumberOfFramesLater) {
  // With a delay of 3, the first request is answered in frame 3. The second is made during that
  // answer and counts from there, so it is answered in frame 6.
  net->AnswerRequests(ScriptedAdNetwork::AutoAnswer::Fill, 3);
  // A request made inside an answer waits its own frames.
  net->RequestInterstitial(
      "first",
      [&](const std::string& zone) {
        heard.push_back("response:" + zone);
        net->RequestInterstitial("second", Note("response"), NoteError());
      },
      NoteError());
  RunFrames(2);
  EXPECT_TRUE(heard.empty());
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"response:first"}));
  RunFrames(2);
  EXPECT_EQ(heard.size(), 1u);
  RunFrames(1);
  EXPECT_EQ(heard, std::vector<std::string>({"response:first", "response:second"}));

  // The new mode, delay and message apply to the request made after this call.
  net->AnswerRequests(ScriptedAdNetwork::AutoAnswer::Fail, 1, "nothing");
  net->RequestRewardedVideo("third", Note("response"), NoteError());
  RunFrames(1);
  EXPECT_EQ(heard.back(), "error:nothing");
}

}  // namespace
}  // namespace ss::test
