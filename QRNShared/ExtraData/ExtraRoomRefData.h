#pragma once
// ExtraRoomRefData (extra type 119): owns the room record: the linked rooms
// (handle values; form IDs as read until resolved), a flag, the lighting
// template and the image space. Both null: equal; one null: different; else
// the flags, the rooms at the same positions (as far as both lists reach),
// the lighting template and the image space.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

#include <cstdint>
#include <memory>

class QRNForm;

struct RoomRecord {
  QXSimpleList<uint32_t> m_linkedRooms;
  uint8_t m_flag = 0;
  QRNForm* m_lightingTemplate = nullptr;
  QRNForm* m_imageSpace = nullptr;
};

class ExtraRoomRefData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraRoomRefData;
  explicit ExtraRoomRefData(std::unique_ptr<RoomRecord> record)
      : QXExtraData(kExtraRoomRefData), m_record(std::move(record)) {}
  bool IsNotEqual(const QXExtraData* other) const override {
    const RoomRecord* theirs = static_cast<const ExtraRoomRefData*>(other)->m_record.get();
    if (m_record == nullptr || theirs == nullptr) return m_record.get() != theirs;
    if (m_record->m_flag != theirs->m_flag) return true;
    const auto* mine = m_record->m_linkedRooms.GetHead();
    const auto* their = theirs->m_linkedRooms.GetHead();
    for (; mine != nullptr && their != nullptr; mine = mine->m_next, their = their->m_next) {
      if (mine->m_item != their->m_item) return true;
    }
    return m_record->m_lightingTemplate != theirs->m_lightingTemplate || m_record->m_imageSpace != theirs->m_imageSpace;
  }
  RoomRecord* GetRecord() const { return m_record.get(); }

 private:
  std::unique_ptr<RoomRecord> m_record;
};
