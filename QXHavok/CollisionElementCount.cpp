#include "QXHavok/CollisionElementCount.h"

void CountCollisionElements(NiAVObject* node, CollisionElementCounts* counts) {
  if (counts == nullptr) return;
  *counts = CollisionElementCounts();
  // Collision shapes are not read from model streams yet: nothing under
  // node can add to the counts.
  (void)node;
}
