/*
 * Carries shader constants from C++ values to the Direct3D 9 device, and builds the matrices and
 * compile requests that go with them. Stage functions look up a constant's register in the current
 * vertex or pixel program and copy the values into a staging array; CommitSpans later sends one
 * register span per program type. The program must therefore be current before staging and still
 * be current at the commit. Matrices use row vectors and are staged by column. What a program
 * lacks is skipped silently, so callers need no test per constant.
 */
#include "QXShader/Shaders/QXShaderStaging.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXVertexShader.h"

namespace QXShaderStaging {

IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

// The first register of a constant of the current program, or -1 when the program lacks it.
int32_t VertexRegister(uint32_t index) {
  QXVertexShader* program = QXShader::GetCurrentVertexShader();
  if (program == nullptr || index >= QXVertexShader::kConstantCount) return -1;
  const uint16_t value = program->m_ausConstants[index];
  // The table entry counts floats, four to a register, so an entry of 20 means register 5. The
  // stage functions multiply by four again to index the staging array.
  return value == QXVertexShader::kAbsentConstant ? -1 : value >> 2;
}
int32_t PixelRegister(uint32_t index) {
  QXPixelShader* program = QXShader::GetCurrentPixelShader();
  if (program == nullptr || index >= QXPixelShader::kConstantCount) return -1;
  const uint16_t value = program->m_ausConstants[index];
  return value == QXPixelShader::kAbsentConstant ? -1 : value >> 2;
}

// Copies whole registers, so values must hold registers * 4 floats. With first = 10 and registers
// = 3, floats 40 to 51 are written. A block that would run past the staging array is dropped
// entirely, not cut.
void StageVertex(uint32_t index, const float* values, uint32_t registers) {
  const int32_t first = VertexRegister(index);
  if (first < 0 || uint32_t(first) + registers > QXShader::kVertexStagingRegisters) return;
  std::memcpy(QXShader::GetVertexStaging() + first * 4, values, registers * 4 * sizeof(float));
}
// The pixel counterpart, with its own staging array and register limit.
void StagePixel(uint32_t index, const float* values, uint32_t registers) {
  const int32_t first = PixelRegister(index);
  if (first < 0 || uint32_t(first) + registers > QXShader::kPixelStagingRegisters) return;
  std::memcpy(QXShader::GetPixelStaging() + first * 4, values, registers * 4 * sizeof(float));
}

// The sampler stage of a sampler of the current pixel program (or -1).
int32_t SamplerStage(uint32_t sampler) {
  QXPixelShader* program = QXShader::GetCurrentPixelShader();
  if (program == nullptr || sampler >= QXPixelShader::kSamplerCount) return -1;
  const uint8_t stage = program->m_aucSamplers[sampler];
  return stage == QXPixelShader::kAbsentSampler ? -1 : stage;
}


void Filter(uint32_t sampler, uint32_t mode) {
  const int32_t stage = SamplerStage(sampler);
  // The mode belongs to the stage, which can differ between programs, so a filter has to be set
  // again after the pixel program changes.
  if (stage >= 0) QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), mode);
}




// The world matrix of a transform (row vectors), positions relative to offset.
Matrix WorldMatrix(const NiTransform& world, const NiPoint3& offset) {
  Matrix w;
  // Row and column are swapped on reading: the engine's rotation is for column vectors, and this
  // matrix is for row vectors.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) w.m[r][c] = world.m_Rotate.GetEntry(c, r) * world.m_fScale;
  // With a translation of 5000 and an offset of 4990 the matrix holds 10. View() has no
  // translation, so the offset has to be the camera position if the result is to be combined with
  // it.
  w.m[3][0] = world.m_Translate.x - offset.x;
  w.m[3][1] = world.m_Translate.y - offset.y;
  w.m[3][2] = world.m_Translate.z - offset.z;
  w.m[3][3] = 1.0f;
  return w;
}

// Only rotates; the camera position is not in the matrix, so positions must already be relative to
// it. Without a current camera the result is the identity.
Matrix View() {
  Matrix view = Matrix::Identity();
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  if (camera == nullptr) return view;
  const NiPoint3 right = camera->GetWorldRightVector(), up = camera->GetWorldUpVector(),
                 direction = camera->GetWorldDirection();
  const float axes[3][3] = {{right.x, right.y, right.z}, {up.x, up.y, up.z}, {direction.x, direction.y, direction.z}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) view.m[r][c] = axes[c][r];
  // Right, up and direction become columns, so multiplying a row vector by the matrix gives its
  // dot product with each axis: x to the right, y up, z forward.
  return view;
}

