#pragma once
// Region test helpers: a data manager that makes objects blocks as the
// editor's does, and the RDAT header and RDOT entries as a file holds them.

#include <cstdint>
#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"

namespace region_test {

class ObjectsManager : public QRNRegionDataManager {
 public:
  std::unique_ptr<QRNRegionData> Create(uint32_t kind) const override {
    if (kind == QRNRegionData::kObjects) return std::make_unique<QRNRegionDataObjects>();
    return QRNRegionDataManager::Create(kind);
  }
};

inline std::string Rdat(FixtureBuilder& b, uint32_t kind, uint8_t override, uint8_t priority) {
  return b.Sub().Chunk("RDAT", b.Sub().U32(kind).Raw(std::string{char(override), char(priority), 0, 0}).Get()).Get();
}

// A 52-byte RDOT entry with the given slopes, other fields at their defaults.
inline std::string ObjectEntry(FixtureBuilder& b, uint32_t formID, int16_t parent, uint8_t minSlope,
                               uint8_t maxSlope, uint16_t radius = 64) {
  return b.Sub()
      .U32(formID)
      .U16(uint16_t(parent))
      .U16(0)
      .U32(b.Bits(30.0f))
      .Raw(std::string{char(5), char(minSlope), char(maxSlope), char(1)})
      .U16(512)
      .U16(radius)
      .U32(b.Bits(0.0f))
      .U32(b.Bits(200000.0f))
      .U32(b.Bits(8.0f))
      .U32(b.Bits(2.0f))
      .U32(b.Bits(-20.0f))
      .U16(uint16_t(-180))
      .U16(45)
      .U16(180)
      .U16(0)
      .U32(0x00FFFFFF)
      .Get();
}

}  // namespace region_test
