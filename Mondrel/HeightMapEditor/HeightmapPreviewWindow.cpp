// The heightmap editor's 3D preview (see HeightmapPreviewWindow.h).

#include "Mondrel/HeightMapEditor/HeightmapPreviewWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Mondrel/HeightMapEditor/ArcBall.h"
#include "Mondrel/HeightMapEditor/DeviceFramePaint.h"
#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3D9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

extern SettingT<INISettingCollection> uPreviewSize;

namespace {

constexpr DWORD kVertexFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
constexpr float kGridStep = 0.025f;
constexpr uint32_t kMarkerColour = 0xFFFF00FFu;
// How far one pixel of mouse movement turns the light's direction.
constexpr float kLightStep = 0.01f;

HeightmapPreviewWindow* g_preview = nullptr;
int32_t g_openPreviews = 0;
// The surface group box's own procedure, under the one that shows the frame when it paints.
WNDPROC g_surfaceProc = nullptr;

LRESULT CALLBACK SurfaceProc(HWND surface, UINT message, WPARAM wParam, LPARAM lParam) {
  HeightmapPreviewWindow* preview = g_preview;
  if (message == WM_PAINT && preview != nullptr && preview->GetDialog() != nullptr &&
      GetDlgItem(preview->GetDialog(), HeightmapPreviewWindow::kSurface) == surface) {
    // The box shows the preview's frame in place of its own painting.
    return PaintDeviceFrame(surface, [preview] { preview->Render(); });
  }
  return CallWindowProcA(g_surfaceProc, surface, message, wParam, lParam);
}

uint32_t PackColour(const HeightColour& colour) {
  auto channel = [](float value) { return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return 0xFF000000u | (channel(colour.r) << 16) | (channel(colour.g) << 8) | channel(colour.b);
}

bool IsHeld(int key) { return (GetKeyState(key) & 0x8000) != 0 || (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

HeightmapPreviewWindow* HeightmapPreviewWindow::Get() { return g_preview; }

int32_t HeightmapPreviewWindow::GetOpenCount() { return g_openPreviews; }

HeightmapPreviewWindow* HeightmapPreviewWindow::Create(HINSTANCE instance, HWND owner, int32_t startX, int32_t startY,
                                                       uint32_t width, uint32_t height, const uint16_t* samples,
                                                       ProgressDialog* progress, HeightmapPreviewWindow** ownerSlot) {
  if (samples == nullptr) return nullptr;
  HeightmapPreviewWindow* preview =
      new HeightmapPreviewWindow(instance, owner, startX, startY, width, height, samples, progress, ownerSlot);
  if (ownerSlot != nullptr) *ownerSlot = preview;
  if (preview->m_dialog == nullptr || preview->m_device == nullptr) {
    // Without its device the preview is taken down again; the owner is left without one.
    delete preview;
    if (ownerSlot != nullptr) *ownerSlot = nullptr;
    return nullptr;
  }
  return preview;
}

HeightmapPreviewWindow::HeightmapPreviewWindow(HINSTANCE instance, HWND owner, int32_t startX, int32_t startY,
                                               uint32_t width, uint32_t height, const uint16_t* samples,
                                               ProgressDialog* progress, HeightmapPreviewWindow** ownerSlot)
    : m_progress(progress),
      m_instance(instance),
      m_owner(owner),
      m_width(std::max(width, kMinimumArea)),
      m_height(std::max(height, kMinimumArea)),
      m_samples(samples),
      m_startX(startX),
      m_startY(startY),
      m_ownerSlot(ownerSlot) {
  m_gridSize = std::max(2u, uPreviewSize.GetUnsigned());
  const uint32_t n = m_gridSize;
  m_heightScale = (65536.0f / 64.0f) / (float(std::max(m_width, m_height)) / float(n));
  m_markerX = m_markerY = int16_t(n / 2);
  m_markerSize = kGridStep * float(n) / float(std::max(m_width, m_height));
  if (GridFits()) {
    m_heights.assign(size_t(n) * n, 0.0f);
    m_normals.assign(size_t(n) * n * 3, 0.0f);
    SetHeights(samples);
  }
  m_dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(kTemplate), owner, &PreviewProc,
                                reinterpret_cast<LPARAM>(this));
  if (m_dialog == nullptr) return;
  if (HWND surface = GetDlgItem(m_dialog, kSurface)) {
    const WNDPROC previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(surface, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SurfaceProc)));
    if (previous != &SurfaceProc) g_surfaceProc = previous;
  }
  ShowWindow(m_dialog, SW_SHOW);
  m_arcBall = std::make_unique<ArcBall>(m_dialog);
  RECT client{};
  GetClientRect(m_dialog, &client);
  m_arcBall->SetWindow(client.right - client.left, client.bottom - client.top, 0.9f);
  if (m_progress != nullptr) m_progress->Show();
  g_preview = this;
  const bool made = InitDevice();
  // A device without its buffers cannot show the preview: it goes, and Create takes the preview down.
  if (!made) ReleaseDevice();
  if (m_progress != nullptr) m_progress->Close();
  ++g_openPreviews;
  if (made) Render();
}

HeightmapPreviewWindow::~HeightmapPreviewWindow() {
  m_destroying = true;
  if (g_preview == this) g_preview = nullptr;
  if (m_ownerSlot != nullptr && *m_ownerSlot == this) *m_ownerSlot = nullptr;
  if (m_dialog != nullptr) {
    HWND dialog = m_dialog;
    m_dialog = nullptr;
    DestroyWindow(dialog);
  }
  m_heights.clear();
  ReleaseDevice();
  if (g_openPreviews > 0) --g_openPreviews;
  if (m_progress != nullptr) m_progress->Close();
  m_arcBall.reset();
}

bool HeightmapPreviewWindow::GridFits() const {
  return m_gridSize <= 0xFFFFu && uint64_t(m_gridSize) * (uint64_t(m_gridSize) + 3) * 2 * sizeof(Vertex) <= UINT32_MAX;
}

void HeightmapPreviewWindow::SetHeights(const uint16_t* samples) {
  if (samples == nullptr || m_heights.empty()) return;
  m_samples = samples;
  const uint32_t n = m_gridSize;
  const bool direct = m_width <= n && m_height <= n;
  m_aspect = direct ? 1.0f : float(m_width) / float(m_height);
  // Samples outside the window (a grid larger than the area near its edge) take the window's last row or column.
  auto sample = [&](int64_t x, int64_t y) {
    x = std::clamp<int64_t>(x, 0, kWindowSize - 1);
    y = std::clamp<int64_t>(y, 0, kWindowSize - 1);
    return samples[size_t(y) * kWindowSize + size_t(x)];
  };
  for (uint32_t y = 0; y < n; ++y) {
    for (uint32_t x = 0; x < n; ++x) {
      const int64_t column = direct ? int64_t(m_startX) + x : int64_t(m_startX) + int64_t(uint64_t(x) * m_width / n);
      const int64_t row = direct ? int64_t(m_startY) + y : int64_t(m_startY) + int64_t(uint64_t(y) * m_height / n);
      m_heights[size_t(y) * n + x] = float(sample(column, row)) * m_heightScale / 65536.0f;
    }
  }
  int64_t sum = 0;
  int64_t count = 0;
  for (uint32_t x = 0; x < n; x += 13) {
    sum += int64_t(m_heights[x]);
    ++count;
  }
  m_meanHeight = count > 0 ? int32_t(sum / count) : 0;
  m_normalsDone = false;
}

void HeightmapPreviewWindow::ComputeNormals() {
  const int32_t n = int32_t(m_gridSize);
  auto position = [&](int32_t i, int32_t j) {
    return D3DVECTOR{float(i) * kGridStep, float(j) / m_aspect * kGridStep,
                     m_heights[size_t(j) * size_t(n) + size_t(i)] * kGridStep};
  };
  // The six neighbours of a vertex in the strip's triangulation, turning one way round.
  static constexpr int32_t kRing[6][2] = {{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}};
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      float* normal = &m_normals[(size_t(j) * size_t(n) + size_t(i)) * 3];
      if (i == 0 || j == 0 || i == n - 1 || j == n - 1) {
        normal[0] = normal[1] = 0.0f;
        normal[2] = 1.0f;
        continue;
      }
      const D3DVECTOR centre = position(i, j);
      D3DVECTOR sum{0.0f, 0.0f, 0.0f};
      for (int k = 0; k < 6; ++k) {
        const D3DVECTOR a = position(i + kRing[k][0], j + kRing[k][1]);
        const D3DVECTOR b = position(i + kRing[(k + 1) % 6][0], j + kRing[(k + 1) % 6][1]);
        const D3DVECTOR u{a.x - centre.x, a.y - centre.y, a.z - centre.z};
        const D3DVECTOR v{b.x - centre.x, b.y - centre.y, b.z - centre.z};
        sum.x += u.y * v.z - u.z * v.y;
        sum.y += u.z * v.x - u.x * v.z;
        sum.z += u.x * v.y - u.y * v.x;
      }
      const float size = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
      normal[0] = size > 0.0f ? sum.x / size : 0.0f;
      normal[1] = size > 0.0f ? sum.y / size : 0.0f;
      normal[2] = size > 0.0f ? sum.z / size : 1.0f;
    }
  }
  m_normalsDone = true;
}

