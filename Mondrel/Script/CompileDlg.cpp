/*
 * Runs the VM's script compiler once for each name, in order, counting successes and pausing at a
 * modal error window for a failure with output, then passes the whole name list to the script
 * manager; with no VM it returns 0 at once.
 */
#include "Mondrel/Script/CompileDlg.h"

#include "Mondrel/Script/IScriptManager.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ScriptErrorDlg.h"

namespace MRScript {

uint32_t CompileDlg::Run(HWND parent, const std::vector<std::string>& names) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return 0;
  uint32_t compiled = 0;
  for (const std::string& name : names) {
    std::string output;
    if (vm->RunScriptCompiler(name, vm->GetSourceFolder(), vm->GetCompiledFolder(), output)) {
      ++compiled;
    } else {
      ShowErrorDlg(parent, output);
    }
  }
  if (IScriptManager* manager = IScriptManager::GetSingletonOrNull()) manager->OnScriptsCompiled(names);
  return compiled;
}

}  // namespace MRScript
