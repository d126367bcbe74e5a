/*
 * Builds one factory for each object, magic and other form class named here and so fills the form
 * type table that GetFormFactory reads. Each factory is a static local whose constructor stores
 * its own address in the table, with the Object Window category and group fixed as template
 * arguments. The function then hands over to the registration functions of the character, quest,
 * dialogue and gameplay forms and ends by setting up light attenuation. It has to run before forms
 * of these types are created by type, since until then their entries are null.
 */
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"

#include "QRNShared/QRNForms/Character/CharacterFormFactories.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameplayFormFactories.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/Magic/AlchemyItem.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/IngredientItem.h"
#include "QRNShared/Magic/EnchantmentItem.h"
#include "QRNShared/Magic/ScrollItem.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/Magic/VLTDualCastData.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/QRNLevSpell.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNFlora.h"
#include "QRNShared/QRNForms/Objects/QRNObjectANIO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNKey.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/Objects/QRNSoulGem.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTApparatus.h"
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Objects/VLTArtObject.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/QRNForms/Dialogue/DialogueFormFactories.h"
#include "QRNShared/QRNForms/Quests/QuestFormFactories.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"

// The static locals are built once, in the order written, and destroyed in reverse order at
// program exit, each clearing its table entry. A second call builds none of them again. Static
// storage matters because the table keeps bare pointers: an ordinary local would leave a pointer
// to a dead object once the function returned.
void RegisterObjectFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<QRNObjectDOOR, kFormTypeDOOR, 4, 3> doorFactory(
      kFormFactoryDescriptions[kFormTypeDOOR].displayName);
  // The arguments are form class, form type, category and group. Here Create makes a
  // QRNObjectSTAT, listed under category 8 in group 3.
  static ConcreteObjectFormFactory<QRNObjectSTAT, kFormTypeSTAT, 8, 3> staticFactory(
      kFormFactoryDescriptions[kFormTypeSTAT].displayName);
  // The form type constant appears twice: the template argument picks the table entry, the array
  // index picks the caption. They must agree, or the type would show another type's name.
  static ConcreteObjectFormFactory<VLTMovableStatic, kFormTypeMSTT, 42, 3> movableStaticFactory(
      kFormFactoryDescriptions[kFormTypeMSTT].displayName);
  // The factory keeps the pointer and not a copy of the text, so the description's string must
  // live as long as the factory.
  static ConcreteObjectFormFactory<QRNObjectTREE, kFormTypeTREE, 10, 3> treeFactory(
      kFormFactoryDescriptions[kFormTypeTREE].displayName);
  static ConcreteObjectFormFactory<QRNObjectLIGH, kFormTypeLIGH, 6, 3> lightFactory(
      kFormFactoryDescriptions[kFormTypeLIGH].displayName);
  // Category 0 is a real category and does not mean "none"; VisitObjectFactories passes this
  // factory on like the others.
  static ConcreteObjectFormFactory<QRNObjectACTI, kFormTypeACTI, 0, 3> activatorFactory(
      kFormFactoryDescriptions[kFormTypeACTI].displayName);
  // Group 0 is likewise a real group; the value for no group is 9.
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
  // Each category number is used once in this function. If two factories shared one,
  // FindByObjectType would return only the one with the lower form type.
  static ConcreteObjectFormFactory<VLTMaterialObject, kFormTypeMATO, 85, 4> materialObjectFactory(
      kFormFactoryDescriptions[kFormTypeMATO].displayName);
  // The plain ConcreteFormFactory would still create these forms, but it reports category 103, so
  // VisitObjectFactories would skip them and GetObjectName would give null.
  static ConcreteObjectFormFactory<EffectSetting, kFormTypeMGEF, 67, 2> effectSettingFactory(
      kFormFactoryDescriptions[kFormTypeMGEF].displayName);
  static ConcreteObjectFormFactory<EnchantmentItem, kFormTypeENCH, 16, 2> enchantmentFactory(
      kFormFactoryDescriptions[kFormTypeENCH].displayName);
  static ConcreteObjectFormFactory<SpellItem, kFormTypeSPEL, 15, 2> spellFactory(
      kFormFactoryDescriptions[kFormTypeSPEL].displayName);
  // Category 100 is still listed. A new category must avoid 103, which marks a factory as not
  // listed.
  static ConcreteObjectFormFactory<ScrollItem, kFormTypeSCRL, 100, 2> scrollFactory(
      kFormFactoryDescriptions[kFormTypeSCRL].displayName);
  static ConcreteObjectFormFactory<AlchemyItem, kFormTypeALCH, 17, 2> alchemyFactory(
      kFormFactoryDescriptions[kFormTypeALCH].displayName);
  static ConcreteObjectFormFactory<IngredientItem, kFormTypeINGR, 5, 1> ingredientFactory(
      kFormFactoryDescriptions[kFormTypeINGR].displayName);
  static ConcreteObjectFormFactory<VLTHazard, kFormTypeHAZD, 92, 6> hazardFactory(
      kFormFactoryDescriptions[kFormTypeHAZD].displayName);
  static ConcreteObjectFormFactory<VLTDualCastData, kFormTypeDUAL, 95, 2> dualCastDataFactory(
      kFormFactoryDescriptions[kFormTypeDUAL].displayName);
  static ConcreteObjectFormFactory<QRNObjectWEAP, kFormTypeWEAP, 12, 1> weaponFactory(
      kFormFactoryDescriptions[kFormTypeWEAP].displayName);
  static ConcreteObjectFormFactory<QRNObjectBOOK, kFormTypeBOOK, 2, 1> bookFactory(
      kFormFactoryDescriptions[kFormTypeBOOK].displayName);
  // The 9 here is a category; in the last position it would mean no group. Both arguments have the
  // same type, so the compiler does not notice when they are swapped.
  static ConcreteObjectFormFactory<QRNGrass, kFormTypeGRAS, 9, 3> grassFactory(
      kFormFactoryDescriptions[kFormTypeGRAS].displayName);
  static ConcreteObjectFormFactory<QRNFurniture, kFormTypeFURN, 22, 3> furnitureFactory(
      kFormFactoryDescriptions[kFormTypeFURN].displayName);
  // Create runs new on the class without arguments and returns the result as a QRNForm pointer, so
  // a class without a default constructor or not derived from QRNForm does not compile here.
  static ConcreteObjectFormFactory<VLTConstructibleObject, kFormTypeCOBJ, 63, 1> constructibleObjectFactory(
      kFormFactoryDescriptions[kFormTypeCOBJ].displayName);
  static ConcreteObjectFormFactory<QRNEffectShader, kFormTypeEFSH, 31, 6> effectShaderFactory(
      kFormFactoryDescriptions[kFormTypeEFSH].displayName);
  static ConcreteObjectFormFactory<QRNObjectCONT, kFormTypeCONT, 3, 3> containerFactory(
      kFormFactoryDescriptions[kFormTypeCONT].displayName);
  // The order of these definitions does not affect lists built by walking the table: visitors go
  // by form type number, whatever was registered first.
  static ConcreteObjectFormFactory<QRNLevCharacter, kFormTypeLVLN, 14, 0> levCharacterFactory(
      kFormFactoryDescriptions[kFormTypeLVLN].displayName);
  static ConcreteObjectFormFactory<QRNLevItem, kFormTypeLVLI, 18, 1> levItemFactory(
      kFormFactoryDescriptions[kFormTypeLVLI].displayName);
  static ConcreteObjectFormFactory<QRNLevSpell, kFormTypeLVSP, 27, 2> levSpellFactory(
      kFormFactoryDescriptions[kFormTypeLVSP].displayName);
  static ConcreteObjectFormFactory<VLTOutfit, kFormTypeOTFT, 83, 1> outfitFactory(
      kFormFactoryDescriptions[kFormTypeOTFT].displayName);
  // A form type of 135 or more would be dropped without an error by SetFormFactory: the factory
  // would exist, but GetFormFactory would return null for it.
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
  static ConcreteObjectFormFactory<QRNObjectARMA, kFormTypeARMA, 57, 1> armorAddonFactory(
      kFormFactoryDescriptions[kFormTypeARMA].displayName);
  static ConcreteObjectFormFactory<QRNObjectARMO, kFormTypeARMO, 1, 1> armorFactory(
      kFormFactoryDescriptions[kFormTypeARMO].displayName);
  // A later registration for the same form type replaces the entry, so a type must not be
  // registered again in the functions called below unless that is intended.
  static ConcreteObjectFormFactory<QRNAmmo, kFormTypeAMMO, 20, 1> ammoFactory(
      kFormFactoryDescriptions[kFormTypeAMMO].displayName);
  static ConcreteObjectFormFactory<QRNObjectMISC, kFormTypeMISC, 7, 1> miscFactory(
      kFormFactoryDescriptions[kFormTypeMISC].displayName);
  static ConcreteObjectFormFactory<QRNKey, kFormTypeKEYM, 19, 1> keyFactory(
      kFormFactoryDescriptions[kFormTypeKEYM].displayName);
  static ConcreteObjectFormFactory<QRNSoulGem, kFormTypeSLGM, 97, 1> soulGemFactory(
      kFormFactoryDescriptions[kFormTypeSLGM].displayName);
  // Group 9 means no group, yet category 90 is not 103, so the factory still counts as listed and
  // object visitors receive it.
  static ConcreteObjectFormFactory<VLTApparatus, kFormTypeAPPA, 90, 9> apparatusFactory(
      kFormFactoryDescriptions[kFormTypeAPPA].displayName);
  // Globals are listed among the objects too (category 58, group 4).
  static ConcreteObjectFormFactory<QRNGlobal, kFormTypeGLOB, 58, 4> globalFactory(
      kFormFactoryDescriptions[kFormTypeGLOB].displayName);
  // The character forms (keywords, classes, head parts, movement types ...).
  RegisterCharacterFormFactories();
  // Unlike the static locals above, these registration calls are plain statements and run again
  // each time this function is called.
  RegisterQuestFormFactories();
  RegisterDialogueFormFactories();
  RegisterGameplayFormFactories();
  // Before the INI files are read: the attenuation mode follows the defaults.
  SetUpLightAttenuation();
}
