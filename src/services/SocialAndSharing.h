// The game's page in the app store, and sharing. OpenPage opens the store's web page for the
// game with the platform's URL opener; RateUs sends a view intent for the store's own "market"
// address to the store app, so the page opens there for rating. IntentClass builds one intent
// and starts it from the game's current activity (NativeBridge.h). Nothing is reported when
// no app can handle an intent.
#pragma once

#include <string>

#include "platform/sdk/NativeBridge.h"

namespace ss {

class SocialAndSharing {
 public:
  static constexpr const char* kStorePackage = "com.android.vending";
  static constexpr const char* kStoreWebPage = "https://play.google.com/store/apps/details";

  // "https://play.google.com/store/apps/details?id=com.pimgames.springshot"
  static std::string StorePageUrl();
  // "market://details?id=com.pimgames.springshot"
  static std::string StoreUri();

  static void OpenPage();
  static void RateUs();

  class IntentClass {
   public:
    // An empty intent, to be started from the current activity.
    IntentClass();

    // Action view, data `uri`; the target package only when `packName` contains a full stop.
    IntentClass& SetView(const std::string& packName, const std::string& uri);
    // Action send of plain text: `title` as the subject, `text` as the text.
    IntentClass& SetSend(const std::string& title, const std::string& text);
    IntentClass& Start();

    Intent iObject;
    NativeBridge* currentActivity;
  };
};

}  // namespace ss
