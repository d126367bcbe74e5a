#include "QRNShared/Actors/FurnitureEntryAnimations.h"

bool GetFurnitureEntryAnimations(const QRNFurniture*, uint32_t, uint32_t, std::vector<std::string>& animations,
                                 std::vector<FurnitureSkeletonBehavior>& pairs) {
  animations.clear();
  pairs.clear();
  return false;
}

void GetAnimationEndPositions(const std::vector<FurnitureSkeletonBehavior>&, const std::vector<std::string>&,
                              std::vector<NiPoint3>& positions) {
  positions.clear();
}
