#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"

#include <cstdio>

#include "Mondrel/QRNForms/AI/PackageFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/AI/PackageFragmentUIHandler.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/QRNPackage.h"

namespace {

using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;

// The begin, end and change fragments as the panes hold them: a pane never
// made keeps the stored fragment; index override (when not -1) takes text
// instead of its pane's. New fragments are added to the map with makeNew.
void PanelFragments(QRNPackage* package, bool makeNew, FragmentPointer (&out)[3], int override = -1,
                    const std::string& text = std::string()) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  FragmentPointer stored[3];
  if (vm != nullptr) vm->GetFragmentScriptMap().GetPackageFragments(package->GetFormID(), stored[0], stored[1], stored[2]);
  for (int index = 0; index < 3; ++index) {
    if (index == override) {
      out[index] = PackageFragmentPanels::GetFragmentPanel(package, index)->GetFragment(stored[index], makeNew, &text);
    } else if (MRScript::FragmentTextPane* pane = PackageFragmentPanels::PaneIfMade(package, index)) {
      out[index] = pane->GetFragment(stored[index], makeNew);
    } else {
      out[index] = stored[index];
    }
  }
}

}  // namespace

PackageFragmentPanels* PackageFragmentPanels::Get(QRNPackage* package) {
  if (package->GetPanelHolder() == nullptr) package->SetPanelHolder(new PackageFragmentPanels);
  return static_cast<PackageFragmentPanels*>(package->GetPanelHolder());
}

MRScript::FragmentTextPane* PackageFragmentPanels::PaneIfMade(QRNPackage* package, int index) {
  if (package->GetPanelHolder() == nullptr || index < 0 || index >= 3) return nullptr;
  return Get(package)->m_fragments[index];
}

MRScript::FragmentTextPane* PackageFragmentPanels::GetFragmentPanel(QRNPackage* package, int index) {
  PackageFragmentPanels* panels = Get(package);
  NiPointer<MRScript::FragmentTextPane>& panel = panels->m_fragments[index >= 0 && index < 3 ? index : 0];
  if (panel == nullptr) panel = new MRScript::FragmentTextPane(package->GetFormID());
  return panel;
}

MRScript::ListDlg* PackageFragmentPanels::GetScriptListPanel(QRNPackage* package) {
  PackageFragmentPanels* panels = Get(package);
  if (panels->m_scriptList == nullptr) {
    panels->m_scriptList = new MRScript::ListDlg(new PackageInternal::FragmentRemoveCheckFunctor(package));
  }
  return panels->m_scriptList;
}

bool PackageFragmentPanels::HasFragments(QRNPackage* package) {
  for (int index = 0; index < 3; ++index) {
    std::string text;
    if (GetFragmentPanel(package, index)->GetFragmentText(text)) return true;
  }
  return false;
}

std::string PackageFragmentPanels::EnsureFragmentScriptName(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return {};
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  std::string name = map.GetScriptName(package->GetFormID());
  if (!name.empty()) return name;
  MRScript::FragmentScriptMap::DataPointer created;
  map.CreateFragmentScript(package->GetFormID(), "", created);
  return map.GetScriptName(package->GetFormID());
}

void PackageFragmentPanels::LoadFragmentPanels(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  FragmentPointer stored[3];
  vm->GetFragmentScriptMap().GetPackageFragments(package->GetFormID(), stored[0], stored[1], stored[2]);
  for (int index = 0; index < 3; ++index) {
    const bool shown = stored[index] && stored[index]->present != 0;
    GetFragmentPanel(package, index)->SetFragmentText(shown ? &stored[index]->code : nullptr);
  }
  GetScriptListPanel(package)->LoadScriptsFromForm(package->GetFormID());
  ListFragmentScript(package);
}

