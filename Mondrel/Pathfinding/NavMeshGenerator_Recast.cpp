// Generation through Recast: the collected geometry of the cell (or of the
// selected references) is voxelised by Recast, whose walkable polygons come
// back as the working mesh and are committed as the cell's navmesh.

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenMeshRecastImport.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/Pathfinding/RecastSettings.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

namespace {

// What the per-triangle step of a Recast run keeps across triangles.
struct RecastImportState {
  // Once set it stays set for the whole run, so many bad triangles still lead to a single warning
  // in RunRecast.
  bool badNormal = false;
};

// Called back for each triangle of Recast's polygon mesh. Corners go through FindOrCreateVertex
// instead of being added outright, so triangles meeting at a corner can share one vertex, and the
// shared vertices are what make them neighbours.
void AddRecastTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, void* context) {
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenVertex* first = mesh.FindOrCreateVertex(a, mesh.nextVertexId, true);
  NavGenVertex* second = mesh.FindOrCreateVertex(b, mesh.nextVertexId, true);
  NavGenVertex* third = mesh.FindOrCreateVertex(c, mesh.nextVertexId, true);
  // Corners welded into one vertex make no triangle.
  if (first == nullptr || second == nullptr || third == nullptr || first == second || second == third ||
      first == third) {
    return;
  }
  NavGenTriangle* triangle = mesh.FindOrCreateTriangle(first, second, third, nullptr, 0);
  if (triangle == nullptr) return;
  triangle->ComputeNormalAndArea();
  // A zero z (a vertical triangle) counts as bad just like a negative one. The triangle stays in
  // the mesh either way; only the flag is raised.
  if (triangle->normal.z <= 0.0f) static_cast<RecastImportState*>(context)->badNormal = true;
}

}  // namespace

void NavMeshGenerator::GenerateRecast(bool referencesSelected) {
  // 1.
  if (Cell == nullptr) {
    ReportAssertionFailure("Mondrel\\Pathfinding\\NavMeshGeneration", __LINE__, "NavMesh Generation on NULL cell");
    return;
  }
  if (!PrepareCellForGeneration(Cell)) return;
  // 2.
  NavGenMesh::Get().Clear();
  // 3.
  const NavGenParams& params = NavGenParams::Get();
  // A whole-cell run takes the ground mesh and the references' geometry; a selective run takes the
  // selected references alone and makes no ground mesh.
  if (!referencesSelected) {
    if (!IsInterior && params.HeightMapMode != 0) {
      RecastConfig config;
      RecastSettings::CopyToConfig(config);
      // Recast shrinks walkable area by the agent radius at open borders, so the ground has to
      // reach past the cell. With a radius of 30 and a resolution of 64 it starts 94 units outside
      // BoundsMin, and ClipToCellBounds below trims what remains beyond the cell.
      const float widen = config.agentRadius + params.HeightmapResolution;
      const NiPoint3 low(BoundsMin.x - widen, BoundsMin.y - widen, LandMinHeight - 100.0f);
      const NiPoint3 high(BoundsMax.x + widen, BoundsMax.y + widen, LandMaxHeight + 10000.0f);
      CreateGroundMesh(low, high, params.HeightmapResolution, true, 0);
    }
    ImportReferenceGeometry(Cell, nullptr, 1);
  } else {
    ImportSelectedReferences();
  }
  // 4.
  BuildWorkingMesh();
  NavGenMesh& mesh = NavGenMesh::Get();
  if (mesh.triangles.IsEmpty() || mesh.vertices.IsEmpty()) {
    // 5.
    ReportWarning(WarningCategory::Pathfinding, "Cannot run %sRecast Navmesh Generation, No geometry %s.",
                  referencesSelected ? "Selective " : "", referencesSelected ? "selected" : "in cell");
  } else if (!RunRecast()) {
    // 6.
    ReportWarning(WarningCategory::Pathfinding, "Recast Navmesh Generation Failed.");
  } else if (!mesh.triangles.IsEmpty()) {
    // 7.
    if (!IsInterior) ClipToCellBounds(true);
    // Runs after the clip, so that edges made by clipping are in the mesh too when long edges are
    // looked for.
    CutLongEdges();
    CommitNavMesh(Cell, !AutoGenerationActive, !referencesSelected);
    FreeRawArrays();
  } else {
    MessageBoxA(nullptr,
                "Recast failed to produce any triangles from the given input. Try reducing the Region Min Size "
                "parameter when generating smaller areas.",
                "No Triangles Generated", MB_OK);
  }
  // 8.
  if (!AutoGenerationActive) RebuildCurrentCellEditorNavMesh();
}

// Returns whether the build succeeded, not whether it gave triangles: a successful build with no
// polygons returns true and leaves the mesh empty, which GenerateRecast tests for separately.
bool NavMeshGenerator::RunRecast() {
  // 1.
  RecastConfig config;
  RecastSettings::CopyToConfig(config);
  // 2.
  NavGenMesh& mesh = NavGenMesh::Get();
  NavGenUtil::NavGenMeshRecastImport job(config, mesh.vertices, mesh.triangles);
  // 3.
  const bool built = VLTRecastModule::RecastJob::Build(job);
  if (built) {
    // The working mesh is Recast's input up to here, so it may be emptied only after Build. When
    // the build fails it still holds that input, and the caller must not commit it.
    mesh.Clear();
    RecastImportState state;
    RecastPolyMeshToTriangles(job.GetPolyMeshView(), &AddRecastTriangle, &state);
    if (state.badNormal) {
      ReportWarning(WarningCategory::Pathfinding,
                    "Recast Navmesh Generation: Bad normal detected. Generation results may be unexpected.");
    }
  }
  // 4.
  job.FreeBuffers();
  return built;
}
