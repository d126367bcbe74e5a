// How the reference edit module changes the placement of the selected
// references: drags on the camera's horizontal plane or along a gizmo's
// axes, nudges, rotations with angle snapping, scaling (lights scale their
// light values), primitive resizing, resnapping and resetting angles. Each operation first passes the selection through its
// check-out filter and records undo snapshots before and after.

#include <algorithm>
#include <cmath>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowPrimitiveGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowTranslationGizmo.h"
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/QXMathConstants.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFixedScreenSizeNode.h"
#include "QXShader/QXMaterialObject.h"

namespace {

// The module's angles are in radians, so this is about 6.2832. Settings and snapping grids that
// count in degrees are converted where they are used.
constexpr float kReferenceFullTurn = 360.0f * QXMath::kDegreesToRadians;
// Bits of "uFlags:Movement". The toolbar hotkeys flip the first two through their own literals 0x1
// and 0x2, so a change here must be made there too.
constexpr uint32_t kMovementSnapToGrid = 0x1;
constexpr uint32_t kMovementSnapToAngle = 0x2;
constexpr uint32_t kMovementWorldPivot = 0x40;

// Returns the live settings by reference. The nudges and the whole-degree snap write to them for a
// moment and put the old value back.
MovementSettings& ReferenceMovement() { return EditorPreferences::Get().movement; }


bool ReferenceMovementFlag(uint32_t bit) { return (ReferenceMovement().uFlags.GetUnsigned() & bit) != 0; }

// The high bit of GetKeyState means the key is down as of the last message read; the low bit is
// the toggle state and must be masked off.
bool ReferenceTransformKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The handle's number is the key of m_moveOffsets, so a start position is found again without
// holding a pointer to the reference.
uint32_t ReferenceTransformHandle(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

NiPoint3 ReferenceTransformPosition(const QRNObjectREFR* reference) {
  const QRNPoint3& p = reference->GetPosition();
  return NiPoint3(p.x, p.y, p.z);
}

NiPoint3 ReferenceTransformAngles(const QRNObjectREFR* reference) {
  const QRNPoint3& a = reference->GetAngle();
  return NiPoint3(a.x, a.y, a.z);
}

// Axis 0 is X and 1 is Y; any other value falls to Z, here and in the setter below.
float ReferenceTransformComponent(const NiPoint3& point, int32_t axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}

void ReferenceTransformSetComponent(NiPoint3& point, int32_t axis, float value) {
  (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = value;
}

// The live snap reference, or null.
QXHandleRefPointer<QRNObjectREFR> ResolveSnapReference() {
  // The handle is resolved anew at each use, since the reference behind it may be gone by now.
  // Callers test the result and then work in world axes.
  const uint32_t handle = VLTRenderWindowReferenceEditModule::GetSnapReference();
  if (handle == 0) return QXHandleRefPointer<QRNObjectREFR>();
  return MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle));
}

// A water current zone whose primitive is not a plane only turns about Z.
bool ReferenceCanRotateOnAxis(const QRNObjectREFR* reference, int32_t axis) {
  if (axis == 2 || !reference->IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker)) return true;
  // A zone without a primitive counts as not being a plane.
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  return primitive != nullptr && primitive->GetShapeType() == VLTPrimitive::kPlane;
}

// The reference's 3D takes its position, rotation and scale, its collision
// is marked for rebuilding and it is updated.
void RefreshReference3D(QRNObjectREFR* reference) {
  NiAVObject* node = reference->Get3D();
  if (node == nullptr) return;
  // The order matters: Update comes last because Gamebryo derives world transforms and bounds from
  // the local ones there. Without it the object would be drawn and picked at its old place.
  reference->Update3DPosition();
  SetCollisionUpdateFlagInTree(node, true);
  node->Update(0.0f);
}

// Takes one snapshot of the window's selection. An undoable operation needs one call before its
// first change and one after its last; without a window or an undo stack nothing is recorded.
void RecordSelection(uint32_t kind) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  UndoStack* undo = UndoStack::Get();
  if (window != nullptr && undo != nullptr) undo->AddReferenceChange(kind, window->GetSelection());
}

VLTRenderWindowSelection* WindowSelection() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? &window->GetSelection() : nullptr;
}

