#include "services/Utf8Text.h"

namespace ss {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) {
  return c >= 0x80 && c <= 0xBF;
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Length of the sequence, and the range its second byte must fall in (this is what rules
    // out overlong forms, surrogates and code points past U+10FFFF).
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // A broken sequence is replaced once, up to the first byte that does not fit; that byte
    // starts the next sequence.
    size_t j = i + 1;
    bool whole = true;
    for (size_t k = 1; k < length; ++k, ++j) {
      if (j >= bytes.size()) {
        whole = false;
        break;
      }
      auto c = static_cast<unsigned char>(bytes[j]);
      bool fits = k == 1 ? (c >= low && c <= high) : IsContinuation(c);
      if (!fits) {
        whole = false;
        break;
      }
    }
    if (whole)
      out.append(bytes.substr(i, length));
    else
      out += kReplacement;
    i = j;
  }
  return out;
}

}  // namespace ss
