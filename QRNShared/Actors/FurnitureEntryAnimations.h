#pragma once
// The animation side of furniture markers: where actors start the animations
// that enter a marker. The entry animations are the idles of the idle trees
// that a temporary reference of the furniture may play through the marker's
// enabled entry points; their start points come from the root motion of the
// clips they start in each idle root's behaviour graph. UI thread.

#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNFurniture;

// One (skeleton folder, root behaviour) pair: the folder of an idle root's
// behaviour graph file and that file.
using FurnitureSkeletonBehavior = std::pair<std::string, std::string>;

// The animation events of the idles entering a marker of markerTypeBits
// through the enabled entry points of furniture (each once), with the pairs
// they play on (each pair once); false when there are none.
bool GetFurnitureEntryAnimations(const QRNFurniture* furniture, uint32_t markerTypeBits, uint32_t enabledEntryPoints,
                                 std::vector<std::string>& animations, std::vector<FurnitureSkeletonBehavior>& pairs);
// For each pair a graph of its behaviour file is loaded and settled (steps of
// 0.33 seconds up to 2 seconds); each animation with root motion on it gives
// the point it starts from to end at the marker. positions is emptied first.
void GetAnimationEndPositions(const std::vector<FurnitureSkeletonBehavior>& pairs,
                              const std::vector<std::string>& animations, std::vector<NiPoint3>& positions);
