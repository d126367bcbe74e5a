#pragma once
// phxStream: reading and writing the kit's containers inside the physics
// wrappers' model-file blocks: arrays of four-float vectors, arrays of
// 32-bit values, MOPP codes and translation-rotation-scale transforms. They
// go through the stream's raw reads and writes, which swap each element when
// the stream's byte-order flag says the file's order differs. Each returns
// the payload bytes moved (the count word not counted). A count that passes
// the end of the block refuses the block (the array is left empty).
//
// Layouts: vector array u32 count, count x 16 bytes; 32-bit array u32 count,
// count x u32; MOPP code u32 size n, 16 bytes code info (offset x, y, z,
// scale w), a build-type byte from studio version 81 on, n code bytes; QS
// transform translation x y z, rotation x y z w, scale x y z (f32 each).

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkpMoppBvTreeShape.h"

class NiStream;

namespace phxStream {

// The first studio version whose MOPP records carry their build type.
constexpr uint32_t kFirstMoppBuildTypeVersion = 81;

uint32_t ReadVectorArray(NiStream& stream, std::vector<hkVector4>& array);
uint32_t WriteVectorArray(NiStream& stream, const std::vector<hkVector4>& array);
uint32_t ReadUIntArray(NiStream& stream, std::vector<uint32_t>& array);
uint32_t WriteUIntArray(NiStream& stream, const std::vector<uint32_t>& array);
// A new code (the caller owns its reference) through code, also on failure
// (then empty); returns the code size read.
uint32_t ReadMoppCode(NiStream& stream, hkpMoppCode*& code);
// Nothing (and 0) for a null code.
uint32_t WriteMoppCode(NiStream& stream, const hkpMoppCode* code);
uint32_t ReadQsTransform(NiStream& stream, hkQsTransform& transform);
uint32_t WriteQsTransform(NiStream& stream, const hkQsTransform& transform);
// Same count and every component within 0.001.
bool VectorArraysEqual(const std::vector<hkVector4>& a, const std::vector<hkVector4>& b);

}  // namespace phxStream
