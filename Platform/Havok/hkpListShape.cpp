#include "Platform/Havok/hkpListShape.h"

#include <btBulletDynamicsCommon.h>

hkpListShape::hkpListShape(const std::vector<std::shared_ptr<hkpShape>>& children) {
  auto* compound = new btCompoundShape(false);
  btTransform identity;
  identity.setIdentity();
  for (const std::shared_ptr<hkpShape>& child : children) {
    if (child == nullptr) continue;
    m_children.push_back(child);
    // A child without a Bullet shape collides as nothing.
    if (child->GetBulletShape() != nullptr) compound->addChildShape(identity, child->GetBulletShape());
  }
  m_filterInfos.assign(m_children.size(), kDefaultFilterInfo);
  SetBulletShape(compound);
}

// The compound goes before the children it points at.
hkpListShape::~hkpListShape() { ReleaseBulletShape(); }

const hkpShape* hkpListShape::getChildShape(uint32_t key) const {
  return key < m_children.size() ? m_children[key].get() : nullptr;
}

uint32_t hkpListShape::getCollisionFilterInfo(uint32_t key) const {
  return key < m_filterInfos.size() ? m_filterInfos[key] : kDefaultFilterInfo;
}

void hkpListShape::setCollisionFilterInfo(uint32_t key, uint32_t info) {
  if (key < m_filterInfos.size()) m_filterInfos[key] = info;
}

uint32_t hkpListShape::getShapeKeyOfHit(int32_t, int32_t triangle) const {
  // Bullet reports a compound's child index as the triangle of the hit.
  return triangle >= 0 && size_t(triangle) < m_children.size() ? uint32_t(triangle) : kInvalidKey;
}

bool hkpListShape::getCollisionFilterInfoOfHit(int32_t part, int32_t triangle, uint32_t& info) const {
  const uint32_t key = getShapeKeyOfHit(part, triangle);
  if (key == kInvalidKey) return false;
  info = getCollisionFilterInfo(key);
  return true;
}
