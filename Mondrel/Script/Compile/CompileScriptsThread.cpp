/*
 * Compiles the dialog's names in index order on a background thread, reporting each result and
 * finally the end through the dialog, which owns this thread and waits for it before going away.
 */
#include "Mondrel/Script/Compile/CompileScriptsThread.h"

#include <string>

#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QXCore/QXAssert.h"

namespace MRScript::Internal {

CompileScriptsThread::~CompileScriptsThread() {
  if (GetRefCount() != 0) ReportAssertionFailure("Mondrel\\Script\\CompileScriptsThread", __LINE__, "Bad refcount");
}

bool CompileScriptsThread::Start() {
  if (!Create(kStackSize, nullptr)) return false;
  SetPriority(THREAD_PRIORITY_BELOW_NORMAL);
  return GetHandle() != nullptr;
}

uint32_t CompileScriptsThread::Run() {
  CompileDlg* dialog = m_dialog;
  if (dialog == nullptr) return 0;
  std::string imports;
  std::string output;
  dialog->GetFolders(imports, output);
  const uint32_t count = dialog->GetNameCount();
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // The count is fixed here, while abandonment is checked before each name. If the list shrinks
  // meanwhile, GetName fails and that index is still reported, as a failure, so its row gets a
  // status.
  for (uint32_t index = 0; index < count && !dialog->IsAbandoned(); ++index) {
    QXFixedString name;
    if (!dialog->GetName(index, name)) {
      dialog->ReportResult(index, false, CompileDlg::kNameMissing);
      continue;
    }
    std::string text;
    // Only the compiler runs here: the machine reads the new scripts on the UI thread.
    const bool compiled =
        vm != nullptr && vm->RunScriptCompiler(name.c_str(), imports, output, text, false);
    if (vm == nullptr) text = "Unable to launch compiler";
    dialog->ReportResult(index, compiled, text);
  }
  // Reached after an abandoned run too; the dialog's destructor is then waiting for this thread.
  dialog->OnFinished();
  return 0;
}

}  // namespace MRScript::Internal
