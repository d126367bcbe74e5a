#pragma once
// QXRendererWindow: the renderer's window, through which small views (the
// dialogs' previews) size their cameras, get render targets on a window and
// draw. The renderer core installs one when it runs; until then there is
// none and the views draw nothing. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class NiCamera;
class NiCullingProcess;
class NiNode;
class NiTexture;
class ShadowSceneNode;

// A render target group made for one window (opaque to its users).
class QXRenderTargetGroup;

class QXRendererWindow {
 public:
  virtual ~QXRendererWindow() = default;
  // Sizes camera's frustum to a width x height view (farLimit: the far bound the renderer may use).
  virtual void SetFrustum(NiCamera* camera, int width, int height, float farLimit) = 0;
  // A render target group for window (kind 8), or null; removed with RemoveRenderTargetGroup.
  virtual QXRenderTargetGroup* CreateRenderTargetGroup(HWND window) = 0;
  virtual void RemoveRenderTargetGroup(QXRenderTargetGroup* group) = 0;
  // Draws camera's view of scene through culler into target.
  virtual void Draw(NiCamera* camera, NiNode* scene, NiCullingProcess* culler, QXRenderTargetGroup* target,
                    ShadowSceneNode* mainShadowScene, bool wireframe) = 0;
  // The texture drawn over the whole of target before each of its pictures
  // (null: the background colour alone).
  virtual void SetBackgroundTexture(QXRenderTargetGroup* /*target*/, NiTexture* /*texture*/) {}
  // A device reset replaces the render-target pool: before it, the window's
  // targets go back to the old pool; after it, they are borrowed again from
  // the new one. The groups handed out keep working across the reset.
  virtual void ReleaseTargetsForReset() {}
  virtual void RestoreTargetsAfterReset() {}
};
