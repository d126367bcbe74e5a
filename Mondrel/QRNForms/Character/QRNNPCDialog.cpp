// The NPC dialog's main block: opening on the working copy, the tabs and
// their pages, the template enabling, the race change and the reading back.

#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/Previews/FreeformFaceControl.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QXMain/MessageHandler.h"

namespace npc_dialog {

using Dialog = QRNNPCDialog;

constexpr uint32_t kNPCPageKey = 3202;

constexpr const char* kTabLabels[Dialog::kPageCount] = {"特征", "统计", "阵营", "关系", "关键", "AI", "AI包", "物品",
                                                        "法术", "声音", "动画", "攻击", "外观", "面部", "表情"};

// The template-use bit that disables a whole page (-1: none; page 6 goes by two bits).
constexpr int kPageTemplateBits[Dialog::kPageCount] = {0, 1, 2, -1, 12, 4, -1, 8, 3, 0, 0, 11, 0, -1, -1};
constexpr int kPackagesBit = 5;
constexpr int kPackageListsBit = 10;
constexpr int kBaseDataBit = 7;
// The left block's controls that template-use bit 7 disables.
constexpr int kBaseDataControls[] = {Dialog::kFullNameEdit, Dialog::kShortNameEdit, 1180, 1182, 5253, 1197,
                                     1217,                  1216,                   1199, 1183, 1184, 5254};

void NpcCheck(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The shown page, kept in the tab control's user data as page + 1.
void SetShownPage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, Dialog::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

QRNForm* FirstFormOfType(uint8_t type) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr && handler->GetFormCount(type) > 0 ? handler->GetFormAt(type, 0) : nullptr;
}

// The race the dialog last showed (pointer in the working data's second word).
DialogExtraWorkingData* WorkingData(HWND window) { return QRNDialog::FindOrAddWorkingData(window); }

bool UsesTemplateBit(const QRNNPC* form, int bit) { return bit >= 0 && (form->GetTemplateFlags() & (1u << bit)) != 0; }

// Page 6's parts follow their own bits.
void EnablePackagesPage(const QRNNPC* form, HWND window) {
  const bool packages = !UsesTemplateBit(form, kPackagesBit);
  for (int id : {Dialog::kPackageList, 4008, 4009}) EnableDlgItem(window, id, packages);
  const bool lists = !UsesTemplateBit(form, kPackageListsBit);
  EnableDlgItem(window, Dialog::kDefaultPackageListCombo, lists);
  for (int id : Dialog::kOverridePackageListCombos) EnableDlgItem(window, id, lists);
}

QRNSubWindow* ShownSubWindow(HWND window) {
  BaseExtraList* list = QRNDialog::GetExtraList(window);
  if (list == nullptr) return nullptr;
  auto* extra = static_cast<DialogExtraSubWindow*>(list->GetExtraData(uint8_t(kDialogExtraSubWindow)));
  return extra != nullptr && extra->m_key == kNPCPageKey ? extra->m_subWindow : nullptr;
}

void FillAnyPage(QRNNPC* form, HWND window, int page) {
  if (page >= Dialog::kFacePage) {
    Dialog::FillFacePage(form, window, page);
  } else {
    Dialog::FillPage(form, window, page);
  }
  // The head preview follows every fill (a page can change what it shows).
  if (IsDlgItemChecked(window, Dialog::kHeadPreviewRadio)) Dialog::UpdatePreview(form, window);
}

// The left block back into the working copy: the three flags, the base
// form, full name and actor base data, and the short name.
void ReadLeftBlock(QRNNPC* form, HWND window) {
  form->QRNActorBaseData::SetFlag(0x8000, IsDlgItemChecked(window, Dialog::kChargenPresetBox));
  form->QRNActorBaseData::SetFlag(QRNActorBase::kFlagPresetFace, IsDlgItemChecked(window, Dialog::kPresetBox));
  form->QRNActorBaseData::SetFlag(0x10000, IsDlgItemChecked(window, Dialog::kFlag10000Box));
  form->QRNForm::GetFormDialog(window);
  char text[512] = "";
  GetDlgItemTextA(window, Dialog::kShortNameEdit, text, sizeof text);
  form->SetShortName(text);
}

void ReleaseShownPage(HWND window) {
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    // Controls on the page's items go before the items.
    list->RemoveExtra(uint8_t(kDialogExtraFreeformFaceControl));
    // The animation page's clock stops with the page.
    list->RemoveExtra(uint8_t(kDialogExtraTimer));
    list->RemoveExtra(uint8_t(kDialogExtraColorControl));
    list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  }
  SetShownPage(window, -1);
}

