// The resource index: the packaged resource files (object templates, level assets) with
// their folder, name, tags and numeric ids, so that a folder can be listed in id order and its
// entries loaded by position or by id. It is written when the game is built, by
// app/tools/pack_resources, into "Configs/ResourceEx", and never changes at run time.
//
// Folder test: with sub-folders an entry's folder matches when it starts with the asked folder,
// ignoring the case of ASCII letters; without, only when it is exactly the asked folder. A
// folder asked for without its trailing "/" gets one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/core/ResourcesLoad.h"
#include "storage/StaticConfig.h"

namespace ss {

class Prefab;

// What Load gives for a resource type: prefabs are shared and dropped by
// Resources::UnloadUnusedAssets once no one holds them; config records stay for the Runtime.
template <class T>
using ResourceHandle =
    std::conditional_t<std::is_same_v<T, Prefab>, std::shared_ptr<const Prefab>, const T*>;

class ResourceEx : public StaticConfig<ResourceEx> {
 public:
  struct File {
    std::string path;  // the resource path to load the file with
    std::string dire;  // its folder as a resource path, ending in "/"
    std::string name;
    std::vector<std::string> tags;
    std::vector<std::int32_t> ids;

    bool HasId() const { return !ids.empty(); }
    // The first id; 0 for a file without ids, which the listings leave out (logged).
    std::int32_t Id() const { return ids.empty() ? 0 : ids.front(); }

    template <class V>
    void Fields(V& v) {
      v("path", path);
      v("dire", dire);
      v("name", name);
      v("tags", tags);
      v("ids", ids);
    }
  };

  using Match = std::function<bool(const File&)>;

  // Whether the packing step indexed only files that carry an id.
  bool justFilesWithId = true;
  std::vector<File> files;

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("justFilesWithId", justFilesWithId);
    v("files", files);
  }

  // The resource at path, or nothing.
  template <class T>
  static ResourceHandle<T> Load(const std::string& path);
  // The first file in index order in exactly the folder `dire` whose Id is `id`, or nothing.
  template <class T>
  static ResourceHandle<T> Load(std::string dire, std::int32_t id);

  // The entries of folder `dire` (and its sub-folders, if asked), sorted by Id; with `match`,
  // only those it accepts (it is asked only about entries of the folder).
  static std::vector<File> LoadAll(std::string dire, bool subfolders, const Match& match = {});
  // Those entries' resources in Id order; entries that do not load are skipped.
  template <class T>
  static std::vector<ResourceHandle<T>> LoadAll(std::string dire, bool subfolders,
                                                const Match& match);

 private:
  static bool IsSimilarPath(std::string_view path, std::string_view str, bool subfolders);
  static const File* Find(std::string dire, std::int32_t id);
  template <class T>
  static ResourceHandle<T> LoadQuietly(const std::string& path);
};

template <class T>
ResourceHandle<T> ResourceEx::Load(const std::string& path) {
  if constexpr (std::is_same_v<T, Prefab>)
    return Resources::LoadPrefab(path);
  else
    return Resources::Load<T>(path);
}

template <class T>
ResourceHandle<T> ResourceEx::LoadQuietly(const std::string& path) {
  if (!Resources::Exists(path)) return {};
  return Load<T>(path);
}

template <class T>
ResourceHandle<T> ResourceEx::Load(std::string dire, std::int32_t id) {
  const File* file = Find(std::move(dire), id);
  if (!file) return {};
  return Load<T>(file->path);
}

template <class T>
std::vector<ResourceHandle<T>> ResourceEx::LoadAll(std::string dire, bool subfolders,
                                                   const Match& match) {
  std::vector<ResourceHandle<T>> out;
  for (const File& file : LoadAll(std::move(dire), subfolders, match))
    if (auto loaded = LoadQuietly<T>(file.path)) out.push_back(std::move(loaded));
  return out;
}

}  // namespace ss
