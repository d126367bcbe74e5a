/*
 * Fills the package dialog from a QRNPackage and writes the user's choices back to it. The tabs
 * follow the package type, and only the selected tab has a page window, so a tab change makes
 * ShowTab read back and destroy the old page before it creates and fills the next. The page in
 * view is remembered in the tab control's user data, and HandleMessage uses it to choose who gets
 * a message. Many clicks go straight into the form; the rest waits for ReadPage, which runs on a
 * tab change, a type change or GetFormDialog. Control values therefore have to be read before
 * their page is released.
 */
#include "Mondrel/QRNForms/AI/QRNPackage_Editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/AI/CustomPackageDataPage.h"
#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"
#include "Mondrel/QRNForms/AI/PackageEventActionControls.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/AI/PackageEventAction.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/AI/IPackageData.h"
#include "QRNShared/AI/IProcedure.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/QRNPackageData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNPackageEditor;

// Goes with a page window to QRNDialog::AddSubWindow. The conditions page does not use it, because
// that page is held by its own kind of extra data.
constexpr uint32_t kPackagePageKey = 243;

// Indexed by page number; the value is the dialog template of that page. Together with kTypePages
// it leads from a type to a template: type 4 gives page 11, and entry 11 is template 3298. Several
// types may share a page, as 0 and 17 do with page 15. Entry 0 is 0, which ShowTab treats as a
// page that cannot be created.
constexpr int kPageResources[Editor::kPageCount] = {0,    3304, 3358, 3305, 3306, 3307, 3303, 3302,
                                                    3301, 3300, 3299, 3298, 3297, 3313, 3314, 3315,
                                                    3329, 242,  263,  364,  3260, 3318};
// Package type (0-19) to its type page.
constexpr int kTypePages[20] = {15, 7, 5, 4, 11, 10, 12, 1, 13, 16, 6, 0, 10, 9, 8, 3, 14, 15, 2, 2};

constexpr uint32_t kFlagUsePreferredSpeed = 1u << 13;
// Held in the negative: FillPage checks box 4033 while this bit is clear, and ReadPage sets bit 28
// when the box is unchecked. Both sides have to keep the inversion.
constexpr uint32_t kFlagNoWarnAttack = 1u << 28;

// A check box and the bit it shows.
struct FlagBox {
  int m_control;
  // A bit number and not a mask: {3404, 17} stands for 1u << 17, which is 0x20000.
  uint32_t m_bit;
};

// Package flags on the flags page. The boxes of bits 1 (2001) and 24 (4027)
// are on no page, so those bits keep their loaded values.
constexpr FlagBox kPackageFlagBoxes[] = {
    {3400, 2},  {3402, 10}, {3403, 13}, {3404, 17}, {3405, 18}, {3410, 21}, {3407, 20},
    {3409, 23}, {3408, 27}, {3418, 29}, {5731, 3},  {2018, 6},  {2020, 7},
};
// Interrupt flags; bit 8 has no box and keeps its value.
constexpr FlagBox kInterruptBoxes[] = {
    {3411, 0}, {3412, 1}, {3413, 2}, {3009, 3}, {3414, 4}, {3415, 5}, {3416, 6}, {3417, 7}, {5744, 9},
};
// Type flags on the type pages; an inverted box is checked while its bit is clear.
struct TypeFlagBox {
  // FillPage and ReadPage walk the whole table whatever page is shown, so this field keeps a row
  // from acting on another page.
  int m_page;
  int m_control;
  uint32_t m_bit;
  bool m_inverted;
};
// With type flags 0x0005 the Wander page shows 2637 and 2639 unchecked, since bits 0 and 2 are set
// and the rows are inverted, and its other four boxes checked. The two Guard rows are one half of
// a radio pair each; FillPage sets the opposite radios itself.
constexpr TypeFlagBox kTypeFlagBoxes[] = {
    {Editor::kWanderPage, 2637, 0, true},     {Editor::kWanderPage, 2638, 1, true},
    {Editor::kWanderPage, 2639, 2, true},     {Editor::kWanderPage, 1009, 3, true},
    {Editor::kWanderPage, 1010, 4, true},     {Editor::kWanderPage, 1011, 5, true},
    {Editor::kUseItemAtPage, 2695, 1, false}, {Editor::kUseItemAtPage, 2707, 0, false},
    {Editor::kAmbushPage, 5083, 0, false},    {Editor::kGuardPage, 2675, 1, false},
    {Editor::kGuardPage, 1034, 2, false},
};
// These bits lie in the same 16-bit type flags as the rows of kTypeFlagBoxes, which use bits 0 to
// 5, so the two tables do not overlap.
constexpr FlagBox kSearchFlagBoxes[] = {{2693, 8}, {2694, 9}, {2718, 10}};

struct SpeedEntry {
  const char* m_name;
  uint8_t m_speed;
};
// List order differs from the stored value: "Fast Walk" is the second entry but is stored as 3.
// The combo box must therefore be selected and read by item data, not by index.
constexpr SpeedEntry kSpeeds[] = {{"Walk", 0}, {"Fast Walk", 3}, {"Jog", 1}, {"Run", 2}};
// The position in this array is the value stored in the package, so "GuardWarn" is 3. Reordering
// the names would change what existing records mean, and a new name also needs the loop limit of 5
// in SetFormDialog raised.
const char* const kInterruptOverrideNames[] = {"<NONE>", "Spectator", "ObserveDead", "GuardWarn", "Combat"};

constexpr int kViewLocationButton = 2734;
constexpr int kViewDataLocationButton = 2735;
constexpr int kGuardNearReferenceRadio = 2719;
constexpr int kGuardLocationRadio = 1033;
constexpr int kGuardWarnAttackBox = 4033;
constexpr int kGuardReferenceControls[3] = {1982, 1983, 2063};
// The same control as the location check box: page 6 rewrites that box's caption, "Start Location"
// with a target and "Flee To" without one.
constexpr int kFleeTitleLabel = Editor::kLocationBox;
// The idle collection's controls on page 3260 (all but box 2408).
constexpr int kIdlePageControls[] = {VLTIdleCollection::kListControl,    VLTIdleCollection::kMoveLeftButton,
                                     VLTIdleCollection::kMoveRightButton, VLTIdleCollection::kRandomRadio,
                                     VLTIdleCollection::kSequenceRadio,  VLTIdleCollection::kRunOnceCheck,
                                     VLTIdleCollection::kTimerEdit};

