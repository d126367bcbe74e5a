#pragma once
// PathingDoor: the game's pathing door: a door reference, stored as its form
// reference. Its identity is that reference's form ID.

#include "QXPathfinding/QXPathingDoor.h"

class QRNObjectREFR;

class PathingDoor : public QXPathingDoor {
 public:
  static uint32_t GetClassTypeKey();
  // New doors of a door reference, or of its form ID.
  static PathingDoor* CreateForReference(const QRNObjectREFR& reference);
  static PathingDoor* CreateForFormID(uint32_t formID);

  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override;
  bool IsSameDoor(const QXPathingDoor& other) const override;
  // The door reference's name (its editor ID), "" when it is gone.
  void GetDescription(char* buffer, size_t size) const override;
  // From the door reference's teleport data: its marker, the linked door and
  // that door's marker; each false when the reference, link or marker is missing.
  bool GetThisSideDoorLoc(QXPathingLocation& out) const override;
  bool GetOtherSideDoorLoc(QXPathingLocation& out) const override;
  bool GetOtherSideDoor(QXTSmartPointer<QXPathingDoor>& out) const override;

  uint32_t m_doorID = 0;

 private:
  QRNObjectREFR* GetDoor() const;
};
