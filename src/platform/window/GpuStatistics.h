// What the GPU was given and did between Begin and End, where the driver reports it (the
// GL_ARB_pipeline_statistics_query extension, which Mesa's software renderers have): the
// triangles submitted (every pass counted, the shadow map's too) and the fragment-shader
// invocations. For benchmarks; needs the window's OpenGL context current for its whole life.
#pragma once

#include <cstdint>

namespace ss {

class GpuStatistics {
 public:
  GpuStatistics();
  ~GpuStatistics();
  GpuStatistics(const GpuStatistics&) = delete;
  GpuStatistics& operator=(const GpuStatistics&) = delete;

  // False when the driver does not count (then Begin and End do nothing and the counts are 0).
  bool available() const { return available_; }
  void Begin();
  // Ends the counting and waits for its results.
  void End();
  uint64_t triangles() const { return triangles_; }
  uint64_t fragments() const { return fragments_; }

 private:
  bool available_ = false;
  bool counting_ = false;
  unsigned queries_[2] = {0, 0};
  uint64_t triangles_ = 0, fragments_ = 0;
};

}  // namespace ss
