#pragma once
// QXBodyMorph: blends a model towards a second model of identical structure
// by a weight (a body between its thin and heavy version). The result is a
// copy of the first model whose vertex positions are weight × A +
// (1 - weight) × B; geometry data shared with other models is never
// changed (each morphed shape gets its own copy first). Mismatched
// structures are reported as MODELS warnings and only the common part is
// blended. Weights outside (0, 1] change nothing.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"

class NiGeometry;

class QXBodyMorph {
 public:
  // Clones first, the light model (scale 1), blends the clone towards second,
  // the heavy one, and stores it in
  // result (counted; the previous content is released). Returns true.
  static bool CloneWithBodyMorph(NiAVObject* first, NiAVObject* second, float weight, NiAVObjectPtr& result);
  // Blends a towards b: geometries directly, nodes child by child. True (also when either is null).
  static bool InterpObject(NiAVObject* a, NiAVObject* b, float weight);
  // Gives a its own copy of its data (and of its skin partition) and blends its vertices.
  static void InterpGeometry(NiGeometry* a, NiGeometry* b, float weight);
  // Blends the vertices of the partitions selected by partitionMask (bit i: partition i).
  static void InterpSkinnedGeometryUnPacked(NiGeometry* a, NiGeometry* b, float weight,
                                            uint32_t partitionMask = 0xFFFFFFFFu);
  // Blends vertex i of a with vertex i of b for the vertices both have.
  static void InterpUnskinnedGeometry(NiGeometry* a, NiGeometry* b, float weight);

 private:
  static bool IsUsableWeight(float weight) { return weight > 0.0f && weight <= 1.0f; }
};
