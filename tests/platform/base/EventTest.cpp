// What a listener sees when the list changes while the event is being raised: the list is
// walked in place, so additions, removals and nested raises must not skip, repeat or run a
// removed listener.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/base/Event.h"

namespace ss::test {
namespace {

// Three listeners "a", "b", "c" record their names; `during` runs inside "a" on the first raise.
struct ChangeWhileRaising {
  // Names the test instance; gtest takes only letters, digits and underscores there.
  const char* name;
  // The ids stand in the order a, b, c. All three are filled by the time this runs, because the
  // first raise comes after the last AddListener.
  std::function<void(Event<>&, std::vector<std::string>&, const int ids[3])> during;
  std::vector<std::string> firstRaise;
  // Heard on the second raise alone: the record is cleared in between, and during does not run
  // again.
  std::vector<std::string> secondRaise;
  // Taken after both raises, so a listener that during adds or removes is counted in its final
  // state.
  int countAfter;
};

class EventChangeWhileRaisingTest : public ::testing::TestWithParam<ChangeWhileRaising> {};

TEST_P(EventChangeWhileRaisingTest, TakesEffectAsPromised) {
  const ChangeWhileRaising& c = GetParam();
  Event<> event;
  std::vector<std::string> heard;
  int ids[3] = {};
  // Cleared before during is called, not after: a nested raise enters "a" again, and with the flag
  // still set it would call during again and recurse without end.
  bool first = true;
  ids[0] = event.AddListener([&] {
    heard.push_back("a");
    if (first) {
      first = false;
      c.during(event, heard, ids);
    }
  });
  ids[1] = event.AddListener([&] { heard.push_back("b"); });
  ids[2] = event.AddListener([&] { heard.push_back("c"); });
  event.Invoke();
  EXPECT_EQ(heard, c.firstRaise);
  heard.clear();
  event.Invoke();
  EXPECT_EQ(heard, c.secondRaise);
  EXPECT_EQ(event.listenerCount(), c.countAfter);
}

// In the plain nested case the outer raise hears a, the inner one a, b, c, and the outer then goes
// on with b, c: a, a, b, c, b, c in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventChangeWhileRaisingTest,
    ::testing::Values(
        ChangeWhileRaising{"AddedWaitsForTheNextRaise",
                           [](Event<>& e, std::vector<std::string>& heard, const int*) {
                             // Captures the test's own vector by reference, which outlives both
                             // raises; the parameters of this lambda are gone by the time "d" is
                             // called.
                             e.AddListener([&heard] { heard.push_back("d"); });
                           },
                           {"a", "b", "c"},
                           {"a", "b", "c", "d"},
                           4},
        ChangeWhileRaising{
            "RemovedLaterOneDoesNotRun",
            [](Event<>& e, std::vector<std::string>&, const int* ids) { e.RemoveListener(ids[1]); },
            {"a", "c"},
            {"a", "c"},
            2},
        ChangeWhileRaising{"RemovingItselfFinishesTheCall",
                           [](Event<>& e, std::vector<std::string>& heard, const int* ids) {
                             // The listener is taken off the list while its own call is still
                             // running. The push after it shows that the call goes on to its end,
                             // and b and c still follow.
                             e.RemoveListener(ids[0]);
                             heard.push_back("a-after");
                           },
                           {"a", "a-after", "b", "c"},
                           {"b", "c"},
                           2},
        ChangeWhileRaising{
            "ClearedStopsTheRest",
            [](Event<>& e, std::vector<std::string>&, const int*) { e.RemoveAllListeners(); },
            {"a"},
            {},
            0},
        ChangeWhileRaising{"ClearedThenAddedRunsOnlyTheNewOneNextTime",
                           [](Event<>& e, std::vector<std::string>& heard, const int*) {
                             // Clearing and adding in one call must not let the walk carry on into
                             // the new entry: "d" is silent in this raise and alone in the next.
                             e.RemoveAllListeners();
                             e.AddListener([&heard] { heard.push_back("d"); });
                           },
                           {"a"},
                           {"d"},
                           1},
        ChangeWhileRaising{"NestedRaiseRunsEveryoneOnceMore",
                           [](Event<>& e, std::vector<std::string>&, const int*) { e.Invoke(); },
                           {"a", "a", "b", "c", "b", "c"},
                           {"a", "b", "c"},
                           3},
        ChangeWhileRaising{"RemovedInsideANestedRaiseStaysOutOfTheOuterOne",
                           [](Event<>& e, std::vector<std::string>& heard, const int* ids) {
                             // Removed before the nested raise, so neither walk may reach c: the
                             // inner one hears a, b, the bar marks its end, and the outer one has
                             // only b left.
                             e.RemoveListener(ids[2]);
                             e.Invoke();
                             heard.push_back("|");
                           },
                           {"a", "a", "b", "|", "b"},
                           {"a", "b"},
                           2}),
    [](const ::testing::TestParamInfo<ChangeWhileRaising>& info) { return info.param.name; });

TEST(EventTest, AListenerThatThrowsIsLoggedAndTheOthersRun) {
  LogCapture log;
  Event<int> event;
  std::vector<int> heard;
  event.AddListener([&](int v) { heard.push_back(v); });
  // Stands between two working listeners, so the test sees both that the earlier one ran and that
  // the later one is still reached.
  event.AddListener([](int) { throw std::runtime_error("listener broke"); });
  event.AddListener([&](int v) { heard.push_back(v * 10); });
  event.Invoke(4);
  EXPECT_EQ(heard, (std::vector<int>{4, 40}));
  EXPECT_TRUE(log.Contains("listener broke", LogLevel::Error));
}

TEST(EventTest, AnEmptyFunctionIsIgnoredAndAnUnknownIdRemovesNothing) {
  Event<> event;
  int calls = 0;
  // Id 0 stands for "nothing added", so removing it below must leave the real listener in place.
  EXPECT_EQ(event.AddListener({}), 0);
  event.AddListener([&] { ++calls; });
  event.RemoveListener(0);
  event.RemoveListener(99);
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.listenerCount(), 1);
}

}  // namespace
}  // namespace ss::test
