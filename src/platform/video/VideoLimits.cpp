// The size limit of a promotion video's frames, the same whichever decoder the build has.
#include <string>

#include "platform/video/VideoDecoder.h"

namespace ss {

std::string VideoDecoder::RefusalOfSize(long long width, long long height) {
  if (width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels) return {};
  return "frames of " + std::to_string(width) + "x" + std::to_string(height) +
         " are over the limit of " + std::to_string(kMaxSide) + " a side and " +
         std::to_string(kMaxPixels) + " pixels";
}

}  // namespace ss
