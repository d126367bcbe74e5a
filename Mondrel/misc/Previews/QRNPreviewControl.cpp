/*
 * Shows objects in a scene that hangs under the main shadow scene node, with a ground plate, a
 * camera framed on the content and a timer that steps time. SetPreviewObject attaches an object,
 * frames the camera if it still stands at its starting place and widens the view distance for
 * large objects. HandleMessage turns keys, timer ticks and mouse input into time steps and camera
 * moves, and gives what it does not use to the base control. The timer code and TakeElapsedSeconds
 * share m_lastTick: each measures from it and then moves it on.
 */
#include "Mondrel/misc/Previews/QRNPreviewControl.h"

#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/MainWindow/PreferencesDialog.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/ShadowSceneNode.h"

#include <algorithm>
#include <vector>

namespace {

// The world positions of object and every node below it.
void CollectPositions(const NiAVObject* object, std::vector<NiPoint3>& out) {
  // Child slots can be empty, so the recursion ends here on null.
  if (object == nullptr) return;
  out.push_back(object->GetWorldTranslate());
  if (const auto* node = NiDynamicCast<NiNode>(const_cast<NiAVObject*>(object)))
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectPositions(node->GetAt(i), out);
}

// A bound around points: the middle of their box, out to the farthest (at
// least 1 unit) and a quarter more, so points at the edge stay well in view.
NiBound BoundOfPoints(const std::vector<NiPoint3>& points) {
  // Without points, a unit bound at the origin still gives the camera a distance to stand at.
  if (points.empty()) return NiBound(NiPoint3(0, 0, 0), 1.0f);
  NiPoint3 low = points.front(), high = points.front();
  for (const NiPoint3& point : points) {
    low = NiPoint3(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
    high = NiPoint3(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
  }
  const NiPoint3 centre = (low + high) * 0.5f;
  float radius = 1.0f;
  for (const NiPoint3& point : points) radius = std::max(radius, (point - centre).Length());
  // Points at heights 0 and 100 give centre 50, radius 50 and a bound of 62.5; a single point
  // gives 1.25.
  return NiBound(centre, radius * 1.25f);
}

// One instance of each for the whole program, reached through the Get functions below, so a
// changed setting applies to every preview control.
PreviewMovementSettings s_movement;
PreviewPlateSettings s_plate;

NiColor ColourOf(int32_t packed) {
  const uint32_t word = uint32_t(packed);
  // Red is in the lowest byte: 0x00FF8000 gives red 0, green 128/255 (about 0.5) and blue 1. The
  // top byte is ignored.
  return NiColor(float(word & 0xFF) / 255.0f, float((word >> 8) & 0xFF) / 255.0f, float((word >> 16) & 0xFF) / 255.0f);
}

uint32_t CountUnder(NiAVObject* object) {
  if (object == nullptr) return 0;
  // Geometry answers for itself; other objects count only through their children, and anything
  // else adds 0.
  if (object->IsKindOf(&NiTriBasedGeom::ms_RTTI)) return static_cast<NiTriBasedGeom*>(object)->GetTriangleCount();
  uint32_t count = 0;
  if (object->IsKindOf(&NiNode::ms_RTTI)) {
    NiNode* node = static_cast<NiNode*>(object);
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += CountUnder(node->GetAt(i));
  }
  return count;
}

// Milliseconds since system start, so differences are divided by 1000 for seconds.
int64_t Now() { return int64_t(GetTickCount64()); }

}  // namespace

PreviewMovementSettings& PreviewMovementSettings::Get() { return s_movement; }
PreviewPlateSettings& PreviewPlateSettings::Get() { return s_plate; }

QRNPreviewControl::QRNPreviewControl(HWND dialog, const uint32_t record[3]) : QRNRenderControl(dialog, record) {
  if (ShadowSceneNode* main = ShadowSceneNode::Get(0)) {
    // An existing main scene node is shared as it is. The light colours from the settings are
    // applied only when this control had to create the node.
    m_shadowSceneNode = main;
  } else {
    m_shadowSceneNode = ShadowSceneNode::CreateMain();
    if (NiDirectionalLight* light = GetLight()) {
      light->SetAmbientColor(ColourOf(s_movement.iLightAmbientColor.GetInt()));
      light->SetDiffuseColor(ColourOf(s_movement.iLightDiffuseColor.GetInt()));
    }
  }
  if (GetSceneRoot() != nullptr && m_shadowSceneNode != nullptr) m_shadowSceneNode->AttachChild(GetSceneRoot());
  if (NiCamera* camera = GetCamera()) {
    // Looking along world +Y with +Z up.
    camera->SetRotate(NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
    SetViewDistance(10000.0f);
    camera->SetMaxFarNearRatio(100000.0f);
  }
  AddGround();
}

QRNPreviewControl::~QRNPreviewControl() {
  // The timer and the plate go first, while the base's dialog and scene root still exist.
  StopAnimation();
  DestroyGround();
  // Detaches the root only if it is still this node's child. The scene node may be shared, so it
  // must not keep the root of a closed preview.
  if (GetSceneRoot() != nullptr && m_shadowSceneNode != nullptr && GetSceneRoot()->GetParent() == m_shadowSceneNode) {
    m_shadowSceneNode->DetachChild(GetSceneRoot());
  }
  m_shadowSceneNode = nullptr;
}

void QRNPreviewControl::SetViewDistance(float distance) {
  NiCamera* camera = GetCamera();
  if (camera == nullptr) return;
  NiFrustum frustum = camera->GetViewFrustum();
  frustum.m_fNear = 0.1f;
  frustum.m_fFar = distance;
  camera->SetViewFrustum(frustum);
  // With the near plane at 0.1, far divided by near is exactly ten times the distance: 10000 / 0.1
  // = 100000. The ratio limit has to grow with the far plane to allow it.
  camera->SetMaxFarNearRatio(10.0f * distance);
}

void QRNPreviewControl::SetPreviewObject(NiAVObject* object, bool keep, QRNObjectREFR* reference) {
  // The ground passes keep as false, so showing it does not replace the remembered preview object.
  if (keep) m_previewObject = object;
  if (GetSceneRoot() == nullptr || object == nullptr) return;
  AttachObject(object, reference);
  NiNode* cameraRoot = GetCameraRoot();
  // Frames the object only while the camera node has its starting place and rotation, so later
  // objects do not throw away a view the user has set.
  if (cameraRoot != nullptr && cameraRoot->GetTranslate() == NiPoint3::ZERO &&
      cameraRoot->GetRotate() == NiMatrix3::IDENTITY) {
    ResetCamera();
  }
  // The world bound is read next and must reflect the object's new parent.
  object->Update(0.0f);
  const float radius = object->GetWorldBound().GetRadius();
  // Keeps the far plane at five radii or more: with it at 10000, a radius of 4000 moves it to
  // 20000. It is not pulled back for smaller objects.
  if (GetCamera() != nullptr && GetCamera()->GetViewFrustum().m_fFar / 5.0f < radius) SetViewDistance(radius * 5.0f);
  CountTriangles();
}

void QRNPreviewControl::DetachObject(NiAVObject* object) {
  QRNRenderControl::DetachObject(object);
  CountTriangles();
}

// Walks the whole scene root, so a visible ground plate is included in the count.
void QRNPreviewControl::CountTriangles() { m_triangleCount = CountUnder(GetSceneRoot()); }

void QRNPreviewControl::ResetCamera() {
  NiNode* root = GetSceneRoot();
  NiNode* cameraRoot = GetCameraRoot();
  if (root == nullptr || cameraRoot == nullptr) return;
  root->Update(0.0f);
  // The root's own bound serves only when the ground is the sole child; otherwise the first other
  // child replaces it.
  NiBound bound = root->GetWorldBound();
  bool first = true;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    // The plate is left out because its size would push the camera far away from a small object.
    if (child == nullptr || child == m_ground) continue;
    if (first) {
      bound = child->GetWorldBound();
      first = false;
    } else {
      bound.Merge(child->GetWorldBound());
    }
  }
  // A model without geometry (a bare skeleton) has no bound of its own: its
  // nodes' places frame it, so its skeleton lines and bodies are in view.
  if (bound.GetRadius() <= 0.0f) {
    std::vector<NiPoint3> points;
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i)
      if (root->GetAt(i) != m_ground) CollectPositions(root->GetAt(i), points);
    bound = BoundOfPoints(points);
  }
  NiPoint3 position = bound.GetCenter();
  // The camera looks along +Y, so it backs off towards -Y: centre (0, 0, 60) and radius 50 put it
  // at (0, -110, 60).
  position.y -= 2.2f * bound.GetRadius();
  cameraRoot->SetTranslate(position);
  cameraRoot->SetRotate(NiMatrix3::IDENTITY);
  cameraRoot->Update(0.0f);
}

void QRNPreviewControl::StartAnimation() {
  // A second call while running sets no new timer but still restarts the clock, so time spent
  // before the call is not played.
  if (!m_animating) SetTimer(GetDialog(), kAnimationTimer, kAnimationPeriod, nullptr);
  m_animating = true;
  m_lastTick = Now();
}

float QRNPreviewControl::TakeElapsedSeconds() {
  const int64_t now = Now();
  // A negative m_lastTick means that no clock is running, and the first call then gives 0 instead
  // of a huge step.
  const float seconds = m_lastTick < 0 ? 0.0f : float(now - m_lastTick) / 1000.0f;
  m_lastTick = now;
  return seconds;
}

void QRNPreviewControl::StopAnimation() {
  if (m_animating) KillTimer(GetDialog(), kAnimationTimer);
  m_animating = false;
  // Marks the clock as stopped for TakeElapsedSeconds and the timer handler.
  m_lastTick = -1;
}

bool QRNPreviewControl::IsGroundShown() const {
  return m_ground != nullptr && GetSceneRoot() != nullptr && m_ground->GetParent() == GetSceneRoot();
}

void QRNPreviewControl::AddGround() {
  // A plate that was hidden is attached again, not rebuilt, so it keeps its height and the tiling
  // it was built with.
  if (m_ground != nullptr) {
    SetPreviewObject(m_ground, false);
    return;
  }
  const float tiles = s_plate.fPreviewLandTextureTiles.GetFloat();
  const NiPoint3 corners[4] = {{-kPlateHalfSize, -kPlateHalfSize, 0.0f},
                               {kPlateHalfSize, -kPlateHalfSize, 0.0f},
                               {kPlateHalfSize, kPlateHalfSize, 0.0f},
                               {-kPlateHalfSize, kPlateHalfSize, 0.0f}};
  // The texture repeats as many times as the setting says along each side.
  const NiPoint2 uv[4] = {{0.0f, 0.0f}, {tiles, 0.0f}, {tiles, tiles}, {0.0f, tiles}};
  // Two triangles share the diagonal from corner 0 to corner 2, both counter-clockwise seen from
  // above.
  const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
  auto* data = new NiTriShapeData;
  data->SetData(4, corners, nullptr, nullptr, uv, 1);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> quad = new NiTriShape(data);
  // A keyframed box under the plate; the kit's units scaled as the physics glue says.
  const float k = PhysicsGlue::kGameUnitsPerMetre;
  NiPointer<phxBoxShape> box = new phxBoxShape({kPlateHalfSize * k, kPlateHalfSize * k, kPlateHalfHeight * k, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = box->GetShape();
  info.m_motionType = hkpMotionType::MOTION_KEYFRAMED;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetMotionType(hkpMotionType::MOTION_KEYFRAMED);
  quad->SetCollisionObject(new phxCollisionObject(body));
  // m_ground is set before SetPreviewObject, because ResetCamera compares children with it to
  // leave the plate out.
  m_ground = new NiNode;
  m_ground->AttachChild(quad);
  SetPreviewObject(m_ground, false);
}

void QRNPreviewControl::RemoveGround() {
  // Only takes the plate out of the scene; m_ground still holds it for the next AddGround.
  if (IsGroundShown()) DetachObject(m_ground);
}

void QRNPreviewControl::DestroyGround() {
  RemoveGround();
  m_ground = nullptr;
}

bool QRNPreviewControl::SetBackgroundTexture(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    SetBackgroundTextureObject(nullptr);
    return true;
  }
  // Through the texture database, which reports a file it cannot read.
  NiPointer<NiTexture> texture;
  // A nonzero result counts as failure. The background is then cleared, not left at the previous
  // picture, and the caller gets false.
  if (QXTextureDB::DemandTexture(path, texture, false, false, 0, false) != 0) texture = nullptr;
  SetBackgroundTextureObject(texture);
  return texture != nullptr;
}

void QRNPreviewControl::SetGroundHeight(float z) {
  // Works on a hidden plate too, which then appears at the new height.
  if (m_ground == nullptr) return;
  m_ground->SetTranslate(NiPoint3(0.0f, 0.0f, z));
  m_ground->Update(0.0f);
  // The collision follows the plate.
  NiAVObject* quad = m_ground->GetArrayCount() > 0 ? m_ground->GetAt(0) : nullptr;
  NiCollisionObject* collision = quad != nullptr ? quad->GetCollisionObject() : nullptr;
  if (collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)) {
    // The body is keyframed, so its position is set here explicitly, with the height converted to
    // physics units. It hangs on the quad, not on the ground node.
    static_cast<phxCollisionObject*>(collision)->GetRigidBody()->GetBody()->setPosition({0.0f, 0.0f, PhysicsGlue::ToPhysics(z), 0.0f});
  }
}

float QRNPreviewControl::SceneRadius() const {
  return GetSceneRoot() != nullptr ? GetSceneRoot()->GetWorldBound().GetRadius() : 0.0f;
}

bool QRNPreviewControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (dialog != GetDialog()) return false;
  // The base's capture check first.
  if (m_mouseCaptured && (GetKeyState(VK_LBUTTON) & 0x8000) == 0 && (GetKeyState(VK_MBUTTON) & 0x8000) == 0 &&
      GetCapture() == dialog) {
    // Reached only when both drag buttons are up and this dialog still holds the capture, which
    // ends a drag whose button release was not seen.
    ReleaseMouse();
  }
  switch (message) {
    case WM_KEYDOWN:
      if (!ItemHasFocus()) break;
      if (wParam == 'A') {
        if (m_animating) {
          StopAnimation();
        } else {
          StartAnimation();
        }
        Update(0.0f, true);
        return true;
      }
      if (wParam == 'G') {
        if (IsGroundShown()) {
          RemoveGround();
        } else {
          AddGround();
        }
        Update(0.0f, true);
        return true;
      }
      break;
    case WM_TIMER:
      // Other timers, and ticks without focus, go on to the base control.
      if (wParam != kAnimationTimer || !ItemHasFocus()) break;
      if (m_lastTick < 0) {
        Update(0.0f, true);
      } else {
        Update(float(Now() - m_lastTick) / 1000.0f, false);
      }
      m_lastTick = Now();
      return true;
    case WM_MOUSEMOVE: {
      if (!m_mouseCaptured) break;
      const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // Last minus current: a move from x 100 to 90 gives 10. A negative last position counts as
      // none and gives 0, so the view does not jump.
      const float dx = m_lastX < 0 ? 0.0f : float(m_lastX - x);
      const float dy = m_lastY < 0 ? 0.0f : float(m_lastY - y);
      m_lastX = x;
      m_lastY = y;
      NiNode* cameraRoot = GetCameraRoot();
      if (cameraRoot != nullptr) {
        const float r = SceneRadius();
        if ((wParam & MK_MBUTTON) != 0) {
          const float pan = s_movement.fCameraPan.GetFloat();
          // Scaling by the scene radius makes a drag feel alike for small and large models: pan 1,
          // dx 10 and radius 200 move the camera by -20. The update after each move lets the next
          // start from the new place.
          MoveCameraNode(cameraRoot, 2, -(pan * dx * r / 100.0f));
          cameraRoot->Update(0.0f);
          MoveCameraNode(cameraRoot, 0, -(pan * dy * r / 100.0f));
          cameraRoot->Update(0.0f);
        } else if ((wParam & MK_LBUTTON) != 0 && GetSceneRoot() != nullptr) {
          // Turns around the centre of the whole scene's bound, which includes the ground while it
          // is shown. With both buttons held, panning wins.
          OrbitCameraNode(cameraRoot, GetSceneRoot()->GetWorldBound().GetCenter(), dx, dy,
                          s_movement.fCameraRotate.GetFloat());
        }
      }
      Update(0.0f, true);
      return true;
    }
    case WM_RBUTTONDOWN:
      // The preview camera speeds are edited on the Preferences dialog's preview tab.
      if (GetPreferencesDialog() == nullptr) OpenPreferencesDialog(EditorStartupState::GetMainWindow(), kPreferencesPreviewTab);
      break;
    case WM_MOUSEWHEEL: {
      NiNode* cameraRoot = GetCameraRoot();
      if (cameraRoot == nullptr) break;
      // The cast to short keeps the sign: a notch towards the user arrives as 0xFF88 and becomes
      // -120, so the camera moves the other way.
      const float delta = float(short(HIWORD(wParam)));
      MoveCameraNode(cameraRoot, 4, s_movement.fCameraZoom.GetFloat() * delta * SceneRadius() / 100.0f);
      cameraRoot->Update(0.0f);
      Update(0.0f, true);
      return true;
    }
    default:
      break;
  }
  // Cases that end in break arrive here, so the base sees every message for this dialog that was
  // not fully handled above.
  return QRNRenderControl::HandleMessage(dialog, message, wParam, lParam, result);
}
