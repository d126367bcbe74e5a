// The object palette's window, dialog 375 (see VLTObjectPalette.h).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPalette.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

// Entries hold radians and the fields show degrees: ShowEntry multiplies by this and
// ReadEntryFromDialog divides by it.
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;
constexpr UINT_PTR kFilterTimer = 123;
constexpr UINT kDragQueryMessage = WM_USER + 8;
constexpr UINT kDropMessage = WM_USER + 7;

// The path of the palette's file, as PalettePath builds it. It is kept as a setting, and
// InitPaletteWindow loads the palette from it.
SettingT<INIPrefSettingCollection> sPaletteFileName("", "sPaletteFileName:General");
// The filter's delay, the Object Window's setting (500 ms when it is missing).
UINT PaletteFilterDelay() {
  const Setting* delay = INISettingCollection::GetSingleton()->Find("iObjectWindowFilterDelay:General");
  return delay != nullptr ? static_cast<UINT>(delay->GetInt()) : 500u;
}

// The open window, or null. Set at the start of InitPaletteWindow and cleared in
// ClosePaletteWindow; through GetWindow it decides whether the palette's methods also update the
// list of objects to create.
HWND g_paletteWindow = nullptr;
constexpr uint32_t kPalettePreviewItem = 2175;

QRNPreviewControl* PalettePreviewOf(HWND dialog) {
  return dialog != nullptr ? QRNDialog::FindPreviewControl(dialog, kPalettePreviewItem) : nullptr;
}

// The edit of each float field, in the entry's field order.
struct FloatField {
  int control;
  float ObjectPaletteEntry::*field;
  bool angle;
};
// ReadEntryFromDialog and ShowEntry both walk this table, so a field added here is both shown and
// stored. Sink 2281 passes through as it is, while angle 5098 is converted.
constexpr FloatField kFloatFields[] = {
    {2281, &ObjectPaletteEntry::sinkBase, false},     {2282, &ObjectPaletteEntry::sinkVariance, false},
    {1025, &ObjectPaletteEntry::scaleBase, false},    {2284, &ObjectPaletteEntry::scaleVariance, false},
    {5098, &ObjectPaletteEntry::angleX, true},        {2278, &ObjectPaletteEntry::angleXVariance, true},
    {5099, &ObjectPaletteEntry::angleY, true},        {2279, &ObjectPaletteEntry::angleYVariance, true},
    {5100, &ObjectPaletteEntry::angleZ, true},        {2280, &ObjectPaletteEntry::angleZVariance, true}};
// The controls switched off while the palette is empty. List 1018 and Load (5097) are left out on
// purpose, as they must work then.
constexpr int kEditableControls[] = {5500, 1021, 5101, 2281, 2282, 1025, 2284, 5098, 2278, 5099, 2279, 5100, 2280,
                                     2331, 1019, 1000, 1986, 1988, 1124, 1020};

// Returns the address of a static setting, so the caller needs no null check.
Setting* FindVersionControlSetting() { return &QRNLoadSettings::bUseVersionControl; }

// Bound objects, and with version control only those checked out (form flag bit 0).
bool IsOfferedPaletteBase(const QRNForm* form) {
  // The null test comes first, as both callers pass on whatever form pointer they are given.
  if (form == nullptr || !form->IsBoundObject()) return false;
  return !FindVersionControlSetting()->GetBool() || (form->GetFlags() & 0x1) != 0;
}

void RetitlePalette(HWND dialog) {
  char title[400];
  // A long path is cut to fit the 400 bytes, terminator included.
  std::snprintf(title, sizeof(title), "Object Palette: %s", sPaletteFileName.GetString());
  SetWindowTextA(dialog, title);
}

void EnablePaletteControls(HWND dialog, bool enabled) {
  for (int id : kEditableControls) EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

void FillPaletteBaseCombo(HWND dialog) {
  HWND combo = GetDlgItem(dialog, 1021);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    handler->ForEachFormOfType(static_cast<uint8_t>(type), [combo](QRNForm* form) {
      // The form pointer is the item's data. ReadEntryFromDialog takes the form ID from it and
      // ShowEntry selects the item by it, so the names are only for display.
      if (IsOfferedPaletteBase(form)) ComboBoxAddItem(combo, form->GetEditorID().c_str(), form, false);
      return 1u;
    });
  }
}

