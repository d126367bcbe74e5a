#pragma once
// QueuedHead: the model loader's queued file for a character's head. Once
// its files have arrived it hands its own task to the I/O manager, but only
// while that task is still new (state 0): a task already queued, running,
// finished or cancelled is left alone.

#include "QXMain/QueuedFile.h"

class QueuedHead : public QueuedFile {
 public:
  using QueuedFile::QueuedFile;

  // Slot 11: IOManager::AddTask when the task state is 0; otherwise nothing.
  void Dispatch() override;
};