void HeightmapPreviewWindow::FillVertices() {
  if (m_grid == nullptr) return;
  if (!m_normalsDone) ComputeNormals();
  const uint32_t n = m_gridSize;
  void* data = nullptr;
  if (FAILED(m_grid->Lock(0, 0, &data, 0)) || data == nullptr) return;
  Vertex* out = static_cast<Vertex*>(data);
  const HeightColorScheme& scheme = HeightColorScheme::Get();
  auto vertex = [&](uint32_t i, uint32_t j) {
    i = std::min(i, n - 1);
    const size_t index = size_t(j) * n + i;
    const float height = m_heights[index];
    HeightColour colour;
    scheme.ColourAt(int32_t(height * 65536.0f / m_heightScale), colour);
    const float* normal = &m_normals[index * 3];
    return Vertex{(float(i) - float(n / 2)) * kGridStep, (float(j) - float(n / 2)) / m_aspect * kGridStep,
                  (height - float(m_meanHeight)) * kGridStep, normal[0], normal[1], normal[2], PackColour(colour)};
  };
  // One strip: column i's part runs down between columns i and i + 1; the
  // repeated vertices at both ends join the parts with empty triangles.
  size_t next = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Vertex top = vertex(i + 1, 0);
    const Vertex bottom = vertex(i, n - 1);
    out[next++] = top;
    out[next++] = top;
    for (uint32_t j = 0; j < n; ++j) {
      // Column i + 1 first: the triangles turn anticlockwise on the screen and pass the clockwise culling.
      out[next++] = vertex(i + 1, j);
      out[next++] = vertex(i, j);
    }
    for (int k = 0; k < 4; ++k) out[next++] = bottom;
  }
  m_grid->Unlock();
}

