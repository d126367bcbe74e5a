// Half-edge meshes from triangle lists and back: the connected pass, welding,
// islands, the transform, the 16-bit limits of the export and the segments
// of a segmented export.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHEMeshTestSupport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshExport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"

namespace {

using namespace HEMeshTest;

// The subclass adds nothing of its own. It gives these tests a suite name while they keep the
// shared fixture, whose m_capture collects the warnings and assertions they compare.
class QXHEMeshImportTest : public QXHEMeshTest {};

// A grid of n x n vertices with every attribute, two triangles per quad.
struct Grid {
  // Vertices go in row by row, so column i of row j has index j * n + i in all four attribute
  // arrays. Whole-number x and y keep the positions distinct, and the round-trip test relies on
  // that when it looks vertices up by position alone.
  explicit Grid(int n) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        // The product i * j bends the surface, so the grid is not flat: the corner of a 33 x 33
        // grid lies about 102.4 high.
        positions.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.1f * static_cast<float>(i * j));
        normals.emplace_back(0.0f, 0.0f, 1.0f);
        // Division is by n and not n - 1, so the coordinates stop short of 1. With n = 33 the last
        // one is 32/33.
        uvs.emplace_back(static_cast<float>(i) / n, static_cast<float>(j) / n);
        colors.emplace_back(static_cast<float>(i) / n, 0.5f, static_cast<float>(j) / n, 1.0f);
      }
    }
    // The loops visit (n - 1) * (n - 1) quads and give two triangles for each. An n of 1 yields a
    // vertex and no triangles.
    for (int j = 0; j + 1 < n; ++j) {
      for (int i = 0; i + 1 < n; ++i) {
        // With n = 3, i = 1 and j = 1 the corners are a = 4, b = 5, c = 8, d = 7, giving triangles
        // 4 5 8 and 4 8 7. Both run counterclockwise seen from +z and cross the diagonal in
        // opposite directions, which is what lets their half-edges pair.
        const uint32_t a = static_cast<uint32_t>(j * n + i);
        const uint32_t b = a + 1;
        const uint32_t c = a + n + 1;
        const uint32_t d = a + n;
        wideIndices.insert(wideIndices.end(), {a, b, c, a, c, d});
        // 256 x 256 is the largest grid that fits, with 65535 as its highest index. For a larger
        // one the 16-bit list stays empty, so no index is ever cut short.
        if (n * n <= 65536) {
          indices.insert(indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c), uint16_t(a), uint16_t(c), uint16_t(d)});
        }
      }
    }
  }
  // Through the 16-bit indices.
  QXHEMesh* Import(int weld) const {
    // The caller owns the returned mesh. A grid above 256 x 256 would pass zero indices here, so
    // it has to go through ImportWide.
    return QXHEMeshImport::CreateFromArrays(static_cast<uint32_t>(positions.size()), positions.data(), normals.data(),
                                            uvs.data(), colors.data(), static_cast<uint32_t>(indices.size()),
                                            indices.data(), weld, nullptr);
  }
  // Through the 32-bit indices.
  QXHEMesh* ImportWide(int weld) const {
    // The type of the index pointer alone selects the 32-bit overload; the remaining arguments
    // match those of Import.
    return QXHEMeshImport::CreateFromArrays(static_cast<uint32_t>(positions.size()), positions.data(), normals.data(),
                                            uvs.data(), colors.data(), static_cast<uint32_t>(wideIndices.size()),
                                            wideIndices.data(), weld, nullptr);
  }
  std::vector<NiPoint3> positions;
  std::vector<NiPoint3> normals;
  std::vector<NiPoint2> uvs;
  std::vector<NiColorA> colors;
  std::vector<uint16_t> indices;  // where every vertex has one
  std::vector<uint32_t> wideIndices;
};

