/*
 * Runs the landscape edit dialog: brush values, edit mode, two paint colours, 16 custom colours
 * and the list of land textures with a preview. The settings live in the render window's colour
 * state; a refresh copies them into the controls, and the controls' notifications write changes
 * back. Writing an edit therefore comes back as a command, which several functions rely on and
 * others guard against. Private window messages start the refresh, the swatch painting, the
 * preview and the texture selection. The dialog exists once at a time, and its destruction saves
 * the settings and frees the brushes.
 */
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowLandscapeEditModule.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QXCore/QXStringUtilities.h"
#include "QXMain/INIPrefSettingCollection.h"

namespace {

constexpr int kTextureList = 1492;
constexpr int kTextureName = 1493;
constexpr int kPreviewButton = 1058;
constexpr int kFirstSwatch = 1133;
constexpr int kSecondSwatch = 1136;
constexpr int kFirstCustomSwatch = 1508;
constexpr int kLastCustomSwatch = 1523;
constexpr int kFirstColorEdits[3] = {1213, 1214, 1215};
constexpr int kSecondColorEdits[3] = {1502, 1503, 1504};
// Each spin button and the edit it steps.
constexpr int kSpinEdits[6][2] = {{1130, 1213}, {1131, 1214}, {1132, 1215}, {1505, 1502}, {1506, 1503}, {1507, 1504}};

HWND g_window = nullptr;
// Set by Close and reset in WM_INITDIALOG; while it is set, HandleCommand ignores every command.
bool g_closing = false;
HWND g_list = nullptr;
DialogImage g_preview;
const QRNLandTexture* g_previewTexture = nullptr;
// The widths outlive the dialog: Destroy reads them from the list and FillTextureList uses them
// for the new columns.
int g_columnWidths[3] = {110, 45, 105};
// The column number plus one, negative for descending order: 1 is the ID column ascending, -2 the
// Used column descending. The plus one is needed because column 0 could not carry a sign.
int g_sortKey = 1;
// The swatches' brushes (first, second, then the 16 custom colours).
HBRUSH g_swatchBrushes[18] = {};

// A reference to the render window's own state, so a change made here needs no copying back.
VLTLandscapeColorState& State() { return VLTRenderWindow::GetLandscapeColors(); }

// The place of a swatch in g_swatchBrushes: 1133 gives 0, 1136 gives 1 and 1510 gives 2 + 2 = 4.
// Any other control gives -1.
int SwatchSlot(int id) {
  if (id == kFirstSwatch) return 0;
  if (id == kSecondSwatch) return 1;
  if (id >= kFirstCustomSwatch && id <= kLastCustomSwatch) return 2 + (id - kFirstCustomSwatch);
  return -1;
}

// The fraction is cut off, so 12.7 reads as 12.
int ReadInt(HWND dialog, int id) { return static_cast<int>(GetDlgItemFloat(dialog, id)); }

void SetInt(HWND dialog, int id, int value) { SetDlgItemFloat(dialog, id, static_cast<float>(value), 0); }

// Each part keeps its low eight bits, so an edit that holds 300 for a moment counts as 44 and does
// not spill into the next colour part.
COLORREF ReadEditColor(HWND dialog, const int* edits) {
  return RGB(ReadInt(dialog, edits[0]) & 0xFF, ReadInt(dialog, edits[1]) & 0xFF, ReadInt(dialog, edits[2]) & 0xFF);
}

// Each write repaints the swatch, so after the first one it mixes the new red with the old green
// and blue. The third write leaves the full colour in the swatch and the state.
void WriteEditColor(HWND dialog, const int* edits, COLORREF color) {
  SetInt(dialog, edits[0], GetRValue(color));
  SetInt(dialog, edits[1], GetGValue(color));
  SetInt(dialog, edits[2], GetBValue(color));
}

// CheckDlgButton sends no WM_COMMAND, so Refresh can set the boxes without coming back through
// SetMode.
void CheckBox(HWND dialog, int id, bool checked) { CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }
// Copies the state into the controls and enables those that fit the edit mode. It is run at the
// start, after mode changes and whenever kLandscapeEditRefresh is sent.
void Refresh(HWND dialog) {
  VLTLandscapeColorState& state = State();
  // The colours are taken first: setting an edit repaints its swatch from the edits.
  int first[3];
  int second[3];
  for (int i = 0; i < 3; ++i) {
    // A part from 0 to 1 becomes 0 to 255 with the fraction cut off: 0.5 gives 127.
    first[i] = static_cast<int>(state.paintColor[i] * 255.0f);
    second[i] = static_cast<int>(state.secondColor[i] * 255.0f);
  }
  // These are copied before any edit is written too, since a changed edit comes back through
  // HandleCommand, which writes the state.
  const int radius = state.brushRadius;
  const int falloff = state.falloffPercent;
  const int opacity = state.maxOpacity;
  const float height = state.targetHeight;
  SetInt(dialog, 1000, radius);
  SetInt(dialog, 1002, falloff);
  SetInt(dialog, 1003, opacity);
  SetDlgItemFloat(dialog, 1004, height, 2);
  const int mode = state.editMode;
  CheckBox(dialog, 1006, mode == 1);
  CheckBox(dialog, 1009, mode == 3);
  CheckBox(dialog, 1008, mode == 2);
  CheckBox(dialog, 1010, mode == 4);
  CheckBox(dialog, 1007, (state.flags & VLTLandscapeColorState::kFlagShowEditRadius) != 0);
  CheckBox(dialog, 5518, (state.flags & VLTLandscapeColorState::kFlagAbsoluteHeight) != 0);
  const int heightControls[] = {5518, 1004, 5413, 5414, 5415};
  // In mode 2 box 1010 and the height controls are disabled. Modes 0, 1 and 3 leave the four mode
  // boxes enabled and the height controls disabled.
  if (mode == 2) {
    EnableDlgItem(dialog, 1010, false);
    for (int id : heightControls) EnableDlgItem(dialog, id, false);
    CheckBox(dialog, 1008, true);
  } else {
    // This comes before the mode 4 block, which disables 1006 and 1009 again; the other order
    // would leave them enabled in mode 4.
    EnableDlgItem(dialog, 1010, true);
    EnableDlgItem(dialog, 1006, true);
    EnableDlgItem(dialog, 1009, true);
  }
  if (mode == 4) {
    EnableDlgItem(dialog, 1008, false);
    EnableDlgItem(dialog, 1006, false);
    EnableDlgItem(dialog, 1009, false);
    // The height controls can be used in mode 4 only, and just one of the three height choices is
    // checked, the one that matches heightMode.
    for (int id : heightControls) EnableDlgItem(dialog, id, true);
    CheckBox(dialog, 5413, state.heightMode == 0);
    CheckBox(dialog, 5414, state.heightMode == 1);
    CheckBox(dialog, 5415, state.heightMode == 2);
  } else {
    if (mode != 2) EnableDlgItem(dialog, 1008, true);
    for (int id : heightControls) EnableDlgItem(dialog, id, false);
  }
  if (HWND list = GetDlgItem(dialog, kTextureList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    LandscapeEditDialog::FillTextureList(list);
    // Refilling puts the rows in the order they are inserted, so the chosen sort has to be applied
    // again each time.
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(g_sortKey),
                 reinterpret_cast<LPARAM>(&LandscapeEditDialog::CompareListItems));
  }
  // The edits are written from the copies taken at the top. Each write also changes the state's
  // colour from edits that may still be old, so reading the state here would pick up mixed values.
  for (int i = 0; i < 3; ++i) {
    SetInt(dialog, kFirstColorEdits[i], first[i]);
    SetInt(dialog, kSecondColorEdits[i], second[i]);
  }
}

// Replaces a colour edit's value outside 0 to 255 by the nearer bound, then repaints its swatch.
void ClampColorEdit(HWND dialog, int id, const int* edits, int swatch) {
  char text[32] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  if (text[0] == '\0' || (text[0] == '-' && text[1] == '\0')) return;  // still being typed
  const int value = ReadInt(dialog, id);
  if (value < 0 || value > 255) {
    SetInt(dialog, id, value < 0 ? 0 : 255);
    return;  // setting the text comes back here with the clamped value
  }
  // The swatch is painted from all three edits of its colour, not only from the one that changed.
  SendMessageA(dialog, kLandscapeEditPaintSwatch, static_cast<WPARAM>(swatch),
               static_cast<LPARAM>(ReadEditColor(dialog, edits)));
}

// Gives a swatch its brush and, for the first two swatches, also stores the colour in the state as
// parts from 0 to 1. This is how a typed colour reaches the brush; painting a custom swatch leaves
// both paint colours alone.
void PaintSwatch(HWND dialog, int id, COLORREF color) {
  const int slot = SwatchSlot(id);
  if (slot < 0) return;
  VLTLandscapeColorState& state = State();
  if (id == kFirstSwatch || id == kSecondSwatch) {
    float* target = id == kFirstSwatch ? state.paintColor : state.secondColor;
    target[0] = static_cast<float>(GetRValue(color)) / 255.0f;
    target[1] = static_cast<float>(GetGValue(color)) / 255.0f;
    target[2] = static_cast<float>(GetBValue(color)) / 255.0f;
  }
  // The old brush is deleted before its handle is overwritten, as each change of a colour edit
  // creates a new brush.
  if (g_swatchBrushes[slot] != nullptr) DeleteObject(g_swatchBrushes[slot]);
  g_swatchBrushes[slot] = CreateSolidBrush(color);
  // Redrawing makes the control ask for its background through WM_CTLCOLORSTATIC, which answers
  // with the new brush.
  if (HWND swatch = GetDlgItem(dialog, id)) InvalidateRect(swatch, nullptr, TRUE);
}

void ChooseColorFor(HWND dialog, const int* edits) {
  CHOOSECOLORA chooser = {};
  chooser.lStructSize = sizeof(chooser);
  chooser.hwndOwner = dialog;
  chooser.rgbResult = ReadEditColor(dialog, edits);
  // The chooser works on the state's 16 custom colours directly, so their swatches are repainted
  // below whether or not a colour was accepted.
  chooser.lpCustColors = reinterpret_cast<COLORREF*>(State().customColors);
  chooser.Flags = CC_FULLOPEN | CC_RGBINIT;
  // An accepted colour goes only into the edits; their change messages then update the swatch and
  // the state.
  if (ChooseColorA(&chooser)) WriteEditColor(dialog, edits, chooser.rgbResult);
  for (int i = 0; i < 16; ++i) PaintSwatch(dialog, kFirstCustomSwatch + i, State().customColors[i]);
  InvalidateRect(dialog, nullptr, TRUE);
}

// Loads the picture for the preview button. Without a texture the default land texture is shown,
// and the button is redrawn in either case.
void LoadPreview(HWND dialog, const QRNLandTexture* texture) {
  char path[MAX_PATH] = "";
  if (texture != nullptr) {
    std::snprintf(path, sizeof(path), "%s\\%s", "Textures", texture->GetDiffusePath());
  } else if (const QRNLandTexture* fallback = QRNLandTexture::GetDefault()) {
    const char* name = fallback->GetDiffusePath();
    // The default texture's file name, without the folders its texture set names.
    if (const char* slash = std::strrchr(name, '\\')) name = slash + 1;
    // The folder is added here, so the name must come without one: a default path of
    // Landscape\Dirt.dds would otherwise give Textures\Landscape\Landscape\Dirt.dds.
    std::snprintf(path, sizeof(path), "%s\\Landscape\\%s", "Textures", name);
  }
  g_previewTexture = texture;
  g_preview.Load(path, 512, false, false);
  if (HWND button = GetDlgItem(dialog, kPreviewButton)) InvalidateRect(button, nullptr, TRUE);
}

void SortByColumn(HWND list, int column) {
  const int wanted = column + 1;
  if (g_sortKey == wanted || g_sortKey == -wanted) {
    // A second click on the same column turns the order round.
    g_sortKey = -g_sortKey;
  } else {
    // Another column keeps the current direction. From key 1, a click on column 1 gives 2, a
    // second click there gives -2, and a click on column 0 then gives -1.
    g_sortKey = g_sortKey < 0 ? -wanted : wanted;
  }
  // A negative key survives the conversion to WPARAM, as CompareListItems receives the same bits
  // as a signed value.
  SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(g_sortKey),
               reinterpret_cast<LPARAM>(&LandscapeEditDialog::CompareListItems));
}

