// The batch action window (see VLTRefBatchActionDialog.h).

#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/Script/ChooseScriptDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFixedString.h"

namespace {

constexpr int kPickerIds[3] = {1982, 2063, 1983};
constexpr int kCombo = 5104;
constexpr int kComboCaption = 5105;
constexpr int kSecondCombo = 5107;
constexpr int kSecondCaption = 5106;
constexpr int kMinimumDelay = 5634;
constexpr int kMaximumDelay = 5632;
constexpr int kDelayCaptions[2] = {5635, 5633};
// SetActionType hides everything in this list before it shows what the new type needs. A box added
// to the dialog for one type has to be listed here too, or it stays visible after switching to
// another type.
constexpr int kOptionalBoxes[] = {5137, 5138, 5139, 5140, 5141, 2631, 2632, 2633};
constexpr int kSelectButton = 1984;

constexpr uint32_t kFlagInitiallyDisabled = 0x800;
constexpr uint32_t kFlagUnnamed10000000 = 0x10000000;
constexpr uint32_t kFlagUnnamed20000000 = 0x20000000;
constexpr uint32_t kFlagRespawn = 0x40000000;

// The constructor sets this pointer and the destructor clears it. The window procedure reaches its
// state through it, as nothing is stored with the window itself.
VLTRefBatchActionDialog* g_batchActionDialog = nullptr;

QRNForm* BatchBaseOf(const QRNObjectREFR* reference) { return reference != nullptr ? reference->GetBaseObject() : nullptr; }
// A null reference and a reference without a base both give 0, so callers can compare the result
// with a form type without a null check of their own.
uint8_t BatchBaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = BatchBaseOf(reference);
  return base != nullptr ? base->GetFormType() : 0;
}

bool BatchIsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The other bits keep their values: with flags 0x808 and bit 0x800, off gives 0x008 and on gives
// 0x808 again.
void BatchSetFlag(QRNForm* form, uint32_t bit, bool on) {
  form->SetFlags(on ? (form->GetFlags() | bit) : (form->GetFlags() & ~bit));
}

// The form users of the usage map: old stops counting reference, new counts it.
void BatchMoveFormUser(QRNForm* oldForm, QRNForm* newForm, QRNObjectREFR* reference) {
  // Callers run this before the setter, while the old form can still be read from the extra data.
  // The removal comes first, so passing the same form as old and new still ends with reference
  // counted.
  if (oldForm != nullptr) oldForm->RemoveFormUser(reference);
  if (newForm != nullptr) newForm->AddFormUser(reference);
}

// A null reference gives a default-constructed handle, which ApplyAction stores to clear an enable
// state parent.
QXPointerHandle<QRNObjectREFR> BatchHandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

float BatchReadDelay(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  // strtod stops at the first character that is not part of a number, so "1.5s" reads as 1.5, and
  // an empty box or plain text reads as 0.
  return static_cast<float>(std::strtod(text, nullptr));
}

// References whose base is an activator with a water type.
bool BatchWaterReferenceFilter(QRNObjectREFR* reference, void*) {
  const QRNForm* base = BatchBaseOf(reference);
  return base != nullptr && base->GetFormType() == kFormTypeACTI && base->HasWaterType();
}

// Not deleted, not flagged 0x4000; statics that are not markers only with an editor ID; no trees or flora.
bool BatchParentReferenceFilter(QRNObjectREFR* reference, void*) {
  if (reference == nullptr || reference->IsDeleted() || (reference->GetFlags() & 0x4000) != 0) return false;
  const QRNForm* base = BatchBaseOf(reference);
  if (base == nullptr) return false;
  if (base->GetFormType() == kFormTypeTREE || base->GetFormType() == kFormTypeFLOR) return false;
  // Markers are statics as well, but they pass without an editor ID; other statics need a
  // non-empty one.
  if (base->GetFormType() == kFormTypeSTAT && !QRNObjectREFR::IsMarkerBaseObject(base))
    return reference->GetEditorID().c_str()[0] != '\0';
  return true;
}

