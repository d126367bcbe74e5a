/*
 * Shows, fills and reads back the two tab pages of a standard sound definition. A tab change reads
 * the shown page into the definition, destroys it, builds the other one and fills it from the
 * definition. The number of the shown page lives in the tab control's user data, and message
 * handling, reading back and release all depend on it, so it must change together with the
 * controls. File rows hold only an index into the definition's file array, and their text is
 * supplied on request, so the list has to be rebuilt after the array changes.
 */
#include "Mondrel/QRNForms/Gameplay/VLTStandardSoundDef_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Page = VLTStandardSoundDefEditor;
constexpr int kSoundTabs = VLTSoundDescriptorFormEditor::kTabs;
constexpr const char kSoundFolder[] = "Data\\Sound\\FX";
// The list the file popup menu was opened over.
HWND g_soundFilePopupTarget = nullptr;

// The shown page (0 sound, 1 conditions; -1 none), kept with the tab control.
int GetShownSoundPage(HWND window) {
  // The user data holds page + 1, so the zero of a fresh control reads as -1, no page, and the
  // sound page is stored as 1. A missing tab control also counts as no page.
  HWND tabs = GetDlgItem(window, kSoundTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}
void SetShownSoundPage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, kSoundTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

void SetSoundBar(HWND window, int id, int minimum, int maximum, int position) {
  TrackbarSetRange(window, id, minimum, maximum);
  TrackbarSetPosition(window, id, position);
}

// The label of a trackbar shows its position as the page fills it.
void ShowSoundBarLabel(HWND window, int bar, int position) {
  char text[32];
  if (bar == Page::kAttenuationBar) {
    const uint16_t attenuation = uint16_t(position);
    std::snprintf(text, sizeof(text), "%.2f", AttenuationToDecibels(&attenuation));
    SetDlgItemTextA(window, Page::kAttenuationLabel, text);
  } else if (bar == Page::kPriorityBar) {
    Page::FormatPriority(uint8_t(position), text, sizeof(text));
    SetDlgItemTextA(window, Page::kPriorityLabel, text);
  } else if (bar == Page::kSmallRumbleBar || bar == Page::kLargeRumbleBar) {
    // The position is raised to at least 0 before the cast, since a negative one would turn into a
    // huge unsigned value.
    SetDlgItemInt(window, bar == Page::kSmallRumbleBar ? Page::kSmallRumbleLabel : Page::kLargeRumbleLabel,
                  Page::RumblePercent(uint32_t(std::max(position, 0))), FALSE);
  }
}

// Rebuilds all rows rather than patching them, because each row's data is its file's index, and
// removing one file shifts the indices of those after it.
void RefreshSoundFileList(VLTStandardSoundDef* def, HWND window) {
  HWND list = GetDlgItem(window, Page::kFileList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < def->GetSoundFiles().GetSize(); ++i) {
    ListViewInsertCallbackItem(list, reinterpret_cast<void*>(uintptr_t(i)), false, int(i));
  }
}

// Expects the sound page's controls to exist already. The ranges set here match the clamps in
// ReadSoundPage, so a value within range survives filling and reading back unchanged.
void FillSoundPage(VLTStandardSoundDef* def, HWND window) {
  HWND list = GetDlgItem(window, Page::kFileList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "文件名", 280, LVCFMT_LEFT);
  RefreshSoundFileList(def, window);
  // The page is filled again each time its tab is chosen, while the menu stays with the dialog
  // window, so it is added only when not found.
  if (QRNDialog::FindPopupMenu(window, Page::kFilePopupMenu) == nullptr) {
    QRNDialog::AddPopupMenu(window, Page::kFilePopupMenu);
  }
  HWND categories = GetDlgItem(window, Page::kCategoryCombo);
  QRNDialog::FillFormComboBox(categories, kFormTypeSNCT, true, true, nullptr, nullptr, nullptr, nullptr);
  // The cast to QRNForm gives the pointer type that ReadSoundPage takes back out of the item data.
  // Passing the derived pointer could compare a different address if the base is not at the start
  // of the object.
  ComboBoxSelectByData(categories, static_cast<QRNForm*>(def->GetCategory()));
  HWND models = GetDlgItem(window, Page::kOutputModelCombo);
  QRNDialog::FillFormComboBox(models, kFormTypeSOPM, true, false, nullptr, nullptr, nullptr, nullptr);
  // The first row is selected both when the definition has no output model and when its model is
  // not in the list.
  if (def->GetOutputModel() == nullptr ||
      ComboBoxSelectByData(models, static_cast<QRNForm*>(def->GetOutputModel())) < 0) {
    ComboBoxSetCurSel(models, 0);
  }
  const uint32_t flags = def->GetSoundFlags();
  int radio = Page::kNoLoopRadio;
  // When more than one mode bit is set, fast envelope wins over slow envelope, and either wins
  // over the plain loop.
  if ((flags & VLTStandardSoundDef::kLoopModeMask) != 0) {
    radio = (flags & VLTStandardSoundDef::kFlagEnvelopeFast) != 0   ? Page::kEnvelopeFastRadio
            : (flags & VLTStandardSoundDef::kFlagEnvelopeSlow) != 0 ? Page::kEnvelopeSlowRadio
                                                                    : Page::kLoopRadio;
  }
  // CheckRadioButton clears every radio button from the first ID to the last, here 1034 to 1081.
  // The loop (1043) and fast envelope (1044) IDs lie between them, so one call settles all four.
  CheckRadioButton(window, Page::kNoLoopRadio, Page::kEnvelopeSlowRadio, radio);
  CheckDlgButton(window, Page::kConditionsBox, def->GetConditions() != nullptr ? BST_CHECKED : BST_UNCHECKED);
  const VLTStandardSoundDef::SoundPlaybackCharacteristics& values = def->GetCharacteristics();
  SetSoundBar(window, Page::kAttenuationBar, 0, 10000, values.m_staticAttenuation);
  SetSoundBar(window, Page::kPriorityBar, 1, 255, values.m_priority);
  UpDownSetup(window, Page::kShiftUpDown, Page::kShiftEdit, -100, 100, values.m_frequencyShift);
  UpDownSetup(window, Page::kVarianceUpDown, Page::kVarianceEdit, 0, 100, values.m_frequencyVariance);
  UpDownSetup(window, Page::kDBVarianceUpDown, Page::kDBVarianceEdit, 0, 100, values.m_dbVariance);
  SetSoundBar(window, Page::kSmallRumbleBar, 0, 15, int((flags >> VLTStandardSoundDef::kSmallRumbleShift) & 0xF));
  SetSoundBar(window, Page::kLargeRumbleBar, 0, 15, int((flags >> VLTStandardSoundDef::kLargeRumbleShift) & 0xF));
  // The labels are made from the positions read back from the bars, so they show what the control
  // holds after its range was applied.
  for (int bar : {Page::kAttenuationBar, Page::kPriorityBar, Page::kSmallRumbleBar, Page::kLargeRumbleBar}) {
    ShowSoundBarLabel(window, bar, TrackbarGetPosition(window, bar));
  }
  // A zero ID, an ID that finds nothing and a form of another type all end up as "None", because
  // dynamic_cast gives null for a null pointer or a wrong type.
  auto* alternate = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(def->GetAlternateSound()));
  SetDlgItemTextA(window, Page::kAlternateLabel,
                  def->GetAlternateSound() != 0 && alternate != nullptr ? alternate->GetFormEditorID() : "None");
}

