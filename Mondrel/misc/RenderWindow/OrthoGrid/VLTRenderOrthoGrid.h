#pragma once
// VLTRenderOrthoGrid: the grid lines of the render window's orthographic
// view. 64 separate segments (128 coloured vertices, each even vertex joined
// to the next) laid over the camera's view on the edit modules' snap grid,
// at most about 32 lines an axis (wider views draw every m-th grid line).
// The render window owns one from its construction; its geometry is made
// when the dialog is set up and fitted when the view turns orthographic.
// Shown and hidden by the app-culled flag of its node. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiCamera;
class NiFrustum;

class VLTRenderOrthoGrid {
 public:
  static constexpr uint16_t kVertexCount = 128;
  // Which plane the lines lie in: (h, 10, v), (10, h, v) or (h, v, -10).
  static constexpr int32_t kOrientationXZ = 0;
  static constexpr int32_t kOrientationYZ = 1;
  static constexpr int32_t kOrientationXY = 2;

  // No nodes yet, orientation 0, spacing 64, white.
  VLTRenderOrthoGrid();
  // Detaches the node from the parent it hangs under, then releases both.
  virtual ~VLTRenderOrthoGrid();
  VLTRenderOrthoGrid(const VLTRenderOrthoGrid&) = delete;
  VLTRenderOrthoGrid& operator=(const VLTRenderOrthoGrid&) = delete;

  // Makes the geometry on the first call (hidden until shown); with a
  // camera lays the lines over its view: spacing "iSnap Grid:Movement",
  // thinned to about 32 lines an axis, the node at the camera position
  // snapped by the active edit module (its depth kept) and turned with the
  // frame the camera hangs in, so the lines face the view.
  void FitToCamera(NiCamera* camera);

  // Hangs the node under parent (the editor's object root, which the render
  // window draws); null takes it down. Kept as the grid's parent.
  void SetParent(NiNode* parent);

  // Shown means the node exists and is not app-culled.
  bool IsShown() const;
  void SetShown(bool shown);

  NiNode* GetParent() const { return m_parent; }
  NiNode* GetNode() const { return m_node; }
  NiLines* GetLines() const { return m_lines; }
  int32_t GetOrientation() const { return m_orientation; }
  // The distance between neighbouring lines after the last fit (world units).
  float GetSpacing() const { return m_spacing; }
  const NiColorA& GetColor() const { return m_color; }
  // The vertices a fit wrote (2 per line), 0 before the first fit.
  uint16_t GetWrittenVertexCount() const { return m_written; }

  // The lines of a fit of frustum at snap spacing snap into vertices (node
  // space, 128 entries): the number written, stopping at the 128th; the
  // spacing used into spacing.
  static uint16_t ComputeLines(const NiFrustum& frustum, float snap, int32_t orientation, NiPoint3* vertices,
                               float& spacing);

 private:
  void BuildGeometry();

  NiPointer<NiNode> m_parent;
  NiPointer<NiNode> m_node;
  NiPointer<NiLines> m_lines;
  int32_t m_orientation = kOrientationXZ;
  float m_spacing = 64.0f;
  NiColorA m_color{1.0f, 1.0f, 1.0f, 1.0f};
  uint16_t m_written = 0;
};
