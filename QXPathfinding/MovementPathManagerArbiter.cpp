/*
 * Runs one actor's path through four states: idle, building, processing and complete. A goal is
 * submitted to the path manager with a mailbox ticket; a later update collects the result, hands
 * the path to the agents and asks the follower whether it has ended. While a path is followed,
 * each agent proposes an action and the highest one is run. Goal changes, updates and state
 * queries take m_lock, and the helpers that change path or state rely on their caller holding it.
 * Messages announce new, completed and failed paths.
 */
#include "QXPathfinding/MovementPathManagerArbiter.h"

#include <cfloat>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementMessageInterface.h"
#include "QXPathfinding/IMovementPathManagerStage.h"
#include "QXPathfinding/IMovementPlannerSetArbitration.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementSetPathFollowing.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementAgent.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/MovementMessageNewPath.h"
#include "QXPathfinding/MovementMessagePathComplete.h"
#include "QXPathfinding/MovementMessagePathFailed.h"
#include "QXPathfinding/MovementMessageSetStaticPath.h"
#include "QXPathfinding/MovementUpdateData.h"
#include "QXPathfinding/PathManagerActionRecord.h"
#include "QXPathfinding/PathManagerDataTracker.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathingDebugActorMarker.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

constexpr const char* kPathManagerSource = "QXPathfinding\\MovementPathManagerArbiter";
constexpr const char* kPathManagerInvalidRequest = "PathManagerArbiter - Invalid Request submitted, ignoring.";

const QXFixedString& PathManagerSetGoalName() {
  static const QXFixedString name("IMovementSetGoal");
  return name;
}

const QXFixedString& PathManagerQueryName() {
  static const QXFixedString name("IMovementQueryPathingState");
  return name;
}

}  // namespace

const QXFixedString& MovementPathManagerArbiter::GetClassName() {
  static const QXFixedString name("Path Manager Arbiter");
  return name;
}

MovementPathManagerArbiter::MovementPathManagerArbiter()
    : m_ticket(new QXPathManagerMailbox), m_dataTracker(PathManagerDataTracker::GetShared()) {}

// The interfaces are withdrawn first, so the registry no longer hands out this object while it is
// being destroyed.
MovementPathManagerArbiter::~MovementPathManagerArbiter() {
  UnregisterInterfaces();
  ReleaseDebugNode();
}

// This name is also the key StageOf uses to find the matching stage in an agent.
QXFixedString MovementPathManagerArbiter::GetStageName() const { return IMovementPathManagerStage::GetStageName(); }

void MovementPathManagerArbiter::RegisterInterfaces(IMovementInterfaceRegistry& registry) {
  m_registry = &registry;
  // The casts choose which base of this object is stored under each name.
  registry.RegisterInterface(PathManagerSetGoalName(), static_cast<IMovementSetGoal*>(this));
  registry.RegisterInterface(PathManagerQueryName(), static_cast<IMovementQueryPathingState*>(this));
}

void MovementPathManagerArbiter::UnregisterInterfaces() {
  QXWriteLockHold hold(m_lock);
  // A null registry means nothing is registered, so a repeated call, such as the one from the
  // destructor, does nothing.
  if (m_registry == nullptr) return;
  m_registry->UnregisterInterface(PathManagerSetGoalName());
  m_registry->UnregisterInterface(PathManagerQueryName());
  m_registry = nullptr;
}

// Needs m_movementState to be set. The ID is copied into each request by SetGoal and decides
// whether debug geometry is drawn, so this has to run before the first goal.
void MovementPathManagerArbiter::Initialize() { m_ownerID = m_movementState->GetOwnerID(); }

IMovementInterface* MovementPathManagerArbiter::Query(const char* name) const {
  // Gives null without a registry. Callers pass the result to dynamic_cast, which keeps null as
  // null, so an absent interface simply skips their step.
  return m_registry != nullptr ? m_registry->QueryInterface(name) : nullptr;
}

