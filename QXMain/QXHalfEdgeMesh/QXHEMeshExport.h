#pragma once
// QXHEMeshExport: turns half-edge meshes back into triangle shapes within
// the model format's 16-bit indices: one mesh into an NiTriShape, a list of
// meshes into one segmented shape with a segment per list entry.

#include <cstdint>
#include <vector>

class NiTriShape;
class QXHEMesh;
class QXSegmentedTriShape;

class QXHEMeshExport {
 public:
  static constexpr uint32_t kMaxIndices = 65535;
  static constexpr uint32_t kMaxVertices = 65535;

  // A new shape, or null for an empty mesh or one beyond the limits.
  static NiTriShape* Export(const QXHEMesh& mesh);
  // A new segmented shape with one segment per entry (null entries and
  // meshes without facets get empty segments), or null when no mesh has
  // facets or the whole is beyond the limits.
  static QXSegmentedTriShape* ExportSegmented(const std::vector<const QXHEMesh*>& meshes);

 private:
  // Warns and answers false beyond the index or vertex limit.
  static bool IsWithinLimits(uint32_t indexCount, uint32_t vertexCount);
};
