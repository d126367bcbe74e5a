#pragma once
// VLTRenderWindowEditModule: the base of the render window's edit modules
// (reference, landscape, navmesh, primitive editing). Every mouse event, key
// and pick question that concerns editing goes to the active module. The base
// runs the generic interaction (click to select, box select, drag, right-drag
// rotate, scale while a scaling key is held, the hidden-cursor drag with
// wrap-around); subclasses decide what is selectable and what a drag does
// through the virtual slots, whose base answers do nothing. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Win32/Win32Window.h"

class NiAVObject;
class QRNForm;
class QRNObjectCELL;
class RenderWindowRubberBand;
class VLTRenderWindow;
class VLTRenderWindowGizmo;

class VLTRenderWindowEditModule {
 public:
  // Interaction states (1 is never used).
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kBoxSelecting = 2;
  static constexpr int32_t kDragging = 3;
  static constexpr int32_t kRotating = 4;
  static constexpr int32_t kScaling = 5;

  explicit VLTRenderWindowEditModule(const char* name);
  virtual ~VLTRenderWindowEditModule();
  VLTRenderWindowEditModule(const VLTRenderWindowEditModule&) = delete;
  VLTRenderWindowEditModule& operator=(const VLTRenderWindowEditModule&) = delete;

  const char* GetName() const { return m_name; }
  // The render window the module works in (the program's), or null.
  static VLTRenderWindow* GetWindow();
  // Ends an interactive operation in progress.
  virtual void EndInteraction() {}
  // Refreshes what the module shows (after a search and replace).
  virtual void Refresh() {}

