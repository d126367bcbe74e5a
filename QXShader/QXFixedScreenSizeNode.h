#pragma once
// QXFixedScreenSizeNode: a fade node that keeps its subtree at a constant
// size on screen. Each time a culling process finds it visible (and it is not
// hidden by the application) it rescales itself so that its world bound's
// radius spans the desired number of pixels across the renderer's default
// target, measured along the x axis of a reference node (the camera's rig
// node, whose x axis is the screen's right). The render window's gizmos are
// such nodes. UI and render thread, as the scene graph.

#include "Platform/Gamebryo/NiPointer.h"
#include "QXShader/QXFadeNode.h"

class QXFixedScreenSizeNode : public QXFadeNode {
 public:
  // The smallest local scale the node takes.
  static constexpr float kMinimumScale = 0.001f;

  // reference: the node whose world x axis is the screen's horizontal (kept
  // counted; may be null, then the node keeps its scale); desiredSize in pixels.
  QXFixedScreenSizeNode(NiAVObject* reference, float desiredSize);
  ~QXFixedScreenSizeNode() override;

  NiAVObject* GetReferenceNode() const { return m_spReference; }
  float GetDesiredSize() const { return m_fDesiredSize; }
  void SetDesiredSize(float size) { m_fDesiredSize = size; }

  // The fade node's culling, then the rescale for the process's camera.
  void OnVisible(NiCullingProcess& process) override;

  // The local scale that makes the node's bound radius span the desired size
  // for camera over a target targetWidth pixels wide; the current scale when
  // nothing can be measured (no camera, zero width, no bound, no screen extent).
  float ComputeScreenScale(const NiCamera& camera, uint32_t targetWidth) const;
  // Rescales the node for camera and updates its subtree and its ancestors' bounds.
  void ApplyScreenScale(const NiCamera& camera, uint32_t targetWidth);
  // The width of the first buffer of the renderer's default target (0 without one).
  static uint32_t GetDefaultTargetWidth();

 private:
  NiPointer<NiAVObject> m_spReference;
  float m_fDesiredSize;
};