Matrix Projection() {
  Matrix projection = Matrix::Identity();
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  if (camera == nullptr) return projection;
  const NiFrustum& f = camera->GetViewFrustum();
  const float width = f.m_fRight - f.m_fLeft, height = f.m_fTop - f.m_fBottom, depth = f.m_fFar - f.m_fNear;
  // An empty frustum would divide by zero below; the identity is returned instead.
  if (width == 0.0f || height == 0.0f || depth == 0.0f) return projection;
  // Starts again from a default matrix, because the identity's 1 in m[3][3] would spoil the
  // perspective case, where w must be the view depth alone.
  projection = Matrix();
  projection.m[0][0] = 2.0f / width;
  projection.m[1][1] = 2.0f / height;
  if (f.m_bOrtho) {
    // Shifts an off-centre frustum. With left 0 and right 4 the scale is 0.5 and the shift -1, so
    // x = 0 lands on -1 and x = 4 on 1.
    projection.m[3][0] = -(f.m_fLeft + f.m_fRight) / width;
    projection.m[3][1] = -(f.m_fTop + f.m_fBottom) / height;
    projection.m[2][2] = 1.0f / depth;
    projection.m[3][2] = -f.m_fNear / depth;
    projection.m[3][3] = 1.0f;
  } else {
    // The shift sits in the z row, because the later division by w, which equals z, turns it back
    // into a constant.
    projection.m[2][0] = -(f.m_fLeft + f.m_fRight) / width;
    projection.m[2][1] = -(f.m_fTop + f.m_fBottom) / height;
    // Maps near to 0 and far to 1 after the division. With near 10 and far 110 the two terms are
    // 1.1 and -11: z = 10 gives 0 / 10 = 0, and z = 110 gives 110 / 110 = 1.
    projection.m[2][2] = f.m_fFar / depth;
    projection.m[3][2] = -f.m_fNear * f.m_fFar / depth;
    projection.m[2][3] = 1.0f;
  }
  return projection;
}

// With row vectors the left matrix applies first, so the order must stay view, then projection.
Matrix ViewProjection() { return View() * Projection(); }

// Stages the columns of matrix (count of them) at a vertex constant: the transposed matrix.
void StageColumns(uint32_t index, const Matrix& matrix, uint32_t count) {
  // Has room for four columns, so count must not exceed 4. Each register gets one column from top
  // to bottom, which puts the translation of row 3 into its fourth component; a count of 3 fills
  // three registers.
  float columns[16];
  for (uint32_t c = 0; c < count; ++c)
    for (int r = 0; r < 4; ++r) columns[c * 4 + r] = matrix.m[r][c];
  StageVertex(index, columns, count);
}

void StagePixelColumns(uint32_t index, const Matrix& matrix, uint32_t count) {
  float columns[16];
  for (uint32_t c = 0; c < count && c < 4; ++c)
    for (int r = 0; r < 4; ++r) columns[c * 4 + r] = matrix.m[r][c];
  StagePixel(index, columns, count);
}

// The inverse of a rotation-scale-translation transform applied to a world point.
NiPoint3 ToModel(const NiTransform& world, const NiPoint3& point) {
  // Undoes the transform in reverse order: translation, rotation, scale. The transposed rotation
  // serves as its inverse, which holds only for a pure rotation. With no rotation, translation x =
  // 100 and scale 2, a point at x = 110 gives 5.
  const NiPoint3 d = point - world.m_Translate;
  // A scale of 0 has no inverse; the result is then the zero point and not a division by zero.
  const float scale = world.m_fScale != 0.0f ? 1.0f / world.m_fScale : 0.0f;
  NiPoint3 out;
  out.x = (world.m_Rotate.GetEntry(0, 0) * d.x + world.m_Rotate.GetEntry(1, 0) * d.y + world.m_Rotate.GetEntry(2, 0) * d.z) * scale;
  out.y = (world.m_Rotate.GetEntry(0, 1) * d.x + world.m_Rotate.GetEntry(1, 1) * d.y + world.m_Rotate.GetEntry(2, 1) * d.z) * scale;
  out.z = (world.m_Rotate.GetEntry(0, 2) * d.x + world.m_Rotate.GetEntry(1, 2) * d.y + world.m_Rotate.GetEntry(2, 2) * d.z) * scale;
  return out;
}
// A world direction in model space (rotation only).
NiPoint3 DirectionToModel(const NiTransform& world, const NiPoint3& direction) {
  // Works on a copy with translation and scale neutralised, so ToModel only rotates and the
  // direction keeps its length.
  NiTransform rotation = world;
  rotation.m_Translate = NiPoint3(0.0f, 0.0f, 0.0f);
  rotation.m_fScale = 1.0f;
  return ToModel(rotation, direction);
}

NiPoint3 Normalised(const NiPoint3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged, so callers cannot rely on unit length for such input.
  return length > 0.0f ? NiPoint3(v.x / length, v.y / length, v.z / length) : v;
}

// A size given by the caller wins; 0 means take the count from the current program. The result is
// at least 1, so a constant that is present takes up a register in the span.
uint32_t VertexRegisters(uint32_t index, uint32_t size) {
  QXVertexShader* program = QXShader::GetCurrentVertexShader();
  if (size == 0 && program != nullptr && index < QXVertexShader::kConstantCount)
    size = program->m_aucConstantRegisters[index];
  return std::max<uint32_t>(size, 1);
}
uint32_t PixelRegisters(uint32_t index, uint32_t size) {
  QXPixelShader* program = QXShader::GetCurrentPixelShader();
  if (size == 0 && program != nullptr && index < QXPixelShader::kConstantCount)
    size = program->m_aucConstantRegisters[index];
  return std::max<uint32_t>(size, 1);
}

