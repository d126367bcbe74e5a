#pragma once
// QRNWaterReflections: what the water objects that reflect the same thing
// share. The water system holds them counted; what they render is filled in
// by the reflection code.

#include "Platform/Gamebryo/NiRefObject.h"

class QRNWaterReflections : public NiRefObject {};
