#pragma once
// IGamebryoSequenceGeneratorHolderSingleton: how a behaviour graph's
// sequence generator reaches the Gamebryo controller sequences of its
// character's model. The game side implements it and publishes it once at
// start-up (Set); null until then and after shutdown. Graph thread.

#include <vector>

#include "Platform/Havok/hkbContext.h"

class VLTGamebryoSequenceGenerator;

class IGamebryoSequenceGeneratorHolderSingleton {
 public:
  virtual ~IGamebryoSequenceGeneratorHolderSingleton() = default;
  // Finds the node's sequence on the model of the context's animation
  // graph, starts it startOffset seconds in, keeps it in the node and fills
  // the node's events from its text keys. False (with a warning) when the
  // sequence is missing.
  virtual bool ActivateSequence(hkbContext& context, VLTGamebryoSequenceGenerator& node, float startOffset) = 0;
  // Stops the node's sequence; false when it has none.
  virtual bool DeactivateSequence(VLTGamebryoSequenceGenerator& node) = 0;
  // Weights and advances the node's sequence to its local time; duration
  // receives the sequence's length in seconds. False without a sequence.
  virtual bool UpdateSequence(VLTGamebryoSequenceGenerator& node, float& duration) = 0;

  static IGamebryoSequenceGeneratorHolderSingleton* Get();
  // Publishes the holder (not owned; null withdraws it).
  static void Set(IGamebryoSequenceGeneratorHolderSingleton* holder);
};
