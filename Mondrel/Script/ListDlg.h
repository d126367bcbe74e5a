#pragma once
// MRScript::ListDlg: the attached-scripts pane of a form dialog: the scripts
// of one form or quest alias as a list the user edits, written into the
// script VM's binding only when the host applies its changes. The pane is its
// own child window (template 421) that its host places over a placeholder
// control (5646); the window dies with the host, the entries stay in the
// object, which lives as long as its last counted pointer.
//
// Each entry is a modifiable bound script whose state (the bound script's
// status) says where it comes from: 0 attached here, 1 inherited and changed
// here, 2 inherited unchanged, 3 inherited and removed here. The scripts the
// object inherits (a placed reference's base object) are kept as parent
// entries, so that removing an inherited script marks it removed and
// undeleting it brings the parent's values back. Removing a script first asks
// the owner's remove check. Other windows ask the pane by message whether it
// lists a script (1054) and add one to it (1055): a script dragged from the
// script manager. UI thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"
#include "QXScript/IObjectHandlePolicy.h"

class QRNForm;

namespace MRScript {

// The object handle of a form (alias index -1), or of the quest alias of that
// ID when the form is a quest (an alias the quest does not hold yet, one
// being made in its window, by the IDs); the empty handle otherwise.
QXScript::ObjectHandle GetScriptHandle(uint32_t formID, int32_t aliasIndex);

// Drops of a script from the script manager: whether the window (or else its
// parent) is a pane of this process that does not list the script yet, and
// adding it there. Windows of another process are left alone.
bool DropTargetWantsScript(HWND window, const char* scriptName);
void AddScriptToDropTarget(HWND window, const char* scriptName);

class ListDlg : public NiRefObject, public EmbeddedChildDialog {
 public:
  static constexpr uint16_t kTemplate = 421;
  static constexpr int kScriptList = 5401;
  static constexpr int kAddButton = 5402;
  static constexpr int kRemoveButton = 3685;
  static constexpr int kPropertiesButton = 5405;
  static constexpr uint16_t kStateImages = 429;
  static constexpr uint16_t kPopupMenu = 430;
  // Commands of the popup menu.
  static constexpr int kAddCommand = 40856;
  static constexpr int kRemoveCommand = 40857;
  static constexpr int kRemoveAllCommand = 40858;
  static constexpr int kPropertiesCommand = 40859;
  static constexpr int kEditSourceCommand = 40860;
  static constexpr int kExternalEditorCommand = 40863;
  static constexpr int kCheckInCommand = 40864;
  static constexpr int kCheckOutCommand = 40865;
  static constexpr int kRevertCommand = 40866;
  // lParam the script name: the message result is true when the pane does not list it.
  static constexpr UINT kIsScriptAbsentMessage = WM_USER + 30;
  // lParam the script name: adds it unless listed.
  static constexpr UINT kAddScriptMessage = WM_USER + 31;
  // The source status cache asks Perforce again after this many milliseconds.
  static constexpr uint32_t kStatusLifetimeMs = 5000;

  enum SourceStatus : int32_t { kSourceFree = 0, kSourceOpenedByOther = 1, kSourceOpenedByMe = 2 };
  struct SourceStatusRecord {
    std::string m_fileName;  // "<script>.osc"
    uint32_t m_checkedAtMs = 0;
    int32_t m_status = kSourceFree;
  };

  explicit ListDlg(ICanRemoveScriptFunctor* removeCheck = nullptr);
  ~ListDlg() override;

  // Number of panes alive in the process.
  static uint32_t GetLiveCount() { return s_liveCount; }

  // Hides the parent's placeholder control of that ID and makes the pane's
  // window over it; true at once when the window exists.
  bool Create(HWND parent, int placeholderID);
  using EmbeddedChildDialog::Create;

  // Records the form (alias -1), or the quest and alias, and loads the entries.
  void LoadScriptsFromForm(uint32_t formID);
  void LoadScriptsFromAlias(uint32_t questFormID, int32_t aliasID);
  uint32_t GetFormID() const { return m_formID; }
  // The recorded alias ID; -1 when the pane shows a form's scripts.
  int32_t GetAliasID() const { return m_aliasID; }
  // Records the object and binds clones of the entries to it anew.
  void ApplyScriptsToForm(uint32_t formID);
  void ApplyScriptsToForm(QRNForm* form);
  void ApplyScriptsToAlias(uint32_t questFormID, int32_t aliasID);
  // Passes clones of the entries to the bind policy's update for the object
  // (nothing recorded); the policy's answer: whether they differ from the
  // object's binding.
  bool UpdateFormScripts(uint32_t formID);
  bool UpdateFormScripts() { return UpdateFormScripts(m_formID); }
  bool UpdateAliasScripts(uint32_t questFormID, int32_t aliasID);
  // The entries become clones of other's, in order; a pane recording nothing
  // (form 0, no alias) takes other's form and alias too.
  void CopyScriptsFrom(const ListDlg& other);

