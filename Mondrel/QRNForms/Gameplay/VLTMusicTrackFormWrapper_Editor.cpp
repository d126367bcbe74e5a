/*
 * Runs the music track form's dialog: a kind combo, a tab for the kind's own page and a tab for
 * the conditions. One table holds the kinds' pages by type ID, another tells which page each open
 * window shows. A page is built in one way only: a TCN_SELCHANGE notice, real or sent by
 * NotifyTabChange, reaches HandleMessage, which releases the old page, and then the track's
 * handler, which builds the new one. Other messages go to the shown page, then to the base form.
 * Install has to run before a dialog opens.
 */
#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"

#include <map>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicPaletteTrack_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicSilenceTrack_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicSingleTrack_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace music_track_editor {

using Editor = VLTMusicTrackFormWrapperEditor;

std::map<uint32_t, Editor::KindPage>& KindPages() {
  // Built on first use, so a kind can register whatever the order of start-up.
  static std::map<uint32_t, Editor::KindPage> pages;
  return pages;
}

// The page each open track dialog shows.
std::map<HWND, int>& ShownPages() {
  // 0 is the kind's page and 1 the conditions page; a window without an entry shows none.
  static std::map<HWND, int> shown;
  return shown;
}

const Editor::KindPage* PageOf(const VLTMusicTrack* track) {
  if (track == nullptr) return nullptr;
  auto found = KindPages().find(track->GetTypeHash());
  // The pointer stays good while other kinds register, since a std::map does not move its entries.
  return found != KindPages().end() ? &found->second : nullptr;
}

void ReadShownPage(VLTMusicTrack* track, HWND window) {
  // Only the shown page has controls to read; with no page (-1) nothing is stored.
  const int shown = Editor::GetShownPage(window);
  if (shown == 0) {
    if (const Editor::KindPage* page = PageOf(track); page != nullptr && page->m_read != nullptr) {
      page->m_read(track, window);
    }
  } else if (shown == 1 && track->GetConditions() != nullptr) {
    ConditionsPanel::ClearCurrentConditionItem(window);
    ConditionsPanel::SaveConditionColumnWidths(window);
  }
}

// Drops the shown page's controls (the kind's or the conditions panel).
void ReleaseShownPage(HWND window) {
  const int shown = Editor::GetShownPage(window);
  // A tab change releases twice, in HandleMessage and in ShowSelectedPage; the second call ends
  // here because the entry is gone.
  if (shown < 0) return;
  SetFocus(nullptr);
  if (BaseExtraList* extras = QRNDialog::GetExtraList(window)) {
    if (shown == 0) {
      extras->RemoveExtra(uint8_t(kDialogExtraSubWindow));
    } else {
      ConditionsPanel::ClearCurrentConditionItem(window);
      ConditionsPanel::RemoveConditionsDialogExtra(window);
    }
  }
  ShownPages().erase(window);
}

// Builds the page of the selected tab.
void ShowSelectedPage(VLTMusicTrack* track, HWND window) {
  ReleaseShownPage(window);
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0 || track == nullptr) return;
  // The tab is told by its data, not its position: the conditions tab carries kBaseTypeID, a
  // kind's tab its own type ID.
  const bool conditions = uint32_t(uintptr_t(TabControlGetItemData(tabs, tab))) == VLTMusicTrack::kBaseTypeID;
  const int templateID = conditions ? kConditionsPanelResource : int(track->GetKindInfo().m_pageTemplate);
  QRNSubWindow* page = QRNSubWindow::CreateTabPage(window, tabs, templateID);
  BaseExtraList* extras = QRNDialog::GetExtraList(window);
  if (extras == nullptr) extras = QRNDialog::CreateExtraList(window);
  bool attached = false;
  if (page != nullptr && extras != nullptr) {
    // Once attached, the page belongs to the window's extra data; until then this function has to
    // delete it.
    attached = conditions ? extras->AddExtra(new DialogExtraConditionsDialog(page)) != nullptr
                          : QRNDialog::AddSubWindow(window, templateID, page);
  }
  if (!attached) {
    ReportWarning(WarningCategory::Default, conditions ? "DEFAULT: Failed to create tab window." : "Failed to create tab window.");
    delete page;
    return;
  }
  // From here on HandleTrackMessage sends the window's messages to this page, so the entry is made
  // only after the controls are attached.
  ShownPages()[window] = conditions ? 1 : 0;
  if (!conditions) {
    if (const Editor::KindPage* kind = PageOf(track); kind != nullptr && kind->m_fill != nullptr) kind->m_fill(track, window);
  } else if (QRNCondition* list = track->GetConditions()) {
    ConditionsPanel::EnableConditionControls(window, true);
    list->FillConditionsPanel(window, true);
  } else {
    // Without conditions the panel is still shown, but its controls are disabled.
    ConditionsPanel::EnableConditionControls(window, false);
  }
  // Gives back the focus that releasing the old page took away.
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

