/*
 * Drives the in-game console through a simulated runtime and reads back its line list, its labels,
 * the recorded log and the files it writes. Lines sent through Log are queued and reach
 * Console::textList only as frames pass, so those tests step frames before they look. RunCommand
 * answers in the log at once, and its tests mostly need no frames. The commands registered here
 * write their arguments into one static record, which the fixture empties before each test, then
 * installs a scripted native bridge and switches the console on.
 */
#include "console/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestRuntime.h"
#include "config/ConsoleRegistry.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/sdk/ScriptedNativeBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "storage/Core.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss::test {
namespace {

// What the test commands below were called with.
struct Calls {
  // One entry per call, so the size also tells how often the command ran; a refused command leaves
  // it unchanged.
  std::vector<bool> flags;
  // Filled by RecordNumberAndWord and by RecordDouble alike, so a check of its size covers both
  // commands.
  std::vector<float> numbers;
  std::vector<std::string> words;
};
// Commands are free functions with no fixture to write to, hence a static. It outlives a test, and
// counts from an earlier one would show up in the next if SetUp did not reset it.
Calls& TestCalls() {
  static Calls calls;
  return calls;
}
void RecordFlag(bool on) {
  TestCalls().flags.push_back(on);
}
void RecordNumberAndWord(float number, std::string word) {
  TestCalls().numbers.push_back(number);
  TestCalls().words.push_back(std::move(word));
}
// Exists for its parameter type. Should the console ever run it, the value would land in numbers
// and upset the size check that ends ConvertsArgumentsByParameterType.
void RecordDouble(double value) {
  TestCalls().numbers.push_back(static_cast<float>(value));
}
// Views keep this usable in constexpr objects; they point at string literals, which last as long
// as the program.
struct Record {
  std::string_view space, name, help;
};
// With no help text the listing falls back on the parameter: the name "on" given at registration
// and its type make "consoletest flag on:bool".
constexpr Record kFlagCommand{"ConsoleTest", "Flag", ""};
constexpr Record kPairCommand{"ConsoleTest", "Pair", "(number word) : records both"};
SS_CONSOLE_COMMAND_FOR(kFlagCommand, RecordFlag, "on");
SS_CONSOLE_COMMAND_FOR(kPairCommand, RecordNumberAndWord, "number", "word");
// A parameter type the console cannot convert to.
SS_CONSOLE_COMMAND("ConsoleTest", "", "", RecordDouble);

// Derived tests find the console already enabled, with its start line still waiting in the queue.
// That line takes the first move, so expected list sizes and drains have to count it.
class ConsoleTest : public RuntimeTest {
 protected:
  void SetUp() override {
    TestCalls() = {};
    runtime();
    // Use takes ownership and returns a reference, so bridge_ is only borrowed and must not be
    // read after another bridge has been installed.
    bridge_ = &NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
    Console::SetEnabled(true);
    ASSERT_TRUE(Console::Enabled());
    // Fetched after enabling. A test that restarts the runtime has to ask for the instance again
    // instead of using this one, as the meter test does.
    console_ = Console::instance();
  }

  // Enough frames to move every queued line into the list (one every third frame).
  void Drain(int lines = 40) { RunFrames(lines * 3 + 3); }

  // VisualText includes the fold count, such as "(3) same", so folding is checked through this,
  // while Find compares the bare text.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& line : Console::textList()) out.push_back(line.VisualText());
    return out;
  }
  // Returns the oldest match, or null when there is none. The pointer leads into the live list, so
  // use it before more lines are added.
  const Console::LogText* Find(const std::string& text) const {
    for (const auto& line : Console::textList())
      if (line.text == text) return &line;
    return nullptr;
  }
  // Looks for a whole, exact line in the recorded log, not in the console's list, so it works
  // without stepping frames.
  bool LogHas(const std::string& text) const {
    for (auto& [level, line] : log_.lines())
      if (line == text) return true;
    return false;
  }

  ScriptedNativeBridge* bridge_ = nullptr;
  Ref<Console> console_;
};

TEST_F(ConsoleTest, StartsWithAGreenLineNamingVersionAndDevice) {
  Drain(1);
  ASSERT_FALSE(Console::textList().empty());
  const auto& first = Console::textList().front();
  // Only the part up to " at " is compared; what follows it is left open.
  EXPECT_TRUE(first.text.starts_with("Start Version " + App::version() + " on " + Core::DeviceId() +
                                     " based on " + Core::BaseDeviceId() + " at "))
      << first.text;
  EXPECT_EQ(first.color, Console::kGreen);
}

