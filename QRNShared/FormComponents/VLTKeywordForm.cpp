#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
constexpr uint32_t kDropQueryMessage = WM_USER + 8;
constexpr uint32_t kKeywordMenu = 3131;
constexpr int kNewKeywordCommand = 249;
constexpr int kDeleteKeywordCommand = 251;
constexpr int kAddKeywordCommand = 40660;
constexpr int kCopyKeywordsCommand = 40915;
constexpr int kPasteKeywordsCommand = 40917;
constexpr uint32_t kDropMessage = WM_USER + 7;
// Columns of the keyword list view.
constexpr int kIDColumnWidth = 4;

uint32_t ListCount(HWND list) { return uint32_t(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

QRNForm* ItemKeyword(HWND list, int index) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) {
    return nullptr;
  }
  return reinterpret_cast<QRNForm*>(item.lParam);
}

void InsertCallbackItem(HWND list, QRNForm* keyword) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = int(ListCount(list));
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.lParam = reinterpret_cast<LPARAM>(keyword);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

QRNForm* VLTKeywordForm::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void VLTKeywordForm::CopyComponent(BaseFormComponent* source) {
  const VLTKeywordForm* other = dynamic_cast<VLTKeywordForm*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  if (owner != nullptr) {
    for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->RemoveFormUser(owner);
  }
  ClearKeywords();
  if (other->m_count > 0) {
    m_keywords.reset(new QRNForm*[other->m_count]);
    std::copy(other->m_keywords.get(), other->m_keywords.get() + other->m_count, m_keywords.get());
    m_count = other->m_count;
  }
  if (owner != nullptr) {
    for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->AddFormUser(owner);
  }
}

bool VLTKeywordForm::CompareComponent(BaseFormComponent* other) {
  const VLTKeywordForm* theirs = dynamic_cast<VLTKeywordForm*>(other);
  if (theirs == nullptr || theirs->m_count != m_count) {
    return true;
  }
  for (uint32_t i = 0; i < theirs->m_count; ++i) {
    if (!HasKeyword(theirs->m_keywords[i])) {
      return true;
    }
  }
  return false;
}

void VLTKeywordForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr && deletedForm->GetFormType() == kFormTypeKYWD) {
    RemoveKeyword(deletedForm);
  }
}

bool VLTKeywordForm::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwningForm();
  for (uint32_t i = 0; i < m_count; ++i) {
    if (!QRNForm::CanCheckInReference(m_keywords[i], owner, list)) {
      return false;
    }
  }
  if (QRNForm* keyword = GetDefaultKeyword()) {
    return QRNForm::CanCheckInReference(keyword, owner, list);
  }
  return true;
}

void VLTKeywordForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwningForm();
  auto report = [&](QRNForm* keyword) {
    if (!QRNForm::CanCheckInReference(keyword, owner, list)) {
      char text[260];
      std::snprintf(text, sizeof(text), "keyword (%08X) '%s', ", keyword->GetFormID(), keyword->GetFormEditorID());
      message.Append(text);
    }
  };
  for (uint32_t i = 0; i < m_count; ++i) report(m_keywords[i]);
  if (QRNForm* keyword = GetDefaultKeyword()) report(keyword);
}

bool VLTKeywordForm::HasKeyword(const QRNForm* keyword) const {
  if (keyword == nullptr) {
    return false;
  }
  if (GetDefaultKeyword() == keyword) {
    return true;
  }
  return std::find(m_keywords.get(), m_keywords.get() + m_count, keyword) != m_keywords.get() + m_count;
}

void VLTKeywordForm::AddKeyword(QRNForm* keyword) {
  if (keyword == nullptr || std::find(m_keywords.get(), m_keywords.get() + m_count, keyword) != m_keywords.get() + m_count) {
    return;
  }
  std::unique_ptr<QRNForm*[]> block(new QRNForm*[m_count + 1]);
  std::copy(m_keywords.get(), m_keywords.get() + m_count, block.get());
  block[m_count] = keyword;
  m_keywords = std::move(block);
  ++m_count;
}

void VLTKeywordForm::RemoveKeyword(QRNForm* keyword) {
  if (keyword == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < m_count; ++i) {
    if (m_keywords[i] == keyword) {
      m_keywords[i] = m_keywords[m_count - 1];
      --m_count;
      if (m_count == 0) {
        m_keywords.reset();
      }
      return;
    }
  }
}

void VLTKeywordForm::ClearKeywords() {
  m_keywords.reset();
  m_count = 0;
}

int32_t VLTKeywordForm::ForEachKeyword(const std::function<int32_t(QRNForm*)>& visitor) const {
  for (uint32_t i = 0; i < m_count; ++i) {
    if (visitor(m_keywords[i]) != 1) {
      break;
    }
  }
  QRNForm* keyword = GetDefaultKeyword();
  return keyword != nullptr ? visitor(keyword) : 0;
}