// A control that is not on the page reads as unchecked. That is why ReadPage tests GetDlgItem
// before it stores a bit; without the test an absent box would clear the bit.
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }
// An absent control is skipped, so callers may name controls that only some pages have.
void Enable(HWND window, int id, bool on) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// Stores the page plus one, so that the zero a window starts with means that no page is shown.
// Page 15 is kept as 16, and -1 is kept as 0; GetShownPage subtracts the one again.
void SetShownPage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, Editor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

// ---- tabs ----

void AddTab(HWND tabs, const char* title, int page) {
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  // The page number itself travels as the item data and ShowTab casts it back. Tab positions vary
  // with the package type, so a tab's index says nothing about its page.
  TabControlInsertItem(tabs, count, title, reinterpret_cast<void*>(intptr_t(page)));
}

// The tabs as the dialog opens (type, flags, conditions, ...) or after a type
// change (type, conditions, then flags and the rest unless a template).
void BuildTabs(QRNPackage* form, HWND window, bool atOpening) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  if (tabs == nullptr) return;
  // Removes the tab items only and leaves a shown page window in place. A type change therefore
  // calls ReleaseShownPage before it comes here.
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  const int type = form->GetPackageType();
  const bool isTemplate = type == QRNPackage::kTypeTemplate;
  AddTab(tabs, QRNPackage::GetTypeName(type), Editor::GetTypePage(type));
  if (atOpening) {
    AddTab(tabs, "标记", Editor::kFlagsPage);
    AddTab(tabs, "条件", Editor::kConditionsPage);
  } else {
    AddTab(tabs, "条件", Editor::kConditionsPage);
    if (!isTemplate) AddTab(tabs, "标记", Editor::kFlagsPage);
  }
  if (!isTemplate) {
    AddTab(tabs, "时间表", Editor::kSchedulePage);
    AddTab(tabs, "开始/结束/更改", Editor::kEventsPage);
    AddTab(tabs, "空闲", Editor::kIdlesPage);
  }
}

void SelectFirstTab(HWND window) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  if (tabs == nullptr) return;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is built by hand below; without it
  // the tab would be selected but no page created. SendMessageA returns only after the message is
  // handled, so the page is already filled when this function ends.
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
}

// Reads back, closes and destroys the shown page.
void ReleaseShownPage(QRNPackage* form, HWND window, bool readBack) {
  const int shown = Editor::GetShownPage(window);
  // With no page shown there is nothing to do, so a second call in a row has no effect.
  if (shown < 0) return;
  // Reading and closing both need the page's controls, so they come before the extra data is
  // removed. Callers pass false when the values have been read already or are to be dropped.
  if (readBack) Editor::ReadPage(form, window, shown);
  Editor::ClosePage(form, window, shown);
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  SetShownPage(window, -1);
}

// The conditions page is the conditions panel's own template, kept as the panel's extra data.
bool CreateConditionsPage(HWND window, HWND tabs) {
  BaseExtraList* extras = QRNDialog::GetExtraList(window);
  if (extras == nullptr) extras = QRNDialog::CreateExtraList(window);
  // The window is made only when there is an extra list to hold it, so a missing list cannot leave
  // a page window that nobody keeps.
  QRNSubWindow* sub = extras != nullptr ? QRNSubWindow::CreateTabPage(window, tabs, kConditionsPanelResource) : nullptr;
  if (sub == nullptr) return false;
  extras->AddExtra(new DialogExtraConditionsDialog(sub));
  return true;
}

void ShowTab(QRNPackage* form, HWND window) {
  // The old page goes first, because its controls and the new page's are looked up by ID on the
  // same dialog window, and many IDs occur on more than one page.
  ReleaseShownPage(form, window, true);
  SetFocus(nullptr);
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0) return;
  const int page = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)));
  // Page 0 gives 0 and a page number outside the table gives -1. Both skip the creation, end in
  // the warning below and leave the dialog with no shown page.
  const int resource = Editor::GetPageResource(page);
  bool created = false;
  if (resource > 0 && page == Editor::kConditionsPage) {
    created = CreateConditionsPage(window, tabs);
  } else if (resource > 0) {
    QRNSubWindow* sub = QRNSubWindow::CreateTabPage(window, tabs, resource);
    created = sub != nullptr && QRNDialog::AddSubWindow(window, kPackagePageKey, sub);
    // A window that could not be added to the dialog still belongs to this function and is deleted
    // here. When the creation itself failed the pointer is null and delete does nothing.
    if (!created) delete sub;
  }
  if (!created) {
    ReportWarning(WarningCategory::Forms, "Failed to create tab window.");
    return;
  }
  // Set before the fill, because writing text into an edit box sends EN_CHANGE at once and
  // HandleMessage picks the handler by the shown page.
  SetShownPage(window, page);
  Editor::FillPage(form, window, page);
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// ---- the type page's location, data location and target ----

void ShowLocationGroup(QRNPackage* form, HWND window, bool second) {
  const PackageLocation* location = second ? form->GetDataLocation() : form->GetLocation();
  if (location != nullptr) {
    location->ShowRadiusAndText(window, second, form);
    location->EnableControls(window, second, true);
  } else {
    // A default location serves only to reach EnableControls and grey out the group. It is not
    // given to the form.
    const PackageLocation empty;
    SetDlgItemTextA(window, second ? Editor::kDataLocationButton : Editor::kLocationButton, "");
    SetDlgItemTextA(window, second ? Editor::kDataLocationRadius : Editor::kLocationRadius, "");
    empty.EnableControls(window, second, false);
  }
}

bool TargetKindIsObject(const QRNPackage* form) {
  // No target counts as not an object, so a caller that must tell "no target" from "specific
  // reference" has to test the pointer as well, as ShowTarget does.
  const PackageTarget* target = form->GetTarget();
  return target != nullptr && (target->GetKind() == 1 || target->GetKind() == 2);
}

