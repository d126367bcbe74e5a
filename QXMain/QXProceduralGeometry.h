#pragma once
// QXProceduralGeometry: the triangle geometry of a branching lightning bolt.
// A tree of branches, each a chain of 2^subdivision segments drawn as two
// crossed ribbons (a horizontal and a vertical pair of vertices per
// cross-section), jagged by recursive midpoint displacement, with texture
// coordinates along the branch and an alpha fade. Free functions over one
// plain record that owns its arrays.
//
// Randomness comes from the shared QXRandomNumberGenerator: a bolt is
// reproducible for a fixed seed while one thread draws. CreateGeometry, the
// rebuilding UpdateGeometry and CreateTriShape may run on a tasklet worker for
// a record only that tasklet touches.

#include <cstdint>

#include "Platform/Gamebryo/NiBound.h"
#include "QXCore/QXTArray.h"

class NiTriShape;

// One branch of the tree, parents before children (12 bytes).
struct ProceduralBranch {
  int32_t m_iParent = -1;        // index of the parent branch; -1 for the main bolt
  uint16_t m_usFirstVertex = 0;  // index of the branch's first vertex
  uint16_t m_usSubdivision = 0;  // the branch has 2^subdivision segments
  uint16_t m_usChildCount = 0;
  uint16_t m_usDepth = 0;        // 0 for the main bolt
};

// What CreateGeometry is given.
struct LightningShape {
  uint16_t m_usSubdivision = 0;  // 1-12
  uint16_t m_usBranchCount = 0;
  uint16_t m_usBranchCountVariance = 0;
};

// What UpdateGeometry is given (lengths and widths in model units).
struct LightningParams {
  float m_fLength = 0.0f;            // main bolt
  float m_fLengthVariance = 0.0f;    // random extra length
  float m_fWidth = 0.0f;             // ribbon width of the main bolt
  float m_fChildWidthFactor = 1.0f;  // width multiplier per depth level
  float m_fArcOffset = 0.0f;         // displacement amplitude of the main bolt
  float m_fSpreadScale = 1.0f;       // factor of the in-place rescale
  bool m_bFadeMainBolt = false;
  bool m_bFadeChildBranches = false;
  bool m_bRescaleInPlace = false;
  bool m_bRegenerate = true;  // UpdateGeometry rebuilds the vertices
};

// The arrays of one bolt. A copy shares the arrays (no deep copy) and takes
// the owns flag as it is: exactly one record may own them.
struct ProceduralGeometry {
  uint16_t m_usVertexCount = 0;
  uint16_t m_usTriangleCount = 0;
  float* m_pfPositions = nullptr;  // vertex count x (x, y, z), 16-byte aligned
  float* m_pfTexCoords = nullptr;  // vertex count x (u, v), 16-byte aligned
  uint16_t* m_pusIndices = nullptr;  // triangle count x 3
  float* m_pfColors = nullptr;     // vertex count x (r, g, b, a), 16-byte aligned
  NiBound m_kBound;
  bool m_bOwnsArrays = true;
  QXTArray<ProceduralBranch> m_kBranches;

  ProceduralGeometry() = default;
  ProceduralGeometry(const ProceduralGeometry& other) { *this = other; }
  ProceduralGeometry& operator=(const ProceduralGeometry& other);
};

namespace QXProceduralGeometry {

// Builds the branch tree, allocates the arrays and writes the index array;
// false for a subdivision outside 1-12 or when allocation fails (the record is then empty).
bool CreateGeometry(const LightningShape& shape, ProceduralGeometry& geometry);
// Writes positions, texture coordinates, colours and bound (regenerate set), or
// rescales the positions about each branch axis by the spread scale (regenerate
// clear, rescale in place set); otherwise changes nothing.
void UpdateGeometry(const LightningParams& params, ProceduralGeometry& geometry);
// A new shape (reference count 0, the caller holds it) whose data takes the
// record's vertices, colours, texture coordinates, triangles and bound. The kit's
// data keeps its own copy, so the record keeps its arrays for in-place updates.
NiTriShape* CreateTriShape(ProceduralGeometry& geometry);
// Copies the record's positions and bound into the shape's data (after an in-place update).
void CopyPositionsToShape(const ProceduralGeometry& geometry, NiTriShape* shape);
// Frees the arrays when the record owns them and empties it; the branch array stays.
void ResetGeometry(ProceduralGeometry& geometry);

// Steps of the operations above.
void GenerateBranches(ProceduralGeometry& geometry, int32_t parent, uint16_t count, uint16_t variance,
                      uint16_t subdivision, uint16_t depth);
// Adds a tent of random direction over [first, last] of offsets (two floats per
// cross-section), then recurses into both halves with half the amplitude.
void DisplaceMidpoints(float* offsets, uint32_t first, uint32_t last, float amplitude);
// A child's start point: the middle of the horizontal pair of a random
// cross-section in the first half of parent.
void GetAttachPoint(const ProceduralBranch& parent, const ProceduralGeometry& geometry, float point[3]);

}  // namespace QXProceduralGeometry
