/*
 * Keeps a list of world pointers without duplicates, in the order added; removing an unknown world
 * does nothing.
 */
#include "Platform/Havok/hkpPhysicsContext.h"

#include <algorithm>

void hkpPhysicsContext::addWorld(hkpWorld* world) {
  if (world == nullptr || std::find(m_worlds.begin(), m_worlds.end(), world) != m_worlds.end()) return;
  m_worlds.push_back(world);
}

void hkpPhysicsContext::removeWorld(hkpWorld* world) {
  m_worlds.erase(std::remove(m_worlds.begin(), m_worlds.end(), world), m_worlds.end());
}
