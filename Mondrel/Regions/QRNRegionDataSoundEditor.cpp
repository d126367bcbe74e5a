/*
 * Runs the page that edits a region's sound block: a music combo and a list with one row per
 * ambient sound. Rows hold only a pointer to their Sound, and the list asks for each cell's text
 * through LVN_GETDISPINFOA, so an edit changes the Sound and then redraws. HandlePageMessage
 * passes list notifications to OnNotify, which toggles weathers, asks for a chance or deletes,
 * while drops and music choices have branches of their own. LoadPage makes a block current and
 * fills the controls; ClearPage must empty the list again because its rows point into the block.
 */
#include "Mondrel/Regions/QRNRegionDataSoundEditor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXFloatUtilities.h"

// The page's helpers, named apart from the other pages' (the files share compile batches).
namespace RegionSoundPage {

using Sound = QRNRegionDataSound::Sound;
using Editor = QRNRegionDataSoundEditor;
constexpr QRNRegionDataEditorPage::Controls kControls = Editor::kControls;

// The weather flag of each list column from the third on.
constexpr uint32_t kColumnFlags[] = {QRNRegionDataSound::kPleasant, QRNRegionDataSound::kCloudy,
                                     QRNRegionDataSound::kRainy, QRNRegionDataSound::kSnowy};
// Columns 0 and 1 show name and chance, so column c uses kColumnFlags[c - 2]: column 4 gives index
// 2, kRainy.
constexpr int kFirstFlagColumn = 2;
constexpr int kColumnCount = 6;

Editor* CurrentBlock() { return dynamic_cast<Editor*>(Editor::GetCurrentData()); }
HWND SoundList(HWND page) { return GetDlgItem(page, Editor::kSoundList); }
bool CheckOut() { return QRNRegionDataEditorPage::CheckOutRegion(true); }
// A dialog procedure's return value mostly says just whether the message was handled, so the
// answer for the sender goes into DWLP_MSGRESULT.
void SetResult(HWND page, LRESULT result) { SetWindowLongPtrA(page, DWLP_MSGRESULT, result); }

// The enable box can remove only a block without sounds.
void UpdateEnableBox(HWND page, const QRNRegionDataSound& block) {
  EnableWindow(GetDlgItem(page, kControls.enable), block.GetSoundCount() == 0 ? TRUE : FALSE);
}

void SetupColumns(HWND list) {
  // One-click activation makes a single click send LVN_ITEMACTIVATE, on which the weather toggling
  // rests; full row select lets clicks on the later columns count too.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | 0x200);
  // Column 0 is deleted as often as there are columns, since the rest move down each time. Without
  // this a second load of the page would add another six.
  for (int column = ListViewGetColumnCount(list); column > 0; --column) SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
  ListViewInsertColumn(list, 0, "音效", 80, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "Chance", 80, LVCFMT_CENTER);
  ListViewInsertColumn(list, 2, "Pleasant?", 60, LVCFMT_CENTER);
  ListViewInsertColumn(list, 3, "Cloudy?", 50, LVCFMT_CENTER);
  ListViewInsertColumn(list, 4, "Rainy?", 50, LVCFMT_CENTER);
  ListViewInsertColumn(list, 5, "Snowy?", 50, LVCFMT_CENTER);
}

// Cell text is not stored in the list, so a changed Sound shows only after its rows are
// invalidated and asked for again. With three rows the range is 0 to 2; an empty list has no valid
// range and skips the message.
void RedrawItems(HWND list) {
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
  UpdateWindow(list);
}

// Every entry of the same sound takes the weathers and chance of source.
void SyncSameSound(const QRNRegionDataSound& block, const Sound& source) {
  for (uint32_t i = 0; i < block.GetSoundCount(); ++i) {
    Sound* other = block.GetSound(i);
    // Entries match by descriptor pointer, and source itself is skipped by address.
    if (other == &source || other->m_descriptor != source.m_descriptor) continue;
    other->m_conditions = source.m_conditions;
    other->m_chance = source.m_chance;
  }
}

// Answers the list's request for one cell by writing into the buffer the list supplies. snprintf
// cuts long names to cchTextMax and still ends them with a null; requests that don't ask for text
// leave the structure untouched.
void FillText(const NMLVDISPINFOA& info) {
  const auto* sound = reinterpret_cast<const Sound*>(info.item.lParam);
  if (sound == nullptr || (info.item.mask & LVIF_TEXT) == 0 || info.item.pszText == nullptr ||
      info.item.cchTextMax <= 0) {
    return;
  }
  const size_t size = size_t(info.item.cchTextMax);
  const int column = info.item.iSubItem;
  if (column == 0) {
    std::snprintf(info.item.pszText, size, "%s", sound->m_descriptor != nullptr ? sound->m_descriptor->GetFormEditorID() : "");
  } else if (column == 1) {
    // The cell shows the stored fraction, not a percentage: 0.25 appears as 0.250000 after a
    // blank.
    std::snprintf(info.item.pszText, size, " %3f", double(sound->m_chance));
  } else if (column >= kFirstFlagColumn && column < kColumnCount) {
    const bool set = (sound->m_conditions & kColumnFlags[column - kFirstFlagColumn]) != 0;
    std::snprintf(info.item.pszText, size, "%s", set ? "X" : "");
  }
}

void ToggleColumn(HWND page, const QRNRegionDataSound& block, const NMITEMACTIVATE& click) {
  HWND list = SoundList(page);
  auto* sound = static_cast<Sound*>(ListViewGetItemData(list, click.iItem));
  if (sound == nullptr) return;
  const bool toggled = click.iSubItem >= kFirstFlagColumn && click.iSubItem < kColumnCount;
  // The exclusive or flips one weather and leaves the other three alone; a click on column 3 flips
  // kCloudy. Clicks on the name or chance column change no flag and don't check out the region.
  if (toggled) sound->m_conditions ^= kColumnFlags[click.iSubItem - kFirstFlagColumn];
  SyncSameSound(block, *sound);
  if (toggled) CheckOut();
  RedrawItems(list);
}

void AskChance(HWND page, const QRNRegionDataSound& block) {
  HWND list = SoundList(page);
  auto* sound = static_cast<Sound*>(ListViewGetSelectedData(list));
  if (sound == nullptr) return;
  char text[64];
  // The question is put in percent while the block stores a fraction, so 0.25 is offered as
  // 25.000000.
  std::snprintf(text, sizeof text, "%03f", double(sound->m_chance * 100.0f));
  QRNDialog::TextInputParams params;
  params.m_title = "% chance of occurrence per second";
  params.m_size = sizeof text;
  params.m_buffer = text;
  // The dialog is modal, so text and params on this stack frame outlive it. Only a result of 1
  // takes the entered text over.
  if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kTextInputDialog), page, &QRNDialog::TextInputDlgProc,
                      reinterpret_cast<LPARAM>(&params)) == 1) {
    // An entry of 150 becomes 1.5 and is clamped to 1; text that doesn't start with a number reads
    // as 0.
    float chance = float(std::atof(text)) / 100.0f;
    ClampFloat(chance, 0.0f, 1.0f);
    sound->m_chance = chance;
    SyncSameSound(block, *sound);
  }
  RedrawItems(list);
  CheckOut();
}

