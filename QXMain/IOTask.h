#pragma once
// IOTask: a task of the I/O manager with a priority (0 most urgent .. 5) and
// a class that orders tasks of one priority. Its key:
//   bits 0-15  low 16 bits of sequence counter A
//   bits 16-23 priority
//   bits 24-55 sequence counter B
//   bits 56-63 task class (texture handles 0, model handles 1, default 3)
// so the I/O manager's buckets (priority × 4 + class) and the ascending keys
// inside them order tasks by priority, class and queuing order.

#include "QXMain/QXTask.h"

#include <cstdint>

class IOTask : public QXTask {
 public:
  static constexpr uint32_t kPriorityCount = 6;
  static constexpr uint32_t kDefaultClass = 3;

  // Count 0, state 0, key 0 but the priority byte.
  explicit IOTask(uint32_t priority);

  bool IsIOTask() const override;
  // Runs on the model loader's thread instead of Run and Finish; true asks
  // for post-processing. Base: false.
  virtual bool RunInBackground();
  // Runs on the UI thread when the task is drained from the completed-task queue.
  virtual void PostProcess();
  // A fresh key: class (here 3), counter B, the current priority, counter A.
  virtual void AssignSequence();
  // Re-keys with priority p through the I/O manager's Reprioritize; false for
  // a running or finished task.
  virtual bool ChangePriority(uint32_t priority);

  uint32_t GetPriority() const { return GetPriorityOfKey(GetKey()); }

  static uint32_t GetPriorityOfKey(uint64_t key) { return static_cast<uint32_t>((key >> 16) & 0xFF); }
  static uint32_t GetClassOfKey(uint64_t key) { return static_cast<uint32_t>(key >> 56); }
  static uint64_t WithPriority(uint64_t key, uint32_t priority) {
    return (key & ~(0xFFull << 16)) | (static_cast<uint64_t>(priority & 0xFF) << 16);
  }
  // Counter A's next low 16 bits in place of the key's bits 0-15.
  static uint64_t WithNewSequenceA(uint64_t key);

 protected:
  // AssignSequence for a task class (subclasses change only the class).
  void AssignSequenceWithClass(uint32_t taskClass);
};
