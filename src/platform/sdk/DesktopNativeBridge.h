// The native bridge of the desktop game. A view intent opens its address with the app's URL
// opener, which lets only http, https and market addresses through and never uses a shell
// (App.h); a target package is only logged, since the desktop has no apps to pick from. A send
// intent appends its title and text to "shared-texts.jsonl" in the data folder (one JSON
// object a line, see JsonLinesFile.h) and logs them. Other intents are refused (logged).
// There is no vibrator and no Android SDK level (0).
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/JsonLinesFile.h"
#include "platform/sdk/NativeBridge.h"

namespace ss {

class DesktopNativeBridge : public NativeBridge {
 public:
  static constexpr const char* kSharedFile = "shared-texts.jsonl";
  static constexpr const char* kOldSharedFile = "shared-texts.1.jsonl";

  explicit DesktopNativeBridge(const std::string& dataDir);

  int SdkLevel() const override { return 0; }
  bool StartActivity(const Intent& intent) override;
  std::shared_ptr<Vibrator> VibratorService() override { return nullptr; }

  const std::filesystem::path& sharedPath() const { return shared_.path(); }

 private:
  JsonLinesFile shared_;
};

}  // namespace ss