// The selected row's index doubles as the sound's index in the block, so rows must stay in the
// order of the block's entries. Sorting the list alone would make this remove the wrong sound.
void DeleteSelected(HWND page, QRNRegionDataSound& block) {
  HWND list = SoundList(page);
  const int item = ListViewGetSelectedIndex(list);
  if (item < 0) return;
  // The row goes before its sound, so the list never holds a row whose pointer the block has
  // already given up.
  SendMessageA(list, LVM_DELETEITEM, WPARAM(item), 0);
  block.RemoveSoundAt(uint32_t(item));
  CheckOut();
  UpdateEnableBox(page, block);
}

void Drop(HWND page, QRNRegionDataSound& block, LPARAM lParam) {
  HWND list = SoundList(page);
  if (!QRNRegionDataEditorPage::PointOver(list, QRNRegionDataEditorPage::DropPoint(lParam))) return;
  const std::vector<QRNForm*> forms = ObjectWindow::GetDragGroup().GetObjects();
  for (QRNForm* form : forms) {
    // A drag may mix form types; whatever is not a sound descriptor is passed over and the rest
    // still added.
    if (form == nullptr || form->GetFormType() != kFormTypeSNDR) continue;
    auto made = std::make_unique<Sound>();
    made->m_descriptor = form;
    made->m_conditions = Editor::kAllWeathers;
    made->m_chance = 0.0f;
    // The raw pointer is taken before the move empties made; the row needs it as its item data. A
    // sound the block refuses gets no row.
    Sound* sound = made.get();
    if (block.AddSound(std::move(made))) ListViewInsertCallbackRow(list, sound, kColumnCount, -1);
  }
  UpdateEnableBox(page, block);
  CheckOut();
}

