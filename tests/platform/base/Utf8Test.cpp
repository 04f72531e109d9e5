// The one UTF-8 codec: code points for measuring and editing, valid text from any bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Utf8.h"

namespace ss::test {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::u32string points;  // what Decode gives; Sanitize gives these encoded again
};

// Each malformed sequence is one U+FFFD up to the first byte that does not fit, whichever way
// the text is read.
const Case kCases[] = {
    {"ascii", "Go!", U"Go!"},
    {"two three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x80", U"\u00E9\u20AC\U0001F3C0"},
    {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"cut short at the end", "a\xE2\x82", U"a\uFFFD"},
    {"cut short before ascii", "\xE2\x82z", U"\uFFFDz"},
    {"stray continuation", "\x80x", U"\uFFFDx"},
    {"lead byte that starts nothing", "\xFFy", U"\uFFFDy"},
};

TEST(Utf8Test, DecodeSanitizeAndLengthReadMalformedBytesAlike) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8::Decode(c.bytes), c.points);
    EXPECT_EQ(utf8::Sanitize(c.bytes), utf8::Encode(c.points));
    EXPECT_EQ(utf8::Length(c.bytes), c.points.size());
  }
}

TEST(Utf8Test, OnlyALeadingByteOrderMarkIsDropped) {
  EXPECT_EQ(utf8::StripByteOrderMark("\xEF\xBB\xBFtext"), "text");
  EXPECT_EQ(utf8::StripByteOrderMark("te\xEF\xBB\xBFxt"), "te\xEF\xBB\xBFxt");
  EXPECT_EQ(utf8::StripByteOrderMark("\xEF\xBB"), "\xEF\xBB");
  EXPECT_EQ(utf8::DecodeText("\xEF\xBB\xBF\xEF\xBB\xBF\xC0"), "\xEF\xBB\xBF\xEF\xBF\xBD");
}

TEST(Utf8Test, EncodeReplacesWhatIsNoCodePoint) {
  EXPECT_EQ(utf8::Encode(std::u32string{U'a', char32_t(0xD800), char32_t(0x110000)}),
            "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ss::test
