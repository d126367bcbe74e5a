/*
 * Draws the editor's main view and its preview pictures with one Direct3D 9 renderer. Render fills
 * the shadow maps and mask, draws the scene offscreen or straight into the target, composes it and
 * lays the gizmo on top. Present then copies the default target into system memory, and PaintFrame
 * stretches that copy into a device context, so a repaint needs no new drawing. Draw does the
 * whole path for one preview window in a single call. Preview targets go back to the pool before a
 * device reset and are borrowed again afterwards, while callers keep their handles.
 */
#include "Mondrel/misc/RenderWindow/NiWindow.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/QXCullingProcess.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QXShader/QXFixedScreenSizeNode.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXShader/QXShadowDirectionalLight.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Why the last renderer creation failed ("" when it did not).
char g_rendererError[512] = "";
// Direct3D's answer for each format of the renderer's table.
bool g_textureFormats[16] = {};
// The view flag the shadow passes run under ("bDrawShadows:Display").
constexpr uint32_t kShadowViewFlag = 0x10;

// The position in this table is the index IsTextureFormatSupported takes, and the support flags
// are stored in the same order, so both must change together. The last three entries repeat L8.
const D3DFORMAT kTableFormats[16] = {
    D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,      D3DFMT_A4R4G4B4,      D3DFMT_L16,
    D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,      D3DFMT_R32F,          D3DFMT_R16F,
    D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16, D3DFMT_A32B32G32R32F, D3DFMT_L8, D3DFMT_L8, D3DFMT_L8};

void SetRendererError(const char* text) {
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand;
  // longer text is cut at 511 characters.
  std::strncpy(g_rendererError, text != nullptr ? text : "", sizeof(g_rendererError) - 1);
  g_rendererError[sizeof(g_rendererError) - 1] = '\0';
}

// A null window or a failed query leaves the rectangle zeroed and gives 0 by 0, which Resize and
// BorrowPreviewTarget take as nothing to do.
void ClientSize(HWND window, uint32_t* width, uint32_t* height) {
  RECT client{};
  if (window != nullptr) GetClientRect(window, &client);
  *width = client.right > client.left ? static_cast<uint32_t>(client.right - client.left) : 0;
  *height = client.bottom > client.top ? static_cast<uint32_t>(client.bottom - client.top) : 0;
}

}  // namespace

NiWindow::NiWindow(HWND mainWindow, HWND dialog, HINSTANCE instance) : m_mainWindow(mainWindow), m_dialog(dialog) {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  QXShaderManager::SetAmbientColor(grey);
  if (CreateEditorRenderer(dialog, instance) == nullptr) {
    char text[640];
    // The fixed text has 38 characters and the reason at most 511, so 549 and the terminator fit
    // into 640.
    std::snprintf(text, sizeof(text), "Renderer creation failed with error:\n\n%s", g_rendererError);
    GetAssertionHandler()->FatalError(text);
    // Leaving here keeps the three accumulators unset; Render and Draw test for that and draw
    // nothing.
    return;
  }
  // The first accumulator draws the scene, the glare and the gizmo, the second the previews, the
  // third the shadow mask. They are separate because the mask pass sets a render mode on its own
  // accumulator and never sets it back.
  m_mainAccumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  m_secondAccumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  m_shadowAccumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  QXRenderer::SetRendererWindow(this);
}

NiWindow::~NiWindow() {
  // The registration is cleared only if it still names this window, so one made later by another
  // window survives. The loop after it ends because each call erases the entry it is given.
  if (QXRenderer::GetRendererWindow() == this) QXRenderer::SetRendererWindow(nullptr);
  while (!m_previewWindows.empty()) RemoveRenderTargetGroup(m_previewWindows.begin()->first);
  if (m_previewReadback != nullptr) m_previewReadback->Release();
  m_previewReadback = nullptr;
  m_cameras.clear();
  m_scene = nullptr;
  m_mainAccumulator = nullptr;
  m_secondAccumulator = nullptr;
  m_shadowAccumulator = nullptr;
  if (m_readback != nullptr) m_readback->Release();
  m_readback = nullptr;
  // The renderer goes last, after the preview targets have been returned and the readback surfaces
  // made on its device have been released.
  if (QXRendererSetup::GetRenderer() != nullptr) QXRendererSetup::ReleaseRenderer(false);
}

namespace {

// The camera the tree manager culls trees for: the render window's scene
// camera. One, made with the first renderer and gone at exit.
class AppCullingCamera : public QXTreeManager::CullingCamera {
 public:
  // The object is a static destroyed at exit: the manager may be gone by then or use another
  // camera, and only a pointer to this object may be cleared.
  ~AppCullingCamera() override {
    QXTreeManager* manager = QXTreeManager::GetSingleton();
    if (manager != nullptr && manager->GetCullingCamera() == this) manager->SetCullingCamera(nullptr);
  }
  // The camera is looked up on each call and not stored, so the answer follows the render window
  // as it comes and goes; null while there is no window or no camera rig.
  NiCamera* GetCamera() const override {
    VLTRenderWindow* window = VLTRenderWindow::Get();
    return window != nullptr && window->GetCameraRig() != nullptr ? window->GetCameraRig()->GetSceneCamera()
                                                                   : nullptr;
  }
};

void InstallAppCullingCamera() {
  // Created on the first call; a renderer made later registers the same object again.
  static AppCullingCamera s_camera;
  if (QXTreeManager* manager = QXTreeManager::GetSingleton()) manager->SetCullingCamera(&s_camera);
}

}  // namespace

