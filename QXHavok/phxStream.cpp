/*
 * Moves arrays, MOPP codes and transforms between memory and a stream block, with each Write
 * function laying out the bytes its Read counterpart expects. Counts and sizes from the file are
 * checked against the bytes left in the block before memory is sized by them, and one that does
 * not fit refuses the block. For arrays and MOPP codes the returned size covers the elements or
 * code bytes alone, so it is less than the stream advanced.
 */
#include "QXHavok/phxStream.h"

#include <cmath>

#include "Platform/Gamebryo/NiStream.h"
#include "QXHavok/phxBoxShape.h"

namespace phxStream {

namespace {

// Reads a count of elements of size bytes, refusing the block when they cannot fit.
bool ReadCount(NiStream& stream, uint32_t size, uint32_t& count, const char* what) {
  count = 0;
  if (!stream.ReadRaw(&count, 1, 4)) return false;
  // The product is taken in 64 bits: 268435457 elements of 16 bytes would wrap to 16 in 32 bits
  // and pass the check.
  if (uint64_t(count) * size > stream.GetRemainingBlockBytes()) {
    std::string reason = std::string(what) + " count passes the end of the block.";
    stream.RefuseBlock(reason.c_str());
    count = 0;
    return false;
  }
  return true;
}

}  // namespace

uint32_t ReadVectorArray(NiStream& stream, std::vector<hkVector4>& array) {
  // Swapping with an empty vector gives up the old storage as well as the contents, and leaves the
  // array empty if the count is refused.
  std::vector<hkVector4>().swap(array);
  uint32_t count = 0;
  if (!ReadCount(stream, 16, count, "Vector array")) return 0;
  array.resize(count);
  // One read fills all four components, which relies on x, y, z and w lying next to each other.
  for (hkVector4& v : array) stream.ReadRaw(&v.x, 4, 4);
  return count * 16;
}

uint32_t WriteVectorArray(NiStream& stream, const std::vector<hkVector4>& array) {
  const uint32_t count = uint32_t(array.size());
  stream.WriteRaw(&count, 1, 4);
  for (const hkVector4& v : array) stream.WriteRaw(&v.x, 4, 4);
  return count * 16;
}

uint32_t ReadUIntArray(NiStream& stream, std::vector<uint32_t>& array) {
  std::vector<uint32_t>().swap(array);
  uint32_t count = 0;
  if (!ReadCount(stream, 4, count, "Value array")) return 0;
  array.resize(count);
  // Skipped when empty, as data() may then be null.
  if (count > 0) stream.ReadRaw(array.data(), count, 4);
  return count * 4;
}

uint32_t WriteUIntArray(NiStream& stream, const std::vector<uint32_t>& array) {
  const uint32_t count = uint32_t(array.size());
  stream.WriteRaw(&count, 1, 4);
  if (count > 0) stream.WriteRaw(array.data(), count, 4);
  return count * 4;
}

uint32_t ReadMoppCode(NiStream& stream, hkpMoppCode*& code) {
  code = new hkpMoppCode();
  code->m_buildType = 2;
  uint32_t size = 0;
  stream.ReadRaw(&size, 1, 4);
  stream.ReadRaw(&code->m_info.x, 4, 4);
  if (stream.GetEngineVersion() < kFirstMoppBuildTypeVersion) {
    code->m_buildType = 1;
  } else {
    uint8_t type = 0;
    stream.ReadRaw(&type, 1, 1);
    code->m_buildType = type;
  }
  // Checked after the info and the build type are read, so the remaining bytes can be compared
  // with the code size alone: 100 bytes of code with 99 left is refused.
  if (size > stream.GetRemainingBlockBytes()) {
    stream.RefuseBlock("MOPP code size passes the end of the block.");
    return 0;
  }
  code->m_data->resize(size);
  if (size > 0) stream.ReadRaw(code->m_data->data(), size, 1);
  if (stream.GetEngineVersion() < phxConvexShape::kFirstMetricVersion) {
    // Lengths shrink by ten and the scale goes the opposite way: an offset of 20 becomes 2, a w of
    // 50 becomes 500.
    code->m_info.x *= 0.1f, code->m_info.y *= 0.1f, code->m_info.z *= 0.1f;
    code->m_info.w /= 0.1f;
  }
  return size;
}

uint32_t WriteMoppCode(NiStream& stream, const hkpMoppCode* code) {
  if (code == nullptr) return 0;
  const uint32_t size = code->getCodeSize();
  stream.WriteRaw(&size, 1, 4);
  stream.WriteRaw(&code->m_info.x, 4, 4);
  const uint8_t type = uint8_t(code->m_buildType);
  // Written in every case, which is the form ReadMoppCode expects from kFirstMoppBuildTypeVersion
  // on.
  stream.WriteRaw(&type, 1, 1);
  if (size > 0) stream.WriteRaw(code->m_data->data(), size, 1);
  return size;
}

uint32_t ReadQsTransform(NiStream& stream, hkQsTransform& transform) {
  stream.ReadRaw(&transform.m_translation.x, 3, 4);
  // The stream holds no w for translation or scale, so both are set to 0. The 3 + 4 + 3 floats
  // make the 40 bytes returned.
  transform.m_translation.w = 0.0f;
  stream.ReadRaw(&transform.m_rotation.x, 4, 4);
  stream.ReadRaw(&transform.m_scale.x, 3, 4);
  transform.m_scale.w = 0.0f;
  return 40;
}

uint32_t WriteQsTransform(NiStream& stream, const hkQsTransform& transform) {
  stream.WriteRaw(&transform.m_translation.x, 3, 4);
  stream.WriteRaw(&transform.m_rotation.x, 4, 4);
  stream.WriteRaw(&transform.m_scale.x, 3, 4);
  return 40;
}

bool VectorArraysEqual(const std::vector<hkVector4>& a, const std::vector<hkVector4>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const float* x = &a[i].x;
    const float* y = &b[i].x;
    // The tolerance is absolute and w counts too: 1.0 matches 1.0005 but not 1.002. Elements are
    // compared by position, so the same vectors in another order are unequal.
    for (int c = 0; c < 4; ++c)
      if (std::fabs(x[c] - y[c]) > 0.001f) return false;
  }
  return true;
}

}  // namespace phxStream
