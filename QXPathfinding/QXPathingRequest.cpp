/*
 * Sets up, copies, stores and checks the description of a wanted path. A new request takes several
 * defaults from the settings, and GetEdgeCostParameters, Accepts and CanBuildPath turn its raw
 * fields into answers. Save and LoadFields share one field order and have to change together. Load
 * passes through CopyTo twice, so a field missing from that list would not survive loading.
 */
#include "QXPathfinding/QXPathingRequest.h"

#include <cfloat>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/IQXDebugTextSink.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/ActorAvoidanceManager.h"
#include "QXPathfinding/QXNullPathingLog.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"

// The settings are read here once; changing them later does not affect a request that already
// exists.
QXPathingRequest::QXPathingRequest()
    : m_searchCentre(FLT_MAX, FLT_MAX, FLT_MAX),
      m_searchRadius(FLT_MAX),
      m_preferredFactor(QXPathfindingSettings::DefaultPreferredFactor().GetFloat()),
      m_tangentSmoothingFactor(QXPathfindingSettings::DefaultTangentSmoothingFactor().GetFloat()),
      m_retryCount(uint16_t(QXPathfindingSettings::DefaultRetryCount().GetInt())),
      m_log(QXNullPathingLog::GetInstance()) {}

// The count has to be back at zero by now. A request on the stack, such as the working copy in
// Load, passes because no smart pointer ever held it.
QXPathingRequest::~QXPathingRequest() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

void QXPathingRequest::Describe(IQXDebugTextSink& sink) const {
  char text[kDescriptionRoom];
  m_start.m_location.GetDescription(text, sizeof(text));
  sink.AddFormattedLine(0, 1, "Origin: %s", text);
  m_goal.m_location.GetDescription(text, sizeof(text));
  sink.AddFormattedLine(0, 1, "Destination: %s", text);
}

uint32_t QXPathingRequest::GetTypeKey() const {
  // Computed on the first call and then reused.
  static const uint32_t key = CalculatePathingTypeKey("QXPathingRequest");
  return key;
}

// The manager's refusal comes before any mode. With actor 7 listed, kListedAlways accepts 7 and
// kListedNever refuses it, whatever the tokens; actor 8 is decided by token in both modes.
bool QXPathingRequest::Accepts(uint32_t ownerID, const ActorAvoidanceToken& ownToken, uint32_t otherID,
                               const ActorAvoidanceToken& otherToken) const {
  const ActorAvoidanceManager* manager = ActorAvoidanceManager::GetSingleton();
  if (manager == nullptr || !manager->IsAvoidable(ownerID, otherID)) return false;
  // Only the low two bits count: the default word 12 is binary 1100, which gives mode 0, by token.
  const uint32_t mode = m_formListParameter & kActorModeMask;
  if (mode == kAvoidNobody) return false;
  if (mode == kListedAlways || mode == kListedNever) {
    for (uint32_t i = 0; i < m_formList.GetSize(); ++i) {
      if (m_formList.GetData()[i] == otherID) return mode == kListedAlways;
    }
  }
  return otherToken > ownToken;
}

// Null selects the null log, so users of GetLog need no null test.
void QXPathingRequest::SetLog(IQXPathingLog* log) { m_log = log != nullptr ? log : QXNullPathingLog::GetInstance(); }

// Needs a line for each new field. Load copies out and back through here, so a field left out
// would come back from a successful load with its old value.
void QXPathingRequest::CopyTo(QXPathingRequest* destination) const {
  if (destination == nullptr) {
    QX_REPORT("Cannot copy to a null destination pathing request");
    return;
  }
  destination->m_start = m_start;
  destination->m_goal = m_goal;
  destination->m_hideAreas = m_hideAreas;
  destination->m_searchCentre = m_searchCentre;
  destination->m_searchRadius = m_searchRadius;
  destination->m_preferredFactor = m_preferredFactor;
  destination->m_tangentSmoothingFactor = m_tangentSmoothingFactor;
  destination->m_retryCount = m_retryCount;
  destination->m_pathFlags = m_pathFlags;
  destination->m_actorRadius = m_actorRadius;
  destination->m_actorSize = m_actorSize;
  destination->m_doorFilter = m_doorFilter;
  destination->m_searchFlags = m_searchFlags;
  destination->m_actorID = m_actorID;
  destination->m_formList = m_formList;
  destination->m_formListParameter = m_formListParameter;
  destination->m_extension = m_extension;
  destination->m_log = m_log;
}

// Writes the fields in the order LoadFields reads them; the first failed write skips the rest. The
// log is not stored.
bool QXPathingRequest::Save(QXPathingStreamWrite& stream) const {
  bool ok = m_start.m_location.Save(stream) && stream.WriteFloat(m_start.m_heading) &&
            m_goal.Save(stream);
  // Missing hide areas and an empty list are both stored as a count of 0.
  const uint32_t hideCount = m_hideAreas ? m_hideAreas->m_entries.GetSize() : 0;
  ok = ok && stream.WriteUInt32(hideCount);
  for (uint32_t i = 0; ok && i < hideCount; ++i) ok = m_hideAreas->m_entries.GetData()[i].Save(stream);
  ok = ok && WritePathingPoint(stream, m_searchCentre) && stream.WriteFloat(m_searchRadius) &&
       stream.WriteFloat(m_preferredFactor) && stream.WriteFloat(m_tangentSmoothingFactor) &&
       stream.WriteUInt16(m_retryCount) && stream.WriteUInt16(m_pathFlags) && stream.WriteFloat(m_actorRadius) &&
       stream.WriteFloat(m_actorSize) && stream.WriteUInt32(m_searchFlags) &&
       QXTPathingFactory<IPathingDoorFilter>::SaveSmartPointer(stream, m_doorFilter) &&
       stream.WriteFormRef(m_actorID) &&
       QXTPathingFactory<QXPathingRequestExtension>::SaveSmartPointer(stream, m_extension) &&
       stream.WriteUInt32(m_formList.GetSize());
  for (uint32_t i = 0; ok && i < m_formList.GetSize(); ++i) ok = stream.WriteFormRef(m_formList.GetData()[i]);
  return ok && stream.WriteUInt32(m_formListParameter);
}