void VLTKeywordForm::AddFormUses(QRNForm* form) const {
  if (form == nullptr) return;
  for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->AddFormUser(form);
  if (QRNForm* keyword = GetDefaultKeyword()) keyword->AddFormUser(form);
}

void VLTKeywordForm::RemoveFormUses(QRNForm* form) const {
  if (form == nullptr) return;
  for (uint32_t i = 0; i < m_count; ++i) m_keywords[i]->RemoveFormUser(form);
  if (QRNForm* keyword = GetDefaultKeyword()) keyword->RemoveFormUser(form);
}

void VLTKeywordForm::LoadKeywords(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kKSIZ) {
    return;
  }
  uint32_t count = 0;
  if (file->GetChunkSize() >= 4) {
    file->GetChunkDataUInt32(&count);
  }
  ClearKeywords();
  if (count == 0) {
    return;
  }
  // The IDs come from the next sub-record; a count it cannot hold is
  // reported and cut to the IDs it does hold.
  uint32_t available = 0;
  if (file->NextChunk() && file->GetChunkType() == kKWDA) {
    available = file->GetChunkSize() / 4;
  }
  if (available < count) {
    ReportWarning(WarningCategory::Forms, "Keyword count (%u) in KSIZ is larger than the %u keyword IDs in KWDA.",
                  count, available);
    count = available;
  }
  if (count == 0) {
    return;
  }
  std::vector<uint32_t> ids(count);
  file->GetChunkUInt32Array(ids.data(), count);
  std::unique_ptr<QRNForm*[]> block(new QRNForm*[count]);
  uint32_t kept = 0;
  for (uint32_t id : ids) {
    ResolveFormIDLoadOrder(id, file);
    QRNForm* keyword = QRNForm::LookupByID(id);
    if (keyword != nullptr && keyword->GetFormType() == kFormTypeKYWD) {
      block[kept++] = keyword;
    } else {
      ReportWarning(WarningCategory::Forms, "Unable to find keyword (%08X).", id);
    }
  }
  if (kept > 0) {
    m_keywords = std::move(block);
    m_count = kept;
  }
}

void VLTKeywordForm::SaveKeywords() const {
  if (m_count == 0) {
    return;
  }
  QRNForm::AddUInt32Chunk(kKSIZ, m_count, false);
  std::vector<uint32_t> ids(m_count);
  for (uint32_t i = 0; i < m_count; ++i) ids[i] = m_keywords[i]->GetFormID();
  QRNForm::AddUInt32ArrayChunk(kKWDA, ids.data(), m_count, false);
}

void VLTKeywordForm::FillKeywordList(HWND list) const {
  for (uint32_t i = 0; i < m_count; ++i) InsertCallbackItem(list, m_keywords[i]);
  if (QRNForm* keyword = GetDefaultKeyword()) InsertCallbackItem(list, keyword);
}

