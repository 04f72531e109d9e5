// The layout check on a small screen of its own: a panel with a title, a note and a button, on a
// 540 x 960 phone (canvas scale 0.5). The screen as made has no fault; each planted fault is
// found and named by the object's path from the screen's root.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "../platform/ui/UiTestSupport.h"
#include "layout/LayoutCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace ss::test {
namespace {

using FaultKind = LayoutFault::Kind;

// By the luminance formula tested at the end, this ink on this paper comes to about 12.5 to 1, far
// clear of the contrast faults planted below.
constexpr Color kInk{0.15f, 0.17f, 0.25f, 1};
constexpr Color kPaper{0.97f, 0.95f, 0.9f, 1};

class LayoutCheckTest : public RuntimeTest {
 protected:
  // Sizes are in canvas units: at scale 0.5 the screen is 1080 x 1920 units, so {540, 960} is its
  // middle. The object names matter, since the tests compare paths built from them. The canvas
  // lies above the root given to the check and is not part of those paths.
  void SetUp() override {
    RuntimeOptions options = DefaultOptions();
    options.screenWidth = 540;
    options.screenHeight = 960;
    Start(options);
    canvas_ = MakeCanvas("Canvas");
    Placement full;
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.size = {0, 0};
    screen_ = MakeRect("Screen", &canvas_->transform(), full);
    auto panel = MakeImage("Panel", screen_.get(), At({540, 960}, {800, 900}));
    panel->color = kPaper;
    panel_ = &panel->transform();
    title_ = AddText("Title", panel_, {0, 350}, {700, 120}, "SETTINGS", 80, kInk);
    note_ = AddText("Note", panel_, {0, 100}, {600, 80}, "Sound on", 44, kInk);
    auto play = MakeImage("Play", panel_, {});
    play->rectTransform().SetSizeDelta({400, 140});
    play->rectTransform().SetAnchoredPosition({0, -250});
    play->color = {0.1f, 0.42f, 0.2f, 1};
    play_ = play->gameObject().AddComponent<Button>();
    // The label lies wholly on its own button, which the fault-free test shows must not count as
    // an overlap.
    AddText("Label", &play->transform(), {0, 0}, {380, 120}, "PLAY", 56, Color::White());
  }

  Ref<Text> AddText(const std::string& name, Transform* parent, Vector2 at, Vector2 size,
                    const std::string& words, int fontSize, Color color) {
    auto rt = MakeRect(name, parent, {});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    auto text = rt->gameObject().AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->color = color;
    text->alignment = TextAnchor::MiddleCenter;
    return text;
  }

  // Runs one frame first, so that a test's latest changes have been through a frame when the tree
  // is read.
  std::vector<LayoutFault> Check(bool phone = true) {
    RunFrames(1);
    LayoutRules rules;
    rules.phone = phone;
    return CheckLayout(screen_->gameObject(), rules);
  }

  static std::string Lines(const std::vector<LayoutFault>& faults) {
    std::string all;
    for (const LayoutFault& f : faults) all += f.Line() + "\n";
    return all;
  }

  // Needs one fault with both this kind and this exact path. Other faults in the list are ignored,
  // so a planted change may have side effects.
  static bool Has(const std::vector<LayoutFault>& faults, FaultKind kind, const std::string& path) {
    for (const LayoutFault& f : faults)
      if (f.kind == kind && f.object == path) return true;
    return false;
  }

