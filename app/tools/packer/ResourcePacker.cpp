/*
 * Collects the JSON assets below the resources folder, makes an Entry of each one that belongs in
 * the index and renders the entries as text. PackResources sorts the files, then takes them one at
 * a time: ReadExplicit gets what the asset says of itself, LeadingNumber is asked only when that
 * held no "ids", and the checks for listed folders and shared ids come last. Errors gather across
 * files, so one run can report several, and a single one means no text is rendered. WriteIfChanged
 * stands apart and takes finished text.
 */
#include "app/tools/packer/ResourcePacker.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/Files.h"

namespace ss::tools {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

struct Entry {
  std::string path, dire, name;
  std::vector<std::string> tags;
  std::vector<std::int32_t> ids;
};

// Looks at every part of the path, so "Game/.old/3_a.json" is skipped as well as ".a.json". The
// path must be relative to the resources folder, or a dot folder above it would hide everything.
bool Hidden(const fs::path& relative) {
  for (const auto& part : relative)
    if (!part.empty() && part.string()[0] == '.') return true;
  return false;
}

// The closing slash makes a prefix test stop at a whole folder name: "Game" becomes "Game/", which
// "Games/" does not start with. The empty name of the root becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// The explicit index member of an asset, checked. Errors go to `errors` with the file's name.
struct Explicit {
  bool present = false;
  bool byPath = false;
  // Tells an empty "ids" list from an absent one; only the absent one lets the file name supply
  // the id.
  bool hasIds = false;
  std::vector<std::int32_t> ids;
  std::vector<std::string> tags;
};

// Returns false only after adding a message to errors. A document without "$index", or one that is
// no object, gives true and leaves out at its defaults.
bool ReadExplicit(const json& document, const std::string& file, Explicit& out,
                  std::vector<std::string>& errors) {
  if (!document.is_object()) return true;
  auto it = document.find("$index");
  if (it == document.end()) return true;
  out.present = true;
  const json& index = *it;
  auto refuse = [&](const std::string& why) {
    errors.push_back(file + ": \"$index\" " + why +
                     R"( (expected {"ids": [numbers], "tags": [texts]} or {"byPath": true}))");
    return false;
  };
  if (!index.is_object()) return refuse("is not an object");
  for (auto member = index.begin(); member != index.end(); ++member) {
    const std::string& key = member.key();
    const json& value = member.value();
    if (key == "ids") {
      if (!value.is_array()) return refuse("\"ids\" is not an array");
      for (const json& id : value) {
        // The unsigned test catches numbers above the int64 range: 18446744073709551615 read as
        // int64 is -1, which passes the two tests before it.
        if (!id.is_number_integer() || id.get<std::int64_t>() < INT32_MIN ||
            id.get<std::int64_t>() > INT32_MAX ||
            (id.is_number_unsigned() && id.get<std::uint64_t>() > INT32_MAX))
          return refuse("\"ids\" holds " + id.dump() + ", which is no 32-bit whole number");
        out.ids.push_back(static_cast<std::int32_t>(id.get<std::int64_t>()));
      }
      out.hasIds = true;
    } else if (key == "tags") {
      if (!value.is_array()) return refuse("\"tags\" is not an array");
      for (const json& tag : value) {
        if (!tag.is_string()) return refuse("\"tags\" holds " + tag.dump() + ", which is no text");
        out.tags.push_back(tag.get<std::string>());
      }
    } else if (key == "byPath") {
      if (!value.is_boolean()) return refuse("\"byPath\" is not true or false");
      out.byPath = value.get<bool>();
    } else {
      // Refused rather than skipped, so a misspelt member such as "id" does not quietly lose its
      // value.
      return refuse("has the unknown member \"" + key + "\"");
    }
  }
  return true;
}

// The number a file name starts with. False (with `why`) when it is too large for an id.
bool LeadingNumber(const std::string& name, std::optional<std::int32_t>& id, std::string& why) {
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  // No digits is no error: "Boy" leaves id empty, while "3_Boy" has one digit and gives 3.
  if (digits == 0) return true;
  std::int32_t value = 0;
  // from_chars reports 2147483648 as out of range instead of wrapping it.
  auto [end, ec] = std::from_chars(name.data(), name.data() + digits, value);
  if (ec != std::errc() || end != name.data() + digits) {
    why = "the number at the start of its name is too large for an id";
    return false;
  }
  id = value;
  return true;
}

std::string Render(const PackOptions& options, const std::vector<Entry>& entries) {
  // One line per file, so a change to the assets shows as a change of a few lines.
  std::string out = "{\n  \"version\": 1,\n  \"justFilesWithId\": ";
  out += options.justFilesWithId ? "true" : "false";
  out += ",\n  \"files\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // ordered_json keeps the members in the order they are set here; plain json would sort them by
    // name.
    ordered_json file;
    file["path"] = e.path;
    file["dire"] = e.dire;
    file["name"] = e.name;
    file["tags"] = e.tags;
    file["ids"] = e.ids;
    out += i == 0 ? "\n    " : ",\n    ";
    out += file.dump();
  }
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace

PackResult PackResources(const PackOptions& options) {
  PackResult result;
  std::error_code ec;
  if (!fs::is_directory(options.resources, ec)) {
    result.errors.push_back(options.resources.string() + " is not a folder");
    return result;
  }
  std::vector<std::string> listed;
  for (const auto& folder : options.listed) listed.push_back(WithSlash(folder));

  std::vector<fs::path> assets;
  // The error_code forms keep the walk from throwing. A failed step ends the loop and is reported
  // below, since a partial list would give an index with files missing.
  for (auto it = fs::recursive_directory_iterator(options.resources, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    fs::path relative = it->path().lexically_relative(options.resources);
    if (Hidden(relative) || relative.generic_string() == kIndexAsset) continue;
    assets.push_back(relative);
  }
  if (ec) {
    result.errors.push_back("cannot walk " + options.resources.string() + ": " + ec.message());
    return result;
  }
  // Directories are walked in no fixed order; without the sort the same assets could give
  // different text and fail the up-to-date comparison.
  std::sort(assets.begin(), assets.end(), [](const fs::path& a, const fs::path& b) {
    return a.generic_string() < b.generic_string();
  });

  std::vector<Entry> entries;
  std::map<std::pair<std::string, std::int32_t>, std::string> firstWithId;
  for (const fs::path& relative : assets) {
    const std::string file = relative.generic_string();
    Entry entry;
    // "Game/Pets/3_Boy.json" gives name "3_Boy", dire "Game/Pets/" and path "Game/Pets/3_Boy";
    // "Main.json" in the root gives dire "/" and path "Main".
    entry.name = relative.stem().string();
    std::string folder = relative.parent_path().generic_string();
    entry.dire = WithSlash(folder);
    entry.path = folder.empty() ? entry.name : folder + "/" + entry.name;
    const bool isListed = std::any_of(listed.begin(), listed.end(), [&](const std::string& p) {
      return entry.dire.compare(0, p.size(), p) == 0;
    });
    auto text = files::ReadFile(options.resources / relative);
    if (!text) {
      result.errors.push_back(file + ": cannot be read (" + text.error() + ")");
      continue;
    }
    json document = json::parse(*text, nullptr, false, /*ignore_comments=*/true);
    if (document.is_discarded()) {
      if (isListed) {
        result.errors.push_back(file + ": is not JSON");
        continue;
      }
      // Outside the listed folders a broken asset is the resource loader's to report.
      document = json::object();
    }
    Explicit given;
    if (!ReadExplicit(document, file, given, result.errors)) continue;
    // Leaves before ids are looked at, so byPath frees a listed file from needing one and wins
    // over "ids" given beside it.
    if (given.byPath) continue;
    if (given.hasIds) {
      entry.ids = given.ids;
    } else {
      std::optional<std::int32_t> fromName;
      std::string why;
      if (!LeadingNumber(entry.name, fromName, why)) {
        result.errors.push_back(file + ": " + why);
        continue;
      }
      if (fromName) entry.ids.push_back(*fromName);
    }
    entry.tags = given.tags;

    if (entry.ids.empty()) {
      if (isListed) {
        result.errors.push_back(
            file + ": files in the listed folder " + entry.dire +
            " need an id: start the file name with a number (\"3_" + entry.name +
            ".json\") or add \"$index\": {\"ids\": [3]}; a template loaded only by its path says "
            "\"$index\": {\"byPath\": true}");
        continue;
      }
      if (options.justFilesWithId) continue;
    } else {
      // The key joins folder and id, so 3 may be used in both "Game/A/" and "Game/B/". emplace
      // keeps the earlier file on a clash, which lets the message name both.
      auto [it, fresh] = firstWithId.emplace(std::pair(entry.dire, entry.ids.front()), file);
      if (!fresh) {
        result.errors.push_back(file + " and " + it->second + " share the id " +
                                std::to_string(entry.ids.front()) + " in " + entry.dire +
                                "; give one of them another");
        continue;
      }
    }
    entries.push_back(std::move(entry));
  }
  if (!result.errors.empty()) return result;
  result.ok = true;
  result.entries = static_cast<int>(entries.size());
  result.text = Render(options, entries);
  return result;
}

bool WriteIfChanged(const fs::path& file, const std::string& text, bool& changed,
                    std::string& error) {
  changed = false;
  // Equal content returns before the write, leaving the file's modification time alone; a file
  // that cannot be read goes on to be written.
  if (auto existing = files::ReadFile(file); existing && *existing == text) return true;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size());
  if (!atomic_file::Write(file, bytes, error)) return false;
  changed = true;
  return true;
}

}  // namespace ss::tools
