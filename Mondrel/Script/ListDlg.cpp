/*
 * Runs the attached-scripts pane: a list of script entries with buttons and a popup menu for
 * adding, removing and editing them. Loading fills m_scripts from the merged bindings of a form or
 * alias and m_parents from its base object; property edits and removals change only these entries,
 * and the Apply calls write them back through the bind policy. List rows lead back to entries by
 * their text, the script name, so m_scripts must change before the rows do. Messages enter at
 * DialogProc, and UpdateControls brings buttons and menu in line with the selection.
 */
#include "Mondrel/Script/ListDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/Script/ChooseScriptDlg.h"
#include "Mondrel/Script/EditDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/PropertiesDlg.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/ScriptUIHandler.h"
#include "Mondrel/Script/SourceScripts.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/EditorTimer.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Process.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXScript/BoundScriptPair.h"
#include "QXScript/ObjectBindPolicy.h"

#ifndef LVGIT_UNFOLDED
#define LVGIT_UNFOLDED 0x0001
#endif

namespace MRScript {

namespace {

using ScriptEntry = VLTMRModifiableBoundScript::Pointer;
using Status = QXScript::ObjectBindPolicy::Status;

// Lets GetScriptHandle cast a form to QRNQuest; it has to equal the quest form type.
constexpr uint32_t kPaneQuestFormType = 77;
// 136 is HandlePolicy::kTypeAnyAlias, under which GetHandleForObject reads its pointer as a
// VLTBaseAlias.
constexpr uint32_t kPaneAliasObjectKind = 136;
constexpr const char* kPaneStatePrefix = "状态：";

// An exact, case-sensitive comparison; a null entry has no name and matches nothing.
bool PaneIsNamed(const ScriptEntry& entry, const std::string& name) { return entry && name == entry->GetScriptName().c_str(); }

bool PaneHasValues(const ScriptEntry& entry) { return entry && entry->GetInner() && entry->GetInner()->GetPropertyCount() != 0; }

// A new entry of that name and state holding source's property values (none without source).
ScriptEntry PaneMakeEntry(const QXFixedString& name, int32_t state, const QXScriptBoundScript* source) {
  QXScriptBoundScript::Pointer script;
  if (source != nullptr) {
    QXScriptBoundScript::CreateRenamed(script, name, state, *source);
  } else {
    QXScriptBoundScript::CreateEmpty(script, name, state);
  }
  return ScriptEntry(new VLTMRModifiableBoundScript(script));
}

ScriptEntry PaneClone(const ScriptEntry& entry) {
  // A null entry or one without an inner script comes back as it is, so the result is then shared
  // and not a copy.
  if (!entry || !entry->GetInner()) return entry;
  return VLTMRModifiableBoundScript::CopyOf(*entry->GetInner());
}

// One entry per merged record: the record's name and state, the merged values.
void PaneEntriesOf(QXScript::ObjectHandle handle, std::vector<ScriptEntry>& entries) {
  entries.clear();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Without a VM the list ends up empty, not as it was.
  if (vm == nullptr) return;
  QXScript::ObjectBindPolicy::PairList pairs;
  vm->GetBindPolicy().GetMergedScripts(handle, true, pairs);
  for (uint32_t i = 0; i < pairs.GetSize(); ++i) {
    const QXScript::BoundScriptPair& pair = pairs[i];
    QXScriptBoundScript::Pointer merged;
    // The merge wants a script in first place: with only m_second set, that one moves to the front
    // and the second operand is null.
    QXScriptBoundScript::CreateMerged(merged, pair.m_first.Get() != nullptr ? pair.m_first.Get() : pair.m_second.Get(),
                                      pair.m_first.Get() != nullptr ? pair.m_second.Get() : nullptr);
    entries.push_back(PaneMakeEntry(pair.GetScriptName(), pair.GetStatus(), merged.Get()));
  }
}

QXScript::ObjectBindPolicy::ScriptList PaneClonesOf(const std::vector<ScriptEntry>& entries) {
  QXScript::ObjectBindPolicy::ScriptList scripts;
  for (const ScriptEntry& entry : entries) {
    // Null entries are left out, so the result can be shorter than the pane's list.
    if (!entry || !entry->GetInner()) continue;
    QXScriptBoundScript::Pointer clone;
    // Clones keep the bind policy from holding the scripts the pane goes on editing.
    QXScriptBoundScript::Clone(clone, *entry->GetInner());
    scripts.Add(clone);
  }
  return scripts;
}

bool PaneHasConditionalFlag(MondrelVM& vm, const char* name) {
  QXScriptObjectTypeInfo::Pointer type = vm.GetScriptObjectType(name);
  // A type that the VM does not give counts as not conditional.
  return type && type->HasUserFlag(QXFixedString("conditional"), false);
}

int32_t PaneIntSetting(bool preference, const char* name, int32_t fallback) {
  // preference picks the collection, the user's preferences or the general settings; the fallback
  // counts only when the setting is missing, not when it is 0.
  const Setting* setting = preference ? INIPrefSettingCollection::GetSingleton()->Find(name)
                                      : INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetInt() : fallback;
}

// A colour from its three settings, read on first use and kept until exit.
COLORREF PaneMyFormColour() {
  // Without the three settings this is RGB(0, 120, 0), a dark green.
  static const COLORREF colour = RGB(PaneIntSetting(false, "iTextColorMyFormR:General", 0),
                                     PaneIntSetting(false, "iTextColorMyFormG:General", 120),
                                     PaneIntSetting(false, "iTextColorMyFormB:General", 0));
  return colour;
}

COLORREF PaneLockedFormColour() {
  static const COLORREF colour = RGB(PaneIntSetting(false, "iTextColorLockedFormR:General", 255),
                                     PaneIntSetting(false, "iTextColorLockedFormG:General", 0),
                                     PaneIntSetting(false, "iTextColorLockedFormB:General", 0));
  return colour;
}

std::string PaneSourceFileName(const std::string& name) { return name + ".osc"; }

// The tip into the list's buffer: after the item's text when the list gave it, else alone; cut to fit.
void PaneWriteInfoTip(NMLVGETINFOTIPA& tip, const std::string& text) {
  if (tip.pszText == nullptr || tip.cchTextMax <= 0) return;
  std::string whole = (tip.dwFlags & LVGIT_UNFOLDED) == 0 ? std::string(tip.pszText) + "\n" + text : text;
  // One character is held back for the terminator: with cchTextMax 10, at most 9 characters stay,
  // and the copy below writes 10 bytes.
  const size_t room = size_t(tip.cchTextMax) - 1;
  if (whole.size() > room) whole.resize(room);
  std::memcpy(tip.pszText, whole.c_str(), whole.size() + 1);
}

// The drop messages carry a raw pointer, which means nothing in another process, so windows of
// other processes are refused.
bool PaneSameProcess(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return window != nullptr && process == GetCurrentProcessId();
}

}  // namespace

QXScript::ObjectHandle GetScriptHandle(uint32_t formID, int32_t aliasIndex) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return HandlePolicy::kEmptyHandle;
  QRNForm* form = QRNForm::LookupByID(formID);
  if (form == nullptr) return vm->GetHandlePolicy().GetEmptyHandle();
  // -1 stands for the form itself; other values are alias IDs and need a quest.
  if (aliasIndex == -1) return vm->GetHandlePolicy().GetHandleForObject(form->GetFormType(), form);
  if (form->GetFormType() != kPaneQuestFormType) return vm->GetHandlePolicy().GetEmptyHandle();
  VLTBaseAlias* alias = static_cast<QRNQuest*>(form)->GetAliasByID(aliasIndex);
  if (alias != nullptr) return vm->GetHandlePolicy().GetHandleForObject(kPaneAliasObjectKind, alias);
  // An alias made in an open quest window is not on the quest until its OK;
  // its handle is made from the IDs as the handle policy makes alias handles,
  // so that the scripts given to it are not lost.
  return QXScript::ObjectHandle(uint16_t(aliasIndex)) << 32 | formID;
}

