/*
 * Finds bodies by testing their boxes one by one against the phantom's box and keeps a list of
 * those that overlap. updateOverlaps makes a fresh query, drops the listed entities it no longer
 * finds, then adds the newly found ones, both through virtual methods so that derived phantoms see
 * each change. The list holds plain pointers and takes no references.
 */
#include "Platform/Havok/hkpAabbPhantom.h"

#include "Platform/Havok/hkpCollisionFilter.h"
#include "Platform/Havok/hkpWorld.h"

#include <algorithm>

hkpAabbPhantom::~hkpAabbPhantom() {
  if (m_world != nullptr) m_world->removePhantom(this);
}

void hkpAabbPhantom::getOverlappingBodies(const hkpWorld& world, std::vector<const hkpRigidBody*>& out) const {
  const hkpCollisionFilter* filter = world.getCollisionFilter();
  for (const hkpEntity* entity : world.getEntities()) {
    const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
    if (body == nullptr || body->getShape() == nullptr) continue;
    if (filter != nullptr && !filter->isCollisionEnabled(m_collisionFilterInfo, body->getCollisionFilterInfo())) continue;
    hkAabb box;
    body->getShape()->getAabb(body->getTransform(), 0.0f, box);
    // Strict comparisons make boxes that only touch count as overlapping: a body whose maximum x
    // is 2 is not apart from a phantom whose minimum x is 2.
    const bool apart = box.m_max.x < m_aabb.m_min.x || box.m_min.x > m_aabb.m_max.x || box.m_max.y < m_aabb.m_min.y ||
                       box.m_min.y > m_aabb.m_max.y || box.m_max.z < m_aabb.m_min.z || box.m_min.z > m_aabb.m_max.z;
    if (!apart) out.push_back(body);
  }
}

bool hkpAabbPhantom::isOverlappingCollidableAdded(const hkpEntity* collidable) const {
  return std::find(m_overlapping.begin(), m_overlapping.end(), collidable) != m_overlapping.end();
}

void hkpAabbPhantom::addOverlappingCollidable(const hkpEntity* collidable) {
  if (collidable == nullptr || isOverlappingCollidableAdded(collidable)) return;
  m_overlapping.push_back(collidable);
}

void hkpAabbPhantom::removeOverlappingCollidable(const hkpEntity* collidable) {
  auto found = std::find(m_overlapping.begin(), m_overlapping.end(), collidable);
  if (found != m_overlapping.end()) m_overlapping.erase(found);
}

void hkpAabbPhantom::updateOverlaps() {
  if (m_world == nullptr) return;
  std::vector<const hkpRigidBody*> bodies;
  getOverlappingBodies(*m_world, bodies);
  // The walk goes over a copy because removeOverlappingCollidable erases from m_overlapping, which
  // would invalidate the loop's iterators.
  const std::vector<const hkpEntity*> before = m_overlapping;
  for (const hkpEntity* entity : before) {
    if (std::find(bodies.begin(), bodies.end(), entity) == bodies.end()) removeOverlappingCollidable(entity);
  }
  for (const hkpRigidBody* body : bodies) {
    if (!isOverlappingCollidableAdded(body)) addOverlappingCollidable(body);
  }
}
