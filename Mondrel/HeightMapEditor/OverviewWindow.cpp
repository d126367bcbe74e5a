// The heightmap editor's overview of its worldspace (see OverviewWindow.h).

#include "Mondrel/HeightMapEditor/OverviewWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/HeightMapEditor/DeviceFramePaint.h"
#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Mondrel/HeightMapEditor/HeightFieldMap.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"

namespace {

constexpr const char* kFile = "Mondrel\\HeightMapEditor\\OverviewWindow";
// Has to match QuadVertex field by field: position, diffuse colour, one texture coordinate pair.
// Direct3D reads the vertex buffer by this layout.
constexpr DWORD kQuadFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The sampled cells: rows and columns -255..254.
constexpr int32_t kFirstCell = -255;
constexpr int32_t kLastCell = 254;
// The four points a cell is sampled at, in its top-left, bottom-left,
// top-right and bottom-right pixel.
constexpr float kSamplePoints[4][2] = {{128.0f, 128.0f}, {1280.0f, 128.0f}, {128.0f, 1280.0f}, {1280.0f, 1280.0f}};
constexpr int32_t kSamplePixels[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};  // row, column offsets

OverviewWindow* g_overview = nullptr;
// The surface box's own procedure, under the one that shows the frame when it paints.
WNDPROC g_surfaceProc = nullptr;

}  // namespace

OverviewWindow* OverviewWindow::Get() { return g_overview; }

std::string OverviewWindow::ImagePath(const char* editorID) {
  char path[MAX_PATH];
  std::snprintf(path, sizeof(path), ".\\Data\\HeightField\\%s%s", editorID != nullptr ? editorID : "", "Overview.jpg");
  return path;
}

// Opens the dialog, takes over the surface box's procedure, then sets up the device and the saved
// picture. The order matters: the device needs the surface box of an existing dialog, and the
// picture needs the device. Without a dialog or device the object has no picture, and UpdateQuad
// and Render return at their null checks.
OverviewWindow::OverviewWindow(HINSTANCE instance, HWND parent, int32_t size, int32_t selectedX, int32_t selectedY,
                               QRNWorldSpace* worldSpace)
    : m_worldSpace(worldSpace),
      m_instance(instance),
      m_parent(parent),
      m_size(std::max(size, kTilesPerSide)),
      m_selectedX(selectedX),
      m_selectedY(selectedY) {
  m_heights.assign(size_t(m_size) * size_t(m_size), 0);
  m_progress = std::make_unique<ProgressDialog>(instance, nullptr, 0, kDefaultSize, 1, 3166);
  m_quadOriginX = m_quadOriginY = -float(m_size) / 2.0f;
  // Set before the dialog is created, because messages reach OverviewProc during
  // CreateDialogParamA.
  g_overview = this;
  m_dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(kTemplate), parent, &OverviewProc,
                                reinterpret_cast<LPARAM>(this));
  if (m_dialog != nullptr) {
    if (HWND surface = GetSurface()) {
      const WNDPROC previous = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(surface, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SurfaceProc)));
      // If the box already ran SurfaceProc, storing it would make CallWindowProcA call SurfaceProc
      // without end.
      if (previous != &SurfaceProc) g_surfaceProc = previous;
    }
    FitSurface();
    ShowWindow(m_dialog, SW_SHOW);
  }
  m_progress->SetRange(0, 128);
  m_progress->Show();
  if (m_dialog != nullptr && InitDevice()) LoadImage();
  m_progress->Close();
  UpdateQuad();
  Render();
  // m_heights does not describe the loaded picture, so FillTexture must leave the texture alone
  // until Regenerate samples the land.
  m_heightsValid = false;
}

OverviewWindow::~OverviewWindow() {
  if (m_dialog != nullptr) {
    HWND dialog = m_dialog;
    // With m_dialog null, GetSurface returns null, so a paint during destruction goes to the box's
    // own procedure instead of the device.
    m_dialog = nullptr;
    DestroyWindow(dialog);
  }
  ReleaseDevice();
  if (m_progress != nullptr) m_progress->Close();
  m_progress.reset();
  m_heights.clear();
  if (g_overview == this) g_overview = nullptr;
}

HWND OverviewWindow::GetSurface() const { return m_dialog != nullptr ? GetDlgItem(m_dialog, kSurface) : nullptr; }

