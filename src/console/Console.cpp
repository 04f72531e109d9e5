/*
 * Runs the in-game debug console: it collects log lines, shows them in a scrolling list, executes
 * typed commands and displays frame rate and memory. Log handlers on any thread put lines into a
 * locked queue; on the main thread, Update moves one queued line at a time into the text list and
 * then gives visuals to the lines in view. List, queue and counters live in ConsoleState, outside
 * the component, so the log outlasts a console that is switched off. SetEnabled creates or
 * destroys the component, and Awake connects it to that state.
 */
#include "console/Console.h"
#include "platform/core/FieldIO.h"

#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "config/ConsoleRegistry.h"
#include "config/PimConfig.h"
#include "config/ServerUrls.h"
#include "console/ConsoleCommandLine.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "storage/Core.h"
#include "storage/PlayerPrefsEx.h"

namespace ss {

SS_COMPONENT(Console);

SS_CONSOLE_COMMAND("Save", "Log", "", Console::SaveLog);
SS_CONSOLE_COMMAND("Clear", "Cache", "", Console::ClearCache);
SS_CONSOLE_COMMAND("Clear", "Data", "", Console::ClearData);
SS_CONSOLE_COMMAND("Path", "Data", "", Console::PathData);
SS_CONSOLE_COMMAND("Path", "Cache", "", Console::PathCache);

// The configuration store is below the console, so the console hooks itself in at start-up.
[[maybe_unused]] static const bool kHooked =
    (StartupHooks::BeforeSceneLoad(&Console::AttachToConfig), true);

namespace {

// Written by any thread, read by the main thread; everything in it is under its lock.
struct LogQueue {
  // Not recursive, and the log handler takes it, so nothing may call Log while holding it: the
  // same thread would lock it twice.
  std::mutex lock;
  std::deque<std::pair<std::string, Color>> lines;
  // While false the handler drops new lines, so the queue doesn't grow with no console there to
  // empty it.
  bool enabled = false;
};

// One per Runtime. The members other than the queue have no lock and belong to the main thread.
struct ConsoleState {
  // Empty while the console is off; Enabled() answers from this alone.
  Ref<Console> instance;
  Console::InfoProvider onDisplayInfo;
  float fpsTimeCounter = 0;
  int fpsFrameCounter = 0;
  int maxTextLength = Console::kDefaultMaxTextLength;
  int threadCounter = 0;
  // The template label: MeasureHeight lays text out in it, and UpdateVisuals clones it for each
  // line in view.
  Ref<Text> textVisual;
  // Shared so that the log handler can hold a weak reference and notice when this state is gone.
  std::shared_ptr<LogQueue> threadedList = std::make_shared<LogQueue>();
  std::vector<Console::LogText> textList;
  // Sum of the heights in textList. Its negative is the top of the next line to be added.
  float totalHeight = 0;
  // Lines [visibleFrom, visibleTo) hold visuals.
  size_t visibleFrom = 0, visibleTo = 0;
  std::vector<Console::MethodObject> methods;
  // -1 means not subscribed. The handler stays registered when the console is switched off; only
  // the queue's flag changes.
  int logHandler = -1;