// Refills list 1018 and clicks item index (clamped; -1 for none).
void RefillPaletteEntries(HWND dialog, int click) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  HWND list = GetDlgItem(dialog, 1018);
  palette.FillEntryList(list);
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Clamps to the last item: with 3 items left, 3 becomes 2. An empty list gives -1, and nothing
  // is clicked.
  if (click >= count) click = count - 1;
  if (click >= 0) ListViewClickItem(list, click);
}

void ClickPaletteEntry(HWND dialog, ObjectPaletteEntry* entry) {
  VLTObjectPalette::Get().FillEntryList(GetDlgItem(dialog, 1018));
  // Looked up by pointer, because sorting decides where the entry lands. The name filter may hide
  // it, and then nothing is clicked.
  const int index = ListViewFindItemByData(GetDlgItem(dialog, 1018), entry);
  if (index >= 0) ListViewClickItem(GetDlgItem(dialog, 1018), index);
}

// The window as the palette holds it: enabled with entries, else a default
// entry in the disabled fields with only the list and Load usable.
void FillPaletteWindow(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  // The view of the create list is rebuilt from the palette's own list, so the two agree again
  // whatever the view held before.
  SendMessageA(GetDlgItem(dialog, 1019), LVM_DELETEALLITEMS, 0, 0);
  for (ObjectPaletteEntry* entry : palette.GetCreateList())
    ListViewInsertTextItem(GetDlgItem(dialog, 1019), entry->name.c_str(), -1, 0, entry);
  VLTObjectPalette::SortList(GetDlgItem(dialog, 1019));
  palette.FillEntryList(GetDlgItem(dialog, 1018));
  if (palette.GetEntryCount() > 0) {
    EnablePaletteControls(dialog, true);
    RefillPaletteEntries(dialog, 0);
  } else {
    EnablePaletteControls(dialog, false);
    // A local entry is enough, because ShowEntry only copies its values to the fields and does not
    // make it the current entry. Its base form ID is 0, so no missing-object message appears and
    // the preview ends up empty.
    ObjectPaletteEntry blank;
    palette.ShowEntry(&blank, dialog);
  }
  RetitlePalette(dialog);
}

// The chosen file's path as kept in sPaletteFileName: ".\OPAL\<below>".
std::string PalettePath(const char* below) {
  std::string path = std::string(".\\") + VLTObjectPalette::kFolder;
  // Adds a separator only when the answer brings none: both "x.opl" and "/x.opl" end as
  // ".\OPAL\x.opl".
  if (below[0] != '\\' && below[0] != '/') path += '\\';
  path += below;
  // The data's own separator ('/' is accepted in what the dialog answers).
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool AskForPalette(HWND dialog, bool save, const char* title, const char* extension, std::string& path) {
  char chosen[MAX_PATH] = {};
  // The filter is a list of label and pattern pairs, each ended by a zero byte, with an extra zero
  // byte at the end. When the dialog is cancelled, path is left as it was.
  if (!QRNDialog::ShowFileDialog(dialog, VLTObjectPalette::kFolder, "Object Palette (*.opl)\0*.opl\0\0", title,
                                 extension, nullptr, 0, save, chosen, sizeof(chosen), nullptr))
    return false;
  path = PalettePath(chosen);
  return true;
}

void SavePalette(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  // The fields are stored first, since the file is written from the entries and not from the
  // window.
  if (palette.GetCurrentEntry() != nullptr) palette.ReadEntryFromDialog(palette.GetCurrentEntry(), dialog);
  // A palette without a file name asks for one. If the user cancels, the name is still empty and
  // the test below ends the save without a warning.
  if (sPaletteFileName.GetString()[0] == '\0') {
    std::string path;
    if (AskForPalette(dialog, true, "Select target Object Palette file", "opl", path)) {
      sPaletteFileName.SetString(path.c_str());
      RetitlePalette(dialog);
    }
  }
  // Fetched after the dialog, so that it is the name just chosen.
  const char* path = sPaletteFileName.GetString();
  if (path[0] == '\0') return;
  if (!palette.SaveFile(path)) {
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::Default,
                  "Failed to save object palette '%s'. Make sure the local file is not read only.", path);
  }
}

