// Packaged resources by path. "Menus/State_Main" is the file Resources/Menus/State_Main.json
// under the Runtime's assets folder (RuntimeOptions::assetsDir, else the build's assets).
// Tests add in-memory documents with AddText; those win over files of the same path.
//
// Configuration assets are JSON records read into their type once and kept for the life of
// the Runtime. Prefabs are parsed once and shared; UnloadUnusedAssets forgets the ones no
// one holds any more. A prefab read from a file is also kept for the whole process and shared
// by the Runtimes after it (on any thread) while the file stays as it was. Other files (pictures,
// sounds) are found by path with their extension. A path is relative to the resources folder, with
// or without a leading "/", and never leaves it: a path with ".." names nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

struct RuntimeOptions;
class Prefab;

struct ResourceEntry {
  enum class Kind { Asset, File, Folder };
  std::string name;  // an asset's name has no ".json"; other files keep their extension
  Kind kind = Kind::Asset;
  friend bool operator==(const ResourceEntry&, const ResourceEntry&) = default;
};

class Resources {
 public:
  explicit Resources(const RuntimeOptions& options);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The folder that holds the packaged resources.
  const std::filesystem::path& root() const { return root_; }

  // The configuration asset at path read into a T (see Json.h for how records are read),
  // the same object on every call. Null, logged, when it is missing or not JSON. Defined in
  // ResourcesLoad.h, which the .cpp files that load records include.
  template <class T>
  static const T* Load(const std::string& path);

  // The parsed prefab at path, or null (logged).
  static std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);

  // Empties the process-wide cache of file templates: the next Runtime reads them again (for
  // measuring a process's first runs).
  static void ForgetSharedTemplates();
  // Whether LoadPrefab(prefab.path()) gives this very prefab now; logs nothing.
  static bool Gives(const Prefab& prefab);

  // Whether a JSON asset exists at path (in memory or as a file).
  static bool Exists(const std::string& path);
  // The text of the JSON asset at path; for a path with an extension, of that file. Null when
  // there is none (logged).
  static std::optional<std::string> LoadText(const std::string& path);
  // The file for a path with its extension ("Audio/Click.wav"); empty when there is none.
  static std::string ResolveFile(const std::string& path);

  // What a resource folder holds, sorted by name: assets, other files and sub-folders.
  static std::vector<ResourceEntry> List(const std::string& folder);
  // The paths of the JSON assets in a folder ("Game/Players/Boy", ...), sorted.
  static std::vector<std::string> ListAssets(const std::string& folder);

  // An in-memory document at path, in place of any file there.
  static void AddText(const std::string& path, std::string text);
  // Forgets cached prefabs that nothing else holds.
  static void UnloadUnusedAssets();

  // The canonical form of a resource path ("Menus/State_Main"), or none for a path that
  // would leave the resources folder.
  static std::optional<std::string> Normalize(std::string_view path);

 private:
  static Resources& Current();
  // The document's text: in-memory first, then the file.
  std::optional<std::string> ReadAsset(const std::string& key) const;
  const void* FindConfig(std::type_index type, const std::string& key) const;
  const void* KeepConfig(std::type_index type, const std::string& key,
                         std::shared_ptr<const void> value);

  std::filesystem::path root_;
  std::unordered_map<std::string, std::string> memory_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> configs_;
  struct LoadedPrefab {
    std::shared_ptr<const Prefab> prefab;
    bool shared = false;  // also held by the process-wide cache of file templates
  };
  std::unordered_map<std::string, LoadedPrefab> prefabs_;
};

}  // namespace ss
