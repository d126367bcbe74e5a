// The race dialog's form lists that take new entries: head parts, hair
// colours, face texture sets, tint presets and preset NPCs. Insert (or the
// context menu's add) picks forms, forms dragged from the Object Window are
// dropped on them, and both go through one acceptance test per list.

#include "Mondrel/QRNForms/Character/QRNRace_Editor.h"

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

namespace race_editor_lists {

using Editor = QRNRaceEditor;

// The default object naming the list of colours that may be hair colours.
constexpr uint32_t kHairColorListObject = 211;
constexpr uint32_t kFacePresetFlag = 0x4;

// Each list that takes forms, with the form type it takes.
struct FormListKind {
  int m_list;
  uint8_t m_formType;
};
constexpr FormListKind kFormLists[] = {
    {Editor::kBaseHeadPartList, kFormTypeHDPT}, {Editor::kExtraHeadPartList, kFormTypeHDPT},
    {Editor::kHairColorList, kFormTypeCLFM},    {Editor::kFaceTextureSetList, kFormTypeTXST},
    {Editor::kTintPresetList, kFormTypeCLFM},   {Editor::kPresetList, kFormTypeNPC_}};
// The lists whose context menu (248) adds and removes, as their Insert and Delete keys do.
constexpr int kMenuLists[] = {Editor::kExtraHeadPartList, Editor::kHairColorList,       Editor::kFaceTextureSetList,
                              Editor::kTintMaskList,      Editor::kTintPresetList,      Editor::kPresetList,
                              Editor::kMovementOverrideList};

uint8_t FormTypeOfList(int list) {
  for (const FormListKind& kind : kFormLists) {
    if (kind.m_list == list) return kind.m_formType;
  }
  return 0;
}

bool IsMenuList(int list) {
  for (int id : kMenuLists) {
    if (id == list) return true;
  }
  return false;
}

bool Contains(const std::vector<RaceFormSlot>& slots, const QRNForm* form) {
  for (const RaceFormSlot& slot : slots) {
    if (slot.m_form == form) return true;
  }
  return false;
}

RaceTintMask* SelectedTintMask(HWND window) {
  return static_cast<RaceTintMask*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kTintMaskList)));
}

// A head part valid for the race (the stored one's valid-race lists name it) and the shown sex.
bool IsValidHeadPart(QRNRace* form, HWND window, const VLTHeadPart& part) {
  VLTHeadPart::Filter filter;
  filter.m_type = part.GetPartType();
  filter.m_sex = Editor::GetShownSex();
  QRNForm* stored = QRNDialog::GetDialogForm(window);
  filter.m_race = stored != nullptr ? stored : form;
  return part.MatchesHeadPartFilter(filter);
}

// Sends the list's key as a list-view key notification, so that menu commands act as the keys do.
void SendListKey(HWND window, int list, WORD key) {
  NMLVKEYDOWN down = {};
  down.hdr = {GetDlgItem(window, list), UINT_PTR(list), UINT(LVN_KEYDOWN)};
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(list), reinterpret_cast<LPARAM>(&down));
}

// The form list under a screen point (0 for none).
int FormListAt(HWND window, POINT point) {
  for (const FormListKind& kind : kFormLists) {
    HWND list = GetDlgItem(window, kind.m_list);
    RECT rect = {};
    if (list != nullptr && GetWindowRect(list, &rect) && PtInRect(&rect, point)) return kind.m_list;
  }
  return 0;
}

}  // namespace race_editor_lists

bool QRNRaceEditor::AcceptsForm(QRNRace* form, HWND window, int list, QRNForm* candidate) {
  using namespace race_editor_lists;
  if (candidate == nullptr || candidate->GetFormType() != FormTypeOfList(list)) return false;
  const uint32_t sex = GetShownSex();
  const RaceHeadData* head = form->GetHeadData(sex);
  switch (list) {
    case kBaseHeadPartList:
    case kExtraHeadPartList: {
      const auto* part = dynamic_cast<const VLTHeadPart*>(candidate);
      if (part == nullptr || !IsValidHeadPart(form, window, *part)) return false;
      if (list == kBaseHeadPartList) return IsBaseHeadPartType(part->GetPartType()) && !part->IsExtraPart();
      return !IsBaseHeadPartType(part->GetPartType()) && !form->HasHeadPart(sex, part);
    }
    case kHairColorList: {
      // Only colours of the hair colour list, when the data names one.
      const QRNForm* colors = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kHairColorListObject);
      if (colors != nullptr && !VLTHeadPart::ListFormContains(colors, candidate)) return false;
      return head == nullptr || !Contains(head->GetHairColors(), candidate);
    }
    case kFaceTextureSetList: return head == nullptr || !Contains(head->GetFaceTextureSets(), candidate);
    case kTintPresetList: return SelectedTintMask(window) != nullptr;
    case kPresetList: {
      const auto* npc = dynamic_cast<const QRNActorBaseData*>(candidate);
      if (npc == nullptr || ((npc->GetFlags() & QRNActorBaseData::kFemale) != 0) != (sex != 0)) return false;
      return head == nullptr || !Contains(head->GetPresetNPCs(), candidate);
    }
    default: return false;
  }
}

