#pragma once
// ExtraLight (extra type 41): owns the light record of a light reference:
// the reference's scene light (counted through the kit's pointer) and a float
// (1.0 when the reference makes the record). Deleting the extra drops the
// light's count, then frees the record. Two extras never count as different.

#include <memory>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

struct ExtraLightRecord {
  NiPointer<NiAVObject> m_light;
  float m_value = 1.0f;
};

class ExtraLight : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLight;
  explicit ExtraLight(std::unique_ptr<ExtraLightRecord> record = nullptr)
      : QXExtraData(kExtraLight), m_record(std::move(record)) {}
  ~ExtraLight() override { ReleaseRecord(); }

  ExtraLightRecord* GetRecord() const { return m_record.get(); }
  // Releases the record held before (light count first, then the record) and keeps record.
  void SetRecord(std::unique_ptr<ExtraLightRecord> record) {
    ReleaseRecord();
    m_record = std::move(record);
  }

 private:
  void ReleaseRecord() {
    if (m_record != nullptr) {
      m_record->m_light = nullptr;
      m_record.reset();
    }
  }

  std::unique_ptr<ExtraLightRecord> m_record;
};
