// Registration of compiled resource tables and the string resources.

#include "Platform/Win32/Win32Resources.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Win32ResourceBlock {
  std::vector<unsigned char> bytes;
};

namespace {

struct StringTable {
  std::mutex lock;
  std::map<UINT, std::string> strings;
};

StringTable& Strings() {
  static StringTable* table = new StringTable;
  return *table;
}

// The data resources by "<TYPE>/<NAME>" in upper case; a block, once
// registered, stays (its handle is its address), a replacement takes its bytes.
struct DataTable {
  std::mutex lock;
  std::map<std::string, Win32ResourceBlock*> blocks;
  // Blocks of removed resources: kept, so that an old handle stays valid.
  std::vector<Win32ResourceBlock*> removed;
};

DataTable& DataBlocks() {
  static DataTable* table = new DataTable;
  return *table;
}

std::string DataKeyPart(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  for (char& c : key) c = char(toupper((unsigned char)c));
  return key;
}

Win32DialogTemplate DialogOf(const Win32ResourceDialog& d) {
  Win32DialogTemplate t;
  t.caption = d.caption;
  t.style = d.style;
  t.exStyle = d.exStyle;
  t.className = d.className;
  t.menu = d.menu;
  t.pointSize = d.pointSize;
  t.faceName = d.faceName;
  t.x = d.x;
  t.y = d.y;
  t.cx = d.cx;
  t.cy = d.cy;
  t.items.reserve((size_t)d.itemCount);
  for (int i = 0; i < d.itemCount; ++i) {
    const Win32ResourceDialogItem& c = d.items[i];
    t.items.push_back({c.id, c.className, c.text, c.style, c.exStyle, c.x, c.y, c.cx, c.cy});
  }
  return t;
}

// Builds the items of one level from *next on, while the depth is 'depth'.
bool MenuLevel(const Win32ResourceMenu& m, int* next, int depth, std::vector<Win32MenuItemTemplate>* out) {
  while (*next < m.itemCount && m.items[*next].depth >= depth) {
    const Win32ResourceMenuItem& item = m.items[*next];
    if (item.depth != depth) return false;  // a child without its popup
    ++*next;
    Win32MenuItemTemplate t{item.text, item.id, item.flags, {}};
    if ((item.flags & MF_POPUP) && !MenuLevel(m, next, depth + 1, &t.items)) return false;
    out->push_back(std::move(t));
  }
  return true;
}

// Expands runs of {count, pixel} into exactly width x height pixels.
bool PixelsOfRuns(int width, int height, const std::uint32_t* runs, int runCount, std::vector<std::uint32_t>* pixels) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || runCount < 0) return false;
  if (runCount > 0 && runs == nullptr) return false;
  const size_t total = (size_t)width * (size_t)height;
  pixels->clear();
  pixels->reserve(total);
  for (int i = 0; i < runCount; ++i) {
    const std::uint32_t count = runs[2 * i];
    if (count > total - pixels->size()) return false;
    pixels->insert(pixels->end(), count, runs[2 * i + 1]);
  }
  return pixels->size() == total;
}

bool BitmapOf(const Win32ResourceBitmap& b, std::vector<std::uint32_t>* pixels) {
  return PixelsOfRuns(b.width, b.height, b.runs, b.runCount, pixels);
}

}  // namespace

BOOL Win32RegisterResources(const Win32ResourceTables& tables) {
  bool ok = true;
  for (int i = 0; i < tables.dialogCount; ++i)
    ok = Win32RegisterDialogTemplate(tables.dialogs[i].name, DialogOf(tables.dialogs[i])) && ok;
  for (int i = 0; i < tables.menuCount; ++i) {
    const Win32ResourceMenu& m = tables.menus[i];
    std::vector<Win32MenuItemTemplate> items;
    int next = 0;
    if (!MenuLevel(m, &next, 0, &items) || next != m.itemCount) {
      ok = false;
      continue;
    }
    ok = Win32RegisterMenuTemplate(m.name, items) && ok;
  }
  for (int i = 0; i < tables.acceleratorCount; ++i) {
    const Win32ResourceAccelerators& a = tables.accelerators[i];
    ok = Win32RegisterAcceleratorTable(a.name, std::vector<ACCEL>(a.entries, a.entries + a.entryCount)) && ok;
  }
  for (int i = 0; i < tables.stringCount; ++i)
    ok = Win32RegisterString(tables.strings[i].id, tables.strings[i].text) && ok;
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < tables.bitmapCount; ++i) {
    const Win32ResourceBitmap& b = tables.bitmaps[i];
    if (!BitmapOf(b, &pixels)) {
      ok = false;
      continue;
    }
    ok = Win32RegisterBitmap(b.name, b.width, b.height, pixels.data()) && ok;
  }
  for (int i = 0; i < tables.cursorCount; ++i) {
    const Win32ResourceCursor& c = tables.cursors[i];
    if (!PixelsOfRuns(c.width, c.height, c.runs, c.runCount, &pixels)) {
      ok = false;
      continue;
    }
    ok = Win32RegisterCursor(c.name, c.width, c.height, c.hotX, c.hotY, pixels.data()) && ok;
  }
  return ok ? TRUE : FALSE;
}

BOOL Win32RegisterString(UINT id, const char* text) {
  if (!text) return FALSE;
  std::lock_guard<std::mutex> guard(Strings().lock);
  Strings().strings[id] = text;
  return TRUE;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> guard(Strings().lock);
  auto found = Strings().strings.find(id);
  if (found == Strings().strings.end()) {
    buffer[0] = '\0';
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return 0;
  }
  const std::string& text = found->second;
  size_t length = std::min(text.size(), (size_t)bufferSize - 1);
  // A cut string ends before the lead byte of a character it would split.
  if (length < text.size())
    while (length > 0 && ((unsigned char)text[length] & 0xC0) == 0x80) --length;
  memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return (int)length;
}

BOOL Win32RegisterResourceData(LPCSTR name, LPCSTR type, const void* bytes, DWORD size) {
  if (name == nullptr || type == nullptr || (bytes == nullptr && size != 0)) return FALSE;
  const std::string key = DataKeyPart(type) + "/" + DataKeyPart(name);
  std::lock_guard<std::mutex> guard(DataBlocks().lock);
  if (bytes == nullptr) {
    // No bytes: the resource goes (its block stays, so an old handle stays valid).
    auto found = DataBlocks().blocks.find(key);
    if (found != DataBlocks().blocks.end()) {
      DataBlocks().removed.push_back(found->second);
      DataBlocks().blocks.erase(found);
    }
    return TRUE;
  }
  Win32ResourceBlock*& block = DataBlocks().blocks[key];
  if (block == nullptr) block = new Win32ResourceBlock;
  const auto* first = static_cast<const unsigned char*>(bytes);
  block->bytes.assign(first, first + size);
  return TRUE;
}

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (name == nullptr || type == nullptr) return nullptr;
  std::lock_guard<std::mutex> guard(DataBlocks().lock);
  auto found = DataBlocks().blocks.find(DataKeyPart(type) + "/" + DataKeyPart(name));
  if (found == DataBlocks().blocks.end()) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  return found->second;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

LPVOID LockResource(HGLOBAL data) {
  return data != nullptr ? static_cast<Win32ResourceBlock*>(data)->bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource != nullptr ? DWORD(resource->bytes.size()) : 0;
}
