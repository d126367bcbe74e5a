/*
 * Looks up attack entries by hand-pair key and keeps the process-wide table of shared maps. The
 * table holds counted pointers, so a map stays alive at least as long as it is cached.
 */
#include "QRNShared/QRNForms/Character/AttackAnimationArrayMap.h"

namespace {

std::map<std::string, AttackAnimationArrayMapPtr>& AttackAnimationMapCache() {
  static std::map<std::string, AttackAnimationArrayMapPtr> cache;
  return cache;
}

}  // namespace

const AttackAnimationArrayMap::Entries* AttackAnimationArrayMap::Find(uint32_t key) const {
  const auto found = m_entries.find(key);
  return found != m_entries.end() ? &found->second : nullptr;
}

AttackAnimationArrayMapPtr AttackAnimationArrayMap::FindCached(const std::string& project) {
  // find rather than operator[], so that a miss does not leave a null map in the cache.
  const auto found = AttackAnimationMapCache().find(project);
  return found != AttackAnimationMapCache().end() ? found->second : AttackAnimationArrayMapPtr();
}

void AttackAnimationArrayMap::AddCached(const std::string& project, const AttackAnimationArrayMapPtr& map) {
  // A project that is already cached has its map replaced.
  AttackAnimationMapCache()[project] = map;
}

void AttackAnimationArrayMap::ClearCache() { AttackAnimationMapCache().clear(); }
