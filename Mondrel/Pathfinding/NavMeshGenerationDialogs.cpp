/*
 * Runs the two modal settings dialogs and, after OK, generates the render window's current cell.
 * The dialog procedures move values between the controls and the shared NavGenParams and
 * RecastSettings, so the generator needs no arguments for them. The Run functions only show a
 * dialog and return its result; the Open functions add the generation, and they start it after the
 * dialog has closed with its values already stored. The height-map box belongs to NavGenParams but
 * appears in both dialogs.
 */
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"

#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/Pathfinding/RecastSettings.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"

namespace {

constexpr UINT kGenerationSettingsClosedMessage = WM_USER + 15;

void CloseGenerationSettingsDialog(HWND dialog, INT_PTR result) {
  // EndDialog only marks the dialog for closing, while SendMessageA waits for its answer. The main
  // window has therefore handled the message before DialogBoxParamA returns and before any
  // generation starts.
  EndDialog(dialog, result);
  if (HWND mainWindow = EditorStartupState::GetMainWindow()) SendMessageA(mainWindow, kGenerationSettingsClosedMessage, 0, 0);
}

// The height-map box: cleared and disabled for an interior cell.
void ApplyGenerationInteriorRule(HWND dialog, bool interior) {
  if (!interior) return;
  CheckDlgButton(dialog, NavGenParams::kHeightMapModeBox, BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, NavGenParams::kHeightMapModeBox), FALSE);
}

}  // namespace

void InitNavMeshGenerationDialog(HWND dialog, bool interior) {
  NavGenParams& params = NavGenParams::Get();
  // For an exterior cell exactly 512 becomes 1024, while another value such as 600 is kept. This
  // comes before FillDialog so that the field shows the new length.
  if (params.LongestEdge == 512.0f && !interior) params.LongestEdge = 1024.0f;
  params.CheckOptionBoxes(dialog);
  params.FillDialog(dialog, false);
  // Last, because it must override the check state that the calls above gave the height-map box.
  ApplyGenerationInteriorRule(dialog, interior);
}

void InitRecastGenerationDialog(HWND dialog, bool interior) {
  RecastSettings::FillDialog(dialog);
  CheckDlgButton(dialog, NavGenParams::kHeightMapModeBox,
                 NavGenParams::Get().HeightMapMode != 0 ? BST_CHECKED : BST_UNCHECKED);
  ApplyGenerationInteriorRule(dialog, interior);
}

INT_PTR CALLBACK NavMeshGenerationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitNavMeshGenerationDialog(dialog, NavGenParams::IsCurrentCellInterior());
      return TRUE;
    case WM_COMMAND: {
      NavGenParams& params = NavGenParams::Get();
      switch (LOWORD(wParam)) {
        case kNavGenPreset1Button:
        case kNavGenPreset2Button:
          params.LoadPreset(LOWORD(wParam) == kNavGenPreset1Button ? 1 : 2);
          // The preset is brought into range before it is shown, so the fields never display a
          // value that Validate would change.
          params.Validate();
          params.FillDialog(dialog, false);
          return TRUE;
        case kNavGenDefaultsButton:
          params.SetDefaults();
          params.CheckOptionBoxes(dialog);
          params.FillDialog(dialog, false);
          return TRUE;
        case IDOK:
          params.ReadOptionBoxes(dialog);
          params.ReadStandardFields(dialog);
          // Boxes and fields are read first and then validated together; closing comes last
          // because the main window may look at the settings when it gets the message.
          params.Validate();
          CloseGenerationSettingsDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          CloseGenerationSettingsDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK RecastGenerationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitRecastGenerationDialog(dialog, NavGenParams::IsCurrentCellInterior());
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kRecastDefaultsButton:
          RecastSettings::SetDefaults();
          RecastSettings::FillDialog(dialog);
          return TRUE;
        case IDOK:
          RecastSettings::ReadDialog(dialog);
          // This box is stored in NavGenParams, so RecastSettings::ReadDialog is not enough and it
          // is read here; any state but checked gives 0.
          NavGenParams::Get().HeightMapMode =
              IsDlgButtonChecked(dialog, NavGenParams::kHeightMapModeBox) == BST_CHECKED ? 1u : 0u;
          CloseGenerationSettingsDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          CloseGenerationSettingsDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

INT_PTR RunNavMeshGenerationSettingsDialog() {
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kNavMeshGenerationDialogResource),
                         EditorStartupState::GetMainWindow(), &NavMeshGenerationDialogProc, 0);
}

void OpenNavMeshGenerationDialog() {
  // Anything but IDOK ends here, including the 0 or -1 that DialogBoxParamA returns when the
  // dialog could not be shown.
  if (RunNavMeshGenerationSettingsDialog() != IDOK) return;
  // OK generates the render window's current cell with the settings taken.
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  if (cell == nullptr) return;
  NavMeshGenerator generator(cell);
  generator.Generate();
}

INT_PTR RunRecastGenerationSettingsDialog() {
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kRecastGenerationDialogResource),
                         EditorStartupState::GetMainWindow(), &RecastGenerationDialogProc, 0);
}

void OpenRecastGenerationDialog() {
  if (RunRecastGenerationSettingsDialog() != IDOK) return;
  // OK generates the render window's current cell through Recast: from the
  // selected references only when some are selected.
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNObjectCELL* cell = window != nullptr ? window->GetCurrentCell() : nullptr;
  if (cell == nullptr) return;
  NavMeshGenerator generator(cell);
  // window is not null here, since a cell was obtained from it. An empty selection passes false.
  generator.GenerateRecast(!window->IsSelectionEmpty());
}
