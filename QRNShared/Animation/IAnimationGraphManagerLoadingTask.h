#pragma once
// IAnimationGraphManagerLoadingTask: a holder's behaviour project files as one
// batch of the behaviour database and, once they are in, the holder's graph
// manager made from them. Up to two project paths. The state word moves
// 0 idle -> 1 files loaded -> 2 creating -> 3 done (or 0 -> 2 -> 3 when
// CreateGraphManagerNow makes the manager at once); each move is one
// compare-exchange, so the files-loaded callback and a direct call that race
// make one manager.
//
// The batch's files load on the I/O manager's workers; the manager is made on
// the model loader's background thread (after the files arrived) or on the
// thread that calls CreateGraphManagerNow.

#include <cstdint>

#include "QRNShared/Animation/IAnimationGraphManagerHolder.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"

class IAnimationGraphManagerLoadingTask : public QXhkbHkxDB::QueuedHandles {
 public:
  enum State : int32_t { kIdle = 0, kFilesLoaded = 1, kCreating = 2, kDone = 3 };
  static constexpr uint32_t kMaxPaths = 2;
  static constexpr uint32_t kPathSize = 260;

  // The first min(count, 2) paths (null or longer paths are cut or left empty).
  IAnimationGraphManagerLoadingTask(const QXString* paths, uint32_t count, uint32_t priority);
  ~IAnimationGraphManagerLoadingTask() override;

  // The holder whose manager is made; null when it is gone.
  virtual IAnimationGraphManagerHolder* GetHolder() = 0;

  // Makes the manager now from the non-empty paths (the files load on demand);
  // false when the task has left state 0 already.
  bool CreateGraphManagerNow();
  // Queues the project file and the files its clip data lists (joined to the
  // project's folder) into batch; projectName receives the file's base name.
  // False when the path has no folder or no extension (the project file is
  // queued then all the same).
  static bool QueueProjectFiles(const char* projectPath, QXhkbHkxDB::QueuedHandles& batch,
                                QXFixedString& projectName);

  int32_t GetState() const { return __atomic_load_n(&m_state, __ATOMIC_SEQ_CST); }
  const char* GetPath(uint32_t index) const { return index < kMaxPaths ? m_paths[index] : ""; }

  // The background step: in state 1, makes the manager (state 2, then 3).
  bool RunInBackground() override;
  // Queues each path's files, in order, up to the first empty path.
  void QueueFiles() override;
  // The batch is in: state 0 -> 1 and the task goes to the model loader's
  // background thread, which runs the background step.
  void OnCollectionComplete() override;

 private:
  bool ClaimState(int32_t expected, int32_t desired) {
    return __atomic_compare_exchange_n(&m_state, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  }
  void CreateManager();

  char m_paths[kMaxPaths][kPathSize];
  int32_t m_state = kIdle;
};
