/*
 * Runs the reference dialog: a main window with labels, check boxes and an encounter zone list,
 * plus one tab page built at a time. The base object decides which tabs exist, and the page number
 * kept in a tab's item data picks both the dialog template and the page code that fills it and
 * takes its messages. Choosing a tab reads the dialog back into the working copy, drops the old
 * page and builds the new one; opening the dialog goes the same way by sending itself a tab
 * notification. The edited reference stays hidden until the dialog closes.
 */
#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"

#include <cstdio>

#include "Mondrel/QRNForms/Reference3DDataPage.h"
#include "Mondrel/QRNForms/ReferenceLeveledActorPage.h"
#include "Mondrel/QRNForms/ReferenceNavMeshPage.h"
#include "Mondrel/QRNForms/ReferenceOwnershipPage.h"
#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/QRNForms/ReferenceEmittancePage.h"
#include "Mondrel/QRNForms/ReferenceLeveledItemPage.h"
#include "Mondrel/QRNForms/ReferenceLightPage.h"
#include "Mondrel/QRNForms/ReferenceListPage.h"
#include "Mondrel/QRNForms/ReferenceLocationPages.h"
#include "Mondrel/QRNForms/ReferenceLockPage.h"
#include "Mondrel/QRNForms/ReferenceMapMarkerPage.h"
#include "Mondrel/QRNForms/ReferencePatrolPage.h"
#include "Mondrel/QRNForms/ReferenceRoomPage.h"
#include "Mondrel/QRNForms/ReferencePickerPage.h"
#include "Mondrel/QRNForms/ReferenceTeleportPage.h"
#include "Mondrel/QRNForms/ReferencePrimitivePage.h"
#include "Mondrel/QRNForms/ReferenceWaterCurrentPage.h"
#include "Mondrel/QRNForms/ReferenceExtraPage.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraScriptListDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogScriptList.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXXFlags.h"

namespace {

using R = ReferenceDialog;
using namespace ReferencePageControls;

constexpr uint32_t kCodeDATA = 0x41544144;  // "DATA"

// Reference flag bits of the main window's boxes.
constexpr uint32_t kFlagNotSupported = 0x80, kFlagInaccessible = 0x100, kFlagMotionBlur = 0x200,
                   kFlagStartsDead = 0x200, kFlagInitiallyDisabled = 0x800, kFlagNoAIAcquire = 0x2000000,
                   kFlagAutoReflected = 0x10000000, kFlagSettleWithoutPhysics = 0x20000000,
                   kFlagNoRespawn = 0x40000000;
// Tested and written only where the base is a door; other types go through the reference's own
// local map setting.
constexpr uint32_t kDoorFlagNotOnLocalMap = 0x40;
// ExtraAction's bit of a reference that starts open (saved as ONAM).
constexpr uint8_t kActionOpenByDefault = QRNObjectREFR::kActionOpenByDefault;
// A flag of the base object, not of the reference: CollectTabs tests it on the base of statics and
// movable statics.
constexpr uint32_t kFormFlagWaterCurrentZone = 0x80000;

// Gives 0 when the reference has no base object, so a type that matches one of the named form
// types also proves that the base is not null.
uint8_t BaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormType() : 0;
}

// Null both for a missing base and for a base that is no bound object, since a dynamic_cast of a
// null pointer gives null.
const QRNBoundObject* BoundBase(const QRNObjectREFR* reference) {
  return dynamic_cast<const QRNBoundObject*>(reference->GetBaseObject());
}

// Compares by pointer. The null test comes first so that a reference without a base cannot match a
// built-in form that is itself null.
bool IsBuiltIn(const QRNObjectREFR* reference, BuiltInForm which) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base == QRNBuiltInForms::Get(which);
}

// True only for a door base with random teleports. Such a door gets the reference picker instead
// of the teleport page and has no ownership or lock tab.
bool HasRandomDestinations(const QRNObjectREFR* reference) {
  const auto* door = dynamic_cast<const QRNObjectDOOR*>(reference->GetBaseObject());
  return door != nullptr && door->HasRandomTeleports();
}

// Bit 0 of a light base's light flags: the light lights no water.
bool LightLightsNoWater(const QRNObjectREFR* reference) {
  // Goes through BoundBase, so a missing base counts as a light that does light water.
  const QRNBoundObject* light = BoundBase(reference);
  return light != nullptr && (light->GetLightFlags() & 0x1) != 0;
}

// Any form type other than NPC_, or a null base, gives null, so callers must test the result
// before reading actor flags or templates.
QRNActorBaseData* ActorDataOf(QRNForm* base) {
  return base != nullptr && base->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNActorBaseData*>(base) : nullptr;
}

// The label pointer is handed over as it is; the callers here pass string literals, which outlive
// the tab list.
void Add(std::vector<R::Tab>& out, int page, const char* label) { out.push_back({page, label}); }

