#include "ScriptRunner.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>

#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/base/Result.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf8.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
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

// The tokens are views into the given text and must not outlive it.
std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // After trailing white space the start equals the end, and this test keeps that empty token
    // out.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The whole token has to be used up: "30x" fails although 30 was read, and so does a number too
// large for int. The out value may have been written even when the result is false.
bool ParseInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", so the finite test is what keeps them out of a tap's
// coordinates.
bool ParseFloat(std::string_view s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Upper and lower case are treated alike, and "enter" is a second name for Return. An unknown name
// gives nothing, which Parse reports as a bad line.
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
  // Starts at the second character because it looks at the one before. "Canvas/Item#2 # note"
  // becomes "Canvas/Item#2": the first # follows a digit and stays.
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] == '#' && std::isspace(static_cast<unsigned char>(s[i - 1])))
      return Trim(s.substr(0, i));
  return s;
}

// A script being read: the steps so far and the frame the next one goes before.
struct ScriptReader {
  Script script;
  int frame = 1;
  int held = 0;                 // the frames every wait-for so far may hold the later steps back
  bool inputThisFrame = false;  // an input step waits for the frame that delivers it
  bool ended = false;
  int lineNumber = 0;

  void Add(ScriptStep step) {
    step.frame = frame;
    step.line = lineNumber;
    if (step.kind == ScriptStep::Kind::Tap || step.kind == ScriptStep::Kind::TapPath ||
        step.kind == ScriptStep::Kind::Key)
      inputThisFrame = true;
    script.steps.push_back(std::move(step));
  }
  void End(std::string how) {
    ScriptStep step;
    step.kind = ScriptStep::Kind::End;
    step.text = std::move(how);
    step.frame = frame + (inputThisFrame ? 1 : 0);
    step.line = lineNumber;
    script.steps.push_back(std::move(step));
    ended = true;
  }
  // Whether `frames` more would take the script past the frame limit.
  bool Overruns(int frames) const { return frames > kMaxFrames - frame - held; }
};

// The words of a step's line after its name: the whole text and its words.
struct StepLine {
  std::string_view rest;
  std::vector<std::string_view> args;
};

Failure PastTheFrameLimit() {
  return Fail("the script would run past " + std::to_string(kMaxFrames) + " frames");
}

ScriptStep StepOf(ScriptStep::Kind kind, std::string_view text = {}) {
  ScriptStep step;
  step.kind = kind;
  step.text = std::string(text);
  return step;
}

Result<void> ReadWait(const StepLine& line, ScriptReader& reader) {
  int frames = 0;
  if (line.args.size() != 1 || !ParseInt(line.args[0], frames) || frames < 0 || frames > kMaxWait)
    return Fail("wait takes one whole number of frames");
  if (reader.Overruns(frames)) return PastTheFrameLimit();
  if (frames > 0) {
    reader.frame += frames;
    reader.inputThisFrame = false;
  }
  return Ok();
}

Result<void> ReadTap(const StepLine& line, ScriptReader& reader) {
  ScriptStep step = StepOf(ScriptStep::Kind::Tap);
  if (line.args.size() != 2 || !ParseFloat(line.args[0], step.point.x) ||
      !ParseFloat(line.args[1], step.point.y))
    return Fail("tap takes two numbers, x and y in pixels");
  reader.Add(std::move(step));
  return Ok();
}

Result<void> ReadTapPath(const StepLine& line, ScriptReader& reader) {
  if (line.rest.empty()) return Fail("tap-path takes the path of an object");
  reader.Add(StepOf(ScriptStep::Kind::TapPath, line.rest));
  return Ok();
}

Result<void> ReadBack(const StepLine& line, ScriptReader& reader) {
  if (!line.args.empty()) return Fail("back takes nothing");
  ScriptStep step = StepOf(ScriptStep::Kind::Key);
  step.key = KeyCode::Escape;
  reader.Add(std::move(step));
  return Ok();
}

