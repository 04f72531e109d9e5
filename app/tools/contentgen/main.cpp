// Writes the game's track content into the resources folder: the factory asset, the racer
// label, characters, balls, trampolines, baskets, the three themes' segment templates (each
// with an End), the destruction effects, the flag set with its pictures, and the campaign
// and challenge level assets (from the level description, a table a person can read).
//
//   springshot_contentgen [RESOURCES_DIR [LEVELS]]
//     RESOURCES_DIR  default: assets/Resources
//     LEVELS         the level description; default: app/tools/contentgen/Campaign.txt
//
// Layer numbers come from Configs/PhysicsSettings.json in that folder, by name. The output is
// the same on every run; rerun the resource index packer afterwards. Every shape is a
// primitive mesh with a colour, so any renderer can draw it. One file per content kind.
#include <cstdio>

#include "Content.h"

using namespace contentgen;

int main(int argc, char** argv) {
  gRoot = argc > 1 ? fs::path(argv[1]) : fs::path("assets/Resources");
  if (!ReadLayers()) {
    std::fprintf(stderr, "contentgen: cannot read the layers of %s\n",
                 (gRoot / "Configs/PhysicsSettings.json").string().c_str());
    return 1;
  }
  WriteFactory();
  WriteHud();
  WriteEffects();
  WriteCharacters();
  WriteBalls();
  WriteTrampolines();
  WriteBaskets();
  for (int t = 0; t < ThemeCount(); ++t) WriteSegments(t);
  WriteFlags();
  WriteLevels(argc > 2 ? fs::path(argv[2]) : fs::path("app/tools/contentgen/Campaign.txt"));
  std::printf("contentgen: wrote %d assets under %s\n", SavedFiles(), gRoot.string().c_str());
  return 0;
}
