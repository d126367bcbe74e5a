#include "QRNShared/QRNForms/QRNEditorIDMap.h"

#include <utility>

namespace {

using HashPolicy = QXTScatterTableDefaultHashPolicy<QXFixedString>;

}  // namespace

QRNEditorIDMap::QRNEditorIDMap(uint32_t capacity) : m_table(capacity) {}

// The queued keys release their references with the queue, the table's keys
// with the table.
QRNEditorIDMap::~QRNEditorIDMap() = default;

QRNForm* QRNEditorIDMap::Find(const QXFixedString& editorID) const {
  for (uint32_t i = 0; i < m_queued; ++i) {
    const QueuedKey& queued = m_queue[(m_first + i) % kQueueLength];
    if (queued.key == editorID) {
      return queued.form;
    }
  }
  QRNForm* form = nullptr;
  m_table.Lookup(editorID, form);
  return form;
}

void QRNEditorIDMap::Insert(const QXFixedString& editorID, QRNForm* form) {
  InsertQueued();
  (void)m_table.Insert(editorID, form);  // the heap table grows until the entry fits
}

void QRNEditorIDMap::InsertNew(const QXFixedString& editorID, QRNForm* form) {
  if (m_queued == kQueueLength) {
    InsertOldestQueued();
  }
  QueuedKey& queued = m_queue[(m_first + m_queued) % kQueueLength];
  queued.key = editorID;
  queued.form = form;
  queued.hash = HashPolicy::Hash(editorID);
  m_table.PrefetchHomeSlotOfHash(queued.hash);
  ++m_queued;
}

bool QRNEditorIDMap::Remove(const QXFixedString& editorID) {
  InsertQueued();
  return m_table.Remove(editorID);
}

bool QRNEditorIDMap::Reserve(uint32_t count) {
  InsertQueued();
  return m_table.Reserve(count);
}

void QRNEditorIDMap::InsertOldestQueued() {
  QueuedKey& oldest = m_queue[m_first];
  (void)m_table.InsertHashed(oldest.hash, std::move(oldest.key), oldest.form);
  oldest.key = QXFixedString(static_cast<const char*>(nullptr));
  m_first = (m_first + 1) % kQueueLength;
  --m_queued;
}

void QRNEditorIDMap::InsertQueued() {
  while (m_queued > 0) {
    InsertOldestQueued();
  }
}
