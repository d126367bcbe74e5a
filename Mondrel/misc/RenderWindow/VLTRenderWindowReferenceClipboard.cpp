// The reference edit module's clipboard: copy, cut, paste (under the cursor
// or in place), moving the clipboard's references into the cells at their
// positions, and forms or references dropped on the render window.

#include <cstdio>
#include <vector>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QXCore/QXTHashMap.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/IOManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

using ClipboardHandle = QXPointerHandle<QRNObjectREFR>;

constexpr const char* kMoveReferencesCaption = "Move References?";
// The worldspace flag that lets a NorthMarker be placed in its exterior.
constexpr uint16_t kWorldSpaceNorthMarkerFlag = 0x40;
// The Cell View's refresh after forms were dropped (WM_USER + 15).
constexpr UINT kCellViewDropRefreshMessage = WM_USER + 15;

// A null reference gives a default handle, so callers can pass on the result of a lookup or
// conversion unchecked, as OnDrop does with AsReference.
ClipboardHandle ClipboardHandleOf(QRNObjectREFR* reference) {
  ClipboardHandle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// "bPlaceCreatedRefsAtTarget:General", from the preferences (where the
// preferences dialog keeps it), else the INI settings; on when neither has it.
bool PlacesCreatedReferencesAtTarget() {
  // The preferences are asked first, so a value there hides one in the INI settings. Only when
  // both lookups give null does the test below short-circuit to true without reading a value.
  Setting* setting = INIPrefSettingCollection::GetSingleton()->Find("bPlaceCreatedRefsAtTarget:General");
  if (setting == nullptr) setting = INISettingCollection::GetSingleton()->Find("bPlaceCreatedRefsAtTarget:General");
  return setting == nullptr || setting->GetBool();
}

// A reference's light joins the main shadow scene's lights (once).
void AddSceneLightBack(QRNObjectREFR* reference) {
  // The cast gives null for a reference without a light, which then changes nothing. The FindLight
  // test makes repeated calls harmless: Paste runs this over the whole selection, OnDrop once for
  // each new reference.
  auto* light = dynamic_cast<NiLight*>(reference->GetLight());
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  if (light != nullptr && scene != nullptr && scene->FindLight(light) == nullptr) scene->AddLight(light, false);
}

// Why a dragged form makes no reference; kPlace when it makes one.
enum class DroppedFormRule { kPlace, kSkip };

// Runs the tests in order and stops at the first that refuses. Deleted forms, unplayable ones and
// add-on models are refused with a message box, the rest silently. The form must not be null;
// OnDrop filters that out before calling.
DroppedFormRule CheckDroppedForm(QRNForm* form, VLTRenderWindowReferenceEditModule& module) {
  if (form->IsDeleted()) {
    char text[400];
    // An editor ID too long for the buffer is cut off, still with its terminator, so the message
    // stays printable.
    std::snprintf(text, sizeof(text), "Object %s has been deleted.", form->GetFormEditorID());
    MessageBoxA(nullptr, text, "Object Deleted", MB_OK);
    return DroppedFormRule::kSkip;
  }
  if (!form->IsBoundObject() || !module.IsDroppableFormType(form->GetFormTypeByte())) return DroppedFormRule::kSkip;
  const auto is = [form](BuiltInForm which) { return form == QRNBuiltInForms::Get(which); };
  // Door markers belong to doors; current markers are made with their water.
  if (is(BuiltInForm::DoorMarker) || is(BuiltInForm::WaterCurrentMarker)) return DroppedFormRule::kSkip;
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  // Refused only while an interior cell is current; in a worldspace the form goes on to the tests
  // below.
  if (is(BuiltInForm::CellWaterCurrentMarker) && interior != nullptr) return DroppedFormRule::kSkip;
  // An interior takes one NorthMarker: the scan refuses a second as soon as it meets a reference
  // with the same base object. Outside, the worldspace's flag decides instead: flags 0x41 & 0x40
  // give 0x40 and pass, 0x3F & 0x40 give 0 and refuse, as does having no current worldspace.
  if (is(BuiltInForm::NorthMarker)) {
    if (interior != nullptr) {
      for (uint32_t i = 0; i < interior->GetReferenceCount(); ++i) {
        QRNObjectREFR* reference = interior->GetReferenceAt(i);
        if (reference != nullptr && reference->GetBaseObject() == form) return DroppedFormRule::kSkip;
      }
    } else {
      QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
      if (worldSpace == nullptr || (worldSpace->GetWorldSpaceFlags() & kWorldSpaceNorthMarkerFlag) == 0)
        return DroppedFormRule::kSkip;
    }
  }
  if (VLTBipedObjectForm* biped = GetFormAsBipedObjectForm(form)) {
    char text[400];
    // Tested before the add-on type, so an add-on model that is also not playable shows one
    // message, not two.
    if ((biped->GetBipedFlags() & VLTBipedObjectForm::kNotPlayableFlag) != 0) {
      std::snprintf(text, sizeof(text), "Object %s is not marked as playable.", form->GetFormEditorID());
      MessageBoxA(nullptr, text, "Object Non Playable", MB_OK);
      return DroppedFormRule::kSkip;
    }
    if (form->GetFormTypeByte() == kFormTypeARMA) {
      std::snprintf(text, sizeof(text), "Object %s is an add on model.", form->GetFormEditorID());
      MessageBoxA(nullptr, text, "Object Add On Only", MB_OK);
      return DroppedFormRule::kSkip;
    }
  }
  return DroppedFormRule::kPlace;
}

}  // namespace