bool BatchMultiBoundTargetFilter(QRNObjectREFR* reference, void*) {
  const QRNForm* base = BatchBaseOf(reference);
  // The base is compared by identity with the two built-in forms. The null test in front keeps a
  // reference without a base from matching.
  return base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
                             base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
}

void BatchFillCombo(HWND combo, const char* caption, HWND captionItem, const uint8_t* types, int count, bool none) {
  // The list is emptied once, ahead of the loop, so that several form types can share it; action
  // type 6 fills it from three.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The NONE row carries a null form, which is how ApplyAction sees that nothing is chosen.
  if (none) ComboBoxAddItem(combo, " NONE ", nullptr, false);
  for (int i = 0; i < count; ++i)
    QRNDialog::FillFormComboBox(combo, types[i], false, false, nullptr, nullptr, nullptr, nullptr);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SetWindowTextA(captionItem, caption);
}

}  // namespace

VLTRefBatchActionDialog& VLTRefBatchActionDialog::GetInstance() {
  if (g_batchActionDialog == nullptr) g_batchActionDialog = new VLTRefBatchActionDialog();
  return *g_batchActionDialog;
}

VLTRefBatchActionDialog::VLTRefBatchActionDialog() { g_batchActionDialog = this; }

VLTRefBatchActionDialog::~VLTRefBatchActionDialog() {
  // The comparison keeps the destruction of an older object from unregistering a newer one.
  if (g_batchActionDialog == this) g_batchActionDialog = nullptr;
}

void VLTRefBatchActionDialog::Toggle(HWND owner) {
  if (m_window != nullptr) {
    // m_window is not cleared here, because DestroyWindow sends WM_DESTROY before it returns and
    // that handler does it.
    DestroyWindow(m_window);
    return;
  }
  // The returned window is not needed: WM_INITDIALOG arrives during this call, and InitWindow
  // stores it in m_window.
  CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), owner, &RefBatchActionDialogProc, 0);
}

void VLTRefBatchActionDialog::FillSelectionList() {
  if (m_window == nullptr) return;
  HWND list = GetDlgItem(m_window, 1018);
  // The list is emptied before the render window is looked up, so without one it ends up empty
  // rather than stale.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  window->GetSelection().Visit([list](QRNObjectREFR* reference) {
    const QRNForm* base = BatchBaseOf(reference);
    char line[300];
    // snprintf cuts a long editor ID to fit the buffer and still terminates it. Form ID 0x1A2B is
    // listed as 00001A2B.
    std::snprintf(line, sizeof(line), "%08X (%s)", reference->GetFormID(), base != nullptr ? base->GetEditorID().c_str() : "");
    ListBoxAddItem(list, line, reference);
  });
}

void VLTRefBatchActionDialog::ShowOptional(int id, bool shown) {
  if (m_window != nullptr) ShowWindow(GetDlgItem(m_window, id), shown ? SW_SHOW : SW_HIDE);
}