// The target's option bits each page asks for.
void PrepareTarget(QRNPackage* form, HWND window, int page) {
  PackageTarget* target = form->GetTarget();
  // On the Guard page a click on this control clears type flag bit 1 instead of adding or removing
  // a target, so its state is not taken from the target there.
  if (page != Editor::kGuardPage) Check(window, Editor::kTargetBox, target != nullptr);
  if (target == nullptr) return;
  // Clears bits 0, 1, 2 and 4, sets bit 3 and keeps the higher bits, so that nothing remains from
  // the page the target was last shown on. Options 0x22 become 0x28 here, and page 1 then makes
  // them 0x39.
  uint32_t options = (target->GetOptions() & ~uint32_t(0x17)) | 0x8;
  switch (page) {
    case 1: options |= 0x11; break;
    case 16: options |= 0x1; break;
    // Some pages force the target's kind as well as its options, so filling such a page can
    // already change the record. Page 4 changes the kind only when it is neither 1 nor 2.
    case 3: target->SetKind(0); options |= 0x1; break;
    case 4:
      if (target->GetKind() != 1 && target->GetKind() != 2) target->SetKind(2);
      options |= 0x2;
      break;
    // Page 5 takes away the 0x8 that was set for every page above.
    case 5: options &= ~uint32_t(0x8); break;
    case 6: case 8: target->SetKind(0); break;
    case 7: options |= 0x10; break;
    case 14: options |= 0x4; break;
    default: break;
  }
  target->SetOptions(options);
}

constexpr int kTargetButton = 2720;
constexpr int kSpecificReferenceRadio = 1988;
constexpr int kAnyObjectRadio = 1989;
constexpr int kEscortPage = 5;
constexpr int kFindPage = 15;
constexpr int kEscortCountEdit = 2006;

// The target's button (its text; opens the target dialog) and the kind
// radios 1988/1989 of the pages that have them; a package without target
// shows them empty and disabled.
void ShowTarget(QRNPackage* form, HWND window) {
  const PackageTarget* target = form->GetTarget();
  QXString text;
  if (target != nullptr) target->GetText(text, form);
  SetDlgItemTextA(window, kTargetButton, target != nullptr ? text.c_str() : "");
  Enable(window, kTargetButton, target != nullptr);
  // Pages without the kind radios end here. On the others both radios stay unchecked when there is
  // no target, since neither condition below holds.
  if (GetDlgItem(window, kSpecificReferenceRadio) == nullptr) return;
  const bool object = TargetKindIsObject(form);
  Check(window, kSpecificReferenceRadio, target != nullptr && !object);
  Check(window, kAnyObjectRadio, object);
  Enable(window, kSpecificReferenceRadio, target != nullptr);
  Enable(window, kAnyObjectRadio, target != nullptr);
}

// What follows the kind radios on the Escort, Use Item At and Find pages:
// an object target allows the count and data location (Escort), the data
// location (Use Item At) or the package location (Find); a specific
// reference clears and deletes that location.
void ApplyTargetKind(QRNPackage* form, HWND window, int page) {
  const bool object = TargetKindIsObject(form);
  if (page == kEscortPage) {
    SetDlgItemTextA(window, 2007, "Count:");
    Enable(window, kEscortCountEdit, object);
    Enable(window, 1525, true);
  }
  if (page == kEscortPage || page == Editor::kUseItemAtPage) {
    Enable(window, Editor::kDataLocationBox, object);
    // The location is deleted and not just hidden, so going back to an object target brings an
    // empty, unchecked group and not the earlier values. The group is redrawn afterwards because
    // ShowLocationGroup reads the form.
    if (!object) {
      Check(window, Editor::kDataLocationBox, false);
      form->SetDataLocation(nullptr);
    }
    ShowLocationGroup(form, window, true);
  } else if (page == kFindPage) {
    Enable(window, Editor::kLocationBox, object);
    if (!object) {
      Check(window, Editor::kLocationBox, false);
      form->SetLocation(nullptr);
    }
    ShowLocationGroup(form, window, false);
  }
}

void FillPatrolPoints(QRNPackage* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kPatrolPointList);
  if (list == nullptr) return;
  // The list is refilled after each edit of the location, so the columns are added only the first
  // time.
  if (ListViewGetColumnCount(list) == 0) {
    const char* const titles[4] = {"Editor ID", "Form ID", "Parent Cell", "类型"};
    for (int column = 0; column < 4; ++column) ListViewInsertColumn(list, column, titles[column], 90, LVCFMT_LEFT);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const PackageLocation* location = form->GetLocation();
  // The linked references may form a ring, and without this record the loop would never end. For A
  // to B to C and back to B the rows are A, B, C and "...", and the walk stops. The "..." row
  // carries no reference, so a double click on it does nothing.
  std::vector<QRNObjectREFR*> seen;
  for (QRNObjectREFR* reference = location != nullptr ? location->GetReference() : nullptr; reference != nullptr;
       reference = reference->GetExtraDataList().GetLinkedRef(nullptr)) {
    bool again = false;
    for (QRNObjectREFR* other : seen) again = again || other == reference;
    const int row = int(seen.size());
    if (again) {
      ListViewInsertTextItem(list, "...", row, -1, nullptr);
      break;
    }
    seen.push_back(reference);
    ListViewInsertTextItem(list, reference->GetFormEditorID(), row, -1, reference);
    char text[32];
    std::snprintf(text, sizeof text, "%08X", reference->GetFormID());
    ListViewSetItemText(list, text, row, 1);
    const QRNObjectCELL* cell = reference->GetParentCell();
    ListViewSetItemText(list, cell != nullptr ? cell->GetFormEditorID() : "--", row, 2);
    const QRNForm* base = reference->GetBaseObject();
    ListViewSetItemText(list, base != nullptr ? base->GetObjectTypeName() : "UNKNOWN", row, 3);
  }
}

// The two view buttons show the eye icon (resource 369), loaded once for the run.
void ShowViewButtonIcons(HWND window) {
  // LoadIconA returns a shared icon, which needs no DestroyIcon. A failed load is kept for the run
  // too and leaves the buttons without an image.
  static const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(Editor::kViewIcon));
  for (int id : {Editor::kViewLocationButton, Editor::kViewDataLocationButton}) {
    if (HWND button = GetDlgItem(window, id)) SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
}