// ---- Copy, cut, paste ----

bool VLTRenderWindowReferenceEditModule::IsClipboardEmpty() { return m_clipboard->IsEmpty(); }

void VLTRenderWindowReferenceEditModule::ClearClipboard() { m_clipboard->Clear(false); }

// Fills the clipboard with handles, not duplicates: Paste duplicates the references as they stand
// when it runs, and a move acts on the originals. Clearing comes first, so copying with nothing
// selected leaves the clipboard empty.
void VLTRenderWindowReferenceEditModule::Copy() {
  ClearClipboard();
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  BeginLinkLineBatch();
  // A reference whose edit window is open stays out of the clipboard; the
  // clipboard's references are not highlighted by it.
  for (uint32_t value : std::vector<uint32_t>(window->GetSelection().GetHandles())) {
    // The loop runs over a copy of the handle list, so a change to the selection meanwhile cannot
    // upset the iteration.
    const ClipboardHandle handle(value);
    if (HasNoOpenFormDialog(handle)) m_clipboard->AddReference(handle, false);
  }
  EndLinkLineBatch();
}

// The selection is narrowed first, so a reference that cannot be edited is neither copied nor
// deleted. Copy has to run before the deletion because it reads the selection.
void VLTRenderWindowReferenceEditModule::Cut() {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  window->GetSelection().KeepOnlyEditable();
  Copy();
  DeleteSelection();
}

