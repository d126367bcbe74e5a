#pragma once
// The kit's pose arithmetic: blending two local transforms (translation and
// scale linearly, rotation by normalised linear interpolation along the
// shorter arc) and normalising quaternions.

#include "Platform/Havok/hkQsTransform.h"

// a at weight 0, b at weight 1.
hkQsTransform hkbBlendTransform(const hkQsTransform& a, const hkQsTransform& b, float weight);
// The unit quaternion of q; the identity for a zero or non-finite one.
hkQuaternion hkbNormalizeQuaternion(const hkQuaternion& q);
// The product a × b (b applied first).
hkQuaternion hkbMultiplyQuaternions(const hkQuaternion& a, const hkQuaternion& b);
