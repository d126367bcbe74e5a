#pragma once
// IAITarget: a package datum that names a run-time target (a single
// reference, a reference by handle, an object list). It is also a world
// location handle. The run-time targeting operations belong to the game's
// package runtime; here the interface marks which data may fill a target
// parameter of a procedure. UI thread.

#include "QRNShared/AI/IAIWorldLocationHandle.h"

class IAITarget : public IAIWorldLocationHandle {
 public:
  // The place of the target for an actor; none by default.
  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& /*context*/) override { return nullptr; }
};

// Package data that is a world location handle (locations and targets): the
// type the location parameters of procedures accept.
using IPackageDataAIWorldLocationHandle = IAIWorldLocationHandle;