// Duplicates the clipboard's references, all by one common offset so that the group keeps its
// layout, and leaves the copies selected. The clipboard is not emptied, so the same contents can
// be pasted again.
void VLTRenderWindowReferenceEditModule::Paste(bool inPlace) {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr || m_clipboard->IsEmpty()) return;
  // 1.-3.
  m_clipboard->ComputeCentre();
  m_clipboard->ComputeRadius();
  const NiPoint3 centre = m_clipboard->GetCentre();
  // Has to come before the copies are made: the lights and the undo record below are taken from
  // the window's selection, which must by then hold the copies and not what was selected earlier.
  ClearSelection(true);
  const NiPoint3 pick = GetStoredPickPoint();
  // Carries the group's centre to the pick point. With the centre at (100, 200, 0) and the pick at
  // (150, 180, 10) the offset is (50, -20, 10); pasting in place uses zero.
  const QRNPoint3 offset =
      inPlace ? QRNPoint3{} : QRNPoint3{pick.x - centre.x, pick.y - centre.y, pick.z - centre.z};
  // 4.-6.
  QXTHashMap<uint32_t, uint32_t> map;
  std::vector<uint32_t> copies;
  BeginLinkLineBatch();
  std::vector<QRNObjectREFR*> sources;
  // Markers are left out here, so a clipboard holding nothing else produces no copies and the
  // paste ends at the empty test below.
  m_clipboard->Visit([&sources](QRNObjectREFR* reference) {
    if (!reference->IsBaseBuiltIn(BuiltInForm::DoorMarker) && !reference->IsBaseBuiltIn(BuiltInForm::TravelMarker))
      sources.push_back(reference);
  });
  // One map is handed to every duplication of this paste, so what one leaves in it is there for
  // the next. A single duplication through the two-argument overload passes null instead.
  std::unordered_map<std::string, uint64_t> counted;
  // The selection's bounds are worked out once, after the last copy joined it.
  VLTRenderWindowSelection& selection = window->GetSelection();
  // The earlier setting is remembered and put back rather than forced on. A return added between
  // here and the restoring call would leave the automatic update off and the link line batch open.
  const bool autoBounds = selection.IsAutoUpdateBounds();
  selection.SetAutoUpdateBounds(false);
  for (QRNObjectREFR* source : sources) {
    const ClipboardHandle copyHandle = DuplicateReference(ClipboardHandleOf(source), offset, &counted);
    QXHandleRefPointer<QRNObjectREFR> copy = MakeReferencePointerFromConstHandle(copyHandle);
    if (!copy) continue;
    // Source handle to copy handle. The map must be complete before the links are fixed up, since
    // a copy may link to a reference that is duplicated later in the loop.
    map.Insert(ClipboardHandleOf(source).GetValue(), copyHandle.GetValue());
    copies.push_back(copyHandle.GetValue());
    // Select joins a running drag, so the copies follow it.
    if (NiAVObject* node = copy->Get3D())
      Select(node);
    else
      window->SelectReference(copyHandle, true);
  }
  selection.SetAutoUpdateBounds(autoBounds);
  selection.RecomputeBounds();
  RefreshGizmo();
  EndLinkLineBatch();
  // Stands after the bounds, the gizmo and the batch have been settled, so a paste that copied
  // nothing still leaves those in order and adds no step to the history.
  if (copies.empty()) return;
  // 8. The copies' lights shine in the scene; the copies are one step of the history.
  window->GetSelection().Visit(&AddSceneLightBack);
  window->UpdateSceneGraph();
  if (UndoStack* history = UndoStack::Get()) history->AddReferenceChange(kUndoReferencesCreated, window->GetSelection());
  // 9. Links among the copies point at the copies; their scripts follow.
  FixUpDuplicatedReferences(map);
  BeginLinkLineBatch();
  for (uint32_t value : copies) {
    QXHandleRefPointer<QRNObjectREFR> copy = MakeReferencePointerFromConstHandle(ClipboardHandle(value));
    // The lines are updated only now because the links have just been redirected; drawn earlier
    // they would lead to the sources.
    if (copy) copy->UpdateLinkLines(true);
  }
  EndLinkLineBatch();
  // 10.-11.
  const float point[3] = {centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
  UpdateCellView(point, false);
  window->SetFlag(VLTRenderWindow::kFlagLights, true);
}

QXPointerHandle<QRNObjectREFR> VLTRenderWindowReferenceEditModule::DuplicateReference(
    const QXPointerHandle<QRNObjectREFR>& handle, const QRNPoint3& offset) {
  return DuplicateReference(handle, offset, nullptr);
}

QXPointerHandle<QRNObjectREFR> VLTRenderWindowReferenceEditModule::DuplicateReference(
    const QXPointerHandle<QRNObjectREFR>& handle, const QRNPoint3& offset,
    std::unordered_map<std::string, uint64_t>* counted) {
  QXHandleRefPointer<QRNObjectREFR> source = MakeReferencePointerFromConstHandle(handle);
  // A handle that no longer leads to a reference gives an empty handle back, which Paste turns
  // into a null pointer and skips.
  if (!source) return ClipboardHandle();
  QRNObjectREFR* copy = DuplicateReferenceWithOffset(*source.Get(), offset, counted);
  if (copy == nullptr) return ClipboardHandle();
  // The drag goes on with the copy's model loaded.
  if (GetInteractionState() == kDragging) {
    // Paste asks for the copy's 3D right after this. If the model were still loading, the copy
    // could be selected by handle only and not join the drag through Select.
    if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(2);
  }
  return ClipboardHandleOf(copy);
}

// ---- Moving references into new cells ----