// The selected tab's page code fills the page just built.
void FillPage(QRNObjectREFR* reference, HWND window, int page) {
  // Must cover the same pages as the switch in HandlePageMessage, or a page would be filled but
  // deaf, or the reverse. The scripts page falls to the default because ChangePage places the
  // scripts pane on it.
  switch (page) {
    case R::k3DDataPage:
      Reference3DDataPage::Fill(reference, window);
      break;
    case R::kOwnershipPage:
      ReferenceOwnershipPage::Fill(reference, window);
      break;
    case R::kLeveledActorPage:
      ReferenceLeveledActorPage::Fill(reference, window);
      break;
    case R::kNavMeshImportPage:
      ReferenceNavMeshPage::Fill(reference, window);
      break;
    case R::kMarkerDataPage:
      ReferenceMapMarkerPage::Fill(reference, window);
      break;
    case R::kMultiBoundDataPage:
      // This page is run by the data object in the reference's extra list, so without that object
      // the page stays as its template made it.
      if (MultiBoundMarkerData* data = reference->GetExtraDataList().GetMultiBoundData()) data->LoadDialog(window);
      break;
    case R::kLockPage:
      ReferenceLockPage::Fill(reference, window);
      break;
    case R::kEmittancePage:
      ReferenceEmittancePage::Fill(reference, window);
      break;
    case R::kPersistLocationPage:
      ReferenceLocationPages::FillPersistLocation(reference, window);
      break;
    case R::kLocationRefTypePage:
      ReferenceLocationPages::FillLocationRefType(reference, window);
      break;
    case R::kLeveledItemPage:
      ReferenceLeveledItemPage::Fill(reference, window);
      break;
    case R::kPatrolDataPage:
      ReferencePatrolPage::Fill(reference, window);
      break;
    case R::kLightDataPage:
      ReferenceLightPage::Fill(reference, window);
      break;
    case R::kRoomDataPage:
      ReferenceRoomPage::Fill(reference, window);
      break;
    case R::kTeleportPage:
      ReferenceTeleportPage::Fill(reference, window);
      break;
    case R::kEnableParentPage:
    case R::kTeleportRefPage:
    case R::kAttachRefPage:
    case R::kMultiBoundPage:
    case R::kSpawnContainerPage:
      // Five pages share this code, and the page number tells it which reference is being picked.
      ReferencePickerPage::Fill(reference, window, page);
      break;
    case R::kBoundContentsPage:
    case R::kLinkedRefPage:
    case R::kLinkedFromPage:
    case R::kActivateParentsPage:
    case R::kReflectsPage:
    case R::kWaterLightsPage:
      // Six list pages share this code in the same way, told apart by the page number alone.
      ReferenceListPage::Fill(reference, window, page);
      break;
    case R::kPrimitivePage:
      ReferencePrimitivePage::Fill(reference, window);
      break;
    case R::kWaterCurrentPage:
      ReferenceWaterCurrentPage::Fill(reference, window);
      break;
    case R::kExtraPage:
      ReferenceExtraPage::Fill(reference, window);
      break;
    default:
      break;
  }
}

// Messages the main window leaves go to the current page's handler.
bool HandlePageMessage(QRNObjectREFR* reference, HWND window, int page, uint32_t message, WPARAM wParam,
                       LPARAM lParam, INT_PTR* result) {
  switch (page) {
    case R::k3DDataPage:
      return Reference3DDataPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kOwnershipPage:
      return ReferenceOwnershipPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kLeveledActorPage:
      return ReferenceLeveledActorPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kNavMeshImportPage:
      return ReferenceNavMeshPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kMarkerDataPage:
      return ReferenceMapMarkerPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kMultiBoundDataPage:
      if (MultiBoundMarkerData* data = reference->GetExtraDataList().GetMultiBoundData()) {
        // This handler takes no result pointer, so *result keeps whatever the caller put there.
        return data->HandleDialogMessage(window, message, wParam, lParam);
      }
      return false;
    case R::kLockPage:
      return ReferenceLockPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kEmittancePage:
      return ReferenceEmittancePage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kLocationRefTypePage:
      return ReferenceLocationPages::HandleLocationRefType(reference, window, message, wParam, lParam, result);
    case R::kLeveledItemPage:
      return ReferenceLeveledItemPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kBoundContentsPage:
    case R::kLinkedRefPage:
    case R::kLinkedFromPage:
    case R::kReflectsPage:
    case R::kWaterLightsPage:
    case R::kActivateParentsPage:
      return ReferenceListPage::HandleMessage(reference, window, page, message, wParam, lParam, result);
    case R::kPatrolDataPage:
      return ReferencePatrolPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kRoomDataPage:
      return ReferenceRoomPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kTeleportPage:
      return ReferenceTeleportPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kEnableParentPage:
    case R::kTeleportRefPage:
    case R::kAttachRefPage:
    case R::kMultiBoundPage:
    case R::kSpawnContainerPage:
      return ReferencePickerPage::HandleMessage(reference, window, page, message, wParam, lParam, result);
    case R::kLightDataPage:
      return ReferenceLightPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kPersistLocationPage:
      return ReferenceLocationPages::HandlePersistLocation(reference, window, message, wParam, lParam, result);
    case R::kPrimitivePage:
      return ReferencePrimitivePage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kWaterCurrentPage:
      return ReferenceWaterCurrentPage::HandleMessage(reference, window, message, wParam, lParam, result);
    case R::kExtraPage:
      return ReferenceExtraPage::HandleMessage(reference, window, message, wParam, lParam, result);
    default:
      return false;
  }
}