bool DropTargetWantsScript(HWND window, const char* scriptName) {
  if (!PaneSameProcess(window)) return false;
  const LPARAM name = reinterpret_cast<LPARAM>(scriptName);
  // The target may be a control inside the pane, such as the list, rather than the pane itself;
  // when it answers 0, its parent is asked.
  if (SendMessageA(window, ListDlg::kIsScriptAbsentMessage, 0, name) != 0) return true;
  HWND parent = GetParent(window);
  return parent != nullptr && SendMessageA(parent, ListDlg::kIsScriptAbsentMessage, 0, name) != 0;
}

void AddScriptToDropTarget(HWND window, const char* scriptName) {
  if (!PaneSameProcess(window)) return;
  const LPARAM name = reinterpret_cast<LPARAM>(scriptName);
  // Sent to the window and its parent alike; a pane that has the script by then ignores the
  // message, as AddScriptIfAbsent checks first.
  SendMessageA(window, ListDlg::kAddScriptMessage, 0, name);
  if (HWND parent = GetParent(window)) SendMessageA(parent, ListDlg::kAddScriptMessage, 0, name);
}

ListDlg::ListDlg(ICanRemoveScriptFunctor* removeCheck) : m_removeCheck(removeCheck) {}

ListDlg::~ListDlg() {
  // The window goes first, so any message it still gets while closing finds the fields below
  // intact.
  Destroy();
  // DestroyMenu takes submenus with it, so m_menu, a submenu of this one, needs no call.
  if (m_menuResource != nullptr) DestroyMenu(m_menuResource);
  m_parents.clear();
  m_scripts.clear();
  m_lockedProperties.clear();
  m_sourceStatus.clear();
  m_removeCheck = nullptr;
}

bool ListDlg::Create(HWND parent, int placeholderID) {
  // A second call keeps the present window and ignores the new parent.
  if (GetWindow() != nullptr) return true;
  HWND placeholder = parent != nullptr ? GetDlgItem(parent, placeholderID) : nullptr;
  if (placeholder == nullptr) return false;
  ShowWindow(placeholder, SW_HIDE);
  return EmbeddedChildDialog::Create(kTemplate, parent, placeholder);
}

void ListDlg::LoadScriptsFromForm(uint32_t formID) {
  // The IDs are kept because the script picker and the property windows need them later.
  m_formID = formID;
  m_aliasID = -1;
  LoadScriptsFromHandle(GetScriptHandle(formID, -1));
}

void ListDlg::LoadScriptsFromAlias(uint32_t questFormID, int32_t aliasID) {
  m_formID = questFormID;
  m_aliasID = aliasID;
  LoadScriptsFromHandle(GetScriptHandle(questFormID, aliasID));
}

void ListDlg::LoadScriptsFromHandle(QXScript::ObjectHandle handle) {
  PaneEntriesOf(handle, m_scripts);
  m_parents.clear();
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    const QXScript::ObjectHandle parent = vm->GetHandlePolicy().GetBaseObjectHandle(handle);
    // An object with no base, or one that is its own base, inherits nothing.
    if (parent != vm->GetHandlePolicy().GetEmptyHandle() && parent != handle) {
      std::vector<ScriptEntry> inherited;
      PaneEntriesOf(parent, inherited);
      // PaneEntriesOf makes no null entries, so they can be read without a test.
      for (const ScriptEntry& entry : inherited) m_parents[entry->GetScriptName().c_str()] = entry;
    }
  }
  RefreshList();
}

