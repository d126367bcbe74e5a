#include "Mondrel/misc/Reports/LockListDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Reports/ReportListView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstdio>

namespace {

constexpr int kColumnCount = 7;

constexpr ReportListColumn kColumns[kColumnCount] = {
    {"类型", 0.1}, {"Ref ID", 0.15}, {"Cell", 0.2}, {"等级", 0.1}, {"Difficulty", 0.1}, {"物主", 0.2}, {"Leveled", 0.1},
};

const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

uint8_t BaseTypeOf(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormTypeByte() : 0;
}

bool IsListedReference(QRNForm* form) {
  if (form == nullptr || form->GetFormTypeByte() != kFormTypeREFR) return false;
  if (form->IsTemporary() || form->IsDeleted()) return false;
  QRNObjectREFR* reference = form->AsReference();
  if (reference == nullptr) return false;
  const uint8_t baseType = BaseTypeOf(reference);
  return baseType == kFormTypeCONT || baseType == kFormTypeDOOR;
}

void AppendRow(HWND list, QRNObjectREFR* reference) { ListViewInsertCallbackRow(list, reference, kColumnCount, -1); }

void SetupList(HWND list) {
  SetupReportListColumns(list, kColumns, kColumnCount);
  ForEachFormInFormIDMap([list](QRNForm* form) {
    if (IsListedReference(form)) AppendRow(list, form->AsReference());
  });
}

void FillRowText(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  if (!(item.mask & LVIF_TEXT) || item.pszText == nullptr || item.cchTextMax <= 0) return;
  auto* reference = reinterpret_cast<QRNObjectREFR*>(item.lParam);
  if (reference == nullptr) {
    item.pszText[0] = '\0';
    return;
  }
  GetLockListRowText(reference, item.iSubItem, item.pszText, static_cast<uint32_t>(item.cchTextMax));
}

// -1, 0 or 1 for a against b.
template <class Value>
int Order(const Value& a, const Value& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int OrderNoCase(const char* a, const char* b) {
  const int result = _stricmp(a != nullptr ? a : "", b != nullptr ? b : "");
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

const LockRecord* GetReferenceLockData(QRNObjectREFR* reference) {
  ExtraDataList* list = reference != nullptr ? ExtraDataList::GetFormList(reference) : nullptr;
  if (list == nullptr) return nullptr;
  if (const LockRecord* lock = list->GetLock()) return lock;
  const ExtraTeleport* teleport = list->Find<ExtraTeleport>();
  const TeleportData* data = teleport != nullptr ? teleport->GetData() : nullptr;
  QRNObjectREFR* door = data != nullptr ? data->GetLinkedDoor() : nullptr;
  ExtraDataList* doorList = door != nullptr ? ExtraDataList::GetFormList(door) : nullptr;
  return doorList != nullptr ? doorList->GetLock() : nullptr;
}

QRNForm* GetReferenceOwner(QRNObjectREFR* reference) {
  ExtraDataList* list = reference != nullptr ? ExtraDataList::GetFormList(reference) : nullptr;
  return list != nullptr ? list->GetOwner() : nullptr;
}

void GetLockListRowText(QRNObjectREFR* reference, int column, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  if (reference == nullptr) return;
  const LockRecord* lock = GetReferenceLockData(reference);
  int written = 0;
  switch (column) {
    case 0: {
      const uint8_t baseType = BaseTypeOf(reference);
      written = std::snprintf(buffer, size, "%s", baseType == kFormTypeCONT ? "容器" : (baseType == kFormTypeDOOR ? "门" : ""));
      break;
    }
    case 1:
      written = std::snprintf(buffer, size, "%s (%08X)", reference->GetFormEditorID(), reference->GetFormID());
      break;
    case 2:
      // A reference without a cell shows "--".
      if (const QRNObjectCELL* cell = reference->GetParentCell()) {
        written = std::snprintf(buffer, size, "%s (%08X)", cell->GetFormEditorID(), cell->GetFormID());
      } else {
        written = std::snprintf(buffer, size, "--");
      }
      break;
    case 3:
      if (lock == nullptr) {
        written = std::snprintf(buffer, size, "0: Unlocked");
      } else {
        const int32_t levelClass = GetLockRecordLevelClass(lock);
        written = lock->m_level == 0
                      ? std::snprintf(buffer, size, "%d: %s", levelClass + 1, GetLockLevelClassName(levelClass))
                      : std::snprintf(buffer, size, "%d: %s (%d)", levelClass + 1, GetLockLevelClassName(levelClass),
                                      static_cast<int>(lock->m_level));
      }
      break;
    case 4:
      written = std::snprintf(buffer, size, "%d", lock != nullptr ? static_cast<int>(lock->m_level) : 0);
      break;
    case 5:
      if (const QRNForm* owner = GetReferenceOwner(reference)) {
        written = std::snprintf(buffer, size, "%s (%08X)", owner->GetFormEditorID(), owner->GetFormID());
      } else {
        written = std::snprintf(buffer, size, "--");
      }
      break;
    case 6:
      written = std::snprintf(buffer, size, "%s", lock != nullptr && (lock->m_flags & LockRecord::kFlagLeveled) ? "Y" : "N");
      break;
    default:
      break;
  }
  if (written < 0) buffer[0] = '\0';
}

int CALLBACK CompareLockListRows(LPARAM a, LPARAM b, LPARAM key) {
  auto* rowA = reinterpret_cast<QRNObjectREFR*>(a);
  auto* rowB = reinterpret_cast<QRNObjectREFR*>(b);
  const LPARAM column = key < 0 ? -key : key;
  int result = 1;
  if (rowA != nullptr && rowB != nullptr) {
    const LockRecord* lockA = column >= 4 ? GetReferenceLockData(rowA) : nullptr;
    const LockRecord* lockB = column >= 4 ? GetReferenceLockData(rowB) : nullptr;
    switch (column) {
      case 1: result = Order(BaseTypeOf(rowA), BaseTypeOf(rowB)); break;
      case 2: result = OrderNoCase(rowA->GetFormEditorID(), rowB->GetFormEditorID()); break;
      case 3: result = OrderNoCase(EditorIDOf(rowA->GetParentCell()), EditorIDOf(rowB->GetParentCell())); break;
      case 4:
        result = Order(lockA != nullptr ? GetLockRecordLevelClass(lockA) : -1,
                       lockB != nullptr ? GetLockRecordLevelClass(lockB) : -1);
        break;
      case 5:
        result = Order(lockA != nullptr ? static_cast<int>(lockA->m_level) : 0,
                       lockB != nullptr ? static_cast<int>(lockB->m_level) : 0);
        break;
      case 6: result = OrderNoCase(EditorIDOf(GetReferenceOwner(rowA)), EditorIDOf(GetReferenceOwner(rowB))); break;
      case 7:
        result = Order(lockA != nullptr && (lockA->m_flags & LockRecord::kFlagLeveled) != 0,
                       lockB != nullptr && (lockB->m_flags & LockRecord::kFlagLeveled) != 0);
        break;
      default: break;
    }
  }
  return key < 0 ? -result : result;
}

INT_PTR CALLBACK LockListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetDlgItem(window, kLockListListItem);
  switch (message) {
    case WM_INITDIALOG:
      SetupList(list);
      QRNDialog::AddOpenFormDialog(window);
      ShowWindow(window, SW_SHOW);
      return TRUE;

    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kLockListListItem)) return FALSE;
      if (HandleReportListNotify(list, header, &FillRowText, &CompareLockListRows)) return TRUE;
      switch (header->code) {
        case NM_DBLCLK: {
          // The render window goes to the row's reference; outside the rows nothing happens.
          const int row = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
          auto* reference = row >= 0 ? static_cast<QRNObjectREFR*>(ListViewGetItemData(list, row)) : nullptr;
          VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
          if (reference != nullptr && renderWindow != nullptr) {
            renderWindow->ClearSelectionGroup();
            QXPointerHandle<QRNObjectREFR> handle;
            reference->GetHandle(handle);
            renderWindow->GoToReference(handle);
          }
          return TRUE;
        }
        default:
          return FALSE;
      }
    }

    case WM_COMMAND:
      return HandleReportListCommand(window, list, wParam) ? TRUE : FALSE;

    case WM_SIZE:
      PlaceReportList(window, list);
      return TRUE;

    case WM_DESTROY:
      QRNDialog::RemoveOpenFormDialog(window);
      return TRUE;

    default:
      return FALSE;
  }
}
