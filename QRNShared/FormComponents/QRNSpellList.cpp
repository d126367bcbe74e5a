#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNSpellList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Startup/EditorStartup.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {
constexpr uint32_t kExportLimit = 1024;
constexpr uint32_t kExportCount = 10;
// A loaded count only reserves slots (further entries are appended), so a
// damaged count must not reserve more than a record could ever fill.
constexpr uint32_t kMaxLoadedReservation = 4096;
constexpr int kSpellIcon = 15;
constexpr int kLeveledSpellIcon = 27;
constexpr int kShoutIcon = 79;

SpellCostFunction s_spellCost = nullptr;

int32_t SpellCost(const QRNForm* spell) { return s_spellCost != nullptr ? s_spellCost(spell) : 0; }

int CompareIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = (unsigned char)*a;
    int y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

bool Contains(const std::vector<QRNForm*>& list, const QRNForm* form) {
  return std::find(list.begin(), list.end(), form) != list.end();
}

void RemoveFrom(std::vector<QRNForm*>& list, const QRNForm* form, bool keepOrder) {
  auto it = std::find(list.begin(), list.end(), form);
  if (it == list.end()) {
    return;
  }
  if (keepOrder) {
    list.erase(it);
  } else {
    *it = list.back();
    list.pop_back();
  }
}

bool CheckList(const std::vector<QRNForm*>& list, QRNForm* owner, const QRNFormList* forms) {
  for (QRNForm* form : list) {
    if (!QRNForm::CanCheckInReference(form, owner, forms)) {
      return false;
    }
  }
  return true;
}

void ReportList(const std::vector<QRNForm*>& list, QRNForm* owner, const QRNFormList* forms, QXString& message) {
  for (QRNForm* form : list) {
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, forms)) {
      QXString entry;
      entry.Format("form (%08X) '%s', ", form->GetFormID(), form->GetEditorID().c_str());
      message.Append(entry.c_str());
    }
  }
}

void ReportMissingSpell(uint32_t formID, const QRNForm* owner) {
  if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for unknown owner.", formID);
  } else if (!(owner->GetEditorID().GetLength() == 0)) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for owner object \"%s\".", formID,
                  owner->GetEditorID().c_str());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find spell (%08X) for owner object (%08X).", formID,
                  owner->GetFormID());
  }
}
}  // namespace

SpellListData& QRNSpellList::EnsureData() {
  if (!m_data) {
    m_data = std::make_unique<SpellListData>();
  }
  return *m_data;
}

bool QRNSpellList::AddSpell(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_spells, form))) {
    return false;
  }
  std::vector<QRNForm*>& spells = EnsureData().m_spells;
  auto empty = std::find(spells.begin(), spells.end(), nullptr);
  if (empty != spells.end()) {
    *empty = form;
  } else {
    spells.push_back(form);
  }
  return true;
}

bool QRNSpellList::AddLeveledSpell(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_leveledSpells, form))) {
    return false;
  }
  EnsureData().m_leveledSpells.push_back(form);
  return true;
}

bool QRNSpellList::AddShout(QRNForm* form) {
  if (form == nullptr || (m_data && Contains(m_data->m_shouts, form))) {
    return false;
  }
  EnsureData().m_shouts.push_back(form);
  return true;
}

bool QRNSpellList::AddSpellForm(QRNForm* form) {
  if (FormThreadMarks::Get().m_loadingFiles) {
    return AddSpell(form);
  }
  if (form == nullptr) {
    return false;
  }
  switch (form->GetFormType()) {
    case kFormTypeSPEL:
      return AddSpell(form);
    case kFormTypeLVSP:
      return AddLeveledSpell(form);
    case kFormTypeSHOU:
      return AddShout(form);
    default:
      return true;
  }
}

void QRNSpellList::RemoveSpellForm(QRNForm* form, bool keepOrder) {
  if (form == nullptr || !m_data) {
    return;
  }
  switch (form->GetFormType()) {
    case kFormTypeSPEL:
      RemoveFrom(m_data->m_spells, form, keepOrder);
      break;
    case kFormTypeLVSP:
      RemoveFrom(m_data->m_leveledSpells, form, keepOrder);
      break;
    case kFormTypeSHOU:
      RemoveFrom(m_data->m_shouts, form, keepOrder);
      break;
    default:
      break;
  }
}

bool QRNSpellList::HasSpell(const QRNForm* form) const { return m_data && Contains(m_data->m_spells, form); }
bool QRNSpellList::HasLeveledSpell(const QRNForm* form) const {
  return m_data && Contains(m_data->m_leveledSpells, form);
}
bool QRNSpellList::HasShout(const QRNForm* form) const { return m_data && Contains(m_data->m_shouts, form); }

