/*
 * Moves a package's three fragments and its script list between dialog panels and the fragment
 * script map of the VM. The panels are made on first request and kept in the package's panel
 * holder. LoadFragmentPanels fills them from the map, SetUpFragmentPage gives them windows, and
 * CommitFragmentPanels writes their contents back. Comparing, committing and test compiling all
 * read the fragments through PanelFragments, which mixes pane contents with stored records.
 */
#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"

#include <cstdio>

#include "Mondrel/QRNForms/AI/PackageFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/AI/PackageFragmentUIHandler.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/QRNPackage.h"

namespace {

using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;

// The begin, end and change fragments as the panes hold them, as functions
// of the script the map names now: a pane never made keeps the stored
// fragment; index override (when not -1) takes text instead of its pane's,
// in a copy of the pane's record or, with makeNew, in a new fragment the map adds.
void PanelFragments(QRNPackage* package, bool makeNew, FragmentPointer (&out)[3], int override = -1,
                    const std::string& text = std::string()) {
  // Without a VM the stored fragments are null and the name is empty, so only the panes count and
  // no record is moved to another script.
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  FragmentPointer stored[3];
  if (vm != nullptr) vm->GetFragmentScriptMap().GetPackageFragments(package->GetFormID(), stored[0], stored[1], stored[2]);
  const std::string name = vm != nullptr ? vm->GetFragmentScriptMap().GetScriptName(package->GetFormID()) : std::string();
  for (int index = 0; index < 3; ++index) {
    // Only the overridden index may make its pane here; the others are looked up without creating
    // anything, so a comparison leaves unmade panes unmade.
    MRScript::FragmentDlg* pane = index == override ? PackageFragmentPanels::GetFragmentPanel(package, index)
                                                    : PackageFragmentPanels::PaneIfMade(package, index);
    out[index] = stored[index];
    if (pane != nullptr) pane->GetFragmentText(out[index]);
    if (index == override) {
      FragmentPointer base = out[index];
      out[index] = FragmentPointer();
      // Empty text means no fragment at this index: the slot stays null.
      if (text.empty()) continue;
      // The base can still be null afterwards, for instance without a VM; the text then goes into
      // a blank record.
      if (!base && makeNew && vm != nullptr) vm->GetFragmentScriptMap().AddFragment(package->GetFormID(), base);
      // Records others hold are never changed: the text goes into a copy.
      out[index] = FragmentPointer(base ? new MRScript::FragmentScriptInfo(*base)
                                        : new MRScript::FragmentScriptInfo(std::string(), std::string(), true));
      out[index]->SetCode(text);
      out[index]->sourceLoaded = 1;
    }
    // A record made before the script had its name becomes a function of it.
    if (out[index] && !name.empty() && !MRScript::SameText(out[index]->scriptName, name)) {
      out[index] = MRScript::FragmentScriptInfo::Retargeted(*out[index], name);
    }
  }
}

}  // namespace

// Makes the holder as a side effect, so callers that must not create one test GetPanelHolder
// first. The cast is unchecked: a package's holder must be a PackageFragmentPanels.
PackageFragmentPanels* PackageFragmentPanels::Get(QRNPackage* package) {
  if (package->GetPanelHolder() == nullptr) package->SetPanelHolder(new PackageFragmentPanels);
  return static_cast<PackageFragmentPanels*>(package->GetPanelHolder());
}

// Gives null for an index outside 0 to 2, unlike GetFragmentPanel, which maps it to pane 0.
MRScript::FragmentDlg* PackageFragmentPanels::PaneIfMade(QRNPackage* package, int index) {
  if (package->GetPanelHolder() == nullptr || index < 0 || index >= 3) return nullptr;
  return Get(package)->m_fragments[index];
}

