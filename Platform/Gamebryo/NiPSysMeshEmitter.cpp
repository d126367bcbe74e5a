/*
 * Picks a start point on a random mesh for each particle the base class emits. The base velocity
 * is computed first and supplies the speed, the mesh supplies a local position and normal, the
 * velocity type may then replace the direction, and finally both vectors are taken to world space.
 * Mesh pointers are not owned: loading fills them in LinkObject, and cloning redirects them in
 * ProcessClone.
 */
#include "Platform/Gamebryo/NiPSysMeshEmitter.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

const NiRTTI NiPSysMeshEmitter::ms_RTTI("NiPSysMeshEmitter", &NiPSysEmitter::ms_RTTI);

NiObject* NiPSysMeshEmitter::CreateObject() { return new NiPSysMeshEmitter; }

namespace {

// An index in [0, count) from the kit's random source.
uint32_t RandomIndex(uint32_t count) {
  // An empty range uses up no random number.
  if (count == 0) return 0;
  // The clamp is needed because UnitRandom can return 1: with a count of 4, a draw of 0.5 gives 2,
  // while a draw of 1 gives 4 and is brought back to 3.
  return std::min(count - 1, static_cast<uint32_t>(NiPSysEmitter::UnitRandom() * float(count)));
}

// A zero vector is returned as it is, which avoids dividing by zero; used as a direction it gives
// a velocity of zero.
NiPoint3 Normalized(const NiPoint3& vector) {
  const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  return length > 0.0f ? vector * (1.0f / length) : vector;
}

}  // namespace

void NiPSysMeshEmitter::ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) {
  // Both outputs are set before the early return below, so with no meshes, a null slot or no
  // vertices the particle starts at the origin with the plain emitter velocity.
  velocity = ComputeInitialVelocity();
  position = NiPoint3::ZERO;
  NiGeometry* mesh = GetGeometryEmitter(RandomIndex(GetGeometryEmitterCount()));
  NiGeometryData* data = mesh != nullptr ? mesh->GetModelData() : nullptr;
  const uint16_t vertexCount = data != nullptr ? data->GetVertexCount() : 0;
  if (vertexCount == 0) return;
  const NiPoint3* vertices = data->GetVertices();
  const NiPoint3* normals = data->GetNormals();
  auto* triangles = NiDynamicCast<NiTriShapeData>(data);
  // Stays 0 for geometry that is not a triangle list, and emission then falls back to vertices
  // whatever the emission type.
  const uint32_t triangleCount = triangles != nullptr && triangles->GetTriList() != nullptr
                                     ? triangles->GetTriListLength() / 3
                                     : 0;
  // Used when vertex emission finds no normals.
  NiPoint3 normal(0.0f, 0.0f, 1.0f);
  if (m_eEmissionType == kEmitFromVertices || triangleCount == 0) {
    const uint32_t v = RandomIndex(vertexCount);
    position = vertices[v];
    if (normals != nullptr) normal = normals[v];
  } else {
    const uint16_t* corner = triangles->GetTriList() + 3 * RandomIndex(triangleCount);
    // Corner indices are clamped to the last vertex so that a bad index cannot read past the
    // arrays.
    const uint16_t a = std::min<uint16_t>(corner[0], vertexCount - 1);
    const uint16_t b = std::min<uint16_t>(corner[1], vertexCount - 1);
    const uint16_t c = std::min<uint16_t>(corner[2], vertexCount - 1);
    // Equal weights of a third give the triangle's centre; surface emission replaces them.
    float u = 1.0f / 3.0f;
    float w = 1.0f / 3.0f;
    if (m_eEmissionType == kEmitFromFaceSurface) {
      u = UnitRandom();
      w = UnitRandom();
      // Mirroring keeps the points evenly spread without drawing again: u 0.75 and w 0.5 sum to
      // 1.25 and become 0.25 and 0.5, leaving 0.25 for the first corner.
      if (u + w > 1.0f) {  // folded back into the triangle
        u = 1.0f - u;
        w = 1.0f - w;
      }
    }
    const float first = 1.0f - u - w;
    position = vertices[a] * first + vertices[b] * u + vertices[c] * w;
    // Blended vertex normals are preferred; without them the face normal is used, whose side
    // depends on the winding of the corners.
    normal = normals != nullptr ? Normalized(normals[a] * first + normals[b] * u + normals[c] * w)
                                : Normalized((vertices[b] - vertices[a]).Cross(vertices[c] - vertices[a]));
  }
  // Taken before the direction is replaced, so the speed and its variation survive. The random
  // type matches neither branch and keeps the direction from the angles.
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
  if (m_eInitVelocityType == kVelocityFromNormals) {
    velocity = Normalized(normal) * speed;
  } else if (m_eInitVelocityType == kVelocityFromDirection) {
    velocity = Normalized(m_kEmitAxis) * speed;
  }
  const NiTransform& world = mesh->GetWorldTransform();
  // Scale, then rotation, then translation. The velocity is only rotated, so a mesh scaled by 2
  // doubles the offset but not the speed.
  position = world.m_Translate + world.m_Rotate * (position * world.m_fScale);
  velocity = world.m_Rotate * velocity;
}

