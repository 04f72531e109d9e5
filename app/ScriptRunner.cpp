#include "ScriptRunner.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>

#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/PopupScripts.h"

namespace ss {

namespace {

// A wait beyond this is surely a typo (about 46 hours at 60 frames a second).
constexpr int kMaxWait = 10'000'000;
// The most frames a whole script may span, counting every wait-for at its longest (about 190
// days at 60 frames a second), so that no frame number can overflow while it plays.
constexpr int kMaxFrames = 1'000'000'000;
// Far more than any flow's script (a few kilobytes), and little enough to read whole.
constexpr long kMaxScriptBytes = 16L << 20;

std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool ParseInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

std::optional<KeyCode> KeyByName(std::string_view name) {
  static const std::pair<const char*, KeyCode> keys[] = {{"escape", KeyCode::Escape},
                                                         {"space", KeyCode::Space},
                                                         {"return", KeyCode::Return},
                                                         {"enter", KeyCode::Return},
                                                         {"backspace", KeyCode::Backspace},
                                                         {"left", KeyCode::Left},
                                                         {"right", KeyCode::Right},
                                                         {"up", KeyCode::Up},
                                                         {"down", KeyCode::Down},
                                                         {"backquote", KeyCode::BackQuote},
                                                         {"f1", KeyCode::F1}};
  std::string lower = Lower(name);
  for (auto& [n, key] : keys)
    if (lower == n) return key;
  return std::nullopt;
}

// A "#" after white space starts a comment, except in log lines, whose text is kept whole.
std::string_view StripComment(std::string_view s) {
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] == '#' && std::isspace(static_cast<unsigned char>(s[i - 1])))
      return Trim(s.substr(0, i));
  return s;
}

}  // namespace

