#pragma once
// MRScript::ListDlg: the attached-scripts pane of a form dialog: the scripts
// bound to one form as a list the user edits, applied to the form on OK. A
// form dialog keeps it through a counted pointer and the pane lives as long
// as the last pointer. Its window (template 421: list view, "Add",
// "Remove", "Properties") is copied into the form dialog on a placeholder
// (5646), which passes its messages on through HandleMessage. Each entry is
// a modifiable bound script holding its own copy, compared with and bound to
// the form through the editor's bind policy. Removing a script first asks the
// owner's remove check. UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"

class QRNForm;
class QRNSubWindow;

namespace MRScript {

class ListDlg : public NiRefObject {
 public:
  static constexpr int kTemplate = 421;
  static constexpr int kScriptList = 4211;
  static constexpr int kAddButton = 4212;
  static constexpr int kRemoveButton = 4213;
  static constexpr int kPropertiesButton = 4214;

  explicit ListDlg(ICanRemoveScriptFunctor* removeCheck = nullptr);
  ~ListDlg() override;

  // Number of panes alive in the process.
  static uint32_t GetLiveCount() { return s_liveCount; }

  // Records the form and fills the list with the scripts bound to it.
  void LoadScriptsFromForm(uint32_t formID);
  // Records the quest and its alias and fills the list with the scripts bound to the alias.
  void LoadScriptsFromAlias(uint32_t questFormID, int32_t aliasID);
  uint32_t GetFormID() const { return m_formID; }
  // The recorded alias ID; -1 when the pane shows a form's scripts.
  int32_t GetAliasID() const { return m_aliasID; }
  // The entries become those of other, in order; a pane recording nothing
  // (form 0, no alias) takes other's form and alias too.
  void CopyScriptsFrom(const ListDlg& other);
  // Keeps frame as the pane's frame window (kept, not owned); no controls.
  void Create(HWND frame) { m_frame = frame; }
  // Copies template 421 into window on control placeholder, which is hidden.
  bool Create(HWND window, int placeholder);
  // Destroys the controls; the list stays.
  void Destroy();
  HWND GetFrame() const { return m_frame; }
  void Show(bool show);
  bool IsShown() const { return m_shown; }
  // The editing switch: Remove and Properties act only while it is on.
  void SetEditable(bool editable);
  bool IsEditable() const { return m_editable; }
  void UpdateButtons();

  const std::vector<VLTMRModifiableBoundScript::Pointer>& GetScripts() const { return m_scripts; }
  // The entry of the script of that name; false when none.
  bool FindScript(const std::string& name, VLTMRModifiableBoundScript::Pointer& entry) const;
  // Replaces the entry of the same script, or appends it.
  void SetScript(const VLTMRModifiableBoundScript::Pointer& entry);
  // Every entry of oldName becomes one of newName with its property values.
  void ReplaceScript(const std::string& oldName, const std::string& newName);
  // Appends a local entry for the script and selects it; false when the
  // name is empty or already listed.
  bool AddScript(const std::string& name);
  // The pick window for the recorded form (attached scripts left out); the
  // chosen script is added.
  void PickAndAddScript(HWND window);
  // Removes the script when the remove check allows it; true when removed.
  bool RemoveScript(HWND window, const std::string& name);

  // Whether the list differs from the scripts bound to the form of that ID
  // (the recorded form without one).
  bool UpdateFormScripts(uint32_t formID);
  bool UpdateFormScripts() { return UpdateFormScripts(m_formID); }
  // Records the form and binds the list's scripts to it anew.
  void ApplyScriptsToForm(uint32_t formID);
  void ApplyScriptsToForm(QRNForm* form);
  // The same for the alias of that ID in the quest of that form ID.
  bool UpdateAliasScripts(uint32_t questFormID, int32_t aliasID);
  void ApplyScriptsToAlias(uint32_t questFormID, int32_t aliasID);

  // Remove, Properties and the list's selection; true when the message was the pane's.
  bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Refresh();
  std::string SelectedName() const;
  void LoadScriptsFromHandle(uint64_t handle);
  bool DiffersFromHandle(uint64_t handle) const;
  void BindScripts(uint64_t handle);

  struct LiveCounter {
    LiveCounter() { ++s_liveCount; }
    ~LiveCounter() { --s_liveCount; }
  };
  LiveCounter m_liveCounter;
  uint32_t m_formID = 0;
  int32_t m_aliasID = -1;
  HWND m_frame = nullptr;
  bool m_shown = false;
  bool m_editable = true;
  NiPointer<ICanRemoveScriptFunctor> m_removeCheck;
  std::vector<VLTMRModifiableBoundScript::Pointer> m_scripts;
  std::unique_ptr<QRNSubWindow> m_controls;
  static inline uint32_t s_liveCount = 0;
};

}  // namespace MRScript
