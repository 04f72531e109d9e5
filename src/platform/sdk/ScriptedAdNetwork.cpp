/*
 * Records ad calls and keeps the callbacks of each request and show until they are answered. The
 * request methods go through AddRequest, which logs the call, stores the handlers and, in an
 * automatic mode, schedules an answer. Advance counts those schedules down and answers through the
 * same Respond and Fail that a test calls by hand. Shows are stored in a similar way but are not
 * scheduled.
 */
#include "platform/sdk/ScriptedAdNetwork.h"

#include <algorithm>
#include <utility>

namespace ss {

namespace {
// The handler is copied first: it may make new requests or shows while it runs.
template <class F, class A>
void Run(const F& callback, const A& argument) {
  F copy = callback;
  if (copy) copy(argument);
}
}  // namespace

void ScriptedAdNetwork::Request::Respond() {
  // Counted before the handler runs, so a handler that looks at answers already sees this one.
  ++answers;
  Run(onResponse_, zoneId);
}

void ScriptedAdNetwork::Request::Fail(const std::string& message) {
  ++answers;
  Run(onError_, AdError{message});
}

void ScriptedAdNetwork::Show::Open() {
  Run(handlers_.onOpen, zoneId);
}
void ScriptedAdNetwork::Show::Reward() {
  Run(handlers_.onReward, zoneId);
}
void ScriptedAdNetwork::Show::Close() {
  Run(handlers_.onClose, zoneId);
}
void ScriptedAdNetwork::Show::Fail(const std::string& message) {
  Run(handlers_.onError, AdError{message});
}

void ScriptedAdNetwork::AddRequest(Op op, const std::string& zoneId, ZoneCallback onResponse,
                                   ErrorCallback onError) {
  calls_.push_back({op, zoneId});
  Request& r = requests_.emplace_back();
  r.op = op;
  r.zoneId = zoneId;
  r.onResponse_ = std::move(onResponse);
  r.onError_ = std::move(onError);
  // The request is kept by index, and mode, delay and message are copied now, so a later
  // AnswerRequests changes only requests made after it.
  if (autoMode_ != AutoAnswer::None)
    scheduled_.push_back({requests_.size() - 1, autoFrames_, autoMode_, autoMessage_});
}

void ScriptedAdNetwork::RequestRewardedVideo(const std::string& zoneId, ZoneCallback onResponse,
                                             ErrorCallback onError) {
  AddRequest(Op::RequestRewardedVideo, zoneId, std::move(onResponse), std::move(onError));
}

void ScriptedAdNetwork::RequestInterstitial(const std::string& zoneId, ZoneCallback onResponse,
                                            ErrorCallback onError) {
  AddRequest(Op::RequestInterstitial, zoneId, std::move(onResponse), std::move(onError));
}

void ScriptedAdNetwork::ShowBannerAd(const std::string& zoneId, int bannerType,
                                     int horizontalGravity, int verticalGravity,
                                     ZoneCallback onResponse, ErrorCallback onError) {
  AddRequest(Op::ShowBannerAd, zoneId, std::move(onResponse), std::move(onError));
  // AddRequest runs no handler, so the last call is still the one it has just logged.
  calls_.back().bannerType = bannerType;
  calls_.back().horizontalGravity = horizontalGravity;
  calls_.back().verticalGravity = verticalGravity;
}

void ScriptedAdNetwork::ShowAd(const std::string& zoneId, ShowHandlers handlers) {
  calls_.push_back({Op::ShowAd, zoneId});
  Show& s = shows_.emplace_back();
  s.zoneId = zoneId;
  s.handlers_ = std::move(handlers);
}

void ScriptedAdNetwork::DisplayBanner() {
  calls_.push_back({Op::DisplayBanner, {}});
}
void ScriptedAdNetwork::HideBanner() {
  calls_.push_back({Op::HideBanner, {}});
}

void ScriptedAdNetwork::Advance(float) {
  // Due entries are taken out before any is answered: a handler may make a new request, which
  // appends to scheduled_ and could invalidate the iterator. With a delay of 2, the first Advance
  // leaves 1 and the second reaches 0 and answers.
  std::vector<Scheduled> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(*it));
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Scheduled& s : due) {
    // Stays valid while the handler adds requests, since a deque does not move its elements when
    // it grows at the end.
    Request& r = requests_[s.request];
    if (s.mode == AutoAnswer::Fill)
      r.Respond();
    else
      r.Fail(s.message);
  }
}

int ScriptedAdNetwork::CountOf(Op op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [op](const Call& c) { return c.op == op; }));
}

ScriptedAdNetwork::Request* ScriptedAdNetwork::LastRequest(Op op) {
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (it->op == op) return &*it;
  return nullptr;
}

ScriptedAdNetwork::Show* ScriptedAdNetwork::LastShow() {
  return shows_.empty() ? nullptr : &shows_.back();
}

void ScriptedAdNetwork::AnswerRequests(AutoAnswer mode, int frames, std::string message) {
  autoMode_ = mode;
  autoFrames_ = std::max(1, frames);
  autoMessage_ = std::move(message);
}

}  // namespace ss