// Reads a signed number from an edit control. Text that is not a number, or is too large for
// GetDlgItemInt, counts as 0 before clamping; "-250" with the range -100 to 100 gives -100.
int32_t ClampedSoundInt(HWND window, int id, int32_t minimum, int32_t maximum) {
  BOOL ok = FALSE;
  const int32_t value = int32_t(GetDlgItemInt(window, id, &ok, TRUE));
  return std::clamp(ok ? value : 0, minimum, maximum);
}

// Writes each editable value of the sound page into the definition. It must run only while that
// page's controls exist, which GetDialog ensures by checking the shown page.
void ReadSoundPage(VLTStandardSoundDef* def, HWND window) {
  QRNForm* owner = def->GetOwner();
  auto* category = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, Page::kCategoryCombo)));
  // An empty selection or a form of another type arrives as null through the dynamic_cast. The
  // output model below is treated the same way.
  def->SetCategory(dynamic_cast<VLTSoundCategory*>(category), owner);
  auto* model = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, Page::kOutputModelCombo)));
  def->SetOutputModel(dynamic_cast<VLTSoundOutput*>(model), owner);
  // This decides whether GetConditions returns anything when the other tab is opened, so the box
  // must be read back before ShowSelectedSoundPage fills the conditions panel.
  def->SetHasConditions(IsDlgButtonChecked(window, Page::kConditionsBox) == BST_CHECKED);
  // The old mode is cleared first; with the no-loop radio checked none of the three lines below
  // adds a bit, and the mode stays clear.
  uint32_t flags = def->GetSoundFlags() & ~VLTStandardSoundDef::kLoopModeMask;
  if (IsDlgButtonChecked(window, Page::kLoopRadio) == BST_CHECKED) flags |= VLTStandardSoundDef::kFlagLoop;
  if (IsDlgButtonChecked(window, Page::kEnvelopeFastRadio) == BST_CHECKED) flags |= VLTStandardSoundDef::kFlagEnvelopeFast;
  if (IsDlgButtonChecked(window, Page::kEnvelopeSlowRadio) == BST_CHECKED) flags |= VLTStandardSoundDef::kFlagEnvelopeSlow;
  // Bits 24 to 31 are emptied before the rumble strengths are ORed in, because OR alone cannot
  // lower a value: 15 | 3 would stay 15.
  flags &= 0x00FFFFFFu;
  flags |= uint32_t(std::clamp(TrackbarGetPosition(window, Page::kSmallRumbleBar), 0, 15)) << VLTStandardSoundDef::kSmallRumbleShift;
  flags |= uint32_t(std::clamp(TrackbarGetPosition(window, Page::kLargeRumbleBar), 0, 15)) << VLTStandardSoundDef::kLargeRumbleShift;
  def->SetSoundFlags(flags);
  VLTStandardSoundDef::SoundPlaybackCharacteristics& values = def->GetCharacteristics();
  // The clamps keep the narrowing casts lossless: 1 to 255 fits uint8_t, 10000 fits uint16_t and
  // -100 to 100 fits int8_t.
  values.m_priority = uint8_t(std::clamp(TrackbarGetPosition(window, Page::kPriorityBar), 1, 255));
  values.m_staticAttenuation = uint16_t(std::clamp(TrackbarGetPosition(window, Page::kAttenuationBar), 0, 10000));
  values.m_dbVariance = uint8_t(ClampedSoundInt(window, Page::kDBVarianceEdit, 0, 100));
  values.m_frequencyVariance = uint8_t(ClampedSoundInt(window, Page::kVarianceEdit, 0, 100));
  values.m_frequencyShift = int8_t(ClampedSoundInt(window, Page::kShiftEdit, -100, 100));
}

