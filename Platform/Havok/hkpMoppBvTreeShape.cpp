/*
 * Ties a child shape to a counted code object, and builds codes that hold nothing but a
 * collection's bounds.
 */
#include "Platform/Havok/hkpMoppBvTreeShape.h"

#include <cstring>

#include "Platform/Havok/hkTransform.h"

hkpMoppBvTreeShape::hkpMoppBvTreeShape(std::shared_ptr<hkpShape> child, hkpMoppCode* code)
    : m_child(std::move(child)), m_code(code) {
  // Paired with removeReference in the destructor; the caller keeps its own reference.
  if (m_code != nullptr) m_code->addReference();
  // The tree collides through its child.
  if (m_child != nullptr) SetBorrowedBulletShape(m_child->GetBulletShape());
}

hkpMoppBvTreeShape::~hkpMoppBvTreeShape() {
  if (m_code != nullptr) m_code->removeReference();
}

hkpMoppCode* hkpMoppUtility::buildCode(const hkpShape& collection) {
  auto* code = new hkpMoppCode();
  hkAabb bounds;
  collection.getAabb(hkTransform(), 0.0f, bounds);
  code->m_info = {bounds.m_min.x, bounds.m_min.y, bounds.m_min.z, 1.0f};
  // Our code: the six floats of the bounds, little-endian.
  const float values[6] = {bounds.m_min.x, bounds.m_min.y, bounds.m_min.z, bounds.m_max.x, bounds.m_max.y, bounds.m_max.z};
  // Six 4-byte floats make a code of 24 bytes, the minimum corner first.
  code->m_data->resize(sizeof(values));
  std::memcpy(code->m_data->data(), values, sizeof(values));
  code->m_buildType = 1;
  return code;
}
