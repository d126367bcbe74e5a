// The topic info dialog's script panes: the begin and end fragment panes and
// the attached-scripts pane, held by the working copy through its panel
// slots until the dialog closes, and the commit of their contents on OK.

#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"

#include "Mondrel/QRNForms/Dialogue/TopicFragmentUIHandler.h"
#include "Mondrel/QRNForms/Dialogue/TopicInfoFragmentRemoveCheckFunctor.h"
#include "Mondrel/Script/EditorPaneHolder.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentEntryWatch.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

namespace {

using InfoFragment = MRScript::FragmentScriptInfo::Pointer;

// The position in this array is the pane index used throughout: 0 begin fragment, 1 end fragment,
// 2 attached scripts. PanelIfMade looks slots up by it, so reordering the entries would make its
// callers cast a pane to the wrong class.
constexpr QRNTopicInfo::Panel kInfoPanels[3] = {QRNTopicInfo::kBeginFragmentPanel, QRNTopicInfo::kEndFragmentPanel,
                                                 QRNTopicInfo::kScriptPanel};
// Parallel to the first two entries of kInfoPanels, so one loop index picks both a pane and its
// placeholder.
constexpr int kInfoFragmentPlaceholders[2] = {QRNTopicInfoEditor::kBeginFragmentPlaceholder,
                                              QRNTopicInfoEditor::kEndFragmentPlaceholder};

// Only for index 0 or 1: slot 2 holds a ListDlg, for which this cast would be wrong. Null when the
// pane was never made.
MRScript::FragmentDlg* InfoFragmentPane(const QRNTopicInfo* info, int index) {
  return static_cast<MRScript::FragmentDlg*>(QRNTopicInfoEditor::PanelIfMade(info, index));
}

// The begin and end fragments as the panes hold them: a pane never made
// keeps the stored fragment; index override (when not -1) takes text, as a
// function of the info's fragment script (made when the pane has none).
void InfoPanelFragments(QRNTopicInfo* info, InfoFragment (&out)[2], int override = -1,
                        const std::string& text = std::string()) {
  InfoFragment stored[2];
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm != nullptr) vm->GetFragmentScriptMap().GetTopicInfoFragments(info->GetFormID(), stored[0], stored[1]);
  for (int index = 0; index < 2; ++index) {
    // Only the override index makes its pane; the other is merely looked up, so a test compile of
    // one fragment does not create the second pane.
    MRScript::FragmentDlg* pane = index == override ? QRNTopicInfoEditor::GetFragmentPanel(info, index)
                                                    : InfoFragmentPane(info, index);
    if (pane == nullptr) {
      out[index] = stored[index];
      continue;
    }
    pane->GetFragmentText(out[index]);
    if (index != override) continue;
    // Empty text means the fragment is left out altogether, rather than kept as a function without
    // code.
    if (text.empty()) {
      out[index] = InfoFragment();
      continue;
    }
    if (!out[index] && vm != nullptr) vm->GetFragmentScriptMap().AddFragment(info->GetFormID(), out[index]);
    if (!out[index]) continue;
    // Records others hold are never changed: the text goes into a copy.
    InfoFragment compiled(new MRScript::FragmentScriptInfo(*out[index]));
    compiled->SetCode(text);
    compiled->sourceLoaded = 1;
    out[index] = compiled;
  }
}

// The panes' fragments as functions of the script the map names now.
void RetargetInfoFragments(QRNTopicInfo* info, InfoFragment (&held)[2]) {
  // Fragments read from a pane may still carry an earlier script name. With a fragment naming "A"
  // while the map says "B", its array slot gets a record retargeted to "B"; fragments already
  // matching and empty slots stay as they are.
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  const std::string name = vm->GetFragmentScriptMap().GetScriptName(info->GetFormID());
  for (InfoFragment& fragment : held) {
    if (fragment && !MRScript::SameText(fragment->scriptName, name)) {
      fragment = MRScript::FragmentScriptInfo::Retargeted(*fragment, name);
    }
  }
}

std::string EnsureInfoFragmentScriptName(QRNTopicInfo* info) {
  return MRScript::FragmentEntryWatch::EnsureScriptName(info->GetFormID());
}

}  // namespace

// An index outside 0 to 2 or a null info gives null. The cast relies on these slots holding
// nothing but EditorPaneHolder objects, which is what GetFragmentPanel and GetScriptPanel put
// there.
NiRefObject* QRNTopicInfoEditor::PanelIfMade(const QRNTopicInfo* info, int index) {
  if (info == nullptr || index < 0 || index > 2) return nullptr;
  auto* holder = static_cast<EditorPaneHolder*>(info->GetPanel(kInfoPanels[index]));
  return holder != nullptr ? holder->GetPane() : nullptr;
}