void ListDlg::ApplyScriptsToForm(uint32_t formID) {
  m_formID = formID;
  m_aliasID = -1;
  BindScripts(GetScriptHandle(formID, -1));
}

void ListDlg::ApplyScriptsToForm(QRNForm* form) {
  if (form != nullptr) ApplyScriptsToForm(form->GetFormID());
}

void ListDlg::ApplyScriptsToAlias(uint32_t questFormID, int32_t aliasID) {
  m_formID = questFormID;
  m_aliasID = aliasID;
  BindScripts(GetScriptHandle(questFormID, aliasID));
}

// Only compares: true means the pane's scripts differ from those bound to the form, and nothing is
// written.
bool ListDlg::UpdateFormScripts(uint32_t formID) { return UpdateBinding(GetScriptHandle(formID, -1)); }

bool ListDlg::UpdateAliasScripts(uint32_t questFormID, int32_t aliasID) {
  return UpdateBinding(GetScriptHandle(questFormID, aliasID));
}

void ListDlg::BindScripts(QXScript::ObjectHandle handle) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // The empty handle covers a missing form and an alias index on a form that is no quest, so
  // nothing is bound for either.
  if (vm == nullptr || handle == vm->GetHandlePolicy().GetEmptyHandle()) return;
  // Data kept as read (it could not be read whole) is saved unchanged until
  // the scripts change; a change drops it, so the user is asked first.
  if (vm->GetBindPolicy().HasUnreadScriptData(handle)) {
    if (!vm->GetBindPolicy().DiffersFromBound(handle, PaneClonesOf(m_scripts))) return;
    if (MessageBoxA(GetWindow(),
                    "The attached-script data of this object could not be read whole. It is kept and saved "
                    "unchanged, but changing the scripts drops the part that was not read.\n\n"
                    "Change the scripts anyway?",
                    "Attached Scripts", MB_YESNO | MB_ICONWARNING) != IDYES) {
      return;
    }
  }
  // Unbinding first makes the pane's list the whole truth: a script removed in the pane does not
  // stay bound.
  vm->GetBindPolicy().UnbindScripts(handle);
  vm->GetBindPolicy().BindScripts(handle, PaneClonesOf(m_scripts));
}

bool ListDlg::UpdateBinding(QXScript::ObjectHandle handle) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || handle == vm->GetHandlePolicy().GetEmptyHandle()) return false;
  return vm->GetBindPolicy().DiffersFromBound(handle, PaneClonesOf(m_scripts));
}

void ListDlg::CopyScriptsFrom(const ListDlg& other) {
  if (&other == this) return;
  std::vector<ScriptEntry> copies;
  // Clones, so that edits in one pane do not reach the other.
  for (const ScriptEntry& entry : other.m_scripts) copies.push_back(PaneClone(entry));
  m_scripts = std::move(copies);
  // IDs are taken only by a pane that has none, so a pane already tied to an object stays tied to
  // it.
  if (m_formID == 0 && m_aliasID == -1) {
    m_formID = other.m_formID;
    m_aliasID = other.m_aliasID;
  }
  RefreshList();
}

bool ListDlg::FindScript(const std::string& name, ScriptEntry& entry) const {
  for (const ScriptEntry& script : m_scripts) {
    if (PaneIsNamed(script, name)) {
      // The entry is shared with the pane, not copied; EditSelectedProperties therefore clones it
      // before editing.
      entry = script;
      return true;
    }
  }
  return false;
}

bool ListDlg::SetScript(const ScriptEntry& entry) {
  if (!entry) return false;
  const std::string name = entry->GetScriptName().c_str();
  for (ScriptEntry& script : m_scripts) {
    if (PaneIsNamed(script, name)) {
      // The row keeps its text, so the list is refilled only when an entry is appended.
      script = entry;
      return true;
    }
  }
  m_scripts.push_back(entry);
  RefreshList();
  return true;
}

bool ListDlg::ReplaceScript(const std::string& oldName, const std::string& newName) {
  for (ScriptEntry& script : m_scripts) {
    if (!PaneIsNamed(script, oldName)) continue;
    // The values and the state pass to the new name; locked property names move along with it,
    // while the source status is dropped, as it belongs to the old file.
    script = PaneMakeEntry(QXFixedString(newName.c_str()), script->GetStatus(), script->GetInner().Get());
    auto locked = m_lockedProperties.find(oldName);
    if (locked != m_lockedProperties.end()) {
      // Moved out before the erase, which destroys the vector.
      std::vector<std::string> names = std::move(locked->second);
      m_lockedProperties.erase(locked);
      m_lockedProperties[newName] = std::move(names);
    }
    m_sourceStatus.erase(oldName);
    RefreshList();
    return true;
  }
  return false;
}

bool ListDlg::IsScriptAbsent(const std::string& name) const {
  ScriptEntry entry;
  return !FindScript(name, entry);
}

void ListDlg::AddScriptIfAbsent(const std::string& name) {
  if (IsScriptAbsent(name)) AddScript(name);
}

void ListDlg::GetScriptNames(std::vector<std::string>& names) const {
  names.clear();
  // A null entry gives an empty name, so positions match m_scripts.
  for (const ScriptEntry& entry : m_scripts) names.push_back(entry ? entry->GetScriptName().c_str() : "");
}

void ListDlg::SetLockedProperties(const std::string& name, const std::vector<std::string>& properties) {
  std::vector<std::string>& locked = m_lockedProperties[name];
  // Appends: names locked by an earlier call stay locked.
  locked.insert(locked.end(), properties.begin(), properties.end());
}

