// FFmpeg's libraries (libavformat, libavcodec, libswscale, libavutil and the hundred-odd
// libraries they pull in) are not linked into the game: they are opened when the first
// promotion video is opened, so a start-up that plays no video never loads them. Each call the
// decoder makes goes through this table, whose entries have the types of FFmpeg's own
// declarations. Included only by the decoder's .cpp files (it brings FFmpeg's headers).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Result.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace ss {

struct VideoLibraries {
#define SS_VIDEO_FUNCTIONS(X)      \
  X(av_strerror)                   \
  X(av_log_set_level)              \
  X(av_dict_set_int)               \
  X(av_dict_free)                  \
  X(av_frame_alloc)                \
  X(av_frame_free)                 \
  X(av_frame_unref)                \
  X(avutil_version)                \
  X(av_packet_alloc)               \
  X(av_packet_free)                \
  X(av_packet_unref)               \
  X(avcodec_alloc_context3)        \
  X(avcodec_free_context)          \
  X(avcodec_parameters_to_context) \
  X(avcodec_open2)                 \
  X(avcodec_send_packet)           \
  X(avcodec_receive_frame)         \
  X(avcodec_flush_buffers)         \
  X(avcodec_version)               \
  X(avformat_open_input)           \
  X(avformat_close_input)          \
  X(avformat_find_stream_info)     \
  X(av_find_best_stream)           \
  X(av_read_frame)                 \
  X(av_seek_frame)                 \
  X(avformat_version)              \
  X(sws_getCachedContext)          \
  X(sws_scale)                     \
  X(sws_freeContext)               \
  X(swscale_version)
#define SS_VIDEO_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
  SS_VIDEO_FUNCTIONS(SS_VIDEO_FUNCTION_POINTER)
#undef SS_VIDEO_FUNCTION_POINTER

  // The libraries this build was compiled against, by the names the loader knows them by
  // (libavutil.so.57, ...), in the order they are opened.
  static std::vector<std::string> DefaultFiles();

  // Opened on the first call, from DefaultFiles; later calls give the same table, or the same
  // reason (logged once as a warning): promotion videos are then left out.
  static Result<const VideoLibraries*> Get();
  // Tests: the next Get opens these files instead (DefaultFiles when empty), as on a machine
  // that has only them. A table given out before stays valid.
  static void UseFilesForTests(std::vector<std::string> files);

  // Opens these files (a name the loader looks up, or a path) and finds every function in them;
  // the reason names the file or function that is missing or of another major version than
  // the headers'. What it opened stays open for the life of the process.
  static Result<VideoLibraries> Open(const std::vector<std::string>& files);
};

}  // namespace ss
