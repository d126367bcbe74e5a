#include "Mondrel/QRNForms/ReferenceListPage.h"

#include <cstdio>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/ControlWrappers.h"
#include "Mondrel/misc/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ReferencePageControls;

bool ReferenceListPage::HandleMessage(QRNObjectREFR*, HWND window, uint32_t message, WPARAM, LPARAM lParam,
                                      INT_PTR* result) {
  if (message != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kList)) return false;
  if (header->code == UINT(LVN_GETDISPINFOA)) {
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    auto* row = reinterpret_cast<QRNForm*>(info->item.lParam);
    if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return false;
    const uint32_t size = uint32_t(info->item.cchTextMax);
    info->item.pszText[0] = '\0';
    QRNObjectREFR* reference = row != nullptr ? row->AsReference() : nullptr;
    if (row != nullptr) {
      if (info->item.iSubItem == 0) {
        const QRNForm* target = reference != nullptr ? reference->GetBaseObject() : row;
        std::snprintf(info->item.pszText, size, "%s", target != nullptr ? target->GetFormEditorID() : "");
      } else if (info->item.iSubItem == 1) {
        std::snprintf(info->item.pszText, size, "%s", row->GetEditorID().c_str());
      } else if (info->item.iSubItem == 2) {
        std::snprintf(info->item.pszText, size, "(%08X)", row->GetFormID());
      }
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if (header->code == UINT(NM_DBLCLK)) {
    auto* row = static_cast<QRNForm*>(ListViewGetSelectedData(Item(window, kList)));
    QRNObjectREFR* reference = row != nullptr ? row->AsReference() : nullptr;
    VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
    if (reference != nullptr && renderWindow != nullptr) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      renderWindow->GoToReference(handle);
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  return false;
}
