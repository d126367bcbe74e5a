#include "QRNShared/QRNForms/World/WorldFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"

void RegisterWorldFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteFormFactory<QRNObjectCELL, kFormTypeCELL> cellFactory(
      kFormFactoryDescriptions[kFormTypeCELL].displayName);
  static ConcreteObjectFormFactory<VLTLightingTemplate, kFormTypeLGTM, 87, 7> lightingTemplateFactory(
      kFormFactoryDescriptions[kFormTypeLGTM].displayName);
}
