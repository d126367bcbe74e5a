#pragma once
// ExtraValueData: the shape shared by the extra-data classes whose payload is
// one value (a form, a reference, a handle, a number), and ExtraMarkerData for
// those whose presence alone carries the information. kCompare says how
// IsNotEqual compares two values of the class.

#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class QRNForm;

// A reference held by handle; before resolution after loading it holds the
// reference's form ID as read.
using ExtraRefHandle = QXPointerHandle<QRNObjectREFR>;

enum class ExtraCompare : uint8_t {
  kWord,    // as a word (a pointer compares by address, a handle by its value)
  kFloat,   // different unless the floats compare equal (a NaN always differs)
  kBits16,  // the low 16 bits
  kBits8,   // the low 8 bits
  kNever,   // never different
};

template <uint8_t kType, class Value, ExtraCompare kCompare>
class ExtraValueData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kType;
  explicit ExtraValueData(Value value = Value{}) : QXExtraData(kType), m_value(value) {}

  bool IsNotEqual(const QXExtraData* other) const override {
    const Value& theirs = static_cast<const ExtraValueData*>(other)->m_value;
    if constexpr (kCompare == ExtraCompare::kNever) {
      return false;
    } else if constexpr (kCompare == ExtraCompare::kFloat) {
      return !(m_value == theirs);
    } else if constexpr (kCompare == ExtraCompare::kBits16) {
      return static_cast<uint16_t>(m_value) != static_cast<uint16_t>(theirs);
    } else if constexpr (kCompare == ExtraCompare::kBits8) {
      return static_cast<uint8_t>(m_value) != static_cast<uint8_t>(theirs);
    } else if constexpr (std::is_same_v<Value, ExtraRefHandle>) {
      return m_value.GetValue() != theirs.GetValue();
    } else {
      return m_value != theirs;
    }
  }

  const Value& GetValue() const { return m_value; }
  Value& GetValue() { return m_value; }
  void SetValue(Value value) { m_value = value; }

 private:
  Value m_value;
};

template <uint8_t kType>
class ExtraMarkerData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kType;
  ExtraMarkerData() : QXExtraData(kType) {}
};