// A null texture stands for the NONE row: the state then holds no texture, and the preview falls
// back to the default one.
void SelectTexture(HWND dialog, QRNLandTexture* texture) {
  State().currentLandTexture = texture;
  SetDlgItemTextA(dialog, kTextureName, texture != nullptr ? texture->GetFormEditorID() : "NONE");
  SendMessageA(dialog, kLandscapeEditLoadPreview, 0, reinterpret_cast<LPARAM>(texture));
}

void SetMode(HWND dialog, int id) {
  VLTLandscapeColorState& state = State();
  const bool checked = IsDlgItemChecked(dialog, id);
  // Checking a box sets its mode and unchecking it gives mode 0. Boxes 1006 and 1009 clear only
  // each other here; the refresh that HandleCommand sends next sets all four from editMode, so
  // 1008 is cleared there when 1006 is checked in mode 2.
  switch (id) {
    case 1006:
      state.editMode = checked ? 1 : 0;
      if (checked) CheckBox(dialog, 1009, false);
      break;
    case 1009:
      state.editMode = checked ? 3 : 0;
      if (checked) CheckBox(dialog, 1006, false);
      break;
    case 1008:
      state.editMode = checked ? 2 : 0;
      if (checked) {
        for (int other : {1010, 1006, 1009}) CheckBox(dialog, other, false);
      }
      break;
    case 1010:
      state.editMode = checked ? 4 : 0;
      if (checked) {
        for (int other : {1008, 1006, 1009}) CheckBox(dialog, other, false);
      }
      break;
    default:
      break;
  }
}

