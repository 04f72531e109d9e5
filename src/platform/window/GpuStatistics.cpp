/*
 * Brackets GL work between Begin and End with two pipeline-statistics queries, made once in the
 * constructor only where the driver supports them, and keeps the last finished pair of totals.
 */
#include "platform/window/GpuStatistics.h"

#include <epoxy/gl.h>

namespace ss {

namespace {

constexpr GLenum kCounted[2] = {GL_PRIMITIVES_SUBMITTED_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB};

}  // namespace

GpuStatistics::GpuStatistics() {
  available_ =
      epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
  if (available_) glGenQueries(2, queries_);
}

GpuStatistics::~GpuStatistics() {
  if (available_) glDeleteQueries(2, queries_);
}

void GpuStatistics::Begin() {
  if (!available_ || counting_) return;
  for (int i = 0; i < 2; ++i) glBeginQuery(kCounted[i], queries_[i]);
  counting_ = true;
}

void GpuStatistics::End() {
  if (!counting_) return;
  counting_ = false;
  for (GLenum counted : kCounted) glEndQuery(counted);
  GLuint64 results[2] = {0, 0};
  // GL_QUERY_RESULT blocks until the GPU has finished the counted work, so End stalls the calling
  // thread.
  for (int i = 0; i < 2; ++i) glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &results[i]);
  triangles_ = results[0];
  fragments_ = results[1];
}

}  // namespace ss