// Rebuilds the optional controls from scratch for the type, so the result does not depend on which
// type was shown before. An out-of-range type changes nothing. Without a window only the type is
// recorded, and InitWindow applies it at the next opening.
void VLTRefBatchActionDialog::SetActionType(int32_t type) {
  if (type < 0 || type >= kActionCount) return;
  m_actionType = type;
  HWND dialog = m_window;
  if (dialog == nullptr) return;
  // 1. Everything optional hidden, the Select button reset, the picker on.
  for (int id : {kCombo, kComboCaption, kSecondCombo, kSecondCaption, kMinimumDelay, kMaximumDelay, kDelayCaptions[0],
                 kDelayCaptions[1]})
    ShowOptional(id, false);
  for (int id : kOptionalBoxes) ShowOptional(id, false);
  EnableWindow(GetDlgItem(dialog, kSelectButton), FALSE);
  SetDlgItemTextA(dialog, kSelectButton, "Select");
  // The script name is cleared together with the button text above, so a script chosen earlier
  // does not survive a change of type.
  m_scriptName = "";
  if (m_picker != nullptr) m_picker->Enable(true);
  HWND combo = GetDlgItem(dialog, kCombo);
  HWND caption = GetDlgItem(dialog, kComboCaption);
  // 2. The target filter and the link actions' controls.
  QRNRefSelectControl::Filter filter = nullptr;
  // Types 3, 4 and 5 cascade. Type 3 shows box 5137, then falls into the keyword combo and the
  // delay controls; type 4 starts at the combo, type 5 at the delays. All three end with the
  // parent filter. Reordering these cases would change which controls each type shows.
  switch (type) {
    case 1:
      filter = &BatchWaterReferenceFilter;
      break;
    case 3:
      ShowOptional(5137, true);
      [[fallthrough]];
    case 4:
      if (type == 4 || type == 3) {
        const uint8_t keywords[] = {kFormTypeKYWD};
        BatchFillCombo(combo, "关键字", caption, keywords, 1, true);
        ShowOptional(kCombo, true);
        ShowOptional(kComboCaption, true);
      }
      [[fallthrough]];
    case 5:
      for (int id : {kMinimumDelay, kMaximumDelay, kDelayCaptions[0], kDelayCaptions[1], 5138}) ShowOptional(id, true);
      SetDlgItemTextA(dialog, kMinimumDelay, "0.0000");
      SetDlgItemTextA(dialog, kMaximumDelay, "0.0000");
      filter = &BatchParentReferenceFilter;
      break;
    case 7:
      filter = &BatchMultiBoundTargetFilter;
      break;
    default:
      break;
  }
  // A null filter is passed on as well, which replaces the filter an earlier type had set.
  if (m_picker != nullptr) m_picker->SetFilter(filter, nullptr);
  // 3. The combo-based actions, with no target.
  struct ComboAction {
    int type;
    const char* caption;
    // Unused entries are zero, so count has to state how many are real; otherwise 0 would be
    // passed on as a form type.
    uint8_t types[3];
    int count;
  };
  static const ComboAction kComboActions[] = {
      {6, "Owner Actor/Faction", {kFormTypeNPC_, kFormTypeLVLN, kFormTypeFACT}, 3},
      {8, "Interior Light", {kFormTypeLIGH}, 1},
      {9, "Persist Loc", {kFormTypeLCTN}, 1},
      {10, "LOC编号类型", {kFormTypeLCRT}, 1},
      {12, "Leveled Item Base", {kFormTypeLVLI}, 1},
      {17, "光照模板", {kFormTypeLGTM}, 1},
      {19, "触发区域", {kFormTypeECZN}, 1},
  };
  // Each type occurs once in the table, so at most one row applies and the loop needs no break.
  for (const ComboAction& action : kComboActions) {
    if (action.type != type) continue;
    BatchFillCombo(combo, action.caption, caption, action.types, action.count, true);
    ShowOptional(kCombo, true);
    ShowOptional(kComboCaption, true);
    if (type == 6 || type == 8) {
      HWND second = GetDlgItem(dialog, kSecondCombo);
      const uint8_t regions[] = {kFormTypeREGN};
      if (type == 8) BatchFillCombo(second, "Exterior Light", GetDlgItem(dialog, kSecondCaption), regions, 1, true);
      else {
        SendMessageA(second, CB_RESETCONTENT, 0, 0);
        SetDlgItemTextA(dialog, kSecondCaption, "Rank Required");
      }
      // Selecting a row by message raises no CBN_SELCHANGE, so the second combo's state is set by
      // hand. For type 8 both combos start usable; for type 6 the rank list stays disabled until a
      // faction is picked.
      EnableWindow(second, type == 8 ? TRUE : FALSE);
      ShowOptional(kSecondCombo, true);
      ShowOptional(kSecondCaption, true);
    }
    // The actions in the table take their value from the combos, so the target picker is switched
    // off again after being enabled above.
    if (m_picker != nullptr) m_picker->Enable(false);
  }
  if (type == 2 && m_picker != nullptr) m_picker->Enable(false);
  // 4.
  if (type == 11) EnableWindow(GetDlgItem(dialog, kSelectButton), TRUE);
  if (type == 13) ShowOptional(5139, true);
  if (type == 14) {
    ShowOptional(5140, true);
    ShowOptional(5141, true);
  }
  if (type == 15) ShowOptional(2631, true);
  if (type == 16) ShowOptional(2632, true);
  if (type == 20) ShowOptional(2633, true);
  // 5.
  EnableWindow(GetDlgItem(dialog, IDOK), type != 0 ? TRUE : FALSE);
  // The loop starts at 1 because entry 0 of kRadios is no button. Setting every radio, not just
  // the new one, also brings them in line when the type comes from code instead of a click.
  for (int i = 1; i < kActionCount; ++i) CheckDlgButton(dialog, kRadios[i], i == type ? BST_CHECKED : BST_UNCHECKED);
}