void ChooseMusic(HWND page, QRNRegionDataSound& block) {
  HWND combo = GetDlgItem(page, Editor::kMusicCombo);
  int selected = int(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  // With nothing selected CB_GETCURSEL gives -1, and the first item is used instead.
  if (selected < 0) selected = 0;
  auto* music = static_cast<QRNForm*>(ComboBoxGetItemData(combo, selected));
  // Choosing the music already set must not check out the region.
  if (music == block.GetMusicType()) return;
  block.SetMusicType(music);
  CheckOut();
}

// False means the notification was not used here, and HandlePageMessage then offers it to the
// common controls. The code has to be tested before each cast, because it decides which structure
// header begins.
bool OnNotify(HWND page, QRNRegionDataSound& block, NMHDR* header) {
  if (header == nullptr || int(header->idFrom) != Editor::kSoundList) return false;
  switch (header->code) {
    case LVN_GETDISPINFOA:
      FillText(*reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_ITEMACTIVATE:
      ToggleColumn(page, block, *reinterpret_cast<NMITEMACTIVATE*>(header));
      return true;
    case NM_DBLCLK:
      AskChance(page, block);
      return true;
    case LVN_KEYDOWN:
      if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey != VK_DELETE) return false;
      DeleteSelected(page, block);
      return true;
    default:
      return false;
  }
}

}  // namespace RegionSoundPage

bool QRNRegionDataSoundEditor::LoadPage(HWND page, QRNRegionData* data) {
  auto* block = dynamic_cast<QRNRegionDataSoundEditor*>(data);
  if (block == nullptr) return false;
  SetCurrentData(block);
  block->HandlePageMessage(page, WM_INITDIALOG, 0, 0);
  QRNRegionDataEditorPage::LoadCommonControls(RegionSoundPage::kControls, page, *block);
  HWND combo = GetDlgItem(page, kMusicCombo);
  QRNDialog::FillFormComboBox(combo, kFormTypeMUSC, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, block->GetMusicType());
  EnableWindow(combo, TRUE);
  HWND list = RegionSoundPage::SoundList(page);
  // Rows of an earlier load go first, otherwise the loop below would add to them.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  RegionSoundPage::SetupColumns(list);
  for (uint32_t i = 0; i < block->GetSoundCount(); ++i) {
    ListViewInsertCallbackRow(list, block->GetSound(i), RegionSoundPage::kColumnCount, -1);
  }
  // Runs after the common controls are loaded, so that the sound count has the last word on the
  // enable box.
  RegionSoundPage::UpdateEnableBox(page, *block);
  RegionWindowContext::RefreshRegionWindow();
  ShowWindow(page, SW_SHOW);
  UpdateWindow(page);
  return true;
}

void QRNRegionDataSoundEditor::ClearPage(HWND page) {
  SetCurrentData(nullptr);
  QRNRegionDataEditorPage::ClearCommonControls(RegionSoundPage::kControls, page);
  HWND combo = GetDlgItem(page, kMusicCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  EnableWindow(combo, FALSE);
  // The rows point at the block's entries.
  SendMessageA(RegionSoundPage::SoundList(page), LVM_DELETEALLITEMS, 0, 0);
  // UpdateEnableBox may have disabled the box for a block with sounds; the cleared page must not
  // keep that state.
  EnableWindow(GetDlgItem(page, RegionSoundPage::kControls.enable), TRUE);
}

bool QRNRegionDataSoundEditor::HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (QRNRegionDataEditorPage::HandleShowAndDestroy(GetDescriptor(), page, message, true)) return true;
  switch (message) {
    case kDropMessage:
      RegionSoundPage::Drop(page, *this, lParam);
      return true;
    case kDropQueryMessage:
      // Here lParam is the window under question, not a point as in the drop. The first dragged
      // form's type alone decides the answer; Drop sorts out the others.
      if (reinterpret_cast<HWND>(lParam) != RegionSoundPage::SoundList(page)) return false;
      RegionSoundPage::SetResult(page, ObjectWindow::GetDragGroup().GetFirstFormType() == kFormTypeSNDR ? 1 : 0);
      return true;
    case WM_NOTIFY:
      if (RegionSoundPage::OnNotify(page, *this, reinterpret_cast<NMHDR*>(lParam))) return true;
      break;
    default:
      break;
  }
  // The block is deleted when its enable box is unticked: nothing below runs then.
  if (QRNRegionDataEditorPage::HandleCommonControls(GetDescriptor(), *this, page, message, wParam, lParam, nullptr)) {
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kMusicCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    RegionSoundPage::ChooseMusic(page, *this);
    return true;
  }
  return false;
}