// Agents.

IMovementPathManagerStage* MovementPathManagerArbiter::StageOf(MovementAgent* agent) const {
  // The cast is unchecked: whatever an agent returns under this stage name must be an
  // IMovementPathManagerStage.
  return static_cast<IMovementPathManagerStage*>(agent->QueryStageInterface(GetStageName()));
}

// Compares stages by address and returns the index of the first match, or -1 if there is none.
int32_t MovementPathManagerArbiter::FindAgent(const IMovementPathManagerStage* stage) const {
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) {
    if (m_agents.GetData()[i] == stage) return int32_t(i);
  }
  return -1;
}

bool MovementPathManagerArbiter::AddAgent(MovementAgent* agent) {
  QXWriteLockHold hold(m_lock);
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementPathManagerArbiter - Attempting to add a NULL agent");
    return false;
  }
  IMovementPathManagerStage* stage = StageOf(agent);
  if (stage == nullptr) return false;
  if (FindAgent(stage) >= 0) {
    ReportAssertionFailure(kPathManagerSource, __LINE__, "MovementPathManagerArbiter::AddAgent() - Attempting to add the same agent twice");
  }
  m_agents.Add(stage);
  // Brings the newcomer into line with the current state. During processing it gets the path at
  // once; during building it starts cleared and receives the path later from SetCurrentPath. Any
  // new state needs a case here.
  switch (m_state) {
    case kProcessingPath:
      stage->SetNewPath(m_request, m_path);
      break;
    case kIdle:
    case kBuildingPath:
    case kComplete:
      stage->ClearPath();
      break;
    default:
      ReportAssertionFailure(kPathManagerSource, __LINE__, "Unhandled Path Manager state");
      break;
  }
  return true;
}

bool MovementPathManagerArbiter::RemoveAgent(MovementAgent* agent) {
  QXWriteLockHold hold(m_lock);
  if (agent == nullptr) {
    ReportWarning(WarningCategory::Pathfinding, "MovementPathManagerArbiter - Attempting to remove a NULL agent");
    return false;
  }
  IMovementPathManagerStage* stage = StageOf(agent);
  if (stage == nullptr) return false;
  const int32_t index = FindAgent(stage);
  if (index < 0) {
    ReportAssertionFailure(kPathManagerSource, __LINE__,
                           "MovementPathManagerArbiter::RemoveAgent() - Attempting to remove an agent that was not in "
                           "the list");
  } else {
    m_agents.RemoveRange(uint32_t(index), 1);
  }
  // True means that the agent has a stage of this kind, even if that stage was not in the list.
  return true;
}

void MovementPathManagerArbiter::ClearAgents() {
  QXWriteLockHold hold(m_lock);
  m_agents.Clear(false);
}

// Goals.

bool MovementPathManagerArbiter::Submit() {
  QXPathManager* manager = QXPathManagerAccess::Get().GetPathManager();
  // False covers both a missing path manager and a refused request; callers answer either with
  // ResetPath.
  return manager != nullptr && manager->BuildPath(m_request, m_ticket, true);
}