void NiPSysMeshEmitter::LoadBinary(NiStream& stream) {
  NiPSysEmitter::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Each mesh is a four-byte link: a count the block cannot hold is corrupt.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    count = 0;
  }
  // Null placeholders set the size, so LinkObject takes exactly as many links as are read here.
  m_kGeomEmitterArray.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
  stream.Read(m_eInitVelocityType);
  stream.Read(m_eEmissionType);
  stream.Read(m_kEmitAxis);
}

void NiPSysMeshEmitter::LinkObject(NiStream& stream) {
  NiPSysEmitter::LinkObject(stream);
  for (NiGeometry*& mesh : m_kGeomEmitterArray) mesh = stream.GetObjectFromLinkIDAs<NiGeometry>();
}

void NiPSysMeshEmitter::SaveBinary(NiStream& stream) {
  NiPSysEmitter::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kGeomEmitterArray.size()));
  for (NiGeometry* mesh : m_kGeomEmitterArray) stream.SaveLinkID(mesh);
  stream.Write(m_eInitVelocityType);
  stream.Write(m_eEmissionType);
  stream.Write(m_kEmitAxis);
}

bool NiPSysMeshEmitter::IsEqual(NiObject* other) {
  if (!NiPSysEmitter::IsEqual(other)) return false;
  auto* emitter = static_cast<NiPSysMeshEmitter*>(other);
  // Meshes are compared by number only, not by identity or content.
  return m_kGeomEmitterArray.size() == emitter->m_kGeomEmitterArray.size() &&
         m_eInitVelocityType == emitter->m_eInitVelocityType && m_eEmissionType == emitter->m_eEmissionType &&
         m_kEmitAxis == emitter->m_kEmitAxis;
}

NiObject* NiPSysMeshEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysMeshEmitter;
  CopyMembers(clone, process);
  clone->m_kGeomEmitterArray = m_kGeomEmitterArray;
  clone->m_eInitVelocityType = m_eInitVelocityType;
  clone->m_eEmissionType = m_eEmissionType;
  clone->m_kEmitAxis = m_kEmitAxis;
  return clone;
}

void NiPSysMeshEmitter::ProcessClone(NiCloningProcess& process) {
  NiPSysEmitter::ProcessClone(process);
  auto* clone = static_cast<NiPSysMeshEmitter*>(process.FindClone(this));
  if (clone == nullptr) return;
  // Every mesh is added again in order: its clone, or the mesh itself when it has none.
  clone->RemoveAllGeometryEmitters();
  // Walks the original's list, since the clone's has just been emptied. Null slots are added again
  // too, which keeps the count and so the odds of each pick.
  for (NiGeometry* mesh : m_kGeomEmitterArray) {
    auto* meshClone = mesh != nullptr ? static_cast<NiGeometry*>(process.FindClone(mesh)) : nullptr;
    clone->AddGeometryEmitter(meshClone != nullptr ? meshClone : mesh);
  }
}
