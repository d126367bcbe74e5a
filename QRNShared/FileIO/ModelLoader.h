#pragma once
// ModelLoader: loads the 3D of placed references without blocking the UI
// thread. A reference that needs 3D is queued with a priority (0 first .. 5);
// its task loads the model on the I/O manager's worker and is finished on the
// UI thread, where the world manager attaches the 3D. The loader owns the
// BackgroundProcessThread, which runs the background step of the tasks
// handed to it, and hooks itself into the I/O manager (pending count, pause,
// resume, per-frame step).
//
// One instance, created with the world manager and destroyed with it.
// Queueing and cancelling run on the UI thread under the table lock.

#include <cstdint>
#include <unordered_map>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FileIO/BackgroundProcessThread.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTSingleton.h"
#include "QXMain/IOTask.h"
#include "QXMain/LockFreeQueue.h"

class IOTask;
class ModelLoader;
class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QueuedReference;

// A piece of UI-thread work on the loader's attach queue: the per-frame step
// calls AttachStep, as often as the frame's budget allows, until it answers
// true (nothing left). The world manager spreads loading the cells of a grid
// move this way, so that no single frame does all of it.
class AttachQueueTask : public IOTask {
 public:
  AttachQueueTask() : IOTask(0) {}
  // Not an I/O manager task: nothing runs on its worker.
  void Run() override {}
  void Finish() override {}
  // Does a part of the work, stopping soon after the performance counter
  // passes deadline; true when the task is done. UI thread.
  virtual bool AttachStep(uint64_t deadline) = 0;
};

struct ModelLoaderSingletonOp {
  static ModelLoader* Create();
  static void Destroy(ModelLoader* instance);
};
struct ModelLoaderSingletonTraits {
  using Op = ModelLoaderSingletonOp;
};

class ModelLoader : public QXTSingletonSDM<ModelLoader, ModelLoaderSingletonTraits> {
 public:
  // The reference's 3D state byte.
  enum ReferenceState : uint8_t { kNotQueued = 0, kQueued = 1, kLoaded = 2, kCancelled = 3 };

  // Starts the thread and installs the I/O manager's hooks (when it exists).
  ModelLoader();
  // Cancels what is queued, removes the hooks and stops the thread.
  ~ModelLoader();
  ModelLoader(const ModelLoader&) = delete;
  ModelLoader& operator=(const ModelLoader&) = delete;

  // Queues the reference's 3D at the priority: a reference already queued
  // only has its priority changed (no second task). The reference's 3D state
  // becomes 1 and its cell's queued count rises. Nothing for a deleted
  // reference or one without a model. UI thread.
  void QueueReference(QRNObjectREFR* reference, uint32_t priority, bool flag);
  // Cancels the reference's queued task (the given one, else the table's); 3D state 3.
  void CancelReference(QRNObjectREFR* reference, QueuedReference* task = nullptr);
  // Cancels the queued task of every reference of the cell.
  void CancelCellReferences(QRNObjectCELL* cell);
  // Takes the handle out of the queued table (nothing while the calling
  // thread's removal flag is cleared).
  void RemoveQueuedReference(uint32_t handle);
  // Hands a task to the loader's thread at its priority level. Any thread.
  void QueueToThread(IOTask* task);
  // Something is queued here, on the thread, in the I/O manager or its completed queue.
  bool IsBusy();
  // The priority class of a base object's model: 2 for the inventory items
  // (scrolls, armour, books, ingredients, misc items, weapons, ammunition,
  // keys, potions, hazards, soul gems) and for a light that can be carried,
  // 3 for NPCs, 1 for everything else (another light among them).
  static uint32_t GetObjectPriority(const QRNForm* baseObject);
  // Frees the models nothing references (twoPasses: two release passes).
  void ReleaseUnusedModels(bool twoPasses);
  // Loads a model file synchronously with the model stream (path as given);
  // out holds its first top-level object. False when it cannot be loaded.
  static bool LoadModelFile(const char* path, NiPointer<NiAVObject>& out);
  // Cancels every queued task (shutdown).
  void CancelAll();

  uint32_t GetQueuedReferenceCount();
  QueuedReference* FindQueuedTask(QRNObjectREFR* reference);
  BackgroundProcessThread& GetThread() { return m_thread; }

  // ---- Attach queue ----
  // Appends a task to the attach queue (the queue takes a reference). UI thread.
  void QueueAttach(AttachQueueTask* task);
  // Runs the attach queue in order, the task in hand (the queue head) first,
  // until it is empty or the deadline (performance counter) has passed; at
  // least one step runs. True when the queue is empty afterwards. UI thread.
  bool DrainAttachQueue(uint64_t deadline);
  // The tasks queued and in hand.
  uint32_t GetAttachCount() const { return __atomic_load_n(&m_attachCount, __ATOMIC_SEQ_CST); }
  // The per-frame step's time budget in performance-counter ticks: 5 ms
  // while no wait runs on the I/O manager, else 100,000 ms.
  static uint64_t GetFrameStepBudget();

  // The I/O manager's hooks.
  static int32_t PendingCountHook();
  // After the I/O manager's post-processing: the persistence manager's re-queue.
  static void AfterPostProcessHook();
  static void PauseHook();
  static void ResumeHook();
  static bool FrameStepHook();

 private:
  void LowerCellCounts(QueuedReference* task);

  std::unordered_map<uint32_t, NiPointer<QueuedReference>> m_queued;  // reference handle -> task
  QXReadWriteLock m_tableLock;
  BackgroundProcessThread m_thread;
  bool m_releasePending = false;
  bool m_hooksInstalled = false;
  LockFreeQueue m_attachQueue{10, 8};
  NiPointer<AttachQueueTask> m_attachHead;  // the task in hand, taken from the queue
  uint32_t m_attachCount = 0;

 public:
  // ---- Deferred requests and character parts ----
  // Notes a queued reference task whose file requests the per-frame step
  // starts again (one entry per reference; a later task replaces it). Table lock.
  void DeferRequests(QueuedReference* task);
  uint32_t GetDeferredCount();
  // The per-frame step's re-queue: takes the deferred entries one by one and
  // starts their requests again until none is left or the budget (5 ms while
  // no wait runs on the I/O manager, else 100,000 ms) is spent. True when
  // the table is empty afterwards. UI thread.
  bool RequeueDeferred();
  // Notes the task of a character's biped parts under the reference's handle
  // (parts lock); CancelReference cancels it with the reference.
  void SetCharacterPartsTask(uint32_t handle, IOTask* task);
  IOTask* FindCharacterPartsTask(uint32_t handle);
  // Takes the handle's entry out of the character-parts table (parts lock).
  void RemoveCharacterPartsTask(uint32_t handle);

 private:
  std::unordered_map<uint32_t, NiPointer<QueuedReference>> m_deferred;  // reference handle -> task
  std::unordered_map<uint32_t, NiPointer<IOTask>> m_characterParts;     // reference handle -> parts task
  QXReadWriteLock m_partsLock;
};

// True when the reference's 3D state is 1 (queued).
bool IsReferenceQueued(const QRNObjectREFR* reference);