  ~ConsoleState() {
    if (logHandler >= 0) Log::RemoveHandler(logHandler);
  }
};

ConsoleState& CurrentConsoleState() {
  return Runtime::Get().State<ConsoleState>();
}

std::string LocalDateTime() {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &local);
  return buffer;
}

// Registers once per state, however many consoles come and go; a second handler would queue each
// line twice. The handler captures the queue weakly and not the state, so a call that comes after
// the state has gone finds no queue and returns.
void Subscribe(ConsoleState& state) {
  if (state.logHandler >= 0) return;
  std::weak_ptr<LogQueue> weak = state.threadedList;
  state.logHandler = Log::AddHandler([weak](LogLevel level, const std::string& text) {
    auto queue = weak.lock();
    if (!queue || text.empty()) return;
    const Color color = level == LogLevel::Error     ? Console::kRed
                        : level == LogLevel::Warning ? Console::kYellow
                                                     : Color::White();
    std::lock_guard lock(queue->lock);
    if (!queue->enabled) return;
    queue->lines.emplace_back(text, color);
  });
}

void SetQueueEnabled(ConsoleState& state, bool enabled) {
  std::lock_guard lock(state.threadedList->lock);
  state.threadedList->enabled = enabled;
}

// Builds the list at first need and keeps it, so commands added to the registry after a non-empty
// build don't appear.
void BuildRegistry(ConsoleState& state) {
  if (state.methods.empty()) state.methods = BuildMethods(ConsoleRegistry::operations());
}

// Detaches and hides the object before destroying it, so it leaves the list at once, whenever the
// destruction itself takes effect. The line stays in the log without a visual and can get a new
// one.
void DestroyVisual(Console::LogText& line) {
  if (!line.visual) return;
  GameObject& object = line.visual->gameObject();
  object.transform().SetParent(nullptr, false);
  object.SetActive(false);
  Destroy(Ref<GameObject>(&object));
  line.visual = {};
}

// Declared ahead because AppendLine, which lies between the two unnamed namespaces, needs it.
float MeasureHeight(ConsoleState& state, const std::string& text);

}  // namespace

// One piece of a log line: a repeat of the last line counts up, anything else is a new line.
static void AppendLine(ConsoleState& state, std::string piece, Color color) {
  auto& lines = state.textList;
  // Compares the raw text, not the shown one, so the "(2) " prefix doesn't keep a third copy from
  // matching.
  if (!lines.empty() && lines.back().text == piece) {
    Console::LogText& last = lines.back();
    ++last.repeated;
    if (last.visual) {
      last.visual->text = last.VisualText();
      // The count prefix can make the text wrap onto another row, so the height is taken again and
      // the total corrected by the difference. This is the last line, so no other line's top has
      // to move.
      const float height = last.visual->preferredHeight();
      state.totalHeight += height - last.height;
      last.height = height;
      auto* rect = dynamic_cast<RectTransform*>(&last.visual->gameObject().transform());
      if (rect) rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
    }
    return;
  }
  Console::LogText line;
  line.text = std::move(piece);
  line.color = color;
  line.height = MeasureHeight(state, line.text);
  line.top = -state.totalHeight;
  state.totalHeight += line.height;
  lines.push_back(std::move(line));
}

namespace {

// Borrows the template label for the layout and empties it afterwards, so the template shows
// nothing. Without a template the height is 0.
float MeasureHeight(ConsoleState& state, const std::string& text) {
  if (!state.textVisual) return 0;
  state.textVisual->text = text;
  float height = state.textVisual->preferredHeight();
  state.textVisual->text.clear();
  return height;
}

}  // namespace

// A count of 3 gives "(3) " before the text; counts below 2 give the text alone.
std::string Console::LogText::VisualText() const {
  if (repeated < 2) return text;
  return "(" + std::to_string(repeated) + ") " + text;
}

bool Console::Enabled() {
  return static_cast<bool>(CurrentConsoleState().instance);
}

Ref<Console> Console::instance() {
  return CurrentConsoleState().instance;
}

// Switching to the state it is already in does nothing. If the template is missing or holds no
// Console, an error is logged and the console stays off.
void Console::SetEnabled(bool enabled) {
  ConsoleState& state = CurrentConsoleState();
  if (!enabled) {
    if (state.instance) {
      Ref<GameObject> object(&state.instance->gameObject());
      SetQueueEnabled(state, false);
      // Cleared before Destroy, so Enabled() is false at once and the old component's OnDestroy
      // finds it is no longer the current one.
      state.instance = {};
      Destroy(object);
    }
    return;
  }
  if (state.instance) return;
  auto prefab = Resources::LoadPrefab(kTemplatePath);
  if (!prefab) {
    Log::Error(std::string("Console: no template at ") + kTemplatePath);
    return;
  }
  Ref<GameObject> object = Instantiate(*prefab);
  if (object) state.instance = object->GetComponent<Console>();
  if (!state.instance) {
    Log::Error(std::string("Console: the template ") + kTemplatePath + " has no Console");
    if (object) Destroy(object);
  }
}