void ShowEventsPage(QRNPackage* form, HWND window) {
  for (uint32_t index = 0; index < 3; ++index) PackageEventActionControls::Show(form->GetEventAction(index), window);
  // The end action happens only to a package that can complete.
  PackageEventActionControls::Enable(form->GetEventAction(PackageEventAction::kEnd), window, form->CanComplete());
}

void ShowFlagsPage(QRNPackage* form, HWND window) {
  Editor::PrepareFlagsPage(form, window);
  // Taken after PrepareFlagsPage, which may have cleared the must-complete bit. The loop skips
  // that box for a package that cannot complete, because it has just been unchecked and disabled.
  const uint32_t flags = form->GetPackageFlags();
  for (const FlagBox& box : kPackageFlagBoxes) {
    if (box.m_control == Editor::kMustCompleteBox && !form->CanComplete()) continue;
    Check(window, box.m_control, (flags >> box.m_bit) & 1u);
  }
  const uint16_t interrupts = form->GetInterruptFlags();
  for (const FlagBox& box : kInterruptBoxes) {
    Check(window, box.m_control, (interrupts >> box.m_bit) & 1u);
    Enable(window, box.m_control, true);
  }
}

void ViewLocation(const PackageLocation* location) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (location == nullptr || renderWindow == nullptr) return;
  // The reference wins over the cell. A location that has neither leaves the render window as it
  // is.
  if (location->GetReference() != nullptr) {
    renderWindow->GoToReference(location->GetReferenceHandle());
  } else if (QRNObjectCELL* cell = location->GetCell()) {
    renderWindow->ShowCell(cell);
  }
}

void StoreTypeFlag(QRNPackage* form, uint32_t bit, bool on) {
  const uint16_t flags = form->GetTypeFlags();
  // The arithmetic is done in a wider type, hence the casts back to 16 bits; only bits 0 to 15 can
  // be stored. Switching bit 1 off in 0x0103 gives 0x0101 and leaves the others alone.
  form->SetTypeFlags(on ? uint16_t(flags | (1u << bit)) : uint16_t(flags & ~(1u << bit)));
}

void StorePackageFlag(QRNPackage* form, uint32_t bit, bool on) {
  const uint32_t flags = form->GetPackageFlags();
  form->SetPackageFlags(on ? flags | (1u << bit) : flags & ~(1u << bit));
}

// The pages whose controls the type data fills and reads itself: Dialogue,
// Escort, Follow, Patrol and Use Weapon.
bool IsTypeDataPage(int page) { return page == 3 || page == 5 || page == 7 || page == 9 || page == 14; }

constexpr int kUseWeaponPage = 14;
constexpr int kUseWeaponRadios[] = {2670, 2671, 2673, 2674};
constexpr int kUseWeaponEdits[] = {2613, 2619, 2620, 2646, 2647};

void EnableGuardReferenceControls(HWND window) {
  // Asks the radio and not the form, so the radio has to be set before this is called, as FillPage
  // does.
  const bool nearReference = Checked(window, kGuardNearReferenceRadio);
  for (int id : kGuardReferenceControls) Enable(window, id, nearReference);
}

// Clicks on the type page's location and target boxes and buttons; true when handled.
bool HandleTypePageCommand(QRNPackage* form, HWND window, int page, int id, int code) {
  // The radius is stored with each keystroke, so ReadPage has no step for it. GetDlgItemInt gives
  // 0 for an empty box. Without a location the change is dropped; this also covers the EN_CHANGE
  // sent when ShowLocationGroup blanks the box of a removed location.
  if (code == EN_CHANGE && (id == Editor::kLocationRadius || id == Editor::kDataLocationRadius)) {
    const bool second = id == Editor::kDataLocationRadius;
    PackageLocation* location = second ? form->GetDataLocation() : form->GetLocation();
    if (location != nullptr) location->SetRadius(int32_t(GetDlgItemInt(window, id, nullptr, TRUE)));
    return true;
  }
  if (code != BN_CLICKED) return false;
  const int type = form->GetPackageType();
  switch (id) {
    case Editor::kLocationBox: {
      const bool on = Checked(window, id);
      const PackageLocation fresh;
      // Checking the box keeps a location the package already has and uses a default one only when
      // there is none. Unchecking removes it.
      form->SetLocation(on ? (form->GetLocation() != nullptr ? form->GetLocation() : &fresh) : nullptr);
      // On page 3 the data location cannot stay without the location, so it goes too. FillPage
      // applies the same rule when the page opens.
      if (!on && page == 3) {
        Check(window, Editor::kDataLocationBox, false);
        form->SetDataLocation(nullptr);
        ShowLocationGroup(form, window, true);
      }
      ShowLocationGroup(form, window, false);
      Editor::ShowSearchFlags(form, window, false);
      return true;
    }
    case Editor::kDataLocationBox: {
      const bool on = Checked(window, id);
      const PackageLocation fresh;
      form->SetDataLocation(on ? (form->GetDataLocation() != nullptr ? form->GetDataLocation() : &fresh) : nullptr);
      ShowLocationGroup(form, window, true);
      Editor::ShowSearchFlags(form, window, false);
      return true;
    }
    case Editor::kLocationButton:
    case Editor::kDataLocationButton: {
      const bool second = id == Editor::kDataLocationButton;
      PackageLocation* location = second ? form->GetDataLocation() : form->GetLocation();
      if (location == nullptr) return true;
      location->EditInDialog(window, form);
      ShowLocationGroup(form, window, second);
      // The patrol list starts at the location's reference, so a new choice there makes the listed
      // chain out of date.
      if (page == Editor::kPatrolPage) FillPatrolPoints(form, window);
      return true;
    }
    case kViewLocationButton:
    case kViewDataLocationButton:
      if (type != QRNPackage::kTypeCustom && type != QRNPackage::kTypeTemplate) {
        ViewLocation(id == kViewLocationButton ? form->GetLocation() : form->GetDataLocation());
      }
      return true;
    case Editor::kTargetBox:
      if (page == Editor::kGuardPage) {
        // Bit 1 clear is the state that radio 2719 shows, and a click on 2675 sets the bit. The
        // reference controls follow the radio in both cases.
        StoreTypeFlag(form, 1, false);
        EnableGuardReferenceControls(window);
        return true;
      }
      // The order matters: the target must exist or be gone before PrepareTarget gives it the kind
      // and options this page needs, and the text, the count and the locations shown next depend
      // on that kind.
      form->SetHasTarget(Checked(window, id));
      PrepareTarget(form, window, page);
      ShowTarget(form, window);
      ApplyTargetKind(form, window, page);
      if (page == 6) SetDlgItemTextA(window, kFleeTitleLabel, form->GetTarget() != nullptr ? "Start Location" : "Flee To");
      Editor::ShowSearchFlags(form, window, false);
      return true;
    case kTargetButton:
      if (PackageTarget* target = form->GetTarget()) {
        target->EditInDialog(window, nullptr);
        ShowTarget(form, window);
        ApplyTargetKind(form, window, page);
        Editor::ShowSearchFlags(form, window, target->IsObjectTarget());
      }
      return true;
    case kSpecificReferenceRadio:
    case kAnyObjectRadio: {
      // Not handled here for the Guard page, so the message goes on to the later handlers in
      // HandleMessage.
      if (page == Editor::kGuardPage) return false;
      PackageTarget* target = form->GetTarget();
      if (target == nullptr) return true;
      if (id == kSpecificReferenceRadio) {
        if (target->GetKind() != PackageTarget::kSpecificReference) target->SetKind(PackageTarget::kSpecificReference);
      } else if (!TargetKindIsObject(form)) {
        // Reached only when the kind is neither 1 nor 2, so a click on a radio that is already
        // checked does not replace the one object kind with the other.
        target->SetKind(PackageTarget::kObjectType);
      }
      ShowTarget(form, window);
      ApplyTargetKind(form, window, page);
      Editor::ShowSearchFlags(form, window, id == kSpecificReferenceRadio ? false : target->IsObjectTarget());
      return true;
    }
    case 2675:
      if (page != Editor::kGuardPage) return false;
      StoreTypeFlag(form, 1, true);
      EnableGuardReferenceControls(window);
      return true;
    default: return false;
  }
  return false;
}

}  // namespace

