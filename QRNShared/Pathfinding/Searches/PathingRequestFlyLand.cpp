/*
 * Extends a flight with its landing settings and a landing reference. The reference stands last in
 * the stream and is read only from data new enough to hold it, so older data still loads.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyLand.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestFlyLand::PathingRequestFlyLand() = default;

PathingRequestFlyLand::~PathingRequestFlyLand() = default;

uint32_t PathingRequestFlyLand::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestFlyLand");
  return key;
}

uint32_t PathingRequestFlyLand::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestFlyLand::CopyTo(QXPathingRequest* destination) const {
  PathingRequestFly::CopyTo(destination);
  auto* to = dynamic_cast<PathingRequestFlyLand*>(destination);
  if (to == nullptr) return;
  to->m_landingReference = m_landingReference;
  to->m_landingPoint = m_landingPoint;
  to->m_landingKind = m_landingKind;
  to->m_landingClearance = m_landingClearance;
  to->m_faceGoal = m_faceGoal;
}

bool PathingRequestFlyLand::Save(QXPathingStreamWrite& stream) const {
  // The reference is written as a form ID after the other fields; one placed earlier would shift
  // what Load reads from version 1 data.
  return PathingRequestFly::Save(stream) && WritePathingPoint(stream, m_landingPoint) &&
         stream.WriteUInt32(m_landingKind) && stream.WriteFloat(m_landingClearance) && stream.WriteBool(m_faceGoal) &&
         stream.WriteFormRef(GetReferenceFormID(m_landingReference));
}

bool PathingRequestFlyLand::Load(QXPathingStreamRead& stream) {
  if (!PathingRequestFly::Load(stream) || !ReadPathingPoint(stream, m_landingPoint) ||
      !stream.ReadUInt32(&m_landingKind) || !stream.ReadFloat(&m_landingClearance) || !stream.ReadBool(&m_faceGoal)) {
    return false;
  }
  // Older data has no landing reference.
  if (stream.GetDynamicVersion() < kLandingReferenceVersion) return true;
  // Version 1 data has already returned true, with the reference as it was; version 2 reads on.
  // The ID goes into a local first, so a failed read leaves the old handle in place.
  uint32_t formID = 0;
  if (!stream.ReadFormRef(&formID)) return false;
  m_landingReference = MakeReferenceHandle(formID, false);
  return true;
}
