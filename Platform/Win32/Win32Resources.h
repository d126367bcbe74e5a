#pragma once
// Compiled resources: the tables that the resource compiler (tools/ResourceCompiler)
// writes from the program's .rc scripts, and the one call that registers them
// with the window layer. The tables are constant data (no code runs before
// main); Win32RegisterResources turns them into the registered dialog
// templates, menus, accelerator tables, strings, bitmaps and cursors that
// CreateDialogParamA, LoadMenuA, LoadAcceleratorsA, LoadStringA, LoadBitmapA
// and LoadCursorA read. The script format is described in Win32DialogTemplate.md.

#include "Platform/Win32/Win32Types.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Memory.h"

#include <cstdint>
#include <vector>

// Resource names are "#<id>" for numbered resources, else the name as written.
struct Win32ResourceDialogItem {
  WORD id;
  const char* className;
  const char* text;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
};

struct Win32ResourceDialog {
  const char* name;
  const char* caption;
  DWORD style;
  DWORD exStyle;
  const char* className;  // "" for the standard dialog class
  const char* menu;       // "" for none
  WORD pointSize;
  const char* faceName;
  short x, y, cx, cy;
  const Win32ResourceDialogItem* items;
  int itemCount;
};

// Menu items in order; an item's children follow it with depth + 1.
struct Win32ResourceMenuItem {
  const char* text;
  UINT id;
  UINT flags;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED ...
  int depth;   // 0 for the items of the menu bar itself
};

struct Win32ResourceMenu {
  const char* name;
  const Win32ResourceMenuItem* items;
  int itemCount;
};

struct Win32ResourceAccelerators {
  const char* name;
  const ACCEL* entries;
  int entryCount;
};

struct Win32ResourceString {
  UINT id;
  const char* text;  // UTF-8
};

// A bitmap as runs of equal pixels: pairs {count, BGRA pixel}, top-down rows.
struct Win32ResourceBitmap {
  const char* name;
  int width, height;
  const std::uint32_t* runs;
  int runCount;  // pairs
};

// A cursor: its image as runs like a bitmap's (alpha 0 is transparent) and
// its hot spot, the pixel that is the pointer's position.
struct Win32ResourceCursor {
  const char* name;
  int width, height;
  int hotX, hotY;
  const std::uint32_t* runs;
  int runCount;  // pairs
};

struct Win32ResourceTables {
  const Win32ResourceDialog* dialogs;
  int dialogCount;
  const Win32ResourceMenu* menus;
  int menuCount;
  const Win32ResourceAccelerators* accelerators;
  int acceleratorCount;
  const Win32ResourceString* strings;
  int stringCount;
  const Win32ResourceBitmap* bitmaps;
  int bitmapCount;
  const Win32ResourceCursor* cursors;
  int cursorCount;
};

// Registers every resource of the tables (replacing resources of the same
// name). FALSE when a table is malformed (a bitmap or cursor whose runs do not
// cover it, a hot spot outside its cursor, a menu item deeper than its parent allows); the others are still registered.
// UI thread, at start-up (tests call it the same way).
BOOL Win32RegisterResources(const Win32ResourceTables& tables);

// String resources: LoadStringA copies the string with the id into buffer
// (at most bufferSize - 1 bytes, cut at a whole UTF-8 character, then a NUL)
// and returns the bytes copied; 0 when there is no such string.
BOOL Win32RegisterString(UINT id, const char* text);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);
inline int LoadString(HINSTANCE i, UINT id, LPSTR b, int n) { return LoadStringA(i, id, b, n); }

// Cursor resources. Win32RegisterCursor registers (or replaces) a cursor of
// width x height BGRA pixels, top-down, 1 to 256 on a side, its hot spot
// inside it; FALSE for bad arguments. A replaced cursor keeps its handle.
BOOL Win32RegisterCursor(LPCSTR name, int width, int height, int hotX, int hotY, const std::uint32_t* pixels);

// What a cursor handle shows, for the presenter and for tests.
struct Win32CursorImage {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;  // BGRA, top-down
};
// False for a system cursor or a handle that is not a cursor resource.
bool Win32GetCursorImage(HCURSOR cursor, Win32CursorImage* image);

// Resources of other types (a named block of bytes, such as a "WAVE" sound).
// Win32RegisterResourceData registers (or replaces) a copy of the bytes under
// name and type, both compared without letter case ("#<id>" for numbers);
// null bytes remove the resource.
// FindResourceA answers null when there is none (ERROR_RESOURCE_NAME_NOT_FOUND);
// LockResource of LoadResource's answer gives the bytes, SizeofResource their count.
typedef struct Win32ResourceBlock* HRSRC;
BOOL Win32RegisterResourceData(LPCSTR name, LPCSTR type, const void* bytes, DWORD size);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
