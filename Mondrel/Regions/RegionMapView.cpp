/*
 * Draws a worldspace's cells, coloured by region, and the current region's outlines into an
 * off-screen picture, then copies it to a window. The view is a rectangle in world units with its
 * origin at the lower left; ScreenToWorld and AreaToScreen convert between it and client pixels,
 * flipping Y. AttachWindow must come first, as it makes the picture and the height that drawing
 * and conversion need. Setters change the state and call Redraw on request, which ends in Present.
 * While left Control is held and a Direct3D device exists, texture tiles loaded from disk are
 * shown instead.
 */
#include "Mondrel/Regions/RegionMapView.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"

RegionMapView::RegionMapView(float x, float y, QRNWorldSpace* worldSpace)
    : m_originX(x - kInitialWidth / 2.0f), m_originY(y), m_worldSpace(worldSpace) {}

RegionMapView::~RegionMapView() { ReleaseResources(); }

void RegionMapView::AttachWindow(HWND window, bool redraw) {
  if (window == nullptr || window == m_window) return;
  // The old context must be released with the window it came from, so this precedes the change of
  // m_window.
  if (m_windowDC != nullptr) ReleaseDC(m_window, m_windowDC);
  m_window = window;
  GetClientRect(window, &m_client);
  m_windowDC = GetDC(window);
  if (m_pictureDC != nullptr) {
    // A bitmap can't be deleted while it is selected into a context, so the previous one goes back
    // in first.
    SelectObject(m_pictureDC, m_previousBitmap);
    DeleteDC(m_pictureDC);
  }
  if (m_picture != nullptr) DeleteObject(m_picture);
  m_pictureDC = CreateCompatibleDC(m_windowDC);
  // A 32-bit top-down picture whose texels the texture background can be copied into.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  // At least one pixel each way, since a DIB section can't have a zero dimension. The negative
  // height puts the top row first in memory, and 32-bit rows need no padding, so
  // CopyFrameToPicture can index the bits as a plain array.
  info.bmiHeader.biWidth = std::max(1, ClientWidth());
  info.bmiHeader.biHeight = -std::max(1, ClientHeight());
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  m_pictureBits = nullptr;
  m_picture = CreateDIBSection(m_windowDC, &info, DIB_RGB_COLORS, &m_pictureBits, nullptr, 0);
  m_previousBitmap = SelectObject(m_pictureDC, m_picture);
  // The height follows the client's proportions so that a world unit is equally long both ways: a
  // view 40960 wide in a 400 x 300 client is 30720 high.
  m_height = ClientWidth() > 0 ? float(ClientHeight()) * m_width / float(ClientWidth()) : 0.0f;
  m_originY -= m_height / 2.0f;
  // A view made for a worldspace has its first worldspace already.
  if (m_direct3D == nullptr && m_worldSpace != nullptr) BuildTextureBackground();
  if (redraw) Redraw();
}

void RegionMapView::SetScrollBars(HWND horizontal, HWND vertical) {
  m_horizontal = horizontal;
  m_vertical = vertical;
  // The bars are kept only to be disabled; moving the view is done through Pan and CentreOn.
  DisableScrollBars();
}

QRNRegionPoint RegionMapView::ScreenToWorld(int px, int py) const {
  // Without a window and picture, or with an empty client, a default point is returned, which a
  // caller can't tell from a real position.
  if (m_window == nullptr || m_windowDC == nullptr || m_pictureDC == nullptr || m_picture == nullptr) return {};
  if (ClientWidth() <= 0 || ClientHeight() <= 0) return {};
  QRNRegionPoint point;
  point.x = float(px - m_client.left) * m_width / float(ClientWidth()) + m_originX;
  // Pixels count downwards and world Y upwards, so the distance is measured from the client's
  // bottom edge: py equal to bottom gives m_originY, and py = 0 gives the top of the view.
  point.y = float(m_client.bottom - py) * m_height / float(ClientHeight()) + m_originY;
  return point;
}