void NewPaletteEntry(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  // Stores the shown fields in the old entry before the new entry's values replace them.
  if (palette.GetCurrentEntry() != nullptr) palette.ReadEntryFromDialog(palette.GetCurrentEntry(), dialog);
  ObjectPaletteEntry* entry = palette.AddEntry(std::make_unique<ObjectPaletteEntry>());
  // The new entry is to be the only object to create, so the earlier choice is dropped before it
  // is clicked.
  palette.ClearCreateList(true);
  // Needed for the first entry, when the controls were still disabled for an empty palette.
  EnablePaletteControls(dialog, true);
  ClickPaletteEntry(dialog, entry);
}

void DeleteSelectedEntry(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  HWND list = GetDlgItem(dialog, 1018);
  // Kept for the refill at the end, when the entry itself no longer exists.
  const int index = ListViewGetSelectedIndex(list);
  auto* entry = static_cast<ObjectPaletteEntry*>(ListViewGetItemData(list, index));
  if (entry == nullptr) return;
  // With no current entry, a later save or close cannot write the fields into the entry freed on
  // the next line.
  palette.SetCurrentEntry(nullptr);
  palette.RemoveEntry(entry);
  palette.ClearCreateList(true);
  // The last entry is gone: the whole window is set up again, which disables the fields and shows
  // default values.
  if (palette.GetEntryCount() == 0) {
    FillPaletteWindow(dialog);
    return;
  }
  // Clicks whatever moved into the freed place. Deleting item 2 of 5 selects the new item 2, and
  // deleting item 4, the last, is clamped to 3.
  RefillPaletteEntries(dialog, index);
}

void DuplicateSelectedEntry(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  auto* selected = static_cast<ObjectPaletteEntry*>(ListViewGetSelectedData(GetDlgItem(dialog, 1018)));
  if (selected == nullptr) return;
  // Stores the fields in the selected entry first, so the copy also has edits not yet stored.
  palette.ReadEntryFromDialog(selected, dialog);
  auto copy = std::make_unique<ObjectPaletteEntry>();
  copy->CopyFrom(*selected);
  // The copy has the same name as its source, so only the pointer returned here tells the two
  // apart in the list.
  ObjectPaletteEntry* added = palette.AddEntry(std::move(copy));
  palette.ClearCreateList(true);
  EnablePaletteControls(dialog, true);
  ClickPaletteEntry(dialog, added);
}

void LoadPalette(HWND dialog, bool merge) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  std::string path;
  if (!AskForPalette(dialog, merge, "Select Object Palette file", merge ? ".opl" : "opl", path)) return;
  // A merge skips this block, so the present entries and the palette's file name stay and the
  // file's entries are added in front of them.
  if (!merge) {
    sPaletteFileName.SetString(path.c_str());
    palette.ClearCreateList(true);
    // The list items carry pointers to the entries, so the list is emptied before Clear frees
    // them.
    SendMessageA(GetDlgItem(dialog, 1018), LVM_DELETEALLITEMS, 0, 0);
    palette.Clear();
  }
  // A damaged file keeps what was read before the damage.
  (void)palette.LoadFile(path.c_str());
  FillPaletteWindow(dialog);
}

void NewPalette(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  palette.ClearCreateList(true);
  // Emptied before Clear for the same reason as in LoadPalette: no item may outlive its entry.
  SendMessageA(GetDlgItem(dialog, 1018), LVM_DELETEALLITEMS, 0, 0);
  palette.Clear();
  sPaletteFileName.SetString("");
  FillPaletteWindow(dialog);
}

void ShowPaletteContextMenu(HWND dialog, LPARAM lParam) {
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(3114));
  HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
  // The chosen item is not returned here but arrives at the dialog procedure as WM_COMMAND. lParam
  // holds the position in screen coordinates, as WM_CONTEXTMENU delivers it.
  if (popup != nullptr) TrackPopupMenu(popup, TPM_LEFTALIGN, LOWORD(lParam), HIWORD(lParam), 0, dialog, nullptr);
  // Frees the popup too, as it is a submenu of menu.
  if (menu != nullptr) DestroyMenu(menu);
}

