/*
 * Draws a small scene of its own into one dialog item through the renderer's window. The
 * constructor makes the physics world, redirects the item's input, then builds camera, scene and
 * render target; both early returns leave the later pointers null, so the methods test them. Input
 * runs from the item to its parent dialog and on to HandleMessage. A change ends in Invalidate,
 * and the repaint returns as WM_DRAWITEM, which calls Render. Attached objects are held in a list
 * so that their collision leaves the physics world before the world is released.
 */
#include "Mondrel/misc/Previews/QRNRenderControl.h"

#include "QRNShared/misc/NiTreeCtrl.h"

#include <algorithm>

#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererWindow.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// The pointers are not owned: a control enters at the end of a complete construction, and its
// destructor takes it out.
std::vector<QRNRenderControl*> g_controls;

// Replaces the item's window procedure, which the constructor keeps in GWLP_USERDATA. Keys go to
// the parent and then on to the item's own procedure; mouse messages end at the parent.
LRESULT CALLBACK ForwardingProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(item, GWLP_USERDATA));
  HWND parent = GetParent(item);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      if (parent != nullptr) SendMessageA(parent, message, wParam, lParam);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL: {
      // Hovering gives the item the focus. The key commands in HandleMessage depend on it, since
      // they test ItemHasFocus.
      if (message == WM_MOUSEMOVE) SetFocus(item);
      if (parent == nullptr) return 0;
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The wheel's position is already on the screen; the others are the item's.
      if (message != WM_MOUSEWHEEL) MapWindowPoints(item, parent, &point, 1);
      // The coordinates travel as 16-bit halves and may be negative: x = -5 is packed as 0xFFFB,
      // and GET_X_LPARAM reads it back as -5.
      return SendMessageA(parent, message, wParam, MAKELPARAM(point.x, point.y));
    }
    default:
      break;
  }
  return own != nullptr ? CallWindowProcA(own, item, message, wParam, lParam)
                        : DefWindowProcA(item, message, wParam, lParam);
}

// Drops the collision object of every node under object.
void DropCollision(NiAVObject* object) {
  // Child slots can be empty, so the recursion below may arrive here with null.
  if (object == nullptr) return;
  object->SetCollisionObject(nullptr);
  if (object->IsKindOf(&NiNode::ms_RTTI)) {
    NiNode* node = static_cast<NiNode*>(object);
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) DropCollision(node->GetAt(i));
  }
}

bool HasCollision(NiAVObject* object) { return object != nullptr && object->GetCollisionObject() != nullptr; }

// Null for a leaf, for an index past the array and for an empty slot, so CollisionHolder needs no
// checks of its own.
NiAVObject* ChildOf(NiAVObject* object, uint32_t index) {
  if (object == nullptr || !object->IsKindOf(&NiNode::ms_RTTI)) return nullptr;
  NiNode* node = static_cast<NiNode*>(object);
  return index < node->GetArrayCount() ? node->GetAt(index) : nullptr;
}

// The object whose collision stands for object: itself, else its first
// child, else its second child (when it has two).
NiAVObject* CollisionHolder(NiAVObject* object) {
  if (HasCollision(object)) return object;
  if (HasCollision(ChildOf(object, 0))) return ChildOf(object, 0);
  if (HasCollision(ChildOf(object, 1))) return ChildOf(object, 1);
  return nullptr;
}

}  // namespace

const std::vector<QRNRenderControl*>& QRNRenderControl::GetControls() { return g_controls; }