void HeightmapPreviewWindow::SetMarker(float x, float y, float radius) {
  const int32_t last = int32_t(m_gridSize) - 1;
  m_markerX = int16_t(std::clamp(int32_t(x), 0, last));
  m_markerY = int16_t(std::clamp(int32_t(y), 0, last));
  m_markerRadius = radius;
}

void HeightmapPreviewWindow::FillMarker() {
  if (m_marker == nullptr || m_heights.empty()) return;
  const uint32_t n = m_gridSize;
  const float height = m_heights[size_t(m_markerY) * n + size_t(m_markerX)];
  const float cx = (float(m_markerX) - float(n / 2)) * kGridStep;
  const float cy = (float(m_markerY) - float(n / 2)) / m_aspect * kGridStep;
  const float cz = (height - float(m_meanHeight)) * kGridStep;
  const float a = m_markerSize / 6.0f;  // half of s / 3
  const float s = m_markerSize;
  const float r = m_markerRadius * float(n) * kGridStep;
  auto at = [&](float x, float y, float z) { return Vertex{cx + x, cy + y, cz + z, 0.0f, 0.0f, 1.0f, kMarkerColour}; };
  const Vertex bottom[4] = {at(-a, -a, 0), at(a, -a, 0), at(a, a, 0), at(-a, a, 0)};
  const Vertex top[4] = {at(-a, -a, s), at(a, -a, s), at(a, a, s), at(-a, a, s)};
  // The box's twelve edges in one line: round the foot, up, round the top with each post, then the diamond.
  const Vertex path[] = {bottom[0], bottom[1], bottom[2], bottom[3], bottom[0], top[0], top[1], bottom[1],
                         top[1],    top[2],    bottom[2], top[2],    top[3],    bottom[3], top[3], top[0],
                         bottom[0], at(r, 0, 0), at(0, r, 0), at(-r, 0, 0), at(0, -r, 0), at(r, 0, 0)};
  void* data = nullptr;
  if (FAILED(m_marker->Lock(0, 0, &data, 0)) || data == nullptr) return;
  Vertex* out = static_cast<Vertex*>(data);
  const int32_t used = int32_t(std::size(path));
  for (int32_t k = 0; k < kMarkerVertices; ++k) out[k] = path[std::min(k, used - 1)];
  m_marker->Unlock();
}