// Three equal lines become one entry with a count of 3. The second "a" stays separate because "b"
// stands between it and the first. Drain(8) runs 27 frames, room for nine moves, which covers the
// start line and six calls even if each took its own.
TEST_F(ConsoleTest, FoldsIdenticalConsecutiveLinesAndABreakEndsTheRun) {
  for (int i = 0; i < 3; ++i) Log::Info("same");
  Log::Info("a");
  Log::Info("b");
  Log::Info("a");
  Drain(8);
  std::vector<std::string> texts = Texts();
  texts.erase(texts.begin());  // the start line
  EXPECT_EQ(texts, (std::vector<std::string>{"(3) same", "a", "b", "a"}));
}

TEST_F(ConsoleTest, MovesOneQueuedLineEveryThirdFrame) {
  // Six frames take the start line off the queue and, being a multiple of three, leave the cycle
  // at its beginning. The two lines below therefore arrive on frames 3 and 6; a drain of another
  // length would shift the counts.
  Drain(1);
  const size_t before = Console::textList().size();
  Log::Info("one");
  Log::Info("two");
  RunFrames(3);
  EXPECT_EQ(Console::textList().size(), before + 1);
  RunFrames(2);
  EXPECT_EQ(Console::textList().size(), before + 1);
  RunFrames(1);
  EXPECT_EQ(Console::textList().size(), before + 2);
}

TEST_F(ConsoleTest, SplitsALongTextIntoPiecesTheFirstHoldingTheRemainder) {
  ASSERT_EQ(Console::maxTextLength(), Console::kDefaultMaxTextLength);
  Drain(1);
  // 35000 characters against a limit of 15000 leave a remainder of 5000, which goes first. Giving
  // each expected piece its own letter makes a wrong cut visible.
  const std::string text =
      std::string(5000, 'a') + std::string(15000, 'b') + std::string(15000, 'c');
  Log::Info(text);
  Drain(4);
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], std::string(5000, 'a'));
  EXPECT_EQ(texts[2], std::string(15000, 'b'));
  EXPECT_EQ(texts[3], std::string(15000, 'c'));
  // Characters, not bytes: a two-byte letter is never cut in half.
  const std::string e = "\xC3\xA9";
  std::string letters;
  for (int i = 0; i < 15001; ++i) letters += e;
  // AddToLog appends at once, without the queue or a frame. 15001 letters over a limit of 15000
  // leave one, so the first piece is a single letter of two bytes and the second holds the other
  // 30000 bytes.
  Console::AddToLog(letters, Color::White());
  ASSERT_EQ(Console::textList().size(), 6u);
  EXPECT_EQ(Console::textList()[4].text, e);
  EXPECT_EQ(Console::textList()[5].text, letters.substr(e.size()));
  // Each piece is laid out below the one before.
  const auto& lines = Console::textList();
  // Tops decrease down the list: a line with top 0 and height 20 puts the next at -20. The loop
  // starts at 1 because the first line has nothing above it.
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_GT(lines[i].height, 0);
    EXPECT_FLOAT_EQ(lines[i].top, lines[i - 1].top - lines[i - 1].height);
  }
}

TEST_F(ConsoleTest, ColoursLinesByLevelAndTakesLinesFromAnyThread) {
  std::thread writer([] {
    Log::Warning("warned from a worker");
    Log::Error("failed on a worker");
    Log::Info("said on a worker");
  });
  // Joining before a frame runs means the three lines are already queued; the 15 frames of
  // Drain(4) then suffice for them and the start line.
  writer.join();
  Drain(4);
  const auto* warned = Find("warned from a worker");
  const auto* failed = Find("failed on a worker");
  const auto* said = Find("said on a worker");
  // Fatal, since the pointers are dereferenced right below.
  ASSERT_TRUE(warned && failed && said);
  EXPECT_EQ(warned->color, Console::kYellow);
  EXPECT_EQ(failed->color, Console::kRed);
  EXPECT_EQ(said->color, Color::White());
}

