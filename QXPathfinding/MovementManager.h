#pragma once
// MovementManager: the objects every movement agent shares instead of making
// its own: the arbitration functions (translations summed, angles and
// parameters by maximum weight), the shared blocked message, the do-nothing object and the empty solution that stands for "no path". An
// explicit singleton made once at start-up (the game's pathing object
// derives from it); read from any thread while it lives.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/MovementArbitrationAverage.h"
#include "QXPathfinding/MovementArbitrationMaxWeight.h"
#include "QXPathfinding/MovementArbitrationVectorSum.h"
#include "QXPathfinding/MovementMessageBlocked.h"
#include "QXPathfinding/MovementNullHandler.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingLocation;
class QXPathingSolution;

class MovementManager : public QXTSingletonExplicit<MovementManager> {
 public:
  // The movement parameters proposals carry, arbitrated by maximum weight.
  using PointerValue = QXTSmartPointer<MovementParameters>;

  MovementManager();
  virtual ~MovementManager();
  MovementManager(const MovementManager&) = delete;
  MovementManager& operator=(const MovementManager&) = delete;

  const QXTSmartPointer<MovementArbitrationVectorSum>& GetTranslationArbitration() const { return m_translation; }
  const QXTSmartPointer<MovementArbitrationAverage>& GetAverageArbitration() const { return m_average; }
  const QXTSmartPointer<MovementArbitrationMaxWeight<NiPoint3>>& GetPointArbitration() const { return m_points; }
  const QXTSmartPointer<MovementArbitrationMaxWeight<PointerValue>>& GetPointerArbitration() const {
    return m_pointers;
  }
  const QXTSmartPointer<MovementMessageBlocked>& GetBlockedMessage() const { return m_blocked; }
  MovementNullHandler* GetNullHandler() const { return m_nullHandler; }
  // The solution posted for a request that could not be queued.
  const QXTSmartPointer<QXPathingSolution>& GetEmptySolution() const { return m_emptySolution; }
  // Told of each location an agent gave with the path it made the path
  // manager give up; nothing is done with it here.
  virtual void OnPathGivenUp(const QXPathingLocation& location, uint32_t value);

 private:
  QXTSmartPointer<MovementArbitrationVectorSum> m_translation;
  QXTSmartPointer<MovementArbitrationAverage> m_average;
  QXTSmartPointer<MovementArbitrationMaxWeight<NiPoint3>> m_points;
  QXTSmartPointer<MovementArbitrationMaxWeight<PointerValue>> m_pointers;
  QXTSmartPointer<MovementMessageBlocked> m_blocked;
  MovementNullHandler* m_nullHandler;
  QXTSmartPointer<QXPathingSolution> m_emptySolution;
};
