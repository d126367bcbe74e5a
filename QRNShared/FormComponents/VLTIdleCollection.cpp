#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

namespace {

IdleAnimationEventFunction s_eventName = nullptr;
IdlePickerFunction s_picker = nullptr;
IdleFirstFlagFunction s_firstFlag = nullptr;

bool HasAnimationEvent(const QRNForm* idle) {
  if (s_eventName == nullptr) {
    return true;
  }
  const char* name = s_eventName(idle);
  return name != nullptr && name[0] != '\0';
}

float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

uint32_t BitsFromFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}
}  // namespace

void SetIdleAnimationEventFunction(IdleAnimationEventFunction function) { s_eventName = function; }

void VLTIdleCollection::InitComponent() {
  m_flags = 0;
  m_idles.clear();
  m_timer = 0.0f;
}

void VLTIdleCollection::CopyComponent(BaseFormComponent* source) {
  const VLTIdleCollection* other = dynamic_cast<VLTIdleCollection*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  m_flags = other->m_flags;
  m_idles = other->m_idles;
  m_timer = other->m_timer;
}

bool VLTIdleCollection::CompareComponent(BaseFormComponent* other) {
  const VLTIdleCollection* theirs = dynamic_cast<VLTIdleCollection*>(other);
  if (theirs == nullptr || theirs->m_flags != m_flags || theirs->m_idles.size() != m_idles.size() ||
      !(theirs->m_timer == m_timer)) {
    return true;
  }
  return theirs->m_idles != m_idles;
}

void VLTIdleCollection::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    std::erase(m_idles, deletedForm);
  }
}

bool VLTIdleCollection::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwningForm();
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr && !QRNForm::CanCheckInReference(idle, owner, list)) return false;
  }
  return true;
}

void VLTIdleCollection::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwningForm();
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr && !QRNForm::CanCheckInReference(idle, owner, list)) {
      QXString text;
      text.Format("(%08X) '%s', ", idle->GetFormID(), idle->GetEditorID().c_str());
      message.Append(text.c_str());
    }
  }
}

bool VLTIdleCollection::InsertIdle(QRNForm* idle, uint32_t position) {
  if (idle == nullptr) {
    return true;
  }
  if (m_idles.size() >= kMaxIdles) {
    return false;
  }
  if (position >= m_idles.size()) {
    m_idles.push_back(idle);
  } else {
    m_idles.insert(m_idles.begin() + position, idle);
  }
  return true;
}

void VLTIdleCollection::RemoveIdleAt(uint32_t position) {
  if (position < m_idles.size()) {
    m_idles.erase(m_idles.begin() + position);
  }
}

void VLTIdleCollection::SwapIdles(uint32_t a, uint32_t b) {
  if (a < m_idles.size() && b < m_idles.size()) {
    std::swap(m_idles[a], m_idles[b]);
  }
}

void VLTIdleCollection::AddFormUses(QRNForm* form) {
  if (form == nullptr) return;
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr) idle->AddFormUser(form);
  }
}

void VLTIdleCollection::RemoveFormUses(QRNForm* form) {
  if (form == nullptr) return;
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr) idle->RemoveFormUser(form);
  }
}

void VLTIdleCollection::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  if (code == kIDLF) {
    uint8_t flags = 0;
    if (ReadComponentChunk(file, &flags, 1)) m_flags = flags;
  } else if (code == kIDLC) {
    uint8_t bytes[4] = {};
    uint32_t count = 0;
    if (file->GetChunkSize() == 4) {
      if (!ReadComponentChunk(file, bytes, 4)) return;
      count = QRNRecordBuffer::GetUInt32(bytes, swap) & 0xFF;
    } else {
      if (!ReadComponentChunk(file, bytes, 1)) return;
      count = bytes[0];
    }
    if (count != 0) {
      m_idles.assign(count, nullptr);
    }
  } else if (code == kIDLT) {
    uint8_t bytes[4] = {};
    if (ReadComponentChunk(file, bytes, 4)) m_timer = FloatFromBits(QRNRecordBuffer::GetUInt32(bytes, swap));
  } else if (code == kIDLA) {
    const uint8_t* data = file->GetChunkPointer();
    if (m_idles.empty() || data == nullptr || file->GetChunkSize() != 4 * m_idles.size()) {
      return;  // a list that does not match the count is ignored
    }
    for (size_t i = 0; i < m_idles.size(); ++i) {
      m_idles[i] = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data + 4 * i, swap)));
    }
  }
}