// Takes out entries of the sub-window kind until a lookup finds none, so no earlier page stays
// registered when ChangePage adds the next. A window without an extra list has nothing to drop.
void RemoveCurrentPage(HWND window) {
  BaseExtraList* list = QRNDialog::GetExtraList(window);
  if (list == nullptr) return;
  while (QXExtraData* page = list->GetExtraData(kDialogExtraSubWindow)) list->RemoveExtra(page);
}

// Passes false where SetFormDialog passes true on opening. The local smart pointer gives up its
// reference on return, so the result is a plain, non-owning pointer: use it at once, do not keep
// it, and expect null.
MRScript::ListDlg* ScriptsPane(HWND window) {
  NiPointer<MRScript::ListDlg> pane;
  return QRNDialog::GetScriptListDialog(window, false, pane);
}

// Only for boxes where a tick means the bit is set. The respawn box works the other way round and
// calls SetFlag itself.
void SetFlagFromBox(QRNObjectREFR* reference, HWND window, int id, uint32_t mask) {
  SetFlag(*reference, mask, IsChecked(window, id));
}

}  // namespace

// Hands QRNObjectREFR the four entry points as function pointers, which lets the shared reference
// class reach this dialog without naming it.
void ReferenceDialog::Install() {
  QRNObjectREFR::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNObjectREFR::SetDialogFunctions(functions);
}

// Turns a page number into its dialog template by position, so the table must keep the order of
// the page constants: page 1 gives 254, page 30 gives 5530. Several pages share a template, such
// as 343 or 3248. A result of 0 means no page window; it comes from the 0 entry at index 27 and
// from numbers outside 0 to 30, including the -1 of GetCurrentPage.
int ReferenceDialog::GetPageTemplate(int page) {
  static constexpr int kTemplates[] = {258, 254, 260,  259, 257, 3223, 3259, 3284, 343, 3248, 3248,
                                       3248, 343, 343, 3333, 3248, 3248, 343,  343,  3287, 3355, 3359,
                                       3391, 355, 3296, 3323, 411, 0,    3392, 3397, 5530};
  if (page < 0 || page >= int(sizeof(kTemplates) / sizeof(kTemplates[0]))) return 0;
  return kTemplates[page];
}