void Close(HWND dialog) {
  // Set first, so that commands arriving while the dialog is being closed no longer change the
  // state.
  g_closing = true;
  g_preview.Load("", 0, false, false);
  g_previewTexture = nullptr;
  if (HWND mainWindow = EditorStartupState::GetMainWindow()) SendMessageA(mainWindow, WM_COMMAND, 40190, 0);
  // The handle is tested again because the main window's command has run in between. Destroying
  // the dialog leads to Destroy, which does the saving.
  if (IsWindow(dialog)) DestroyWindow(dialog);
}

INT_PTR HandleCommand(HWND dialog, WPARAM wParam) {
  if (g_closing) return TRUE;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  VLTLandscapeColorState& state = State();
  // The edits also send commands for events such as losing the focus. Those reach the same cases
  // but do not read the edit's value again.
  const bool changed = code == EN_CHANGE;
  switch (id) {
    case 1000:
    case 1017:
      // Control 1017 makes the radius be read again from edit 1000 whatever its notification code
      // is.
      if (id == 1017 || changed) {
        state.brushRadius = ReadInt(dialog, 1000);
        // The active module scales its brush circle to the new radius.
        if (auto* module = VLTRenderWindowLandscapeEditModule::GetActive()) module->SetBrushRadius(state.brushRadius, false);
      }
      state.KeepBrushPreferences();
      return TRUE;
    case 1002:
      if (changed) state.falloffPercent = ReadInt(dialog, 1002);
      state.KeepBrushPreferences();
      return TRUE;
    case 1003:
      if (changed) state.maxOpacity = ReadInt(dialog, 1003);
      state.KeepBrushPreferences();
      return TRUE;
    case 1004:
      // The height keeps its fraction, unlike the radius, falloff and opacity, which are read as
      // whole numbers.
      if (changed) state.targetHeight = GetDlgItemFloat(dialog, 1004);
      state.KeepBrushPreferences();
      return TRUE;
    case 1006:
    case 1009:
    case 1008:
    case 1010:
      // The mode has to be in the state before the module and the refresh below are called, since
      // the refresh sets the boxes from it.
      SetMode(dialog, id);
      // Entering or leaving vertex colouring recolours the module's brush circle.
      if (auto* module = VLTRenderWindowLandscapeEditModule::GetActive()) module->UpdateBrushDiscMaterial();
      SendMessageA(dialog, kLandscapeEditRefresh, 0, 0);
      return TRUE;
    case 1007:
      // The flag is flipped without reading the box. The two agree because Refresh sets the box
      // from the flag and each click changes both.
      state.flags ^= VLTLandscapeColorState::kFlagShowEditRadius;
      state.KeepBrushPreferences();
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get(); renderWindow != nullptr && renderWindow->GetWindow()) {
        SendMessageA(renderWindow->GetWindow(), WM_USER + 20, 1, 0);
      }
      return TRUE;
    case 5518:
      state.flags ^= VLTLandscapeColorState::kFlagAbsoluteHeight;
      state.KeepBrushPreferences();
      SendMessageA(dialog, kLandscapeEditRefresh, 0, 0);
      return TRUE;
    case 5413:
    case 5414:
    case 5415:
      // The three IDs follow each other, so 5413 gives 0, 5414 gives 1 and 5415 gives 2, the
      // values Refresh tests for.
      state.heightMode = id - 5413;
      return TRUE;
    case 1134:
      ChooseColorFor(dialog, kFirstColorEdits);
      return TRUE;
    case 1137:
      ChooseColorFor(dialog, kSecondColorEdits);
      return TRUE;
    case IDCANCEL:
      Close(dialog);
      return TRUE;
    default:
      break;
  }
  for (int i = 0; i < 3; ++i) {
    if (changed && id == kFirstColorEdits[i]) ClampColorEdit(dialog, id, kFirstColorEdits, kFirstSwatch);
    if (changed && id == kSecondColorEdits[i]) ClampColorEdit(dialog, id, kSecondColorEdits, kSecondSwatch);
  }
  if (id >= kFirstCustomSwatch && id <= kLastCustomSwatch && code == STN_CLICKED) {
    // A click on swatch 1510 puts customColors[2] into the first colour's edits, and their change
    // messages make it the paint colour.
    WriteEditColor(dialog, kFirstColorEdits, state.customColors[id - kFirstCustomSwatch]);
  }
  return TRUE;
}

