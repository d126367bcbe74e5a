// The heightmap editor's core (see HeightmapEditor.h).

#include "Mondrel/HeightMapEditor/HeightmapEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Mondrel/HeightMapEditor/HeightFieldMap.h"
#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"
#include "Mondrel/HeightMapEditor/HeightmapSelection.h"
#include "Mondrel/HeightMapEditor/HeightmapUndoStack.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

constexpr uint8_t kFormTypeWorldSpace = 71;
constexpr int32_t kTileSide = HeightField::kSide;
// The trailing space separates the coordinates from the cell's editor ID that UpdateCursor
// appends.
constexpr char kStatusFormat[] = " (%i, %i) ";
// Adapters the device search looks at for one that takes 2048-texel textures.
constexpr UINT kLastAdapter = 2;

QRNWorldSpace* FindWorldSpace(const char* name) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr || name == nullptr) return nullptr;
  QRNWorldSpace* found = nullptr;
  // The callback returns 1 to go on and 0 to stop at the first match. Without a match the result
  // stays null, which UpdateCursor tests for.
  handler->ForEachFormOfType(kFormTypeWorldSpace, [&](QRNForm* form) -> uint32_t {
    if (form == nullptr || std::strcmp(form->GetFormEditorID(), name) != 0) return 1;
    found = static_cast<QRNWorldSpace*>(form);
    return 0;
  });
  return found;
}

// Expects 0..1 and does not clamp: 1.0 gives 255, 0.5 gives 127, and a larger component would wrap
// in the byte.
uint8_t ColourByte(float component) { return uint8_t(int32_t(component * 255.0f)); }

}  // namespace

// The order of the steps matters. The tile cache needs the worldspace, CreateDevice needs the
// size, the view window and a reset view, and LoadWindow needs the progress dialog, the cache and
// the device.
HeightmapEditor::HeightmapEditor(HINSTANCE instance, HWND viewWindow, int32_t tileX, int32_t tileY,
                                 const char* worldSpaceName) {
  // 1. The status text and the progress of the start.
  std::snprintf(m_statusText, sizeof(m_statusText), kStatusFormat, 0, 0);
  m_instance = instance;
  m_viewWindow = viewWindow;
  m_progress = std::make_unique<ProgressDialog>(instance, viewWindow, 0, 8, 1, kProgressTemplate);
  m_progress->Show();
  m_progress->SetTitle("Initializing height map editor...");
  m_progress->Step();
  m_undoStack = std::make_unique<HeightmapUndoStack>(this);
  // 2. The worldspace and its tile cache.
  m_worldSpace = FindWorldSpace(worldSpaceName);
  m_tileCache = std::make_unique<HeightFieldMap>(m_worldSpace);
  // 3. The window's samples, the view and the selection.
  m_brush = Brush{};
  m_tileX = tileX;
  m_tileY = tileY;
  m_targetHeight = kDefaultTargetHeight;
  m_size = kSize;
  m_heights.assign(size_t(m_size) * size_t(m_size), 0);
  // Has to run before CreateDevice, which sets the pan and offsets that this reset would wipe.
  InitViewState();
  m_progress->Step();
  m_progress->Step();
  // 4. The device; without one the view window goes.
  if (!CreateDevice() && m_viewWindow != nullptr) {
    DestroyWindow(m_viewWindow);
    m_viewWindow = nullptr;
  }
  m_progress->Step();
  m_progress->Close();
  // 5. The window's heights.
  LoadWindow(m_tileX, m_tileY);
}

HeightmapEditor::~HeightmapEditor() {
  // The preview goes with its editor (its destructor clears m_preview).
  delete m_preview;
  m_undoStack->Clear();
  m_undoStack.reset();
  if (m_tileCache != nullptr) m_tileCache->Clear();
  m_tileCache.reset();
  m_heights.clear();
  if (m_progress != nullptr) m_progress->Close();
  m_progress.reset();
  m_selection.reset();
  m_clipboard.clear();
  // The Direct3D pointers are raw, so no member destructor would release them.
  ReleaseDevice();
}

// Replaces the selection object, so a reference taken earlier from GetSelection would dangle
// afterwards.
void HeightmapEditor::InitViewState() {
  m_view = ViewState{};
  m_gridVisible = false;
  m_selection = std::make_unique<HeightmapSelection>();
}

