#pragma once
// PathingRequest: the game's pathing request, the base of its request kinds.
// It adds no field to the engine's request; it gives every kind its type
// key (the CRC-32 of the class name) and the stream helpers for the placed
// references and forms the kinds hold. A kind's Save writes the engine part
// and then its own fields, Load reads the same; CopyTo copies into a
// request of the same kind (only the engine part into any other).

#include <cstdint>

#include "QXPathfinding/QXPathingRequest.h"
#include "QXSystem/QXPointerHandle.h"

class QRNIdleForm;
class QRNObjectREFR;

class PathingRequest : public QXPathingRequest {
 public:
  using ReferenceHandle = QXPointerHandle<QRNObjectREFR>;
  // The fewest bytes a stored location (a point, a cell key of 0, the
  // navmesh ID, triangle, flags and kind byte) and a goal record (a location
  // and seven floats) take: counts read are checked against them.
  static constexpr uint32_t kStoredLocationBytes = 24;
  static constexpr uint32_t kStoredGoalBytes = kStoredLocationBytes + 28;

  PathingRequest() = default;
  // The engine part of other (the line-of-sight builder starts from a copy).
  explicit PathingRequest(const QXPathingRequest& other);

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;

  // A reference entry: bool present, then only when true the reference's
  // form ID. A handle that no longer resolves is written as absent.
  static bool SaveReferenceEntry(QXPathingStreamWrite& stream, const ReferenceHandle& handle);
  // With actorsOnly an actor reference (form type 62) qualifies, else any
  // placed reference; one without a live count, another form or no form
  // gives the null handle. Absent keeps handle as it was.
  static bool LoadReferenceEntry(QXPathingStreamRead& stream, ReferenceHandle& handle, bool actorsOnly);
  // The live reference's form ID, 0 for none.
  static uint32_t GetReferenceFormID(const ReferenceHandle& handle);
  // The handle of a form ID's placed reference (null for anything else).
  static ReferenceHandle MakeReferenceHandle(uint32_t formID, bool actorsOnly);
  // An idle entry: bool present, then only when true the idle's form ID.
  static bool SaveIdleEntry(QXPathingStreamWrite& stream, const QRNIdleForm* idle);
  // A form of another type than idle (78), or none, gives null.
  static bool LoadIdleEntry(QXPathingStreamRead& stream, QRNIdleForm*& idle);
};
