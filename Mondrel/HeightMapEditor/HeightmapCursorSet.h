#pragma once
// HeightmapCursorSet: the heightmap editor's twelve tool cursors (the
// program's cursor resources) and the current one, whose index is the tool
// the editor window uses. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class HeightmapCursorSet {
 public:
  static constexpr int32_t kCursorCount = 12;
  // The cursor resource of each index.
  static constexpr uint16_t kResources[kCursorCount] = {3178, 3177, 3176, 3172, 3210, 3210,
                                                        3173, 3174, 3175, 3184, 3200, 3203};

  HeightmapCursorSet(HINSTANCE instance, HWND owner);
  HeightmapCursorSet(const HeightmapCursorSet&) = delete;
  HeightmapCursorSet& operator=(const HeightmapCursorSet&) = delete;

  // Makes index current when it is at most 11; false (nothing changed) otherwise.
  bool SetCursorIndex(int32_t index);
  int32_t GetCursorIndex() const { return m_index; }
  HCURSOR GetCursor(int32_t index) const { return index >= 0 && index < kCursorCount ? m_cursors[index] : nullptr; }
  HWND GetOwner() const { return m_owner; }

 private:
  HWND m_owner = nullptr;
  HINSTANCE m_instance = nullptr;
  HCURSOR m_cursors[kCursorCount] = {};
  int32_t m_index = 0;
};