// Sends one continuous span per program type, from the lowest register in use to the highest.
// Constants at register 4 (one register) and 10 (three) give low = 4 and high = 13, so nine
// registers go out, with whatever the staging array holds for 5 to 9 in between.
void CommitSpans(const ConstantTables& tables, uint32_t technique) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr) return;
  // Start values that leave high below low, so a program with none of the constants sends nothing.
  int32_t low = INT32_MAX, high = -1;
  for (uint32_t i = 0; i < tables.m_uiVertexCount; ++i) {
    const int32_t first = VertexRegister(i);
    const uint32_t size = tables.m_pfnVertexSize != nullptr ? tables.m_pfnVertexSize(i) : 0;
    // A skipped constant does not widen the span, but it is still sent if it lies between two
    // others. With m_bBlockOnly set, constants whose table size is 0 are left out as well.
    if (first < 0 || i == tables.m_uiSkipVertex || (tables.m_bBlockOnly && size == 0)) continue;
    low = std::min(low, first);
    high = std::max(high, first + static_cast<int32_t>(VertexRegisters(i, size)));
  }
  // high is one past the last register. A span that reaches beyond the staging array is not sent
  // at all.
  if (high > low && high <= static_cast<int32_t>(QXShader::kVertexStagingRegisters))
    device->SetVertexShaderConstantF(low, QXShader::GetVertexStaging() + low * 4, high - low);
  // Reset, or the vertex span would leak into the pixel span.
  low = INT32_MAX;
  high = -1;
  for (uint32_t i = 0; i < tables.m_uiPixelCount; ++i) {
    const int32_t first = PixelRegister(i);
    const uint32_t size = tables.m_pfnPixelSize != nullptr ? tables.m_pfnPixelSize(i, technique) : 0;
    if (first < 0 || (tables.m_bBlockOnly && size == 0)) continue;
    low = std::min(low, first);
    high = std::max(high, first + static_cast<int32_t>(PixelRegisters(i, size)));
  }
  if (high > low && high <= static_cast<int32_t>(QXShader::kPixelStagingRegisters))
    device->SetPixelShaderConstantF(low, QXShader::GetPixelStaging() + low * 4, high - low);
}

bool CompileProgram(QXShader& shader, bool vertex, uint32_t key, const ProgramTables& tables) {
  return CompileProgram(shader, vertex, key, tables, nullptr);
}

bool CompileProgram(QXShader& shader, bool vertex, uint32_t key, const ProgramTables& tables,
                    const char* techniqueName) {
  // The elements start out with null pointers, and D3DX reads a macro list up to such an entry.
  // m_uiMaxMacros must therefore leave room for one entry after the last macro that m_pfnMacros
  // writes.
  std::vector<D3DXMACRO> macros(tables.m_uiMaxMacros);
  tables.m_pfnMacros(key, macros.data());
  QXShader::CompileRequest request;
  request.m_uiTechniqueID = key;
  request.m_pcShaderName = tables.m_pcShaderName;
  request.m_iVersion = tables.m_iVersion;
  // Points into the local vector, so the request is good only until this function returns.
  request.m_pkMacros = macros.data();
  request.m_pcTechniqueName = techniqueName;
  // Vertex and pixel programs fill different size callbacks, the pixel one also taking the
  // technique; samplers are described for pixel programs only.
  if (vertex) {
    request.m_uiConstantCount = tables.m_uiVertexCount;
    request.m_pfnConstantName = tables.m_pfnVertexName;
    request.m_pfnVertexConstantSize = tables.m_pfnVertexSize;
    return shader.CompileVertexShader(request);
  }
  request.m_uiConstantCount = tables.m_uiPixelCount;
  request.m_pfnConstantName = tables.m_pfnPixelName;
  request.m_pfnPixelConstantSize = tables.m_pfnPixelSize;
  request.m_uiSamplerCount = tables.m_uiSamplerCount;
  request.m_pfnSamplerName = tables.m_pfnSamplerName;
  return shader.CompilePixelShader(request);
}

// Same layout as StageColumns, but into the caller's buffer, which needs four floats per column;
// columns past the fourth are ignored.
void Columns(const Matrix& matrix, uint32_t count, float* out) {
  for (uint32_t c = 0; c < count && c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c * 4 + r] = matrix.m[r][c];
}

}  // namespace QXShaderStaging

namespace QXShaderStaging {

// Sets only the two blend factors, as Direct3D blend values; whether blending is enabled is left
// alone. Going through the renderer's state object, not the device, keeps that object's record of
// the state in step.
void SetBlendFunc(uint32_t source, uint32_t destination) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiDX9RenderState* state = renderer != nullptr ? renderer->GetRenderState() : nullptr;
  if (state == nullptr) return;
  state->SetRenderState(D3DRS_SRCBLEND, source);
  state->SetRenderState(D3DRS_DESTBLEND, destination);
}

}  // namespace QXShaderStaging