// The inverse of ScreenToWorld for the first count points of an area. The array must hold count
// entries, and it is not written when false is returned. Points outside the view are converted too
// and left for GDI to clip.
bool RegionMapView::AreaToScreen(const QRNRegionPointList* area, POINT* points, uint32_t count) const {
  if (m_window == nullptr || m_windowDC == nullptr || m_pictureDC == nullptr) return false;
  if (area == nullptr || area->GetPointCount() == 0 || points == nullptr || count == 0) return false;
  if (area->GetPointCount() < count || m_width <= 0.0f || m_height <= 0.0f) return false;
  const float scaleX = float(ClientWidth()) / m_width;
  const float scaleY = float(ClientHeight()) / m_height;
  for (uint32_t i = 0; i < count; ++i) {
    const QRNRegionPoint& point = area->GetPoint(i);
    // The conversion to LONG drops the fraction, so a round trip through ScreenToWorld can be off
    // by a pixel.
    points[i].x = LONG((point.x - m_originX) * scaleX);
    points[i].y = LONG(float(m_client.bottom) - (point.y - m_originY) * scaleY);
  }
  return true;
}

void RegionMapView::CentreOn(float x, float y, bool redraw) {
  m_originX = x - m_width / 2.0f;
  // Before a window is attached Y keeps the centre itself, as in the constructor, because
  // AttachWindow will subtract half the height.
  m_originY = m_window != nullptr ? y - m_height / 2.0f : y;
  if (redraw) Redraw();
}

void RegionMapView::Pan(float dx, float dy, bool redraw) {
  // The origin moves against the offset so that the map moves with it: a positive dx shows what
  // lies further west and shifts the drawing to the right.
  m_originX -= dx;
  m_originY -= dy;
  if (redraw) {
    Redraw();
  } else {
    DisableScrollBars();
  }
}

bool RegionMapView::ZoomIn(float f, bool redraw) {
  // Written as a negated range test so that a NaN is refused as well.
  if (!(f >= 0.0f && f <= 1.0f)) return false;
  // f = 1 halves the view and f = 0.5 leaves three quarters of it. If either side would fall below
  // its minimum nothing changes, so the proportions hold.
  const float scale = 1.0f - f / 2.0f;
  if (m_width * scale < kMinWidth || m_height * scale < kMinHeight) return false;
  Scale(scale, redraw);
  return true;
}

bool RegionMapView::ZoomOut(float f, bool redraw) {
  if (!(f >= 0.0f && f <= 1.0f)) return false;
  // f = 1 doubles the view and so undoes a ZoomIn of 1. Smaller values are not exact opposites:
  // 0.5 zooms in by 0.75 but out by 1.5.
  const float scale = 1.0f + f;
  if (m_width * scale > kMaxWidth || m_height * scale > kMaxHeight) return false;
  Scale(scale, redraw);
  return true;
}

void RegionMapView::Scale(float scale, bool redraw) {
  const float width = m_width * scale;
  const float height = m_height * scale;
  // The centre stays where it was.
  m_originX += (m_width - width) / 2.0f;
  m_originY += (m_height - height) / 2.0f;
  m_width = width;
  m_height = height;
  if (redraw) {
    Redraw();
  } else {
    DisableScrollBars();
  }
}

void RegionMapView::SetRegion(QRNRegion* region, bool redraw) {
  // The drag and the edited area belong to the previous region, so both are dropped. They are
  // cleared without redrawing, which leaves at most one redraw at the end.
  SetDraggedVertex(-1, false);
  SetEditedArea(nullptr, false);
  m_region = region;
  if (redraw) Redraw();
}

