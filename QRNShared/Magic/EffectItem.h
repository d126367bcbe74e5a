#pragma once
// EffectItem: one effect of a magic item: its effect setting (not owned) and
// its stored magnitude. This is the part the water types read; area,
// duration and conditions come with the magic module. UI thread.

#include "QRNShared/Magic/EffectSetting.h"

struct EffectItem {
  EffectSetting* m_setting = nullptr;
  float m_magnitude = 0.0f;

  // The stored magnitude, 0 when the setting has no magnitude (flag 0x400).
  float GetMagnitude() const {
    return m_setting != nullptr && (m_setting->GetFlags() & EffectSetting::kFlagNoMagnitude) != 0 ? 0.0f
                                                                                                 : m_magnitude;
  }
};