// Changes one reference, which Execute has already filtered, checked out and marked altered. r
// must not be null; t is null when no target is set. The controls are read again for each
// reference, and delay matters to type 5 alone.
void VLTRefBatchActionDialog::ApplyAction(QRNObjectREFR* r, QRNObjectREFR* t, float delay) {
  HWND dialog = m_window;
  ExtraDataList& extra = r->GetExtraDataList();
  // With the window closed there is no combo to read, so chosen is null, the same as the NONE row.
  QRNForm* chosen = dialog != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, kCombo))) : nullptr;
  switch (m_actionType) {
    case 1:
      if (t == nullptr) break;
      // The link is written on both sides, r naming t and t naming r. Without a target nothing is
      // touched.
      extra.SetReflectorRef(t, true);
      t->GetExtraDataList().SetReflectedRef(r, true);
      break;
    case 2:
      BatchSetFlag(r, kFlagUnnamed10000000, true);
      break;
    case 3: {
      ExtraRefHandle old;
      extra.GetEnableStateParent(old);
      QXHandleRefPointer<QRNObjectREFR> oldParent = MakeReferencePointerFromConstHandle(old);
      // The old parent is released before the new one is recorded. If both are the same reference,
      // the opposite order would remove the child entry and form user that had just been added.
      if (oldParent) {
        oldParent->RemoveFormUser(r);
        oldParent->GetExtraDataList().RemoveEnableStateChild(r);
      }
      // Without a target this stores an empty handle, so the action then removes the parent.
      extra.SetEnableStateParent(BatchHandleOf(t));
      extra.SetEnableStateParentFlag(0, m_opposite);
      if (t != nullptr) {
        t->AddFormUser(r);
        t->GetExtraDataList().AddEnableStateChild(r);
      }
      break;
    }
    case 4: {
      // Links are looked up by keyword, so the old one fetched here is the one under the chosen
      // keyword, null standing for NONE.
      QRNObjectREFR* old = extra.GetLinkedRef(chosen);
      if (old != nullptr) old->RemoveFormUser(r);
      if (t != nullptr) {
        extra.SetLinkedRef(t, chosen);
        t->AddFormUser(r);
      }
      if (chosen != nullptr) chosen->AddFormUser(r);
      break;
    }
    case 5:
      if (t != nullptr) {
        extra.AddActivateParent(t);
        extra.SetActivateParent(t, delay);
        t->GetExtraDataList().AddActivateRefChild(r);
        t->AddFormUser(r);
      }
      if (dialog != nullptr) extra.SetActivateParentFlag(BatchIsChecked(dialog, 5138));
      break;
    case 6: {
      if (BatchBaseType(r) == kFormTypeSTAT || BatchBaseType(r) == kFormTypeNPC_) break;
      BatchMoveFormUser(extra.GetOwner(), nullptr, r);
      // Owner, global and rank are all reset before the new owner goes in. An owner that is not a
      // faction therefore keeps rank -1 and does not inherit the rank of the previous owner.
      extra.SetOwner(nullptr);
      extra.SetGlobal(nullptr);
      extra.SetRank(-1);
      extra.SetOwner(chosen);
      if (chosen != nullptr && chosen->GetFormType() == kFormTypeFACT && dialog != nullptr) {
        // CB_GETCURSEL returns -1 when nothing is selected, and the rank then stays at -1. The
        // rank is taken from the item data, not from the row index, since row 0 is NONE and rank 0
        // comes after it.
        const int index = static_cast<int>(SendDlgItemMessageA(dialog, kSecondCombo, CB_GETCURSEL, 0, 0));
        if (index >= 0) extra.SetRank(static_cast<int32_t>(SendDlgItemMessageA(dialog, kSecondCombo, CB_GETITEMDATA, index, 0)));
      }
      if (chosen != nullptr) chosen->AddFormUser(r);
      break;
    }
    case 7: {
      // The old bound reference has to be read before SetMultiBoundRef replaces it.
      BatchMoveFormUser(extra.GetMultiBoundRef(), t, r);
      extra.SetMultiBoundRef(t);
      break;
    }
    case 8: {
      // Noted before the detach, because only references that had 3D are attached again below. The
      // emittance source changes while the 3D is detached.
      const bool had3D = r->Get3D() != nullptr;
      QRN* world = QRN::GetSingletonOrNull();
      if (had3D && world != nullptr) world->DetachReference3D(r);
      // The first combo, the light, wins; the region in the second combo counts only while the
      // first is at NONE. A form of another type is treated as no source.
      QRNForm* source = chosen;
      if (source == nullptr && dialog != nullptr)
        source = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, kSecondCombo)));
      if (source != nullptr && source->GetFormType() != kFormTypeLIGH && source->GetFormType() != kFormTypeREGN)
        source = nullptr;
      BatchMoveFormUser(extra.GetEmittanceSource(), source, r);
      extra.SetEmittanceSource(source);
      if (had3D && world != nullptr) world->AttachReference(r, r->GetParentCell(), nullptr, 0, nullptr);
      break;
    }
    case 9:
      if (BatchBaseType(r) != kFormTypeNPC_) break;
      BatchMoveFormUser(extra.GetLocation(), chosen, r);
      extra.SetLocation(chosen);
      break;
    case 10:
      BatchMoveFormUser(extra.GetLocationRefType(), chosen, r);
      extra.SetLocationRefType(chosen);
      break;
    case 12:
      extra.SetLeveledItemBase(chosen);
      break;
    case 13:
      // The box works in reverse: a ticked box clears the flag and an empty one sets it.
      if (dialog != nullptr) BatchSetFlag(r, kFlagInitiallyDisabled, !BatchIsChecked(dialog, 5139));
      break;
    case 14: {
      if (dialog == nullptr) break;
      const bool position = BatchIsChecked(dialog, 5140), rotation = BatchIsChecked(dialog, 5141);
      // Position needs a target and is left alone without one, whereas rotation without a target
      // is set to zero on all three axes.
      if (position && t != nullptr) {
        const QRNPoint3 p = t->GetPosition();
        r->SetPosition(p);
        // The editor's own move data gets the same values, so that it agrees with the position
        // just set.
        r->SetEditorMoveData(p.x, p.y, p.z);
      }
      if (rotation) {
        const QRNPoint3 a = t != nullptr ? t->GetAngle() : QRNPoint3{0.0f, 0.0f, 0.0f};
        r->SetAngle(a);
        r->SetEditorMoveAngle(a.x, a.y, a.z);
      }
      // The loaded 3D has its own transform and is brought up to date here; a reference without 3D
      // has nothing to refresh.
      if ((position || rotation) && r->Get3D() != nullptr) {
        r->Update3DPosition();
        r->Get3D()->Update(0.0f);
      }
      break;
    }
    case 15:
      if (dialog != nullptr) BatchSetFlag(r, kFlagUnnamed20000000, !BatchIsChecked(dialog, 2631));
      break;
    case 16:
      // The "False" box sets the flag (a clear box clears it).
      if (dialog != nullptr) BatchSetFlag(r, kFlagRespawn, BatchIsChecked(dialog, 2632));
      break;
    case 17:
      // The lighting template lives in the room record, so only room markers qualify, and the
      // record is created on first use.
      if (BatchBaseOf(r) == QRNBuiltInForms::Get(BuiltInForm::RoomMarker)) {
        if (extra.GetRoomRefData() == nullptr) extra.SetRoomRefData(std::make_unique<RoomRecord>());
        RoomRecord* room = extra.GetRoomRefData();
        BatchMoveFormUser(room->m_lightingTemplate, chosen, r);
        room->m_lightingTemplate = chosen;
      }
      break;
    case 18:
      if (t != nullptr) {
        extra.SetAttachRef(BatchHandleOf(t));
        // The link is kept on both ends: r holds a handle to t, and t lists the raw handle value
        // of r.
        t->GetExtraDataList().AddAttachRefChild(BatchHandleOf(r).GetValue());
        t->AddFormUser(r);
      } else {
        extra.SetAttachRef(ExtraRefHandle());
      }
      break;
    case 19:
      BatchMoveFormUser(extra.GetEncounterZone(), chosen, r);
      extra.SetEncounterZone(chosen);
      break;
    case 20: {
      const uint8_t type = BatchBaseType(r);
      // Selected references with other base types are passed over without a message, so a mixed
      // selection is allowed.
      if (dialog != nullptr && (type == kFormTypeACTI || type == kFormTypeSTAT || type == kFormTypeTREE))
        r->SetShownOnLocalMap(BatchIsChecked(dialog, 2633));
      break;
    }
    default:
      break;
  }
}

