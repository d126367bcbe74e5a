/*
 * Turns mouse and key events into selecting, box selecting, moving, rotating and scaling.
 * m_interactionState holds the operation in progress, and SetInteractionState changes it, running
 * the end hooks of the state being left and then the begin hooks of the new one. A press picks the
 * state, OnMouseMove drives it through the virtual hooks, and the matching release returns it to
 * idle. OnMouseMove sets m_buttonDown on the first move after a press, which is how a release
 * tells a click from a drag. While the cursor is hidden for a drag, it wraps at the window edges
 * and is placed again at the end.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowRotationGizmo.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowScaleGizmo.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"

namespace {

// The high bit of GetKeyState is the key's down state as of the message being processed, not its
// toggle state.
bool EditModuleKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

NiMatrix3 EditModuleTranspose(const NiMatrix3& m) {
  NiMatrix3 t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.SetEntry(r, c, m.GetEntry(c, r));
  return t;
}

// The inverse of m, or a matrix of zeros when m has none.
NiMatrix3 EditModuleInverse(const NiMatrix3& m) {
  const auto e = [&m](int r, int c) { return m.GetEntry(r, c); };
  const float det = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
                    e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
                    e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
  NiMatrix3 inverse;
  // A singular matrix has to leave here, because the cofactors below are divided by det.
  if (det == 0.0f) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) inverse.SetEntry(r, c, 0.0f);
    return inverse;
  }
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Cofactor of (c, r) over the determinant.
      const int r0 = (c + 1) % 3, r1 = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
      // Taking the indices cyclically builds the cofactor's sign into the order of the products,
      // so no separate minus is needed. For r = 0, c = 1 this gives e(2,1) * e(0,2) - e(2,2) *
      // e(0,1), already negated.
      inverse.SetEntry(r, c, (e(r0, c0) * e(r1, c1) - e(r0, c1) * e(r1, c0)) / det);
    }
  }
  return inverse;
}

// Adds half a step away from zero and truncates. With spacing 8, 13 becomes 17 / 8, truncated to
// 2, so 16; -12 becomes -16 / 8 = -2, so -16. spacing must not be zero.
float EditModuleSnap(float c, float spacing) {
  const float half = spacing * 0.5f;
  return spacing * std::trunc(c > 0.0f ? (c + half) / spacing : (c - half) / spacing);
}

}  // namespace

// Only the pointer is kept, so the string has to outlive the module.
VLTRenderWindowEditModule::VLTRenderWindowEditModule(const char* name) : m_name(name) {}

VLTRenderWindowEditModule::~VLTRenderWindowEditModule() {
  // No registry row may point at a deleted module.
  UnregisterHotkeys(this);
  // The cursor is restored directly: from this destructor, SetDragCursorCaptured would reach only
  // the base versions of its virtual hooks.
  if (m_cursorCaptured) {
    while (ShowCursor(TRUE) < 0) {
    }
    ReleaseCapture();
  }
}

VLTRenderWindow* VLTRenderWindowEditModule::GetWindow() { return VLTRenderWindow::Get(); }

HWND VLTRenderWindowEditModule::WindowHandle() {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? window->GetWindow() : nullptr;
}

void VLTRenderWindowEditModule::RegisterHotkeys() { RegisterBaseHotkeys(this); }

void VLTRenderWindowEditModule::OnKeyUp(uint32_t virtualKey) {
  if (virtualKey == VK_SHIFT) m_shiftFlag = false;
}

// Returns true even without a window or camera rig, so the key counts as handled either way.
bool VLTRenderWindowEditModule::MoveCamera(float dx, float dy, float dz) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetCameraRig() == nullptr) return true;
  window->GetCameraRig()->Move(dx, dy, dz);
  window->OnCameraMoved();
  return true;
}

bool VLTRenderWindowEditModule::OnArrowUp() { return MoveCamera(0.0f, 2048.0f, 0.0f); }
bool VLTRenderWindowEditModule::OnArrowDown() { return MoveCamera(0.0f, -2048.0f, 0.0f); }
bool VLTRenderWindowEditModule::OnArrowLeft() { return MoveCamera(-2048.0f, 0.0f, 0.0f); }
bool VLTRenderWindowEditModule::OnArrowRight() { return MoveCamera(2048.0f, 0.0f, 0.0f); }
bool VLTRenderWindowEditModule::OnPageUp() { return MoveCamera(0.0f, 0.0f, 2048.0f); }
bool VLTRenderWindowEditModule::OnPageDown() { return MoveCamera(0.0f, 0.0f, -2048.0f); }

bool VLTRenderWindowEditModule::IsScalingKeyHeld() const { return m_scalingKeyHeld || IsScalingHotkeyHeld(); }

void VLTRenderWindowEditModule::GetPickPoint(const NiPick::Results& results, NiPoint3& point) {
  // With no hits, point keeps the value the caller gave it.
  if (results.GetValidCount() == 0) return;
  if (const NiPick::Record* record = results.GetAt(0)) point = record->GetIntersection();
}

// Entering the current state again does nothing: no hook runs and m_buttonDown keeps its value.
// The end hooks still see the old state and the begin hooks already see the new one.
void VLTRenderWindowEditModule::SetInteractionState(int32_t state, int32_t argument) {
  if (state == m_interactionState) return;
  switch (m_interactionState) {
    case kBoxSelecting:
      ReleaseCapture();
      EndBox();
      break;
    case kDragging:
      // The end hooks run only if the mouse moved during the operation. A press that never moved
      // has had its OnMoveBegin but gets no OnMoveEnd; rotating and scaling follow the same rule.
      if (m_buttonDown) {
        // A drag through the scale or rotation gizmo scaled or turned the selection.
        if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetScaleGizmo())
          OnScaleEnd(true);
        else if (m_gizmo != nullptr && m_gizmo == VLTRenderWindow::GetRotationGizmo())
          OnRotateEnd(true);
        OnMoveEnd();
      }
      break;
    case kRotating:
      if (m_buttonDown) OnRotateEnd(false);
      break;
    case kScaling:
      if (m_buttonDown) OnScaleEnd(false);
      break;
    default:
      break;
  }
  m_interactionState = state;
  switch (state) {
    case kBoxSelecting:
      if (HWND window = WindowHandle()) SetCapture(window);
      break;
    case kDragging:
      // The drag starts from the pick point stored by the latest mouse move, since the press
      // itself brings none.
      m_dragPoint = m_pickPoint;
      m_moveAccumulator = NiPoint3(0.0f, 0.0f, 0.0f);
      OnMoveBegin(argument);
      break;
    case kRotating:
      // Axis 0 with X held, 1 with Z, otherwise 2; X wins when both are down. OnMouseMove uses the
      // same mapping and must stay in step with it.
      OnRotateBegin(EditModuleKeyDown('X') ? 0 : EditModuleKeyDown('Z') ? 1 : 2);
      break;
    case kScaling:
      OnScaleBegin();
      break;
    default:
      break;
  }
  // Cleared only after the end hooks above have tested it. When a drag turns into scaling midway,
  // the next move sets it again, while the cursor stays hidden because only idle and box selecting
  // release it.
  m_buttonDown = false;
  if (state == kIdle || state == kBoxSelecting) SetDragCursorCaptured(false);
}

namespace {

// The window's client area in screen coordinates: the mouse positions the
// modules get are client points, so the cursor is put back in the same frame.
RECT ClientRectOnScreen(HWND window) {
  RECT rect{};
  if (window == nullptr) return rect;
  GetClientRect(window, &rect);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  // GetClientRect starts at (0, 0), so adding the corner's screen position is enough: an 800 by
  // 600 client area at (100, 200) becomes (100, 200) to (900, 800).
  OffsetRect(&rect, corner.x, corner.y);
  return rect;
}

}  // namespace

void VLTRenderWindowEditModule::SetDragCursorCaptured(bool capture) {
  if (!HidesCursorWhileDragging()) return;
  HWND window = WindowHandle();
  NiPoint3 centre;
  float radius = 0.0f;
  if (capture) {
    if (m_cursorCaptured) return;
    if (window != nullptr) SetCapture(window);
    GetCursorPos(&m_savedCursor);
    ShowCursor(FALSE);
    // Remembers where the selection was grabbed, relative to its centre, so that the cursor can
    // return to that spot after the selection has moved. FLT_MAX in x marks that there were no
    // bounds to measure from.
    if (GetSelectionBounds(centre, radius, false))
      m_dragCursorOffset = m_pickPoint - centre;
    else
      m_dragCursorOffset.x = FLT_MAX;
    m_cursorCaptured = true;
    return;
  }
  if (!m_cursorCaptured) return;
  // ShowCursor changes a counter and the cursor is visible only at zero or above, so it is raised
  // until it gets there.
  while (ShowCursor(TRUE) < 0) {
  }
  ReleaseCapture();
  const RECT rect = ClientRectOnScreen(window);
  const VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  const NiCamera* camera = renderWindow != nullptr ? renderWindow->GetViewCamera() : nullptr;
  if (GetSelectionBounds(centre, radius, false)) {
    if (m_dragCursorOffset.x < FLT_MAX) {
      float u = 0.0f, v = 0.0f;
      const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
      // The grabbed point is projected to fractions of the view. If it cannot be projected or lies
      // outside the view, the cursor goes to the middle of the client area instead.
      if (camera != nullptr && camera->WorldPtToScreenPt(centre + m_dragCursorOffset, u, v, 0.00001f) && u >= 0.0f &&
          u <= 1.0f && v >= 0.0f && v <= 1.0f) {
        // v grows upwards and screen y downwards, hence 1 - v. With the client area at (100, 200),
        // 800 by 600, u = 0.25 and v = 0.75 give (300, 350).
        SetCursorPos(rect.left + static_cast<int>(u * width), rect.top + static_cast<int>((1.0f - v) * height));
      } else {
        SetCursorPos(rect.left + width / 2, rect.top + height / 2);
      }
    }
  } else {
    SetCursorPos(m_savedCursor.x, m_savedCursor.y);
  }
  // Placing the cursor produces a mouse move of its own, which must not be taken for movement by
  // the user.
  m_ignoreNextMouseMove = true;
  m_cursorCaptured = false;
}

// Can be called twice in a row: a finished box selection calls it, and leaving the state calls it
// again with no band left.
void VLTRenderWindowEditModule::EndBox() {
  if (m_band != nullptr) m_band->Hide();
  m_band.reset();
  m_boxBegun = false;
  m_box = RECT{0, 0, 0, 0};
}

bool VLTRenderWindowEditModule::OnLeftButtonDown(int x, int y, NiAVObject* picked) {
  if (m_inputSuspended) return false;
  const int32_t component =
      m_gizmo != nullptr ? m_gizmo->GetComponentOf(picked) : VLTRenderWindowGizmo::kNoComponent;
  // A press on a gizmo component leaves the selection alone, so the gizmo acts on what is already
  // selected.
  if (component != VLTRenderWindowGizmo::kNoComponent) {
    // With Ctrl down the selection waits for the release, where OnLeftButtonUp toggles the object.
    m_gizmo->Activate(component);
  } else if (SelectsOnButtonDown() && !EditModuleKeyDown(VK_CONTROL)) {
    if (CanSelect(picked)) {
      // Pressing on an object that is already selected keeps the others selected, so the whole
      // group can be dragged.
      if (!IsSelected(picked)) ClearSelection(true);
      Select(picked);
    }
    OnSelectionChanged();
  }
  // A drag is offered first; a box selection starts only when BeginDrag declines.
  if (BeginDrag(x, y, picked)) {
    SetInteractionState(IsScalingKeyHeld() ? kScaling : kDragging);
    return true;
  }
  if (BeginBoxSelect(x, y, picked)) {
    SetInteractionState(kBoxSelecting);
    m_boxStart = POINT{x, y};
    const VLTRenderWindow* window = VLTRenderWindow::Get();
    const EditorSceneRoots* roots = window != nullptr ? window->GetSceneRoots() : nullptr;
    m_band = std::make_unique<RenderWindowRubberBand>(roots != nullptr ? static_cast<NiNode*>(roots->m_sceneRoot)
                                                                       : nullptr,
                                                      window != nullptr ? window->GetViewCamera() : nullptr);
    // The band is only anchored here and is shown on the first move, so a plain click draws no
    // box.
    m_band->SetAnchor(x, y);
    return true;
  }
  return false;
}

bool VLTRenderWindowEditModule::OnLeftButtonUp(int, int, NiAVObject* picked) {
  if (m_swallowNextLeftUp) {
    m_swallowNextLeftUp = false;
    return true;
  }
  // A press and release without movement is a click.
  if (m_interactionState != kRotating && !m_buttonDown) SetInteractionState(kIdle);
  switch (m_interactionState) {
    case kIdle: {
      // A click on the gizmo activates the component but returns false and leaves the selection as
      // it is.
      if (m_gizmo != nullptr && m_gizmo->GetComponentOf(picked) != VLTRenderWindowGizmo::kNoComponent) {
        m_gizmo->Activate(m_gizmo->GetComponentOf(picked));
        return false;
      }
      // A null pick passes this test, so a click on empty space clears the selection, and
      // overrides of IsSelected, Select and Deselect can be handed null.
      if (picked != nullptr && !CanSelect(picked)) return false;
      if (EditModuleKeyDown(VK_CONTROL)) {
        if (IsSelected(picked))
          Deselect(picked);
        else
          Select(picked);
      } else {
        ClearSelection(true);
        Select(picked);
      }
      OnSelectionChanged();
      return true;
    }
    case kBoxSelecting:
      if (m_boxBegun) {
        // Must come before EndBox, which zeroes m_box and destroys the band. Ctrl is passed as the
        // second argument and Alt as the third.
        SelectInBox(m_box, EditModuleKeyDown(VK_CONTROL), EditModuleKeyDown(VK_MENU));
        OnSelectionChanged();
        EndBox();
      }
      SetInteractionState(kIdle);
      return true;
    case kDragging:
    case kScaling:
      // Runs before the end hooks, which SetInteractionState calls on the next line. A press
      // without movement never gets here, as it was set to idle above.
      OnDragFinished();
      SetInteractionState(kIdle);
      return true;
    default:
      return false;
  }
}

bool VLTRenderWindowEditModule::CanAcceptDrop(const std::vector<QRNForm*>& forms) {
  // One droppable form is enough to accept the whole group, and TakeDrop then passes on the entire
  // group. OnDrop overrides can therefore receive forms of other types. An empty group is refused.
  for (QRNForm* form : forms) {
    if (form != nullptr && IsDroppableFormType(form->GetFormTypeByte())) return true;
  }
  return false;
}

bool VLTRenderWindowEditModule::OnRightButtonDown(int, int, NiAVObject*) {
  SetInteractionState(kRotating);
  return true;
}

bool VLTRenderWindowEditModule::OnRightButtonUp(int, int, NiAVObject*) {
  if (m_interactionState != kRotating) return false;
  // Read before the state change, which clears m_buttonDown.
  const bool moved = m_buttonDown;
  SetInteractionState(kIdle);
  return moved;
}

void VLTRenderWindowEditModule::OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint,
                                            NiAVObject* picked, uint32_t buttons) {
  // Lets a drag go on past the window's edge. In a client area 800 wide, x = -1 jumps to 795 and x
  // = 801 to 5; the inset of 5 keeps the cursor off the edge it lands at. The event that triggers
  // the jump is dropped along with its dx and dy, and so is the move the jump causes.
  if (m_cursorCaptured) {
    const RECT rect = ClientRectOnScreen(WindowHandle());
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int wrappedX = x, wrappedY = y;
    if (wrappedX < 0) wrappedX = width - 5;
    if (wrappedY < 0) wrappedY = height - 5;
    if (wrappedX > width) wrappedX = 5;
    if (wrappedY > height) wrappedY = 5;
    if (wrappedX != x || wrappedY != y) {
      m_ignoreNextMouseMove = true;
      SetCursorPos(rect.left + wrappedX, rect.top + wrappedY);
      return;
    }
  }
  if (m_ignoreNextMouseMove) {
    m_ignoreNextMouseMove = false;
    return;
  }
  // The pick point and the gizmo's hover are kept up to date even while input is suspended.
  m_pickPoint = pickPoint;
  if (m_gizmo != nullptr) m_gizmo->Hover(m_gizmo->GetComponentOf(picked));
  if (!m_inputSuspended) {
    if ((buttons & MK_LBUTTON) != 0) {
      // Moving, rotating and scaling need a selection, so losing it midway ends them; a box
      // selection may start from nothing.
      if (m_interactionState != kBoxSelecting && IsSelectionEmpty()) SetInteractionState(kIdle);
      // First move since the press or since a change of state. The cursor is hidden only now, so a
      // simple click never makes it vanish.
      if (!m_buttonDown) {
        if (m_interactionState != kIdle && m_interactionState != kBoxSelecting) SetDragCursorCaptured(true);
        m_buttonDown = true;
      }
      switch (m_interactionState) {
        case kBoxSelecting:
          if (m_band != nullptr) {
            if (!m_boxBegun) m_band->Show();
            m_band->Update(x, y);
          }
          m_boxBegun = true;
          // Ordered so that the box is valid whichever way it is drawn: from (300, 200) to (120,
          // 260) it is left 120, top 200, right 300, bottom 260.
          m_box = RECT{std::min<LONG>(m_boxStart.x, x), std::min<LONG>(m_boxStart.y, y),
                       std::max<LONG>(m_boxStart.x, x), std::max<LONG>(m_boxStart.y, y)};
          break;
        case kDragging:
          // Pressing or releasing a scaling key switches between moving and scaling in mid-drag.
          // The event that notices it only switches; the next one applies movement.
          if (IsScalingKeyHeld()) {
            SetInteractionState(kScaling);
          } else {
            OnMove(x, y, dx, dy, pickPoint, true, false);
            // Updated after OnMove, so during that call m_dragPoint still holds the previous
            // point.
            m_dragPoint = pickPoint;
            if (m_gizmo != nullptr) m_gizmo->UpdatePosition();
          }
          break;
        // The larger of the two movements decides, and up or left counts as positive: dx = -12, dy
        // = 5 gives 12, and dx = 3, dy = -8 gives 8.
        case kScaling:
          if (!IsScalingKeyHeld())
            SetInteractionState(kDragging);
          else if (IsSelectionEmpty())
            SetInteractionState(kIdle);
          else
            OnScale(std::abs(dx) > std::abs(dy) ? -dx : -dy);
          break;
        default:
          break;
      }
      return;
    }
    if ((buttons & MK_RBUTTON) != 0) {
      if (m_interactionState != kRotating) return;
      if (IsSelectionEmpty()) {
        SetInteractionState(kIdle);
        return;
      }
      // Makes OnRightButtonUp report movement and lets OnRotateEnd run.
      m_buttonDown = true;
      SetDragCursorCaptured(true);
      // The axis is read again on each move, so it can change during a turn, while OnRotateBegin
      // was told only the one held at the press.
      if (EditModuleKeyDown('X'))
        OnRotate(0, dy);
      else if (EditModuleKeyDown('Z'))
        OnRotate(1, dx);
      else
        OnRotate(2, dx);
      if (m_gizmo != nullptr) m_gizmo->UpdatePosition();
      return;
    }
  }
  // Reached when neither button is down or input is suspended, so the cursor does not stay hidden
  // if no release arrived.
  if (m_cursorCaptured) SetDragCursorCaptured(false);
}

void VLTRenderWindowEditModule::SnapToGrid(NiPoint3& point, float spacing, uint32_t referenceHandle) {
  // Zero spacing means no snapping and would otherwise be a division by zero.
  if (spacing == 0.0f) return;
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (referenceHandle != 0)
    reference = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(referenceHandle));
  NiMatrix3 rotation;
  NiPoint3 origin(0.0f, 0.0f, 0.0f);
  // A handle that no longer resolves falls back to snapping along the world axes.
  if (reference) {
    const QRNPoint3& position = reference->GetPosition();
    origin = NiPoint3(position.x, position.y, position.z);
    rotation = reference->GetRotationMatrix();
    point = EditModuleTranspose(rotation) * (point - origin);
  }
  point = NiPoint3(EditModuleSnap(point.x, spacing), EditModuleSnap(point.y, spacing), EditModuleSnap(point.z, spacing));
  // Exactly undoes the transform above, since the inverse of a transpose is the transpose of the
  // inverse. For an unrotated reference at x = 100 and spacing 64, x = 230 is 130 in its frame,
  // snaps to 128 and returns as 228; the world grid would give 256.
  if (reference) point = EditModuleTranspose(EditModuleInverse(rotation)) * point + origin;
}

bool VLTRenderWindowEditModule::IsLoadedLandGeometry(const NiAVObject* object) {
  if (object == nullptr || object->GetParent() == nullptr) return false;
  const NiAVObject* grandparent = object->GetParent()->GetParent();
  QRN* world = QRN::GetSingletonOrNull();
  GridCellArray* grid = world != nullptr ? world->GetGrid() : nullptr;
  if (grandparent == nullptr || grid == nullptr) return false;
  const uint32_t dimension = grid->GetDimension();
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL** slot = grid->GetCellSlot(i, j);
      NiNode* root = slot != nullptr && *slot != nullptr ? (*slot)->Get3D() : nullptr;
      // Child 2 is read only from roots with at least three children; cells without a 3D root are
      // skipped.
      if (root == nullptr || root->GetArrayCount() < 3) continue;
      if (root->GetAt(2) == grandparent) return true;
    }
  }
  return false;
}