TEST_F(ConsoleTest, QueuesNothingWhileDisabledAndKeepsItsLinesForTheNextConsole) {
  Log::Info("kept");
  Drain(2);
  Console::SetEnabled(false);
  // Switching off is read only after a frame has passed, whereas SetUp sees switching on take
  // effect immediately.
  RunFrames(1);
  EXPECT_FALSE(Console::Enabled());
  Log::Info("while off");
  Console::SetEnabled(true);
  // Gives a line queued by mistake time to arrive; without these frames the absence of "while off"
  // would prove nothing.
  Drain(4);
  EXPECT_NE(Find("kept"), nullptr);
  EXPECT_EQ(Find("while off"), nullptr);
}

TEST_F(ConsoleTest, RunsTypedCommandsAndAnswersMistakes) {
  struct Case {
    std::string line;
    std::string answer;  // empty: no answer
  };
  const std::string groupHelp = "(index) : Set current group to given index.";
  // The cases share one runtime and run in order: the first sets group 2, the capitals later set
  // 3, and the final check on 3 shows that matching ignores case. "save" begins the known command
  // "save log" but runs nothing itself, so its answer differs from that for "nothing here".
  const std::vector<Case> cases = {
      {"group set 2", ""},
      {"group set", "Mismatched parameters!\ngroup set " + groupHelp},
      {"group set 1 2", "Mismatched parameters!\ngroup set " + groupHelp},
      {"save", "Nothing to execute!"},
      {"nothing here", "Command not found!"},
      {"GROUP SET 3", ""},
      {"test admob", "Ad mediation test suite is not available on this platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Marks where this case begins in the log, which keeps growing over the loop.
    const int before = static_cast<int>(log_.lines().size());
    Console::RunCommand(c.line);
    auto lines = log_.lines();
    std::vector<std::string> said;
    for (size_t i = before; i < lines.size(); ++i) said.push_back(lines[i].second);
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "Execute: " + c.line);
    // A command that succeeds quietly leaves just its "Execute:" echo. For the others only the
    // last line is compared, so lines in between are allowed.
    if (c.answer.empty())
      EXPECT_EQ(said.size(), 1u);
    else
      EXPECT_EQ(said.back(), c.answer);
  }
  EXPECT_EQ(PimConfig::Group(), 3);
}

TEST_F(ConsoleTest, SaveLogIgnoresExtraWordsWritesCrLfLinesAndSharesThem) {
  Log::Info("first");
  Log::Info("first");
  Log::Info("second");
  Drain(4);
  // This command takes no parameters and lets the extra word pass, unlike "group set 1 2", which
  // is refused for its count.
  Console::RunCommand("save log extra");
  std::filesystem::path saved;
  // Directory order is unspecified and the loop keeps the last match, which is enough because the
  // test saves once.
  for (auto& entry : std::filesystem::directory_iterator(App::temporaryCachePath()))
    if (entry.path().filename().string().starts_with("log")) saved = entry.path();
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(LogHas("Saved to " + App::temporaryCachePath() + "/" + saved.filename().string()));
  const std::string text = ReadFile(saved);
  // The leading line break proves that "(2) first" starts a line of its own, and the count shows
  // that the file holds folded lines.
  EXPECT_NE(text.find("\r\n(2) first\r\nsecond\r\n"), std::string::npos) << text;
  ASSERT_EQ(bridge_->started.size(), 1u);
  EXPECT_EQ(bridge_->started[0].extras.at(intent::kExtraText), text);
}

TEST_F(ConsoleTest, HelpInCapitalsListsEveryCommandWithItsHelp) {
  Console::RunCommand("HELP");
  std::string listing;
  for (auto& [level, line] : log_.lines())
    if (line.starts_with("List of commands:\n")) listing = line;
  ASSERT_FALSE(listing.empty());
  // A listed command is its lower-case name, a blank and its help, which is why "save log" without
  // help ends in a blank. The command registered with an empty name is listed under its function's
  // name, and its unnamed parameter as arg0.
  for (const char* expected :
       {"save log \n", "clear cache \n", "clear data \n", "path data \n", "path cache \n",
        "game notif (delayInSeconds) : Test local notification system\n",
        "group set (index) : Set current group to given index.\n",
        "profile display  : Display all profile data\n",
        "test admob  : Launch the ad mediation test suite\n",
        // A command registered without help gets one made of its parameters.
        "consoletest flag on:bool\n", "consoletest recorddouble arg0:double\n"})
    EXPECT_NE(listing.find(expected), std::string::npos) << expected;
}

