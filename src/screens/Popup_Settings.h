// Music, sound and vibration switches, the withdrawal of the age-restriction consent, a close
// button, and a code field: typing the build's debug access code (exactly, the whole text)
// switches debug mode on, without feedback. The field stays hidden until the version label is
// tapped kCodeTaps times in a row, each tap within kCodeTapSeconds of the one before, so players
// never come across it. Each change is stored at once; closing also saves the profile to the
// cloud.
#pragma once

#include <string>

#include "config/PimConfig.h"
#include "shell/GameState.h"

namespace ss {

class Button;
class Image;
class InputField;
class Toggle;

class Popup_Settings : public GameState {
 public:
  Ref<InputField> codeInput;
  Ref<Toggle> musicToggle;
  Ref<Toggle> soundToggle;
  Ref<Toggle> vibraToggle;
  Ref<Button> withdrawButton;  // may be unassigned
  Ref<Button> closeButton;     // may be unassigned
  Ref<Button> versionButton;   // the version label; may be unassigned (the field then shows)
  Ref<Image> musicIcon;        // shows Icons/music_on or Icons/music_off; may be unassigned
  Ref<Image> soundIcon;        // shows Icons/sound_on or Icons/sound_off; may be unassigned

  static constexpr int kCodeTaps = 7;
  static constexpr double kCodeTapSeconds = 1.0;

  // The ten digits set by the build (SPRINGSHOT_DEBUG_ACCESS_CODE).
  static const std::string& DebugAccessCode();

  float PreClose() override;
  // Launches the ad network's mediation test suite; the debug console's "Test" "admob".
  static void TestAdMob();
  // The debug console's command for TestAdMob; the console registers it when it comes.
  static constexpr PimConfig::Command kTestAdMobCommand{"Test", "admob",
                                                        " : Launch the ad mediation test suite"};

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("codeInput", codeInput);
    v("musicToggle", musicToggle);
    v("soundToggle", soundToggle);
    v("vibraToggle", vibraToggle);
    v("withdrawButton", withdrawButton);
    v("closeButton", closeButton);
    v("versionButton", versionButton);
    v("musicIcon", musicIcon);
    v("soundIcon", soundIcon);
  }

 protected:
  void Start() override;

 private:
  void CountVersionTap();
  // Keeps a switch's icon on its on or off picture ("Icons/NAME_on" or "Icons/NAME_off").
  static void ShowSwitchIcon(const Ref<Toggle>& toggle, const Ref<Image>& icon,
                             const std::string& name);

  int versionTaps_ = 0;
  double lastVersionTap_ = -1e9;
};

}  // namespace ss
