// Headless GDI: objects are descriptions in a table, device contexts measure
// text and accept drawing calls; a memory context rasterises into its bitmap.

#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Region.h"

#include "Platform/Win32/Win32WindowManager.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Win32Internal;

namespace {

// Provides the GDI calls without a display. Fonts, brushes, pens, bitmaps and regions are
// GdiObject entries, and device contexts are DeviceContext entries, in one table that a single
// lock guards; handles are keys into it. Drawing takes one of two ways: a memory context changes
// the pixels of its selected bitmap through Surface, while a window context collects paint
// operations, which ReleaseDC passes to the recording that Win32PaintAndRecord has started on the
// thread. BitBlt joins the two by turning bitmap pixels into an image operation for a window. Text
// is only measured and recorded.
enum class GdiKind { Font, Brush, Bitmap, Pen, Region };

// One structure serves all kinds, and kind decides which fields count. colour belongs to brushes
// and pens; width is a bitmap's width in pixels or a pen's line width.
struct GdiObject {
  GdiKind kind = GdiKind::Brush;
  LOGFONTA font{};
  COLORREF colour = 0;
  LONG width = 0, height = 0;
  WORD bitsPerPixel = 32;
  // The size is set at creation and must stay as it is: CreateDIBSection hands the address of this
  // buffer to the program.
  std::vector<BYTE> bits;
  std::vector<RECT> rects;  // a region's rectangles, none empty
  int hatch = -1;           // a brush's HS_* pattern, -1 solid
  int penStyle = PS_SOLID;
  bool isStock = false;
};

// A null window marks a memory context, the only kind that draws into a bitmap. A null object slot
// means that nothing has been selected yet; the functions that read the slot then supply a
// default, such as the black pen in PenLook.
struct DeviceContext {
  HWND window = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ pen = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  int backMode = OPAQUE;
  int stretchMode = COLORONCOLOR;
  POINT position{0, 0};  // MoveToEx / LineTo
  std::vector<Win32PaintOperation> operations;  // recorded while the window's paint is recorded
};

// The lock is not recursive. Helpers marked "lock held" expect the caller to have it, while
// AddObject, NewContext, StockFont and Win32BrushColour take it themselves and would deadlock if
// called under it.
struct GdiTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, GdiObject> objects;
  std::unordered_map<uintptr_t, DeviceContext> contexts;
  // Objects and contexts draw from the same counter, so no value is a key in both maps. It starts
  // far above the small numbers that Win32BrushColour reads as system colours.
  uintptr_t next = 0x60000;
  HGDIOBJ stock[20] = {};
  std::unordered_map<HWND, Win32PaintOperation> pictures;  // what BitBlt last put on a window
};

// The table is never freed, so GDI calls made while static objects are being destroyed still find
// it.
GdiTable& Gdi() {
  static GdiTable* table = new GdiTable;
  return *table;
}

// The recording of Win32PaintAndRecord on this thread: its window and operations.
thread_local HWND t_recordedWindow = nullptr;
// Being per thread, a recording does not pick up what other threads draw at the same time.
thread_local std::vector<Win32PaintOperation>* t_recording = nullptr;

HGDIOBJ AddObject(GdiObject object) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> guard(t.lock);
  HGDIOBJ handle = (HGDIOBJ)t.next;
  t.next += 4;
  t.objects.emplace((uintptr_t)handle, std::move(object));
  return handle;
}

// Returns null for a handle that is not in the table. The pointer is good only while the lock is
// held, since another thread could delete the object afterwards.
GdiObject* ObjectOf(HGDIOBJ handle) {  // lock held
  auto found = Gdi().objects.find((uintptr_t)handle);
  return found == Gdi().objects.end() ? nullptr : &found->second;
}

DeviceContext* ContextOf(HDC dc) {  // lock held
  auto found = Gdi().contexts.find((uintptr_t)dc);
  return found == Gdi().contexts.end() ? nullptr : &found->second;
}

// One attribute of a device context (a colour, a mode), or failure when dc is none.
template <class T>
T AttributeOf(HDC dc, T DeviceContext::*attribute, std::type_identity_t<T> failure) {
  // T is deduced from the member pointer alone; type_identity_t lets a failure value such as
  // CLR_INVALID convert to the member's type.
  std::lock_guard<std::mutex> guard(Gdi().lock);
  DeviceContext* c = ContextOf(dc);
  return c ? c->*attribute : failure;
}

// Sets one attribute of a device context and answers its old value, or failure when dc is none.
template <class T>
T ExchangeAttribute(HDC dc, T DeviceContext::*attribute, std::type_identity_t<T> value,
                    std::type_identity_t<T> failure) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  DeviceContext* c = ContextOf(dc);
  return c ? std::exchange(c->*attribute, value) : failure;
}

// The context starts with the defaults of DeviceContext and stays in the table until ReleaseDC or
// DeleteDC removes it.
HDC NewContext(HWND window) {
  GdiTable& t = Gdi();
  std::lock_guard<std::mutex> guard(t.lock);
  HDC dc = (HDC)t.next;
  t.next += 4;
  DeviceContext context;
  context.window = window;
  t.contexts.emplace((uintptr_t)dc, context);
  return dc;
}