// Any index but 1 means the begin pane, so 2 also yields slot 0 and never the scripts pane.
MRScript::FragmentDlg* QRNTopicInfoEditor::GetFragmentPanel(QRNTopicInfo* info, int index) {
  const int slot = index == 1 ? 1 : 0;
  if (MRScript::FragmentDlg* pane = InfoFragmentPane(info, slot)) return pane;
  auto* pane = new MRScript::FragmentDlg(info->GetFormID());
  info->SetPanel(kInfoPanels[slot], new EditorPaneHolder(pane));
  return pane;
}

MRScript::ListDlg* QRNTopicInfoEditor::GetScriptPanel(QRNTopicInfo* info) {
  if (auto* pane = static_cast<MRScript::ListDlg*>(PanelIfMade(info, 2))) return pane;
  auto* pane = new MRScript::ListDlg(new TopicInfoInternal::FragmentRemoveCheckFunctor(info));
  info->SetPanel(QRNTopicInfo::kScriptPanel, new EditorPaneHolder(pane));
  return pane;
}

// Asks the panes alone. An info with stored fragments whose panes were not made gives false here,
// while StoreHasFragments looks at the stored side.
bool QRNTopicInfoEditor::HasFragments(QRNTopicInfo* info) {
  for (int index = 0; index < 2; ++index) {
    InfoFragment fragment;
    MRScript::FragmentDlg* pane = InfoFragmentPane(info, index);
    if (pane != nullptr) pane->GetFragmentText(fragment);
    if (fragment) return true;
  }
  return false;
}

// The fragment test comes before the name is ensured, so an info without fragments gets no script
// name. The lookup in the list makes repeated calls harmless: a script already listed is not added
// twice.
void QRNTopicInfoEditor::EnsureFragmentScriptAttached(QRNTopicInfo* info) {
  if (MondrelVM::GetSingletonOrNull() == nullptr || !HasFragments(info)) return;
  const std::string name = EnsureInfoFragmentScriptName(info);
  if (name.empty()) return;
  MRScript::ListDlg* list = GetScriptPanel(info);
  VLTMRModifiableBoundScript::Pointer entry;
  if (list->FindScript(name, entry)) return;
  list->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), 0));
}

void QRNTopicInfoEditor::SetupScriptPanels(QRNTopicInfo* info, HWND window) {
  InfoFragment stored[2];
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    vm->GetFragmentScriptMap().GetTopicInfoFragments(info->GetFormID(), stored[0], stored[1]);
  }
  // The panes make the info's entry in the map as code is typed; a dialog closed without OK takes it away.
  MRScript::FragmentEntryWatch::Opened(window, info->GetFormID());
  const bool editable = QRNDialog::GetDialogForm(window) != nullptr;
  const uint16_t option = editable ? 0 : MRScript::EditDialogBase::kLockText;
  for (int index = 0; index < 2; ++index) {
    MRScript::FragmentDlg* pane = GetFragmentPanel(info, index);
    // Filled even when the window lacks the placeholder, because InfoPanelFragments prefers a made
    // pane over the stored fragment; a pane left blank would read as a removed fragment.
    pane->SetFragmentText(stored[index]);
    HWND placeholder = GetDlgItem(window, kInfoFragmentPlaceholders[index]);
    if (placeholder == nullptr) continue;
    NiPointer<MRScript::IFragmentUIHandler> handler = new TopicFragmentUIHandler(window, index);
    // The placeholder is hidden only once the pane's window exists, so it stays visible if
    // creation fails.
    if (pane->Create(window, kInfoFragmentPlaceholders[index], option, handler)) ShowWindow(placeholder, SW_HIDE);
  }
  MRScript::ListDlg* list = GetScriptPanel(info);
  list->LoadScriptsFromForm(info->GetFormID());
  if (HWND placeholder = GetDlgItem(window, kScriptListPlaceholder)) {
    ShowWindow(placeholder, SW_HIDE);
    list->Create(window, kScriptListPlaceholder);
    list->SetEditable(editable);
    list->Show(true);
    list->UpdateButtons();
  }
  // Has to come last: it reads the fragments from the filled panes and searches the list loaded
  // from the form.
  EnsureFragmentScriptAttached(info);
}

