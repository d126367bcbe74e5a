#pragma once
// The parameter blocks of image-space passes. ImageSpaceEffectParam: how a
// pass clears its target. ImageSpaceShaderParam adds the four-float vertex
// and pixel constants a shader pass uploads (a shader's vertex constants
// after "GeometryOffset", and its pixel constants). Render thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"

class ImageSpaceEffectParam {
 public:
  ImageSpaceEffectParam() = default;
  virtual ~ImageSpaceEffectParam() = default;

  uint32_t m_uiReserved = 0;
  uint32_t clearFlags = 0;            // the kit's clear bits: 1 back buffer, 2 stencil, 4 depth
  float clearColour[4] = {0, 0, 0, 0};  // red, green, blue, alpha, when clearFlags has 1
};

class ImageSpaceShaderParam : public ImageSpaceEffectParam {
 public:
  ImageSpaceShaderParam() = default;
  ~ImageSpaceShaderParam() override;
  ImageSpaceShaderParam(const ImageSpaceShaderParam&) = delete;
  ImageSpaceShaderParam& operator=(const ImageSpaceShaderParam&) = delete;

  // Frees both arrays, then allocates the counts above 0 (registers of four
  // floats, zeroed); a count whose byte size passes 32 bits is refused (false, that array absent).
  bool ResizeConstants(int32_t vertexCount, int32_t pixelCount);
  void FreeConstants();
  // Writes one register; past the block "Vertex constant write overflow" /
  // "Pixel constant write overflow" is reported and nothing is written.
  void SetVertexConstant(int32_t index, float x, float y, float z, float w);
  void SetPixelConstant(int32_t index, float x, float y, float z, float w);
  // Copies byteCount bytes (at most 256, 16 registers) from register firstIndex on; null data,
  // more bytes or a copy past the block is reported and not done.
  void SetPixelConstants(int32_t firstIndex, const void* data, uint32_t byteCount);

  float* vertexConstants = nullptr;  // vertexConstantCount x 4 floats, owned
  int32_t vertexConstantCount = 0;
  float* pixelConstants = nullptr;
  int32_t pixelConstantCount = 0;
  std::vector<NiPointer<NiObject>> m_kObjects;
  std::vector<void*> m_kPointers;
};