Result<void> ReadKey(const StepLine& line, ScriptReader& reader) {
  auto key = line.args.size() == 1 ? KeyByName(line.args[0]) : std::nullopt;
  if (!key)
    return Fail(
        "key takes one key name (Escape, Space, Return, Backspace, Left, Right, Up, Down, "
        "BackQuote, F1)");
  ScriptStep step = StepOf(ScriptStep::Kind::Key);
  step.key = *key;
  reader.Add(std::move(step));
  return Ok();
}

Result<void> ReadLog(const StepLine& line, ScriptReader& reader) {
  reader.Add(StepOf(ScriptStep::Kind::Log, line.rest));
  return Ok();
}

Result<void> ReadLogClock(const StepLine& line, ScriptReader& reader) {
  if (line.args.size() != 1) return Fail("log-clock takes one label");
  reader.Add(StepOf(ScriptStep::Kind::LogClock, line.args[0]));
  return Ok();
}

Result<void> ReadWaitFor(const StepLine& line, ScriptReader& reader) {
  int frames = 0;
  if (line.args.size() != 2 || !ParseInt(line.args[1], frames) || frames < 1 || frames > kMaxWait)
    return Fail("wait-for takes the path of an object and the most frames to wait");
  // The wait-for's own frame counts too.
  if (reader.Overruns(frames - 1)) return PastTheFrameLimit();
  reader.held += frames;
  ScriptStep step = StepOf(ScriptStep::Kind::WaitFor, line.args[0]);
  step.count = frames;
  reader.Add(std::move(step));
  reader.frame += 1;
  reader.inputThisFrame = false;
  return Ok();
}

Result<void> ReadAutoThrow(const StepLine& line, ScriptReader& reader) {
  if (line.args.size() != 1 || (line.args[0] != "on" && line.args[0] != "off"))
    return Fail("autothrow takes on or off");
  ScriptStep step = StepOf(ScriptStep::Kind::AutoThrow);
  step.count = line.args[0] == "on" ? 1 : 0;
  reader.Add(std::move(step));
  return Ok();
}

Result<void> ReadPopup(const StepLine& line, ScriptReader& reader) {
  if (line.args.empty() || line.args.size() > 2)
    return Fail("popup takes a popup's class name and, for Popup_Reward, campaign or daily");
  reader.Add(StepOf(ScriptStep::Kind::Popup, line.rest));
  return Ok();
}

Result<void> ReadQuit(const StepLine& line, ScriptReader& reader) {
  if (!line.args.empty()) return Fail("quit takes nothing");
  reader.End("quit");
  return Ok();
}

// Each step a script line may name, and how its line is read.
struct StepKind {
  std::string_view name;
  Result<void> (*read)(const StepLine&, ScriptReader&);
  bool wholeText = false;  // a "#" in the text is kept (log lines)
};

constexpr StepKind kStepKinds[] = {
    {"wait", ReadWait},          {"tap", ReadTap},          {"tap-path", ReadTapPath},
    {"back", ReadBack},          {"key", ReadKey},          {"log", ReadLog, true},
    {"log-clock", ReadLogClock}, {"wait-for", ReadWaitFor}, {"autothrow", ReadAutoThrow},
    {"popup", ReadPopup},        {"quit", ReadQuit},
};

// The next line of `text` from `pos` (which moves past it), without its newline.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t newline = text.find('\n', pos);
  std::string_view raw =
      text.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
  pos = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
  return raw;
}

// Reads one step line into `reader`; the reason when it is not a step.
Result<void> ReadStep(std::string_view line, ScriptReader& reader) {
  size_t space = 0;
  while (space < line.size() && !std::isspace(static_cast<unsigned char>(line[space]))) ++space;
  const std::string command = Lower(line.substr(0, space));
  const StepKind* kind = nullptr;
  for (const StepKind& k : kStepKinds)
    if (k.name == command) kind = &k;
  if (!kind) return Fail("unknown step " + command);
  StepLine step;
  step.rest = Trim(line.substr(space));
  if (!kind->wholeText) step.rest = StripComment(step.rest);
  if (step.rest.starts_with("#")) step.rest = {};
  step.args = Tokens(step.rest);
  return kind->read(step, reader);
}

}  // namespace

