#pragma once
// VLTRenderWindowReferenceEditModule: the render window's default edit
// module, with which the user works on placed references: it decides what
// is picked and selected, deletes the selection, opens a reference's dialog
// on double-click, moves, nudges, rotates and scales the selection
// (VLTRenderWindowReferenceTransforms.cpp), picks the snap reference, drags
// physical objects with a spring while Alt is held and registers 25 hotkeys
// of its own after the base rows. It also runs as an overlay over another
// module, when it hands control back instead of changing the selection.
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXSystem/QXPointerHandle.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowNamedEditModuleFactory.h"

class QRNForm;
class QRNObjectREFR;
class VLTRenderWindowSelection;

class VLTRenderWindowReferenceEditModule : public VLTRenderWindowEditModule {
 public:
  static constexpr const char* kName = "ReferenceEditModule";
  // The context menu's commands.
  static constexpr uint32_t kCommandEdit = 250;
  static constexpr uint32_t kCommandCut = 251;
  static constexpr uint32_t kCommandCopy = 40410;
  static constexpr uint32_t kCommandDuplicate = 40432;
  static constexpr uint32_t kCommandSelectEnableStateChildren = 40436;
  static constexpr uint32_t kCommandPaste = 40613;
  static constexpr uint32_t kCommandPasteInPlace = 41513;
  // The distance (world units) at which a grabbed body is held before it is hit.
  static constexpr float kDefaultGrabDistance = 1024.0f;

  explicit VLTRenderWindowReferenceEditModule(VLTRenderWindow* window);
  ~VLTRenderWindowReferenceEditModule() override;

