#pragma once
// MRScript::FragmentTextPane: the fragment pane embedded in a form dialog (a
// perk entry's activate choice, a package stage, ...). It keeps the
// fragment's text while its owner lives; its window (template 4250: the
// page's edit, "Compile" and the result line) exists only while a dialog
// shows it, and its controls are copied into that dialog, which passes its
// messages on through HandleMessage. Compiling asks the dialog's handler.
// UI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Win32/Win32.h"

class QRNSubWindow;

namespace MRScript {

class FragmentTextPane : public NiRefObject {
 public:
  static constexpr int kTemplate = 4250;
  static constexpr int kTextEdit = 4251;
  static constexpr int kCompileButton = 4252;
  static constexpr int kResultText = 4253;
  // Option values of Create: the text may be edited, or only read.
  static constexpr uint32_t kEditable = 1;
  static constexpr uint32_t kReadOnly = 3;

  explicit FragmentTextPane(uint32_t formID = 0xFFFFFFFF);
  ~FragmentTextPane() override;

  // Keeps handler and option, then copies template 425 into window on the
  // rectangle of control placeholder (replacing an earlier window). False
  // when the template cannot be copied.
  bool Create(HWND window, int placeholder, uint32_t option, IFragmentUIHandler* handler);
  // Stores the edit's text and destroys the controls; the text stays.
  void Destroy();
  bool HasWindow() const { return m_window != nullptr; }
  void Show(bool show);
  // Moves the controls onto the rectangle of control placeholder.
  void MoveToPlaceholder(int placeholder);

  // The fragment text (the edit's, while shown); false when it is empty.
  bool GetFragmentText(std::string& text);
  // Puts text (null: none) into the pane when it differs; clears the modified flag.
  void SetFragmentText(const std::string* text);
  // Rebuilds the text for another fragment script: the plain fragment text
  // names no script, so it stays as it is.
  void UpdateFragmentText(const std::string& scriptName);
  // Asks the handler to make scriptName the owner's fragment script; when it
  // did, the text follows the new name. False without a handler or when it refused.
  bool RenameScript(const std::string& scriptName);
  bool IsModified() const { return m_modified; }
  // The fragment of the pane's text (or of text, when given) against
  // stored, the editor's fragment script map's record of it: null for an
  // empty text; stored itself when its code is the text; otherwise a new
  // record with the text: a copy of a stored fragment, or of the fragment
  // the map made for this pane before (so test compiles and OK share one
  // function), or with makeNew of one the map adds to the form now (named
  // from its next fragment index); else an unnamed record that serves
  // comparisons only.
  FragmentScriptInfo::Pointer GetFragment(const FragmentScriptInfo::Pointer& stored, bool makeNew,
                                          const std::string* text = nullptr);
  uint32_t GetFormID() const { return m_formID; }
  // A pane shown for one part after another (a quest's stage items) forgets
  // the fragment it made for the last one, so the next makes its own.
  void ForgetMadeFragment() { m_made = FragmentScriptInfo::Pointer(); }
  // The last compile's message as the result line shows it.
  const std::string& GetResultText() const { return m_result; }

  // "Compile" and edits of the text; true when the message was the pane's.
  bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void StoreEditText();
  // One of this pane's own controls (several panes may share a dialog); null without a window.
  HWND Control(int id) const;

  uint32_t m_formID;
  std::string m_text;
  // The fragment the map made for this pane's text, while it is not stored.
  FragmentScriptInfo::Pointer m_made;
  std::string m_result;
  bool m_modified = false;
  uint32_t m_option = kEditable;
  NiPointer<IFragmentUIHandler> m_handler;
  HWND m_window = nullptr;
  std::unique_ptr<QRNSubWindow> m_controls;
};

}  // namespace MRScript
