#pragma once
// MagicItem: the base of the forms that carry magic effects (spells,
// enchantments, ...): spell type, casting type and delivery. Casting type 3
// and delivery 5 stand for none, as new magic items start. This is the part
// the editor shell's lists and the water types read: the effects are set by
// code until the magic module reads the records. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/Magic/EffectItem.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class MagicItem : public QRNPlaceholderForm {
 public:
  static constexpr uint32_t kCastingTypeNone = 3;
  static constexpr uint32_t kDeliveryNone = 5;

  explicit MagicItem(uint8_t formType) : QRNPlaceholderForm(formType) {}

  virtual uint32_t GetSpellType() const = 0;
  virtual uint32_t GetCastingType() const = 0;
  virtual uint32_t GetDelivery() const = 0;

  // The effects in order.
  const std::vector<EffectItem>& GetEffects() const { return m_effects; }
  void AddEffect(const EffectItem& effect) { m_effects.push_back(effect); }
  void ClearEffects() { m_effects.clear(); }

 private:
  std::vector<EffectItem> m_effects;
};
