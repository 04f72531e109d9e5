// Small text helpers on ASCII (the same in every locale): commands, header names, settings.
#pragma once

#include <string>
#include <string_view>

namespace ss {

// The text without white space (space, tab, CR, LF, vertical tab, form feed) at either end.
std::string_view Trim(std::string_view text);
// The text with the ASCII letters A-Z in lower case; every other byte as it was.
std::string Lower(std::string_view text);
// Whether the texts are equal when ASCII letters are compared without case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace ss