void Console::AttachToConfig() {
  PimConfig::AttachConsole({&Console::SetEnabled, &Console::SetOnDisplayInfo});
}

void Console::SetOnDisplayInfo(InfoProvider provider) {
  CurrentConsoleState().onDisplayInfo = std::move(provider);
}

void Console::Awake() {
  ConsoleState& state = CurrentConsoleState();
  gameObject().DontDestroyOnLoad();
  state.instance = Ref<Console>(this);
  // A reported size of 0 or less keeps the default length.
  if (App::systemMemorySize() > 0 && App::systemMemorySize() < kLowMemoryMegabytes)
    state.maxTextLength = kLowMemoryMaxTextLength;
  // The buttons and the input field need an event system, so a scene without a current one gets it
  // here.
  if (!EventSystem::current()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

  Subscribe(state);
  {
    std::lock_guard lock(state.threadedList->lock);
    // Enabled in the same locked step that adds the start line, so no other thread's line can slip
    // in between the two. The line goes straight into the queue and doesn't pass through Log.
    state.threadedList->enabled = true;
    state.threadedList->lines.emplace_back("Start Version " + App::version() + " on " +
                                               Core::DeviceId() + " based on " +
                                               Core::BaseDeviceId() + " at " + LocalDateTime(),
                                           kGreen);
  }

  if (scrollbox && scrollbox->content)
    state.textVisual = scrollbox->content->gameObject().GetComponentInChildren<Text>(true);
  if (state.textVisual) state.textVisual->text.clear();
  // Lines kept from an earlier console get visuals again from this one's template.
  for (auto& line : state.textList) line.visual = {};
  // Must be reset together with the visuals: the range describes the earlier console's objects,
  // and UpdateVisuals builds a new one on its next pass.
  state.visibleFrom = state.visibleTo = 0;
  if (scrollbox && scrollbox->content) {
    // The kept lines already have heights, so the content gets its full size before any new line
    // arrives.
    scrollbox->content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                                  std::max(10.0f, state.totalHeight));
  }

  if (savelogButton) savelogButton->onClick.AddListener([] { SaveLog(); });
  if (clearButton) clearButton->onClick.AddListener([this] { Clear(); });
  BuildRegistry(state);
  // A press on the run button first ends the edit: both run the field's text through Submit,
  // which empties the field, so the command runs once and the next one starts afresh.
  if (userInput) userInput->onEndEdit.AddListener([this](const std::string&) { Submit(); });
  if (runButton) runButton->onClick.AddListener([this] { Submit(); });
}

void Console::Submit() {
  if (!userInput || userInput->text().empty()) return;
  // Copied before the field is emptied, and emptied before the command runs, so a second trigger
  // for the same entry finds no text and returns.
  const std::string text = userInput->text();
  userInput->SetText("");
  RunCommand(text);
}

void Console::OnDestroy() {
  ConsoleState& state = CurrentConsoleState();
  // A console that is no longer the current one must not switch off the queue or clear the
  // reference of its successor.
  if (state.instance.get() != this) return;
  SetQueueEnabled(state, false);
  state.instance = {};
}

void Console::OnEnable() {
  RefreshInfo();
}

// Reschedules itself every half second of real time; OnEnable starts the chain. The provider
// receives the plain version and id text and returns what is shown, so it may extend that text or
// replace it.
void Console::RefreshInfo() {
  ConsoleState& state = CurrentConsoleState();
  if (infoLabel) {
    std::string info = "Ver: " + App::version() + "\nId: " + DisplayDeviceID();
    if (state.onDisplayInfo) info = state.onDisplayInfo(info);
    infoLabel->text = info;
  }
  if (systemInfo) systemInfo->text = GetSystemInfo();
  InvokeRealtime(0.5f, [this] { RefreshInfo(); });
}

