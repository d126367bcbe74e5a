// Image lists, bitmap resources and the drag image.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <cstring>
#include <map>
#include <unordered_map>

using namespace Win32Internal;

// Keeps image lists as 32-bit pixel arrays in memory, beside a table of named bitmaps and the
// state of one image drag, all in a single process-wide table behind one lock. Pixels enter a list
// through AddPixels, which cuts a strip into cells and applies the mask colour, and leave it
// through Win32GetImageListPixels. A handle is looked up in the table before its list is touched,
// so an unknown one makes the call fail. The lock is not recursive: functions that build on
// others, such as ImageList_LoadImageA, call them without holding it.
struct _IMAGELIST {
  int width = 16;
  int height = 16;
  UINT flags = 0;
  int grow = 1;
  COLORREF background = CLR_NONE;
  std::vector<std::vector<std::uint32_t>> images;
};

namespace {

// One mutex guards the lists, the bitmaps and the drag fields together, so a list cannot be
// destroyed by one thread while another reads its images.
struct ImageTable {
  std::mutex lock;
  std::unordered_map<HIMAGELIST, std::unique_ptr<_IMAGELIST>> lists;
  std::map<std::string, std::tuple<int, int, std::vector<std::uint32_t>>> bitmaps;
  HIMAGELIST dragList = nullptr;
  int dragIndex = -1;
  POINT dragPoint{0, 0};
  HWND dragLock = nullptr;
  bool dragShown = false;
};

// The table is allocated once and not freed, so it stays usable while static objects are being
// destroyed at exit.
ImageTable& Images() {
  static ImageTable* table = new ImageTable;
  return *table;
}

// The handle is the address of the list itself, but it is searched for rather than dereferenced,
// so a stale or null handle gives nullptr. The returned pointer is good only while the lock stays
// held, as ImageList_Destroy may free the list afterwards.
_IMAGELIST* ListOf(HIMAGELIST list) {  // lock held
  auto found = Images().lists.find(list);
  return found == Images().lists.end() ? nullptr : found->second.get();
}

// Gives every spelling of a resource name one key: the integer resource 103, "#103" and "#0103"
// all become "#103", while "Logo" and "LOGO" both become "LOGO". Registration and lookup must both
// go through here to meet.
std::string BitmapKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  if (key.size() > 1 && key[0] == '#') return "#" + std::to_string(strtoul(key.c_str() + 1, nullptr, 10));
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

// Reads a bitmap's pixels (32-bit, top-down) through GDI.
bool BitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  *width = info.bmWidth;
  *height = info.bmHeight;
  // The pixels start at zero and stay so when the bitmap has no directly readable 32-bit data; the
  // call still succeeds, since the size is known.
  pixels->assign((size_t)info.bmWidth * (size_t)info.bmHeight, 0);
  // One copy is enough because rows of 32-bit pixels need no padding to reach a four-byte
  // boundary.
  if (info.bmBits && info.bmBitsPixel == 32) memcpy(pixels->data(), info.bmBits, pixels->size() * 4);
  return true;
}

// Cuts the strip from left to right into cells of the list's width and returns the index of the
// first new image. A strip 70 wide with cells 16 wide gives 4 images, and the last 6 columns are
// dropped. The lock must be held.
int AddPixels(_IMAGELIST* list, int width, int height, const std::vector<std::uint32_t>& pixels, COLORREF mask) {
  int count = width / list->width;
  if (count <= 0) return -1;
  int first = (int)list->images.size();
  // COLORREF keeps red in the low byte while the pixels keep blue there, so the mask is reordered:
  // RGB(255, 128, 0) becomes 0x00FF8000. For CLR_NONE the value has its top byte set, which the
  // comparison below clears in the pixel, so nothing can match.
  std::uint32_t maskBgra = mask == CLR_NONE ? 0xFFFFFFFFu
                                            : (std::uint32_t)(GetBValue(mask) | (GetGValue(mask) << 8) | (GetRValue(mask) << 16));
  for (int i = 0; i < count; ++i) {
    // Each cell starts transparent and has the full list size, so rows missing from a shorter
    // bitmap stay transparent and surplus rows of a taller one are cut off.
    std::vector<std::uint32_t> image((size_t)list->width * (size_t)list->height, 0);
    for (int y = 0; y < list->height && y < height; ++y)
      for (int x = 0; x < list->width; ++x) {
        std::uint32_t p = pixels[(size_t)y * (size_t)width + (size_t)(i * list->width + x)];
        // The mask colour becomes transparent; other pixels are opaque unless they carry alpha.
        if ((p & 0x00FFFFFFu) == maskBgra)
          p = 0;
        else if (!(p & 0xFF000000u))
          p |= 0xFF000000u;
        image[(size_t)y * (size_t)list->width + (size_t)x] = p;
      }
    list->images.push_back(std::move(image));
  }
  return first;
}

}  // namespace

namespace Win32Internal {
// Copies the pixels out under the lock, so the caller's copy is unaffected if the same name is
// registered again.
bool FindRegisteredBitmap(LPCSTR name, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  if (!name) return false;
  std::lock_guard<std::mutex> guard(Images().lock);
  auto found = Images().bitmaps.find(BitmapKey(name));
  if (found == Images().bitmaps.end()) return false;
  std::tie(*width, *height, *pixels) = found->second;
  return true;
}
}  // namespace Win32Internal

