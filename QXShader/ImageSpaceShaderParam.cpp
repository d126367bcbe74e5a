/*
 * Keeps a pass's vertex and pixel constants in two separately owned, zero-filled arrays of
 * four-float registers. ResizeConstants has to give an array its size before the setters can write
 * to it: they check against the stored counts, which are 0 while an array is absent.
 */
#include "QXShader/ImageSpaceShaderParam.h"

#include <cstring>
#include <new>

#include "QXCore/QXAssert.h"

namespace {
constexpr const char* kSource = "QXShader\\ImageSpaceShaderParam";

float* AllocateRegisters(int32_t count) {
  if (count <= 0) return nullptr;
  // The product is formed in 64 bits so that it cannot wrap: 0x10000000 registers make 0x100000000
  // bytes, one more than 32 bits hold, and are refused.
  const uint64_t bytes = uint64_t(count) * 16;
  if (bytes > 0xFFFFFFFFu) return nullptr;
  float* registers = new (std::nothrow) float[size_t(count) * 4];
  if (registers != nullptr) std::memset(registers, 0, size_t(bytes));
  return registers;
}
}  // namespace

ImageSpaceShaderParam::~ImageSpaceShaderParam() { FreeConstants(); }

bool ImageSpaceShaderParam::ResizeConstants(int32_t vertexCount, int32_t pixelCount) {
  FreeConstants();
  vertexConstants = AllocateRegisters(vertexCount);
  pixelConstants = AllocateRegisters(pixelCount);
  vertexConstantCount = vertexConstants != nullptr ? vertexCount : 0;
  pixelConstantCount = pixelConstants != nullptr ? pixelCount : 0;
  // A count of 0 or less is a success without an array. If one allocation fails the result is
  // false, yet the other array stays usable.
  return (vertexCount <= 0 || vertexConstants != nullptr) && (pixelCount <= 0 || pixelConstants != nullptr);
}

void ImageSpaceShaderParam::FreeConstants() {
  delete[] vertexConstants;
  delete[] pixelConstants;
  vertexConstants = pixelConstants = nullptr;
  vertexConstantCount = pixelConstantCount = 0;
}

void ImageSpaceShaderParam::SetVertexConstant(int32_t index, float x, float y, float z, float w) {
  if (vertexConstants == nullptr || index < 0 || index >= vertexConstantCount) {
    QX_ASSERT_FILE(kSource, false, "Vertex constant write overflow");
    return;
  }
  float* r = vertexConstants + size_t(index) * 4;
  r[0] = x, r[1] = y, r[2] = z, r[3] = w;
}

void ImageSpaceShaderParam::SetPixelConstant(int32_t index, float x, float y, float z, float w) {
  if (pixelConstants == nullptr || index < 0 || index >= pixelConstantCount) {
    QX_ASSERT_FILE(kSource, false, "Pixel constant write overflow");
    return;
  }
  float* r = pixelConstants + size_t(index) * 4;
  r[0] = x, r[1] = y, r[2] = z, r[3] = w;
}

void ImageSpaceShaderParam::SetPixelConstants(int32_t firstIndex, const void* data, uint32_t byteCount) {
  QX_ASSERT_FILE(kSource, data != nullptr, "data");
  QX_ASSERT_FILE(kSource, byteCount <= 256, "byteCount <= 256");
  if (data == nullptr || byteCount > 256) return;
  // The end of the copy is compared in bytes: with 4 registers, 16 bytes from register 3 end at 64
  // and fit, while 17 bytes are refused.
  if (pixelConstants == nullptr || firstIndex < 0 ||
      uint64_t(firstIndex) * 16 + byteCount > uint64_t(pixelConstantCount) * 16) {
    QX_ASSERT_FILE(kSource, false, "Pixel constant write overflow");
    return;
  }
  std::memcpy(pixelConstants + size_t(firstIndex) * 4, data, byteCount);
}
