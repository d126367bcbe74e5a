/*
 * Defines the runtime type record that places QXTextureSet under NiObject.
 */
#include "QXShader/Shaders/QXTextureSet.h"

const NiRTTI QXTextureSet::ms_RTTI("QXTextureSet", &NiObject::ms_RTTI);