// A strip of count facets added in connected mode, wound alike.
void AddStrip(QXHEMesh& mesh, uint32_t count) {
  // Each facet after the first adds one new vertex, so count facets need count + 2. They zigzag
  // between two rows: (0,0), (0,1), (1,0), (1,1) and so on.
  std::vector<QXHEVertex*> v;
  for (uint32_t i = 0; i < count + 2; ++i) {
    v.push_back(mesh.AddVertex({static_cast<float>(i / 2), static_cast<float>(i % 2), 0}));
  }
  // Swapping the first two corners of odd facets keeps the winding alike. Facet 0 is v0 v1 v2 and
  // facet 1 is v2 v1 v3, so their common edge runs v1 to v2 in one and v2 to v1 in the other.
  // Going in order also matters, because connected mode refuses a facet that shares no edge with
  // the mesh.
  for (uint32_t i = 0; i < count; ++i) {
    QXHEFacet* facet = (i % 2 == 0) ? mesh.AddFacet(v[i], v[i + 1], v[i + 2], true)
                                    : mesh.AddFacet(v[i + 1], v[i], v[i + 2], true);
    // A fatal assertion returns from this helper only. The calling test goes on with whatever
    // strip was built so far.
    ASSERT_NE(facet, nullptr) << i;
  }
}

TEST_F(QXHEMeshImportTest, AGridImportsAsOneMeshAndItsAttributesSurviveTheRoundTrip) {
  // 33 x 33 makes 1089 vertices and 2 * 32 * 32 = 2048 triangles. With welding off and the indices
  // already shared, both counts must come through unchanged.
  const Grid grid(33);
  std::unique_ptr<QXHEMesh> mesh(grid.Import(0));
  EXPECT_EQ(mesh->GetFacetCount(), 2048u);
  EXPECT_EQ(mesh->GetVertexCount(), 1089u);
  EXPECT_EQ(mesh->GetHeapSize(), 16u << 20);
  ExpectValid(*mesh);

  NiPointer<NiTriShape> shape = QXHEMeshExport::Export(*mesh);
  ASSERT_NE(shape, nullptr);
  auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
  ASSERT_EQ(data->GetVertexCount(), 1089u);
  ASSERT_EQ(data->GetTriangleCount(), 2048u);
  // Every exported vertex is a source vertex with all its data.
  std::vector<int> source(data->GetVertexCount(), -1);
  // The export may order its vertices differently, so each one is traced back to its source by
  // exact position. The match fills source[v], which the attribute checks below and the triangle
  // check after them use as an index.
  for (uint32_t v = 0; v < data->GetVertexCount(); ++v) {
    for (size_t s = 0; s < grid.positions.size(); ++s) {
      if (grid.positions[s] == data->GetVertices()[v]) source[v] = static_cast<int>(s);
    }
    // The fatal form is needed: a vertex without a match keeps -1, which would then index the
    // source arrays.
    ASSERT_GE(source[v], 0);
    EXPECT_EQ(data->GetNormals()[v], grid.normals[source[v]]);
    EXPECT_EQ(data->GetTextureSet(0)[v], grid.uvs[source[v]]);
    EXPECT_EQ(data->GetColors()[v], grid.colors[source[v]]);
  }
  // And every triangle a source triangle, with its winding.
  std::vector<uint16_t> back;
  // Exported indices are translated to source numbering, so that both triangle lists speak of the
  // same vertices.
  for (uint32_t i = 0; i < data->GetTriListLength(); ++i) back.push_back(static_cast<uint16_t>(source[data->GetTriList()[i]]));
  std::vector<std::vector<uint16_t>> sourceTriangles;
  for (size_t t = 0; t < grid.indices.size(); t += 3) {
    sourceTriangles.push_back({grid.indices[t], grid.indices[t + 1], grid.indices[t + 2]});
  }
  for (size_t t = 0; t < back.size(); t += 3) {
    bool found = false;
    for (const auto& s : sourceTriangles) {
      // A triangle may start at another corner after the round trip, so the three rotations are
      // tried. Source 0 1 34 matches 1 34 0 but not 0 34 1, which is the same triangle with its
      // winding reversed.
      for (int r = 0; r < 3 && !found; ++r) {
        found = s[r] == back[t] && s[(r + 1) % 3] == back[t + 1] && s[(r + 2) % 3] == back[t + 2];
      }
    }
    EXPECT_TRUE(found) << t;
  }
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

TEST_F(QXHEMeshImportTest, AGridOf255By255VerticesImportsIntoAMeshWhoseHeapGrowsPastSixteenMiB) {
  // This makes 65025 vertices and 129032 facets. The highest index is 65024, so the 16-bit path
  // still serves.
  const Grid grid(255);
  std::unique_ptr<QXHEMesh> mesh(grid.Import(0));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetVertexCount(), 255u * 255u);
  EXPECT_EQ(mesh->GetFacetCount(), 2u * 254u * 254u);
  // GetHeapSize keeps giving the size the mesh was created with, while GetReservedBytes shows the
  // growth. A caller who wants the real footprint needs the second.
  EXPECT_EQ(mesh->GetHeapSize(), QXHEMeshImport::kMeshHeapSize);
  EXPECT_GT(mesh->GetReservedBytes(), size_t(2) * QXHEMeshImport::kMeshHeapSize);
  ExpectValid(*mesh);
  EXPECT_TRUE(m_capture->m_warnings.empty());
}

