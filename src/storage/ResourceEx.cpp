/*
 * Answers folder queries by scanning the one loaded index from front to back. Both LoadAll and
 * Find first close the asked folder with a slash, then compare it with the folder of each entry.
 * LoadAll returns sorted copies, while Find returns a pointer into the index itself.
 */
#include "storage/ResourceEx.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "storage/StaticConfigRead.h"

namespace ss {

namespace {

void EndWithSlash(std::string& dire) {
  if (dire.empty() || dire.back() != '/') dire.push_back('/');
}

}  // namespace

// The slash that LoadAll puts at the end of str keeps the prefix test on whole folder names:
// "a/b/" takes "a/b/c/" but not "a/bc/".
bool ResourceEx::IsSimilarPath(std::string_view path, std::string_view str, bool subfolders) {
  if (path.empty()) return false;
  if (!subfolders) return path == str;
  if (path.size() < str.size()) return false;
  return EqualsIgnoringCase(path.substr(0, str.size()), str);
}

std::vector<ResourceEx::File> ResourceEx::LoadAll(std::string dire, bool subfolders,
                                                  const Match& match) {
  EndWithSlash(dire);
  std::vector<File> out;
  for (const File& file : Instance().files) {
    if (!IsSimilarPath(file.dire, dire, subfolders)) continue;
    if (match && !match(file)) continue;
    // Tested after match, so match can be handed an entry without ids, whose Id() is 0.
    if (!file.HasId()) {
      // The packer refuses such entries in listed folders; an old or hand-made index may not.
      Log::Error("Resource index entry has no id and is left out of " + dire + ": " + file.path);
      continue;
    }
    out.push_back(file);
  }
  // Stable, so entries that share an Id stay in index order.
  std::stable_sort(out.begin(), out.end(),
                   [](const File& a, const File& b) { return a.Id() < b.Id(); });
  return out;
}

const ResourceEx::File* ResourceEx::Find(std::string dire, std::int32_t id) {
  EndWithSlash(dire);
  for (const File& file : Instance().files)
    if (file.dire == dire && file.HasId() && file.Id() == id) return &file;
  return nullptr;
}

SS_STATIC_CONFIG(ResourceEx);

}  // namespace ss
