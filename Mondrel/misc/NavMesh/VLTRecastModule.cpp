/*
 * Turns a triangle soup into Recast's polygon mesh and ties Recast's memory and log to the
 * editor's own. Build has the job fill its input, checks the indices and voxel sizes, converts the
 * settings to voxels and then goes from heightfield to compact heightfield, regions, contours and
 * polygon mesh. Each step reads the result of the one before, so the first failure ends the run
 * with a warning. The intermediate structures are locals of Build; the mesh stays in the job until
 * FreeBuffers.
 */
#include "Mondrel/misc/NavMesh/VLTRecastModule.h"

#include <climits>
#include <cmath>

#include "Platform/Recast/RecastAllocator.h"
#include "Platform/Recast/RecastCompactHeightfield.h"
#include "Platform/Recast/RecastContext.h"
#include "Platform/Recast/RecastContourSet.h"
#include "Platform/Recast/RecastHeightfield.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXMain/MessageHandler.h"

// Build casts the NiPoint3 array to a float pointer, which holds only without padding between the
// points.
static_assert(sizeof(NiPoint3) == 3 * sizeof(float), "Recast reads the input vertices as packed floats");

namespace {

// The area byte of an input triangle taken as walkable without a slope test.
constexpr uint8_t kAllWalkableArea = 1;
// Voxel counts stay far below what Recast's int arithmetic can hold.
constexpr double kMaxVoxelCount = double(INT_MAX / 4);

// This and FreeRecastBlock form a pair on the same memory manager and must be changed together.
void* AllocateRecastBlock(size_t size) { return MemoryManager::GetSingleton().Allocate(size, 0, false); }
void FreeRecastBlock(void* block) { MemoryManager::GetSingleton().Deallocate(block, false); }
// The text goes through "%s", so a percent sign in a log line is not read as a format.
void WriteRecastLogLine(const char* text) { PrintProgramFlow("%s", text); }

// value / unit rounded up, as a voxel count (0 for what is no positive number).
int32_t CeilVoxels(float value, float unit) {
  // Divided as doubles and rounded up: 128 over 10 gives 12.8 and so 13 voxels. The negated test
  // below also turns NaN into 0, and the upper limit keeps the cast to int32_t within range.
  const double voxels = std::ceil(double(value) / double(unit));
  if (!(voxels > 0.0)) return 0;
  return voxels < kMaxVoxelCount ? int32_t(voxels) : int32_t(kMaxVoxelCount);
}

// Rounds down, with no division by a cell size: 12.9 becomes 12. NaN and negative values give 0.
int32_t TruncatedVoxels(float value) {
  if (!(value > 0.0f)) return 0;
  return double(value) < kMaxVoxelCount ? int32_t(value) : int32_t(kMaxVoxelCount);
}

int32_t SquaredArea(uint32_t size) {
  // Squared as doubles, so the product cannot wrap: 8 gives 64, while 30000 gives 900000000, which
  // is cut to the limit of 536870911.
  const double area = double(size) * double(size);
  return area < kMaxVoxelCount ? int32_t(area) : int32_t(kMaxVoxelCount);
}

// Returns false so that a failing step can warn and leave Build in one statement.
bool Fail(const char* text) {
  ReportWarning(WarningCategory::Editor, "%s", text);
  return false;
}

}  // namespace

void VLTRecastModule::InstallRecastServices() {
  RecastAllocator::Install(&AllocateRecastBlock, &FreeRecastBlock);
  RecastContext::SetLogSink(&WriteRecastLogLine);
}

// At 12 bytes a vertex and 4 an index, the reserves come to 6 MB and 8 MB for each job.
VLTRecastModule::RecastJob::RecastJob(const RecastConfig& config)
    : Config(config), InputVertices(kVertexReserve), InputIndices(kIndexReserve) {}

NavGenRecastPolyMesh VLTRecastModule::RecastJob::GetPolyMeshView() const {
  NavGenRecastPolyMesh view;
  // The view borrows the vertex and polygon arrays, while the lower bound and cell sizes are
  // copied; after FreeBuffers the arrays must no longer be read.
  view.verts = PolyMesh.GetVertices();
  view.polys = PolyMesh.GetPolygons();
  view.nverts = PolyMesh.GetVertexCount();
  view.npolys = PolyMesh.GetPolygonCount();
  view.nvp = PolyMesh.GetMaxVertsPerPoly();
  for (int i = 0; i < 3; ++i) view.bmin[i] = PolyMesh.GetBoundsMin()[i];
  view.cs = PolyMesh.GetCellSize();
  view.ch = PolyMesh.GetCellHeight();
  return view;
}

void VLTRecastModule::RecastJob::FreeBuffers() {
  PolyMesh.Reset();
  InputVertices.Clear(true);
  InputIndices.Clear(true);
}

