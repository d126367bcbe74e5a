#pragma once
// MTRenderingSystem: culling jobs on a second thread. Callers describe a
// culling job as a task for a numbered stage (1-32), release stages in
// increasing order (SetStage on semaphore 0) and wait until the task thread
// has passed a stage (WaitForStage on semaphore 1) before using its
// accumulator. With the multithreaded switch off, AddTask runs the task at
// once on the caller's thread and the stage calls do nothing.
//
// Threads: the render thread adds, releases, waits and ends frames; the
// task thread "Rendering Task Thread 2" runs stages in order. A slot is
// written only before its stage is released and read only after; the
// semaphores order the two. One system for the process (Get).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32Types.h"
#include "QXShader/QXShaderAccumulator.h"

class NiAVObject;
class NiCullingProcess;
class NiObject;
class QXCompoundFrustum;
class QXCullingProcess;
class QXLinearTaskThread;
class QXParabolicCullingProcess;

// A Win32 semaphore with the count the system keeps beside it.
struct QXSemaphore {
  HANDLE m_hSemaphore = nullptr;
  std::atomic<int32_t> m_iCount{0};
  int32_t m_iMaxCount = 0;
};

// One culling job.
struct MTRenderingTask {
  using ObjectList = std::vector<NiAVObject*>;
  NiPointer<NiCamera> m_spCamera;
  QXCompoundFrustum* m_pkCompoundFrustum = nullptr;  // the caller's; the slot keeps its own copy
  NiPointer<NiAVObject> m_spSceneRoot;
  ObjectList* m_pkObjectList = nullptr;
  ObjectList* m_pkSecondObjectList = nullptr;
  NiPointer<QXShaderAccumulator> m_spAccumulator;
  uint32_t m_uiCullValue = 0;                      // handed to the culling process (its task flag)
  NiCullingProcess* m_pkCullingProcess = nullptr;  // used when there is no accumulator
  uintptr_t m_uiThreadRenderValue = 0;             // the task thread's per-thread render value while it runs
  bool m_bParabolic = false;
  uint8_t m_ucCullMode = 1;
  bool m_bCustomPlanes = false;
  bool m_bCollectedGeometry = false;
  NiFrustumPlanes m_kCustomPlanes;
  NiPointer<NiObject> m_spParabolicObject;  // a parabolic task's back-hemisphere accumulator
  int32_t m_iParabolicParameter = 0;
  uint32_t m_uiExtraValue1 = 0;  // full processing
  uint32_t m_uiExtraValue2 = 0;  // distance fade

  // Clears the record; cull mode 1.
  void Initialize();
  bool IsEmpty() const;
};

class MTRenderingSystem {
 public:
  static constexpr uint32_t kStageCount = 32;
  static constexpr uint32_t kTaskThreadStackSize = 0x20000;

  static MTRenderingSystem& Get();
  MTRenderingSystem(const MTRenderingSystem&) = delete;
  MTRenderingSystem& operator=(const MTRenderingSystem&) = delete;

  // The multithreaded switch (off by default); set it before StartThreads.
  static bool IsMultithreaded();
  static void SetMultithreaded(bool on);
  // With the switch on, starts "Rendering Task Thread 2" (128 KiB stack).
  void StartThreads();
  // slot 0 or 1 and empty (reported otherwise); a null name gives "Rendering Task Thread DEF <slot>".
  bool CreateThread(uint32_t slot, uint32_t hardwareThread, const char* name, uint32_t stackSize);

  void AddTask(uint32_t stage, const MTRenderingTask& task);
  // Releases semaphore `index` up to `stage` (one release per stage not yet released).
  void SetStage(uint32_t index, uint32_t stage);
  // Waits until semaphore `index` has passed `stage`.
  void WaitForStage(uint32_t index, uint32_t stage);
  // Ends the frame: releases and waits through stage 32, then the render
  // thread's counters and counts start again for the next frame.
  void EndFrame();
  // With the switch on: reports unprocessed slots, clears them, stops the
  // task threads (releasing stage semaphore 0 so a waiting thread ends) and deletes them.
  static void Shutdown();
  // The culling work of a task, in both modes.
  void RunTask(MTRenderingTask& task);

  // The per-thread render value of the calling thread (set on the task thread while a task runs).
  static uintptr_t GetThreadRenderValue();

 private:
  class TaskThread;
  MTRenderingSystem();
  ~MTRenderingSystem() = default;
  void RunStages(TaskThread& thread);  // the task thread's body, stages 1-32
  void ClearSlot(MTRenderingTask& slot);
  void ShutdownThreads();

  TaskThread* m_apThreads[3] = {};
  std::atomic<int32_t> m_aiStageCounter[3];  // last stage the waiting side passed
  std::atomic<int32_t> m_aiReleased[3];      // last stage the releasing side released
  QXSemaphore m_akSemaphores[3];
  MTRenderingTask m_akTasks[kStageCount + 1];
  std::unique_ptr<QXCompoundFrustum> m_apFrustums[kStageCount + 1];
  std::unique_ptr<QXCullingProcess> m_pkCullingProcess;
  std::unique_ptr<QXParabolicCullingProcess> m_pkParabolicProcess;
};