// Focus and selection have separate jobs. The one focused item is the entry in the fields and the
// preview, while all selected items form the create list, so several objects can be chosen while
// one is edited.
void HandleEntryListNotify(HWND dialog, NMHDR* header) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  if (header->code == LVN_KEYDOWN) {
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_INSERT) NewPaletteEntry(dialog);
    if (key->wVKey == VK_DELETE) DeleteSelectedEntry(dialog);
    // The high bit of GetKeyState means that the key is down, so D without Ctrl does nothing here.
    if (key->wVKey == 'D' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) DuplicateSelectedEntry(dialog);
    return;
  }
  if (header->code != LVN_ITEMCHANGED) return;
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  auto* entry = reinterpret_cast<ObjectPaletteEntry*>(change->lParam);
  if (entry == nullptr) return;
  // Comparing the old and new state bits finds real transitions. A change that touches neither
  // bit, such as new item text, passes through without effect.
  const bool focusLost = (change->uOldState & LVIS_FOCUSED) != 0 && (change->uNewState & LVIS_FOCUSED) == 0;
  const bool focusGained = (change->uOldState & LVIS_FOCUSED) == 0 && (change->uNewState & LVIS_FOCUSED) != 0;
  const bool selected = (change->uOldState & LVIS_SELECTED) == 0 && (change->uNewState & LVIS_SELECTED) != 0;
  const bool deselected = (change->uOldState & LVIS_SELECTED) != 0 && (change->uNewState & LVIS_SELECTED) == 0;
  if (focusLost) {
    // The fields still show the entry losing the focus, so its edits are stored before ShowEntry
    // fills them with the next one.
    palette.ReadEntryFromDialog(entry, dialog);
    palette.ClearPreview(dialog);
  }
  if (focusGained) {
    // From here on a save, a close or a click in the render window stores the fields in this
    // entry.
    palette.SetCurrentEntry(entry);
    palette.ShowEntry(entry, dialog);
  }
  if (selected) palette.AddToCreateList(entry);
  if (deselected) palette.RemoveFromCreateList(entry);
}

void InitPaletteWindow(HWND dialog) {
  // Set first, because the palette's methods called below find the window through it.
  g_paletteWindow = dialog;
  QRNDialog::AddOpenFormDialog(dialog);
  for (int id : {1018, 1019}) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client{};
    GetClientRect(list, &client);
    // Leaves room for a vertical scroll bar, so that its appearance does not force a horizontal
    // one.
    ListViewInsertColumn(list, 0, "Palette Object", client.right - client.left - GetSystemMetrics(SM_CXVSCROLL), 0);
    // Starts both lists sorted by column 0, ascending.
    SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  }
  FillPaletteBaseCombo(dialog);
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  // The reference and the preview control must both exist before FillPaletteWindow, which shows
  // the first entry: ShowPreview returns without a model when either is missing.
  palette.CreatePreviewReference();
  if (QRNDialog::GetExtraList(dialog) == nullptr) QRNDialog::CreateExtraList(dialog);
  const uint32_t record[3] = {kPalettePreviewItem, 0, QRNDialog::CurrentPreviewSizeWord()};
  (void)QRNDialog::AddPreviewControl(dialog, record);
  // Entries outlive the window, so the file is read only into an empty palette. Reading it at
  // every opening would append all its entries again.
  if (palette.GetEntryCount() == 0 && sPaletteFileName.GetString()[0] != '\0') {
    (void)palette.LoadFile(sPaletteFileName.GetString());
  }
  FillPaletteWindow(dialog);
  int placement[4] = {};
  // The four numbers are used as x, y, width and height. Without a stored placement the window
  // stays where the dialog template put it.
  if (LoadWindowPlacement("ObjectPaletteFiltered", placement))
    SetWindowPos(dialog, nullptr, placement[0], placement[1], placement[2], placement[3], SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
}

void ClosePaletteWindow(HWND dialog) {
  // Only the window that was registered is taken down.
  if (g_paletteWindow != dialog) return;
  KillTimer(dialog, kFilterTimer);
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  // The last chance to keep the edits: the child controls still exist while WM_DESTROY is handled.
  // They go into the entry and not into the file.
  if (palette.GetCurrentEntry() != nullptr) palette.ReadEntryFromDialog(palette.GetCurrentEntry(), dialog);
  palette.ClearCreateList(false);
  SaveWindowPlacement(dialog, "ObjectPaletteFiltered");
  // Comes before the extra list is destroyed, because ClearPreview still looks up the dialog's
  // preview control to detach the model.
  palette.DestroyPreviewReference(dialog);
  if (QRNDialog::GetExtraList(dialog) != nullptr) QRNDialog::DestroyExtraList(dialog);
  QRNDialog::RemoveOpenFormDialog(dialog);
  // From now on GetWindow answers null, and palette calls no longer touch the window's controls.
  // The entries stay for the next opening.
  g_paletteWindow = nullptr;
  palette.SetNameFilter("");
  palette.SetCurrentEntry(nullptr);
}

