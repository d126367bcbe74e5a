#pragma once
// HeightmapEditor: the heightmap editor's core, a window of 2048 x 2048
// height samples (64 x 64 exterior cells of one worldspace) around the tile
// corner (TileX, TileY), its colour picture in a managed texture of the
// editor's own Direct3D device, the brush and cursor readout, a clipboard,
// and the tile cache, selection and progress dialog it works with.
//
// The window's quadrants and their tiles:
//   Q1 top-left     rows 0-1023,    columns 0-1023    tile (TileX - 1, TileY)
//   Q2 top-right    rows 0-1023,    columns 1024-2047 tile (TileX, TileY)
//   Q3 bottom-right rows 1024-2047, columns 1024-2047 tile (TileX, TileY - 1)
//   Q4 bottom-left  rows 1024-2047, columns 0-1023    tile (TileX - 1, TileY - 1)
// Window sample (c, r) is sample (c mod 1024, r mod 1024) of its quadrant's
// tile; its cell is (TileX x 32 + floor((c - 1024) / 32), TileY x 32 +
// floor((1023 - r) / 32)). Created and deleted by the editor window; UI
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Win32/Win32.h"

class HeightFieldMap;
class HeightmapPreviewWindow;
class HeightmapSelection;
class HeightmapUndoStack;
class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class ProgressDialog;
class QRNWorldSpace;

class HeightmapEditor {
 public:
  static constexpr int32_t kSize = 2048;
  static constexpr int32_t kHalf = kSize / 2;
  static constexpr int32_t kNoCursorHeight = int32_t(0x80000000u);
  static constexpr uint16_t kDefaultTargetHeight = 16000;
  static constexpr uint16_t kProgressTemplate = 3166;

  enum class Quadrant : int32_t { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

  // Shows the progress of its start, finds the worldspace whose editor ID is
  // worldSpaceName (case-sensitive; none leaves it null), makes the tile
  // cache, the device on viewWindow (which is destroyed when that fails)
  // and loads the window at (tileX, tileY).
  HeightmapEditor(HINSTANCE instance, HWND viewWindow, int32_t tileX, int32_t tileY, const char* worldSpaceName);
  ~HeightmapEditor();
  HeightmapEditor(const HeightmapEditor&) = delete;
  HeightmapEditor& operator=(const HeightmapEditor&) = delete;

  // (Re)creates the colour picture and fills heights and picture from the
  // four tiles around (tileX, tileY); the Direct3D error of the texture, else D3D_OK.
  HRESULT LoadWindow(int32_t tileX, int32_t tileY);
  // Moves the window to another tile corner and loads it; false when the load failed.
  bool SetWindow(int32_t tileX, int32_t tileY);
  // Loads the four tiles' heights again, taking tiles a save or export left in the cache.
  void RevertWindow();
  // Writes the quadrants into their tiles and each tile into its land records (Q4, Q3, Q1, Q2).
  void SaveWindowToLand(int32_t tileX, int32_t tileY);
  // Writes the quadrants to "Q1.raw" to "Q4.raw" in the working folder (Q2, Q1, Q3, Q4), overwriting.
  void ExportRawQuadrants(int32_t tileX, int32_t tileY);
  // Copies the tile's samples into the quadrant; false when the tile cannot be had.
  bool ReadQuadrant(Quadrant quadrant, int32_t tileX, int32_t tileY);
  // Copies the quadrant into the cached tile and saves the tile: into the raw
  // file fileName, or with an empty name into the land; false when either fails.
  bool WriteQuadrant(Quadrant quadrant, int32_t tileX, int32_t tileY, const char* fileName);
  // Recolours every pixel of the locked picture, then steps the progress bar.
  void RecolourAll();
  // Locks the picture, recolours it from the samples and unlocks it; false
  // (nothing changed) when the picture cannot be locked.
  bool RefreshPicture();
  // Brush centre and cursor readout of view pixel (x, y) of the 2048-pixel view.
  void UpdateCursor(float x, float y);
  // Copies the selection's bounding rectangle: selected samples, -1 for the others.
  void CopySelection();
  // Lays the clipboard centred on (column, row); -1 entries and positions
  // outside the window change nothing. Ignores the selection and the height lock.
  void PasteClipboard(int32_t column, int32_t row);
  // The sample at (trunc(x), trunc(y)); 0 outside the window.
  uint16_t SampleAt(float x, float y) const;
  // Applies the raw files of ".\data\HeightField\" to the land (see HeightFieldMap).
  uint32_t ImportRawFolder();
  // Empties the cache and checks out the tiles (tileX, tileY), (tileX - 1, tileY),
  // (tileX, tileY - 1) and (tileX - 1, tileY - 1).
  void CheckOutWindowTiles(int32_t tileX, int32_t tileY);
  // Checks out and deletes every cell of the same four tiles, in the same
  // order; the number of tiles whose cells were deleted.
  uint32_t DeleteWindowCells(int32_t tileX, int32_t tileY);
  // Window sample coordinates of a view pixel.
  void ViewToWindow(float x, float y, float& column, float& row) const;

