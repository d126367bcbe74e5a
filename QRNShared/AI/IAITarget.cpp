/*
 * Answers target queries by having the subclass fill a handle through GetTargetReference and
 * resolving it for the given actor on every call, with nothing cached. A handle that resolves to
 * nothing gives null or false, except in CreateWorldLocation, which then falls back to the actor's
 * own place.
 */
#include "QRNShared/AI/IAITarget.h"

#include "QRNShared/AI/VLTAIWorldLocationFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

float TargetMinimumRadius() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fAIDistanceRadiusMinLocation");
  return setting != nullptr ? setting->GetFloat() : 100.0f;
}

}  // namespace

IAIWorldLocation* IAITarget::CreateWorldLocation(const AIWorldLocationContext& context) {
  QXPointerHandle<QRNObjectREFR> target;
  GetTargetReference(target, context.m_actor);
  return CreateTargetWorldLocation(MakeReferencePointerFromConstHandle(target).Get(), context.m_actor, 0.0f);
}

QRNForm* IAITarget::GetTargetObject(QRNObjectREFR* actor) const {
  QXPointerHandle<QRNObjectREFR> target;
  GetTargetReference(target, actor);
  const QRNObjectREFR* reference = MakeReferencePointerFromConstHandle(target).Get();
  return reference != nullptr ? reference->GetBaseObject() : nullptr;
}

bool IAITarget::IsTarget(QRNObjectREFR* actor, const QRNObjectREFR* reference) const {
  QXPointerHandle<QRNObjectREFR> target;
  GetTargetReference(target, actor);
  const QRNObjectREFR* resolved = MakeReferencePointerFromConstHandle(target).Get();
  // The null test keeps an unresolved target from matching a null reference.
  return resolved != nullptr && resolved == reference;
}

IAIWorldLocation* IAITarget::CreateTargetWorldLocation(QRNObjectREFR* target, QRNObjectREFR* actor, float radius) {
  QRNObjectREFR* place = target != nullptr ? target : actor;
  if (place == nullptr) return nullptr;
  // CreateWorldLocation passes 0 to get here. With a minimum of 100, an actor target of bound
  // radius 30 gives 130; an actor standing in for a missing target keeps 100.
  if (radius <= 0.0f) {
    radius = TargetMinimumRadius();
    if (target != nullptr && target->HasNPCBase()) radius += target->GetBaseBoundRadius();
  }
  return CreateRefRadiusLocation(place, radius);
}
