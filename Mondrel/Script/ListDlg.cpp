#include "Mondrel/Script/ListDlg.h"

#include "Mondrel/Script/ChooseScriptDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/PropertiesDlg.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXScript/ObjectBindPolicy.h"

namespace MRScript {

namespace {

bool IsScriptNamed(const VLTMRModifiableBoundScript::Pointer& script, const std::string& name) {
  return script && name == script->GetScriptName().c_str();
}

QXScript::ObjectHandle FormHandle(uint32_t formID) { return HandlePolicy::MakeFormHandle(formID); }

// The handle of a quest's alias: the quest's form ID, the alias ID in the high word.
QXScript::ObjectHandle AliasHandle(uint32_t questFormID, int32_t aliasID) {
  return QXScript::ObjectHandle(uint16_t(aliasID)) << 32 | questFormID;
}

// The bound scripts of the list's entries, in list order.
QXScript::ObjectBindPolicy::ScriptList BoundScriptsOf(const std::vector<VLTMRModifiableBoundScript::Pointer>& list) {
  QXScript::ObjectBindPolicy::ScriptList scripts;
  for (const VLTMRModifiableBoundScript::Pointer& script : list) {
    if (script && script->GetInner()) scripts.Add(script->GetInner());
  }
  return scripts;
}

}  // namespace

ListDlg::ListDlg(ICanRemoveScriptFunctor* removeCheck) : m_removeCheck(removeCheck) {}

ListDlg::~ListDlg() { Destroy(); }

void ListDlg::LoadScriptsFromForm(uint32_t formID) {
  m_formID = formID;
  m_aliasID = -1;
  LoadScriptsFromHandle(FormHandle(formID));
}

void ListDlg::LoadScriptsFromAlias(uint32_t questFormID, int32_t aliasID) {
  m_formID = questFormID;
  m_aliasID = aliasID;
  LoadScriptsFromHandle(AliasHandle(questFormID, aliasID));
}

void ListDlg::LoadScriptsFromHandle(QXScript::ObjectHandle handle) {
  m_scripts.clear();
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    QXScript::ObjectBindPolicy::ScriptList bound;
    vm->GetBindPolicy().GetBoundScripts(handle, bound);
    // The pane edits copies of its own: the bound ones stay as they are until OK.
    for (uint32_t i = 0; i < bound.GetSize(); ++i) {
      if (bound[i]) m_scripts.push_back(VLTMRModifiableBoundScript::CopyOf(*bound[i]));
    }
  }
  Refresh();
}

void ListDlg::CopyScriptsFrom(const ListDlg& other) {
  if (&other == this) return;
  // Entries are replaced, never changed in place, so the two panes may hold the same ones.
  m_scripts = other.m_scripts;
  if (m_formID == 0 && m_aliasID == -1) {
    m_formID = other.m_formID;
    m_aliasID = other.m_aliasID;
  }
  Refresh();
  UpdateButtons();
}

