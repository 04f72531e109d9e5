// FFmpeg's libraries are opened when the first video is, not with the game: the table of its
// functions is whole when they are there, and a library that is missing, or one that is not
// FFmpeg's, gives a reason that names it instead of a crash.
#include "platform/video/VideoLibraries.h"

#include <gtest/gtest.h>

#include <string>

namespace ss::test {
namespace {

TEST(VideoLibrariesTest, TheInstalledLibrariesGiveEveryFunctionOnce) {
  const std::vector<std::string> files = VideoLibraries::DefaultFiles();
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files.front().rfind("libavutil.so.", 0), 0u);
  EXPECT_EQ(files.back().rfind("libavformat.so.", 0), 0u);
  auto first = VideoLibraries::Get();
  ASSERT_TRUE(first) << first.error();
  const VideoLibraries& av = **first;
#define SS_EXPECT_FOUND(name) EXPECT_NE(av.name, nullptr) << #name;
  SS_VIDEO_FUNCTIONS(SS_EXPECT_FOUND)
#undef SS_EXPECT_FOUND
  EXPECT_EQ(av.avcodec_version() >> 16, static_cast<unsigned>(LIBAVCODEC_VERSION_MAJOR));
  auto again = VideoLibraries::Get();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
}

TEST(VideoLibrariesTest, AMissingOrForeignLibraryIsRefusedWithItsName) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", {"libavutil-not-here.so.57"}, "cannot load libavutil-not-here.so.57"},
      {"missing after good ones",
       {VideoLibraries::DefaultFiles()[0], "libavformat-not-here.so.59"},
       "cannot load libavformat-not-here.so.59"},
      // The C library is there but holds none of FFmpeg's functions.
      {"not FFmpeg", {"libc.so.6"}, "no function av_strerror in libc.so.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = VideoLibraries::Open(c.files);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find(c.reason), std::string::npos) << opened.error();
  }
}

}  // namespace
}  // namespace ss::test
