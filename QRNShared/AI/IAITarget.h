#pragma once
// IAITarget: a package datum that names a run-time target (a single
// reference, a package target, an object list or one of its items). It is
// also a world location handle: the place is the target reference with a
// radius. The queries answer for the actor that runs the package. UI thread.

#include "QRNShared/AI/IAIWorldLocationHandle.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>
#include <vector>

class QRNForm;
struct ObjectListItem;

class IAITarget : public IAIWorldLocationHandle {
 public:
  // A reference-and-radius location on the target reference (see CreateTargetWorldLocation).
  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override;
  // The target reference for actor; the null handle when there is none.
  virtual void GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const = 0;
  // The base object of the target reference, null without one.
  virtual QRNForm* GetTargetObject(QRNObjectREFR* actor) const;
  // The two per-target numbers: 1 and 1 for a single reference.
  virtual int32_t GetFirstTargetNumber() const { return 1; }
  virtual int32_t GetSecondTargetNumber() const { return 1; }
  // Whether reference is the target reference.
  virtual bool IsTarget(QRNObjectREFR* actor, const QRNObjectREFR* reference) const;
  // Whether the target is a list with entries left.
  virtual bool HasListedTargets() const { return false; }
  // Moves on to the next target of a list; nothing for a single target.
  virtual void AdvanceToNextTarget() {}
  // The items of an object list, null for the others.
  virtual std::vector<ObjectListItem>* GetTargetList() { return nullptr; }

  // The location around target: radius when it is above 0, else
  // fAIDistanceRadiusMinLocation plus the target's bound radius when it is
  // an actor; without a target, around the actor itself. Null without both.
  static IAIWorldLocation* CreateTargetWorldLocation(QRNObjectREFR* target, QRNObjectREFR* actor, float radius);
};

// Package data that is a world location handle (locations and targets): the
// type the location parameters of procedures accept.
using IPackageDataAIWorldLocationHandle = IAIWorldLocationHandle;