// ---- Device ---------------------------------------------------------------------------------

bool HeightmapEditor::CreateDevice() {
  // Lets the method be called again without leaking the former device and picture.
  ReleaseDevice();
  // 1. The first adapter (of three at most) that takes textures of the
  // window's size; an adapter that cannot be asked ends the search.
  m_render.direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (m_render.direct3D == nullptr) return false;
  UINT adapter = 0;
  D3DCAPS9 caps{};
  if (FAILED(m_render.direct3D->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps))) {
    ReleaseDevice();
    return false;
  }
  // When no adapter is large enough, the search settles on the last one that answered and the
  // set-up carries on with it.
  while (caps.MaxTextureWidth < UINT(kSize) && caps.MaxTextureHeight < UINT(kSize) && adapter < kLastAdapter) {
    D3DCAPS9 next{};
    // The answer goes into next, so a failed query leaves adapter and caps describing the same
    // adapter.
    if (FAILED(m_render.direct3D->GetDeviceCaps(adapter + 1, D3DDEVTYPE_HAL, &next))) break;
    ++adapter;
    caps = next;
  }
  D3DDISPLAYMODE mode{};
  if (FAILED(m_render.direct3D->GetAdapterDisplayMode(adapter, &mode))) {
    ReleaseDevice();
    return false;
  }
  // 2. A windowed device on the view window, half the display's larger side square.
  D3DPRESENT_PARAMETERS parameters{};
  // A 1920 x 1080 display gives a back buffer of 960 x 960.
  parameters.BackBufferWidth = parameters.BackBufferHeight = std::max(mode.Width, mode.Height) / 2;
  parameters.BackBufferFormat = mode.Format;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = TRUE;
  parameters.hDeviceWindow = m_viewWindow;
  parameters.EnableAutoDepthStencil = FALSE;
  if (FAILED(m_render.direct3D->CreateDevice(adapter, D3DDEVTYPE_HAL, m_viewWindow,
                                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &m_render.device))) {
    // Nulled first because ReleaseDevice calls Release on a pointer that is not null.
    m_render.device = nullptr;
    ReleaseDevice();
    return false;
  }
  // 5. The view starts centred: the picture fills the view.
  const float n = float(m_size);
  m_view.panX = -0.5f;
  m_view.panY = 0.5f;
  // At zoom 1 this is 2048 * -0.5 + 1024 = 0. At zoom 2 it would be -1024, which keeps sample 1024
  // in the middle of the view.
  m_view.offsetX = n * -0.5f * m_view.zoom + n / 2.0f;
  m_view.offsetY = -n * 0.5f * m_view.zoom + n / 2.0f;
  PrepareView();
  return true;
}

// Goes from the resources to the device to the Direct3D object. The unlock comes first because it
// still needs the picture. Null tests and resets make a repeated call harmless, which CreateDevice
// relies on when it fails halfway.
void HeightmapEditor::ReleaseDevice() {
  UnlockPicture();
  ReleaseViewResources();
  if (m_render.picture != nullptr) m_render.picture->Release();
  m_render.picture = nullptr;
  if (m_render.device != nullptr) m_render.device->Release();
  m_render.device = nullptr;
  if (m_render.direct3D != nullptr) m_render.direct3D->Release();
  m_render.direct3D = nullptr;
}

bool HeightmapEditor::LockPicture() {
  // A non-null m_pixels is the mark of a held lock. Locks are not counted, so the first
  // UnlockPicture ends the lock for everyone who asked for it.
  if (m_pixels != nullptr) return true;
  if (m_render.picture == nullptr) return false;
  D3DLOCKED_RECT locked{};
  if (FAILED(m_render.picture->LockRect(0, &locked, nullptr, 0))) return false;
  m_pixels = static_cast<uint8_t*>(locked.pBits);
  // Rows lie Pitch bytes apart, which may be more than four bytes per sample, so Recolour steps by
  // m_pitch.
  m_pitch = locked.Pitch;
  return true;
}

void HeightmapEditor::UnlockPicture() {
  if (m_pixels == nullptr) return;
  m_render.picture->UnlockRect(0);
  m_pixels = nullptr;
}

// ---- The window and its tiles -------------------------------------------------------------

