/*
 * Shows a silent track's duration in one edit and stores it back, clamped, when the text changes
 * and again when the dialog is read.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMusicSilenceTrack_Editor.h"

#include <algorithm>
#include <cstdio>

#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSilenceTrack.h"

namespace silence_track_page {

using Editor = VLTMusicSilenceTrackEditor;

// Set while the page's edit is filled: its change notice then stores nothing.
bool g_filling = false;

void ReadDuration(VLTMusicTrack* track, HWND window) {
  auto* silence = static_cast<VLTMusicSilenceTrack*>(track);
  // A typed 5000 is stored as 3600, and the edit keeps the typed text until the page is filled
  // again.
  silence->SetDuration(std::clamp(GetDlgItemFloat(window, Editor::kDurationEdit), 0.0f, VLTMusicSilenceTrack::kMaxDuration));
}

void FillPage(VLTMusicTrack* track, HWND window) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", double(track->GetDuration()));
  g_filling = true;
  SetDlgItemTextA(window, Editor::kDurationEdit, text);
  g_filling = false;
}

bool HandlePage(VLTMusicTrack* track, QRNForm*, HWND window, uint32_t message, WPARAM wParam, LPARAM, INT_PTR*) {
  if (message == WM_COMMAND && LOWORD(wParam) == Editor::kDurationEdit && HIWORD(wParam) == EN_CHANGE && !g_filling) {
    ReadDuration(track, window);
  }
  // False in every case, even after storing, so the change notice still reaches the dialog's other
  // handlers; the result is left untouched.
  return false;
}

}  // namespace silence_track_page


void VLTMusicSilenceTrackEditor::Install() {
  VLTMusicTrackFormWrapperEditor::KindPage page;
  page.m_fill = &silence_track_page::FillPage;
  page.m_handle = &silence_track_page::HandlePage;
  page.m_read = &silence_track_page::ReadDuration;
  VLTMusicTrackFormWrapperEditor::RegisterKindPage(VLTMusicTrack::kSilenceTypeID, page);
}