void QRNSpellList::ReserveSpells(uint32_t count) {
  SpellListData& data = EnsureData();
  if (data.m_spells.empty()) {
    data.m_spells.assign(count, nullptr);
  }
}

void QRNSpellList::AddUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) {
    return;
  }
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (QRNForm* form : *list) {
      if (form != nullptr) form->AddFormUser(owner);
    }
  }
}

void QRNSpellList::RemoveUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) {
    return;
  }
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (QRNForm* form : *list) {
      if (form != nullptr) form->RemoveFormUser(owner);
    }
  }
}

void QRNSpellList::CopyComponent(BaseFormComponent* source) {
  const QRNSpellList* other = dynamic_cast<QRNSpellList*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  RemoveUses(owner);
  if (other->m_data) {
    EnsureData() = *other->m_data;
  } else {
    m_data.reset();
  }
  AddUses(owner);
}

bool QRNSpellList::CompareComponent(BaseFormComponent* other) {
  const QRNSpellList* theirs = dynamic_cast<QRNSpellList*>(other);
  if (theirs == nullptr) {
    return true;
  }
  if (!m_data || !theirs->m_data) {
    return bool(m_data) != bool(theirs->m_data);
  }
  return m_data->m_spells != theirs->m_data->m_spells || m_data->m_leveledSpells != theirs->m_data->m_leveledSpells ||
         m_data->m_shouts != theirs->m_data->m_shouts;
}

bool QRNSpellList::CheckComponentReferences(const QRNFormList* list) {
  if (!m_data) {
    return true;
  }
  QRNForm* owner = GetOwningForm();
  return CheckList(m_data->m_spells, owner, list) && CheckList(m_data->m_leveledSpells, owner, list) &&
         CheckList(m_data->m_shouts, owner, list);
}

void QRNSpellList::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!m_data) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  ReportList(m_data->m_spells, owner, list, message);
  ReportList(m_data->m_leveledSpells, owner, list, message);
  ReportList(m_data->m_shouts, owner, list, message);
}

bool QRNSpellList::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, kListControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_SPELLLIST control for QRNSpellList form component.");
    return false;
  }
  return true;
}

void QRNSpellList::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  if (code != kSPCT && code != kSPLO) {
    return;
  }
  uint8_t bytes[4] = {};
  if (!ReadComponentChunk(file, bytes, sizeof(bytes))) {
    return;
  }
  const uint32_t value = QRNRecordBuffer::GetUInt32(bytes, file->NeedsByteSwap());
  if (code == kSPCT) {
    if (value != 0) {
      ReserveSpells(std::min(value, kMaxLoadedReservation));
    }
  } else if (value != 0) {
    // The loaded list holds raw IDs until InitItem; a repeated ID is dropped.
    AddSpell(reinterpret_cast<QRNForm*>(uintptr_t(value)));
  }
}

void QRNSpellList::SaveChunks() const {
  if (!m_data) {
    return;
  }
  std::vector<uint32_t> ids;
  for (const std::vector<QRNForm*>* list : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (const QRNForm* form : *list) {
      if (form != nullptr && !form->IsDeleted()) ids.push_back(form->GetFormID());
    }
  }
  QRNRecordBuffer::AddUInt32Chunk(kSPCT, uint32_t(ids.size()), false);
  for (uint32_t id : ids) {
    QRNRecordBuffer::AddUInt32Chunk(kSPLO, id, false);
  }
}

void QRNSpellList::InitItem(QRNForm* owner) {
  if (!m_data) {
    return;
  }
  std::vector<QRNForm*> loaded;
  loaded.swap(m_data->m_spells);
  for (QRNForm* slot : loaded) {
    uint32_t formID = RawID(slot);
    if (formID == 0) {
      continue;  // a reserved slot that no SPLO filled
    }
    if (owner != nullptr) {
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) {
      ReportMissingSpell(formID, owner);
      continue;
    }
    std::vector<QRNForm*>* target = nullptr;
    switch (form->GetFormType()) {
      case kFormTypeSPEL:
        target = &m_data->m_spells;
        break;
      case kFormTypeLVSP:
        target = &m_data->m_leveledSpells;
        break;
      case kFormTypeSHOU:
        target = &m_data->m_shouts;
        break;
      default:
        break;
    }
    if (target == nullptr || Contains(*target, form)) {
      continue;
    }
    target->push_back(form);
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
  }
}