void DropPaletteForms(HWND dialog) {
  VLTObjectPalette& palette = VLTObjectPalette::Get();
  ObjectPaletteEntry* last = nullptr;
  for (QRNForm* form : ObjectWindow::GetDragGroup()) {
    if (!IsOfferedPaletteBase(form)) continue;
    auto entry = std::make_unique<ObjectPaletteEntry>();
    entry->InitFromForm(form);
    // Every accepted form goes to the front, so last ends up as the first entry of the palette and
    // is the one clicked below.
    last = palette.AddEntry(std::move(entry));
  }
  // With no usable form in the drag, the create list and the fields stay as they are.
  if (last == nullptr) return;
  palette.ClearCreateList(true);
  EnablePaletteControls(dialog, true);
  ClickPaletteEntry(dialog, last);
}

}  // namespace

void VLTObjectPalette::ReadEntryFromDialog(ObjectPaletteEntry* entry, HWND window) const {
  if (entry == nullptr || window == nullptr) return;
  char text[300] = {};
  // At most 299 characters and a terminator fit, so a longer name is cut.
  GetDlgItemTextA(window, 5500, text, sizeof(text));
  entry->name = text;
  // With no form selected the entry keeps its old ID, so an entry whose base is missing does not
  // lose it just by being shown.
  if (auto* base = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, 1021)))) {
    entry->baseFormID = base->GetFormID();
  }
  const bool conform = IsDlgButtonChecked(window, 5101) == BST_CHECKED;
  // Only bit 0 follows the check box: flags 0x6 become 0x7 when it is checked and 0x6 again when
  // it is not. Other bits from a file are kept.
  entry->flags = conform ? (entry->flags | ObjectPaletteEntry::kConformToSlope)
                         : (entry->flags & ~ObjectPaletteEntry::kConformToSlope);
  for (const FloatField& field : kFloatFields) {
    GetDlgItemTextA(window, field.control, text, sizeof(text));
    // Text without a leading number reads as 0. In an angle field, 90 is stored as about 1.5708.
    const double value = std::strtod(text, nullptr);
    entry->*field.field = static_cast<float>(field.angle ? value / kRadiansToDegrees : value);
  }
}

// Only fills the controls and the preview. Making the entry current is left to the caller, so a
// temporary entry can be shown as well.
void VLTObjectPalette::ShowEntry(ObjectPaletteEntry* entry, HWND window) {
  if (entry == nullptr || window == nullptr) return;
  SetDlgItemTextA(window, 5500, entry->name.c_str());
  char text[64];
  for (const FloatField& field : kFloatFields) {
    const double value = entry->*field.field;
    // An angle of 0.5 radians is shown as 28.65.
    std::snprintf(text, sizeof(text), "%.2f", field.angle ? value * kRadiansToDegrees : value);
    SetDlgItemTextA(window, field.control, text);
  }
  CheckDlgButton(window, 5101, (entry->flags & ObjectPaletteEntry::kConformToSlope) != 0 ? BST_CHECKED : BST_UNCHECKED);
  QRNForm* base = entry->baseFormID != 0 ? QRNForm::LookupByID(entry->baseFormID) : nullptr;
  ComboBoxSelectByData(GetDlgItem(window, 1021), base);
  // ID 0 means that no base was chosen yet and is no reason for a message. A nonzero ID without a
  // usable form is, and the preview is cleared first so that the previous model does not stay
  // behind the message box.
  if (entry->baseFormID != 0 && (base == nullptr || !base->IsBoundObject())) {
    ClearPreview(window);
    MessageBoxA(window, "No base object found for selected palette object.", "Missing Object", MB_OK);
    return;
  }
  ShowPreview(*entry, window);
}

