/*
 * Runs script names through the external compiler on a worker thread while a modal window shows
 * progress. WM_INITDIALOG fills the rows and starts the worker, which reads folders and names
 * through the locked getters and hands each outcome to ReportResult and the end to OnFinished.
 * Both store under m_compileLock, release it, then send a message, so the controls are updated on
 * the UI thread. A name's index ties it together: position in m_statuses and m_outputs, and item
 * data of its row.
 */
#include "Mondrel/Script/Compile/CompileDlg.h"

#include <algorithm>

#include "Mondrel/Script/Compile/CompileScriptsThread.h"
#include "Mondrel/Script/Manager/IScriptManager.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Sync.h"

namespace MRScript {

namespace {

// The name as the compiled-script store knows it: at most 259 characters,
// without the text after its last '.'.
std::string CompiledNameOf(const char* name) {
  // The cut to 259 comes before the search, so a dot beyond it doesn't count. "Quest.Main.psc"
  // becomes "Quest.Main"; a name without a dot stays whole and null gives an empty string.
  std::string text(name != nullptr ? name : "");
  if (text.size() > 259) text.resize(259);
  const size_t dot = text.rfind('.');
  if (dot != std::string::npos) text.resize(dot);
  return text;
}

}  // namespace

// m_names refers to the caller's list while m_rowCount freezes its length, so statuses and outputs
// keep their indexes if the list gets shorter. Outputs start as "Uncompiled" too, which a click on
// a waiting row shows.
CompileDlg::CompileDlg(const QXTArray<QXFixedString>& names) : m_names(names) {
  m_rowCount = names.GetSize();
  m_statuses.SetSize(m_rowCount);
  for (uint32_t i = 0; i < m_rowCount; ++i) m_statuses[i] = kUncompiled;
  m_outputs.assign(m_rowCount, kUncompiled);
}

CompileDlg::~CompileDlg() {
  QXTSmartPointer<Internal::CompileScriptsThread> worker;
  {
    // The worker is taken out under the lock but waited for without it, because its remaining
    // ReportResult and OnFinished calls need that lock to get through.
    QXSpinLockGuard guard(&m_compileLock);
    worker = m_worker;
    m_worker = QXTSmartPointer<Internal::CompileScriptsThread>();
  }
  if (!worker || worker->GetHandle() == nullptr) return;
  // A worker may be sending to the window that has just gone: its message
  // is answered here (as nobody's) while it finishes.
  while (WaitForSingleObject(worker->GetHandle(), 10) == WAIT_TIMEOUT) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  }
}

uint32_t CompileDlg::GetNameCount() const {
  QXSpinLockGuard guard(&m_compileLock);
  return m_names.GetSize();
}

bool CompileDlg::GetName(uint32_t index, QXFixedString& name) const {
  QXSpinLockGuard guard(&m_compileLock);
  if (index >= m_names.GetSize()) {
    name = "";
    return false;
  }
  name = m_names[index];
  return true;
}

void CompileDlg::GetFolders(std::string& importFolders, std::string& outputFolder) const {
  QXSpinLockGuard guard(&m_compileLock);
  importFolders = m_importFolders;
  outputFolder = m_outputFolder;
}

void CompileDlg::ReportResult(uint32_t index, bool success, const std::string& output) {
  {
    QXSpinLockGuard guard(&m_compileLock);
    if (index < m_rowCount) {
      m_statuses[index] = success ? kSucceeded : kFailed;
      m_outputs[index] = output;
      if (success && index < m_names.GetSize()) m_succeeded.Add(QXFixedString(CompiledNameOf(m_names[index].c_str()).c_str()));
    }
  }
  // Sent after the guard has gone: SendMessageA waits for DialogProc, which takes the same lock on
  // the UI thread, so sending inside the block would deadlock.
  if (HWND window = GetWindow()) SendMessageA(window, kResultMessage, WPARAM(index), 0);
}

void CompileDlg::OnFinished() {
  {
    QXSpinLockGuard guard(&m_compileLock);
    m_done = true;
  }
  if (HWND window = GetWindow()) SendMessageA(window, kFinishedMessage, 0, 0);
}

std::vector<std::string> CompileDlg::GetStatuses() const {
  QXSpinLockGuard guard(&m_compileLock);
  std::vector<std::string> statuses;
  for (uint32_t i = 0; i < m_statuses.GetSize(); ++i) statuses.emplace_back(m_statuses[i].c_str());
  return statuses;
}

std::string CompileDlg::GetOutput(uint32_t index) const {
  QXSpinLockGuard guard(&m_compileLock);
  return index < m_outputs.size() ? m_outputs[index] : std::string();
}

std::vector<std::string> CompileDlg::GetSucceededNames() const {
  QXSpinLockGuard guard(&m_compileLock);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < m_succeeded.GetSize(); ++i) names.emplace_back(m_succeeded[i].c_str());
  return names;
}

bool CompileDlg::IsAbandoned() const {
  QXSpinLockGuard guard(&m_compileLock);
  return m_abandoned;
}

bool CompileDlg::IsDone() const {
  QXSpinLockGuard guard(&m_compileLock);
  return m_done;
}

