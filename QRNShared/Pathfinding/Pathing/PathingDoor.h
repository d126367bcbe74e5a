#pragma once
// PathingDoor: the game's pathing door: a door reference, stored as its form
// reference. Its identity is that reference's form ID. Where an actor stands
// on either side of the door is worked out on first request and kept; the
// two kept locations are filled and read under the door's spin lock, as path
// builds on tasklet threads ask for them while the UI thread does.

#include "QXCore/QXSpinLock.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingLocation.h"

class QRNObjectREFR;

class PathingDoor : public QXPathingDoor {
 public:
  static constexpr float kDefaultAutoLoadFadeDistance = 150.0f;

  static uint32_t GetClassTypeKey();
  // New doors of a door reference, or of its form ID.
  static PathingDoor* CreateForReference(const QRNObjectREFR& reference);
  static PathingDoor* CreateForFormID(uint32_t formID);

  PathingDoor();
  PathingDoor(const PathingDoor&) = delete;
  PathingDoor& operator=(const PathingDoor&) = delete;

  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  uint32_t GetDoorFormID() const override { return m_doorID; }
  bool Save(QXPathingStreamWrite& stream) const override;
  // Also forgets the kept locations.
  bool Load(QXPathingStreamRead& stream) override;
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override;
  bool IsSameDoor(const QXPathingDoor& other) const override;
  // "EditorID(formid)", or "<Unknown Door>" when the reference is gone.
  void GetDescription(char* buffer, size_t size) const override;
  // The door's open state; all true when the reference is gone.
  bool IsOpen() const override;
  bool IsClosed() const override;
  bool IsOpening() const override;
  bool IsClosing() const override;
  // Where one arrives through the linked door (at this door, in its cell),
  // and through this door (at the linked door, in that one's cell).
  bool GetThisSideDoorLoc(QXPathingLocation& out) const override;
  bool GetOtherSideDoorLoc(QXPathingLocation& out) const override;
  // The z rotations of those arrival points; not kept.
  bool GetThisSideHeading(float& out) const override;
  bool GetOtherSideHeading(float& out) const override;
  // fDistanceFadeActorAutoLoadDoor for an automatic door, else 0.
  float GetAutoLoadFadeDistance() const override;
  bool GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const override;

  uint32_t m_doorID = 0;

 private:
  // The door reference (a reference form), or null.
  QRNObjectREFR* GetDoor() const;
  // The kept location, when computed; else computes it with make (false: not
  // found, nothing kept) and keeps it.
  template <class Make>
  bool GetCachedLocation(QXPathingLocation& cache, QXPathingLocation& out, Make make) const;

  mutable QXSpinLock m_cacheLock;
  mutable QXPathingLocation m_thisSide;
  mutable QXPathingLocation m_otherSide;
};
