#include "platform/core/Resources.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/base/Files.h"
#include "platform/core/App.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJson = ".json";

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The canonical path, keeping any extension.
std::optional<std::string> Clean(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    std::string part =
        text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return std::nullopt;
    // Empty parts drop leading, doubled and trailing slashes.
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (auto& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

// Which version of a file a parsed template was read from.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // ns
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

std::optional<FileStamp> StampOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size,
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Templates read from files, shared by every Runtime of the process (each fresh game of
// --autoplay and --balance would parse the same files again). A parsed Prefab is immutable
// apart from its expansion, which is made per Runtime; a file changed on disk is read again.
class SharedTemplates {
 public:
  static SharedTemplates& Get() {
    static SharedTemplates* shared = new SharedTemplates;  // outlives every Runtime
    return *shared;
  }

  std::shared_ptr<const Prefab> Find(const std::string& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(file);
    return it != entries_.end() && it->second.stamp == stamp ? it->second.prefab : nullptr;
  }

  void Keep(const std::string& file, const FileStamp& stamp, std::shared_ptr<const Prefab> p) {
    std::lock_guard lock(mutex_);
    entries_[file] = {stamp, std::move(p)};
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const Prefab> prefab;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace

Resources::Resources(const RuntimeOptions& options) {
  fs::path assets =
      options.assetsDir.empty() ? fs::path(App::DefaultAssetsPath()) : fs::path(options.assetsDir);
  root_ = assets / "Resources";
  Prefab::ForgetExpansions();
}

// Prefabs held past the Runtime expand again with the next one's resources.
Resources::~Resources() {
  Prefab::ForgetExpansions();
}

Resources& Resources::Current() {
  return Runtime::Get().resources();
}

std::optional<std::string> Resources::Normalize(std::string_view path) {
  auto clean = Clean(path);
  if (!clean) return std::nullopt;
  if (EndsWith(*clean, kJson)) clean->resize(clean->size() - kJson.size());
  if (clean->empty()) return std::nullopt;
  return clean;
}

std::optional<std::string> Resources::ReadAsset(const std::string& key) const {
  if (auto it = memory_.find(key); it != memory_.end()) return it->second;
  auto text = files::ReadFile(root_ / (key + std::string(kJson)));
  if (!text) return std::nullopt;
  return std::move(*text);
}

const void* Resources::FindConfig(std::type_index type, const std::string& key) const {
  auto it = configs_.find({type, key});
  return it == configs_.end() ? nullptr : it->second.get();
}

const void* Resources::KeepConfig(std::type_index type, const std::string& key,
                                  std::shared_ptr<const void> value) {
  auto& slot = configs_[{type, key}];
  slot = std::move(value);
  return slot.get();
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
  Resources& self = Current();
  // A path already in its normal form (as the game passes them) is found without building
  // its key: templates are loaded on every throw and every destruction.
  if (!EndsWith(path, kJson))
    if (auto it = self.prefabs_.find(path); it != self.prefabs_.end()) return it->second.prefab;
  auto key = Normalize(path);
  if (!key) {
    Log::Error("Prefab path is not valid: \"" + path + "\"");
    return nullptr;
  }
  if (auto it = self.prefabs_.find(*key); it != self.prefabs_.end()) return it->second.prefab;
  // A file's template parsed by an earlier Runtime of the process, while the file is as it was.
  // An in-memory text wins over the file, as ReadAsset has it.
  std::optional<FileStamp> stamp;
  std::string file;
  if (!self.memory_.count(*key)) {
    file = (self.root_ / (*key + std::string(kJson))).string();
    stamp = StampOf(file);
    if (stamp)
      if (auto shared = SharedTemplates::Get().Find(file, *stamp)) {
        self.prefabs_[*key] = {shared, true};
        return shared;
      }
  }
  auto text = self.ReadAsset(*key);
  if (!text) {
    Log::Error("Prefab not found: " + *key);
    return nullptr;
  }
  auto prefab = Prefab::Parse(*key, *text);
  if (!prefab) {
    Log::Error("Prefab could not be read: " + *key);
    return nullptr;
  }
  // The stamp was taken before the read: a file written meanwhile is read again next time.
  if (stamp) SharedTemplates::Get().Keep(file, *stamp, prefab);
  self.prefabs_[*key] = {prefab, stamp.has_value()};
  return prefab;
}

void Resources::ForgetSharedTemplates() {
  SharedTemplates::Get().Clear();
}

bool Resources::Gives(const Prefab& prefab) {
  Resources& self = Current();
  const std::string& key = prefab.path();
  if (auto it = self.prefabs_.find(key); it != self.prefabs_.end())
    return it->second.prefab.get() == &prefab;
  if (self.memory_.count(key)) return false;
  const std::string file = (self.root_ / (key + std::string(kJson))).string();
  const std::optional<FileStamp> stamp = StampOf(file);
  if (!stamp) return false;
  std::shared_ptr<const Prefab> shared = SharedTemplates::Get().Find(file, *stamp);
  if (shared.get() != &prefab) return false;
  // Loaded as LoadPrefab would have it.
  self.prefabs_[key] = {std::move(shared), true};
  return true;
}

bool Resources::Exists(const std::string& path) {
  Resources& self = Current();
  auto key = Normalize(path);
  if (!key) return false;
  if (self.memory_.count(*key)) return true;
  std::error_code ec;
  return fs::is_regular_file(self.root_ / (*key + std::string(kJson)), ec);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  Resources& self = Current();
  auto key = Normalize(path);
  if (key) {
    if (auto text = self.ReadAsset(*key)) return text;
    // A text file with its own extension ("Texts/Rivals.txt").
    if (auto clean = Clean(path); clean && fs::path(*clean).has_extension())
      if (auto text = files::ReadFile(self.root_ / *clean)) return std::move(*text);
  }
  Log::Warning("Resource not found: \"" + path + "\"");
  return std::nullopt;
}

std::string Resources::ResolveFile(const std::string& path) {
  Resources& self = Current();
  auto clean = Clean(path);
  if (!clean || clean->empty()) return {};
  std::error_code ec;
  fs::path file = self.root_ / *clean;
  return fs::is_regular_file(file, ec) ? file.string() : std::string();
}

std::vector<ResourceEntry> Resources::List(const std::string& folder) {
  Resources& self = Current();
  std::vector<ResourceEntry> out;
  auto clean = Clean(folder);
  if (!clean) return out;
  std::set<std::pair<std::string, ResourceEntry::Kind>> seen;
  auto add = [&](std::string name, ResourceEntry::Kind kind) {
    if (name.empty() || name[0] == '.') return;  // hidden files such as .gitkeep
    if (seen.emplace(name, kind).second) out.push_back({std::move(name), kind});
  };
  std::error_code ec;
  fs::path dir = clean->empty() ? self.root_ : self.root_ / *clean;
  if (fs::is_directory(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::string name = entry.path().filename().string();
      if (entry.is_directory(ec))
        add(name, ResourceEntry::Kind::Folder);
      else if (EndsWith(name, kJson))
        add(name.substr(0, name.size() - kJson.size()), ResourceEntry::Kind::Asset);
      else
        add(name, ResourceEntry::Kind::File);
    }
  }
  std::string prefix = clean->empty() ? std::string() : *clean + "/";
  for (const auto& [key, text] : self.memory_) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = key.substr(prefix.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos)
      add(rest, ResourceEntry::Kind::Asset);
    else
      add(rest.substr(0, slash), ResourceEntry::Kind::Folder);
  }
  std::sort(out.begin(), out.end(), [](const ResourceEntry& a, const ResourceEntry& b) {
    return a.name != b.name ? a.name < b.name : a.kind < b.kind;
  });
  return out;
}

std::vector<std::string> Resources::ListAssets(const std::string& folder) {
  std::vector<std::string> out;
  auto clean = Clean(folder);
  if (!clean) return out;
  for (auto& entry : List(folder))
    if (entry.kind == ResourceEntry::Kind::Asset)
      out.push_back(clean->empty() ? entry.name : *clean + "/" + entry.name);
  return out;
}

void Resources::AddText(const std::string& path, std::string text) {
  Resources& self = Current();
  auto key = Normalize(path);
  if (!key) {
    Log::Error("Resource path is not valid: \"" + path + "\"");
    return;
  }
  self.memory_[*key] = std::move(text);
  // Copies made from now on use the new text; configuration records already handed out stay.
  self.prefabs_.erase(*key);
  Prefab::ForgetExpansions();
}

void Resources::UnloadUnusedAssets() {
  Resources& self = Current();
  // A prefab's expansion holds the prefabs nested in it, so dropping one can leave others
  // unused: repeat until nothing more goes.
  // The process-wide cache's hold on a file's template does not count.
  while (std::erase_if(self.prefabs_, [](const auto& entry) {
           return entry.second.prefab.use_count() == (entry.second.shared ? 2 : 1);
         }) > 0) {
  }
}

}  // namespace ss