bool IsLeftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// A float preference of the render window's (fallback when it is not registered).
float ReferenceTransformPreference(const char* name, float fallback) {
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  const Setting* setting = preferences != nullptr ? preferences->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

float ReferenceTransformDistance(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
bool IsRightButtonDown() { return (GetKeyState(VK_RBUTTON) & 0x8000) != 0; }

// Where the ray through client point (x, y) meets the plane through point
// with the given normal; false when the ray runs along the plane or meets it
// behind the eye.
bool ClientRayOnPlane(const VLTRenderWindow& window, int x, int y, const NiPoint3& point, const NiPoint3& normal,
                      NiPoint3& hit) {
  // The ray is origin + direction * t, and t is the eye's distance from the plane over the
  // direction's share along the normal. An eye 300 above the plane z = 0 looking along (0.6, 0,
  // -0.8) gives t = -300 / -0.8 = 375 and a hit 225 units ahead.
  NiPoint3 origin, direction;
  if (!window.ClientPointToRay(POINT{x, y}, origin, direction)) return false;
  const float along = direction.Dot(normal);
  // Near-parallel rays are refused because the division below would throw the hit far away for a
  // cursor step of one pixel.
  if (std::fabs(along) < 1e-3f) return false;
  const float t = (point - origin).Dot(normal) / along;
  // Written as a negated comparison so that a NaN is refused as well. The upper limit drops hits
  // near the horizon, which would make the selection leap.
  if (!(t > 0.0f) || t > 1e6f) return false;
  hit = origin + direction * t;
  return true;
}

// The move that keeps the plane's point under the cursor when the cursor goes
// from (x - dx, y - dy) to (x, y); false when either ray misses the plane.
bool CursorStepOnPlane(const VLTRenderWindow& window, int x, int y, int dx, int dy, const NiPoint3& point,
                       const NiPoint3& normal, NiPoint3& delta) {
  // The earlier cursor position is rebuilt from the step. Both hits lie in the same plane, so the
  // difference has no part along the normal apart from rounding. On failure delta keeps the
  // caller's value.
  NiPoint3 from, to;
  if (!ClientRayOnPlane(window, x - dx, y - dy, point, normal, from) ||
      !ClientRayOnPlane(window, x, y, point, normal, to))
    return false;
  delta = to - from;
  return true;
}

}  // namespace

// ---- Speed ----

float VLTRenderWindowReferenceEditModule::GetMoveSpeedFactor() const {
  VLTRenderWindow* window = GetWindow();
  // Without a camera the factor is 0, which makes GetDragSpeed 0 for steps that are scaled by it.
  if (window == nullptr || window->GetCameraRig() == nullptr) return 0.0f;
  const float distance = ReferenceTransformDistance(window->GetCameraRig()->GetPosition(), m_moveCentre);
  // Far objects move faster, so that a drag looks alike at different distances. With the setting
  // at 1.0, a centre 600 units away gives 600 * 1.0 / 300 = 2.
  return distance * ReferenceMovement().fObjMove.GetFloat() / 300.0f;
}

float VLTRenderWindowReferenceEditModule::GetDragSpeed(bool scaleBySpeed) const {
  VLTRenderWindow* window = GetWindow();
  const float frameTime = window != nullptr ? window->GetAverageFrameTime() : 0.0f;
  // The frame time in milliseconds becomes frames per second, with 5 as the floor and as the
  // stand-by value when no time is known. At 30 frames and s = 1 the result is 1, at 60 it is
  // about 0.71, and the floor limits it to about 2.45. Steps thus shrink as they come more often.
  const float rate = std::max(frameTime > 0.0f ? 1000.0f / frameTime : 5.0f, 5.0f);
  const float s = scaleBySpeed ? GetMoveSpeedFactor() : 1.0f;
  return std::sqrt(30.0f / rate * s);
}

// ---- Moving ----

void VLTRenderWindowReferenceEditModule::OnMoveBegin(int32_t forced) {
  // Clearing the flag makes the first OnMove take the snapshot of the start state.
  m_moveUndoRecorded = false;
  m_moveOffsets.clear();
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // The start positions are kept for the whole drag. TranslateSelection computes from them and not
  // from the last step, so rounding and snapping do not pile up, and OnMoveEnd needs them to send
  // a reference back.
  selection->Visit([this](QRNObjectREFR* reference) {
    m_moveOffsets[ReferenceTransformHandle(reference)] = ReferenceTransformPosition(reference);
  });
  // A forced move, such as a nudge from the keyboard, goes on without the mouse button. Otherwise
  // a button already released resets the state, and the centre and primitive values below stay as
  // they were.
  if (forced == 0 && !IsLeftButtonDown()) {
    // The drag ended before it began.
    SetButtonDown(false);
    SetInteractionState(kIdle);
    return;
  }
  float radius = 0.0f;
  // The centre fixes the plane on which a free drag follows the cursor and the distance used for
  // its speed. The radius is not needed here.
  GetSelectionBounds(m_moveCentre, radius, false);
  // A resize through the primitive gizmo starts from the primitive as it is.
  QRNObjectREFR* first = FirstSelected();
  const VLTPrimitive* primitive = first != nullptr ? first->GetExtraDataList().GetPrimitive() : nullptr;
  if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetPrimitiveGizmo() && primitive != nullptr) {
    // ResizePrimitive adds each drag step to these two members, so they must start from the
    // primitive's real size and place or it would jump at the first step.
    m_primitiveHalfSize = primitive->GetBounds();
    m_primitiveCentre = ReferenceTransformPosition(first);
  }
}

