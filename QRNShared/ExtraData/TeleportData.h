#pragma once
// TeleportData: the payload of a door reference's ExtraTeleport: the door
// on the other side, a temporary marker reference that stands where a
// teleport through the door arrives, and 8 flag bits. Saved as XTEL (32
// bytes: u32 door form ID, position x y z, rotation x y z as f32, u8 flags,
// 3 zero bytes; the seven 32-bit fields reversed in the other byte order).
// A marker without a door is parked at (P, P, P), P = 3.4028135e38.
// UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"

class QRNFile;

class TeleportData {
 public:
  static constexpr uint32_t kRecordSize = 32;
  static constexpr uint32_t kParkedBits = 0x7F7FFFCE;

  // Linked door invalid, flags 0, the marker made and parked.
  TeleportData();
  // Releases the marker (its 3D, its cell entry, its handle).
  ~TeleportData();
  TeleportData(const TeleportData&) = delete;
  TeleportData& operator=(const TeleportData&) = delete;

  // Reads the current XTEL sub-record; one of another size is reported and
  // read as far as it goes (missing fields zero). False when it is no XTEL.
  bool Load(QRNFile* file);
  // XTEL, only when the linked door resolves.
  void Save() const;
  // Resolves the stored door ID for the owning reference; false (after the
  // MASTERFILE warning) when the teleport data is to be removed.
  bool InitItem(QRNObjectREFR* owner);
  // Puts the marker at the door (or parks it without one).
  void PlaceMarkerAtDoor();
  bool IsMarkerAtDoor() const;
  const QRNPoint3& GetMarkerPosition() const { return m_marker->GetPosition(); }
  const QRNPoint3& GetMarkerRotation() const { return m_marker->GetAngle(); }
  // The marker takes the position (rotation), and its editor move data
  // (ExtraEditorRefMoveData, made on demand in the marker's extra-data list
  // when it has one) records the new position (rotation).
  void SetMarkerPosition(const QRNPoint3& position);
  void SetMarkerRotation(const QRNPoint3& rotation);
  // Door, flags and the marker's placement of other.
  void CopyFrom(const TeleportData& other);
  bool IsNotEqual(const TeleportData& other) const;

  // The linked door, null when its handle does not resolve.
  QRNObjectREFR* GetLinkedDoor() const;
  void SetLinkedDoor(QRNObjectREFR* door);
  // The door's form ID as read, before InitItem resolves it.
  uint32_t GetLoadedDoorID() const { return m_loadedDoorID; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  QRNObjectREFR* GetMarker() const { return m_marker; }

  // The reference dialog's linked-door filter. ownerTeleport is the owner's
  // teleport data (or null); candidateTeleport the candidate's own.
  static bool IsValidLinkedDoor(const QRNObjectREFR* candidate, const QRNObjectREFR* owner,
                                const TeleportData* ownerTeleport, const TeleportData* candidateTeleport);
  static float GetParkedValue();

 private:
  void Park();

  QXPointerHandle<QRNObjectREFR> m_linkedDoor;
  uint32_t m_loadedDoorID = 0;
  QRNObjectREFR* m_marker = nullptr;
  uint8_t m_flags = 0;
};
