#pragma once
// QRNWaterNormals: the wave normals of one water type in use, shared by its
// water objects. The water system holds them counted; their maps are filled
// in by the normals code.

#include "Platform/Gamebryo/NiRefObject.h"

class QRNWaterNormals : public NiRefObject {};
