/*
 * Runs one dialog page on file-level state: WM_INITDIALOG stores the region passed as creation
 * parameter, WM_DESTROY clears it, and in between DialogProc hands control notifications to the
 * helpers above it. The name and falloff edits are taken when they lose the focus and then read
 * back from the region, so the page shows what the region really holds. CheckOutAndAlter is the
 * common step that checks the region out and marks it altered. Because the state is shared by the
 * whole module, it serves one open page at a time.
 */
#include "Mondrel/Regions/RegionGeneralPage.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/Regions/RegionAreaEditing.h"
#include "Mondrel/Regions/RegionWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionPointList.h"

namespace {

QRNRegion* g_region = nullptr;
HWND g_swatch = nullptr;
// The colour chooser's 16 custom colours, kept for the session.
COLORREF g_customColours[16] = {};
bool g_choosing = false;

// Answers false for a null region or a failed checkout, and sets the altered mark after a
// successful one, so a caller can stop before it writes.
bool CheckOutAndAlter(QRNRegion* region) {
  if (region == nullptr || !region->TryCheckOut()) return false;
  region->SetAltered(true);
  return true;
}

// Colour 0 stands for no colour: it ticks the box and disables the chooser button. The closing
// InvalidateRect leads to a WM_PAINT, in which DialogProc fills the swatch again.
void ShowColourState(HWND page, const QRNRegion& region) {
  EnableWindow(GetDlgItem(page, RegionGeneralPage::kChooseColour), region.GetColour() != 0);
  CheckDlgButton(page, RegionGeneralPage::kNoColour, region.GetColour() != 0 ? BST_UNCHECKED : BST_CHECKED);
  if (RegionWindow* window = RegionWindow::Get()) window->RefreshRegionItem(g_region);
  InvalidateRect(page, nullptr, TRUE);
}

void Refresh(HWND page) {
  if (g_region == nullptr) return;
  SetDlgItemTextA(page, RegionGeneralPage::kName, g_region->GetFormEditorID());
  HWND fallOff = GetDlgItem(page, RegionGeneralPage::kFallOff);
  // The first area's falloff is shown for the whole region, since TakeFallOff writes one value to
  // all areas. Without an area there is nothing to edit, so the field is emptied and disabled.
  if (const QRNRegionPointList* first = g_region->GetArea(0)) {
    SetDlgItemInt(page, RegionGeneralPage::kFallOff, first->GetEdgeFallOff(), FALSE);
    EnableWindow(fallOff, TRUE);
  } else {
    SetDlgItemTextA(page, RegionGeneralPage::kFallOff, "");
    EnableWindow(fallOff, FALSE);
  }
  if (RegionWindow* window = RegionWindow::Get()) window->RefreshRegionItem(nullptr);
}

void TakeName(HWND page) {
  char text[512] = "";
  GetDlgItemTextA(page, RegionGeneralPage::kName, text, sizeof text);
  // The checkout follows once SetEditorID has accepted the text. The name is then read back, so a
  // refused entry gives way to the one the region still has.
  if (g_region->IsNotCheckedOutByOther() && g_region->SetEditorID(text)) CheckOutAndAlter(g_region);
  SetDlgItemTextA(page, RegionGeneralPage::kName, g_region->GetFormEditorID());
  Refresh(page);
}

void TakeFallOff(HWND page) {
  char text[32] = "";
  GetDlgItemTextA(page, RegionGeneralPage::kFallOff, text, sizeof text);
  // Empty or non-numeric text gives 0.
  const uint32_t fallOff = uint32_t(std::strtoul(text, nullptr, 10));
  if (g_region->IsNotCheckedOutByOther()) {
    for (uint32_t i = 0; i < g_region->GetAreaCount(); ++i) {
      QRNRegionPointList* area = g_region->GetArea(i);
      // Areas that already have the value cause no checkout. With falloffs 100 and 200 and 200
      // typed, just the first area is written.
      if (area->GetEdgeFallOff() == fallOff) continue;
      area->SetEdgeFallOff(fallOff);
      CheckOutAndAlter(g_region);
    }
  }
  Refresh(page);
}

void ChooseRegionColour(HWND page) {
  CHOOSECOLORA chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = page;
  chooser.rgbResult = g_region->GetColour();
  chooser.lpCustColors = g_customColours;
  chooser.Flags = CC_FULLOPEN | CC_RGBINIT;
  g_choosing = true;
  const BOOL chosen = ChooseColorA(&chooser);
  g_choosing = false;
  if (!chosen) return;
  // Black would read as "no colour".
  const COLORREF colour = chooser.rgbResult == 0 ? 1 : chooser.rgbResult;
  // Picking the current colour again or failing the checkout leaves before anything is written.
  if (colour == g_region->GetColour() || !CheckOutAndAlter(g_region)) return;
  g_region->SetColour(colour);
  ShowColourState(page, *g_region);
}

void ToggleColour(HWND page) {
  CheckOutAndAlter(g_region);
  // The old colour is not remembered: switching a chosen colour off and on again ends at
  // kDefaultColour.
  g_region->SetColour(g_region->GetColour() == 0 ? QRNRegion::kDefaultColour : 0);
  ShowColourState(page, *g_region);
}

void RunNavMeshCommand(HWND page, int command) {
  VLTRenderWindowEditModuleManager::Get().SelectModule("NavMeshEditModule");
  // The module has to be selected first; if none is active even then, the command is dropped.
  if (VLTRenderWindowNavMeshEditModule::GetActive() == nullptr) return;
  switch (command) {
    case RegionGeneralPage::kGenerateNavMeshes:
      VLTRenderWindowNavMeshEditModule::AutoGenerate(g_region);
      break;
    case RegionGeneralPage::kRemoveAutoNavMeshes:
      VLTRenderWindowNavMeshEditModule::ClearRegionNavMeshes(g_region, true);
      break;
    case RegionGeneralPage::kRemoveAllNavMeshes:
      // MB_DEFBUTTON2 puts the default on No, so a stray Enter deletes nothing.
      if (MessageBoxA(page,
                      "This operation will delete all navmeshes in this region, including those that are not "
                      "auto-generated (cells flagged as 'Hand-edited' will still be preserved.)\n\n  Do you wish to "
                      "continue?",
                      "Deleting ALL Navmeshes", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
        VLTRenderWindowNavMeshEditModule::ClearRegionNavMeshes(g_region, false);
      }
      break;
    case RegionGeneralPage::kFinalizeNavMeshes:
      if (MessageBoxA(page,
                      "This operation will finalize all navmeshes in this region. \nThis operation could take a long "
                      "time.\n\n  Do you wish to continue?",
                      "Finalize ALL Navmeshes", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
        VLTRenderWindowNavMeshEditModule::FinalizeRegion(g_region);
      }
      break;
    default:
      break;
  }
}

}  // namespace

QRNRegion* RegionGeneralPage::GetRegion() { return g_region; }

INT_PTR CALLBACK RegionGeneralPage::DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_MOUSEWHEEL) &&
      RegionWindow::Get() != nullptr) {
    SendMessageA(RegionWindow::Get()->GetWindow(), message, wParam, lParam);
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    g_region = reinterpret_cast<QRNRegion*>(lParam);
    if (g_region == nullptr || RegionWindow::Get() == nullptr) {
      // Cleared before DestroyWindow, which sends WM_DESTROY at once; that nested call then ends
      // at the null test below.
      g_region = nullptr;
      DestroyWindow(page);
      return TRUE;
    }
    g_swatch = GetDlgItem(page, kSwatch);
    EnableWindow(GetDlgItem(page, kChooseColour), g_region->GetColour() != 0);
    CheckDlgButton(page, kNoColour, g_region->GetColour() != 0 ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(page, kBorder, (g_region->GetFlags() & kBorderFlag) != 0 ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(page, kFallOff, EM_LIMITTEXT, 5, 0);
    Refresh(page);
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetFocus(GetDlgItem(page, kName));
    ShowWindow(page, SW_SHOW);
    UpdateWindow(page);
    // FALSE tells the dialog manager to keep the focus just set on the name field.
    return FALSE;
  }
  // Also catches messages that arrive before WM_INITDIALOG has stored a region or after WM_DESTROY
  // has cleared it.
  if (g_region == nullptr || RegionWindow::Get() == nullptr) return FALSE;
  switch (message) {
    case RegionAreaEditing::kRefreshMessage:
      Refresh(page);
      return TRUE;
    case WM_PAINT:
      if (g_swatch != nullptr) {
        HDC dc = GetDC(g_swatch);
        RECT swatch{};
        GetClientRect(g_swatch, &swatch);
        HBRUSH brush = CreateSolidBrush(g_region->GetColour());
        FillRect(dc, &swatch, brush);
        DeleteObject(brush);
        ReleaseDC(g_swatch, dc);
      }
      // The swatch is drawn on its own DC without BeginPaint, so FALSE leaves the page's own
      // painting to the default dialog handling.
      return FALSE;
    case WM_DESTROY:
      // Taking the focus away makes a focused edit send EN_KILLFOCUS, which commits its text
      // through TakeName or TakeFallOff. This must come before g_region is cleared, or the last
      // entry would be lost.
      SetFocus(nullptr);
      g_region = nullptr;
      g_swatch = nullptr;
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int notification = HIWORD(wParam);
      if (id == kName && notification == EN_KILLFOCUS) {
        TakeName(page);
      } else if (id == kFallOff && notification == EN_KILLFOCUS) {
        TakeFallOff(page);
      } else if (id == kApply) {
        // Applying needs no code of its own: an edit that still has the focus loses it and
        // commits.
        SetFocus(nullptr);
      } else if (id == kBorder) {
        CheckOutAndAlter(g_region);
        // Flips just the border bit: 0x41 becomes 0x01, and 0x01 becomes 0x41.
        g_region->SetFlags(g_region->GetFlags() ^ kBorderFlag);
        CheckDlgButton(page, kBorder, (g_region->GetFlags() & kBorderFlag) != 0 ? BST_CHECKED : BST_UNCHECKED);
      } else if (id == kNoColour) {
        ToggleColour(page);
      } else if (id == kChooseColour) {
        ChooseRegionColour(page);
      } else if (id >= kGenerateNavMeshes && id <= kFinalizeNavMeshes) {
        // The range test relies on the four command ids being consecutive, 1058 to 1061.
        RunNavMeshCommand(page, id);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}