void CompileDlg::OnInitDialog() {
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    m_importFolders = vm->GetSourceFolder();
    m_outputFolder = vm->GetCompiledFolder();
  }
  HWND progress = GetItem(kProgressBar);
  SendMessageA(progress, PBM_SETRANGE32, 0, LPARAM(m_rowCount));
  SendMessageA(progress, PBM_SETPOS, 0, 0);
  if (HWND list = GetItem(kScriptList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ListViewInsertColumn(list, 0, "Script", 350, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "状态", 75, LVCFMT_LEFT);
    for (uint32_t i = 0; i < m_rowCount && i < m_names.GetSize(); ++i) {
      const int row = ListViewInsertTextItem(list, m_names[i].c_str(), int(i), -1, reinterpret_cast<void*>(uintptr_t(i)));
      if (row >= 0) ListViewSetSubItemText(list, m_statuses[i].c_str(), row, 1);
    }
  }
  SetDlgItemTextA(GetWindow(), kOutputText, kNothingSelected);
  EnableWindow(GetItem(IDOK), m_done ? TRUE : FALSE);
  // DialogProc still holds the lock here, so the new worker waits in GetFolders until
  // WM_INITDIALOG is done and cannot report to a half-filled list.
  m_worker = QXTSmartPointer<Internal::CompileScriptsThread>(new Internal::CompileScriptsThread(this));
  if (!m_worker->Start()) {
    // Without a worker nothing would ever end the window: it can be closed at once.
    m_worker = QXTSmartPointer<Internal::CompileScriptsThread>();
    m_done = true;
    m_finishHandled = true;
    EnableWindow(GetItem(IDOK), TRUE);
  }
}

// Like the handlers below, this reads the shared arrays without its own guard and relies on
// DialogProc holding the lock.
void CompileDlg::ShowOutput(int index) {
  const bool known = index >= 0 && size_t(index) < m_outputs.size();
  SetDlgItemTextA(GetWindow(), kOutputText, known ? m_outputs[size_t(index)].c_str() : kNothingSelected);
}

void CompileDlg::OnResult(uint32_t index) {
  HWND list = GetItem(kScriptList);
  if (index < m_rowCount && list != nullptr) {
    // The row is found by its item data, not assumed to sit at position index; the bar advances
    // even when none is found.
    LVFINDINFOA find{};
    find.flags = LVFI_PARAM;
    find.lParam = LPARAM(index);
    const int row = int(SendMessageA(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
    if (row >= 0) {
      ListViewSetSubItemText(list, m_statuses[index].c_str(), row, 1);
      SendMessageA(list, LVM_UPDATE, WPARAM(row), 0);
      if (ListViewGetSelectedIndex(list) == row) ShowOutput(int(index));
    }
  }
  SendMessageA(GetItem(kProgressBar), PBM_DELTAPOS, 1, 0);
}

void CompileDlg::OnAllFinished() {
  m_finishHandled = true;
  // The worker counts the names once, at its start, so a list shortened before that gives fewer
  // steps: with 5 rows and 3 results the bar moves from 3 to 5 here.
  SendMessageA(GetItem(kProgressBar), PBM_SETPOS, WPARAM(m_rowCount), 0);
  EnableWindow(GetItem(IDOK), m_done ? TRUE : FALSE);
  // The machine is the UI thread's: the scripts that compiled are read and linked again here.
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < m_succeeded.GetSize(); ++i) vm->ReloadCompiledScript(m_succeeded[i].c_str());
  }
  // With 5 rows and 4 successes the window stays open; an empty list gives 0 == 0 and ends at
  // once.
  if (m_succeeded.GetSize() == m_rowCount) End(true);
}

void CompileDlg::OnListClick(const NMITEMACTIVATE& click) {
  HWND list = click.hdr.hwndFrom;
  int row = click.iItem;
  // A click outside the first column is resolved again from its point; a miss becomes -1, which
  // ShowOutput turns into "<nothing selected>".
  if (click.iSubItem != 0) {
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
    row = int(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit))) >= 0 ? hit.iItem : -1;
  }
  const int index = row >= 0 ? int(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row))) : -1;
  ShowOutput(index);
}

INT_PTR CompileDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Held for the whole message. Control calls made meanwhile can notify this window and enter here
  // again, so the lock must admit the thread that already owns it.
  QXSpinLockGuard guard(&m_compileLock);
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kScriptList) && header->code == UINT(NM_CLICK)) {
        OnListClick(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      // Refused (the close box and Escape too) until the last message has been handled.
      if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && !m_finishHandled) return TRUE;
      break;
    case kResultMessage:
      OnResult(uint32_t(wParam));
      return TRUE;
    case kFinishedMessage:
      OnAllFinished();
      return TRUE;
    case WM_DESTROY:
      // The worker checks this flag before each name, so a compile already running still
      // completes.
      if (!m_finishHandled) m_abandoned = true;
      break;
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

bool CompileScripts(HWND parent, const QXTArray<QXFixedString>& names) {
  CompileDlg dialog(names);
  dialog.DoModal(CompileDlg::kDialog, parent);
  const std::vector<std::string> succeeded = dialog.GetSucceededNames();
  std::vector<std::string> compiled;
  // The manager hears of every requested name, failures included: for 3 names with 2 successes it
  // gets all 3 and the result is false. An empty list also returns false.
  for (uint32_t i = 0; i < names.GetSize(); ++i) compiled.push_back(CompiledNameOf(names[i].c_str()));
  if (IScriptManager* manager = IScriptManager::GetSingletonOrNull()) manager->OnScriptsCompiled(compiled);
  return names.GetSize() != 0 && succeeded.size() == names.GetSize();
}

bool CompileScripts(HWND parent, const std::vector<std::string>& names) {
  QXTArray<QXFixedString> list;
  for (const std::string& name : names) list.Add(QXFixedString(name.c_str()));
  return CompileScripts(parent, list);
}

}  // namespace MRScript