// Returns the registered renderer, or null with the reason left for GetCreationError. The steps
// depend on each other: the display check comes before the device, the default target before
// registration, and registration before the shader model check, which may have to release the
// renderer again.
NiDX9Renderer* NiWindow::CreateEditorRenderer(HWND dialog, HINSTANCE) {
  // Clears the reason of an earlier attempt, so that an old failure is not reported for this one.
  SetRendererError("");
  // 1-2. Windowed on the dialog, when the adapter allows a renderer at all.
  if (Setting* fullScreen = INIPrefSettingCollection::GetSingleton()->Find("bFull Screen:Display"))
    fullScreen->SetBool(false);
  NiDX9Renderer* renderer = nullptr;
  if (QXRendererSetup::CheckDisplaySettings()) {
    // 3. The device and the kit renderer.
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = QXRendererSetup::GetWantedWidth();
    parameters.BackBufferHeight = QXRendererSetup::GetWantedHeight();
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.Windowed = TRUE;
    parameters.hDeviceWindow = dialog;
    parameters.EnableAutoDepthStencil = TRUE;
    // The depth buffer carries 8 stencil bits beside its 24 bits of depth, as the stencil states
    // and clears used below need.
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (direct3D != nullptr &&
        SUCCEEDED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, dialog,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device))) {
      renderer = new NiDX9Renderer(device);
      device->Release();  // the renderer holds its own reference
      // 4-5. Its default target: the back buffer at the wanted size.
      if (!renderer->CreateDefaultRenderTargetGroup(parameters.BackBufferWidth, parameters.BackBufferHeight)) {
        // The renderer is not registered yet at this point, so it is deleted directly and not
        // through ReleaseRenderer.
        delete renderer;
        renderer = nullptr;
        SetRendererError("The renderer's default render target could not be made.");
      }
    } else {
      SetRendererError("The Direct3D device could not be made.");
    }
    // Only this function's reference is dropped; a device that was made keeps its own reference to
    // the Direct3D object.
    if (direct3D != nullptr) direct3D->Release();
  } else {
    SetRendererError(QXRendererSetup::GetLastError());
  }
  // Also called with null after a failure, so the registered pointer always reflects this attempt.
  QXRendererSetup::SetRenderer(renderer);
  // 7. The tree manager culls for the render window's camera.
  if (renderer != nullptr) InstallAppCullingCamera();
  if (renderer != nullptr) {
    // 7-8. The shader model from the adapter's capabilities.
    D3DCAPS9 caps{};
    renderer->GetD3DDevice()->GetDeviceCaps(&caps);
    // The level tested next is derived from these versions, so they have to be set first.
    QXShaderManager::SetShaderModel(caps.VertexShaderVersion, caps.PixelShaderVersion, 0);
    if (QXShaderManager::GetShaderModelLevel() < kRequiredShaderModel) {
      SetRendererError("ShaderModel3 required but not supported by your video card.");
      // The renderer is already registered, so it is released through the setup class; the local
      // pointer is then only cleared for the return value.
      QXRendererSetup::ReleaseRenderer(false);
      renderer = nullptr;
    }
  }
  // 9. The texture formats Direct3D can make.
  if (IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION)) {
    // Each format is asked for as a plain texture on the default adapter with an X8R8G8B8 display.
    // This needs no device, so the table is filled even when the renderer could not be made.
    for (uint32_t i = 0; i < 16; ++i)
      g_textureFormats[i] = SUCCEEDED(
          direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, kTableFormats[i]));
    direct3D->Release();
  }
  return renderer;
}

const char* NiWindow::GetCreationError() { return g_rendererError; }

// The range test comes first, so an index of 16 or more answers false without reading past the
// table.
bool NiWindow::IsTextureFormatSupported(uint32_t index) { return index < 16 && g_textureFormats[index]; }

void NiWindow::SetShadowsEnabled(bool on) {
  const uint32_t flags = QXShaderManager::GetViewFlags();
  // Only the shadow bit changes: flags of 0x13 become 0x03 when shadows go off, and 0x13 again
  // when they come back.
  QXShaderManager::SetViewFlags(on ? (flags | kShadowViewFlag) : (flags & ~kShadowViewFlag));
}

bool NiWindow::AreShadowsEnabled() { return (QXShaderManager::GetViewFlags() & kShadowViewFlag) != 0; }

// Gives a pass a known start whatever the previous one left: depth test and write on, no blending,
// alpha test, stencil or scissor, and colour writes without alpha. The fill mode is not among
// these states, so code that turns wireframe on must set solid again itself.
void NiWindow::ResetRenderStates() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiDX9RenderState* state = renderer != nullptr ? renderer->GetRenderState() : nullptr;
  if (state == nullptr) return;
  state->SetRenderState(D3DRS_ZENABLE, TRUE);
  state->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  state->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  state->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  state->SetRenderState(D3DRS_COLORWRITEENABLE,
                        D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
  state->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  state->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
  state->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  state->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The scene is updated at once so that its world transforms are current before the first cull.
// Null is accepted; Render then culls the shadow scene node it is given instead.
bool NiWindow::SetScene(NiAVObject* scene) {
  m_scene = scene;
  if (m_scene != nullptr) m_scene->Update(0.0f);
  return true;
}

void NiWindow::CreateCamera(NiPointer<NiCamera>& out) {
  NiPointer<NiCamera> camera = new NiCamera;
  QXShaderManager::SetCurrentCamera(camera);
  // The window keeps its own reference, so the camera lives until the window is destroyed even if
  // the caller drops it.
  m_cameras.push_back(camera);
  camera->Update(0.0f);
  out = camera;
}

bool NiWindow::Resize() {
  uint32_t width = 0, height = 0;
  // An empty client area, as in a minimised window, asks for nothing and the back buffer keeps its
  // size. Otherwise the size is only requested here; Render applies it before it draws.
  ClientSize(m_dialog, &width, &height);
  // The back buffer follows the client area at the end of the frame.
  if (width != 0 && height != 0) QXRendererSetup::RequestRendererSize(width, height);
  for (NiPointer<NiCamera>& camera : m_cameras) camera->Update(0.0f);
  return true;
}

bool NiWindow::SetCameraFrustum(NiCamera* camera, float width, float height, float farDistance) {
  return ApplyCameraFrustum(camera, width, height, farDistance);
}

bool NiWindow::ApplyCameraFrustum(NiCamera* camera, float width, float height, float farDistance) {
  if (camera == nullptr) return false;
  // The near plane is fixed at 10, so the allowed far to near ratio must reach farDistance / 10: a
  // far distance of 200000 needs 20000. The ratio is raised before the frustum is set and is never
  // lowered.
  if (camera->GetMaxFarNearRatio() * 10.0f < farDistance) camera->SetMaxFarNearRatio(farDistance / 10.0f);
  // The horizontal extent stays -0.5 to 0.5 and the vertical one follows the shape of the picture:
  // 1600 by 900 gives 0.5 * 900 / 1600 = 0.28125. A width of 0 gives a square view and avoids the
  // division.
  const float half = width > 0.0f ? 0.5f * height / width : 0.5f;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, half, -half, 10.0f, farDistance, false));
  camera->SetViewPort(NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f));
  camera->Update(0.0f);
  return true;
}

