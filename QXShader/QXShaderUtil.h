#pragma once
// QXShaderUtil: small hand-overs from game code to the renderer's meshes.
// UI thread (before the mesh is drawn).

#include <cstdint>

class NiGeometry;

class QXShaderUtil {
 public:
  // Streams of layer weights a landscape mesh carries: two four-float
  // streams per vertex (layers 0-3, then 4-7).
  static constexpr uint32_t kLandscapeWeightStreams = 2;

  // Stores a landscape quad's layer weights on the mesh as additional
  // geometry data: for each vertex the first eight floats of its stride-float
  // entry in opacities (stride at least 8). False, and nothing stored, when
  // the mesh has no data, its vertex count is not vertexCount or the
  // arguments are missing.
  static bool SetLandscapeLayerWeights(NiGeometry* geometry, const float* opacities, uint32_t vertexCount,
                                       uint32_t stride);
  // The weight of layer (0-7) at a vertex stored by SetLandscapeLayerWeights; 0 when none.
  static float GetLandscapeLayerWeight(const NiGeometry* geometry, uint32_t vertex, uint32_t layer);
};