void VLTIdleCollection::SaveChunks() const {
  if (m_idles.empty()) {
    return;
  }
  const uint8_t count = uint8_t(m_idles.size());
  QRNRecordBuffer::AddChunk(kIDLF, &m_flags, 1);
  QRNRecordBuffer::AddChunk(kIDLC, &count, 1);
  QRNRecordBuffer::AddUInt32Chunk(kIDLT, BitsFromFloat(m_timer), false);
  std::vector<uint32_t> ids;
  for (const QRNForm* idle : m_idles) {
    ids.push_back(idle != nullptr ? idle->GetFormID() : 0);
  }
  QRNRecordBuffer::AddUInt32ArrayChunk(kIDLA, ids.data(), uint32_t(ids.size()), false);
}

void VLTIdleCollection::InitItem(QRNForm* owner) {
  const char* ownerName = owner != nullptr ? owner->GetEditorID().c_str() : "";
  const uint32_t ownerID = owner != nullptr ? owner->GetFormID() : 0;
  if ((m_flags & kFlagOldPickType) != 0) {
    m_flags &= uint8_t(~kFlagOldPickType);
    ReportWarning(WarningCategory::MasterFile,
                  "Idle collection on form '%s' (%08X) contains old condition pick type. Resetting to random.",
                  ownerName, ownerID);
  }
  for (size_t i = 0; i < m_idles.size();) {
    uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(m_idles[i]));
    if (owner != nullptr) {
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
    if (form == nullptr || form->GetFormType() != kFormTypeIDLE) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on form '%s' (%08X).", formID, ownerName,
                    ownerID);
      m_idles.erase(m_idles.begin() + i);
      continue;
    }
    if (!HasAnimationEvent(form)) {
      ReportWarning(WarningCategory::MasterFile,
                    "MVLTIdleCollection has an idle '%s' without an animation event on form '%s' (%08X).",
                    form->GetEditorID().c_str(), ownerName, ownerID);
      m_idles.erase(m_idles.begin() + i);
      continue;
    }
    m_idles[i] = form;
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
    ++i;
  }
}

QRNForm* VLTIdleCollection::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

void VLTIdleCollection::LoadDialog(HWND window) {
  if (HWND list = GetDlgItem(window, kListControl)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    const int width = int(double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL)) * 0.4);
    const char* titles[] = {"Idle", "Event Name"};
    for (int column = 0; column < 2; ++column) {
      LVCOLUMNA entry{};
      entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      entry.fmt = LVCFMT_CENTER;
      entry.cx = width;
      entry.pszText = const_cast<char*>(titles[column]);
      entry.iSubItem = column;
      SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
    }
    FillList(list);
  }
  const bool inSequence = (m_flags & kFlagRunInSequence) != 0;
  CheckDlgButton(window, kRandomRadio, inSequence ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(window, kSequenceRadio, inSequence ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kRunOnceCheck, (m_flags & kFlagRunOnce) != 0 ? BST_CHECKED : BST_UNCHECKED);
  char timer[64];
  std::snprintf(timer, sizeof(timer), "%.4f", double(m_timer));
  SetDlgItemTextA(window, kTimerEdit, timer);
  for (int control : {1006, 1007}) {
    if (HWND item = GetDlgItem(window, control)) EnableWindow(item, FALSE);
  }
}

void VLTIdleCollection::GetComponentDialog(HWND window) {
  if (IsDlgButtonChecked(window, kSequenceRadio) == BST_CHECKED) {
    m_flags = uint8_t((m_flags | kFlagRunInSequence) & ~kFlagOldPickType);
  } else {
    m_flags &= uint8_t(~(kFlagRunInSequence | kFlagOldPickType));
  }
  if (IsDlgButtonChecked(window, kRunOnceCheck) == BST_CHECKED) {
    m_flags |= kFlagRunOnce;
  } else {
    m_flags &= uint8_t(~kFlagRunOnce);
  }
  if (GetDlgItem(window, kTimerEdit) != nullptr) {
    char text[64] = {};
    GetDlgItemTextA(window, kTimerEdit, text, int(sizeof(text)));
    m_timer = std::strtof(text, nullptr);
  }
}

void SetIdlePickerFunction(IdlePickerFunction function) { s_picker = function; }

void SetIdleFirstFlagFunction(IdleFirstFlagFunction function) { s_firstFlag = function; }

bool IdleHasFirstFlag(const QRNForm* idle) { return idle != nullptr && s_firstFlag != nullptr && s_firstFlag(idle); }

