#pragma once
// ExtraCellWaterEnvMap (extra type 168): the texture path of the environment
// map of a cell's water. Two extras differ when their paths differ.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXString.h"

#include <cstring>

class ExtraCellWaterEnvMap : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraCellWaterEnvMap;
  explicit ExtraCellWaterEnvMap(const char* path) : QXExtraData(kExtraCellWaterEnvMap) { SetPath(path); }
  bool IsNotEqual(const QXExtraData* other) const override {
    return std::strcmp(m_path.c_str(), static_cast<const ExtraCellWaterEnvMap*>(other)->m_path.c_str()) != 0;
  }
  void SetPath(const char* path) { m_path = path != nullptr ? path : ""; }
  const char* GetPath() const { return m_path.c_str(); }

 private:
  QXString m_path;
};
