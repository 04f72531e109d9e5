#include "layout/ScreenTour.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "autoplay/AutoplayRun.h"
#include "console/Console.h"
#include "modes/CampainLogic.h"
#include "modes/ChallengeLogic.h"
#include "modes/ModeScreens.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/window/WindowBackend.h"
#include "rewards/AdButton.h"
#include "rewards/Popup_Reward.h"
#include "screens/PopupScripts.h"
#include "shell/GameManager.h"
#include "shell/Loading.h"
#include "shell/PopupConfirm.h"

namespace ss {

namespace {

// Long enough for every show animation to end (the slowest runs about a second).
constexpr int kSettleFrames = 100;

class Tour {
 public:
  explicit Tour(const TourSize& size) : size_(size) { rules_.phone = size.phone; }

  std::vector<ScreenReport> Run() {
    Runtime& runtime = Runtime::Get();
    runtime.RunFrames(kSettleFrames * 3);
    auto game = GameManager::Game();
    if (!game) {
      reports_.push_back({"State_Main", size_, false, {}});
      return std::move(reports_);
    }
    // Anything the start-up put over the menu (a consent, a rating question) is checked on
    // its own below; it is answered with the back key, so the menu comes in as it does after
    // it, and closed outright when the back key does not dismiss it.
    for (int tries = 0; game->CurrentPopup() && tries < 4; ++tries) {
      Log::Info("Layout check: answering " + game->CurrentPopup()->gameObject().name());
      game->CurrentPopup()->Back();
      Settle();
    }
    game->ClosePopup(true);
    Settle();
    CheckState("State_Main");

    const std::pair<const char*, const char*> popups[] = {
        {"Popup_Settings", ""},          {"Popup_Pause", ""},          {"Popup_Rateus", ""},
        {"Popup_AgeRestriction", ""},    {"Popup_Lucky_Spin", ""},     {"Popup_Challenge", ""},
        {"Popup_Challenge_Prelose", ""}, {"Popup_Reward", "campaign"}, {"Popup_Reward", "daily"}};
    for (const auto& popup : popups) {
      // Plain names, not a structured binding: lambdas may not capture those before C++20's
      // later compilers (the browser build's clang 14).
      const char* name = popup.first;
      const char* argument = popup.second;
      std::string label = *argument ? std::string(name) + " (" + argument + ")" : name;
      CheckPopup(label, [&] { return PopupScripts::Open(name, argument); });
    }
    CheckChestOpened();
    CheckPopup("Popup_Confirm", [&] {
      auto popup = game->OpenPopup<Popup_Confirm>();
      return popup && popup->Setup("Quit the game?", true, true, {});
    });
    CheckPopup("Popup_Loading", [] {
      Popup_Loading::Show();
      return static_cast<bool>(Popup_Loading::instance());
    });
    Popup_Loading::Hide();
    Settle();

    Console::SetEnabled(true);
    Settle();
    Check("Console", Console::instance() ? &Console::instance()->gameObject() : nullptr);
    Console::SetEnabled(false);
    Settle();

    CampainLogic::StartGame();
    Settle();
    CheckState("State_Playing");
    ModeScreens::Get().openWin([] {}, 10);
    // The win and lose screens bring their second choice in after a few seconds.
    Settle(4);
    CheckState("State_Win");
    ModeScreens::Get().openLose([](bool) {});
    Settle(4);
    CheckState("State_Lose");

    // A challenge run brings its own counters onto the playing screen.
    ModeScreens::Get().openMain(true);
    Settle();
    ChallengeLogic::ResetGame(0);
    ChallengeLogic::StartGame();
    Settle();
    CheckState("State_Playing", "State_Playing (challenge)");
    return std::move(reports_);
  }

 private:
  void Settle(int times = 1) { Runtime::Get().RunFrames(kSettleFrames * times); }

  void Check(const std::string& label, GameObject* root) {
    ScreenReport report{label, size_, root != nullptr, {}};
    if (root) report.faults = CheckLayout(*root, rules_);
    reports_.push_back(std::move(report));
  }