void VLTRenderWindowReferenceEditModule::OnMove(int x, int y, int dx, int dy, const NiPoint3&, bool scaleBySpeed,
                                                bool forced) {
  VLTRenderWindowSelection* selection = WindowSelection();
  VLTRenderWindow* window = GetWindow();
  if (selection == nullptr || window == nullptr) return;
  // 1. The start state is recorded at the first step.
  if (!m_moveUndoRecorded) {
    // References the user may not change leave the selection before the snapshot, so that it holds
    // the ones that will move. While neither the button nor forced applies, the flag stays false
    // and the next call tries again.
    selection->KeepOnlyEditable();
    if (IsLeftButtonDown() || forced) {
      RecordSelection(kUndoReferenceTransform);
      m_moveUndoRecorded = true;
    }
  }
  // 2.
  if (!IsLeftButtonDown() && !forced) return;
  // 3. A drag that did not start on a gizmo handle moves the selection even in scale mode.
  const float g = GetDragSpeed(scaleBySpeed);
  NiPoint3 delta(0.0f, 0.0f, 0.0f);
  // Mode 1 rotates, 2 follows the translation gizmo, 3 scales or resizes, and the rest is a free
  // drag. Modes 1 and 3 do their work and return; the others leave a delta for TranslateSelection
  // at the end.
  const int32_t mode = m_manipulationMode == 3 && !m_gizmoPicked ? 0 : m_manipulationMode;
  const NiCamera* camera = window->GetViewCamera();
  // 4.
  switch (mode) {
    case 1: {
      // The rotation gizmo turns the selection about its active axis.
      if (m_gizmo == nullptr || m_gizmo != VLTRenderWindow::GetRotationGizmo()) return;
      NiPoint3 turn(0.0f, 0.0f, 0.0f);
      m_gizmo->ComputeDragDirection(turn, dx, dy, camera);
      int32_t axis = VLTRenderWindowGizmo::kNoAxis, second = 0, third = 0;
      if (!m_gizmo->GetDragAxes(axis, second, third)) return;
      // The length is taken out so that the drag's direction counts and not its speed; a zero
      // vector is left alone, as it has no direction. The component lies between -1 and 1, so 2.5
      // times it, cut toward zero, is -2 to 2: 0.5 gives 1 and 0.3 gives 0, which adds no turn.
      if (turn.SqrLength() > 0.0f) turn.Unitize();
      const float component = axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z;
      OnRotate(axis, static_cast<int>(std::trunc(component * 2.5f)));
      return;
    }
    case 2:
      // Along the translation gizmo's axis or plane.
      if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetTranslationGizmo() && m_gizmo->GetParentNode() != nullptr) {
        NiPoint3 direction(0.0f, 0.0f, 0.0f);
        m_gizmo->ComputeDragDirection(direction, dx, dy, camera);
        // The step is the gizmo's direction times the drag speed, the preference and 9. With g =
        // 0.5 and the preference at 1.0 a direction of length 1 moves the selection by 4.5 units.
        // If the gizmo is not attached, delta stays zero.
        delta = direction * (g * ReferenceTransformPreference("fGizmoMoveSpeed: General", 1.0f) * 9.0f);
      }
      break;
    // The gizmo that is active decides between scaling the references and resizing a primitive.
    // Both apply their change at once, hence the return: falling through would also move the
    // selection.
    case 3: {
      NiPoint3 direction(0.0f, 0.0f, 0.0f);
      if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetScaleGizmo()) {
        m_gizmo->ComputeDragDirection(direction, dx, dy, camera);
        OnScaleByVector(direction);
      } else if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetPrimitiveGizmo()) {
        m_gizmo->ComputeDragDirection(direction, dx, dy, camera);
        ResizePrimitive(direction);
      }
      return;
    }
    default: {
      // A free drag on the camera's horizontal plane (the Z key: vertical).
      const bool zKey = ReferenceTransformKeyDown('Z');
      const bool xKey = ReferenceTransformKeyDown('X');
      const bool yKey = ReferenceTransformKeyDown('Y');
      NiPoint3 right(1.0f, 0.0f, 0.0f);
      if (VLTRenderWindowCamera* rig = window->GetCameraRig()) {
        const NiMatrix3& rotation = rig->GetRotation();
        // The camera's right axis is the first column of its rotation. Its Z part is dropped and
        // the rest brought back to length 1, so a tilted camera does not slow the drag.
        right = NiPoint3(rotation.GetEntry(0, 0), rotation.GetEntry(1, 0), 0.0f);
      }
      right.Unitize();
      // This is right turned by a quarter within the horizontal plane and points toward the
      // viewer: right (1, 0, 0) gives (0, -1, 0). Client y grows downward, so pulling the cursor
      // down brings the selection nearer.
      const NiPoint3 forward(right.y, -right.x, 0.0f);
      // A mouse drag keeps the selection's centre under the cursor: on the
      // horizontal plane through it, or (Z key) on the upright plane facing
      // the camera. Nudges, and a cursor whose ray misses the plane, step by
      // the drag speed instead.
      NiPoint3 followed(0.0f, 0.0f, 0.0f);
      // The plane passes through the start centre plus the move so far, which is the place without
      // grid snapping, so the cursor's steps are measured evenly while the objects jump from grid
      // point to grid point. Nudges pass scaleBySpeed as false and skip the ray test.
      const bool follows =
          scaleBySpeed && CursorStepOnPlane(*window, x, y, dx, dy, m_moveCentre + m_moveAccumulator,
                                            zKey ? forward : NiPoint3(0.0f, 0.0f, 1.0f), followed);
      if (zKey) {
        // The sign turns client y, which grows downward, into height: dy = -10 with g = 0.5 raises
        // the selection by 5.
        delta = NiPoint3(0.0f, 0.0f, follows ? followed.z : -static_cast<float>(dy) * g);
      } else {
        delta = follows ? followed : (right * static_cast<float>(dx) + forward * static_cast<float>(dy)) * g;
        // One held key keeps its own axis and clears the other. With X and Y both held neither
        // test passes, and the drag stays free in the plane.
        if (xKey && !yKey) delta.y = 0.0f;
        if (yKey && !xKey) delta.x = 0.0f;
      }
      // The keyed axes follow the snap reference's frame unless the gizmos show world axes.
      if ((zKey || xKey || yKey) && m_gizmoWorldAligned == 0) {
        // The restricted step is read as one in the snap reference's own axes and turned into
        // world space. With that reference turned by a quarter about Z, an X-key drag runs along
        // its X axis, which is a world Y direction.
        if (QXHandleRefPointer<QRNObjectREFR> snap = ResolveSnapReference()) delta = snap->GetRotationMatrix() * delta;
      }
      break;
    }
  }
  // 5.
  TranslateSelection(delta);
}

void VLTRenderWindowReferenceEditModule::PlaceReference(QRNObjectREFR* reference, const NiPoint3& target) {
  // The position must be set first, because the calls after it bring the cell, the 3D and the
  // linked markers in line with it. The false in the last call marks a change without a turn; the
  // rotating methods pass true.
  reference->SetPosition({target.x, target.y, target.z});
  reference->SetEditorMoveData(target.x, target.y, target.z);
  // Lights, planes, portals and current markers follow; the cell changes by position.
  reference->OnMoved();
  RefreshReference3D(reference);
  UpdateMarkerLinksAfterTransform(reference, false);
}

void VLTRenderWindowReferenceEditModule::TranslateSelection(const NiPoint3& delta) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // The accumulator holds the whole move without snapping. Steps too short to reach the next grid
  // point therefore still add up until they do.
  m_moveAccumulator = m_moveAccumulator + delta;
  const bool snap = ReferenceMovementFlag(kMovementSnapToGrid);
  const float spacing = static_cast<float>(ReferenceMovement().iSnapGrid.GetInt());
  bool anchorDone = false;
  NiPoint3 offset(0.0f, 0.0f, 0.0f);
  selection->Visit([&](QRNObjectREFR* reference) {
    // A reference without an entry would start from the world's origin, so one that joins a
    // running move has to pass through OnObjectJoinedMove first.
    const auto found = m_moveOffsets.find(ReferenceTransformHandle(reference));
    const NiPoint3 start = found != m_moveOffsets.end() ? found->second : NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 target = start + m_moveAccumulator;
    if (snap) {
      // The first selected reference lands on the grid; the others keep their distances to it.
      if (!anchorDone) {
        // If the grid takes the first reference from x = 10 to x = 64, offset is 54, and another
        // that started at 100 goes to 154. Snapping each one by itself would change the distances
        // within the group.
        SnapToGrid(target, spacing, GetSnapReference());
        offset = target - start;
        anchorDone = true;
      } else {
        target = start + offset;
      }
    }
    // Targets within 0.001 of the present place are skipped. While the grid holds the selection
    // still, this spares the cell, collision and marker updates of PlaceReference.
    const NiPoint3 difference = target - ReferenceTransformPosition(reference);
    if (std::sqrt(difference.x * difference.x + difference.y * difference.y + difference.z * difference.z) > 0.001f)
      PlaceReference(reference, target);
  });
}

