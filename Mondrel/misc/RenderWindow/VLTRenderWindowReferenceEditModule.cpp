/*
 * Lets the user pick, select, delete, open and physically drag placed references in the render
 * window. Mouse events arrive with a picked scene node, which is mapped to its owning reference
 * and then to a handle; the selection itself belongs to the window, and this module changes it and
 * then re-places the gizmo to match. Deleting runs as a fixed sequence around the undo record, the
 * link line batch and the Cell View. Two special mouse states cut in before the base class
 * handling: picking a snap reference, flagged by suspended input, and the physics grab, flagged by
 * m_grabbing.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/EditModuleCommands.h"
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"
#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"
#include "Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPalette.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorldM.h"
#include "Platform/Havok/hkpRigidBody.h"

namespace {

using ReferenceHandle = QXPointerHandle<QRNObjectREFR>;

// The grab's spring: damping, elasticity, the body's damping and the largest pull.
SettingT<INISettingCollection> g_referenceGrabSpringDamping(0.98f, "fSD:HAVOK");
// All four values are read in StartGrab when the spring is made, so a changed setting shows from
// the next grab on, not in the one running.
SettingT<INISettingCollection> g_referenceGrabSpringElasticity(0.3f, "fSE:HAVOK");
SettingT<INISettingCollection> g_referenceGrabObjectDamping(0.9f, "fOD:HAVOK");
SettingT<INISettingCollection> g_referenceGrabMaxForce(1000.0f, "fRF:HAVOK");

// A null reference gives a default-constructed handle, so the result of ReferenceEditOwnerOf can
// be passed straight in without a check.
ReferenceHandle ReferenceEditHandleOf(QRNObjectREFR* reference) {
  ReferenceHandle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// Goes from a scene node to the reference it belongs to. Null comes back for a null node and for
// nodes that no reference owns, such as land, so callers must test the result.
QRNObjectREFR* ReferenceEditOwnerOf(NiAVObject* object) {
  return object != nullptr ? QRNObjectREFR::FindForNode(object) : nullptr;
}

// The high bit of GetKeyState means the key is held; the mask drops the low bit, which only tells
// the toggle state.
bool ReferenceEditKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Tested in DeleteSelection after SetDeleted, so a reference is marked altered only if the
// deletion really set the flag.
constexpr uint32_t kReferenceEditDeletedFlag = 0x20;
// The window's cursors shown while the snap reference is picked: 276 over an object, 278 elsewhere.
constexpr int kReferenceEditCursorOverObject = 4;
constexpr int kReferenceEditCursorPicking = 5;

// The markers that are never deleted, with the box each one gives.
struct ReferenceEditMarkerBox {
  // One protected base object with the message box shown when the user tries to delete a reference
  // to it.
  BuiltInForm base;
  const char* text;
  const char* caption;
};
// DeleteSelection walks this table for each selected reference and stops at the first match, so
// another protected marker needs only a new row here.
const ReferenceEditMarkerBox kReferenceEditMarkerBoxes[] = {
    {BuiltInForm::DoorMarker,
     "You are not allowed to delete DoorMarkers.\r\nIf you want to get rid of this uncheck\r\nthe teleport button on "
     "the door.",
     "Door Marker Warning"},
    {BuiltInForm::TravelMarker,
     "You are not allowed to delete TravelMarkers.\r\nIf you want to get rid of this remove\r\nthe travel service on "
     "the owner.",
     "Travel Marker Warning"},
};

}  // namespace

// The clipboard is a selection object of its own, apart from the window's. The window argument is
// not kept; methods ask GetWindow() when they need it and cope with null.
VLTRenderWindowReferenceEditModule::VLTRenderWindowReferenceEditModule(VLTRenderWindow*)
    : VLTRenderWindowEditModule(kName), m_clipboard(std::make_unique<VLTRenderWindowSelection>()) {}

VLTRenderWindowReferenceEditModule::~VLTRenderWindowReferenceEditModule() {
  // The clipboard's references were never highlighted by it.
  m_clipboard->Clear(false);
  // A grab may still be running at this point, and its spring has to leave the physics world
  // before the module is gone.
  ReleaseGrab();
}

// The new module is handed over as a raw pointer and the factory keeps no copy, so the caller has
// to take ownership.
VLTRenderWindowEditModule* VLTRenderWindowReferenceEditModuleFactory::Create(VLTRenderWindow* window) const {
  return new VLTRenderWindowReferenceEditModule(window);
}

const VLTRenderWindowReferenceEditModuleFactory& VLTRenderWindowReferenceEditModuleFactory::Get() {
  static const VLTRenderWindowReferenceEditModuleFactory factory;
  return factory;
}

// The snap reference lives in the editor preferences as a raw handle value, not in the module, so
// it outlasts a module instance. BeginSnapReferencePick stores 0 to clear it.
uint32_t VLTRenderWindowReferenceEditModule::GetSnapReference() { return EditorPreferences::Get().snapReference; }

void VLTRenderWindowReferenceEditModule::SetSnapReference(uint32_t handle) {
  EditorPreferences::Get().snapReference = handle;
}

QRNObjectREFR* VLTRenderWindowReferenceEditModule::FirstSelected() {
  VLTRenderWindow* window = GetWindow();
  return window != nullptr ? window->GetSelection().GetFirstReference() : nullptr;
}

// Returns true if an overlay module was there and has been asked to end. Select and Deselect then
// treat the click as used up and leave the selection alone; ClearSelection ignores the result
// because it clears in either case.
bool VLTRenderWindowReferenceEditModule::EndOverlayInstead() {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  if (manager.GetOverlayModule() == nullptr) return false;
  manager.RequestEndOverlay();
  return true;
}

// ---- Context menu and commands ----

void VLTRenderWindowReferenceEditModule::AddContextMenuItems(HMENU menu, NiAVObject* picked) {
  if (menu == nullptr) return;
  const bool clipboard = !IsClipboardEmpty();
  const bool selection = !IsSelectionEmpty();
  QRNObjectREFR* owner = ReferenceEditOwnerOf(picked);
  const ExtraEnableStateChildren* children = owner != nullptr ? owner->GetExtraDataList().GetEnableStateChildren() : nullptr;
  struct Item {
    uint32_t command;
    const char* text;
    bool enabled;
  };
  // The paste entries depend on the clipboard and the next four on the selection, but the last one
  // depends on the object under the cursor, which need not be selected. Entries that don't apply
  // are greyed rather than left out, so the menu keeps its order.
  const Item items[] = {
      {kCommandPaste, "粘贴", clipboard},
      {kCommandPasteInPlace, "粘贴到地点", clipboard},
      {kCommandEdit, "编辑", selection},
      {kCommandCopy, "复制", selection},
      {kCommandCut, "剪切", selection},
      {kCommandDuplicate, "创建副本", selection},
      {kCommandSelectEnableStateChildren, "选择启用子状态 ", children != nullptr && !children->IsEmpty()},
  };
  for (const Item& item : items) {
    // Position -1 together with MF_BYPOSITION appends at the end, so the items follow whatever the
    // menu already holds, in table order.
    InsertMenuA(menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                item.command, item.text);
  }
}

// Edit and the enable state children work on the object that was right-clicked, looked up again
// from the window here; the other commands take no object and work through the clipboard methods.
bool VLTRenderWindowReferenceEditModule::HandleCommand(uint32_t command) {
  VLTRenderWindow* window = GetWindow();
  switch (command) {
    case kCommandEdit:
      if (window != nullptr) ActivatePicked(window->GetRightClickedObject());
      break;
    case kCommandCut:
      Cut();
      break;
    case kCommandCopy:
      Copy();
      break;
    // A duplicate is a copy followed by the same Paste(true) that pasting in place uses.
    case kCommandDuplicate:
      Copy();
      Paste(true);
      break;
    case kCommandSelectEnableStateChildren: {
      QRNObjectREFR* owner = window != nullptr ? ReferenceEditOwnerOf(window->GetRightClickedObject()) : nullptr;
      const ExtraEnableStateChildren* children =
          owner != nullptr ? owner->GetExtraDataList().GetEnableStateChildren() : nullptr;
      // Children can only be found through a window and an owner, so past this test the window
      // pointer is known to be non-null and the loop below uses it unchecked.
      if (children == nullptr) break;
      // The handles are copied out first so that selecting doesn't run while the reference's extra
      // data list is being walked.
      std::vector<uint32_t> handles;
      for (uint32_t handle : children->GetHandles()) handles.push_back(handle);
      for (uint32_t handle : handles) window->SelectReference(ReferenceHandle(handle), true);
      OnSelectionChanged();
      break;
    }
    case kCommandPaste:
      Paste(false);
      break;
    case kCommandPasteInPlace:
      Paste(true);
      break;
    default:
      break;
  }
  return false;
}

// Works as a list of exceptions: a form type not named here is accepted, so a new type that must
// not be dropped into the window has to be added.
bool VLTRenderWindowReferenceEditModule::IsDroppableFormType(uint8_t formType) {
  switch (formType) {
    case 20:  // LTEX
    case 21:  // ENCH
    case 22:  // SPEL
    case 37:  // GRAS
    case 44:  // LVLN
    case 53:  // LVLI
    case 85:  // EFSH
    case 87:  // EXPL
    case 96:  // CAMS
      return false;
    default:
      return true;
  }
}

// ---- Picking and selection ----

NiPick::Record* VLTRenderWindowReferenceEditModule::GetPickTarget(const NiPick::Results& results) {
  // A handle of the attached gizmo wins over everything behind it.
  if (NiPick::Record* gizmoHit = FindGizmoHit(results)) {
    // Stays set after the pick and is cleared again in OnLeftButtonUp.
    m_gizmoPicked = true;
    return gizmoHit;
  }
  VLTRenderWindow* window = GetWindow();
  const uint32_t count = results.GetValidCount();
  NiPick::Record* candidate = nullptr;
  uint32_t candidateIndex = 0;
  // The first pass takes the earliest usable hit, either a pickable reference or loaded land, and
  // stops there. Hits that are neither, and references the pick preferences rule out, are passed
  // over so that what comes after them can still be picked.
  for (uint32_t i = 0; i < count && candidate == nullptr; ++i) {
    NiPick::Record* record = results.GetAt(i);
    if (record == nullptr) continue;
    NiAVObject* object = record->GetAVObject();
    if (QRNObjectREFR* owner = ReferenceEditOwnerOf(object)) {
      const ReferenceHandle handle = ReferenceEditHandleOf(owner);
      if (!PickPreferences::CanPickReference(handle)) continue;
      // An already selected reference needs no comparison with later hits, so it is returned at
      // once.
      if (window != nullptr && window->IsSelected(handle)) return record;
      candidate = record;
      candidateIndex = i;
    } else if (IsLoadedLandGeometry(object)) {
      candidate = record;
      candidateIndex = i;
    }
  }
  if (candidate == nullptr) return nullptr;
  // A selected reference at the same place wins over the unselected candidate.
  const NiPoint3 at = candidate->GetIntersection();
  // Starts behind the candidate because earlier hits were already turned down. Each axis may
  // differ by up to 0.001: with the candidate at x = 10, a hit at 10.0005 counts as the same place
  // and one at 10.002 does not. This keeps a click on overlapping objects from moving away from
  // the selected one.
  for (uint32_t i = candidateIndex + 1; i < count; ++i) {
    NiPick::Record* record = results.GetAt(i);
    if (record == nullptr) continue;
    const NiPoint3 point = record->GetIntersection();
    if (std::fabs(point.x - at.x) > 0.001f || std::fabs(point.y - at.y) > 0.001f || std::fabs(point.z - at.z) > 0.001f)
      continue;
    QRNObjectREFR* owner = ReferenceEditOwnerOf(record->GetAVObject());
    if (owner != nullptr && window != nullptr && window->IsSelected(ReferenceEditHandleOf(owner))) return record;
  }
  return candidate;
}

// Land can be a pick target but has no owning reference, so it is refused here.
bool VLTRenderWindowReferenceEditModule::CanSelect(NiAVObject* object) { return ReferenceEditOwnerOf(object) != nullptr; }

// The gizmo is detached and a running overlay asked to end even when there is no window to clear.
void VLTRenderWindowReferenceEditModule::ClearSelection(bool notify) {
  if (VLTRenderWindow* window = GetWindow()) window->ClearSelection(notify);
  DetachModeGizmo();
  EndOverlayInstead();
}

void VLTRenderWindowReferenceEditModule::Deselect(NiAVObject* object) {
  // With an overlay running, the click only ends the overlay and takes the gizmo away; the
  // reference stays selected.
  if (EndOverlayInstead()) {
    DetachModeGizmo();
    return;
  }
  QRNObjectREFR* owner = ReferenceEditOwnerOf(object);
  VLTRenderWindow* window = GetWindow();
  // The window's deselection also takes the reference's row out of the Cell View's selection.
  if (owner != nullptr && window != nullptr) window->DeselectReference(ReferenceEditHandleOf(owner), true, true);
  // The gizmo sits on the first selected reference or on the common centre, and either may have
  // changed.
  RefreshGizmo();
}

// Null when nothing is selected and also when the first selected reference has no 3D loaded.
NiAVObject* VLTRenderWindowReferenceEditModule::GetSelectionRoot() {
  QRNObjectREFR* first = FirstSelected();
  return first != nullptr ? first->Get3D() : nullptr;
}

// BeginDrag and BeginBoxSelect both decide by this answer, so a change here alters which presses
// start a drag.
bool VLTRenderWindowReferenceEditModule::IsSelected(NiAVObject* object) {
  // The attached gizmo's handles count as selected: pressing one starts a drag.
  if (m_gizmo != nullptr && m_gizmo->GetComponentOf(object) != VLTRenderWindowGizmo::kNoComponent) return true;
  QRNObjectREFR* owner = ReferenceEditOwnerOf(object);
  VLTRenderWindow* window = GetWindow();
  return owner != nullptr && window != nullptr && window->IsSelected(ReferenceEditHandleOf(owner));
}

// A missing window counts as an empty selection, which greys the menu entries that need one.
bool VLTRenderWindowReferenceEditModule::IsSelectionEmpty() {
  VLTRenderWindow* window = GetWindow();
  return window == nullptr || window->IsSelectionEmpty();
}

void VLTRenderWindowReferenceEditModule::Select(NiAVObject* object) {
  // As in Deselect, the first click during an overlay ends it and selects nothing.
  if (EndOverlayInstead()) {
    DetachModeGizmo();
    return;
  }
  QRNObjectREFR* owner = ReferenceEditOwnerOf(object);
  VLTRenderWindow* window = GetWindow();
  if (owner != nullptr && window != nullptr) {
    window->SelectReference(ReferenceEditHandleOf(owner), true);
    // A reference joining a running move follows it from where it is.
    if (GetInteractionState() == kDragging) OnObjectJoinedMove(object);
  }
  RefreshGizmo();
}

// The rectangle argument is not used; the rubber band object already knows its area and does the
// hit testing cell by cell.
void VLTRenderWindowReferenceEditModule::SelectInBox(const RECT&, bool additive, bool) {
  VLTRenderWindow* window = GetWindow();
  RenderWindowRubberBand* band = GetSelectionBand();
  if (window == nullptr) return;
  // Without the additive flag the box replaces the selection, even if it turns out to contain
  // nothing.
  if (!additive) ClearSelection(true);
  VLTRenderWindowSelection& selection = window->GetSelection();
  // Switched off so that the bounds are not worked out again for each reference added. It must be
  // switched back on below, followed by one recompute, so don't return early between the two.
  selection.SetAutoUpdateBounds(false);
  // Moves what the band collected from one cell into the window's selection. Going through Select
  // gives each reference the same treatment as a click, and those without 3D are skipped because
  // Select needs a node. The band is emptied afterwards so the next cell doesn't bring the same
  // references again.
  const auto selectCollected = [this, band]() {
    band->GetSelection()->Visit([this](QRNObjectREFR* reference) {
      if (NiAVObject* node = reference->Get3D()) Select(node);
    });
    band->ClearSelection();
  };
  if (band != nullptr) {
    QRNObjectCELL* shown = window->GetShownCell();
    // An interior is a single cell. Otherwise the loaded exterior grid is searched, dimension by
    // dimension slots: a dimension of 5 means 25 slots, of which some may be empty.
    if (shown != nullptr && shown->IsInterior()) {
      if (band->SelectInCell(shown)) selectCollected();
    } else if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetGrid() != nullptr) {
      GridCellArray* grid = world->GetGrid();
      const uint32_t dimension = grid->GetDimension();
      for (uint32_t row = 0; row < dimension; ++row) {
        for (uint32_t column = 0; column < dimension; ++column) {
          QRNObjectCELL** slot = grid->GetCellSlot(column, row);
          if (slot != nullptr && *slot != nullptr && band->SelectInCell(*slot)) selectCollected();
        }
      }
    }
  }
  selection.SetAutoUpdateBounds(true);
  selection.RecomputeBounds();
}

void VLTRenderWindowReferenceEditModule::OnDragFinished() {
  // The references have moved with the drag, so the stored centre and radius no longer fit.
  if (VLTRenderWindow* window = GetWindow()) window->GetSelection().RecomputeBounds();
}

void VLTRenderWindowReferenceEditModule::OnSelectionChanged() {
  VLTRenderWindow* window = GetWindow();
  // The batch action window lists the selection.
  VLTRefBatchActionDialog::GetInstance().FillSelectionList();
  // Shown when nothing is selected, and also when the first handle no longer leads to a reference.
  char text[300] = "镜头";
  if (window != nullptr && !window->IsSelectionEmpty()) {
    VLTRenderWindowSelection& selection = window->GetSelection();
    uint32_t iterator = selection.Begin();
    ReferenceHandle handle;
    QXHandleRefPointer<QRNObjectREFR> first;
    if (selection.Next(iterator, handle)) first = MakeReferencePointerFromConstHandle(handle);
    if (first) {
      const uint32_t count = selection.GetCount();
      // One reference shows its editor ID alone; with four selected the text is the first one's ID
      // followed by "+ 3 more". Overlong IDs are cut to fit the buffer.
      if (count == 1)
        std::snprintf(text, sizeof(text), "%s", first->GetFormEditorID());
      else
        std::snprintf(text, sizeof(text), "%s + %d more", first->GetFormEditorID(), static_cast<int>(count - 1));
    }
  }
  SetStatusBarText(0, text);
}

// ---- Gizmo placement ----

void VLTRenderWindowReferenceEditModule::DetachModeGizmo() {
  // Attaching null takes a gizmo away. Mode 3 has two kinds, and since either may be the one in
  // place, both are detached.
  switch (m_manipulationMode) {
    case 1:
      AttachRotationGizmo(nullptr);
      break;
    case 2:
      AttachTranslationGizmo(nullptr);
      break;
    case 3:
      AttachScaleGizmo(nullptr);
      AttachPrimitiveGizmo(nullptr);
      break;
    default:
      break;
  }
}

// Places the gizmo for the current mode from the current selection. Call it after a change to the
// selection; with nothing selected, modes 1 to 3 all end up detached.
void VLTRenderWindowReferenceEditModule::RefreshGizmo() {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  VLTRenderWindowSelection& selection = window->GetSelection();
  QRNObjectREFR* first = FirstSelected();
  NiAVObject* firstNode = first != nullptr ? first->Get3D() : nullptr;
  switch (m_manipulationMode) {
    case 1:
      if (first == nullptr) {
        AttachRotationGizmo(nullptr);
      } else if (selection.GetCount() == 1) {
        // World axes turn about the reference's place; its own axes about its 3D.
        if (m_gizmoWorldAligned == 1)
          AttachRotationGizmoAt(firstNode != nullptr ? firstNode->GetWorldTranslate() : selection.GetCentre());
        else
          AttachRotationGizmo(firstNode);
      } else {
        // Several references turn together about their centre, on world axes.
        SetGizmoOrientation(1);
        // The shared centre belongs to no single node, so the gizmo is attached to a point instead
        // of a 3D object.
        AttachRotationGizmoAt(selection.GetCentre());
      }
      break;
    case 2:
      // firstNode is null without a selection or without 3D, and the call then detaches.
      AttachTranslationGizmo(firstNode);
      break;
    case 3:
      SetGizmoOrientation(1);
      // A reference with primitive data gets the primitive gizmo, others the scale gizmo. The
      // other kind is detached before the new one is attached, so the two are not shown together
      // after the first selected reference changes.
      if (firstNode != nullptr && first->GetExtraDataList().GetPrimitive() != nullptr) {
        AttachScaleGizmo(nullptr);
        AttachPrimitiveGizmo(firstNode);
      } else if (firstNode != nullptr) {
        AttachPrimitiveGizmo(nullptr);
        AttachScaleGizmo(firstNode);
      } else {
        AttachScaleGizmo(nullptr);
        AttachPrimitiveGizmo(nullptr);
      }
      break;
    default:
      return;
  }
  // Reached only in modes 1 to 3, after attaching, because the setting belongs to the gizmo now in
  // place. It follows the target's own axes only when m_gizmoWorldAligned is 0.
  if (m_gizmo != nullptr) m_gizmo->SetAlignToTarget(m_gizmoWorldAligned == 0);
}

bool VLTRenderWindowReferenceEditModule::GetSelectionBounds(NiPoint3& centre, float& radius, bool withoutLinkLines) {
  VLTRenderWindow* window = GetWindow();
  // On false, centre and radius are left as the caller passed them.
  if (window == nullptr || window->IsSelectionEmpty()) return false;
  VLTRenderWindowSelection& selection = window->GetSelection();
  if (withoutLinkLines) {
    // The link lines are turned off for the measurement and on again after it, so they don't count
    // towards the bounds. The two visits belong together.
    selection.Visit([](QRNObjectREFR* reference) { reference->RedrawLinkLines(false); });
    selection.ComputeCentre();
    selection.ComputeRadius();
    selection.Visit([](QRNObjectREFR* reference) { reference->RedrawLinkLines(true); });
  }
  centre = selection.GetCentre();
  radius = selection.GetRadius();
  return true;
}

// The exact opposite of BeginDrag: a press on nothing or on something unselected starts a box, a
// press on a selected object or gizmo handle starts a drag.
bool VLTRenderWindowReferenceEditModule::BeginBoxSelect(int, int, NiAVObject* picked) {
  return picked == nullptr || !IsSelected(picked);
}

bool VLTRenderWindowReferenceEditModule::BeginDrag(int, int, NiAVObject* picked) {
  return picked != nullptr && IsSelected(picked);
}

// ---- Deleting ----

void VLTRenderWindowReferenceEditModule::DeleteSelection() {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  VLTRenderWindowSelection& selection = window->GetSelection();
  HWND owner = window->GetWindow();
  // 1. Markers are never deleted; tagged references only after confirmation.
  std::vector<ReferenceHandle> refused;
  bool yesToAll = false;
  // Refused references are only noted during the visit and deselected afterwards, since
  // deselecting here would change the selection while it is being walked. The return statements
  // leave only the lambda, so the visit goes on with the next reference.
  selection.Visit([&](QRNObjectREFR* reference) {
    for (const ReferenceEditMarkerBox& box : kReferenceEditMarkerBoxes) {
      if (!reference->IsBaseBuiltIn(box.base)) continue;
      MessageBoxA(owner, box.text, box.caption, MB_OK | MB_ICONWARNING);
      refused.push_back(ReferenceEditHandleOf(reference));
      return;
    }
    QRNForm* tag = yesToAll ? nullptr : reference->GetLocationRefType();
    if (tag == nullptr) return;
    const int answer = PrintMessage(kPrintYesNoCancel,
                                    "You are attempting to delete a ref tagged with the '%s' location ref type. This "
                                    "may cause some quests to no longer function. Do you wish to delete it anyway?",
                                    tag->GetFormEditorID());
    if (answer == IDNO) refused.push_back(ReferenceEditHandleOf(reference));
    if (answer == IDCANCEL) yesToAll = true;
  });
  // 2. and 3.
  for (const ReferenceHandle& handle : refused) window->DeselectReference(handle, true, true);
  selection.KeepOnlyEditable();
  // References may have been deselected even though nothing is left to delete, so the status bar
  // and batch window still need the update.
  if (selection.IsEmpty()) {
    OnSelectionChanged();
    return;
  }
  // 4.
  if (UndoStack* undo = UndoStack::Get()) undo->AddReferenceChange(kUndoReferencesDeleted, selection);
  // 5. One batch: each reference's link lines are drawn again at most once.
  BeginLinkLineBatch();
  // Runs after the undo record was made, so that record is taken while the references still have
  // their 3D and are not yet flagged as deleted.
  selection.Visit([](QRNObjectREFR* reference) {
    reference->SetDeleted(true);
    if ((reference->GetFlags() & kReferenceEditDeletedFlag) != 0) reference->SetAltered(true);
    // A deleted multibound gives what it held back to its cell.
    if (reference->IsBaseBuiltIn(BuiltInForm::MultiBoundMarker) &&
        reference->GetExtraDataList().GetMultiBoundData() != nullptr) {
      if (QRNObjectCELL* cell = reference->GetParentCell()) cell->DropMultiBound(reference);
    }
    reference->Set3D(nullptr, false);
  });
  EndLinkLineBatch();
  // 6. The Cell View, when it follows the render window, goes to where they were.
  const NiPoint3& centre = selection.GetCentre();
  // The centre is read while the selection still exists; ClearSelection below would lose the
  // place.
  const float point[3] = {centre.x, centre.y, centre.z};
  UpdateCellView(point, false);
  // Clearing empties the selection, yet the Cell View rows are removed after it, so the pointers
  // are set aside first.
  std::vector<QRNObjectREFR*> deleted;
  selection.Visit([&deleted](QRNObjectREFR* reference) { deleted.push_back(reference); });
  // 7.
  ClearSelection(true);
  // The Cell View lists them no longer.
  for (QRNObjectREFR* reference : deleted) RemoveReferenceFromCellView(reference);
  window->SetFlag(VLTRenderWindow::kFlagLights, true);
  OnSelectionChanged();
}

// ---- Opening a reference ----

void VLTRenderWindowReferenceEditModule::ActivatePicked(NiAVObject* picked) {
  QRNObjectREFR* reference = ReferenceEditOwnerOf(picked);
  if (reference == nullptr) return;
  // A temporary reference has no edit dialog here. The one case handled is a marker with base form
  // ID 1 whose owner is a door reference: the user is offered a jump to that door. Other temporary
  // references are ignored.
  if (reference->IsTemporary()) {
    const QRNForm* base = reference->GetBaseObject();
    QRNForm* ownerForm = reference->GetOwner();
    QRNObjectREFR* door = ownerForm != nullptr ? ownerForm->AsReference() : nullptr;
    const QRNForm* doorBase = door != nullptr ? door->GetBaseObject() : nullptr;
    if (base == nullptr || base->GetFormID() != 1 || doorBase == nullptr || doorBase->GetFormTypeByte() != kFormTypeDOOR)
      return;
    QRNObjectCELL* cell = door->GetParentCell();
    char text[400];
    std::snprintf(text, sizeof(text), "View Door reference for this Door Marker (in cell %s)?",
                  cell != nullptr ? cell->GetFormEditorID() : "");
    if (MessageBoxA(nullptr, text, "View Door", MB_YESNO) != IDYES) return;
    VLTRenderWindow* window = GetWindow();
    if (window == nullptr) return;
    // The old selection is dropped before the view changes to the door's cell.
    window->ClearSelection(true);
    window->ShowCell(cell, false);
    VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
    // Select needs a scene node, so it is used only once the door has 3D; otherwise the door is
    // selected through its handle. Framing comes last because it works on the new selection.
    if (active != nullptr && door->Get3D() != nullptr)
      active->Select(door->Get3D());
    else
      window->SelectReference(ReferenceEditHandleOf(door), true);
    if (active != nullptr) active->OnSelectionChanged();
    window->FrameSelection();
    return;
  }
  FormDialogRequest request;
  request.m_formType = kFormTypeREFR;
  request.m_form = reference;
  QRNDialog::OpenFormDialog(request, EditorStartupState::GetMainWindow(), false);
}

// ---- Mouse ----

bool VLTRenderWindowReferenceEditModule::OnLeftButtonDown(int x, int y, NiAVObject* picked) {
  // Alt starts a grab only while the physics simulation runs and no hotkey function is in
  // progress; otherwise the press goes to the base class. The press counts as handled even if
  // StartGrab finds nothing to hold.
  if (GetLastHotkeyFunction() != nullptr || !QRNObjectREFR::IsPhysicsSimulationOn() || !ReferenceEditKeyDown(VK_MENU))
    return VLTRenderWindowEditModule::OnLeftButtonDown(x, y, picked);
  StartGrab(x, y);
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnLeftButtonUp(int x, int y, NiAVObject* picked) {
  // Both press states end before the early returns below, so no path out of this method leaves a
  // grab running.
  m_gizmoPicked = false;
  if (m_grabbing) ReleaseGrab();
  // This click ends the snap reference pick. A click on something without a reference stores the
  // value of a default handle.
  if (IsInputSuspended()) {
    SetSnapReference(ReferenceEditHandleOf(ReferenceEditOwnerOf(picked)).GetValue());
    SetInputSuspended(false);
    return true;
  }
  if (GetLastHotkeyFunction() != nullptr || !ReferenceEditKeyDown(VK_CONTROL) || !ReferenceEditKeyDown(VK_MENU))
    return VLTRenderWindowEditModule::OnLeftButtonUp(x, y, picked);
  // Ctrl+Alt click: a random object of the palette's create list at the
  // picked surface, selected alone and recorded for undo.
  if (VLTRenderWindow* window = GetWindow()) {
    NiPoint3 origin, direction;
    if (window->ClientPointToRay(POINT{x, y}, origin, direction)) {
      const QXPointerHandle<QRNObjectREFR> placed = VLTObjectPalette::Get().PlaceRandomObject(origin, direction);
      if (!placed.IsNull()) {
        // The placed object must be the only one selected when the undo record is made, because
        // the record covers the whole selection.
        ClearSelection(true);
        window->SelectReference(placed, true);
        if (UndoStack* history = UndoStack::Get())
          history->AddReferenceChange(kUndoReferencesCreated, window->GetSelection());
        window->UpdateSceneGraph();
        RefreshGizmo();
        OnSelectionChanged();
      }
    }
  }
  // The press may have begun a box selection, which the base class's button-up still has to
  // finish.
  if (GetInteractionState() == kBoxSelecting && IsBoxBegun() && IsButtonDown())
    VLTRenderWindowEditModule::OnLeftButtonUp(x, y, picked);
  return true;
}

bool VLTRenderWindowReferenceEditModule::OnLeftButtonDoubleClick(int, int, NiAVObject* picked) {
  // A double click can end the snap reference pick too, and must not open the form dialog while
  // doing so.
  if (IsInputSuspended()) {
    SetSnapReference(ReferenceEditHandleOf(ReferenceEditOwnerOf(picked)).GetValue());
    SetInputSuspended(false);
    return true;
  }
  if (picked == nullptr) return false;
  ActivatePicked(picked);
  return true;
}

void VLTRenderWindowReferenceEditModule::OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint,
                                                     NiAVObject* picked, uint32_t buttons) {
  // While a snap reference is being picked, moving the mouse only changes the cursor; neither the
  // grab nor the base class's dragging sees the move.
  if (IsInputSuspended()) {
    VLTRenderWindow* window = GetWindow();
    if (window != nullptr)
      SetCursor(window->GetCursorHandle(picked != nullptr ? kReferenceEditCursorOverObject : kReferenceEditCursorPicking));
    return;
  }
  if (m_grabbing && QRNObjectREFR::IsPhysicsSimulationOn()) {
    MoveGrab(x, y);
    return;
  }
  VLTRenderWindowEditModule::OnMouseMove(x, y, dx, dy, pickPoint, picked, buttons);
}

// ---- Snap reference and grab ----

void VLTRenderWindowReferenceEditModule::BeginSnapReferencePick() {
  // A second call during a pick changes nothing. Otherwise the old snap reference is cleared at
  // once, so there is none until the next click stores one.
  if (IsInputSuspended()) return;
  SetInputSuspended(true);
  if (VLTRenderWindow* window = GetWindow()) SetCursor(window->GetCursorHandle(kReferenceEditCursorPicking));
  SetSnapReference(0);
}

namespace {

// The physics world the grab works in: the current interior's, else the exterior one.
phxWorld* ReferenceEditGrabWorld() {
  // An interior without a physics world gives null, not the exterior world, and StartGrab then
  // does nothing.
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  if (interior != nullptr) return interior->GetPhysicsWorld();
  return QRNObjectCELL::GetExteriorPhysicsWorld();
}

// The filter info of the grab's ray: every group, the layer of picks.
constexpr uint32_t kReferenceEditGrabFilterInfo = 0xFFFF0027;

}  // namespace

// Looks for a movable body under the cursor and ties a mouse spring to it. Each failing step
// returns before the grab members are set, so m_grabDistance keeps its default as the reach of the
// next attempt.
void VLTRenderWindowReferenceEditModule::StartGrab(int x, int y) {
  // 1. A grab already running ends first.
  if (m_grabbing) ReleaseGrab();
  // 2. The world, and the camera's ray through the cursor.
  phxWorld* world = ReferenceEditGrabWorld();
  VLTRenderWindow* window = GetWindow();
  NiPoint3 origin, direction;
  if (world == nullptr || window == nullptr || !window->ClientPointToRay(POINT{x, y}, origin, direction)) return;
  // 3. The pick, grabDistance along the ray.
  phxPickData pick;
  // The pick works in physics units, so origin and ray are both converted. The ray's extent is
  // carried by m_rayVector, while m_to is just set to the start point.
  pick.m_from = world->ToWorldPosition(origin);
  pick.m_to = pick.m_from;
  pick.m_rayVector = ConvertWorldToPhysicsUnits(direction * m_grabDistance);
  pick.m_filterInfo = kReferenceEditGrabFilterInfo;
  if (!world->PickObject(pick)) return;
  // 4. The spring at the hit, on a body that moves.
  phxCollisionObject* object = world->FindObjectFor(pick.m_rootCollidable);
  phxRigidBody* body = object != nullptr ? object->GetRigidBody() : nullptr;
  // Fixed and keyframed bodies would not follow a spring, so only dynamic motion types are
  // accepted.
  if (body == nullptr || !phxRigidBody::IsDynamicMotionType(int32_t(body->GetMotionType()))) return;
  // The hit fraction is the share of the ray travelled before the hit: with a reach of 1000 and a
  // fraction of 0.25 the distance is 250. It applies equally to world units, so the point needs no
  // conversion back.
  const float distance = m_grabDistance * pick.m_hitFraction;
  const NiPoint3 point = origin + direction * distance;
  m_grabSpring = world->AddMouseSpring(body->GetBody(), point, g_referenceGrabSpringDamping.GetFloat(),
                                       g_referenceGrabSpringElasticity.GetFloat(), g_referenceGrabObjectDamping.GetFloat(),
                                       g_referenceGrabMaxForce.GetFloat());
  if (m_grabSpring == nullptr) return;
  m_grabbing = true;
  // From now on this is the depth at which MoveGrab holds the object, no longer the search reach.
  m_grabDistance = distance;
  // 5. The reference whose body is held.
  m_grabbedReference = ReferenceEditHandleOf(ReferenceEditOwnerOf(object->GetSceneObject())).GetValue();
}

void VLTRenderWindowReferenceEditModule::MoveGrab(int x, int y) {
  VLTRenderWindow* window = GetWindow();
  NiPoint3 origin, direction;
  if (m_grabSpring == nullptr || window == nullptr || !window->ClientPointToRay(POINT{x, y}, origin, direction)) return;
  // The spring's end stays at the grabbed depth along the new cursor ray, so the body moves with
  // the cursor but is not drawn nearer or pushed away.
  m_grabSpring->SetMousePosition(origin + direction * m_grabDistance);
  // The grabbed reference's after-move handling: its cell, lights and links follow the body.
  if (QXHandleRefPointer<QRNObjectREFR> grabbed =
          MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(m_grabbedReference)))
    grabbed->OnMoved();
}

// Also works with no grab running, when it just resets the members; the destructor relies on that.
void VLTRenderWindowReferenceEditModule::ReleaseGrab() {
  if (m_grabSpring != nullptr) {
    // The body is fetched before the spring leaves the world, since it is reached through the
    // spring's action. Waking it afterwards lets the simulation carry on with it, where a sleeping
    // body would stay hanging.
    hkpRigidBody* body = m_grabSpring->GetAction()->getRigidBody();
    m_grabSpring->RemoveFromWorld();
    if (body != nullptr) body->activate();
    m_grabSpring = nullptr;
  }
  m_grabbing = false;
  // Puts the search reach back; otherwise the next grab would only find bodies as near as the last
  // one.
  m_grabDistance = kDefaultGrabDistance;
  m_grabbedReference = 0;
}
