/*
 * Consumes an old shape's block so that the rest of the file can still be read, keeping its
 * material and radius in the wrapper. Loading fills the record and linking uses up the one link
 * id. Registration, saving and comparison do no work, and creation only runs PostCreate.
 */
#include "QXHavok/phxConvexSweepShape.h"

#include <new>

#include "Platform/Gamebryo/NiAssert.h"

const NiRTTI phxConvexSweepShape::ms_RTTI("phxConvexSweepShape", &phxConvexShape::ms_RTTI);

phxConvexSweepShape::~phxConvexSweepShape() { FreeCinfo(true); }

NiObject* phxConvexSweepShape::CreateObject() { return new phxConvexSweepShape(); }

// created tells the caller whether this call allocated the record; a record already present is
// returned unchanged.
void* phxConvexSweepShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  m_cinfo = new (AllocateCinfo(sizeof(phxConvexSweepShapeCinfo))) phxConvexSweepShapeCinfo();
  created = true;
  return m_cinfo;
}

uint32_t phxConvexSweepShape::LoadCinfo(NiStream& stream) {
  // Dropping any earlier record makes GetCinfo build a new one with default values.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxConvexSweepShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  // The read order is the file layout: five 4-byte values, matching the 20 that GetCinfoSize
  // answers.
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  cinfo->m_unused = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_unusedA, 1, swapped);
  phxReadFloats(stream, &cinfo->m_unusedB, 1, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxConvexSweepShape::LoadBinary(NiStream& stream) {
  // The swept shape's link; the stream keeps its target until the load ends.
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
  if (auto* cinfo = static_cast<phxConvexSweepShapeCinfo*>(m_cinfo)) {
    m_material = cinfo->m_material;
    cinfo->m_radius = ToCurrentScale(cinfo->m_radius, stream.GetEngineVersion());
  }
}

void phxConvexSweepShape::LinkObject(NiStream& stream) {
  // The id must be taken even though the target is not kept, or the next link would receive it.
  if (stream.GetObjectFromLinkID() == nullptr) NiAssert::Report(__FILE__, __LINE__, "");
  phxSerializable::LinkObject(stream);
}

bool phxConvexSweepShape::RegisterStreamables(NiStream&) { return true; }

void phxConvexSweepShape::SaveBinary(NiStream&) {}

bool phxConvexSweepShape::IsEqual(NiObject*) { return true; }

void phxConvexSweepShape::CreateHavokObject(void* cinfo) { PostCreate(cinfo); }
