#pragma once
// The decals a texture-set reference projects. Apply: each object a probe
// along the reference's direction (the y axis of its rotation) meets in the
// cell's world gets a forced, permanent request from the reference's
// position, whose frame has its normal back towards the reference; the
// decals made are listed in the reference's decal group (made permanent when
// missing). Nothing for other references or without the decal manager or
// the cell's world. UI thread.

#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectREFR;

namespace ReferenceDecals {

void Apply(QRNObjectREFR* reference);
// The direction the reference projects its decals along (unit length).
NiPoint3 GetDirection(const QRNObjectREFR* reference);

}  // namespace ReferenceDecals