void VLTObjectPalette::CreatePreviewReference() {
  // Keeps the existing reference, so a second call neither leaks it nor replaces it.
  if (m_previewReference != nullptr) return;
  m_previewReference = new QRNObjectREFR();
  m_previewReference->SetFlags(m_previewReference->GetFlags() | QRNForm::kFlagTemporary);
}

void VLTObjectPalette::DestroyPreviewReference(HWND window) {
  if (m_previewReference == nullptr) return;
  ClearPreview(window);
  m_previewReference->SetBaseObject(nullptr);
  QRNObjectREFR::Release(m_previewReference);
  // Reset so that the next opening of the window makes a new reference and a second call here does
  // nothing.
  m_previewReference = nullptr;
}

void VLTObjectPalette::ClearPreview(HWND window) {
  if (m_previewReference == nullptr) return;
  QRNPreviewControl* preview = PalettePreviewOf(window);
  // The model leaves the preview before the reference lets go of it. Without a preview control the
  // reference still drops its 3D.
  if (NiAVObject* node = m_previewReference->Get3D()) {
    if (preview != nullptr) {
      preview->DetachObject(node);
      preview->SetPreviewObject(nullptr, true);
    }
    m_previewReference->Set3D(nullptr, false);
  }
  // Runs even when there was no model, so the control is refreshed either way.
  if (preview != nullptr) preview->Update(0.0f, true);
}

void VLTObjectPalette::ShowPreview(const ObjectPaletteEntry& entry, HWND window) {
  // Cleared before any check, so each early return below leaves an empty preview and not the
  // previous entry's model.
  ClearPreview(window);
  QRNForm* base = entry.baseFormID != 0 ? QRNForm::LookupByID(entry.baseFormID) : nullptr;
  QRNPreviewControl* preview = PalettePreviewOf(window);
  if (m_previewReference == nullptr || preview == nullptr || base == nullptr || !base->IsBoundObject()) return;
  // The base must be set before Load3D, which builds the model of the reference's base.
  m_previewReference->SetBaseObject(base);
  NiAVObject* node = m_previewReference->Load3D();
  if (node == nullptr) return;
  ApplyRandomTransform(entry, node);
  preview->SetPreviewObject(node, true, m_previewReference);
  preview->ResetCamera();
  preview->Update(0.0f, false);
}

void VLTObjectPalette::ReapplyPreview(const ObjectPaletteEntry& entry, HWND window) {
  NiAVObject* node = m_previewReference != nullptr ? m_previewReference->Get3D() : nullptr;
  QRNPreviewControl* preview = PalettePreviewOf(window);
  if (preview == nullptr) return;
  // A base chosen in the combo since the preview was built is loaded first.
  const QRNForm* shown = m_previewReference != nullptr ? m_previewReference->GetBaseObject() : nullptr;
  // Without a model, or with another base than the entry now names, there is nothing to reuse.
  // ShowPreview then builds the model and draws its own sample.
  if (node == nullptr || shown == nullptr || shown->GetFormID() != entry.baseFormID) {
    ShowPreview(entry, window);
    return;
  }
  // ApplyRandomTransform lowers the node from where it stands, so without this reset two samples
  // with an effective sink of 5 would leave it 10 down.
  node->SetTranslate(NiPoint3::ZERO);
  node->SetRotate(NiMatrix3::IDENTITY);
  node->SetScale(1.0f);
  ApplyRandomTransform(entry, node);
  node->Update(0.0f);
  // The camera is not reset here, unlike in ShowPreview, so the user's view stays while samples
  // are compared.
  preview->Update(0.0f, false);
}

HWND VLTObjectPalette::OpenWindow(HWND parent) {
  if (HWND open = g_paletteWindow) {
    SetActiveWindow(open);
    return open;
  }
  // Makes sure the folder exists for the file dialogs. The result is ignored, as the call also
  // fails when the folder is already there.
  CreateDirectoryA(kFolder, nullptr);
  // The dialog is modeless. WM_INITDIALOG is handled during this call, so the window is already
  // filled when the handle is returned.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &ObjectPaletteDialogProc, 0);
}

HWND VLTObjectPalette::GetWindow() { return g_paletteWindow; }