// Creates a stock font on first use. The lock is given up before AddObject, which takes it again,
// so the slot has to be checked a second time.
HGDIOBJ StockFont(int index) {
  GdiTable& t = Gdi();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.stock[index]) return t.stock[index];
  }
  GdiObject font;
  font.kind = GdiKind::Font;
  // A negative height means the character height without the spacing above it; FontHeight turns
  // this one into 13 pixels.
  font.font.lfHeight = -11;
  font.font.lfWeight = FW_NORMAL;
  strcpy(font.font.lfFaceName, "MS Shell Dlg");
  font.isStock = true;
  HGDIOBJ handle = AddObject(font);
  std::lock_guard<std::mutex> guard(t.lock);
  // Another thread may have filled the slot in between. The first handle stays, so an index keeps
  // giving the same one.
  if (!t.stock[index]) t.stock[index] = handle;
  return t.stock[index];
}

// The line height in pixels: a negative lfHeight gets 2 added to its size (-11 gives 13), a
// positive one is used as it is (16 gives 16), and 0 gives 13. A context without a usable font
// counts as -11.
LONG FontHeight(HDC dc) {  // lock held
  DeviceContext* context = ContextOf(dc);
  GdiObject* font = context ? ObjectOf(context->font) : nullptr;
  LONG height = font && font->kind == GdiKind::Font ? font->font.lfHeight : -11;
  return height < 0 ? -height + 2 : (height ? height : 13);
}

}  // namespace

namespace Win32Internal {
HFONT DefaultGuiFont() { return (HFONT)StockFont(DEFAULT_GUI_FONT); }
}  // namespace Win32Internal

// Each call makes a separate context, so two contexts of one window share neither colours nor
// selected objects.
HDC GetDC(HWND window) { return NewContext(window); }
HDC GetWindowDC(HWND window) { return NewContext(window); }
HDC CreateCompatibleDC(HDC) { return NewContext(nullptr); }

int ReleaseDC(HWND, HDC dc) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  auto found = Gdi().contexts.find((uintptr_t)dc);
  if (found == Gdi().contexts.end()) return 0;
  // Operations reach the recording only here, so contexts that are open together contribute in the
  // order of their release. They are moved out before the erase below destroys the context that
  // holds them.
  if (t_recording && found->second.window == t_recordedWindow)
    for (Win32PaintOperation& op : found->second.operations) t_recording->push_back(std::move(op));
  Gdi().contexts.erase(found);
  return 1;
}

namespace {
// Adds an operation to a context whose window is being recorded. Lock held.
void Record(DeviceContext* context, Win32PaintOperation op) {
  // Drops what is drawn on another window while this one paints, as well as anything drawn in a
  // memory context.
  if (!t_recording || !context || !context->window || context->window != t_recordedWindow) return;
  context->operations.push_back(std::move(op));
}

// Copies the colours, background mode and font as they are now, so later changes to the context or
// the deletion of the font do not alter the recorded text.
void RecordText(HDC dc, RECT rect, const std::string& text, UINT format) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  DeviceContext* c = ContextOf(dc);
  if (!c || !t_recording) return;
  Win32PaintOperation op;
  op.kind = Win32PaintOperation::Kind::Text;
  op.rect = rect;
  op.colour = c->textColour;
  op.backColour = c->backColour;
  op.isOpaque = c->backMode == OPAQUE;
  op.text = text;
  op.format = format;
  if (GdiObject* font = ObjectOf(c->font); font && font->kind == GdiKind::Font) {
    op.hasFont = true;
    op.font = font->font;
  }
  Record(c, std::move(op));
}

void RecordRect(HDC dc, const RECT* rect, HBRUSH brush, Win32PaintOperation::Kind kind) {
  if (!rect || !t_recording) return;
  // Has to come before the guard, because Win32BrushColour takes the same lock.
  COLORREF colour = Win32BrushColour(brush);
  std::lock_guard<std::mutex> guard(Gdi().lock);
  Win32PaintOperation op;
  op.kind = kind;
  op.rect = *rect;
  op.colour = colour;
  Record(ContextOf(dc), std::move(op));
}
}  // namespace

// Has the window paint itself and collects what it draws on this thread. The list is cleared
// first, so it holds the operations of this one paint only.
BOOL Win32PaintAndRecord(HWND window, std::vector<Win32PaintOperation>* operations) {
  if (!operations || !FindOwnWindow(window)) return FALSE;
  operations->clear();
  // The outer recording is put back afterwards, so a paint handler may itself record another
  // window without ending the recording it runs in.
  HWND outerWindow = t_recordedWindow;
  std::vector<Win32PaintOperation>* outer = t_recording;
  t_recordedWindow = window;
  t_recording = operations;
  // Sent without the table lock, since the handler calls GDI functions that take it.
  SendMessageA(window, WM_PAINT, 0, 0);
  t_recordedWindow = outerWindow;
  t_recording = outer;
  return TRUE;
}

BOOL DeleteDC(HDC dc) { return ReleaseDC(nullptr, dc); }

// The paint area is always the whole client area, whatever part had been invalidated. The window
// is validated here, before the handler draws anything.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint || !IsWindow(window)) return nullptr;
  memset(paint, 0, sizeof *paint);
  GetClientRect(window, &paint->rcPaint);
  ValidateRect(window, nullptr);
  paint->hdc = NewContext(window);
  // The window's own font is selected, so text is measured and recorded with it from the start.
  HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
  if (font) SelectObject(paint->hdc, font);
  return paint->hdc;
}