namespace {

// The whole mask, or the light's bounding sphere as camera projects it,
// in -1 .. 1: left, right, bottom, top.
void ShadowLightScreenRect(const QXShadowLight& light, const NiCamera& camera, float out[4]) {
  // The whole mask is the fallback that each early return below leaves in place, so a light that
  // cannot be bounded is never cut off.
  out[0] = -1.0f, out[1] = 1.0f, out[2] = -1.0f, out[3] = 1.0f;
  const NiLight* kit = light.GetLight();
  if (kit == nullptr) return;
  const NiPoint3 centre = kit->GetWorldTranslate();
  const float radius = light.GetRadius();
  const float nearDistance = camera.GetViewFrustum().m_fNear;
  // With the camera in or close to the sphere, its near side may lie at or behind the near plane
  // and has no usable projection. With a near distance of 10 and a radius of 500, a light 505
  // units away gets the whole mask.
  if (nearDistance + radius > (centre - camera.GetWorldLocation()).Length()) return;
  // The sphere's silhouette lies inside the square facing the camera at its near side.
  const NiPoint3 right = camera.GetWorldRightVector() * radius, up = camera.GetWorldUpVector() * radius;
  const NiPoint3 front = centre - camera.GetWorldDirection() * radius;
  float left = FLT_MAX, rightEdge = -FLT_MAX, bottom = FLT_MAX, top = -FLT_MAX;
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 of corner chooses right or left and bit 1 up or down, so 0 to 3 visit the four corners
    // of the square.
    const NiPoint3 point = front + ((corner & 1) ? right : right * -1.0f) + ((corner & 2) ? up : up * -1.0f);
    float x = 0.0f, y = 0.0f;
    if (!camera.WorldPtToScreenPt(point, x, y, 0.00001f)) return;
    // The projection gives 0 to 1 across the screen, while the rectangle uses -1 to 1: 0.75
    // becomes 0.5.
    left = std::min(left, 2.0f * x - 1.0f);
    rightEdge = std::max(rightEdge, 2.0f * x - 1.0f);
    bottom = std::min(bottom, 2.0f * y - 1.0f);
    top = std::max(top, 2.0f * y - 1.0f);
  }
  // Clamping keeps the rectangle inside the mask. A light wholly to the left, say from -3 to -2,
  // shrinks to -1 and -1, which has no width.
  out[0] = std::clamp(left, -1.0f, 1.0f);
  out[1] = std::clamp(rightEdge, -1.0f, 1.0f);
  out[2] = std::clamp(bottom, -1.0f, 1.0f);
  out[3] = std::clamp(top, -1.0f, 1.0f);
}

// Whether the world manager shows an exterior whose worldspace lets the sun cast.
bool SunCastsInWorld() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || world->GetCurrentInteriorCell() != nullptr) return false;
  QRNWorldSpace* space = world->GetCurrentWorldSpace();
  // Both tested flag bits must be clear; a missing worldspace counts as no sun.
  return space != nullptr && (space->GetWorldSpaceFlags() & 0x60) == 0;
}

// The sun's occlusion query on the frame's depth: the part of the small copy
// of the sun's disc that the scene hides sizes the glare at the next update.
// Then the glare, which stands apart from the scene, where the sun stands
// about the sky root, when the sun shows it.
void RunSunQuery(NiCamera* camera, QXCullingProcess* culler, QXShaderAccumulator* accumulator) {
  Sky* sky = Sky::GetSingletonOrNull();
  Sun* sun = sky != nullptr ? sky->GetSun() : nullptr;
  if (sun == nullptr || sun->GetQueryGeometry() == nullptr) return;
  // The query needs the depth the scene has just written, so Render calls this while the scene's
  // target is still open.
  sun->BeginQuery();
  sun->RenderQuery(sun->GetAccumulator(), camera);
  NiBillboardNode* glare = sun->GetGlareBillboard();
  if (glare == nullptr || glare->GetAppCulled() || sky->GetRoot() == nullptr || sky->GetRoot()->GetAppCulled()) return;
  // The local position is kept because the sky root's world position is added only for this draw.
  // Without putting it back at the end, the offset would be added again each frame and the glare
  // would drift away.
  const NiPoint3 local = glare->GetTranslate();
  glare->SetTranslate(local + sky->GetRoot()->GetWorldTranslate());
  glare->Update(0.0f);
  culler->SetAccumulator(accumulator);
  accumulator->StartAccumulating(camera);
  culler->CullScene(camera, glare, nullptr);
  accumulator->FinishAccumulating();
  // Closes the technique left open by the batches, before the culler lets go of the accumulator.
  QXBatchRenderer::EndCurrentTechnique();
  culler->SetAccumulator(nullptr);
  glare->SetTranslate(local);
}

}  // namespace