bool HeightmapPreviewWindow::InitDevice() {
  const uint32_t n = m_gridSize;
  // 1. The adapter that draws the most primitives at once.
  m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (m_direct3D == nullptr) return false;
  UINT adapter = 0;
  DWORD most = 0;
  for (UINT candidate = 0;; ++candidate) {
    D3DCAPS9 caps{};
    if (FAILED(m_direct3D->GetDeviceCaps(candidate, D3DDEVTYPE_HAL, &caps))) break;
    if (caps.MaxPrimitiveCount > most) {
      most = caps.MaxPrimitiveCount;
      adapter = candidate;
    }
  }
  if (uint64_t(most) < uint64_t(n) * (n + 3) * 2 - 2) {
    MessageBoxA(m_dialog,
                "Unexpected results could occur (such as crashing.)\n\n Reduce the size of uPreviewSize in the "
                "Mondrel.ini file to get rid of this message.",
                "MaxPrimitiveCount Unsupported", MB_OK);
  }
  // 2. A windowed device on the surface group box.
  HWND surface = GetDlgItem(m_dialog, kSurface);
  m_parameters = D3DPRESENT_PARAMETERS{};
  m_parameters.BackBufferWidth = m_parameters.BackBufferHeight = kBackBufferSide;
  m_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  m_parameters.BackBufferCount = 1;
  m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_parameters.Windowed = TRUE;
  m_parameters.hDeviceWindow = surface;
  m_parameters.EnableAutoDepthStencil = TRUE;
  m_parameters.AutoDepthStencilFormat = D3DFMT_D16;
  if (FAILED(m_direct3D->CreateDevice(adapter, D3DDEVTYPE_HAL, surface,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &m_parameters,
                                      &m_device))) {
    m_device = nullptr;
    return false;
  }
  // The device draws into its back buffer with a 16-bit depth buffer of the same size.
  if (FAILED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer))) {
    m_backBuffer = nullptr;
  } else {
    m_device->SetRenderTarget(0, m_backBuffer);
  }
  if (FAILED(m_device->CreateDepthStencilSurface(kBackBufferSide, kBackBufferSide, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                 TRUE, &m_depth, nullptr))) {
    m_depth = nullptr;
  } else {
    m_device->SetDepthStencilSurface(m_depth);
  }
  // 3. The projection.
  D3DMATRIX projection{};
  D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 4.0f, 1.0f, 0.01f, 5000.0f);
  m_device->SetTransform(D3DTS_PROJECTION, &projection);
  // 4. The buffers (a grid too large for one buffer is not made: the preview cannot run).
  if (!GridFits() || FAILED(m_device->CreateVertexBuffer(GetGridVertexCount() * sizeof(Vertex), 0, kVertexFVF, D3DPOOL_MANAGED,
                                          &m_grid, nullptr))) {
    m_grid = nullptr;
  }
  if (FAILED(m_device->CreateVertexBuffer(kMarkerVertices * sizeof(Vertex), 0, kVertexFVF, D3DPOOL_MANAGED, &m_marker,
                                          nullptr))) {
    m_marker = nullptr;
  }
  // 5. The states, the material and light 0.
  m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
  m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
  m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
  m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  m_material = D3DMATERIAL9{};
  m_material.Diffuse.r = 0.75f;
  m_device->SetMaterial(&m_material);
  m_light = D3DLIGHT9{};
  m_light.Type = D3DLIGHT_DIRECTIONAL;
  m_light.Diffuse = {0.7f, 0.7f, 0.75f, 1.0f};
  m_light.Specular = {0.1f, 0.1f, 0.1f, 1.0f};
  m_light.Ambient = {0.7f, 0.7f, 0.7f, 1.0f};
  m_light.Position = {10.0f, 10.0f, 10.0f};
  const float length = std::sqrt(0.2f * 0.2f + 0.5f * 0.5f + 0.8f * 0.8f);
  m_light.Direction = {0.2f / length, -0.5f / length, -0.8f / length};
  m_light.Range = 10000.0f;
  m_device->SetLight(0, &m_light);
  m_device->LightEnable(0, TRUE);
  return m_grid != nullptr && m_marker != nullptr;
}

