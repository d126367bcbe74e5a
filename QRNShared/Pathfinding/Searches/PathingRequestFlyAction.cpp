/*
 * Extends a flight with an action, its target reference or point, three idles and options. Copying
 * and streaming run the PathingRequestFly part first and then the fields here, with Save and Load
 * keeping one common order.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyAction.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlyAction::PathingRequestFlyAction() = default;

PathingRequestFlyAction::~PathingRequestFlyAction() = default;

uint32_t PathingRequestFlyAction::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlyAction");
  return key;
}

uint32_t PathingRequestFlyAction::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFlyAction::CopyTo(QXPathingRequest* destination) const {
  PathingRequestFly::CopyTo(destination);
  // A plain flight as destination keeps the flight fields just copied and gets none of the
  // action's.
  auto* to = dynamic_cast<PathingRequestFlyAction*>(destination);
  if (to == nullptr) return;
  to->m_action = m_action;
  to->m_target = m_target;
  to->m_targetPoint = m_targetPoint;
  // The idles are copied as pointers, so both requests name the same idle forms.
  for (uint32_t i = 0; i < kIdleCount; ++i) to->m_idles[i] = m_idles[i];
  to->m_actionFlag = m_actionFlag;
  to->m_actionOptions = m_actionOptions;
}

bool PathingRequestFlyAction::Save(QXPathingStreamWrite& stream) const {
  bool ok = PathingRequestFly::Save(stream) && stream.WriteUInt32(m_action) && SaveReferenceEntry(stream, m_target) &&
            WritePathingPoint(stream, m_targetPoint);
  // No count is written: Load reads kIdleCount entries too, so changing that constant changes the
  // stream layout.
  for (uint32_t i = 0; ok && i < kIdleCount; ++i) ok = SaveIdleEntry(stream, m_idles[i]);
  return ok && stream.WriteBool(m_actionFlag) && stream.WriteUInt32(m_actionOptions);
}

bool PathingRequestFlyAction::Load(QXPathingStreamRead& stream) {
  bool ok = PathingRequestFly::Load(stream) && stream.ReadUInt32(&m_action) &&
            LoadReferenceEntry(stream, m_target, false) && ReadPathingPoint(stream, m_targetPoint);
  for (uint32_t i = 0; ok && i < kIdleCount; ++i) ok = LoadIdleEntry(stream, m_idles[i]);
  // If the loop stopped early, ok is false and nothing more is read.
  return ok && stream.ReadBool(&m_actionFlag) && stream.ReadUInt32(&m_actionOptions);
}
