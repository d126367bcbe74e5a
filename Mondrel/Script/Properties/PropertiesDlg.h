#pragma once
// MRScript::PropertiesDlg: the script properties window. It lists the
// writable, typed, visible properties of one script attached to a form or a
// quest alias with their types and values, shows the selected one in its
// edit pane, and edits a copy of the attached script in place: the caller
// keeps the copy only when the window answers true (OK). Values come from
// the script itself (state 1), from the parent's script (state 2), or are
// cleared locally over an inherited value (state 3). Object properties can
// be filled from forms and quest aliases named like them. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXSystem/QXFixedString.h"

class QRNForm;

namespace MRScript {

// The value's text: arrays "[a, b]", objects the handle's description,
// strings as they are, "%d", "%f", "True"/"False", else "<<Unknown>>".
void FormatScriptValue(const QXScriptBoundScript::PropertyValue& value, QXFixedString& text);
// Fills one writable object property from the form whose editor ID is its
// name (or its name without a leading "p"), else from the alias of the
// form's quest so named ("Alias_X" and "pX" too). Without overwrite a local
// value stays. True when a value was stored (state 1).
bool AutoFillProperty(const QXFixedString& name, const QXScriptPropertyTypeInfo& property, QRNForm* form,
                      bool overwrite, VLTMRModifiableBoundScript* script);

// Runs the window over the script (edited in place); false without the
// script's type or on Cancel. parentScript may be null.
bool OpenScriptPropertiesDialog(HWND parent, QRNForm* form, const VLTMRModifiableBoundScript::Pointer& script,
                                const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                                const char* subject);
// Subject "%s (%08X)" of the form's editor ID.
bool EditFormScriptProperties(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                              const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                              uint32_t formID);
// Subject "alias %s attached to %s (%08X)".
bool EditAliasScriptProperties(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                               const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                               uint32_t formID, const char* aliasName);
bool EditFormScriptPropertiesUnlocked(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                                      const QXScriptBoundScript* parentScript, uint32_t formID);

class PropertiesDlg : public ModalDialog {
 public:
  static constexpr uint16_t kResourceID = 416;
  static constexpr int kPropertyList = 5430;
  static constexpr int kTypeLabel = 5431;
  static constexpr int kPlaceholder = 5432;
  static constexpr int kDefaultLabel = 5492;
  static constexpr int kEditValueButton = 3682;
  static constexpr int kRevertButton = 5488;
  static constexpr int kAutoFillButton = 3681;
  static constexpr int kAddPropertyButton = 5444;
  static constexpr int kAutoFillAllButton = 5738;
  static constexpr int kStateBitmap = 429;
  // Value states.
  static constexpr uint16_t kStateLocal = 1;
  static constexpr uint16_t kStateFromParent = 2;
  static constexpr uint16_t kStateCleared = 3;

  PropertiesDlg(const char* title, const QXScriptObjectTypeInfo::Pointer& type,
                const VLTMRModifiableBoundScript::Pointer& script, const QXTArray<QXFixedString>& lockedNames,
                QRNForm* form, const QXScriptBoundScript* parentScript);
  ~PropertiesDlg() override;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnInitDialog();
  void RefreshPropertyList();
  void UpdateControls();
  void OnPropertySelected();
  void CommitValue();
  void ToggleValue();
  void RevertValue();
  void AutoFillSelected();
  void AutoFillAll();
  void AddProperty();
  bool CanAddProperty() const;
  void OnGetDispInfo(NMLVDISPINFOA& info) const;
  void OnGetInfoTip(NMLVGETINFOTIPA& tip) const;
  void LayoutControls();
  void SaveLayout() const;
  void SetValueText(const QXFixedString& name, const char* text) const;

  // The icon and the status text of a property by its value (state table).
  int GetIcon(const QXFixedString& name) const;
  const char* GetStatusText(const QXFixedString& name) const;
  const QXFixedString& GetSelectedName() const { return m_selectedName; }

 private:
  // The script's source file in the machine's source folder ("" without a script).
  std::string GetSourcePath() const;
  bool IsInherited() const;
  bool HasParentValue(const QXFixedString& name, QXScriptBoundScript::PropertyValue* value) const;
  bool IsLocked(const QXFixedString& name) const;
  void RedrawList(bool busy);

  QXFixedString m_title;
  QXScriptObjectTypeInfo::Pointer m_type;
  QXTScatterTable<QXFixedString, QXScriptPropertyTypeInfo> m_properties;
  VLTMRModifiableBoundScript::Pointer m_script;
  QXTScatterTable<QXFixedString, bool> m_locked;
  QRNForm* m_form = nullptr;
  QXTScatterTable<QXFixedString, QXScriptBoundScript::PropertyValue> m_parentValues;
  bool m_hasParent = false;
  QXFixedString m_selectedName;
  QXScriptPropertyTypeInfo m_selected;
  PropDlgInternal::EditPaneSet m_panes;
  PropDlgInternal::ArrayEditPane::Pointer m_arrayPane;
  HIMAGELIST m_images = nullptr;
  // Layout measured at WM_INITDIALOG: margins right and below, the side
  // controls' widths and the buttons' gaps.
  RECT m_initialClient{};
  RECT m_initial[11]{};
  bool m_busy = false;
};

}  // namespace MRScript
