#pragma once
// NiWindow: the render window's viewport. It creates the engine renderer on
// the render window's dialog, owns the scene root and the cameras made for
// it and three render-pass accumulators, and draws one frame of the editor's
// scene into the renderer's default target, which Present hands to the
// dialog's client area. It is also the renderer's window through which the
// dialogs' previews draw into targets of their own (QXRendererWindow), each
// shown in its item. UI thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Win32/Win32.h"
#include "QXShader/QXRendererWindow.h"

class NiAVObject;
class NiDX9Renderer;
class NiRenderTargetGroup;
class QXCullingProcess;
class QXRenderTargetGroup;
class QXShaderAccumulator;
class IDirect3DSurface9;
class QXShadowLight;
class ShadowSceneNode;

class NiWindow : public QXRendererWindow {
 public:
  // Creates the renderer on dialog (a failure ends the program with a fatal
  // error) and the three accumulators; installs itself as the renderer's window.
  NiWindow(HWND mainWindow, HWND dialog, HINSTANCE instance);
  ~NiWindow() override;
  NiWindow(const NiWindow&) = delete;
  NiWindow& operator=(const NiWindow&) = delete;

  // One frame: camera's view of the scene culled by culler into group (null:
  // the renderer's default target), then the gizmo slot and the selection
  // boxes. node is the shadow scene node drawn; mirror flips the culled faces.
  virtual void Render(NiCamera* camera, NiRenderTargetGroup* group, QXCullingProcess* culler,
                      NiRenderTargetGroup* secondGroup, IDirect3DSurface9* targetBuffer, ShadowSceneNode* node,
                      bool mirror);
  // The scene drawn from now on (counted), updated with zero time; true.
  virtual bool SetScene(NiAVObject* scene);
  // A new camera owned by the viewport, made the renderer's current scene camera.
  virtual void CreateCamera(NiPointer<NiCamera>& out);
  // Takes the dialog's client size for the renderer and updates the cameras; true.
  virtual bool Resize();
  // The perspective frustum for a width x height view reaching far (world
  // units); false for a null camera.
  virtual bool SetCameraFrustum(NiCamera* camera, float width, float height, float farDistance);
  // What SetCameraFrustum gives the camera: the far-to-near ratio raised to
  // far / 10 when ten times it is below far, sides -0.5 .. 0.5 wide and
  // 0.5 x height / width high, near 10, the whole viewport.
  static bool ApplyCameraFrustum(NiCamera* camera, float width, float height, float farDistance);

  // Copies the drawn frame out of the default target and asks the dialog to
  // paint it; PaintFrame draws it into the dialog's client area (its WM_PAINT).
  void Present();
  void PaintFrame(HDC dc, const RECT& client) const;
  // The last presented frame, 32-bit BGRA top-down, and its size.
  const std::vector<uint32_t>& GetPresentedPixels() const { return m_presented; }
  uint32_t GetPresentedWidth() const { return m_presentedWidth; }
  uint32_t GetPresentedHeight() const { return m_presentedHeight; }

  NiAVObject* GetScene() const { return m_scene; }
  uint32_t GetFramesDrawn() const { return m_framesDrawn; }
  // Whether Render draws the scene's faces as lines (the wireframe view).
  void SetWireframe(bool wireframe) { m_wireframe = wireframe; }
  bool IsWireframe() const { return m_wireframe; }
  QXShaderAccumulator* GetMainAccumulator() const { return m_mainAccumulator; }
  QXShaderAccumulator* GetSecondAccumulator() const { return m_secondAccumulator; }
  QXShaderAccumulator* GetShadowAccumulator() const { return m_shadowAccumulator; }
  HWND GetDialog() const { return m_dialog; }

  // Makes the renderer on dialog: device, kit renderer with its default target
  // group, shader model; null (the reason in QXRendererSetup::GetLastError or
  // GetCreationError) when none can be made.
  static NiDX9Renderer* CreateEditorRenderer(HWND dialog, HINSTANCE instance);
  static const char* GetCreationError();
  // The shader model level below which no renderer is made (7: shader model 3).
  static constexpr int32_t kRequiredShaderModel = 7;
  // Whether Direct3D can make each of the 16 texture formats of the renderer's table.
  static bool IsTextureFormatSupported(uint32_t index);
  // Sets or clears the shader manager's shadow bit ("bDrawShadows:Display").
  static void SetShadowsEnabled(bool on);
  static bool AreShadowsEnabled();
  // Depth test and write on (less or equal), no alpha test or blending,
  // colour writes to red, green and blue, no stencil or scissor, culling of
  // counter-clockwise faces.
  static void ResetRenderStates();

  // QXRendererWindow: the previews of the dialogs. A preview's target is
  // borrowed from the render-target pool (kind 8) at its window's client
  // size; Draw draws into it (over its background texture, when set) and
  // paints the picture into that window.
  void SetFrustum(NiCamera* camera, int width, int height, float farLimit) override;
  QXRenderTargetGroup* CreateRenderTargetGroup(HWND window) override;
  void RemoveRenderTargetGroup(QXRenderTargetGroup* group) override;
  void Draw(NiCamera* camera, NiNode* scene, NiCullingProcess* culler, QXRenderTargetGroup* target,
            ShadowSceneNode* mainShadowScene, bool wireframe) override;
  void SetBackgroundTexture(QXRenderTargetGroup* target, NiTexture* texture) override;
  void ReleaseTargetsForReset() override;
  void RestoreTargetsAfterReset() override;
  // The render-target pool's kind of the previews' targets.
  static constexpr uint32_t kPreviewTargetKind = 8;

