/*
 * Runs the path test dialog: a window procedure over file-level state that holds the single dialog
 * handle, the overlay colour with its cached brush, and the last avoid radius read. Radius and
 * height live only in the text fields and are parsed when asked for, while the colour and avoid
 * radius outlive the window. The colour is loaded from the preference when the dialog initialises
 * and written back when it is destroyed. Drawing the overlay is left to static functions of the
 * edit module.
 */
#include "Mondrel/misc/NavMesh/NavMeshPathTestDialog.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INIPrefSettingCollection> uOverlayColorPref(uint32_t(NavMeshPathTestDialog::kDefaultOverlayColour),
                                                     "uOverlayColorPref:NavMeshOverlay");

HWND g_dialog = nullptr;
HBRUSH g_colourBrush = nullptr;
uint32_t g_colour = NavMeshPathTestDialog::kDefaultOverlayColour;
// The colour chooser reads and writes these sixteen slots, so static storage keeps the user's
// custom colours between openings.
COLORREF g_customColours[16] = {};
float g_avoidRadius = 35.0f;

constexpr const char* kShowOverlayText = "Display Overlay";
constexpr const char* kUpdateOverlayText = "Update Overlay";

void WriteFloat(HWND dialog, int field, float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", value);
  SetDlgItemTextA(dialog, field, text);
}

// Returns false and leaves out untouched when the text does not start with a number, which lets
// callers preload a default. Trailing text is ignored: 12.5abc reads as 12.5, while abc fails
// because strtof leaves end at the start.
bool ReadFloat(HWND dialog, int field, float& out) {
  char text[64] = "";
  GetDlgItemTextA(dialog, field, text, sizeof(text));
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text) return false;
  out = value;
  return true;
}

void DeleteColourBrush() {
  if (g_colourBrush != nullptr) DeleteObject(g_colourBrush);
  g_colourBrush = nullptr;
}

// The brush is made on first use and keeps that colour until DeleteColourBrush runs. The mask
// clears the top byte, which is zero in a plain RGB COLORREF: the default 0x04D10890 becomes
// 0x00D10890.
HBRUSH ColourBrush() {
  if (g_colourBrush == nullptr) g_colourBrush = CreateSolidBrush(g_colour & 0x00FFFFFFu);
  return g_colourBrush;
}

void ChooseOverlayColour(HWND dialog) {
  CHOOSECOLORA chooser = {};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = dialog;
  chooser.rgbResult = g_colour & 0x00FFFFFFu;
  chooser.lpCustColors = g_customColours;
  chooser.Flags = CC_ANYCOLOR | CC_RGBINIT;
  if (!ChooseColorA(&chooser)) return;
  // Picking the same colour changes nothing, so the top byte of g_colour survives as well; a
  // different pick replaces the whole word.
  if (chooser.rgbResult == (g_colour & 0x00FFFFFFu)) return;
  g_colour = chooser.rgbResult;
  DeleteColourBrush();
  ColourBrush();
  InvalidateRect(GetDlgItem(dialog, NavMeshPathTestDialog::kColourButton), nullptr, TRUE);
  VLTRenderWindowNavMeshEditModule::SetOverlayColour(g_colour);
}

void ShowOverlay(HWND dialog) {
  SetDlgItemTextA(dialog, NavMeshPathTestDialog::kShowOverlayButton, kUpdateOverlayText);
  EnableWindow(GetDlgItem(dialog, NavMeshPathTestDialog::kRemoveOverlayButton), TRUE);
  float radius = VLTRenderWindowNavMeshEditModule::GetTestActorRadius();
  // The result can be ignored because radius already holds the module's value, which stands when
  // the field has no number.
  ReadFloat(dialog, NavMeshPathTestDialog::kRadiusField, radius);
  VLTRenderWindow* window = VLTRenderWindow::Get();
  VLTRenderWindowNavMeshEditModule::ShowWalkableOverlay(window != nullptr ? window->GetCurrentCell() : nullptr,
                                                        radius);
}

void RemoveOverlay(HWND dialog) {
  SetDlgItemTextA(dialog, NavMeshPathTestDialog::kShowOverlayButton, kShowOverlayText);
  EnableWindow(GetDlgItem(dialog, NavMeshPathTestDialog::kRemoveOverlayButton), FALSE);
  VLTRenderWindowNavMeshEditModule::RemoveWalkableOverlay();
}

void ChooseActor(HWND dialog) {
  QXTArray<QRNForm*> actors;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeNPC_, [&actors](QRNForm* form) {
      if (form != nullptr) actors.Add(form);
      return 1u;
    });
  }
  if (actors.IsEmpty()) return;
  if (QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(dialog, nullptr, &actors, nullptr, nullptr, false)) {
    NavMeshPathTestDialog::UseTestActor(chosen);
  }
}

}  // namespace

HWND NavMeshPathTestDialog::Open(HWND owner) {
  if (g_dialog != nullptr && IsWindow(g_dialog)) return g_dialog;
  g_dialog = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), owner, &DialogProc, 0);
  return g_dialog;
}

void NavMeshPathTestDialog::Close() {
  if (g_dialog != nullptr && IsWindow(g_dialog)) DestroyWindow(g_dialog);
  // DestroyWindow sends WM_DESTROY before it returns, so the handler has already saved the colour
  // and cleared g_dialog; this assignment covers a handle whose window was already gone.
  g_dialog = nullptr;
}