INT_PTR HandleNotify(HWND dialog, const NMHDR* header, LPARAM lParam) {
  if (header == nullptr) return FALSE;
  if (header->code == UDN_DELTAPOS) {
    const auto* spin = reinterpret_cast<const NMUPDOWN*>(lParam);
    for (const auto& pair : kSpinEdits) {
      // The step is subtracted: from 100, a delta of -1 gives 101 and a delta of 1 gives 99. Going
      // past the end is caught by ClampColorEdit when the edit changes, so 256 becomes 255 again.
      if (static_cast<int>(header->idFrom) == pair[0]) SetInt(dialog, pair[1], ReadInt(dialog, pair[1]) - spin->iDelta);
    }
    return TRUE;
  }
  if (static_cast<int>(header->idFrom) != kTextureList) return FALSE;
  // The rows are inserted as callback rows, so the list asks for each text when it needs it.
  if (header->code == LVN_GETDISPINFOA) {
    LandscapeEditDialog::GetListItemText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
    return TRUE;
  }
  if (header->code == LVN_COLUMNCLICK) {
    SortByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
    return TRUE;
  }
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // One click can send several of these for the old and the new row. Only a row that has just
    // become selected counts, and an index of -1, which stands for all items, is left out.
    if ((change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0 && change->iItem >= 0) {
      SelectTexture(dialog, static_cast<QRNLandTexture*>(ListViewGetItemData(header->hwndFrom, change->iItem)));
    }
    return TRUE;
  }
  return FALSE;
}