  // ---- Brushes ----
  // Each brush changes the samples strictly inside the square of half-side
  // radius around (trunc(x), trunc(y)) that lie within radius of it, are
  // selected and not height-locked, by the brush weight (1 at the centre,
  // 0 at the rim, g = 3 x falloff) and recolours them. A square that would
  // leave the window, a radius below 1 or a picture that cannot be locked
  // changes nothing. Results clamp to 0..65535.
  // Pulls towards the stored target height.
  void FlattenToTarget(float x, float y, int32_t radius, float unused1, float unused2, float falloff);
  // Adds amount; with noUndo 0 it first records the stroke (even when it changes nothing).
  void RaiseLower(float x, float y, int32_t radius, int32_t amount, uint8_t noUndo, float falloff);
  // Pulls towards target; the target, or -1 when the picture cannot be locked.
  int32_t FlattenTo(float x, float y, float unused1, int32_t radius, int32_t target, float unused2, float falloff);
  // Pulls towards the mean of the four neighbours (fewer at the last row or column).
  void Smooth(float x, float y, int32_t radius, float strength, float falloff);
  // Pulls towards the mean of the whole square, locked and unselected samples included.
  void Average(float x, float y, int32_t radius, float strength, float falloff);
  // The twelve brush presets of the preferences (uBrushSetting0 to 11 of
  // HeightMapEditor), each three 10-bit fields packed in bits 0-9, 10-19 and
  // 20-31 (the default holds 50, 100, 50). An index of 12 or more gives
  // zeros. UI thread.
  static constexpr uint32_t kBrushPresetCount = 12;
  struct BrushPreset {
    uint32_t fields[3];
  };
  static BrushPreset GetBrushPreset(uint32_t index);
  static BrushPreset UnpackBrushPreset(uint32_t packed);
  // A mouse stroke's undo group: Begin when the button goes down, End when
  // it goes up (a stroke that recorded nothing leaves nothing).
  void BeginUndoGroup();
  void EndUndoGroup();
  // Takes back the last stroke; the number of undo records left.
  int32_t UndoLast();
  HeightmapUndoStack& GetUndoStack() { return *m_undoStack; }

  // Gradient noise. Brush mode (brushMode true): over the brush at (x, y)
  // like the brushes, sample by sample near the edges, the noise taken at
  // (frequency x column / size, frequency x row / size), h + w x amplitude x V
  // with V = (n + 1) / 2 raising only, -(n + 1) / 2 lowering only, else n;
  // returns seed. Area mode: over the selection's bounding rectangle (the
  // whole window without one) under the progress dialog, the noise seeded
  // with seed (0: the time) and anchored to the world, a release of Escape
  // ending it after the row; returns the seed used, 0 when the picture
  // cannot be locked.
  uint32_t ApplyNoise(float amplitude, float frequency, bool raiseOnly, bool lowerOnly, uint32_t seed,
                      float baseHeight, bool brushMode, float x, float y, int32_t radius, float falloff);
  // Whether the release of Escape waits among the program's key messages (all taken off the queue).
  static bool TakeEscapeRelease();
  // Whether the last area noise ended early at a release of Escape.
  bool WasNoiseStopped() const { return m_noiseStopped; }
  // Replaces slot index's packed preset (index below kBrushPresetCount).
  static void SetBrushPreset(uint32_t index, uint32_t packed);
  // Writes the twelve presets to the preferences file.
  static void SaveBrushPresets();