// Builds the tab list in display order. The order matters because SetFormDialog opens the first
// entry: a door starts on its teleport tab, other bases on 3D Data. A plain door gets Teleport, 3D
// Data, Ownership, Lock and so on, while one with random teleports gets Teleport Ref and 3D Data
// and goes straight on to Extra, unless it has a primitive. A null reference or base leaves the
// list empty.
void ReferenceDialog::CollectTabs(const QRNObjectREFR* reference, std::vector<Tab>& out) {
  out.clear();
  QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base == nullptr) return;
  const uint8_t type = base->GetFormType();
  const ExtraDataList& extra = reference->GetExtraDataList();
  const bool randomDoor = HasRandomDestinations(reference);
  if (type == kFormTypeDOOR) Add(out, randomDoor ? kTeleportRefPage : kTeleportPage, randomDoor ? "Teleport Ref" : "Teleport");
  Add(out, k3DDataPage, "3D Data");
  if (extra.GetPrimitive() != nullptr) Add(out, kPrimitivePage, "Primitive");
  switch (type) {
    case kFormTypeCONT:
    case kFormTypeDOOR:
      // Containers share this case with doors; randomDoor is false for them, so they keep both
      // tabs.
      if (!randomDoor) {
        Add(out, kOwnershipPage, "所有权");
        Add(out, kLockPage, "Lock");
      }
      break;
    // Statics get no ownership tab. Their extra tabs depend on which built-in marker the base is,
    // and bound contents on the reference's own extra data.
    case kFormTypeSTAT: {
      if (extra.GetMultiBound() != nullptr) Add(out, kBoundContentsPage, "Bound Contents");
      if (IsBuiltIn(reference, BuiltInForm::MapMarker)) Add(out, kMarkerDataPage, "Marker Data");
      if (IsBuiltIn(reference, BuiltInForm::XMarker) || IsBuiltIn(reference, BuiltInForm::XMarkerHeading) ||
          base->GetFormID() == 0x2F) {
        Add(out, kPatrolDataPage, "Patrol Data");
      }
      if (IsBuiltIn(reference, BuiltInForm::MultiBoundMarker)) Add(out, kMultiBoundDataPage, "Bound Data");
      if (IsBuiltIn(reference, BuiltInForm::RoomMarker)) Add(out, kRoomDataPage, "Bound Data");
      break;
    }
    // The empty case keeps trees out of the default, which would give them an ownership tab.
    case kFormTypeTREE:
      break;
    case kFormTypeFURN:
    case kFormTypeIDLM:
      Add(out, kPatrolDataPage, "Patrol Data");
      Add(out, kOwnershipPage, "所有权");
      break;
    case kFormTypeNPC_: {
      QRNActorBaseData* actor = ActorDataOf(base);
      // The tab appears only when the actor base has a leveled template; other NPCs start this
      // group with the persist location.
      if (actor != nullptr && actor->HasLeveledTemplate()) Add(out, kLeveledActorPage, "Leveled Actor");
      Add(out, kPersistLocationPage, "持续地点");
      Add(out, kOwnershipPage, "所有权");
      break;
    }
    default:
      Add(out, kOwnershipPage, "所有权");
      break;
  }
  Add(out, kExtraPage, "Extra");
  const bool inventoryItem = IsInventoryItemType(type);
  if (inventoryItem) {
    Add(out, kSpawnContainerPage, "Spawn Container");
    Add(out, kLeveledItemPage, "Leveled Item");
  }
  // The branches exclude one another, so the water current page is added once at most. The
  // reflection and light pages serve both ends of a link under different labels: water shows
  // "Reflects" and "Water Lights", the other side "Reflected by" and "Lit Water".
  if (base->HasWaterType()) {
    Add(out, kReflectsPage, "Reflects");
    Add(out, kWaterLightsPage, "Water Lights");
    Add(out, kWaterCurrentPage, "Water Current");
  } else if (type == kFormTypeLIGH) {
    Add(out, kLightDataPage, "Light Data");
    if (!LightLightsNoWater(reference)) Add(out, kWaterLightsPage, "Lit Water");
  } else if (type == kFormTypeNPC_ || inventoryItem || QRNObjectREFR::IsMarkerBaseObject(base)) {
    // NPCs, inventory items and markers get no reflection tab; of these, only the water current
    // zone marker gets a page here.
    if (IsBuiltIn(reference, BuiltInForm::WaterCurrentZoneMarker)) Add(out, kWaterCurrentPage, "Water Current");
  } else {
    Add(out, kReflectsPage, "Reflected by");
    if ((type == kFormTypeSTAT || type == kFormTypeMSTT) && (base->GetFlags() & kFormFlagWaterCurrentZone) != 0) {
      Add(out, kWaterCurrentPage, "Water Current");
    }
  }
  Add(out, kLinkedRefPage, "Linked Ref");
  Add(out, kLinkedFromPage, "Linked From");
  Add(out, kActivateParentsPage, "Activate Parents");
  Add(out, kEnableParentPage, "Enable Parent");
  Add(out, kEmittancePage, "Emittance");
  Add(out, kMultiBoundPage, "MultiBound");
  Add(out, kLocationRefTypePage, "地点尺寸类型");
  if (type == kFormTypeACTI || type == kFormTypeCONT || type == kFormTypeSTAT || type == kFormTypeSCOL ||
      type == kFormTypeMSTT) {
    Add(out, kNavMeshImportPage, "NavMesh Import Option");
  }
  if (type == kFormTypeACTI || type == kFormTypeCONT || type == kFormTypeDOOR || type == kFormTypeSTAT ||
      type == kFormTypeMSTT || type == kFormTypeTREE || type == kFormTypeFLOR) {
    Add(out, kAttachRefPage, "Attach Ref");
  }
  Add(out, kScriptsPage, "脚本");
}

// The tab index is not the page number, because the set of tabs changes with the base: index 0 is
// a teleport page for a door and 3D Data for a static. The page is therefore read from the tab's
// item data. Gives -1 when there is no tab control or no tab is selected.
int ReferenceDialog::GetCurrentPage(HWND window) {
  HWND tabs = Item(window, kTabs);
  if (tabs == nullptr) return -1;
  const LRESULT index = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, int(index))));
}

// Without a base the label reads '' (00000000). A long editor ID is cut to fit the buffer, as
// snprintf never writes past the size it is given.
void ReferenceDialog::WriteBaseObjectLabel(const QRNObjectREFR* reference, HWND window) {
  const QRNForm* base = reference->GetBaseObject();
  char text[300];
  std::snprintf(text, sizeof(text), "'%s' (%08X)", base != nullptr ? base->GetFormEditorID() : "",
                base != nullptr ? base->GetFormID() : 0u);
  SetDlgItemTextA(window, kBaseObjectLabel, text);
}

// Names the place the reference stands in. An interior cell is named itself; an exterior cell
// gives way to its worldspace, or is named under its form type when it has none. Without a cell
// the text stays "NONE".
void ReferenceDialog::WriteCellLabel(const QRNObjectREFR* reference, HWND window) {
  const QRNObjectCELL* cell = reference->GetParentCell();
  const QRNForm* space = cell;
  const char* kind = "Interior Cell";
  if (cell != nullptr && !cell->IsInterior() && cell->GetWorldSpace() != nullptr) {
    space = cell->GetWorldSpace();
    kind = "WorldSpace";
  } else if (cell != nullptr && !cell->IsInterior()) {
    kind = formEnumString[cell->GetFormType()].pFormString;
  }
  char text[300] = "NONE";
  if (space != nullptr) {
    std::snprintf(text, sizeof(text), "%s '%s' (%08X)", kind, space->GetFormEditorID(), space->GetFormID());
  }
  SetDlgItemTextA(window, kCellLabel, text);
}