VLTRecastModule::VoxelConfig VLTRecastModule::MakeVoxelConfig(const RecastConfig& config) {
  VoxelConfig voxels;
  // A cell size of 0 or less skips the division and leaves the fields that depend on it at 0.
  if (config.cellHeight > 0.0f) {
    voxels.walkableHeight = CeilVoxels(config.agentHeight, config.cellHeight);
    voxels.walkableClimb = CeilVoxels(config.agentMaxClimb, config.cellHeight);
  }
  if (config.cellSize > 0.0f) voxels.walkableRadius = CeilVoxels(config.agentRadius, config.cellSize);
  voxels.maxEdgeLength = TruncatedVoxels(config.edgeMaxLength);
  voxels.minRegionArea = SquaredArea(config.regionMinSize);
  voxels.mergeRegionArea = SquaredArea(config.regionMergeSize);
  voxels.maxVertsPerPoly = RecastJob::kMaxVertsPerPoly;
  return voxels;
}

bool VLTRecastModule::BuildRecastPolyMesh(RecastJob& job) { return RecastJob::Build(job); }

bool VLTRecastModule::RecastJob::Build(RecastJob& job) {
  job.FillInput();
  const uint32_t vertexCount = job.InputVertices.GetSize();
  const uint32_t indexCount = job.InputIndices.GetSize();
  if (vertexCount == 0 || indexCount == 0) return false;
  // One or two indices left over at the end are dropped: 8 indices make 2 triangles, and only the
  // first 6 are checked.
  const int32_t triangleCount = int32_t(indexCount / 3);
  const uint32_t* indices = job.InputIndices.GetData();
  // An index past the vertices would make Recast read outside the array.
  for (uint32_t i = 0; i < uint32_t(triangleCount) * 3; ++i) {
    if (indices[i] >= vertexCount) return Fail(kHeightfieldFailed);
  }
  const RecastConfig& config = job.Config;
  const float cellSize = config.cellSize;
  const float cellHeight = config.cellHeight;
  // The voxel sizes divide everything below: 0 or less builds no heightfield.
  if (!(cellSize > 0.0f) || !(cellHeight > 0.0f)) return Fail(kHeightfieldFailed);
  const VoxelConfig voxels = MakeVoxelConfig(config);
  const int32_t walkableHeight = voxels.walkableHeight;
  const int32_t walkableClimb = voxels.walkableClimb;

  const float* vertices = reinterpret_cast<const float*>(job.InputVertices.GetData());
  const int32_t* triangles = reinterpret_cast<const int32_t*>(indices);
  float boundsMin[3];
  float boundsMax[3];
  RecastHeightfield::CalcBounds(vertices, int32_t(vertexCount), boundsMin, boundsMax);
  int32_t width = 0;
  int32_t height = 0;
  RecastHeightfield::CalcGridSize(boundsMin, boundsMax, cellSize, width, height);

  RecastContext context;
  RecastHeightfield heightfield;
  if (!heightfield.Create(context, width, height, boundsMin, boundsMax, cellSize, cellHeight)) {
    return Fail(kHeightfieldFailed);
  }
  QXTArray<uint8_t> areas{uint32_t(triangleCount)};
  if (!areas.SetSize(uint32_t(triangleCount))) return Fail(kHeightfieldFailed);
  // Without AllWalkable the areas start at 0 and the slope test below marks the walkable
  // triangles. With it the test is skipped and every triangle is walkable from the start.
  for (uint8_t& area : areas) area = job.AllWalkable ? kAllWalkableArea : 0;
  if (!job.AllWalkable) {
    RecastHeightfield::MarkWalkableTriangles(context, config.agentMaxSlope, vertices, int32_t(vertexCount), triangles,
                                             triangleCount, areas.GetData());
  }
  // Walkable spans win over unwalkable ones within a climb of each other.
  if (!heightfield.Rasterize(context, vertices, int32_t(vertexCount), triangles, areas.GetData(), triangleCount,
                             walkableClimb)) {
    return Fail(kHeightfieldFailed);
  }
  // Both filters work on the spans of the heightfield, so they must run before the compact one is
  // built from it.
  heightfield.FilterLedgeSpans(context, walkableHeight, walkableClimb);
  heightfield.FilterLowHeightSpans(context, walkableHeight);

  RecastCompactHeightfield compact;
  if (!compact.Build(context, walkableHeight, walkableClimb, heightfield)) return Fail(kCompactHeightfieldFailed);
  // The agent's radius keeps the walkable area that far from walls and edges; regions get no border.
  if (voxels.walkableRadius > 0 && !compact.ErodeWalkableArea(context, voxels.walkableRadius)) {
    return Fail(kDistanceFieldFailed);
  }
  // Comes after the erosion, so that distances are measured in the shrunken area, and before the
  // regions, which grow along this field.
  if (!compact.BuildDistanceField(context)) return Fail(kDistanceFieldFailed);
  if (!compact.BuildRegions(context, 0, voxels.minRegionArea, voxels.mergeRegionArea)) {
    return Fail(kDistanceFieldFailed);
  }

  RecastContourSet contours;
  if (!contours.Build(context, compact, config.edgeMaxError, voxels.maxEdgeLength)) return Fail(kContoursFailed);
  if (!job.PolyMesh.Build(context, contours, voxels.maxVertsPerPoly)) {
    // Drops what a failed build may have left. Failures in the earlier steps do not touch
    // PolyMesh, so success is told by the return value and not by the mesh.
    job.PolyMesh.Reset();
    return Fail(kPolyMeshFailed);
  }
  return true;
}