  // ---- View ----
  // The view is 2048 units across; pan X runs -1..0, pan Y 0..1, zoom 0.25..300.
  static constexpr float kMinZoom = 0.25f;
  static constexpr float kMaxZoom = 300.0f;
  void SetViewportSize(int32_t width, int32_t height);
  // Each moves the view by d view units and marks it dirty.
  void PanX(float d);
  void PanY(float d);
  // Zooms by d (a wheel delta) while the zoom lies inside its range; the last step may pass it.
  void Zoom(float d);
  // View coordinates of a window sample.
  void WindowToView(float column, float row, float& x, float& y) const;
  void SetBrushSize(int32_t x, int32_t y);
  float GetBrushSizeX() const { return m_brush.sizeX; }
  float GetBrushSizeY() const { return m_brush.sizeY; }
  float GetZoom() const { return m_view.zoom; }
  float GetPanX() const { return m_view.panX; }
  float GetPanY() const { return m_view.panY; }
  float GetOffsetX() const { return m_view.offsetX; }
  float GetOffsetY() const { return m_view.offsetY; }
  int32_t GetViewportWidth() const { return m_viewportWidth; }
  int32_t GetViewportHeight() const { return m_viewportHeight; }
  // The brush outline: a circle (a brush tool) or the paste rectangle (after a copy).
  void SetBrushCircle(bool on) { m_brushCircle = on; }
  bool IsBrushCircle() const { return m_brushCircle; }
  void SetPastePreview(bool on) { m_pastePreview = on; }
  bool IsPastePreview() const { return m_pastePreview; }
  // Stores the flag, rebuilds a dirty view and renders.
  void SetGridVisible(bool on);
  // Gives an open 3D preview the window's heights, or opens one over the
  // selection's bounding rectangle (the whole window without a selection);
  // then fills and renders it.
  void ShowPreview();
  // The 3D preview's dialog, null without a preview.
  HWND GetPreviewWindow() const;
  HeightmapPreviewWindow* GetPreview() const { return m_preview; }
  bool IsGridVisible() const { return m_gridVisible; }
  // Both rebuild the overlay's quads at the next UpdateGeometry.
  void SetOverlayVisible(bool on) {
    m_overlayVisible = on;
    m_view.dirty = true;
  }
  bool IsOverlayVisible() const { return m_overlayVisible; }
  void SetOverlayAlpha(float alpha) {
    m_overlayAlpha = alpha;
    m_view.dirty = true;
  }
  float GetOverlayAlpha() const { return m_overlayAlpha; }
  void SetTargetHeight(uint16_t height) { m_targetHeight = height; }
  // Rebuilds every layer's vertices when the view is dirty.
  void UpdateGeometry();
  // Draws a frame (picture, overlay, grid, brush and selection outlines) and presents it in the view window.
  void Render();
  // The most points of a polygon selection the outline draws.
  static constexpr int32_t kMaxOutlinePoints = 510;

