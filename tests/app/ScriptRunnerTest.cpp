/*
 * Checks scripts in two halves. The parsing tests turn text into steps and compare kind, frame and
 * arguments, or look for the logged reason when a line or file is refused. The playback tests run
 * a script frame by frame through PlayScript while a probe component records the input that game
 * code sees, so a step is judged by the frame on which it arrives. Frames count from 1 in both
 * halves.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "PlayScript.h"
#include "TestRuntime.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ss::test {
namespace {

using Kind = ScriptStep::Kind;

// The parts of a step that a script line decides.
struct Expect {
  // ExpectSteps compares all of these fields, so the makers below fill the ones a step does not
  // use with neutral values, and the parser must leave them so too.
  Kind kind;
  int frame;
  Vector2 point;
  KeyCode key;
  std::string text;
};
Expect Tap(int frame, float x, float y) {
  return {Kind::Tap, frame, {x, y}, KeyCode::None, ""};
}
Expect Key(int frame, KeyCode key) {
  return {Kind::Key, frame, {0, 0}, key, ""};
}
Expect TapPath(int frame, std::string path) {
  return {Kind::TapPath, frame, {0, 0}, KeyCode::None, std::move(path)};
}
Expect LogStep(int frame, std::string text) {
  return {Kind::Log, frame, {0, 0}, KeyCode::None, std::move(text)};
}
// An End made by a quit line carries the text "quit"; one added because the script ran out carries
// none.
Expect End(int frame, std::string how = "") {
  return {Kind::End, frame, {0, 0}, KeyCode::None, std::move(how)};
}

// The size is asserted before the loop indexes the steps. A failed ASSERT leaves only this helper,
// so the calling test carries on.
void ExpectSteps(const Script& script, const std::vector<Expect>& expected) {
  ASSERT_EQ(script.steps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const ScriptStep& s = script.steps[i];
    EXPECT_EQ(s.kind, expected[i].kind);
    EXPECT_EQ(s.frame, expected[i].frame);
    EXPECT_EQ(s.point, expected[i].point);
    EXPECT_EQ(s.key, expected[i].key);
    EXPECT_EQ(s.text, expected[i].text);
  }
}

// Parsing needs no Runtime; the fixture only keeps the log quiet.
class ScriptParse : public RuntimeTest {};

TEST_F(ScriptParse, GoodLinesBecomeStepsOnTheirFrames) {
  struct Case {
    const char* text;
    std::vector<Expect> steps;
  };
  // Steps take the current frame, which starts at 1 and is moved by wait alone, so three keys in a
  // row share frame 1. The End comes one frame after the last input, unless a wait has already
  // moved past that: tap, wait 2, tap, wait 4 gives taps on 1 and 3 and the End on 7. The row with
  // odd bytes covers a byte order mark, CRLF line ends, indents and trailing comments. Lines after
  // quit make no steps.
  const Case cases[] = {
      {"", {End(1)}},
      {"tap 10 20", {Tap(1, 10, 20), End(2)}},
      {"wait 3\ntap 1.5 -2", {Tap(4, 1.5f, -2), End(5)}},
      {"tap 1 1\nwait 2\ntap 2 2\nwait 4", {Tap(1, 1, 1), Tap(3, 2, 2), End(7)}},
      {"wait 0\nback", {Key(1, KeyCode::Escape), End(2)}},
      {"key space\nKEY F1\nkey BackQuote",
       {Key(1, KeyCode::Space), Key(1, KeyCode::F1), Key(1, KeyCode::BackQuote), End(2)}},
      {"tap-path Canvas/State_Main/Start Button",
       {TapPath(1, "Canvas/State_Main/Start Button"), End(2)}},
      // A log line needs no frame of its own, and keeps its text whole.
      {"log hello # world", {LogStep(1, "hello # world"), End(1)}},
      {"\xEF\xBB\xBF# comment\r\n\r\n\t wait 2   # settle\r\n  tap 5 6 # go\r\n",
       {Tap(3, 5, 6), End(4)}},
      {"wait 2\nquit", {End(3, "quit")}},
      {"tap 1 1\nquit\ntap 2 2", {Tap(1, 1, 1), End(2, "quit")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("script: ") + c.text);
    LogCapture log;
    Script script = Script::Parse(c.text);
    EXPECT_EQ(script.badLines, 0);
    EXPECT_FALSE(log.Contains("", LogLevel::Error));
    ExpectSteps(script, c.steps);
  }
}

TEST_F(ScriptParse, BadLineIsLoggedWithItsNumberAndSkipped) {
  // These cover missing, extra and malformed arguments, a count too big to read, numbers that are
  // not finite, and names run together with their argument, as in wait10.
  const char* badLines[] = {
      "wait",
      "wait -1",
      "wait 1.5",
      "wait 2 3",
      "wait x",
      "wait 99999999999",
      "wait10",
      "tap 1",
      "tap a b",
      "tap 1 2 3",
      "tap nan 1",
      "tap 1 inf",
      "tap-path",
      "back now",
      "key",
      "key Hyper",
      "key a b",
      "quit now",
      "jump 3",
      "tap 1,2 3",
      "wait-for",
      "wait-for Canvas/A",
      "wait-for Canvas/A 0",
      "wait-for Canvas/A x",
      "autothrow",
      "autothrow maybe",
      "log-clock",
      "log-clock a b",
  };
  for (const char* bad : badLines) {
    SCOPED_TRACE(bad);
    LogCapture log;
    // The leading comment makes the bad line number 2, which shows that lines without a step are
    // counted as well. The tap after it must still land on frame 1, so a refused line moves
    // nothing.
    Script script = Script::Parse(std::string("# first line\n") + bad + "\ntap 7 8", "flow.txt");
    EXPECT_EQ(script.badLines, 1);
    EXPECT_TRUE(log.Contains("Script flow.txt line 2: ", LogLevel::Error));
    EXPECT_TRUE(log.Contains(bad, LogLevel::Error));
    // The next line still runs, on the frame it would have had anyway.
    ExpectSteps(script, {Tap(1, 7, 8), End(2)});
  }
}

// Each step name, in any case, reads its own line into its kind of step, and refuses a line it
// cannot read with the reason that names what it takes.
TEST_F(ScriptParse, EachStepNameReadsItsLineOrSaysWhatItTakes) {
  struct Case {
    const char* line;
    Kind kind;         // the first step the line makes (End: none)
    std::string text;  // its text
    int count;         // its count (wait-for: frames; autothrow: on)
    int endFrame;      // the frame of the End step after it
    const char* bad;   // a line of the same name that is refused
    const char* reason;
  };
  // A # starts a comment for tap-path, so the refused line there has no path left, and for
  // log-clock, but log keeps it as text. Since log takes any text, its row tries an unknown step
  // name instead.
  const Case cases[] = {
      {"WAIT 2", Kind::End, "", 0, 3, "wait x", "wait takes one whole number of frames"},
      {"tap 3 4", Kind::Tap, "", 0, 2, "tap 1", "tap takes two numbers, x and y in pixels"},
      {"Tap-Path Canvas/A b", Kind::TapPath, "Canvas/A b", 0, 2, "tap-path # just a note",
       "tap-path takes the path of an object"},
      {"back", Kind::Key, "", 0, 2, "back now", "back takes nothing"},
      {"key left", Kind::Key, "", 0, 2, "key Hyper",
       "key takes one key name (Escape, Space, Return, Backspace, Left, Right, Up, Down, "
       "BackQuote, F1)"},
      {"log a # b", Kind::Log, "a # b", 0, 1, "jump", "unknown step jump"},
      {"log-clock paused # here", Kind::LogClock, "paused", 0, 1, "log-clock a b",
       "log-clock takes one label"},
      {"wait-for Canvas/A 30", Kind::WaitFor, "Canvas/A", 30, 2, "wait-for Canvas/A 0",
       "wait-for takes the path of an object and the most frames to wait"},
      {"autothrow on", Kind::AutoThrow, "", 1, 1, "autothrow maybe", "autothrow takes on or off"},
      {"AUTOTHROW off", Kind::AutoThrow, "", 0, 1, "autothrow", "autothrow takes on or off"},
      {"popup Popup_Reward daily", Kind::Popup, "Popup_Reward daily", 0, 1, "popup A B C",
       "popup takes a popup's class name and, for Popup_Reward, campaign or daily"},
      {"Quit", Kind::End, "quit", 0, 1, "quit now", "quit takes nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    Script script = Script::Parse(c.line, "steps.txt");
    EXPECT_EQ(script.badLines, 0);
    ASSERT_FALSE(script.steps.empty());
    const ScriptStep& first = script.steps.front();
    EXPECT_EQ(first.kind, c.kind);
    EXPECT_EQ(first.text, c.text);
    EXPECT_EQ(first.count, c.count);
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(script.steps.back().kind, Kind::End);
    EXPECT_EQ(script.steps.back().frame, c.endFrame);

    Script refused = Script::Parse(std::string("wait 1\n") + c.bad, "steps.txt");
    EXPECT_EQ(refused.badLines, 1);
    EXPECT_TRUE(log.Contains(std::string("Script steps.txt line 2: ") + c.reason + ": " + c.bad,
                             LogLevel::Error));
  }
}

TEST_F(ScriptParse, EveryKeyNameMapsToItsKey) {
  // Names match in any case, and both Return and enter give the Return key.
  const std::pair<const char*, KeyCode> keys[] = {
      {"Escape", KeyCode::Escape},
      {"space", KeyCode::Space},
      {"RETURN", KeyCode::Return},
      {"enter", KeyCode::Return},
      {"Backspace", KeyCode::Backspace},
      {"left", KeyCode::Left},
      {"right", KeyCode::Right},
      {"up", KeyCode::Up},
      {"down", KeyCode::Down},
      {"backquote", KeyCode::BackQuote},
      {"f1", KeyCode::F1},
  };
  for (auto [name, key] : keys) {
    SCOPED_TRACE(name);
    Script script = Script::Parse(std::string("key ") + name);
    ASSERT_EQ(script.badLines, 0);
    ExpectSteps(script, {Key(1, key), End(2)});
  }
}

TEST_F(ScriptParse, ScriptsThatWouldRunPastTheFrameLimitAreRefusedAtTheLineThatCrossesIt) {
  // 100 waits of the longest kind cross the limit of 10^9 frames with the last one; so does a
  // wait-for, which may hold the later steps back for its whole count.
  auto repeat = [](const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line + "\n";
    return text;
  };
  struct Case {
    std::string text;
    int badLine;  // 0: none
  };
  // Frames start at 1, so 99 waits of 10000000 reach 990000001 and one more would reach
  // 1000000001, just over the limit. Waits and wait-for counts add up together, as the row of 50
  // and 50 shows.
  const Case cases[] = {
      {repeat("wait 10000000", 99), 0},
      {repeat("wait 10000000", 100), 100},
      {repeat("wait-for Canvas/A 10000000", 99), 0},
      {repeat("wait-for Canvas/A 10000000", 100), 100},
      {repeat("wait-for Canvas/A 10000000", 50) + repeat("wait 10000000", 50), 100},
      {repeat("wait 10000000", 300), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30) + "... " + std::to_string(c.text.size()) + " bytes");
    LogCapture log;
    Script script = Script::Parse(c.text + "tap 1 1", "long.txt");
    if (c.badLine == 0) {
      EXPECT_EQ(script.badLines, 0);
    } else {
      // At least one and not exactly one: with 300 waits, the lines after the 100th would cross
      // the limit too. Only the first crossing is checked by its number.
      EXPECT_GE(script.badLines, 1);
      EXPECT_TRUE(log.Contains("Script long.txt line " + std::to_string(c.badLine) +
                                   ": the script would run past 1000000000 frames",
                               LogLevel::Error));
    }
    // Every frame number stays in range, the held frames of each wait-for included.
    long long reach = 0;
    // A step's frame leaves out the time that wait-for steps may hold it back, so those counts are
    // summed here. The count is added before the check, so a wait-for is tested with its own hold
    // included. The sum is 64-bit, so it cannot wrap even if the parser lets too much through.
    for (const ScriptStep& step : script.steps) {
      if (step.kind == Kind::WaitFor) reach += step.count;
      EXPECT_GT(step.frame, 0);
      EXPECT_LE(step.frame + reach, 1'000'000'000LL);
    }
  }
}

TEST_F(ScriptParse, OnlyAPlainFileIsReadAsAScript) {
  // A FIFO with no writer would hold the start-up for ever; a device reads for ever or as empty.
  const auto fifo = dir_.path() / "steps.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe, two devices and a folder must each be turned down without reading them. Reading
  // /dev/zero would never end, and this test would hang instead of failing.
  for (const std::string& path :
       {fifo.string(), std::string("/dev/null"), std::string("/dev/zero"), dir_.path().string()}) {
    SCOPED_TRACE(path);
    LogCapture log;
    EXPECT_FALSE(Script::Load(path).has_value());
    EXPECT_TRUE(log.Contains("Script " + path + " is not a plain file", LogLevel::Error));
  }
  // A plain file far larger than any script is not read whole into memory either.
  const auto huge = dir_.path() / "huge.txt";
  WriteFile(huge, "wait 1\n");
  // 17 << 20 is 17825792 bytes, one step of 1 << 20 above the limit of 16 << 20 = 16777216.
  // Resizing extends the file with zero bytes without this test having to write them.
  std::filesystem::resize_file(huge, 17u << 20);
  LogCapture log;
  EXPECT_FALSE(Script::Load(huge.string()).has_value());
  EXPECT_TRUE(
      log.Contains("Script " + huge.string() + " is 17825792 bytes, over the limit of 16777216",
                   LogLevel::Error));
}

TEST_F(ScriptParse, MissingFileIsLoggedAndGivesNothing) {
  LogCapture log;
  EXPECT_FALSE(Script::Load("/nonexistent/folder/flow.txt").has_value());
  EXPECT_TRUE(log.Contains("/nonexistent/folder/flow.txt could not be read", LogLevel::Error));
}

// Writes down, per frame, the input the game saw.
struct Seen {
  uint64_t frame;
  std::string what;
  Vector2 at{0, 0};
  // Lets whole recordings be compared as vectors, so that an extra, missing or reordered event
  // fails too. Key events keep the default point.
  bool operator==(const Seen&) const = default;
};

class InputProbe : public Component {
 public:
  explicit InputProbe(std::vector<Seen>* seen) : seen_(seen) {}

 protected:
  // Looks for the press before the release, so a tap that does both within one frame is recorded
  // as "down" and then "up" with the same frame number.
  void Update() override {
    uint64_t f = Runtime::Get().time().frameCount;
    if (Input::GetMouseButtonDown(0)) seen_->push_back({f, "down", Input::mousePosition()});
    if (Input::GetMouseButtonUp(0)) seen_->push_back({f, "up", Input::mousePosition()});
    if (Input::GetKeyDown(KeyCode::Escape)) seen_->push_back({f, "escape"});
    if (Input::GetKeyDown(KeyCode::Space)) seen_->push_back({f, "space"});
  }

 private:
  std::vector<Seen>* seen_;
};

class ScriptPlaybackTest : public RuntimeTest {
 protected:
  ScriptPlaybackTest() {
    runtime();
    // The probe writes straight into the fixture's own vector through a raw pointer, so the tests
    // can read seen as soon as Play returns.
    GameObject::Create("probe")->AddComponent<InputProbe>(&seen);
  }

  // Drives the script as the game executable does; returns the frames that ran.
  int Play(const std::string& text, int maxFrames = 1000) {
    // A run that ended as a failure still counts as finished here, so tests that care about the
    // outcome must look at failed as well.
    const ScriptPlayed played = PlayScript(runtime(), text, maxFrames);
    EXPECT_TRUE(played.finished);
    failed = played.failed;
    return played.frames;
  }

  std::vector<Seen> seen;
  bool failed = false;
};

TEST_F(ScriptPlaybackTest, InputReachesTheGameOnItsFrame) {
  // wait 2 puts the tap on frame 3, wait 1 puts both keys on frame 4, and wait 3 puts the End on
  // frame 7. The End asks to quit before its frame is stepped, so six frames run.
  int frames = Play("wait 2\ntap 100 200\nwait 1\nback\nkey Space\nlog menu reached\nwait 3");
  EXPECT_EQ(seen,
            (std::vector<Seen>{
                {3, "down", {100, 200}}, {3, "up", {100, 200}}, {4, "escape"}, {4, "space"}}));
  EXPECT_EQ(frames, 6);
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_TRUE(log_.Contains("menu reached", LogLevel::Info));
}

TEST_F(ScriptPlaybackTest, EndOfScriptQuitsAfterTheLastInputIsDelivered) {
  // The End falls on frame 2 and stops the loop before that frame, so one frame runs. The tap's
  // press and release are both delivered in it, which gives the two entries.
  EXPECT_EQ(Play("tap 4 4"), 1);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_TRUE(log_.Contains("Script test finished after 1 frames"));
}

TEST_F(ScriptPlaybackTest, QuitStepEndsTheRunThere) {
  // quit falls on frame 4, so three frames run, and neither the tap nor the long wait after it has
  // any effect.
  EXPECT_EQ(Play("wait 3\nquit\ntap 1 1\nwait 100"), 3);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_TRUE(log_.Contains("Script test line 2: quit"));
}

TEST_F(ScriptPlaybackTest, TapPathTapsTheObjectFoundFromTheSceneRoots) {
  runtime();
  auto canvas = GameObject::Create("Canvas");
  // The parent's offset has to be added to the child's local position: 100 + 440 = 540 and 50 +
  // 910 = 960. A tap at the local position alone would miss the expected point.
  canvas->transform().SetPosition({100, 50, 0});
  auto state = GameObject::Create("State_Main");
  state->transform().SetParent(&canvas->transform(), false);
  auto start = GameObject::Create("Start");
  start->transform().SetParent(&state->transform(), false);
  start->transform().SetLocalPosition({440, 910, 0});
  // A decoy with the same leaf name under another root.
  auto other = GameObject::Create("Other");
  // A search by leaf name alone could pick this one, which has no offset and would be tapped at
  // another point.
  GameObject::Create("Start")->transform().SetParent(&other->transform(), false);

  Play("tap-path Canvas/State_Main/Start");
  EXPECT_EQ(seen, (std::vector<Seen>{{1, "down", {540, 960}}, {1, "up", {540, 960}}}));
}

TEST_F(ScriptPlaybackTest, TapPathTapsTheCentreOfAnInterfaceElement) {
  auto canvas = GameObject::Create("Canvas");
  RectTransform::Require(*canvas);
  canvas->AddComponent<Canvas>();
  auto button = GameObject::Create("Start");
  RectTransform& rect = RectTransform::Require(*button);
  button->transform().SetParent(&canvas->transform(), false);
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  // With the pivot in the corner, the element's own position is {100, 200}, apart from its centre.
  // Half of the 80 x 40 size is added to reach {140, 220}, so a tap at the pivot would be caught.
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({100, 200});
  rect.SetSizeDelta({80, 40});

  Play("tap-path Canvas/Start");
  EXPECT_EQ(seen, (std::vector<Seen>{{1, "down", {140, 220}}, {1, "up", {140, 220}}}));
}

TEST_F(ScriptPlaybackTest, TapPathThatFindsNothingIsLoggedAndTheScriptGoesOn) {
  runtime();
  auto canvas = GameObject::Create("Canvas");
  auto hidden = GameObject::Create("Hidden");
  hidden->transform().SetParent(&canvas->transform(), false);
  hidden->SetActive(false);

  // The two failures have their own messages, one for a path that leads nowhere and one for an
  // object that is there but inactive. Neither sends input nor shifts the later steps: two waits
  // of 1 still put the last tap on frame 3.
  Play("tap-path Canvas/Missing\nwait 1\ntap-path Canvas/Hidden\nwait 1\ntap 5 5");
  EXPECT_TRUE(
      log_.Contains("line 1: cannot tap Canvas/Missing: no object at that path", LogLevel::Error));
  EXPECT_TRUE(
      log_.Contains("line 3: cannot tap Canvas/Hidden: the object is inactive", LogLevel::Error));
  EXPECT_EQ(seen, (std::vector<Seen>{{3, "down", {5, 5}}, {3, "up", {5, 5}}}));
}

// Turns its object's child on in a given frame, as a screen that opens later would.
class LateOpener : public Component {
 public:
  LateOpener(Ref<GameObject> child, uint64_t frame) : child_(std::move(child)), frame_(frame) {}

 protected:
  void Update() override {
    // Compares for equality, so it acts in that one frame only. The object carrying this component
    // must be active by then, or the child stays off.
    if (Runtime::Get().time().frameCount == frame_) child_->SetActive(true);
  }

 private:
  Ref<GameObject> child_;
  uint64_t frame_;
};

TEST_F(ScriptPlaybackTest, WaitForHoldsTheLaterStepsUntilTheObjectIsThere) {
  auto canvas = GameObject::Create("Canvas");
  auto late = GameObject::Create("Late");
  late->transform().SetParent(&canvas->transform(), false);
  late->SetActive(false);
  // The opener sits on the canvas because Late itself starts out inactive. The limit of 100 frames
  // in the script leaves ample room after frame 5, so a timeout cannot be what releases the taps.
  canvas->AddComponent<LateOpener>(late, 5);

  Play("wait-for Canvas/Late 100\ntap 1 1\nwait 2\ntap 2 2");
  // Active from frame 5's update on, seen before frame 6; the steps after it go one frame
  // later, and keep their distances.
  EXPECT_EQ(seen,
            (std::vector<Seen>{
                {7, "down", {1, 1}}, {7, "up", {1, 1}}, {9, "down", {2, 2}}, {9, "up", {2, 2}}}));
  EXPECT_TRUE(log_.Contains("line 1: Canvas/Late appeared after", LogLevel::Info));
  EXPECT_FALSE(failed);
}

TEST_F(ScriptPlaybackTest, WaitForThatTimesOutEndsTheRunWithAnError) {
  // The tap after the wait-for must not run once the wait has failed. The bound of 5 leaves a
  // little slack around the 3 frames waited, but is far below the 1000 that Play would allow.
  int frames = Play("wait-for Canvas/Never 3\ntap 1 1");
  EXPECT_TRUE(seen.empty());
  EXPECT_LE(frames, 5);
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_TRUE(log_.Contains("line 1: Canvas/Never did not appear in 3 frames", LogLevel::Error));
  EXPECT_TRUE(failed) << "the run must end as a failure";
}

TEST_F(ScriptPlaybackTest, LogClockNamesTheGameTimeAndTimeScale) {
  // The step is due on frame 7 and runs before that frame is stepped, so six steps of 1/60 s have
  // passed, which is 0.1000 s.
  Play("wait 6\nlog-clock here");
  EXPECT_FALSE(failed);
  EXPECT_TRUE(log_.Contains("Clock here: game time 0.1000 s, time scale 1", LogLevel::Info));
}

TEST_F(ScriptPlaybackTest, ScriptFileIsReadFromDisk) {
  auto path = dir_.path() / "flow.txt";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // Load opens the file.
  std::ofstream(path) << "wait 1\nback\n";
  auto script = Script::Load(path.string());
  ASSERT_TRUE(script.has_value());
  // The path given to Load becomes the script's name, the part that log messages use to say which
  // script they mean.
  EXPECT_EQ(script->name, path.string());
  ExpectSteps(*script, {Key(2, KeyCode::Escape), End(3)});
}

}  // namespace
}  // namespace ss::test