// Writes no condition values to the definition; it only drops the panel's current item and keeps
// the column widths before the panel goes away.
void ReadSoundConditionsPage(VLTStandardSoundDef* def, HWND window) {
  if (def->GetConditions() == nullptr) return;
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
}

// The old page is read back and released before the new one is created, so a box changed on the
// sound page already counts when the conditions panel is filled. With no tab selected the dialog
// is left without a page.
void ShowSelectedSoundPage(VLTStandardSoundDef* def, HWND window) {
  Page::ReleaseShownPage(def, window, true);
  HWND tabs = GetDlgItem(window, kSoundTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0 || tab > 1) return;
  QRNSubWindow* page = QRNSubWindow::CreateTabPage(window, tabs, tab == 0 ? Page::kSoundPage : kConditionsPanelResource);
  BaseExtraList* extras = QRNDialog::GetExtraList(window);
  if (extras == nullptr) extras = QRNDialog::CreateExtraList(window);
  bool attached = false;
  // The two pages are registered in different ways, and ReleaseShownPage has to remove each in the
  // matching way: the sound page as a sub-window extra, the panel as a conditions extra.
  if (page != nullptr && extras != nullptr) {
    if (tab == 0) {
      attached = QRNDialog::AddSubWindow(window, Page::kSoundPage, page);
    } else {
      attached = extras->AddExtra(new DialogExtraConditionsDialog(page)) != nullptr;
    }
  }
  // Covers a page that was not created as well as one that could not be attached; deleting null
  // does nothing. The shown page is still -1 here, so later messages treat the dialog as empty.
  if (!attached) {
    ReportWarning(WarningCategory::Default, "Failed to create tab window.");
    delete page;
    return;
  }
  // Set before filling, because HandleMessage passes on file list notifications, text requests
  // among them, only while the shown page is 0.
  SetShownSoundPage(window, tab);
  if (tab == 0) {
    FillSoundPage(def, window);
  } else if (QRNCondition* conditions = def->GetConditions()) {
    ConditionsPanel::EnableConditionControls(window, true);
    conditions->FillConditionsPanel(window, true);
  } else {
    ConditionsPanel::EnableConditionControls(window, false);
  }
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

// Tells the dialog framework that the form changed.
void MarkSoundFilesChanged(HWND window) {
  SendMessageA(window, WM_USER + 24, 0, 0);
  SendMessageA(window, WM_USER + 10, 0, 1);
}

// Returns false when the dialog is cancelled or gives no name, or when the definition does not
// take the path. An unset or empty folder setting falls back to kSoundFolder.
bool AddSoundFileByDialog(VLTStandardSoundDef* def, HWND window) {
  char name[MAX_PATH] = {};
  const char* folder = sDefaultLocalSoundFXPath.GetString();
  if (folder == nullptr || folder[0] == '\0') folder = kSoundFolder;
  if (!QRNDialog::ShowFileDialog(window, folder, "*.wav", "Select Sound File", "wav", nullptr, 0, false, name,
                                 sizeof(name), nullptr) ||
      name[0] == '\0') {
    return false;
  }
  // A separator is put in only when the name lacks one: both "fire\a.wav" and "\fire\a.wav" become
  // "Data\Sound\FX\fire\a.wav".
  const std::string path = std::string(kSoundFolder) + (name[0] == '\\' ? "" : "\\") + name;
  return def->AddSoundFile(path.c_str());
}

void DeleteSelectedSoundFiles(VLTStandardSoundDef* def, HWND window) {
  HWND list = GetDlgItem(window, Page::kFileList);
  QXTArray<QXFixedString>& files = def->GetSoundFiles();
  // From the last row up, so that the indices still to remove stay valid.
  for (int row = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) - 1; row >= 0; --row) {
    if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    const auto index = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row)));
    // Only the array shrinks here while the rows stay until the refresh below. With rows 1 and 3
    // selected, file 3 goes first and index 1 still names the same file.
    if (index < files.GetSize()) files.RemoveRange(index, 1);
  }
  RefreshSoundFileList(def, window);
  MarkSoundFilesChanged(window);
}

