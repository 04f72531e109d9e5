#include "platform/window/GraphicsMemory.h"

// X11 and GLX come in only here: their macros (None, Bool, Status) would clash elsewhere.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace ss {

namespace {

// Mesa's renderer query, only where the context is a GLX one (an X11 window without EGL).
int MesaVideoMemory(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  Display* display = info.info.x11.display;
  if (!display || !epoxy_has_glx(display) || !glXGetCurrentContext()) return 0;
  if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer"))
    return 0;
  unsigned int megabytes = 0;
  if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes)) return 0;
  return static_cast<int>(megabytes);
#else
  (void)window;
  return 0;
#endif
}

}  // namespace

int QueryGraphicsMemoryMegabytes(SDL_Window* window) {
  if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
    GLint kilobytes = 0;
    glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kilobytes);
    if (kilobytes > 0) return kilobytes / 1024;
  }
  if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
    GLint free[4] = {0, 0, 0, 0};  // total free, largest free block, auxiliary: kilobytes
    glGetIntegerv(GL_VBO_FREE_MEMORY_ATI, free);
    if (free[0] > 0) return free[0] / 1024;
  }
  return MesaVideoMemory(window);
}

}  // namespace ss