  void AddContextMenuItems(HMENU menu, NiAVObject* picked) override;
  void RegisterHotkeys() override;
  bool OnArrowUp() override;
  bool OnArrowDown() override;
  bool OnArrowLeft() override;
  bool OnArrowRight() override;
  bool OnPageUp() override;
  bool OnPageDown() override;
  bool OnLeftButtonDown(int x, int y, NiAVObject* picked) override;
  bool OnLeftButtonUp(int x, int y, NiAVObject* picked) override;
  bool OnLeftButtonDoubleClick(int x, int y, NiAVObject* picked) override;
  void OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, NiAVObject* picked,
                   uint32_t buttons) override;
  bool IsDroppableFormType(uint8_t formType) override;
  bool HandleCommand(uint32_t command) override;
  float GetFramingDistanceFactor() override { return 3.25f; }
  NiPick::Record* GetPickTarget(const NiPick::Results& results) override;
  bool CanSelect(NiAVObject* object) override;
  void ClearSelection(bool notify) override;
  void Deselect(NiAVObject* object) override;
  NiAVObject* GetSelectionRoot() override;
  bool IsSelected(NiAVObject* object) override;
  bool IsSelectionEmpty() override;
  void Select(NiAVObject* object) override;
  void SelectInBox(const RECT& box, bool additive, bool alt) override;
  void OnDragFinished() override;
  void OnSelectionChanged() override;
  // Puts the gizmo of the manipulation mode on the selection (rotate: the
  // rotation gizmo, at the selection's centre for several references;
  // translate: the translation gizmo; scale: the scale gizmo, or the
  // primitive gizmo on a primitive).
  void RefreshGizmo() override;
  bool GetSelectionBounds(NiPoint3& centre, float& radius, bool withoutLinkLines) override;
  bool IsClipboardEmpty() override;
  void ClearClipboard() override;
  void Copy() override;
  void Cut() override;
  void DeleteSelection() override;
  void Paste(bool inPlace) override;
  // Forms dropped along the ray become references at its first hit (with
  // "bPlaceCreatedRefsAtTarget:General"), else in front of the camera;
  // dropped references move into the shown cell or worldspace.
  void OnDrop(const std::vector<QRNForm*>& forms, const NiPoint3& origin, const NiPoint3& direction) override;
  // A copy of the reference at its position + offset, in the cell there,
  // named after it ("%s%03d"); the null handle for anything but a reference
  // with a base object.
  QXPointerHandle<QRNObjectREFR> DuplicateReference(const QXPointerHandle<QRNObjectREFR>& handle,
                                                    const QRNPoint3& offset);
  // The same inside one paste, whose names are counted on from where the last copy's ended.
  QXPointerHandle<QRNObjectREFR> DuplicateReference(const QXPointerHandle<QRNObjectREFR>& handle,
                                                    const QRNPoint3& offset,
                                                    std::unordered_map<std::string, uint64_t>* counted);
  // Asks first, then moves the clipboard's references (those the user may
  // change) into the cells at their positions; empties the undo history.
  void MoveClipboardReferences(bool inPlace);
  // Moves the reference by offset into the shown interior, else the current
  // worldspace's cell there, and selects it; without such a cell it warns
  // and stays.
  void MoveReferenceToCell(const QXPointerHandle<QRNObjectREFR>& handle, const QRNPoint3& offset);
  bool BeginBoxSelect(int x, int y, NiAVObject* picked) override;
  bool BeginDrag(int x, int y, NiAVObject* picked) override;
  void OnMoveBegin(int32_t forced) override;
  void OnMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint, bool scaleBySpeed, bool forced) override;
  void OnMoveEnd() override;
  void OnRotateBegin(int32_t axis) override;
  void OnRotate(int32_t axis, int delta) override;
  void OnRotateEnd(bool viaGizmo) override;
  void OnScaleBegin() override;
  void OnScale(int steps) override;
  void OnScaleByVector(const NiPoint3& vector) override;
  void OnScaleEnd(bool viaGizmo) override;
  void OnObjectJoinedMove(NiAVObject* object) override;
  void ActivatePicked(NiAVObject* picked) override;

  // F: each selected reference the user may change falls (or rises) by the
  // smallest gap of at least 0.1 below its lowest points (the land where
  // nothing is hit, outside only); undoable.
  void DropSelectionToGround();
  // One reference of DropSelectionToGround; false when it stays.
  bool DropReferenceToGround(const QXPointerHandle<QRNObjectREFR>& handle, VLTRenderWindow& window);
  // Alt+G: the selection rises by "fRaiseObjectDistance:General" (3.0); one undo record.
  void RaiseSelection();

  // Ends a physics grab: the spring leaves its world, grabDistance returns
  // to 1024 and the grabbed reference is forgotten.
  void ReleaseGrab();
  // Alt+click with the simulation on: a spring on the dynamic body under the
  // cursor (client point), held grabDistance along the ray.
  void StartGrab(int x, int y);
  // The held spring's target follows the cursor at grabDistance.
  void MoveGrab(int x, int y);
  bool IsGrabbing() const { return m_grabbing; }
  float GetGrabDistance() const { return m_grabDistance; }
  phxMouseSpringAction* GetGrabSpring() const { return m_grabSpring; }
  uint32_t GetGrabbedReference() const { return m_grabbedReference; }

  // Starts picking the snap reference (nothing when a pick runs already):
  // the next left-button-up or double-click chooses the reference under
  // the cursor, or none.
  void BeginSnapReferencePick();
  bool IsPickingSnapReference() const { return IsInputSuspended(); }
  // The program-wide snap reference (a handle; 0 for none).
  static uint32_t GetSnapReference();
  static void SetSnapReference(uint32_t handle);

  // The distance from the camera to moveCentre, times "fObj Move:Movement", over 300.
  float GetMoveSpeedFactor() const;
  // The drag speed g of one step (scaleBySpeed: by GetMoveSpeedFactor).
  float GetDragSpeed(bool scaleBySpeed) const;
  // Adds delta to the move and places every selected reference (grid
  // snapping by the first selected one).
  void TranslateSelection(const NiPoint3& delta);
  // A forced free-drag step of (dx, dy) screen units without grid snapping.
  void NudgeSelection(int dx, int dy);
  // A move by exactly delta world units without grid snapping.
  void NudgeSelectionBy(const NiPoint3& delta);
  // Puts every selected position on whole spacing units of the snap
  // reference's frame while grid snapping is on.
  void ResnapSelectionPositions(float spacing);
  // Puts the reference's angle about the last rotation axis on the angle
  // grid (relative to the snap reference) while angle snapping is on.
  void SnapReferenceRotation(const QXPointerHandle<QRNObjectREFR>& handle);
  // Sets the reference's angles, its 3D's rotation and the marker updates.
  void ApplyReferenceAngles(QRNObjectREFR* reference, const NiPoint3& angles);
  // Resizes the first selected reference's primitive by the primitive
  // gizmo's drag direction (in the reference's own axes): the dragged face
  // moves, the opposite one stays; grid snapped when the box lies on the
  // snap reference's axes.
  void ResizePrimitive(const NiPoint3& vector);
  // Re-projects the directional materials of the selected statics.
  void UpdateDirectionalMaterials();
  // Zeroes the selection's angles (undoable).
  void ResetSelectionRotation();
  // Resnaps the selection's positions and angles (undoable).
  void ResnapSelection();

  int32_t GetRotateAxis() const { return m_rotateAxis; }
  float GetRotateAccumulator() const { return m_rotateAccumulator; }
  const NiPoint3& GetMoveCentre() const { return m_moveCentre; }
  const NiPoint3& GetPrimitiveCentre() const { return m_primitiveCentre; }
  const NiPoint3& GetPrimitiveHalfSize() const { return m_primitiveHalfSize; }
  bool IsGizmoPicked() const { return m_gizmoPicked; }
  VLTRenderWindowSelection* GetClipboard() const { return m_clipboard.get(); }

 private:
  // The reference of the window's selection at the front, or null.
  static QRNObjectREFR* FirstSelected();
  // The step matrix of a turn by angle (radians) about axis (0 X, 1 Y, 2 Z).
  static NiMatrix3 RotationStep(int32_t axis, float angle);
  // Moves reference to target with the updates that follow a move.
  void PlaceReference(QRNObjectREFR* reference, const NiPoint3& target);
  void RotateGroup(int32_t axis, NiMatrix3 step);
  void RotateSingle(QRNObjectREFR* reference, int32_t axis, const NiMatrix3& step);
  // SnapReferenceRotation for each selected reference with a one-degree step.
  void SnapSelectionToWholeDegrees();
  // Detaches the gizmo of the manipulation mode (attaches it with no target).
  void DetachModeGizmo();
  // Selection changes made while this module is an overlay only end it.
  bool EndOverlayInstead();
  void RebuildDecals();

  std::unique_ptr<VLTRenderWindowSelection> m_clipboard;
  int32_t m_rotateAxis = 0;
  float m_rotateAccumulator = 0.0f;
  NiPoint3 m_moveCentre{0.0f, 0.0f, 0.0f};
  bool m_firstRotateStep = false;
  NiPoint3 m_primitiveCentre{0.0f, 0.0f, 0.0f};
  NiPoint3 m_primitiveHalfSize{0.0f, 0.0f, 0.0f};
  bool m_grabbing = false;
  NiPointer<phxMouseSpringAction> m_grabSpring;
  float m_grabDistance = kDefaultGrabDistance;
  uint32_t m_grabbedReference = 0;
  // Reference handle -> its position when the move began, per selected
  // reference (also those without 3D).
  std::unordered_map<uint32_t, NiPoint3> m_moveOffsets;
};

// Makes the reference edit module; the render window's default module.
class VLTRenderWindowReferenceEditModuleFactory : public VLTRenderWindowNamedEditModuleFactory {
 public:
  VLTRenderWindowReferenceEditModuleFactory()
      : VLTRenderWindowNamedEditModuleFactory(VLTRenderWindowReferenceEditModule::kName) {}
  VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const override;
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return true; }
  static const VLTRenderWindowReferenceEditModuleFactory& Get();
};
