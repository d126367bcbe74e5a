#pragma once
// QRNObjectACTI: an activator. This is the part the built-in forms and the
// editor's water geometry check need; the record is kept as read until the
// class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class QRNObjectACTI : public QRNKeptBoundObject {
 public:
  QRNObjectACTI() : QRNKeptBoundObject(kFormTypeACTI) {}

  // The water form the activator names (not owned); null without one. Set
  // by code until the activator reads its record.
  QRNForm* GetWaterForm() const { return m_waterForm; }
  void SetWaterForm(QRNForm* water) { m_waterForm = water; }
  // An activator that names a water form is a water activator.
  bool HasWaterType() const override { return m_waterForm != nullptr; }
  static constexpr uint32_t kFlagProceduralWater = 0x4;
  static constexpr uint32_t kFlagLODWater = 0x8;
  // The activator flags (0x4 marks procedural water, a temporary water
  // activator); set by code until the activator reads its record.
  uint32_t GetActivatorFlags() const { return m_activatorFlags; }
  void SetActivatorFlags(uint32_t flags) { m_activatorFlags = flags; }

 private:
  QRNForm* m_waterForm = nullptr;
  uint32_t m_activatorFlags = 0;
};