void ShowTab(QRNNPC* form, HWND window) {
  const int shown = Dialog::GetShownPage(window);
  if (shown >= 0) {
    Dialog::GetFormDialog(form, window);
    ReleaseShownPage(window);
  }
  HWND tabs = GetDlgItem(window, Dialog::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0) return;
  const int page = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)));
  if (page < 0 || page >= Dialog::kPageCount) return;
  auto* sub = new QRNSubWindow;
  if (!sub->CreateInTab(window, tabs, Dialog::kPageTemplates[page]) ||
      !QRNDialog::AddSubWindow(window, kNPCPageKey, sub)) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete sub;
    return;
  }
  SetShownPage(window, page);
  FillAnyPage(form, window, page);
  Dialog::ApplyTemplateEnabling(form, window);
  InvalidateRect(window, nullptr, TRUE);
}

// The 12 fixed tabs and, for a FaceGen race, tabs 12 to 14; the page shown
// before stays selected when it still has a tab.
void RebuildTabs(QRNNPC* form, HWND window, int keepPage) {
  HWND tabs = GetDlgItem(window, Dialog::kTabs);
  if (tabs == nullptr) return;
  if (Dialog::GetShownPage(window) >= 0) {
    Dialog::GetFormDialog(form, window);
    ReleaseShownPage(window);
  }
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  const int count = Dialog::IsFaceGenRace(form->GetRace()) ? Dialog::kPageCount : Dialog::kFixedPageCount;
  // All tabs share the control's width: they stay in one row, each reachable.
  RECT client{};
  GetClientRect(tabs, &client);
  SendMessageA(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(count == Dialog::kPageCount ? (client.right - client.left) / count : 0, 0));
  for (int i = 0; i < count; ++i) TabControlInsertItem(tabs, i, kTabLabels[i], reinterpret_cast<void*>(intptr_t(i)));
  const int selected = keepPage >= 0 && keepPage < count ? keepPage : 0;
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(selected), 0);
  ShowTab(form, window);
}

void EnableHeadPreviewChoice(QRNNPC* form, HWND window) {
  const bool faceGen = Dialog::IsFaceGenRace(form->GetRace());
  EnableDlgItem(window, Dialog::kHeadPreviewRadio, faceGen);
  if (!faceGen && IsDlgItemChecked(window, Dialog::kHeadPreviewRadio)) {
    NpcCheck(window, Dialog::kHeadPreviewRadio, false);
    NpcCheck(window, Dialog::kBodyPreviewRadio, true);
  }
}

// Combo 1083 changed: the voice default, tabs 12 to 14 and the head
// preview choice follow the new race; the face is reset for it.
void ChangeRace(QRNNPC* form, HWND window) {
  HWND combo = GetDlgItem(window, Dialog::kRaceCombo);
  auto* race = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  DialogExtraWorkingData* data = WorkingData(window);
  auto* previous = data != nullptr ? reinterpret_cast<QRNForm*>(data->m_second) : nullptr;
  if (race == nullptr || race == previous) return;
  form->SetRace(race);
  // A race the user chose is stored, even the one the dialog filled in before.
  if (auto* opened = static_cast<DialogExtraNPCDlgData*>(QRNDialog::GetExtraData(window, kDialogExtraNPCDlgData))) {
    opened->m_filledRaceID = 0;
  }
  Dialog::FillVoiceTypeCombo(form, window);
  if (data != nullptr) data->m_second = reinterpret_cast<uintptr_t>(race);
  form->ResetFaceForRace();
  if (Dialog::IsFaceGenRace(race) != Dialog::IsFaceGenRace(previous)) {
    EnableHeadPreviewChoice(form, window);
    RebuildTabs(form, window, Dialog::GetShownPage(window));
  }
  if (IsDlgItemChecked(window, Dialog::kHeadPreviewRadio) || IsDlgItemChecked(window, Dialog::kBodyPreviewRadio)) {
    Dialog::UpdatePreview(form, window);
  }
}