// Empties the list and scrolls back to the top. Lines still waiting in the queue are left there
// and appear afterwards.
void Console::Clear() {
  ConsoleState& state = CurrentConsoleState();
  for (auto& line : state.textList) DestroyVisual(line);
  state.textList.clear();
  state.totalHeight = 0;
  state.visibleFrom = state.visibleTo = 0;
  if (scrollbox && scrollbox->content) {
    scrollbox->content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 10);
    scrollbox->content->SetAnchoredPosition({scrollbox->content->anchoredPosition().x, 0});
  }
}

void Console::Update() {
  UpdateMeter();
  ConsoleState& state = CurrentConsoleState();
  // The meter must count each frame, but the log work runs on every third one. With one line moved
  // per pass, 60 frames a second show at most 20 queued entries a second, so a burst appears with
  // a delay instead of stalling a frame.
  if (++state.threadCounter % 3 != 0) return;
  MoveQueued();
  UpdateVisuals();
}

std::string Console::MeterText(float fps) {
  return fmt::format("FPS:\n{:.1f}", fps);
}

// The limits are inclusive upward: 30 is green, 29.9 and 10 are yellow, 9.9 is red.
Color Console::MeterColor(float fps) {
  if (fps >= 30) return kGreen;
  if (fps < 10) return kRed;
  return kYellow;
}

// Averages over slightly more than half a second: 31 frames in 0.51 s show as 60.8. Unscaled time
// keeps the figure true when the game's time is slowed or stopped.
void Console::UpdateMeter() {
  ConsoleState& state = CurrentConsoleState();
  ++state.fpsFrameCounter;
  state.fpsTimeCounter += Time::unscaledDeltaTime();
  if (state.fpsTimeCounter <= 0.5f) return;
  const float fps = static_cast<float>(state.fpsFrameCounter) / state.fpsTimeCounter;
  if (fpsLabel) {
    fpsLabel->text = MeterText(fps);
    fpsLabel->color = MeterColor(fps);
  }
  state.fpsTimeCounter = 0;
  state.fpsFrameCounter = 0;
}

void Console::MoveQueued() {
  ConsoleState& state = CurrentConsoleState();
  std::optional<std::pair<std::string, Color>> next;
  {
    // The lock covers only the move out of the queue. Measuring and layout happen after its
    // release, so logging threads don't wait for them.
    std::lock_guard lock(state.threadedList->lock);
    if (!state.threadedList->lines.empty()) {
      next = std::move(state.threadedList->lines.front());
      state.threadedList->lines.pop_front();
    }
  }
  if (!next) return;
  if (!scrollbox || !scrollbox->content) {
    AddToLog(next->first, next->second);
    return;
  }
  RectTransform& content = *scrollbox->content;
  // Height and scroll offset are read before the line is added, because the test below asks where
  // the list stood until now. With a height of 500, a view of 300 and an offset of 195, 300 >= 295
  // holds and the list follows its end.
  const float oldHeight = content.rect().height;
  const float y = content.anchoredPosition().y;
  AddToLog(next->first, next->second);
  const float height = state.totalHeight;
  content.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
  const float view = scrollbox->viewRect().rect().height;
  // Follow the end only when the list was already scrolled to within 10 units of it.
  if (view >= oldHeight - y - 10)
    content.SetAnchoredPosition({content.anchoredPosition().x, std::max(0.0f, height - view)});
}