bool MovementPathManagerArbiter::SetGoal(const QXTSmartPointer<QXPathingRequest>& request) {
  QXWriteLockHold hold(m_lock);
  // Both refusals come before any change, so a rejected goal leaves the current request, path and
  // state as they were.
  if (!request || !request->CanBuildPath()) {
    ReportWarning(WarningCategory::Pathfinding, "%s", kPathManagerInvalidRequest);
    return false;
  }
  if (m_state > kComplete) {
    ReportAssertionFailure(kPathManagerSource, __LINE__, "Unhandled Path Manager state");
    return false;
  }
  m_dataTracker->OnNewRequest(request);
  m_path.Release();
  // A build is still outstanding, so the ticket is changed before the next submission; otherwise
  // the old build's result could be taken for the new request's.
  if (m_state == kBuildingPath) NewTicket();
  // Sent while the outgoing request is still stored, because the next line replaces the request
  // this test is about.
  if ((m_state == kBuildingPath || m_state == kProcessingPath) && IsStaticRequest()) SendSetStaticPath(false);
  m_request = request;
  // The request is shared, not copied, so the caller's object receives the owner ID too.
  m_request->m_actorID = m_ownerID;
  CreatePathAndRequestDebugGeometry();
  if ((m_request->m_searchFlags & kStartNotAnnounced) == 0) {
    for (uint32_t i = 0; i < m_agents.GetSize(); ++i) m_agents.GetData()[i]->SetNewRequest(m_request);
  }
  m_state = kBuildingPath;
  // If submission is refused, ResetPath moves building to idle, clears the agents and sends a
  // path-failed message with no path. The request stays stored, so DidRequestFail then answers 1
  // for it.
  if (Submit()) return true;
  ResetPath();
  return false;
}

void MovementPathManagerArbiter::SetGoalWithPath(const QXTSmartPointer<QXPathingSolution>& path,
                                                 const QXTSmartPointer<QXPathingRequest>& request) {
  QXWriteLockHold hold(m_lock);
  if (m_state == kBuildingPath) NewTicket();
  // The request must be in place before SetCurrentPath, which passes m_request to the tracker, the
  // agents and the new-path message.
  m_request = request;
  SetCurrentPath(path);
  m_dataTracker->OnNewRequest(request);
  m_dataTracker->OnPathChanged(request, path);
  CreatePathAndRequestDebugGeometry();
  if (IsStaticRequest()) SendSetStaticPath(true);
}

void MovementPathManagerArbiter::ClearGoal() {
  QXWriteLockHold hold(m_lock);
  if (m_state == kBuildingPath) NewTicket();
  // Runs before the request is released, so that the path-failed message can still name it. When
  // already idle, no such message is sent.
  ResetPath();
  m_request.Release();
  m_dataTracker->OnNewRequest(QXTSmartPointer<QXPathingRequest>());
}

void MovementPathManagerArbiter::Repath() {
  QXWriteLockHold hold(m_lock);
  if (!m_request) {
    ReportWarning(WarningCategory::Pathfinding, "%s", kPathManagerInvalidRequest);
    return;
  }
  // Idle and complete keep what they have: complete still needs its path.
  if (m_state != kBuildingPath && m_state != kProcessingPath) return;
  if (!m_request->CanBuildPath()) ReportAssertionFailure(kPathManagerSource, __LINE__, "Invalid stored request");
  m_dataTracker->OnNewRequest(m_request);
  m_path.Release();
  if (m_state == kBuildingPath) NewTicket();
  // An explicit repath tells the agents about the request even if its flags include
  // kStartNotAnnounced.
  RestartFromCurrentPosition(true);
}

void MovementPathManagerArbiter::RestartFromCurrentPosition(bool announceAlways) {
  // The stored request is reused: its start is overwritten in place with the actor's present
  // location and heading, while its goal stays the same.
  m_movementState->GetLocation(m_request->m_start.m_location);
  m_request->m_start.m_heading = m_movementState->GetWorldMovementHeading();
  m_request->m_start.m_location.m_ownerByte = 1;
  if (announceAlways || (m_request->m_searchFlags & kStartNotAnnounced) == 0) {
    for (uint32_t i = 0; i < m_agents.GetSize(); ++i) m_agents.GetData()[i]->SetNewRequest(m_request);
  }
  CreatePathAndRequestDebugGeometry();
  // The state is set first: a build done at once posts to the ticket before
  // the submission returns, and the next update collects it.
  m_state = kBuildingPath;
  if (!Submit()) ResetPath();
}

