/*
 * Makes the world form classes creatable: one call builds a static factory object per listed
 * class, bound at compile time to its form type. Before the factories it hands ExtraDataList a
 * function that finds the extra-data list of a cell or reference, and installs the component
 * hooks. After them it creates the static image space modifier. The factories are function-local
 * statics, so they are constructed in source order on the first call and last until the program
 * ends.
 */
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/FormComponents/FormComponentHooks.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNObjectREFRFactory.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/Regions/QRNRegion.h"

namespace {

// The extra-data list another form's extra data reaches through: a cell's or a reference's own.
ExtraDataList* WorldFormExtraDataList(QRNForm* form) {
  // References are answered first, without a look at the form type. form must not be null, since
  // it is dereferenced at once. The result is the address of a list the form hands out by
  // reference, so the caller must not delete it.
  if (QRNObjectREFR* reference = form->AsReference()) return &reference->GetExtraDataList();
  // Forms that are neither references nor cells have no list here, and the caller gets null.
  if (form->GetFormType() != kFormTypeCELL) return nullptr;
  // The cast is checked although the type already matched: an object that carries the cell type
  // but is not a QRNObjectCELL yields null instead of a wrong pointer.
  auto* cell = dynamic_cast<QRNObjectCELL*>(form);
  return cell != nullptr ? &cell->GetExtraDataList() : nullptr;
}

}  // namespace

void RegisterWorldFormFactories() {
  // Runs on every call, as do the hook installation below and CreateStaticModifier at the end;
  // only the construction of the statics is limited to the first call.
  ExtraDataList::SetFormListFunction(&WorldFormExtraDataList);
  // What the form components ask of the classes built on them.
  InstallFormComponentHooks();
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteFormFactory<QRNObjectCELL, kFormTypeCELL> cellFactory(
      kFormFactoryDescriptions[kFormTypeCELL].displayName);
  // The form type stands twice in such a definition, as template argument and as index of the
  // display name. Both must name the same type, or the factory would carry another form's name.
  static ConcreteObjectFormFactory<VLTLightingTemplate, kFormTypeLGTM, 87, 7> lightingTemplateFactory(
      kFormFactoryDescriptions[kFormTypeLGTM].displayName);
  static ConcreteFormFactory<QRNWorldSpace, kFormTypeWRLD> worldSpaceFactory(
      kFormFactoryDescriptions[kFormTypeWRLD].displayName);
  static ConcreteObjectFormFactory<QRNImageSpace, kFormTypeIMGS, 59, 6> imageSpaceFactory(
      kFormFactoryDescriptions[kFormTypeIMGS].displayName);
  static ConcreteObjectFormFactory<QRNImageSpaceModifier, kFormTypeIMAD, 60, 6> imageSpaceModifierFactory(
      kFormFactoryDescriptions[kFormTypeIMAD].displayName);
  static ConcreteObjectFormFactory<QRNLandTexture, kFormTypeLTEX, 24, 4> landTextureFactory(
      kFormFactoryDescriptions[kFormTypeLTEX].displayName);
  // References have a factory class of their own, which takes no display name here.
  static QRNObjectREFRFactory referenceFactory;
  static ConcreteObjectFormFactory<QRNWaterForm, kFormTypeWATR, 29, 7> waterFactory(
      kFormFactoryDescriptions[kFormTypeWATR].displayName);
  static ConcreteObjectFormFactory<QRNWeather, kFormTypeWTHR, 55, 7> weatherFactory(
      kFormFactoryDescriptions[kFormTypeWTHR].displayName);
  static ConcreteFormFactory<QRNObjectLAND, kFormTypeLAND> landFactory(kFormFactoryDescriptions[kFormTypeLAND].displayName);
  static ConcreteObjectFormFactory<VLTLocationRefType, kFormTypeLCRT, 72, 7> locationRefTypeFactory(
      kFormFactoryDescriptions[kFormTypeLCRT].displayName);
  static ConcreteObjectFormFactory<VLTEncounterZone, kFormTypeECZN, 61, 7> encounterZoneFactory(
      kFormFactoryDescriptions[kFormTypeECZN].displayName);
  static ConcreteObjectFormFactory<VLTLocation, kFormTypeLCTN, 71, 7> locationFactory(
      kFormFactoryDescriptions[kFormTypeLCTN].displayName);
  static ConcreteObjectFormFactory<QRNClimate, kFormTypeCLMT, 56, 7> climateFactory(
      kFormFactoryDescriptions[kFormTypeCLMT].displayName);
  static ConcreteFormFactory<NavMesh, kFormTypeNAVM> navMeshFactory(kFormFactoryDescriptions[kFormTypeNAVM].displayName);
  static ConcreteObjectFormFactory<VLTShaderParticleGeometryData, kFormTypeSPGD, 88, 7> shaderParticleGeometryFactory(
      kFormFactoryDescriptions[kFormTypeSPGD].displayName);
  static ConcreteObjectFormFactory<VLTReferenceEffect, kFormTypeRFCT, 89, 7> referenceEffectFactory(
      kFormFactoryDescriptions[kFormTypeRFCT].displayName);
  static ConcreteFormFactory<QRNRegion, kFormTypeREGN> regionFactory(kFormFactoryDescriptions[kFormTypeREGN].displayName);
  // Comes last, when the image space modifier factory above already exists.
  QRNImageSpaceModifier::CreateStaticModifier();
}
