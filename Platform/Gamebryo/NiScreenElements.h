#pragma once
// NiScreenElements: polygons given directly in the renderer's screen
// coordinates (x -1 left to 1 right, y 1 top to -1 bottom, z 0), each with
// one rectangle of texture coordinates per texture set. Used for full-screen
// passes and overlays. The data keeps its polygons as a triangle list (a
// fan per polygon) so the renderer draws it like any triangle shape.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

class NiScreenElementsData : public NiTriShapeData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // normals and colours are not kept; textureSets 0-8. The sizes are the
  // initial room (polygons, vertices, triangles) and their growth; they only reserve.
  NiScreenElementsData(bool normals, bool colours, uint16_t textureSets, uint16_t maxPolygons, uint16_t polygonGrowth,
                       uint16_t maxVertices, uint16_t vertexGrowth, uint16_t maxTriangles, uint16_t triangleGrowth);

  // Adds a polygon of vertexCount (3 or more) vertices at the origin; its
  // index, or -1 for fewer than 3 vertices or past 65,535 vertices in all.
  int32_t Insert(uint16_t vertexCount);
  uint32_t GetPolygonCount() const { return static_cast<uint32_t>(m_kPolygons.size()); }
  // A four-vertex polygon's corners: upper left (left, top), lower left,
  // lower right, upper right; height is negative for a polygon going down.
  // False for another polygon or a polygon of other than four vertices.
  bool SetRectangle(int32_t polygon, float left, float top, float width, float height);
  // The texture rectangle of a four-vertex polygon in set: (left, top) at the
  // upper-left corner, (right, bottom) at the lower right.
  bool SetTextures(int32_t polygon, uint16_t set, float left, float top, float right, float bottom);
  // Recomputes the model bound from the vertices.
  void UpdateBound();

 private:
  struct Polygon {
    uint16_t m_usFirstVertex;
    uint16_t m_usVertexCount;
  };
  void Rebuild();

  uint16_t m_usSets;
  std::vector<Polygon> m_kPolygons;
  std::vector<NiPoint3> m_kPositions;
  std::vector<NiPoint2> m_kUVs;  // set-major: set s of vertex v at s * vertex count + v
};

class NiScreenElements : public NiTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  explicit NiScreenElements(NiScreenElementsData* data) : NiTriShape(data) {}
  NiScreenElementsData* GetScreenData() const;
  int32_t Insert(uint16_t vertexCount);
  bool SetRectangle(int32_t polygon, float left, float top, float width, float height);
  bool SetTextures(int32_t polygon, uint16_t set, float left, float top, float right, float bottom);
  void UpdateBound();

  // A new shape of one four-vertex polygon over the rectangle with texture
  // coordinates (0, 0)-(1, 1), named name (may be null), updated at time 0.
  static NiPointer<NiScreenElements> CreateQuad(float left, float top, float width, float height, const char* name);
};

using NiScreenElementsPtr = NiPointer<NiScreenElements>;
using NiScreenElementsDataPtr = NiPointer<NiScreenElementsData>;
