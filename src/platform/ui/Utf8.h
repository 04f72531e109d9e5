// UTF-8 to code points and back, for measuring text and editing it a character at a time.
// Malformed bytes decode to U+FFFD, so bad text still measures and edits.
#pragma once

#include <string>
#include <string_view>

namespace ss::utf8 {

std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t c);
std::string Encode(std::u32string_view text);
// Number of code points.
size_t Length(std::string_view text);

}  // namespace ss::utf8
