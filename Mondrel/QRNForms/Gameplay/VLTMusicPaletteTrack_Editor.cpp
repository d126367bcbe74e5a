/*
 * Fills, reads and handles the dialog page of a palette track through three functions that Install
 * hands to the track dialog. Edits go straight into the track: the times on a change notice, the
 * layer on an up-down step, the tracks on list keys, the pop-up menu or the move buttons. The list
 * is given only a row count by Refill and asks for its texts through LVN_GETDISPINFOA. So a change
 * to the layer's entries, or to which layer is edited, has to be followed by Refill.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMusicPaletteTrack_Editor.h"

#include <algorithm>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/MusicTrackListControls.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"

namespace palette_track_page {

using Editor = VLTMusicPaletteTrackEditor;
using Palette = VLTMusicPaletteTrack;

// Set while the page's edits are filled: their change notices then store nothing.
bool g_filling = false;

std::vector<QRNForm*> LayerForms(const Palette* palette) {
  std::vector<QRNForm*> forms;
  for (const Palette::Entry& entry : palette->GetLayer(palette->GetEditedLayer())) forms.push_back(entry.m_form);
  return forms;
}

void Refill(Palette* palette, HWND window) {
  MusicTrackListControls::Fill(GetDlgItem(window, Editor::kTrackList), palette->GetLayer(palette->GetEditedLayer()).size());
}

// Reads both edits whichever of them changed, and clamps them: 4000 typed as the duration is
// stored as 3600. The typed text stays in the edit until the page is filled again.
void ReadTimes(VLTMusicTrack* track, HWND window) {
  auto* palette = static_cast<Palette*>(track);
  palette->SetDuration(std::clamp(GetDlgItemFloat(window, Editor::kDurationEdit), 0.0f, Palette::kMaxDuration));
  palette->SetFadeOut(std::clamp(GetDlgItemFloat(window, Editor::kFadeOutEdit), 0.0f, Palette::kMaxFadeOut));
}

void FillPage(VLTMusicTrack* track, HWND window) {
  auto* palette = static_cast<Palette*>(track);
  // Setting the duration's text sends EN_CHANGE at once. Without the flag ReadTimes would run
  // there and store a fade-out from an edit that is not filled yet.
  g_filling = true;
  SetDlgItemFloat(window, Editor::kDurationEdit, palette->GetDuration(), 4);
  SetDlgItemFloat(window, Editor::kFadeOutEdit, palette->GetFadeOut(), 4);
  g_filling = false;
  SendDlgItemMessageA(window, Editor::kLayerSpin, UDM_SETBUDDY, WPARAM(GetDlgItem(window, Editor::kLayerEdit)), 0);
  SendDlgItemMessageA(window, Editor::kLayerSpin, UDM_SETRANGE32, 1, 3);
  // The track counts layers from 0 and the page from 1, so layer 0 shows as 1.
  SendDlgItemMessageA(window, Editor::kLayerSpin, UDM_SETPOS32, 0, LPARAM(palette->GetEditedLayer() + 1));
  SetDlgItemInt(window, Editor::kLayerEdit, palette->GetEditedLayer() + 1, FALSE);
  if (QRNDialog::FindPopupMenu(window, Editor::kListMenu) == nullptr) QRNDialog::AddPopupMenu(window, Editor::kListMenu);
  MusicTrackListControls::SetUpColumns(GetDlgItem(window, Editor::kTrackList));
  Refill(palette, window);
}

// The new track goes to the end of the layer whatever row is selected; a null choice changes
// nothing.
void InsertTrack(Palette* palette, QRNForm* form, HWND window) {
  if (QRNForm* chosen = MusicTrackListControls::PickTrack(window, false)) {
    palette->AppendTrack(palette->GetEditedLayer(), chosen, form);
    Refill(palette, window);
  }
}

void DeleteSelected(Palette* palette, QRNForm* form, HWND window) {
  std::vector<size_t> selected = MusicTrackListControls::SelectedEntries(GetDlgItem(window, Editor::kTrackList));
  // Highest index first, so a removal does not shift those still to come: with rows 1 and 3
  // selected, 3 goes first and 1 still names the same track.
  std::sort(selected.rbegin(), selected.rend());
  for (size_t index : selected) palette->RemoveTrack(palette->GetEditedLayer(), index, form);
  Refill(palette, window);
}

void MoveSelected(Palette* palette, HWND window, bool down) {
  HWND list = GetDlgItem(window, Editor::kTrackList);
  const std::vector<size_t> selected = MusicTrackListControls::SelectedEntries(list);
  if (selected.size() != 1 || !palette->MoveTrack(palette->GetEditedLayer(), selected[0], down)) return;
  Refill(palette, window);
  // The selection follows the track: row 2 moved down is selected as row 3, so the button can be
  // pressed again for the same track.
  ListViewSelectItem(list, int(down ? selected[0] + 1 : selected[0] - 1), false);
}

bool HandlePage(VLTMusicTrack* track, QRNForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                INT_PTR* result) {
  auto* palette = static_cast<Palette*>(track);
  auto handled = [result](INT_PTR value) {
    if (result != nullptr) *result = value;
    return true;
  };
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(Editor::kLayerSpin) && header->code == UDN_DELTAPOS) {
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      // UDN_DELTAPOS comes before the control moves. From layer 0 a step of 1 gives 0 + 1 + 1 = 2,
      // stored as index 1; a step of -1 gives 0 and is refused. Going up also needs a track in the
      // current layer, going down does not.
      const int next = int(palette->GetEditedLayer()) + 1 + change->iDelta;
      const bool upwards = change->iDelta > 0;
      if (next < 1 || next > 3 || (upwards && palette->GetLayer(palette->GetEditedLayer()).empty())) {
        // A dialog procedure returns a notice's result through DWLP_MSGRESULT; nonzero keeps the
        // up-down where it is.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
        return handled(1);
      }
      palette->SetEditedLayer(uint32_t(next - 1));
      SetDlgItemInt(window, Editor::kLayerEdit, uint32_t(next), FALSE);
      Refill(palette, window);
      return handled(0);
    }
    if (header->idFrom == UINT_PTR(Editor::kTrackList)) {
      if (header->code == LVN_KEYDOWN) {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        if (key == VK_INSERT) {
          InsertTrack(palette, form, window);
          return handled(0);
        }
        if (key == VK_DELETE) {
          DeleteSelected(palette, form, window);
          return handled(0);
        }
      } else if (header->code == NM_RCLICK) {
        MusicTrackListControls::ShowMenu(window, Editor::kTrackList);
        return handled(0);
      } else if (header->code == LVN_GETDISPINFOA) {
        MusicTrackListControls::GetItemText(LayerForms(palette), reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return handled(0);
      }
    }
    return false;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == Editor::kMenuInsert || id == Editor::kMenuDelete) {
    DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, Editor::kListMenu);
    // The menu commands are taken only while m_reserved names this list; otherwise they go on to
    // the other handlers.
    if (menu != nullptr && menu->m_reserved == uint32_t(Editor::kTrackList)) {
      if (id == Editor::kMenuInsert) {
        InsertTrack(palette, form, window);
      } else {
        DeleteSelected(palette, form, window);
      }
      return handled(0);
    }
  } else if ((id == Editor::kMoveUpButton || id == Editor::kMoveDownButton) && code == BN_CLICKED) {
    MoveSelected(palette, window, id == Editor::kMoveDownButton);
    return handled(0);
  } else if ((id == Editor::kDurationEdit || id == Editor::kFadeOutEdit) && code == EN_CHANGE && !g_filling) {
    // The change is stored, but the message is not marked as handled and still goes on to the
    // dialog's other handlers.
    ReadTimes(palette, window);
  }
  return false;
}

}  // namespace palette_track_page


void VLTMusicPaletteTrackEditor::Install() {
  VLTMusicTrackFormWrapperEditor::KindPage page;
  page.m_fill = &palette_track_page::FillPage;
  page.m_handle = &palette_track_page::HandlePage;
  page.m_read = &palette_track_page::ReadTimes;
  VLTMusicTrackFormWrapperEditor::RegisterKindPage(VLTMusicTrack::kPaletteTypeID, page);
}
