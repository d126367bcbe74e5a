#pragma once
// The placing transform as the transform shapes keep it in their records:
// the rotation as three columns of four floats, the translation as four.

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Havok/hkTransform.h"

// Copies transform into rotation[12] and translation[4].
void phxTransformToRecord(const hkTransform& transform, float* rotation, float* translation);
// The transform of rotation[12] and translation[4].
hkTransform phxTransformFromRecord(const float* rotation, const float* translation);
// The rotation as a scene-graph matrix (its rows are the kit's columns' components).
NiMatrix3 phxRotationToMatrix(const hkRotation& rotation);