void MovementPathManagerArbiter::SetCurrentPath(const QXTSmartPointer<QXPathingSolution>& path) {
  // An invalid path is reported, but the steps below still run with it.
  if (!path || !path->IsValid()) ReportAssertionFailure(kPathManagerSource, __LINE__, "Invalid Path passed in to SetCurrentPath()");
  m_path = path;
  m_dataTracker->OnPathChanged(m_request, m_path);
  m_state = kProcessingPath;
  // Path and state are both set before the agents are told, and the message goes out after them.
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) m_agents.GetData()[i]->SetNewPath(m_request, m_path);
  SendMessage(new MovementMessageNewPath(m_request));
}

void MovementPathManagerArbiter::CompletePath() {
  m_state = kComplete;
  if (!m_request) ReportAssertionFailure(kPathManagerSource, __LINE__, "We're completing the path, but we don't have a request?");
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) m_agents.GetData()[i]->PathComplete(m_request);
  // The message carries the path, and m_path is kept afterwards: CheckState expects a path in the
  // complete state.
  SendMessage(new MovementMessagePathComplete(m_request, m_path));
  if (IsStaticRequest()) SendSetStaticPath(false);
}

void MovementPathManagerArbiter::ResetPath() {
  // Already idle means there is nothing to fail, so a second reset sends no second failure
  // message.
  if (m_state == kIdle) return;
  for (uint32_t i = 0; i < m_agents.GetSize(); ++i) m_agents.GetData()[i]->ClearPath();
  // Keeps the path alive after m_path is released, so that the failure message can still carry it.
  // It is null if the build never gave a path.
  QXTSmartPointer<QXPathingSolution> kept = m_path;
  m_path.Release();
  if (m_state == kBuildingPath) NewTicket();
  // The request is deliberately left stored: idle with a request reads as failed, while idle
  // without one reads as having no goal.
  m_state = kIdle;
  if (m_request) SendMessage(new MovementMessagePathFailed(m_request, kept));
  m_dataTracker->OnPathChanged(m_request, QXTSmartPointer<QXPathingSolution>());
  if (IsStaticRequest()) SendSetStaticPath(false);
}

void MovementPathManagerArbiter::SendMessage(MovementMessage* message) {
  // Takes ownership at once, so the message is freed even when no message interface is registered.
  QXTSmartPointer<MovementMessage> held(message);
  if (auto* messages = dynamic_cast<IMovementMessageInterface*>(Query("IMovementMessageInterface"))) {
    messages->SendMessage(held);
  }
}

void MovementPathManagerArbiter::SendSetStaticPath(bool staticPath) {
  SendMessage(new MovementMessageSetStaticPath(staticPath));
}

// Update.

void MovementPathManagerArbiter::Update(MovementUpdateData& data) { Step(&data); }

// Passes null because there is no MovementUpdateData here; Step then gives each agent an empty
// one.
void MovementPathManagerArbiter::UpdateDirect(MovementDirectUpdateData&) { Step(nullptr); }