bool QXPathingRequest::Load(QXPathingStreamRead& stream) {
  // Read into a working copy so that a cut or bad stream leaves this request
  // as it was; the copy starts from this one so that a stream without hide
  // areas keeps the ones held.
  QXPathingRequest loaded;
  // Named with its class so that no override runs: the working copy is a plain QXPathingRequest
  // and has room for the base fields only.
  QXPathingRequest::CopyTo(&loaded);
  const bool ok = loaded.LoadFields(stream);
  if (ok) {
    loaded.QXPathingRequest::CopyTo(this);
    // The copy brought this request's own log back, and a successful load resets it; a caller that
    // wants a log has to set it after loading. A failed load keeps the old one.
    m_log = QXNullPathingLog::GetInstance();
  }
  return ok;
}

// Leaves the fields read so far in place when it fails, which is why Load runs it on a working
// copy.
bool QXPathingRequest::LoadFields(QXPathingStreamRead& stream) {
  uint32_t hideCount = 0;
  if (!m_start.m_location.Load(stream) || !stream.ReadFloat(&m_start.m_heading) || !m_goal.Load(stream) ||
      !stream.ReadUInt32(&hideCount)) {
    return false;
  }
  if (hideCount > 0) {
    // Checked before SetSize, so that a bad count does not lead to a large allocation.
    if (!CheckStoredCount(stream, "Pathing request", 0, "hide area", hideCount,
                          QXNavmeshHideAreas::Entry::kStoredBytes)) {
      return false;
    }
    // A new object rather than the one held, because the working copy shares its hide areas with
    // the request being loaded; filling them in place would change that request even if a later
    // read failed.
    QXTSmartPointer<QXNavmeshHideAreas> areas(new QXNavmeshHideAreas);
    if (!areas->m_entries.SetSize(hideCount)) return false;
    for (uint32_t i = 0; i < hideCount; ++i) {
      if (!areas->m_entries.GetData()[i].Load(stream)) return false;
    }
    m_hideAreas = areas;
  }
  uint32_t formCount = 0;
  if (!ReadPathingPoint(stream, m_searchCentre) || !stream.ReadFloat(&m_searchRadius) ||
      !stream.ReadFloat(&m_preferredFactor) || !stream.ReadFloat(&m_tangentSmoothingFactor) ||
      !stream.ReadUInt16(&m_retryCount) || !stream.ReadUInt16(&m_pathFlags) || !stream.ReadFloat(&m_actorRadius) ||
      !stream.ReadFloat(&m_actorSize) || !stream.ReadUInt32(&m_searchFlags) ||
      !QXTPathingFactory<IPathingDoorFilter>::LoadSmartPointer(stream, m_doorFilter) ||
      !stream.ReadFormRef(&m_actorID) ||
      !QXTPathingFactory<QXPathingRequestExtension>::LoadSmartPointer(stream, m_extension) ||
      !stream.ReadUInt32(&formCount) ||
      !CheckStoredCount(stream, "Pathing request", 0, "form list", formCount, 4) ||
      !m_formList.SetSize(formCount)) {
    return false;
  }
  for (uint32_t i = 0; i < formCount; ++i) {
    if (!stream.ReadFormRef(m_formList.GetData() + i)) return false;
  }
  return stream.ReadUInt32(&m_formListParameter);
}

void QXPathingRequest::GetEdgeCostParameters(EdgeCostParameters& out) const {
  out.preferredFactor = m_preferredFactor;
  // An actor exactly at the limit counts as large.
  out.largeActor = m_actorRadius >= QXPathfindingSettings::PathingLargeActorRadius().GetFloat();
  out.canSwim = (m_searchFlags & kCanSwim) != 0;
  out.canWalk = (m_searchFlags & kCanWalk) != 0;
}

// A goal without a cell passes only when flagged as having no fixed place. That refusal is silent,
// while an actor that cannot move is also reported. The default search flags 0x435 include 0x10
// and 0x20 but not 0x40, so a default actor can walk and swim and passes.
bool QXPathingRequest::CanBuildPath() const {
  if ((m_goal.m_location.m_flags & QXPathingLocation::kNoFixedPlace) == 0 && !m_goal.m_location.m_cell) return false;
  if ((m_searchFlags & (kCanWalk | kCanSwim | kCanFly)) == 0) {
    ReportWarning(WarningCategory::Pathfinding,
                  "Pathing request for actor %08x says the actor cannot walk, swim or fly, can't build a path for it",
                  m_actorID);
    return false;
  }
  return true;
}