  // Shadow-casting lights drawn per frame at most, the sun included.
  static constexpr uint32_t kMaxShadowLights = 4;
  // The order in which shadow lights are taken under camera, smallest
  // first: 2a + b, a the distance of the light's centre from the view axis
  // less its radius, b its distance along the view less its radius.
  static float ShadowLightKey(const NiPoint3& centre, float radius, const NiCamera& camera);
  // A light's rectangle in the deferred mask: screen is left, right,
  // bottom, top in -1 .. 1 (up positive); out is left, right, bottom, top in
  // pixels of a width x height mask (rows down, so bottom is the larger row),
  // each x = (v + 1) / 2 x width and y = (1 - (v + 1) / 2) x height, truncated.
  static void ToShadowMaskRect(const float screen[4], uint32_t width, uint32_t height, int32_t out[4]);
  // The mask's size for a screen: the screen times "iShadowMaskQuarter:Display" / 4.
  static void GetShadowMaskSize(uint32_t screenWidth, uint32_t screenHeight, uint32_t* width, uint32_t* height);
  // The shadow lights taken by the last frame, in their order (the sun first when it cast).
  const std::vector<QXShadowLight*>& GetFrameShadowLights() const { return m_frameShadowLights; }

 private:
  // Copies surface (width x height) into pixels (BGRA, opaque) through readback.
  bool ReadSurface(IDirect3DSurface9* surface, uint32_t width, uint32_t height, IDirect3DSurface9** readback,
                   uint32_t* readbackWidth, uint32_t* readbackHeight, std::vector<uint32_t>* pixels) const;
  // The node of the active module's attached gizmo, or null.
  static NiAVObject* ActiveGizmoNode();
  // Clears the depth of group (opened when no group is current) and draws gizmo alone over it.
  void DrawGizmoOnTop(NiCamera* camera, QXCullingProcess* culler, NiAVObject* gizmo, NiRenderTargetGroup* group);
  void DrawScene(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler, ShadowSceneNode* node, bool mirror);
  // For the main scene with the image-space manager: opens the frame for
  // display on window and borrows the image-space target (kind 5) the scene
  // is drawn into; null (nothing opened) otherwise.
  QXRenderTargetGroup* BeginOffscreenScene(NiDX9Renderer* renderer, NiRenderTargetGroup* window,
                                           ShadowSceneNode* node);
  // Runs the image-space chain from sceneTarget into window (depth test off).
  void ComposeOffscreenScene(NiDX9Renderer* renderer, QXRenderTargetGroup* sceneTarget, NiRenderTargetGroup* window);
  // Ends the chain's groups and the frame opened by BeginOffscreenScene.
  static void EndOffscreenScene(NiDX9Renderer* renderer);
  // The frame's shadow maps of up to four lights and, when any was taken,
  // the deferred mask (kind 28) set on node; the mask to return after the
  // scene pass, or null.
  QXRenderTargetGroup* RenderShadows(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler,
                                     ShadowSceneNode* node);
  // Draws the shadow-mask pass of the taken lights into mask.
  void DrawShadowMask(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler, ShadowSceneNode* node,
                      QXRenderTargetGroup* mask, bool exterior);

  HWND m_mainWindow = nullptr;
  HWND m_dialog = nullptr;
  NiPointer<NiAVObject> m_scene;
  uint32_t m_framesDrawn = 0;
  bool m_wireframe = false;
  std::vector<NiPointer<NiCamera>> m_cameras;
  NiPointer<QXShaderAccumulator> m_mainAccumulator;
  NiPointer<QXShaderAccumulator> m_secondAccumulator;
  NiPointer<QXShaderAccumulator> m_shadowAccumulator;
  IDirect3DSurface9* m_readback = nullptr;
  std::vector<uint32_t> m_presented;
  // A preview's target: the window it shows in and the group it draws into
  // now. The handed-out group (the map's key, kept alive by keep) stays the
  // preview's handle when a device reset borrows a new group from the pool.
  struct PreviewTarget {
    HWND window = nullptr;
    NiPointer<QXRenderTargetGroup> keep;
    NiPointer<QXRenderTargetGroup> current;
    NiPointer<NiTexture> background;
  };
  // Borrows a kind-8 group at window's client size; null when the pool or the size is missing.
  static QXRenderTargetGroup* BorrowPreviewTarget(HWND window);
  // Fills target with texture, stretched; false when nothing was drawn.
  static bool PaintPreviewBackground(NiDX9Renderer* renderer, QXRenderTargetGroup* target, NiTexture* texture);
  std::map<QXRenderTargetGroup*, PreviewTarget> m_previewWindows;
  IDirect3DSurface9* m_previewReadback = nullptr;
  uint32_t m_previewReadbackWidth = 0;
  uint32_t m_previewReadbackHeight = 0;
  std::vector<uint32_t> m_previewPixels;
  uint32_t m_presentedWidth = 0;
  uint32_t m_presentedHeight = 0;
  std::vector<QXShadowLight*> m_frameShadowLights;
  // The window's target as the image-space chain's destination (its buffer
  // set only while the chain runs).
  NiPointer<QXRenderTargetGroup> m_windowTarget;
};