Script Script::Parse(std::string_view text, std::string name) {
  Script script;
  script.name = std::move(name);
  int frame = 1;
  int held = 0;                 // the frames every wait-for so far may hold the later steps back
  bool inputThisFrame = false;  // an input step waits for the frame that delivers it
  bool ended = false;
  int lineNumber = 0;
  text = utf8::StripByteOrderMark(text);

  auto add = [&](ScriptStep step) {
    step.frame = frame;
    step.line = lineNumber;
    if (step.kind == ScriptStep::Kind::Tap || step.kind == ScriptStep::Kind::TapPath ||
        step.kind == ScriptStep::Kind::Key)
      inputThisFrame = true;
    script.steps.push_back(std::move(step));
  };
  auto end = [&](std::string how) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::End;
    step.text = std::move(how);
    step.frame = frame + (inputThisFrame ? 1 : 0);
    step.line = lineNumber;
    script.steps.push_back(std::move(step));
    ended = true;
  };

  size_t pos = 0;
  bool warnedAfterQuit = false;
  while (pos <= text.size()) {
    size_t newline = text.find('\n', pos);
    std::string_view raw = text.substr(
        pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
    pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
    ++lineNumber;
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (ended) {
      // Steps after quit never run; say so rather than drop them silently.
      if (!warnedAfterQuit)
        Log::Warning("Script " + script.name + " line " + std::to_string(lineNumber) +
                     ": after quit, ignored");
      warnedAfterQuit = true;
      continue;
    }

    auto bad = [&](const std::string& reason) {
      Log::Error("Script " + script.name + " line " + std::to_string(lineNumber) + ": " + reason +
                 ": " + std::string(line));
      ++script.badLines;
    };

    size_t space = 0;
    while (space < line.size() && !std::isspace(static_cast<unsigned char>(line[space]))) ++space;
    std::string command = Lower(line.substr(0, space));
    std::string_view rest = Trim(line.substr(space));
    if (command != "log") rest = StripComment(rest);
    if (rest.starts_with("#")) rest = {};
    std::vector<std::string_view> args = Tokens(rest);

    ScriptStep step;
    if (command == "wait") {
      int frames = 0;
      if (args.size() != 1 || !ParseInt(args[0], frames) || frames < 0 || frames > kMaxWait) {
        bad("wait takes one whole number of frames");
        continue;
      }
      if (frames > kMaxFrames - frame - held) {
        bad("the script would run past " + std::to_string(kMaxFrames) + " frames");
        continue;
      }
      if (frames > 0) {
        frame += frames;
        inputThisFrame = false;
      }
    } else if (command == "tap") {
      if (args.size() != 2 || !ParseFloat(args[0], step.point.x) ||
          !ParseFloat(args[1], step.point.y)) {
        bad("tap takes two numbers, x and y in pixels");
        continue;
      }
      step.kind = ScriptStep::Kind::Tap;
      add(std::move(step));
    } else if (command == "tap-path") {
      if (rest.empty()) {
        bad("tap-path takes the path of an object");
        continue;
      }
      step.kind = ScriptStep::Kind::TapPath;
      step.text = std::string(rest);
      add(std::move(step));
    } else if (command == "back" || command == "key") {
      if (command == "back") {
        if (!args.empty()) {
          bad("back takes nothing");
          continue;
        }
        step.key = KeyCode::Escape;
      } else {
        auto key = args.size() == 1 ? KeyByName(args[0]) : std::nullopt;
        if (!key) {
          bad("key takes one key name (Escape, Space, Return, Backspace, Left, Right, Up, Down, "
              "BackQuote, F1)");
          continue;
        }
        step.key = *key;
      }
      step.kind = ScriptStep::Kind::Key;
      add(std::move(step));
    } else if (command == "log") {
      step.kind = ScriptStep::Kind::Log;
      step.text = std::string(rest);
      add(std::move(step));
    } else if (command == "log-clock") {
      if (args.size() != 1) {
        bad("log-clock takes one label");
        continue;
      }
      step.kind = ScriptStep::Kind::LogClock;
      step.text = std::string(args[0]);
      add(std::move(step));
    } else if (command == "wait-for") {
      int frames = 0;
      if (args.size() != 2 || !ParseInt(args[1], frames) || frames < 1 || frames > kMaxWait) {
        bad("wait-for takes the path of an object and the most frames to wait");
        continue;
      }
      if (frames >= kMaxFrames - frame - held) {
        bad("the script would run past " + std::to_string(kMaxFrames) + " frames");
        continue;
      }
      held += frames;
      step.kind = ScriptStep::Kind::WaitFor;
      step.text = std::string(args[0]);
      step.count = frames;
      add(std::move(step));
      frame += 1;
      inputThisFrame = false;
    } else if (command == "autothrow") {
      if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        bad("autothrow takes on or off");
        continue;
      }
      step.kind = ScriptStep::Kind::AutoThrow;
      step.count = args[0] == "on" ? 1 : 0;
      add(std::move(step));
    } else if (command == "popup") {
      if (args.empty() || args.size() > 2) {
        bad("popup takes a popup's class name and, for Popup_Reward, campaign or daily");
        continue;
      }
      step.kind = ScriptStep::Kind::Popup;
      step.text = std::string(rest);
      add(std::move(step));
    } else if (command == "quit") {
      if (!args.empty()) {
        bad("quit takes nothing");
        continue;
      }
      end("quit");
    } else {
      bad("unknown step " + command);
    }
  }
  if (!ended) end("");
  return script;
}

std::optional<Script> Script::Load(const std::string& path) {
  auto read = files::ReadFile(path, kMaxScriptBytes);
  if (!read) {
    Log::Error("Script " + read.error());
    return std::nullopt;
  }
  std::string text = std::move(*read);
  // A NUL byte never occurs in a text file: this is a binary picked by mistake.
  if (text.find('\0') != std::string::npos) {
    Log::Error("Script " + path + " is not a text file");
    return std::nullopt;
  }
  return Parse(text, path);
}

std::optional<Vector2> ScreenPointOfPath(const std::string& path, std::string* problem) {
  auto fail = [&](std::string why) -> std::optional<Vector2> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  Runtime* runtime = Runtime::Current();
  if (!runtime) return fail("no game is running");
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  // Layout is brought up to date as the event system does before it reads the screen.
  Canvas::ForceUpdateCanvases();
  bool inactive = false;
  for (Transform* root : runtime->scene().roots()) {
    GameObject& object = root->gameObject();
    if (object.destroying() || object.name() != head) continue;
    Transform* target = rest.empty() ? root : root->Find(rest);
    if (!target) continue;
    if (!target->gameObject().activeInHierarchy()) {
      inactive = true;
      continue;
    }
    if (auto* rect = dynamic_cast<RectTransform*>(target)) return rect->screenRect().center();
    // A plain object in a screen canvas sits at its pixel position.
    Vector3 p = target->position();
    return Vector2(p.x, p.y);
  }
  return fail(inactive ? "the object is inactive" : "no object at that path");
}

