// What a typed console line means: which registered command it calls with which arguments,
// or the answer to give instead. Kept apart from the console object, so it needs nothing but
// the registry.
#pragma once

#include <string>
#include <vector>

#include "config/ConsoleRegistry.h"

namespace ss {

struct ConsoleMethodObject {
  std::string space;
  std::string name;
  std::string help;
  const ConsoleOperation* info = nullptr;
};

struct ConsoleCall {
  const ConsoleOperation* operation = nullptr;  // null: nothing to call
  std::vector<ConsoleArg> args;
  std::string message;  // the answer to log; empty: none
};

// The console's command list from the registrations, listed by space and name. A command
// without a name takes its function's name in lower case; one without help gets one made of
// its parameters ("index:int value:bool").
std::vector<ConsoleMethodObject> BuildMethods(const std::vector<ConsoleOperation>& operations);

// Whether the line asks for the list of commands ("help" in any letter case).
bool IsHelp(const std::string& text);
// "List of commands:\n" and a line per command, or "No command founded!".
std::string HelpText(const std::vector<ConsoleMethodObject>& methods);

// Words are separated by single blanks (two blanks make an empty word). The first two name
// the command in any letter case; the rest are its arguments: bool is true exactly for
// "true" in any case, int and float read as 0 when they are not numbers, text is taken as it
// is. A command without parameters ignores further words.
ConsoleCall ResolveCommand(const std::string& text,
                           const std::vector<ConsoleMethodObject>& methods);

}  // namespace ss