QRNRenderControl::QRNRenderControl(HWND dialog, const uint32_t record[3])
    : m_dialog(dialog), m_itemID(int(record[0])), m_word1(record[1]), m_word2(record[2]) {
  // The physics world: a cube around the origin, no gravity, simulation off.
  hkpWorldCinfo info;
  phxWorld::FillWorldCinfo(info);
  info.m_broadPhaseWorldSize = kPhysicsWorldSize;
  // Made before either early return below, which is why the destructor uses the world without a
  // null test.
  m_physicsWorld = new phxWorld(info);
  m_physicsWorld->LockForWrite();
  m_physicsWorld->AddEntityListener(&m_windListener);
  m_physicsWorld->SetGravity({0.0f, 0.0f, 0.0f, 0.0f});
  m_physicsWorld->UnlockWrite();
  m_physicsWorld->SetSimulationActive(false);

  // The item.
  HWND item = Item();
  if (item == nullptr) {
    ReportWarning(WarningCategory::Default, "Failed to create QRNRenderControl - invalid display handles.");
    return;
  }
  // The item forwards its input to the dialog.
  EnableWindow(item, TRUE);
  // Without this test a second control on the same item would store ForwardingProc as the item's
  // own procedure, and CallWindowProcA would then call it without end.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(item, GWLP_WNDPROC)) != &ForwardingProc) {
    const LONG_PTR own = GetWindowLongPtrA(item, GWLP_WNDPROC);
    // Stored before the swap, so the first message that reaches ForwardingProc already finds the
    // procedure to pass on to.
    SetWindowLongPtrA(item, GWLP_USERDATA, own);
    SetWindowLongPtrA(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForwardingProc));
  }
  // The renderer's window.
  m_rendererWindow = QXRenderer::GetRendererWindow();
  if (m_rendererWindow == nullptr) {
    ReportWarning(WarningCategory::Default, "Failed to create QRNRenderControl - could not find NiWindow.");
    return;
  }
  // Camera, scene, accumulator and light.
  m_cameraRoot = new NiNode;
  m_camera = new NiCamera;
  m_cameraRoot->AttachChild(m_camera);
  m_sceneRoot = new NiNode;
  m_accumulator = new QXShaderAccumulator(99, 1);
  m_light = new NiDirectionalLight;
  m_light->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
  m_light->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
  m_light->SetSpecularColor(NiColor(1.0f, 1.0f, 1.0f));
  m_wireframe = false;
  UpdateViewport();
  // Listed, with a render target on the item.
  g_controls.insert(g_controls.begin(), this);
  m_renderTarget = m_rendererWindow->CreateRenderTargetGroup(item);
}

QRNRenderControl::~QRNRenderControl() {
  // Collision has to leave the world while the world and the nodes both still exist.
  for (NiPointer<NiAVObject>& object : m_attached) m_physicsWorld->ApplyToNodeCollision(object, false);
  m_attached.clear();
  m_physicsWorld->RemoveEntityListener(&m_windListener);
  m_physicsWorld = nullptr;
  if (m_sceneRoot != nullptr) {
    while (m_sceneRoot->GetArrayCount() > 0) {
      NiAVObject* child = m_sceneRoot->GetAt(m_sceneRoot->GetArrayCount() - 1);
      if (child != nullptr) {
        m_sceneRoot->DetachChild(child);
      } else {
        // An empty last slot gives DetachChild nothing to remove, so the count might never fall;
        // the loop stops instead.
        break;
      }
    }
  }
  if (m_rendererWindow != nullptr && m_renderTarget != nullptr) m_rendererWindow->RemoveRenderTargetGroup(m_renderTarget);
  m_sceneRoot = nullptr;
  m_light = nullptr;
  m_camera = nullptr;
  m_cameraRoot = nullptr;
  m_accumulator = nullptr;
  // Does nothing for a control whose constructor returned early, since that one was never listed.
  g_controls.erase(std::remove(g_controls.begin(), g_controls.end(), this), g_controls.end());
}

void QRNRenderControl::AttachObject(NiAVObject* object, QRNObjectREFR* reference) {
  if (m_sceneRoot == nullptr || object == nullptr) return;
  m_sceneRoot->AttachChild(object);
  // The list shares ownership, so the node lives until DetachObject or the destructor, even if its
  // other owners let go.
  m_attached.emplace_back(object);
  if (m_physicsWorld == nullptr) return;
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base != nullptr && base->GetFormType() == kFormTypeNPC_ && m_stripActorCollision) {
    DropCollision(object);
    return;
  }
  if (NiAVObject* holder = CollisionHolder(object)) m_physicsWorld->ApplyToNodeCollision(holder, true);
}

void QRNRenderControl::DetachObject(NiAVObject* object) {
  if (object == nullptr) return;
  // Holds the node through the whole call; otherwise taking it out of the scene could free it
  // before the list is searched for it.
  NiPointer<NiAVObject> keep(object);
  if (m_physicsWorld != nullptr) m_physicsWorld->ApplyToNodeCollision(object, false);
  if (m_sceneRoot != nullptr) m_sceneRoot->DetachChild(object);
  m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), keep), m_attached.end());
}