bool ListDlg::AddScript(const std::string& name) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const QXFixedString fixedName(name.c_str());
  QXScriptIVirtualMachine* machine = vm != nullptr ? vm->GetVirtualMachine() : nullptr;
  // The order matters: a null VM makes machine null too, so the test ends before vm is used.
  if (name.empty() || machine == nullptr || !machine->IsTypeValid(fixedName) || !vm->GetScriptObjectType(name.c_str())) {
    char text[512];
    std::snprintf(text, sizeof text, "Script \"%s\" had errors while loading, it will not be added to the object.",
                  name.c_str());
    MessageBoxA(GetWindow(), text, "Script", MB_OK | MB_ICONERROR);
    return false;
  }
  if (PaneHasConditionalFlag(*vm, name.c_str())) {
    // Asked, not refused: the user may attach a second conditional script.
    const bool another = std::any_of(m_scripts.begin(), m_scripts.end(), [vm](const ScriptEntry& entry) {
      return entry && PaneHasConditionalFlag(*vm, entry->GetScriptName().c_str());
    });
    if (another && MessageBoxA(GetWindow(),
                               "The new script is a conditional script, but another conditional script is already "
                               "attached. This may result in odd behavior. Continue?",
                               "Script", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return false;
    }
  }
  // The entry goes in before its row, because inserting and selecting the row sends notifications
  // that look the script up by name in m_scripts.
  m_scripts.push_back(VLTMRModifiableBoundScript::Create(fixedName, QXScript::ObjectBindPolicy::kLocal));
  if (HWND list = GetItem(kScriptList)) {
    const int previous = ListViewGetSelectedIndex(list);
    const int item = ListViewInsertTextItem(list, name.c_str(), int(m_scripts.size()) - 1, I_IMAGECALLBACK, nullptr);
    if (previous >= 0) {
      LVITEMA state{};
      // state is left 0 under the LVIS_SELECTED mask, which clears the old selection so that just
      // the new row is selected.
      state.stateMask = LVIS_SELECTED;
      SendMessageA(list, LVM_SETITEMSTATE, WPARAM(previous), reinterpret_cast<LPARAM>(&state));
    }
    if (item >= 0) ListViewSelectItem(list, item, false);
  }
  return true;
}

void ListDlg::PickAndAddScript() {
  std::string name;
  // The picker gets the present scripts along with the owner; AddScript itself does not test for a
  // script already in the list.
  const bool chosen = m_aliasID != -1 ? ChooseScriptForAlias(GetWindow(), m_formID, m_aliasID, m_scripts, name)
                                      : ChooseScriptForForm(GetWindow(), m_formID, m_scripts, name);
  if (chosen && !name.empty()) AddScript(name);
  UpdateControls();
}

ScriptEntry ListDlg::FindParent(const std::string& name) const {
  auto found = m_parents.find(name);
  return found != m_parents.end() ? found->second : ScriptEntry();
}

bool ListDlg::MayRemove(const VLTMRModifiableBoundScript& entry) {
  // Without a removeCheck every script may go.
  return m_removeCheck == nullptr || m_removeCheck->CanRemove(GetWindow(), entry);
}

void ListDlg::RemoveSelectedScript() {
  RemoveScript(GetWindow(), SelectedName());
  RefreshList();
}

// Works as a toggle: an entry marked removed is restored, any other is removed if the owner allows
// it. False means no such script or a refusal.
bool ListDlg::RemoveScript(HWND /*window*/, const std::string& name) {
  auto found = std::find_if(m_scripts.begin(), m_scripts.end(), [&](const ScriptEntry& e) { return PaneIsNamed(e, name); });
  if (found == m_scripts.end()) return false;
  const ScriptEntry parent = FindParent(name);
  const QXFixedString fixedName = (*found)->GetScriptName();
  if ((*found)->GetStatus() == QXScript::ObjectBindPolicy::kRemoved) {
    // Undelete: an inherited script takes the parent's values back.
    *found = parent ? PaneMakeEntry(fixedName, QXScript::ObjectBindPolicy::kInherited, parent->GetInner().Get())
                    : PaneMakeEntry(fixedName, QXScript::ObjectBindPolicy::kLocal, (*found)->GetInner().Get());
    RefreshList();
    return true;
  }
  if (!MayRemove(**found)) {
    RefreshList();
    return false;
  }
  // An inherited script keeps an entry marked kRemoved, which records the deletion and lets a
  // later call undo it; a local one has nothing to fall back on and is erased.
  if (parent) {
    *found = PaneMakeEntry(fixedName, QXScript::ObjectBindPolicy::kRemoved, nullptr);
  } else {
    m_scripts.erase(found);
  }
  RefreshList();
  return true;
}

void ListDlg::RemoveAllScripts(bool silent) {
  if (!silent && MessageBoxA(GetWindow(), "Are you sure you wish to remove ALL scripts?", "Attached Scripts",
                             MB_YESNO | MB_ICONQUESTION) != IDYES) {
    RefreshList();
    return;
  }
  // The index moves on only when the entry stays. With A and C local and B inherited, A is erased
  // at 0, B is marked at 0, and C is erased at 1, which leaves B.
  for (size_t i = 0; i < m_scripts.size();) {
    // A script the owner refuses to give up is passed over, and the rest still go.
    if (!m_scripts[i] || !MayRemove(*m_scripts[i])) {
      ++i;
      continue;
    }
    const ScriptEntry parent = FindParent(m_scripts[i]->GetScriptName().c_str());
    if (parent) {
      m_scripts[i] = PaneMakeEntry(parent->GetScriptName(), QXScript::ObjectBindPolicy::kRemoved, parent->GetInner().Get());
      ++i;
    } else {
      m_scripts.erase(m_scripts.begin() + std::ptrdiff_t(i));
    }
  }
  RefreshList();
}

