#pragma once
// QRNEditorIDMap: the editor-ID map, a QXTScatterTable from an interned
// editor ID (hashed by its pointer) to its form, with a short queue in front
// of it for keys that are known to be new. A new key's slot is random in a
// large table, so its insertion waits for memory; queued, its slot is asked
// of the processor at once and the insertion is done a few keys later, when
// the slot is in cache. Queued keys are found, replaced and removed exactly as
// if they were in the table; the map holds one reference of each key either
// way.
//
// No lock of its own: the form base guards it with the editor-ID lock, the
// read lock for Find, the write lock for everything else.

#include <cstdint>

#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"

class QRNForm;

class QRNEditorIDMap {
 public:
  using Table = QXTScatterTable<QXFixedString, QRNForm*>;

  // A map whose table is sized for capacity entries (as QXTScatterTable).
  explicit QRNEditorIDMap(uint32_t capacity);
  ~QRNEditorIDMap();
  QRNEditorIDMap(const QRNEditorIDMap&) = delete;
  QRNEditorIDMap& operator=(const QRNEditorIDMap&) = delete;

  // The form entered under editorID, or null.
  QRNForm* Find(const QXFixedString& editorID) const;
  // Enters editorID for form, replacing the form of a key that is present.
  void Insert(const QXFixedString& editorID, QRNForm* form);
  // As Insert, for a key that is in no map entry (a text whose only
  // reference is the caller's): the insertion may be queued.
  void InsertNew(const QXFixedString& editorID, QRNForm* form);
  // Takes editorID out; false when it was not entered.
  bool Remove(const QXFixedString& editorID);
  // Makes room for count entries at once (as QXTScatterTable::Reserve).
  bool Reserve(uint32_t count);
  // Entries, queued ones included.
  uint32_t GetCount() const { return m_table.GetCount() + m_queued; }

 private:
  static constexpr uint32_t kQueueLength = 8;
  static constexpr uint32_t kSecondHintAge = 4;  // keys queued after it when a key's chain is asked for

  struct QueuedKey {
    QXFixedString key{static_cast<const char*>(nullptr)};
    QRNForm* form = nullptr;
    uint32_t hash = 0;
  };

  // Asks the processor for what the insertion of a key with hash walks after
  // its home slot (read now, so it should be in cache).
  void PrefetchChain(uint32_t hash) const;
  // Inserts the oldest queued key into the table.
  void InsertOldestQueued();
  // Inserts every queued key, oldest first.
  void InsertQueued();

  Table m_table;
  QueuedKey m_queue[kQueueLength];
  uint32_t m_first = 0;   // index of the oldest queued key
  uint32_t m_queued = 0;  // keys in the queue
};
