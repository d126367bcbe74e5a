/*
 * Puts a ListDlg pane into form dialogs and links it to the form model. Install gives
 * AttachedScriptsPanel callbacks that take the pane as a plain NiRefObject. OnInitDialog builds
 * the pane, WM_DESTROY closes its window, and the other calls find it again through GetPane. The
 * form's panel holds the pane and its flags, so nothing is stored here.
 */
#include "Mondrel/Script/FormScriptsPanel.h"

#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace MRScript {

void FormScriptsPanel::Install() {
  AttachedScriptsPanel::Hooks hooks;
  hooks.m_scriptsDiffer = [](NiRefObject* pane, uint32_t formID) {
    // The cast relies on each pane given to SetScriptsPane being a ListDlg, as the one from
    // OnInitDialog is.
    return static_cast<ListDlg*>(pane)->UpdateFormScripts(formID);
  };
  hooks.m_applyScripts = [](NiRefObject* pane, uint32_t formID) {
    static_cast<ListDlg*>(pane)->ApplyScriptsToForm(formID);
  };
  hooks.m_processFormScripts2 = [](uint32_t formID) {
    if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) vm->ProcessFormScripts2(formID);
  };
  AttachedScriptsPanel::SetHooks(hooks);
}

ListDlg* FormScriptsPanel::GetPane(QRNForm* form) {
  AttachedScriptsPanel* panel = AttachedScriptsPanel::Of(form);
  return panel != nullptr ? static_cast<ListDlg*>(panel->GetScriptsPane()) : nullptr;
}

void FormScriptsPanel::OnInitDialog(QRNForm* form, HWND dialog) {
  AttachedScriptsPanel* panel = AttachedScriptsPanel::Of(form);
  if (panel == nullptr || panel->IsScriptsPanelShown() || GetDlgItem(dialog, kPlaceholder) == nullptr) return;
  // Owns the new pane until the panel takes it, so a failed Create frees it and leaves the panel
  // not shown.
  NiPointer<ListDlg> pane(new ListDlg);
  pane->LoadScriptsFromForm(form->GetFormID());
  if (!pane->Create(dialog, kPlaceholder)) return;
  pane->SetEditable(panel->IsScriptsPanelEnabled());
  pane->Show(true);
  panel->SetScriptsPane(pane);
  panel->SetScriptsPanelShown(true);
}

bool FormScriptsPanel::HandleMessage(QRNForm* form, HWND /*dialog*/, UINT message, WPARAM /*wParam*/,
                                     LPARAM /*lParam*/) {
  AttachedScriptsPanel* panel = AttachedScriptsPanel::Of(form);
  ListDlg* pane = GetPane(form);
  if (panel == nullptr || pane == nullptr) return false;
  // The pane's window takes its own messages; the dialog's end takes the window along.
  if (message == WM_DESTROY) {
    // The working copy keeps the list until it is freed.
    pane->Destroy();
    // With the flag cleared, a later OnInitDialog on this panel builds a new pane in place of the
    // old one.
    panel->SetScriptsPanelShown(false);
  }
  return false;
}

void FormScriptsPanel::RemoveAll(QRNForm* form) {
  if (ListDlg* pane = GetPane(form)) pane->RemoveAllScripts(true);
}

void FormScriptsPanel::SetEnabled(QRNForm* form, bool enabled) {
  AttachedScriptsPanel* panel = AttachedScriptsPanel::Of(form);
  if (panel == nullptr) return;
  // Kept on the panel even while there is no pane; OnInitDialog applies it to the pane it makes.
  panel->SetScriptsPanelEnabled(enabled);
  if (ListDlg* pane = GetPane(form)) pane->SetEditable(enabled);
}

}  // namespace MRScript
