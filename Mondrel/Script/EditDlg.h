#pragma once
// MRScript::EditDlg: the modal script edit window (418, menu 419): the text
// of a script file, a fragment or a result script in a rich edit control
// with tab stops, a compiler output pane, a status bar and a menu. Compiling
// and storing go through the owner's IEditDlgUIHandler. EditScript,
// EditFragment and EditResultScript title and run it. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/IEditDlgUIHandler.h"
#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"

namespace MRScript {

class EditDlg : public ModalDialog {
 public:
  static constexpr uint16_t kResource = 418;
  static constexpr int kText = 1166;
  static constexpr int kOutput = 5544;
  static constexpr int kOutputLabel = 5545;
  static constexpr int kCloseOutput = 5546;
  static constexpr int kStatusBar = 40139;
  // Menu 419's commands.
  static constexpr int kSave = 3182;
  static constexpr int kExit = 40852;
  static constexpr int kUndo = 40841;
  static constexpr int kRedo = 40842;
  static constexpr int kCut = 3205;
  static constexpr int kCopy = 3204;
  static constexpr int kPaste = 3206;
  static constexpr int kDelete = 40846;
  static constexpr int kSelectAll = 40847;
  static constexpr int kFind = 40848;
  static constexpr int kFindNext = 40849;
  static constexpr int kGoTo = 40850;
  static constexpr int kOutputPane = 40867;
  static constexpr int kCompile = 40854;
  static constexpr const char* kPlacement = "Ostrel Script Edit Window";
  static constexpr const char* kReadOnlySuffix = " (READ ONLY)";

  // Takes a reference to handler (may be null: then read-only, nothing compiles or is stored).
  EditDlg(const std::string& title, const std::string& text, IEditDlgUIHandler* handler);
  ~EditDlg() override;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const std::string& GetTitle() const { return m_title; }
  const std::string& GetLastSavedText() const { return m_lastSaved; }
  bool IsReadOnly() const { return m_readOnly; }

 private:
  void OnInitDialog();
  void RecordLayout();
  void LayoutControls();
  void UpdateMenu();
  void ShowCaretLine();
  void SetStatus(const char* text);
  bool TextHasFocus() const;
  std::string WindowText() const;
  // Compiles text through the handler and shows the output; false without a handler.
  bool CompileAndShow(const std::string& text);
  void Compile();
  void Save();
  void Exit();
  void ShowOutput(bool show);
  // True when the key message was acted on here and the control must drop it.
  bool FilterKey(UINT message, WPARAM key);
  INT_PTR OnNotify(const NMHDR* header);
  bool OnCommand(int id, int code);

  HWND m_textControl = nullptr;
  HWND m_statusBar = nullptr;
  HMENU m_menu = nullptr;
  // Layout taken at WM_INITDIALOG, in client pixels.
  int m_textLeft = 0, m_textTop = 0, m_textRightMargin = 0, m_textBottomMargin = 0;
  int m_outputLeft = 0, m_outputTop = 0, m_outputBottom = 0, m_outputRightMargin = 0;
  int m_labelLeft = 0, m_labelBottom = 0;
  int m_closeRight = 0, m_closeBottom = 0;
  bool m_layoutTaken = false;
  bool m_outputShown = false;
  std::string m_title;
  std::string m_lastSaved;
  bool m_readOnly = true;
  IEditDlgUIHandler* m_handler = nullptr;
};

// Each titles the window ("Editing script %s", "Editing fragment attached to
// %s", "Editing result script attached to %s") and runs it over parent. The
// window holds a reference to handler while it runs, so a handler nobody
// else holds goes when it ends; a save has gone through the handler by then.
void EditScript(HWND parent, const char* scriptName, const std::string& text, IEditDlgUIHandler* handler);
void EditFragment(HWND parent, const char* owner, const std::string& text, IEditDlgUIHandler* handler);
void EditResultScript(HWND parent, const char* owner, const std::string& text, IEditDlgUIHandler* handler);

}  // namespace MRScript
