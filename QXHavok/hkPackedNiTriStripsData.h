#pragma once
// hkPackedNiTriStripsData: the packed triangles of a static collision mesh,
// a scene-kit object with its own model-file block, shared (counted) by the
// shapes built over it. Positions are in the kit's units.
//
// Its block: u32 triangle count; the triangles, 20 bytes each (three u16
// vertex indices, a u16 carried as read, the normal f32 x3), 8 bytes each
// (no normal) for studio versions 33 to 50; u32 vertex count; from version
// 34 a byte, 1 when 6-byte packed vertices (u16 x3) follow instead of the
// 12-byte float vertices (scaled by 0.1 below version 47); u16 subpart
// count; the subparts, 12 bytes each (u32 filter info, vertex count,
// material). Subpart i owns the vertices after those of subparts 0..i-1.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"

class hkPackedNiTriStripsData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  struct Triangle {
    uint16_t m_vertices[3] = {0, 0, 0};
    uint16_t m_welding = 0;
    float m_normal[3] = {0.0f, 0.0f, 0.0f};
  };
  struct Subpart {
    uint32_t m_filterInfo = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_material = 0;
  };

  std::vector<Triangle> m_triangles;
  std::vector<float> m_vertices;          // x, y, z per vertex
  std::vector<uint16_t> m_packedVertices;  // x, y, z per vertex, when the file gave packed ones
  bool m_hasPackedVertices = false;
  std::vector<Subpart> m_subparts;

  uint32_t GetVertexCount() const;
  // The subpart owning vertex, or the subpart count when none does.
  uint32_t GetSubpartOfVertex(uint32_t vertex) const;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  static const char* const kPackedVerticesWarning;
};