INT_PTR CALLBACK ObjectPaletteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPaletteWindow(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      switch (id) {
        case IDCANCEL:
          // A modeless dialog is closed with DestroyWindow and not EndDialog. The clean-up follows
          // in WM_DESTROY, so it also runs when the window is destroyed in another way.
          DestroyWindow(dialog);
          return TRUE;
        case 1124:
          NewPalette(dialog);
          return TRUE;
        case 1000:
          SavePalette(dialog);
          return TRUE;
        case 1986:
          sPaletteFileName.SetString("");
          SavePalette(dialog);
          return TRUE;
        case 5097:
          LoadPalette(dialog, false);
          return TRUE;
        case 1988:
          LoadPalette(dialog, true);
          return TRUE;
        case 249:
          NewPaletteEntry(dialog);
          return TRUE;
        case 251:
          DeleteSelectedEntry(dialog);
          return TRUE;
        case 248:
          DuplicateSelectedEntry(dialog);
          return TRUE;
        case 2331:
          if (ObjectPaletteEntry* entry = VLTObjectPalette::Get().GetCurrentEntry()) {
            // The typed values are stored first, so the new sample uses them.
            VLTObjectPalette::Get().ReadEntryFromDialog(entry, dialog);
            VLTObjectPalette::Get().ReapplyPreview(*entry, dialog);
          }
          return TRUE;
        case 1020:
          // Setting a timer that is already running restarts it, so the filter is applied once
          // typing pauses and not at every key.
          if (HIWORD(wParam) == EN_CHANGE)
            SetTimer(dialog, kFilterTimer, PaletteFilterDelay(), nullptr);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_TIMER:
      if (wParam == kFilterTimer) {
        // Windows timers repeat until they are killed, and one run is enough.
        KillTimer(dialog, kFilterTimer);
        char text[300] = {};
        GetDlgItemTextA(dialog, 1020, text, sizeof(text));
        VLTObjectPalette::Get().SetNameFilter(text);
        // The refilled list has no selection, so the create list is emptied to match it.
        VLTObjectPalette::Get().ClearCreateList(true);
        VLTObjectPalette::Get().FillEntryList(GetDlgItem(dialog, 1018));
        return TRUE;
      }
      break;  // the preview's animation timer
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr) return FALSE;
      // Handled for both lists before the test for 1018 below, which takes all that list's other
      // notifications.
      if ((header->idFrom == 1018 || header->idFrom == 1019) && header->code == UINT(LVN_COLUMNCLICK)) {
        VLTObjectPalette::ClickColumn(header->hwndFrom, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return TRUE;
      }
      if (header->idFrom == 1018) {
        HandleEntryListNotify(dialog, header);
        return TRUE;
      }
      if (header->idFrom == 1019 && header->code == LVN_KEYDOWN &&
          reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
        auto* entry = static_cast<ObjectPaletteEntry*>(ListViewGetSelectedData(GetDlgItem(dialog, 1019)));
        // Takes the object off the create list only; the entry stays in the palette.
        VLTObjectPalette::Get().RemoveFromCreateList(entry);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, 1018)) {
        ShowPaletteContextMenu(dialog, lParam);
        return TRUE;
      }
      break;
    case kDragQueryMessage: {
      // Accepted when a form of the dragged type is a bound object.
      const uint8_t type = static_cast<uint8_t>(wParam & 0xFF);
      bool bound = false;
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
        handler->ForEachFormOfType(type, [&bound](QRNForm* form) {
          bound = form != nullptr && form->IsBoundObject();
          return 0u;
        });
      }
      // A dialog procedure's return value only says that the message was handled. The answer the
      // sender sees has to be stored in DWLP_MSGRESULT.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, bound ? TRUE : FALSE);
      return TRUE;
    }
    case kDropMessage:
      DropPaletteForms(dialog);
      return TRUE;
    case WM_DESTROY:
      ClosePaletteWindow(dialog);
      return FALSE;
    default:
      break;
  }
  // The rest drives the preview's camera.
  if (QRNPreviewControl* preview = PalettePreviewOf(dialog)) {
    INT_PTR result = 0;
    // Reached by messages that left the switch with break, among them timers other than the
    // filter's and context menus outside list 1018. The result is passed on only when the preview
    // handled the message.
    if (preview->HandleMessage(dialog, message, wParam, lParam, &result)) return result;
  }
  return FALSE;
}