void QRNPackageEditor::Install() {
  // QRNPackage calls the dialog code through these pointers, so this has to run before a package
  // dialog is opened.
  QRNPackage::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNPackage::SetDialogFunctions(functions);
  QRNPackage::SetScriptsDifferFunction(&PackageFragmentPanels::ScriptsDiffer);
}

int QRNPackageEditor::GetPageResource(int page) { return page >= 0 && page < kPageCount ? kPageResources[page] : -1; }

int QRNPackageEditor::FindPageByResource(int resource) {
  // The resources in the table are all different, so at most one page matches. A resource that is
  // not in the table gives -1, while 0 gives page 0, which has no template.
  for (int page = 0; page < kPageCount; ++page) {
    if (kPageResources[page] == resource) return page;
  }
  return -1;
}

int QRNPackageEditor::GetTypePage(int32_t type) { return type >= 0 && type < 20 ? kTypePages[type] : -1; }

int QRNPackageEditor::GetShownPage(HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}

void QRNPackageEditor::PrepareFlagsPage(QRNPackage* form, HWND window) {
  // FillPage calls this for every page, not just the flags page. Where the boxes are absent these
  // calls do nothing, but the must-complete bit below is still cleared in the record of a package
  // that cannot complete.
  for (const FlagBox& box : kPackageFlagBoxes) Enable(window, box.m_control, true);
  if (!form->CanComplete()) {
    form->SetPackageFlags(form->GetPackageFlags() & ~QRNPackage::kFlagMustComplete);
    Check(window, kMustCompleteBox, false);
    Enable(window, kMustCompleteBox, false);
  }
  if (HWND speeds = GetDlgItem(window, kSpeedCombo)) {
    SendMessageA(speeds, CB_RESETCONTENT, 0, 0);
    for (const SpeedEntry& entry : kSpeeds) {
      ComboBoxAddItem(speeds, entry.m_name, reinterpret_cast<void*>(uintptr_t(entry.m_speed)), false);
    }
    ComboBoxSelectByData(speeds, reinterpret_cast<void*>(uintptr_t(form->GetPreferredSpeed())));
  }
}

void QRNPackageEditor::ShowSearchFlags(QRNPackage* form, HWND window, bool objectTarget) {
  // While disabled the boxes show unchecked, even if their bits are set in the type flags. This
  // function changes only the display and never the form.
  const bool enable = form->GetSearchLocation() != nullptr && !objectTarget;
  for (const FlagBox& box : kSearchFlagBoxes) {
    Enable(window, box.m_control, enable);
    Check(window, box.m_control, enable && ((form->GetTypeFlags() >> box.m_bit) & 1u) != 0);
  }
}

