#pragma once
// OverviewWindow: the heightmap editor's picture of its whole worldspace,
// 1024 x 1024 pixels in 16 x 16 tiles of 64 (one cell is 2 x 2 pixels), in
// modeless dialog 3180 drawn by a Direct3D device of its own on the box
// that fills it. The picture is
// kept as ".\Data\HeightField\<editor ID>Overview.jpg"; Regenerate samples
// the worldspace's land into it, RefreshTile repaints one tile from its raw
// tile file, and a click picks the tile corner the editor works on (the
// editor window collects it on its timer). Tile (x, y) is drawn in tile
// column x + 8 and tile row 7 - y (north up) by the sampling, the highlight
// and the repaint alike; a click on tile column c and row r picks corner
// (c - 8, 7 - r), whose window of 2 x 2 tiles is the clicked tile and those
// to its west and south. One open at a time behind a global pointer. UI
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class ProgressDialog;
class QRNWorldSpace;

class OverviewWindow {
 public:
  static constexpr int kTemplate = 3180;
  // The box filling the client area that the device draws on.
  static constexpr int kSurface = 1000;
  static constexpr int32_t kDefaultSize = 1024;
  static constexpr int32_t kTilesPerSide = 16;
  static constexpr int32_t kTilePixels = 64;
  // The heights of a cell the worldspace does not have (height 0 + 4096).
  static constexpr uint16_t kNoCellHeight = 4096;

  OverviewWindow(HINSTANCE instance, HWND parent, int32_t size, int32_t selectedX, int32_t selectedY,
                 QRNWorldSpace* worldSpace);
  ~OverviewWindow();
  OverviewWindow(const OverviewWindow&) = delete;
  OverviewWindow& operator=(const OverviewWindow&) = delete;

  // The open overview, or null.
  static OverviewWindow* Get();
  // ".\Data\HeightField\<editor ID>Overview.jpg".
  static std::string ImagePath(const char* editorID);

  void Render();
  // Rewrites the quad's corners from the quad fields.
  void UpdateQuad();
  // The saved picture into the texture; else an empty texture and zero heights.
  void LoadImage();
  // Every texel from the heights (tile grid green, the window's tiles
  // brightened), only while the heights are valid; false when the texture
  // is missing or cannot be locked.
  bool FillTexture();
  void SelectTile(int32_t x, int32_t y);
  void GetSelectedTile(int32_t& x, int32_t& y) const;
  // The raw tile file's 16 x 16 sample averages into the tile's pixels,
  // then the texture, the quad and a frame; a missing file changes nothing.
  void RefreshTile(int32_t x, int32_t y);
  // Asks first; then samples the worldspace's land into the heights, fills
  // the texture and saves it as the picture. False when not done.
  bool Regenerate();
  // Whether the user clicked a tile since the last call.
  bool TakeClick();

  HWND GetDialog() const { return m_dialog; }
  HWND GetSurface() const;
  int32_t GetSize() const { return m_size; }
  bool AreHeightsValid() const { return m_heightsValid; }
  uint16_t GetHeight(int32_t row, int32_t column) const {
    return m_heights[size_t(row) * size_t(m_size) + size_t(column)];
  }
  IDirect3DDevice9* GetDevice() const { return m_device; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }
  // The tile under a client point of the dialog.
  void TileAtPoint(int32_t x, int32_t y, int32_t& tileX, int32_t& tileY) const;
  // The texel colour of pixel (row, column) from the heights, B, G, R, A.
  void TexelAt(int32_t row, int32_t column, uint8_t out[4]) const;

  static INT_PTR CALLBACK OverviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SurfaceProc(HWND surface, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };

  bool InitDevice();
  void ReleaseDevice();
  bool CreateEmptyTexture();
  // Zeroes the heights and fills them from the worldspace's land.
  void SampleWorldSpace();
  INT_PTR HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // The surface box stretched over the client area.
  void FitSurface();

  QRNWorldSpace* m_worldSpace = nullptr;
  std::unique_ptr<ProgressDialog> m_progress;
  bool m_clicked = false;
  HINSTANCE m_instance = nullptr;
  HWND m_parent = nullptr;
  HWND m_dialog = nullptr;
  int32_t m_size = kDefaultSize;
  float m_quadZ = 0.0f;
  float m_quadOffset = 0.5f;
  float m_quadOriginX = 0.0f;
  float m_quadOriginY = 0.0f;
  float m_quadScale = 1.0f;
  char m_nameBuffer[260] = {};
  bool m_heightsValid = false;
  std::vector<uint16_t> m_heights;
  int32_t m_selectedX = 0;
  int32_t m_selectedY = 0;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  IDirect3DVertexBuffer9* m_quad = nullptr;
};
