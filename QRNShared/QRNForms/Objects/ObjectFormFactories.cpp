#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

void RegisterObjectFormFactories() {
  // Made on the first call (from start-up), not by static initialisation.
  static ConcreteObjectFormFactory<QRNObjectLIGH, kFormTypeLIGH, 6, 3> lightFactory(
      kFormFactoryDescriptions[kFormTypeLIGH].displayName);
  // Before the INI files are read: the attenuation mode follows the defaults.
  ValidateLightAttenuationSettings();
}