// The node decides how much is done. Only the main shadow scene, number 0, gets shadows, the
// offscreen picture, the depth texture, the sun query and the gizmo; with another node or null the
// scene is drawn straight into the target. A null group means the renderer's default target. The
// two unnamed parameters are ignored.
void NiWindow::Render(NiCamera* camera, NiRenderTargetGroup* group, QXCullingProcess* culler, NiRenderTargetGroup*,
                      IDirect3DSurface9*, ShadowSceneNode* node, bool mirror) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // The accumulator is missing when the renderer could not be created, so this also covers a
  // window whose construction failed.
  if (renderer == nullptr || camera == nullptr || culler == nullptr || m_mainAccumulator == nullptr) return;
  // A size asked for since the last frame is applied before drawing.
  if (QXRendererSetup::IsResizePending()) QXRendererSetup::ApplyRendererSize();
  NiRenderTargetGroup* target = group != nullptr ? group : renderer->GetDefaultRenderTargetGroup();
  if (target == nullptr) return;
  // 1. The camera, the default states.
  culler->SetCamera(camera);
  ResetRenderStates();
  renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  // 3. The active module's gizmo is drawn on top after the scene, not in it.
  const bool mainScene = node != nullptr && node == ShadowSceneNode::Get(0);
  NiAVObject* gizmo = mainScene ? ActiveGizmoNode() : nullptr;
  // From here until the gizmo is shown again near the end there must be no early return, or it
  // would stay hidden.
  if (gizmo != nullptr) gizmo->SetAppCulled(true);
  // 7. The shadow scenes' queued light and geometry changes reach their
  // lists before the cull.
  ShadowSceneNode::UpdateAllLighting(culler);
  // Removals are worked off before RenderShadows walks the node's list of shadow lights.
  if (node != nullptr) node->ProcessQueuedRemovals();
  // 8. Shadow maps and the deferred mask.
  QXRenderTargetGroup* mask = RenderShadows(camera, m_scene, culler, node);
  // The shadow passes drew from the lights' cameras: the scene is drawn from the view's.
  culler->SetCamera(camera);
  renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  // 10. The scene target: the main scene draws into the image-space target
  // (kind 5) inside a frame opened for display on the window's target.
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  QXRenderTargetGroup* sceneTarget = BeginOffscreenScene(renderer, target, node);
  // Without an offscreen target the scene goes straight into the window's target, and the
  // image-space steps below are skipped.
  NiRenderTargetGroup* drawn = sceneTarget != nullptr ? sceneTarget->GetCurrentBuffer() : target;
  const bool begun = renderer->BeginUsingRenderTargetGroup(drawn, NiRenderTargetGroup::CLEAR_ALL);
  if (begun) {
    // These flags hold for the scene only. They are cleared right after DrawScene because the same
    // accumulator goes on to draw the glare and the gizmo.
    m_mainAccumulator->m_bDeferredShadows = mask != nullptr;
    // The main scene's depth goes into the depth texture that depth of field
    // and the water read; without INTZ the extra passes draw it.
    m_mainAccumulator->m_bDepthTextureOn = mainScene;
    m_mainAccumulator->m_bExtraPassesOn = mainScene && !QXShaderManager::IsINTZSupported();
    // The wireframe view draws the scene's faces as lines; the gizmo stays solid.
    NiDX9RenderState* state = renderer->GetRenderState();
    if (m_wireframe && state != nullptr) state->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawScene(camera, m_scene, culler, node, mirror);
    // ResetRenderStates does not touch the fill mode, so without this line the glare and the gizmo
    // would be drawn as lines too.
    if (m_wireframe && state != nullptr) state->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    m_mainAccumulator->m_bDeferredShadows = false;
    m_mainAccumulator->m_bDepthTextureOn = false;
    m_mainAccumulator->m_bExtraPassesOn = false;
    if (mainScene) RunSunQuery(camera, culler, m_mainAccumulator);
    // Drawn inside the open group when the scene went straight to the window. With an offscreen
    // scene it waits until after the composition, which would otherwise process the gizmo along
    // with the picture.
    if (sceneTarget == nullptr) DrawGizmoOnTop(camera, culler, gizmo, drawn);
    renderer->EndUsingRenderTargetGroup();
  }
  // 15. The mask goes back to the pool.
  if (mask != nullptr) {
    // The node is not null here, since RenderShadows returns a mask only for the main shadow
    // scene. The node must forget the mask before the pool can lend it to someone else.
    node->SetDeferredShadowMask(nullptr);
    if (pool != nullptr) pool->ReturnRenderTarget(mask);
  }
  // 16. The offscreen picture through the image-space chain into the window's target.
  if (sceneTarget != nullptr) {
    // If the target could not be opened there is nothing to compose, but BeginOffscreenScene has
    // already begun a frame, so the frame is still ended and the target still returned.
    if (begun) {
      ComposeOffscreenScene(renderer, sceneTarget, target);
      // 17. The gizmo over the composed picture.
      DrawGizmoOnTop(camera, culler, gizmo, target);
    }
    EndOffscreenScene(renderer);
    pool->ReturnRenderTarget(sceneTarget);
  }
  // The gizmo is pickable again.
  if (gizmo != nullptr) gizmo->SetAppCulled(false);
  // A frame whose target could not be opened is not counted.
  if (!begun) return;
  // 19. The frame is done.
  ++m_framesDrawn;
}

// Null when there is no active module, when it has no gizmo, or when the gizmo's node hangs under
// no parent; a detached gizmo is therefore not drawn.
NiAVObject* NiWindow::ActiveGizmoNode() {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  VLTRenderWindowGizmo* gizmo = module != nullptr ? module->GetGizmo() : nullptr;
  NiAVObject* gizmoNode = gizmo != nullptr ? static_cast<NiAVObject*>(gizmo->GetNode()) : nullptr;
  return gizmoNode != nullptr && gizmoNode->GetParent() != nullptr ? gizmoNode : nullptr;
}

// Works in two settings: with no group open it opens the given one and closes it again; inside an
// open group it draws into that one and leaves it open for the caller. The depth is cleared and
// the depth test stays on, so the gizmo covers the scene while its own parts still hide one
// another.
void NiWindow::DrawGizmoOnTop(NiCamera* camera, QXCullingProcess* culler, NiAVObject* gizmo,
                              NiRenderTargetGroup* group) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (gizmo == nullptr || renderer == nullptr || group == nullptr) return;
  // Render has hidden the node to keep it out of the scene; the cull below would skip it if it
  // stayed hidden.
  gizmo->SetAppCulled(false);
  // The gizmo is drawn over everything: the scene's depth is cleared first.
  bool opened = false;
  if (renderer->GetCurrentRenderTargetGroup() == nullptr) {
    opened = renderer->BeginUsingRenderTargetGroup(group, NiRenderTargetGroup::CLEAR_ZBUFFER);
    if (!opened) return;
  } else if (renderer->GetCurrentRenderTargetGroup()->GetDepthStencilBuffer() != nullptr) {
    // Clears depth to 1.0, the far end, and leaves the colours. The test above is needed because
    // Direct3D 9 fails a depth clear when no depth buffer is attached.
    if (IDirect3DDevice9* device = renderer->GetD3DDevice()) device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  ResetRenderStates();
  culler->SetAccumulator(m_mainAccumulator);
  m_mainAccumulator->StartAccumulating(camera);
  culler->CullScene(camera, gizmo, nullptr);
  m_mainAccumulator->FinishAccumulating();
  QXBatchRenderer::EndCurrentTechnique();
  culler->SetAccumulator(nullptr);
  if (opened) renderer->EndUsingRenderTargetGroup();
}

