/*
 * Turns a Recast polygon mesh into a Gamebryo shape. CreateGeometry has Triangulate run the shared
 * conversion, which hands each triangle to CollectOverlayTriangle with the Output as context; the
 * shape data is then built from the arrays gathered there.
 */
#include "Mondrel/Pathfinding/RecastPolyMeshOverlay.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// The context must be the Output given to Triangulate. Triangles are dropped whole, and 65535 is 3
// * 21845, so the last one that fits fills the array exactly.
void CollectOverlayTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, void* context) {
  auto* output = static_cast<RecastPolyMeshOverlay::Output*>(context);
  // A shape names its points with 16 bits: what would not fit is left out.
  if (output->points.GetSize() + 3 > RecastPolyMeshOverlay::kMaxPoints) return;
  RecastPolyMeshOverlay::AddTriangle(*output, a, b, c);
}

}  // namespace

// Does not test kMaxPoints itself: an index above 65535 would wrap in the 16-bit cast, so the
// caller checks first.
void RecastPolyMeshOverlay::AddTriangle(Output& output, const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  for (const NiPoint3* point : {&a, &b, &c}) {
    const uint32_t index = output.points.Add(*point);
    if (index != QXTArray<NiPoint3>::kInvalidIndex) output.indices.Add(uint16_t(index));
  }
}

void RecastPolyMeshOverlay::Triangulate(const NavGenRecastPolyMesh& polyMesh, Output& output) {
  // The same fans and frame as the navmesh conversion.
  RecastPolyMeshToTriangles(polyMesh, &CollectOverlayTriangle, &output);
}

NiTriShape* RecastPolyMeshOverlay::CreateGeometry(const NavGenRecastPolyMesh& polyMesh,
                                                  QXEffectShaderMaterial* material) {
  // 1.
  Output output;
  Triangulate(polyMesh, output);
  // 2.
  if (output.points.IsEmpty() || output.indices.IsEmpty() || output.indices.GetSize() % 3 != 0) return nullptr;
  // 3.
  auto* data = new NiTriShapeData;
  data->SetData(uint16_t(output.points.GetSize()), output.points.GetData(), nullptr, nullptr, nullptr, 0);
  // This count is in triangles, so 6 indices give 2; with the point limit it stays at or below
  // 21845.
  data->SetTriangles(uint16_t(output.indices.GetSize() / 3), output.indices.GetData());
  auto* shape = new NiTriShape(data);
  // 4.
  shape->SetName("Overlay Triangles");
  // 5.
  auto* alpha = new NiAlphaProperty;
  alpha->SetAlphaBlending(true);
  shape->AttachProperty(alpha);
  // 6.
  auto* property = new QXEffectShaderProperty();
  if (material != nullptr) property->SetMaterialDirect(material);
  property->SetFlag(31, false);
  property->SetFlag(32, false);
  shape->SetShaderProperty(property);
  // 7.
  return shape;
}
