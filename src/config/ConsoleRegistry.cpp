/*
 * Holds the program-wide list of console commands and shortens qualified type and function names
 * for the entries in it.
 */
#include "config/ConsoleRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/base/Strings.h"

namespace ss {

namespace {

// Built on first use, because registrations run while static objects of other source files are
// initialised, in no fixed order between files.
std::vector<ConsoleOperation>& Operations() {
  static std::vector<ConsoleOperation> operations;
  return operations;
}

}  // namespace

ConsoleAttribute::ConsoleAttribute(std::string_view space, std::string_view altName,
                                   std::string_view help)
    : cmdSpace(Lower(space)), cmdName(Lower(altName)), cmdhelp(help) {}

const std::vector<ConsoleOperation>& ConsoleRegistry::operations() {
  return Operations();
}

bool ConsoleRegistry::Add(ConsoleOperation operation) {
  Operations().push_back(std::move(operation));
  return true;
}

namespace console_detail {

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter; when it fails,
  // the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return OperationName(status == 0 && name ? name.get() : type.name());
}

std::string OperationName(std::string_view qualified) {
  // "Console::SaveLog" becomes "SaveLog"; a name without "::" is kept whole.
  if (size_t colon = qualified.rfind("::"); colon != std::string_view::npos)
    qualified.remove_prefix(colon + 2);
  return std::string(qualified);
}

}  // namespace console_detail

}  // namespace ss