// Null tells Render to draw straight into the window. After any other result the caller must call
// EndOffscreenScene and give the target back to the pool.
QXRenderTargetGroup* NiWindow::BeginOffscreenScene(NiDX9Renderer* renderer, NiRenderTargetGroup* window,
                                                   ShadowSceneNode* node) {
  ImageSpaceManager* imageSpace = ImageSpaceManager::GetSingleton();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  // A frame of its own is begun below, so no other may be open at this point.
  if (node == nullptr || node != ShadowSceneNode::Get(0) || imageSpace == nullptr || !imageSpace->IsInitialized() ||
      pool == nullptr || renderer->GetFrameState() != NiDX9Renderer::FRAMESTATE_NONE)
    return nullptr;
  QXRenderTargetGroup* sceneTarget = pool->BorrowRenderTarget(renderer, QXTextureManager::kMainImageSpace, 0, 0, 0);
  if (sceneTarget == nullptr) return nullptr;
  if (sceneTarget->GetCurrentBuffer() == nullptr) {
    // Once borrowed, the target has to be returned on every failure, or the pool would count it as
    // in use.
    pool->ReturnRenderTarget(sceneTarget);
    return nullptr;
  }
  // The frame's begin clears the device's current target: make that the
  // window's, so that the chain's groups inside the frame open none of their
  // own (whose clear would wipe the picture).
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  if (device != nullptr) device->SetRenderTarget(0, window->GetColourSurface());
  if (!renderer->BeginFrame()) {
    pool->ReturnRenderTarget(sceneTarget);
    return nullptr;
  }
  // Marks the frame just begun as one for display; it stays open until EndOffscreenScene.
  renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_DISPLAY);
  return sceneTarget;
}