void QRNRenderControl::UpdateViewport() {
  if (m_camera == nullptr || m_rendererWindow == nullptr) return;
  RECT client = {};
  // Without an item the rectangle stays zero, and the frustum is set for a size of 0 x 0.
  if (HWND item = Item()) GetClientRect(item, &client);
  m_rendererWindow->SetFrustum(m_camera, client.right - client.left, client.bottom - client.top, 65535.0f);
  NiFrustum frustum = m_camera->GetViewFrustum();
  frustum.m_fNear = 0.1f;
  frustum.m_fFar = 10000.0f;
  m_camera->SetViewFrustum(frustum);
  // The ratio matches the planes just set: 10000 / 0.1 = 100000.
  m_camera->SetMaxFarNearRatio(100000.0f);
}

void QRNRenderControl::Update(float seconds, bool redrawOnly) {
  if (!redrawOnly && m_cameraRoot != nullptr && m_sceneRoot != nullptr) {
    // Time moves on only for a positive step. Zero refreshes the transforms in the other branch
    // and leaves the physics alone, as after a new model is placed.
    if (seconds > 0.0f) {
      m_cameraRoot->Update(seconds);
      m_sceneRoot->UpdateDownwardPass(seconds, true, 0);
      PhysicsGlue::AdvanceTime(seconds);
      if (m_physicsWorld != nullptr) m_physicsWorld->Step(seconds);
    } else {
      m_cameraRoot->Update(0.0f);
      m_sceneRoot->Update(0.0f);
    }
  }
  // Nothing is drawn here: the item is marked dirty and Render runs when WM_DRAWITEM arrives.
  Invalidate();
}

void QRNRenderControl::Render() {
  ShadowSceneNode* main = ShadowSceneNode::Get(0);
  if (m_rendererWindow == nullptr || main == nullptr || m_camera == nullptr || m_sceneRoot == nullptr) return;
  // An item that had no size when the control was made gets its target at its first draw.
  if (m_renderTarget == nullptr && Item() != nullptr) m_renderTarget = m_rendererWindow->CreateRenderTargetGroup(Item());
  // Only this control's scene draws: the main scene's other children are culled for the draw.
  std::vector<std::pair<NiAVObject*, bool>> culled;
  for (uint32_t i = 0; i < main->GetArrayCount(); ++i) {
    NiAVObject* child = main->GetAt(i);
    if (child == nullptr) continue;
    // The earlier flag is stored with the child, so a child that was already culled stays culled
    // after the draw.
    culled.emplace_back(child, child->GetAppCulled());
    child->SetAppCulled(child != m_sceneRoot);
  }
  NiVisibleArray visible;
  NiPointer<NiCullingProcess> culler = new NiCullingProcess(&visible);
  culler->SetCamera(m_camera);
  // The queued light changes of every scene reach its lists before the cull.
  ShadowSceneNode::UpdateAllLighting(culler);
  // Pass mode and background colour belong to the renderer, not to this control, so both are saved
  // here and put back after the draw.
  const uint32_t passMode = QXRenderer::GetRenderPassMode();
  QXRenderer::SetRenderPassMode(2);
  float background[4];
  QXRenderer::GetBackgroundColor(background);
  if (m_customBackground) QXRenderer::SetBackgroundColor(m_background.r, m_background.g, m_background.b);
  m_rendererWindow->SetBackgroundTexture(m_renderTarget, m_backgroundTexture);
  m_rendererWindow->Draw(m_camera, m_sceneRoot, culler, m_renderTarget, main, m_wireframe);
  if (m_customBackground) QXRenderer::SetBackgroundColor(background[0], background[1], background[2], background[3]);
  QXRenderer::SetRenderPassMode(passMode);
  for (auto& [child, was] : culled) child->SetAppCulled(was);
}

void QRNRenderControl::SetPhysicsActive(bool active) {
  if (m_physicsWorld != nullptr) m_physicsWorld->SetSimulationActive(active);
}

void QRNRenderControl::StepPhysics(float seconds) {
  if (m_physicsWorld == nullptr) return;
  // The simulation stays on after the step; SetPhysicsActive(false) turns it off.
  m_physicsWorld->SetSimulationActive(true);
  PhysicsGlue::AdvanceTime(seconds);
  m_physicsWorld->Step(seconds);
}

