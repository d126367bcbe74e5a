#pragma once
// QXPathingRequest: what path is wanted: start and heading, goal and how
// close, what the actor can do (search flags 0x10 walk, 0x20 swim, 0x40 fly)
// and how big it is, the areas to avoid, how hard to try and where the
// build reports. The base of the game's request kinds. Counted; filled on
// one thread, then read by one builder at a time. Hide areas, door filter
// and extension are shared by copies.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSmallArray.h"
#include "QXPathfinding/ActorAvoidanceToken.h"
#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/QXNavmeshHideAreas.h"
#include "QXPathfinding/QXPathingGoal.h"
#include "QXPathfinding/QXPathingRequestExtension.h"
#include "QXPathfinding/QXPathingStart.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class IQXDebugTextSink;
class IQXPathingLog;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXPathingRequest : public QXIntrusiveRefCounted {
 public:
  // Path flags.
  static constexpr uint16_t kAllowIncomplete = 0x01;
  static constexpr uint16_t kDummyNodes = 0x02;
  static constexpr uint16_t kTriangleCentres = 0x04;
  static constexpr uint16_t kDeferred = 0x10;
  static constexpr uint16_t kAvoidPreferred = 0x20;
  static constexpr uint16_t kNoQueueLimit = 0x40;
  // Search flags.
  static constexpr uint32_t kCanWalk = 0x10;
  static constexpr uint32_t kCanSwim = 0x20;
  static constexpr uint32_t kCanFly = 0x40;
  static constexpr uint32_t kInfoModeMask = 0x0C;
  // Actor filter modes (bits 0-1 of m_formListParameter).
  static constexpr uint32_t kActorModeMask = 0x3;
  static constexpr uint32_t kActorsByToken = 0;
  static constexpr uint32_t kAvoidNobody = 1;
  static constexpr uint32_t kListedAlways = 2;
  static constexpr uint32_t kListedNever = 3;

  using FormList = QXTArray<uint32_t, QXTSmallArrayHeapAllocator<sizeof(uint32_t)>>;

  struct EdgeCostParameters {
    float preferredFactor = 0.0f;
    bool largeActor = false;
    bool canSwim = false;
    bool canWalk = false;
  };

  QXPathingRequest();
  ~QXPathingRequest() override;
  QXPathingRequest(const QXPathingRequest&) = delete;
  QXPathingRequest& operator=(const QXPathingRequest&) = delete;
  static QXPathingRequest* Create() { return new QXPathingRequest(); }

  // The CRC-32 of the class name.
  virtual uint32_t GetTypeKey() const;
  // Every field into destination (reported and nothing done for null).
  virtual void CopyTo(QXPathingRequest* destination) const;
  virtual bool Save(QXPathingStreamWrite& stream) const;
  // False, with nothing allocated, for a count more than the bytes left
  // hold; a stream that is cut or bad leaves the request unchanged.
  virtual bool Load(QXPathingStreamRead& stream);
  // Without effect in every request kind.
  virtual void NoOperation() {}
  // Two lines into sink: "Origin: ..." and "Destination: ..." with the start
  // and goal locations' descriptions.
  virtual void Describe(IQXDebugTextSink& sink) const;

  IQXPathingLog* GetLog() const { return m_log; }
  void SetLog(IQXPathingLog* log);
  void GetEdgeCostParameters(EdgeCostParameters& out) const;
  // A goal with a cell (unless it has no fixed place) and an actor that can move.
  bool CanBuildPath() const;
  // Whether owner should avoid other: the actor avoidance manager must allow
  // it; then by the actor filter's mode: by token (the higher token is
  // avoided), nobody, listed actors always or listed actors never (others
  // by token).
  bool Accepts(uint32_t ownerID, const ActorAvoidanceToken& ownToken, uint32_t otherID,
               const ActorAvoidanceToken& otherToken) const;

  QXPathingStart m_start;
  QXPathingGoal m_goal;
  QXTSmartPointer<QXNavmeshHideAreas> m_hideAreas;
  NiPoint3 m_searchCentre;
  float m_searchRadius;
  float m_preferredFactor;
  float m_tangentSmoothingFactor;
  uint16_t m_retryCount;
  uint16_t m_pathFlags = 0x09;
  uint32_t m_actorID = 0;
  float m_actorRadius = 35.0f;
  float m_actorSize = 128.0f;
  QXTSmartPointer<IPathingDoorFilter> m_doorFilter;
  uint32_t m_searchFlags = 0x435;
  // The actor filter: listed actors and the mode word.
  FormList m_formList;
  uint32_t m_formListParameter = 12;
  QXTSmartPointer<QXPathingRequestExtension> m_extension;

 private:
  static constexpr size_t kDescriptionRoom = 260;
  // The stored fields in order, straight into this request.
  bool LoadFields(QXPathingStreamRead& stream);

  IQXPathingLog* m_log;
};
