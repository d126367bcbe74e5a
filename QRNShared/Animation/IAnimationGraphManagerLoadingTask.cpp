/*
 * Carries up to two project paths through asynchronous file loading and then has the holder build
 * its graph manager from them. QueueFiles fills the batch, OnCollectionComplete passes the task to
 * the model loader's thread, and RunInBackground makes the manager there; CreateGraphManagerNow
 * takes the short way from the idle state. Whoever wins the state claim is the one that calls
 * CreateManager.
 */
#include "QRNShared/Animation/IAnimationGraphManagerLoadingTask.h"

#include <cstring>

#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QXResource/FilePathUtilities.h"

IAnimationGraphManagerLoadingTask::IAnimationGraphManagerLoadingTask(const QXString* paths, uint32_t count,
                                                                     uint32_t priority)
    : QXhkbHkxDB::QueuedHandles(priority, nullptr) {
  std::memset(m_paths, 0, sizeof(m_paths));
  for (uint32_t i = 0; paths != nullptr && i < count && i < kMaxPaths; ++i) {
    const char* text = paths[i].c_str();
    if (text == nullptr) continue;
    // Copies at most 259 characters into the zeroed 260-byte slot, so the last byte stays a
    // terminator: a path of 300 characters is cut to 259.
    std::strncpy(m_paths[i], text, kPathSize - 1);
  }
}

IAnimationGraphManagerLoadingTask::~IAnimationGraphManagerLoadingTask() { std::memset(m_paths, 0, sizeof(m_paths)); }

void IAnimationGraphManagerLoadingTask::CreateManager() {
  IAnimationGraphManagerHolder* holder = GetHolder();
  IAnimationGraphManagerHolder::PathArray paths(kMaxPaths);
  for (const char* path : m_paths) {
    if (path[0] != '\0') paths.Add(QXString(path));
  }
  if (holder != nullptr && !paths.IsEmpty()) holder->CreateAnimationGraphManager(paths);
  // The task ends as done even if the holder was gone or no graph could be made, so it is not
  // tried again.
  __atomic_store_n(&m_state, int32_t(kDone), __ATOMIC_SEQ_CST);
}

// True means this call claimed the task, not that a manager exists. A later OnCollectionComplete
// then fails its own claim and queues nothing.
bool IAnimationGraphManagerLoadingTask::CreateGraphManagerNow() {
  if (!ClaimState(kIdle, kCreating)) return false;
  CreateManager();
  return true;
}

bool IAnimationGraphManagerLoadingTask::RunInBackground() {
  if (ClaimState(kFilesLoaded, kCreating)) CreateManager();
  return false;
}

void IAnimationGraphManagerLoadingTask::QueueFiles() {
  for (const char* path : m_paths) {
    if (path[0] == '\0') break;
    QXFixedString projectName;
    QueueProjectFiles(path, *this, projectName);
  }
}

void IAnimationGraphManagerLoadingTask::OnCollectionComplete() {
  // The state must change before the task is queued, because the background thread may run it at
  // once and RunInBackground acts only on kFilesLoaded.
  if (!ClaimState(kIdle, kFilesLoaded)) return;
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) loader->GetThread().Queue(this);
}

bool IAnimationGraphManagerLoadingTask::QueueProjectFiles(const char* projectPath, QXhkbHkxDB::QueuedHandles& batch,
                                                          QXFixedString& projectName) {
  batch.QueueAnimation(projectPath, true);
  QXString folder;
  QXString file;
  if (!SplitPathAndFileName(projectPath, folder, file)) return false;
  QXString stem;
  QXString extension;
  if (!SplitFileNameAndExtension(file.c_str(), stem, extension)) return false;
  projectName = stem.c_str();
  AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  // Without clip data only the project file is queued, yet this counts as success and projectName
  // is set.
  if (clipData == nullptr) return true;
  for (const QXFixedString& entry : clipData->GetProjectFileList(projectName)) {
    QXString joined;
    JoinPath(folder.c_str(), entry.c_str(), joined);
    QXString normalized;
    batch.QueueAnimation(CollapseRelativePath(joined.c_str(), normalized) ? normalized.c_str() : joined.c_str(), false);
  }
  return true;
}
