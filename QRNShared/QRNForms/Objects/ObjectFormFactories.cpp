#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/VLTDualCastData.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/QRNFlora.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"

void RegisterObjectFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<QRNObjectDOOR, kFormTypeDOOR, 4, 3> doorFactory(
      kFormFactoryDescriptions[kFormTypeDOOR].displayName);
  static ConcreteObjectFormFactory<QRNObjectSTAT, kFormTypeSTAT, 8, 3> staticFactory(
      kFormFactoryDescriptions[kFormTypeSTAT].displayName);
  static ConcreteObjectFormFactory<VLTMovableStatic, kFormTypeMSTT, 42, 3> movableStaticFactory(
      kFormFactoryDescriptions[kFormTypeMSTT].displayName);
  static ConcreteObjectFormFactory<QRNObjectTREE, kFormTypeTREE, 10, 3> treeFactory(
      kFormFactoryDescriptions[kFormTypeTREE].displayName);
  static ConcreteObjectFormFactory<QRNObjectLIGH, kFormTypeLIGH, 6, 3> lightFactory(
      kFormFactoryDescriptions[kFormTypeLIGH].displayName);
  static ConcreteObjectFormFactory<QRNObjectACTI, kFormTypeACTI, 0, 3> activatorFactory(
      kFormFactoryDescriptions[kFormTypeACTI].displayName);
  static ConcreteObjectFormFactory<VLTTalkingActivator, kFormTypeTACT, 33, 0> talkingActivatorFactory(
      kFormFactoryDescriptions[kFormTypeTACT].displayName);
  static ConcreteObjectFormFactory<QRNCombatStyle, kFormTypeCSTY, 25, 4> combatStyleFactory(
      kFormFactoryDescriptions[kFormTypeCSTY].displayName);
  static ConcreteObjectFormFactory<VLTExplosion, kFormTypeEXPL, 34, 6> explosionFactory(
      kFormFactoryDescriptions[kFormTypeEXPL].displayName);
  static ConcreteObjectFormFactory<VLTProjectile, kFormTypePROJ, 32, 6> projectileFactory(
      kFormFactoryDescriptions[kFormTypePROJ].displayName);
  static ConcreteObjectFormFactory<VLTStaticCollection, kFormTypeSCOL, 69, 3> staticCollectionFactory(
      kFormFactoryDescriptions[kFormTypeSCOL].displayName);
  static ConcreteObjectFormFactory<EffectSetting, kFormTypeMGEF, 67, 2> effectSettingFactory(
      kFormFactoryDescriptions[kFormTypeMGEF].displayName);
  static ConcreteObjectFormFactory<VLTHazard, kFormTypeHAZD, 92, 6> hazardFactory(
      kFormFactoryDescriptions[kFormTypeHAZD].displayName);
  static ConcreteObjectFormFactory<VLTDualCastData, kFormTypeDUAL, 95, 2> dualCastDataFactory(
      kFormFactoryDescriptions[kFormTypeDUAL].displayName);
  static ConcreteObjectFormFactory<QRNObjectWEAP, kFormTypeWEAP, 12, 1> weaponFactory(
      kFormFactoryDescriptions[kFormTypeWEAP].displayName);
  static ConcreteObjectFormFactory<QRNFlora, kFormTypeFLOR, 21, 3> floraFactory(
      kFormFactoryDescriptions[kFormTypeFLOR].displayName);
  static ConcreteObjectFormFactory<QRNObjectANIO, kFormTypeANIO, 28, 4> animatedObjectFactory(
      kFormFactoryDescriptions[kFormTypeANIO].displayName);
  static ConcreteObjectFormFactory<VLTAddonNode, kFormTypeADDN, 41, 6> addonNodeFactory(
      kFormFactoryDescriptions[kFormTypeADDN].displayName);
  static ConcreteObjectFormFactory<VLTArtObject, kFormTypeARTO, 84, 4> artObjectFactory(
      kFormFactoryDescriptions[kFormTypeARTO].displayName);
  static ConcreteObjectFormFactory<VLTDebris, kFormTypeDEBR, 36, 6> debrisFactory(
      kFormFactoryDescriptions[kFormTypeDEBR].displayName);
  // Enchantments ask a weapon for its animation type (staves take staff enchantments only).
  EnchantmentItem::SetWeaponAnimationTypeFunction(&QRNObjectWEAP::AnimationTypeOf);
  // Globals are listed among the objects too (category 58, group 4).
  static ConcreteObjectFormFactory<QRNGlobal, kFormTypeGLOB, 58, 4> globalFactory(
      kFormFactoryDescriptions[kFormTypeGLOB].displayName);
  // Before the INI files are read: the attenuation mode follows the defaults.
  ValidateLightAttenuationSettings();
}