void RegionMapView::SetWorldSpace(QRNWorldSpace* worldSpace, bool redraw) {
  SetDraggedVertex(-1, false);
  SetEditedArea(nullptr, false);
  m_region = nullptr;
  const bool changed = worldSpace != m_worldSpace;
  // Must be set before the calls below, which read the form ID of the new worldspace from the
  // member.
  m_worldSpace = worldSpace;
  // The device is made for the first worldspace and kept for the window's
  // life; another worldspace brings its own textures.
  if (m_direct3D == nullptr && worldSpace != nullptr) {
    BuildTextureBackground();
  } else if (changed && worldSpace != nullptr && m_device != nullptr) {
    LoadBackgroundTiles();
  }
  if (redraw) Redraw();
}

namespace {

// The member order and sizes must match kBackgroundFVF: position, then diffuse colour, then one
// pair of texture coordinates. DrawTextureBackground also uses the struct's size as the stream
// stride.
struct BackgroundVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
constexpr DWORD kBackgroundFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace

// Makes the device once per window. A failure after Direct3DCreate9 leaves m_direct3D set, and the
// callers test that pointer, so there is no second attempt until ReleaseTextureBackground clears
// it.
void RegionMapView::BuildTextureBackground() {
  if (m_window == nullptr || m_worldSpace == nullptr) return;
  m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (m_direct3D == nullptr) return;
  // The second adapter when the first cannot take 2048-texel textures either way, and there is one.
  UINT adapter = 0;
  D3DCAPS9 caps{}, second{};
  if (SUCCEEDED(m_direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)) && caps.MaxTextureWidth < 2048 &&
      caps.MaxTextureHeight < 2048 && SUCCEEDED(m_direct3D->GetDeviceCaps(1, D3DDEVTYPE_HAL, &second))) {
    adapter = 1;
  }
  D3DDISPLAYMODE mode{};
  if (FAILED(m_direct3D->GetAdapterDisplayMode(adapter, &mode))) return;
  D3DPRESENT_PARAMETERS parameters{};
  // The back buffer has a fixed size whatever the window's; CopyFrameToPicture stretches the frame
  // to the client area.
  parameters.BackBufferWidth = kBackgroundWidth;
  parameters.BackBufferHeight = kBackgroundHeight;
  parameters.BackBufferFormat = mode.Format;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = TRUE;
  parameters.hDeviceWindow = m_window;
  if (FAILED(m_direct3D->CreateDevice(adapter, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters, &m_device))) {
    m_device = nullptr;
    return;
  }
  IDirect3DSurface9* backBuffer = nullptr;
  if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    m_device->SetRenderTarget(0, backBuffer);
    // GetBackBuffer adds a reference that has to be given back.
    backBuffer->Release();
  }
  LoadBackgroundTiles();
  // Culling is off, so the winding of the tile quads doesn't matter, and lighting is off because
  // their vertices have no normals. Modulating with the white vertex colour leaves the texture's
  // own colours unchanged.
  m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
  m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void RegionMapView::ReleaseBackgroundTiles() {
  // The list owns one reference to each texture and each vertex buffer, so both are released
  // before the entries go.
  for (Tile& tile : m_tiles) {
    if (tile.texture != nullptr) tile.texture->Release();
    if (tile.quad != nullptr) tile.quad->Release();
  }
  m_tiles.clear();
}