void NiWindow::ComposeOffscreenScene(NiDX9Renderer* renderer, QXRenderTargetGroup* sceneTarget,
                                     NiRenderTargetGroup* window) {
  ImageSpaceManager* imageSpace = ImageSpaceManager::GetSingleton();
  if (imageSpace == nullptr) return;
  // A wrapper made once and reused, since the image-space chain takes this group type and the
  // window's target is of the other.
  if (m_windowTarget == nullptr) m_windowTarget = new QXRenderTargetGroup;
  m_windowTarget->SetBuffer(0, window);
  // The frame's image-space values, then the chain on full-screen quads that
  // neither the scene's depth nor its face culling may drop.
  QXShaderManager::UpdateImageSpaceData();
  // Each frame is exposed for its own average luminance: no adaptation
  // history is carried from earlier frames (whose picture may have been the
  // empty background before a cell was shown).
  ImageSpaceManager::SetNoAdaptation(true);
  NiDX9RenderState* state = renderer->GetRenderState();
  if (state != nullptr) {
    // The full-screen quads have to cover each pixel, so the depth test and culling are off for
    // the chain and restored after it.
    state->SetRenderState(D3DRS_ZENABLE, FALSE);
    state->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  if (IDirect3DDevice9* device = renderer->GetD3DDevice())
    for (DWORD stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);
  // The loop above unbinds all 16 texture stages, so the chain does not render into a texture that
  // is still bound for reading.
  imageSpace->Process(renderer, sceneTarget, m_windowTarget);
  if (state != nullptr) {
    state->SetRenderState(D3DRS_ZENABLE, TRUE);
    state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  }
  // The wrapper lets go of the window's target after each frame, so it does not hold on to one
  // that a resize replaces.
  m_windowTarget->SetBuffer(0, nullptr);
}

void NiWindow::EndOffscreenScene(NiDX9Renderer* renderer) {
  // Ends the chain's groups and the frame, then shows it.
  QXRenderTargetStack::EndDisplayedRenderTargetGroup();
  // The first call can leave the frame waiting to be shown; only then is a second call made to
  // finish it.
  if (renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_AWAITING_DISPLAY)
    QXRenderTargetStack::EndDisplayedRenderTargetGroup();
}

// Orders lights by nearness, lowest first, with distance to the side of the view counted double.
// At radius 200, a light 1000 straight ahead gets 2 * (0 - 200) + (1000 - 200) = 400, and one 1000
// to the side gets 2 * 800 - 200 = 1400. A larger radius lowers the key.
float NiWindow::ShadowLightKey(const NiPoint3& centre, float radius, const NiCamera& camera) {
  const NiPoint3 offset = centre - camera.GetWorldLocation();
  const NiPoint3 direction = camera.GetWorldDirection();
  const float along = offset.Dot(direction);
  const NiPoint3 across = offset - direction * along;
  const float a = across.Length() - radius;
  const float b = along - radius;
  return 2.0f * a + b;
}

// Both arrays run left, right, bottom, top. Rows count downwards, so bottom gets the larger
// number: on an 800 by 600 mask, -0.5, 0.5, -0.5, 0.5 becomes 200, 600, 450, 150. Fractions are
// cut off.
void NiWindow::ToShadowMaskRect(const float screen[4], uint32_t width, uint32_t height, int32_t out[4]) {
  auto column = [&](float v) { return static_cast<int32_t>((v + 1.0f) * 0.5f * static_cast<float>(width)); };
  auto row = [&](float v) { return static_cast<int32_t>((1.0f - (v + 1.0f) * 0.5f) * static_cast<float>(height)); };
  out[0] = column(screen[0]);
  out[1] = column(screen[1]);
  out[2] = row(screen[2]);
  out[3] = row(screen[3]);
}

void NiWindow::GetShadowMaskSize(uint32_t screenWidth, uint32_t screenHeight, uint32_t* width, uint32_t* height) {
  // The setting is limited to 1 to 4 quarters of the screen: 3 turns 1920 by 1080 into 1440 by
  // 810. The 64-bit type keeps the product from overflowing before the division.
  const int64_t quarter = std::clamp<int32_t>(QXTextureManager::GetShadowMaskQuarter(), 1, 4);
  *width = static_cast<uint32_t>(int64_t(screenWidth) * quarter / 4);
  *height = static_cast<uint32_t>(int64_t(screenHeight) * quarter / 4);
}


// Renders the shadow maps of the lights taken for this frame, then one mask for all of them. The
// result is borrowed and the caller must return it to the pool. Null means that the scene is drawn
// without deferred shadows. The lights' passes change the camera, so Render sets its own again
// afterwards.
QXRenderTargetGroup* NiWindow::RenderShadows(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler,
                                             ShadowSceneNode* node) {
  // Cleared before the first return, so the list never holds lights from an earlier frame.
  m_frameShadowLights.clear();
  if (node == nullptr || node != ShadowSceneNode::Get(0)) return nullptr;
  // Comes before the test for shadows being on, so switching them off does not leave old slots
  // assigned.
  node->ClearShadowSlots();
  if (!AreShadowsEnabled() || !EditorShellSettings::bDrawShadows.GetBool()) return nullptr;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  NiRenderTargetGroup* screen = renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr;
  if (pool == nullptr || screen == nullptr) return nullptr;
  uint32_t maskWidth = 0, maskHeight = 0;
  GetShadowMaskSize(screen->GetWidth(), screen->GetHeight(), &maskWidth, &maskHeight);
  const bool exterior = SunCastsInWorld();
  uint32_t taskIndex = 0, renderIndex = 0;
  // The sun, first of the lights.
  QXShadowDirectionalLight* sun = node->GetSunShadowLight();
  // The tests run left to right: the sun's shadow cameras are updated only for an exterior that
  // lets it cast.
  if (exterior && sun != nullptr && sun->UpdateShadowCameras(camera)) {
    QXTArray<NiAVObject*> objects, none;
    if (scene != nullptr) objects.Add(scene);
    node->AssignShadowSlots(sun, taskIndex, sun->GetShadowMapCount());
    sun->CullAndAccumulate(taskIndex, objects, none, none);
    sun->RenderShadowMaps(renderIndex);
    sun->SetMaskIndex(0);
    // Left, right, bottom, top, the order ToShadowMaskRect uses: the sun can shade any pixel, so
    // it gets the whole mask.
    const int32_t whole[4] = {0, int32_t(maskWidth), int32_t(maskHeight), 0};
    sun->SetScissorRect(whole);
    m_frameShadowLights.push_back(sun);
  }
  // The other shadow lights, nearest the view first.
  struct Candidate {
    QXShadowLight* light;
    float key;
  };
  std::vector<Candidate> candidates;
  for (uint32_t i = 0; i < node->GetShadowLightCount(); ++i) {
    QXLight* light = node->GetShadowLight(i);
    // The sun has been handled above and would otherwise be taken twice. The IsShadowLight test is
    // also what permits the cast below.
    if (light == nullptr || !light->IsShadowLight() || light == sun || light->GetLight() == nullptr) continue;
    auto* shadow = static_cast<QXShadowLight*>(light);
    const bool accepts = shadow->UpdateShadowCameras(camera);
    const float key =
        accepts ? ShadowLightKey(light->GetLight()->GetWorldTranslate(), light->GetRadius(), *camera) : FLT_MAX;
    // A refused light is still entered, but with no pointer and the largest key; it sorts to the
    // end and the loop below skips it.
    candidates.push_back({accepts ? shadow : nullptr, key});
  }
  // Lights with equal keys keep the node's order, so the choice among them does not depend on how
  // the sort works.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
  for (const Candidate& candidate : candidates) {
    // The sun is already in this list, so it uses up one of the places.
    if (m_frameShadowLights.size() >= kMaxShadowLights) break;
    if (candidate.light == nullptr) continue;
    QXShadowLight* light = candidate.light;
    node->AssignShadowSlots(light, taskIndex, light->GetShadowMapCount());
    light->AccumulateShadowMaps(taskIndex);
    light->RenderShadowMaps(renderIndex);
    // The index is the list's size before this light is added. With the sun at 0 the next light
    // gets 1; without the sun the first light gets 0.
    light->SetMaskIndex(static_cast<uint32_t>(m_frameShadowLights.size()));
    float rect[4];
    ShadowLightScreenRect(*light, *camera, rect);
    int32_t pixels[4];
    ToShadowMaskRect(rect, maskWidth, maskHeight, pixels);
    // Limits the light's work to the part of the mask its sphere can reach.
    light->SetScissorRect(pixels);
    m_frameShadowLights.push_back(light);
  }
  if (m_frameShadowLights.empty()) return nullptr;
  // The deferred mask of the taken lights.
  QXRenderTargetGroup* mask = pool->BorrowRenderTarget(renderer, QXTextureManager::kShadowDeferredMask, 0, 0, 0);
  if (mask == nullptr) return nullptr;
  // The node gets the mask before it is drawn; Render takes it away again after the scene, before
  // the pool gets it back.
  node->SetDeferredShadowMask(mask);
  DrawShadowMask(camera, scene, culler, node, mask, exterior);
  return mask;
}

// Draws the scene once more from the view's camera into the mask, after all shadow maps are done.
// A null scene falls back to the shadow scene node. The caller must have a renderer and a mask.
void NiWindow::DrawShadowMask(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler, ShadowSceneNode* node,
                              QXRenderTargetGroup* mask, bool exterior) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* buffer = mask->GetCurrentBuffer();
  if (buffer == nullptr) return;
  // Lit where nothing receives: the sun's channel for exteriors.
  const uint32_t background = renderer->GetBackgroundColor();
  renderer->SetBackgroundColor(exterior ? 0x00FF0000u : 0x00000000u);
  if (renderer->BeginUsingRenderTargetGroup(buffer, NiRenderTargetGroup::CLEAR_ALL)) {
    m_shadowAccumulator->SetRenderMode(16);
    m_shadowAccumulator->m_pShadowSceneNode = node;
    culler->SetAccumulator(m_shadowAccumulator);
    m_shadowAccumulator->StartAccumulating(camera);
    NiAVObject* culled = scene != nullptr ? scene : static_cast<NiAVObject*>(node);
    culler->CullScene(camera, culled, nullptr);
    m_shadowAccumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    culler->SetAccumulator(nullptr);
    renderer->EndUsingRenderTargetGroup();
  }
  // Sets the colour write mask back to the value of ResetRenderStates, so the scene pass writes
  // red, green and blue whatever this pass left.
  if (NiDX9RenderState* state = renderer->GetRenderState())
    state->SetRenderState(D3DRS_COLORWRITEENABLE,
                          D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
  renderer->SetBackgroundColor(background);
}

// Expects an open render target group, and a culler and renderer already set to the camera, as
// Render leaves them. The culling face goes back to the usual one at the end, so a mirrored view
// does not affect the glare or the gizmo.
void NiWindow::DrawScene(NiCamera* camera, NiAVObject* scene, QXCullingProcess* culler, ShadowSceneNode* node,
                         bool mirror) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiDX9RenderState* state = renderer->GetRenderState();
  // 12. A mirrored view culls the other faces.
  if (mirror && state != nullptr) state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  // 13. The main pass.
  m_mainAccumulator->m_pShadowSceneNode = node;
  culler->SetAccumulator(m_mainAccumulator);
  m_mainAccumulator->StartAccumulating(camera);
  NiAVObject* culled = scene != nullptr ? scene : static_cast<NiAVObject*>(node);
  // The pathfinding debug view's mode 2 shows its debug geometry alone.
  const PathingDebugDraw* pathing = PathingDebugDraw::GetSingletonOrNull();
  // Replaces the scene for this pass only; without a debug node the scene is drawn as usual.
  if (pathing != nullptr && pathing->IsDebugViewOn() && pathing->GetMode() == 2 && pathing->GetDebugNode() != nullptr)
    culled = pathing->GetDebugNode();
  if (culled != nullptr) culler->CullScene(camera, culled, nullptr);
  m_mainAccumulator->FinishAccumulating();
  QXBatchRenderer::EndCurrentTechnique();
  // The accumulator is detached after each pass, so whoever culls next has to set its own.
  culler->SetAccumulator(nullptr);
  // 14.
  if (mirror && state != nullptr) state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// Copies a render target into system memory and from there into pixels, one 32-bit value each, top
// row first. The readback surface belongs to the caller and is kept between calls; it is made
// again only when the size changes. The source must be A8R8G8B8 of the given size, since
// GetRenderTargetData demands matching surfaces.
bool NiWindow::ReadSurface(IDirect3DSurface9* surface, uint32_t width, uint32_t height, IDirect3DSurface9** readback,
                           uint32_t* readbackWidth, uint32_t* readbackHeight, std::vector<uint32_t>* pixels) const {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr || surface == nullptr || width == 0 || height == 0) return false;
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  if (*readback != nullptr && (width != *readbackWidth || height != *readbackHeight)) {
    (*readback)->Release();
    *readback = nullptr;
  }
  if (*readback == nullptr) {
    if (FAILED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, readback,
                                                   nullptr)))
      return false;
    *readbackWidth = width;
    *readbackHeight = height;
  }
  if (FAILED(device->GetRenderTargetData(surface, *readback))) return false;
  D3DLOCKED_RECT locked{};
  if (FAILED((*readback)->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
  // The vector is touched only after the copy and the lock have succeeded, so a failed read leaves
  // the previous picture intact.
  pixels->resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    // A locked row may be longer than width * 4 bytes, so each row is found through the pitch,
    // while the output is packed without gaps.
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * y;
    // The picture is shown opaque: the target's alpha is the scene's, not the window's.
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t texel = 0;
      std::memcpy(&texel, row + 4 * static_cast<size_t>(x), 4);
      (*pixels)[static_cast<size_t>(y) * width + x] = texel | 0xFF000000u;
    }
  }
  (*readback)->UnlockRect();
  return true;
}