// Releasing the context is what passes its operations to the recording; a paint without EndPaint
// would record nothing.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  ReleaseDC(window, paint->hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // Kept outside the block because the fallback at the end runs after the lock is released;
  // StockFont takes it again.
  HGDIOBJ old;
  GdiKind kind;
  {
    std::lock_guard<std::mutex> guard(Gdi().lock);
    DeviceContext* context = ContextOf(dc);
    if (!context) return nullptr;
    GdiObject* o = ObjectOf(object);
    kind = o ? o->kind : GdiKind::Brush;  // system colour brushes are not in the table
    HGDIOBJ* slot = kind == GdiKind::Font     ? &context->font
                    : kind == GdiKind::Bitmap ? &context->bitmap
                    : kind == GdiKind::Pen    ? &context->pen
                                              : &context->brush;
    old = *slot;
    *slot = object;
  }
  // A fresh context holds the stock objects.
  if (old) return old;
  return kind == GdiKind::Font ? StockFont(SYSTEM_FONT) : (HGDIOBJ)GetSysColorBrush(COLOR_WINDOW);
}

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  if (index == ANSI_VAR_FONT || index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return StockFont(index);
  GdiTable& t = Gdi();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.stock[index]) return t.stock[index];
  }
  // Indexed from WHITE_BRUSH to NULL_PEN. The entries for the null brush and the null pen only
  // fill their places: BrushLook and PenLook recognise those two by their handles.
  static const COLORREF colours[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                     RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0),
                                     RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0)};
  GdiObject o;
  o.kind = index >= WHITE_PEN && index <= NULL_PEN ? GdiKind::Pen : GdiKind::Brush;
  o.colour = index <= NULL_PEN ? colours[index] : 0;
  o.isStock = true;
  HGDIOBJ handle = AddObject(o);
  std::lock_guard<std::mutex> guard(t.lock);
  // As in StockFont, the first handle stored for an index stays.
  if (!t.stock[index]) t.stock[index] = handle;
  return t.stock[index];
}

// A stock object reports success but stays in the table. Contexts keep handles, not pointers, so
// an object deleted while selected is simply not found later: with a deleted pen, lines are drawn
// in black.
BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(object);
  if (!o) return FALSE;
  if (!o->isStock) Gdi().objects.erase((uintptr_t)object);
  return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  GdiObject o;
  o.kind = GdiKind::Font;
  o.font = *font;
  // Ends the face name even if the caller filled the whole array, since the name is used as a C
  // string.
  o.font.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)AddObject(o);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA f{height,          width,           escapement,      orientation,        weight,
             (BYTE)italic,    (BYTE)underline, (BYTE)strikeOut, (BYTE)charSet,      (BYTE)outPrecision,
             (BYTE)clipPrecision, (BYTE)quality, (BYTE)pitchAndFamily, {}};
  // A longer face name is cut to fit; with a null one the name stays empty.
  if (faceName) snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", faceName);
  return CreateFontIndirectA(&f);
}

// Without a buffer it answers the size needed; otherwise it copies as much as bufferSize allows
// and answers that number. Brushes, pens and regions give 0.
int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(object);
  if (!o) return 0;
  if (o->kind == GdiKind::Font) {
    if (!buffer) return sizeof(LOGFONTA);
    int n = std::min<int>(bufferSize, sizeof(LOGFONTA));
    memcpy(buffer, &o->font, (size_t)n);
    return n;
  }
  if (o->kind == GdiKind::Bitmap) {
    // The pixel pointer leads to the table's own storage and is valid until the bitmap is deleted.
    BITMAP b{0, o->width, o->height, o->width * (o->bitsPerPixel / 8), 1, o->bitsPerPixel,
             o->bits.empty() ? nullptr : o->bits.data()};
    if (!buffer) return sizeof(BITMAP);
    int n = std::min<int>(bufferSize, sizeof(BITMAP));
    memcpy(buffer, &b, (size_t)n);
    return n;
  }
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  GdiObject o;
  o.kind = GdiKind::Brush;
  o.colour = colour;
  return (HBRUSH)AddObject(o);
}

// Accepts the three forms a brush can take: a COLOR_x + 1 value (COLOR_WINDOW + 1 is 6 and gives
// system colour 5), a handle from GetSysColorBrush, and a brush from the table. Anything else
// gives CLR_INVALID.
COLORREF Win32BrushColour(HBRUSH brush) {
  uintptr_t value = (uintptr_t)brush;
  if (value >= 1 && value <= COLOR_INFOBK + 1) return GetSysColor((int)value - 1);  // COLOR_x + 1 class brushes
  for (int i = 0; i <= COLOR_INFOBK; ++i)
    if (GetSysColorBrush(i) == brush) return GetSysColor(i);
  // Taken only for the table look-up, so callers must not hold the lock.
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(brush);
  return o && o->kind == GdiKind::Brush ? o->colour : CLR_INVALID;
}

// ---- Rasterising into a memory context's bitmap ----