// Returns true only for notifications it has dealt with; a cancelled file dialog and other keys go
// back as unhandled.
bool HandleSoundFileListNotify(VLTStandardSoundDef* def, HWND window, const NMHDR* header, INT_PTR* result) {
  if (header->code == LVN_KEYDOWN) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_INSERT) {
      if (!AddSoundFileByDialog(def, window)) return false;
      RefreshSoundFileList(def, window);
    } else if (key->wVKey == VK_DELETE) {
      DeleteSelectedSoundFiles(def, window);
    } else {
      return false;
    }
  } else if (header->code == LVN_GETDISPINFOA) {
    // The reply is written into the caller's structure, hence the const_cast. An index past the
    // end of the array yields empty text, and snprintf cuts a long path to the buffer and
    // terminates it.
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
    const auto index = uint32_t(info->item.lParam);
    if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
      const char* text = index < def->GetSoundFiles().GetSize() ? def->GetSoundFiles()[index].c_str() : "";
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text != nullptr ? text : "");
    }
  } else if (header->code == NM_RCLICK) {
    // Menu commands arrive later as WM_COMMAND without naming the list, so HandleMessage compares
    // this handle with its own list before acting.
    g_soundFilePopupTarget = header->hwndFrom;
    QRNDialog::TrackPopupMenuAtCursor(window, Page::kFilePopupMenu);
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}

// Adds the dropped files that DroppedSoundPath accepts and skips the rest. The drop handle stays
// with the caller, which has to finish it.
bool HandleDroppedSoundFiles(VLTStandardSoundDef* def, HWND window, HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  bool added = false;
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = {};
    DragQueryFileA(drop, i, path, sizeof(path));
    const std::string stored = Page::DroppedSoundPath(path);
    // AddSoundFile stands on the left of the || so that it runs for every file; the other way
    // round, the first success would stop later files from being added.
    if (!stored.empty()) added = def->AddSoundFile(stored.c_str()) || added;
  }
  if (added) RefreshSoundFileList(def, window);
  return added;
}

}  // namespace

void VLTStandardSoundDefEditor::Install() {
  VLTStandardSoundDef::DialogFunctions functions;
  functions.m_handle = &HandleMessage;
  functions.m_get = &GetDialog;
  VLTStandardSoundDef::SetDialogFunctions(functions);
}

void VLTStandardSoundDefEditor::FormatPriority(uint8_t priority, char* buffer, uint32_t size) {
  if (priority == 1) {
    std::snprintf(buffer, size, "Highest");
  } else if (priority == 128) {
    std::snprintf(buffer, size, "Default");
  } else if (priority == 255) {
    std::snprintf(buffer, size, "Lowest");
  } else {
    std::snprintf(buffer, size, "%u", unsigned(priority));
  }
}

