/*
 * Keeps strokes in a linked list whose newest record is m_top; the list owns its records and frees
 * them in RemoveTop. Undo reads the markers to find how far a group reaches and hands its stroke
 * records, newest first, to Replay.
 */
#include "Mondrel/HeightMapEditor/HeightmapUndoStack.h"

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"

void HeightmapUndoStack::Push(uint16_t kind, int16_t x, int16_t y, int16_t radius, int16_t amount, int32_t) {
  Record* record = new Record;
  record->kind = kind;
  record->x = x;
  record->y = y;
  record->radius = radius;
  record->amount = amount;
  record->next = m_top;
  m_top = record;
  ++m_count;
}

void HeightmapUndoStack::PushMarker(uint16_t flags) {
  Record* record = new Record;
  record->flags = flags;
  record->next = m_top;
  m_top = record;
  ++m_count;
}

void HeightmapUndoStack::RemoveTop() {
  Record* record = m_top;
  if (record == nullptr) return;
  m_top = record->next;
  if ((record->flags & kOwnsData) != 0) delete[] record->data;
  delete record;
  --m_count;
}

void HeightmapUndoStack::Replay(const Record& record) {
  // Widening before the minus lets an amount of -32768 negate to 32768.
  m_editor->RaiseLower(float(record.x), float(record.y), record.radius, -int32_t(record.amount), 8, 1.0f);
}

void HeightmapUndoStack::Undo() {
  if (m_top == nullptr || m_editor == nullptr) return;
  if ((m_top->flags & kGroupEnd) == 0) {
    if (m_top->kind != kKindStroke) return;
    Replay(*m_top);
    RemoveTop();
    return;
  }
  // A marker with both flags is a whole group by itself.
  if ((m_top->flags & kGroupBegin) != 0) {
    RemoveTop();
    return;
  }
  RemoveTop();
  while (m_top != nullptr) {
    if (m_top->kind == kKindStroke) Replay(*m_top);
    // Read before RemoveTop deletes the record.
    const bool begin = (m_top->flags & kGroupBegin) != 0;
    RemoveTop();
    if (begin) break;
  }
}

void HeightmapUndoStack::Clear() {
  while (m_top != nullptr) RemoveTop();
}