void RegionMapView::LoadBackgroundTiles() {
  // The old tiles go first, so a missing device or worldspace leaves an empty list and not the
  // tiles of the previous worldspace.
  ReleaseBackgroundTiles();
  if (m_device == nullptr || m_worldSpace == nullptr) return;
  // Every generated tile of the worldspace but the default ones.
  char pattern[MAX_PATH];
  std::snprintf(pattern, sizeof(pattern), kTilePattern, int(m_worldSpace->GetFormID()), int(kTileCells));
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      Tile tile;
      // In a do-while loop continue jumps to the condition, so FindNextFileA still advances past a
      // file that is skipped.
      if (!ParseTileName(found.cFileName, &tile.x, &tile.y, &tile.size)) continue;
      const std::string path = std::string(kTileFolder) + found.cFileName;
      if (FAILED(D3DXCreateTextureFromFileExA(m_device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                              D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                              nullptr, &tile.texture))) {
        continue;
      }
      // The tile's square in world units: (X, Y + S) (0, 1), (X + S, Y + S) (1, 1), (X, Y) (0, 0), (X + S, Y) (1, 0).
      const float x = float(int32_t(tile.x) * 4096), y = float(int32_t(tile.y) * 4096);
      const float size = float(int32_t(tile.size) * 4096);
      // The order suits a triangle strip, whose two triangles share the middle two corners. V is 0
      // at the low Y edge, so the image's first row lies to the south.
      const BackgroundVertex corners[4] = {{x, y + size, 0.0f, kWhite, 0.0f, 1.0f},
                                           {x + size, y + size, 0.0f, kWhite, 1.0f, 1.0f},
                                           {x, y, 0.0f, kWhite, 0.0f, 0.0f},
                                           {x + size, y, 0.0f, kWhite, 1.0f, 0.0f}};
      void* data = nullptr;
      if (FAILED(m_device->CreateVertexBuffer(sizeof(corners), 0, kBackgroundFVF, D3DPOOL_MANAGED, &tile.quad,
                                              nullptr)) ||
          FAILED(tile.quad->Lock(0, 0, &data, 0)) || data == nullptr) {
        // The buffer may already exist when Lock fails, so it is released if present; the texture
        // was created above and must go too. The tile is not added to the list.
        if (tile.quad != nullptr) tile.quad->Release();
        tile.texture->Release();
        continue;
      }
      std::memcpy(data, corners, sizeof(corners));
      tile.quad->Unlock();
      // From here the list's entry owns the two references, and ReleaseBackgroundTiles gives them
      // back.
      m_tiles.push_back(tile);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
}