void QRNPackageEditor::FillPage(QRNPackage* form, HWND window, int page) {
  PrepareFlagsPage(form, window);
  ShowViewButtonIcons(window);
  const int type = form->GetPackageType();
  const bool custom = type == QRNPackage::kTypeCustom || type == QRNPackage::kTypeTemplate;
  // Pages numbered below the schedule page are the type pages. Custom and template packages skip
  // this block, so their target and locations are neither shown nor changed here.
  if (page < kSchedulePage && !custom) {
    // Kind and options are settled first, because the target's text and the tests on its kind
    // further down depend on them.
    PrepareTarget(form, window, page);
    if (page != kGuardPage) ShowTarget(form, window);
    if (PackageLocation* dataLocation = form->GetDataLocation()) {
      dataLocation->SetOptions(type == 15 ? (dataLocation->GetOptions() | 0x2) : (dataLocation->GetOptions() & ~0x2u));
    }
    Check(window, kLocationBox, form->GetLocation() != nullptr);
    ShowLocationGroup(form, window, false);
    // Types 2 and 17, on pages 5 and 15, start with the data location box disabled unless the
    // target is of an object kind.
    if ((type == 2 || type == 17) && !TargetKindIsObject(form)) {
      Check(window, kDataLocationBox, false);
      Enable(window, kDataLocationBox, false);
    } else {
      Check(window, kDataLocationBox, form->GetDataLocation() != nullptr);
    }
    if (GetDlgItem(window, kDataLocationBox) != nullptr) ShowLocationGroup(form, window, true);
    ShowSearchFlags(form, window, false);
  }
  for (const TypeFlagBox& box : kTypeFlagBoxes) {
    if (box.m_page != page) continue;
    const bool set = ((form->GetTypeFlags() >> box.m_bit) & 1u) != 0;
    Check(window, box.m_control, box.m_inverted ? !set : set);
  }
  // The type data fills its controls after the shared ones, and the switch below then corrects
  // what depends on the target or location, such as the count on page 5.
  if (QRNPackageData* data = form->GetTypeData(); data != nullptr && IsTypeDataPage(page)) data->LoadDialog(window);
  switch (page) {
    case 3:
      // A data location without a location is dropped as the page opens, so showing page 3 can
      // change the record.
      if (form->GetLocation() == nullptr) {
        form->SetDataLocation(nullptr);
        Check(window, kDataLocationBox, false);
        Enable(window, kDataLocationBox, false);
        ShowLocationGroup(form, window, true);
      }
      break;
    case 5: Enable(window, 2006, TargetKindIsObject(form)); SetDlgItemTextA(window, 2007, "Count:"); break;
    case 6: SetDlgItemTextA(window, kFleeTitleLabel, form->GetTarget() != nullptr ? "Start Location" : "Flee To"); break;
    case 7: Enable(window, 2684, form->GetLocation() != nullptr); break;
    case kCustomPage: CustomPackageDataPage::InitPage(form, window); break;
    case kGuardPage:
      // Bits 1 and 2 each have two radios. The table loop has set 2675 and 1034 from the set bits,
      // and these lines check their partners for clear bits. Type flags 0x2 give 2675 and 1033
      // checked, 2719 and 1034 unchecked.
      Check(window, kGuardWarnAttackBox, (form->GetPackageFlags() & kFlagNoWarnAttack) == 0);
      Check(window, kGuardNearReferenceRadio, (form->GetTypeFlags() & 0x2) == 0);
      Check(window, kGuardLocationRadio, (form->GetTypeFlags() & 0x4) == 0);
      EnableGuardReferenceControls(window);
      break;
    case kPatrolPage: FillPatrolPoints(form, window); break;
    case kSchedulePage: form->GetSchedule().FillPage(window); break;
    case kConditionsPage: form->GetConditions().FillConditionsPanel(window, true); break;
    case kEventsPage:
      ShowEventsPage(form, window);
      PackageFragmentPanels::SetUpFragmentPage(form, window);
      break;
    case kIdlesPage: {
      VLTIdleCollection* idles = form->GetIdles();
      for (int id : kIdlePageControls) Enable(window, id, idles != nullptr);
      if (idles != nullptr) {
        // The flag is added each time the page is filled, so opening this page is enough to set it
        // on an existing collection.
        idles->SetIdleFlags(uint8_t(idles->GetIdleFlags() | VLTIdleCollection::kFlagFirstFlagIdlesOnly));
        idles->LoadDialog(window);
      }
      // This box stays enabled without a collection, because checking it is what creates one.
      Enable(window, kIdlesBox, true);
      Check(window, kIdlesBox, idles != nullptr);
      break;
    }
    case kFlagsPage: ShowFlagsPage(form, window); break;
    default: break;
  }
}

// The counterpart of FillPage, but it takes only what has not been stored yet. Locations, target
// and preferred speed are written as they change, by HandleTypePageCommand and HandleMessage, so
// they have no step here.
void QRNPackageEditor::ReadPage(QRNPackage* form, HWND window, int page) {
  if (QRNPackageData* data = form->GetTypeData(); data != nullptr && (IsTypeDataPage(page) || page == 4)) {
    data->GetDialog(window);
  }
  for (const TypeFlagBox& box : kTypeFlagBoxes) {
    if (box.m_page != page || GetDlgItem(window, box.m_control) == nullptr) continue;
    const bool checked = Checked(window, box.m_control);
    StoreTypeFlag(form, box.m_bit, box.m_inverted ? !checked : checked);
  }
  switch (page) {
    case kGuardPage:
      StorePackageFlag(form, 28, !Checked(window, kGuardWarnAttackBox));
      break;
    case kFlagsPage: {
      uint32_t flags = form->GetPackageFlags();
      for (const FlagBox& box : kPackageFlagBoxes) {
        if (GetDlgItem(window, box.m_control) == nullptr) continue;
        flags = Checked(window, box.m_control) ? flags | (1u << box.m_bit) : flags & ~(1u << box.m_bit);
      }
      form->SetPackageFlags(flags);
      // Only the bits with a box are read back: bit 8 and bits 10-15 keep their values.
      uint16_t interrupts = form->GetInterruptFlags();
      for (const FlagBox& box : kInterruptBoxes) {
        if (GetDlgItem(window, box.m_control) == nullptr) continue;
        interrupts = Checked(window, box.m_control) ? uint16_t(interrupts | (1u << box.m_bit))
                                                    : uint16_t(interrupts & ~(1u << box.m_bit));
      }
      form->SetInterruptFlags(interrupts);
      break;
    }
    case kIdlesPage:
      if (VLTIdleCollection* idles = form->GetIdles()) idles->GetComponentDialog(window);
      break;
    case kEventsPage:
      for (uint32_t index = 0; index < 3; ++index) PackageEventActionControls::ReadTopic(form->GetEventAction(index), window);
      break;
    default: break;
  }
  // Without a search location the boxes are disabled and shown unchecked, so reading them would
  // wipe bits 8 to 10. The test leaves the stored bits as they are.
  if ((page == 4 || page == 5 || page == 13 || page == 15) && form->GetSearchLocation() != nullptr) {
    for (const FlagBox& box : kSearchFlagBoxes) {
      if (GetDlgItem(window, box.m_control) != nullptr) StoreTypeFlag(form, box.m_bit, Checked(window, box.m_control));
    }
  }
}