  const std::vector<VLTMRModifiableBoundScript::Pointer>& GetScripts() const { return m_scripts; }
  // The first entry of that name; false when none.
  bool FindScript(const std::string& name, VLTMRModifiableBoundScript::Pointer& entry) const;
  // Replaces the first entry of the same name (the list is not redrawn), or
  // appends the entry and refreshes.
  bool SetScript(const VLTMRModifiableBoundScript::Pointer& entry);
  // The first entry of oldName becomes one of newName with its state and
  // values; its locked property names move along, its source status goes.
  bool ReplaceScript(const std::string& oldName, const std::string& newName);
  bool IsScriptAbsent(const std::string& name) const;
  void AddScriptIfAbsent(const std::string& name);
  // Every entry's script name in order (names is emptied first).
  void GetScriptNames(std::vector<std::string>& names) const;
  // The property names the properties window shows locked for the script.
  void SetLockedProperties(const std::string& name, const std::vector<std::string>& properties);

  // Appends a local entry for the script and selects it, once the script VM
  // confirmed the script loads (else "Script "%s" had errors while loading")
  // and, for a second conditional script, the user agreed. False when
  // nothing was added.
  bool AddScript(const std::string& name);
  // The pick window for the recorded object, the entries left out.
  void PickAndAddScript();
  // Removes, or undeletes, the selected script.
  void RemoveSelectedScript();
  // Removes (or marks removed) the named script as the remove button does;
  // false when it is not listed or the owner's check refused.
  bool RemoveScript(HWND window, const std::string& name);
  // Every script the owner's check lets go; asks first unless silent.
  void RemoveAllScripts(bool silent);
  void EditSelectedProperties();

  // The enabled flag (true at construction); hosts call UpdateControls after changing it.
  void SetEditable(bool editable);
  bool IsEditable() const { return m_enabled; }
  void UpdateControls();
  // The same as UpdateControls.
  void UpdateButtons() { UpdateControls(); }
  // The source status of the script, asked again of Perforce once its record
  // is older than kStatusLifetimeMs.
  const SourceStatusRecord& GetSourceStatus(const std::string& name);

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The state text and list image of an entry's state (image -1: none).
  static const char* GetStateText(int32_t state, bool hasValues);
  static int GetStateImage(int32_t state, bool hasValues);
  // The double-click preference's menu default: 0 properties, 1 source, 2 external; 0 for none.
  static int GetDoubleClickCommand(int32_t action);

 private:
  void LoadScriptsFromHandle(QXScript::ObjectHandle handle);
  void BindScripts(QXScript::ObjectHandle handle);
  bool UpdateBinding(QXScript::ObjectHandle handle);
  void RefreshList();
  void OnInitDialog();
  void LayoutControls();
  bool OnNotify(const NMHDR& header);
  void OnCommand(int command);
  void RunDoubleClickAction(int32_t action);
  std::string SelectedName() const;
  // The entry of the item's text, or null.
  VLTMRModifiableBoundScript::Pointer EntryOfItem(int item) const;
  VLTMRModifiableBoundScript::Pointer FindParent(const std::string& name) const;
  bool MayRemove(const VLTMRModifiableBoundScript& entry);
  void OpenSelectedInExternalEditor();
  // The selected script's source in the script edit window, read-only unless it may be edited.
  void EditSelectedSource();
  // Asks for a comment and checks the selected script's source in.
  void CheckInSelected();
  void CheckOutSelected();
  void RevertSelected();
  void RedrawSelected();

  struct LiveCounter {
    LiveCounter() { ++s_liveCount; }
    ~LiveCounter() { --s_liveCount; }
  };
  struct Layout {
    int m_listLeft = 0, m_listTop = 0, m_gap = 0, m_bottomMargin = 0;
    int m_buttonWidth = 0, m_buttonHeight = 0, m_buttonSpacing = 0, m_rightMargin = 0;
  };

  LiveCounter m_liveCounter;
  NiPointer<ICanRemoveScriptFunctor> m_removeCheck;
  std::map<std::string, VLTMRModifiableBoundScript::Pointer> m_parents;
  std::vector<VLTMRModifiableBoundScript::Pointer> m_scripts;
  std::map<std::string, std::vector<std::string>> m_lockedProperties;
  std::map<std::string, SourceStatusRecord> m_sourceStatus;
  uint32_t m_formID = 0;
  int32_t m_aliasID = -1;
  bool m_enabled = true;
  Layout m_layout;
  HMENU m_menuResource = nullptr;
  HMENU m_menu = nullptr;
  static inline uint32_t s_liveCount = 0;
};

}  // namespace MRScript
