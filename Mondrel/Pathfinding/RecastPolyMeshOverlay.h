#pragma once
// RecastPolyMeshOverlay: Recast's polygon mesh as one flat translucent
// triangle shape for the render window, shown before anything becomes a
// navmesh. Each polygon becomes the fan around its first vertex, every
// triangle with points of its own, in the editor's z-up frame. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

#include "Mondrel/Pathfinding/NavMeshGenerator.h"

class NiTriShape;
class QXEffectShaderMaterial;

class RecastPolyMeshOverlay {
 public:
  // The most points one shape can hold: triangles past it are left out.
  static constexpr uint32_t kMaxPoints = 65535;

  // Three points and three indices per triangle.
  struct Output {
    QXTArray<NiPoint3> points;
    QXTArray<uint16_t> indices;
  };

  // The overlay shape "Overlay Triangles" (alpha blended, an effect shader
  // property over material with flags 31 and 32 cleared; a new object the
  // caller takes), or null when the mesh gives no triangle.
  static NiTriShape* CreateGeometry(const NavGenRecastPolyMesh& polyMesh, QXEffectShaderMaterial* material);
  // Appends every triangle of the mesh to output.
  static void Triangulate(const NavGenRecastPolyMesh& polyMesh, Output& output);
  // Appends the three points and their three new indices.
  static void AddTriangle(Output& output, const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);
};
