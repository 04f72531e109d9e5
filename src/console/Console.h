// The debug console for testers: an overlay that shows every log line (from any thread)
// colour-coded in a scrolling list, folds identical consecutive lines into one with a count,
// shows a frames-per-second meter, the version, the device id and memory figures, saves and
// shares the log, and runs typed commands ("help" lists them). Commands are static functions
// registered with SS_CONSOLE_COMMAND (config/ConsoleRegistry.h) next to their definitions.
//
// The console exists only while it is enabled (Console::SetEnabled, which the configuration's
// debug mode drives once AttachToConfig has hooked it in). The log capture, the lines and the
// commands are kept per Runtime: they survive the console object and show again in the next.
//
// Log lines may come from any thread: the handler only appends to a queue under its lock. The
// main thread moves one queued line into the list every third frame, which bounds the layout
// work of a frame. Only lines in view have a text element; the rest are plain records, so the
// list stays cheap with thousands of lines. Line heights are measured once, when a line is
// added, with the template text element.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleCommandLine.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace ss {

class Button;
class InputField;
class ScrollRect;
class Text;

class Console : public Component {
 public:
  static constexpr const char* kTemplatePath = "Ludex/Console";
  static constexpr int kDefaultMaxTextLength = 15000;
  static constexpr int kLowMemoryMaxTextLength = 2000;
  static constexpr int kLowMemoryMegabytes = 1000;

  using InfoProvider = std::function<std::string(const std::string&)>;

  using MethodObject = ConsoleMethodObject;

  struct LogText {
    int repeated = 1;
    Color color = Color::White();
    std::string text;
    float top = 0;  // 0 or negative: downwards from the top of the list
    float height = 0;
    Ref<Text> visual;  // only while the line is in view
    // The text, with "(n) " in front when it stands for n > 1 messages.
    std::string VisualText() const;
  };

  Ref<Button> clearButton;
  Ref<Button> savelogButton;
  Ref<Text> infoLabel;
  Ref<Text> systemInfo;
  Ref<Text> fpsLabel;
  Ref<ScrollRect> scrollbox;  // its content's first child is the template of every line
  Ref<InputField> userInput;
  Ref<Button> runButton;

  int ExecutionOrder() const override { return -99999; }

  // Whether a console exists. Switching on instantiates "Ludex/Console"; off destroys it.
  static bool Enabled();
  static void SetEnabled(bool enabled);
  static Ref<Console> instance();
  // Hooks the console into the configuration's debug mode and information line.
  static void AttachToConfig();
  // Receives the information text and answers the text to show.
  static void SetOnDisplayInfo(InfoProvider provider);

  // Commands of their own ("save log", "clear cache", "clear data", "path data", "path cache").
  static void SaveLog();
  static void ClearCache();
  // The game's data (PlayerPrefsEx::ClearData), the preferences and the logs SaveLog wrote.
  static void ClearData();
  static void PathData();
  static void PathCache();

  // The name of a log SaveLog writes in the cache folder: "log" + ticks + ".txt".
  static constexpr const char* kSavedLogPrefix = "log";
  static constexpr const char* kSavedLogExtension = ".txt";
  static bool IsSavedLogName(std::string_view name);

  // "GPU Memory: " + megabytes, or "n/a" where the driver reports none, then system memory and
  // the allocator's figures.
  static std::string GetSystemInfo();
  // The device id in groups of four from the start ("0123 4567 89").
  static std::string DisplayDeviceID();
  static std::string GroupInFours(const std::string& id);

  // Runs a typed line: "help", or space, name and arguments separated by single blanks.
  static void RunCommand(const std::string& text);

  // Appends to the list at once (main thread): long texts become several lines, a repeat of
  // the last line counts up.
  static void AddToLog(const std::string& text, Color color);
  static const std::vector<LogText>& textList();
  static const std::vector<MethodObject>& methods();
  static int maxTextLength();
  // The total height of the lines, each line's top set on the way.
  static float ComputeHeight(std::vector<LogText>& lines);

  // The meter's text and colour for a frames-per-second value.
  static std::string MeterText(float fps);
  static Color MeterColor(float fps);
  static constexpr Color kGreen{0, 1, 0, 1};
  static constexpr Color kYellow{1, 0.92f, 0.016f, 1};
  static constexpr Color kRed{1, 0, 0, 1};

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("clearButton", clearButton);
    v("savelogButton", savelogButton);
    v("infoLabel", infoLabel);
    v("systemInfo", systemInfo);
    v("fpsLabel", fpsLabel);
    v("scrollbox", scrollbox);
    v("userInput", userInput);
    v("runButton", runButton);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Clear();
  // Runs the field's text once, if any, and empties the field.
  void Submit();
  void RefreshInfo();
  void UpdateMeter();
  void MoveQueued();
  void UpdateVisuals();
};

}  // namespace ss
