#pragma once
// The two I/O tasks that load a sound's file on the I/O thread: one for a
// registered sound (the audio thread skips it while it is marked loading),
// one that loads a file only into the sound cache and then has its own sound
// object destroyed. Each counts as an outstanding load from its construction
// until its work is over (run or cancelled): the I/O manager may keep the
// task object itself a while longer.

#include "QXMain/QueuedFile.h"

#include <atomic>

class QXGameSound;

class QXSoundLoadTask : public QueuedFile {
 public:
  // I/O priority 0 for a sound priority of at most 128, else 4.
  explicit QXSoundLoadTask(QXGameSound* sound);
  ~QXSoundLoadTask() override;

  void Run() override;
  void OnCancel(int32_t previousState, QXTask* cancellingTask) override;

  static uint32_t GetIOPriority(const QXGameSound* sound);

 protected:
  // Ends the task's share of the outstanding-load count (once).
  void EndLoad();

  QXGameSound* m_sound;

 private:
  std::atomic<bool> m_ended{false};
};

class QXSoundCacheLoadTask : public QXSoundLoadTask {
 public:
  using QXSoundLoadTask::QXSoundLoadTask;

  void Run() override;
  void OnCancel(int32_t previousState, QXTask* cancellingTask) override;

 private:
  // Message 28 destroys the sound; when the manager takes no more messages
  // the task releases it itself, so that it is not lost.
  void DestroySound();
};