void VLTRenderWindowReferenceEditModule::OnObjectJoinedMove(NiAVObject* object) {
  QRNObjectREFR* reference = object != nullptr ? QRNObjectREFR::FindForNode(object) : nullptr;
  if (reference == nullptr) return;
  // Stores the position the object would have had at the start, so that adding the accumulator
  // gives its present place. With 30 units moved so far and the object at x = 100 the entry is 70,
  // and a further step of 5 brings it to 105.
  m_moveOffsets[ReferenceTransformHandle(reference)] = object->GetWorldTranslate() - m_moveAccumulator;
}

void VLTRenderWindowReferenceEditModule::OnMoveEnd() {
  VLTRenderWindowSelection* selection = WindowSelection();
  VLTRenderWindow* window = GetWindow();
  QRN* world = QRN::GetSingletonOrNull();
  // 1. Exteriors: a tagged reference carried into a cell of another location only after confirmation.
  QRNObjectCELL* shown = window != nullptr ? window->GetShownCell() : nullptr;
  // No shown cell counts as an exterior here. Inside an interior the check is skipped.
  if (selection != nullptr && (shown == nullptr || !shown->IsInterior())) {
    bool stopAsking = false;
    selection->Visit([&](QRNObjectREFR* reference) {
      if (stopAsking) return;
      QRNForm* tag = reference->GetLocationRefType();
      QRNObjectCELL* parent = reference->GetParentCell();
      if (tag == nullptr || parent == nullptr || parent->IsInterior()) return;
      // The start position tells which cell the reference came from, so the map must still be
      // filled at this point.
      const auto found = m_moveOffsets.find(ReferenceTransformHandle(reference));
      const NiPoint3 start = found != m_moveOffsets.end() ? found->second : NiPoint3(0.0f, 0.0f, 0.0f);
      QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
      QRNObjectCELL* startCell =
          handler != nullptr ? handler->GetCellAtPosition(start.x, start.y, parent->GetWorldSpace(), false) : nullptr;
      // No question is asked when the start cell is not found, when the reference is still in it,
      // or when both cells have the same location.
      if (startCell == nullptr || startCell == parent || startCell->GetLocation() == parent->GetLocation()) return;
      const int answer =
          PrintMessage(kPrintYesNoCancel,
                       "You are attempting to move a ref tagged with the '%s' location ref type to a cell with a "
                       "different location. This may cause some quests to no longer function. Do you wish to move it "
                       "anyway?",
                       tag->GetFormEditorID());
      // No sends this reference back to its start. Cancel leaves it and the remaining ones where
      // the drag put them and ends the questions.
      if (answer == IDNO) PlaceReference(reference, start);
      if (answer == IDCANCEL) stopAsking = true;
    });
  }
  (void)world;
  // 2. to 5.
  m_moveOffsets.clear();
  // The closing snapshot comes after the questions, so it also holds references that were sent
  // back. Materials and decals follow last because they depend on the final places.
  RecordSelection(kUndoReferenceTransform);
  UpdateDirectionalMaterials();
  RebuildDecals();
}

// ---- Nudging ----

void VLTRenderWindowReferenceEditModule::NudgeSelection(int dx, int dy) {
  // Nudges move in select and translate mode only.
  if (m_manipulationMode != 0 && m_manipulationMode != 2) return;
  Setting& flags = ReferenceMovement().uFlags;
  // Grid snapping would swallow a small nudge, so its bit is cleared for this call. The saved
  // flags must be written back before the method ends, and an early return added in between would
  // leave snapping switched off.
  const uint32_t saved = flags.GetUnsigned();
  flags.SetUnsigned(saved & ~kMovementSnapToGrid);
  SetInteractionState(kDragging, 1);
  // A nudge is a free drag step, also while translate mode shows its gizmo.
  const int32_t mode = m_manipulationMode;
  // Mode 0 leads OnMove to its free drag branch; in mode 2 it would ask the gizmo for a direction.
  // The user's mode is put back straight after the call.
  m_manipulationMode = 0;
  // The false leaves out the camera distance, and the true lets the step run without the left
  // button. A step of 5 at 60 frames per second moves about 5 * 0.71 = 3.5 units along the
  // camera's right.
  OnMove(dx, dy, dx, dy, NiPoint3(0.0f, 0.0f, 0.0f), false, true);
  m_manipulationMode = mode;
  SetButtonDown(true);
  SetInteractionState(kIdle);
  flags.SetUnsigned(saved);
  // The gizmo follows the nudged selection.
  if (m_gizmo != nullptr) m_gizmo->UpdatePosition();
}

void VLTRenderWindowReferenceEditModule::NudgeSelectionBy(const NiPoint3& delta) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr || (m_manipulationMode != 0 && m_manipulationMode != 2)) return;
  // This path does not pass through OnMove, so it filters the selection and takes the start
  // snapshot itself, in the same order.
  selection->KeepOnlyEditable();
  Setting& flags = ReferenceMovement().uFlags;
  const uint32_t saved = flags.GetUnsigned();
  flags.SetUnsigned(saved & ~kMovementSnapToGrid);
  SetInteractionState(kDragging, 1);
  RecordSelection(kUndoReferenceTransform);
  // Marks the start state as recorded, as OnMove does after its own snapshot.
  m_moveUndoRecorded = true;
  TranslateSelection(delta);
  SetButtonDown(true);
  SetInteractionState(kIdle);
  flags.SetUnsigned(saved);
  if (m_gizmo != nullptr) m_gizmo->UpdatePosition();
}

namespace {
// A setting of zero or less still gives a step of 1, so the keys keep working.
int ReferenceArrowStep() { return std::max(ReferenceMovement().iArrowSnap.GetInt(), 1); }
}  // namespace