void HeightmapEditor::QuadrantOrigin(Quadrant quadrant, int32_t& row, int32_t& column) {
  row = quadrant == Quadrant::kTopLeft || quadrant == Quadrant::kTopRight ? 0 : kTileSide;
  column = quadrant == Quadrant::kTopLeft || quadrant == Quadrant::kBottomLeft ? 0 : kTileSide;
}

// When the tile cannot be had, the quadrant keeps what it held: zeros after SetWindow, the edited
// heights after RevertWindow.
bool HeightmapEditor::ReadQuadrant(Quadrant quadrant, int32_t tileX, int32_t tileY) {
  const uint16_t* samples = m_tileCache != nullptr ? m_tileCache->GetTile(tileX, tileY) : nullptr;
  if (samples == nullptr) return false;
  int32_t firstRow = 0, firstColumn = 0;
  QuadrantOrigin(quadrant, firstRow, firstColumn);
  for (int32_t r = 0; r < kTileSide; ++r) {
    // Copied row by row because a window row is twice as long as a tile row. Row 5 of the
    // bottom-right tile goes to window row 1029, starting at column 1024.
    std::memcpy(&m_heights[size_t(firstRow + r) * size_t(m_size) + size_t(firstColumn)], samples + size_t(r) * kTileSide,
                kTileSide * sizeof(uint16_t));
  }
  return true;
}

bool HeightmapEditor::WriteQuadrant(Quadrant quadrant, int32_t tileX, int32_t tileY, const char* fileName) {
  uint16_t* samples = m_tileCache != nullptr ? m_tileCache->GetTile(tileX, tileY) : nullptr;
  if (samples == nullptr) return false;
  int32_t firstRow = 0, firstColumn = 0;
  QuadrantOrigin(quadrant, firstRow, firstColumn);
  for (int32_t r = 0; r < kTileSide; ++r) {
    // The samples go into the cached tile before SaveTile is called for it, and they stay in the
    // cache afterwards. A RevertWindow before the next Clear can therefore bring them back.
    std::memcpy(samples + size_t(r) * kTileSide, &m_heights[size_t(firstRow + r) * size_t(m_size) + size_t(firstColumn)],
                kTileSide * sizeof(uint16_t));
  }
  return m_tileCache->SaveTile(tileX, tileY, fileName != nullptr ? fileName : "");
}

// The caller must hold the picture's lock, because Recolour writes nothing without it. The lock is
// given up here on both paths, with or without a cache, so callers must not unlock or draw pixels
// afterwards on the strength of their own lock.
void HeightmapEditor::ReadQuadrants(int32_t tileX, int32_t tileY) {
  if (m_tileCache != nullptr) {
    m_progress->Step();
    ReadQuadrant(Quadrant::kTopLeft, tileX - 1, tileY);
    m_progress->Step();
    ReadQuadrant(Quadrant::kTopRight, tileX, tileY);
    m_progress->Step();
    ReadQuadrant(Quadrant::kBottomLeft, tileX - 1, tileY - 1);
    m_progress->Step();
    ReadQuadrant(Quadrant::kBottomRight, tileX, tileY - 1);
    m_progress->Step();
    RecolourAll();
  }
  UnlockPicture();
}

// Does not store the tile corner; SetWindow does. Called alone with another corner, it would leave
// the cursor readout and the area noise working from the old m_tileX and m_tileY. After a failure
// the picture is null, so LockPicture fails and the brushes change nothing.
HRESULT HeightmapEditor::LoadWindow(int32_t tileX, int32_t tileY) {
  // 1-2. A new picture, locked.
  UnlockPicture();
  if (m_render.picture != nullptr) m_render.picture->Release();
  m_render.picture = nullptr;
  if (m_render.device == nullptr) return D3DERR_INVALIDCALL;
  // A managed texture keeps a system memory copy, so it can be locked for editing and outlives a
  // device reset.
  HRESULT result = m_render.device->CreateTexture(UINT(m_size), UINT(m_size), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  &m_render.picture, nullptr);
  if (FAILED(result)) {
    m_render.picture = nullptr;
    return result;
  }
  D3DLOCKED_RECT locked{};
  // Locked directly and not through LockPicture, which would reduce the error code to false.
  result = m_render.picture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) {
    m_render.picture->Release();
    m_render.picture = nullptr;
    return result;
  }
  m_pixels = static_cast<uint8_t*>(locked.pBits);
  m_pitch = locked.Pitch;
  // 3-4. The four tiles into the window and the picture.
  m_progress->Show();
  m_progress->SetTitle("读取地形纹理...");
  m_progress->SetRange(0, 6);
  ReadQuadrants(tileX, tileY);
  if (m_tileCache != nullptr) {
    m_progress->Step();
    // The window holds its own copy of the heights by now, so the cached tiles can go; a later
    // read asks GetTile for them again.
    m_tileCache->Clear();
  }
  // 5. Reading land opened data files.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) handler->CloseAllFiles();
  m_progress->Close();
  return result;
}

