// Recast's polygon mesh as the render window's overlay shape: fans around
// each polygon's first vertex in the editor's frame, its name, blending and
// shader flags, and no shape for a mesh without triangles.

#include <gtest/gtest.h>

#include "Mondrel/Pathfinding/RecastPolyMeshOverlay.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

constexpr uint16_t X = NavGenRecastPolyMesh::kNoIndex;

// Six vertices; the vertex (10, 2, 5) first.
const uint16_t kVertices[] = {10, 2, 5, 20, 2, 5, 20, 2, 15, 10, 2, 15, 5, 2, 10, 30, 2, 30};

NavGenRecastPolyMesh Mesh(const uint16_t* polys, int32_t polygons) {
  NavGenRecastPolyMesh mesh;
  mesh.verts = kVertices;
  mesh.polys = polys;
  mesh.nverts = 6;
  mesh.npolys = polygons;
  mesh.nvp = 6;
  mesh.bmin[0] = 100, mesh.bmin[1] = 20, mesh.bmin[2] = -40;
  mesh.cs = 0.5f;
  mesh.ch = 0.25f;
  return mesh;
}

TEST(RecastPolyMeshOverlay, PolygonsBecomeFansOfTheirOwnPointsInTheEditorsFrame) {
  struct Case {
    const char* name;
    uint16_t polys[12];
    int32_t polygons;
    uint32_t triangles;
  };
  const Case cases[] = {
      {"quad", {0, 1, 2, 3, X, X, 0, 0, 0, 0, 0, 0}, 1, 2},
      {"pentagon", {0, 1, 2, 3, 4, X, 0, 0, 0, 0, 0, 0}, 1, 3},
      {"third entry empty", {0, 1, X, X, X, X, 0, 0, 0, 0, 0, 0}, 1, 0},
      {"no polygons", {X, X, X, X, X, X, 0, 0, 0, 0, 0, 0}, 0, 0},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const NavGenRecastPolyMesh mesh = Mesh(item.polys, item.polygons);
    RecastPolyMeshOverlay::Output output;
    RecastPolyMeshOverlay::Triangulate(mesh, output);
    ASSERT_EQ(output.points.GetSize(), item.triangles * 3);
    ASSERT_EQ(output.indices.GetSize(), item.triangles * 3);
    for (uint32_t i = 0; i < output.indices.GetSize(); ++i) EXPECT_EQ(output.indices[i], i);
    for (uint32_t t = 0; t < item.triangles; ++t) {
      // Each triangle starts at the polygon's first vertex: (10, 2, 5) -> (105, 37.5, 20.5).
      EXPECT_FLOAT_EQ(output.points[t * 3].x, 105.0f);
      EXPECT_FLOAT_EQ(output.points[t * 3].y, 37.5f);
      EXPECT_FLOAT_EQ(output.points[t * 3].z, 20.5f);
      // (P0, Pk-1, Pk): the third point of one is the second of the next.
      if (t > 0) {
        EXPECT_EQ(output.points[t * 3 + 1].x, output.points[t * 3 - 1].x);
      }
    }
    NiPointer<NiTriShape> shape = RecastPolyMeshOverlay::CreateGeometry(mesh, nullptr);
    if (item.triangles == 0) {
      EXPECT_EQ(shape, nullptr);
      continue;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetName().c_str(), "Overlay Triangles");
    EXPECT_EQ(shape->GetVertexCount(), item.triangles * 3);
    auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    auto* property = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
    ASSERT_NE(property, nullptr);
    EXPECT_FALSE(property->GetFlag(31));
    EXPECT_FALSE(property->GetFlag(32));
  }
}

}  // namespace
