#pragma once
// The animation side of furniture markers: where actors start the animations
// that enter a marker. The entry animations come from the idle animation
// trees, which the editor cannot play yet: both calls answer nothing, so a
// marker's entry-point display shows no start positions. UI thread.

#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNFurniture;

// One (skeleton folder, root behaviour) pair of a race.
using FurnitureSkeletonBehavior = std::pair<std::string, std::string>;

// The idle animations entering a marker of markerTypeBits through the
// enabled entry points of furniture, with the pairs they play on (each pair
// once); false when there are none.
bool GetFurnitureEntryAnimations(const QRNFurniture* furniture, uint32_t markerTypeBits, uint32_t enabledEntryPoints,
                                 std::vector<std::string>& animations, std::vector<FurnitureSkeletonBehavior>& pairs);
// The end positions of the root after playing each animation on each pair
// (in steps of 0.33 seconds); nothing while the animations cannot be played.
void GetAnimationEndPositions(const std::vector<FurnitureSkeletonBehavior>& pairs,
                              const std::vector<std::string>& animations, std::vector<NiPoint3>& positions);