bool HeightmapEditor::SetWindow(int32_t tileX, int32_t tileY) {
  m_tileX = tileX;
  m_tileY = tileY;
  m_size = kSize;
  // Zeroed before loading, so a quadrant whose tile is missing shows height 0 and not the heights
  // of the former window. The new corner stays stored even if the load fails.
  m_heights.assign(size_t(m_size) * size_t(m_size), 0);
  return SUCCEEDED(LoadWindow(tileX, tileY));
}

// Reuses the present picture and does not draw a frame, so the caller has to render to show the
// result.
void HeightmapEditor::RevertWindow() {
  if (!LockPicture()) return;
  m_progress->Show();
  m_progress->SetTitle("Reverting to last save of heightmap data...");
  m_progress->SetRange(0, 6);
  ReadQuadrants(m_tileX, m_tileY);
  m_progress->Close();
}

// The quadrants are written independently: a tile that cannot be had or saved does not stop the
// ones after it. The empty file name sends them to the land.
void HeightmapEditor::SaveWindowToLand(int32_t tileX, int32_t tileY) {
  m_progress->Show();
  m_progress->SetTitle("Saving terrain texture...");
  m_progress->SetRange(0, 4);
  m_progress->Reset();
  WriteQuadrant(Quadrant::kBottomLeft, tileX - 1, tileY - 1, "");
  m_progress->Step();
  WriteQuadrant(Quadrant::kBottomRight, tileX, tileY - 1, "");
  m_progress->Step();
  WriteQuadrant(Quadrant::kTopLeft, tileX - 1, tileY, "");
  m_progress->Step();
  WriteQuadrant(Quadrant::kTopRight, tileX, tileY, "");
  m_progress->Step();
  m_progress->Close();
}

// Takes the same path as a save, through the cached tiles, but the file names turn SaveTile to raw
// files and leave the land records out of it.
void HeightmapEditor::ExportRawQuadrants(int32_t tileX, int32_t tileY) {
  m_progress->Show();
  m_progress->SetTitle("Saving heightfield to .RAW file...");
  m_progress->SetRange(0, 4);
  m_progress->Reset();
  WriteQuadrant(Quadrant::kTopRight, tileX, tileY, "Q2.raw");
  m_progress->Step();
  WriteQuadrant(Quadrant::kTopLeft, tileX - 1, tileY, "Q1.raw");
  m_progress->Step();
  WriteQuadrant(Quadrant::kBottomRight, tileX, tileY - 1, "Q3.raw");
  m_progress->Step();
  WriteQuadrant(Quadrant::kBottomLeft, tileX - 1, tileY - 1, "Q4.raw");
  m_progress->Step();
  m_progress->Close();
}

uint32_t HeightmapEditor::ImportRawFolder() {
  return m_tileCache != nullptr ? m_tileCache->ImportRawFolder(m_viewWindow) : 0;
}

void HeightmapEditor::CheckOutWindowTiles(int32_t tileX, int32_t tileY) {
  if (m_tileCache == nullptr) return;
  // Drops the cached tiles first, including samples that a save or an export left there.
  m_tileCache->Clear();
  m_tileCache->CheckOutTile(tileX, tileY);
  m_tileCache->CheckOutTile(tileX - 1, tileY);
  m_tileCache->CheckOutTile(tileX, tileY - 1);
  m_tileCache->CheckOutTile(tileX - 1, tileY - 1);
}