// HelpText receives the commands as an argument, so the empty case can be tested although this
// program registers some; no runtime is needed.
TEST(ConsoleHelp, SaysSoWhenNoCommandIsRegistered) {
  EXPECT_EQ(HelpText({}), "No command founded!");
}

TEST_F(ConsoleTest, ClearDataDeletesTheGamesFilesAndThePreferencesButNotThePlayersFiles) {
  namespace fs = std::filesystem;
  const fs::path data = App::persistentDataPath(), cache = App::temporaryCachePath();
  PlayerPrefs::SetInt("Some.Key", 5);
  WriteFile(data / "kept.txt", "x");
  WriteFile(cache / "temp.txt", "y");
  Console::RunCommand("path data");
  Console::RunCommand("path cache");
  EXPECT_TRUE(LogHas(App::persistentDataPath()));
  EXPECT_TRUE(LogHas(App::temporaryCachePath()));
  // Removes the preferences but leaves the files written above, including the one in the cache
  // folder, as the checks here and at the end show.
  Console::RunCommand("clear cache");
  EXPECT_FALSE(PlayerPrefs::HasKey("Some.Key"));
  EXPECT_TRUE(fs::exists(data / "kept.txt"));
  EXPECT_TRUE(LogHas("Cache Cleared"));
  // Set again because "clear cache" has just removed it; otherwise the later check would pass
  // without "clear data" doing anything.
  PlayerPrefs::SetInt("Some.Key", 5);
  Console::RunCommand("save log");
  std::vector<fs::path> saved;
  for (auto& entry : fs::directory_iterator(cache))
    if (Console::IsSavedLogName(entry.path().filename().string())) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  PlayerPrefsEx::SetObject("Console.Test", std::string("record"));
  const fs::path object = data / PlayerPrefsEx::ObjectFileName("Console.Test");
  // The file has to exist first, or its absence after the command would mean nothing.
  ASSERT_TRUE(fs::exists(object));
  WriteFile(cache / "log.txt", "mine");  // not a name the console gives a saved log
  Console::RunCommand("clear data");
  EXPECT_FALSE(PlayerPrefs::HasKey("Some.Key"));
  EXPECT_FALSE(fs::exists(object));
  EXPECT_FALSE(fs::exists(saved[0]));
  EXPECT_EQ(ReadFile(data / "kept.txt"), "x");
  EXPECT_EQ(ReadFile(cache / "temp.txt"), "y");
  EXPECT_EQ(ReadFile(cache / "log.txt"), "mine");
  EXPECT_TRUE(LogHas("Data Cleared"));
}

TEST_F(ConsoleTest, SavedLogNamesAreTheConsolesOwn) {
  // Accepted names are "log", at least one digit and ".txt", with nothing before or after; "clear
  // data" relies on this to spare log.txt. Spelling out std::pair in the first entry lets the
  // element type be deduced for the bare braces that follow.
  for (auto [name, saved] : {std::pair{"log638712345678901234.txt", true},
                             {"log1.txt", true},
                             {"log.txt", false},
                             {"logbook.txt", false},
                             {"log12.txt.bak", false},
                             {"log12a.txt", false},
                             {"springshot.log", false}})
    EXPECT_EQ(Console::IsSavedLogName(name), saved) << name;
}

TEST_F(ConsoleTest, ConvertsArgumentsByParameterType) {
  struct Case {
    std::string line;
    bool flag;
  };
  // Only "true", in either case, gives true. Other words give false and the command still runs, so
  // a mistyped flag is not reported.
  for (const Case& c : std::vector<Case>{{"consoletest flag TRUE", true},
                                         {"consoletest flag true", true},
                                         {"consoletest flag yes", false},
                                         {"consoletest flag 1", false}}) {
    TestCalls().flags.clear();
    Console::RunCommand(c.line);
    ASSERT_EQ(TestCalls().flags.size(), 1u) << c.line;
    EXPECT_EQ(TestCalls().flags[0], c.flag) << c.line;
  }
  Console::RunCommand("consoletest pair 2.5 Word");
  // "many" is no number and becomes 0, yet the command runs with it; hence the 0.0f in the
  // expected list.
  Console::RunCommand("consoletest pair many words");
  EXPECT_EQ(TestCalls().numbers, (std::vector<float>{2.5f, 0.0f}));
  EXPECT_EQ(TestCalls().words, (std::vector<std::string>{"Word", "words"}));
  Console::RunCommand("consoletest recorddouble 1.5");
  EXPECT_TRUE(LogHas("Not a type value!"));
  // Two blanks make an empty word, so the count no longer fits.
  Console::RunCommand("consoletest pair  1 x");
  // Still two: neither the double nor the miscounted pair reached its function.
  EXPECT_EQ(TestCalls().numbers.size(), 2u);
}