void DropFilledRaceAndClass(QRNNPC* form, HWND window) {
  const auto* opened = static_cast<DialogExtraNPCDlgData*>(QRNDialog::GetExtraData(window, kDialogExtraNPCDlgData));
  if (opened == nullptr) return;
  if (opened->m_filledRaceID != 0 && form->GetRace() != nullptr && form->GetRace()->GetFormID() == opened->m_filledRaceID) {
    form->SetRace(nullptr);
    // The attack data the page took from that race goes with it, unless an attack was overridden.
    auto* stored = dynamic_cast<QRNNPC*>(QRNDialog::GetDialogForm(window));
    const VLTAttackDataMap* attacks = form->VLTAttackDataForm::GetMap();
    if (stored != nullptr && (attacks == nullptr || attacks->GetRace() == nullptr)) {
      form->VLTAttackDataForm::CopyComponent(static_cast<VLTAttackDataForm*>(stored));
    }
  }
  if (opened->m_filledClassID != 0 && form->GetClass() != nullptr &&
      form->GetClass()->GetFormID() == opened->m_filledClassID) {
    form->SetClass(nullptr);
  }
}

}  // namespace npc_dialog

void QRNNPCDialog::Install() {
  QRNNPC::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNNPC::SetDialogFunctions(functions);
}

int QRNNPCDialog::GetShownPage(HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}

bool QRNNPCDialog::IsFaceGenRace(const QRNForm* race) {
  const auto* actual = dynamic_cast<const QRNRace*>(race);
  return actual != nullptr && (actual->GetRaceFlags() & QRNRace::kFlagFaceGenHead) != 0;
}

void QRNNPCDialog::ApplyTemplateEnabling(QRNNPC* form, HWND window) {
  using namespace npc_dialog;
  const bool baseData = !UsesTemplateBit(form, kBaseDataBit);
  for (int id : kBaseDataControls) EnableDlgItem(window, id, baseData);
  EnableDlgItem(window, kDestructionButton, !UsesTemplateBit(form, 0));
  const int page = GetShownPage(window);
  if (page < 0) return;
  if (page == kPackagesPage) {
    EnablePackagesPage(form, window);
  } else if (QRNSubWindow* sub = ShownSubWindow(window)) {
    sub->EnableControls(!UsesTemplateBit(form, kPageTemplateBits[page]));
  }
}

void QRNNPCDialog::SetFormDialog(QRNNPC* form, HWND window) {
  using namespace npc_dialog;
  // 1.-2.
  form->CopyFromTemplate(nullptr);
  uint32_t filledRaceID = 0;
  uint32_t filledClassID = 0;
  if (form->GetRace() == nullptr) {
    form->SetRace(FirstFormOfType(kFormTypeRACE));
    filledRaceID = form->GetRace() != nullptr ? form->GetRace()->GetFormID() : 0;
  }
  if (form->GetClass() == nullptr) {
    form->SetClass(FirstFormOfType(kFormTypeCLAS));
    filledClassID = form->GetClass() != nullptr ? form->GetClass()->GetFormID() : 0;
  }
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  BaseExtraList* list = QRNDialog::GetExtraList(window);
  if (DialogExtraWorkingData* data = WorkingData(window)) data->m_second = reinterpret_cast<uintptr_t>(form->GetRace());
  // 4. The face as it was opened.
  if (list != nullptr && QRNDialog::GetExtraData(window, kDialogExtraNPCDlgData) == nullptr) {
    auto* face = new DialogExtraNPCDlgData;
    face->m_filledRaceID = filledRaceID;
    face->m_filledClassID = filledClassID;
    for (uint32_t i = 0; i < QRNNPC::kMorphCount; ++i) face->m_morphs[i] = form->GetMorphValue(i);
    for (uint32_t i = 0; i < QRNNPC::kFacePartCount; ++i) face->m_faceParts[i] = form->GetFacePart(i);
    list->AddExtra(face);
  }
  if (list != nullptr && QRNDialog::GetExtraData(window, kDialogExtraNPCAnimationPreviewData) == nullptr) {
    list->AddExtra(new DialogExtraNPCAnimationPreviewData);
  }
  NpcCheck(window, kChargenPresetBox, (form->GetActorBaseFlags() & 0x8000) != 0);
  NpcCheck(window, kPresetBox, (form->GetActorBaseFlags() & QRNActorBase::kFlagPresetFace) != 0);
  NpcCheck(window, kFlag10000Box, (form->GetActorBaseFlags() & 0x10000) != 0);
  form->QRNForm::SetFormDialog(window);
  SetDlgItemTextA(window, kShortNameEdit, form->GetShortName().GetText());
  if (!IsDlgItemChecked(window, kHeadPreviewRadio)) NpcCheck(window, kBodyPreviewRadio, true);
  // 3. The head preview only for a FaceGen race; the previous tab stays.
  EnableHeadPreviewChoice(form, window);
  RebuildTabs(form, window, GetShownPage(window));
  ApplyTemplateEnabling(form, window);
  UpdatePreview(form, window, true);
}