void ListDlg::EditSelectedProperties() {
  ScriptEntry entry;
  if (!FindScript(SelectedName(), entry)) return;
  const int32_t before = entry->GetStatus();
  // The window edits a copy; the pane takes it back only on OK.
  ScriptEntry edited = PaneClone(entry);
  const ScriptEntry parent = FindParent(SelectedName());
  QXTArray<QXFixedString> locked;
  auto lockedNames = m_lockedProperties.find(SelectedName());
  if (lockedNames != m_lockedProperties.end()) {
    for (const std::string& name : lockedNames->second) locked.Add(QXFixedString(name.c_str()));
  }
  const QXScriptBoundScript* parentScript = parent ? parent->GetInner().Get() : nullptr;
  if (!edited) return;
  if (m_aliasID == -1) {
    if (!EditFormScriptProperties(GetWindow(), edited, parentScript, locked, m_formID)) return;
  } else {
    // An alias's script: the window names the alias (the quest's alias of that ID) and its quest.
    const QRNForm* form = QRNForm::LookupByID(m_formID);
    const VLTBaseAlias* alias = form != nullptr && form->GetFormType() == kFormTypeQUST
                                    ? static_cast<const QRNQuest*>(form)->GetAliasByID(m_aliasID)
                                    : nullptr;
    const char* aliasName = alias != nullptr ? alias->GetName().c_str() : "<unknown>";
    if (!EditAliasScriptProperties(GetWindow(), edited, parentScript, locked, m_formID, aliasName)) return;
  }
  // The entry keeps its state; an inherited one whose values changed becomes an override.
  const bool changed = edited->GetInner() && entry->GetInner() && !edited->GetInner()->Equals(*entry->GetInner());
  const int32_t state =
      before == QXScript::ObjectBindPolicy::kInherited && changed ? QXScript::ObjectBindPolicy::kOverride : before;
  edited = PaneMakeEntry(entry->GetScriptName(), state, edited->GetInner().Get());
  for (ScriptEntry& script : m_scripts) {
    // Found by identity rather than by row; an entry that left the list during the edit is not put
    // back.
    if (script == entry) script = edited;
  }
  RedrawSelected();
}

void ListDlg::SetEditable(bool editable) {
  m_enabled = editable;
  UpdateControls();
}

// Answers from a cache, because each painted row asks for its status; version control is queried
// again once the record is older than kStatusLifetimeMs. The reference points into m_sourceStatus
// and ends when ReplaceScript erases the record.
const ListDlg::SourceStatusRecord& ListDlg::GetSourceStatus(const std::string& name) {
  auto found = m_sourceStatus.find(name);
  if (found == m_sourceStatus.end()) {
    SourceStatusRecord record;
    record.m_fileName = PaneSourceFileName(name);
    found = m_sourceStatus.emplace(name, record).first;
  }
  SourceStatusRecord& record = found->second;
  const uint32_t now = EditorTimer::GetCurrentTimeMs();
  if (record.m_checkedAtMs + kStatusLifetimeMs < now) {
    if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
      const ScriptVersionControl& control = vm->GetScriptVersionControl();
      // A file open here may be editable too, so that test comes first, or it would count as free.
      record.m_status = control.IsOpenHere(record.m_fileName.c_str())  ? kSourceOpenedByMe
                        : control.CanEdit(record.m_fileName.c_str()) ? kSourceFree
                                                                     : kSourceOpenedByOther;
    }
    // The time is stamped even without a VM, so the old status is kept for a whole lifetime.
    record.m_checkedAtMs = now;
  }
  return record;
}

// The states are the values GetStatus returns; only state 0 also depends on hasValues.
const char* ListDlg::GetStateText(int32_t state, bool hasValues) {
  switch (state) {
    case 0:
      return hasValues ? "Script added and edited locally" : "Script added locally";
    case 1:
      return "Script inherited and edited locally";
    case 2:
      return "Script inherited from parent";
    case 3:
      return "Script inherited and deleted locally";
    default:
      return "<unknown>";
  }
}

// Indexes into the strip of 16-pixel images loaded in OnInitDialog; -1 for an unknown state.
int ListDlg::GetStateImage(int32_t state, bool hasValues) {
  switch (state) {
    case 0:
      return hasValues ? 2 : 1;
    case 1:
      return 3;
    case 2:
      return 5;
    case 3:
      return 4;
    default:
      return -1;
  }
}

// Maps the double-click setting to the menu command that does the same; it must agree with
// RunDoubleClickAction, or the menu's default item would not be what a double click does. 0 means
// no default item.
int ListDlg::GetDoubleClickCommand(int32_t action) {
  switch (action) {
    case 0:
      return kPropertiesCommand;
    case 1:
      return kEditSourceCommand;
    case 2:
      return kExternalEditorCommand;
    default:
      return 0;
  }
}

std::string ListDlg::SelectedName() const {
  HWND list = GetItem(kScriptList);
  if (list == nullptr) return {};
  QXFixedString text;
  GetListViewItemText(list, ListViewGetSelectedIndex(list), text);
  return text.c_str();
}

ScriptEntry ListDlg::EntryOfItem(int item) const {
  HWND list = GetItem(kScriptList);
  if (list == nullptr || item < 0) return ScriptEntry();
  QXFixedString text;
  GetListViewItemText(list, item, text);
  ScriptEntry entry;
  // Looked up by the row's text, not its index, so a row whose script is gone gives null.
  return FindScript(text.c_str(), entry) ? entry : ScriptEntry();
}