TEST_F(ConsoleTest, MeterShowsFramesPerSecondInItsColour) {
  struct Case {
    int frames;
    float dt;
    std::string text;
    Color color;
  };
  // The window closes after more than 0.39 s and by 0.52 s. 15 frames of 0.04 s last 0.6 s and
  // show 25.0; 4 of 0.13 s last 0.52 s and show 1 / 0.13, rounded to 7.7.
  const std::vector<Case> cases = {{15, 0.04f, "FPS:\n25.0", Console::kYellow},
                                   {4, 0.13f, "FPS:\n7.7", Console::kRed},
                                   {40, 1.0f / 60, "FPS:\n60.0", Console::kGreen},
                                   // 0.39 s is not yet a window: nothing shown.
                                   {3, 0.13f, "", Color::White()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A restart for each case keeps time gathered in the previous one out of the window. The
    // bridge and the console must then be set up again, as in SetUp.
    Start(DefaultOptions());
    NativeBridge::Use(std::make_unique<ScriptedNativeBridge>());
    Console::SetEnabled(true);
    Ref<Text> label = Console::instance()->fpsLabel;
    ASSERT_TRUE(label);
    // Emptied so that the last case can tell an untouched label from an updated one.
    label->text.clear();
    RunFrames(c.frames, c.dt);
    EXPECT_EQ(label->text, c.text);
    if (!c.text.empty()) {
      EXPECT_EQ(label->color, c.color);
    }
  }
}

TEST_F(ConsoleTest, GroupsTheDeviceIdInFours) {
  struct Case {
    std::string id, shown;
  };
  // Grouping runs from the left, so a short group comes last: ten digits give 4, 4 and 2. An exact
  // multiple gets no trailing blank.
  for (const Case& c : std::vector<Case>{
           {"0123456789", "0123 4567 89"}, {"01234567", "0123 4567"}, {"012", "012"}, {"", ""}})
    EXPECT_EQ(Console::GroupInFours(c.id), c.shown);
  EXPECT_EQ(Console::DisplayDeviceID(), Console::GroupInFours(Core::DeviceId()));
}

TEST_F(ConsoleTest, InfoLabelPassesThroughTheConfigurationsHook) {
  RunFrames(2);
  EXPECT_EQ(console_->infoLabel->text,
            "Ver: " + App::version() + "\nId: " + Console::DisplayDeviceID());
  Console::SetOnDisplayInfo(&PimConfig::DisplayInfo);
  RunFrames(40);  // the refresh comes every half second
  EXPECT_EQ(console_->infoLabel->text, PimConfig::DisplayInfo(""));
  EXPECT_TRUE(console_->systemInfo->text.starts_with("GPU Memory: "));
  EXPECT_NE(console_->systemInfo->text.find("\nTotalUnusedReservedMemory:"), std::string::npos);
}

TEST_F(ConsoleTest, DebugModeSwitchesTheConsole) {
  // SetUp left the console on; it goes off first so that debug mode alone can account for it being
  // on below.
  Console::SetEnabled(false);
  RunFrames(1);
  Console::AttachToConfig();
  PimConfig::SetDebugMode(true);
  EXPECT_TRUE(Console::Enabled());
  PimConfig::SetDebugMode(false);
  RunFrames(1);
  EXPECT_FALSE(Console::Enabled());
  EXPECT_FALSE(GameObject::Find("Console"));
}

TEST_F(ConsoleTest, OnlyLinesInViewHaveTextElements) {
  for (int i = 0; i < 300; ++i) Console::AddToLog("line " + std::to_string(i), Color::White());
  Log::Info("last");
  Drain(3);
  // A reference to the live list, so the checks after scrolling see the elements as they are then.
  const auto& lines = Console::textList();
  ASSERT_GT(lines.size(), 300u);
  int shown = 0;
  for (const auto& line : lines) shown += line.visual ? 1 : 0;
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 100);
  // The list followed its end.
  EXPECT_TRUE(lines.back().visual);
  EXPECT_FALSE(lines.front().visual);
  EXPECT_EQ(lines.back().visual->text, "last");
  // Scrolled to the top, the first lines get elements and the last lose theirs.
  RectTransform& content = *console_->scrollbox->content;
  // A y of 0 is the top of the content; x is kept so that only the vertical position changes.
  content.SetAnchoredPosition({content.anchoredPosition().x, 0});
  RunFrames(3);
  EXPECT_TRUE(lines.front().visual);
  EXPECT_FALSE(lines.back().visual);
  EXPECT_EQ(lines.front().visual->text, "line 0");
}