// Fills the dialog from the working copy. The steps depend on their order: the zone list and the
// scripts pane must be ready before the tab notification is sent, because ChangePage reads the
// first and shows or hides the second.
void ReferenceDialog::SetFormDialog(QRNObjectREFR* reference, HWND window) {
  reference->QRNForm::SetFormDialog(window);
  // The encounter zone, " NONE " first.
  HWND zones = Item(window, kEncounterZoneCombo);
  QRNDialog::FillFormComboBox(zones, kFormTypeECZN, true, true, nullptr, nullptr, nullptr, nullptr);
  // Must come before the notification below. ChangePage calls GetFormDialog, which writes this
  // list's selection back to the reference; an unset list would replace the stored zone.
  ComboBoxSelectByData(zones, reference->GetExtraDataList().GetEncounterZone());
  // The tabs chosen by the base object.
  HWND tabs = Item(window, kTabs);
  // Clears the control first so that tab indexes start at 0 and match the positions in the
  // collected list.
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  std::vector<Tab> order;
  CollectTabs(reference, order);
  // The page number travels as item data, which is where GetCurrentPage finds it again.
  for (size_t i = 0; i < order.size(); ++i) TabControlInsertItem(tabs, int(i), order[i].m_label, Data(order[i].m_page));
  // The attached-scripts pane, loaded with the reference's scripts.
  NiPointer<MRScript::ListDlg> pane;
  if (QRNDialog::GetScriptListDialog(window, true, pane) != nullptr) pane->LoadScriptsFromForm(reference->GetFormID());
  // The first tab's page.
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE by itself, so the notification is built by hand.
  // SendMessage returns only after it has been handled, so the first page is already built when
  // the labels are written.
  NMHDR changed{tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, WPARAM(kTabs), reinterpret_cast<LPARAM>(&changed));
  // The labels.
  WriteBaseObjectLabel(reference, window);
  char text[32];
  // Persistent references carry a P after the ID, as in (0001A2B3)P against (0001A2B3).
  std::snprintf(text, sizeof(text), reference->IsPersistent() ? "(%08X)P" : "(%08X)", reference->GetFormID());
  SetDlgItemTextA(window, kFormIDLabel, text);
  WriteCellLabel(reference, window);
  SetCheckBoxes(reference, window);
  // Only the working copy is drawn while the dialog is open.
  // The edited reference (not the working copy) is hidden while its dialog
  // is open and shown again on close.
  if (QRNForm* edited = QRNDialog::GetDialogForm(window); edited != nullptr && edited->AsReference() != nullptr) {
    edited->AsReference()->HideForDialog();
  }
  // The working copy shows its bound-box lines while it is edited.
  if (reference->Get3D() != nullptr) reference->SetSelectionMarker(true);
}

// Reads the dialog back into the working copy. ChangePage also calls this on every tab change, the
// first one during opening included, so it has to cope with a page that is not there yet.
void ReferenceDialog::GetFormDialog(QRNObjectREFR* reference, HWND window) {
  reference->QRNForm::GetFormDialog(window);
  // Called whichever tab is current, unlike the page reads below.
  ReferenceNavMeshPage::Read(reference, window);
  const int page = GetCurrentPage(window);
  const int pageTemplate = GetPageTemplate(page);
  // On a tab change the tab control already names the new page before its window is built. The
  // test keeps the reads below from running without their controls.
  if (QRNDialog::GetSubWindow(window, uint32_t(pageTemplate)) != nullptr) {
    if (page == kMarkerDataPage) ReferenceMapMarkerPage::Read(reference, window);
    if (page == kLeveledActorPage) ReferenceLeveledActorPage::Read(reference, window);
    if (page == kPatrolDataPage) ReferencePatrolPage::Read(reference, window);
  }
  // The selected item's data is taken as a form pointer, so the items of this list must carry
  // forms. A missing list leaves the zone alone.
  if (HWND zones = Item(window, kEncounterZoneCombo)) {
    reference->GetExtraDataList().SetEncounterZone(static_cast<QRNForm*>(ComboBoxGetSelectedData(zones)));
  }
}