bool QRNRaceEditor::AddFormToList(QRNRace* form, HWND window, int list, QRNForm* candidate) {
  using namespace race_editor_lists;
  if (!AcceptsForm(form, window, list, candidate)) return false;
  const uint32_t sex = GetShownSex();
  switch (list) {
    case kBaseHeadPartList:
      form->ReplaceHeadPart(sex, candidate);
      PostMessageA(window, kRefreshPreviewMessage, 0, 0);
      return true;
    case kExtraHeadPartList:
      form->AddHeadPart(sex, candidate);
      PostMessageA(window, kRefreshPreviewMessage, 0, 0);
      return true;
    case kHairColorList: form->AddHairColor(sex, candidate); return true;
    case kFaceTextureSetList: form->AddFaceTextureSet(sex, candidate); return true;
    case kTintPresetList: {
      // A new preset takes the next tint index, with default value 0.
      const uint16_t index = uint16_t(form->GetTintIndexCounter() + 1);
      form->SetTintIndexCounter(index);
      SelectedTintMask(window)->AddPreset(candidate, 0.0f, index);
      candidate->AddFormUser(form);
      return true;
    }
    case kPresetList: {
      // Only an NPC that can be checked out becomes a face preset.
      if (!candidate->TryCheckOut()) return false;
      if (auto* npc = dynamic_cast<QRNActorBaseData*>(candidate)) npc->SetFlag(kFacePresetFlag, true);
      candidate->SetAltered(true);
      form->AddRacePreset(sex, candidate);
      return true;
    }
    default: return false;
  }
}

void QRNRaceEditor::InsertIntoList(QRNRace* form, HWND window, int list) {
  using namespace race_editor_lists;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const uint8_t type = FormTypeOfList(list);
  if (handler == nullptr || type == 0 || list == kBaseHeadPartList) return;
  QXTArray<QRNForm*> candidates;
  handler->ForEachFormOfType(type, [&](QRNForm* candidate) -> uint32_t {
    if (AcceptsForm(form, window, list, candidate)) candidates.Add(candidate);
    return 1;
  });
  if (candidates.GetSize() == 0) return;
  // Hair colours and preset NPCs are chosen several at a time.
  if (list == kHairColorList || list == kPresetList) {
    QXTArray<QRNForm*> chosen;
    if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, nullptr, nullptr)) return;
    for (uint32_t i = 0; i < chosen.GetSize(); ++i) AddFormToList(form, window, list, chosen[i]);
  } else if (QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, nullptr, &candidates, nullptr, nullptr, false)) {
    AddFormToList(form, window, list, chosen);
  }
  RefillList(form, window, list);
}

bool QRNRaceEditor::HandleListMessage(QRNRace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result) {
  using namespace race_editor_lists;
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return false;
      const int list = int(header->idFrom);
      if (header->code == UINT(LVN_KEYDOWN) && reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_INSERT &&
          FormTypeOfList(list) != 0 && list != kBaseHeadPartList) {
        InsertIntoList(form, window, list);
        *result = 0;
        return true;
      }
      if (header->code == UINT(NM_RCLICK) && IsMenuList(list) && AttachComponentPopupMenu(window, kListMenu) != nullptr) {
        ShowComponentPopupMenu(window, kListMenu, list);
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id != kListMenuNewCommand && id != kListMenuDeleteCommand) return false;
      const int list = GetComponentPopupMenuControl(window, kListMenu);
      if (list == 0 || GetDlgItem(window, list) == nullptr) return false;
      SetComponentPopupMenuControl(window, kListMenu, 0);
      SendListKey(window, list, id == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
      *result = 0;
      return true;
    }
    case QRNDialog::kAcceptsFormDropMessage: {
      // While dragging: a list of the dragged type.
      const int list = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (FormTypeOfList(list) == 0 || GetDlgItem(window, list) != reinterpret_cast<HWND>(lParam)) return false;
      *result = FormTypeOfList(list) == uint8_t(wParam & 0xFF) ? 1 : 0;
      return true;
    }
    case kTakeDragGroupMessage: {
      if (lParam == 0) return false;
      const int list = FormListAt(window, *reinterpret_cast<const POINT*>(lParam));
      if (list == 0) return false;
      // A copy: adding may change the group.
      const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
      ObjectWindow::GetDragGroup().Clear(false);
      for (QRNForm* candidate : dropped) AddFormToList(form, window, list, candidate);
      RefillList(form, window, list);
      *result = 0;
      return true;
    }
    default: return false;
  }
}