TEST_F(ConsoleTest, ClearEmptiesTheListAndRunButtonRunsTheField) {
  Log::Info("something");
  Drain(3);
  console_->clearButton->onClick.Invoke();
  EXPECT_TRUE(Console::textList().empty());
  // Sets the text and invokes the button directly, bypassing focus and taps, which the next test
  // covers.
  console_->userInput->SetText("group set 4");
  console_->runButton->onClick.Invoke();
  EXPECT_EQ(PimConfig::Group(), 4);
}

TEST_F(ConsoleTest, RunButtonRunsATypedCommandOnceAndEmptiesTheField) {
  // Typed into the focused field, then the button is pressed on screen: the press ends the edit
  // first, which must not run the command a second time, nor leave it for the next one.
  RunFrames(2);
  // Taps are given in screen coordinates, so the rectangle must be laid out before this is asked.
  auto centre = [](const Component& part) {
    return part.gameObject().GetComponent<RectTransform>()->screenRect().center();
  };
  // Focus, typing and the press each need frames of their own before the next step. A failed
  // ASSERT leaves only this lambda, and the test goes on.
  auto typeAndRun = [&](const std::string& line) {
    Input::QueueTap(centre(*console_->userInput));
    RunFrames(2);
    ASSERT_TRUE(console_->userInput->isFocused());
    for (char c : line) Input::QueueText(static_cast<char32_t>(c));
    RunFrames(1);
    ASSERT_EQ(console_->userInput->text(), line);
    Input::QueueTap(centre(*console_->runButton));
    RunFrames(2);
  };
  typeAndRun("group set 4");
  EXPECT_EQ(PimConfig::Group(), 4);
  EXPECT_EQ(log_.Count("Execute: group set 4"), 1);
  EXPECT_EQ(console_->userInput->text(), "");
  // A field not emptied would now read "group set 4group set 2" and fail the text check inside the
  // lambda.
  typeAndRun("group set 2");
  EXPECT_EQ(PimConfig::Group(), 2);
  EXPECT_EQ(log_.Count("Execute: group set 2"), 1);
  EXPECT_EQ(log_.Count("Execute: group set 4"), 1);
  // Return ends the edit and runs it the same way.
  Input::QueueTap(centre(*console_->userInput));
  RunFrames(2);
  for (char c : std::string("group set 3")) Input::QueueText(static_cast<char32_t>(c));
  Input::QueueKeyPress(KeyCode::Return);
  RunFrames(2);
  EXPECT_EQ(PimConfig::Group(), 3);
  EXPECT_EQ(log_.Count("Execute: group set 3"), 1);
  EXPECT_EQ(console_->userInput->text(), "");
  // An empty field runs nothing.
  console_->runButton->onClick.Invoke();
  // Counts by the shared beginning, so the total is the commands 4, 2 and 3; a fourth would mean
  // the empty field had run something.
  EXPECT_EQ(log_.Count("Execute: "), 3);
}

TEST_F(ConsoleTest, GpuMemoryShowsTheDriversFigureOrNotAvailable) {
  // No window here, so no driver to ask.
  EXPECT_TRUE(Console::GetSystemInfo().starts_with("GPU Memory: n/a - System Memory: "))
      << Console::GetSystemInfo();
  // Stands in for a driver's answer; the figure appears in the text unconverted.
  App::SetGraphicsMemorySize(6144);
  EXPECT_TRUE(Console::GetSystemInfo().starts_with("GPU Memory: 6144 - System Memory: "))
      << Console::GetSystemInfo();
}

}  // namespace
}  // namespace ss::test
