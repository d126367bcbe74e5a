/*
 * Runs the music type's dialog: fills the controls from the form, answers their messages and reads
 * them back through the four functions that Install puts in VLTMusicType's dialog slots.
 * Inserting, deleting and moving tracks changes the form at once, while flags, priority, fade and
 * ducking stay in the controls until GetFormDialog. The track list gets a row count from Refill
 * and asks for its texts later through LVN_GETDISPINFOA, so a change to the tracks must be
 * followed by a Refill. The priority trackbar holds the value that is saved; the edit and the
 * label follow it.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMusicType_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/MusicTrackListControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QXAudio/QXSoundPlayData.h"

namespace music_type_editor {

using Editor = VLTMusicTypeEditor;

// Ties a check box to its flag bit. SetFormDialog and GetFormDialog both walk the table below, so
// a flag added there is shown and saved without further code.
struct FlagBox {
  int control;
  uint32_t flag;
};
constexpr FlagBox kFlagBoxes[] = {{Editor::kOneSelectionBox, VLTMusicType::kFlagOneSelection},
                                  {Editor::kAbruptBox, VLTMusicType::kFlagAbruptTransition},
                                  {Editor::kCycleBox, VLTMusicType::kFlagCycleTracks},
                                  {Editor::kKeepOrderBox, VLTMusicType::kFlagKeepOrder},
                                  {Editor::kDuckBox, VLTMusicType::kFlagDuckCurrent}};

std::vector<QRNForm*> TrackForms(const VLTMusicType* form) {
  std::vector<QRNForm*> forms;
  for (const VLTMusicType::Entry& entry : form->GetTracks()) forms.push_back(entry.m_form);
  return forms;
}

bool IsChecked(HWND window, int control) { return IsDlgButtonChecked(window, control) == BST_CHECKED; }

// Empty or non-numeric text gives 0 and trailing text is ignored ("12abc" gives 12), so callers
// clamp the result to their own range.
float EditNumber(HWND window, int control) {
  char text[64] = "";
  GetDlgItemTextA(window, control, text, sizeof text);
  return float(std::atof(text));
}

void SetEditNumber(HWND window, int control, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(window, control, text);
}

// Writing the edit sends EN_CHANGE, which leads back here through HandleMessage. That second call
// gets a number equal to the text and so passes updateEdit as false, which ends the loop.
void ShowPriority(HWND window, int priority, bool updateEdit) {
  char text[32];
  Editor::PriorityLabel(priority, text, sizeof text);
  SetDlgItemTextA(window, Editor::kPriorityLabel, text);
  SendDlgItemMessageA(window, Editor::kPriorityTrackbar, TBM_SETPOS, TRUE, LPARAM(priority));
  if (updateEdit) SetEditNumber(window, Editor::kPriorityEdit, "%.0f", priority);
}

// 5386 only while 5384 is checked (and cleared with it); 5388 only while 5696 is.
void EnableDependentControls(HWND window) {
  const bool cycle = IsChecked(window, Editor::kCycleBox);
  // GetFormDialog reads disabled boxes too, so a check left here would be saved without its cycle
  // flag.
  if (!cycle) CheckDlgButton(window, Editor::kKeepOrderBox, BST_UNCHECKED);
  EnableWindow(GetDlgItem(window, Editor::kKeepOrderBox), cycle);
  EnableWindow(GetDlgItem(window, Editor::kDuckingEdit), IsChecked(window, Editor::kDuckBox));
}

void Refill(VLTMusicType* form, HWND window) {
  MusicTrackListControls::Fill(GetDlgItem(window, Editor::kTrackList), form->GetTracks().size());
}

void InsertTrack(VLTMusicType* form, HWND window) {
  if (QRNForm* chosen = MusicTrackListControls::PickTrack(window, true)) {
    form->AppendTrack(chosen);
    Refill(form, window);
  }
}

void DeleteSelected(VLTMusicType* form, HWND window) {
  std::vector<size_t> selected = MusicTrackListControls::SelectedEntries(GetDlgItem(window, Editor::kTrackList));
  // Highest index first, because a removal shifts the later tracks down: with rows 1 and 3
  // selected, removing 1 first would make index 3 mean the old track 4.
  std::sort(selected.rbegin(), selected.rend());
  for (size_t index : selected) form->RemoveTrack(index);
  Refill(form, window);
}

void MoveSelected(VLTMusicType* form, HWND window, bool down) {
  HWND list = GetDlgItem(window, Editor::kTrackList);
  const std::vector<size_t> selected = MusicTrackListControls::SelectedEntries(list);
  // Unless exactly one row is selected and MoveTrack agrees, nothing changes. The index arithmetic
  // below relies on MoveTrack refusing to move the first track up.
  if (selected.size() != 1 || !form->MoveTrack(selected[0], down)) return;
  Refill(form, window);
  // The selection follows the track, so the button can be pressed again: track 2 moved down is
  // selected at 3, moved up at 1.
  ListViewSelectItem(list, int(down ? selected[0] + 1 : selected[0] - 1), false);
}

}  // namespace music_type_editor


void VLTMusicTypeEditor::PriorityLabel(int priority, char* text, size_t size) {
  if (priority == 1) {
    std::snprintf(text, size, "Highest");
  } else if (priority == 50) {
    std::snprintf(text, size, "Default");
  } else if (priority == 100) {
    std::snprintf(text, size, "Lowest");
  } else {
    std::snprintf(text, size, "%d", priority);
  }
}

void VLTMusicTypeEditor::Install() {
  VLTMusicType::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_handleMessage = &HandleMessage;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTMusicType::SetDialogFunctions(functions);
}

void VLTMusicTypeEditor::SetFormDialog(VLTMusicType* form, HWND window) {
  QRNDialog::AddPopupMenu(window, kListMenu);
  HWND list = GetDlgItem(window, kTrackList);
  MusicTrackListControls::SetUpColumns(list);
  music_type_editor::Refill(form, window);
  SendDlgItemMessageA(window, kPriorityTrackbar, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  // A stored 0 is shown as 1 and a stored 200 as 100; GetFormDialog then saves the shown number.
  music_type_editor::ShowPriority(window, std::clamp(int(form->GetPriority()), 1, 100), true);
  for (const music_type_editor::FlagBox& box : music_type_editor::kFlagBoxes) {
    CheckDlgButton(window, box.control, (form->GetFlags() & box.flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  music_type_editor::SetEditNumber(window, kFadeEdit, "%.4f", form->GetFadeDuration());
  const uint16_t ducking = form->GetDucking();
  music_type_editor::SetEditNumber(window, kDuckingEdit, "%.2f", AttenuationToDecibels(&ducking));
  // Comes after the boxes are set, because it reads them.
  music_type_editor::EnableDependentControls(window);
  form->QRNForm::SetFormDialog(window);
}

void VLTMusicTypeEditor::GetFormDialog(VLTMusicType* form, HWND window) {
  // The selection-done bit has no check box, so it is carried over from the form; other bits
  // without a box are dropped.
  uint32_t flags = form->GetFlags() & VLTMusicType::kFlagSelectionDone;
  for (const music_type_editor::FlagBox& box : music_type_editor::kFlagBoxes) {
    if (music_type_editor::IsChecked(window, box.control)) flags |= box.flag;
  }
  form->SetFlags(flags);
  // Read from the trackbar, not the edit: EN_CHANGE has already brought typed numbers there,
  // clamped.
  const int priority = int(SendDlgItemMessageA(window, kPriorityTrackbar, TBM_GETPOS, 0, 0));
  form->SetPriority(uint8_t(std::clamp(priority, 1, 100)));
  form->SetFadeDuration(std::max(0.0f, music_type_editor::EditNumber(window, kFadeEdit)));
  const float decibels = std::clamp(music_type_editor::EditNumber(window, kDuckingEdit), 0.0f, 100.0f);
  // With the duck box clear the form gets 0, whatever the disabled edit still shows.
  form->SetDucking(music_type_editor::IsChecked(window, kDuckBox) ? DecibelsToAttenuation(decibels) : 0);
  form->QRNForm::GetFormDialog(window);
}

// Returns true with a zero result for what it handles itself; other messages, including other keys
// in the track list, go on to QRNForm.
bool VLTMusicTypeEditor::HandleMessage(VLTMusicType* form, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  auto handled = [result]() {
    if (result != nullptr) *result = 0;
    return true;
  };
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTrackList)) {
      if (header->code == LVN_KEYDOWN) {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        if (key == VK_INSERT) {
          music_type_editor::InsertTrack(form, window);
          return handled();
        }
        if (key == VK_DELETE) {
          music_type_editor::DeleteSelected(form, window);
          return handled();
        }
      } else if (header->code == NM_RCLICK) {
        MusicTrackListControls::ShowMenu(window, kTrackList);
        return handled();
      } else if (header->code == LVN_GETDISPINFOA) {
        MusicTrackListControls::GetItemText(music_type_editor::TrackForms(form), reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return handled();
      }
    }
  } else if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kPriorityTrackbar)) {
    music_type_editor::ShowPriority(window, int(SendDlgItemMessageA(window, kPriorityTrackbar, TBM_GETPOS, 0, 0)), true);
    return handled();
  } else if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kMenuInsert || id == kMenuDelete) {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kListMenu);
      // The menu's commands are taken only when m_reserved names the track list; otherwise they
      // fall through to QRNForm.
      if (menu != nullptr && menu->m_reserved == uint32_t(kTrackList)) {
        if (id == kMenuInsert) {
          music_type_editor::InsertTrack(form, window);
        } else {
          music_type_editor::DeleteSelected(form, window);
        }
        return handled();
      }
    } else if ((id == kMoveUpButton || id == kMoveDownButton) && code == BN_CLICKED) {
      music_type_editor::MoveSelected(form, window, id == kMoveDownButton);
      return handled();
    } else if ((id == kCycleBox || id == kDuckBox) && code == BN_CLICKED) {
      music_type_editor::EnableDependentControls(window);
      return handled();
    } else if (id == kPriorityEdit && code == EN_CHANGE) {
      const float typed = music_type_editor::EditNumber(window, kPriorityEdit);
      const int priority = std::clamp(int(typed), 1, 100);
      // The edit is rewritten only when the clamp or the cut to a whole number changed its value:
      // 150 becomes 100 and 2.5 becomes 2, while 42 stays as typed and the caret keeps its place.
      music_type_editor::ShowPriority(window, priority, float(priority) != typed);
      return handled();
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTMusicTypeEditor::CloseFormDialog(VLTMusicType* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  // The window may have no extra list, and then there is nothing to remove.
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraRefSelectControl));
}
