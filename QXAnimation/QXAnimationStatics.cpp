#include "QXAnimation/QXAnimationStatics.h"

#include "QXAnimation/AnimationSettings.h"

void RegisterQXAnimationStatics() { AnimationSettings::Register(); }
