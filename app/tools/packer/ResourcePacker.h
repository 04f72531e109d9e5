// Builds the resource index asset (Configs/ResourceEx) from the packaged resources folder.
//
// Every JSON asset under a listed folder (by default everything below "Game/", the folders the
// game lists at run time) is an entry; with justFilesWithId off, so is every other asset. An
// entry's ids come from an explicit "$index" member of the asset or, without one, from the
// number its file name starts with ("3_Boy.json" has id 3):
//
//   "$index": {"ids": [3], "tags": ["girl"]}     ids and tags of the entry
//   "$index": {"byPath": true}                   loaded only by its path; not indexed
//
// An asset in a listed folder without an id, two entries of one folder with the same id, and a
// malformed "$index" are refused, each with a message saying what to change.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ss::tools {

inline constexpr const char* kIndexAsset = "Configs/ResourceEx.json";

struct PackOptions {
  std::filesystem::path resources;  // the Resources folder
  std::vector<std::string> listed = {"Game/"};
  bool justFilesWithId = true;
};

struct PackResult {
  bool ok = false;
  std::string text;  // the index asset, when ok
  int entries = 0;
  std::vector<std::string> errors;
};

PackResult PackResources(const PackOptions& options);

// Writes `text` to `file` unless it already holds exactly that; the write is atomic.
bool WriteIfChanged(const std::filesystem::path& file, const std::string& text, bool& changed,
                    std::string& error);

}  // namespace ss::tools