void QRNNPCDialog::GetFormDialog(QRNNPC* form, HWND window) {
  const int shown = GetShownPage(window);
  // Combo 1085 is the gift filter on page 5, not the actor base's death item.
  QRNForm* deathItem = form->GetDeathItem();
  if (shown >= kFacePage) {
    ReadFacePage(form, window, shown);
  } else if (shown >= 0) {
    ReadPage(form, window, shown);
  }
  npc_dialog::ReadLeftBlock(form, window);
  if (shown == kAIDataPage) form->SetDeathItem(deathItem);
}

void QRNNPCDialog::CloseFormDialog(QRNNPC* form, HWND window) {
  ReleasePreview(window);
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    list->RemoveExtra(uint8_t(kDialogExtraNPCDlgData));
    list->RemoveExtra(uint8_t(kDialogExtraNPCAnimationPreviewData));
  }
  form->QRNForm::CloseFormDialog(window);
}

bool QRNNPCDialog::HandleMessage(QRNNPC* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                 INT_PTR* result) {
  using namespace npc_dialog;
  const int shown = GetShownPage(window);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowTab(form, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // OK, after the dialog was read: a race or class filled in only to show
    // the form goes again, so that an unedited form compares the same.
    if (id == IDOK) {
      DropFilledRaceAndClass(form, window);
      return false;
    }
    if (id == kRaceCombo && code == CBN_SELCHANGE && shown == kTraitsPage) {
      ChangeRace(form, window);
      return true;
    }
    if ((id == kBodyPreviewRadio || id == kHeadPreviewRadio) && code == BN_CLICKED) {
      UpdatePreview(form, window, true);
      return true;
    }
    if (id == kPresetBox || id == kChargenPresetBox || id == kFlag10000Box) return code == BN_CLICKED;
  }
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, uint32_t(kPreview))) {
    if (preview->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (FreeformFaceControl* face = QRNDialog::GetFreeformFaceControl(window, uint32_t(kFaceAnimationPreview))) {
    if (face->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (shown >= kFacePage && HandleFacePageMessage(form, window, shown, message, wParam, lParam, result)) return true;
  if (shown >= 0 && shown < kFacePage && HandlePageMessage(form, window, shown, message, wParam, lParam, result)) {
    return true;
  }
  const bool handled = form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  // A template or template-use change decides again what is enabled.
  if (message == WM_COMMAND && (LOWORD(wParam) == kTemplateCombo || (LOWORD(wParam) >= 1690 && LOWORD(wParam) <= 1700) ||
                                LOWORD(wParam) == 2730 || LOWORD(wParam) == 2731)) {
    form->QRNActorBaseData::GetComponentDialog(window);
    ApplyTemplateEnabling(form, window);
  }
  return handled;
}
