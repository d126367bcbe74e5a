/*
 * Stores each command row in two tables at once, keyed by packed combination and by function, so a
 * key press and a function both lead to the same row. Registering and unregistering change both
 * tables and tell the hotkey dialog; a row is deleted only after both tables and the dialog have
 * let go of it. A successful key lookup also remembers the function it found until that is
 * replaced or cleared. Nothing here takes a lock, so the tables rely on calls from one thread.
 */
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/HotkeyDialog.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Window.h"
#include "QXCore/QXTScatterTable.h"

namespace {

constexpr uint8_t kFirstFunctionKey = 112;  // F1
constexpr uint8_t kLastFunctionKey = 135;   // F24

struct HotkeyTables {
  // Every row is in both; the combination table owns it.
  QXTScatterTable<uint32_t, HotkeyRow*> byCombination;
  QXTScatterTable<HotkeyFunction, HotkeyRow*> byFunction;
  HotkeyFunction lastFunction = nullptr;

  HotkeyTables() = default;
  // A copy would hold the same raw row pointers and delete them a second time.
  HotkeyTables(const HotkeyTables&) = delete;
  HotkeyTables& operator=(const HotkeyTables&) = delete;
  // Rows still registered at exit are freed with the tables.
  ~HotkeyTables() {
    for (auto it = byCombination.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  }
};

// The tables live until the process ends: the program-wide edit-module
// manager, destroyed among the statics at exit, still removes its modules'
// rows from them then.
HotkeyTables& Hotkeys() {
  // Only the pointer is static, so no destructor runs for the tables at exit. The first call
  // creates them, even when it comes from another file's static initialiser.
  static HotkeyTables* const tables = new HotkeyTables;
  return *tables;
}

// Takes shift, ctrl, alt, while RegisterHotkey takes alt, ctrl, shift; all are bool, so a swapped
// call still compiles. Shift with Ctrl gives 1 | 2 = 3.
uint8_t HotkeyModifiers(bool shift, bool ctrl, bool alt) {
  return uint8_t((shift ? HotkeyRow::kShift : 0) | (ctrl ? HotkeyRow::kCtrl : 0) | (alt ? HotkeyRow::kAlt : 0));
}

// The high bit means down now; the low bit, which tells of an earlier press, is ignored.
bool IsVirtualKeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// Null sorts like empty text and case is ignored. The result is cut to -1, 0 or 1, the range
// CompareHotkeyRows returns.
int CompareHotkeyTexts(const char* a, const char* b) {
  const int result = _stricmp(a != nullptr ? a : "", b != nullptr ? b : "");
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// Key code first, modifier bits for equal keys.
int CompareHotkeyCombinations(uint8_t keyA, uint8_t modifiersA, uint8_t keyB, uint8_t modifiersB) {
  if (keyA != keyB) return keyA < keyB ? -1 : 1;
  if (modifiersA != modifiersB) return modifiersA < modifiersB ? -1 : 1;
  return 0;
}

}  // namespace

void RegisterHotkey(VLTRenderWindowEditModule* module, HotkeyFunction function, const char* name, const char* description,
                    uint8_t key, bool alt, bool ctrl, bool shift) {
  if (function == nullptr) return;
  HotkeyTables& tables = Hotkeys();
  const uint8_t modifiers = HotkeyModifiers(shift, ctrl, alt);
  // Ctrl with key 83 packs to 2 * 256 + 83 = 595. A key is below 256, so two different pairs never
  // share a value.
  const uint32_t combination = uint32_t(modifiers) * 256u + key;
  HotkeyRow* older = nullptr;
  // Removal goes through the older row's function, so that row leaves both tables and the dialog
  // before its combination is taken over.
  if (tables.byCombination.Lookup(combination, older) && older != nullptr) UnregisterHotkey(older->function);
  // A function registered again keeps only its new row.
  UnregisterHotkey(function);
  auto* row = new HotkeyRow;
  row->module = module;
  row->function = function;
  row->name = name;
  row->description = description;
  row->key = key;
  row->modifiers = modifiers;
  row->defaultKey = key;
  row->defaultModifiers = modifiers;
  tables.byCombination.Insert(combination, row);
  tables.byFunction.Insert(function, row);
  HotkeyDialogAddRow(row);
}

void UnregisterHotkey(HotkeyFunction function) {
  HotkeyTables& tables = Hotkeys();
  HotkeyRow* row = nullptr;
  // Remove hands the row back. It must stay alive until its combination has been read and the
  // dialog told, so the delete comes last.
  if (!tables.byFunction.Remove(function, row) || row == nullptr) return;
  tables.byCombination.Remove(row->GetCombination());
  HotkeyDialogRemoveRow(row);
  delete row;
}

void UnregisterHotkeys(VLTRenderWindowEditModule* module) {
  HotkeyTables& tables = Hotkeys();
  // Rows are erased in place: EraseAt returns the position to go on from, so Next is called only
  // for rows that are kept.
  auto it = tables.byCombination.Begin();
  while (!it.IsEnd()) {
    HotkeyRow* row = *it.GetValue();
    if (module != nullptr && row->module != module) {
      it.Next();
      continue;
    }
    tables.byFunction.Remove(row->function);
    it = tables.byCombination.EraseAt(it);
    HotkeyDialogRemoveRow(row);
    delete row;
  }
}

void UnregisterAllHotkeys() { UnregisterHotkeys(nullptr); }

// Alt is dropped for keys 112 to 135 before packing: Alt with key 116 looks up 116, while Alt with
// key 83 looks up 4 * 256 + 83 = 1107. A miss returns null and leaves the last function as it was.
HotkeyFunction FindHotkeyFunction(uint8_t key, bool shift, bool ctrl, bool alt) {
  HotkeyTables& tables = Hotkeys();
  const bool functionKey = key >= kFirstFunctionKey && key <= kLastFunctionKey;
  const uint8_t modifiers = HotkeyModifiers(shift, ctrl, alt && !functionKey);
  HotkeyRow* row = nullptr;
  if (!tables.byCombination.Lookup(uint32_t(modifiers) * 256u + key, row) || row == nullptr) return nullptr;
  tables.lastFunction = row->function;
  return row->function;
}

bool IsHotkeyHeld(HotkeyFunction function) {
  const HotkeyRow* row = FindHotkeyRow(function);
  if (row == nullptr) return false;
  // Modifiers must match both ways: a row with Ctrl alone is not held while Shift is down too.
  if (IsVirtualKeyDown(VK_SHIFT) != ((row->modifiers & HotkeyRow::kShift) != 0)) return false;
  if (IsVirtualKeyDown(VK_CONTROL) != ((row->modifiers & HotkeyRow::kCtrl) != 0)) return false;
  if (row->key < kFirstFunctionKey && IsVirtualKeyDown(VK_MENU) != ((row->modifiers & HotkeyRow::kAlt) != 0))
    return false;
  return IsVirtualKeyDown(row->key);
}

HotkeyFunction GetLastHotkeyFunction() { return Hotkeys().lastFunction; }

void ClearLastHotkeyFunction() { Hotkeys().lastFunction = nullptr; }

const HotkeyRow* FindHotkeyRow(HotkeyFunction function) {
  HotkeyRow* row = nullptr;
  if (!Hotkeys().byFunction.Lookup(function, row)) return nullptr;
  return row;
}

uint32_t GetHotkeyCount() { return Hotkeys().byCombination.GetCount(); }

// The visitor gets the live row while the iterator stands on it, so it must not unregister
// hotkeys.
void ForEachHotkey(void (*visit)(const HotkeyRow& row, void* context), void* context) {
  if (visit == nullptr) return;
  for (auto it = Hotkeys().byCombination.Begin(); !it.IsEnd(); it.Next()) visit(**it.GetValue(), context);
}

void FormatHotkeyCombination(uint8_t key, uint8_t modifiers, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  if (key == 0) {
    std::snprintf(buffer, size, "(none)");
    return;
  }
  char keyText[8] = {};
  // The tests go from special to general: 46 is also the code of '.' and 112 to 123 are those of
  // 'p' to '{', so the printable range has to come after them. Key 116 with Ctrl gives "CTRL +
  // F5".
  if (key >= 112 && key <= 123) {
    std::snprintf(keyText, sizeof(keyText), "F%d", key - 111);
  } else if (key == 27) {
    std::snprintf(keyText, sizeof(keyText), "ESC");
  } else if (key == 46) {
    std::snprintf(keyText, sizeof(keyText), "DEL");
  } else if (key >= 33 && key <= 126) {
    // The zeroed buffer terminates the one-character text.
    keyText[0] = char(key);
  } else {
    keyText[0] = char(MapVirtualKeyA(key, MAPVK_VK_TO_CHAR));
  }
  std::snprintf(buffer, size, "%s%s%s%s", (modifiers & HotkeyRow::kCtrl) != 0 ? "CTRL + " : "",
                (modifiers & HotkeyRow::kShift) != 0 ? "SHIFT + " : "", (modifiers & HotkeyRow::kAlt) != 0 ? "ALT + " : "",
                keyText);
}

int CompareHotkeyRows(const HotkeyRow* a, const HotkeyRow* b, int sortState) {
  // Null rows are settled before the sign is applied, so they come first in descending order too.
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  int result = 0;
  switch (sortState < 0 ? -sortState : sortState) {
    case 1:
      result = CompareHotkeyTexts(a->description, b->description);
      break;
    case 2:
      result = CompareHotkeyTexts(a->module != nullptr ? a->module->GetName() : "",
                                  b->module != nullptr ? b->module->GetName() : "");
      break;
    case 3:
      result = CompareHotkeyCombinations(a->key, a->modifiers, b->key, b->modifiers);
      break;
    case 4:
      result = CompareHotkeyCombinations(a->defaultKey, a->defaultModifiers, b->defaultKey, b->defaultModifiers);
      break;
    // An unknown column leaves 0, so the rows count as equal.
    default:
      break;
  }
  return sortState < 0 ? -result : result;
}
