/*
 * Hands out counted materials from one table, so that equal materials can share an instance.
 * Acquire finds or builds a material and adds a reference, and Release takes one off and deletes
 * at zero; both do their work only between Startup and Shutdown. AddReference skips the lock, so
 * its caller must already hold a reference that keeps the material alive.
 */
#include "QXShader/QXShaderMaterialCache.h"

#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderMaterial.h"

namespace {

SettingT<INISettingCollection> bWarnOnMaterialCollisions(false, "bWarnOnMaterialCollisions:General");

// Releases the lock when the scope ends.
class CacheLock {
 public:
  explicit CacheLock(QXSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CacheLock() { m_lock.Unlock(); }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  QXSpinLock& m_lock;
};

void IncrementCount(uint32_t* count) { __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST); }

}  // namespace

QXShaderMaterialCache::~QXShaderMaterialCache() {
  m_bActive = false;
  m_kTable.Clear();
}

void QXShaderMaterialCache::Startup() {
  Create();
  GetSingletonOrNull()->m_bActive = true;
}

void QXShaderMaterialCache::Shutdown() {
  if (QXShaderMaterialCache* cache = GetSingletonOrNull()) {
    CacheLock lock(cache->m_kLock);
    // Cleared first, so a Release made from a material's destructor returns early and does not
    // change the table during the walk.
    cache->m_bActive = false;
    for (auto it = cache->m_kTable.Begin(); !it.IsEnd(); it.Next()) {
      QXShaderMaterial* material = *it.GetValue();
      // Leftover references are dropped, since the destructor reports a count above 0; pointers
      // still held elsewhere are dead after this.
      material->m_uiRefCount = 0;
      delete material;
    }
    cache->m_kTable.Clear();
  }
  // The lock is a member of the cache, so its guard's scope has to end before the cache is
  // destroyed.
  Destroy();
}

uint32_t QXShaderMaterialCache::GetCount() {
  QXShaderMaterialCache* cache = GetSingletonOrNull();
  if (cache == nullptr) return 0;
  CacheLock lock(cache->m_kLock);
  return cache->m_kTable.GetCount();
}

QXShaderMaterial* QXShaderMaterialCache::Acquire(const QXShaderMaterial* wanted, bool unique, bool markStamp) {
  QXShaderMaterialCache* cache = GetSingletonOrNull();
  if (cache == nullptr || !cache->m_bActive || wanted == nullptr) return nullptr;
  CacheLock lock(cache->m_kLock);
  if (wanted->GetFeature() == 5) unique = true;
  auto* self = const_cast<QXShaderMaterial*>(wanted);
  // A stored material with stamp 0 is already a shared instance and is returned without hashing;
  // the key 0xFFFFFFFF marks one that was not stored.
  const bool isMember = wanted->m_uiCacheKey != 0xFFFFFFFFu && wanted->m_uiUniqueStamp == 0;
  if ((isMember || wanted == wanted->GetDefaultMaterial()) && !unique) {
    IncrementCount(&self->m_uiRefCount);
    return self;
  }
  // Stamp 0 means shared. The first unique material gets 1, or 0x80000001 with markStamp.
  uint32_t stamp = unique ? static_cast<uint32_t>(cache->m_iUniqueCounter++) : 0u;
  if (markStamp) stamp |= 0x80000000u;
  uint32_t key = wanted->ComputeCRC32(stamp);
  QXShaderMaterial* found = nullptr;
  if (cache->m_kTable.Lookup(key, found)) {
    // The base IsEqual does not look at the stamp, so it is compared here to keep unique and
    // shared materials apart.
    if (found->IsEqual(wanted) && found->m_uiUniqueStamp == stamp) {
      IncrementCount(&found->m_uiRefCount);
      return found;
    }
    // A collision: the next free key.
    do {
      // With keys 100 and 101 taken, the material is stored under 102.
      ++key;
    } while (cache->m_kTable.ContainsKey(key));
    if (bWarnOnMaterialCollisions.GetBool()) ReportWarning(WarningCategory::Models, "Material Collision");
  }
  QXShaderMaterial* material = wanted->Create();
  material->CopyFrom(wanted);
  // This is the key after any moving on, since Release removes the table entry by it.
  material->m_uiCacheKey = key;
  material->m_uiUniqueStamp = stamp;
  cache->m_kTable.Insert(key, material);
  IncrementCount(&material->m_uiRefCount);
  return material;
}

bool QXShaderMaterialCache::IsActive() {
  QXShaderMaterialCache* cache = GetSingletonOrNull();
  return cache != nullptr && cache->m_bActive;
}

void QXShaderMaterialCache::AddReference(QXShaderMaterial* material) {
  if (material != nullptr) ::IncrementCount(&material->m_uiRefCount);
}

void QXShaderMaterialCache::Release(QXShaderMaterial* material) {
  QXShaderMaterialCache* cache = GetSingletonOrNull();
  if (cache == nullptr || !cache->m_bActive || material == nullptr) return;
  CacheLock lock(cache->m_kLock);
  if (material->GetRefCount() == 0) {
    QX_REPORT("Bad refcount");
    return;
  }
  if (__atomic_sub_fetch(&material->m_uiRefCount, 1, __ATOMIC_SEQ_CST) == 0) {
    // Removed before the delete, as the key is read from the material; the lock keeps Acquire from
    // handing it out in between.
    cache->m_kTable.Remove(material->m_uiCacheKey);
    delete material;
  }
}