void RegionMapView::DrawTextureBackground() {
  D3DMATRIX projection{}, view{};
  // The projection is as wide and high as the view and centred on zero, so the view matrix moves
  // the view's centre there. The shift of 5 puts the flat tiles, at z = 0, halfway between the
  // near plane 0 and the far plane 10.
  D3DXMatrixOrthoLH(&projection, m_width, m_height, 0.0f, 10.0f);
  D3DXMatrixTranslation(&view, -(m_originX + m_width / 2.0f), -(m_originY + m_height / 2.0f), 5.0f);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  m_device->SetTransform(D3DTS_VIEW, &view);
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  if (FAILED(m_device->BeginScene())) return;
  for (const Tile& tile : m_tiles) {
    m_device->SetStreamSource(0, tile.quad, 0, sizeof(BackgroundVertex));
    m_device->SetFVF(kBackgroundFVF);
    m_device->SetTexture(0, tile.texture);
    // Four corners as a strip make the two triangles of one tile.
    m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  m_device->EndScene();
  m_device->Present(nullptr, nullptr, nullptr, nullptr);
  CopyFrameToPicture();
  BitBlt(m_windowDC, 0, 0, ClientWidth(), ClientHeight(), m_pictureDC, 0, 0, SRCCOPY);
  // Marks the window as painted, so that no further paint message is raised for what was just
  // drawn.
  ValidateRect(m_window, nullptr);
}

void RegionMapView::CopyFrameToPicture() {
  // The loops below divide by the client's size and write straight into the picture's memory, so
  // both must exist.
  if (m_pictureBits == nullptr || ClientWidth() <= 0 || ClientHeight() <= 0) return;
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return;
  IDirect3DSurface9* copy = nullptr;
  // The back buffer can't be read in place here, so the frame goes through a surface in system
  // memory that can be locked.
  if (SUCCEEDED(m_device->CreateOffscreenPlainSurface(kBackgroundWidth, kBackgroundHeight, D3DFMT_A8R8G8B8,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(m_device->GetRenderTargetData(backBuffer, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      // The frame stretched over the map, nearest texel, into the picture the map shows.
      auto* out = static_cast<uint32_t*>(m_pictureBits);
      for (int y = 0; y < ClientHeight(); ++y) {
        // The 64-bit product can't overflow, and since y is below the client height the row stays
        // below kBackgroundHeight. In a client 500 high, y = 250 reads the middle row.
        const UINT row = UINT(int64_t(y) * kBackgroundHeight / ClientHeight());
        // Pitch is in bytes and may be larger than the row's texels, so the line is found through
        // a byte pointer.
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                             size_t(row) * size_t(locked.Pitch));
        for (int x = 0; x < ClientWidth(); ++x) {
          out[size_t(y) * size_t(ClientWidth()) + size_t(x)] = line[int64_t(x) * kBackgroundWidth / ClientWidth()];
        }
      }
      copy->UnlockRect();
    }
    copy->Release();
  }
  backBuffer->Release();
}

void RegionMapView::ReleaseTextureBackground() {
  // Tiles go before the device that made them, and the device before the Direct3D object. Clearing
  // m_direct3D lets a later AttachWindow or SetWorldSpace build the background again.
  ReleaseBackgroundTiles();
  if (m_device != nullptr) m_device->Release();
  m_device = nullptr;
  if (m_direct3D != nullptr) m_direct3D->Release();
  m_direct3D = nullptr;
}

void RegionMapView::SetEditedArea(QRNRegionPointList* area, bool redraw) {
  // Drawing an area and moving a vertex exclude each other, so starting one ends the other here
  // and in SetMovingArea.
  if (area != nullptr) {
    m_movingArea = nullptr;
    m_draggedVertex = -1;
    Redraw();
  }
  m_editedArea = area;
  if (redraw) Redraw();
}

void RegionMapView::SetMovingArea(QRNRegionPointList* area, bool redraw) {
  if (area != nullptr) m_editedArea = nullptr;
  m_movingArea = area;
  // A dragged index has no meaning without its area, so the two are cleared together;
  // SetDraggedVertex does the same from the other side.
  if (area == nullptr) m_draggedVertex = -1;
  if (redraw) Redraw();
}

void RegionMapView::SetDraggedVertex(int32_t vertex, bool redraw) {
  if (vertex < 0) m_movingArea = nullptr;
  m_draggedVertex = vertex < 0 ? -1 : vertex;
  if (redraw) Redraw();
}

bool RegionMapView::SetLastCell(int16_t x, int16_t y) {
  // Returns true only when the cell differs from the last one, so a caller can skip work while the
  // position stays within a cell.
  if (x == m_lastCellX && y == m_lastCellY) return false;
  m_lastCellX = x;
  m_lastCellY = y;
  return true;
}

void RegionMapView::DrawArea(const QRNRegionPointList* area, bool closed) {
  const uint32_t count = area->GetPointCount();
  // One entry more than the area has points, to repeat the first at the end, because Polyline does
  // not close a figure. The lines use the pen currently selected into m_pictureDC.
  std::vector<POINT> points(count + 1);
  if (!AreaToScreen(area, points.data(), count)) return;
  if (closed) {
    points[count] = points[0];
    Polyline(m_pictureDC, points.data(), int(count + 1));
  } else if (count >= 2) {
    Polyline(m_pictureDC, points.data(), int(count));
  }
}

void RegionMapView::DrawVertexMark(POINT at) {
  // Two crossing diagonals. LineTo leaves out its end pixel, so each stroke stops one pixel short
  // at the lower end.
  MoveToEx(m_pictureDC, at.x - kVertexMark, at.y - kVertexMark, nullptr);
  LineTo(m_pictureDC, at.x + kVertexMark, at.y + kVertexMark);
  MoveToEx(m_pictureDC, at.x + kVertexMark, at.y - kVertexMark, nullptr);
  LineTo(m_pictureDC, at.x - kVertexMark, at.y + kVertexMark);
}

void RegionMapView::DisableScrollBars() {
  if (m_horizontal != nullptr) EnableWindow(m_horizontal, FALSE);
  if (m_vertical != nullptr) EnableWindow(m_vertical, FALSE);
}

void RegionMapView::Redraw() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || m_worldSpace == nullptr || m_window == nullptr || m_windowDC == nullptr ||
      m_pictureDC == nullptr || m_picture == nullptr) {
    return;
  }
  // With the left Control key held the generated LOD textures are shown instead.
  if (ShowsTextureBackground()) {
    DrawTextureBackground();
    return;
  }
  HGDIOBJ blackPen = GetStockObject(BLACK_PEN);
  // Kept so that the context can be given back its own pen before the pens made below are deleted.
  HGDIOBJ previousPen = SelectObject(m_pictureDC, blackPen);
  const RECT all{0, 0, ClientWidth(), ClientHeight()};
  FillRect(m_pictureDC, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));

  // Cell squares, sampled a cell step apart over the view.
  const int across = int(std::floor(m_width)) >> 12;
  const int down = int(std::floor(m_height)) >> 12;
  const int step = std::max(1, std::min(ClientHeight() / (down + 1), ClientWidth() / (across + 1)));
  // Running one step past the edge catches cells that are only partly visible there.
  for (int y = m_client.top; y < m_client.bottom + step; y += step) {
    for (int x = m_client.left; x < m_client.right + step; x += step) {
      const QRNRegionPoint world = ScreenToWorld(x, y);
      // Floor and shift both round down, which keeps negative coordinates right: -1.5 becomes -2
      // and then cell -1, where a plain division would give cell 0.
      const int32_t cellX = int32_t(std::floor(world.x)) >> 12;
      const int32_t cellY = int32_t(std::floor(world.y)) >> 12;
      QRNObjectCELL* cell = handler->GetCellFromCellCoord(cellX, cellY, m_worldSpace, false);
      // Places without a cell keep the black fill.
      if (cell == nullptr) continue;
      QRNRegionPointList square;
      // Only two opposite corners are needed, upper left and lower right, because Rectangle takes
      // its box that way.
      square.AppendPoint({float(cellX) * kCellSize, float(cellY) * kCellSize + kCellSize});
      square.AppendPoint({float(cellX) * kCellSize + kCellSize, float(cellY) * kCellSize});
      POINT corners[2];
      if (!AreaToScreen(&square, corners, 2)) continue;
      const QRNRegionList* regions = cell->GetRegionList(false);
      const uint32_t blend =
          regions != nullptr ? regions->GetAverageColour(m_showWithoutData) : QRNRegionList::kNoRegionColour;
      // Cells checked out by someone else are hatched in the same colour, which sets them apart
      // from the solid ones.
      HBRUSH brush =
          cell->IsNotCheckedOutByOther() ? CreateSolidBrush(blend) : CreateHatchBrush(HS_DIAGCROSS, blend);
      HGDIOBJ previousBrush = SelectObject(m_pictureDC, brush);
      Rectangle(m_pictureDC, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      // The brush must be out of the context before it is deleted, or it would leak with each cell
      // drawn.
      SelectObject(m_pictureDC, previousBrush);
      DeleteObject(brush);
    }
  }

  // The current region's areas, the edited one left out.
  HPEN areaPen = CreatePen(PS_SOLID, kPenWidth, kAreaColour);
  SelectObject(m_pictureDC, areaPen);
  if (m_region != nullptr) {
    for (uint32_t i = 0; i < m_region->GetAreaCount(); ++i) {
      const QRNRegionPointList* area = m_region->GetArea(i);
      if (area == nullptr || area == m_editedArea || area->GetPointCount() == 0) continue;
      // Areas whose bounding box lies outside the view are skipped before their points are
      // converted.
      if (area->GetMaxX() < m_originX || area->GetMinX() > m_originX + m_width || area->GetMaxY() < m_originY ||
          area->GetMinY() > m_originY + m_height) {
        continue;
      }
      DrawArea(area, true);
    }
  }

  // The dragged vertex, or the area being drawn with its vertices.
  HPEN editPen = CreatePen(PS_SOLID, kPenWidth, kEditColour);
  SelectObject(m_pictureDC, editPen);
  if (m_draggedVertex >= 0 && m_movingArea != nullptr &&
      uint32_t(m_draggedVertex) < m_movingArea->GetPointCount()) {
    std::vector<POINT> points(m_movingArea->GetPointCount());
    if (AreaToScreen(m_movingArea, points.data(), uint32_t(points.size()))) DrawVertexMark(points[m_draggedVertex]);
  } else if (m_editedArea != nullptr && m_editedArea->GetPointCount() > 0) {
    // Drawn open because the area is still being built; its vertices are marked so that the first
    // point shows before there is a line.
    DrawArea(m_editedArea, false);
    std::vector<POINT> points(m_editedArea->GetPointCount());
    if (AreaToScreen(m_editedArea, points.data(), uint32_t(points.size()))) {
      for (const POINT& point : points) DrawVertexMark(point);
    }
  }
  // The first pen goes back in before the two made here are deleted, as a selected pen can't be
  // deleted.
  SelectObject(m_pictureDC, previousPen);
  DeleteObject(areaPen);
  DeleteObject(editPen);

  DisableScrollBars();
  Present();
}

bool RegionMapView::ShowsTextureBackground() const {
  // The high bit of GetKeyState tells that the key is down. Without a device the cells are shown
  // whatever the key does.
  return m_device != nullptr && (GetKeyState(VK_LCONTROL) & 0x8000) != 0;
}

// Copies the finished picture to the window without rebuilding it, so it also serves a plain
// repaint. Changes to the map show only after Redraw.
void RegionMapView::Present() {
  if (m_window == nullptr || m_windowDC == nullptr || m_pictureDC == nullptr) return;
  // A repaint while the left Control key is held shows the textures again, not the picture of the cells.
  if (ShowsTextureBackground()) {
    DrawTextureBackground();
    return;
  }
  InvalidateRect(m_window, nullptr, FALSE);
  BitBlt(m_windowDC, 0, 0, ClientWidth(), ClientHeight(), m_pictureDC, 0, 0, SRCCOPY);
  // Validating after the copy leaves no paint message pending for the window.
  ValidateRect(m_window, nullptr);
}

void RegionMapView::ReleaseResources() {
  // Each handle is cleared after its release, so a second call does nothing. m_window goes last
  // because ReleaseDC needs it.
  if (m_windowDC != nullptr) ReleaseDC(m_window, m_windowDC);
  m_windowDC = nullptr;
  if (m_pictureDC != nullptr) {
    SelectObject(m_pictureDC, m_previousBitmap);
    DeleteDC(m_pictureDC);
  }
  m_pictureDC = nullptr;
  m_previousBitmap = nullptr;
  if (m_picture != nullptr) DeleteObject(m_picture);
  m_picture = nullptr;
  m_pictureBits = nullptr;
  ReleaseTextureBackground();
  m_window = nullptr;
}

// Reads names such as 60.-32.0.32.dds, which gives x = -32, y = 0 and size = 32. The outputs are
// optional and are written only after the whole name has passed, so a refused name leaves them
// unchanged.
bool RegionMapView::ParseTileName(const std::string& name, int16_t* x, int16_t* y, int16_t* size) {
  if (name.find("default") != std::string::npos) return false;
  // formID.X.Y.size.dds
  int32_t values[4] = {};
  const char* at = name.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    // Each number needs at least one digit and a dot after it. Only the first, the form ID, may
    // exceed 16 bits upwards; the other three must fit the int16_t outputs.
    if (end == at || *end != '.' || value < INT16_MIN || (i > 0 && value > INT16_MAX)) return false;
    values[i] = int32_t(value);
    at = end + 1;
  }
  std::string extension(at);
  // Lower-casing accepts .DDS as well. The lambda takes an unsigned char because tolower is
  // undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (extension != "dds") return false;
  if (x != nullptr) *x = int16_t(values[1]);
  if (y != nullptr) *y = int16_t(values[2]);
  if (size != nullptr) *size = int16_t(values[3]);
  return true;
}