void HeightmapPreviewWindow::ReleaseDevice() {
  if (m_grid != nullptr) m_grid->Release();
  m_grid = nullptr;
  if (m_marker != nullptr) m_marker->Release();
  m_marker = nullptr;
  if (m_device != nullptr) {
    m_device->SetDepthStencilSurface(nullptr);
    m_device->SetRenderTarget(0, nullptr);
  }
  if (m_depth != nullptr) m_depth->Release();
  m_depth = nullptr;
  if (m_backBuffer != nullptr) m_backBuffer->Release();
  m_backBuffer = nullptr;
  if (m_device != nullptr) m_device->Release();
  m_device = nullptr;
  if (m_direct3D != nullptr) m_direct3D->Release();
  m_direct3D = nullptr;
}

void HeightmapPreviewWindow::Render() {
  if (m_device == nullptr) return;
  // 1. The camera, and the arc ball's turn and move.
  D3DMATRIX view{}, world{};
  const D3DVECTOR eye{0.0f, 0.0f, m_distance}, at{0.0f, 0.0f, 0.0f}, up{0.0f, -1.0f, 0.0f};
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  if (m_arcBall != nullptr) {
    D3DXMatrixMultiply(&world, &m_arcBall->GetRotation(), &m_arcBall->GetTranslation());
  } else {
    D3DXMatrixIdentity(&world);
  }
  m_device->SetTransform(D3DTS_VIEW, &view);
  m_device->SetTransform(D3DTS_WORLD, &world);
  // 2.
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  m_device->BeginScene();
  // 3. The surface.
  const uint32_t count = GetGridVertexCount();
  const uint32_t perColumn = (m_gridSize + 3) * 2;
  if (m_grid != nullptr) {
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetFVF(kVertexFVF);
    m_device->SetStreamSource(0, m_grid, 0, sizeof(Vertex));
    if (m_renderMode == kModePoints) {
      m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT);
      m_device->DrawPrimitive(D3DPT_POINTLIST, 0, count);
    } else if (m_renderMode == kModeWireframe) {
      m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
      for (uint32_t i = 0; i < m_gridSize; ++i) m_device->DrawPrimitive(D3DPT_LINESTRIP, i * perColumn, perColumn - 1);
    } else {
      m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
      m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, count - 2);
    }
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  }
  // 4. The marker, unlit magenta.
  if (m_marker != nullptr) {
    FillMarker();
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetFVF(kVertexFVF);
    m_device->SetStreamSource(0, m_marker, 0, sizeof(Vertex));
    m_device->DrawPrimitive(D3DPT_LINESTRIP, 0, kMarkerVertices - 1);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
  }
  // 5.
  m_device->EndScene();
  // A lost device is reset with the same parameters when it allows it; the frame is dropped otherwise.
  if (m_device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST &&
      m_device->TestCooperativeLevel() == D3D_OK) {
    m_device->Reset(&m_parameters);
  }
}

bool HeightmapPreviewWindow::SaveFrame(const char* path) {
  if (path == nullptr || m_backBuffer == nullptr) return false;
  return SUCCEEDED(D3DXSaveSurfaceToFileA(path, D3DXIFF_BMP, m_backBuffer, nullptr, nullptr));
}