HWND NavMeshPathTestDialog::GetWindow() { return g_dialog != nullptr && IsWindow(g_dialog) ? g_dialog : nullptr; }

void NavMeshPathTestDialog::ReadActorSize(float& radius, float& height) {
  HWND dialog = GetWindow();
  if (dialog == nullptr) return;
  float value = 0.0f;
  if (ReadFloat(dialog, kRadiusField, value) && value > 0.0f) {
    radius = value;
  } else {
    WriteFloat(dialog, kRadiusField, radius);
  }
  if (ReadFloat(dialog, kHeightField, value) && value > 0.0f) {
    height = value;
  } else {
    WriteFloat(dialog, kHeightField, height);
  }
}

float NavMeshPathTestDialog::GetAvoidRadius() {
  if (HWND dialog = GetWindow()) {
    float value = 0.0f;
    // A missing dialog or an unusable field leaves the last good value in place, so the returned
    // radius is always above 0.
    if (ReadFloat(dialog, kAvoidRadiusField, value) && value > 0.0f) g_avoidRadius = value;
  }
  return g_avoidRadius;
}

void NavMeshPathTestDialog::UseTestActor(QRNForm* base) {
  const auto* bounds = dynamic_cast<const QRNBoundObject*>(base);
  if (bounds == nullptr || bounds->GetBound(0) == QRNBoundObject::kBoundUnset) return;
  // Bounds from -20 to 20 across and 0 to 120 in height give a width of 40, hence a radius of 20
  // and a height of 120.
  const float width = float(bounds->GetBound(3)) - float(bounds->GetBound(0));
  const float height = float(bounds->GetBound(5)) - float(bounds->GetBound(2));
  if (width <= 0.0f && height <= 0.0f) return;
  HWND dialog = GetWindow();
  if (dialog == nullptr) return;
  WriteFloat(dialog, kRadiusField, width / 2.0f);
  WriteFloat(dialog, kHeightField, height);
  WriteFloat(dialog, kAvoidRadiusField, width / 2.0f);
  WriteFloat(dialog, kCostField, 1.0f);
}

void NavMeshPathTestDialog::ShowActorSize(float radius, float height) {
  HWND dialog = GetWindow();
  if (dialog == nullptr) return;
  WriteFloat(dialog, kRadiusField, radius);
  WriteFloat(dialog, kHeightField, height);
}

uint32_t NavMeshPathTestDialog::GetOverlayColour() { return g_colour; }
void NavMeshPathTestDialog::SetOverlayColour(uint32_t colour) { g_colour = colour; }

INT_PTR CALLBACK NavMeshPathTestDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // CreateDialogParamA sends this message before it returns, so Open has not stored the handle
      // yet. UseTestActor finds the dialog through GetWindow and would do nothing without this
      // line.
      g_dialog = dialog;
      QRNForm* actor = nullptr;
      if (VLTDefaultObjectManager* objects = VLTDefaultObjectManager::GetSingleton()) {
        actor = objects->GetDefaultObject(kTestActorDefaultObject);
      }
      if (actor != nullptr) UseTestActor(actor);
      if (actor == nullptr || dynamic_cast<QRNBoundObject*>(actor) == nullptr) {
        VLTRenderWindowNavMeshEditModule::SetTestActorSize(35.0f, 128.0f);
        g_avoidRadius = 35.0f;
        WriteFloat(dialog, kRadiusField, 35.0f);
        WriteFloat(dialog, kHeightField, 128.0f);
        WriteFloat(dialog, kAvoidRadiusField, 35.0f);
        WriteFloat(dialog, kCostField, 1.0f);
      }
      g_colour = uOverlayColorPref.GetUnsigned();
      VLTRenderWindowNavMeshEditModule::SetOverlayColour(g_colour);
      SetDlgItemTextA(dialog, kShowOverlayButton, kShowOverlayText);
      EnableWindow(GetDlgItem(dialog, kRemoveOverlayButton), FALSE);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:
          // An active module is told to end its path test mode and the window is not destroyed
          // here. Without a module the dialog removes itself; being modeless, it needs
          // DestroyWindow, not EndDialog.
          if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
            module->SetPathTestMode(false);
          } else {
            DestroyWindow(dialog);
          }
          return TRUE;
        case kActorButton:
          ChooseActor(dialog);
          return TRUE;
        case kColourButton:
          ChooseOverlayColour(dialog);
          return TRUE;
        case kShowOverlayButton:
          ShowOverlay(dialog);
          return TRUE;
        case kRemoveOverlayButton:
          RemoveOverlay(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item == nullptr || static_cast<int>(item->CtlID) != kColourButton) return FALSE;
      FillRect(item->hDC, &item->rcItem, ColourBrush());
      return TRUE;
    }
    case WM_CLOSE:
      // Closing from the title bar takes the same route as Cancel, so an active module hears of it
      // too.
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      DeleteColourBrush();
      uOverlayColorPref.SetUnsigned(g_colour);
      // The comparison keeps a window that goes away from clearing the handle of another one.
      if (g_dialog == dialog) g_dialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
