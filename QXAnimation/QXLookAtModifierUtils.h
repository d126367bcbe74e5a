#pragma once
// QXLookAtModifierUtils: the look-at modifier's frame: where to look, how
// the turn is shared along the look chain, each bone's smoothed turn, the
// eye bones, and the pose handed back to the output.

#include <vector>

#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbGeneratorOutput.h"

class QXLookAtModifier;
struct QXLookAtModifierBoneData;

namespace QXLookAtModifierUtils {

// One frame of the modifier on pose (filled from output), written back into
// output. Without a context the out-of-limits event is reported as a
// warning instead of raised.
void ModifyInternal(QXLookAtModifier& modifier, hkaPose& pose, hkbGeneratorOutput& output, const hkbContext* context);
// Turns one bone of the model-space pose (with everything below it) toward
// target while looking, within largestAngle radians, smoothed by its gain;
// answers the angle it aimed at.
float ModifyBone(QXLookAtModifier& modifier, QXLookAtModifierBoneData& bone, const hkaSkeleton& skeleton,
                 std::vector<hkQsTransform>& model, bool looking, const hkVector4& target, float largestAngle);

}  // namespace QXLookAtModifierUtils
