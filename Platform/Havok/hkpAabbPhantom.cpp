#include "Platform/Havok/hkpAabbPhantom.h"

#include "Platform/Havok/hkpCollisionFilter.h"

void hkpAabbPhantom::getOverlappingBodies(const hkpWorld& world, std::vector<const hkpRigidBody*>& out) const {
  const hkpCollisionFilter* filter = world.getCollisionFilter();
  for (const hkpEntity* entity : world.getEntities()) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    if (body == nullptr || body->getShape() == nullptr) continue;
    if (filter != nullptr && !filter->isCollisionEnabled(m_collisionFilterInfo, body->getCollisionFilterInfo())) continue;
    hkAabb box;
    body->getShape()->getAabb(body->getTransform(), 0.0f, box);
    const bool apart = box.m_max.x < m_aabb.m_min.x || box.m_min.x > m_aabb.m_max.x || box.m_max.y < m_aabb.m_min.y ||
                       box.m_min.y > m_aabb.m_max.y || box.m_max.z < m_aabb.m_min.z || box.m_min.z > m_aabb.m_max.z;
    if (!apart) out.push_back(body);
  }
}
