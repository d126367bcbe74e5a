#pragma once
// LODObjectStats: what a worldspace's object LOD costs. Collect counts the
// references whose base is a static with distant LOD (per static, with the
// vertex counts of its four LOD meshes) and the references of trees; Write
// puts them into a text file, the costliest static first. UI thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>

class NiAVObject;
class QRNObjectSTAT;
class QRNWorldSpace;

class LODObjectStats {
 public:
  static constexpr uint32_t kLevelCount = 4;
  // The level whose meshes the cost counts.
  static constexpr uint32_t kCostLevel = 2;

  struct Level {
    bool present = false;
    std::string path;
    uint32_t vertices = 0;
  };
  struct Record {
    QRNObjectSTAT* object = nullptr;
    int32_t references = 0;
    std::array<Level, kLevelCount> levels;
    // Level-2 vertices x references; 0 without a level-2 mesh.
    int32_t cost = 0;
  };

  // Empty statistics of the worldspace (not owned; null collects nothing).
  explicit LODObjectStats(QRNWorldSpace* worldspace) : m_worldspace(worldspace) {}

  // Scans the worldspace's cells anew. A LOD mesh that does not load logs
  // "LOD model %s missing" once per level and scan.
  void Collect();
  // Writes the totals and the records to path (replacing it); false when the file cannot be written.
  [[nodiscard]] bool Write(const char* path) const;

  // The vertices of a model: a node's children summed (empty slots 0), a geometry's data, 0 otherwise.
  static uint32_t CountVertices(const NiAVObject* sceneObject);

  int32_t GetRefsWithLOD() const { return m_refsWithLOD; }
  int32_t GetTotalLevel2Vertices() const { return m_totalLevel2Vertices; }
  int32_t GetTreesWithLOD() const { return m_treesWithLOD; }
  // By form ID: the map order the records are listed in among equal costs.
  const std::map<uint32_t, Record>& GetObjects() const { return m_objects; }

 private:
  void LoadMeshes(Record& record) const;

  QRNWorldSpace* m_worldspace;
  std::map<uint32_t, Record> m_objects;
  int32_t m_refsWithLOD = 0;
  int32_t m_totalLevel2Vertices = 0;
  int32_t m_treesWithLOD = 0;
};
