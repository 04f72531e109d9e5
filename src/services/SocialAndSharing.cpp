/*
 * Builds two store addresses from the app identifier and opens one as a web URL, the other through
 * an intent filled in by chained calls that return the same object.
 */
#include "services/SocialAndSharing.h"

#include <fmt/format.h>

#include "platform/core/App.h"

namespace ss {

std::string SocialAndSharing::StorePageUrl() {
  return fmt::format("{}?id={}", kStoreWebPage, App::identifier());
}

std::string SocialAndSharing::StoreUri() {
  return "market://details?id=" + App::identifier();
}

void SocialAndSharing::OpenPage() {
  App::OpenURL(StorePageUrl());
}

void SocialAndSharing::RateUs() {
  // The temporary lives until the end of this statement, so the references returned along the
  // chain stay valid.
  IntentClass().SetView(kStorePackage, StoreUri()).Start();
}

SocialAndSharing::IntentClass::IntentClass() : currentActivity(&NativeBridge::Get()) {}

SocialAndSharing::IntentClass& SocialAndSharing::IntentClass::SetView(const std::string& packName,
                                                                      const std::string& uri) {
  // Sets single fields and keeps the rest of the intent, whereas SetSend replaces it whole.
  iObject.action = intent::kActionView;
  iObject.data = uri;
  if (packName.find('.') != std::string::npos) iObject.package = packName;
  return *this;
}

SocialAndSharing::IntentClass& SocialAndSharing::IntentClass::SetSend(const std::string& title,
                                                                      const std::string& text) {
  iObject = Intent::Send(title, text);
  return *this;
}

SocialAndSharing::IntentClass& SocialAndSharing::IntentClass::Start() {
  currentActivity->StartActivity(iObject);
  return *this;
}

}  // namespace ss