void QRNSpellList::WriteExportColumn(QXString& out, const QRNSpellList* component, bool header) {
  if (header) {
    out.Append("Spell List\t");
    return;
  }
  if (component == nullptr) {
    out.Append("\t");
    return;
  }
  const SpellListData* data = component->m_data.get();
  if (data == nullptr || (data->m_spells.empty() && data->m_leveledSpells.empty())) {
    out.Append("-NONE-\t");
    return;
  }
  std::string text;
  uint32_t written = 0;
  for (const std::vector<QRNForm*>* list : {&data->m_spells, &data->m_leveledSpells}) {
    for (const QRNForm* form : *list) {
      if (written == kExportCount) break;
      const std::string name = std::string(form != nullptr ? form->GetEditorID().c_str() : "") + ", ";
      if (text.size() + name.size() < kExportLimit) text += name;
      ++written;
    }
  }
  if (data->m_spells.size() > kExportCount) {
    if (text.size() + 3 < kExportLimit) text += "...";
  } else if (text.size() >= 2) {
    text.resize(text.size() - 2);
  }
  text += "\t";
  out.Append(text.c_str());
}

QRNForm* QRNSpellList::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void SetSpellCostFunction(SpellCostFunction function) { s_spellCost = function; }

int CALLBACK CompareSpellListItems(LPARAM first, LPARAM second, LPARAM key) {
  const QRNForm* a = reinterpret_cast<const QRNForm*>(first);
  const QRNForm* b = reinterpret_cast<const QRNForm*>(second);
  int answer = 1;
  const LPARAM column = key < 0 ? -key : key;
  if (a == nullptr || b == nullptr) {
    answer = 1;
  } else if (column == 1) {
    answer = CompareIgnoringCase(a->GetEditorID().c_str(), b->GetEditorID().c_str());
  } else if (column == 2) {
    const bool aSpell = a->GetFormType() == kFormTypeSPEL;
    const bool bSpell = b->GetFormType() == kFormTypeSPEL;
    if (!aSpell) {
      answer = bSpell ? -1 : 1;
    } else if (!bSpell) {
      answer = 1;
    } else {
      answer = SpellCost(a) > SpellCost(b) ? -1 : 1;
    }
  }
  return key < 0 ? -answer : answer;
}

void QRNSpellList::SetupSpellListColumns(HWND list) {
  if (list == nullptr) {
    return;
  }
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const char* titles[] = {"咒术", "消耗"};
  const double shares[] = {0.75, 0.25};
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNA entry{};
    entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.fmt = LVCFMT_CENTER;
    entry.cx = int(width * shares[column]);
    entry.pszText = const_cast<char*>(titles[column]);
    entry.iSubItem = column;
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
  }
}

void QRNSpellList::FillSpellList(HWND list) const {
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (!m_data) {
    return;
  }
  int row = 0;
  for (const std::vector<QRNForm*>* forms : {&m_data->m_spells, &m_data->m_leveledSpells, &m_data->m_shouts}) {
    for (QRNForm* form : *forms) {
      if (form == nullptr || form->IsDeleted()) continue;
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      item.iItem = row++;
      item.pszText = LPSTR_TEXTCALLBACKA;
      item.iImage = I_IMAGECALLBACK;
      item.lParam = LPARAM(form);
      const int inserted = int(SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item)));
      if (inserted >= 0) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, inserted, 1);
    }
  }
}