void NiWindow::Present() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* target = renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr;
  if (target == nullptr) return;
  // Copies are passed so that the members change only after a successful read; the stored size
  // then always fits the pixels PaintFrame uses.
  uint32_t readWidth = m_presentedWidth, readHeight = m_presentedHeight;
  if (!ReadSurface(target->GetColourSurface(), target->GetWidth(), target->GetHeight(), &m_readback, &readWidth,
                   &readHeight, &m_presented))
    return;
  m_presentedWidth = target->GetWidth();
  m_presentedHeight = target->GetHeight();
  // FALSE leaves the background unerased, which avoids a flash before the picture is painted
  // again.
  if (m_dialog != nullptr) InvalidateRect(m_dialog, nullptr, FALSE);
}

// Paints the last picture read by Present, or nothing before the first one. If the client area has
// changed size since then, the old picture is stretched to it.
void NiWindow::PaintFrame(HDC dc, const RECT& client) const {
  if (dc == nullptr || m_presented.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(m_presentedWidth);
  // A positive height would mean bottom row first and show the picture upside down.
  info.bmiHeader.biHeight = -static_cast<LONG>(m_presentedHeight);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, 0, 0,
                static_cast<int>(m_presentedWidth), static_cast<int>(m_presentedHeight), m_presented.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

void NiWindow::SetFrustum(NiCamera* camera, int width, int height, float farLimit) {
  ApplyCameraFrustum(camera, static_cast<float>(width), static_cast<float>(height), farLimit);
}

// True means that the picture is filled and no group is left open, which lets Draw open its own
// and keep the colours. It must be called with no group open; on false, Draw clears everything.
bool NiWindow::PaintPreviewBackground(NiDX9Renderer* renderer, QXRenderTargetGroup* target, NiTexture* texture) {
  ImageSpaceManager* imageSpace = ImageSpaceManager::GetSingleton();
  NiRenderTargetGroup* buffer = target->GetCurrentBuffer();
  if (imageSpace == nullptr || !imageSpace->IsInitialized() || buffer == nullptr ||
      renderer->GetCurrentRenderTargetGroup() != nullptr)
    return false;
  // The copy covers the picture whatever the last draw left: no depth test, both faces, every channel.
  ResetRenderStates();
  if (NiDX9RenderState* state = renderer->GetRenderState()) {
    state->SetRenderState(D3DRS_ZENABLE, FALSE);
    state->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    state->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  // The copy opens a frame of its own when none is open; that frame's begin
  // clears the device's current target, so make it this picture.
  if (renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_NONE) {
    if (IDirect3DDevice9* device = renderer->GetD3DDevice()) device->SetRenderTarget(0, buffer->GetColourSurface());
  }
  // The texture stretched over the whole picture through the image-space copy.
  imageSpace->RenderEffectFromTextureByIndex(ImageSpaceManager::kCopyShader, renderer, texture, target, nullptr, true);
  return renderer->GetCurrentRenderTargetGroup() == nullptr;
}

// Null for a window without a client area or when the pool has nothing to lend. Draw and
// RestoreTargetsAfterReset call this too, so a target borrowed again has the window's present
// size, not its former one.
QXRenderTargetGroup* NiWindow::BorrowPreviewTarget(HWND window) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  uint32_t width = 0, height = 0;
  ClientSize(window, &width, &height);
  if (renderer == nullptr || pool == nullptr || width == 0 || height == 0) return nullptr;
  QXTextureManager::Description description;
  if (!pool->DescribeKind(renderer, kPreviewTargetKind, 0, &description)) return nullptr;
  // A colour picture at the window's size, as the window shows it.
  description.m_uiWidth = width;
  description.m_uiHeight = height;
  // Matches the format of the readback surface; the copy in ReadSurface would fail with another
  // one.
  description.m_eFormat = D3DFMT_A8R8G8B8;
  return pool->BorrowFromPool(description);
}

QXRenderTargetGroup* NiWindow::CreateRenderTargetGroup(HWND window) {
  QXRenderTargetGroup* target = BorrowPreviewTarget(window);
  // The first target stays the caller's handle and the key of the entry, even when a reset later
  // puts another target in its place.
  if (target != nullptr) m_previewWindows[target] = PreviewTarget{window, target, target, nullptr};
  return target;
}

void NiWindow::RemoveRenderTargetGroup(QXRenderTargetGroup* group) {
  auto found = m_previewWindows.find(group);
  if (found == m_previewWindows.end()) return;
  // Held here because erasing the entry drops the entry's own reference before the pool gets the
  // target back.
  NiPointer<QXRenderTargetGroup> current = found->second.current;
  m_previewWindows.erase(found);
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  if (pool != nullptr && current != nullptr) pool->ReturnRenderTarget(current);
}

void NiWindow::SetBackgroundTexture(QXRenderTargetGroup* target, NiTexture* texture) {
  auto found = m_previewWindows.find(target);
  // An unknown target is ignored; null takes the background away again.
  if (found != m_previewWindows.end()) found->second.background = texture;
}

// Direct3D 9 cannot reset a device while its render targets exist, so they are given up first. The
// entries stay, with window and background, so that the handles remain usable.
void NiWindow::ReleaseTargetsForReset() {
  QXTextureManager* pool = QXShaderManager::GetTextureManager();
  for (auto& [handle, target] : m_previewWindows) {
    if (pool != nullptr && target.current != nullptr) pool->ReturnRenderTarget(target.current);
    target.current = nullptr;
  }
}

// Only entries without a target are filled. One that fails here stays null, and Draw tries it
// again.
void NiWindow::RestoreTargetsAfterReset() {
  for (auto& [handle, target] : m_previewWindows)
    if (target.current == nullptr) target.current = BorrowPreviewTarget(target.window);
}

// Draws a scene into the target of one preview and copies it to that preview's window before
// returning. The target parameter is only a key: an unknown one draws nothing. The unnamed culling
// process is ignored, and a new one is made for each call.
void NiWindow::Draw(NiCamera* camera, NiNode* scene, NiCullingProcess*, QXRenderTargetGroup* target,
                    ShadowSceneNode* mainShadowScene, bool wireframe) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  auto window = m_previewWindows.find(target);
  if (renderer == nullptr || camera == nullptr || scene == nullptr || window == m_previewWindows.end() ||
      m_secondAccumulator == nullptr)
    return;
  // A target that could not be borrowed again after a reset is tried once more.
  PreviewTarget& preview = window->second;
  if (preview.current == nullptr) preview.current = BorrowPreviewTarget(preview.window);
  if (preview.current == nullptr) return;
  NiRenderTargetGroup* buffer = preview.current->GetCurrentBuffer();
  if (buffer == nullptr) return;
  // A background texture fills the picture first; the scene then clears only depth and stencil.
  const bool painted = preview.background != nullptr && PaintPreviewBackground(renderer, preview.current, preview.background);
  const uint32_t clear =
      painted ? NiRenderTargetGroup::CLEAR_ZBUFFER | NiRenderTargetGroup::CLEAR_STENCIL : NiRenderTargetGroup::CLEAR_ALL;
  if (!renderer->BeginUsingRenderTargetGroup(buffer, clear)) return;
  ResetRenderStates();
  NiDX9RenderState* state = renderer->GetRenderState();
  if (wireframe && state != nullptr) state->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  renderer->SetCameraData(camera);
  QXShaderManager::SetCurrentCamera(camera);
  // Held by a counted pointer, so it is freed on the early return below as well.
  NiPointer<QXCullingProcess> culler = new QXCullingProcess(nullptr);
  culler->SetCamera(camera);
  m_secondAccumulator->m_pShadowSceneNode = mainShadowScene;
  culler->SetAccumulator(m_secondAccumulator);
  m_secondAccumulator->StartAccumulating(camera);
  culler->CullScene(camera, scene, nullptr);
  m_secondAccumulator->FinishAccumulating();
  QXBatchRenderer::EndCurrentTechnique();
  culler->SetAccumulator(nullptr);
  // The fill mode would otherwise carry over into the next draw of the main view.
  if (wireframe && state != nullptr) state->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  renderer->EndUsingRenderTargetGroup();
  // The picture, into the preview's window.
  const uint32_t width = buffer->GetWidth(), height = buffer->GetHeight();
  // All previews share one readback surface and pixel buffer. Drawing previews of different sizes
  // in turn makes the surface anew each time.
  if (!ReadSurface(buffer->GetColourSurface(), width, height, &m_previewReadback, &m_previewReadbackWidth,
                   &m_previewReadbackHeight, &m_previewPixels))
    return;
  RECT client{};
  // The window may have changed size since its target was borrowed, so the present client area is
  // read and the picture stretched to it.
  GetClientRect(preview.window, &client);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Painted straight into the window and not through a paint message, so a preview that was
  // covered needs another Draw to show its picture again.
  if (HDC dc = GetDC(preview.window)) {
    StretchDIBits(dc, 0, 0, client.right - client.left, client.bottom - client.top, 0, 0, static_cast<int>(width),
                  static_cast<int>(height), m_previewPixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(preview.window, dc);
  }
}