  // ---- Hydraulic erosion ----
  // A rectangle of window samples: first column and row, width and height.
  struct ErosionArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  // The largest iteration count Erode runs (the editor window offers 1..100).
  static constexpr int32_t kMaxErosionIterations = 100;
  // Wears the heights down along the water's paths over the selection's
  // bounding rectangle (the whole window without a selection), showing the
  // progress dialog. iterations is clamped to 0..kMaxErosionIterations and
  // frames to 0..iterations; a release of Escape cancels between iterations
  // and keeps the iterations done. rate is a fraction of the full height per
  // pass, smoothing the relaxation factor (below 0.001 no relaxation). UI thread.
  void Erode(int32_t iterations, double rate, float sedimentation, float flowExponent, float smoothing,
             int32_t frames, int32_t firstFrame);
  // The erosion rate of the editor window's setting (1..100, 50 = 0.0003).
  static double ErosionRateFromSetting(int32_t setting);
  // The work buffers' passes; each expects the buffers Erode allocates.
  // Heights as fractions (sample / 65536) into the current and next buffers.
  void ToFloatHeights();
  // The current buffer back into the samples: trunc(value x 65535), clamped to 0..65535.
  void FromFloatHeights();
  void ComputeFlowDirections(const ErosionArea& area);
  void ComputeFlowTotals(const ErosionArea& area);
  void ErosionPass(double rate, float sedimentation, float flowExponent, const ErosionArea& area);
  // Does nothing (and keeps the current buffer) when factor < 0.001.
  void RelaxationPass(const ErosionArea& area, float factor);
  // Writes the current buffer into the samples for frame number and
  // returns the frame's file name (".\screens\AAAAAA.bmp" for frame 0),
  // creating the folder.
  std::string SaveErosionFrame(int32_t number);
  // The frame file name of number: six letters 'A' + digit, hundred-thousands first.
  static std::string ErosionFrameName(int32_t number);
  // Whether the erosion work buffers are allocated (only while Erode runs).
  bool HasErosionBuffers() const { return !m_erosion.current.empty(); }
  // The flow direction (0 none, 1..8 as in the table in HeightmapErosion.cpp)
  // and the flow total of a sample, while the buffers exist.
  uint8_t GetFlowDirection(int32_t column, int32_t row) const {
    return m_erosion.direction[size_t(row) * size_t(m_size) + size_t(column)];
  }
  float GetFlowTotal(int32_t column, int32_t row) const {
    return m_erosion.total[size_t(row) * size_t(m_size) + size_t(column)];
  }
  // Allocates (zero-filled) or frees the five erosion work buffers.
  void AllocateErosionBuffers();
  void FreeErosionBuffers();

  // The device and the colour picture: steps 1-2 of the view's device set-up, and its release.
  bool CreateDevice();
  void ReleaseDevice();

  // ---- State ----
  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  HeightmapSelection& GetSelection() { return *m_selection; }
  HeightFieldMap* GetTileCache() const { return m_tileCache.get(); }
  ProgressDialog* GetProgress() const { return m_progress.get(); }
  const char* GetStatusText() const { return m_statusText; }
  uint16_t* GetHeights() { return m_heights.data(); }
  const uint16_t* GetHeights() const { return m_heights.data(); }
  int32_t GetTileX() const { return m_tileX; }
  int32_t GetTileY() const { return m_tileY; }
  int32_t GetCursorWorldX() const { return m_cursorWorldX; }
  int32_t GetCursorWorldY() const { return m_cursorWorldY; }
  int32_t GetCursorHeight() const { return m_cursorHeight; }
  uint16_t GetTargetHeight() const { return m_targetHeight; }
  float GetBrushCentreX() const { return m_brush.centreX; }
  float GetBrushCentreY() const { return m_brush.centreY; }
  float GetClipboardWidth() const { return m_clipboardWidth; }
  float GetClipboardHeight() const { return m_clipboardHeight; }
  const std::vector<int32_t>& GetClipboard() const { return m_clipboard; }
  IDirect3DDevice9* GetDevice() const { return m_render.device; }
  IDirect3DTexture9* GetPicture() const { return m_render.picture; }
  bool IsViewDirty() const { return m_view.dirty; }

