#include "QRNShared/QRNForms/World/WorldFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/Pathfinding/NavMesh.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNObjectREFRFactory.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"

namespace {

// The extra-data list another form's extra data reaches through: a cell's or a reference's own.
ExtraDataList* WorldFormExtraDataList(QRNForm* form) {
  if (QRNObjectREFR* reference = form->AsReference()) return &reference->GetExtraDataList();
  if (form->GetFormType() != kFormTypeCELL) return nullptr;
  auto* cell = dynamic_cast<QRNObjectCELL*>(form);
  return cell != nullptr ? &cell->GetExtraDataList() : nullptr;
}

}  // namespace

void RegisterWorldFormFactories() {
  ExtraDataList::SetFormListFunction(&WorldFormExtraDataList);
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteFormFactory<QRNObjectCELL, kFormTypeCELL> cellFactory(
      kFormFactoryDescriptions[kFormTypeCELL].displayName);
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
  static QRNObjectREFRFactory referenceFactory;
  static ConcreteObjectFormFactory<QRNClimate, kFormTypeCLMT, 56, 7> climateFactory(
      kFormFactoryDescriptions[kFormTypeCLMT].displayName);
  // Navmeshes stay kept as read until game pathfinding reads them.
  static ConcreteFormFactory<NavMesh, kFormTypeNAVM> navMeshFactory(kFormFactoryDescriptions[kFormTypeNAVM].displayName);
}
