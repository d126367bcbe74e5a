#pragma once
// EffectSetting (form type 18, record MGEF): a magic effect with its full
// name, archetype, flags and the actor values it works on. This is the part
// the editor shell's lists and the water types read; the record is kept as
// read until the magic module reads it, so these values are set by code.
// UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class EffectSetting : public QRNPlaceholderForm, public QRNFullName {
 public:
  EffectSetting() : QRNPlaceholderForm(kFormTypeMGEF) {}
  // The full-name component's name.
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  static constexpr uint32_t kFlagDetrimental = 0x4;
  static constexpr uint32_t kFlagNoMagnitude = 0x400;
  // Archetype flag: the effect works on an actor value.
  static constexpr uint32_t kArchetypeUsesActorValue = 0x2;
  static constexpr uint32_t kArchetypeDualValueModifier = 5;
  static constexpr uint32_t kArchetypeCount = 45;

  // The flags of the archetype table's entry; 0 for a number past the table.
  static uint32_t GetArchetypeFlags(uint32_t archetype);

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetArchetype() const { return m_archetype; }
  void SetArchetype(uint32_t archetype) { m_archetype = archetype; }
  // Actor value indexes; -1 for none.
  int32_t GetPrimaryActorValue() const { return m_primaryActorValue; }
  void SetPrimaryActorValue(int32_t value) { m_primaryActorValue = value; }
  int32_t GetSecondActorValue() const { return m_secondActorValue; }
  void SetSecondActorValue(int32_t value) { m_secondActorValue = value; }
  float GetSecondActorValueWeight() const { return m_secondWeight; }
  void SetSecondActorValueWeight(float weight) { m_secondWeight = weight; }

 private:
  uint32_t m_flags = 0;
  uint32_t m_archetype = 0;
  int32_t m_primaryActorValue = -1;
  int32_t m_secondActorValue = -1;
  float m_secondWeight = 0.0f;
};