// The top bar position 15 would give 105 and is cut to 100, while 14 gives 98.
uint32_t VLTStandardSoundDefEditor::RumblePercent(uint32_t value) { return std::min<uint32_t>(7 * value, 100); }

std::string VLTStandardSoundDefEditor::DroppedSoundPath(const char* path) {
  if (path == nullptr) return "";
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '/', '\\');
  // The search runs on a lower-case copy of the same length, so a position found there also fits
  // the original, whose case is kept: "D:/Game/Data/Sound/FX/a/Hit.WAV" gives
  // "Data\Sound\FX\a\Hit.WAV".
  std::string folded = normal;
  for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t at = folded.find("data\\sound\\fx");
  const size_t dot = folded.rfind('.');
  // The last dot must come after the folder, so in "C:\v1.2\Data\Sound\FX\hit" the dot of an outer
  // folder is not taken for an extension.
  if (at == std::string::npos || dot == std::string::npos || dot < at || folded.compare(dot + 1, 3, "wav") != 0) {
    return "";
  }
  return normal.substr(at);
}

// May be called repeatedly, since without a shown page it returns at once. Reading back has to
// come before the extras are removed, because that takes the controls away.
void VLTStandardSoundDefEditor::ReleaseShownPage(VLTStandardSoundDef* def, HWND window, bool readBack) {
  const int shown = GetShownSoundPage(window);
  if (shown < 0) return;
  if (readBack && def != nullptr) GetDialog(def, window);
  if (BaseExtraList* extras = QRNDialog::GetExtraList(window)) {
    if (shown == 0) {
      extras->RemoveExtra(uint8_t(kDialogExtraSubWindow));
    } else {
      // Needed even though reading back does the same, because that step is skipped when readBack
      // is false or the definition has no conditions.
      ConditionsPanel::ClearCurrentConditionItem(window);
      ConditionsPanel::RemoveConditionsDialogExtra(window);
    }
  }
  SetShownSoundPage(window, -1);
}

void VLTStandardSoundDefEditor::GetDialog(VLTStandardSoundDef* def, HWND window) {
  const int shown = GetShownSoundPage(window);
  if (shown == 0) ReadSoundPage(def, window);
  if (shown == 1) ReadSoundConditionsPage(def, window);
}

bool VLTStandardSoundDefEditor::HandleMessage(VLTStandardSoundDef* def, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam, INT_PTR* result) {
  const int shown = GetShownSoundPage(window);
  // While the conditions tab is shown the panel sees each message first, and what it handles goes
  // no further. Without conditions it is bypassed.
  if (shown == 1 && def->GetConditions() != nullptr) {
    INT_PTR panelResult = 0;
    if (def->GetConditions()->HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
      if (result != nullptr) *result = panelResult;
      return true;
    }
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kSoundTabs) && header->code == TCN_SELCHANGE) {
      ShowSelectedSoundPage(def, window);
      return true;
    }
    if (header->idFrom == UINT_PTR(kFileList) && shown == 0) return HandleSoundFileListNotify(def, window, header, result);
    return false;
  }
  // The popup target is shared by all dialogs of this kind, so the command counts only if the menu
  // was opened over this window's own list.
  if (message == WM_COMMAND && (LOWORD(wParam) == kNewFileCommand || LOWORD(wParam) == kDeleteFileCommand) &&
      g_soundFilePopupTarget != nullptr && g_soundFilePopupTarget == GetDlgItem(window, kFileList)) {
    if (LOWORD(wParam) == kNewFileCommand) {
      if (AddSoundFileByDialog(def, window)) RefreshSoundFileList(def, window);
    } else {
      DeleteSelectedSoundFiles(def, window);
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam != 0) {
    const int code = LOWORD(wParam);
    if (code != TB_PAGEUP && code != TB_PAGEDOWN && code != TB_THUMBPOSITION && code != TB_THUMBTRACK) return false;
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id == kAttenuationBar || id == kPriorityBar || id == kSmallRumbleBar || id == kLargeRumbleBar) {
      ShowSoundBarLabel(window, id, TrackbarGetPosition(window, id));
      // Moving one bar reads the whole page back, so pending edits in the other controls reach the
      // definition too.
      GetDialog(def, window);
    }
    return false;
  }
  if (message == WM_DROPFILES) {
    if (shown == 0) HandleDroppedSoundFiles(def, window, reinterpret_cast<HDROP>(wParam));
    // The drop handle is released whether or not the sound page was there to take the files, and
    // must not be used after this.
    DragFinish(reinterpret_cast<HDROP>(wParam));
    return false;
  }
  return false;
}
