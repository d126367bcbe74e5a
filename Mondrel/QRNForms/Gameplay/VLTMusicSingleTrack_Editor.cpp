/*
 * Runs the dialog page of a single track: two file paths, an optional loop and a list of cue
 * points. FillPage shows the track, HandlePage writes the path and loop edits back as they change,
 * and ReadPage reads them once more when the dialog is read. The loop's values have a place to go
 * only while the track has a loop, which the loop box switches. Cue points are changed in the
 * track first, and the list is then built from it.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMusicSingleTrack_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace single_track_page {

using Editor = VLTMusicSingleTrackEditor;
using Track = VLTMusicSingleTrack;

// Set while the page's edits are filled: their change notices then store nothing.
bool g_filling = false;

// Falls back to the built-in folder when the settings, the entry or its text is missing, or the
// text is empty.
const char* MusicFolder() {
  INISettingCollection* settings = INISettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find("sDefaultLocalMusicPath:Music") : nullptr;
  const char* folder = setting != nullptr ? setting->GetString() : nullptr;
  return folder != nullptr && folder[0] != '\0' ? folder : "Data\\Music";
}

void FillCueList(Track* track, HWND window, int selected) {
  HWND list = GetDlgItem(window, Editor::kCueList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const auto& cues = track->GetCuePoints();
  for (size_t i = 0; i < cues.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(cues[i]));
    // Each item carries its cue's index for the Remove button. Indices shift when a cue goes
    // (without cue 0, cue 1 becomes 0), so the whole list is rebuilt after a change.
    ListBoxAddItem(list, text, reinterpret_cast<void*>(uintptr_t(i)));
  }
  if (selected >= 0) SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
}

void EnableLoopControls(HWND window, bool enable) {
  for (int id : {Editor::kLoopStartEdit, Editor::kLoopEndEdit, Editor::kLoopCountEdit, Editor::kLoopStartLabel,
                 Editor::kLoopEndLabel, Editor::kLoopCountLabel}) {
    EnableWindow(GetDlgItem(window, id), enable);
  }
}

void ReadLoop(Track* track, HWND window) {
  Track::Loop* loop = track->GetLoop();
  // Without a loop the edits are disabled and their values are not stored.
  if (loop == nullptr) return;
  loop->m_start = std::clamp(GetDlgItemFloat(window, Editor::kLoopStartEdit), 0.0f, Track::kMaxCueTime);
  loop->m_end = std::clamp(GetDlgItemFloat(window, Editor::kLoopEndEdit), 0.0f, Track::kMaxCueTime);
  // An empty or non-numeric count reads as 0.
  loop->m_count = GetDlgItemInt(window, Editor::kLoopCountEdit, nullptr, FALSE);
}

// Stores the typed path of the track or finale edit; at most kMaxPathLength characters are taken.
void ReadPath(Track* track, HWND window, bool finale) {
  // One more than the limit for the closing zero; GetDlgItemTextA cuts longer text to fit.
  char path[Track::kMaxPathLength + 1] = {};
  GetDlgItemTextA(window, finale ? Editor::kFinaleEdit : Editor::kTrackEdit, path, sizeof path);
  if (finale) {
    track->SetFinalePath(path);
  } else {
    track->SetTrackPath(path);
  }
}

void FillPage(VLTMusicTrack* base, HWND window) {
  auto* track = static_cast<Track*>(base);
  const Track::Loop* loop = track->GetLoop();
  // Each text set below sends EN_CHANGE at once. Without the flag, filling the loop start would
  // run ReadLoop and overwrite the end and count with what their edits hold before they are
  // filled.
  g_filling = true;
  for (int id : {Editor::kTrackEdit, Editor::kFinaleEdit}) {
    // Limits typing only; text set by the program may be longer, and ReadPath cuts it.
    SendDlgItemMessageA(window, id, EM_LIMITTEXT, Track::kMaxPathLength, 0);
  }
  SetDlgItemTextA(window, Editor::kTrackEdit, track->GetTrackPath().c_str() ? track->GetTrackPath().c_str() : "");
  SetDlgItemTextA(window, Editor::kFinaleEdit, track->GetFinalePath().c_str() ? track->GetFinalePath().c_str() : "");
  CheckDlgButton(window, Editor::kLoopBox, loop != nullptr ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemFloat(window, Editor::kLoopStartEdit, loop != nullptr ? loop->m_start : 0.0f, 4);
  SetDlgItemFloat(window, Editor::kLoopEndEdit, loop != nullptr ? loop->m_end : 0.0f, 4);
  SetDlgItemInt(window, Editor::kLoopCountEdit, loop != nullptr ? loop->m_count : 0, FALSE);
  g_filling = false;
  EnableLoopControls(window, loop != nullptr);
  FillCueList(track, window, -1);
  EnableWindow(GetDlgItem(window, Editor::kEditCueButton), FALSE);
}

void ReadPage(VLTMusicTrack* base, HWND window) {
  auto* track = static_cast<Track*>(base);
  ReadPath(track, window, false);
  ReadPath(track, window, true);
  ReadLoop(track, window);
}

void ChooseFile(Track* track, HWND window, bool finale) {
  char name[MAX_PATH] = {};
  const char* folder = MusicFolder();
  if (!QRNDialog::ShowFileDialog(window, folder, "*.wav", finale ? "Select Finale File" : "Select Track File", "wav",
                                 nullptr, 0, false, name, sizeof name, nullptr)) {
    return;
  }
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof path, "%s%s", folder, name);
  if (finale) {
    track->SetFinalePath(path);
  } else {
    track->SetTrackPath(path);
  }
  // The edit's change notice makes ReadPath store this text again, so what stays in the track is
  // cut to kMaxPathLength.
  SetDlgItemTextA(window, finale ? Editor::kFinaleEdit : Editor::kTrackEdit, path);
}

void AddCue(Track* track, HWND window) {
  const float seconds = GetDlgItemFloat(window, Editor::kCueEdit);
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(seconds >= 0.0f && seconds <= Track::kMaxCueTime)) {
    char text[128];
    std::snprintf(text, sizeof text, "Valid Cue Times are between 0.0 and %.2f", double(Track::kMaxCueTime));
    MessageBoxA(window, text, "Invalid Cue Time", MB_OK);
  } else {
    size_t existing = 0;
    if (track->AddCuePoint(seconds, &existing)) {
      const auto& cues = track->GetCuePoints();
      // AddCuePoint gives no position for a new cue, so it is looked up by value to select its
      // row.
      FillCueList(track, window, int(std::find(cues.begin(), cues.end(), seconds) - cues.begin()));
    } else {
      // A time the track already has adds nothing; its existing row is selected instead.
      SendDlgItemMessageA(window, Editor::kCueList, LB_SETCURSEL, WPARAM(existing), 0);
    }
  }
  // Cleared after a refused or duplicate time too.
  SetDlgItemTextA(window, Editor::kCueEdit, "");
}

bool HandlePage(VLTMusicTrack* base, QRNForm*, HWND window, uint32_t message, WPARAM wParam, LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND) return false;
  auto* track = static_cast<Track*>(base);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  auto handled = [result]() {
    if (result != nullptr) *result = 0;
    return true;
  };
  if (code == BN_CLICKED) {
    switch (id) {
      case Editor::kTrackButton:
      case Editor::kFinaleButton:
        ChooseFile(track, window, id == Editor::kFinaleButton);
        return handled();
      case Editor::kAddCueButton:
        AddCue(track, window);
        return handled();
      case Editor::kRemoveCueButton: {
        HWND list = GetDlgItem(window, Editor::kCueList);
        const int selected = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL gives -1 without a selection, and then nothing is removed. The cue's index
        // comes from the item's data.
        if (selected >= 0 && track->RemoveCuePoint(size_t(uintptr_t(ListBoxGetItemData(list, selected))))) {
          FillCueList(track, window, -1);
        }
        return handled();
      }
      case Editor::kLoopBox: {
        const bool loops = IsDlgButtonChecked(window, Editor::kLoopBox) == BST_CHECKED;
        // The loop edits are not read here; their values reach the track at the next change or
        // when ReadPage runs.
        track->SetLoops(loops);
        EnableLoopControls(window, loops);
        return handled();
      }
      default: break;
    }
  }
  if (code == EN_CHANGE && !g_filling && (id == Editor::kTrackEdit || id == Editor::kFinaleEdit)) {
    ReadPath(track, window, id == Editor::kFinaleEdit);
  }
  if (code == EN_CHANGE && !g_filling && (id == Editor::kLoopStartEdit || id == Editor::kLoopEndEdit || id == Editor::kLoopCountEdit)) {
    ReadLoop(track, window);
  }
  return false;
}

}  // namespace single_track_page


void VLTMusicSingleTrackEditor::Install() {
  VLTMusicTrackFormWrapperEditor::KindPage page;
  page.m_fill = &single_track_page::FillPage;
  page.m_handle = &single_track_page::HandlePage;
  page.m_read = &single_track_page::ReadPage;
  VLTMusicTrackFormWrapperEditor::RegisterKindPage(VLTMusicTrack::kSingleTypeID, page);
}
