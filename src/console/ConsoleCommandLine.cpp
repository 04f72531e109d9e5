/*
 * Turns registered operations into a sorted command list, and a typed line into a call or an
 * answer. HelpText prints the list that BuildMethods makes, and ResolveCommand searches it.
 * ResolveCommand runs nothing itself: it sets the operation only on success, so every refusal
 * leaves it null and carries a message.
 */
#include "console/ConsoleCommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "platform/base/Strings.h"

namespace ss {

namespace {

std::string GeneratedHelp(const ConsoleOperation& op) {
  std::string help;
  for (const auto& p : op.params) {
    if (!help.empty()) help += ' ';
    help += p.name + ":" + p.typeName;
  }
  return help;
}

// The whole word must be a number, as parsing has to stop exactly at its end: for int, "12" gives
// 12, while "12x", "1.5", an empty word or a value out of range gives 0.
template <class T>
T ParseNumber(const std::string& word) {
  T value{};
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return T{};
  return value;
}

}  // namespace

std::vector<ConsoleMethodObject> BuildMethods(const std::vector<ConsoleOperation>& operations) {
  // Registrations run in link order; listing by space and name keeps "help" stable.
  std::vector<const ConsoleOperation*> sorted;
  // Pointers to these elements end up in each method's info, so the operations must stay in place
  // while the methods are used.
  for (const auto& op : operations) sorted.push_back(&op);
  // The key is the registered name, before the fallback to the function's name, so an unnamed
  // operation sorts first in its space.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) {
    return std::tie(a->attribute.cmdSpace, a->attribute.cmdName) <
           std::tie(b->attribute.cmdSpace, b->attribute.cmdName);
  });
  std::vector<ConsoleMethodObject> methods;
  for (const ConsoleOperation* op : sorted) {
    std::string name =
        op->attribute.cmdName.empty() ? Lower(op->operationName) : op->attribute.cmdName;
    std::string help = op->attribute.cmdhelp.empty() ? GeneratedHelp(*op) : op->attribute.cmdhelp;
    methods.push_back({op->attribute.cmdSpace, std::move(name), std::move(help), op});
  }
  return methods;
}

bool IsHelp(const std::string& text) {
  return Lower(text) == "help";
}

std::string HelpText(const std::vector<ConsoleMethodObject>& methods) {
  std::string message = methods.empty() ? "No command founded!" : "List of commands:\n";
  for (const auto& m : methods) message += m.space + " " + m.name + " " + m.help + "\n";
  return message;
}

ConsoleCall ResolveCommand(const std::string& text,
                           const std::vector<ConsoleMethodObject>& methods) {
  std::vector<std::string> words;
  for (size_t start = 0;;) {
    size_t blank = text.find(' ', start);
    // For the last word blank is npos, and substr cuts the huge count to the end of the text.
    words.push_back(text.substr(start, blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  ConsoleCall call;
  if (words.size() < 2) {
    call.message = "Nothing to execute!";
    return call;
  }
  // Only the typed words are lowered, so a command is found only if registered in lower case.
  const std::string space = Lower(words[0]), name = Lower(words[1]);
  auto found = std::find_if(methods.begin(), methods.end(), [&](const ConsoleMethodObject& m) {
    return m.space == space && m.name == name;
  });
  if (found == methods.end() || !found->info) {
    call.message = "Command not found!";
    return call;
  }
  const ConsoleOperation& op = *found->info;
  if (!op.isStatic) {
    call.message = "Function is not static!";
    return call;
  }
  if (op.params.empty()) {
    call.operation = &op;
    return call;
  }
  // Two words name the command, so two parameters need four words in all.
  if (words.size() != op.params.size() + 2) {
    call.message =
        "Mismatched parameters!\n" + found->space + " " + found->name + " " + found->help;
    return call;
  }
  for (size_t i = 0; i < op.params.size(); ++i) {
    const std::string& word = words[i + 2];
    switch (op.params[i].type) {
      case ConsoleParamType::Bool:
        call.args.emplace_back(Lower(word) == "true");
        break;
      case ConsoleParamType::Int:
        call.args.emplace_back(ParseNumber<int>(word));
        break;
      case ConsoleParamType::String:
        call.args.emplace_back(word);
        break;
      case ConsoleParamType::Float:
        call.args.emplace_back(ParseNumber<float>(word));
        break;
      case ConsoleParamType::Other:
        // Drops the arguments converted before this one.
        call.args.clear();
        call.message = "Not a type value!";
        return call;
    }
  }
  call.operation = &op;
  return call;
}

}  // namespace ss