 private:
  // The brush size on X and on Y and its centre in view coordinates.
  struct Brush {
    float sizeX = 100.0f;
    float sizeY = 100.0f;
    float centreX = 1024.0f;
    float centreY = 1024.0f;
  };
  // What the view needs of its pan and zoom; the view fills the rest in.
  struct ViewState {
    float depth = 0.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool dirty = false;
    float zoom = 1.0f;
    float originX = -float(kHalf);
    float originY = -float(kHalf);
  };
  // The Direct3D objects: the device, the picture, the four overlay
  // textures (none is made) and the vertex buffers of the view's layers.
  struct RenderResources {
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* picture = nullptr;
    IDirect3DTexture9* overlays[4] = {};
    IDirect3DVertexBuffer9* pictureQuad = nullptr;
    IDirect3DVertexBuffer9* pretransformed = nullptr;  // made and released, not drawn
    IDirect3DVertexBuffer9* overlayQuads[4] = {};
    IDirect3DVertexBuffer9* brushOutline = nullptr;
    IDirect3DVertexBuffer9* selectionOutline = nullptr;
    IDirect3DVertexBuffer9* grid = nullptr;
  };
  // A vertex of the view's layers: position, colour (A8R8G8B8), texture coordinates.
  struct ViewVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  static_assert(sizeof(ViewVertex) == 24);
  static constexpr uint32_t kBrushOutlineVertices = 34;
  static constexpr uint32_t kSelectionOutlineVertices = 512;
  static constexpr uint32_t kGridVertices = 260;
  // Writes count vertices into buffer (a whole-buffer lock); false when it cannot be locked.
  static bool WriteVertices(IDirect3DVertexBuffer9* buffer, const ViewVertex* vertices, uint32_t count);
  // Steps 3-6 of the device's set-up: transforms, buffers, the first geometry, the states.
  void PrepareView();
  void ReleaseViewResources();
  void WriteBrushOutline();

  // The erosion's work buffers, size x size each while an erosion runs.
  struct ErosionBuffers {
    std::vector<float> current;
    std::vector<float> next;
    std::vector<uint8_t> direction;
    std::vector<uint8_t> flags;
    std::vector<float> total;
  };

  // The area Erode works on: the selection's bounding rectangle in the window, or the whole window.
  ErosionArea GetErosionArea() const;

  // The rows and columns of a quadrant's first sample.
  static void QuadrantOrigin(Quadrant quadrant, int32_t& row, int32_t& column);
  // Writes one pixel of the locked picture from its sample.
  void Recolour(int32_t column, int32_t row);
  // Locks the picture and keeps the pixel pointer; false when that fails.
  bool LockPicture();
  void UnlockPicture();
  // Steps 4 of the load: the four quadrants, the picture, the unlock.
  void ReadQuadrants(int32_t tileX, int32_t tileY);
  void InitViewState();
  // The brush weight at distance d of a brush of the radius, g = 3 x falloff.
  static double BrushWeight(int32_t radius, float d, float g);
  // The shared brush pass over centre (column, row); change(h, w) gives the
  // new height before clamping. False when the picture cannot be locked.
  // With edgeSamples a square leaving the window still changes its samples inside it.
  template <typename Change>
  bool BrushPass(int32_t column, int32_t row, int32_t radius, float falloff, bool wholeDistance, Change change,
                 bool edgeSamples = false);

  std::unique_ptr<HeightmapSelection> m_selection;
  std::unique_ptr<HeightmapUndoStack> m_undoStack;
  QRNWorldSpace* m_worldSpace = nullptr;
  char m_statusText[256] = {};
  std::unique_ptr<ProgressDialog> m_progress;
  Brush m_brush;
  std::vector<int32_t> m_clipboard;
  float m_clipboardWidth = 0.0f;
  float m_clipboardHeight = 0.0f;
  HINSTANCE m_instance = nullptr;
  HWND m_viewWindow = nullptr;
  std::unique_ptr<HeightFieldMap> m_tileCache;
  HeightmapPreviewWindow* m_preview = nullptr;
  ViewState m_view;
  int32_t m_size = kSize;
  uint8_t* m_pixels = nullptr;
  int32_t m_pitch = 0;
  std::vector<uint16_t> m_heights;
  int32_t m_cursorWorldX = 0;
  int32_t m_cursorWorldY = 0;
  int32_t m_cursorHeight = kNoCursorHeight;
  uint16_t m_targetHeight = kDefaultTargetHeight;
  bool m_gridVisible = false;
  bool m_brushCircle = false;
  bool m_pastePreview = false;
  int32_t m_viewportWidth = kSize;
  int32_t m_viewportHeight = kSize;
  int32_t m_tileX = 0;
  int32_t m_tileY = 0;
  bool m_overlayVisible = false;
  float m_overlayAlpha = 0.5f;
  bool m_noiseStopped = false;
  RenderResources m_render;
  ErosionBuffers m_erosion;
};
