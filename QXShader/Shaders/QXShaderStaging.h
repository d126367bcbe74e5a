#pragma once
// QXShaderStaging: what the concrete shaders share when they fill constants:
// the register of a named constant or sampler in the current programs, the
// staging of values at those registers, and the row-vector matrices of the
// current camera and of a geometry's world transform. Render thread only.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"

class QXShader;

namespace QXShaderStaging {

// The first register of a constant of the current vertex or pixel program,
// or -1 when the program lacks it (or there is none).
int32_t VertexRegister(uint32_t index);
int32_t PixelRegister(uint32_t index);
// Copies registers x 4 floats into the staging array at the constant's register
// (nothing when the program lacks it or the registers leave the array).
void StageVertex(uint32_t index, const float* values, uint32_t registers);
void StagePixel(uint32_t index, const float* values, uint32_t registers);
// Uploads, per program, the registers from its lowest to its highest staged
// constant: every constant of the tables but skipVertex, or with blockOnly
// only those with a block size (the others are set at once). Sizes of 0
// count as one register.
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

// The sampler stage of a sampler of the current pixel program, or -1.
int32_t SamplerStage(uint32_t sampler);

// A row-vector 4 x 4 matrix.
struct Matrix {
  float m[4][4] = {};
  Matrix operator*(const Matrix& other) const;
  static Matrix Identity();
};
// The world matrix of a transform, positions relative to offset (the camera offset).
Matrix WorldMatrix(const NiTransform& world, const NiPoint3& offset);
// The current camera's view and projection (camera at the origin), Direct3D
// clip space; identity without a camera.
Matrix ViewProjection();
// Stages the first count columns of matrix (the transposed matrix) at a vertex constant.
void StageColumns(uint32_t index, const Matrix& matrix, uint32_t count);
// The first count columns of matrix into out (count x 4 floats).
void Columns(const Matrix& matrix, uint32_t count, float* out);
// The inverse of a rotation-scale-translation transform applied to a world point.
NiPoint3 ToModel(const NiTransform& world, const NiPoint3& point);

}  // namespace QXShaderStaging