void Console::UpdateVisuals() {
  ConsoleState& state = CurrentConsoleState();
  if (!scrollbox || !scrollbox->content || !state.textVisual) return;
  auto& lines = state.textList;
  const float y = scrollbox->content->anchoredPosition().y;
  const float view = scrollbox->viewRect().rect().height;
  // Tops fall from line to line, so the lines in view are one run, found by halving.
  auto from = std::partition_point(lines.begin(), lines.end(),
                                   [&](const LogText& l) { return !(l.top + y - l.height <= 0); });
  auto to =
      std::partition_point(from, lines.end(), [&](const LogText& l) { return l.top + y >= -view; });
  const size_t newFrom = from - lines.begin(), newTo = to - lines.begin();
  // Visuals exist only inside the previous range, so walking that range finds each one that has
  // left the view.
  for (size_t i = state.visibleFrom; i < std::min(state.visibleTo, lines.size()); ++i)
    if (i < newFrom || i >= newTo) DestroyVisual(lines[i]);
  Transform* parent = state.textVisual->gameObject().transform().parent();
  for (size_t i = newFrom; i < newTo; ++i) {
    LogText& line = lines[i];
    // Lines that stay in view keep their object; only newly revealed ones are cloned.
    if (line.visual) continue;
    line.visual = Instantiate(state.textVisual, parent);
    if (!line.visual) continue;
    auto* rect = dynamic_cast<RectTransform*>(&line.visual->gameObject().transform());
    if (rect) {
      rect->SetAnchoredPosition({rect->anchoredPosition().x, line.top});
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, line.height);
    }
    line.visual->color = line.color;
    line.visual->text = line.VisualText();
  }
  state.visibleFrom = newFrom;
  state.visibleTo = newTo;
}

// Splits a long text so that no single label exceeds the length limit. With a limit of 4, ten
// characters start pieces at 6, 2 and 0, shown as 2, 4 and 4 characters.
void Console::AddToLog(const std::string& text, Color color) {
  ConsoleState& state = CurrentConsoleState();
  const size_t limit = static_cast<size_t>(std::max(1, state.maxTextLength));
  // Pieces of at most `limit` characters (UTF-8 sequences are never cut), counted from the
  // end, so the first piece holds the remainder.
  std::vector<size_t> starts;
  size_t characters = 0;
  for (size_t j = text.size(); j-- > 0;) {
    if ((static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) continue;  // inside a sequence
    ++characters;
    // The j > 0 test prevents a duplicate start when the length is an exact multiple: eight
    // characters at limit 4 give starts 4 and 0, with no empty piece.
    if (characters % limit == 0 && j > 0) starts.push_back(j);
  }
  starts.push_back(0);
  // Starts were collected from the end, so walking them backwards adds the pieces in reading
  // order; each one ends where the next begins.
  for (size_t k = starts.size(); k-- > 0;) {
    const size_t begin = starts[k];
    const size_t end = k == 0 ? text.size() : starts[k - 1];
    AppendLine(state, text.substr(begin, end - begin), color);
  }
}

// Recomputes each top from the stored heights: 20, 30 and 10 give tops 0, -20 and -50 and return
// 60.
float Console::ComputeHeight(std::vector<LogText>& lines) {
  float total = 0;
  for (auto& line : lines) {
    line.top = -total;
    total += line.height;
  }
  return total;
}

const std::vector<Console::LogText>& Console::textList() {
  return CurrentConsoleState().textList;
}

const std::vector<Console::MethodObject>& Console::methods() {
  ConsoleState& state = CurrentConsoleState();
  BuildRegistry(state);
  return state.methods;
}

int Console::maxTextLength() {
  return CurrentConsoleState().maxTextLength;
}

// Help is answered first and isn't resolved as a command. Otherwise the operation, if one was
// found, runs before its message is logged, so its own log output comes first.
void Console::RunCommand(const std::string& text) {
  ConsoleState& state = CurrentConsoleState();
  BuildRegistry(state);
  if (IsHelp(text)) {
    Log::Info(HelpText(state.methods));
    return;
  }
  Log::Info("Execute: " + text);
  ConsoleCall call = ResolveCommand(text, state.methods);
  if (call.operation) call.operation->invoke(call.args);
  if (!call.message.empty()) Log::Info(call.message);
}

// Saves the lines as displayed, repeat counts included; lines still in the queue are not part of
// it. Each line feed becomes a carriage return and line feed, both in the file and in the shared
// text.
void Console::SaveLog() {
  std::string text;
  for (const auto& line : CurrentConsoleState().textList) text += line.VisualText() + "\n";
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The tick count gives each file its own all-digit name, the form IsSavedLogName recognises when
  // ClearData removes these files.
  const std::string path = App::temporaryCachePath() + "/" + kSavedLogPrefix +
                           Pim::Config::ServerUrls::TickCount() + kSavedLogExtension;
  std::string error;
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(crlf.data()),
                                      crlf.size());
  if (!atomic_file::Write(path, bytes, error)) {
    Log::Error("Console: can't save the log to " + path + ": " + error);
    return;
  }
  Log::Info("Saved to " + path);
  try {
    NativeBridge::Get().StartActivity(
        Intent::Send(App::productName() + " " + App::version(), crlf));
  } catch (...) {
    // Sharing is a convenience; the file is saved either way.
  }
}

