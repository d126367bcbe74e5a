#pragma once
// MRScript::IScriptManager: the editor's catalogue of scripts behind the
// script manager window, one owner-created instance (made by the script VM
// object at start-up, destroyed at exit). The main window's script manager
// command shows it, the bind policy tells it when the users of scripts
// change, and the compile window tells it which scripts were compiled.
// UI thread only.

#include <string>
#include <vector>

#include "Mondrel/Script/Manager/IScriptUsersListener.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

// The editor's bind policy tells it through IScriptUsersListener.
class IScriptManager : public QXTSingletonExplicit<IScriptManager>, public IScriptUsersListener {
 public:
  ~IScriptManager() override = default;
  // Shows an open manager window or opens one (rebuilding the list when no
  // window exists yet, open or closed).
  virtual void ShowScriptManager() = 0;
  // Rebuilds every record from the compiled scripts and the source files.
  virtual void RebuildScriptList() = 0;
  // For each name with a record: its users are read again.
  void OnScriptUsersChanged(const QXTArray<QXFixedString>& names) override = 0;
  // For each name with a record: its loaded and source flags are read again.
  virtual void OnScriptsCompiled(const std::vector<std::string>& names) = 0;
  // Every record loses its users; the open windows are refilled.
  void OnScriptUsersCleared() override = 0;
};

}  // namespace MRScript
