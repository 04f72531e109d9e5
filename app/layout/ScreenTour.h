// --layout-check: plays the game headless at four window shapes (a small phone 540 x 960, a
// tall phone 1080 x 2340, a tablet 1536 x 2048 and a landscape desktop 1920 x 1080), opens
// every screen and popup the way the game opens it, lets its show animation finish and checks
// its layout (LayoutCheck.h). One line per screen and size; the faults follow their line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "layout/LayoutCheck.h"

namespace ss {

struct TourSize {
  int width = 0, height = 0;
  bool phone = false;
};

// The window shapes the check plays at.
const std::vector<TourSize>& LayoutTourSizes();

struct ScreenReport {
  std::string screen;  // "Popup_Reward (daily)"
  TourSize size;
  bool opened = false;
  std::vector<LayoutFault> faults;
};

// Every screen at one size, in a fresh game of its own (temporary folders, silent, headless),
// on the assets in `assetsDir` (empty: the build's).
std::vector<ScreenReport> TourScreens(const TourSize& size, const std::string& assetsDir = "");

// Runs the tour at every size, printing to `out`; 0 when nothing is wrong, else 1.
int RunLayoutCheck(std::FILE* out, const std::string& assetsDir = "");

}  // namespace ss
