/*
 * Lets one thread hold up, step and release another that is editing a mesh. The controls set the
 * pause, step and free-run flags under the lock; the mesh's add, remove, collapse and step-end
 * calls finish in WaitForStep, which reads those flags without the lock and spins while paused. A
 * control therefore takes effect at the worker's next wait, not at once. Attach registers this
 * object with the mesh and leaves it paused.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"

#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"

QXHEMeshDebugger::EdgeStep::EdgeStep(const QXHEHalfEdge* e) : halfEdge(e) {
  const NiPoint3 p = e->origin->GetPosition();
  const QXHEVertex* end = e->Destination() != nullptr ? e->Destination() : e->origin;
  const NiPoint3 q = end->GetPosition();
  centre = (p + q) * 0.5f;
  radius = (q - p).Length();  // the whole edge, not half
  NiPoint3 sum;
  bool first = false;
  bool second = false;
  if (e->facet != nullptr) {
    sum += QXHEMeshUtils::FacetNormal(e->facet);
    first = true;
  }
  if (e->pair != nullptr && e->pair->facet != nullptr) {
    sum += QXHEMeshUtils::FacetNormal(e->pair->facet);
    second = true;
  }
  if (first && second) sum.Unitize();
  normal = sum;
}

QXHEMeshDebugger::FacetStep::FacetStep(const QXHEVertex* a, const QXHEVertex* b, const QXHEVertex* c, bool flag)
    : vertexA(a), vertexB(b), vertexC(c), check(flag ? 1 : 0) {
  const NiPoint3 pa = a->GetPosition();
  const NiPoint3 pb = b->GetPosition();
  const NiPoint3 pc = c->GetPosition();
  const float third = static_cast<float>(1 / 3.0);
  centre = ((pa + pb) + pc) * third;
  normal = (pc - pa).UnitCross(pb - pa);
  // Ends up as the longest side, so a sphere of this radius around centre holds the whole facet:
  // sides 3, 4 and 5 give 5.
  radius = (pb - pa).Length();
  const float ca = (pc - pa).Length();
  if (ca >= radius) radius = ca;
  const float cb = (pc - pb).Length();
  if (cb >= radius) radius = cb;
}

QXHEMeshDebugger::QXHEMeshDebugger(StepCallback* callback) : m_callback(callback) {}

QXHEMeshDebugger::~QXHEMeshDebugger() {
  // The mesh may have been given another debugger since, and that one must stay in place.
  if (m_mesh != nullptr && m_mesh->GetDebugger() == this) m_mesh->SetDebugger(nullptr);
}

void QXHEMeshDebugger::Lock() {
  m_lock.lock();
  m_owner.store(std::this_thread::get_id());
  ++m_entries;
}

void QXHEMeshDebugger::Unlock() {
  // The mutex is recursive, so the owner is cleared at the outermost exit, and before the mutex is
  // given up, or it could wipe the next owner's id.
  if (--m_entries == 0) m_owner.store(std::thread::id());
  m_lock.unlock();
}

void QXHEMeshDebugger::EndFreeRun() {
  // Reads m_freeRun, so callers run this before they clear the flag, and before they lock, so that
  // the callback is not called with the lock held.
  if (m_freeRun.load() != 0 && m_callback != nullptr) m_callback->FreeRunEnded();
}

void QXHEMeshDebugger::Pause() {
  EndFreeRun();
  Lock();
  m_paused.store(1);
  m_freeRun.store(0);
  Unlock();
}

void QXHEMeshDebugger::Run() {
  EndFreeRun();
  Lock();
  m_paused.store(0);
  m_stepPending.store(0);
  m_freeRun.store(0);
  Unlock();
}

void QXHEMeshDebugger::Step() {
  EndFreeRun();
  Lock();
  // Set before m_paused is cleared: the worker spins without the lock and, once let go, must
  // already find the step pending, or it would run on.
  m_stepPending.store(1);
  m_paused.store(0);
  m_freeRun.store(0);
  Unlock();
}

void QXHEMeshDebugger::RunFree() {
  Lock();
  // Set before the pause ends, so that a released worker finds it and skips the refresh.
  m_freeRun.store(1);
  m_stepPending.store(0);
  m_paused.store(0);
  Unlock();
}

void QXHEMeshDebugger::Restart() {
  if (m_callback != nullptr) m_callback->Reset();
  Lock();
  m_freeRun.store(0);
  m_paused.store(1);
  m_stepPending.store(1);
  Unlock();
  ++m_runCount;
  m_eventCount.store(0);
  m_failureCount.store(0);
}

void QXHEMeshDebugger::Detach() {
  EndFreeRun();
  Lock();
  m_paused.store(0);
  m_stepPending.store(0);
  m_freeRun.store(0);
  Unlock();
  if (m_mesh != nullptr) m_mesh->SetDebugger(nullptr);
  m_mesh = nullptr;
}

void QXHEMeshDebugger::Attach(QXHEMesh* mesh) {
  // Detach ends a free run (once); the pause below then finds it cleared.
  Detach();
  if (mesh != nullptr) mesh->SetDebugger(this);
  m_mesh = mesh;
  Pause();
}

void QXHEMeshDebugger::OnAddFacet(const QXHEVertex* a, const QXHEVertex* b, const QXHEVertex* c, bool tag) {
  m_eventCount.fetch_add(1);
  if (m_callback != nullptr && a != nullptr && b != nullptr && c != nullptr) {
    const FacetStep record(a, b, c, tag);
    m_callback->RecordEvent(record);
  }
  WaitForStep();
}

void QXHEMeshDebugger::OnRemoveFacet(const QXHEFacet*) {
  m_eventCount.fetch_add(1);
  WaitForStep();
}

void QXHEMeshDebugger::OnCollapseEdge(const QXHEHalfEdge* halfEdge, const QXHECollapseConstraint*) {
  m_eventCount.fetch_add(1);
  if (m_callback != nullptr && halfEdge != nullptr) {
    const EdgeStep record(halfEdge);
    m_callback->RecordEvent(record);
  }
  WaitForStep();
}

// Counts no event, yet uses up a pending step like the other waits.
void QXHEMeshDebugger::OnStepEnd() { WaitForStep(); }

void QXHEMeshDebugger::OnFailure() {
  m_failureCount.fetch_add(1);
  if (m_stopOnFailure.load() != 0) {
    if (m_callback != nullptr) m_callback->Refresh();
    // This sets the flag without blocking; the worker carries on until its next WaitForStep.
    Pause();
  }
}

void QXHEMeshDebugger::WaitForStep() {
  // Spin while paused: the user-interface thread clears the flag.
  while (m_paused.load() != 0) std::this_thread::yield();
  // Show the state unless free running.
  if (m_freeRun.load() == 0 && m_callback != nullptr) m_callback->Refresh();
  // A pending step lets this one event pass and pauses at the next.
  if (m_stepPending.load() != 0) {
    Lock();
    m_stepPending.store(0);
    m_paused.store(1);
    Unlock();
  }
}
