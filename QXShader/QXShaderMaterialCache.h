#pragma once
// QXShaderMaterialCache: the process-wide store of shared materials. Acquire
// hands back the one shared instance with the wanted values (or a unique
// copy), with one reference added for the caller; Release drops it and the
// last reference removes and deletes the material. Keys are the material's
// CRC-32 with its unique stamp, bucketed by the CRC-32 of the key; a key
// taken by an unequal material moves on to key + 1, + 2 ... Any thread:
// everything runs under the cache's re-entrant spin lock.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"

class QXShaderMaterial;

class QXShaderMaterialCache : public QXTSingletonSDM<QXShaderMaterialCache> {
 public:
  // The wanted values' shared (or, with unique, a new unique) instance with
  // one more reference; null while the cache is not active. A feature 5
  // material is always unique; markStamp sets the stamp's top bit.
  static QXShaderMaterial* Acquire(const QXShaderMaterial* wanted, bool unique, bool markStamp);
  // Drops one reference ("Bad refcount" at 0, nothing changed).
  static void Release(QXShaderMaterial* material);
  // One more reference, without the cache (a property's direct material).
  static void AddReference(QXShaderMaterial* material);
  // Whether the cache counts references (Release frees a material at zero only then).
  static bool IsActive();
  // Makes the cache (when none exists) and activates it.
  static void Startup();
  // Deactivates it, empties the table and destroys the singleton.
  static void Shutdown();

  // Materials in the table (for checks).
  static uint32_t GetCount();

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<QXShaderMaterialCache>;
  QXShaderMaterialCache() = default;
  ~QXShaderMaterialCache();

  bool m_bActive = false;
  QXSpinLock m_kLock;
  QXTScatterTable<uint32_t, QXShaderMaterial*> m_kTable;
  int32_t m_iUniqueCounter = 1;
};