void QRNPackageEditor::ClosePage(QRNPackage* form, HWND window, int page) {
  if (page == kEventsPage) PackageFragmentPanels::DestroyFragmentPanels(form);
  if (page == kCustomPage) CustomPackageDataPage::ClosePage(window);
  if (page == kConditionsPage) {
    // The current item is cleared while the panel's extra data is still there; removing that data
    // comes second.
    ConditionsPanel::ClearCurrentConditionItem(window);
    ConditionsPanel::RemoveConditionsDialogExtra(window);
  }
}

void QRNPackageEditor::SetFormDialog(QRNPackage* form, HWND window) {
  ShowViewButtonIcons(window);
  // Done before the tabs are built, since BuildTabs takes the first tab's title and page from the
  // type.
  if (form->GetPackageType() == QRNPackage::kTypeNone) form->SetPackageType(QRNPackage::kTypeCustom);
  // A new package with custom data starts from the default package template.
  QRNCustomPackageData* customData = form->GetCustomData();
  if (QRNDialog::GetDialogForm(window) == nullptr && customData != nullptr &&
      customData->GetTemplateParent() == nullptr && VLTDefaultObjectManager::HasSingleton()) {
    auto* defaultTemplate = dynamic_cast<QRNPackage*>(
        VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTDefaultObjectManager::kPackageTemplate));
    // The default template does not become its own parent. The cast gives null when the default
    // object is missing or is not a package, and the parent then stays unset.
    if (defaultTemplate != nullptr && defaultTemplate != form) customData->SetTemplateParent(defaultTemplate);
  }
  if (HWND types = GetDlgItem(window, kTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(types, "组件", reinterpret_cast<void*>(intptr_t(QRNPackage::kTypeCustom)), false);
    ComboBoxAddItem(types, "Package Template", reinterpret_cast<void*>(intptr_t(QRNPackage::kTypeTemplate)), false);
    // A package of one of the older types shows its own type, not the first entry.
    const int8_t own = form->GetPackageType();
    if (own != QRNPackage::kTypeCustom && own != QRNPackage::kTypeTemplate && QRNPackage::GetTypeName(own)[0] != '\0') {
      ComboBoxAddItem(types, QRNPackage::GetTypeName(own), reinterpret_cast<void*>(intptr_t(own)), false);
    }
  }
  for (uint32_t index = 0; index < 3; ++index) form->GetEventAction(index).SetIndex(index);
  if (HWND tabs = GetDlgItem(window, kTabs)) {
    // Marks that no page is shown, so that the first ShowTab finds nothing to read back or close.
    SetWindowLongPtrA(tabs, GWLP_USERDATA, 0);
    BuildTabs(form, window, true);
  }
  if (!form->CanComplete()) form->SetPackageFlags(form->GetPackageFlags() & ~QRNPackage::kFlagMustComplete);
  // This creates and fills the first page at once, so the type, the template parent and the event
  // indices must be set by now.
  SelectFirstTab(window);
  if (HWND types = GetDlgItem(window, kTypeCombo)) {
    ComboBoxSelectByData(types, reinterpret_cast<void*>(intptr_t(form->GetPackageType())));
  }
  if (HWND styles = GetDlgItem(window, kCombatStyleCombo)) {
    QRNDialog::FillFormComboBox(styles, kFormTypeCSTY, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(styles, form->GetCombatStyle());
  }
  if (HWND quests = GetDlgItem(window, kOwnerQuestCombo)) {
    QRNDialog::FillFormComboBox(quests, kFormTypeQUST, true, true, nullptr, nullptr, "NONE", nullptr);
    ComboBoxSelectByData(quests, form->GetOwnerQuest());
  }
  if (HWND overrides = GetDlgItem(window, kInterruptOverrideCombo)) {
    SendMessageA(overrides, CB_RESETCONTENT, 0, 0);
    for (intptr_t value = 0; value < 5; ++value) {
      ComboBoxAddItem(overrides, kInterruptOverrideNames[value], reinterpret_cast<void*>(value), false);
    }
    ComboBoxSelectByData(overrides, reinterpret_cast<void*>(intptr_t(form->GetInterruptOverride())));
  }
  PrepareFlagsPage(form, window);
  // The fragment panes make the package's entry in the map as code is typed; Cancel takes it away.
  MRScript::FragmentEntryWatch::Opened(window, form->GetFormID());
  PackageFragmentPanels::LoadFragmentPanels(form);
  // The qualified name calls the base class version directly, without virtual dispatch. The other
  // base calls in this file are written the same way.
  form->QRNForm::SetFormDialog(window);
}

void QRNPackageEditor::GetFormDialog(QRNPackage* form, HWND window) {
  // Only the page in view needs reading, since the others were read back when the user left them.
  const int shown = GetShownPage(window);
  if (shown >= 0) ReadPage(form, window, shown);
  HWND styles = GetDlgItem(window, kCombatStyleCombo);
  // With nothing selected CB_GETCURSEL gives -1, and the form keeps its value. Without the test,
  // "no selection" could be taken for a chosen empty entry.
  if (styles != nullptr && SendMessageA(styles, CB_GETCURSEL, 0, 0) >= 0) {
    auto* style = static_cast<QRNForm*>(ComboBoxGetSelectedData(styles));
    if (style != form->GetCombatStyle()) form->SetCombatStyle(style);
  }
  HWND quests = GetDlgItem(window, kOwnerQuestCombo);
  if (quests != nullptr && SendMessageA(quests, CB_GETCURSEL, 0, 0) >= 0) {
    auto* quest = static_cast<QRNForm*>(ComboBoxGetSelectedData(quests));
    if (quest != form->GetOwnerQuest()) form->SetOwnerQuest(quest);
  }
  HWND overrides = GetDlgItem(window, kInterruptOverrideCombo);
  if (overrides != nullptr && SendMessageA(overrides, CB_GETCURSEL, 0, 0) >= 0) {
    form->SetInterruptOverride(uint8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(overrides))));
  }
  form->QRNForm::GetFormDialog(window);
}

void QRNPackageEditor::CloseFormDialog(QRNPackage* form, HWND window) {
  // No reading back here: after OK the values are already in the form, and after Cancel they must
  // not get there.
  ReleaseShownPage(form, window, false);
  MRScript::FragmentEntryWatch::Closed(window);
  form->QRNForm::CloseFormDialog(window);
}