// Applies the current action to each selected reference in turn: filter, check out, mark altered,
// then ApplyAction. References that do not qualify or cannot be checked out are skipped and the
// rest continue. The result is true on every path, so it does not tell whether anything changed.
bool VLTRefBatchActionDialog::Execute() {
  if (m_actionType == 0) return true;
  VLTRenderWindow* window = VLTRenderWindow::Get();
  // Both early returns come before the suppress count is raised. A return added further down would
  // have to lower it again, or message boxes would stay held back.
  if (window == nullptr) return true;
  // 1. Warning boxes held back; the thread's count noted.
  IncrementMessageBoxSuppressCount();
  // Compared with the count after the loop to find out whether any step in between raised a
  // warning.
  const uint32_t warnings = GetWarningCount();
  QXHandleRefPointer<QRNObjectREFR> target = MakeReferencePointerFromConstHandle(m_target);
  // Activate parent: the delay range (a maximum of 0 below the minimum is the minimum).
  float minimum = 0.0f, maximum = 0.0f;
  if (m_window != nullptr) {
    minimum = BatchReadDelay(m_window, kMinimumDelay);
    maximum = BatchReadDelay(m_window, kMaximumDelay);
  }
  // With a minimum of 3 and a maximum of 0 both become 3, so each reference gets exactly 3.
  if (maximum == 0.0f && minimum > maximum) maximum = minimum;
  // 2. The first selected reference's base type (leveled item base).
  uint8_t firstType = 0;
  // The loop runs over this local list of handles, so it does not depend on the selection staying
  // the same while references are being changed.
  const std::vector<uint32_t> handles = window->GetSelection().GetHandles();
  if (!handles.empty()) {
    QXHandleRefPointer<QRNObjectREFR> first = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handles[0]));
    if (first) firstType = BatchBaseType(first.Get());
  }
  for (uint32_t value : handles) {
    // 3. Whether the reference qualifies.
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value));
    // A handle whose reference no longer exists resolves to null and is skipped.
    if (!reference) continue;
    QRNObjectREFR* r = reference.Get();
    const uint8_t type = BatchBaseType(r);
    if ((m_actionType == 1 || m_actionType == 2) && type == kFormTypeNPC_) continue;
    if (m_actionType == 6 && (type == kFormTypeSTAT || type == kFormTypeNPC_)) continue;
    // The first selected reference decides which base type takes part; references of another type
    // are left out.
    if (m_actionType == 12 && type != firstType) continue;
    if (m_actionType == 18 && type != kFormTypeACTI && type != kFormTypeCONT && type != kFormTypeDOOR &&
        type != kFormTypeSTAT && type != kFormTypeMSTT && type != kFormTypeTREE && type != kFormTypeFLOR)
      continue;
    // 4. Never the target; only what can be checked out.
    if (target && r == target.Get()) continue;
    // The second test runs only if nobody else holds the reference, so no checkout is attempted on
    // one that is taken.
    if (!r->IsNotCheckedOutByOther() || !r->TryCheckOut()) continue;
    // Types 5 and 18 also write to the target, so it has to be checked out as well. If that fails
    // the reference is skipped, although it has itself been checked out by then.
    if ((m_actionType == 5 || m_actionType == 18) && target && !target->TryCheckOut()) continue;
    // Each reference draws its own delay. The random number is scaled to a fraction from 0 up to
    // 1: with a range of 2 to 6, a draw of 2147483648 gives 0.5 and so a delay of 4.
    const float delay = minimum + static_cast<float>(GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu) *
                                                     (1.0 / 4294967296.0)) * (maximum - minimum);
    r->SetAltered(true);
    // The two redraw calls enclose the change: the first sees the old links and the second the new
    // ones.
    r->RedrawLinkLines(false);
    ApplyAction(r, target ? target.Get() : nullptr, delay);
    r->RedrawLinkLines(true);
  }
  // 5.
  DecrementMessageBoxSuppressCount();
  // The suppress count is lowered before this report, so the one summary is not held back like the
  // individual warnings were.
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::Default,
                  "Warnings were encountered during attempt to execute batch action. Most likely a reference was "
                  "checked out to another user. Check warnings file for more details.");
  }
  // Done once after the loop, not once per reference.
  window->UpdateSceneGraph();
  return true;
}

