/*
 * Connects the settings widgets to the stored preferences. Start copies the stored state into the
 * switches, attaches the listeners that write changes back, and shows the popup last. Taps on the
 * version label go through CountVersionTap, which brings back the code field that Start hid.
 * Widgets are tested before use, so a layout may leave some out.
 */
#include "screens/Popup_Settings.h"
#include "platform/core/FieldIO.h"

#include "config/ConsoleRegistry.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "profile/Profile.h"
#include "screens/AgeRestriction.h"
#include "services/AudioManager.h"
#include "services/Vibration.h"
#include "ui/ButtonEx.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(Popup_Settings);

const std::string& Popup_Settings::DebugAccessCode() {
  static const std::string code = SPRINGSHOT_DEBUG_ACCESS_CODE;
  return code;
}

void Popup_Settings::Start() {
  // Set first, listen after: showing the stored state must not store anything.
  if (musicToggle) musicToggle->SetIsOnWithoutNotify(AudioManager::MusicVolume() > 0);
  if (soundToggle) soundToggle->SetIsOnWithoutNotify(AudioManager::SoundVolume() > 0);
  if (vibraToggle) vibraToggle->SetIsOnWithoutNotify(Vibration::Enabled());
  // A switch knows only 0 and 100. A stored volume of 40 shows as on and stays 40 until the player
  // switches off and on again, which leaves 100.
  if (musicToggle)
    musicToggle->onValueChanged.AddListener(
        [](bool on) { AudioManager::SetMusicVolume(on ? 100 : 0); });
  if (soundToggle)
    soundToggle->onValueChanged.AddListener(
        [](bool on) { AudioManager::SetSoundVolume(on ? 100 : 0); });
  if (vibraToggle)
    vibraToggle->onValueChanged.AddListener([](bool on) { Vibration::SetEnabled(on); });
  ShowSwitchIcon(musicToggle, musicIcon, "music");
  ShowSwitchIcon(soundToggle, soundIcon, "sound");
  if (withdrawButton) {
    // Before consent is given there is nothing to withdraw, so the button is hidden.
    withdrawButton->gameObject().SetActive(AgeRestriction::Accepted());
    withdrawButton->onClick.AddListener([] { AgeRestriction::Withdraw(); });
  }
  if (codeInput)
    codeInput->onValueChanged.AddListener([](const std::string& text) {
      if (text == DebugAccessCode()) PimConfig::SetDebugMode(true);
    });
  if (closeButton) {
    Ref<Popup_Settings> self(this);
    closeButton->onClick.AddListener([self] {
      if (self) self->Back();
    });
  }
  if (versionButton) {
    ButtonEx::SetText(versionButton, "Version " + App::version());
    if (codeInput) codeInput->gameObject().SetActive(false);
    Ref<Popup_Settings> self(this);
    versionButton->onClick.AddListener([self] {
      if (self) self->CountVersionTap();
    });
  }
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
}

void Popup_Settings::ShowSwitchIcon(const Ref<Toggle>& toggle, const Ref<Image>& icon,
                                    const std::string& name) {
  if (!toggle || !icon) return;
  // Copies the icon and the name, because as a listener it outlives this call.
  auto show = [icon, name](bool on) {
    if (icon) icon->sprite = "Icons/" + name + (on ? "_on" : "_off");
  };
  // Called once by hand: Start set the switch without notifying, so no listener has drawn the
  // first picture.
  show(toggle->isOn());
  toggle->onValueChanged.AddListener(show);
}

void Popup_Settings::CountVersionTap() {
  const double now = Time::unscaledTime();
  // Taps at 0.0, 0.6 and 1.4 s count 1, 2, 3; one at 2.9 s comes 1.5 s after the last and starts
  // again at 1. The far-negative initial time makes the first tap count 1. Unscaled time keeps the
  // count independent of the game's time scale.
  versionTaps_ = now - lastVersionTap_ <= kCodeTapSeconds ? versionTaps_ + 1 : 1;
  lastVersionTap_ = now;
  // Once the field is active, further taps change nothing.
  if (versionTaps_ >= kCodeTaps && codeInput && !codeInput->gameObject().activeSelf()) {
    codeInput->gameObject().SetActive(true);
    UiShowHide::ShowAll(Ref<GameObject>(codeInput->gameObject()));
  }
}

float Popup_Settings::PreClose() {
  // Saved before the base class goes on with closing, whose return value is passed on unchanged.
  Profile::SaveToGoogle();
  return GameState::PreClose();
}

void Popup_Settings::TestAdMob() {
  // The desktop's native bridge has no mediation test suite to launch.
  Log::Info("Ad mediation test suite is not available on this platform");
}
SS_CONSOLE_COMMAND_FOR(Popup_Settings::kTestAdMobCommand, Popup_Settings::TestAdMob);

}  // namespace ss