bool VLTRenderWindowReferenceEditModule::OnArrowUp() {
  // With nothing selected the base module gets the key, as in the handlers below. Up is a negative
  // step because client y grows downward.
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnArrowUp();
  NudgeSelection(0, -ReferenceArrowStep());
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnArrowDown() {
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnArrowDown();
  NudgeSelection(0, ReferenceArrowStep());
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnArrowLeft() {
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnArrowLeft();
  NudgeSelection(-ReferenceArrowStep(), 0);
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnArrowRight() {
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnArrowRight();
  NudgeSelection(ReferenceArrowStep(), 0);
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnPageUp() {
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnPageUp();
  // Unlike the arrow keys, the page keys move by world units along Z whatever the frame rate: a
  // step of 5 raises the selection by exactly 5.
  NudgeSelectionBy(NiPoint3(0.0f, 0.0f, static_cast<float>(ReferenceArrowStep())));
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnPageDown() {
  if (IsSelectionEmpty()) return VLTRenderWindowEditModule::OnPageDown();
  NudgeSelectionBy(NiPoint3(0.0f, 0.0f, -static_cast<float>(ReferenceArrowStep())));
  return true;
}

// ---- Rotating ----

NiMatrix3 VLTRenderWindowReferenceEditModule::RotationStep(int32_t axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  NiMatrix3 m;
  // Applied to a column vector, a positive angle turns clockwise when seen from the positive end
  // of the axis. A quarter turn about Z has c = 0 and s = 1 and takes (1, 0, 0) to (0, -1, 0).
  const float rows[3][3][3] = {
      {{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}},
      {{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}},
      {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}},
  };
  // The clamp keeps the table index in range; an axis below 0 counts as X and one above 2 as Z.
  const int32_t a = std::clamp(axis, 0, 2);
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) m.SetEntry(r, col, rows[a][r][col]);
  return m;
}

void VLTRenderWindowReferenceEditModule::OnRotateBegin(int32_t axis) {
  m_rotateAxis = axis;
  m_rotateAccumulator = 0.0f;
  m_firstRotateStep = true;
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  selection->KeepOnlyEditable();
  // A rotation that begins here belongs to the right mouse button. If it is up already, the state
  // goes back to idle and no undo snapshot is taken.
  if (!IsRightButtonDown()) {
    SetButtonDown(false);
    SetInteractionState(kIdle);
    return;
  }
  RecordSelection(kUndoReferenceTransform);
  // A single reference is first put on the angle grid, after the snapshot, so that the whole steps
  // that follow keep it there. With a snap reference set, this is left to the later steps.
  if (GetSnapReference() == 0 && selection->GetCount() == 1) {
    QXPointerHandle<QRNObjectREFR> handle;
    uint32_t iterator = selection->Begin();
    if (selection->Next(iterator, handle)) SnapReferenceRotation(handle);
  }
}

void VLTRenderWindowReferenceEditModule::OnRotate(int32_t axis, int delta) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // 1. to 5.
  if (axis != m_rotateAxis) {
    // What was gathered for another axis must not count toward a turn about this one.
    m_rotateAccumulator = 0.0f;
    m_firstRotateStep = true;
  }
  m_rotateAxis = axis;
  // The mouse step becomes radians: a delta of 5 with the setting at 0.5 gives 0.25, about 14
  // degrees.
  float angle = static_cast<float>(delta) / 10.0f * ReferenceMovement().fObjRotate.GetFloat();
  const bool angleSnap = ReferenceMovementFlag(kMovementSnapToAngle);
  if (angleSnap) {
    const float step = static_cast<float>(ReferenceMovement().iSnapAngle.GetInt()) * QXMath::kDegreesToRadians;
    // Small turns are gathered until they fill a whole angle step. With a step of 15 degrees
    // (0.262) and turns of 0.1, the first two give 0 and the third, at 0.3, gives one step. An
    // angle setting of 0 gives no turn at all.
    m_rotateAccumulator += angle;
    angle = step != 0.0f ? step * std::trunc(m_rotateAccumulator / step) : 0.0f;
  }
  // The return comes before the accumulator is cleared, so that turns below one step are kept for
  // the next call.
  if (angle == 0.0f) return;
  // A turn is being applied, so gathering starts again from zero and what exceeded the step is
  // dropped. The loops below then bring the angle into the range from 0 up to a full turn: -0.2
  // becomes about 6.083.
  m_rotateAccumulator = 0.0f;
  while (angle >= kReferenceFullTurn) angle -= kReferenceFullTurn;
  while (angle < 0.0f) angle += kReferenceFullTurn;
  // 6. to 8.
  NiMatrix3 step = RotationStep(axis, angle);
  if (selection->GetCount() > 1 || ReferenceMovementFlag(kMovementWorldPivot)) {
    // With angle snapping, the first applied step lines the first selected reference up with the
    // snap reference on this axis and takes the place of the dragged angle. At 90 degrees for the
    // snap reference and 30 for the first one, the whole group turns by 60.
    if (m_firstRotateStep && angleSnap) {
      QXHandleRefPointer<QRNObjectREFR> snap = ResolveSnapReference();
      QRNObjectREFR* first = FirstSelected();
      if (snap && first != nullptr)
        step = RotationStep(axis, ReferenceTransformComponent(ReferenceTransformAngles(snap.Get()), axis) -
                                      ReferenceTransformComponent(ReferenceTransformAngles(first), axis));
    }
    RotateGroup(axis, step);
  } else if (QRNObjectREFR* reference = FirstSelected()) {
    RotateSingle(reference, axis, step);
  }
  // 9.
  if (m_gizmo != nullptr) m_gizmo->UpdateOrientation();
  m_firstRotateStep = false;
}

void VLTRenderWindowReferenceEditModule::RotateGroup(int32_t axis, NiMatrix3 step) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // The pivot: the rotation gizmo where it is attached, else the selection's centre.
  NiPoint3 pivot;
  // The attached gizmo's position is preferred because it is the point the user sees the group
  // turn about.
  if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetRotationGizmo() && m_gizmo->GetNode() != nullptr) {
    pivot = m_gizmo->GetNode()->GetWorldTranslate();
  } else {
    selection->ComputeCentre();
    pivot = selection->GetCentre();
  }
  // Each 3D turns about the pivot as a child of a node at the pivot would:
  // world rotation = M x old rotation, position = pivot + M x (old - pivot).
  selection->Visit([&](QRNObjectREFR* reference) {
    NiAVObject* node = reference->Get3D();
    if (node == nullptr) return;
    // With a quarter turn about Z, a reference 100 units along X from the pivot ends 100 units
    // along negative Y from it. References without 3D were left out above and neither move nor
    // turn.
    const NiPoint3 position = pivot + step * (ReferenceTransformPosition(reference) - pivot);
    reference->SetPosition({position.x, position.y, position.z});
    reference->SetEditorMoveData(position.x, position.y, position.z);
    // A zone that may not turn on this axis still travels around the pivot; just its own angles
    // stay.
    if (ReferenceCanRotateOnAxis(reference, axis)) {
      // The step stands on the left, so the turn is about the world's axes. RotateSingle has it on
      // the right and turns about the object's own axes; swapping the factors would change what
      // the user sees.
      const NiMatrix3 rotation = step * reference->GetRotationMatrix();
      reference->SetAngleFromMatrix(rotation);
      // The new angles are read back from the matrix, as turns about different axes cannot be
      // combined by adding to one angle. They then go through SetAngle and into the editor's move
      // data.
      const QRNPoint3& angles = reference->GetAngle();
      reference->SetAngle(angles);
      reference->SetEditorMoveAngle(angles.x, angles.y, angles.z);
    }
    reference->OnMoved();
    RefreshReference3D(reference);
    // Planes, portals and current markers follow as after a single turn.
    UpdateMarkerLinksAfterTransform(reference, true);
  });
}

