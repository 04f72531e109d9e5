// Reads arbitrary bytes as a typed console line against a registry of test commands. Whatever
// the line, it must resolve to one call or one answer; a call must carry one argument of the
// right kind per parameter, and the help listing must name every command.
//   cmake --build build/fuzz --target springshot_console_fuzz
//   build/fuzz/springshot_console_fuzz -runs=20000 fuzz/corpus/console
#include <cstdint>
#include <string>
#include <variant>

#include "config/ConsoleRegistry.h"
#include "console/ConsoleCommandLine.h"

using namespace ss;

namespace {
void Nothing() {}
void Group(int) {}
void Mixed(bool, float, std::string, int) {}
SS_CONSOLE_COMMAND("Save", "Log", "", Nothing);
SS_CONSOLE_COMMAND("group", "set", "(index) : Set current group to given index.", Group);
SS_CONSOLE_COMMAND("Mixed", "", "", Mixed);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::vector<ConsoleMethodObject> methods =
      BuildMethods(ConsoleRegistry::operations());
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (IsHelp(text)) return 0;
  const ConsoleCall call = ResolveCommand(text, methods);
  if ((call.operation == nullptr) == call.message.empty()) __builtin_trap();
  if (call.operation) {
    const auto& params = call.operation->params;
    if (call.args.size() != params.size()) __builtin_trap();
    for (size_t i = 0; i < params.size(); ++i) {
      const ConsoleArg& arg = call.args[i];
      bool fits = false;
      switch (params[i].type) {
        case ConsoleParamType::Bool:
          fits = std::holds_alternative<bool>(arg);
          break;
        case ConsoleParamType::Int:
          fits = std::holds_alternative<int>(arg);
          break;
        case ConsoleParamType::String:
          fits = std::holds_alternative<std::string>(arg);
          break;
        case ConsoleParamType::Float:
          fits = std::holds_alternative<float>(arg);
          break;
        case ConsoleParamType::Other:
          fits = false;
          break;
      }
      if (!fits) __builtin_trap();
    }
    call.operation->invoke(call.args);
  }
  const std::string help = HelpText(methods);
  for (const auto& m : methods)
    if (help.find(m.space + " " + m.name + " ") == std::string::npos) __builtin_trap();
  return 0;
}