void QRNRenderControl::SetBackgroundColor(const NiColor& colour) {
  m_background = colour;
  m_customBackground = true;
}

// The null test matters: with no item and no focus window, comparing the two nulls would give
// true.
bool QRNRenderControl::ItemHasFocus() const { return Item() != nullptr && GetFocus() == Item(); }

void QRNRenderControl::Invalidate() const {
  if (HWND item = Item()) InvalidateRect(item, nullptr, FALSE);
}

void QRNRenderControl::ReleaseMouse() {
  // -1 marks that there is no last position to measure a drag from.
  m_lastX = m_lastY = -1;
  ReleaseCapture();
  m_mouseCaptured = false;
}

bool QRNRenderControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (dialog != m_dialog) return false;
  // A capture whose buttons are up is let go.
  if (m_mouseCaptured && (GetKeyState(VK_LBUTTON) & 0x8000) == 0 && (GetKeyState(VK_MBUTTON) & 0x8000) == 0 &&
      GetCapture() == m_dialog) {
    // Covers a button released without its button-up message arriving here. It runs before the
    // switch, so a WM_MOUSEMOVE in this same call no longer counts as a drag.
    ReleaseMouse();
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_mouseCaptured) {
        m_lastX = GET_X_LPARAM(lParam);
        m_lastY = GET_Y_LPARAM(lParam);
        Update(0.0f, true);
      } else {
        m_lastX = m_lastY = -1;
      }
      return false;
    case WM_DRAWITEM:
      // For WM_DRAWITEM wParam is the control's id; other owner-drawn items of the dialog are left
      // to their handlers.
      if (int(wParam) != m_itemID) return false;
      Render();
      if (result != nullptr) *result = 1;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Keys typed in the dialog's edits must not act as commands, so the focus has to be on the
      // item.
      if (!ItemHasFocus()) return false;
      switch (wParam) {
        case 'C':
          ResetCamera();
          Update(0.0f, true);
          return true;
        case 'W':
          m_wireframe = !m_wireframe;
          Update(0.0f, true);
          return true;
        case VK_F4:
          if (m_physicsWorld != nullptr) m_physicsWorld->SetDebugDisplay(m_sceneRoot, !m_physicsWorld->IsDebugDisplayOn());
          Update(0.0f, true);
          return true;
        case VK_F5:
          // SendMessageA waits: the dialog has finished its refresh, which may replace the shown
          // object, before this returns.
          SendMessageA(m_dialog, kRefreshMessage, 0, 0);
          return true;
        default:
          return false;
      }
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // Shift+Ctrl+click shows the preview's scene graph.
      if ((GetKeyState(VK_SHIFT) & 0x8000) != 0 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        auto* viewer = new NiTreeCtrl(nullptr, nullptr, m_sceneRoot, "Preview Scene Graph", CW_USEDEFAULT,
                                      CW_USEDEFAULT, 800, 600);
        // A viewer with a frame window is left running and its pointer is not kept here.
        if (viewer->GetFrameWindow() == nullptr) delete viewer;
        return false;
      }
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT area;
      if (HWND item = Item()) {
        GetWindowRect(item, &area);
        // The click is in dialog coordinates while GetWindowRect gives screen coordinates, so the
        // point is converted before the test.
        ClientToScreen(m_dialog, &point);
        if (PtInRect(&area, point)) {
          // The dialog takes the capture, not the item, so moves outside the item still arrive in
          // the dialog coordinates used so far.
          SetCapture(m_dialog);
          m_mouseCaptured = true;
        }
      }
      return false;
    }
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      if (m_mouseCaptured) ReleaseMouse();
      return false;
    case WM_EXITSIZEMOVE:
      if (m_rendererWindow != nullptr && Item() != nullptr) {
        // The target was made for the item's old size, so it is replaced once the sizing ends. If
        // the new one is null, Render tries again.
        if (m_renderTarget != nullptr) m_rendererWindow->RemoveRenderTargetGroup(m_renderTarget);
        m_renderTarget = m_rendererWindow->CreateRenderTargetGroup(Item());
      }
      return false;
    default:
      return false;
  }
}
