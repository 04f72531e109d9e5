// Asks the driver of the current OpenGL context how much graphics memory it has. Internal to
// platform/window.
#pragma once

struct SDL_Window;

namespace ss {

// Megabytes, from the first way the driver offers: GL_NVX_gpu_memory_info (dedicated memory),
// GL_ATI_meminfo (free memory for buffers), Mesa's GLX_MESA_query_renderer (video memory);
// 0 when it offers none.
int QueryGraphicsMemoryMegabytes(SDL_Window* window);

}  // namespace ss
