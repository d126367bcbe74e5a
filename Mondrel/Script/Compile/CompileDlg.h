#pragma once
// MRScript::CompileDlg: the compile window (dialog 423). It compiles the
// caller's list of script names, one external compiler run per name in
// order, on a worker thread (Internal::CompileScriptsThread), and shows a
// progress bar, a row per name with its status ("Uncompiled", "Succeeded",
// "Failed") and, for the clicked or selected row, that compile's output.
// OK and Cancel (and so Escape and the close box) are refused until the
// window has handled the worker's last message; when every name compiled
// the window ends itself with OK, otherwise it stays open for reading.
// The scripts that compiled are read again by the script machine on the UI
// thread, when the last message arrives.
//
// Threads: the window's messages run on the UI thread with the compile lock
// held; the worker takes the lock for each read of a name, each result and
// its last step, never while it sends a message.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/ScriptDialog.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {

namespace Internal {
class CompileScriptsThread;
}

class CompileDlg : public ModalDialog {
 public:
  static constexpr uint16_t kDialog = 423;
  static constexpr int kProgressBar = 5458;
  static constexpr int kScriptList = 5401;
  static constexpr int kOutputText = 5459;
  // Sent by the worker: a name finished (wParam its index); all finished.
  static constexpr UINT kResultMessage = WM_USER + 1;
  static constexpr UINT kFinishedMessage = WM_USER + 2;
  static constexpr const char* kUncompiled = "Uncompiled";
  static constexpr const char* kSucceeded = "Succeeded";
  static constexpr const char* kFailed = "Failed";
  static constexpr const char* kNothingSelected = "<nothing selected>";
  static constexpr const char* kNameMissing = "Unable to get script name";

  // names stays the caller's and alive until the dialog has returned; a
  // caller may shorten it while the window handles one of its messages.
  explicit CompileDlg(const QXTArray<QXFixedString>& names);
  // Waits for a worker that is still running, then lets it go.
  ~CompileDlg() override;

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The worker's side. The number of names now; the name at index (false
  // and an empty name past the end).
  uint32_t GetNameCount() const;
  bool GetName(uint32_t index, QXFixedString& name) const;
  // The folders the worker compiles from and into (taken at WM_INITDIALOG).
  void GetFolders(std::string& importFolders, std::string& outputFolder) const;
  // Records one compile's result, then sends kResultMessage.
  void ReportResult(uint32_t index, bool success, const std::string& output);
  // Marks the list done, then sends kFinishedMessage.
  void OnFinished();

  // What the window shows, for its callers and tests.
  std::vector<std::string> GetStatuses() const;
  std::string GetOutput(uint32_t index) const;
  // Each name that compiled, without its extension, in the order they finished.
  std::vector<std::string> GetSucceededNames() const;
  bool IsDone() const;
  // Whether the window went before the worker's last message (its owner
  // closed): the worker then starts no further compile.
  bool IsAbandoned() const;

 private:
  void OnInitDialog();
  // The output of index in 5459 ("<nothing selected>" past the outputs).
  void ShowOutput(int index);
  void OnResult(uint32_t index);
  void OnAllFinished();
  void OnListClick(const NMITEMACTIVATE& click);

  mutable QXSpinLock m_compileLock;
  bool m_done = false;
  // Set once the window has handled kFinishedMessage: from then on it may end.
  bool m_finishHandled = false;
  bool m_abandoned = false;
  const QXTArray<QXFixedString>& m_names;
  // Counts at construction; the rows and the progress bar keep them.
  uint32_t m_rowCount = 0;
  QXTArray<QXFixedString> m_statuses;
  // The outputs are kept as written (a fixed string would fold their case).
  std::vector<std::string> m_outputs;
  QXTArray<QXFixedString> m_succeeded;
  QXTSmartPointer<Internal::CompileScriptsThread> m_worker;
  std::string m_importFolders;
  std::string m_outputFolder;
};

// Runs the compile window over parent for names, then tells the script
// manager to read those scripts' compiled and source states again. True when
// every name compiled.
bool CompileScripts(HWND parent, const QXTArray<QXFixedString>& names);
bool CompileScripts(HWND parent, const std::vector<std::string>& names);

}  // namespace MRScript
