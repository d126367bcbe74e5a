// The water flags of a cell's navmesh triangles from the cell's water
// height and from placed water objects, a bridge over such water included.

#include <gtest/gtest.h>

#include <cfloat>

#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Used both as the mask and as the expected value, so other triangle flags do not affect the
// comparisons.
constexpr uint32_t kWater = QXNavmeshTriangle::kWater;

// Both triangles use corners 0 and 2. With heights 0, 0, 0, 200 the first lies wholly below 100
// and is water, while the second includes the corner at 200 and is not. Two corners below are not
// enough.
TEST(NavMeshWaterFlags, ATriangleIsWaterWhenItsThreeVerticesAreUnderWater) {
  struct Case {
    const char* name;
    bool cellWater;       // the cell's water at height 100
    bool waterObject;     // a water box over x, y -500..1500, z -100..50
    float heights[4];     // of the quad's corners (0, 0), (1000, 0), (1000, 1000), (0, 1000)
    uint32_t expected[2];  // the flag of (0, 1, 2) and (0, 2, 3)
  };
  const Case cases[] = {
      {"all below the cell's water", true, false, {0, 0, 0, 0}, {kWater, kWater}},
      {"two of three below", true, false, {0, 0, 200, 200}, {0, 0}},
      {"one triangle below", true, false, {0, 0, 0, 200}, {kWater, 0}},
      {"no water, no water object", false, false, {0, 0, 0, 0}, {0, 0}},
      {"inside a water object", false, true, {0, 0, 0, 0}, {kWater, kWater}},
      {"a bridge above a water object", false, true, {500, 500, 500, 500}, {0, 0}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    QRNObjectCELL cell;
    cell.SetInterior(false);
    cell.SetGridCoordinates(0, 0);
    cell.SetCellFlag(QRNObjectCELL::kCellFlagHasWater, item.cellWater);
    // The height is set in every case, so the case without water shows that the cell's flag
    // decides: its vertices at 0 are below 100 and still get no flag.
    cell.SetWaterHeight(100.0f);
    QRNWaterForm water;
    QRNObjectACTI activator;
    QRNObjectREFR reference;
    if (item.waterObject) {
      activator.SetWaterForm(&water);
      // Bounds are relative to the reference. Placed at (500, 500, 0), they cover x and y from
      // -500 to 1500 and z from -100 to 50, so vertices at 0 are inside and a bridge at 500 is
      // above.
      const int16_t bounds[6] = {-1000, -1000, -100, 1000, 1000, 50};
      activator.SetBounds(bounds);
      reference.SetBaseObject(&activator);
      reference.SetPosition({500, 500, 0});
      cell.AddReference(&reference);
    }
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->AddVertex(NiPoint3(0, 0, item.heights[0]));
    navMesh->AddVertex(NiPoint3(1000, 0, item.heights[1]));
    navMesh->AddVertex(NiPoint3(1000, 1000, item.heights[2]));
    navMesh->AddVertex(NiPoint3(0, 1000, item.heights[3]));
    navMesh->AddTriangleOriented(0, 1, 2);
    navMesh->AddTriangleOriented(0, 2, 3);
    // Flags set before are cleared where they no longer hold.
    navMesh->GetTriangle(0)->flags |= kWater;
    navMesh->GetTriangle(1)->flags |= kWater;
    cell.GetNavMeshArray().AddNavMesh(navMesh);
    UpdateNavMeshWaterFlags(&cell);
    EXPECT_EQ(navMesh->GetTriangle(0)->flags & kWater, item.expected[0]);
    EXPECT_EQ(navMesh->GetTriangle(1)->flags & kWater, item.expected[1]);
    // The cell, activator and reference live on the stack, so links between them and the navmesh
    // are undone before any is destroyed. The reference dies before the cell that lists it.
    navMesh->SetPathingCellFromCell(nullptr);
    cell.GetNavMeshArray().RemoveAllNavMeshes();
    if (item.waterObject) {
      cell.RemoveReference(&reference);
      reference.SetBaseObject(nullptr);
    }
  }
  // A null cell must simply return.
  UpdateNavMeshWaterFlags(nullptr);
}

}  // namespace
