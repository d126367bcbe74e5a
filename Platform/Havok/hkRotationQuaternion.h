#pragma once
// The unit quaternion of a rotation matrix, for the kit's transforms that
// keep their rotation as a quaternion.

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkTransform.h"

// The quaternion (x, y, z, w) of rotation (its columns the basis vectors).
hkQuaternion hkQuaternionFromRotation(const hkRotation& rotation);