namespace {

// The 32-bit top-down pixels of the bitmap selected into a memory context. Lock held.
struct Surface {
  // Both pointers lead into the table, so a Surface must not outlive the lock it was made under.
  GdiObject* bitmap = nullptr;
  DeviceContext* context = nullptr;
  // Must be true before Put or FillArea is called: Put uses the bitmap unchecked and writes four
  // bytes for a pixel.
  bool Valid() const { return bitmap != nullptr && bitmap->bitsPerPixel == 32 && bitmap->width > 0; }
  // Pixels outside the bitmap are dropped, so shapes may reach over its edges.
  void Put(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return;
    // A COLORREF has red in its lowest byte, the bitmap has blue there, so the two are swapped and
    // the pixel is made opaque: RGB(255, 128, 0) is 0x000080FF and is stored as 0xFFFF8000.
    const std::uint32_t value = 0xFF000000u | (std::uint32_t)GetRValue(colour) << 16 |
                                (std::uint32_t)GetGValue(colour) << 8 | (std::uint32_t)GetBValue(colour);
    memcpy(bitmap->bits.data() + ((size_t)y * (size_t)bitmap->width + (size_t)x) * 4, &value, 4);
  }
};

// The context is filled in even without a bitmap to draw on. Callers use this to tell an unknown
// context, which is a failure, from one where there is merely nothing to draw.
Surface SurfaceOf(HDC dc) {  // lock held
  Surface surface;
  surface.context = ContextOf(dc);
  if (surface.context == nullptr || surface.context->window != nullptr) return surface;
  GdiObject* bitmap = ObjectOf(surface.context->bitmap);
  if (bitmap != nullptr && bitmap->kind == GdiKind::Bitmap) surface.bitmap = bitmap;
  return surface;
}

// Whether pixel (x, y) of a hatch pattern is a line.
bool IsHatchLine(int hatch, int x, int y) {
  // The pattern repeats every 8 pixels, counted from the bitmap's corner rather than the shape's,
  // so the lines of neighbouring fills meet.
  const int u = x & 7, v = y & 7;
  switch (hatch) {
    case HS_HORIZONTAL: return v == 0;
    case HS_VERTICAL: return u == 0;
    case HS_FDIAGONAL: return u == v;
    case HS_BDIAGONAL: return u == 7 - v;
    case HS_CROSS: return u == 0 || v == 0;
    case HS_DIAGCROSS: return u == v || u == 7 - v;
    // Covers the -1 of a solid brush: each pixel counts as a line, and the background never shows.
    default: return true;
  }
}

// Fills [left, right) x [top, bottom) with a brush described by colour and hatch.
void FillArea(Surface& surface, RECT r, COLORREF colour, int hatch) {
  // Cutting the rectangle to the bitmap first bounds the loops; an empty or inverted rectangle
  // leaves them nothing to do.
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, surface.bitmap->width);
  r.bottom = std::min<LONG>(r.bottom, surface.bitmap->height);
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      // Between the lines of a hatch the context's background colour appears in OPAQUE mode; in
      // the other mode the old pixels stay.
      if (IsHatchLine(hatch, (int)x, (int)y)) {
        surface.Put((int)x, (int)y, colour);
      } else if (surface.context->backMode == OPAQUE) {
        surface.Put((int)x, (int)y, surface.context->backColour);
      }
    }
  }
}

// The brush's colour and hatch; false for a null brush. Lock held.
bool BrushLook(HBRUSH brush, COLORREF* colour, int* hatch) {
  GdiObject* o = ObjectOf(brush);
  if (o != nullptr && o->kind == GdiKind::Brush) {
    // The null brush is known by its identity, as its colour is an ordinary black. If it was never
    // asked for, its slot is null and no object can equal it.
    if (o->isStock && o == ObjectOf(Gdi().stock[NULL_BRUSH])) return false;
    *colour = o->colour;
    *hatch = o->hatch;
    return true;
  }
  return false;
}

// The selected pen's colour and width; false for a null pen. A fresh context draws with the black pen.
bool PenLook(DeviceContext* context, COLORREF* colour, int* width) {
  // An empty slot and the handle of a deleted pen both end up here and give the default pen.
  GdiObject* o = ObjectOf(context->pen);
  if (o == nullptr) {
    *colour = RGB(0, 0, 0);
    *width = 1;
    return true;
  }
  // A null pen is either the stock one, known by identity, or one made with PS_NULL. Below, a
  // width of 0 is raised to 1, so such a pen still draws.
  if (o->kind != GdiKind::Pen || o->penStyle == PS_NULL || o == ObjectOf(Gdi().stock[NULL_PEN])) return false;
  *colour = o->colour;
  *width = std::max<int>((int)o->width, 1);
  return true;
}

