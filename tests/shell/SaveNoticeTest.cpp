// The notice that something could not be saved: once a run, on top, gone by itself.
#include "shell/SaveNotice.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/prefs/SaveHealth.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace ss::test {
namespace {

class SaveNoticeTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    SaveNotice::Install();
  }
  // The notices on screen now.
  std::vector<Ref<GameObject>> Notices() {
    std::vector<Ref<GameObject>> out;
    for (Transform* root : runtime().scene().roots())
      if (root->gameObject().name() == "Notice_Save" && !root->gameObject().destroying())
        out.push_back(Ref<GameObject>(&root->gameObject()));
    return out;
  }
};

TEST_F(SaveNoticeTest, TheFirstFailedSaveOfARunShowsOneNoticeThatGoesByItself) {
  RunFrames(1);
  EXPECT_TRUE(Notices().empty());
  SaveHealth::Failed("Zm9v.ludex", "cannot write Zm9v.ludex.7.tmp: No space left on device");
  RunFrames(1);
  auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  auto text = notices[0]->GetComponentInChildren<Text>(true);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, SaveNotice::kText);
  EXPECT_FALSE(text->raycastTarget) << "the notice must not take the taps meant for the game";
  auto canvas = notices[0]->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_GT(canvas->sortingOrder, 1000) << "above every screen and popup";
  EXPECT_TRUE(log_.Contains(
      "Saving failed (Zm9v.ludex: cannot write Zm9v.ludex.7.tmp: No space left on device)",
      LogLevel::Warning));

  // More failures in the same run say nothing more.
  SaveHealth::Failed("preference App.Runs", "database or disk is full");
  RunFrames(1);
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(log_.Count("Saving failed"), 1);

  // Gone after its seconds of real time, also while the game is frozen.
  runtime().time().timeScale = 0;
  RunFrames(static_cast<int>(SaveNotice::kSeconds * 60) + 30);
  EXPECT_TRUE(Notices().empty());
}

}  // namespace
}  // namespace ss::test
