// Packs the rasterised icons (one PNG per SVG source, made by rsvg-convert at build time)
// into one texture atlas and writes its index:
//   springshot_iconatlas OUT.png OUT.json ICON.png...
// The index names each icon by its file's stem and gives its cell in pixels, top row first:
//   {"width": W, "height": H, "icons": {"gem": {"x": 0, "y": 0, "w": 192, "h": 192}, ...}}
// Each cell has a clear border, so a mipmapped atlas does not bleed one icon into the next.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/codec/PngFile.h"

namespace {

constexpr int kBorder = 4;
constexpr int kColumns = 8;

struct Icon {
  std::string name;
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT.png OUT.json ICON.png...\n", argv[0]);
    return 2;
  }
  std::vector<Icon> icons;
  int cell = 0;
  for (int i = 3; i < argc; ++i) {
    Icon icon;
    icon.name = std::filesystem::path(argv[i]).stem().string();
    if (!ss::png::Read(argv[i], icon.rgba, icon.width, icon.height)) {
      std::fprintf(stderr, "icon %s cannot be read as a PNG picture\n", argv[i]);
      return 1;
    }
    cell = std::max({cell, icon.width, icon.height});
    icons.push_back(std::move(icon));
  }
  std::sort(icons.begin(), icons.end(),
            [](const Icon& a, const Icon& b) { return a.name < b.name; });
  for (size_t i = 1; i < icons.size(); ++i)
    if (icons[i].name == icons[i - 1].name) {
      std::fprintf(stderr, "two icons are named %s\n", icons[i].name.c_str());
      return 1;
    }

  int pitch = cell + 2 * kBorder;
  int columns = std::min<int>(kColumns, static_cast<int>(icons.size()));
  int rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
  int width = columns * pitch, height = rows * pitch;
  std::vector<unsigned char> atlas(static_cast<size_t>(width) * height * 4, 0);
  nlohmann::json index = {
      {"width", width}, {"height", height}, {"icons", nlohmann::json::object()}};
  for (size_t i = 0; i < icons.size(); ++i) {
    const Icon& icon = icons[i];
    int x0 = static_cast<int>(i % columns) * pitch + kBorder;
    int y0 = static_cast<int>(i / columns) * pitch + kBorder;
    for (int y = 0; y < icon.height; ++y)
      std::copy_n(&icon.rgba[static_cast<size_t>(y) * icon.width * 4], icon.width * 4,
                  &atlas[(static_cast<size_t>(y0 + y) * width + x0) * 4]);
    index["icons"][icon.name] = {{"x", x0}, {"y", y0}, {"w", icon.width}, {"h", icon.height}};
  }
  if (auto written = ss::png::Write(argv[1], atlas, width, height); !written) {
    std::fprintf(stderr, "atlas %s cannot be written: %s\n", argv[1], written.error().c_str());
    return 1;
  }
  std::ofstream json(argv[2], std::ios::trunc);
  json << index.dump(1) << '\n';
  if (!json) {
    std::fprintf(stderr, "index %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
