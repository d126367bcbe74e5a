#pragma once
// AttachedScriptsPanel: the attached-scripts pane holder that a form with
// scripts carries (shown flag, enabled flag, counted pointer to the pane).
// The pane itself is the editor's (MRScript::ListDlg); game data sees it as
// a counted object and reaches it through hooks the editor installs at
// start-up (MRScript::FormScriptsPanel::Install). Without them no pane
// exists and the panel compares and copies nothing. A dialog's working copy
// holds the pane; OK compares the stored form against it (IsDifferent) and
// CopyForm hands its scripts to the stored form (CopyScriptsFrom). UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QRNForm;

class AttachedScriptsPanel {
 public:
  // The editor's operations on a pane.
  struct Hooks {
    // Whether the pane's scripts differ from those bound to the form of that ID.
    bool (*m_scriptsDiffer)(NiRefObject* pane, uint32_t formID) = nullptr;
    // Binds the pane's scripts to the form of that ID.
    void (*m_applyScripts)(NiRefObject* pane, uint32_t formID) = nullptr;
    // The second binding pass after the pane updated the form's bindings.
    void (*m_processFormScripts2)(uint32_t formID) = nullptr;
  };
  static void SetHooks(const Hooks& hooks);
  static const Hooks& GetHooks();

  // The panel of a form whose class carries one, else null.
  static AttachedScriptsPanel* Of(QRNForm* form);

  AttachedScriptsPanel() = default;
  AttachedScriptsPanel(const AttachedScriptsPanel&) = delete;
  AttachedScriptsPanel& operator=(const AttachedScriptsPanel&) = delete;
  virtual ~AttachedScriptsPanel() = default;

  // Hands the form ID to the script VM's first binding pass (InitItem).
  void InitScriptsPanel(QRNForm* form);
  // Whether the pane held by form or by other (form's own first) shows other
  // scripts than those bound to the one of the two that is not temporary.
  // No pane: no difference.
  static bool ScriptsDiffer(QRNForm* form, QRNForm* other);
  // After form took source's data: when source holds a pane whose scripts
  // differ from form's, they are bound to form (the commit of a dialog).
  static void CopyScriptsFrom(QRNForm* form, QRNForm* source);

  NiRefObject* GetScriptsPane() const { return m_pane; }
  void SetScriptsPane(NiRefObject* pane) { m_pane = pane; }
  bool IsScriptsPanelShown() const { return m_shown; }
  void SetScriptsPanelShown(bool shown) { m_shown = shown; }
  bool IsScriptsPanelEnabled() const { return m_enabled; }
  void SetScriptsPanelEnabled(bool enabled) { m_enabled = enabled; }

 private:
  bool m_shown = false;
  bool m_enabled = true;
  NiPointer<NiRefObject> m_pane;
};
