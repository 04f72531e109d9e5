// Configuration assets: tunable tables packaged as "Configs/<class name>", loaded on first use
// and kept for the life of the Runtime.
//
//   class PimFactory : public StaticConfig<PimFactory> {
//    public:
//     std::vector<int> themes;
//     template <class V> void Fields(V& v) { StaticConfigBase::Fields(v); v("themes", themes); }
//     void OnInitialize() override;  // optional
//   };
//   PimFactory::Instance().themes
//
// A config may keep one sub-object as an encrypted preference (SaveData/LoadData) under its
// asset name followed by its version ("PimConfig1"); raising `version` in a new build hides the
// older data without deleting it. A missing or unreadable asset is logged as an error and the
// class's own defaults stand in, so the game keeps running.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "storage/PlayerPrefsEx.h"

namespace ss {

class StaticConfigBase {
 public:
  std::int32_t version = 1;

  StaticConfigBase() = default;
  virtual ~StaticConfigBase() = default;
  StaticConfigBase(const StaticConfigBase&) = delete;
  StaticConfigBase& operator=(const StaticConfigBase&) = delete;

  // Runs once, right after the asset is read and stored, before Instance returns it.
  virtual void OnInitialize() {}

  // The loaded asset's name, its class name.
  const std::string& name() const { return name_; }

  template <class V>
  void Fields(V& v) {
    v("version", version);
  }

 protected:
  // The asset's text, or none (logged as an error) when it is missing.
  static std::optional<std::string> ReadAssetText(const std::string& path);
  static void ReportUnreadable(const std::string& path);
  // The preference key of the persisted sub-object: name and version.
  std::string DataKey() const { return name_ + std::to_string(version); }

  std::string name_;
};

template <class T>
class StaticConfig : public StaticConfigBase {
 public:
  // The asset of the current Runtime, read on first access.
  static T& Instance();

 protected:
  // Stores `data` as compact JSON, encrypted, under the asset's data key. SaveData and LoadData
  // are defined in StaticConfigRead.h.
  template <class D>
  static void SaveData(const D& data);
  // What SaveData stored, or `defauleObj` when nothing is (a text shorter than 6 characters
  // counts as nothing) or it is not JSON of D. Members missing from the text keep D's
  // constructor values.
  template <class D>
  static D LoadData(D defauleObj);

 private:
  // The asset's text read into `config`; defined in StaticConfigRead.h, which the config's own
  // .cpp includes and instantiates the class in (SS_STATIC_CONFIG).
  static bool Read(T& config, std::string_view text, const std::string& path);

  struct Slot {
    std::unique_ptr<T> instance;
  };
};

template <class T>
T& StaticConfig<T>::Instance() {
  auto& slot = Runtime::Get().State<Slot>();
  if (!slot.instance) {
    auto made = std::make_unique<T>();
    const std::string name = TypeRegistry::SimpleName(typeid(T));
    const std::string path = "Configs/" + name;
    made->name_ = name;
    if (auto text = ReadAssetText(path))
      if (!Read(*made, *text, path)) ReportUnreadable(path);
    // Stored before OnInitialize, which may itself reach Instance.
    slot.instance = std::move(made);
    slot.instance->OnInitialize();
  }
  return *slot.instance;
}

}  // namespace ss