// Takes its own copy of width times height pixels, so the caller may free the source at once.
// Registering a name again replaces the earlier bitmap.
BOOL Win32RegisterBitmap(LPCSTR name, int width, int height, const std::uint32_t* pixels) {
  if (!name || width <= 0 || height <= 0 || !pixels) return FALSE;
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().bitmaps[BitmapKey(name)] =
      std::make_tuple(width, height, std::vector<std::uint32_t>(pixels, pixels + (size_t)width * (size_t)height));
  return TRUE;
}

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow) {
  if (width <= 0 || height <= 0 || initial < 0) return nullptr;
  auto list = std::make_unique<_IMAGELIST>();
  list->width = width;
  list->height = height;
  list->flags = flags;
  list->grow = grow;
  list->images.reserve((size_t)initial);
  // Taken before the move: moving the unique_ptr leaves the object at its address, so the handle
  // stays correct, but list itself is null afterwards.
  HIMAGELIST handle = list.get();
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().lists.emplace(handle, std::move(list));
  return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard<std::mutex> guard(Images().lock);
  // Keeps the drag from referring to a freed list; later ImageList_DragMove calls then return
  // FALSE.
  if (Images().dragList == list) Images().dragList = nullptr;
  return Images().lists.erase(list) ? TRUE : FALSE;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  int width, height;
  std::vector<std::uint32_t> pixels;
  if (!BitmapPixels(image, &width, &height, &pixels)) return -1;
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  return l ? AddPixels(l, width, height, pixels, mask) : -1;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) { return ImageList_AddMasked(list, image, CLR_NONE); }

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l) return -1;
  std::vector<std::uint32_t> blank((size_t)l->width * (size_t)l->height, 0);
  // Index -1 appends and returns the new position; another index must name an existing image,
  // which is replaced in place.
  if (index == -1) {
    l->images.push_back(std::move(blank));
    return (int)l->images.size() - 1;
  }
  if (index < 0 || (size_t)index >= l->images.size()) return -1;
  l->images[(size_t)index] = std::move(blank);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || (size_t)index >= l->images.size()) return FALSE;
  // Later images move down by one: after removing image 2, the former image 3 is found at 2, so
  // indexes a caller has stored may need adjusting.
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  return l ? (int)l->images.size() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l) return FALSE;
  // Growing adds transparent images at the end, each of full size as the other functions expect;
  // shrinking drops images from the end.
  l->images.resize(count, std::vector<std::uint32_t>((size_t)l->width * (size_t)l->height, 0));
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l || !width || !height) return FALSE;
  *width = l->width;
  *height = l->height;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l) return CLR_NONE;
  COLORREF old = l->background;
  l->background = colour;
  return old;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int, int, UINT) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  return l && dc && index >= 0 && (size_t)index < l->images.size();
}

// The buffer must have room for width times height 32-bit pixels, as ImageList_GetIconSize reports
// them; no size is passed that could be checked.
BOOL Win32GetImageListPixels(HIMAGELIST list, int index, std::uint32_t* pixels) {
  std::lock_guard<std::mutex> guard(Images().lock);
  _IMAGELIST* l = ListOf(list);
  if (!l || !pixels || index < 0 || (size_t)index >= l->images.size()) return FALSE;
  memcpy(pixels, l->images[(size_t)index].data(), l->images[(size_t)index].size() * 4);
  return TRUE;
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int width, int grow, COLORREF mask, UINT type,
                                UINT flags) {
  if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE)) return nullptr;
  HBITMAP bitmap = LoadBitmapA(instance, name);
  if (!bitmap) return nullptr;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  // The cell height is the full bitmap height, so the bitmap is taken as a single row of images.
  HIMAGELIST list = ImageList_Create(width, info.bmHeight, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
  // CLR_DEFAULT takes the mask colour from the top-left pixel.
  if (mask == CLR_DEFAULT && info.bmBits) {
    // The pixel has to be read before DeleteObject below, because bmBits belongs to the bitmap.
    std::uint32_t p = *(const std::uint32_t*)info.bmBits;
    mask = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  ImageList_AddMasked(list, bitmap, mask);
  DeleteObject(bitmap);
  return list;
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
  (void)width;
  (void)height;
  if (flags & LR_LOADFROMFILE) return nullptr;
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmapA(instance, name);
    case IMAGE_ICON: return LoadIconA(instance, name);
    case IMAGE_CURSOR: return LoadCursorA(instance, name);
    default: return nullptr;
  }
}

// Only chooses the image; the drag does not count as shown until ImageList_DragEnter or
// ImageList_DragShowNolock says so.
BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int, int) {
  std::lock_guard<std::mutex> guard(Images().lock);
  if (!ListOf(list)) return FALSE;
  Images().dragList = list;
  Images().dragIndex = index;
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().dragLock = lock;
  Images().dragPoint = POINT{x, y};
  Images().dragShown = true;
  return Images().dragList != nullptr;
}

BOOL ImageList_DragMove(int x, int y) {
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().dragPoint = POINT{x, y};
  return Images().dragList != nullptr;
}

BOOL ImageList_DragLeave(HWND) {
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().dragShown = false;
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().dragShown = show != 0;
  return TRUE;
}

// Forgets the drag but leaves the image list alive; its owner still has to destroy it.
void ImageList_EndDrag() {
  std::lock_guard<std::mutex> guard(Images().lock);
  Images().dragList = nullptr;
  Images().dragIndex = -1;
  Images().dragShown = false;
}