// A line from a to b, the end point left out, drawn with a square pen of the width.
void DrawLine(Surface& surface, POINT a, POINT b, COLORREF colour, int width) {
  // How far the pen reaches on each side of the line: width 3 covers one pixel before and one
  // after, width 4 one before and two after.
  const int before = (width - 1) / 2, after = width / 2;
  auto stamp = [&](int x, int y) {
    for (int dy = -before; dy <= after; ++dy)
      for (int dx = -before; dx <= after; ++dx) surface.Put(x + dx, y + dy, colour);
  };
  long x = a.x, y = a.y;
  // Bresenham's method, with dy kept negative so that one error term decides both directions. From
  // (0, 0) to (3, 1) it starts at 3 - 1 = 2 and stamps (0, 0), (1, 0) and (2, 1), then stops at
  // the end point.
  const long dx = std::labs((long)b.x - a.x), dy = -std::labs((long)b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  long error = dx + dy;
  // A clipped walk: lines far outside the picture end early.
  for (long steps = 0; (x != b.x || y != b.y) && steps < 1L << 20; ++steps) {
    stamp((int)x, (int)y);
    const long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// Clamps a coordinate far outside the picture so that the line walk stays short.
POINT ClampPoint(POINT p) {
  // Between clamped points a walk takes at most 131072 steps, well below the limit of 1048576 in
  // DrawLine, so it reaches its end point.
  constexpr LONG kFar = 1 << 16;
  return POINT{std::clamp<LONG>(p.x, -kFar, kFar), std::clamp<LONG>(p.y, -kFar, kFar)};
}

}  // namespace

// Serves both ways of drawing: RecordRect keeps the fill if a window is being recorded, and the
// part below fills the bitmap of a memory context. For a given context at most one of them has an
// effect.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  RecordRect(dc, rect, brush, Win32PaintOperation::Kind::Fill);
  if (rect != nullptr) {
    // Looked up before the lock is taken, as Win32BrushColour locks for itself.
    COLORREF colour = Win32BrushColour(brush);
    std::lock_guard<std::mutex> guard(Gdi().lock);
    Surface surface = SurfaceOf(dc);
    int hatch = -1;
    // System colour brushes are not in the table and keep the solid -1.
    if (GdiObject* o = ObjectOf(brush); o != nullptr && o->kind == GdiKind::Brush) hatch = o->hatch;
    if (surface.Valid() && colour != CLR_INVALID) FillArea(surface, *rect, colour, hatch);
  }
  return dc && rect ? 1 : 0;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  GdiObject o;
  o.kind = GdiKind::Pen;
  o.colour = colour;
  o.width = width;
  o.penStyle = style;
  return (HPEN)AddObject(o);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
  // Other values are refused, because IsHatchLine would treat them as solid.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  GdiObject o;
  o.kind = GdiKind::Brush;
  o.colour = colour;
  o.hatch = hatch;
  return (HBRUSH)AddObject(o);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  Surface surface = SurfaceOf(dc);
  if (surface.context == nullptr) return FALSE;
  // A window context, or one without a 32-bit bitmap, counts as success with nothing drawn.
  if (!surface.Valid()) return TRUE;
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  COLORREF colour = 0;
  int hatch = -1;
  HGDIOBJ selected = surface.context->brush != nullptr ? surface.context->brush : Gdi().stock[WHITE_BRUSH];
  if (surface.context->brush == nullptr) {
    FillArea(surface, r, RGB(255, 255, 255), -1);  // a fresh context holds the white brush
  } else if (BrushLook((HBRUSH)selected, &colour, &hatch)) {
    FillArea(surface, r, colour, hatch);
  }
  int width = 1;
  // The outline comes after the fill, so that it lies on top. With a null pen only the inside is
  // drawn.
  if (PenLook(surface.context, &colour, &width) && r.right - r.left > 0 && r.bottom - r.top > 0) {
    // right and bottom lie just outside the shape, hence the - 1: the rectangle 0, 0, 4, 3 has its
    // corners at (0, 0), (3, 0), (3, 2) and (0, 2).
    const POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}, {r.left, r.top}};
    // DrawLine leaves out its end point and the next side starts there, so the four sides close
    // without gaps.
    for (int i = 0; i < 4; ++i) DrawLine(surface, ClampPoint(corners[i]), ClampPoint(corners[i + 1]), colour, width);
  }
  return TRUE;
}

// previous may be null; otherwise it receives the position from before the move, which lets a
// caller restore it.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  DeviceContext* context = ContextOf(dc);
  if (context == nullptr) return FALSE;
  if (previous != nullptr) *previous = context->position;
  context->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  Surface surface = SurfaceOf(dc);
  if (surface.context == nullptr) return FALSE;
  COLORREF colour = 0;
  int width = 1;
  if (surface.Valid() && PenLook(surface.context, &colour, &width))
    DrawLine(surface, ClampPoint(surface.context->position), ClampPoint(POINT{x, y}), colour, width);
  // The position moves on even when nothing was drawn, so a following LineTo starts at the right
  // point.
  surface.context->position = POINT{x, y};
  return TRUE;
}

// Neither uses nor changes the context's position. Each segment leaves out its end point, so the
// last point of the whole line is not drawn.
BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (points == nullptr || count < 2) return FALSE;
  std::lock_guard<std::mutex> guard(Gdi().lock);
  Surface surface = SurfaceOf(dc);
  if (surface.context == nullptr) return FALSE;
  COLORREF colour = 0;
  int width = 1;
  if (surface.Valid() && PenLook(surface.context, &colour, &width)) {
    for (int i = 0; i + 1 < count; ++i) DrawLine(surface, ClampPoint(points[i]), ClampPoint(points[i + 1]), colour, width);
  }
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  RecordRect(dc, rect, brush, Win32PaintOperation::Kind::Frame);
  return dc && rect ? 1 : 0;
}

// Returns the colour that was set before, or CLR_INVALID for an unknown context.
COLORREF SetTextColor(HDC dc, COLORREF colour) {
  return ExchangeAttribute(dc, &DeviceContext::textColour, colour, CLR_INVALID);
}

COLORREF GetTextColor(HDC dc) { return AttributeOf(dc, &DeviceContext::textColour, CLR_INVALID); }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return ExchangeAttribute(dc, &DeviceContext::backColour, colour, CLR_INVALID);
}

COLORREF GetBkColor(HDC dc) { return AttributeOf(dc, &DeviceContext::backColour, CLR_INVALID); }

// 0 can stand for failure because both background modes are nonzero.
int SetBkMode(HDC dc, int mode) {
  return ExchangeAttribute(dc, &DeviceContext::backMode, mode, 0);
}

int SetStretchBltMode(HDC dc, int mode) {
  return ExchangeAttribute(dc, &DeviceContext::stretchMode, mode, 0);
}

