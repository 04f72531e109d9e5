/*
 * Checks how text is measured and broken into lines, and how fonts are found and loaded, all
 * without a window or a canvas. Expected widths are measured with the same font instead of being
 * written as numbers: WidthOf gives a width, and Label then makes a rectangle just wide enough for
 * a known break. Text works out its layout from its current fields when asked, so tests change a
 * field and measure again without running a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
  // Advances grow in proportion to the size, so doubling 40 to 80 doubles the width.
  EXPECT_NEAR(Font::Get().Advance(U'a', 80), 2 * Font::Get().Advance(U'a', 40), 1e-3f);
}

// fontconfig gives each style its own DejaVu face (the weight and slant are asked for).
TEST_F(UiTextTest, EachStyleIsItsOwnDejaVuFaceFoundThroughFontconfig) {
  const std::pair<FontStyle, const char*> faces[] = {
      {FontStyle::Normal, "DejaVuSans.ttf"},
      {FontStyle::Bold, "DejaVuSans-Bold.ttf"},
      {FontStyle::Italic, "DejaVuSans-Oblique.ttf"},
      {FontStyle::BoldAndItalic, "DejaVuSans-BoldOblique.ttf"}};
  for (auto [style, file] : faces) {
    const std::filesystem::path path = Font::PathFor(style);
    EXPECT_EQ(path.filename(), file);
    // The name alone could match a path that does not exist, so the file itself is checked too.
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  }
}

// A font that failed to load must still give usable advances and line heights, so layout keeps
// working. Only Render reports failure, as there is no glyph to draw.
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
  EXPECT_GT(line, 40);  // DejaVu's line is a little taller than its size
  EXPECT_FLOAT_EQ(wide->preferredHeight(), line);
  EXPECT_GT(narrow->preferredHeight(), 2 * line);
  EXPECT_GT(narrower->preferredHeight(), narrow->preferredHeight());
  // The height is the number of lines times the line height, at the default spacing.
  EXPECT_FLOAT_EQ(narrow->preferredHeight(), narrow->lines().size() * line);
  // The preferred width is the unwrapped line, whatever the rectangle.
  EXPECT_FLOAT_EQ(narrow->preferredWidth(), wide->preferredWidth());

  // Widening the rectangle must wrap the text afresh: it is back to one line with no frame in
  // between.
  narrow->rectTransform().SetSizeDelta({5000, 100});
  EXPECT_FLOAT_EQ(narrow->preferredHeight(), line);
}

TEST_F(UiTextTest, LinesBreakAtTheLastSpaceThatFits) {
  // The extra pixel keeps rounding from pushing the phrase over the edge, yet is too little for
  // another letter.
  float fits = WidthOf("one two") + 1;
  auto text = Label("one two three", fits);
  auto lines = text->lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "one two");
  EXPECT_EQ(lines[1].text, "three");
  // The space at the break counts for neither line, so the first is exactly as wide as "one two".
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
  // The bytes ff and fe cannot occur in UTF-8. They must neither stop the measuring nor vanish, so
  // the result is wider than "okok".
  auto broken = Label(std::string("ok\xff\xfe") + "ok", 5000);
  EXPECT_GT(broken->preferredWidth(), WidthOf("okok"));  // each bad byte is a replacement mark

  // A size of 0 is raised to 1 pixel with a warning, so the text still has a width.
  auto tiny = Label("size", 5000, 0);
  EXPECT_EQ(tiny->pixelSize(), 1);
  EXPECT_GT(tiny->preferredWidth(), 0);
  EXPECT_TRUE(log_.Contains("font size", LogLevel::Warning));
}

// The style picks another font face, so the same letters must be measured with that face's own
// advances.
TEST_F(UiTextTest, BoldTextIsWiderThanRegular) {
  auto regular = Label("Springshot", 5000);
  auto bold = Label("Springshot", 5000);
  bold->fontStyle = FontStyle::Bold;
  EXPECT_GT(bold->preferredWidth(), regular->preferredWidth());
}

}  // namespace
}  // namespace ss::test
