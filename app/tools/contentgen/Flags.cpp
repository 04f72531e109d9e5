// The flag set: pictures of made-up places and their flag assets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Content.h"
#include "platform/codec/PngFile.h"

namespace contentgen {

// Flags of made-up places: stripes and a disc, 60 by 40 pixels.
void WriteFlags() {
  struct Flag {
    const char* name;
    Rgb a, b, c;
    bool vertical, disc;
  };
  const Flag flags[] = {
      {"Sunland", {0.9, 0.2, 0.2}, {1, 1, 1}, {0.9, 0.2, 0.2}, false, true},
      {"Seaport", {0.1, 0.3, 0.7}, {1, 1, 1}, {0.1, 0.6, 0.9}, false, false},
      {"Greenvale", {0.1, 0.6, 0.3}, {1, 1, 1}, {0.95, 0.6, 0.1}, true, false},
      {"Redrock", {0.7, 0.1, 0.1}, {0.95, 0.8, 0.2}, {0.7, 0.1, 0.1}, true, true},
      {"Frostfell", {1, 1, 1}, {0.2, 0.5, 0.9}, {1, 1, 1}, false, true},
      {"Duneshire", {0.95, 0.8, 0.4}, {0.6, 0.35, 0.15}, {0.1, 0.5, 0.3}, false, false},
      {"Violetta", {0.5, 0.2, 0.7}, {1, 1, 1}, {0.5, 0.2, 0.7}, true, false},
      {"Orchard", {0.1, 0.1, 0.1}, {0.9, 0.2, 0.2}, {0.95, 0.8, 0.1}, false, false}};
  constexpr int W = 60, H = 40;
  // The pictures do not go through Save, which would make their folder, so it is made here.
  fs::create_directories(gRoot / "Flags");
  int id = 0;
  for (const Flag& f : flags) {
    std::vector<uint8_t> pixels(W * H * 3);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // Integer division splits the side into bands 0 to 2. Across 60 pixels each band is 20
        // wide; down 40 rows they are 14, 13 and 13 high.
        const int band = f.vertical ? x * 3 / W : y * 3 / H;
        Rgb c = band == 0 ? f.a : band == 1 ? f.b : f.c;
        // The half pixel measures from pixel centres, so columns 29 and 30 lie at -0.5 and 0.5 and
        // the disc comes out symmetric.
        const double dx = x - W / 2.0 + 0.5, dy = y - H / 2.0 + 0.5;
        // The radius is 8, so the disc covers rows 12 to 27. On horizontal stripes it spills past
        // the middle band (rows 14 to 26) and swaps colour there to stay visible.
        if (f.disc && dx * dx + dy * dy < 64) c = band == 1 ? f.a : f.b;
        uint8_t* p = &pixels[(y * W + x) * 3];
        // Adding 0.5 rounds to nearest; a channel of 1 gives 255.5, cut to 255. Channels must stay
        // within 0 to 1 to fit the byte.
        p[0] = static_cast<uint8_t>(c.r * 255 + 0.5);
        p[1] = static_cast<uint8_t>(c.g * 255 + 0.5);
        p[2] = static_cast<uint8_t>(c.b * 255 + 0.5);
      }
    }
    const std::string picture = std::string("Flags/") + f.name;
    const std::string file = (gRoot / (picture + ".png")).string();
    if (auto written = ss::png::Write(file, pixels, W, H, 3); !written) {
      std::fprintf(stderr, "contentgen: flag picture not written: %s\n", written.error().c_str());
      std::exit(1);
    }
    // The number is the flag's place in the table, as in "0_Sunland", so reordering the table
    // renames the assets.
    Save("Game/Flags/" + std::to_string(id++) + "_" + f.name, {{"sprite", picture + ".png"}});
  }
}

}  // namespace contentgen