namespace {
// An image operation over rect of width x height pixels, all 0 yet.
Win32PaintOperation ImageOperation(RECT rect, int width, int height) {
  Win32PaintOperation op;
  op.kind = Win32PaintOperation::Kind::Image;
  op.rect = rect;
  op.imageWidth = width;
  op.imageHeight = height;
  // Multiplied as size_t so that a large image does not overflow int; resize sets the pixels to 0.
  op.pixels.resize((size_t)width * (size_t)height);
  return op;
}
}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSource, int ySource,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD) {
  if (!dc || !bits || !info) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int rows = sourceHeight < 0 ? -sourceHeight : sourceHeight;
  // Pixels are converted only while this thread records, and only for uncompressed 24-bit or
  // 32-bit images whose source area lies inside the image. The return value is the row count in
  // either case.
  if (t_recording && h.biCompression == BI_RGB && (h.biBitCount == 32 || h.biBitCount == 24) && h.biWidth > 0 &&
      h.biHeight != 0 && sourceWidth > 0 && rows > 0 && xSource >= 0 && ySource >= 0 &&
      xSource + sourceWidth <= h.biWidth && ySource + rows <= std::abs(h.biHeight)) {
    // The source area as top-down BGRA; a positive height means bottom-up rows.
    Win32PaintOperation op = ImageOperation(RECT{xDest, yDest, xDest + destWidth, yDest + destHeight}, sourceWidth, rows);
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, which makes
    // 4 words or 16 bytes.
    size_t stride = (((size_t)h.biWidth * h.biBitCount + 31) / 32) * 4;
    int height = std::abs(h.biHeight);
    for (int y = 0; y < rows; ++y) {
      int row = ySource + y;
      // Turns a row counted from the top into the stored one: in a bottom-up image of height 10,
      // row 0 is stored as row 9.
      int stored = h.biHeight < 0 ? row : height - 1 - row;
      const BYTE* line = (const BYTE*)bits + stride * (size_t)stored;
      for (int x = 0; x < sourceWidth; ++x) {
        const BYTE* p = line + (size_t)(xSource + x) * (h.biBitCount / 8);
        // A 32-bit source keeps its fourth byte as alpha; a 24-bit source has none and becomes
        // opaque.
        std::uint32_t alpha = h.biBitCount == 32 ? p[3] : 0xFF;
        op.pixels[(size_t)y * (size_t)sourceWidth + (size_t)x] =
            (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) | (alpha << 24);
      }
    }
    // Locked only now, so the conversion above does not hold up other threads.
    std::lock_guard<std::mutex> guard(Gdi().lock);
    Record(ContextOf(dc), std::move(op));
  }
  return rows;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  DeviceContext* target = ContextOf(dc);
  if (target == nullptr) return FALSE;
  Surface from = SurfaceOf(source);
  // Another raster operation, a source without a usable bitmap or an empty area is answered with
  // TRUE, and nothing is copied.
  if (rop != SRCCOPY || !from.Valid() || width <= 0 || height <= 0) return TRUE;
  // The source area inside the source bitmap.
  const int left = std::max(xSource, 0), top = std::max(ySource, 0);
  const int right = std::min<int>(xSource + width, (int)from.bitmap->width);
  const int bottom = std::min<int>(ySource + height, (int)from.bitmap->height);
  if (right <= left || bottom <= top) return TRUE;
  const int w = right - left, h = bottom - top;
  // What was cut off at the left or top of the source shifts the target by the same amount: with
  // xSource -2, width 10 and x 50, source columns 0 to 7 go to 52 and onwards.
  const int destX = x + (left - xSource), destY = y + (top - ySource);
  auto pixel = [&](int px, int py) {
    std::uint32_t value = 0;
    memcpy(&value, from.bitmap->bits.data() + ((size_t)py * (size_t)from.bitmap->width + (size_t)px) * 4, 4);
    // The alpha byte is set to opaque, since bitmaps start with 0 there and a program need not
    // fill it in.
    return value | 0xFF000000u;
  };
  if (target->window == nullptr) {
    Surface to = SurfaceOf(dc);
    if (!to.Valid() || to.bitmap == from.bitmap) return TRUE;
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const int tx = destX + px, ty = destY + py;
        // The source area was clipped above; this clips against the target bitmap.
        if (tx < 0 || ty < 0 || tx >= to.bitmap->width || ty >= to.bitmap->height) continue;
        const std::uint32_t value = pixel(left + px, top + py);
        memcpy(to.bitmap->bits.data() + ((size_t)ty * (size_t)to.bitmap->width + (size_t)tx) * 4, &value, 4);
      }
    }
    return TRUE;
  }
  Win32PaintOperation op = ImageOperation(RECT{destX, destY, destX + w, destY + h}, w, h);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) op.pixels[(size_t)py * (size_t)w + (size_t)px] = pixel(left + px, top + py);
  // Kept whether or not a recording runs, so Win32GetWindowPicture can answer at any time. It is
  // copied before the line below moves the operation away, and it replaces the window's previous
  // picture.
  Gdi().pictures[target->window] = op;
  Record(target, std::move(op));
  return TRUE;
}

