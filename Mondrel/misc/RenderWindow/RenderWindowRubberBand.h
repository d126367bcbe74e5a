#pragma once
// RenderWindowRubberBand: the translucent rectangle that follows a selection
// drag in the render window. On release it selects every reference of a cell
// whose 3D centre lies in the rectangle's view volume; the navmesh edit
// module asks it whether a world point lies inside. The render window
// creates one, drives it from its mouse handlers and releases it. UI thread only.

#include <cstdint>
#include <memory>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32.h"

class QRNObjectCELL;

class RenderWindowRubberBand {
 public:
  // The distance from the ray origin at which the corners are drawn (world units).
  static constexpr float kBandDistance = 60.0f;

  RenderWindowRubberBand(NiNode* parentNode, NiCamera* camera);
  ~RenderWindowRubberBand() { Release(); }
  RenderWindowRubberBand(const RenderWindowRubberBand&) = delete;
  RenderWindowRubberBand& operator=(const RenderWindowRubberBand&) = delete;

  // The band: 4 points in a closed loop named "band box", white with alpha
  // 1, 0, 1, 0, an alpha property "rubberBand alphaProperty" (flags 237) and a
  // default effect shader property.
  void BuildGeometry();
  // The window point (pixels) where the drag starts.
  void SetAnchor(int32_t x, int32_t y);
  // Moves the free corner to the window point (clamped to the active window's
  // client area) and rebuilds the corners and side planes; nothing when not
  // shown or without a camera.
  void Update(int32_t x, int32_t y);
  void Show();
  void Hide();
  // Whether a world point lies in the band's view volume.
  bool Contains(const NiPoint3& point) const;
  // Adds the cell's visible references inside the band to the selection;
  // true when the band was dragged and the selection is not empty.
  bool SelectInCell(QRNObjectCELL* cell);
  void ClearSelection();
  // Frees the selection, forgets the node and the camera, releases the geometry.
  void Release();

  // ---- State ----
  int32_t GetLeft() const { return m_left; }
  int32_t GetRight() const { return m_right; }
  int32_t GetTop() const { return m_top; }
  int32_t GetBottom() const { return m_bottom; }
  bool IsShown() const { return m_shown; }
  bool WasDragged() const { return m_dragged; }
  NiLines* GetGeometry() const { return m_geometry; }
  // The references the band selected (null after Release).
  VLTRenderWindowSelection* GetSelection() const { return m_selection.get(); }
  // The four side planes' normals (after an update).
  const NiPoint3* GetSideNormals() const { return m_cornerRays; }

 private:
  int32_t m_anchorX = 0;
  int32_t m_anchorY = 0;
  int32_t m_left = 0;
  int32_t m_right = 0;
  int32_t m_top = 0;
  int32_t m_bottom = 0;
  NiPoint3 m_rayOrigin;
  NiPoint3 m_cornerRays[4];
  NiPoint3* m_vertices = nullptr;  // the geometry's four corner positions
  NiPointer<NiNode> m_parentNode;
  NiPointer<NiCamera> m_camera;
  NiPointer<NiLines> m_geometry;
  float m_bandDistance = kBandDistance;
  std::unique_ptr<VLTRenderWindowSelection> m_selection;
  bool m_shown = false;
  bool m_dragged = false;
  RECT m_clientRect = {0, 0, 0, 0};
  NiNode* m_navMeshRoot = nullptr;  // where the band was also attached, or null
};
