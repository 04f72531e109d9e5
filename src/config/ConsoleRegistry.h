// Commands of the debug console. A command is an ordinary static function anywhere in the game,
// registered next to its definition with a space, a name and a help text:
//
//   SS_CONSOLE_COMMAND("Save", "Log", "", Console::SaveLog);
//   SS_CONSOLE_COMMAND_FOR(LocalNotification::kTestNotifCommand, LocalNotification::TestNotif,
//                          "delayInSeconds");
//
// The first form takes three texts (space, alternative name, help), the second a record with
// the members space, name and help and then the names of the function's parameters (used for
// a generated help text). Spaces and names are kept lower-cased; an empty name means
// the function's own name. Parameters may be bool, int, std::string or float; the console
// converts the typed words to them. The console collects the registrations when it is made.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace ss {

struct ConsoleAttribute {
  std::string cmdSpace;  // lower-cased
  std::string cmdName;   // lower-cased; empty: the function's own name
  std::string cmdhelp;   // as given

  ConsoleAttribute(std::string_view space, std::string_view altName, std::string_view help);
  template <class R>
  requires requires(const R& r) {
    r.space;
    r.name;
    r.help;
  }
  explicit ConsoleAttribute(const R& record)
      : ConsoleAttribute(record.space, record.name, record.help) {}
};

enum class ConsoleParamType { Bool, Int, String, Float, Other };

struct ConsoleParam {
  std::string name;
  ConsoleParamType type = ConsoleParamType::Other;
  std::string typeName;  // "bool", "int", "string", "float", or the C++ type's own name
};

using ConsoleArg = std::variant<bool, int, std::string, float>;

struct ConsoleOperation {
  ConsoleAttribute attribute;
  std::string operationName;  // the function's name without its class or namespace
  bool isStatic = true;
  std::vector<ConsoleParam> params;
  // Called with one converted argument per parameter.
  std::function<void(const std::vector<ConsoleArg>&)> invoke;
};

namespace console_detail {

std::string TypeNameOf(const std::type_info& type);
std::string OperationName(std::string_view qualified);

template <class T>
ConsoleParam ParamOf(std::string name) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>)
    return {name, ConsoleParamType::Bool, "bool"};
  else if constexpr (std::is_same_v<D, int>)
    return {name, ConsoleParamType::Int, "int"};
  else if constexpr (std::is_same_v<D, std::string>)
    return {name, ConsoleParamType::String, "string"};
  else if constexpr (std::is_same_v<D, float>)
    return {name, ConsoleParamType::Float, "float"};
  else
    return {name, ConsoleParamType::Other, TypeNameOf(typeid(D))};
}

template <class T>
std::remove_cvref_t<T> ArgAs(const ConsoleArg& arg) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> ||
                std::is_same_v<D, std::string> || std::is_same_v<D, float>) {
    return std::get<D>(arg);
  } else {
    return D{};  // never called: the console refuses such a parameter before calling
  }
}

template <class R, class... Args, size_t... I>
void Call(R (*fn)(Args...), const std::vector<ConsoleArg>& args, std::index_sequence<I...>) {
  fn(ArgAs<Args>(args[I])...);
}

}  // namespace console_detail

class ConsoleRegistry {
 public:
  // Every registration of the program, in the order the registrations ran.
  static const std::vector<ConsoleOperation>& operations();
  static bool Add(ConsoleOperation operation);

  template <class R, class... Args, class... Names>
  static bool Register(ConsoleAttribute attribute, std::string_view qualifiedName, R (*fn)(Args...),
                       Names... names) {
    static_assert(sizeof...(Names) == 0 || sizeof...(Names) == sizeof...(Args),
                  "name every parameter, or none");
    ConsoleOperation op{
        std::move(attribute), console_detail::OperationName(qualifiedName), true, {}, {}};
    if constexpr (sizeof...(Args) > 0) {
      std::array<const char*, sizeof...(Args)> given{};
      if constexpr (sizeof...(Names) > 0) given = {names...};
      size_t i = 0;
      ((op.params.push_back(console_detail::ParamOf<Args>(given[i] ? std::string(given[i])
                                                                   : "arg" + std::to_string(i))),
        ++i),
       ...);
    }
    op.invoke = [fn](const std::vector<ConsoleArg>& args) {
      console_detail::Call(fn, args, std::index_sequence_for<Args...>{});
    };
    return Add(std::move(op));
  }
};

}  // namespace ss

#define SS_CONSOLE_CAT2(a, b) a##b
#define SS_CONSOLE_CAT(a, b) SS_CONSOLE_CAT2(a, b)
// Registers `fn` under a space, an alternative name (empty: its own) and a help text.
#define SS_CONSOLE_COMMAND(space, altName, help, fn)                                    \
  [[maybe_unused]] static const bool SS_CONSOLE_CAT(ss_console_command_, __COUNTER__) = \
      ::ss::ConsoleRegistry::Register(::ss::ConsoleAttribute(space, altName, help), #fn, &fn)
// Registers `fn` under a record's space, name and help, with the names of its parameters.
#define SS_CONSOLE_COMMAND_FOR(record, fn, ...)                                         \
  [[maybe_unused]] static const bool SS_CONSOLE_CAT(ss_console_command_, __COUNTER__) = \
      ::ss::ConsoleRegistry::Register(::ss::ConsoleAttribute(record), #fn,              \
                                      &fn __VA_OPT__(, ) __VA_ARGS__)
