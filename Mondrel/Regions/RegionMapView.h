#pragma once
// RegionMapView: the region window's map of one worldspace seen from above.
// Every loaded cell is a square in the blended colour of the regions that
// cover it (cross-hatched when another user holds the cell), the current
// region's areas are closed outlines and the area being edited shows its
// vertices. It is drawn with GDI into a picture of the map control's size
// and copied onto the control. While the left Control key is held it shows
// the worldspace's generated landscape LOD textures instead, through a small
// Direct3D device of its own made on the first worldspace (the textures
// follow the worldspace shown). The view keeps
// the edit state of the area editing (the edited area, the moving area and
// its dragged vertex). UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/Regions/QRNRegionPoint.h"

class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class QRNRegion;
class QRNRegionPointList;
class QRNWorldSpace;

class RegionMapView {
 public:
  static constexpr float kCellSize = 4096.0f;
  static constexpr float kInitialWidth = 81920.0f;
  static constexpr float kMinWidth = 1365.0f;
  static constexpr float kMinHeight = 819.0f;
  static constexpr float kMaxWidth = 327680.0f;
  static constexpr float kMaxHeight = 196608.0f;
  static constexpr int kPenWidth = 3;
  static constexpr COLORREF kAreaColour = RGB(127, 0, 0);
  static constexpr COLORREF kEditColour = RGB(255, 20, 0);
  static constexpr int kVertexMark = 4;
  // The texture background's back buffer.
  static constexpr UINT kBackgroundWidth = 900;
  static constexpr UINT kBackgroundHeight = 600;
  // The generated LOD textures the background shows: formID.X.Y.16.dds.
  static constexpr const char* kTilePattern = ".\\Data\\Textures\\LandscapeLOD\\Generated\\%i.*.%i.dds";
  static constexpr const char* kTileFolder = ".\\Data\\Textures\\LandscapeLOD\\Generated\\";
  static constexpr int32_t kTileCells = 16;

  // The view's west edge at x - 40,960 and its south edge at y (made the centre when a window is attached).
  RegionMapView(float x, float y, QRNWorldSpace* worldSpace);
  ~RegionMapView();
  RegionMapView(const RegionMapView&) = delete;
  RegionMapView& operator=(const RegionMapView&) = delete;

  // Takes the control's client rectangle and context and makes a picture of
  // its size; the height follows the control's aspect and the origin moves
  // down by half of it. Nothing for a null window or the same one.
  void AttachWindow(HWND window, bool redraw);
  // The scroll bars the view keeps disabled.
  void SetScrollBars(HWND horizontal, HWND vertical);

  // The world point of a client point; the zero point without a window or picture.
  QRNRegionPoint ScreenToWorld(int px, int py) const;
  // The client points of the area's first count points; false without a
  // window or picture, for an empty area, no output, or too few points.
  bool AreaToScreen(const QRNRegionPointList* area, POINT* points, uint32_t count) const;

  void CentreOn(float x, float y, bool redraw);
  void Pan(float dx, float dy, bool redraw);
  // Zooms by f (0..1): in by the factor 1 - f / 2, out by 1 + f, the centre
  // kept. False, the view unchanged, for f outside 0..1 or past the limits.
  bool ZoomIn(float f, bool redraw);
  bool ZoomOut(float f, bool redraw);

  // Each forgets the edits that no longer apply (see the fields below).
  void SetRegion(QRNRegion* region, bool redraw);
  void SetWorldSpace(QRNWorldSpace* worldSpace, bool redraw);
  void SetEditedArea(QRNRegionPointList* area, bool redraw);
  void SetMovingArea(QRNRegionPointList* area, bool redraw);
  // The vertex index of the moving area that follows the mouse (-1 none);
  // clearing it clears the moving area as well.
  void SetDraggedVertex(int32_t vertex, bool redraw);

  // Draws the picture and copies it onto the control.
  void Redraw();
  // Copies the picture onto the control.
  void Present();
  // Gives back the control's context, the picture and its bitmap.
  void ReleaseResources();

  float GetOriginX() const { return m_originX; }
  float GetOriginY() const { return m_originY; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  QRNRegion* GetRegion() const { return m_region; }
  QRNRegionPointList* GetEditedArea() const { return m_editedArea; }
  QRNRegionPointList* GetMovingArea() const { return m_movingArea; }
  int32_t GetDraggedVertex() const { return m_draggedVertex; }
  bool ShowsRegionsWithoutData() const { return m_showWithoutData; }
  void SetShowsRegionsWithoutData(bool show) { m_showWithoutData = show; }
  HWND GetWindow() const { return m_window; }
  // The picture's bitmap (32-bit, client size), null before a window is attached.
  HBITMAP GetPicture() const { return m_picture; }
  // The cell shown in the status bar last, for change detection.
  bool SetLastCell(int16_t x, int16_t y);

  // A texture tile's file name "formID.X.Y.size.dds": its cell X, Y and size;
  // false for a name that does not parse or contains "default".
  static bool ParseTileName(const std::string& name, int16_t* x, int16_t* y, int16_t* size);

  // The texture background's device (null when it could not be made) and its tiles.
  IDirect3DDevice9* GetBackgroundDevice() const { return m_device; }
  // Whether the map shows the textures now: a device and the left Control key held.
  bool ShowsTextureBackground() const;
  size_t GetBackgroundTileCount() const { return m_tiles.size(); }

 private:
  // The closed outline (or, open, the path) of an area with the pen.
  void DrawArea(const QRNRegionPointList* area, bool closed);
  void DrawVertexMark(POINT at);
  void DisableScrollBars();
  // The device and the tiles of the generated LOD textures, once.
  void BuildTextureBackground();
  // The tiles over the view, drawn by the device and shown on the map.
  void DrawTextureBackground();
  void ReleaseTextureBackground();
  // The device's last frame into the picture, stretched over the map (the
  // map shows its picture, so the frame stays on it until the next redraw).
  void CopyFrameToPicture();
  // The worldspace's tiles, in place of those loaded before.
  void LoadBackgroundTiles();
  void ReleaseBackgroundTiles();
  // Multiplies the view's size by scale around its centre.
  void Scale(float scale, bool redraw);
  int ClientWidth() const { return m_client.right - m_client.left; }
  int ClientHeight() const { return m_client.bottom - m_client.top; }

  float m_originX;
  float m_originY;
  float m_width = kInitialWidth;
  float m_height = 0.0f;
  QRNWorldSpace* m_worldSpace;
  QRNRegion* m_region = nullptr;
  QRNRegionPointList* m_editedArea = nullptr;
  QRNRegionPointList* m_movingArea = nullptr;
  int32_t m_draggedVertex = -1;
  HWND m_window = nullptr;
  RECT m_client{};
  HDC m_windowDC = nullptr;
  HDC m_pictureDC = nullptr;
  HBITMAP m_picture = nullptr;
  void* m_pictureBits = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HWND m_horizontal = nullptr;
  HWND m_vertical = nullptr;
  bool m_showWithoutData = true;
  int16_t m_lastCellX = INT16_MIN;
  int16_t m_lastCellY = INT16_MIN;
  // A generated LOD texture and its quad: X, Y and the size in cells.
  struct Tile {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* quad = nullptr;
    int16_t y = 0;
    int16_t x = 0;
    int16_t size = 0;
  };
  std::vector<Tile> m_tiles;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
};