// Undoes what opening did to the scene: the copy's marker is released, the edited reference is
// shown, and the copy loses its 3D and its cell. The render window is updated last so that it
// takes in all of these changes.
void ReferenceDialog::CloseFormDialog(QRNObjectREFR* reference, HWND window) {
  reference->QRNForm::CloseFormDialog(window);
  // The working copy's box goes; it settles where it stands.
  if (reference->GetBaseObject() != nullptr && reference->GetSelectionMarker() != nullptr) {
    reference->ReleaseSelectionMarker();
    reference->SaveStartingPosition({0.0f, 0.0f, 0.0f});
    // With the simulation off the copy is set keyframed, so that physics does not move it.
    if (!QRNObjectREFR::IsPhysicsSimulationOn()) reference->SetPhysicsKeyframed(true);
  }
  // The framework's clean-up is the caller of this slot; the edited reference is drawn again.
  if (QRNForm* edited = QRNDialog::GetDialogForm(window); edited != nullptr && edited->AsReference() != nullptr) {
    edited->AsReference()->ShowAfterDialog();
  }
  // The working copy leaves the cell it was drawn in.
  if (reference->GetParentCell() != nullptr) {
    // The 3D goes first, while the copy still belongs to its cell; RemoveReference then takes it
    // out of the cell.
    if (reference->Get3D() != nullptr) reference->Set3D(nullptr, true);
    reference->GetParentCell()->RemoveReference(reference);
  }
  // There may be no render window, in which case there is nothing to update.
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// Swaps the page in a fixed order: drop the focus, read the values, remove the old page, then
// create, register and fill the new one. Reading after the removal would find no controls left to
// read.
void ReferenceDialog::ChangePage(QRNObjectREFR* reference, HWND window) {
  // Taking the focus away makes an edit control send its kill-focus notification now, while the
  // old page and its handler still exist.
  SetFocus(nullptr);
  GetFormDialog(reference, window);
  RemoveCurrentPage(window);
  HWND tabs = Item(window, kTabs);
  const int page = GetCurrentPage(window);
  // With no tab selected, as for a reference without a base, the old page is gone and nothing
  // takes its place.
  if (page < 0) return;
  const int pageTemplate = GetPageTemplate(page);
  // A page with template 0 gets no window and no warning; only a failed creation is reported.
  QRNSubWindow* subWindow = pageTemplate != 0 ? QRNSubWindow::CreateTabPage(window, tabs, pageTemplate) : nullptr;
  if (pageTemplate != 0 && subWindow == nullptr) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
  }
  if (subWindow != nullptr) {
    // Registered under the template number, the key by which GetFormDialog and HandleMessage later
    // look the page up. On failure the sub-window is still ours and must be deleted; on success
    // the dialog holds it until RemoveCurrentPage.
    if (!QRNDialog::AddSubWindow(window, uint32_t(pageTemplate), subWindow)) {
      delete subWindow;
    } else {
      FillPage(reference, window, page);
    }
  }
  // The pane belongs to the dialog, not to a page, so on other tabs it is hidden rather than
  // destroyed and keeps its scripts.
  if (MRScript::ListDlg* pane = ScriptsPane(window)) {
    if (page == kScriptsPage && subWindow != nullptr) {
      // The placeholder is a control of the page just built, so the pane can be placed only after
      // the page exists, and again on each visit to this tab.
      if (HWND placeholder = Item(window, kScriptsPlaceholder)) pane->Create(GetParent(placeholder), kScriptsPlaceholder);
      pane->Show(true);
    } else {
      pane->Show(false);
    }
  }
  // Gives the keyboard a home again after the focus was cleared at the start.
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// Sets the tick and the enabled state of the main window's boxes from the working copy. Boxes that
// do not apply to the base's type are shown clear and disabled, even when the reference has the
// bit set, because a bit can mean something else for another type.
void ReferenceDialog::SetCheckBoxes(QRNObjectREFR* reference, HWND window) {
  const uint32_t flags = reference->GetFlags();
  QRNForm* base = reference->GetBaseObject();
  const uint8_t type = BaseType(reference);
  Check(window, kInitiallyDisabledBox, (flags & kFlagInitiallyDisabled) != 0);
  // Respawn: containers and NPCs show their base's own flag.
  if (type == kFormTypeCONT) {
    // The tick comes from the container base; the reference's own no-respawn bit is not consulted
    // for containers or NPCs.
    const auto* container = dynamic_cast<const QRNObjectCONT*>(base);
    Check(window, kRespawnBox,
          container != nullptr && (container->GetContainerFlags() & QRNObjectCONT::kFlagRespawns) != 0);
  } else if (type == kFormTypeNPC_) {
    QRNActorBaseData* actor = ActorDataOf(base);
    Check(window, kRespawnBox, actor != nullptr && (actor->GetFlags() & QRNActorBaseData::kRespawns) != 0);
  } else {
    // The stored bit says "no respawn", so the box is the inverse: bit 0x40000000 clear means
    // ticked.
    Check(window, kRespawnBox, (flags & kFlagNoRespawn) == 0);
  }
  // Disabled for containers and NPCs, because the value shown belongs to the base and cannot be
  // changed from a reference.
  Enable(window, kRespawnBox, type != kFormTypeCONT && type != kFormTypeNPC_);
  // Not supported: enabled while set, or for a model whose flags carry bit 0x10.
  Check(window, kNotSupportedBox, (flags & kFlagNotSupported) != 0);
  // A reference without loaded 3D has no model flags, so its box is enabled only while the flag is
  // set, which still lets the user clear it.
  const QXXFlags* modelFlags = reference->Get3D() != nullptr ? QXXFlags::FindIn(reference->Get3D()) : nullptr;
  Enable(window, kNotSupportedBox, (flags & kFlagNotSupported) != 0 || (modelFlags != nullptr && modelFlags->HasFlags(0x10)));
  const bool canSkipAI = IsInventoryItemType(type) || type == kFormTypeCONT || type == kFormTypeNPC_;
  Check(window, kNoAIAcquireBox, canSkipAI && (flags & kFlagNoAIAcquire) != 0);
  Enable(window, kNoAIAcquireBox, canSkipAI);
  // Not on the local map.
  if (type == kFormTypeACTI || type == kFormTypeSTAT || type == kFormTypeTREE) {
    // The box says "not on the map" while the setting says "shown", hence the inversion here and
    // in HandleCheckBox.
    Check(window, kNotOnLocalMapBox, !reference->IsShownOnLocalMap());
    // base cannot be null here, because the type was read from it. When the base itself is off the
    // local map, the reference has no choice to offer.
    Enable(window, kNotOnLocalMapBox, base->IsShownOnLocalMap());
  } else if (type == kFormTypeDOOR) {
    // Either source ticks the box for a door, which is why a click has to write both.
    Check(window, kNotOnLocalMapBox, (flags & kDoorFlagNotOnLocalMap) != 0 || !reference->IsShownOnLocalMap());
    Enable(window, kNotOnLocalMapBox, true);
  } else {
    Check(window, kNotOnLocalMapBox, false);
    Enable(window, kNotOnLocalMapBox, false);
  }
  Check(window, kInaccessibleBox, type == kFormTypeDOOR && (flags & kFlagInaccessible) != 0);
  Enable(window, kInaccessibleBox, type == kFormTypeDOOR);
  const bool opens = type == kFormTypeACTI || type == kFormTypeCONT || type == kFormTypeDOOR;
  Check(window, kOpenByDefaultBox, opens && reference->GetExtraDataList().IsActionFlagSet(kActionOpenByDefault));
  Enable(window, kOpenByDefaultBox, opens);
  // Motion blur and starts dead share bit 0x200, told apart by the base's type. An NPC with 0x200
  // set ticks only "starts dead"; a movable static with it ticks only motion blur.
  Check(window, kMotionBlurBox, type == kFormTypeMSTT && (flags & kFlagMotionBlur) != 0);
  Enable(window, kMotionBlurBox, type == kFormTypeMSTT);
  Check(window, kStartsDeadBox, type == kFormTypeNPC_ && (flags & kFlagStartsDead) != 0);
  Enable(window, kStartsDeadBox, type == kFormTypeNPC_);
  Check(window, kAutoReflectedBox, (flags & kFlagAutoReflected) != 0);
  const QRNObjectCELL* cell = reference->GetParentCell();
  // Can be changed only in an exterior cell; a copy without a parent cell counts as not exterior.
  Enable(window, kAutoReflectedBox, cell != nullptr && !cell->IsInterior());
  // The base's own setting also ticks the box and then locks it, since the reference cannot
  // override it.
  Check(window, kIgnoredBySandboxBox,
        reference->GetExtraDataList().IsIgnoredBySandbox() || (base != nullptr && base->IsIgnoredBySandbox()));
  Enable(window, kIgnoredBySandboxBox, base != nullptr && !base->IsIgnoredBySandbox());
  Check(window, kFullLODBox, reference->IsFullLOD());
  Enable(window, kFullLODBox, type != kFormTypeNPC_ && type != kFormTypeLIGH);
  Check(window, kSettleWithoutPhysicsBox, (flags & kFlagSettleWithoutPhysics) != 0);
}

// Writes a clicked box to the working copy at once and returns true if the id is one of the boxes.
// False lets HandleMessage go on to its other commands and to the page.
bool ReferenceDialog::HandleCheckBox(QRNObjectREFR* reference, HWND window, int id) {
  const uint8_t type = BaseType(reference);
  switch (id) {
    case kInitiallyDisabledBox:
      SetFlagFromBox(reference, window, id, kFlagInitiallyDisabled);
      return true;
    case kRespawnBox:
      // Inverted as in SetCheckBoxes: ticking the box clears the no-respawn bit.
      SetFlag(*reference, kFlagNoRespawn, !IsChecked(window, id));
      return true;
    case kNotSupportedBox:
      SetFlagFromBox(reference, window, id, kFlagNotSupported);
      return true;
    case kNoAIAcquireBox:
      SetFlagFromBox(reference, window, id, kFlagNoAIAcquire);
      return true;
    case kNotOnLocalMapBox:
      // A door keeps this in two places and SetCheckBoxes ticks the box if either says so. Writing
      // only one would let the tick come back after the user had cleared it.
      if (type == kFormTypeDOOR) SetFlagFromBox(reference, window, id, kDoorFlagNotOnLocalMap);
      reference->SetShownOnLocalMap(!IsChecked(window, id));
      return true;
    case kInaccessibleBox:
      if (type == kFormTypeDOOR) SetFlagFromBox(reference, window, id, kFlagInaccessible);
      return true;
    case kMotionBlurBox:
      // The type test matters because of the shared bit: without it, a click for the wrong type
      // would turn on the other meaning of 0x200. The starts dead case below is guarded for the
      // same reason.
      if (type == kFormTypeMSTT) SetFlagFromBox(reference, window, id, kFlagMotionBlur);
      return true;
    case kStartsDeadBox:
      if (type == kFormTypeNPC_) SetFlagFromBox(reference, window, id, kFlagStartsDead);
      return true;
    case kAutoReflectedBox:
      SetFlagFromBox(reference, window, id, kFlagAutoReflected);
      return true;
    case kIgnoredBySandboxBox:
      reference->GetExtraDataList().SetIgnoredBySandbox(IsChecked(window, id));
      return true;
    case kFullLODBox:
      reference->SetFullLOD(IsChecked(window, id));
      return true;
    case kSettleWithoutPhysicsBox:
      SetFlagFromBox(reference, window, id, kFlagSettleWithoutPhysics);
      return true;
    case kOpenByDefaultBox:
      if (IsChecked(window, id)) {
        reference->GetExtraDataList().AddActionFlags(kActionOpenByDefault);
        // A loaded 3D shows the open state at once.
        if (reference->Get3D() != nullptr) VLTOpenCloseForm::SetOpenState(reference, true, true);
      } else {
        reference->GetExtraDataList().ClearActionFlags(kActionOpenByDefault);
      }
      return true;
    default:
      return false;
  }
}

// Opens the base object's dialog and ties the two windows together, so that a second press brings
// the linked window forward instead of opening another.
void ReferenceDialog::EditBaseObject(QRNObjectREFR* reference, HWND window) {
  if (auto* link = static_cast<DialogExtraNotifyInfo*>(QRNDialog::GetExtraData(window, kDialogExtraNotifyInfo))) {
    // The link can outlast the window it names, so the handle is checked with IsWindow; a dead one
    // falls through to a fresh opening.
    if (link->m_window != nullptr && IsWindow(link->m_window)) {
      SetForegroundWindow(link->m_window);
      return;
    }
  }
  QRNForm* base = reference->GetBaseObject();
  if (base == nullptr) return;
  // The base is open but not through this dialog's link. The user is warned and shown that window,
  // and no link is made.
  if (HWND open = QRNDialog::FindFormDialog(base)) {
    MessageBoxA(window,
                "The base object is already open for editing; changing its ID and creating a new base object will "
                "not affect this reference.",
                "警告", MB_OK);
    SetForegroundWindow(open);
    return;
  }
  QRNDialog::OpenFormDialog(base, QRNDialog::GetMainWindow(), false, 1);
  // The new window is found by its form and may be missing if the opening failed; then there is
  // nothing to link.
  HWND opened = QRNDialog::FindFormDialog(base);
  BaseExtraList* ours = QRNDialog::GetExtraList(window);
  BaseExtraList* theirs = opened != nullptr ? QRNDialog::GetExtraList(opened) : nullptr;
  // Both lists are needed before either is changed, so a link is never left on one side only.
  if (ours == nullptr || theirs == nullptr) return;
  // Each side gets its own entry naming the other window and form. The lists take the new objects;
  // nothing here deletes them.
  ours->AddExtra(new DialogExtraNotifyInfo(opened, base));
  theirs->AddExtra(new DialogExtraNotifyInfo(window, reference));
}

// Offers a message in turn to the base form, the tab change, the main window's buttons and boxes,
// the two dialog messages, and last the current page. True means handled and stops the chain, so
// an id used by the main window never reaches a page.
bool ReferenceDialog::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam, INT_PTR* result) {
  if (reference->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result)) return true;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The id is checked as well as the code, because a tab control inside a page would send the
    // same notification code.
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ChangePage(reference, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kEditBaseButton) {
      EditBaseObject(reference, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (HandleCheckBox(reference, window, id)) {
      if (result != nullptr) *result = 0;
      return true;
    }
    if (id == IDOK) {
      // The scripts pane binds its scripts through the editor's script machine; OK goes on.
      MondrelVM* vm = MondrelVM::GetSingletonOrNull();
      // The two script machine calls bracket the pane's work and both use the working copy's form
      // ID; the second must follow once the scripts have been applied.
      if (vm != nullptr) vm->ProcessFormScripts1(reference->GetFormID());
      MRScript::ListDlg* pane = ScriptsPane(window);
      QRNForm* edited = QRNDialog::GetDialogForm(window);
      // The tests run left to right: the pane updates its scripts first, and only if that succeeds
      // is a check-out of the edited form tried. The scripts go to the edited form, not to the
      // working copy.
      if (pane != nullptr && pane->UpdateFormScripts() && edited != nullptr && edited->TryCheckOut()) {
        pane->ApplyScriptsToForm(edited);
      }
      if (vm != nullptr) vm->ProcessFormScripts2(reference->GetFormID());
      // Returning false here, before the page is asked, leaves the closing to the caller and keeps
      // page handlers from seeing OK.
      return false;
    }
  }
  // Rebuilds the copy's model by dropping the 3D and attaching the reference to its cell again. A
  // copy without 3D is left without it, but the message still counts as handled.
  if (message == kRebuild3DMessage) {
    if (reference->Get3D() != nullptr) {
      reference->Set3D(nullptr, true);
      if (QRN* world = QRN::GetSingletonOrNull()) {
        world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
      }
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
    }
    return true;
  }
  if (message == kBaseObjectChangedMessage) {
    WriteBaseObjectLabel(reference, window);
    return true;
  }
  // Messages also arrive before the first page exists and between two pages, when its controls are
  // missing, so the page handler is called only once the page's window is registered.
  const int page = GetCurrentPage(window);
  if (page < 0 || QRNDialog::GetSubWindow(window, uint32_t(GetPageTemplate(page))) == nullptr) return false;
  return HandlePageMessage(reference, window, page, message, wParam, lParam, result);
}