void MovementPathManagerArbiter::Step(MovementUpdateData* data) {
  QXWriteLockHold hold(m_lock);
  if (m_state == kBuildingPath) {
    if (!m_request) {
      // Nothing to collect a result for.
      ReportAssertionFailure(kPathManagerSource, __LINE__, "We're building a path but lost our request?");
      ResetPath();
      return;
    }
    QXPathManagerMailbox::Result result;
    // With no result posted yet the state stays at building, and the next update asks again.
    if (!m_ticket->PopResult(result)) return;
    if (result.status == QXPathManagerMailbox::kSuccess) {
      SetCurrentPath(result.solution);
    } else {
      // An unknown status is reported and then handled like a failure.
      if (result.status != QXPathManagerMailbox::kFailure) {
        ReportAssertionFailure(kPathManagerSource, __LINE__, "Message type undefined, should either be OK or ERROR");
      }
      if (m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "Current Path pointer should still be NULL");
      const QXPathingSolution* partial = result.solution.Get();
      // A failed build can still be followed if the request allows incomplete paths, the path is
      // marked incomplete and it has at least two nodes. With one node there is no stretch to
      // follow, so the path is reset.
      if ((m_request->m_pathFlags & QXPathingRequest::kAllowIncomplete) != 0 && partial != nullptr &&
          partial->m_incomplete && partial->GetPathNodeCount() >= 2) {
        SetCurrentPath(result.solution);
      } else {
        ResetPath();
      }
    }
  }
  // A separate test rather than an else, so a path collected above is checked against the follower
  // in the same update.
  if (m_state == kProcessingPath) {
    if (!m_path || !m_request) {
      // The follower cannot be asked about a path that is not there.
      if (!m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "State is Processing Path, but we don't have one?");
      if (!m_request) ReportAssertionFailure(kPathManagerSource, __LINE__, "State is Processing Path, but we don't have a request?");
      ResetPath();
      return;
    }
    if (auto* following = dynamic_cast<IMovementQueryPathFollowing*>(Query("IMovementQueryPathFollowing"))) {
      // IsFinished is asked first, so a follower that answers yes to both questions ends in
      // completion and not in a reset.
      if (following->IsFinished()) {
        CompletePath();
      } else if (following->IsComplete()) {
        ResetPath();
      }
    }
  }
  // Completing or resetting above has changed the state, and the agents are then not asked for
  // actions.
  if (m_state != kProcessingPath) return;
  const uint32_t count = m_agents.GetSize();
  // The records outlive the loop because the locations and values in them are needed again after
  // the action has run.
  QXTArray<PathManagerActionRecord> records;
  records.SetSize(count);
  int32_t winning = kNoAction;
  for (uint32_t i = 0; i < count; ++i) {
    PathManagerActionRecord& record = records.GetData()[i];
    if (data != nullptr) {
      m_agents.GetData()[i]->ComputeAction(*data, record);
    } else {
      MovementUpdateData none;
      m_agents.GetData()[i]->ComputeAction(none, record);
    }
    const uint32_t action = record.action;
    m_dataTracker->OnAgentAction(*m_agents.GetData()[i], &action);
    // The highest action number wins, so the order of the action values is their priority. With no
    // agents the result stays kNoAction and nothing is run.
    if (int32_t(action) > winning) winning = int32_t(action);
  }
  // For a static request the agents are still asked and the tracker still hears their answers, but
  // no action is carried out.
  if (IsStaticRequest()) return;
  bool handled = false;
  RunAction(uint32_t(winning), handled);
  // Set only when a give-up really reset the path; other actions leave nothing to report to the
  // manager.
  if (!handled) return;
  MovementManager* manager = MovementManager::GetSingleton();
  for (uint32_t i = 0; i < count && manager != nullptr; ++i) {
    const PathManagerActionRecord& record = records.GetData()[i];
    // Several agents may have given up in the same update. Each one's own location is reported,
    // except those flagged as having no fixed place.
    if (record.action == kGiveUp && (record.location.m_flags & QXPathingLocation::kNoFixedPlace) == 0) {
      manager->OnPathGivenUp(record.location, record.value);
    }
  }
}

void MovementPathManagerArbiter::RunAction(uint32_t action, bool& handled) {
  // The follower may be null, so each case tests it before use.
  auto* follower = dynamic_cast<IMovementSetPathFollowing*>(Query("IMovementSetPathFollowing"));
  switch (action) {
    case kNoAction:
      break;
    case kStopIfArrived:
      if (follower != nullptr) follower->StopPathFollowing(true);
      break;
    case kResetPlanning:
      if (auto* planner = dynamic_cast<IMovementPlannerSetArbitration*>(Query("IMovementPlannerSetArbitration"))) {
        planner->ResetPlanning();
      }
      break;
    case kRepath:
      // A result of 1 ends the action here, leaving path and state alone. Without a follower the
      // repath goes ahead.
      if (follower != nullptr && follower->StopPathFollowing(true) == 1) break;
      if (m_state == kBuildingPath) break;
      // Released before the state becomes building, since CheckState reports a path held in that
      // state.
      m_path.Release();
      // Unlike Repath, this respects kStartNotAnnounced, so agents hear of the restart only if the
      // flag is clear.
      RestartFromCurrentPosition(false);
      break;
    case kGiveUp:
      // The path is reset only if the follower is there and answers 2; otherwise it stays current
      // and handled stays false.
      if (follower != nullptr && follower->StopPathFollowing(false) == 2) {
        ResetPath();
        handled = true;
      }
      break;
    default:
      ReportAssertionFailure(kPathManagerSource, __LINE__, "Unknown path manager action");
      break;
  }
}