void VLTRenderWindowReferenceEditModule::MoveClipboardReferences(bool inPlace) {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr || m_clipboard->IsEmpty()) return;
  HWND owner = window->GetWindow();
  // Asked before anything changes: any answer but Yes leaves the clipboard, the history and the
  // selection as they were.
  if (MessageBoxA(owner,
                  "You have chosen to move the clipboard references to a new location. This operation cannot be "
                  "undone.\r\nDo you wish to continue?",
                  kMoveReferencesCaption, MB_YESNO) != IDYES)
    return;
  // This narrows the clipboard itself, so references dropped here are also gone for later pastes.
  // The clipboard may be empty afterwards, hence the second test.
  m_clipboard->KeepOnlyEditable();
  if (m_clipboard->IsEmpty()) {
    MessageBoxA(owner, "All references are currently checked out and cannot be moved.", kMoveReferencesCaption, MB_OK);
    return;
  }
  // The move adds no record of its own, and earlier ones describe the references as they stood
  // before it, so the whole history goes. It happens after the last early return, so a refused
  // move costs nothing.
  if (UndoStack* history = UndoStack::Get()) history->Clear();
  ClearSelection(true);
  const NiPoint3 centre = m_clipboard->GetCentre();
  if (!inPlace) {
    m_clipboard->ComputeCentre();
    m_clipboard->ComputeRadius();
  }
  // Both forms keep the references' coordinates: they land in whatever cell
  // now holds those coordinates.
  const QRNPoint3 offset{};
  std::vector<uint32_t> moved;
  // The handles are gathered first so that the moving, which changes cells and the selection, does
  // not run inside the clipboard's visit. Temporary references and door markers are not moved.
  m_clipboard->Visit([&moved](QRNObjectREFR* reference) {
    if (!reference->IsTemporary() && !reference->IsBaseBuiltIn(BuiltInForm::DoorMarker))
      moved.push_back(ClipboardHandleOf(reference).GetValue());
  });
  // With a zero offset a reference at (5000, 300, 0) keeps those coordinates and only its parent
  // cell can change.
  for (uint32_t value : moved) MoveReferenceToCell(ClipboardHandle(value), offset);
  window->UpdateSceneGraph();
  const float point[3] = {centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
  UpdateCellView(point, false);
  window->SetFlag(VLTRenderWindow::kFlagMemory, true);
}

void VLTRenderWindowReferenceEditModule::MoveReferenceToCell(const QXPointerHandle<QRNObjectREFR>& handle,
                                                             const QRNPoint3& offset) {
  QXHandleRefPointer<QRNObjectREFR> held = MakeReferencePointerFromConstHandle(handle);
  QRNObjectREFR* reference = held.Get();
  VLTRenderWindow* window = GetWindow();
  if (reference == nullptr || window == nullptr) return;
  // 1.-2.
  const QRNPoint3& position = reference->GetPosition();
  const QRNPoint3 target{position.x + offset.x, position.y + offset.y, position.z + offset.z};
  QRN* world = QRN::GetSingletonOrNull();
  // A current interior cell wins whatever the position; the position picks the cell only in a
  // worldspace.
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  if (cell == nullptr && worldSpace != nullptr) cell = worldSpace->GetCellAtPosition(target);
  // Tested before the old cell is touched, so when no cell is found the reference stays where it
  // was and is not selected.
  if (cell == nullptr) {
    ReportWarning(WarningCategory::Default, "Failed to move reference '%s' (%08X). Unable to find new parent cell.",
                  reference->GetFormEditorID(), reference->GetFormID());
    return;
  }
  // 3.
  if (QRNObjectCELL* old = reference->GetParentCell()) {
    // A persistent reference in a worldspace is held by the worldspace as well as by its cell.
    // Both are undone here and both are made again for the new cell below; an interior cell has
    // only the one.
    if (reference->IsPersistent() && old->GetWorldSpace() != nullptr)
      old->GetWorldSpace()->RemovePersistentReference(reference);
    old->RemoveReference(reference);
    // Only the first change of cell is recorded: moving from A to B stores A, and a later move
    // from B to C finds it set and keeps A.
    if (reference->GetMasterFileCell() == nullptr && old != cell) reference->SetMasterFileCell(old);
  }
  // 4.
  reference->SetDeleted(false);
  reference->SetPosition(target);
  reference->SetEditorMoveData(target.x, target.y, target.z);
  // 5.-6.
  cell->AddReference(reference);
  if (reference->IsPersistent() && worldSpace != nullptr && !cell->IsInterior())
    worldSpace->AddPersistentReference(reference);
  // A node that exists is shifted and updated; without one the reference is attached to the world.
  // The 3D is asked for again in the next step because attaching may have supplied it.
  if (world != nullptr && QRNObjectCELL::IsLoaded(cell, false)) {
    if (NiAVObject* node = reference->Get3D()) {
      node->SetTranslate(NiPoint3(target.x, target.y, target.z));
      node->Update(0.0f);
    } else {
      world->AttachReference(reference, cell, nullptr, 0, nullptr);
    }
  }
  // 7.
  if (NiAVObject* node = reference->Get3D())
    Select(node);
  else
    window->SelectReference(handle, true);
  // 8. A door's far side keeps the marker of where it leads at this door:
  // the marker moves with it (it is the far door's teleport data's own).
  if (const TeleportData* teleport = reference->GetTeleportData()) {
    QRNObjectREFR* farDoor = teleport->GetLinkedDoor();
    TeleportData* farTeleport = farDoor != nullptr ? farDoor->GetTeleportData() : nullptr;
    // The checkout stands last in the condition, so it is tried only when there is a marker to
    // move. If it is refused, the far door and its marker stay as they are.
    if (farTeleport != nullptr && farTeleport->GetMarker() != nullptr && farDoor->TryCheckOut()) {
      const QRNPoint3& marker = farTeleport->GetMarkerPosition();
      // A marker at (10, 20, 5) with an offset of (0, 0, 50) goes to (10, 20, 55); a zero offset
      // leaves it in place.
      farTeleport->SetMarkerPosition({marker.x + offset.x, marker.y + offset.y, marker.z + offset.z});
      farDoor->SetAltered(true);
    }
  }
  window->SetFlag(VLTRenderWindow::kFlagLights, true);
}

