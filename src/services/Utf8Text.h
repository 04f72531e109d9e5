// Reading downloaded bytes as text.
#pragma once

#include <string>
#include <string_view>

namespace ss {

// The bytes read as UTF-8 text: a leading byte-order mark is dropped, and every malformed
// sequence becomes U+FFFD, so what comes out is always valid UTF-8 whatever the server sent.
std::string DecodeUtf8(std::string_view bytes);

}  // namespace ss