  void CheckState(const std::string& name, const std::string& label = "") {
    auto state = GameManager::Game()->CurrentState();
    bool right = state && state->gameObject().name().rfind(name, 0) == 0;
    Check(label.empty() ? name : label, right ? &state->gameObject() : nullptr);
  }

  void CheckPopup(const std::string& label, const std::function<bool()>& open) {
    auto game = GameManager::Game();
    if (!open()) {
      Check(label, nullptr);
      return;
    }
    Settle();
    auto popup = game->CurrentPopup();
    Check(label, popup ? &popup->gameObject() : nullptr);
    game->ClosePopup(true);
    Settle();
  }

  // The campaign chest claimed by watching the ad: the prize shows with its name and the
  // choice to use it.
  void CheckChestOpened() {
    const std::string label = "Popup_Reward (opened)";
    auto game = GameManager::Game();
    auto popup = PopupScripts::Open("Popup_Reward", "campaign")
                     ? game->CurrentPopup().As<Popup_Reward>()
                     : Ref<Popup_Reward>();
    Settle();
    if (!popup || !popup->adButton || !popup->adButton->watchAdButton || !popup->useButton) {
      Check(label, nullptr);
      game->ClosePopup(true);
      return;
    }
    popup->adButton->watchAdButton->onClick.Invoke();
    Runtime::Get().RunUntil(
        [&] { return !popup || popup->useButton->gameObject().activeInHierarchy(); },
        kSettleFrames * 20);
    Settle();
    const bool opened = popup && popup->useButton->gameObject().activeInHierarchy();
    Check(label, opened ? &popup->gameObject() : nullptr);
    game->ClosePopup(true);
    Settle();
  }

  TourSize size_;
  LayoutRules rules_;
  std::vector<ScreenReport> reports_;
};

}  // namespace

const std::vector<TourSize>& LayoutTourSizes() {
  static const std::vector<TourSize> sizes = {
      {540, 960, true}, {1080, 2340, true}, {1536, 2048, false}, {1920, 1080, false}};
  return sizes;
}

std::vector<ScreenReport> TourScreens(const TourSize& size, const std::string& assetsDir) {
  namespace fs = std::filesystem;
  const fs::path dir = MakeRunFolder("layout");
  std::vector<ScreenReport> reports;
  const bool flush = atomic_file::flushToDisk();
  atomic_file::SetFlushToDisk(false);
  {
    RuntimeOptions options;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    options.assetsDir = assetsDir;
    options.seed = 1;
    options.headless = true;
    options.inMemoryPrefs = true;
    // The game's part of a window of this size, as the window gives it to the game.
    const Rect area = GameArea(size.width, size.height);
    options.screenWidth = static_cast<int>(area.width);
    options.screenHeight = static_cast<int>(area.height);
    Runtime runtime(options);
    // A player in the middle of the campaign, who has seen every screen once.
    PrepareFreshGame(dir, 5, 2);
    runtime.Boot("Scenes/Start");
    reports = Tour(size).Run();
    runtime.Shutdown();
  }
  atomic_file::SetFlushToDisk(flush);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return reports;
}

int RunLayoutCheck(std::FILE* out, const std::string& assetsDir) {
  int faults = 0, screens = 0;
  for (const TourSize& size : LayoutTourSizes()) {
    for (const ScreenReport& report : TourScreens(size, assetsDir)) {
      ++screens;
      std::string where = std::to_string(size.width) + "x" + std::to_string(size.height);
      if (!report.opened) {
        ++faults;
        std::fprintf(out, "%-10s %-28s did not open\n", where.c_str(), report.screen.c_str());
        continue;
      }
      std::fprintf(out, "%-10s %-28s %s\n", where.c_str(), report.screen.c_str(),
                   report.faults.empty()
                       ? "ok"
                       : (std::to_string(report.faults.size()) + " fault(s)").c_str());
      for (const LayoutFault& fault : report.faults)
        std::fprintf(out, "    %s\n", fault.Line().c_str());
      faults += static_cast<int>(report.faults.size());
    }
  }
  std::fprintf(out, "%d screen(s) at %zu sizes, %d fault(s)\n", screens, LayoutTourSizes().size(),
               faults);
  std::fflush(out);
  return faults == 0 ? 0 : 1;
}

}  // namespace ss