// ---- Dropping ----

void VLTRenderWindowReferenceEditModule::OnDrop(const std::vector<QRNForm*>& forms, const NiPoint3& origin,
                                                const NiPoint3& direction) {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr || forms.empty()) return;
  bool allReferences = true;
  // One null or non-reference entry makes the whole drop a creating one. When the flag stays true
  // no entry is null, which is why the branch below uses the forms unchecked.
  for (QRNForm* form : forms) allReferences = allReferences && form != nullptr && form->GetFormTypeByte() == kFormTypeREFR;
  // References dragged from the Cell View move into the shown cell or worldspace.
  if (allReferences) {
    // The dropped references replace whatever had been copied, and they stay on the clipboard even
    // if the user then declines the move.
    ClearClipboard();
    for (QRNForm* form : forms) {
      const ClipboardHandle handle = ClipboardHandleOf(form->AsReference());
      if (HasNoOpenFormDialog(handle)) m_clipboard->AddReference(handle, false);
    }
    MoveClipboardReferences(false);
    return;
  }
  // 1. Where the new references go: the ray's first hit, else along the ray.
  QRNPoint3 place{origin.x, origin.y, origin.z};
  bool placedOnHit = false;
  // With the setting off no ray is cast, and the place stays at the ray's origin.
  if (PlacesCreatedReferencesAtTarget()) {
    NiPick pick(0, 8);
    if (window->PickAlongRay(origin, direction, pick)) {
      if (NiPick::Record* hit = pick.GetResults().GetAt(0)) {
        const NiPoint3 at = hit->GetIntersection();
        place = {at.x, at.y, at.z};
        placedOnHit = true;
      }
    }
  }
  // 2.
  VLTRenderWindowSelection placed;
  bool created = false;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  for (QRNForm* form : forms) {
    if (form == nullptr || handler == nullptr || CheckDroppedForm(form, *this) != DroppedFormRule::kPlace) continue;
    created = true;
    ClipboardHandle handle;
    // After a hit at (10, 20, 30) that point goes in with a zero direction and false; otherwise
    // the origin goes in with the ray's direction and true. All forms of one drop share these
    // values.
    handler->CreateReferenceAt(handle, form, place, placedOnHit ? QRNPoint3{} : QRNPoint3{direction.x, direction.y, direction.z},
                               !placedOnHit, nullptr, nullptr);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    if (!reference || !reference->TryCheckOut()) continue;
    if (NiAVObject* node = reference->Get3D()) {
      SetCollisionUpdateFlagInTree(node, true);
      node->Update(0.0f);
    }
    AddSceneLightBack(reference.Get());
    if (HasNoOpenFormDialog(handle)) placed.AddReference(handle, false);
  }
  // 3.-4.
  ClearSelection(true);
  if (!created || placed.IsEmpty()) return;
  for (uint32_t value : std::vector<uint32_t>(placed.GetHandles())) window->SelectReference(ClipboardHandle(value), true);
  placed.Clear(false);
  // Follows the selecting because the record is taken from the window's selection; all the new
  // references share one step.
  if (UndoStack* history = UndoStack::Get()) history->AddReferenceChange(kUndoReferencesCreated, window->GetSelection());
  const float point[3] = {place.x, place.y, place.z};
  UpdateCellView(point, false);
  // Without a Cell View window nothing is sent. SendMessageA returns only after the window has
  // handled the message.
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewDropRefreshMessage, 0, 0);
  window->UpdateSceneGraph();
  RefreshGizmo();
  OnSelectionChanged();
}