void NotifyTabChange(HWND window) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  if (tabs == nullptr) return;
  // TCM_SETCURSEL sends no TCN_SELCHANGE by itself, so the notice is made by hand and sent as the
  // control would send it. Tab 0 is the kind's.
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
}

// The kind's tab at tab, then the conditions tab after it.
void FillTabs(VLTMusicTrack* track, QRNForm* form, HWND window, int& tab) {
  (void)form;
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const VLTMusicTrack::KindInfo& kind = track->GetKindInfo();
  // tab is the caller's counter: from 0, the kind's tab goes to 0, the conditions tab to 1, and
  // the caller gets 2 back.
  TabControlInsertItem(tabs, tab++, kind.m_name, reinterpret_cast<void*>(uintptr_t(kind.m_typeID)));
  TabControlInsertItem(tabs, tab++, Editor::kConditionsTabText,
                       reinterpret_cast<void*>(uintptr_t(VLTMusicTrack::kBaseTypeID)));
  ConditionsPanel::EnableConditionControls(window, track->GetConditions() != nullptr);
}

// The kind deletes its tab at tab, then the conditions tab that stands there.
void CloseTabs(VLTMusicTrack* track, HWND window, int tab) {
  (void)track;
  ReleaseShownPage(window);
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  TabControlDeleteItem(tabs, tab);
  TabControlDeleteItem(tabs, tab);
  ConditionsPanel::ClearCurrentConditionItem(window);
}

bool HandleTrackMessage(VLTMusicTrack* track, QRNForm* form, HWND window, uint32_t message, WPARAM wParam,
                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Tab changes are taken before the shown page sees them, as they replace that page.
    if (header->idFrom == UINT_PTR(Editor::kTabs) && header->code == TCN_SELCHANGE) {
      ShowSelectedPage(track, window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  const int shown = Editor::GetShownPage(window);
  if (shown == 0) {
    const Editor::KindPage* page = PageOf(track);
    return page != nullptr && page->m_handle != nullptr &&
           page->m_handle(track, form, window, message, wParam, lParam, result);
  }
  if (shown == 1 && track->GetConditions() != nullptr) {
    // A local result, since the caller's may be null.
    INT_PTR panelResult = 0;
    if (track->GetConditions()->HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
      if (result != nullptr) *result = panelResult;
      return true;
    }
  }
  return false;
}

// Each kind gets the same four functions; what differs is the KindPage that PageOf finds by the
// track's type.
void InstallTrackDialog(uint32_t typeID) {
  VLTMusicTrack::DialogFunctions functions;
  functions.m_fill = &FillTabs;
  functions.m_handle = &HandleTrackMessage;
  functions.m_read = &ReadShownPage;
  functions.m_close = &CloseTabs;
  VLTMusicTrack::SetDialogFunctions(typeID, functions);
}

void ChangeKind(VLTMusicTrackFormWrapper* form, HWND window) {
  const uint32_t typeID = uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, Editor::kKindCombo))));
  // Choosing the current kind again keeps the track and its data.
  if (form->GetTrack() != nullptr && form->GetTrack()->GetTypeHash() == typeID) return;
  // The old track takes down its page and tabs before SetTrackKind replaces it; the new one then
  // starts again at tab 0.
  if (form->GetTrack() != nullptr) form->GetTrack()->CloseDialog(window, 0);
  if (!form->SetTrackKind(typeID)) return;
  int tab = 0;
  form->GetTrack()->FillDialog(form, window, tab);
  CheckDlgButton(window, Editor::kConditionsBox, BST_UNCHECKED);
  NotifyTabChange(window);
}

