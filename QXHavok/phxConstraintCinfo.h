#pragma once
// phxConstraintCinfo: the construction info of a constraint wrapper. Unlike
// the other wrappers' plain records it is an object with one subclass per
// constraint kind: it reads and writes the kind's block, builds the kind's
// default kit data, makes scaled copies of the data for clones and describes
// it in viewer strings. Also used for constraint data nested in other
// constraints (phxConstraintManager).
//
// Every constraint block starts with the common part: a u32 entity count
// (2 when written), that many link ids (the wrappers of body A and body B,
// weak links: the bodies own their constraints), then the u32 priority. The
// kind's own fields follow, every 4-byte value converted on its own when
// the block is in the other byte order.

#include <cstdint>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkTransform.h"

class NiCloningProcess;
class hkpConstraintData;
class hkpEntity;

class phxConstraintCinfo {
 public:
  phxConstraintCinfo() = default;
  // Releases the data, clearing its user-data word first.
  virtual ~phxConstraintCinfo();
  phxConstraintCinfo(const phxConstraintCinfo&) = delete;
  phxConstraintCinfo& operator=(const phxConstraintCinfo&) = delete;

  // Makes target the info's data and drops the caller's reference to it.
  // The kinds, given a null target, first build their default data, copy
  // their parameters from the current data and scale what the clone's
  // scale sizes (when it is not 1).
  virtual void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning);
  // The common part of the block; the kinds continue with their fields.
  virtual void Load(NiStream& stream);
  virtual void Save(NiStream& stream);
  // Builds the kind's default data when the info has none; the data's size
  // in bytes (0 in the base, which builds nothing).
  virtual uint32_t EnsureData() { return 0; }
  // "hkpEntityA", "hkpEntityB", "ePriority", after the data's type name.
  virtual void AddViewerStrings(NiViewerStringsArray* strings) const;
  // Link ids of nested records that the wrapper's link must consume too.
  virtual uint32_t GetNestedLinkCount() const { return 0; }

  // Takes a reference on data (null clears), stores the info's address in
  // its user-data word and clears that word in the data it replaces.
  void SetData(hkpConstraintData* data);
  hkpConstraintData* GetData() const { return m_data; }

  hkpConstraintData* m_data = nullptr;
  uint32_t m_priority = 1;
  hkpEntity* m_entityA = nullptr;
  hkpEntity* m_entityB = nullptr;
  // The entity link ids the last Load read.
  uint32_t m_linkCount = 0;

  // The old-file unit factor of pivots stored before version 47.
  static constexpr float kOldUnitFactor = 0.1f;
  // The cloning scale the kinds apply (the process's first axis).
  static float GetCloningScale(const NiCloningProcess& cloning);
  // Multiplies all four components of v by scale.
  static void Scale(hkVector4& v, float scale);
};

// Field helpers of the constraint blocks (4 floats a vector, 12 a rotation,
// 16 a transform), converted one by one in the other byte order.
void phxReadVector(NiStream& stream, hkVector4& v);
void phxWriteVector(NiStream& stream, const hkVector4& v);
void phxReadRotation(NiStream& stream, hkRotation& r);
void phxWriteRotation(NiStream& stream, const hkRotation& r);
void phxReadTransform(NiStream& stream, hkTransform& t);
void phxWriteTransform(NiStream& stream, const hkTransform& t);
float phxReadFloat(NiStream& stream);
void phxWriteFloat(NiStream& stream, float value);
// Scales to unit length (a zero vector stays zero).
void phxNormalize3(hkVector4& v);
// Makes the rotation orthonormal again (through a quaternion and back).
void phxOrthonormalize(hkRotation& r);
// A viewer-string entry of a vector.
std::string phxVectorViewerString(const char* name, const hkVector4& v);