void HeightmapPreviewWindow::KeepSquare() {
  if (m_dialog == nullptr) return;
  RECT frame{};
  GetWindowRect(m_dialog, &frame);
  const int width = frame.right - frame.left;
  if (frame.bottom - frame.top != width) {
    SetWindowPos(m_dialog, nullptr, 0, 0, width, width, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND surface = GetDlgItem(m_dialog, kSurface);
  if (surface != nullptr) {
    RECT box{};
    GetWindowRect(surface, &box);
    const int side = box.right - box.left;
    if (box.bottom - box.top != side)
      SetWindowPos(surface, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

INT_PTR CALLBACK HeightmapPreviewWindow::PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HeightmapPreviewWindow* preview = reinterpret_cast<HeightmapPreviewWindow*>(lParam);
    preview->m_dialog = dialog;
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    CheckRadioButton(dialog, kSolid, kPoints, kSolid);
    preview->KeepSquare();
    return TRUE;
  }
  HeightmapPreviewWindow* preview = reinterpret_cast<HeightmapPreviewWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (preview == nullptr || preview->m_dialog != dialog || preview->m_destroying) return FALSE;
  return preview->HandleMessage(dialog, message, wParam, lParam);
}

INT_PTR HeightmapPreviewWindow::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_arcBall != nullptr) m_arcBall->HandleMouse(message, wParam, lParam);
  switch (message) {
    case WM_SIZE: {
      KeepSquare();
      RECT client{};
      GetClientRect(dialog, &client);
      if (m_arcBall != nullptr) m_arcBall->SetWindow(client.right - client.left, client.bottom - client.top, 0.9f);
      return TRUE;
    }
    case WM_MOVE:
      // The editor window repaints, its canvas with it (where the preview lay).
      if (m_owner != nullptr && GetParent(m_owner) != nullptr)
        RedrawWindow(GetParent(m_owner), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      return TRUE;
    case WM_MOUSEMOVE: {
      const POINT mouse{short(LOWORD(lParam)), short(HIWORD(lParam))};
      const int dx = mouse.x - m_lastMouse.x, dy = mouse.y - m_lastMouse.y;
      m_lastMouse = mouse;
      const bool control = (wParam & MK_CONTROL) != 0 || IsHeld(VK_CONTROL);
      const bool shift = (wParam & MK_SHIFT) != 0 || IsHeld(VK_SHIFT);
      if (control && m_device != nullptr) {
        // The light: sideways changes x, up and down y (z with Shift as well).
        D3DVECTOR& moved = m_light.Type == D3DLIGHT_DIRECTIONAL ? m_light.Direction : m_light.Position;
        const float step = m_light.Type == D3DLIGHT_DIRECTIONAL ? kLightStep : 1.0f;
        moved.x += float(dx) * step;
        if (shift) {
          moved.z += float(dy) * step;
        } else {
          moved.y += float(dy) * step;
        }
        m_device->SetLight(0, &m_light);
      } else if (shift) {
        SetMarker(float(m_markerX + dx), float(m_markerY + dy), m_markerRadius);
      }
      Render();
      return TRUE;
    }
    case WM_MOUSEWHEEL:
      m_distance += float(short(HIWORD(wParam))) / 10.0f;
      Render();
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
      Render();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kSolid: m_renderMode = kModeSolid; break;
        case kWireframe: m_renderMode = kModeWireframe; break;
        case kPoints: m_renderMode = kModePoints; break;
        case kRefresh:
          if (m_owner != nullptr && GetParent(m_owner) != nullptr)
            SendMessageA(GetParent(m_owner), WM_COMMAND, kPreviewCommand, 0);
          break;
        case IDOK:
        case IDCANCEL:
          delete this;
          return TRUE;
        default:
          return FALSE;
      }
      // The refresh may have closed the preview (its owner went).
      if (g_preview == this) Render();
      return TRUE;
    case WM_CLOSE:
      delete this;
      return TRUE;
    case WM_DESTROY:
      // Destroyed from outside (its owner went): the preview goes with its window.
      m_dialog = nullptr;
      delete this;
      return TRUE;
    default:
      return FALSE;
  }
}