// Hands out a copy, so the caller needs no lock to read it. FALSE until BitBlt has put something
// on the window.
BOOL Win32GetWindowPicture(HWND window, Win32PaintOperation* picture) {
  if (picture == nullptr || !IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> guard(Gdi().lock);
  auto found = Gdi().pictures.find(window);
  if (found == Gdi().pictures.end()) return FALSE;
  *picture = found->second;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  if (!size || (!text && length > 0)) return FALSE;
  LONG height;
  {
    // Held only for the height; a caller that already holds the lock must not measure text.
    std::lock_guard<std::mutex> guard(Gdi().lock);
    height = FontHeight(dc);
  }
  // There are no glyph widths, only this average: a height of 13 gives 6 pixels for a character.
  LONG averageWidth = height * 6 / 13;
  LONG width = 0;
  for (int i = 0; i < length;) {
    unsigned char c = (unsigned char)text[i];
    // The lead byte of a UTF-8 sequence tells its length, and a longer sequence counts as one
    // character of double width: at height 13 an "a" followed by a two-byte character measures 6 +
    // 12 = 18. A stray continuation byte counts as a single one, so the loop always advances.
    int bytes = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    width += bytes == 1 ? averageWidth : averageWidth * 2;
    i += bytes;
  }
  size->cx = width;
  size->cy = height;
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* m) {
  if (!m) return FALSE;
  LONG height;
  {
    std::lock_guard<std::mutex> guard(Gdi().lock);
    height = FontHeight(dc);
  }
  memset(m, 0, sizeof *m);
  m->tmHeight = height;
  // A height of 13 gives an ascent of 10. The descent is what remains, 3, so the two add up to the
  // height despite the rounding.
  m->tmAscent = height * 4 / 5;
  m->tmDescent = height - m->tmAscent;
  // The same formula as in GetTextExtentPoint32A, so both functions agree on the width of a
  // character.
  m->tmAveCharWidth = height * 6 / 13;
  m->tmMaxCharWidth = height;
  m->tmWeight = FW_NORMAL;
  m->tmLastChar = 255;
  m->tmDefaultChar = '?';
  m->tmBreakChar = ' ';
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  if (!dc || !text || length < 0) return FALSE;
  // A point has no extent, so it is recorded as an empty rectangle at x, y.
  RecordText(dc, RECT{x, y, x, y}, std::string(text, (size_t)length), 0);
  return TRUE;
}

namespace {

LONG TextWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.data(), (int)text.size(), &size);
  return size.cx;
}

// The lines of a word-broken text: broken at line breaks, and between words
// where the next word would pass the width; a word wider than the width
// keeps a line of its own. Spaces at a break are dropped.
std::vector<std::string> WordBreakLines(HDC dc, const std::string& text, LONG width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    // Lets "\r\n" count as one line break.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < paragraph.size()) {
      // With 6 pixels for a character and a width of 45, "one two three" gives "one two" (42) and
      // "three", as all of it would need 78. Two spaces in a row yield an empty word, which keeps
      // the second space inside a line.
      size_t wordEnd = paragraph.find(' ', i);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      const std::string word = paragraph.substr(i, wordEnd - i);
      const std::string joined = line.empty() ? word : line + " " + word;
      if (!line.empty() && TextWidth(dc, joined) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = joined;
      }
      any = true;
      i = wordEnd + 1;
    }
    // An empty paragraph still adds a line, so blank lines count towards the height; a text that
    // ends in a line break therefore has an empty last line.
    if (any || paragraph.empty()) lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  if (!text || !rect) return 0;
  if (length < 0) length = (int)strlen(text);
  // With DT_CALCRECT the call only measures, so nothing is recorded.
  if (!(format & DT_CALCRECT)) RecordText(dc, *rect, std::string(text, (size_t)length), format);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    const std::vector<std::string> lines =
        WordBreakLines(dc, std::string(text, (size_t)length), rect->right - rect->left);
    SIZE line{0, 0};
    // Measuring an empty text gives the line height alone.
    GetTextExtentPoint32A(dc, "", 0, &line);
    LONG widest = 0;
    for (const std::string& each : lines) widest = std::max(widest, TextWidth(dc, each));
    const int height = (int)(line.cy * (LONG)lines.size());
    // The rectangle is changed only with DT_CALCRECT, and then only its right and bottom;
    // otherwise the height is just returned.
    if (format & DT_CALCRECT) {
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
    }
    return height;
  }
  SIZE size;
  GetTextExtentPoint32A(dc, text, length, &size);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + size.cx;
    rect->bottom = rect->top + size.cy;
  }
  return size.cy;
}

// Always 32 bits a pixel, the depth that drawing requires, and all 0 at first. A negative size
// gives a bitmap without pixels.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  GdiObject o;
  o.kind = GdiKind::Bitmap;
  o.width = width;
  o.height = height;
  o.bits.assign((size_t)std::max(width, 0) * (size_t)std::max(height, 0) * 4, 0);
  return (HBITMAP)AddObject(std::move(o));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (!info || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) return nullptr;
  GdiObject o;
  o.kind = GdiKind::Bitmap;
  o.width = info->bmiHeader.biWidth;
  o.height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  o.bitsPerPixel = info->bmiHeader.biBitCount ? info->bmiHeader.biBitCount : 32;
  // Rounded up to 4 bytes as DIB rows require; a 32-bit row needs no padding, which Put relies on.
  size_t stride = (((size_t)o.width * o.bitsPerPixel + 31) / 32) * 4;
  o.bits.assign(stride * (size_t)o.height, 0);
  // Added before the guard below, since AddObject takes the lock itself.
  HGDIOBJ handle = AddObject(std::move(o));
  if (bits) {
    // The address is read from the object in its final place. The program may write through it
    // without any GDI call until it deletes the bitmap.
    std::lock_guard<std::mutex> guard(Gdi().lock);
    *bits = ObjectOf(handle)->bits.data();
  }
  return (HBITMAP)handle;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(bitmap);
  if (!o || o->kind != GdiKind::Bitmap || !info) return 0;
  // Without a buffer the call only describes the bitmap in the header, so a caller can learn the
  // size first.
  if (!bits) {
    info->bmiHeader.biWidth = o->width;
    info->bmiHeader.biHeight = o->height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = o->bitsPerPixel;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = (DWORD)o->bits.size();
    return 1;
  }
  if (start >= (UINT)o->height) return 0;
  // Rows past the end are cut off: of 5 rows asked for from row 8 of 10, 2 are copied. Subtracting
  // from the height avoids the overflow that start + lines could have.
  lines = std::min<UINT>(lines, (UINT)o->height - start);
  // Derived from the stored size, so it includes the padding at the end of a row.
  size_t stride = o->height ? o->bits.size() / (size_t)o->height : 0;
  memcpy(bits, o->bits.data() + stride * start, stride * lines);
  return (int)lines;
}