// Supplies CommitFormFragments with three callbacks: whether the fragments differ from the stored
// ones, how to store them, and which list holds the attached scripts. Without a VM there is
// nothing to commit and OK may go on.
bool QRNTopicInfoEditor::ApplyScriptChanges(QRNTopicInfo* info, QRNForm* dialogForm, HWND window) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return true;
  const uint32_t formID = info->GetFormID();
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  return vm->CommitFormFragments(
      formID, dialogForm != nullptr ? dialogForm : info, window,
      [info, &map, formID] {
        InfoFragment held[2];
        InfoPanelFragments(info, held);
        return map.TopicInfoFragmentsDiffer(formID, held[0], held[1]);
      },
      [info, &map, formID, window] {
        // The name is ensured first because RetargetInfoFragments reads it from the map just
        // before the fragments are assigned.
        if (HasFragments(info)) EnsureInfoFragmentScriptName(info);
        InfoFragment held[2];
        InfoPanelFragments(info, held);
        RetargetInfoFragments(info, held);
        map.AssignTopicInfoFragments(formID, held[0], held[1]);
        // Counterpart of Opened in SetupScriptPanels: once the fragments are assigned, closing the
        // window must not take the map entry away.
        MRScript::FragmentEntryWatch::Kept(window);
      },
      [info] {
        EnsureFragmentScriptAttached(info);
        return GetScriptPanel(info);
      });
}

// Compiles without assigning anything to the map's fragments. With index 1, held[1] is a copy
// carrying text, while held[0] comes from the begin pane, or from the store if that pane was never
// made. Without a VM it returns false with error left empty.
bool QRNTopicInfoEditor::SetFragmentSource(QRNTopicInfo* info, const char* text, int index, std::string& error) {
  error.clear();
  if (text == nullptr || text[0] == '\0') return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  EnsureInfoFragmentScriptName(info);
  InfoFragment held[2];
  InfoPanelFragments(info, held, index == 1 ? 1 : 0, text);
  RetargetInfoFragments(info, held);
  return vm->GetFragmentScriptMap().TestCompileTopicInfoFragments(info->GetFormID(), held[0], held[1], error);
}

bool QRNTopicInfoEditor::RenameFragmentScript(QRNTopicInfo* info, const char* newName) {
  if (!HasFragments(info)) return true;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || newName == nullptr) return false;
  MRScript::FragmentScriptMap& map = vm->GetFragmentScriptMap();
  // Read before the map changes, since the scripts pane needs the old name to find the entry to
  // replace. The panes are touched only after the map accepted the new name, so a failure leaves
  // them as they were.
  const std::string old = map.GetScriptName(info->GetFormID());
  if (old.empty()) {
    MRScript::FragmentScriptMap::DataPointer created;
    map.CreateFragmentScript(info->GetFormID(), newName, created);
    if (!created) return false;
  } else if (!map.RenameFragmentScript(info->GetFormID(), newName)) {
    return false;
  }
  GetScriptPanel(info)->ReplaceScript(old, newName);
  for (int index = 0; index < 2; ++index) GetFragmentPanel(info, index)->UpdateFragmentText(newName);
  return true;
}

bool QRNTopicInfoEditor::FragmentsMatch(const QRNTopicInfo* first, const QRNTopicInfo* second) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || first == nullptr || second == nullptr) return true;
  // Picks the info whose panes are examined: second only when it is temporary and first is not,
  // otherwise first. The panes are then compared with what is stored under its form ID; the other
  // info's contents are not read.
  auto* edited = const_cast<QRNTopicInfo*>(first->IsTemporary() || !second->IsTemporary() ? first : second);
  const bool anyPane = PanelIfMade(edited, 0) != nullptr || PanelIfMade(edited, 1) != nullptr;
  if (anyPane) {
    InfoFragment held[2];
    InfoPanelFragments(edited, held);
    if (vm->GetFragmentScriptMap().TopicInfoFragmentsDiffer(edited->GetFormID(), held[0], held[1])) return false;
  }
  auto* scripts = static_cast<MRScript::ListDlg*>(PanelIfMade(edited, 2));
  // A scripts pane never made counts as unchanged; otherwise a true result from UpdateFormScripts
  // means a difference.
  return scripts == nullptr || !scripts->UpdateFormScripts(edited->GetFormID());
}

bool QRNTopicInfoEditor::StoreHasFragments(const QRNTopicInfo* info) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || info == nullptr) return false;
  InfoFragment begin;
  InfoFragment end;
  if (!vm->GetFragmentScriptMap().GetTopicInfoFragments(info->GetFormID(), begin, end)) return false;
  // A record alone is not enough; its present flag must be set too. One such fragment, begin or
  // end, suffices.
  return (begin && begin->present != 0) || (end && end->present != 0);
}

// The windows are destroyed before the slots are cleared because the panes are found through those
// slots. Afterwards PanelIfMade gives null, and the getters would build new, blank panes.
void QRNTopicInfoEditor::ReleaseScriptPanels(QRNTopicInfo* info) {
  for (int index = 0; index < 2; ++index) {
    if (MRScript::FragmentDlg* pane = InfoFragmentPane(info, index)) pane->Destroy();
  }
  if (auto* scripts = static_cast<MRScript::ListDlg*>(PanelIfMade(info, 2))) scripts->Destroy();
  for (QRNTopicInfo::Panel panel : kInfoPanels) info->SetPanel(panel, nullptr);
}
