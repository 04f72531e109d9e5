/*
 * Turns UTF-8 bytes into code points and back. Next is the one decoder behind Decode, Length and
 * Sanitize, so all three agree on where a malformed sequence ends, and each of their loops
 * finishes because Next reports a length of at least 1. Append is the matching encoder, used by
 * Encode for each code point and by Sanitize for the replacement character.
 */
#include "platform/base/Utf8.h"

namespace ss::utf8 {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The range allowed for the second byte is what rules out overlong forms, surrogates and code
// points past U+10FFFF.
Step Next(std::string_view bytes, size_t i) {
  auto lead = static_cast<unsigned char>(bytes[i]);
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t c = 0;
  // C0 and C1 could only begin overlong forms of ASCII, so these leads start at C2. A stray
  // continuation byte fits no branch and leaves length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 would begin U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    // F4 90 would begin U+110000.
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0) return {U'\uFFFD', 1, false};
  size_t j = i + 1;
  for (size_t k = 1; k < length; ++k, ++j) {
    if (j >= bytes.size()) return {U'\uFFFD', j - i, false};
    auto b = static_cast<unsigned char>(bytes[j]);
    bool fits = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    // The byte at j is left out of the length: E2 82 41 gives a bad step of two bytes, and 41 is
    // then read as the letter A.
    if (!fits) return {U'\uFFFD', j - i, false};
    // For E2 82 AC, c goes from 2 to 0x82 to 0x20AC, the euro sign.
    c = (c << 6) | (b & 0x3F);
  }
  return {c, length, true};
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    Step s = Next(text, i);
    out.push_back(s.c);
    i += s.length;
  }
  return out;
}

void Append(std::string& out, char32_t c) {
  // Replacing these first means Append cannot write a sequence that Next would reject.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(out, c);
  return out;
}

size_t Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) i += Next(text, i).length;
  return count;
}

std::string Sanitize(std::string_view bytes) {
  std::string out;
  // Only a first guess, as one bad byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    Step s = Next(bytes, i);
    if (s.ok)
      out.append(bytes.substr(i, s.length));
    else
      Append(out, U'\uFFFD');
    i += s.length;
  }
  return out;
}

std::string_view StripByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string DecodeText(std::string_view bytes) {
  return Sanitize(StripByteOrderMark(bytes));
}

}  // namespace ss::utf8