void VLTRenderWindowReferenceEditModule::RotateSingle(QRNObjectREFR* reference, int32_t axis, const NiMatrix3& step) {
  if (!ReferenceCanRotateOnAxis(reference, axis) || reference->Get3D() == nullptr) return;
  NiMatrix3 rotation = reference->GetRotationMatrix();
  // A fresh reference starts from the snap reference's orientation.
  const QRNPoint3& own = reference->GetAngle();
  // The test is for exact zeros, so a reference whose rotation was reset counts as fresh too and
  // takes the snap reference's orientation at its next turn.
  if (ReferenceMovementFlag(kMovementSnapToAngle) && own.x == 0.0f && own.y == 0.0f && own.z == 0.0f) {
    if (QXHandleRefPointer<QRNObjectREFR> snap = ResolveSnapReference()) rotation = snap->GetRotationMatrix();
  }
  rotation = rotation * step;
  reference->SetAngleFromMatrix(rotation);
  // The angles are copied and not held by reference, because ApplyReferenceAngles writes to the
  // place they come from.
  const QRNPoint3 angles = reference->GetAngle();
  ApplyReferenceAngles(reference, NiPoint3(angles.x, angles.y, angles.z));
}

void VLTRenderWindowReferenceEditModule::OnRotateEnd(bool viaGizmo) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // 1. The angle about the axis ends on a whole degree.
  if (IsButtonDown() && ReferenceMovementFlag(kMovementSnapToAngle)) SnapSelectionToWholeDegrees();
  // 2. and 3.
  ResnapSelectionPositions(1.0f);
  // A turn by the gizmo comes through OnMove, and OnMoveEnd takes the closing snapshot for a move.
  // The one here covers the other rotations and follows the snapping, so that it holds the final
  // state.
  if (!viaGizmo) RecordSelection(kUndoReferenceTransform);
  // 4.
  if (m_gizmo != nullptr) m_gizmo->UpdateOrientation();
  // 5.
  UpdateDirectionalMaterials();
  RebuildDecals();
}

void VLTRenderWindowReferenceEditModule::SnapReferenceRotation(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference) return;
  if (ReferenceMovementFlag(kMovementSnapToAngle)) {
    QXHandleRefPointer<QRNObjectREFR> snap = ResolveSnapReference();
    // A reference that is itself the snap reference is snapped in world axes, since its angle
    // relative to itself would be zero.
    const bool relative = snap && snap.Get() != reference.Get();
    NiPoint3 a = ReferenceTransformAngles(reference.Get());
    if (relative) a = a - ReferenceTransformAngles(snap.Get());
    a = a * QXMath::kRadiansToDegrees;
    NiPoint3 b = a;
    // All three angles of the copy are snapped, but just the one about the last rotation axis is
    // taken over. With the snap reference at 10 degrees and this one at 57, the relative angle is
    // 47; if the grid puts it at 45, the result is 55.
    SnapToGrid(b, static_cast<float>(ReferenceMovement().iSnapAngle.GetInt()), 0);
    NiPoint3 result = a;
    ReferenceTransformSetComponent(result, m_rotateAxis, ReferenceTransformComponent(b, m_rotateAxis));
    result = result * QXMath::kDegreesToRadians;
    if (relative) result = result + ReferenceTransformAngles(snap.Get());
    ApplyReferenceAngles(reference.Get(), result);
    reference->SetAltered(true);
  }
  // The 3D is refreshed even when angle snapping is off and no angle has changed.
  RefreshReference3D(reference.Get());
}

void VLTRenderWindowReferenceEditModule::ApplyReferenceAngles(QRNObjectREFR* reference, const NiPoint3& angles) {
  // Takes radians and replaces all three angles, so callers that change one axis must pass the
  // other two along unchanged.
  reference->SetAngle({angles.x, angles.y, angles.z});
  reference->SetEditorMoveAngle(angles.x, angles.y, angles.z);
  RefreshReference3D(reference);
  // Lights, planes, portals and current markers follow the new angles.
  reference->OnMoved();
  UpdateMarkerLinksAfterTransform(reference, true);
}

void VLTRenderWindowReferenceEditModule::ResnapSelectionPositions(float spacing) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  const bool snap = ReferenceMovementFlag(kMovementSnapToGrid);
  selection->Visit([&](QRNObjectREFR* reference) {
    // Each reference is snapped by itself here, unlike in a drag, so distances within a group may
    // change by a fraction of the spacing. The callers in this file pass 1.0, meaning whole units
    // and not the grid setting. With snapping off, just the 3D is refreshed.
    if (snap) {
      NiPoint3 p = ReferenceTransformPosition(reference);
      SnapToGrid(p, spacing, GetSnapReference());
      reference->SetPosition({p.x, p.y, p.z});
      reference->SetEditorMoveData(p.x, p.y, p.z);
      reference->UpdateCellForPosition();
    }
    RefreshReference3D(reference);
  });
}

