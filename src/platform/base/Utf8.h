// The game's one UTF-8 codec: code points and back (measuring and editing text a character at
// a time), valid text from any bytes (downloads), and the byte-order mark.
//
// Decoding is strict: overlong forms, surrogates and code points past U+10FFFF are malformed.
// A malformed sequence becomes one U+FFFD, up to the first byte that does not fit (that byte
// starts the next sequence), so bad text still measures, edits and logs.
#pragma once

#include <string>
#include <string_view>

namespace ss::utf8 {

// One decoded sequence: the code point (U+FFFD for a malformed sequence) and its bytes.
struct Step {
  char32_t c;
  size_t length;  // at least 1
  bool ok;
};
// The sequence starting at bytes[i] (i < bytes.size()), decoded without allocating (for text
// that holds secrets, which must not be copied where it cannot be wiped).
Step Next(std::string_view bytes, size_t i);

std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t c);
std::string Encode(std::u32string_view text);
// Number of code points.
size_t Length(std::string_view text);

// The bytes as valid UTF-8: well-formed sequences kept, each malformed one replaced.
std::string Sanitize(std::string_view bytes);
// The text without a leading byte-order mark (EF BB BF).
std::string_view StripByteOrderMark(std::string_view text);
// Downloaded bytes read as text: the byte-order mark dropped, then sanitised.
std::string DecodeText(std::string_view bytes);

}  // namespace ss::utf8
