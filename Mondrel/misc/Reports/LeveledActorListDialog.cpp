#include "Mondrel/misc/Reports/LeveledActorListDialog.h"

#include <cstdio>
#include <map>
#include <memory>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/Reports/LockListDialog.h"
#include "Mondrel/misc/Reports/LvlActorUsage.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Reports/ReportListView.h"
#include "Mondrel/misc/Search/SearchResultOrdering.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

constexpr int kColumnCount = 7;
constexpr ReportListColumn kColumns[kColumnCount] = {
    {"角色", 0.25}, {"Zone", 0.25}, {"# Easy", 0.2}, {"# Medium", 0.2}, {"# Hard", 0.2}, {"# Boss", 0.2}, {"# None", 0.2},
};

// Actor base -> encounter zone (null for none) -> usage. Made on first use,
// kept for the life of the process, emptied when the report closes.
using ZoneUsages = std::map<QRNForm*, std::unique_ptr<LvlActorUsage>>;
std::map<QRNForm*, ZoneUsages>* g_usages = nullptr;
HWND g_report = nullptr;

std::map<QRNForm*, ZoneUsages>& Usages() {
  if (g_usages == nullptr) g_usages = new std::map<QRNForm*, ZoneUsages>();
  return *g_usages;
}

QRNActorBaseData* LeveledActorData(QRNForm* base) {
  if (base == nullptr || base->GetFormType() != kFormTypeNPC_) return nullptr;
  auto* data = dynamic_cast<QRNActorBaseData*>(base);
  return data != nullptr && data->HasLeveledTemplate() ? data : nullptr;
}

// The reference's own zone, else its cell's.
QRNForm* EncounterZoneOf(const QRNObjectREFR* reference) {
  if (QRNForm* zone = reference->GetExtraDataList().GetEncounterZone()) return zone;
  const QRNObjectCELL* cell = reference->GetParentCell();
  return cell != nullptr ? cell->GetExtraDataList().GetEncounterZone() : nullptr;
}

uint32_t CounterOf(const QRNObjectREFR* reference) {
  const int32_t modifier = reference->GetExtraDataList().GetLevCreaModifier();
  return modifier >= 0 && modifier < int32_t(LvlActorUsage::kNone) ? uint32_t(modifier) : LvlActorUsage::kNone;
}

void FillRowText(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  if (!(item.mask & LVIF_TEXT) || item.pszText == nullptr || item.cchTextMax <= 0) return;
  item.pszText[0] = '\0';
  const auto* usage = reinterpret_cast<const LvlActorUsage*>(item.lParam);
  if (usage == nullptr) return;
  const size_t size = size_t(item.cchTextMax);
  if (item.iSubItem == 0) {
    std::snprintf(item.pszText, size, "%s", usage->m_actor != nullptr ? usage->m_actor->GetFormEditorID() : "");
  } else if (item.iSubItem == 1) {
    std::snprintf(item.pszText, size, "%s", usage->m_zone != nullptr ? usage->m_zone->GetFormEditorID() : "");
  } else if (item.iSubItem >= 2 && item.iSubItem < 2 + int(LvlActorUsage::kCounterCount)) {
    std::snprintf(item.pszText, size, "%d", usage->m_counts[item.iSubItem - 2]);
  }
}

}  // namespace

void ClearLeveledActorUsages() {
  if (g_usages != nullptr) g_usages->clear();
}

void CollectLeveledActorUsages(const std::function<void(LvlActorUsage*)>& visit) {
  ClearLeveledActorUsages();
  std::map<QRNForm*, ZoneUsages>& usages = Usages();
  ForEachFormInFormIDMap([&usages](QRNForm* form) {
    if (form == nullptr || form->GetFormTypeByte() != kFormTypeREFR || form->IsDeleted()) return;
    QRNObjectREFR* reference = form->AsReference();
    if (reference == nullptr) return;
    QRNForm* actor = reference->GetBaseObject();
    if (LeveledActorData(actor) == nullptr) return;
    QRNForm* zone = EncounterZoneOf(reference);
    std::unique_ptr<LvlActorUsage>& usage = usages[actor][zone];
    if (!usage) {
      usage = std::make_unique<LvlActorUsage>();
      usage->m_actor = actor;
      usage->m_zone = zone;
    }
    ++usage->m_counts[CounterOf(reference)];
  });
  for (auto& [actor, zones] : usages) {
    for (auto& [zone, usage] : zones) visit(usage.get());
  }
}

HWND GetLeveledActorReport() { return g_report; }

INT_PTR CALLBACK LeveledActorListDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetDlgItem(window, kLockListListItem);
  switch (message) {
    case WM_INITDIALOG:
      // The usages are shared: an older report goes before they are rebuilt.
      if (g_report != nullptr && g_report != window && IsWindow(g_report)) DestroyWindow(g_report);
      g_report = window;
      SetWindowTextA(window, "Leveled actors");
      SetupReportListColumns(list, kColumns, kColumnCount);
      CollectLeveledActorUsages([list](LvlActorUsage* usage) { ListViewInsertCallbackRow(list, usage, kColumnCount, -1); });
      QRNDialog::AddOpenFormDialog(window);
      ShowWindow(window, SW_SHOW);
      return TRUE;

    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kLockListListItem)) return FALSE;
      if (HandleReportListNotify(list, header, &FillRowText, &CompareLeveledActorRows)) return TRUE;
      switch (header->code) {
        case NM_DBLCLK:
          // A row names an actor and a zone, not one reference: the selection is only cleared.
          if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->ClearSelectionGroup();
          return TRUE;
        default:
          return FALSE;
      }
    }

    case WM_COMMAND:
      return HandleReportListCommand(window, list, wParam) ? TRUE : FALSE;

    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;

    case WM_SIZE:
      PlaceReportList(window, list);
      return TRUE;

    case WM_DESTROY:
      // The rows point at the usages: the list is emptied before they go.
      SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
      if (g_report == window) {
        ClearLeveledActorUsages();
        g_report = nullptr;
      }
      QRNDialog::RemoveOpenFormDialog(window);
      return TRUE;

    default:
      return FALSE;
  }
}

void RunLeveledActorReportCommand(HWND mainWindow, HINSTANCE instance) {
  if (g_report != nullptr) {
    BringWindowForward(g_report);
    return;
  }
  CreateDialogParamA(instance, MAKEINTRESOURCEA(kLockListDialogResource), mainWindow, &LeveledActorListDlgProc, 0);
}