void Destroy(HWND dialog) {
  SaveLandscapeColors();
  // Written after SaveLandscapeColors, so that whatever that call puts into the preference
  // collection is in the file.
  WriteSettingCollectionToFile(INIPrefSettingCollection::GetSingleton());
  g_preview.Load("", 0, false, false);
  g_previewTexture = nullptr;
  // The child controls still exist during WM_DESTROY, so the widths can be read here. A width of
  // zero is not taken over, and the last one is kept.
  if (HWND list = GetDlgItem(dialog, kTextureList)) {
    for (int column = 0; column < 3; ++column) {
      const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
      if (width > 0) g_columnWidths[column] = width;
    }
  }
  for (HBRUSH& brush : g_swatchBrushes) {
    if (brush != nullptr) DeleteObject(brush);
    // The handles are cleared because the array outlives the dialog: PaintSwatch would otherwise
    // delete an old handle again when the dialog is next opened.
    brush = nullptr;
  }
  if (g_window == dialog) g_window = nullptr;
  g_list = nullptr;
}

}  // namespace

INT_PTR CALLBACK LandscapeEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      g_window = dialog;
      g_closing = false;
      g_previewTexture = nullptr;
      g_list = GetDlgItem(dialog, kTextureList);
      ClampEditControl(GetDlgItem(dialog, 1000), static_cast<float>(EditorShellSettings::iLandscapeBrushSizeMin.GetInt()),
                       static_cast<float>(EditorShellSettings::iLandscapeBrushSizeMax.GetInt()), true, 0);
      ClampEditControl(GetDlgItem(dialog, 1002), 1.0f, 100.0f, true, 0);
      // The custom swatches are painted here because Refresh reaches only the first two swatches,
      // through their edits.
      for (int i = 0; i < 16; ++i) PaintSwatch(dialog, kFirstCustomSwatch + i, State().customColors[i]);
      SendMessageA(dialog, kLandscapeEditRefresh, 0, 0);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    }
    case kLandscapeEditPaintSwatch:
      PaintSwatch(dialog, static_cast<int>(wParam), static_cast<COLORREF>(lParam));
      return TRUE;
    case kLandscapeEditLoadPreview:
      LoadPreview(dialog, reinterpret_cast<const QRNLandTexture*>(lParam));
      return TRUE;
    case kLandscapeEditRefresh:
      Refresh(dialog);
      return TRUE;
    case kLandscapeEditSelectTexture:
      // Makes the list follow a current texture that was set in the state from elsewhere.
      ListViewSelectItemByData(GetDlgItem(dialog, kTextureList), State().currentLandTexture, false);
      return TRUE;
    case WM_COMMAND:
      return HandleCommand(dialog, wParam);
    case WM_NOTIFY:
      return HandleNotify(dialog, reinterpret_cast<const NMHDR*>(lParam), lParam);
    case WM_CONTEXTMENU: {
      // A right click on a custom colour gives it to the second colour.
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      if (id >= kFirstCustomSwatch && id <= kLastCustomSwatch) {
        // Only the edits are written; their change messages repaint the second swatch and store
        // the colour.
        WriteEditColor(dialog, kSecondColorEdits, State().customColors[id - kFirstCustomSwatch]);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CTLCOLORSTATIC: {
      const int slot = SwatchSlot(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      // Windows does not delete a brush returned here, so it stays owned by g_swatchBrushes. Other
      // static controls get the default colours.
      if (slot >= 0 && g_swatchBrushes[slot] != nullptr) return reinterpret_cast<INT_PTR>(g_swatchBrushes[slot]);
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && static_cast<int>(item->CtlID) == kPreviewButton) {
        g_preview.Draw(*item);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      // Closing by the window's button takes the same path as the Cancel command, so Close runs in
      // both cases.
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      Destroy(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

namespace LandscapeEditDialog {

HWND Create(HWND owner) {
  // A dialog that is already open is returned as it is, without being brought forward. IsWindow
  // guards against a handle whose window has gone.
  if (g_window != nullptr && IsWindow(g_window)) return g_window;
  return CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kLandscapeEditDialogResource), owner,
                            &LandscapeEditDialogProc, 0);
}

HWND GetWindow() { return g_window != nullptr && IsWindow(g_window) ? g_window : nullptr; }

void FillTextureList(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Column 0 is deleted until there is none left, because the list is filled again at each refresh
  // and the columns would otherwise pile up.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  ListViewInsertColumn(list, 0, "ID", g_columnWidths[0], LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Used", g_columnWidths[1], LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "文件名", g_columnWidths[2], LVCFMT_LEFT);
  // The row with null data is the NONE choice; GetListItemText and CompareListItems recognise it
  // by the null pointer.
  ListViewInsertCallbackRow(list, nullptr, 3, -1);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeLTEX, [list](QRNForm* form) -> uint32_t {
      auto* texture = dynamic_cast<QRNLandTexture*>(form);
      // Land textures without a texture set are not listed.
      if (texture != nullptr && texture->GetTextureSet() != nullptr) ListViewInsertCallbackRow(list, texture, 3, -1);
      return 1;
    });
  }
  int row = ListViewFindItemByData(list, State().currentLandTexture);
  // A current texture that has no row in the list falls back to the first row.
  if (row < 0) row = 0;
  ListViewScrollToItem(list, row);
  ListViewClickItem(list, row);
}

void GetListItemText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return;
  const auto* texture = reinterpret_cast<const QRNLandTexture*>(info->item.lParam);
  char text[512] = "";
  switch (info->item.iSubItem) {
    case 0:
      if (texture == nullptr) {
        std::snprintf(text, sizeof(text), "- NONE -");
      } else {
        // An altered texture named Dirt shows as "Dirt *", and as "Dirt * D" when it is also
        // deleted.
        std::snprintf(text, sizeof(text), "%s%s%s", texture->GetFormEditorID(),
                      (texture->GetFlags() & QRNForm::kFlagAltered) != 0 ? " *" : "",
                      (texture->GetFlags() & QRNForm::kFlagDeleted) != 0 ? " D" : "");
      }
      break;
    case 1:
      if (texture == nullptr) {
        std::snprintf(text, sizeof(text), "NA");
      } else {
        std::snprintf(text, sizeof(text), "%u", texture->GetUseCount());
      }
      break;
    case 2:
      std::snprintf(text, sizeof(text), "%s", texture == nullptr ? "- NONE -" : texture->GetDiffusePath());
      break;
    default:
      break;
  }
  // The text is copied into the list's own buffer and cut to its size, since the local one is gone
  // after the return.
  CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), text);
}

