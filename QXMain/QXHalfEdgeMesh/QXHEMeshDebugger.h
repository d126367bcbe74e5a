#pragma once
// QXHEMeshDebugger: watches a half-edge mesh while a worker thread edits it.
// The user-interface thread pauses, steps, runs or free-runs the worker; the
// mesh reports each facet it adds or removes and each edge it collapses, and
// the worker waits at each such event as the controller says.

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiRefObject.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class QXHECollapseConstraint;
class QXHEMesh;
struct QXHEFacet;
struct QXHEHalfEdge;
struct QXHEVertex;

class QXHEMeshDebugger {
 public:
  // A step record: the place of one event. Lives on the caller's stack for
  // the duration of the RecordEvent call.
  class StepRecord {
   public:
    virtual ~StepRecord() = default;
    // 2 for an edge step, 0 for a facet step.
    virtual int GetKind() const = 0;

    NiPoint3 centre;
    NiPoint3 normal;
    float radius = 0.0f;
  };

  // An edge about to be collapsed.
  class EdgeStep : public StepRecord {
   public:
    explicit EdgeStep(const QXHEHalfEdge* halfEdge);
    int GetKind() const override { return 2; }
    const QXHEHalfEdge* halfEdge;
  };

  // A facet about to be added, with its vertices in the order of the add.
  class FacetStep : public StepRecord {
   public:
    FacetStep(const QXHEVertex* a, const QXHEVertex* b, const QXHEVertex* c, bool check);
    int GetKind() const override { return 0; }
    const QXHEVertex* vertexA;
    const QXHEVertex* vertexB;
    const QXHEVertex* vertexC;
    uint8_t check;
  };

  // What the debugger's window does at events. Refresh runs on the worker thread.
  class StepCallback : public NiRefObject {
   public:
    virtual void RecordEvent(const StepRecord& record) = 0;
    virtual void Refresh() = 0;
    virtual void Reset() = 0;
    virtual void FreeRunEnded() = 0;
    virtual void SetStatusText(const char* text) = 0;
  };

  // No mesh, flags and counters 0; holds a reference to callback.
  explicit QXHEMeshDebugger(StepCallback* callback);
  ~QXHEMeshDebugger();
  QXHEMeshDebugger(const QXHEMeshDebugger&) = delete;
  QXHEMeshDebugger& operator=(const QXHEMeshDebugger&) = delete;

  // User-interface side.
  void Pause();
  void Run();
  void Step();
  void RunFree();
  void Restart();
  void Detach();
  void Attach(QXHEMesh* mesh);

  // Mesh side (worker thread), called while this debugger is attached.
  void OnAddFacet(const QXHEVertex* a, const QXHEVertex* b, const QXHEVertex* c, bool tag);
  void OnRemoveFacet(const QXHEFacet* facet);
  void OnCollapseEdge(const QXHEHalfEdge* halfEdge, const QXHECollapseConstraint* constraint);
  void OnStepEnd();
  void OnFailure();
  // Waits while paused; refreshes unless free running; a pending step pauses again.
  void WaitForStep();

  QXHEMesh* GetMesh() const { return m_mesh; }
  bool IsPaused() const { return m_paused.load() != 0; }
  bool IsStepPending() const { return m_stepPending.load() != 0; }
  bool IsFreeRun() const { return m_freeRun.load() != 0; }
  uint32_t GetEventCount() const { return m_eventCount.load(); }
  uint32_t GetRunCount() const { return m_runCount; }
  uint32_t GetFailureCount() const { return m_failureCount.load(); }
  bool GetStopOnFailure() const { return m_stopOnFailure.load() != 0; }
  void SetStopOnFailure(bool stop) { m_stopOnFailure.store(stop ? 1 : 0); }

 private:
  // The flag lock: records its owner and entry count.
  void Lock();
  void Unlock();
  void EndFreeRun();

  QXHEMesh* m_mesh = nullptr;
  // Single-byte flags shared by the two threads; atomics so the spin sees the change.
  std::atomic<uint8_t> m_paused{0};
  std::atomic<uint8_t> m_stepPending{0};
  std::atomic<uint8_t> m_freeRun{0};
  NiPointer<StepCallback> m_callback;
  std::recursive_mutex m_lock;
  std::atomic<std::thread::id> m_owner{};
  int32_t m_entries = 0;
  std::atomic<uint32_t> m_eventCount{0};
  uint32_t m_runCount = 0;
  std::atomic<uint32_t> m_failureCount{0};
  std::atomic<uint8_t> m_stopOnFailure{0};
};
