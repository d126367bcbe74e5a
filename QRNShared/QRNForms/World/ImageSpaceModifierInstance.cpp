/*
 * Defines the RTTI record that chains this effect class to NiObject.
 */
#include "QRNShared/QRNForms/World/ImageSpaceModifierInstance.h"

const NiRTTI ImageSpaceModifierInstance::ms_RTTI("ImageSpaceModifierInstance", &NiObject::ms_RTTI);
