// The heightmap editor's tool cursors (see HeightmapCursorSet.h).

#include "Mondrel/HeightMapEditor/HeightmapCursorSet.h"

#include "Platform/Win32/Win32Resources.h"

// Loads one cursor per entry of kResources at construction, then tracks the current index;
// SetCursorIndex refuses values outside the table, so m_index stays valid for GetCursor.
HeightmapCursorSet::HeightmapCursorSet(HINSTANCE instance, HWND owner) : m_owner(owner), m_instance(instance) {
  for (int32_t i = 0; i < kCursorCount; ++i) m_cursors[i] = LoadCursorA(instance, MAKEINTRESOURCEA(kResources[i]));
}

bool HeightmapCursorSet::SetCursorIndex(int32_t index) {
  if (index < 0 || index >= kCursorCount) return false;
  m_index = index;
  return true;
}
