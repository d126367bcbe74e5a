#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"

#include <cstdio>

#include "Mondrel/QRNForms/AI/PackageFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/AI/PackageFragmentUIHandler.h"
#include "Mondrel/Script/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/QRNPackage.h"

namespace {

// The panes' fragments by fragment ID (the event index), skipping skipIndex:
// a stored fragment keeps its name, a new one is named by the map.
MRScript::FragmentTable PanelFragments(QRNPackage* package, int skipIndex) {
  MRScript::FragmentTable table;
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return table;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  MRScript::FragmentTable stored;
  map.GetFragments(package->GetFormID(), stored);
  for (int index = 0; index < 3; ++index) {
    std::string text;
    if (index == skipIndex || !PackageFragmentPanels::GetFragmentPanel(package, index)->GetFragmentText(text)) continue;
    const auto found = stored.find(uint16_t(index));
    MRScript::FragmentEntry fragment = found != stored.end() ? found->second : map.AddFragment(package->GetFormID());
    fragment.SetCode(text);
    table[uint16_t(index)] = fragment;
  }
  return table;
}

}  // namespace

PackageFragmentPanels* PackageFragmentPanels::Get(QRNPackage* package) {
  if (package->GetPanelHolder() == nullptr) package->SetPanelHolder(new PackageFragmentPanels);
  return static_cast<PackageFragmentPanels*>(package->GetPanelHolder());
}

MRScript::FragmentDlg* PackageFragmentPanels::GetFragmentPanel(QRNPackage* package, int index) {
  PackageFragmentPanels* panels = Get(package);
  NiPointer<MRScript::FragmentDlg>& panel = panels->m_fragments[index >= 0 && index < 3 ? index : 0];
  if (panel == nullptr) panel = new MRScript::FragmentDlg(package->GetFormID());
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
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return {};
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  std::string name = map.GetScriptName(package->GetFormID());
  if (!name.empty()) return name;
  map.CreateFragmentScript(package->GetFormID(), "");
  return map.GetScriptName(package->GetFormID());
}

void PackageFragmentPanels::LoadFragmentPanels(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return;
  MRScript::FragmentTable stored;
  vm->GetFragmentScriptMap().GetFragments(package->GetFormID(), stored);
  for (int index = 0; index < 3; ++index) {
    const auto found = stored.find(uint16_t(index));
    GetFragmentPanel(package, index)->SetFragmentText(found != stored.end() ? &found->second.m_code : nullptr);
  }
  GetScriptListPanel(package)->LoadScriptsFromForm(package->GetFormID());
  ListFragmentScript(package);
}

void PackageFragmentPanels::ListFragmentScript(QRNPackage* package) {
  if (MondrelVM::GetSingleton() == nullptr || !HasFragments(package)) return;
  const std::string name = EnsureFragmentScriptName(package);
  if (name.empty()) return;
  MRScript::ListDlg* list = GetScriptListPanel(package);
  VLTMRModifiableBoundScript::Pointer entry;
  if (list->FindScript(name, entry)) return;
  list->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

void PackageFragmentPanels::SetUpFragmentPage(QRNPackage* package, HWND window) {
  const bool editable = QRNDialog::GetDialogForm(window) != nullptr;
  const uint32_t option = editable ? MRScript::FragmentDlg::kEditable : MRScript::FragmentDlg::kReadOnly;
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
  for (NiPointer<MRScript::FragmentDlg>& panel : panels->m_fragments) {
    if (panel != nullptr) panel->Destroy();
  }
  if (panels->m_scriptList != nullptr) panels->m_scriptList->Destroy();
}

void PackageFragmentPanels::CommitFragmentPanels(QRNPackage* package, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return;
  QRNForm* dialogForm = QRNDialog::GetDialogForm(window);
  vm->CommitFormFragments(
      package->GetFormID(), dialogForm != nullptr ? dialogForm : package, window,
      [package] { return PanelFragments(package, -1); }, [package] { EnsureFragmentScriptName(package); },
      [package] {
        ListFragmentScript(package);
        return GetScriptListPanel(package);
      });
}

bool PackageFragmentPanels::CheckFragment(QRNPackage* package, const std::string& text, int index,
                                          std::string& errors) {
  errors.clear();
  if (text.empty()) return true;
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return false;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  EnsureFragmentScriptName(package);
  MRScript::FragmentTable table = PanelFragments(package, index);
  MRScript::FragmentTable stored;
  map.GetFragments(package->GetFormID(), stored);
  const auto found = stored.find(uint16_t(index));
  MRScript::FragmentEntry fragment = found != stored.end() ? found->second : map.AddFragment(package->GetFormID());
  fragment.SetCode(text);
  table[uint16_t(index)] = fragment;
  return map.TestCompileFragments(package->GetFormID(), table, errors);
}

bool PackageFragmentPanels::ChangeFragmentScript(QRNPackage* package, const std::string& name) {
  if (!HasFragments(package)) return true;
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr) return false;
  const std::string old = vm->GetFragmentScriptMap().GetScriptName(package->GetFormID());
  if (!vm->GetFragmentScriptMap().SetFragmentScript(package->GetFormID(), name)) return false;
  GetScriptListPanel(package)->ReplaceScript(old, name);
  for (int index = 0; index < 3; ++index) GetFragmentPanel(package, index)->UpdateFragmentText(name);
  return true;
}

bool PackageFragmentPanels::ScriptsDiffer(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingleton();
  if (vm == nullptr || package == nullptr || package->GetPanelHolder() == nullptr) return false;
  PackageFragmentPanels* panels = Get(package);
  MRScript::FragmentTable stored;
  vm->GetFragmentScriptMap().GetFragments(package->GetFormID(), stored);
  // Panes never made hold what is stored.
  for (int index = 0; index < 3; ++index) {
    if (panels->m_fragments[index] == nullptr) continue;
    std::string text;
    const bool holds = panels->m_fragments[index]->GetFragmentText(text);
    const auto found = stored.find(uint16_t(index));
    const bool isStored = found != stored.end() && !found->second.m_code.empty();
    if (holds != isStored || (holds && found->second.m_code != text)) return true;
  }
  return panels->m_scriptList != nullptr && panels->m_scriptList->UpdateFormScripts(package->GetFormID());
}

bool PackageFragmentPanels::HandleMessage(QRNPackage* package, HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  if (package->GetPanelHolder() == nullptr) return false;
  PackageFragmentPanels* panels = Get(package);
  for (NiPointer<MRScript::FragmentDlg>& panel : panels->m_fragments) {
    if (panel != nullptr && panel->HandleMessage(window, message, wParam, lParam)) return true;
  }
  return panels->m_scriptList != nullptr && panels->m_scriptList->HandleMessage(window, message, wParam, lParam);
}
