/*
 * Implements the whole datum for a plain 4-byte value, with the type name and default supplied as
 * template arguments. Text and comparison work on the typed value, while saving and loading move
 * its bits through a uint32_t, so integers and floats share one path.
 */
#pragma once
// VLTPackageDataSaveableTemplate: a package datum holding one 4-byte number
// (VLTPackageDataInt "Int", VLTPackageDataFloat "Float"), saved as a 4-byte
// CNAM in the save's byte order.

#include "QRNShared/AI/VLTNamedPackageData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

// Template arguments of pointer type need objects with a fixed address; a string literal is not
// allowed there. Being inline, these have one address across the program, so VLTPackageDataInt is
// the same class in every source file and dynamic_cast between files works.
inline constexpr char kPackageDataIntTypeName[] = "Int";
inline constexpr char kPackageDataFloatTypeName[] = "Float";
inline constexpr int32_t iPackageDataIntDefault = 0;
inline constexpr float fPackageDataFloatDefault = 0.0f;

template <class T, const char* typeName, const T* defaultValue>
class VLTPackageDataSaveableTemplate : public VLTNamedPackageData {
  // SaveValue and LoadValue copy exactly 4 bytes to and from m_value; a smaller type would be
  // overrun and a larger one cut short.
  static_assert(sizeof(T) == 4, "the value is saved as 4 bytes");

 public:
  T GetValue() const { return m_value; }
  void SetValue(T value) { m_value = value; }

  void CopyFrom(const IPackageData* other) override {
    if (const auto* same = dynamic_cast<const VLTPackageDataSaveableTemplate*>(other)) m_value = same->m_value;
  }
  bool IsValid() const override { return true; }
  void GetValueText(QXString& text, const QRNForm*) const override {
    // Chosen at compile time, so each instantiation contains only the format that fits its type.
    if constexpr (std::is_floating_point_v<T>) {
      text.Format("%f", double(m_value));
    } else {
      text.Format("%d", int(m_value));
    }
  }
  const QXFixedString& GetTypeName() const override {
    static const QXFixedString name(typeName);
    return name;
  }

 protected:
  void SaveValue() const override {
    uint32_t bits = 0;
    // Copies the bits without conversion: the float 1.0 becomes 0x3F800000, the integer -1 becomes
    // 0xFFFFFFFF.
    std::memcpy(&bits, &m_value, 4);
    uint8_t bytes[4];
    QRNRecordBuffer::PutUInt32(bytes, bits, IsByteSwappedSave());
    QRNForm::AddChunk(kCNAM, bytes, 4);
  }
  void LoadValue(QRNFile* file) override {
    // If the chunk is missing, the present value stays, which is the default for a new datum.
    if (!AdvanceToPackageDataChunk(file, kCNAM)) {
      ReportWarning(WarningCategory::MasterFile, "Error loading package data of type %s in %s", typeName,
                    file->GetFileName());
      return;
    }
    uint32_t bits = 0;
    file->GetChunkDataUInt32(&bits);
    std::memcpy(&m_value, &bits, 4);
  }
  // Compares values, not bits: 0.0 and -0.0 count as equal, and a NaN always counts as different.
  // The cast is unchecked, so both data must be of the same instantiation.
  bool IsValueDifferent(const IPackageData* other) const override {
    return static_cast<const VLTPackageDataSaveableTemplate*>(other)->m_value != m_value;
  }

 private:
  T m_value = *defaultValue;
};

using VLTPackageDataInt = VLTPackageDataSaveableTemplate<int32_t, kPackageDataIntTypeName, &iPackageDataIntDefault>;
using VLTPackageDataFloat = VLTPackageDataSaveableTemplate<float, kPackageDataFloatTypeName, &fPackageDataFloatDefault>;
