/*
 * Checks how the base navmesh class is stored, without a form or record around it. Fill builds a
 * small navmesh, Saved turns it into bytes in either byte order, and LoadEach reads one or more
 * payloads back and tells for each whether the load succeeded. On these the tests check that a
 * second save gives the same bytes, that form IDs follow the load index, what an empty navmesh
 * looks like, and that damaged data is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QRNShared/Pathfinding/PathingStreamTestSupport.h"

namespace {

// Gives the navmesh a fixed ID, which the warning about a huge vertex count prints as 00ABCDEF.
class IdNavmesh : public QXNavmesh {
 public:
  uint32_t GetNavmeshID() const override { return 0x00ABCDEF; }
};

// Two quads (4 triangles) with an exterior cell, a portal and a door.
void Fill(IdNavmesh& mesh) {
  for (int i = 0; i <= 2; ++i) {
    mesh.AddVertex({float(i) * 100.0f, 0.0f, 5.0f});
    mesh.AddVertex({float(i) * 100.0f, 100.0f, 5.0f});
  }
  const uint16_t triangles[4][3] = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
  for (const auto& corners : triangles) {
    QXNavmeshTriangle t;
    for (int k = 0; k < 3; ++k) t.vertices[k] = corners[k];
    mesh.AddTriangle(t);
  }
  // The portal's navmesh ID, the worldspace ID and the door ID all have a zero top byte, which the
  // load order test expects to see replaced.
  QXNavmeshEdgeExtraInfo* portal = mesh.GetOrCreateEdgeExtraInfo(0, 0);
  portal->navmeshID = 0x00000D01;
  portal->triangle = 7;
  auto* cell = new PathingCell;
  cell->m_worldSpaceID = 0x00000A0B;
  cell->m_gridX = -3;
  cell->m_gridY = 12;
  mesh.SetPathingCell(cell);
  auto* door = new PathingDoor;
  door->m_doorID = 0x00000D00;
  mesh.AddDoor({door, 3});
  // Edge data goes in before the list and grid are built; it makes triangle 1 the single cover
  // triangle that the round trip expects.
  mesh.SetEdgeInfo(1, 1, 6, true, false);
  mesh.BuildFlaggedTriangleList();
  mesh.BuildGrid();
}

std::string Saved(const QXNavmesh& mesh, bool swap) {
  return pathing_test::Saved([&](QXPathingStreamWrite& stream) { return mesh.Save(stream); }, swap);
}

// All payloads are loaded one after another into the same navmesh, so each load meets whatever the
// one before it left there. The result has one entry per payload, in order.
std::vector<bool> LoadEach(const std::vector<std::string>& payloads, bool swap, IdNavmesh* mesh,
                           uint8_t loadIndex = 0) {
  return pathing_test::LoadEach(
      payloads, swap, [&](QXPathingStreamRead& stream) { return mesh->Load(stream); }, loadIndex);
}

TEST(NavmeshStoredLayout, RoundTripsByteForByteInBothByteOrders) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    IdNavmesh mesh;
    Fill(mesh);
    const std::string bytes = Saved(mesh, swap);
    IdNavmesh loaded;
    ASSERT_EQ(LoadEach({bytes}, swap, &loaded), std::vector<bool>{true});
    EXPECT_EQ(Saved(loaded, swap), bytes);
    ASSERT_EQ(loaded.GetTriangleCount(), 4u);
    auto* cell = dynamic_cast<PathingCell*>(loaded.GetPathingCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_gridX, -3);
    EXPECT_EQ(cell->m_gridY, 12);
    ASSERT_EQ(loaded.GetDoorCount(), 1u);
    EXPECT_EQ(static_cast<PathingDoor*>(loaded.GetDoor(0)->door.Get())->m_doorID, 0x00000D00u);
    EXPECT_EQ(loaded.GetEdgeExtraInfo(0, 0)->triangle, 7);
    EXPECT_EQ(loaded.GetCoverTriangles().GetSize(), 1u);
    EXPECT_EQ(loaded.GetGrid().GetCellsPerSide(), 1);
  }
}

TEST(NavmeshStoredLayout, FormReferencesAreRenumberedByLoadOrder) {
  IdNavmesh mesh;
  Fill(mesh);
  IdNavmesh loaded;
  // Load index 3 becomes the top byte of each form ID, so 0x00000A0B turns into 0x03000A0B.
  ASSERT_EQ(LoadEach({Saved(mesh, false)}, false, &loaded, 3), std::vector<bool>{true});
  EXPECT_EQ(static_cast<PathingCell*>(loaded.GetPathingCell())->m_worldSpaceID, 0x03000A0Bu);
  EXPECT_EQ(static_cast<PathingDoor*>(loaded.GetDoor(0)->door.Get())->m_doorID, 0x03000D00u);
  EXPECT_EQ(loaded.GetEdgeExtraInfo(0, 0)->navmeshID, 0x03000D01u);
}

TEST(NavmeshStoredLayout, EmptyNavmeshIs64BytesAndKeyZeroReleasesTheCell) {
  IdNavmesh empty;
  const std::string bytes = Saved(empty, false);
  ASSERT_EQ(bytes.size(), 64u);
  // The first two values are the version, 12, and the key of the pathing cell, 0 because there is
  // none.
  EXPECT_EQ(bytes.substr(0, 8), Bytes().U32(12).U32(0).Get());
  // Version 11 loads like 12 and is written as 12.
  std::string older = bytes;
  // The low byte of the version comes first here, so changing one byte turns 12 into 11.
  older[0] = 11;
  IdNavmesh loaded;
  // Gives the target a cell beforehand, so the null checked below shows that key 0 removed it.
  loaded.SetPathingCell(new PathingCell);
  ASSERT_EQ(LoadEach({older}, false, &loaded), std::vector<bool>{true});
  EXPECT_EQ(loaded.GetPathingCell(), nullptr);
  EXPECT_FALSE(loaded.GetGrid().GetCellsPerSide() != 0);
  EXPECT_EQ(Saved(loaded, false), bytes);
}

TEST(NavmeshStoredLayout, CutsAndHugeCountsFailWithoutReadingPastTheData) {
  ReportCapture capture;
  IdNavmesh mesh;
  Fill(mesh);
  const std::string bytes = Saved(mesh, false);
  std::vector<std::string> payloads = pathing_test::Cuts(bytes);
  // The vertex count (after version, key and 8 cell bytes) made 0xFFFFFFFF.
  std::string huge = bytes;
  // Offset 16 is 4 + 4 + 8. Room for that many vertices cannot be in the data, so the count has to
  // be checked against what is left before anything is read or allocated.
  huge.replace(16, 4, Bytes().U32(0xFFFFFFFF).Get());
  payloads.push_back(huge);
  IdNavmesh target;
  const std::vector<bool> results = LoadEach(payloads, false, &target);
  ASSERT_EQ(results.size(), payloads.size());
  for (size_t i = 0; i < results.size(); ++i) EXPECT_FALSE(results[i]) << i;
  // 0xFFFFFFFF is 4294967295. Only the last payload holds this count, so the warning comes once.
  EXPECT_EQ(capture.Count("Navmesh 00ABCDEF: vertex count 4294967295 is more than the data holds",
                          int(WarningCategory::Pathfinding)),
            1);
}

}  // namespace
