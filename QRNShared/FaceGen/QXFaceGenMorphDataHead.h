#pragma once
// QXFaceGenMorphDataHead: a head TRI's morphs by slot (0 phonemes 16,
// 1 expressions 17, 2 modifiers 17, 3 custom 1) and the named morphs.

#include "QRNShared/FaceGen/QXFaceGenMorphData.h"

class QXFaceGenMorphDataHead : public QXFaceGenMorphData {
 public:
  static constexpr uint32_t kPhonemes = 0;
  static constexpr uint32_t kExpressions = 1;
  static constexpr uint32_t kModifiers = 2;
  static constexpr uint32_t kCustom = 3;

  // Sorts the morphs into slots by name (reports the clamps and the
  // statistical-over-differential choices).
  explicit QXFaceGenMorphDataHead(const QXFaceGenDB::TRI::Arrays& arrays);
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  bool IsHead() const override { return true; }

  static uint32_t GetSlotCount(uint32_t category);
  static const char* GetSlotName(uint32_t category, uint32_t index);

  // The slot byte of (category, index): kNoMorph when out of range or empty.
  uint8_t GetMorph(uint32_t category, uint32_t index) const;
  // The custom morph goes to the base shape, all others to the displayed vertices.
  void ApplyMorph(uint32_t category, uint32_t index, FaceGenMorphTarget& target, float weight) const;
  // The slot's morph on the displayed vertices, whatever its category.
  void ApplyMorphToDisplayed(uint32_t category, uint32_t index, FaceGenMorphTarget& target, float weight) const {
    ApplySlot(GetMorph(category, index), target, weight, false);
  }
  // The named morph of that name (statistical preferred); false when none.
  bool ApplyByName(const char* name, FaceGenMorphTarget& target, float weight, bool toBase) const;
  const std::vector<uint8_t>& GetNamedMorphs() const { return m_namedMorphs; }

 private:
  uint8_t m_phonemes[16];
  uint8_t m_expressions[17];
  uint8_t m_modifiers[17];
  uint8_t m_custom[1];
  std::vector<uint8_t> m_namedMorphs;
};
