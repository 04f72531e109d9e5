// The icon atlas the build makes from the SVG sources in assets/Resources/Icons: one picture
// and an index of named cells. An Image whose sprite is "Icons/NAME" draws that cell.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Math.h"

namespace ss {

class IconAtlas {
 public:
  static constexpr std::string_view kPrefix = "Icons/";

  // The build's atlas, read on first use; empty (logged once) when it cannot be read.
  static const IconAtlas& Get();
  // An atlas from its index file (the picture named beside it); null, logged, when the index
  // is missing or malformed or names a cell outside its picture.
  static std::unique_ptr<IconAtlas> Load(const std::string& indexFile);

  static bool IsIcon(std::string_view sprite) {
    return sprite.substr(0, kPrefix.size()) == kPrefix;
  }
  // The cell of "Icons/NAME" in texture coordinates (0 to 1, v up); none for other sprites
  // and for names the atlas does not hold.
  std::optional<Rect> Find(std::string_view sprite) const;
  const std::string& picture() const { return picture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::map<std::string, Rect, std::less<>>& cells() const {
    return cells_;
  }  // pixels, top first

 private:
  std::string picture_;
  int width_ = 0, height_ = 0;
  std::map<std::string, Rect, std::less<>> cells_;
};

}  // namespace ss
