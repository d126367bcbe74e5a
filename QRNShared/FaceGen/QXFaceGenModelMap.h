#pragma once
// QXFaceGenModelMap: the FaceGen manager's cache of loaded head-part models by
// model path (case-insensitive), each with the tick of its last use. Looked up
// under the read lock, changed under the write lock: the model loader's
// thread may load head parts while the UI thread builds heads.

#include <cstdint>

#include "QRNShared/FaceGen/QXFaceGenModel.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

class QXFaceGenModelMap {
 public:
  struct Entry {
    QXFaceGenModelPtr m_model;
    uint32_t m_lastUse = 0;  // GetTickCount of the last hit
  };

  QXFaceGenModelMap() = default;
  QXFaceGenModelMap(const QXFaceGenModelMap&) = delete;
  QXFaceGenModelMap& operator=(const QXFaceGenModelMap&) = delete;

  // The model stored under path (its tick renewed, the hit byte set); false on a miss.
  bool Find(const QXFixedString& path, QXFaceGenModelPtr& model);
  void Store(const QXFixedString& path, QXFaceGenModel* model);
  // Removes the entries whose model only the map holds.
  void PurgeUnused();
  // PurgeUnused, and the mesh data of every other model released (its entry stays).
  void ClearModels();
  void Clear();
  uint32_t GetCount() const { return m_count; }
  bool HadHit() const { return m_hit; }

 private:
  QXTScatterTable<QXFixedString, Entry> m_table;
  mutable QXReadWriteLock m_lock;
  uint32_t m_count = 0;
  bool m_hit = false;
};