// A whole cell's 257 x 257 points, past what 16-bit indices reach: every
// vertex and facet arrives, the attributes of the last vertex too.
TEST_F(QXHEMeshImportTest, AGridOf257By257VerticesImportsThroughItsThirtyTwoBitIndices) {
  const Grid grid(257);
  // An empty 16-bit list makes sure that the geometry below can only have arrived through the wide
  // indices.
  ASSERT_TRUE(grid.indices.empty());
  std::unique_ptr<QXHEMesh> mesh(grid.ImportWide(0));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetVertexCount(), 257u * 257u);
  EXPECT_EQ(mesh->GetFacetCount(), 2u * 256u * 256u);
  EXPECT_GT(mesh->GetReservedBytes(), size_t(2) * QXHEMeshImport::kMeshHeapSize);
  ExpectValid(*mesh);
  // The far corner (index 66048) is a vertex of its own at its own place.
  bool farCorner = false;
  // Cut to 16 bits, index 66048 would become 512, which is the vertex at x = 255, y = 1. The facet
  // count would not show such a wrap, so the corner's position is looked for directly.
  for (QXHEVertex* vertex : mesh->GetVertices()) farCorner = farCorner || vertex->GetPosition() == grid.positions.back();
  EXPECT_TRUE(farCorner);
  EXPECT_TRUE(m_capture->m_warnings.empty());
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

TEST_F(QXHEMeshImportTest, WeldingIslandsAndDroppedTriangles) {
  // Two triangles that share positions but no indices, a second island, and
  // a triangle whose three positions weld to two vertices.
  const std::vector<NiPoint3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {5, 5, 0}, {6, 5, 0}, {5, 6, 0}, {0, 0, 0}, {0.000005f, 0, 0}, {0, 1, 0}};
  // No index repeats, so facets can share an edge only if welding merges their vertices.
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (const int weld : {0, 1}) {
    SCOPED_TRACE(weld);
    // Normals, texture coordinates and colors are null here: an import needs positions and indices
    // only.
    std::unique_ptr<QXHEMesh> mesh(QXHEMeshImport::CreateFromArrays(
        12, positions.data(), nullptr, nullptr, nullptr, 12, indices.data(), weld, nullptr));
    ExpectValid(*mesh);
    uint32_t linked = 0;
    // An inner edge counts twice, once for each of its half-edges. The expected 2 is therefore the
    // single edge between the first two triangles.
    for (const QXHEHalfEdge* e : mesh->GetHalfEdges()) linked += e->state == QXHEHalfEdge::LINKED ? 1 : 0;
    // Without welding the sliver keeps three vertices of its own and is added with no assertion,
    // since its area is tiny but not zero. With welding its first two corners merge, and it is
    // dropped just as quietly.
    EXPECT_EQ(mesh->GetFacetCount(), weld == 1 ? 3u : 4u);
    EXPECT_EQ(linked, weld == 1 ? 2u : 0u);
    // Welding leaves the four corners of the unit square and the three of the island. The sliver's
    // corners fall on vertices already there.
    EXPECT_EQ(mesh->GetVertexCount(), weld == 1 ? 7u : 12u);
  }
  EXPECT_TRUE(m_capture->m_assertions.empty());
}