void VLTRefBatchActionDialog::ChooseScript() {
  if (m_window == nullptr) return;
  // The pick window is titled after the first selected reference, the one the script is for.
  uint32_t formID = 0;
  // With no render window or an empty selection the form ID stays 0.
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
    if (QRNObjectREFR* first = window->GetSelection().GetFirstReference()) formID = first->GetFormID();
  }
  std::string name;
  if (MRScript::ChooseScriptForForm(m_window, formID, {}, name) && !name.empty()) {
    m_scriptName = name.c_str();
    SetDlgItemTextA(m_window, kSelectButton, name.c_str());
  } else {
    // Cancelling the chooser, or getting an empty name back, drops the script chosen before; it
    // does not keep it.
    m_scriptName = "";
    SetDlgItemTextA(m_window, kSelectButton, "Select");
  }
}

void VLTRefBatchActionDialog::TakePickerTarget() {
  if (m_picker == nullptr) return;
  QXPointerHandle<QRNObjectREFR> handle(m_picker->GetSelectedItemData());
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  // The filter may have changed since the target was picked, so it is tested again here. A
  // rejected target is cleared in both the picker and m_target, which keeps the two in agreement.
  if (reference && !m_picker->AcceptsReference(reference.Get())) {
    m_picker->Reset();
    m_target = QXPointerHandle<QRNObjectREFR>();
    return;
  }
  // A handle that no longer resolves is stored as an empty one.
  m_target = reference ? handle : QXPointerHandle<QRNObjectREFR>();
}