Script Script::Parse(std::string_view text, std::string name) {
  ScriptReader reader;
  reader.script.name = std::move(name);
  text = utf8::StripByteOrderMark(text);

  size_t pos = 0;
  bool warnedAfterQuit = false;
  while (pos <= text.size()) {
    std::string_view line = Trim(NextLine(text, pos));
    ++reader.lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const std::string where =
        "Script " + reader.script.name + " line " + std::to_string(reader.lineNumber) + ": ";
    if (reader.ended) {
      // Steps after quit never run; say so rather than drop them silently.
      if (!warnedAfterQuit) Log::Warning(where + "after quit, ignored");
      warnedAfterQuit = true;
    } else if (auto read = ReadStep(line, reader); !read) {
      Log::Error(where + read.error() + ": " + std::string(line));
      ++reader.script.badLines;
    }
  }
  if (!reader.ended) reader.End("");
  return std::move(reader.script);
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

// Looks through the scene's roots for the first part of the path and lets Transform::Find follow
// the rest: "Canvas/State_Main/Start" splits into "Canvas" and "State_Main/Start". A path without
// a slash means the root itself. The reason for a failure is written only when the caller passes a
// place for it.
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
  // Several roots may share a name, so an inactive match does not end the search. It is only
  // remembered, to give the more exact reason if no active one turns up.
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

// Queues at most one tap per frame, and only while the human racer holds a ball, is Playing or
// Flying, and is inside the jump's time window.
void ScriptRunner::AutoThrow() {
  // The same timing a practised player has: a third of the way up a hop, ball in hand.
  auto player = Playground::player().As<Player>();
  if (!player || !player->ball || !player->movement) return;
  if (player->state != Player::StateMode::Playing && player->state != Player::StateMode::Flying)
    return;
  // Both ends of the window are shut out: 0.45 and 0.6 themselves give no tap.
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
    // The path is looked up now, not when the script was read, because the object may have been
    // created or moved since. A failed lookup is logged and the script goes on, unlike a wait-for
    // that runs out.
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
      // An object already on screen starts no wait, so shift_ stays as it is and the next step
      // follows one frame later.
      if (!ScreenPointOfPath(step.text)) {
        // Points into script_.steps, so that list must not change while a wait is open.
        waitFor_ = &step;
        waitBegan_ = frame_;
      }
      break;
    case ScriptStep::Kind::AutoThrow:
      autoThrow_ = step.count != 0;
      Log::Info(where + (autoThrow_ ? ": autothrow on" : ": autothrow off"));
      break;
    case ScriptStep::Kind::Popup: {
      // Without a space, substr takes the whole text as the name and the argument stays empty.
      const size_t space = step.text.find(' ');
      const std::string name = step.text.substr(0, space);
      const std::string argument = space == std::string::npos ? "" : step.text.substr(space + 1);
      if (PopupScripts::Open(name, argument)) Log::Info(where + ": opened " + step.text);
      break;
    }
    case ScriptStep::Kind::End:
      // The frame now beginning has not run yet, hence the minus one: "wait 30" puts End in frame
      // 31 and the log says 30 frames.
      Log::Info(step.text == "quit" ? where + ": quit"
                                    : "Script " + script_.name + " finished after " +
                                          std::to_string(frame_ - 1) + " frames");
      // Set along with the quit request, so BeforeFrame feeds no more steps or autothrow taps if
      // it is called again.
      finished_ = true;
      Runtime::Get().RequestQuit();
      break;
  }
}

}  // namespace ss
