#pragma once
// PathingRequestClosestGoal: a path to the nearest of several goals; the
// builder records which one it chose.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingSolution;

class PathingRequestClosestGoal : public PathingRequest {
 public:
  PathingRequestClosestGoal();
  ~PathingRequestClosestGoal() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  // Reports a null destination or one of another kind and copies nothing then.
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr uint32_t kNoGoal = 0xFFFFFFFF;

  // Builds one path per goal and keeps the shortest (the first of equal
  // lengths): its solution, and its index in the chosen goal. False, the
  // choice left as it was, when no goal could be reached. Stateless; any
  // thread that builds paths.
  class PathBuilder {
   public:
    bool BuildPath(QXTSmartPointer<PathingRequestClosestGoal> request,
                   QXTSmartPointer<QXPathingSolution> solution) const;
  };

  QXTArray<QXPathingLocation> m_goals;
  uint32_t m_chosenGoal = kNoGoal;
};
