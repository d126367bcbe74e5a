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
  // Half-way through the queue a key's home slot is in cache: the entries
  // that its insertion walks next are asked for.
  if (m_queued > kSecondHintAge) {
    PrefetchChain(m_queue[(m_first + m_queued - 1 - kSecondHintAge) % kQueueLength].hash);
  }
}

void QRNEditorIDMap::PrefetchChain(uint32_t hash) const {
  const Table::Entry* entries = m_table.GetEntries();
  if (entries == nullptr) {
    return;
  }
  const uint32_t mask = m_table.GetCapacity() - 1;
  const Table::Entry* home = &entries[hash & mask];
  const Table::Entry* next = home->next;
  if (next == nullptr) {
    return;  // a free home: the insertion takes it
  }
  // The walk goes on through the chain that runs through the home slot...
  if (next != m_table.GetEndSentinel()) {
    __builtin_prefetch(next);
  }
  // ...and a guest in the home slot is moved out from its own chain.
  const Table::Entry* occupantHome = &entries[HashPolicy::Hash(home->key) & mask];
  if (occupantHome != home) {
    __builtin_prefetch(occupantHome);
  }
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