// Offers a message to the handlers in a fixed order, and the first that takes it ends the search:
// fragment scripts and OK, the custom page, notifications, commands, the shown page's own data,
// and last the base form. The shown page is looked up once at the start, so after a step that
// changes the page the function has to return. The result pointer may be null and is tested before
// each write.
bool QRNPackageEditor::HandleMessage(QRNPackage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  const int shown = GetShownPage(window);
  if (message == PackageFragmentPanels::kListFragmentScriptMessage) {
    PackageFragmentPanels::ListFragmentScript(form);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    // The fragments and attached scripts are committed; the framework then reads the dialog back. A
    // window closed while the compile error window was open took its copy along: the OK ends here.
    if (!PackageFragmentPanels::CommitFragmentPanels(form, window)) {
      if (result != nullptr) *result = TRUE;
      return true;
    }
  }
  // The custom page sees a message before the tab and command code below, so it must leave alone
  // what that code needs, such as a tab change.
  if (shown == kCustomPage && CustomPackageDataPage::HandlePageMessage(form, window, message, wParam, lParam)) {
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowTab(form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (header->idFrom == UINT_PTR(kPatrolPointList) && header->code == UINT(NM_DBLCLK)) {
      auto* reference = static_cast<QRNObjectREFR*>(ListViewGetSelectedData(header->hwndFrom));
      VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
      if (reference != nullptr && renderWindow != nullptr) {
        QXPointerHandle<QRNObjectREFR> handle;
        reference->GetHandle(handle);
        renderWindow->GoToReference(handle);
      }
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kTypeCombo && code == CBN_SELCHANGE) {
      // The dialog is read while the form still has the old type, whose controls are on the page.
      // After the type is set the page is released without reading, because its old controls no
      // longer fit the new type data. Then the tabs are rebuilt and the first page is created.
      GetFormDialog(form, window);
      const auto type = int8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, kTypeCombo))));
      if (type != form->GetPackageType()) form->SetPackageType(type);
      ReleaseShownPage(form, window, false);
      BuildTabs(form, window, false);
      SelectFirstTab(window);
      PrepareFlagsPage(form, window);
      return true;
    }
    if (id == kIdlesBox && code == BN_CLICKED && shown == kIdlesPage) {
      if (Checked(window, kIdlesBox)) {
        const VLTIdleCollection empty;
        // A collection that is already there is kept; an empty one is set only when the package
        // has none. The refill below then enables or disables the page's controls to match.
        if (!form->HasIdles()) form->SetIdles(&empty);
      } else {
        form->SetIdles(nullptr);
      }
      FillPage(form, window, kIdlesPage);
      return true;
    }
    if (code == BN_CLICKED && shown == kEventsPage) {
      for (uint32_t index = 0; index < 3; ++index) {
        if (PackageEventActionControls::HandleIdleButton(form->GetEventAction(index), window, id)) return true;
      }
    }
    if (code == BN_CLICKED && shown == kFlagsPage) {
      if (id == kSetInterruptsButton || id == kClearInterruptsButton) {
        // Sets or clears all 16 bits, including bit 8 and bits 10 to 15, which have no box and
        // which ReadPage leaves alone.
        form->SetInterruptFlags(id == kSetInterruptsButton ? 0xFFFF : 0);
        ShowFlagsPage(form, window);
        return true;
      }
      // Stored at the click, because the set and clear buttons above refill the whole page from
      // the form, and package flags not yet stored would be lost.
      for (const FlagBox& box : kPackageFlagBoxes) {
        if (box.m_control == id) {
          StorePackageFlag(form, box.m_bit, Checked(window, id));
          return true;
        }
      }
    }
    if (id == kSpeedCombo && code == CBN_SELCHANGE) {
      form->SetPreferredSpeed(uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, id)))));
      // Choosing a speed also turns on its use. CheckDlgButton sends no BN_CLICKED, so the bit is
      // stored here and the box only follows.
      StorePackageFlag(form, 13, true);
      Check(window, kPreferredSpeedBox, true);
      return true;
    }
    if (shown >= 0 && shown < kSchedulePage && HandleTypePageCommand(form, window, shown, id, code)) return true;
    // The Use Weapon page reads itself back and refills on a mode change or a left edit.
    if (shown == kUseWeaponPage && form->GetTypeData() != nullptr) {
      bool refill = false;
      for (int radio : kUseWeaponRadios) refill = refill || (id == radio && code == BN_CLICKED);
      // Waits until the edit box is left. Acting on each keystroke would refill the boxes while
      // the user is still typing.
      for (int edit : kUseWeaponEdits) refill = refill || (id == edit && code == EN_KILLFOCUS);
      if (refill) {
        form->GetTypeData()->GetDialog(window);
        form->GetTypeData()->LoadDialog(window);
        return true;
      }
    }
    if (shown == kGuardPage && code == BN_CLICKED && (id == 1034 || id == kGuardLocationRadio)) {
      // Radio 1034 sets bit 2 and 1033 clears it, the same pairing that FillPage shows.
      StoreTypeFlag(form, 2, id == 1034);
      return true;
    }
  }
  // The type data gets only what the commands above have not taken, and only while a type page is
  // shown.
  if (shown >= 0 && shown < kSchedulePage && form->GetTypeData() != nullptr &&
      form->GetTypeData()->HandlePageMessage(window, message, wParam, lParam)) {
    return true;
  }
  if (shown == kSchedulePage && form->GetSchedule().HandlePageMessage(window, message, wParam, lParam)) {
    // A new duration can change whether the package can complete.
    if (!form->CanComplete()) form->SetPackageFlags(form->GetPackageFlags() & ~QRNPackage::kFlagMustComplete);
    return true;
  }
  if (shown == kIdlesPage && form->GetIdles() != nullptr &&
      form->GetIdles()->HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    return true;
  }
  if (shown == kConditionsPage) {
    // The panel gets a local variable to write to, since the caller's result pointer may be null.
    INT_PTR panelResult = 0;
    if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
      if (result != nullptr) *result = panelResult;
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