  // Open to the planting steps of the table below.
 public:
  // A TEST_F body belongs to a class derived from the fixture, and C++ lets it reach protected
  // members only through its own type. The planting lambdas take a plain LayoutCheckTest&, so
  // these must be public.
  Ref<Canvas> canvas_;
  Ref<RectTransform> screen_;
  Transform* panel_ = nullptr;
  Ref<Text> title_, note_;
  Ref<Button> play_;
};

TEST_F(LayoutCheckTest, AScreenLaidOutWithCareHasNoFault) {
  auto faults = Check();
  EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_F(LayoutCheckTest, EachPlantedFaultIsFoundAndNamed) {
  struct Case {
    const char* fault;
    std::function<void(LayoutCheckTest&)> plant;
    FaultKind kind;
    const char* object;
  };
  const Case cases[] = {
      {"a title made too long for its box, on one line",
       [](LayoutCheckTest& t) {
         // Overflow stops the wrapping, so the extra length shows as width and gives Clipped,
         // where the wrapped note below gives Lines.
         t.title_->text = "SETTINGS AND EVERY OTHER OPTION";
         t.title_->horizontalOverflow = HorizontalWrapMode::Overflow;
       },
       FaultKind::Clipped, "Screen/Panel/Title"},
      {"a note wrapped onto more lines than its box holds",
       [](LayoutCheckTest& t) { t.note_->text = "Sound on for every race and every menu"; },
       FaultKind::Lines, "Screen/Panel/Note"},
      {"a word wider than its box, split in the middle",
       [](LayoutCheckTest& t) { t.note_->text = "Supercalifragilisticexpialidocious"; },
       FaultKind::Clipped, "Screen/Panel/Note"},
      {"a button made too small to touch",
       [](LayoutCheckTest& t) {
         // The width stays at 400, so the height alone makes the fault: 80 units are 40 pixels at
         // scale 0.5, down from 70.
         t.play_->GetComponent<RectTransform>()->SetSizeDelta({400, 80});
       },
       FaultKind::Touch, "Screen/Panel/Play"},
      {"a light grey title on the light panel",
       [](LayoutCheckTest& t) {
         t.title_->color = {0.72f, 0.72f, 0.72f, 1};
       },
       FaultKind::Contrast, "Screen/Panel/Title"},
      {"a half-transparent title",
       [](LayoutCheckTest& t) {
         // The same ink passes at full opacity, so the check has to count alpha: 35% ink over the
         // paper blends to about {0.68, 0.68, 0.67}, a ratio near 2.
         t.title_->color = {kInk.r, kInk.g, kInk.b, 0.35f};
       },
       FaultKind::Contrast, "Screen/Panel/Title"},
      {"the note moved onto the title",
       [](LayoutCheckTest& t) {
         t.note_->rectTransform().SetAnchoredPosition({0, 350});
       },
       FaultKind::Overlap, "Screen/Panel/Note"},
      {"the note moved onto the button",
       [](LayoutCheckTest& t) {
         // Taken as centred on their positions, the note covers -240 to -160 and the button -320
         // to -180, so they share 60 units. The note is the one named here too, though the button
         // is made after it.
         t.note_->rectTransform().SetAnchoredPosition({0, -200});
       },
       FaultKind::Overlap, "Screen/Panel/Note"},
      {"a plain box where an icon belongs",
       [](LayoutCheckTest& t) {
         MakeImage("Icon", t.panel_, {})->color = {0.9f, 0.5f, 0.2f, 1};
       },
       FaultKind::Picture, "Screen/Panel/Icon"},
      {"an icon whose picture does not exist",
       [](LayoutCheckTest& t) { MakeImage("Icon", t.panel_, {})->sprite = "Icons/NoSuchIcon"; },
       FaultKind::Picture, "Screen/Panel/Icon"},
      {"the title pushed past the screen's edge",
       [](LayoutCheckTest& t) {
         // The title's centre moves to 540 + 520 = 1060 units, so the right half of its text
         // crosses the screen's edge at 1080.
         t.title_->rectTransform().SetAnchoredPosition({520, 350});
       },
       FaultKind::Clipped, "Screen/Panel/Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // gtest has already run SetUp once. Running it again for each case builds a new screen, so a
    // fault planted earlier cannot satisfy a later case.
    SetUp();
    c.plant(*this);
    auto faults = Check();
    EXPECT_TRUE(Has(faults, c.kind, c.object))
        << "expected " << LayoutFault::KindName(c.kind) << " " << c.object << ", found:\n"
        << Lines(faults);
  }
}

TEST_F(LayoutCheckTest, TouchSizesCountOnPhonesOnly) {
  play_->GetComponent<RectTransform>()->SetSizeDelta({400, 80});
  EXPECT_TRUE(Has(Check(true), FaultKind::Touch, "Screen/Panel/Play"));
  auto faults = Check(false);
  EXPECT_FALSE(Has(faults, FaultKind::Touch, "Screen/Panel/Play")) << Lines(faults);
}

TEST_F(LayoutCheckTest, ShapesMeantAsPicturesAreNotPlaceholders) {
  // A dimmer that stretches over the screen, a bar fill and a box holding a label are shapes
  // of their own; only the lone box is a placeholder.
  Placement full;
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.size = {0, 0};
  MakeImage("Dimmer", screen_.get(), full)->color = {0, 0, 0, 0.05f};
  auto fill = MakeImage("Fill", panel_, {});
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0.4f;
  fill->rectTransform().SetAnchoredPosition({0, -400});
  auto badge = MakeImage("Badge", panel_, {});
  badge->color = {0.1f, 0.2f, 0.5f, 1};
  badge->rectTransform().SetAnchoredPosition({300, -400});
  AddText("Count", &badge->transform(), {0, 0}, {90, 90}, "3", 40, Color::White());
  // Lone has no sprite, fill type, child or stretched rectangle, so nothing marks it as a shape of
  // its own.
  MakeImage("Lone", panel_, {})->rectTransform().SetAnchoredPosition({-300, -400});
  auto faults = Check();
  EXPECT_FALSE(Has(faults, FaultKind::Picture, "Screen/Dimmer")) << Lines(faults);
  EXPECT_FALSE(Has(faults, FaultKind::Picture, "Screen/Panel/Fill")) << Lines(faults);
  EXPECT_FALSE(Has(faults, FaultKind::Picture, "Screen/Panel/Badge")) << Lines(faults);
  EXPECT_TRUE(Has(faults, FaultKind::Picture, "Screen/Panel/Lone")) << Lines(faults);
}

TEST_F(LayoutCheckTest, TextWidthsAreTheFontsOwnAdvances) {
  // The box is just narrower than the line as the font sets it, so only real metrics see the
  // cut: the reported width is the sum of the glyph advances at the text's size.
  title_->text = "SETTINGS";
  title_->horizontalOverflow = HorizontalWrapMode::Overflow;
  float width = 0;
  // The size must match the 80 that SetUp gives the title, because this sum is compared with the
  // width in the report. That figure is in canvas units, without the 0.5 scale.
  for (char c : std::string("SETTINGS")) width += Font::Get().Advance(c, 80);
  title_->rectTransform().SetSizeDelta({width - 2, 120});
  auto faults = Check();
  ASSERT_TRUE(Has(faults, FaultKind::Clipped, "Screen/Panel/Title")) << Lines(faults);
  EXPECT_NE(Lines(faults).find(fmt::format("is {:.0f} wide", width)), std::string::npos)
      << Lines(faults);
  // With two units to spare the fault must go, which pins the cut-off between width - 2 and width
  // + 2.
  title_->rectTransform().SetSizeDelta({width + 2, 120});
  EXPECT_FALSE(Has(Check(), FaultKind::Clipped, "Screen/Panel/Title"));
}

TEST(ContrastRatioTest, FollowsTheRelativeLuminanceFormula) {
  struct Case {
    Color a, b;
    float ratio;
  } cases[] = {
      {Color::Black(), Color::White(), 21.0f},
      {Color::White(), Color::White(), 1.0f},
      // #777777 on white is the classic just-failing grey.
      {{0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, Color::White(), 4.48f},
      {{1, 0, 0, 1}, Color::White(), 4.0f},
  };
  // Each pair is tried both ways round, as the order of the colours must not matter. Red has
  // luminance 0.2126, so against white it gives 1.05 / 0.2626, about 4.0.
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01f);
    EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01f);
  }
}

}  // namespace
}  // namespace ss::test