void VLTKeywordForm::RefreshKeywordList(HWND list) const {
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillKeywordList(list);
  if (top > 0 && uint32_t(top) < ListCount(list)) {
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

void VLTKeywordForm::LoadDialog(HWND window) {
  HWND list = GetDlgItem(window, kKeywordListControl);
  if (list == nullptr) {
    return;
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  column.pszText = const_cast<char*>("Editor ID");
  column.iSubItem = 0;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.fmt = LVCFMT_CENTER;
  column.cx = kIDColumnWidth;
  column.pszText = const_cast<char*>("ID");
  column.iSubItem = 1;
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillKeywordList(list);
  AttachComponentPopupMenu(window, kKeywordMenu);
}

void VLTKeywordForm::AddKeywordsOf(const std::vector<QRNForm*>& forms) {
  // A copy: adding may be asked from the group it reads.
  const std::vector<QRNForm*> group = forms;
  for (QRNForm* form : group) {
    if (form != nullptr && form->GetFormType() == kFormTypeKYWD) AddKeyword(form);
  }
}

bool VLTKeywordForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  INT_PTR dummy = 0;
  INT_PTR& out = result != nullptr ? *result : dummy;
  if (message == kDropQueryMessage) {
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(window, kKeywordListControl) || lParam == 0) {
      return false;
    }
    out = (wParam & 0xFF) == kFormTypeKYWD ? 1 : 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
      (LOWORD(wParam) == kNewKeywordCommand || LOWORD(wParam) == kDeleteKeywordCommand) &&
      GetComponentPopupMenuControl(window, kKeywordMenu) == kKeywordListControl) {
    // The menu's new and delete commands take the keyboard paths of the list.
    HWND list = GetDlgItem(window, kKeywordListControl);
    NMLVKEYDOWN key = {};
    key.hdr.hwndFrom = list;
    key.hdr.idFrom = UINT_PTR(kKeywordListControl);
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = LOWORD(wParam) == kNewKeywordCommand ? VK_INSERT : VK_DELETE;
    SendMessageA(window, WM_NOTIFY, WPARAM(kKeywordListControl), reinterpret_cast<LPARAM>(&key));
    SetComponentPopupMenuControl(window, kKeywordMenu, 0);
    out = 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
      (LOWORD(wParam) == kAddKeywordCommand || LOWORD(wParam) == kCopyKeywordsCommand ||
       LOWORD(wParam) == kPasteKeywordsCommand) &&
      GetComponentPopupMenuControl(window, kKeywordMenu) == kKeywordListControl) {
    HWND list = GetDlgItem(window, kKeywordListControl);
    std::vector<QRNForm*>& group = ObjectWindow::GetDragGroup();
    if (LOWORD(wParam) == kAddKeywordCommand) {
      const uint8_t type = kFormTypeKYWD;
      if (QRNForm* chosen = SelectComponentForm(window, &type, 1, nullptr)) {
        AddKeyword(chosen);
        RefreshKeywordList(list);
      }
    } else if (LOWORD(wParam) == kCopyKeywordsCommand) {
      // Stored keywords, then the default one, replace the selection group.
      group.clear();
      for (uint32_t i = 0; i < m_count; ++i) group.push_back(m_keywords[i]);
      if (QRNForm* keyword = GetDefaultKeyword()) group.push_back(keyword);
    } else {
      AddKeywordsOf(group);
      RefreshKeywordList(list);
    }
    out = 0;
    return true;
  }
  if (message == kDropMessage) {
    // Reported as not handled so that the dialog goes on with the drop.
    HWND list = GetDlgItem(window, kKeywordListControl);
    if (list != nullptr && lParam != 0 && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
      AddKeywordsOf(ObjectWindow::GetDragGroup());
      RefreshKeywordList(list);
    }
    return false;
  }
  if (message != WM_NOTIFY || lParam == 0) {
    return false;
  }
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kKeywordListControl)) {
    return false;
  }
  HWND list = header->hwndFrom;
  if (header->code == LVN_GETDISPINFOA) {
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const QRNForm* keyword = reinterpret_cast<const QRNForm*>(info->item.lParam);
    if ((info->item.mask & LVIF_TEXT) == 0 || keyword == nullptr || info->item.pszText == nullptr ||
        info->item.cchTextMax <= 0) {
      return false;
    }
    if (info->item.iSubItem == 0) {
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", keyword->GetFormEditorID());
    } else if (info->item.iSubItem == 1) {
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "(%08X)", keyword->GetFormID());
    }
    out = 0;
    return true;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
    int lastRemoved = -1;
    int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    while (row >= 0) {
      QRNForm* keyword = ItemKeyword(list, row);
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      RemoveKeyword(keyword);
      lastRemoved = row;
      row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED));
    }
    if (lastRemoved > 0) {
      RefreshKeywordList(list);
      ListViewClickItem(list, lastRemoved);
    }
    out = 0;
    return true;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_INSERT) {
    // A new keyword form, filed in the data handler on OK.
    if (QRNForm* keyword = QRNDialog::CreateFormWithDialog(window, kFormTypeKYWD)) {
      AddKeyword(keyword);
      RefreshKeywordList(list);
    }
    out = 0;
    return true;
  }
  if (header->code == NM_RCLICK) {
    if (QRNDialog::FindPopupMenu(window, kKeywordMenu) == nullptr) {
      return false;
    }
    ShowComponentPopupMenu(window, kKeywordMenu, kKeywordListControl);
    out = 0;
    return true;
  }
  return false;
}

VLTKeywordForm* GetFormAsKeywordForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  VLTKeywordForm* byClass = dynamic_cast<VLTKeywordForm*>(form);
  bool inTable = false;
  switch (form->GetFormType()) {
    case kFormTypeRACE:
    case kFormTypeMGEF:
    case kFormTypeENCH:
    case kFormTypeSPEL:
    case kFormTypeSCRL:
    case kFormTypeACTI:
    case kFormTypeTACT:
    case kFormTypeARMO:
    case kFormTypeBOOK:
    case kFormTypeINGR:
    case kFormTypeMISC:
    case kFormTypeAPPA:
    case kFormTypeFLOR:
    case kFormTypeFURN:
    case kFormTypeWEAP:
    case kFormTypeAMMO:
    case kFormTypeNPC_:
    case kFormTypeKEYM:
    case kFormTypeALCH:
    case kFormTypeSLGM:
    case kFormTypeLCTN:
      inTable = true;
      break;
    default:
      break;
  }
  if (inTable != (byClass != nullptr)) {
    ReportWarning(WarningCategory::Forms, "Form type %s needs to be added to GetFormAsKeywordForm.",
                  form->GetSignatureText());
  }
  return inTable ? byClass : nullptr;
}