void VLTRefBatchActionDialog::InitWindow(HWND dialog) {
  // Set before anything else, because SetActionType, ShowOptional and FillSelectionList all work
  // through m_window.
  m_window = dialog;
  QRNDialog::AddOpenFormDialog(dialog);
  m_picker = std::make_unique<QRNRefSelectControl>(dialog, kPickerIds, nullptr, nullptr, false);
  if (!m_picker->HasControls()) {
    // The picker goes first, then the window. The WM_DESTROY sent by DestroyWindow undoes the
    // registration above and clears m_window.
    m_picker.reset();
    DestroyWindow(dialog);
    return;
  }
  // The action type of the last opening is restored, while the target is emptied just below. This
  // needs the picker to exist already, since the type sets its filter.
  SetActionType(m_actionType);
  m_picker->Reset();
  m_target = QXPointerHandle<QRNObjectREFR>();
  FillSelectionList();
  // Read from the new window, so the member matches the box and not its state in an earlier
  // window.
  m_opposite = BatchIsChecked(dialog, 5137);
  EnableWindow(GetDlgItem(dialog, IDOK), m_actionType != 0 ? TRUE : FALSE);
  // 1044 is the radio button of action type 11, so that type cannot be clicked.
  EnableWindow(GetDlgItem(dialog, 1044), FALSE);
  ShowWindow(dialog, SW_SHOW);
}

