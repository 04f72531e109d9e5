#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <spawn.h>

#include <cerrno>

#include <memory>
#include <utility>

namespace ss::web {

namespace {

struct Loop {
  std::function<bool(float)> frame;
  double last = 0;
};

void Tick(void* user) {
  auto* loop = static_cast<Loop*>(user);
  const double now = emscripten_get_now();
  double seconds = (now - loop->last) / 1000.0;
  loop->last = now;
  if (seconds <= 0 || seconds > 0.25) seconds = 1.0 / 60;
  if (!loop->frame(static_cast<float>(seconds))) {
    emscripten_cancel_main_loop();
    delete loop;
  }
}

}  // namespace

void RunFrameLoop(std::function<bool(float seconds)> frame) {
  auto* loop = new Loop{std::move(frame), emscripten_get_now()};
  // 0: the browser's animation frame rate; no simulated infinite loop, so the caller returns.
  emscripten_set_main_loop_arg(Tick, loop, 0, 0);
}

double Now() {
  return emscripten_get_now();
}

void FirstFrameShown() {
  EM_ASM({
    if (Module.onFirstFrame) Module.onFirstFrame();
  });
}

void ShowStopped(const std::string& message) {
  EM_ASM(
      {
        if (Module.onStopped) Module.onStopped(UTF8ToString($0));
      },
      message.c_str());
}

bool OpenInNewTab(const std::string& url) {
  // A tab opened without a way back to this page: the browser tells nothing more.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return true;
}

void SaveStorage() {
  EM_ASM({
    if (Module.saveStorage) Module.saveStorage();
  });
}

}  // namespace ss::web

// A page starts no programs: App's launcher is never used there (the page's main gives App
// an opener of its own), and the C library has no posix_spawnp to link it with.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