  // Registers the module's hotkey rows: the base registers the 50 base
  // rows (the manager, after every switch).
  virtual void RegisterHotkeys();
  // Window events; x and y are client coordinates, picked is the scene
  // object under the cursor (or null). True: the event was handled.
  virtual void OnKeyUp(uint32_t virtualKey);
  // The arrow and Page keys: the base moves the camera (and its anchor) by
  // 2048 units along the world's Y, X and Z axes; true.
  virtual bool OnArrowUp();
  virtual bool OnArrowDown();
  virtual bool OnArrowLeft();
  virtual bool OnArrowRight();
  virtual bool OnPageUp();
  virtual bool OnPageDown();
  virtual bool OnLeftButtonDown(int x, int y, NiAVObject* picked);
  virtual bool OnLeftButtonUp(int x, int y, NiAVObject* picked);
  virtual bool OnLeftButtonDoubleClick(int, int, NiAVObject*) { return false; }
  virtual bool OnRightButtonDown(int x, int y, NiAVObject* picked);
  // True when the mouse moved while rotating: no context menu.
  virtual bool OnRightButtonUp(int x, int y, NiAVObject* picked);
  // buttons: the message's MK_LBUTTON and MK_RBUTTON bits.
  virtual void OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, NiAVObject* picked,
                           uint32_t buttons);
  // The context menu (resource 267) is about to be shown.
  virtual void AddContextMenuItems(HMENU, NiAVObject*) {}
  virtual bool HandleCommand(uint32_t) { return false; }
  // Whether forms of the type may be dropped on the render window.
  virtual bool IsDroppableFormType(uint8_t) { return false; }
  // The drop query: true when any dragged form's type is droppable.
  virtual bool CanAcceptDrop(const std::vector<QRNForm*>& forms);
  // A drop of forms along the ray (origin, direction: the camera's ray
  // through the drop point, world units); the base does nothing.
  virtual void OnDrop(const std::vector<QRNForm*>&, const NiPoint3&, const NiPoint3&) {}

  // Rounds each coordinate of point to the nearest multiple of spacing
  // (halves away from zero); with a live reference handle in that
  // reference's frame.
  virtual void SnapToGrid(NiPoint3& point, float spacing, uint32_t referenceHandle);
  virtual bool NeedsContinuousRender() { return true; }
  virtual bool SupportsInteriorCells() { return true; }
  virtual float GetFramingDistanceFactor() { return 0.0f; }

  // Picking: the hit the module takes from a pick's results (null: none),
  // the point it takes when there is none (the nearest hit's), and whether
  // the pick skips application-culled objects.
  virtual NiPick::Record* GetPickTarget(const NiPick::Results&) { return nullptr; }
  virtual void GetPickPoint(const NiPick::Results& results, NiPoint3& point);
  virtual bool GetPickOption() { return true; }

  // Selection.
  virtual bool CanSelect(NiAVObject*) { return false; }
  virtual void ClearSelection(bool) {}
  virtual void Deselect(NiAVObject*) {}
  virtual NiAVObject* GetSelectionRoot() { return nullptr; }
  virtual bool IsSelected(NiAVObject*) { return false; }
  virtual bool IsSelectionEmpty() { return true; }
  virtual void Select(NiAVObject*) {}
  // The end of a box selection: additive when Ctrl was down.
  virtual void SelectInBox(const RECT&, bool, bool) {}
  virtual void OnDragFinished() {}
  virtual void OnSelectionChanged() {}
  // Puts the gizmo the module shows back on its selection (after undo, redo and mode changes).
  virtual void RefreshGizmo() {}
  virtual bool SelectsOnButtonDown() { return false; }
  virtual bool GetSelectionBounds(NiPoint3&, float&, bool) { return false; }

  // Clipboard.
  virtual bool IsClipboardEmpty() { return true; }
  virtual void ClearClipboard() {}
  virtual void Copy() {}
  virtual void Cut() {}
  virtual void DeleteSelection() {}
  virtual void Paste(bool) {}

  // Interaction steps.
  virtual bool BeginBoxSelect(int, int, NiAVObject*) { return false; }
  virtual bool BeginDrag(int, int, NiAVObject*) { return false; }
  virtual void OnMoveBegin(int32_t) {}
  virtual void OnMove(int, int, int, int, const NiPoint3&, bool, bool) {}
  virtual void OnMoveEnd() {}
  virtual void OnRotateBegin(int32_t) {}
  virtual void OnRotate(int32_t, int) {}
  virtual void OnRotateEnd(bool) {}
  virtual void OnScaleBegin() {}
  virtual void OnScale(int) {}
  virtual void OnScaleByVector(const NiPoint3&) {}
  virtual void OnScaleEnd(bool) {}
  virtual void ActivatePicked(NiAVObject*) {}
  virtual void OnSaveBegin() {}
  virtual void OnSaveEnd() {}
  virtual void OnCellChanged(QRNObjectCELL*) { ClearSelection(true); }
  virtual bool IsManipulating() { return m_interactionState > kBoxSelecting; }
  virtual bool HidesCursorWhileDragging() { return true; }
  virtual void OnObjectJoinedMove(NiAVObject*) {}

  // Leaves the current interaction state (its end operations) and enters
  // state (its begin operations; argument goes to OnMoveBegin).
  void SetInteractionState(int32_t state, int32_t argument = 0);
  int32_t GetInteractionState() const { return m_interactionState; }
  // Hides the cursor and captures the mouse for a drag, or shows it again
  // over the point of the selection it was over when the drag began.
  void SetDragCursorCaptured(bool capture);
  bool IsCursorCaptured() const { return m_cursorCaptured; }
  // While suspended, presses are not handled and moves do nothing.
  void SetInputSuspended(bool suspended) { m_inputSuspended = suspended; }
  bool IsInputSuspended() const { return m_inputSuspended; }
  void SetSwallowNextLeftUp(bool swallow) { m_swallowNextLeftUp = swallow; }
  // Whether one of the scaling hotkeys is held (set by the hotkeys).
  // Held also while one of the four scaling hotkeys is held.
  void SetScalingKeyHeld(bool held) { m_scalingKeyHeld = held; }
  // What a scaling drag changes, set by the four scaling keys: 1 the
  // reference's scale, 2 a light's fade, 3 a light's field of view, 4 a
  // light's shadow depth bias; 0 before any was pressed.
  void SetScalingTarget(int32_t target) { m_scalingTarget = target; }
  int32_t GetScalingTarget() const { return m_scalingTarget; }
  bool IsScalingKeyHeld() const;
  // The rectangle of a box selection, in client coordinates, and the band
  // drawn over the scene that selects what lies inside it (made over the
  // render window's scene root and camera for each box selection; null
  // outside one).
  bool IsBoxBegun() const { return m_boxBegun; }
  const RECT& GetBox() const { return m_box; }
  RenderWindowRubberBand* GetSelectionBand() const { return m_band.get(); }
  const NiPoint3& GetStoredPickPoint() const { return m_pickPoint; }
  bool IsButtonDown() const { return m_buttonDown; }
  void SetButtonDown(bool down) { m_buttonDown = down; }

  // Gizmos. Each attach puts the gizmo under the render window's object
  // root when a target is given and detaches it otherwise; the module's
  // gizmo becomes it when it was attached, else none.
  // The primitive gizmo on target, aligned to it; the module's gizmos then take the target's rotation.
  void AttachPrimitiveGizmo(NiAVObject* target);
  // The rotation gizmo on target.
  void AttachRotationGizmo(NiAVObject* target);
  // The rotation gizmo at point, with no target (a turn about a point, such as the centre of several objects).
  void AttachRotationGizmoAt(const NiPoint3& point);
  void AttachTranslationGizmo(NiAVObject* target);
  // The scale gizmo on target; it always shows world axes, so the module switches to world-aligned gizmos.
  void AttachScaleGizmo(NiAVObject* target);
  // 0 select, 1 rotate, 2 translate, 3 scale: a change detaches the four gizmos and refreshes.
  void SetManipulationMode(int32_t mode);
  int32_t GetManipulationMode() const { return m_manipulationMode; }
  // 1 world axes, 0 the target's; nothing while the scale gizmo is attached.
  void SetGizmoOrientation(int32_t worldAligned);
  int32_t GetGizmoWorldAligned() const { return m_gizmoWorldAligned; }
  // The gizmo attached (one of the render window's four, not owned), or null.
  VLTRenderWindowGizmo* GetGizmo() const { return m_gizmo; }
  // The first hit of results on a component of the attached gizmo, or null.
  NiPick::Record* FindGizmoHit(const NiPick::Results& results) const;

  // True when object is the land geometry of a cell of the loaded grid: its
  // grandparent is child 2 of that cell's 3D root.
  static bool IsLoadedLandGeometry(const NiAVObject* object);

 protected:
  bool m_shiftFlag = false;
  bool m_moveUndoRecorded = false;
  bool m_gizmoPicked = false;
  NiPoint3 m_dragPoint{0.0f, 0.0f, 0.0f};
  NiPoint3 m_moveAccumulator{0.0f, 0.0f, 0.0f};
  VLTRenderWindowGizmo* m_gizmo = nullptr;
  int32_t m_manipulationMode = 0;
  int32_t m_gizmoWorldAligned = 0;

 private:
  // Attaches gizmo under the object root (target given) or detaches it; the module's gizmo follows.
  bool AttachGizmo(VLTRenderWindowGizmo* gizmo, NiAVObject* target);
  // The module's gizmo is none or the translation, rotation or primitive gizmo.
  bool HasOrientableGizmo() const;
  static HWND WindowHandle();
  void EndBox();
  bool MoveCamera(float dx, float dy, float dz);

  const char* m_name;
  std::unique_ptr<RenderWindowRubberBand> m_band;
  bool m_buttonDown = false;
  int32_t m_interactionState = kIdle;
  NiPoint3 m_pickPoint{0.0f, 0.0f, 0.0f};
  bool m_inputSuspended = false;
  bool m_swallowNextLeftUp = false;
  bool m_ignoreNextMouseMove = false;
  bool m_scalingKeyHeld = false;
  int32_t m_scalingTarget = 0;
  NiPoint3 m_dragCursorOffset{0.0f, 0.0f, 0.0f};
  POINT m_savedCursor{0, 0};
  bool m_cursorCaptured = false;
  bool m_boxBegun = false;
  POINT m_boxStart{0, 0};
  RECT m_box{0, 0, 0, 0};
};
