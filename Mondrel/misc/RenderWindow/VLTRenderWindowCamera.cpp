/*
 * Holds a camera under a scene node and changes the view by moving and turning that node. LookAt
 * and LookAtLand set the node directly; the other camera moves go through SetPosition, which can
 * also load the exterior grid and notifies the window. An anchor point, two flags and a stored
 * direction decide what Rotate turns about and which way Zoom travels. UpdateWaterState works from
 * the position at the time of the call, so it has to follow a move for its answer to be current.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <vector>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/phxWorld.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/GridCellArray.h"

namespace {

const float kRightAngle = 90.0f * QXMath::kDegreesToRadians;
const float kFreeCameraAngle = 22.5f * QXMath::kDegreesToRadians;

// A length of 1e-6 or less gives the zero vector instead of a division by almost zero. A camera
// sitting on its anchor thus gets no orbit direction, and an orbiting Zoom leaves it in place.
NiPoint3 UnitOrZero(const NiPoint3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length <= 1e-6f) return NiPoint3(0.0f, 0.0f, 0.0f);
  return NiPoint3(v.x / length, v.y / length, v.z / length);
}

}  // namespace

// The three points are the matrix rows. A quarter turn takes forward (0, 1, 0) to (1, 0, 0), so
// positive angles turn clockwise seen from above.
NiMatrix3 VLTRenderWindowCamera::RotationZ(float t) {
  const float c = std::cos(t), s = std::sin(t);
  return NiMatrix3(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
}

NiMatrix3 VLTRenderWindowCamera::RotationX(float t) {
  const float c = std::cos(t), s = std::sin(t);
  return NiMatrix3(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, c, s), NiPoint3(0.0f, -s, c));
}

NiMatrix3 VLTRenderWindowCamera::RotationY(float t) {
  const float c = std::cos(t), s = std::sin(t);
  return NiMatrix3(NiPoint3(c, 0.0f, -s), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(s, 0.0f, c));
}

// Divides the transposed cofactors by the determinant, which is expanded along the first row; c00,
// c01 and c02 therefore serve twice, for the determinant and as the first column of the result.
NiMatrix3 VLTRenderWindowCamera::Inverse(const NiMatrix3& m) {
  auto e = [&m](int r, int c) { return m.GetEntry(r, c); };
  const float c00 = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
  const float c01 = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
  const float c02 = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
  const float determinant = e(0, 0) * c00 + e(0, 1) * c01 + e(0, 2) * c02;
  NiMatrix3 inverse;
  if (std::fabs(determinant) <= 1e-6f) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) inverse.SetEntry(r, c, 0.0f);
    return inverse;
  }
  const float f = 1.0f / determinant;
  inverse.SetEntry(0, 0, c00 * f);
  inverse.SetEntry(0, 1, (e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2)) * f);
  inverse.SetEntry(0, 2, (e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1)) * f);
  inverse.SetEntry(1, 0, c01 * f);
  inverse.SetEntry(1, 1, (e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0)) * f);
  inverse.SetEntry(1, 2, (e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2)) * f);
  inverse.SetEntry(2, 0, c02 * f);
  inverse.SetEntry(2, 1, (e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1)) * f);
  inverse.SetEntry(2, 2, (e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0)) * f);
  return inverse;
}

VLTRenderWindowCamera::VLTRenderWindowCamera(VLTRenderWindow* window, NiWindow* viewport, NiNode* scene)
    : m_window(window) {
  m_node = new NiNode;
  if (viewport != nullptr) {
    viewport->CreateCamera(m_sceneCamera);
  } else {
    m_sceneCamera = new NiCamera;
  }
  // In the node's frame X is right, Y forward and Z up; the kit camera looks
  // along its first axis with its second up.
  m_sceneCamera->SetRotate(
      NiMatrix3(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)));
  m_sceneCamera->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  m_node->AttachChild(m_sceneCamera);
  if (scene != nullptr) AttachTo(scene);
  m_node->Update(0.0f);
}

VLTRenderWindowCamera::~VLTRenderWindowCamera() {
  // The parent holds its own reference to the node, so without this the node and its camera would
  // stay in the scene after the rig is gone.
  if (NiNode* parent = m_node->GetParent()) parent->DetachChild(m_node);
}

void VLTRenderWindowCamera::AttachTo(NiNode* scene) {
  if (m_node->GetParent() == scene) return;
  if (NiNode* parent = m_node->GetParent()) parent->DetachChild(m_node);
  if (scene == nullptr) return;
  scene->AttachChild(m_node);
  m_node->Update(0.0f);
}

const char* VLTRenderWindowCamera::GetProjectionName() const {
  return m_projection == kOrthographic ? "orthographic" : "perspective";
}

const char* VLTRenderWindowCamera::GetViewName(bool exterior) const {
  switch (m_view) {
    case kFrontView:
      return exterior ? "North view" : "Front view";
    case kLeftView:
      return exterior ? "West view" : "Left view";
    case kTopView:
      return "Top view";
    default:
      return "Free camera";
  }
}

// The perspective frustum is put aside on entering orthographic and put back on leaving. Without
// the early exit, entering twice would overwrite m_savedFrustum with the orthographic one.
void VLTRenderWindowCamera::SetProjection(int32_t projection) {
  if (projection == m_projection) return;
  if (projection == kOrthographic) {
    m_savedFrustum = m_sceneCamera->GetViewFrustum();
    // The perspective depth range stays, so that the scene shows.
    m_orthoFrustum.m_fNear = m_savedFrustum.m_fNear;
    m_orthoFrustum.m_fFar = m_savedFrustum.m_fFar;
    UpdateOrthoFrustum();
    m_sceneCamera->SetViewFrustum(m_orthoFrustum);
  } else {
    m_orthoFrustum = m_sceneCamera->GetViewFrustum();
    m_sceneCamera->SetViewFrustum(m_savedFrustum);
  }
  m_sceneCamera->Update(0.0f);
  m_projection = projection;
}

// Uses the outer window rectangle, borders included. With no window the rectangle stays empty and
// the aspect falls back to 1. Only the stored frustum changes; the caller still has to hand it to
// the camera.
void VLTRenderWindowCamera::UpdateOrthoFrustum() {
  RECT rect{};
  if (m_window != nullptr && m_window->GetWindow() != nullptr) GetWindowRect(m_window->GetWindow(), &rect);
  ComputeOrthoSides(static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top),
                    m_orthoZoom, m_orthoFrustum);
}

// The shorter window side gets the half size and the longer one is stretched. At zoom 1, 1600 x
// 800 has aspect 2 and gives 4896 to the sides and 2448 to top and bottom; 800 x 1600 has aspect
// 0.5 and gives 2448 and 4896.
void VLTRenderWindowCamera::ComputeOrthoSides(float width, float height, float zoom, NiFrustum& frustum) {
  const float aspect = height > 0.0f && width > 0.0f ? width / height : 1.0f;
  const float s = kOrthoHalfSize * zoom;
  if (aspect > 1.0f) {
    frustum.m_fLeft = -s * aspect;
    frustum.m_fRight = s * aspect;
    frustum.m_fTop = s;
    frustum.m_fBottom = -s;
  } else {
    frustum.m_fLeft = -s;
    frustum.m_fRight = s;
    frustum.m_fTop = s / aspect;
    frustum.m_fBottom = -s / aspect;
  }
  frustum.m_bOrtho = true;
}

// Sets the node directly, so unlike SetPosition it neither loads the exterior grid nor notifies
// the window.
void VLTRenderWindowCamera::LookAt(const NiPoint3& p, float d) {
  NiMatrix3 rotation;
  NiPoint3 position = p;
  switch (m_view) {
    case kFrontView:
      position.y -= d;
      break;
    case kLeftView:
      rotation = RotationZ(kRightAngle);
      position.x -= d;
      break;
    case kTopView:
      rotation = RotationX(kRightAngle);
      position.z += d;
      break;
    default: {
      rotation = RotationX(kFreeCameraAngle);
      // Height and setback form a right triangle with d as its long side, so the camera stays d
      // from p. For d = 1000 it rises about 383 and backs off about 924.
      const float h = d * std::sin(kFreeCameraAngle);
      position.y -= std::sqrt(std::fmax(d * d - h * h, 0.0f));
      position.z += h;
      break;
    }
  }
  m_node->SetRotate(rotation);
  m_node->SetTranslate(position);
  m_node->Update(0.0f);
}

// With land at height 1000 under the camera, a position below 1128 is raised to 1128. The rotation
// from LookAt stays, so a lifted camera no longer aims exactly at the point.
void VLTRenderWindowCamera::LookAtLand(const NiPoint3& point, float distance) {
  LookAt(point, distance);
  NiPoint3 position = m_node->GetTranslate();
  const float under[3] = {position.x, position.y, position.z};
  float height = 0.0f;
  if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetLandHeight(under, height) &&
                                               position.z < height + kLandClearance) {
    position.z = height + kLandClearance;
    m_node->SetTranslate(position);
    m_node->Update(0.0f);
  }
}

// The node is updated first and the window told last, so OnCameraPlaced runs with the new position
// set and after any grid load.
void VLTRenderWindowCamera::SetPosition(const NiPoint3& point) {
  m_node->SetTranslate(point);
  m_node->Update(0.0f);
  const bool followGrid = (EditorPreferences::Get().movement.uFlags.GetUnsigned() & 4) != 0;
  if (followGrid) {
    if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetCurrentWorldSpace() != nullptr &&
                                                 world->GetCurrentInteriorCell() == nullptr) {
      const float position[3] = {point.x, point.y, point.z};
      world->LoadExteriorGrid(position, true);
    }
  }
  if (m_window != nullptr) m_window->OnCameraPlaced();
}

void VLTRenderWindowCamera::Move(float dx, float dy, float dz) {
  const NiPoint3 position = GetPosition();
  // The anchor shifts by the same amount, so the offset between the two, and with it
  // m_orbitDirection, still holds.
  m_anchor = NiPoint3(m_anchor.x + dx, m_anchor.y + dy, m_anchor.z + dz);
  SetPosition(NiPoint3(position.x + dx, position.y + dy, position.z + dz));
}

void VLTRenderWindowCamera::Pan(float right, float up) {
  const NiPoint3 offset = GetRotation() * NiPoint3(right, 0.0f, -up);
  const NiPoint3 position = GetPosition();
  // While orbiting, the anchor goes along, so the direction to it does not change; an anchor
  // without orbiting stays put.
  if (m_orbiting) m_anchor = NiPoint3(m_anchor.x + offset.x, m_anchor.y + offset.y, m_anchor.z + offset.z);
  SetPosition(NiPoint3(position.x + offset.x, position.y + offset.y, position.z + offset.z));
}

void VLTRenderWindowCamera::Zoom(float amount) {
  const MovementSettings& movement = EditorPreferences::Get().movement;
  // Moving along the view does not change sizes in an orthographic picture, so zooming resizes the
  // frustum instead: a smaller m_orthoZoom shows less of the world, larger.
  if (m_projection == kOrthographic) {
    m_orthoZoom -= movement.fCameraZoomOrtho.GetFloat() * amount;
    UpdateOrthoFrustum();
    m_sceneCamera->SetViewFrustum(m_orthoFrustum);
    m_sceneCamera->Update(0.0f);
    return;
  }
  const float step = amount * movement.fCameraZoom.GetFloat();
  // An orbiting camera travels along the stored line to the anchor, even if it is not looking that
  // way; otherwise it follows its own forward axis.
  const NiPoint3 offset = m_orbiting ? NiPoint3(m_orbitDirection.x * step, m_orbitDirection.y * step,
                                                m_orbitDirection.z * step)
                                     : GetRotation() * NiPoint3(0.0f, step, 0.0f);
  const NiPoint3 position = GetPosition();
  SetPosition(NiPoint3(position.x + offset.x, position.y + offset.y, position.z + offset.z));
}

// An anchor is the pivot even when the camera is not orbiting. Without one the pivot is the camera
// itself, which then turns in place.
void VLTRenderWindowCamera::Rotate(float pitch, float roll, float yaw) {
  RotateAbout(m_anchored ? m_anchor : GetPosition(), pitch, roll, yaw);
}

// Keeps the camera's offset from the pivot fixed in the camera's own frame, so the pivot stays at
// the same spot in the view. Starting at (0, -100, 0) with no rotation and the pivot at the
// origin, a yaw of 157.08 is 1.5708 radians and takes the camera to (100, 0, 0), looking along -X
// at the pivot.
void VLTRenderWindowCamera::RotateAbout(const NiPoint3& pivot, float pitch, float roll, float yaw) {
  // 1. Hundredths of a radian.
  pitch /= 100.0f;
  roll /= 100.0f;
  yaw /= 100.0f;
  // 2. The camera in the rig's own frame about the pivot.
  const NiMatrix3 rotation = GetRotation();
  const NiPoint3 position = GetPosition();
  // Needs the old rotation, so it is worked out before the node is turned.
  const NiPoint3 local = Inverse(rotation) * NiPoint3(position.x - pivot.x, position.y - pivot.y, position.z - pivot.z);
  // 3. Yaw about the world's vertical, pitch about the camera's own right.
  const NiMatrix3 turned = RotationZ(-yaw) * rotation * RotationY(-roll) * RotationX(-pitch);
  // 4.
  m_node->SetRotate(turned);
  const NiPoint3 offset = turned * local;
  SetPosition(NiPoint3(pivot.x + offset.x, pivot.y + offset.y, pivot.z + offset.z));
  m_node->Update(0.0f);
  // 5.
  const NiPoint3 now = GetPosition();
  m_orbitDirection = UnitOrZero(NiPoint3(m_anchor.x - now.x, m_anchor.y - now.y, m_anchor.z - now.z));
}

// Without placeCamera the anchor serves as the pivot for Rotate, while Pan leaves it behind and
// Zoom goes along the view.
void VLTRenderWindowCamera::SetAnchor(const NiPoint3& point, float factor, bool placeCamera) {
  m_anchor = point;
  m_anchored = true;
  if (!placeCamera) {
    m_orbiting = false;
    return;
  }
  const float distance = factor * (m_window != nullptr ? m_window->GetFramingDistanceFactor() : 0.0f);
  const NiPoint3 forward = GetRotation() * NiPoint3(0.0f, 1.0f, 0.0f);
  // Backs off along the present view, so the point lands in its centre. At distance 500 with no
  // rotation, an anchor at the origin puts the camera at (0, -500, 0) and makes the orbit
  // direction (0, 1, 0).
  SetPosition(NiPoint3(point.x - distance * forward.x, point.y - distance * forward.y, point.z - distance * forward.z));
  const NiPoint3 now = GetPosition();
  m_orbitDirection = UnitOrZero(NiPoint3(m_anchor.x - now.x, m_anchor.y - now.y, m_anchor.z - now.z));
  m_orbiting = true;
}

void VLTRenderWindowCamera::ReleaseAnchor() {
  m_anchored = false;
  m_orbiting = false;
}

// Needed after LookAt or a direct SetPosition, which move the camera without refreshing the
// direction Zoom follows.
void VLTRenderWindowCamera::UpdateOrbitDirection() {
  if (!m_orbiting) return;
  const NiPoint3 now = GetPosition();
  m_orbitDirection = UnitOrZero(NiPoint3(m_anchor.x - now.x, m_anchor.y - now.y, m_anchor.z - now.z));
}

void VLTRenderWindowCamera::UpdateNode() { m_node->Update(0.0f); }

// A body found both above and below the camera surrounds it. The loop does not stop at a match, so
// with several such bodies the last one in the upward list decides. If there is none, the caller's
// values stay.
void VLTRenderWindowCamera::FindEnclosingWaterVolume(const phxWorld& world, const NiPoint3& position,
                                                     QRNForm*& waterType) {
  // The camera sphere's collision layer.
  constexpr uint32_t kCameraFilterInfo = 0x30024;
  constexpr float kRayLength = 10000.0f;
  std::vector<phxCollisionObject*> above, below;
  world.CastRayInCellWorld(position, position + NiPoint3(0.0f, 0.0f, kRayLength), kCameraFilterInfo, true, above);
  world.CastRayInCellWorld(position, position - NiPoint3(0.0f, 0.0f, kRayLength), kCameraFilterInfo, true, below);
  for (phxCollisionObject* volume : above) {
    if (volume == nullptr || std::find(below.begin(), below.end(), volume) == below.end()) continue;
    if (volume != m_waterVolume) {
      m_waterVolume = volume;
      m_waterVolumeType = nullptr;
      m_waterVolumeHeight = m_waterHeight;
      QRNObjectREFR* reference = QRNObjectREFR::FindReferenceForCollidable(volume);
      const auto* base = reference != nullptr ? dynamic_cast<const QRNObject*>(reference->GetBaseObject()) : nullptr;
      if (base != nullptr && reference->IsInWaterVolume()) {
        m_waterVolumeType = base->GetWaterForm();
        m_waterVolumeHeight = reference->GetPosition().z;
      }
    }
    waterType = m_waterVolumeType;
    m_waterHeight = m_waterVolumeHeight;
    m_underWater = true;
  }
}

void VLTRenderWindowCamera::UpdateWaterState() {
  const NiPoint3 position = GetPosition();
  // 1. The cell the camera is in.
  QRNObjectCELL* cell = nullptr;
  if (QRN* world = QRN::GetSingletonOrNull()) {
    cell = world->GetCurrentInteriorCell();
    GridCellArray* grid = world->GetGrid();
    if (cell == nullptr && grid != nullptr) {
      const int32_t dimension = static_cast<int32_t>(grid->GetDimension());
      // A shift by 12 divides by 4096 units, the cell size, and rounds down: 5000 gives 1 and -100
      // gives -1, where a division would give 0 and pick the wrong cell.
      const int32_t x = static_cast<int32_t>(position.x) >> 12, y = static_cast<int32_t>(position.y) >> 12;
      // The grid origin is its middle cell. With dimension 5 and origin 10 the first column is 8,
      // so x = 12 gives i = 4, while x = 13 gives 5 and lies outside.
      const int32_t i = x - (grid->GetOriginX() - dimension / 2), j = y - (grid->GetOriginY() - dimension / 2);
      if (i >= 0 && j >= 0 && i < dimension && j < dimension)
        cell = grid->GetCell(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
    }
  }
  // 2. No water here.
  m_underWater = false;
  QRNForm* waterType = nullptr;
  if (cell == nullptr || (cell->GetCellFlags() & QRNObjectCELL::kCellFlagHasWater) == 0) {
    m_waterHeight = -FLT_MAX;
  } else {
    // 3-4. Under the cell's water when its surface is above the camera.
    m_waterHeight = cell->GetWaterHeight();
    // A camera exactly at the surface counts as above it and goes on to the volume test.
    if (m_waterHeight > position.z) {
      waterType = cell->GetWaterType();
      m_underWater = true;
      // Forgets the volume, so that entering one later looks up its reference again.
      m_waterVolume = nullptr;
    } else if (cell->GetPhysicsWorld() != nullptr) {
      // 5-6. Inside a placed water volume: a body met both straight up and
      // straight down from the camera encloses it.
      FindEnclosingWaterVolume(*cell->GetPhysicsWorld(), position, waterType);
    }
  }
  m_waterType = waterType;
  // The water system's three camera fields. Leaving water (here or by
  // moving into a cell without it) clears the under-water state and type, so
  // no under-water fog is left over above water.
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull()) {
    water->SetCameraWaterHeight(m_waterHeight);
    // The cast gives null for a form that is not a QRNWaterForm.
    water->SetCameraWaterType(m_underWater ? dynamic_cast<QRNWaterForm*>(waterType) : nullptr);
    water->SetUnderwater(m_underWater);
  }
}
