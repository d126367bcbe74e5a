#pragma once
// The resource compiler's model of .rc scripts and their parser. A script
// holds dialogs (DIALOGEX), menus (MENU), accelerator tables (ACCELERATORS),
// string tables (STRINGTABLE), bitmaps (BITMAP) and cursors (CURSOR) in the familiar resource
// script syntax; style and key names are the window layer's constants. The
// syntax is described in Platform/Win32/Win32DialogTemplate.md.

#include <cstdint>
#include <string>
#include <vector>

// Where and why a script (or one of its images) was refused.
struct ResourceError {
  std::string file;
  int line = 0;  // 1-based; 0 when the error is not on a line
  std::string reason;
  // "file:line: error: reason", the form compilers report.
  std::string Message() const;
};

struct ResourceDialogControl {
  uint16_t id = 0;
  std::string className;
  std::string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct ResourceDialog {
  std::string name;  // "#<id>" or the name as written
  std::string caption;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string className;
  std::string menu;
  uint16_t pointSize = 8;
  std::string faceName = "MS Shell Dlg";
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<ResourceDialogControl> controls;
};

struct ResourceMenuItem {
  std::string text;
  uint32_t id = 0;
  uint32_t flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED ...
  int depth = 0;       // children follow their popup with depth + 1
};

struct ResourceMenu {
  std::string name;
  std::vector<ResourceMenuItem> items;
};

struct ResourceAccelerator {
  uint8_t flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  uint16_t key = 0;
  uint16_t command = 0;
};

struct ResourceAcceleratorTable {
  std::string name;
  std::vector<ResourceAccelerator> entries;
};

struct ResourceString {
  uint32_t id = 0;
  std::string text;
};

struct ResourceBitmap {
  std::string name;
  std::string path;  // the image file, resolved against the script's folder
  std::string scriptFile;
  int line = 0;
};

// The largest cursor side in pixels.
constexpr int kResourceCursorLargestSide = 256;

// A cursor drawn in the script itself, with its hot spot.
struct ResourceCursor {
  std::string name;
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<uint32_t> pixels;  // BGRA, alpha 0 transparent, top-down rows
};

// Every resource of one or more scripts.
struct ResourceScript {
  std::vector<ResourceDialog> dialogs;
  std::vector<ResourceMenu> menus;
  std::vector<ResourceAcceleratorTable> accelerators;
  std::vector<ResourceString> strings;
  std::vector<ResourceBitmap> bitmaps;
  std::vector<ResourceCursor> cursors;
};

// Parses one script's text (UTF-8) and adds its resources to 'script'.
// 'fileName' names the script in errors and is the folder bitmap paths are
// relative to. A resource name (or string id) already in 'script' is an
// error. False with 'error' filled at the first error.
[[nodiscard]] bool ParseResourceScript(const std::string& text, const std::string& fileName, ResourceScript* script,
                                       ResourceError* error);

// The value of a window-layer constant usable in scripts (WS_VISIBLE, IDOK,
// VK_F5 ...); false for an unknown name.
bool FindResourceConstant(const std::string& name, uint32_t* value);