void VLTIdleCollection::FillList(HWND list) const {
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (QRNForm* idle : m_idles) {
    if (idle == nullptr) continue;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row++;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = LPARAM(idle);
    const LRESULT inserted = SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
    if (inserted >= 0) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, int(inserted), 1);
  }
  if (top > 0) ListViewScrollToItem(list, int(top));
}

uint32_t VLTIdleCollection::PositionOfRow(int row) const {
  if (row < 0) {
    return GetIdleCount();
  }
  int seen = 0;
  for (uint32_t i = 0; i < m_idles.size(); ++i) {
    if (m_idles[i] == nullptr) continue;
    if (seen++ == row) return i;
  }
  return GetIdleCount();
}

bool VLTIdleCollection::HandleListKey(HWND window, HWND list, WORD key) {
  const int selected = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (key == VK_LEFT || key == VK_RIGHT) {
    const uint32_t position = PositionOfRow(selected);
    const int targetRow = key == VK_LEFT ? selected - 1 : selected + 1;
    const uint32_t target = PositionOfRow(targetRow);
    if (selected < 0 || position >= GetIdleCount() || target >= GetIdleCount()) {
      return true;
    }
    SwapIdles(position, target);
    FillList(list);
    ListViewClickItem(list, targetRow);
    return true;
  }
  if (key == VK_INSERT) {
    QRNForm* idle = s_picker != nullptr ? s_picker(window, (m_flags & kFlagFirstFlagIdlesOnly) != 0) : nullptr;
    if (idle == nullptr) {
      return true;
    }
    if (!InsertIdle(idle, PositionOfRow(selected))) {
      return true;
    }
    FillList(list);
    if (selected >= 0) ListViewSelectItem(list, selected, false);
    return true;
  }
  if (key == VK_DELETE) {
    int lastRemoved = -1;
    int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    while (row >= 0) {
      RemoveIdleAt(PositionOfRow(row));
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      lastRemoved = row;
      row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED));
    }
    FillList(list);
    if (lastRemoved >= 0) ListViewSelectItem(list, lastRemoved, false);
    return true;
  }
  return false;
}

bool VLTIdleCollection::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                     INT_PTR* result) {
  bool handled = false;
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(kListControl)) {
      return false;
    }
    if (header->code == LVN_KEYDOWN) {
      handled = HandleListKey(window, header->hwndFrom, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
    } else if (header->code == LVN_GETDISPINFOA) {
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      const QRNForm* idle = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        const char* text = "";
        if (idle != nullptr) {
          text = info->item.iSubItem == 0 ? idle->GetFormEditorID() : (s_eventName != nullptr ? s_eventName(idle) : "");
        }
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text != nullptr ? text : "");
      }
      handled = true;
    } else if (header->code == NM_RCLICK) {
      // The menu is attached on its first use, so a page that is never right-clicked keeps no record of it.
      AttachComponentPopupMenu(window, kPopupMenu);
      ShowComponentPopupMenu(window, kPopupMenu, kListControl);
      handled = true;
    }
  } else if (message == WM_COMMAND && (LOWORD(wParam) == kNewCommand || LOWORD(wParam) == kDeleteCommand) &&
             GetComponentPopupMenuControl(window, kPopupMenu) == kListControl) {
    // The menu's commands act as the list's Insert and Delete keys.
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = GetDlgItem(window, kListControl);
    key.hdr.idFrom = UINT_PTR(kListControl);
    key.hdr.code = UINT(LVN_KEYDOWN);
    key.wVKey = LOWORD(wParam) == kNewCommand ? VK_INSERT : VK_DELETE;
    SendMessageA(window, WM_NOTIFY, WPARAM(kListControl), LPARAM(&key));
    SetComponentPopupMenuControl(window, kPopupMenu, 0);
    handled = true;
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
             (LOWORD(wParam) == kMoveLeftButton || LOWORD(wParam) == kMoveRightButton)) {
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = GetDlgItem(window, kListControl);
    key.hdr.idFrom = UINT_PTR(kListControl);
    key.hdr.code = UINT(LVN_KEYDOWN);
    key.wVKey = LOWORD(wParam) == kMoveLeftButton ? VK_LEFT : VK_RIGHT;
    SendMessageA(window, WM_NOTIFY, WPARAM(kListControl), LPARAM(&key));
    handled = true;
  }
  if (handled && result != nullptr) *result = 0;
  return handled;
}
