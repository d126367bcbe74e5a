#pragma once
// The hotkey registry: the render window's keyboard commands, each a row of
// the active edit module with its key combination. A combination is
// modifiers * 256 + key (modifier bit 0 Shift, bit 1 Ctrl, bit 2 Alt); at
// most one row has a given combination, and a row is identified by its
// function. Program-wide, UI thread only.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

class VLTRenderWindowEditModule;

// A row's command, called with the active module.
using HotkeyFunction = void (*)(VLTRenderWindowEditModule* activeModule);

struct HotkeyRow {
  static constexpr uint8_t kShift = 0x1;
  static constexpr uint8_t kCtrl = 0x2;
  static constexpr uint8_t kAlt = 0x4;

  VLTRenderWindowEditModule* module = nullptr;  // the registering module (not owned)
  HotkeyFunction function = nullptr;
  QXFixedString name;         // "HKFunc_..."
  QXFixedString description;  // the dialog's first column
  uint8_t key = 0;            // character code, or virtual-key code without one
  uint8_t modifiers = 0;
  uint8_t defaultKey = 0;
  uint8_t defaultModifiers = 0;

  uint32_t GetCombination() const { return uint32_t(modifiers) * 256u + key; }
};

// Registers a row; a row with the same combination is removed first. The
// flags come in the order alt, ctrl, shift.
void RegisterHotkey(VLTRenderWindowEditModule* module, HotkeyFunction function, const char* name, const char* description,
                    uint8_t key, bool alt, bool ctrl, bool shift);
// Removes the row of function, if any.
void UnregisterHotkey(HotkeyFunction function);
// Removes every row of module; with null, every row.
void UnregisterHotkeys(VLTRenderWindowEditModule* module);
void UnregisterAllHotkeys();
// The function of a pressed combination (flags in the order shift, ctrl,
// alt; Alt does not count for F1 to F24), remembered as the last function
// found; null when no row has it.
HotkeyFunction FindHotkeyFunction(uint8_t key, bool shift, bool ctrl, bool alt);
// Whether the row of function is held now: Shift and Ctrl (and, for keys
// below F1, Alt) exactly as the row wants them, and its key down.
bool IsHotkeyHeld(HotkeyFunction function);
// The function of the last successful lookup (null after a key release).
HotkeyFunction GetLastHotkeyFunction();
void ClearLastHotkeyFunction();

// The row of function, or null (owned by the registry).
const HotkeyRow* FindHotkeyRow(HotkeyFunction function);
// The number of rows, and calls visit for each in the combination table's order.
uint32_t GetHotkeyCount();
void ForEachHotkey(void (*visit)(const HotkeyRow& row, void* context), void* context);

// The text of a combination: "(none)" for key 0, else "CTRL + ", "SHIFT + ",
// "ALT + " as set, then the key ("F1".."F12", "ESC", "DEL", its character).
void FormatHotkeyCombination(uint8_t key, uint8_t modifiers, char* buffer, uint32_t size);
// The hotkey dialog's order of two rows under sort state (column + 1,
// negative for descending): -1, 0 or 1; a null row comes first.
int CompareHotkeyRows(const HotkeyRow* a, const HotkeyRow* b, int sortState);