void VLTRenderWindowReferenceEditModule::SnapSelectionToWholeDegrees() {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  selection->KeepOnlyEditable();
  // The angle step is one degree meanwhile.
  Setting& step = ReferenceMovement().iSnapAngle;
  // SnapReferenceRotation reads the step from the settings, so the one-degree step is lent through
  // them. The saved value must be restored after the walk, or the user's angle step would be lost.
  const int32_t saved = step.GetInt();
  step.SetInt(1);
  selection->Visit([this](QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    SnapReferenceRotation(handle);
  });
  step.SetInt(saved);
}

void VLTRenderWindowReferenceEditModule::ResnapSelection() {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr || selection->IsEmpty()) return;
  RecordSelection(kUndoReferenceTransform);
  // Positions and angles obey their own snap bits. With both off, the two calls leave the
  // placement unchanged.
  ResnapSelectionPositions(1.0f);
  SnapSelectionToWholeDegrees();
  RecordSelection(kUndoReferenceTransform);
}

void VLTRenderWindowReferenceEditModule::ResetSelectionRotation() {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr || selection->IsEmpty()) return;
  RecordSelection(kUndoReferenceTransform);
  selection->KeepOnlyEditable();
  selection->Visit([this](QRNObjectREFR* reference) {
    // All three angles become zero in world terms, without regard to the snap reference.
    ApplyReferenceAngles(reference, NiPoint3(0.0f, 0.0f, 0.0f));
    reference->SetAltered(true);
  });
  RecordSelection(kUndoReferenceTransform);
}

// ---- Scaling ----

void VLTRenderWindowReferenceEditModule::OnScaleBegin() {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  selection->KeepOnlyEditable();
  if (IsLeftButtonDown()) {
    // The centre is computed once, when scaling begins. OnScale reads it at each step, and a fixed
    // centre keeps the spacing of the group from drifting.
    selection->ComputeCentre();
    RecordSelection(kUndoReferenceTransform);
  } else {
    SetButtonDown(false);
    SetInteractionState(kIdle);
  }
}

void VLTRenderWindowReferenceEditModule::OnScale(int steps) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  // One step is one hundredth of the scale, so 5 steps add 0.05.
  const float d = static_cast<float>(steps) * 0.01f;
  const ScalingHotkey held = GetHeldScalingHotkey();
  const bool alt = ReferenceTransformKeyDown(VK_MENU);
  const NiPoint3 centre = selection->GetCentre();
  QRN* world = QRN::GetSingletonOrNull();
  selection->Visit([&](QRNObjectREFR* reference) {
    // A primitive keeps its scale here, since its size is changed by ResizePrimitive. It still
    // takes part in the rebuild further down.
    if (reference->GetExtraDataList().GetPrimitive() == nullptr) {
      // The steps are added to the present scale, which is stored in percent: 100 percent and 5
      // steps give 1.05. The limits are 0.01 and 10, so a long drag downward cannot reach zero or
      // turn the object inside out.
      const float s = std::clamp(static_cast<float>(reference->GetScalePercent()) / 100.0f + d, 0.01f, 10.0f);
      const QRNForm* base = reference->GetBaseObject();
      if (base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH) {
        // A light keeps its scale: the held key picks the light value that scales.
        switch (held) {
          // For a light, s is a factor on the chosen value. At scale 100 percent 5 steps take a
          // radius of 200 to 210, and as the scale itself stays, the next 5 take it to 220.5.
          case ScalingHotkey::kReference:
            reference->SetRadius(reference->GetRadius() * s);
            break;
          case ScalingHotkey::kLightFOV:
            reference->SetFOV(reference->GetFOV() * s);
            break;
          case ScalingHotkey::kLightFade:
            reference->SetFade(reference->GetFade() * s);
            break;
          case ScalingHotkey::kLightDepthBias:
            // This value has an upper limit of 50; the other light values are not limited here.
            reference->SetShadowDepthBias(std::min(reference->GetShadowDepthBias() * s, 50.0f));
            break;
          case ScalingHotkey::kNone:
            break;
        }
      } else if (held == ScalingHotkey::kReference ||
                 (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetScaleGizmo())) {
        reference->SetScale(s);
        // The distance to the fixed centre grows by the step: a reference 100 units away goes to
        // 105 with d = 0.05. The 3D must be refreshed after it, as the position is set directly.
        if (alt) {
          // Alt scales the group's spacing with the objects.
          const NiPoint3 p = centre - (centre - ReferenceTransformPosition(reference)) * (1.0f + d);
          reference->SetPosition({p.x, p.y, p.z});
          RefreshReference3D(reference);
        }
      }
    }
    // The 3D is rebuilt at the new scale.
    if (world != nullptr && reference->Get3D() != nullptr) {
      // The old 3D is taken off first, so that AttachReference builds a new one from the present
      // values. References without 3D are left without it.
      reference->Set3D(nullptr, false);
      world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
    }
    reference->UpdateLinkLines(true);
  });
  // 4.
  if (m_gizmo != nullptr) m_gizmo->UpdatePosition();
}

void VLTRenderWindowReferenceEditModule::OnScaleByVector(const NiPoint3& vector) {
  float component = vector.x;
  // The component with the largest size drives the scaling, sign included, and it is cut to whole
  // steps: (3, -7.6, 2) gives -7, which lowers the scale by 0.07. On a tie Y goes before X and Z
  // before both.
  if (std::fabs(vector.z) <= std::fabs(vector.y) && std::fabs(vector.x) <= std::fabs(vector.y)) component = vector.y;
  if (std::fabs(vector.x) <= std::fabs(vector.z) && std::fabs(vector.y) <= std::fabs(vector.z)) component = vector.z;
  OnScale(static_cast<int>(std::trunc(component)));
}

