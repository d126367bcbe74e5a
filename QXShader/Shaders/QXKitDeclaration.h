#pragma once
// Vertex declarations written as the kit writes them: (shader parameter,
// data type) entries in one stream, made into Direct3D declarations when the
// renderer has a device. Render thread.

#include <cstdint>
#include <vector>

class IDirect3DVertexDeclaration9;

struct QXKitDeclarationEntry {
  uint8_t m_ucParameter;  // 0 position, 1 blend weights, 2 blend indices, 3 normal, 4 colour,
                          // 5 texture coordinate 0, 6 texture coordinate 1, 13 tangent, 14 binormal, 64/65 extra texture coordinates
  uint8_t m_ucType;       // the Direct3D declaration type numbers (1 FLOAT2, 2 FLOAT3, 3 FLOAT4, 4 D3DCOLOR, 5 UBYTE4, 15, 16)
  bool operator==(const QXKitDeclarationEntry& other) const {
    return m_ucParameter == other.m_ucParameter && m_ucType == other.m_ucType;
  }
};

// The Direct3D declaration of entries (the caller owns the reference), or
// null without a device, entries or when the device refuses it.
IDirect3DVertexDeclaration9* CreateKitDeclaration(const std::vector<QXKitDeclarationEntry>& entries);

// An entry of a declaration over several streams: the stream, the Direct3D
// type and the usage with its index, as the kit's shader declaration takes
// them. Offsets follow the entries' order within each stream.
struct QXKitStreamEntry {
  uint8_t m_ucStream;
  uint8_t m_ucType;
  uint8_t m_ucUsage;
  uint8_t m_ucUsageIndex;
};

// The Direct3D declaration of entries over their streams (the caller owns
// the reference), or null without a device, entries or when the device refuses it.
IDirect3DVertexDeclaration9* CreateKitStreamDeclaration(const std::vector<QXKitStreamEntry>& entries);
