/*
 * Defines the run-time type record for the blood splatter shader's property.
 */
#include "QXShader/Shaders/QXBloodSplatterShaderProperty.h"

const NiRTTI QXBloodSplatterShaderProperty::ms_RTTI("QXBloodSplatterShaderProperty", &QXShaderProperty::ms_RTTI);