int CALLBACK CompareListItems(LPARAM first, LPARAM second, LPARAM key) {
  const auto* a = reinterpret_cast<const QRNLandTexture*>(first);
  const auto* b = reinterpret_cast<const QRNLandTexture*>(second);
  int order = 0;
  // The size of the key picks the column and its sign the direction, as set in SortByColumn.
  switch (key < 0 ? -key : key) {
    case 1:
      order = _stricmp(a != nullptr ? a->GetFormEditorID() : "- NONE -", b != nullptr ? b->GetFormEditorID() : "- NONE -");
      break;
    case 2: {
      // The empty row has no count and comes before every texture.
      const int64_t countA = a != nullptr ? int64_t(a->GetUseCount()) : -1;
      const int64_t countB = b != nullptr ? int64_t(b->GetUseCount()) : -1;
      order = countA < countB ? -1 : (countA > countB ? 1 : 0);
      break;
    }
    case 3:
      order = _stricmp(a != nullptr ? a->GetDiffusePath() : "- NONE -", b != nullptr ? b->GetDiffusePath() : "- NONE -");
      break;
    default:
      break;
  }
  // The result is brought to -1, 0 or 1 before its sign is turned for descending order. With key
  // -2 and counts 3 and 7, order is -1 and the result 1, so the texture with 7 uses comes first.
  order = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return key < 0 ? -order : order;
}

int GetSortKey() { return g_sortKey; }

const DialogImage& GetPreview() { return g_preview; }

}  // namespace LandscapeEditDialog
