#pragma once
// HeightmapUndoStack: the heightmap editor's strokes, newest first. A mouse
// stroke is a group: a begin marker, the raise/lower applications it made,
// an end marker. Undo takes back the top group (or the top single record)
// by applying each raise/lower again with the amount negated and falloff 1,
// so heights come back exactly only for strokes made with falloff 1 that
// stayed within 0..65535. Owned by its editor; UI thread only.

#include <cstdint>

class HeightmapEditor;

class HeightmapUndoStack {
 public:
  static constexpr uint16_t kGroupBegin = 0x1;
  static constexpr uint16_t kGroupEnd = 0x4;
  static constexpr uint16_t kOwnsData = 0x10;
  static constexpr uint16_t kKindNone = 0;
  static constexpr uint16_t kKindStroke = 1;

  struct Record {
    uint16_t flags = 0;
    uint8_t* data = nullptr;  // freed with the record when kOwnsData is set
    uint16_t kind = kKindNone;
    int16_t x = 0;
    int16_t y = 0;
    int16_t radius = 0;
    int16_t amount = 0;
    Record* next = nullptr;
  };

  explicit HeightmapUndoStack(HeightmapEditor* editor) : m_editor(editor) {}
  ~HeightmapUndoStack() { Clear(); }
  HeightmapUndoStack(const HeightmapUndoStack&) = delete;
  HeightmapUndoStack& operator=(const HeightmapUndoStack&) = delete;

  // Puts a record of the kind with flags 0 on top.
  void Push(uint16_t kind, int16_t x, int16_t y, int16_t radius, int16_t amount, int32_t unused);
  // Puts a group marker (kind 0) with the flags on top.
  void PushMarker(uint16_t flags);
  // Removes the top record; nothing when the stack is empty.
  void RemoveTop();
  // Takes back the top group, or the top stroke record; a begin marker
  // without its end (a stroke still going on) stays.
  void Undo();
  // Removes every record.
  void Clear();

  const Record* GetTop() const { return m_top; }
  int32_t GetCount() const { return m_count; }

 private:
  void Replay(const Record& record);

  HeightmapEditor* m_editor = nullptr;
  Record* m_top = nullptr;
  int32_t m_count = 0;
};
