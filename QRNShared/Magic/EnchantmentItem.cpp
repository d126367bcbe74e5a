#include "QRNShared/Magic/EnchantmentItem.h"

namespace {

EnchantmentItem::WeaponAnimationTypeFunction s_weaponAnimationType = nullptr;

constexpr uint8_t kFormTypeArmor = 26;
constexpr uint8_t kFormTypeAmmo = 42;
constexpr uint8_t kFormTypeExplosion = 87;

}  // namespace

void EnchantmentItem::SetWeaponAnimationTypeFunction(WeaponAnimationTypeFunction function) {
  s_weaponAnimationType = function;
}

bool EnchantmentItem::IsValidEnchantmentFor(const QRNForm* enchantment, const QRNForm* object) {
  const auto* item = dynamic_cast<const EnchantmentItem*>(enchantment);
  return item == nullptr || item->IsValidForObject(object);
}

bool EnchantmentItem::IsValidForObject(const QRNForm* object) const {
  if (object == nullptr) return false;
  switch (object->GetFormTypeByte()) {
    case kFormTypeArmor:
      return m_castingType == 0 && m_delivery == 0;
    case kFormTypeWEAP: {
      const uint32_t animation = s_weaponAnimationType != nullptr ? s_weaponAnimationType(object) : 0;
      if (animation == kWeaponAnimationStaff) return m_enchantmentType == kEnchantmentTypeStaff;
      return IsCastAndDeliveryOne();
    }
    case kFormTypeAmmo:
    case kFormTypeNPC_:
      return IsCastAndDeliveryOne();
    case kFormTypeExplosion:
      return true;
    default:
      return false;
  }
}
