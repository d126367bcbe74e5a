#pragma once
// LocalMapRenderer: draws the loaded cells' land, statics, portals and
// bounds through a LocalMapCamera into the render target "Local_Map": the
// geometry goes through a shader accumulator in the local map mode (18)
// into a borrowed target of the map's size with its own depth, which the
// image-space local map pass (entry 88, outlining where neighbouring
// texels differ) then draws into "Local_Map". Made for one rendering.
// Render thread (the editor's UI thread).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXShader/QXRenderTargetGroup.h"

class IDirect3DBaseTexture9;
class ImageSpaceShaderParam;
class LocalMapCamera;
class QRNObjectCELL;
class QXShaderAccumulator;

class LocalMapRenderer {
 public:
  // The accumulator's arguments and mode.
  static constexpr int32_t kAccumulatorCreation = 99;
  static constexpr int32_t kLocalMapMode = 18;
  static constexpr const char* kTargetName = "Local_Map";

  // camera: not owned; it must outlive the renderer.
  explicit LocalMapRenderer(LocalMapCamera* camera);
  ~LocalMapRenderer();
  LocalMapRenderer(const LocalMapRenderer&) = delete;
  LocalMapRenderer& operator=(const LocalMapRenderer&) = delete;

  // Releases the old target and makes "Local_Map" of width x height; null without a renderer.
  QXRenderTargetGroup* CreateRenderTarget(uint32_t width, uint32_t height);
  QXRenderTargetGroup* GetRenderTarget() const { return m_target; }
  // A node drawn in a second pass into the alpha channel only (null: none).
  void SetExtraNode(NiNode* node) { m_extraNode = node; }

  // Draws the interior (or the attached exterior cells of the grid) and the
  // world root's children 11 and 10 into the target; false when nothing
  // could be drawn (no renderer, target or camera).
  bool Render();
  // A system-memory copy of the target's picture (the caller releases it), or null.
  IDirect3DBaseTexture9* TakeTexture() const;

  // The cells drawn: the current interior, or the grid's attached and active cells.
  static void CollectCells(std::vector<QRNObjectCELL*>& cells);

 private:
  LocalMapCamera* m_camera;
  NiPointer<QXShaderAccumulator> m_accumulator;
  QXRenderTargetGroupPtr m_target;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  NiPointer<NiNode> m_extraNode;
  // The output pass's block: its one pixel register holds 1 / width, 1 / height of the picture.
  std::unique_ptr<ImageSpaceShaderParam> m_parameters;
};