// Save and load.

void MovementPathManagerArbiter::Save(QXPathingStreamWrite& stream) {
  // Writes state, request, a path flag and then, if there is a path, its nodes. Load reads in this
  // order, so both must change together. The chain stops at the first failed write, and the caller
  // is not told.
  QXReadLockHold hold(m_lock);
  (void)(stream.WriteUInt32(m_state) && QXTPathingFactory<QXPathingRequest>::SaveSmartPointer(stream, m_request) &&
         stream.WriteBool(bool(m_path)) && (!m_path || m_path->SaveNodes(stream)));
}

void MovementPathManagerArbiter::Load(QXPathingStreamRead& stream) {
  QXWriteLockHold hold(m_lock);
  // These defaults stand if the first read fails: the arbiter then loads as idle with no path.
  uint32_t state = kIdle;
  bool hasPath = false;
  bool ok = stream.ReadUInt32(&state) && QXTPathingFactory<QXPathingRequest>::LoadSmartPointer(stream, m_request) &&
            stream.ReadBool(&hasPath);
  m_path.Release();
  if (ok && hasPath) {
    m_path = QXPathingSolution::Create();
    // A path whose nodes do not load is dropped, and the check on followed and completed paths
    // below then resets the state.
    if (!m_path->LoadNodes(stream)) m_path.Release();
  }
  if (state > kComplete) {
    ReportWarning(WarningCategory::Pathfinding, "MovementPathManagerArbiter: saved state %u is not a path manager state",
                  state);
    state = kIdle;
  }
  // Must be set before ResetPath, which returns at once when idle. For example, a saved processing
  // state with zero nodes enters ResetPath as processing, clears the agents, sends a path-failed
  // message and ends as idle.
  m_state = state;
  if (m_state == kProcessingPath || m_state == kComplete) {
    // The stored path keeps its nodes only: one without nodes cannot be followed.
    if (!m_path || m_path->GetPathNodeCount() == 0) {
      m_path.Release();
      ResetPath();
    }
  } else {
    // Idle and building hold no path, so one found in the data is dropped.
    m_path.Release();
  }
  if (m_state == kBuildingPath) {
    // The running build itself is not stored, so the loaded request is submitted again on a new
    // ticket. With no request, or if submission is refused, the state falls back to idle.
    NewTicket();
    if (!m_request || !Submit()) ResetPath();
  }
}

// Queries.

bool MovementPathManagerArbiter::CheckState() const {
  // Only an unknown state gives false. A path that does not fit the state is reported, but the
  // query still gets its answer.
  switch (m_state) {
    case kIdle:
      if (m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "Current state is Idle, yet we have a path?");
      return true;
    case kBuildingPath:
      if (m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "Current state is Building Path, yet we have a path?");
      return true;
    case kProcessingPath:
      if (!m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "Current state is Processing Path but we have no path?");
      return true;
    case kComplete:
      if (!m_path) ReportAssertionFailure(kPathManagerSource, __LINE__, "Current state is Complete, but we lost our path?");
      return true;
    default:
      ReportAssertionFailure(kPathManagerSource, __LINE__, "Unhandled Path Manager state");
      return false;
  }
}

