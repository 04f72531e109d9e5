/*
 * Supplies StaticConfig::Instance with the asset's text and logs failures; neither function throws
 * or stops the load itself, so the caller carries on with the object it constructed.
 */
#include "storage/StaticConfig.h"

#include "platform/core/Resources.h"

namespace ss {

std::optional<std::string> StaticConfigBase::ReadAssetText(const std::string& path) {
  if (!Resources::Exists(path)) {
    Log::Error("Configuration asset not found: " + path + "; its built-in defaults are used");
    return std::nullopt;
  }
  return Resources::LoadText(path);
}

void StaticConfigBase::ReportUnreadable(const std::string& path) {
  Log::Error("Configuration asset could not be read: " + path + "; its built-in defaults are used");
}

}  // namespace ss
