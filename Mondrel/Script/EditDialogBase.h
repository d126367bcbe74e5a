#pragma once
// MRScript::EditDialogBase: the common code page of a fragment pane (resource
// 447): the code edit, "compile", "properties" and "edit" buttons and the
// variable row (the fragment's typed variable and the type it is cast to).
// The derived pages say where the code lives (a fragment record, or an
// old-style result script text). A page sends kCodeStoredMessage to its parent
// each time the code edit loses the focus, after storing the text. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

// The edit's whole text; a text of blanks, tabs and line breaks only counts
// as empty, any other text is taken unchanged.
std::string ReadEditText(HWND edit);

class EditDialogBase : public EmbeddedChildDialog {
 public:
  static constexpr uint16_t kResource = 447;
  static constexpr int kCodeEdit = 5463;
  static constexpr int kCompileButton = 5465;
  static constexpr int kPropertiesButton = 5443;
  static constexpr int kEditButton = 5464;
  static constexpr int kVariableLabel = 5469;
  static constexpr int kVariableList = 5470;
  static constexpr UINT kCodeStoredMessage = WM_USER + 29;
  // Option flags: the properties button is shown; the text stays disabled;
  // the variable row is shown.
  static constexpr uint16_t kShowProperties = 1;
  static constexpr uint16_t kLockText = 2;
  static constexpr uint16_t kShowVariable = 4;
  static constexpr const char* kNoType = " NONE";

  explicit EditDialogBase(uint32_t ownerFormID) : m_ownerFormID(ownerFormID) {}

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Takes the edit's code (nothing without a window).
  virtual void StoreText() = 0;
  virtual bool IsEditable() = 0;
  virtual void GetText(std::string& text) = 0;
  virtual void GetVariableType(std::string& type) = 0;
  virtual bool Compile(std::string& output) = 0;
  virtual void OpenEditWindow(const char* ownerDescription) = 0;
  virtual void OnProperties() = 0;

  void SetOptions(uint16_t options) { m_options = options; }
  uint16_t GetOptions() const { return m_options; }
  void SetHandler(IFragmentUIHandler* handler) { m_handler = handler; }
  IFragmentUIHandler* GetHandler() const { return m_handler; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  uint32_t GetOwnerFormID() const { return m_ownerFormID; }

  // Takes the variable name and type names from the handler (with option
  // kShowVariable), fills the variable row, then refreshes the controls.
  void RefreshVariableTypes();
  // Puts the text into the code edit and enables the controls.
  void RefreshControls();

 protected:
  // The type selected in the variable list: empty for kNoType or without the row.
  std::string SelectedVariableType() const;

  NiPointer<IFragmentUIHandler> m_handler;
  uint32_t m_ownerFormID;
  uint16_t m_options = 0;
  bool m_enabled = true;
  QXFixedString m_variableName;
  QXTArray<QXFixedString> m_variableTypes;

 private:
  void OnCompile();
  void OnEdit();
  // Takes the controls' places as the template puts them, against the client area.
  void MeasureLayout();
  // Lays the controls out for the client area: the buttons keep their size
  // and distance from the bottom, compile its left edge, edit its distance
  // from the right and properties its spacing left of edit; the variable
  // list stretches to the right margin; the code fills from the variable
  // row (or its top, without the row) down to the buttons.
  void LayOut();

  struct Layout {
    bool m_measured = false;
    int m_buttonWidth[3] = {};   // compile, properties, edit
    int m_buttonHeight = 0;
    int m_buttonBottomGap = 0;   // client bottom to the buttons' top
    int m_compileLeft = 0;
    int m_editRightGap = 0;      // edit's right edge to the client's
    int m_propertiesSpacing = 0; // properties' right edge to edit's left
    RECT m_list{};               // the variable list as placed
    int m_listRightGap = 0;
    int m_codeLeft = 0;
    int m_codeTop = 0;           // below the variable row
    int m_rowTop = 0;            // the variable row's top
    int m_codeRightGap = 0;
    int m_codeButtonGap = 0;     // code bottom to the buttons' top
  };
  Layout m_layout;
};

}  // namespace MRScript