// Leaves m_heights and the picture as they are, so the window shows the old land until it is
// loaded again.
uint32_t HeightmapEditor::DeleteWindowCells(int32_t tileX, int32_t tileY) {
  if (m_tileCache == nullptr) return 0;
  uint32_t deleted = 0;
  for (auto [x, y] : {std::pair{tileX, tileY}, {tileX - 1, tileY}, {tileX, tileY - 1}, {tileX - 1, tileY - 1}}) {
    deleted += m_tileCache->DeleteTileCells(x, y) ? 1 : 0;
  }
  return deleted;
}

// ---- The picture --------------------------------------------------------------------------

void HeightmapEditor::Recolour(int32_t column, int32_t row) {
  if (m_pixels == nullptr) return;
  HeightColour colour;
  if (!HeightColorScheme::Get().ColourAt(m_heights[size_t(row) * size_t(m_size) + size_t(column)], colour)) return;
  uint8_t* pixel = m_pixels + size_t(row) * size_t(m_pitch) + size_t(column) * 4;
  // A8R8G8B8 is a little-endian 32-bit value, so its bytes lie in memory as blue, green, red,
  // alpha.
  pixel[0] = ColourByte(colour.b);
  pixel[1] = ColourByte(colour.g);
  pixel[2] = ColourByte(colour.r);
  pixel[3] = 255;
}

void HeightmapEditor::RecolourAll() {
  for (int32_t row = 0; row < m_size; ++row) {
    for (int32_t column = 0; column < m_size; ++column) Recolour(column, row);
  }
  m_progress->Step();
}

bool HeightmapEditor::RefreshPicture() {
  if (!LockPicture()) return false;
  RecolourAll();
  // The texture has to be unlocked before Render draws from it.
  UnlockPicture();
  UpdateGeometry();
  Render();
  return true;
}

// ---- Cursor, copy and paste ----------------------------------------------------------------

void HeightmapEditor::ViewToWindow(float x, float y, float& column, float& row) const {
  // Undoes the offset and then the zoom. With zoom 2 and both offsets at -1024, view pixel (1024,
  // 1024) gives column 512 + 512 = 1024 and row 2048 - 512 - 512 = 1024.
  column = x / m_view.zoom - m_view.offsetX / m_view.zoom;
  row = float(kSize) - (float(kSize) - y) / m_view.zoom + m_view.offsetY / m_view.zoom;
}

void HeightmapEditor::UpdateCursor(float x, float y) {
  // 1. The brush follows the cursor.
  m_brush.centreX = x - float(kHalf);
  m_brush.centreY = float(kHalf) - y;
  if (m_worldSpace != nullptr) {
    // 2. The cell under the cursor, with its editor ID when it exists.
    float column = 0.0f, row = 0.0f;
    ViewToWindow(x, y, column, row);
    // A cell is 32 samples wide and a tile 32 cells. Floor is needed left of the corner: column
    // 1023 gives floor(-1 / 32) = -1, where truncation would give 0 and merge two cells.
    const int32_t cellX = m_tileX * 32 + int32_t(std::floor((column - float(kHalf)) / 32.0f));
    const int32_t cellY = m_tileY * 32 + int32_t(std::floor((float(kHalf) - row) / 32.0f));
    std::snprintf(m_statusText, sizeof(m_statusText), kStatusFormat, cellX, cellY);
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    QRNObjectCELL* cell = handler != nullptr ? handler->GetCellFromCellCoord(cellX, cellY, m_worldSpace, false) : nullptr;
    if (cell != nullptr) {
      const size_t used = std::strlen(m_statusText);
      // Appends behind the coordinates and is bounded by the space left, so a long editor ID is
      // cut off.
      std::snprintf(m_statusText + used, sizeof(m_statusText) - used, "%s", cell->GetFormEditorID());
    }
    // 3. The height and world position under it.
    if (x < 0.0f || y < 0.0f) {
      m_cursorHeight = kNoCursorHeight;
    } else {
      // A panned or zoomed view can put the cursor outside the window. The height then comes from
      // the nearest edge sample, but the world position below uses the unclamped column and row.
      const float clampedColumn = std::clamp(column, 0.0f, float(m_size - 1));
      const float clampedRow = std::clamp(row, 0.0f, float(m_size - 1));
      m_cursorHeight = SampleAt(clampedColumn, clampedRow);
      // A sample spans 128 world units, so column 1034 lies 1280 units right of the tile corner.
      m_cursorWorldX = m_tileX * HeightField::kTileSize + int32_t(128.0f * (column - float(kHalf)));
      m_cursorWorldY = m_tileY * HeightField::kTileSize + int32_t(128.0f * (float(kHalf) - row));
    }
  }
  // 4.
  m_view.dirty = true;
}