void ListDlg::RefreshList() {
  HWND list = GetItem(kScriptList);
  if (list == nullptr) return;
  int selected = ListViewGetSelectedIndex(list);
  QXFixedString remembered;
  if (m_scripts.empty()) {
    selected = -1;
  } else if (selected >= 0) {
    // With three rows, the last selected and its script removed, min(2, 1) selects the new last
    // row.
    selected = std::min(selected, int(m_scripts.size()) - 1);
    // Read before the rows are deleted. The name wins over the index below, so the selection
    // follows a script that moved; the index serves when the name is gone, as after ReplaceScript.
    GetListViewItemText(list, ListViewGetSelectedIndex(list), remembered);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const ScriptEntry& entry : m_scripts) {
    // I_IMAGECALLBACK makes the list ask for the icon when it draws, so a changed state shows
    // after a redraw without touching the row.
    ListViewInsertTextItem(list, entry ? entry->GetScriptName().c_str() : "", row++, I_IMAGECALLBACK, nullptr);
  }
  const int again = remembered.c_str()[0] != '\0' ? ListViewFindItemByText(list, remembered.c_str()) : -1;
  if (again >= 0) {
    ListViewSelectItem(list, again, false);
  } else if (selected >= 0) {
    ListViewSelectItem(list, selected, false);
  }
  UpdateControls();
}

void ListDlg::UpdateControls() {
  if (GetWindow() == nullptr) return;
  ScriptEntry entry;
  const bool found = FindScript(SelectedName(), entry);
  const bool deleted = found && entry->GetStatus() == QXScript::ObjectBindPolicy::kRemoved;
  const bool someLive = std::any_of(m_scripts.begin(), m_scripts.end(), [](const ScriptEntry& e) {
    return e && e->GetStatus() != QXScript::ObjectBindPolicy::kRemoved;
  });
  auto enableMenu = [this](int command, bool enable) {
    if (m_menu != nullptr) EnableMenuItem(m_menu, UINT(command), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  };
  // m_enabled holds back the buttons and the list but not the menu items: the menu opens only from
  // a right click on the list, which gets no mouse input while disabled.
  EnableDlgItem(GetWindow(), kPropertiesButton, m_enabled && found && !deleted);
  enableMenu(kPropertiesCommand, found && !deleted);
  SetDlgItemTextA(GetWindow(), kRemoveButton, deleted ? "Undelete" : "移除");
  if (m_menu != nullptr) {
    ModifyMenuA(m_menu, UINT(kRemoveCommand), MF_BYCOMMAND | MF_STRING, UINT_PTR(kRemoveCommand),
                deleted ? "&Undelete Script" : "&Remove Script");
  }
  EnableDlgItem(GetWindow(), kRemoveButton, m_enabled && found);
  // Comes after ModifyMenuA, which sets the item's state anew from its flags and would enable it
  // again.
  enableMenu(kRemoveCommand, found);
  // Counts scripts not yet marked removed; with none left there is nothing to remove.
  enableMenu(kRemoveAllCommand, someLive);
  const SourceStatusRecord* status = found ? &GetSourceStatus(entry->GetScriptName().c_str()) : nullptr;
  const bool sourceExists = found && SourceScriptExists(entry->GetScriptName().c_str());
  enableMenu(kEditSourceCommand, sourceExists);
  enableMenu(kExternalEditorCommand, sourceExists);
  // Check-in and revert need the file open here, check-out needs it free; a file opened by someone
  // else grays all three.
  enableMenu(kCheckInCommand, status != nullptr && status->m_status == kSourceOpenedByMe);
  enableMenu(kRevertCommand, status != nullptr && status->m_status == kSourceOpenedByMe);
  enableMenu(kCheckOutCommand, status != nullptr && status->m_status == kSourceFree);
  EnableDlgItem(GetWindow(), kScriptList, m_enabled);
  EnableDlgItem(GetWindow(), kAddButton, m_enabled);
}

void ListDlg::RedrawSelected() {
  HWND list = GetItem(kScriptList);
  if (list == nullptr) return;
  const int item = ListViewGetSelectedIndex(list);
  if (item >= 0) SendMessageA(list, LVM_REDRAWITEMS, WPARAM(item), LPARAM(item));
  // LVM_REDRAWITEMS only marks the row; UpdateWindow paints it at once.
  UpdateWindow(list);
}

void ListDlg::OpenSelectedInExternalEditor() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string name = SelectedName();
  if (name.empty()) return;
  // The shell gets the source file's absolute path, the source folder taken from the working folder.
  if (vm == nullptr || !OpenScriptSourceInShell(name.c_str())) {
    MessageBoxA(GetWindow(), "Unable to launch external editor for script", "Ostrel Script", MB_OK | MB_ICONERROR);
  }
}

void ListDlg::EditSelectedSource() {
  ScriptEntry entry;
  if (!FindScript(SelectedName(), entry)) return;
  const std::string name = entry->GetScriptName().c_str();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Without a VM, or where version control does not allow the edit, the source opens read-only.
  const bool readOnly = vm == nullptr || !vm->GetScriptVersionControl().CanEdit(PaneSourceFileName(name).c_str());
  QXFixedString text;
  if (!ReadScriptSource(name.c_str(), text)) {
    MessageBoxA(GetWindow(), "Unable to read in script source code.", "Ostrel Script", MB_OK | MB_ICONERROR);
    return;
  }
  NiPointer<IEditDlgUIHandler> handler = new ScriptUIHandler(name.c_str(), readOnly);
  EditScript(GetWindow(), name.c_str(), text.c_str(), handler);
}