MRScript::FragmentDlg* PackageFragmentPanels::GetFragmentPanel(QRNPackage* package, int index) {
  PackageFragmentPanels* panels = Get(package);
  // Taken by reference so that a new pane lands in the holder's slot, which keeps it alive for the
  // raw pointer returned.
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

// Asks the panes, not the map, and makes missing ones on the way. It stops at the first fragment
// found, so a fragment in pane 0 leaves panes 1 and 2 untouched.
bool PackageFragmentPanels::HasFragments(QRNPackage* package) {
  for (int index = 0; index < 3; ++index) {
    FragmentPointer fragment;
    GetFragmentPanel(package, index)->GetFragmentText(fragment);
    if (fragment) return true;
  }
  return false;
}

std::string PackageFragmentPanels::EnsureFragmentScriptName(QRNPackage* package) {
  return MRScript::FragmentEntryWatch::EnsureScriptName(package->GetFormID());
}

void PackageFragmentPanels::LoadFragmentPanels(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  FragmentPointer stored[3];
  vm->GetFragmentScriptMap().GetPackageFragments(package->GetFormID(), stored[0], stored[1], stored[2]);
  for (int index = 0; index < 3; ++index) GetFragmentPanel(package, index)->SetFragmentText(stored[index]);
  GetScriptListPanel(package)->LoadScriptsFromForm(package->GetFormID());
  // Must come last: it reads the panes just filled and searches the list just loaded.
  ListFragmentScript(package);
}

void PackageFragmentPanels::ListFragmentScript(QRNPackage* package) {
  if (MondrelVM::GetSingletonOrNull() == nullptr || !HasFragments(package)) return;
  const std::string name = EnsureFragmentScriptName(package);
  if (name.empty()) return;
  MRScript::ListDlg* list = GetScriptListPanel(package);
  VLTMRModifiableBoundScript::Pointer entry;
  // An entry already listed is kept as it is, so running this on both load and commit adds no
  // second one.
  if (list->FindScript(name, entry)) return;
  list->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

void PackageFragmentPanels::SetUpFragmentPage(QRNPackage* package, HWND window) {
  // A window without a dialog form gets a read-only page: fragment text is locked and the script
  // list is not editable.
  const bool editable = QRNDialog::GetDialogForm(window) != nullptr;
  const uint16_t option = editable ? 0 : MRScript::EditDialogBase::kLockText;
  for (int index = 0; index < 3; ++index) {
    HWND placeholder = GetDlgItem(window, kFragmentPlaceholders[index]);
    // Index 1 is the end fragment. A package that can't complete shows the disabled placeholder in
    // its place, and no pane window is created for it here.
    if (index == 1 && !package->CanComplete()) {
      ShowWindow(placeholder, SW_SHOW);
      EnableWindow(placeholder, FALSE);
      continue;
    }
    NiPointer<MRScript::IFragmentUIHandler> handler = new PackageFragmentUIHandler(window, index);
    // The placeholder is hidden only once the pane exists, so a failed Create does not leave a
    // gap.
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

// Calls Destroy on the panels but keeps the objects in the holder, so a later SetUpFragmentPage
// reuses them. Testing the holder first avoids making one just to tear it down.
void PackageFragmentPanels::DestroyFragmentPanels(QRNPackage* package) {
  if (package->GetPanelHolder() == nullptr) return;
  PackageFragmentPanels* panels = Get(package);
  for (NiPointer<MRScript::FragmentDlg>& panel : panels->m_fragments) {
    if (panel != nullptr) panel->Destroy();
  }
  if (panels->m_scriptList != nullptr) panels->m_scriptList->Destroy();
}

bool PackageFragmentPanels::CommitFragmentPanels(QRNPackage* package, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return true;
  QRNForm* dialogForm = QRNDialog::GetDialogForm(window);
  const uint32_t formID = package->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // The three callbacks compare the panels with the map, store the fragments, and supply the
  // script list. Having no VM counts as success above, since there is nothing to commit to.
  return vm->CommitFormFragments(
      formID, dialogForm != nullptr ? dialogForm : package, window,
      [package, &map, formID] {
        FragmentPointer held[3];
        PanelFragments(package, false, held);
        return map.PackageFragmentsDiffer(formID, held[0], held[1], held[2]);
      },
      [package, &map, formID, window] {
        // The name has to exist before PanelFragments runs, because that reads it from the map to
        // retarget records carrying another script name.
        if (HasFragments(package)) EnsureFragmentScriptName(package);
        FragmentPointer held[3];
        PanelFragments(package, true, held);
        map.AssignPackageFragments(formID, held[0], held[1], held[2]);
        MRScript::FragmentEntryWatch::Kept(window);
      },
      [package] {
        // Adds the fragment script's entry before the list is handed over, so the commit receives
        // a list that includes it.
        ListFragmentScript(package);
        return GetScriptListPanel(package);
      });
}

// Test compiles the package as if the fragment at index held the text, without writing the text to
// the pane. With index 1, slot 1 is a copy carrying the text, while slots 0 and 2 come from their
// panes or the map. Empty text passes without compiling; a missing VM fails. The map can still
// change, since a script name may be assigned and a fragment added.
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

// Changes the map first and the panels only after that succeeds, so a failed rename leaves the
// list and panes on the old name. A package without fragments returns true with nothing renamed.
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
  // The old name is empty here when the script was only just created above.
  GetScriptListPanel(package)->ReplaceScript(old, name);
  for (int index = 0; index < 3; ++index) GetFragmentPanel(package, index)->UpdateFragmentText(name);
  return true;
}

// No panel holder means no panels that could differ, so the answer is false. The script list is
// consulted only when the fragments match the map, and only if it was ever made.
bool PackageFragmentPanels::ScriptsDiffer(QRNPackage* package) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || package == nullptr || package->GetPanelHolder() == nullptr) return false;
  PackageFragmentPanels* panels = Get(package);
  FragmentPointer held[3];
  PanelFragments(package, false, held);
  if (vm->GetFragmentScriptMap().PackageFragmentsDiffer(package->GetFormID(), held[0], held[1], held[2])) return true;
  return panels->m_scriptList != nullptr && panels->m_scriptList->UpdateFormScripts(package->GetFormID());
}