bool MovementPathManagerArbiter::IsCurrent(const QXTSmartPointer<QXPathingRequest>* request, const char* nullMessage,
                                           int line) const {
  // The line comes from the caller, so a report points at the query that was given null.
  const QXPathingRequest* asked = request != nullptr ? request->Get() : nullptr;
  if (asked == nullptr) ReportAssertionFailure(kPathManagerSource, line, nullMessage);
  // Requests match by address, not by content: an equal copy is not current. Null matches when no
  // request is stored.
  return asked == m_request.Get();
}

bool MovementPathManagerArbiter::GetRequest(QXTSmartPointer<QXPathingRequest>& out) const {
  QXReadLockHold hold(m_lock);
  out = m_request;
  return bool(m_request);
}

bool MovementPathManagerArbiter::GetPath(QXTSmartPointer<QXPathingSolution>& out) const {
  QXReadLockHold hold(m_lock);
  out = m_path;
  return bool(m_path);
}

uint8_t MovementPathManagerArbiter::DidRequestComplete(const QXTSmartPointer<QXPathingRequest>* request) const {
  QXReadLockHold hold(m_lock);
  if (!IsCurrent(request, "MovementPathManagerArbiter::DidRequestComplete - NULL Request passed in!", __LINE__)) {
    return kNotCurrent;
  }
  if (!CheckState()) return kNotCurrent;
  // Three answers are possible: kNotCurrent for another request, 1 when complete, and 0 in any
  // other state.
  return m_state == kComplete ? 1 : 0;
}

uint8_t MovementPathManagerArbiter::DidRequestFail(const QXTSmartPointer<QXPathingRequest>* request) const {
  QXReadLockHold hold(m_lock);
  if (!IsCurrent(request, "MovementPathManagerArbiter::DidRequestFail - NULL Request passed in!", __LINE__)) {
    return kNotCurrent;
  }
  if (!CheckState()) return kNotCurrent;
  // Idle counts as failure here because a matching request is still stored; ClearGoal releases the
  // request, so a cleared goal no longer matches.
  return m_state == kIdle ? 1 : 0;
}

bool MovementPathManagerArbiter::IsRequestProcessing(const QXTSmartPointer<QXPathingRequest>* request) const {
  QXReadLockHold hold(m_lock);
  if (!IsCurrent(request, "MovementPathManagerArbiter::IsRequestProcessing - NULL Request passed in!", __LINE__)) {
    return false;
  }
  if (!CheckState()) return false;
  // Covers both waiting for a path and following one; IsRequestBuilding tells the two apart.
  return m_state == kBuildingPath || m_state == kProcessingPath;
}

bool MovementPathManagerArbiter::IsRequestBuilding(const QXTSmartPointer<QXPathingRequest>* request) const {
  QXReadLockHold hold(m_lock);
  if (!IsCurrent(request, "MovementPathManagerArbiter::IsRequestBuilding - NULL Request passed in!", __LINE__)) {
    return false;
  }
  return m_state == kBuildingPath;
}

uint32_t MovementPathManagerArbiter::GetState() const {
  QXReadLockHold hold(m_lock);
  return m_state;
}

int32_t MovementPathManagerArbiter::GetRequestState(const QXTSmartPointer<QXPathingRequest>* request) const {
  QXReadLockHold hold(m_lock);
  const QXPathingRequest* asked = request != nullptr ? request->Get() : nullptr;
  // Gives -1 for a request that is not the stored one. Null is not reported here, unlike in the
  // queries that use IsCurrent.
  return asked == m_request.Get() ? int32_t(m_state) : -1;
}

bool MovementPathManagerArbiter::HasFailed() const {
  QXReadLockHold hold(m_lock);
  // The request test separates a failed goal from an arbiter that has none, as both are idle.
  return m_request && m_state == kIdle;
}

bool MovementPathManagerArbiter::IsComplete() const {
  QXReadLockHold hold(m_lock);
  return m_request && m_state == kComplete;
}

