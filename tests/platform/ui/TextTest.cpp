#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace ss::test {
namespace {

class UiTextTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  Ref<Text> Label(const std::string& content, float width, int size = 40) {
    auto rt = MakeRect("Label", nullptr, At({0, 0}, {width, 100}));
    auto text = rt->gameObject().AddComponent<Text>();
    text->text = content;
    text->fontSize = size;
    return text;
  }
  // Width of a text laid out on one line, as the font measures it.
  float WidthOf(const std::string& content, int size = 40) {
    auto text = Label(content, 10000, size);
    return text->preferredWidth();
  }
};

TEST_F(UiTextTest, TheBuildFontLoadsWithoutAWindow) {
  EXPECT_TRUE(Font::Get().loaded()) << Font::Get().path();
  EXPECT_GT(Font::Get().Advance(U'W', 40), Font::Get().Advance(U'i', 40));
  EXPECT_NEAR(Font::Get().Advance(U'a', 80), 2 * Font::Get().Advance(U'a', 40), 1e-3f);
}

TEST_F(UiTextTest, TheDisplayFaceIsFoundByFamilyWithAFullLatinFallbackBehindIt) {
  // The display face in both weights for upright text, the fallback's faces for slanted text,
  // each file found through fontconfig.
  std::string regular = Font::PathFor(FontStyle::Normal), bold = Font::PathFor(FontStyle::Bold);
  EXPECT_NE(regular.find("Comfortaa-Regular"), std::string::npos) << regular;
  EXPECT_NE(bold.find("Comfortaa-Bold"), std::string::npos) << bold;
  EXPECT_NE(Font::PathFor(FontStyle::Italic).find("DejaVuSans-Oblique"), std::string::npos);
  EXPECT_NE(Font::FallbackPathFor(FontStyle::Normal).find("DejaVuSans"), std::string::npos);

  struct Case {
    char32_t c;
    bool displayHasIt;
  };
  // Latin letters of the display face, and Latin Extended-B letters it lacks.
  for (Case k :
       {Case{U'A', true}, Case{U'\u00e9', true}, Case{U'\u0181', false}, Case{U'\u0187', false}}) {
    SCOPED_TRACE(static_cast<uint32_t>(k.c));
    Font& font = Font::Get(FontStyle::Bold);
    EXPECT_EQ(font.Covers(k.c), k.displayHasIt);
    // What is drawn is the display face's glyph when it has one, else the fallback's.
    auto alone = Font::Open(k.displayHasIt ? font.path() : Font::FallbackPathFor(FontStyle::Bold));
    Font::Bitmap drawn, expected;
    ASSERT_TRUE(font.Render(k.c, 48, drawn));
    ASSERT_TRUE(alone->Render(k.c, 48, expected));
    EXPECT_GT(drawn.width, 0);
    EXPECT_EQ(drawn.pixels, expected.pixels);
    EXPECT_FLOAT_EQ(font.Advance(k.c, 48), alone->Advance(k.c, 48));
  }
  // Without the fallback the missing letter is the display face's empty box, not the letter.
  auto bare = Font::Open(bold);
  auto fallback = Font::Open(Font::FallbackPathFor(FontStyle::Bold));
  Font::Bitmap box, letter;
  bare->Render(U'\u0181', 48, box);
  fallback->Render(U'\u0181', 48, letter);
  EXPECT_NE(box.pixels, letter.pixels);
}

TEST_F(UiTextTest, AMissingFontFileStillMeasuresByProportions) {
  auto font = Font::Open((dir_.path() / "missing.ttf").string());
  EXPECT_FALSE(font->loaded());
  EXPECT_TRUE(log_.Contains("Font could not be loaded", LogLevel::Error));
  EXPECT_GT(font->Advance(U'a', 40), 10);
  EXPECT_GT(font->LineHeight(40), 40);
  Font::Bitmap glyph;
  EXPECT_FALSE(font->Render(U'a', 40, glyph));
}

TEST_F(UiTextTest, PreferredHeightGrowsAsTheRectangleNarrows) {
  const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
  auto wide = Label(sentence, 5000);
  auto narrow = Label(sentence, 300);
  auto narrower = Label(sentence, 150);
  float line = wide->lineHeight();
  EXPECT_GT(line, 40);  // the face's line is a little taller than its size
  EXPECT_FLOAT_EQ(wide->preferredHeight(), line);
  EXPECT_GT(narrow->preferredHeight(), 2 * line);
  EXPECT_GT(narrower->preferredHeight(), narrow->preferredHeight());
  EXPECT_FLOAT_EQ(narrow->preferredHeight(), narrow->lines().size() * line);
  // The preferred width is the unwrapped line, whatever the rectangle.
  EXPECT_FLOAT_EQ(narrow->preferredWidth(), wide->preferredWidth());

  narrow->rectTransform().SetSizeDelta({5000, 100});
  EXPECT_FLOAT_EQ(narrow->preferredHeight(), line);
}

TEST_F(UiTextTest, LinesBreakAtTheLastSpaceThatFits) {
  float fits = WidthOf("one two") + 1;
  auto text = Label("one two three", fits);
  auto lines = text->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "one two");
  EXPECT_EQ(lines[1].text, "three");
  EXPECT_NEAR(lines[0].width, fits - 1, 1e-3f);

  // A word wider than the line breaks between letters, keeping as many as fit.
  auto word = Label("abcdefgh", WidthOf("abc") + 1);
  std::vector<std::string> parts;
  for (auto& l : word->lines()) parts.push_back(l.text);
  EXPECT_EQ(parts, (std::vector<std::string>{"abc", "def", "gh"}));
}

TEST_F(UiTextTest, NewlinesSpacingAndOverflowCount) {
  auto text = Label("a\nb\n\nc", 5000);
  EXPECT_EQ(text->lines().size(), 4u);
  float line = text->lineHeight();
  text->lineSpacing = 1.5f;
  EXPECT_FLOAT_EQ(text->preferredHeight(), 4 * line * 1.5f);

  auto overflow = Label("many words that would wrap", 50);
  overflow->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(overflow->lines().size(), 1u);

  auto empty = Label("", 100);
  EXPECT_EQ(empty->preferredHeight(), 0);
  EXPECT_EQ(empty->preferredWidth(), 0);
}

TEST_F(UiTextTest, MeasuresUnicodeAndSurvivesBadInput) {
  EXPECT_GT(WidthOf("\u00e9t\u00e9"), WidthOf("t"));
  auto broken = Label(std::string("ok\xff\xfe") + "ok", 5000);
  EXPECT_GT(broken->preferredWidth(), WidthOf("okok"));  // each bad byte is a replacement mark

  auto tiny = Label("size", 5000, 0);
  EXPECT_EQ(tiny->pixelSize(), 1);
  EXPECT_GT(tiny->preferredWidth(), 0);
  EXPECT_TRUE(log_.Contains("font size", LogLevel::Warning));
}

TEST_F(UiTextTest, BoldTextIsWiderThanRegular) {
  auto regular = Label("Springshot", 5000);
  auto bold = Label("Springshot", 5000);
  bold->fontStyle = FontStyle::Bold;
  EXPECT_GT(bold->preferredWidth(), regular->preferredWidth());
}

}  // namespace
}  // namespace ss::test