void ListDlg::CheckInSelected() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string name = SelectedName();
  if (name.empty()) return;
  std::string comment;
  // Cancelling the comment cancels the check-in, without a message.
  if (!GetCheckInComment(GetWindow(), comment)) return;
  if (vm == nullptr ||
      !vm->GetScriptVersionControl().CheckIn(std::vector<std::string>{PaneSourceFileName(name)}, comment.c_str())) {
    MessageBoxA(GetWindow(), "Unable to check in script to perforce", "Ostrel Script", MB_OK | MB_ICONERROR);
    return;
  }
  UpdateControls();
  RedrawSelected();
}

void ListDlg::CheckOutSelected() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string name = SelectedName();
  if (name.empty()) return;
  if (vm == nullptr || !vm->GetScriptVersionControl().CheckOutOrAdd(PaneSourceFileName(name).c_str())) {
    MessageBoxA(GetWindow(), "Unable to check out script or add it to perforce", "Ostrel Script",
                MB_OK | MB_ICONERROR);
    return;
  }
  UpdateControls();
  RedrawSelected();
}

void ListDlg::RevertSelected() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string name = SelectedName();
  if (name.empty() || vm == nullptr) return;
  if (MessageBoxA(GetWindow(), "Are you sure you wish to revert the selected script? Your changes will be lost.",
                  "Ostrel Perforce Interface", MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  if (!vm->GetScriptVersionControl().Revert(PaneSourceFileName(name).c_str())) return;
  UpdateControls();
  RedrawSelected();
}

void ListDlg::RunDoubleClickAction(int32_t action) {
  if (action == 0) {
    EditSelectedProperties();
  } else if (action == 1) {
    EditSelectedSource();
  } else if (action == 2) {
    OpenSelectedInExternalEditor();
  }
}

void ListDlg::OnInitDialog() {
  HWND window = GetWindow();
  HWND list = GetItem(kScriptList);
  // For a child window rcNormalPosition is in the parent's client coordinates, so the rectangles
  // can be set directly against GetClientRect.
  auto placement = [](HWND control, RECT& rect) {
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    const bool ok = control != nullptr && GetWindowPlacement(control, &place);
    rect = ok ? place.rcNormalPosition : RECT{};
    return ok;
  };
  RECT client{}, listRect{}, addRect{}, removeRect{};
  GetClientRect(window, &client);
  if (placement(list, listRect) && placement(GetItem(kAddButton), addRect) &&
      placement(GetItem(kRemoveButton), removeRect)) {
    // Distances are measured from the template before anything is resized, and LayoutControls
    // restores them at other sizes. With the list's right edge at 236 and the Add button at 243 to
    // 293 in a client 300 wide, the gap is 7, the button width 50 and the right margin 7.
    m_layout.m_listLeft = listRect.left;
    m_layout.m_listTop = listRect.top;
    m_layout.m_gap = addRect.left - listRect.right;
    m_layout.m_bottomMargin = client.bottom - listRect.bottom;
    m_layout.m_buttonWidth = addRect.right - addRect.left;
    m_layout.m_buttonHeight = addRect.bottom - addRect.top;
    m_layout.m_buttonSpacing = removeRect.top - addRect.bottom;
    m_layout.m_rightMargin = client.right - addRect.right;
  }
  if (list != nullptr) {
    ListViewInsertColumn(list, 0, "脚本名称", 250, LVCFMT_LEFT);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
    HIMAGELIST images = ImageList_LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kStateImages), 16, 1,
                                             CLR_DEFAULT, IMAGE_BITMAP, 0);
    if (images != nullptr) SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  // Loaded once and kept, so a second window reuses it. TrackPopupMenu needs a popup, which is the
  // first submenu and not the menu bar itself.
  if (m_menuResource == nullptr) m_menuResource = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPopupMenu));
  m_menu = m_menuResource != nullptr ? GetSubMenu(m_menuResource, 0) : nullptr;
  // Scripts loaded before the window existed get their rows here, since RefreshList does nothing
  // without the list.
  RefreshList();
}