bool MovementPathManagerArbiter::IsProcessing() const {
  QXReadLockHold hold(m_lock);
  return m_request && (m_state == kBuildingPath || m_state == kProcessingPath);
}

bool MovementPathManagerArbiter::IsFollowingPath() const {
  QXReadLockHold hold(m_lock);
  return m_request && m_state == kProcessingPath;
}

bool MovementPathManagerArbiter::IsBuilding() const {
  QXReadLockHold hold(m_lock);
  return m_request && m_state == kBuildingPath;
}

// Debug drawing.

void MovementPathManagerArbiter::CreateDebugGeometry() {
  QXReadLockHold hold(m_lock);
  if (m_path && m_request) CreatePathAndRequestDebugGeometry();
}

void MovementPathManagerArbiter::ClearDebugGeometry() {
  QXReadLockHold hold(m_lock);
  ReleaseDebugNode();
}

void MovementPathManagerArbiter::ReleaseDebugNode() {
  if (!m_debugNode) return;
  if (QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull()) {
    // Removal is queued with the renderer. With no renderer left, only this object's reference is
    // dropped.
    renderer->QueueRemoval(m_debugNode);
  }
  m_debugNode = nullptr;
}

void MovementPathManagerArbiter::CreatePathAndRequestDebugGeometry() {
  if (!m_request) {
    // Nothing to draw from.
    ReportAssertionFailure(kPathManagerSource, __LINE__,
                           "MovementAgentPathFollowerStandard::CreatePathAndRequestDebugGeometry() - Can't create "
                           "debug geometry without a request");
    return;
  }
  // The old drawing goes first, so that none stays behind when one of the checks below returns
  // early.
  ReleaseDebugNode();
  QXPathingDebugRenderer* renderer = QXPathingDebugRenderer::GetSingletonOrNull();
  if (renderer == nullptr || !renderer->IsEnabledFor(m_ownerID)) return;
  const QXPathingCell* cell = m_request->m_start.m_location.m_cell.Get();
  // Nothing is drawn unless the start location has an attached cell.
  if (cell == nullptr || !cell->IsAttached()) return;
  const QXPathingGoal& goal = m_request->m_goal;
  QXPathingDebugActorMarker marker;
  marker.position = goal.m_location.m_position;
  marker.radius = goal.GetRadius();
  // Only the low two bits count: 0x05 gives 1 and is solid, 0x06 gives 2 and is not.
  marker.solid = (goal.m_location.m_ownerByte & 0x03) == 1;
  marker.heading = goal.GetTargetHeading(goal.m_location.m_position);
  // A heading of FLT_MAX counts as no heading, even when the mode bits are set.
  marker.hasHeading = (goal.m_location.m_ownerByte & QXPathingGoal::kHeadingModeMask) != 0 && marker.heading != FLT_MAX;
  NiPointer<NiNode> root = new NiNode;
  {
    // The inner block destroys the builder before the finished node is stored and queued.
    QXGeometryConstructor builder(root);
    renderer->DrawActorMarker(marker, builder);
    NiPoint3 position;
    m_movementState->GetPosition(position);
    builder.AddLine(position, goal.m_location.m_position, NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    if (const QXNavmeshHideAreas* areas = m_request->m_hideAreas.Get()) {
      for (uint32_t i = 0; i < areas->m_entries.GetSize(); ++i) {
        const QXNavmeshHideAreas::Entry& entry = areas->m_entries.GetData()[i];
        // Only hide areas of this kind are drawn, each as a red wire sphere.
        if (entry.kind != QXNavmeshHideAreas::kSphereToo) continue;
        builder.AddWireSphere(entry.radius, entry.a, NiColorA(1.0f, 0.0f, 0.0f, 1.0f), NiMatrix3(), 10);
      }
    }
    builder.FinishGeometry(false);
  }
  // Kept so that ReleaseDebugNode can later queue this same node for removal.
  m_debugNode = root;
  renderer->QueueGeometry(root, false);
}
