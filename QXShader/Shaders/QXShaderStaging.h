#pragma once
// QXShaderStaging: what the studio's shaders share to fill the staging
// constants of their current programs: register look-ups by constant index,
// staging and upload, sampler stages, and the row-vector matrices of the
// renderer's camera (Direct3D clip space, positions relative to the camera
// offset). Render thread.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"

class IDirect3DDevice9;
class QXShader;

namespace QXShaderStaging {

// The renderer's device, or null.
IDirect3DDevice9* Device();
// The first register of a constant of the current program, or -1 when the program lacks it.
int32_t VertexRegister(uint32_t index);
int32_t PixelRegister(uint32_t index);
// The registers a constant of the current program takes: size, or for a
// size of 0 the compiled program's count for it (at least one).
uint32_t VertexRegisters(uint32_t index, uint32_t size);
uint32_t PixelRegisters(uint32_t index, uint32_t size);
// Copies registers x 4 floats to the constant's registers in the staging
// array (nothing when the program lacks it or it would pass the end).
void StageVertex(uint32_t index, const float* values, uint32_t registers);
void StagePixel(uint32_t index, const float* values, uint32_t registers);
// The sampler stage of a sampler of the current pixel program (or -1).
int32_t SamplerStage(uint32_t sampler);
// The filter mode (QXShader::SetSamplerFilterMode) of a sampler of the current program.
void Filter(uint32_t sampler, uint32_t mode);

// Uploads, per program, the registers from its lowest to its highest staged
// constant: every constant of the tables but skipVertex, or with blockOnly
// only those with a block size (the others are set at once). A size of 0
// takes the registers the compiled program gives the constant (one when the
// program does not tell).
struct ConstantTables {
  uint32_t m_uiVertexCount;
  uint32_t (*m_pfnVertexSize)(uint32_t index);
  uint32_t m_uiSkipVertex;
  uint32_t m_uiPixelCount;
  uint32_t (*m_pfnPixelSize)(uint32_t index, uint32_t technique);
  bool m_bBlockOnly;
};
void CommitSpans(const ConstantTables& tables, uint32_t technique);
// What a run-time compile of a shader's program takes: the FX file's name
// and version, the macros of a key and the shader's name and size tables.
struct ProgramTables {
  const char* m_pcShaderName;
  int32_t m_iVersion;
  uint32_t (*m_pfnMacros)(uint32_t key, D3DXMACRO* list);
  uint32_t m_uiMaxMacros;
  uint32_t m_uiVertexCount;
  const char* (*m_pfnVertexName)(uint32_t index);
  uint32_t (*m_pfnVertexSize)(uint32_t index);
  uint32_t m_uiPixelCount;
  const char* (*m_pfnPixelName)(uint32_t index);
  uint32_t (*m_pfnPixelSize)(uint32_t index, uint32_t technique);
  uint32_t m_uiSamplerCount;
  const char* (*m_pfnSamplerName)(uint32_t index);
};
// Compiles the vertex or pixel program of key into shader's map (QXShader::CompileVertexShader / CompilePixelShader).
bool CompileProgram(QXShader& shader, bool vertex, uint32_t key, const ProgramTables& tables);

// A row-vector 4 x 4 matrix.
struct Matrix {
  float m[4][4] = {};
  Matrix operator*(const Matrix& o) const {
    Matrix r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
  static Matrix Identity() {
    Matrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
  }
};

// The world matrix of a transform (row vectors), positions relative to offset.
Matrix WorldMatrix(const NiTransform& world, const NiPoint3& offset);
// The current camera's view (camera at the origin) and projection.
Matrix View();
Matrix Projection();
Matrix ViewProjection();
// Stages the columns of matrix (count of them) at a vertex constant: the transposed matrix.
void StageColumns(uint32_t index, const Matrix& matrix, uint32_t count);
// The first count columns of matrix into out (count x 4 floats).
void Columns(const Matrix& matrix, uint32_t count, float* out);
// The same at a pixel constant.
void StagePixelColumns(uint32_t index, const Matrix& matrix, uint32_t count);
// The inverse of a rotation-scale-translation transform applied to a world point.
NiPoint3 ToModel(const NiTransform& world, const NiPoint3& point);
// A world direction in model space (rotation only).
NiPoint3 DirectionToModel(const NiTransform& world, const NiPoint3& direction);
NiPoint3 Normalised(const NiPoint3& v);

// CompileProgram with the entry points of a technique of the FX file (null: "VS" and "PS").
bool CompileProgram(QXShader& shader, bool vertex, uint32_t key, const ProgramTables& tables,
                    const char* techniqueName);

}  // namespace QXShaderStaging

namespace QXShaderStaging {

// The device's source and destination blend factors (D3DBLEND values)
// through the renderer's render-state cache, as the accumulator's blend
// function sets them outside a nested blend.
void SetBlendFunc(uint32_t source, uint32_t destination);

}  // namespace QXShaderStaging