void QRNSpellList::RefreshSpellList(HWND list) const {
  if (list == nullptr) {
    return;
  }
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  FillSpellList(list);
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void QRNSpellList::LoadDialog(HWND window) {
  HWND list = GetDlgItem(window, kListControl);
  if (list == nullptr) {
    return;
  }
  SetupSpellListColumns(list);
  FillSpellList(list);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  SendMessageA(list, LVM_SORTITEMS, 1, LPARAM(&CompareSpellListItems));
  AttachComponentPopupMenu(window, kPopupMenu);
}

bool QRNSpellList::IsSpellListType(uint8_t formType) {
  return formType == kFormTypeSPEL || formType == kFormTypeLVSP || formType == kFormTypeSHOU;
}

namespace {
constexpr int kCopyCommand = 40915;
constexpr int kPasteCommand = 40917;
constexpr UINT kDropQueryMessage = WM_USER + 8;
constexpr UINT kDropMessage = WM_USER + 7;

void SendSpellListKey(HWND window, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(window, QRNSpellList::kListControl);
  down.hdr.idFrom = UINT_PTR(QRNSpellList::kListControl);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(window, WM_NOTIFY, WPARAM(QRNSpellList::kListControl), LPARAM(&down));
}
}  // namespace

bool QRNSpellList::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                INT_PTR* result) {
  HWND list = GetDlgItem(window, kListControl);
  std::vector<QRNForm*>& group = ObjectWindow::GetDragGroup();
  if (message == WM_COMMAND) {
    const int command = LOWORD(wParam);
    if (GetComponentPopupMenuControl(window, kPopupMenu) != kListControl) {
      return false;
    }
    if (command == kListMenuNewCommand || command == kListMenuEditCommand || command == kListMenuDeleteCommand) {
      SetComponentPopupMenuControl(window, kPopupMenu, 0);
      SendSpellListKey(window, command == kListMenuNewCommand ? VK_INSERT : command == kListMenuEditCommand ? VK_F7 : VK_DELETE);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (command == kCopyCommand) {
      group.clear();
      if (m_data) group.insert(group.end(), m_data->m_spells.begin(), m_data->m_spells.end());
    } else if (command == kPasteCommand) {
      const std::vector<QRNForm*> pasted = group;
      for (QRNForm* form : pasted) {
        if (form != nullptr && IsSpellListType(form->GetFormType())) AddSpellForm(form);
      }
      RefreshSpellList(list);
    }
    return false;
  }
  if (message == kDropQueryMessage) {
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) != list) {
      return false;
    }
    if (result != nullptr) *result = IsSpellListType(uint8_t(wParam)) ? 1 : 0;
    return true;
  }
  if (message == kDropMessage) {
    POINT point{};
    GetCursorPos(&point);
    if (lParam != 0) {
      point = *reinterpret_cast<const POINT*>(lParam);
    }
    if (list == nullptr || WindowFromPoint(point) != list) {
      return false;
    }
    const std::vector<QRNForm*> dropped = group;
    for (QRNForm* form : dropped) {
      if (form != nullptr && IsSpellListType(form->GetFormType())) AddSpellForm(form);
    }
    RefreshSpellList(list);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message != WM_NOTIFY || lParam == 0) {
    return false;
  }
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kListControl)) {
    return false;
  }
  if (header->code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
    if (key == VK_INSERT) {
      const uint8_t types[] = {kFormTypeSPEL, kFormTypeLVSP, kFormTypeSHOU};
      if (QRNForm* chosen = SelectComponentForm(window, types, 3, nullptr)) AddSpellForm(chosen);
      RefreshSpellList(list);
    } else if (key == VK_DELETE) {
      for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
           row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED))) {
        RemoveSpellForm(static_cast<QRNForm*>(ListViewGetItemData(list, row)), false);
        SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      }
      RefreshSpellList(list);
    } else if (key == VK_F7) {
      if (QRNForm* form = static_cast<QRNForm*>(ListViewGetSelectedData(list))) form->OpenDialog(window, true, 0);
      RefreshSpellList(list);
    } else {
      return false;
    }
  } else if (header->code == NM_RCLICK) {
    ShowComponentPopupMenu(window, kPopupMenu, kListControl);
  } else if (header->code == LVN_GETDISPINFOA) {
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const QRNForm* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
    if (form != nullptr) {
      if ((info->item.mask & LVIF_IMAGE) != 0 && info->item.iSubItem == 0) {
        const uint8_t type = form->GetFormType();
        info->item.iImage = type == kFormTypeSPEL ? kSpellIcon : type == kFormTypeLVSP ? kLeveledSpellIcon : kShoutIcon;
      }
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        char cost[32];
        const char* text = "";
        if (info->item.iSubItem == 0) {
          text = form->GetEditorID().c_str();
        } else if (info->item.iSubItem == 1) {
          if (form->GetFormType() == kFormTypeSPEL) {
            std::snprintf(cost, sizeof(cost), "%i", int(SpellCost(form)));
            text = cost;
          } else {
            text = "n/a";
          }
        }
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
      }
    }
  } else if (header->code == LVN_COLUMNCLICK) {
    const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(lParam);
    const LONG_PTR current = GetWindowLongPtrA(list, GWLP_USERDATA);
    LONG_PTR key = click->iSubItem + 1;
    if (current == key) key = -key;
    SetWindowLongPtrA(list, GWLP_USERDATA, key);
    SendMessageA(list, LVM_SORTITEMS, WPARAM(key), LPARAM(&CompareSpellListItems));
  } else {
    return false;
  }
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}