void PackageFragmentPanels::ListFragmentScript(QRNPackage* package) {
  if (MondrelVM::GetSingletonOrNull() == nullptr || !HasFragments(package)) return;
  const std::string name = EnsureFragmentScriptName(package);
  if (name.empty()) return;
  MRScript::ListDlg* list = GetScriptListPanel(package);
  VLTMRModifiableBoundScript::Pointer entry;
  if (list->FindScript(name, entry)) return;
  list->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

void PackageFragmentPanels::SetUpFragmentPage(QRNPackage* package, HWND window) {
  const bool editable = QRNDialog::GetDialogForm(window) != nullptr;
  const uint32_t option = editable ? MRScript::FragmentTextPane::kEditable : MRScript::FragmentTextPane::kReadOnly;
  for (int index = 0; index < 3; ++index) {
    HWND placeholder = GetDlgItem(window, kFragmentPlaceholders[index]);
    if (index == 1 && !package->CanComplete()) {
      ShowWindow(placeholder, SW_SHOW);
      EnableWindow(placeholder, FALSE);
      continue;
    }
    NiPointer<MRScript::IFragmentUIHandler> handler = new PackageFragmentUIHandler(window, index);
    if (GetFragmentPanel(package, index)->Create(window, kFragmentPlaceholders[index], option, handler)) {
      ShowWindow(placeholder, SW_HIDE);
    }
  }
  ShowWindow(GetDlgItem(window, kScriptListPlaceholder), SW_HIDE);
  MRScript::ListDlg* list = GetScriptListPanel(package);
  list->Create(window, kScriptListPlaceholder);
  list->SetEditable(editable);
  list->Show(true);
  list->UpdateButtons();
}

void PackageFragmentPanels::DestroyFragmentPanels(QRNPackage* package) {
  if (package->GetPanelHolder() == nullptr) return;
  PackageFragmentPanels* panels = Get(package);
  for (NiPointer<MRScript::FragmentTextPane>& panel : panels->m_fragments) {
    if (panel != nullptr) panel->Destroy();
  }
  if (panels->m_scriptList != nullptr) panels->m_scriptList->Destroy();
}

void PackageFragmentPanels::CommitFragmentPanels(QRNPackage* package, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  QRNForm* dialogForm = QRNDialog::GetDialogForm(window);
  const uint32_t formID = package->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  vm->CommitFormFragments(
      formID, dialogForm != nullptr ? dialogForm : package, window,
      [package, &map, formID] {
        FragmentPointer held[3];
        PanelFragments(package, false, held);
        return map.PackageFragmentsDiffer(formID, held[0], held[1], held[2]);
      },
      [package, &map, formID] {
        if (HasFragments(package)) EnsureFragmentScriptName(package);
        FragmentPointer held[3];
        PanelFragments(package, true, held);
        map.AssignPackageFragments(formID, held[0], held[1], held[2]);
      },
      [package] {
        ListFragmentScript(package);
        return GetScriptListPanel(package);
      });
}

bool PackageFragmentPanels::CheckFragment(QRNPackage* package, const std::string& text, int index,
                                          std::string& errors) {
  errors.clear();
  if (text.empty()) return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  EnsureFragmentScriptName(package);
  FragmentPointer held[3];
  PanelFragments(package, true, held, index, text);
  return vm->GetFragmentScriptMap().TestCompilePackageFragments(package->GetFormID(), held[0], held[1], held[2],
                                                                errors);
}

bool PackageFragmentPanels::ChangeFragmentScript(QRNPackage* package, const std::string& name) {
  if (!HasFragments(package)) return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  const std::string old = map.GetScriptName(package->GetFormID());
  if (old.empty()) {
    // Fragments not stored yet take the name as their script's first.
    MRScript::FragmentScriptMap::DataPointer created;
    map.CreateFragmentScript(package->GetFormID(), name, created);
    if (!created) return false;
  } else if (!map.RenameFragmentScript(package->GetFormID(), name)) {
    return false;
  }
  GetScriptListPanel(package)->ReplaceScript(old, name);
  for (int index = 0; index < 3; ++index) GetFragmentPanel(package, index)->UpdateFragmentText(name);
  return true;
}

bool PackageFragmentPanels::ScriptsDiffer(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || package == nullptr || package->GetPanelHolder() == nullptr) return false;
  PackageFragmentPanels* panels = Get(package);
  FragmentPointer held[3];
  PanelFragments(package, false, held);
  if (vm->GetFragmentScriptMap().PackageFragmentsDiffer(package->GetFormID(), held[0], held[1], held[2])) return true;
  return panels->m_scriptList != nullptr && panels->m_scriptList->UpdateFormScripts(package->GetFormID());
}

bool PackageFragmentPanels::HandleMessage(QRNPackage* package, HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  if (package->GetPanelHolder() == nullptr) return false;
  PackageFragmentPanels* panels = Get(package);
  for (NiPointer<MRScript::FragmentTextPane>& panel : panels->m_fragments) {
    if (panel != nullptr && panel->HandleMessage(window, message, wParam, lParam)) return true;
  }
  return false;
}