bool ListDlg::Create(HWND window, int placeholder) {
  Destroy();
  HWND anchor = GetDlgItem(window, placeholder);
  if (window == nullptr || anchor == nullptr) return false;
  RECT rect{};
  GetWindowRect(anchor, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  auto controls = std::make_unique<QRNSubWindow>();
  controls->m_instance = GetModuleHandleA(nullptr);
  controls->m_parent = window;
  controls->m_x = rect.left;
  controls->m_y = rect.top;
  controls->m_anchor = anchor;
  if (!controls->CreateFromTemplate(kTemplate)) return false;
  ShowWindow(anchor, SW_HIDE);
  m_controls = std::move(controls);
  m_frame = window;
  m_shown = true;
  if (HWND list = GetDlgItem(window, kScriptList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    ListViewInsertColumn(list, 0, "Script", client.right - client.left, LVCFMT_LEFT);
  }
  Refresh();
  UpdateButtons();
  return true;
}

void ListDlg::Destroy() {
  m_controls.reset();
  m_shown = false;
}

void ListDlg::Show(bool show) {
  m_shown = show;
  if (!m_controls) return;
  for (HWND control : m_controls->m_controls) {
    if (control != nullptr) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  }
}

void ListDlg::SetEditable(bool editable) {
  m_editable = editable;
  UpdateButtons();
}

void ListDlg::UpdateButtons() {
  if (!m_controls || m_frame == nullptr) return;
  const bool selected = !SelectedName().empty();
  EnableDlgItem(m_frame, kScriptList, m_editable);
  EnableDlgItem(m_frame, kAddButton, m_editable);
  EnableDlgItem(m_frame, kRemoveButton, m_editable && selected);
  EnableDlgItem(m_frame, kPropertiesButton, m_editable && selected);
}

bool ListDlg::FindScript(const std::string& name, VLTMRModifiableBoundScript::Pointer& entry) const {
  for (const VLTMRModifiableBoundScript::Pointer& script : m_scripts) {
    if (IsScriptNamed(script, name)) {
      entry = script;
      return true;
    }
  }
  return false;
}

void ListDlg::SetScript(const VLTMRModifiableBoundScript::Pointer& entry) {
  if (!entry) return;
  bool replaced = false;
  for (VLTMRModifiableBoundScript::Pointer& script : m_scripts) {
    if (IsScriptNamed(script, entry->GetScriptName().c_str())) {
      script = entry;
      replaced = true;
    }
  }
  if (!replaced) m_scripts.push_back(entry);
  Refresh();
}

void ListDlg::ReplaceScript(const std::string& oldName, const std::string& newName) {
  for (VLTMRModifiableBoundScript::Pointer& script : m_scripts) {
    if (!IsScriptNamed(script, oldName) || !script->GetInner()) continue;
    QXScriptBoundScript::Pointer renamed;
    QXScriptBoundScript::CreateRenamed(renamed, QXFixedString(newName.c_str()), script->GetStatus(),
                                       *script->GetInner());
    script = VLTMRModifiableBoundScript::Pointer(new VLTMRModifiableBoundScript(renamed));
  }
  Refresh();
}

bool ListDlg::AddScript(const std::string& name) {
  VLTMRModifiableBoundScript::Pointer entry;
  if (name.empty() || FindScript(name, entry)) return false;
  m_scripts.push_back(VLTMRModifiableBoundScript::Create(QXFixedString(name.c_str()), QXScript::ObjectBindPolicy::kLocal));
  Refresh();
  if (HWND list = m_controls && m_frame != nullptr ? GetDlgItem(m_frame, kScriptList) : nullptr) {
    ListViewSelectItem(list, int(m_scripts.size()) - 1, false);
  }
  UpdateButtons();
  return true;
}

void ListDlg::PickAndAddScript(HWND window) {
  std::vector<std::string> attached;
  for (const VLTMRModifiableBoundScript::Pointer& script : m_scripts) {
    if (script) attached.push_back(script->GetScriptName().c_str());
  }
  std::string name;
  if (ChooseScriptForForm(window, m_formID, attached, name)) AddScript(name);
  UpdateButtons();
}

bool ListDlg::RemoveScript(HWND window, const std::string& name) {
  VLTMRModifiableBoundScript::Pointer entry;
  if (!FindScript(name, entry)) return false;
  if (m_removeCheck != nullptr && !m_removeCheck->CanRemove(window, *entry)) return false;
  for (size_t i = m_scripts.size(); i-- > 0;) {
    if (IsScriptNamed(m_scripts[i], name)) m_scripts.erase(m_scripts.begin() + std::ptrdiff_t(i));
  }
  Refresh();
  UpdateButtons();
  return true;
}

bool ListDlg::UpdateFormScripts(uint32_t formID) { return DiffersFromHandle(FormHandle(formID)); }

bool ListDlg::UpdateAliasScripts(uint32_t questFormID, int32_t aliasID) {
  return DiffersFromHandle(AliasHandle(questFormID, aliasID));
}

bool ListDlg::DiffersFromHandle(QXScript::ObjectHandle handle) const {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  return vm->GetBindPolicy().DiffersFromBound(handle, BoundScriptsOf(m_scripts));
}

void ListDlg::ApplyScriptsToForm(uint32_t formID) {
  m_formID = formID;
  m_aliasID = -1;
  BindScripts(FormHandle(formID));
}

void ListDlg::ApplyScriptsToAlias(uint32_t questFormID, int32_t aliasID) {
  m_formID = questFormID;
  m_aliasID = aliasID;
  BindScripts(AliasHandle(questFormID, aliasID));
}

void ListDlg::BindScripts(QXScript::ObjectHandle handle) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return;
  vm->GetBindPolicy().UnbindScripts(handle);
  // The policy binds copies: the pane's entries stay its own.
  vm->GetBindPolicy().BindScripts(handle, BoundScriptsOf(m_scripts));
}

void ListDlg::ApplyScriptsToForm(QRNForm* form) {
  if (form != nullptr) ApplyScriptsToForm(form->GetFormID());
}

std::string ListDlg::SelectedName() const {
  HWND list = m_frame != nullptr ? GetDlgItem(m_frame, kScriptList) : nullptr;
  if (list == nullptr) return {};
  const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (row < 0 || size_t(row) >= m_scripts.size() || !m_scripts[size_t(row)]) return {};
  return m_scripts[size_t(row)]->GetScriptName().c_str();
}

void ListDlg::Refresh() {
  HWND list = m_controls && m_frame != nullptr ? GetDlgItem(m_frame, kScriptList) : nullptr;
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const VLTMRModifiableBoundScript::Pointer& script : m_scripts) {
    ListViewInsertTextItem(list, script ? script->GetScriptName().c_str() : "", row++, -1, nullptr);
  }
}

bool ListDlg::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_controls || window != m_frame) return false;
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != UINT_PTR(kScriptList)) return false;
    if (header->code == UINT(LVN_ITEMCHANGED)) UpdateButtons();
    return header->code == UINT(LVN_ITEMCHANGED);
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const int control = LOWORD(wParam);
  if (control == kRemoveButton) {
    if (m_editable) RemoveScript(window, SelectedName());
    return true;
  }
  if (control == kPropertiesButton) {
    // The window edits a copy; the pane takes it back only on OK.
    VLTMRModifiableBoundScript::Pointer entry;
    if (m_editable && FindScript(SelectedName(), entry) && entry && entry->GetInner()) {
      const VLTMRModifiableBoundScript::Pointer copy = VLTMRModifiableBoundScript::CopyOf(*entry->GetInner());
      if (EditFormScriptPropertiesUnlocked(window, copy, nullptr, m_formID)) SetScript(copy);
    }
    return true;
  }
  if (control == kAddButton) {
    if (m_editable) PickAndAddScript(window);
    return true;
  }
  return false;
}

}  // namespace MRScript