void OverviewWindow::FitSurface() {
  HWND surface = GetSurface();
  if (surface == nullptr) return;
  RECT client{};
  GetClientRect(m_dialog, &client);
  MoveWindow(surface, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

// PaintDeviceFrame gets the drawing as a callback; other messages go on to the procedure the
// constructor saved.
LRESULT CALLBACK OverviewWindow::SurfaceProc(HWND surface, UINT message, WPARAM wParam, LPARAM lParam) {
  OverviewWindow* overview = g_overview;
  if (message == WM_PAINT && overview != nullptr && overview->GetSurface() == surface) {
    // The box shows the device's frame in place of its own painting.
    return PaintDeviceFrame(surface, [overview] {
      overview->UpdateQuad();
      overview->Render();
    });
  }
  return CallWindowProcA(g_surfaceProc, surface, message, wParam, lParam);
}

// Builds the device, its fixed view and the render states. On failure whatever was made is
// released again and false is returned. A missing vertex buffer alone is no failure: Render then
// clears the frame without drawing the quad.
bool OverviewWindow::InitDevice() {
  m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (m_direct3D == nullptr) return false;
  D3DDISPLAYMODE mode{};
  if (FAILED(m_direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
    ReleaseDevice();
    return false;
  }
  // A windowed device on the dialog, a quarter of the display's larger side square.
  D3DPRESENT_PARAMETERS parameters{};
  // A 1920 x 1080 display gives a 480 x 480 back buffer, which Present stretches to the surface
  // box.
  parameters.BackBufferWidth = parameters.BackBufferHeight = std::max(mode.Width, mode.Height) / 4;
  parameters.BackBufferFormat = mode.Format;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = TRUE;
  HWND surface = GetSurface();
  parameters.hDeviceWindow = surface;
  if (surface == nullptr ||
      FAILED(m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, surface, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      &parameters, &m_device))) {
    m_device = nullptr;
    ReleaseDevice();
    return false;
  }
  IDirect3DSurface9* backBuffer = nullptr;
  if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    m_device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
  }
  // The picture fills an orthographic view of its own size.
  D3DMATRIX projection{}, world{}, view{};
  // One unit is one picture pixel, with the origin in the centre: size 1024 spans -512 to 512. The
  // view moves the quad 5 units away, so a z of 0 lies between the near plane at 1 and the far
  // plane at 100.
  D3DXMatrixOrthoLH(&projection, float(m_size), float(m_size), 1.0f, 100.0f);
  D3DXMatrixIdentity(&world);
  D3DXMatrixTranslation(&view, 0.0f, 0.0f, 5.0f);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  m_device->SetTransform(D3DTS_WORLD, &world);
  m_device->SetTransform(D3DTS_VIEW, &view);
  if (FAILED(m_device->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, kQuadFVF, D3DPOOL_MANAGED, &m_quad, nullptr))) {
    m_quad = nullptr;
  }
  UpdateQuad();
  m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The vertices carry a colour but no normals; with lighting on, the fixed pipeline would compute
  // colours from lights instead.
  m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
  m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  return true;
}

// Releases the resources before the device and the device before the Direct3D object. Clearing
// each pointer makes a second call, as in the destructor after a failed InitDevice, do nothing.
void OverviewWindow::ReleaseDevice() {
  if (m_quad != nullptr) m_quad->Release();
  m_quad = nullptr;
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  if (m_device != nullptr) m_device->Release();
  m_device = nullptr;
  if (m_direct3D != nullptr) m_direct3D->Release();
  m_direct3D = nullptr;
}

// Scales the quad about the view's origin, then shifts it vertically by the unscaled offset. With
// size 1024, origin -512, scale 2 and no offset it spans -1024 to 1024, so the middle half of the
// picture fills the view.
void OverviewWindow::UpdateQuad() {
  if (m_quad == nullptr) return;
  const float half = float(m_size) / 2.0f * m_quadScale;
  const float left = m_quadOriginX * m_quadScale;
  const float bottom = m_quadOriginY * m_quadScale + m_quadOffset;
  const float right = left + 2.0f * half;
  const float top = bottom + 2.0f * half;
  // Strip order: bottom-left, top-left, bottom-right, top-right. v is 0 at the top because texture
  // row 0 is the picture's north edge.
  const QuadVertex corners[4] = {{left, bottom, m_quadZ, 0xFFFFFFFFu, 0.0f, 1.0f},
                                 {left, top, m_quadZ, 0xFFFFFFFFu, 0.0f, 0.0f},
                                 {right, bottom, m_quadZ, 0xFFFFFFFFu, 1.0f, 1.0f},
                                 {right, top, m_quadZ, 0xFFFFFFFFu, 1.0f, 0.0f}};
  void* data = nullptr;
  if (FAILED(m_quad->Lock(0, 0, &data, 0)) || data == nullptr) return;
  std::memcpy(data, corners, sizeof(corners));
  m_quad->Unlock();
}

