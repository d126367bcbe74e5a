#pragma once
// ExtraPackage (extra type 25): the package an actor runs, two pointers of
// the AI code (not owned here) and three 8-bit values. Two extras never count
// as different.

#include <cstdint>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class QRNForm;

class ExtraPackage : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraPackage;
  ExtraPackage(QRNForm* package, void* first, void* second, uint8_t byte1, uint8_t byte2, uint8_t byte3)
      : QXExtraData(kExtraPackage) {
    Set(package, first, second, byte1, byte2, byte3);
  }

  // Overwrites the six fields in order.
  void Set(QRNForm* package, void* first, void* second, uint8_t byte1, uint8_t byte2, uint8_t byte3) {
    m_package = package;
    m_first = first;
    m_second = second;
    m_bytes[0] = byte1;
    m_bytes[1] = byte2;
    m_bytes[2] = byte3;
  }

  QRNForm* m_package = nullptr;
  void* m_first = nullptr;
  void* m_second = nullptr;
  uint8_t m_bytes[3] = {0, 0, 0};
};
