// Writes the resource index asset from the resources folder; run by the build (target
// resource_index). With --check it only says whether the asset is up to date.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/tools/packer/ResourcePacker.h"
#include "platform/base/Files.h"

// Turns the command line into PackOptions, has PackResources build the whole index text in memory,
// then either compares that text with the asset on disk or hands it to WriteIfChanged. Packing
// comes first in both modes, so a refused asset fails --check too and leaves the old index as it
// was. Refused assets, a stale index under --check and a failed write end with exit code 1, which
// a build can stop on.
int main(int argc, char** argv) {
  ss::tools::PackOptions options;
  std::string out;
  bool allFiles = false, check = false;
  CLI::App app{"Writes Configs/ResourceEx.json, the index of the packaged resources"};
  app.add_option("--resources", options.resources, "the Resources folder")->required();
  app.add_option("--out", out,
                 "the index asset to write (default: <resources>/Configs/ResourceEx.json)");
  app.add_option(
      "--listed", options.listed,
      "a folder the game lists; it and everything below it must carry ids (default: Game/)");
  app.add_flag("--all-files", allFiles, "index assets without ids too (justFilesWithId off)");
  app.add_flag("--check", check, "write nothing; fail when the asset is not up to date");
  // The macro returns from main itself on --help or a bad argument, so nothing below runs with
  // half-filled options.
  CLI11_PARSE(app, argc, argv);
  options.justFilesWithId = !allFiles;
  std::filesystem::path target =
      out.empty() ? options.resources / ss::tools::kIndexAsset : std::filesystem::path(out);

  ss::tools::PackResult result = ss::tools::PackResources(options);
  if (!result.ok) {
    for (const auto& error : result.errors) std::cerr << "pack_resources: " << error << "\n";
    std::cerr << "pack_resources: the resource index was not written\n";
    return 1;
  }
  if (check) {
    auto existing = ss::files::ReadFile(target);
    // An asset that is missing or cannot be read counts as out of date.
    if (!existing || *existing != result.text) {
      std::cerr << "pack_resources: " << target.string()
                << " is out of date; build the resource_index target and commit it\n";
      return 1;
    }
    return 0;
  }
  bool changed = false;
  std::string error;
  if (!ss::tools::WriteIfChanged(target, result.text, changed, error)) {
    std::cerr << "pack_resources: " << error << "\n";
    return 1;
  }
  if (changed)
    std::cout << "pack_resources: wrote " << target.string() << " (" << result.entries
              << " files)\n";
  return 0;
}