// Deletes the preferences, not files. The A/B group and debug mode are among them, so they read as
// 0 and off afterwards, though a console already open stays open.
void Console::ClearCache() {
  PlayerPrefs::DeleteAll();
  Log::Info("Cache Cleared");
}

void Console::ClearData() {
  ClearCache();
  PlayerPrefsEx::ClearData();
  // The logs SaveLog wrote; the cache folder may hold files of the player's own, which stay.
  std::error_code ec;
  // The error-code forms don't throw: a folder that can't be opened ends the loop at once. Removal
  // has its own error code, so one file that can't be deleted doesn't stop the rest.
  for (auto it = std::filesystem::directory_iterator(App::temporaryCachePath(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (IsSavedLogName(it->path().filename().string())) {
      std::error_code removeError;
      std::filesystem::remove(it->path(), removeError);
    }
  }
  Log::Info("Data Cleared");
}

// What remains between prefix and extension must be one or more digits: "123" passes, while "12a"
// or nothing at all does not.
bool Console::IsSavedLogName(std::string_view name) {
  if (!name.starts_with(kSavedLogPrefix) || !name.ends_with(kSavedLogExtension)) return false;
  name.remove_prefix(std::string_view(kSavedLogPrefix).size());
  name.remove_suffix(std::string_view(kSavedLogExtension).size());
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Console::PathData() {
  Log::Info(App::persistentDataPath());
}

void Console::PathCache() {
  Log::Info(App::temporaryCachePath());
}

std::string Console::GetSystemInfo() {
#ifdef __EMSCRIPTEN__
  struct mallinfo info = mallinfo();  // the browser build's allocator has the older call only
#else
  struct mallinfo2 info = mallinfo2();
#endif
  // The arena figure leaves out blocks mapped directly from the system, so hblkhd is added to both
  // the reserved and the allocated sums.
  const size_t reserved = info.arena + info.hblkhd;
  const size_t allocated = info.uordblks + info.hblkhd;
  const size_t unused = info.fordblks;
  // Integer division rounds down, so 1.9 MB is shown as 1.
  constexpr size_t kMb = 1048576;
  const int graphics = App::graphicsMemorySize();
  return "GPU Memory: " + (graphics > 0 ? std::to_string(graphics) : std::string("n/a")) +
         " - System Memory: " + std::to_string(App::systemMemorySize()) +
         "\nTotalAllocatedMemory: " + std::to_string(allocated / kMb) +
         "\nTotalReservedMemory: " + std::to_string(reserved / kMb) +
         "\nTotalUnusedReservedMemory:" + std::to_string(unused / kMb);
}

// The same grouping as PimConfig::DisplayInfo: "abcdefgh" becomes "abcd efgh", and a short last
// group stays short.
std::string Console::GroupInFours(const std::string& id) {
  std::string grouped;
  grouped.reserve(id.size() + id.size() / 4);
  for (size_t i = 0; i < id.size(); ++i) {
    if (i > 0 && i % 4 == 0) grouped += ' ';
    grouped += id[i];
  }
  return grouped;
}

std::string Console::DisplayDeviceID() {
  return GroupInFours(Core::DeviceId());
}

}  // namespace ss
