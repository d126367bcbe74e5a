#pragma once
// hkpAllCdBodyPairTempCollector: collects every body a penetration query
// finds (hkpWorld::getPenetrations), each once, in the world's order. A body's
// collidable is its entity. Not thread-safe; lives for one query.

#include <algorithm>
#include <vector>

class hkpEntity;

class hkpAllCdBodyPairTempCollector {
 public:
  void addCdBodyPair(const hkpEntity* collidable) {
    if (collidable != nullptr && !hasHit(collidable)) m_hits.push_back(collidable);
  }
  const std::vector<const hkpEntity*>& getHits() const { return m_hits; }
  bool hasHit(const hkpEntity* collidable) const {
    return std::find(m_hits.begin(), m_hits.end(), collidable) != m_hits.end();
  }
  void reset() { m_hits.clear(); }

 private:
  std::vector<const hkpEntity*> m_hits;
};