TEST_F(QXHEMeshImportTest, BadInputIsReportedAndNothingIsReadPastTheArrays) {
  const NiPoint3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const uint16_t indices[6] = {0, 1, 2, 0, 1, 7};
  QXHEMesh mesh(kHeap);
  // Index 7 is out of range for three vertices, so the second triangle is reported and skipped
  // while the first is kept. One bad triangle does not stop an import.
  QXHEMeshImport::Import(mesh, 3, positions, nullptr, nullptr, nullptr, 6, indices, 0, nullptr);
  EXPECT_EQ(mesh.GetFacetCount(), 1u);
  // Import adds to the mesh it is given, so the facet count builds up over these calls. Null
  // positions add nothing.
  QXHEMeshImport::Import(mesh, 3, nullptr, nullptr, nullptr, nullptr, 3, indices, 0, nullptr);
  QXHEMeshImport::Import(mesh, 3, positions, nullptr, nullptr, nullptr, 4, indices, 0, nullptr);
  EXPECT_EQ(mesh.GetFacetCount(), 2u);  // the whole triangle is read, the odd index not
  // A facet of no area is reported and still added.
  const NiPoint3 flat[3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  QXHEMesh degenerate(kHeap);
  // The first two corners coincide, so the cross product is zero. Welding is off, which lets the
  // triangle reach AddFacetToMesh.
  QXHEMeshImport::Import(degenerate, 3, flat, nullptr, nullptr, nullptr, 3, indices, 0, nullptr);
  EXPECT_EQ(degenerate.GetFacetCount(), 1u);
  // The whole list is compared, so the order of the calls above matters and any further assertion
  // fails the test.
  EXPECT_EQ(m_capture->m_assertions,
            (std::vector<std::string>{"QXHEMeshImport::Import: Triangle index past the vertex count.",
                                      "QXHEMeshImport::Import: No geometry.",
                                      "QXHEMeshImport::Import: Index count is not a multiple of 3.",
                                      "QXHEMeshImport::AddFacetToMesh: Adding degenerate facet to a mesh.  Facet "
                                      "should be welded in source mesh."}));
}

TEST_F(QXHEMeshImportTest, TheTransformTurnsPositionsAndNormalsAlike) {
  const NiPoint3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const NiPoint3 normals[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  const uint16_t indices[3] = {0, 1, 2};
  NiTransform transform;
  // The first row gives the new x and the second the new y, so (1, 0, 0) turns into (0, 1, 0).
  // Reading the rows as columns would give (0, -1, 0), and the checks below would catch the sign.
  transform.m_Rotate = NiMatrix3(NiPoint3(0, -1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1));  // rows: 90 degrees about z
  transform.m_Translate = NiPoint3(2500, 0, 0);
  transform.m_fScale = 2.0f;
  std::unique_ptr<QXHEMesh> mesh(
      QXHEMeshImport::CreateFromArrays(3, positions, normals, nullptr, nullptr, 3, indices, 0, &transform));
  // Position 1 turns to (0, 1, 0), is scaled to (0, 2, 0) and then moved to (2500, 2, 0). Moving
  // before scaling would put x at 5000. The lookup by number relies on the import keeping the
  // source order.
  const QXHEVertex* moved = mesh->GetVertices()[1];
  EXPECT_EQ(moved->GetPosition(), NiPoint3(2500, 2, 0));
  EXPECT_EQ(moved->attributes.GetPoint3("nml"), NiPoint3(0, 1, 0));  // rotated, not scaled
}

TEST_F(QXHEMeshImportTest, ExportStaysWithinSixteenBitIndices) {
  QXHEMesh fits(QXHEMeshImport::kMeshHeapSize);
  // 21845 facets use exactly 65535 indices, the most that is accepted. They have only 21847
  // vertices, so the index count is the limit under test and not the vertex count.
  AddStrip(fits, 21845);
  NiPointer<NiTriShape> shape = QXHEMeshExport::Export(fits);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetTriangleCount(), 21845u);
  EXPECT_TRUE(m_capture->m_warnings.empty());

  QXHEMesh over(QXHEMeshImport::kMeshHeapSize);
  // One facet more makes 65538 indices, and the export gives null and a warning in place of a
  // shape.
  AddStrip(over, 21846);
  EXPECT_EQ(QXHEMeshExport::Export(over), nullptr);
  // The limit applies to the list as a whole: the two strips come to 65535 + 65538 = 131073
  // indices.
  const std::vector<const QXHEMesh*> both = {&fits, &over};
  EXPECT_EQ(QXHEMeshExport::ExportSegmented(both), nullptr);  // its indices would wrap
  ASSERT_EQ(m_capture->m_warnings.size(), 2u);
  for (const std::string& warning : m_capture->m_warnings) {
    EXPECT_NE(warning.find("QXHEMeshExport::Export: Geometry is too big to export to NIF.  Maximum index count is "
                           "65535, this geometry has "),
              std::string::npos);
  }
  // The first warning comes from the single export, so it names the count of that one strip.
  EXPECT_NE(m_capture->m_warnings[0].find("has 65538."), std::string::npos);

  QXHEMesh empty(kHeap);
  // Both assertions come from this one call: the check for facets does not return before the check
  // for vertices.
  EXPECT_EQ(QXHEMeshExport::Export(empty), nullptr);
  EXPECT_EQ(m_capture->m_assertions, (std::vector<std::string>{"QXHEMeshExport: Mesh has no facets.",
                                                               "QXHEMeshExport: Mesh has no vertices."}));
}

TEST_F(QXHEMeshImportTest, ASegmentedExportHasASegmentPerEntry) {
  const Grid small(3);  // 9 vertices, 8 facets
  std::unique_ptr<QXHEMesh> first(small.Import(0));
  std::unique_ptr<QXHEMesh> third(small.Import(0));
  // The list only borrows the meshes. A null entry is allowed and still takes up a segment, so
  // segment numbers equal list positions.
  const std::vector<const QXHEMesh*> list = {first.get(), nullptr, third.get()};
  NiPointer<QXSegmentedTriShape> shape = QXHEMeshExport::ExportSegmented(list);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSegmentCount(), 3u);
  EXPECT_EQ(shape->GetSegment(0)->m_uiStart, 0u);
  EXPECT_EQ(shape->GetSegment(0)->m_uiCount, 8u);
  EXPECT_EQ(shape->GetSegment(1)->m_uiCount, 0u);
  // A segment's start counts indices and its count counts triangles. The first mesh has 8
  // triangles, or 24 indices, so the third segment starts at 24 and not at 8.
  EXPECT_EQ(shape->GetSegment(2)->m_uiStart, 24u);
  EXPECT_EQ(shape->GetSegment(2)->m_uiCount, 8u);
  auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
  EXPECT_EQ(data->GetVertexCount(), 18u);
  // The source meshes have colors, but a segmented export leaves them out and keeps the normals.
  EXPECT_EQ(data->GetColors(), nullptr);
  ASSERT_NE(data->GetNormals(), nullptr);
  // Both entries come from the same grid, so their index lists differ only by the 9 vertices that
  // lie before the second copy.
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(data->GetTriList()[24 + i], data->GetTriList()[i] + 9) << i;

  // A list in which every entry is null gives no shape. The null between two meshes above raised
  // no assertion.
  const std::vector<const QXHEMesh*> nothing = {nullptr};
  EXPECT_EQ(QXHEMeshExport::ExportSegmented(nothing), nullptr);
  EXPECT_EQ(m_capture->m_assertions,
            std::vector<std::string>{"Mesh list for hemesh -> segmented trishape export has no meshes with vertices."});
}

}  // namespace
