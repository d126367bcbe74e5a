// Cursor handles: the system cursors and the program's cursor resources.
//
// A system cursor (or icon) is a name only: its handle encodes the id (or a
// hash of the name) so the presenter can pick the desktop's matching shape.
// A cursor resource is registered once with its image and hot spot and keeps
// one handle for the life of the program, as shared resources do.

#include "Platform/Win32/Win32Window.h"

#include "Platform/Win32/Win32Error.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Resources.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr ULONG_PTR kSystemCursorBase = 0x40000000;
constexpr ULONG_PTR kResourceCursorBase = 0x48000000;
constexpr int kLargestCursorSide = 256;
constexpr DWORD kResourceNameNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND

struct CursorResourceTable {
  std::mutex lock;
  std::map<std::string, size_t> byName;  // key -> index into images
  std::vector<Win32CursorImage> images;
};

CursorResourceTable& CursorResources() {
  static CursorResourceTable* table = new CursorResourceTable;
  return *table;
}

// "#123" for integer ids, otherwise the name in upper case (resource names
// compare without case).
std::string CursorResourceKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  if (key.size() > 1 && key[0] == '#') return "#" + std::to_string(strtoul(key.c_str() + 1, nullptr, 10));
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

// A wide resource name as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8OfWideName(LPCWSTR name) {
  std::string out;
  for (const WCHAR* at = name; *at != 0; ++at) {
    char32_t c = *at;
    if (c >= 0xD800 && c <= 0xDBFF && at[1] >= 0xDC00 && at[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t)(at[1] - 0xDC00);
      ++at;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

HCURSOR SystemCursor(LPCSTR name) {
  ULONG_PTR id = IS_INTRESOURCE(name) ? (ULONG_PTR)name : (std::hash<std::string>()(name) & 0xFFFF) | 0x10000;
  return (HCURSOR)(kSystemCursorBase + id);
}

HCURSOR ResourceCursor(const std::string& key) {
  CursorResourceTable& table = CursorResources();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.byName.find(key);
  if (found == table.byName.end()) {
    SetLastError(kResourceNameNotFound);
    return nullptr;
  }
  return (HCURSOR)(kResourceCursorBase + found->second);
}

}  // namespace

BOOL Win32RegisterCursor(LPCSTR name, int width, int height, int hotX, int hotY, const std::uint32_t* pixels) {
  if (!name || !pixels || width <= 0 || height <= 0 || width > kLargestCursorSide || height > kLargestCursorSide ||
      hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
    return FALSE;
  Win32CursorImage image;
  image.width = width;
  image.height = height;
  image.hotX = hotX;
  image.hotY = hotY;
  image.pixels.assign(pixels, pixels + (size_t)width * (size_t)height);
  CursorResourceTable& table = CursorResources();
  std::lock_guard<std::mutex> guard(table.lock);
  auto [at, added] = table.byName.try_emplace(CursorResourceKey(name), table.images.size());
  if (added)
    table.images.push_back(std::move(image));
  else
    table.images[at->second] = std::move(image);
  return TRUE;
}

bool Win32GetCursorImage(HCURSOR cursor, Win32CursorImage* image) {
  const ULONG_PTR value = (ULONG_PTR)cursor;
  if (image == nullptr || value < kResourceCursorBase) return false;
  CursorResourceTable& table = CursorResources();
  std::lock_guard<std::mutex> guard(table.lock);
  const ULONG_PTR index = value - kResourceCursorBase;
  if (index >= table.images.size()) return false;
  *image = table.images[index];
  return true;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (instance == nullptr) return SystemCursor(name);
  return ResourceCursor(CursorResourceKey(name));
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) return LoadCursorA(instance, MAKEINTRESOURCEA((ULONG_PTR)name));
  const std::string utf8 = Utf8OfWideName(name);
  return LoadCursorA(instance, utf8.c_str());
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  if (instance == nullptr) return (HICON)SystemCursor(name);
  // Icon resources are registered images: the icon is a bitmap of its pixels.
  return (HICON)LoadBitmapA(instance, name);
}

BOOL DestroyIcon(HICON icon) {
  const ULONG_PTR value = (ULONG_PTR)icon;
  if (value == 0 || value >= kSystemCursorBase) return TRUE;
  return DeleteObject((HGDIOBJ)icon);
}
