// The frame's close button of the popups that show it answers exactly as the back key does:
// the same popup closes, the same callback hears the same result, the same screen is left on
// top. Each case runs twice on its own fresh popup, once per way out, and the two are compared.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Lucky_Spin.h"
#include "rewards/Popup_Reward.h"
#include "screens/Popup_Challenge.h"
#include "screens/Popup_Challenge_Prelose.h"

namespace ss::test {
namespace {

// What a way out of a popup left behind.
struct Outcome {
  bool closed = false;
  int callbacks = 0;
  std::vector<bool> answers;  // the prelose callback's results
  std::string top;            // the popup on top afterwards; empty for none

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "{closed " << o.closed << ", callbacks " << o.callbacks << ", answers";
  for (bool a : o.answers) out << ' ' << a;
  return out << ", top \"" << o.top << "\"}";
}

class FrameCloseTest : public PopupTest {
 protected:
  struct Case {
    const char* name;
    // Opens and sets up the popup; the callbacks it takes count into the test's fields.
    std::function<Ref<GameState>()> open;
    // What happens before the way out is taken (nothing, or a spin started).
    std::function<void(const Ref<GameState>&)> before;
  };

  Outcome Leave(const Case& c, bool byClose) {
    callbacks = 0;
    answers.clear();
    Ref<GameState> popup = c.open();
    Settle();
    EXPECT_TRUE(popup);
    if (!popup) return {};
    if (c.before) c.before(popup);
    Transform* close = popup->transform().Find("Panel/Close");
    EXPECT_TRUE(close) << "no close button";
    if (!close) return {};
    if (byClose)
      Tap(close->gameObject().GetComponent<Button>());
    else
      PressBack();
    Settle();
    Outcome out;
    out.closed = !popup;
    out.callbacks = callbacks;
    out.answers = answers;
    if (auto top = manager->CurrentPopup()) out.top = top->name();
    // Leaves nothing open for the next run.
    while (auto left = manager->CurrentPopup()) {
      left->Back();
      Settle();
      if (left) break;
    }
    return out;
  }

  int callbacks = 0;
  std::vector<bool> answers;
};

TEST_F(FrameCloseTest, ATapOnCloseAnswersAsTheBackKeyDoes) {
  auto openWheel = [this]() -> Ref<GameState> {
    auto p = manager->OpenPopup<Popup_Lucky_Spin>();
    if (p) p->Setup();
    return p;
  };
  const FrameCloseTest::Case cases[] = {
      {"reward",
       [this]() -> Ref<GameState> {
         auto p = manager->OpenPopup<Popup_Reward>();
         if (p) p->SetCampaignReward([this] { ++callbacks; });
         return p;
       },
       {}},
      {"lucky spin", openWheel, {}},
      {"lucky spin while the wheel turns", openWheel,
       [this](const Ref<GameState>& p) {
         auto wheel = p.As<Popup_Lucky_Spin>();
         Tap(wheel->spinButton);
         RunFrames(5);
         ASSERT_TRUE(wheel->spinning());
       }},
      {"challenge picker",
       [this]() -> Ref<GameState> {
         auto p = manager->OpenPopup<Popup_Challenge>();
         if (p) p->Setup();
         return p;
       },
       {}},
      {"challenge prelose",
       [this]() -> Ref<GameState> {
         auto p = manager->OpenPopup<Popup_Challenge_Prelose>();
         if (p) p->Setup([this](bool keepmove) { answers.push_back(keepmove); });
         return p;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome byKey = Leave(c, false);
    const Outcome byClose = Leave(c, true);
    EXPECT_EQ(byClose, byKey);
    // The back key closes each of these popups, so the close button must too.
    EXPECT_TRUE(byClose.closed);
  }
  // The two popups with a callback heard it once per way out.
  EXPECT_EQ(Leave(cases[0], true).callbacks, 1);
  EXPECT_EQ(Leave(cases[4], true).answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace ss::test
