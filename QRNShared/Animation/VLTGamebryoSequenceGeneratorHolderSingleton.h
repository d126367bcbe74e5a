#pragma once
// VLTGamebryoSequenceGeneratorHolderSingleton: the game side of the
// behaviour graphs' sequence generators: finds a generator's controller
// sequence on the model its animation graph drives, starts, weights,
// advances and stops it, and turns its text keys into graph events (an
// event name, or an event name, '.', and a payload text). Created and
// published by InitAnimationSystem, withdrawn and destroyed by
// ShutdownAnimationSystem. Graph thread.

#include "QXAnimation/IGamebryoSequenceGeneratorHolderSingleton.h"

class VLTGamebryoSequenceGeneratorHolderSingleton : public IGamebryoSequenceGeneratorHolderSingleton {
 public:
  bool ActivateSequence(hkbContext& context, VLTGamebryoSequenceGenerator& node, float startOffset) override;
  bool DeactivateSequence(VLTGamebryoSequenceGenerator& node) override;
  bool UpdateSequence(VLTGamebryoSequenceGenerator& node, float& duration) override;

  // Creates and publishes the holder once; Destroy withdraws and deletes it.
  static void Create();
  static void Destroy();
  static bool HasSingleton();
};