void ToggleConditions(VLTMusicTrackFormWrapper* form, HWND window) {
  VLTMusicTrack* track = form->GetTrack();
  if (track == nullptr) return;
  const bool checked = IsDlgButtonChecked(window, Editor::kConditionsBox) == BST_CHECKED;
  // Acts only when the box and the track disagree, so a repeated click notice changes nothing.
  if (checked && track->GetConditions() == nullptr) {
    track->SetHasConditions(true, form);
    ConditionsPanel::EnableConditionControls(window, true);
    if (Editor::GetShownPage(window) == 1) track->GetConditions()->FillConditionsPanel(window, true);
  } else if (!checked && track->GetConditions() != nullptr) {
    ConditionsPanel::EnableConditionControls(window, false);
    // The panel lets go of its current condition before SetHasConditions takes the conditions
    // away.
    if (Editor::GetShownPage(window) == 1) ConditionsPanel::ClearCurrentConditionItem(window);
    track->SetHasConditions(false, form);
    // The conditions page now has no list behind it, so the dialog returns to the kind's tab.
    if (Editor::GetShownPage(window) == 1) NotifyTabChange(window);
  }
}

}  // namespace music_track_editor


int VLTMusicTrackFormWrapperEditor::GetShownPage(HWND window) {
  auto found = music_track_editor::ShownPages().find(window);
  return found != music_track_editor::ShownPages().end() ? found->second : -1;
}

void VLTMusicTrackFormWrapperEditor::RegisterKindPage(uint32_t typeID, const KindPage& page) {
  music_track_editor::KindPages()[typeID] = page;
  music_track_editor::InstallTrackDialog(typeID);
}

void VLTMusicTrackFormWrapperEditor::Install() {
  VLTMusicTrackFormWrapper::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_handleMessage = &HandleMessage;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTMusicTrackFormWrapper::SetDialogFunctions(functions);
  VLTMusicPaletteTrackEditor::Install();
  VLTMusicSilenceTrackEditor::Install();
  VLTMusicSingleTrackEditor::Install();
}

void VLTMusicTrackFormWrapperEditor::SetFormDialog(VLTMusicTrackFormWrapper* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  HWND combo = GetDlgItem(window, kKindCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (form->GetTrack() != nullptr) {
    CheckDlgButton(window, kConditionsBox, form->GetTrack()->GetConditions() != nullptr ? BST_CHECKED : BST_UNCHECKED);
  }
  const auto& kinds = VLTMusicTrack::GetKinds();
  for (const VLTMusicTrack::KindInfo* kind : kinds) {
    ComboBoxAddItem(combo, kind->m_name, reinterpret_cast<void*>(uintptr_t(kind->m_typeID)), false);
  }
  if (kinds.empty()) {
    QX_REPORT("No Track classes found.");
    return;
  }
  // A form without a track gets the first kind, so merely opening its dialog gives it one.
  if (form->GetTrack() == nullptr) form->SetTrackKind(kinds[0]->m_typeID);
  VLTMusicTrack* track = form->GetTrack();
  if (track == nullptr) return;
  // Selected by type ID, since the combo's order may differ from that of the kinds.
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(track->GetTypeHash())));
  int tab = 0;
  track->FillDialog(form, window, tab);
  // FillDialog only adds the tabs; the first page is built by this notice.
  music_track_editor::NotifyTabChange(window);
}

void VLTMusicTrackFormWrapperEditor::GetFormDialog(VLTMusicTrackFormWrapper* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  if (VLTMusicTrack* track = form->GetTrack()) track->ReadDialog(window);
}

bool VLTMusicTrackFormWrapperEditor::HandleMessage(VLTMusicTrackFormWrapper* form, HWND window, uint32_t message,
                                                   WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // Set instead of returning at once, so the track still sees a command handled here.
  bool handled = false;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kKindCombo && code == CBN_SELCHANGE) {
      music_track_editor::ChangeKind(form, window);
      handled = true;
    } else if (id == kConditionsBox && code == BN_CLICKED) {
      music_track_editor::ToggleConditions(form, window);
      handled = true;
    }
  }
  if (!handled && message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The previous page goes first; the track's handler builds the new one.
    if (header->idFrom == UINT_PTR(kTabs) && header->code == TCN_SELCHANGE) music_track_editor::ReleaseShownPage(window);
  }
  // Fetched only now, because ChangeKind above may have replaced the track.
  VLTMusicTrack* track = form->GetTrack();
  if (track != nullptr && track->HandleDialogMessage(form, window, message, wParam, lParam, result)) return true;
  if (handled) {
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void VLTMusicTrackFormWrapperEditor::CloseFormDialog(VLTMusicTrackFormWrapper* form, HWND window) {
  form->QRNForm::CloseFormDialog(window);
  // A track's close function removes the tabs and the shown page; without a track only a page can
  // be left to release.
  if (VLTMusicTrack* track = form->GetTrack()) {
    track->CloseDialog(window, 0);
  } else {
    music_track_editor::ReleaseShownPage(window);
  }
  // Windows may reuse a window handle, so no entry may outlive its dialog.
  music_track_editor::ShownPages().erase(window);
}