// Bitmap resources are the ones the program registered (Win32RegisterBitmap).
HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
  int width, height;
  std::vector<std::uint32_t> pixels;
  if (!name || !FindRegisteredBitmap(name, &width, &height, &pixels)) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(bitmap);
  // The smaller of the two sizes bounds the copy, so a pixel list that does not match width and
  // height overruns neither buffer.
  memcpy(o->bits.data(), pixels.data(), std::min(o->bits.size(), pixels.size() * 4));
  return bitmap;
}

// ---- regions ----

namespace {

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// What of a is not in b: up to four rectangles.
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  // Rectangles leave out their right and bottom edges, so two that only touch have nothing in
  // common and a stays whole.
  if (b.left >= a.right || b.right <= a.left || b.top >= a.bottom || b.bottom <= a.top) {
    out.push_back(a);
    return;
  }
  // Strips above and below take the full width of a, those at the sides only the shared height, so
  // the parts never overlap. Taking 2, 3, 5, 6 out of 0, 0, 10, 10 leaves areas of 30, 40, 6 and
  // 15, together 100 - 9 = 91.
  const RECT parts[4] = {{a.left, a.top, a.right, b.top},
                         {a.left, b.bottom, a.right, a.bottom},
                         {a.left, std::max(a.top, b.top), b.left, std::min(a.bottom, b.bottom)},
                         {b.right, std::max(a.top, b.top), a.right, std::min(a.bottom, b.bottom)}};
  for (const RECT& part : parts) {
    if (!IsEmptyRect(part)) out.push_back(part);
  }
}

std::vector<RECT> Difference(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> left = a;
  // Each rectangle of b is cut out of what the earlier ones left, so b may overlap itself.
  for (const RECT& cut : b) {
    std::vector<RECT> next;
    for (const RECT& r : left) Subtract(r, cut, next);
    left.swap(next);
  }
  return left;
}

// Compares each pair of rectangles. If neither list overlaps within itself, the result does not
// either.
std::vector<RECT> Intersection(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  for (const RECT& x : a) {
    for (const RECT& y : b) {
      RECT r{std::max(x.left, y.left), std::max(x.top, y.top), std::min(x.right, y.right), std::min(x.bottom, y.bottom)};
      if (!IsEmptyRect(r)) out.push_back(r);
    }
  }
  return out;
}

// A union without overlaps: each rectangle joins with what the others do not cover.
std::vector<RECT> Union(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out = a;
  const std::vector<RECT> added = Difference(b, a);
  out.insert(out.end(), added.begin(), added.end());
  return out;
}

int KindOf(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiObject o;
  o.kind = GdiKind::Region;
  // The corners may come in any order. An empty rectangle is not stored, which keeps the rule that
  // a region holds none.
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!IsEmptyRect(r)) o.rects.push_back(r);
  return (HRGN)AddObject(std::move(o));
}

int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* d = ObjectOf(dest);
  GdiObject* a = ObjectOf(first);
  // RGN_COPY does not use second, so it may be null there; standing in a for it lets the checks
  // below pass.
  GdiObject* b = mode == RGN_COPY ? a : ObjectOf(second);
  if (!d || !a || !b || d->kind != GdiKind::Region || a->kind != GdiKind::Region || b->kind != GdiKind::Region) {
    return RGN_ERROR;
  }
  // Built separately because dest may be the same region as first or second; an unknown mode also
  // leaves dest unchanged.
  std::vector<RECT> result;
  switch (mode) {
    case RGN_AND: result = Intersection(a->rects, b->rects); break;
    case RGN_OR: result = Union(a->rects, b->rects); break;
    // What only a has and what only b has cannot overlap, so the union simply puts the two
    // together.
    case RGN_XOR: result = Union(Difference(a->rects, b->rects), Difference(b->rects, a->rects)); break;
    case RGN_DIFF: result = Difference(a->rects, b->rects); break;
    case RGN_COPY: result = a->rects; break;
    default: return RGN_ERROR;
  }
  d->rects = std::move(result);
  return KindOf(d->rects);
}

// Copies the rectangles, so the caller can use them without the lock. On false the caller's list
// is left as it was.
bool Win32GetRegionRects(HRGN region, std::vector<RECT>& rects) {
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(region);
  if (!o || o->kind != GdiKind::Region) return false;
  rects = o->rects;
  return true;
}

int GetWindowRgn(HWND window, HRGN region) {
  std::vector<RECT> rects;
  // Asked for before the table lock is taken, so the window code is not entered with it held.
  if (!Win32GetWindowRegion(window, rects)) return RGN_ERROR;
  std::lock_guard<std::mutex> guard(Gdi().lock);
  GdiObject* o = ObjectOf(region);
  if (!o || o->kind != GdiKind::Region) return RGN_ERROR;
  o->rects = std::move(rects);
  return KindOf(o->rects);
}
