/*
 * Clamps whatever the virtual GetActorValue answers, so an owner that overrides it gets the
 * clamping too.
 */
#include "QRNShared/QRNForms/Character/ActorValueOwner.h"

#include "QRNShared/AI/ActorValueInfo.h"

float ActorValueOwner::GetClampedActorValue(uint32_t index) { return ClampActorValue(index, GetActorValue(index)); }
