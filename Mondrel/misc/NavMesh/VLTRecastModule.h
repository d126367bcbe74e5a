#pragma once
// VLTRecastModule: the render window's Recast runner. A RecastJob holds the
// configuration block, the triangle soup a subclass fills (Recast's y-up
// frame, world units) and the polygon mesh Recast builds from it; Build runs
// Recast's steps over the job in order. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Recast/RecastPolyMesh.h"
#include "QXCore/QXTArray.h"

#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/Pathfinding/RecastSettings.h"

class VLTRecastModule {
 public:
  // Points Recast's memory at the memory manager and its log at the
  // program-flow log; start-up and the test programs call it once.
  static void InstallRecastServices();

  // The texts of a failed step (category EDITOR).
  static constexpr const char* kHeightfieldFailed = "Recast failed to create height-field.";
  static constexpr const char* kCompactHeightfieldFailed = "Recast failed to create compact height-field.";
  static constexpr const char* kDistanceFieldFailed = "Recast failed to build distance field.";
  static constexpr const char* kContoursFailed = "Recast failed to create contours.";
  static constexpr const char* kPolyMeshFailed = "Recast failed to build result mesh.";

  // The settings in Recast's cells: heights, climb and radius rounded up,
  // the edge length truncated, region areas the sizes squared.
  struct VoxelConfig {
    int32_t walkableHeight = 0;
    int32_t walkableClimb = 0;
    int32_t walkableRadius = 0;
    int32_t maxEdgeLength = 0;
    int32_t minRegionArea = 0;
    int32_t mergeRegionArea = 0;
    int32_t maxVertsPerPoly = 0;
  };
  static VoxelConfig MakeVoxelConfig(const RecastConfig& config);

  class RecastJob;
  // Recast's polygon mesh of the job's input into its PolyMesh (see RecastJob::Build).
  [[nodiscard]] static bool BuildRecastPolyMesh(RecastJob& job);

  class RecastJob {
   public:
    static constexpr uint32_t kVertexReserve = 524288;
    static constexpr uint32_t kIndexReserve = 2097152;
    // The most vertices of one Recast polygon.
    static constexpr int32_t kMaxVertsPerPoly = 8;

    // Copies the configuration block and reserves the input arrays.
    explicit RecastJob(const RecastConfig& config);
    virtual ~RecastJob() = default;
    RecastJob(const RecastJob&) = delete;
    RecastJob& operator=(const RecastJob&) = delete;

    // Fills InputVertices and InputIndices.
    virtual void FillInput() = 0;

    // FillInput, then Recast over the input into PolyMesh. False at once,
    // silently, for an empty input; false with the failed step's warning
    // (category EDITOR) when a step fails or an index names no vertex.
    // Recast's intermediate structures are freed in every case.
    static bool Build(RecastJob& job);

    // The polygon mesh as the navmesh conversion reads it (valid while PolyMesh is unchanged).
    NavGenRecastPolyMesh GetPolyMeshView() const;
    // Frees the polygon mesh's buffers and both input arrays.
    void FreeBuffers();

    RecastConfig Config;
    // Three floats per vertex, y up.
    QXTArray<NiPoint3> InputVertices;
    // Three per triangle, into InputVertices.
    QXTArray<uint32_t> InputIndices;
    RecastPolyMesh PolyMesh;
    // The input triangles are all walkable: no slope test.
    bool AllWalkable = false;
  };
};