uint16_t HeightmapEditor::SampleAt(float x, float y) const {
  // The cast truncates towards zero, so -0.5 still counts as column 0.
  const int32_t column = int32_t(x);
  const int32_t row = int32_t(y);
  if (column < 0 || row < 0 || column >= m_size || row >= m_size) return 0;
  return m_heights[size_t(row) * size_t(m_size) + size_t(column)];
}

void HeightmapEditor::CopySelection() {
  // Without an active selection the former clipboard survives; an active one with empty bounds
  // leaves the clipboard empty.
  if (!m_selection->IsActive()) return;
  m_clipboard.clear();
  m_clipboardWidth = 0.0f;
  m_clipboardHeight = 0.0f;
  if (!m_selection->IsClosed()) m_selection->Close();
  const SelectionBounds bounds = m_selection->GetBounds();
  const float width = float(bounds.right - bounds.left);
  const float height = float(bounds.bottom - bounds.top);
  if (width <= 0.0f || height <= 0.0f) return;
  m_clipboardWidth = width;
  m_clipboardHeight = height;
  m_clipboard.reserve(size_t(width) * size_t(height));
  for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
    for (int32_t x = bounds.left; x < bounds.right; ++x) {
      // Unselected positions are stored too, so the entries form a full rectangle in row order
      // that PasteClipboard can walk with one counter. The entries are 32-bit so that -1 stays
      // apart from the heights 0..65535.
      m_clipboard.push_back(m_selection->Contains(x, y) ? int32_t(SampleAt(float(x), float(y))) : -1);
    }
  }
}

void HeightmapEditor::PasteClipboard(int32_t column, int32_t row) {
  if (column <= 0 || row <= 0 || column >= m_size || row >= m_size) return;
  // The clipboard is tested before the lock is taken, so an early return leaves no lock behind.
  if (m_clipboard.empty() || !LockPicture()) return;
  // Half extents around the point; an odd side puts its extra sample before it.
  const int32_t halfWidth = int32_t(m_clipboardWidth / 2.0f);
  const int32_t halfHeight = int32_t(m_clipboardHeight / 2.0f);
  const bool oddWidth = (int32_t(m_clipboardWidth) & 1) != 0;
  const bool oddHeight = (int32_t(m_clipboardHeight) & 1) != 0;
  // Width 5 gives left 3 and right 2, so the loop covers column - 3 to column + 1. Width 4 gives 2
  // and 2, covering column - 2 to column + 1.
  const int32_t left = oddWidth ? int32_t(m_clipboardWidth / 2.0f + 0.5f) : halfWidth;
  const int32_t right = oddWidth ? int32_t(m_clipboardWidth / 2.0f - 0.5f) : halfWidth;
  const int32_t up = oddHeight ? int32_t(m_clipboardHeight / 2.0f + 0.5f) : halfHeight;
  const int32_t down = oddHeight ? int32_t(m_clipboardHeight / 2.0f - 0.5f) : halfHeight;
  size_t next = 0;
  for (int32_t y = row - up; y <= row + down - 1 && next < m_clipboard.size(); ++y) {
    for (int32_t x = column - left; x <= column + right - 1 && next < m_clipboard.size(); ++x) {
      // The entry is consumed before the window test; skipping it for positions outside would
      // shift the rest of the rectangle.
      const int32_t entry = m_clipboard[next++];
      if (x < 0 || y < 0 || x >= m_size || y >= m_size) continue;
      if (entry != -1) m_heights[size_t(y) * size_t(m_size) + size_t(x)] = uint16_t(entry);
      Recolour(x, y);
    }
  }
  // No frame is drawn and no undo record is pushed here.
  UnlockPicture();
}

// The side of the heightmap editor's preview window (pixels).
SettingT<INISettingCollection> uPreviewSize(512u, "uPreviewSize:HeightMapEditor");
