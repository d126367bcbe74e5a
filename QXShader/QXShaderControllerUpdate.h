#pragma once
// QXShaderControllerUpdate: the time step every shader-value controller runs
// before it asks its interpolator for a value, and the check of a loaded
// controlled variable against what the controller's class can drive.

#include <cstdint>

class NiSingleInterpController;
class NiStream;
class QXShaderMaterial;

namespace QXShaderControllerUpdate {

// Whether the controller goes on at time: a manager-controlled one always
// (its scaled time becomes the invalid marker, so the interpolator keeps its
// own), otherwise unless the kit's skip test says skip and the interpolator
// does not ask to be updated anyway. False too without an interpolator.
bool Advance(NiSingleInterpController& controller, float time);

// False, with a MODELS warning naming the stream's file and the block's
// class, for a controlled variable that names no value; the caller then
// leaves the controller inactive so that no update writes anywhere.
bool CheckVariable(NiStream& stream, const char* className, uint32_t variable, bool valid);

// A value of a material's texture-coordinate pair (0 the first pair, 1 the
// copy beside it): which 0 offset U, 1 scale U, 2 offset V, 3 scale V.
float* TexCoordValue(QXShaderMaterial* material, uint32_t pair, uint32_t which);

}  // namespace QXShaderControllerUpdate