void ScriptRunner::BeforeFrame() {
  if (finished_) return;
  ++frame_;
  if (autoThrow_) AutoThrow();
  if (waitFor_) {
    if (!ScreenPointOfPath(waitFor_->text)) {
      if (frame_ - waitBegan_ <= waitFor_->count) return;
      Log::Error("Script " + script_.name + " line " + std::to_string(waitFor_->line) + ": " +
                 waitFor_->text + " did not appear in " + std::to_string(waitFor_->count) +
                 " frames");
      finished_ = true;
      failed_ = true;
      Runtime::Get().RequestQuit();
      return;
    }
    Log::Info("Script " + script_.name + " line " + std::to_string(waitFor_->line) + ": " +
              waitFor_->text + " appeared after " + std::to_string(frame_ - waitBegan_) +
              " frames");
    shift_ += frame_ - waitBegan_;
    waitFor_ = nullptr;
  }
  while (next_ < script_.steps.size() && script_.steps[next_].frame + shift_ <= frame_) {
    Run(script_.steps[next_++]);
    if (finished_ || waitFor_) return;
  }
}

void ScriptRunner::AutoThrow() {
  // The same timing a practised player has: a third of the way up a hop, ball in hand.
  auto player = Playground::player().As<Player>();
  if (!player || !player->ball || !player->movement) return;
  if (player->state != Player::StateMode::Playing && player->state != Player::StateMode::Flying)
    return;
  const float t = player->movement->time;
  if (player->movement->state != PlayerMovement::StateMode::Jumping || t <= 0.45f || t >= 0.6f)
    return;
  // The ball leaves the hand in the frame of the tap, so the next frame taps no more.
  if (auto point = ScreenPointOfPath("Canvas/State_Playing")) Input::QueueTap(*point);
}

void ScriptRunner::Run(const ScriptStep& step) {
  std::string where = "Script " + script_.name + " line " + std::to_string(step.line);
  switch (step.kind) {
    case ScriptStep::Kind::Tap:
      Input::QueueTap(step.point);
      break;
    case ScriptStep::Kind::TapPath: {
      std::string problem;
      if (auto point = ScreenPointOfPath(step.text, &problem)) {
        Log::Info(fmt::format("{}: tap {} at {}, {}", where, step.text, point->x, point->y));
        Input::QueueTap(*point);
      } else {
        Log::Error(where + ": cannot tap " + step.text + ": " + problem);
      }
      break;
    }
    case ScriptStep::Kind::Key:
      Input::QueueKeyPress(step.key);
      break;
    case ScriptStep::Kind::Log:
      Log::Info(step.text);
      break;
    case ScriptStep::Kind::LogClock:
      Log::Info(fmt::format("Clock {}: game time {:.4f} s, time scale {}", step.text, Time::time(),
                            Time::timeScale()));
      break;
    case ScriptStep::Kind::WaitFor:
      if (!ScreenPointOfPath(step.text)) {
        waitFor_ = &step;
        waitBegan_ = frame_;
      }
      break;
    case ScriptStep::Kind::AutoThrow:
      autoThrow_ = step.count != 0;
      Log::Info(where + (autoThrow_ ? ": autothrow on" : ": autothrow off"));
      break;
    case ScriptStep::Kind::Popup: {
      const size_t space = step.text.find(' ');
      const std::string name = step.text.substr(0, space);
      const std::string argument = space == std::string::npos ? "" : step.text.substr(space + 1);
      if (PopupScripts::Open(name, argument)) Log::Info(where + ": opened " + step.text);
      break;
    }
    case ScriptStep::Kind::End:
      Log::Info(step.text == "quit" ? where + ": quit"
                                    : "Script " + script_.name + " finished after " +
                                          std::to_string(frame_ - 1) + " frames");
      finished_ = true;
      Runtime::Get().RequestQuit();
      break;
  }
}

}  // namespace ss