// Handles the dialog's own commands first and offers what is left to the target picker. A return
// of TRUE in the command branch keeps a message from the picker; a break lets it through.
INT_PTR VLTRefBatchActionDialog::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitWindow(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Starts at 1, since entry 0 of kRadios is 0 and stands for no button.
      for (int type = 1; type < kActionCount; ++type) {
        if (kRadios[type] != id || code != BN_CLICKED) continue;
        if (m_picker != nullptr) m_picker->Enable(true);
        SetActionType(type);
        // Follows SetActionType so that the picked target is tested against the new type's filter
        // and dropped if it does not fit.
        TakePickerTarget();
        return TRUE;
      }
      if (id == IDOK) {
        Execute();
        return TRUE;
      }
      if (id == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
      }
      if (id == kSelectButton && code == BN_CLICKED) {
        ChooseScript();
        return TRUE;
      }
      if (id == 5137 && code == BN_CLICKED) {
        m_opposite = BatchIsChecked(dialog, 5137);
        return TRUE;
      }
      if (id == kCombo && code == CBN_SELCHANGE) {
        HWND second = GetDlgItem(dialog, kSecondCombo);
        // For type 8 the two combos exclude each other: a light chosen here disables the region
        // combo, and going back to NONE enables it.
        if (m_actionType == 8) EnableWindow(second, ComboBoxGetSelectedData(GetDlgItem(dialog, kCombo)) == nullptr);
        else if (m_actionType == 6) {
          auto* owner = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, kCombo)));
          const bool faction = owner != nullptr && owner->GetFormType() == kFormTypeFACT;
          // The ranks belong to the faction chosen before, so they are cleared even when the new
          // owner is not a faction.
          SendMessageA(second, CB_RESETCONTENT, 0, 0);
          if (faction) {
            const int index = ComboBoxAddItem(second, " NONE ", nullptr, false);
            // The NONE row stores -1, the same value ApplyAction uses for no rank.
            SendMessageA(second, CB_SETITEMDATA, index, static_cast<LPARAM>(-1));
            // The faction's ranks by number, with the rank's title where it has one.
            for (int32_t rank = 0; rank < QRNFaction::GetRankCount(owner); ++rank) {
              char text[300];
              QXFixedString title;
              if (QRNFaction::GetRankTitle(owner, rank, 0, title))
                std::snprintf(text, sizeof(text), "%i: %s", static_cast<int>(rank), title.c_str());
              else
                std::snprintf(text, sizeof(text), "%i", static_cast<int>(rank));
              const int added = ComboBoxAddItem(second, text, nullptr, false);
              // Stored at the index the row was given, so the rank can be read back without
              // parsing the text.
              SendMessageA(second, CB_SETITEMDATA, added, static_cast<LPARAM>(rank));
            }
            SendMessageA(second, CB_SETCURSEL, 0, 0);
          }
          EnableWindow(second, faction ? TRUE : FALSE);
        } else {
          EnableWindow(second, FALSE);
        }
        return TRUE;
      }
      // The counterpart of the type 8 rule above: a region chosen here disables the light combo.
      if (id == kSecondCombo && code == CBN_SELCHANGE && m_actionType == 8) {
        EnableWindow(GetDlgItem(dialog, kCombo),
                     ComboBoxGetSelectedData(GetDlgItem(dialog, kSecondCombo)) == nullptr ? TRUE : FALSE);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      // The picker is released while its window is being destroyed, and messages that still arrive
      // afterwards find m_picker null and are not handled.
      if (m_window == dialog) {
        QRNDialog::RemoveOpenFormDialog(dialog);
        m_picker.reset();
        m_window = nullptr;
      }
      return FALSE;
    default:
      break;
  }
  // Everything else goes to the target picker; the target follows it.
  if (m_picker != nullptr) {
    INT_PTR result = 0;
    // The picker does not exist until InitWindow has run, so messages sent before WM_INITDIALOG
    // never get here.
    if (m_picker->HandleMessage(dialog, message, wParam, lParam, &result)) {
      TakePickerTarget();
      EnableWindow(GetDlgItem(dialog, IDOK), m_actionType != 0 ? TRUE : FALSE);
      return result;
    }
  }
  return FALSE;
}

INT_PTR CALLBACK RefBatchActionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return VLTRefBatchActionDialog::GetInstance().HandleMessage(dialog, message, wParam, lParam);
}
