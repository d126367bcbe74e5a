#include "QXPathfinding/MovementManager.h"

#include "QXPathfinding/QXPathingSolution.h"

namespace {

// One do-nothing object serves every manager; it is never deleted.
MovementNullHandler* SharedNullHandler() {
  static MovementNullHandler handler;
  return &handler;
}

}  // namespace

MovementManager::MovementManager()
    : m_translation(new MovementArbitrationVectorSum),
      m_average(new MovementArbitrationAverage),
      m_points(new MovementArbitrationMaxWeight<NiPoint3>),
      m_pointers(new MovementArbitrationMaxWeight<PointerValue>),
      m_blocked(new MovementMessageBlocked),
      m_nullHandler(SharedNullHandler()),
      m_emptySolution(QXPathingSolution::Create()) {}

MovementManager::~MovementManager() {
  m_emptySolution.Release();
  // The do-nothing object is deleted only when its release test allows it.
  if (m_nullHandler != nullptr && m_nullHandler->MayDelete()) delete m_nullHandler;
  m_nullHandler = nullptr;
  m_blocked.Release();
  m_pointers.Release();
  m_points.Release();
  m_average.Release();
  m_translation.Release();
}

void MovementManager::OnPathGivenUp(const QXPathingLocation&, uint32_t) {}