void OverviewWindow::Render() {
  if (m_device == nullptr) return;
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  m_device->BeginScene();
  if (m_quad != nullptr) {
    m_device->SetTexture(0, m_texture);
    m_device->SetFVF(kQuadFVF);
    m_device->SetStreamSource(0, m_quad, 0, sizeof(QuadVertex));
    m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
  m_device->EndScene();
  m_device->Present(nullptr, nullptr, nullptr, nullptr);
}

// Replaces the texture with one whose texels are left for FillTexture to write. The old one goes
// first, so a failure leaves m_texture null.
bool OverviewWindow::CreateEmptyTexture() {
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  if (m_device == nullptr) return false;
  if (FAILED(m_device->CreateTexture(UINT(m_size), UINT(m_size), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture,
                                     nullptr))) {
    m_texture = nullptr;
    return false;
  }
  return true;
}

void OverviewWindow::LoadImage() {
  if (m_device == nullptr) return;
  if (m_texture != nullptr) m_texture->Release();
  m_texture = nullptr;
  const std::string path = ImagePath(m_worldSpace != nullptr ? m_worldSpace->GetFormEditorID() : "");
  // The file is resampled to m_size square, so a picture saved at another size still lines up with
  // the tiles.
  if (SUCCEEDED(D3DXCreateTextureFromFileExA(m_device, path.c_str(), UINT(m_size), UINT(m_size), 1, 0,
                                             D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, &m_texture))) {
    return;
  }
  // No saved picture (or one that cannot be read): an empty one, nothing reported.
  m_texture = nullptr;
  CreateEmptyTexture();
  std::fill(m_heights.begin(), m_heights.end(), uint16_t(0));
}

// Writes one texel in the byte order A8R8G8B8 has in memory: blue, green, red, alpha.
void OverviewWindow::TexelAt(int32_t row, int32_t column, uint8_t out[4]) const {
  if (row % kTilePixels == 0 || column % kTilePixels == 0) {
    out[0] = 0;
    out[1] = 255;
    out[2] = 0;
    out[3] = 255;
    return;
  }
  HeightColour colour;
  HeightColorScheme::Get().ColourAt(GetHeight(row, column), colour);
  // Clamped first because converting a float outside the byte range is undefined. 0.5 becomes 127.
  auto byte = [](float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
  out[0] = byte(colour.b);
  out[1] = byte(colour.g);
  out[2] = byte(colour.r);
  out[3] = 255;
  // The editor's window: the two tile columns west of and at the corner,
  // the two tile rows north of and at it.
  const bool inColumns = (m_selectedX + 7) * kTilePixels < column && column < (m_selectedX + 9) * kTilePixels;
  // Tile x starts at column (x + 8) * kTilePixels and tile y at row (7 - y) * kTilePixels, so
  // selection (0, 0) brightens picture tile columns 7 and 8 and tile rows 7 and 8.
  const bool inRows = (7 - m_selectedY) * kTilePixels < row && row < (9 - m_selectedY) * kTilePixels;
  // Adds 105 to green and stops at 255: 100 gives 205, 150 and above give 255.
  if (inColumns && inRows) out[1] = out[1] >= 150 ? 255 : uint8_t(out[1] + 105);
}

// Repaints the whole texture from m_heights and the selection. Without valid heights it reports
// success and changes nothing, so a picture loaded from file survives clicks and tile refreshes
// until Regenerate runs.
bool OverviewWindow::FillTexture() {
  if (!m_heightsValid) return true;
  if (m_texture == nullptr) return false;
  D3DLOCKED_RECT locked{};
  if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) return false;
  for (int32_t row = 0; row < m_size; ++row) {
    // Pitch may be larger than four bytes times m_size, so rows are stepped by it.
    uint8_t* line = static_cast<uint8_t*>(locked.pBits) + size_t(row) * size_t(locked.Pitch);
    for (int32_t column = 0; column < m_size; ++column) TexelAt(row, column, line + size_t(column) * 4);
  }
  m_texture->UnlockRect(0);
  return true;
}

// Rebuilds the texture, as the highlight is part of it; the screen follows at the next Render.
void OverviewWindow::SelectTile(int32_t x, int32_t y) {
  m_selectedX = x;
  m_selectedY = y;
  m_clicked = true;
  FillTexture();
}

void OverviewWindow::GetSelectedTile(int32_t& x, int32_t& y) const {
  x = m_selectedX;
  y = m_selectedY;
}

// Reports a click once: reading it resets it.
bool OverviewWindow::TakeClick() {
  const bool clicked = m_clicked;
  m_clicked = false;
  return clicked;
}

// Maps client pixels to tile coordinates, x growing right and y growing up. With 50-pixel tiles,
// point (420, 420) falls in column 8 and row 8, which is tile (0, -1).
void OverviewWindow::TileAtPoint(int32_t x, int32_t y, int32_t& tileX, int32_t& tileY) const {
  RECT client{};
  if (m_dialog != nullptr) GetClientRect(m_dialog, &client);
  // The maximum keeps the tile width at 1 or more, even without a dialog, so the division by it
  // below has a nonzero divisor.
  const int32_t width = std::max<int32_t>(kTilesPerSide, client.right - client.left) / kTilesPerSide;
  const int32_t height = std::max<int32_t>(kTilesPerSide, client.bottom - client.top) / kTilesPerSide;
  tileX = std::clamp(x / width, 0, kTilesPerSide - 1) - 8;
  tileY = 7 - std::clamp(y / height, 0, kTilesPerSide - 1);
}

// Averages a tile file down to the tile's block of the picture. The frame is redrawn even when the
// file could not be read.
void OverviewWindow::RefreshTile(int32_t x, int32_t y) {
  std::snprintf(m_nameBuffer, sizeof(m_nameBuffer), "%s", HeightFieldMap::TilePath(x, y).c_str());
  // A missing or short tile file changes nothing.
  HeightField tile;
  if (tile.ReadRaw(m_nameBuffer)) {
    constexpr int32_t kBlock = HeightField::kSide / kTilePixels;  // 16 samples a pixel
    const int32_t firstColumn = (x + 8) * kTilePixels;
    const int32_t firstRow = (7 - y) * kTilePixels;
    const uint16_t* samples = tile.GetSamples();
    for (int32_t by = 0; by < kTilePixels; ++by) {
      for (int32_t bx = 0; bx < kTilePixels; ++bx) {
        // 256 samples of at most 65535 sum to 16776960 at most, which fits 32 bits, and the
        // average fits 16.
        uint32_t sum = 0;
        for (int32_t r = 0; r < kBlock; ++r) {
          const uint16_t* line = samples + size_t(by * kBlock + r) * HeightField::kSide + size_t(bx * kBlock);
          for (int32_t c = 0; c < kBlock; ++c) sum += line[c];
        }
        const int32_t row = firstRow + by, column = firstColumn + bx;
        if (row < 0 || row >= m_size || column < 0 || column >= m_size) continue;
        m_heights[size_t(row) * size_t(m_size) + size_t(column)] = uint16_t(sum / uint32_t(kBlock * kBlock));
      }
    }
    FillTexture();
  }
  UpdateQuad();
  Render();
}

// Reads the land of the sampled cells at four points each into m_heights, loading what is not in
// memory and unloading it again. Pixels outside the sampled cells keep the 0 of the fill.
void OverviewWindow::SampleWorldSpace() {
  std::fill(m_heights.begin(), m_heights.end(), uint16_t(0));
  m_progress->Show();
  m_progress->SetRange(0, 512);
  m_progress->Reset();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  for (int32_t y = kFirstCell; y <= kLastCell; ++y) {
    m_progress->Step();
    for (int32_t x = kFirstCell; x <= kLastCell; ++x) {
      // Cell y in tile row 7 - floor(y / 32), north up, as every other part of the overview draws it.
      const int32_t top = 510 - 2 * y;
      const int32_t left = 2 + 2 * (x + 255);
      auto pixel = [&](int corner) -> uint16_t& {
        return m_heights[size_t(top + kSamplePixels[corner][0]) * size_t(m_size) + size_t(left + kSamplePixels[corner][1])];
      };
      QRNObjectCELL* cell =
          handler != nullptr && m_worldSpace != nullptr ? handler->GetCellFromCellCoord(x, y, m_worldSpace, false) : nullptr;
      if (cell == nullptr) {
        for (int corner = 0; corner < 4; ++corner) pixel(corner) = kNoCellHeight;
        continue;
      }
      // Both loaded states are noted before LoadData, since the cleanup below must tell what this
      // pass brought in.
      const bool cellLoaded = QRNObjectCELL::IsLoaded(cell, false);
      QRNObjectLAND* land = cell->GetOrCreateLand();
      const bool landLoaded = land != nullptr && land->IsDataLoaded();
      if (land != nullptr) land->LoadData(false, false);
      for (int corner = 0; corner < 4; ++corner) {
        float height = 0.0f;
        const float px = float(x) * 4096.0f + kSamplePoints[corner][0];
        const float py = float(y) * 4096.0f + kSamplePoints[corner][1];
        if (land != nullptr && land->GetHeightAt(px, py, height)) {
          // Shifts heights up by 4096 to fit 16 bits: -4096 becomes 0, 1000 becomes 5096, and
          // anything from 61439 up becomes 65535. A point without a height keeps 0.
          pixel(corner) = uint16_t(std::clamp(int32_t(height + 4096.0f), 0, 65535));
        }
      }
      if (land != nullptr) {
        if (QRNFile* file = land->GetFile(-1)) file->CloseQRN();
      }
      if (!cellLoaded) handler->UnloadCell(cell);
      // Land read only for the picture goes again; land shown or edited stays.
      if (land != nullptr && !landLoaded && !land->IsAltered()) land->UnloadData();
    }
  }
  m_progress->Close();
}

// Asks first, then samples the land, paints the texture, saves it where LoadImage looks and shows
// it. The result tells whether the file was saved; the new picture is shown even when saving
// fails.
bool OverviewWindow::Regenerate() {
  if (MessageBoxA(m_parent,
                  "Are you sure you wish to regenerate the overview of this worldspace?\n(This could take a long time)",
                  "Regenerate Overview?", MB_YESNO) != IDYES) {
    return false;
  }
  // Has to be set before FillTexture, which otherwise returns true without writing a texel, and an
  // unpainted texture would be saved.
  m_heightsValid = true;
  if (!CreateEmptyTexture()) {
    ReportAssertionFailure(kFile, __LINE__, "Texture must exist to be saved to disk!");
    return false;
  }
  SampleWorldSpace();
  if (!FillTexture()) {
    // A texture that cannot be written is let go; nothing is saved.
    m_texture->Release();
    m_texture = nullptr;
    return false;
  }
  CreateDirectoryA("Data\\HeightField", nullptr);
  const std::string path = ImagePath(m_worldSpace != nullptr ? m_worldSpace->GetFormEditorID() : "");
  // The saved picture includes the grid and the highlighted window, as both are in the texels.
  const bool saved = SUCCEEDED(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_JPG, m_texture, nullptr));
  UpdateQuad();
  Render();
  return saved;
}

INT_PTR CALLBACK OverviewWindow::OverviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  OverviewWindow* overview = g_overview;
  if (message == WM_INITDIALOG) return TRUE;
  // m_dialog is still null while CreateDialogParamA runs; messages arriving then are let through.
  if (overview == nullptr || (overview->m_dialog != nullptr && overview->m_dialog != dialog)) return FALSE;
  return overview->HandleMessage(dialog, message, wParam, lParam);
}

INT_PTR OverviewWindow::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      int32_t x = 0, y = 0;
      TileAtPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), x, y);
      SelectTile(x, y);
      return TRUE;
    }
    case WM_PAINT:
      UpdateQuad();
      Render();
      if (m_parent != nullptr) InvalidateRect(m_parent, nullptr, FALSE);
      // FALSE passes the message on to the dialog's default handling, which validates the area;
      // without that WM_PAINT would keep coming.
      return FALSE;
    case WM_SIZE:
      FitSurface();
      UpdateQuad();
      Render();
      if (m_parent != nullptr) InvalidateRect(m_parent, nullptr, FALSE);
      return TRUE;
    case WM_MOVE:
      if (m_parent != nullptr) InvalidateRect(m_parent, nullptr, FALSE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The editor keeps its overview: the dialog only goes out of sight.
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
