// The driver's verdict on program blobs before they ship: the shader package
// builder calls it for every program it packs.

#include "Platform/D3D9/D3DX9Shader.h"

#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/D3D9GLPipeline.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// The stage that stands in for a missing pixel program: it reads no varying.
const char* const kColourOnlyPixelStage =
    "#version 330 core\nlayout(location = 0) out vec4 d3d_Colour;\nvoid main() { d3d_Colour = vec4(1.0); }\n";

// The line of glsl that a Mesa-style log ("0:12(5): error: ...") names,
// counted as the driver counts it (after the text's last "#line 1"), with
// its text; empty when the log names none.
std::string NamedLine(const std::string& glsl, const std::string& log) {
  const size_t colon = log.find("0:");
  if (colon == std::string::npos) return {};
  char* end = nullptr;
  const unsigned long number = std::strtoul(log.c_str() + colon + 2, &end, 10);
  if (end == log.c_str() + colon + 2 || number == 0) return {};
  size_t at = glsl.rfind("#line 1\n");
  at = at == std::string::npos ? 0 : at + 8;
  for (unsigned long line = 1; line < number && at != std::string::npos; ++line) {
    at = glsl.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= glsl.size()) return "line " + std::to_string(number);
  const size_t stop = glsl.find('\n', at);
  return "line " + std::to_string(number) + ": " + glsl.substr(at, stop == std::string::npos ? stop : stop - at);
}

struct CheckWork {
  const D3D9ProgramBlob* vertex;
  const D3D9ProgramBlob* pixel;
  std::string failure;
  bool ok;
};

void RunCheck(void* data) {
  auto* work = static_cast<CheckWork*>(data);
  if (work->vertex == nullptr) {
    work->ok = D3D9GLPipeline::CompilesAlone(false, work->pixel->m_glsl, &work->failure);
    if (!work->ok) {
      const std::string line = NamedLine(work->pixel->m_glsl, work->failure);
      if (!line.empty()) work->failure = line + "\n" + work->failure;
    }
    return;
  }
  const std::string pixelGlsl = work->pixel != nullptr ? work->pixel->m_glsl : kColourOnlyPixelStage;
  const unsigned program = D3D9GLPipeline::LinkStages(work->vertex->m_glsl, pixelGlsl, &work->failure);
  work->ok = program != 0;
  D3D9GLPipeline::DeleteProgram(program);
  if (work->ok) return;
  // The stage the driver refused names its line in its own text.
  const bool pixelFailed = work->failure.rfind("pixel", 0) == 0;
  const std::string line = NamedLine(pixelFailed ? pixelGlsl : work->vertex->m_glsl, work->failure);
  if (!line.empty()) work->failure = line + "\n" + work->failure;
}

}  // namespace

bool D3D9CheckProgramBlobs(const void* vertexBlob, size_t vertexSize, const void* pixelBlob, size_t pixelSize,
                           std::string* failure) {
  D3D9ProgramBlob vertex, pixel;
  if (vertexBlob != nullptr && !D3D9ReadProgramBlob(vertexBlob, vertexSize, &vertex)) {
    *failure = "the vertex program is not a program blob";
    return false;
  }
  if (pixelBlob != nullptr && !D3D9ReadProgramBlob(pixelBlob, pixelSize, &pixel)) {
    *failure = "the pixel program is not a program blob";
    return false;
  }
  if (vertexBlob == nullptr && pixelBlob == nullptr) {
    *failure = "no program to check";
    return false;
  }
  // One context for the process, made on first use; kept to the end (its
  // teardown at exit would race the driver's own).
  static std::mutex s_lock;
  static D3D9GLContext* s_context = nullptr;
  static std::string s_contextFailure;
  std::lock_guard<std::mutex> hold(s_lock);
  if (s_context == nullptr && s_contextFailure.empty()) {
    std::unique_ptr<D3D9GLContext> made = D3D9GLContext::Create(&s_contextFailure);
    if (made == nullptr && s_contextFailure.empty()) s_contextFailure = "no OpenGL context";
    s_context = made.release();
  }
  if (s_context == nullptr) {
    *failure = "cannot check the programs with the driver: " + s_contextFailure;
    return false;
  }
  CheckWork work{vertexBlob != nullptr ? &vertex : nullptr, pixelBlob != nullptr ? &pixel : nullptr, {}, false};
  if (!s_context->RunCurrent(RunCheck, &work)) {
    *failure = "cannot make the OpenGL context current to check the programs";
    return false;
  }
  if (!work.ok) *failure = work.failure;
  return work.ok;
}
