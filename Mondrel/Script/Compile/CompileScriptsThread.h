#pragma once
// MRScript::Internal::CompileScriptsThread: the compile window's worker. Its
// body compiles the window's names one by one with the external compiler and
// reports each result and then the end to the window (see CompileDlg). The
// window holds the one counted reference and lets it go only after the
// thread has ended.

#include <cstdint>

#include "QXCore/QXThread.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

namespace MRScript {

class CompileDlg;

namespace Internal {

class CompileScriptsThread : public QXThread, public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kStackSize = 0x4000;

  explicit CompileScriptsThread(CompileDlg* dialog) : m_dialog(dialog) {}
  ~CompileScriptsThread() override;

  // Starts the body with its 16 KiB stack at below-normal priority.
  bool Start();

 protected:
  uint32_t Run() override;

 private:
  CompileDlg* m_dialog;
};

}  // namespace Internal
}  // namespace MRScript
