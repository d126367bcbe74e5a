#pragma once
// HeightmapPreviewWindow: part of the heightmap editor's samples as a lit 3D
// surface in modeless dialog 3193 with a Direct3D device of its own. A left
// drag turns it (ArcBall), the wheel zooms, Ctrl with the mouse moves the
// light, Shift moves the magenta brush marker; radios switch between solid,
// wireframe and point drawing, Refresh asks the editor window (command 40382)
// for new heights. One at a time behind a global pointer; the owner keeps a
// slot that is cleared whenever the preview goes. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class ArcBall;
class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class ProgressDialog;

class HeightmapPreviewWindow {
 public:
  static constexpr int kTemplate = 3193;
  static constexpr int kSurface = 31040;
  static constexpr int kSolid = 31056;
  static constexpr int kWireframe = 31057;
  static constexpr int kPoints = 31058;
  static constexpr int kRefresh = 1016;
  // The editor window's command that shows or refreshes the preview.
  static constexpr int kPreviewCommand = 40382;
  // The smallest side of the previewed area, in samples.
  static constexpr uint32_t kMinimumArea = 512;
  static constexpr uint32_t kBackBufferSide = 800;
  static constexpr int32_t kMarkerVertices = 41;
  static constexpr int32_t kWindowSize = 2048;
  enum RenderMode : int32_t { kModeSolid = 0, kModeWireframe = 1, kModePoints = 2 };

  struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
  };

  // Makes the preview over the area (startX, startY, width x height; each
  // side raised to 512) of samples, a 2048 x 2048 window the caller keeps.
  // Shows progress (when given) while the device is made, publishes the
  // global pointer and *ownerSlot, and renders. Null when the device cannot
  // be made: then nothing is left open and *ownerSlot is null.
  static HeightmapPreviewWindow* Create(HINSTANCE instance, HWND owner, int32_t startX, int32_t startY, uint32_t width,
                                        uint32_t height, const uint16_t* samples, ProgressDialog* progress,
                                        HeightmapPreviewWindow** ownerSlot);
  ~HeightmapPreviewWindow();
  HeightmapPreviewWindow(const HeightmapPreviewWindow&) = delete;
  HeightmapPreviewWindow& operator=(const HeightmapPreviewWindow&) = delete;

  static HeightmapPreviewWindow* Get();
  static int32_t GetOpenCount();

  // New heights from the samples (the area is kept); the normals are made again at the next FillVertices.
  void SetHeights(const uint16_t* samples);
  // Rebuilds the grid's vertices from the heights.
  void FillVertices();
  // Draws one frame and shows it in the surface group box.
  void Render();
  // Places the brush marker at grid point (x, y) (truncated) with the given radius (a fraction of the grid).
  void SetMarker(float x, float y, float radius);
  // Writes the last frame drawn as a BMP file; false when it cannot.
  bool SaveFrame(const char* path);

  HWND GetDialog() const { return m_dialog; }
  uint32_t GetGridSize() const { return m_gridSize; }
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  int32_t GetStartX() const { return m_startX; }
  int32_t GetStartY() const { return m_startY; }
  float GetHeightScale() const { return m_heightScale; }
  float GetAspect() const { return m_aspect; }
  int32_t GetMeanHeight() const { return m_meanHeight; }
  float GetDistance() const { return m_distance; }
  int32_t GetRenderMode() const { return m_renderMode; }
  int16_t GetMarkerX() const { return m_markerX; }
  int16_t GetMarkerY() const { return m_markerY; }
  float GetGridHeight(uint32_t x, uint32_t y) const { return m_heights[size_t(y) * m_gridSize + x]; }
  IDirect3DDevice9* GetDevice() const { return m_device; }
  IDirect3DSurface9* GetBackBuffer() const { return m_backBuffer; }
  const D3DLIGHT9& GetLight() const { return m_light; }
  // The grid vertex buffer's vertex count, n x (n + 3) x 2.
  uint32_t GetGridVertexCount() const { return m_gridSize * (m_gridSize + 3) * 2; }
  // Whether the grid's vertices fit in one vertex buffer (whose size is 32-bit); a larger
  // uPreviewSize leaves the preview without its device.
  bool GridFits() const;

  static INT_PTR CALLBACK PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HeightmapPreviewWindow(HINSTANCE instance, HWND owner, int32_t startX, int32_t startY, uint32_t width,
                         uint32_t height, const uint16_t* samples, ProgressDialog* progress,
                         HeightmapPreviewWindow** ownerSlot);
  bool InitDevice();
  void ReleaseDevice();
  void ComputeNormals();
  void FillMarker();
  INT_PTR HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void KeepSquare();

  ProgressDialog* m_progress = nullptr;
  HINSTANCE m_instance = nullptr;
  HWND m_owner = nullptr;
  HWND m_dialog = nullptr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  int32_t m_renderMode = kModeSolid;
  std::unique_ptr<ArcBall> m_arcBall;
  uint32_t m_gridSize = 512;
  float m_heightScale = 1.0f;
  float m_distance = 30.0f;
  int32_t m_meanHeight = 0;
  float m_aspect = 1.0f;
  POINT m_lastMouse{0, 0};
  const uint16_t* m_samples = nullptr;
  std::vector<float> m_heights;
  std::vector<float> m_normals;
  bool m_normalsDone = false;
  int32_t m_startX = 0;
  int32_t m_startY = 0;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  IDirect3DSurface9* m_backBuffer = nullptr;
  IDirect3DSurface9* m_depth = nullptr;
  IDirect3DVertexBuffer9* m_grid = nullptr;
  IDirect3DVertexBuffer9* m_marker = nullptr;
  D3DPRESENT_PARAMETERS m_parameters{};
  D3DMATERIAL9 m_material{};
  D3DLIGHT9 m_light{};
  int16_t m_markerX = 0;
  int16_t m_markerY = 0;
  float m_markerSize = 0.0f;
  float m_markerRadius = 0.0f;
  HeightmapPreviewWindow** m_ownerSlot = nullptr;
  bool m_destroying = false;
};