void ListDlg::LayoutControls() {
  HWND window = GetWindow();
  RECT client{};
  // A button width of 0 is taken as not measured yet; a layout from empty distances would collapse
  // the controls.
  if (window == nullptr || !GetClientRect(window, &client) || m_layout.m_buttonWidth == 0) return;
  const Layout& l = m_layout;
  // The list takes what the fixed parts leave: client width 300, list left 7, gap 7, button 50 and
  // margin 7 give 229, so it ends at 236 and the buttons start at 243.
  const int width = client.right - l.m_listLeft - l.m_gap - l.m_buttonWidth - l.m_rightMargin;
  const int height = client.bottom - l.m_listTop - l.m_bottomMargin;
  if (HWND list = GetItem(kScriptList)) {
    SetWindowPos(list, nullptr, l.m_listLeft, l.m_listTop, std::max(width, 0), std::max(height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int x = client.right - l.m_rightMargin - l.m_buttonWidth;
  int y = l.m_listTop;
  for (int id : {kAddButton, kRemoveButton, kPropertiesButton}) {
    if (HWND button = GetItem(id)) {
      SetWindowPos(button, nullptr, x, y, l.m_buttonWidth, l.m_buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The step is taken even for a button that is missing, so the others keep their places.
    y += l.m_buttonHeight + l.m_buttonSpacing;
  }
}

bool ListDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom != UINT_PTR(kScriptList)) return false;
  const UINT code = header.code;
  if (code == UINT(LVN_GETDISPINFOA)) {
    // The answer is written into the list's own structure, hence the cast away from const.
    auto& info = const_cast<NMLVDISPINFOA&>(reinterpret_cast<const NMLVDISPINFOA&>(header));
    if (info.item.iSubItem == 0 && (info.item.mask & LVIF_IMAGE) != 0) {
      if (const ScriptEntry entry = EntryOfItem(info.item.iItem)) {
        info.item.iImage = GetStateImage(entry->GetStatus(), PaneHasValues(entry));
      }
    }
    return true;
  }
  if (code == UINT(LVN_GETINFOTIPA)) {
    auto& tip = const_cast<NMLVGETINFOTIPA&>(reinterpret_cast<const NMLVGETINFOTIPA&>(header));
    std::string text = kPaneStatePrefix;
    if (const ScriptEntry entry = EntryOfItem(tip.iItem)) {
      text += GetStateText(entry->GetStatus(), PaneHasValues(entry));
      MondrelVM* vm = MondrelVM::GetSingletonOrNull();
      QXScriptObjectTypeInfo::Pointer type = vm != nullptr ? vm->GetScriptObjectType(entry->GetScriptName().c_str())
                                                           : QXScriptObjectTypeInfo::Pointer();
      if (type && type->GetDocumentation().c_str()[0] != '\0') {
        text += "\n\n";
        text += type->GetDocumentation().c_str();
      }
    } else {
      text += "<invalid list index>";
    }
    PaneWriteInfoTip(tip, text);
    return true;
  }
  if (code == UINT(NM_CUSTOMDRAW)) {
    auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
    LONG_PTR answer = CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
      // Asks the list for a notification per row; without it the row stage below would never come.
      answer = CDRF_NOTIFYITEMDRAW;
    } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      if (const ScriptEntry entry = EntryOfItem(int(draw.nmcd.dwItemSpec))) {
        const int32_t status = GetSourceStatus(entry->GetScriptName().c_str()).m_status;
        if (status == kSourceOpenedByMe || status == kSourceOpenedByOther) {
          draw.clrText = status == kSourceOpenedByMe ? PaneMyFormColour() : PaneLockedFormColour();
          answer = CDRF_NEWFONT;
        }
      }
    }
    // The list needs the answer itself, while TRUE from a dialog procedure only says the message
    // was handled; so it goes through SetMessageResult.
    SetMessageResult(answer);
    return true;
  }
  if (code == UINT(LVN_ITEMCHANGED)) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // Only a change of selection counts: old state 1 (focused) and new state 3 (focused and
    // selected) differ by the selected flag 2 and refresh the controls, while a pure focus change
    // does not.
    if (((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) UpdateControls();
    return true;
  }
  const int32_t action = PaneIntSetting(true, "iOnScriptDblClk:Scripts", 0);
  if (code == UINT(NM_RCLICK)) {
    // Brings the menu up to date before it is shown.
    UpdateControls();
    if (m_menu != nullptr) {
      if (const int command = GetDoubleClickCommand(action)) SetMenuDefaultItem(m_menu, UINT(command), FALSE);
      POINT cursor{};
      GetCursorPos(&cursor);
      TrackPopupMenu(m_menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, GetWindow(), nullptr);
    }
    return true;
  }
  if (code == UINT(NM_DBLCLK)) {
    RunDoubleClickAction(action);
    return true;
  }
  return false;
}

void ListDlg::OnCommand(int command) {
  switch (command) {
    case kAddButton:
    case kAddCommand:
      PickAndAddScript();
      break;
    case kRemoveButton:
    case kRemoveCommand:
      RemoveSelectedScript();
      break;
    case kPropertiesButton:
    case kPropertiesCommand:
      EditSelectedProperties();
      break;
    case kRemoveAllCommand:
      RemoveAllScripts(false);
      break;
    case kExternalEditorCommand:
      OpenSelectedInExternalEditor();
      break;
    case kEditSourceCommand:
      EditSelectedSource();
      break;
    case kCheckInCommand:
      CheckInSelected();
      break;
    case kCheckOutCommand:
      CheckOutSelected();
      break;
    case kRevertCommand:
      RevertSelected();
      break;
    default:
      break;
  }
}

INT_PTR ListDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      RECT own{};
      // Taken before the base class handles the message and fits the window to the placeholder.
      GetWindowRect(GetWindow(), &own);
      OnInitDialog();
      const INT_PTR answer = EmbeddedChildDialog::DialogProc(message, wParam, lParam);
      // A placeholder smaller than the pane would cut its buttons off: the pane keeps its own size at least.
      RECT fitted{};
      GetWindowRect(GetWindow(), &fitted);
      // Each side takes the larger value: a pane of 300 by 150 in a placeholder of 200 by 180
      // becomes 300 by 180.
      const int width = std::max(fitted.right - fitted.left, own.right - own.left);
      const int height = std::max(fitted.bottom - fitted.top, own.bottom - own.top);
      if (width != fitted.right - fitted.left || height != fitted.bottom - fitted.top) {
        SetWindowPos(GetWindow(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Called outright, since WM_SIZE need not come when the size stays.
      LayoutControls();
      return answer;
    }
    case WM_SIZE:
      LayoutControls();
      return TRUE;
    case WM_NOTIFY:
      if (lParam != 0 && OnNotify(*reinterpret_cast<const NMHDR*>(lParam))) return TRUE;
      break;
    case WM_COMMAND:
      // Button clicks and menu choices arrive with a high word of 0; other control notifications
      // are left alone.
      if (HIWORD(wParam) != 0) return FALSE;
      OnCommand(LOWORD(wParam));
      return TRUE;
    case kIsScriptAbsentMessage:
      // A null name answers FALSE, so a drop is not invited.
      SetMessageResult(lParam != 0 && IsScriptAbsent(reinterpret_cast<const char*>(lParam)) ? TRUE : FALSE);
      return TRUE;
    case kAddScriptMessage:
      if (lParam != 0) AddScriptIfAbsent(reinterpret_cast<const char*>(lParam));
      return TRUE;
    default:
      break;
  }
  return EmbeddedChildDialog::DialogProc(message, wParam, lParam);
}

}  // namespace MRScript