void VLTRenderWindowReferenceEditModule::OnScaleEnd(bool viaGizmo) {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  selection->Visit([&](QRNObjectREFR* reference) {
    // References with an NPC base keep the 3D they have.
    if (reference->HasNPCBase() || world == nullptr) return;
    reference->Set3D(nullptr, false);
    world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
    // The marker belongs to the 3D that was just replaced, so it is set again on the new one;
    // otherwise the reference would be selected without showing it.
    reference->SetSelectionMarker(true);
    if (NiAVObject* node = reference->Get3D()) node->Update(0.0f);
    UpdateMarkerLinksAfterTransform(reference, false);
  });
  // As with rotation, a gizmo drag gets its closing snapshot from OnMoveEnd.
  if (!viaGizmo) RecordSelection(kUndoReferenceTransform);
  UpdateDirectionalMaterials();
  // The scaled references have new 3D: the gizmo moves onto it.
  RefreshGizmo();
}

// ---- Resizing a primitive ----

void VLTRenderWindowReferenceEditModule::ResizePrimitive(const NiPoint3& vector) {
  QRNObjectREFR* reference = FirstSelected();
  VLTRenderWindow* window = GetWindow();
  VLTPrimitive* primitive = reference != nullptr ? reference->GetExtraDataList().GetPrimitive() : nullptr;
  if (primitive == nullptr || window == nullptr) return;
  // 1. Faster the farther the camera is.
  const NiPoint3 camera =
      window->GetCameraRig() != nullptr ? window->GetCameraRig()->GetPosition() : ReferenceTransformPosition(reference);
  // At a distance of 500 units and a factor of 1.0, h is 5. Without a camera the reference's own
  // position stands in, the distance is 0 and the box keeps its size.
  const float h = ReferenceTransformPreference("fPrimitiveScaleFactor:General", 1.0f) *
                  ReferenceTransformDistance(camera, ReferenceTransformPosition(reference)) * 0.01f;
  const NiPoint3 v = vector * h;
  // 2. and 3. The centre moves by the drag in world space; the half size
  // grows by it on a positive handle and shrinks on a negative one, so the
  // opposite face stays.
  m_primitiveCentre += reference->GetRotationMatrix() * v;
  // A box from -50 to 50 dragged by 10 on its positive handle gets centre 10 and half size 60, so
  // it runs from -50 to 70. On the negative handle a drag of -10 gives centre -10 and half size
  // 60, from -70 to 50. The dragged face thus moves by twice the step.
  const bool negative = m_gizmo != nullptr && m_gizmo->IsNegativeHandleActive();
  m_primitiveHalfSize += v * (negative ? -1.0f : 1.0f);
  // 4.
  NiPoint3 position = m_primitiveCentre;
  // Snapping works on these copies. The members keep the unsnapped values, so that small drags add
  // up until the next grid point is reached.
  NiPoint3 halfExtents = m_primitiveHalfSize;
  // 5. The grid applies while the box's axes lie on the snap reference's.
  const QRNPoint3& angles = reference->GetAngle();
  if (ReferenceMovementFlag(kMovementSnapToGrid) && angles.x == 0.0f && angles.y == 0.0f) {
    QXHandleRefPointer<QRNObjectREFR> snap = ResolveSnapReference();
    // Just the turn about Z can differ at this point. A box at 0 against a snap reference at 90
    // degrees gives -90, which becomes 270 and matches the third quarter.
    float r = angles.z - (snap ? snap->GetAngle().z : 0.0f);
    if (r < 0.0f) r += kReferenceFullTurn;
    bool square = r == 0.0f;
    // The fourth quarter catches angles that rounding left just below a full turn. The tolerance
    // is 0.001 radians, about 0.06 degrees.
    for (int quarter = 1; quarter <= 4 && !square; ++quarter)
      square = std::fabs(r - static_cast<float>(quarter) * kReferenceFullTurn / 4.0f) <= 0.001f;
    if (square) {
      const float spacing = static_cast<float>(ReferenceMovement().iSnapGrid.GetInt());
      // The centre goes on the snap reference's grid, but the half size is a length without an
      // origin and is snapped with no reference. With a spacing of 16 the full width is thus a
      // multiple of 32.
      SnapToGrid(position, spacing, GetSnapReference());
      SnapToGrid(halfExtents, spacing, 0);
    }
  }
  // 6.
  primitive->SetBounds(halfExtents);
  // The bounds are set before this call, so that the 3D, collision and marker updates inside it
  // work with the new size.
  PlaceReference(reference, position);
  // The selection box follows the new size.
  reference->SetSelectionMarker(false);
  reference->SetSelectionMarker(true);
}

// A selected static's directional material follows its reference's new turn
// and place; one drawn from its own shader values leaves no projection.
void VLTRenderWindowReferenceEditModule::UpdateDirectionalMaterials() {
  VLTRenderWindowSelection* selection = WindowSelection();
  if (selection == nullptr) return;
  selection->Visit([](QRNObjectREFR* reference) {
    QRNForm* base = reference->GetBaseObject();
    // Other base types have no such material and are passed over.
    if (base == nullptr || base->GetFormType() != kFormTypeSTAT) return;
    const auto* stat = dynamic_cast<const QRNObjectSTAT*>(base);
    QXMaterialObject* material = stat != nullptr ? stat->GetDirectionalMaterial() : nullptr;
    auto* node = NiDynamicCast<NiNode>(reference->Get3D());
    if (material == nullptr || node == nullptr) return;
    // The return keeps the projection from being put back right after it was removed.
    if (material->HasShaderData()) {
      QRNObjectSTAT::RemoveDirectionalMaterial(node);
      return;
    }
    // The projection values are stored on condition that the projecting call reports success.
    if (stat->ProjectDirectionalMaterial(node, reference)) stat->SetDirectionalProjection(node, reference);
  });
}

// With decals shown, the decals of the loaded interior, or of every attached
// cell of the loaded grid, are rebuilt where the references now stand.
void VLTRenderWindowReferenceEditModule::RebuildDecals() {
  // While decals are shown, moves rebuild them.
  if (!ShowHideOptions::IsShown(ShowHideOptions::kDecals)) return;
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  // A loaded interior stands alone, so the exterior grid is not looked at.
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    interior->UpdateAllDecals();
    return;
  }
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return;
  // The grid is square, so a dimension of 5 means up to 25 cells. Empty slots and cells that are
  // not in the active load state are skipped.
  for (uint32_t i = 0; i < grid->GetDimension(); ++i) {
    for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cell->UpdateAllDecals();
    }
  }
}
