/*
 * Carries a multi-sphere shape between stream blocks, a temporary cinfo record and the live kit
 * shape. Loading fills a record and leaves it held in m_cinfo; CreateHavokObject turns such a
 * record into the shape. Saving and cloning start from GetCinfo, which returns the held record or
 * builds one from the shape. The record owns a vector, so it has to go through this class's
 * FreeCinfo.
 */
#include "QXHavok/phxMultiSphereShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxStream.h"
#include "QXMain/MessageHandler.h"

const NiRTTI phxMultiSphereShape::ms_RTTI("phxMultiSphereShape", &phxSphereRepShape::ms_RTTI);

const char* const phxMultiSphereShape::kTooManySpheresWarning =
    "phxMultiSphereShape block with %u spheres in %s: the shape holds at most 8. The block is refused.";

std::atomic<uint32_t> phxMultiSphereShape::ms_liveCount{0};

// Skips the three words unread, so byte order does not matter here. With the 4-byte material
// before them they make up the 16 bytes of GetCinfoSize.
void phxReadArrayHeader(NiStream& stream) {
  uint8_t header[12];
  stream.ReadBytes(header, sizeof(header));
}

void phxWriteArrayHeader(NiStream& stream, bool swapped) {
  phxWriteU32(stream, 0, swapped);
  phxWriteU32(stream, 0, swapped);
  phxWriteU32(stream, 0x80000000u, swapped);
}

phxMultiSphereShape::phxMultiSphereShape() { ++ms_liveCount; }

phxMultiSphereShape::~phxMultiSphereShape() {
  // Has to happen in this destructor: once a base destructor runs, a virtual call no longer
  // reaches this override and the record's vector would leak.
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxMultiSphereShape::CreateObject() { return new phxMultiSphereShape(); }

void phxMultiSphereShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  // The record was built by placement new in storage from AllocateCinfo, so its destructor is
  // called by hand before the base class deals with the storage.
  static_cast<phxMultiSphereShapeCinfo*>(m_cinfo)->~phxMultiSphereShapeCinfo();
  phxShape::FreeCinfo(true);
}

void* phxMultiSphereShape::GetCinfo(bool& created) {
  created = false;
  // A held record wins over the live shape, and created stays false so that the caller knows it
  // was there before.
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxMultiSphereShapeCinfo))) phxMultiSphereShapeCinfo();
  if (m_shape != nullptr) cinfo->m_spheres = m_shape->getSpheres();
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

void phxMultiSphereShape::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // Drops any earlier record, so that GetCinfo below builds a new one to read into.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxMultiSphereShapeCinfo*>(GetCinfo(created));
  cinfo->m_material = phxReadU32(stream, IsForeignByteOrder(stream));
  phxReadArrayHeader(stream);
  phxStream::ReadVectorArray(stream, cinfo->m_spheres);
  // Tested before m_material is assigned, so a short block leaves the member as it was.
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the block is shorter than its record.");
    return;
  }
  m_material = cinfo->m_material;
  // Eight spheres pass, nine are refused.
  if (cinfo->m_spheres.size() > size_t(hkpMultiSphereShape::kMaxSpheres)) {
    ReportWarning(WarningCategory::Havok, kTooManySpheresWarning, uint32_t(cinfo->m_spheres.size()),
                  *stream.GetFileName() != '\0' ? stream.GetFileName() : "<No Name>");
    stream.RefuseBlock("more than 8 spheres.");
  }
}

void phxMultiSphereShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxMultiSphereShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, m_material, swapped);
  phxWriteArrayHeader(stream, swapped);
  phxStream::WriteVectorArray(stream, cinfo->m_spheres);
  // Frees only a record made for this save; one held since loading stays.
  FreeCinfo(created);
}

bool phxMultiSphereShape::IsEqual(NiObject* other) {
  if (!phxShape::IsEqual(other)) return false;
  auto* shape = static_cast<phxMultiSphereShape*>(other);
  // A missing shape compares as an empty list, so two objects without shapes are equal here.
  const std::vector<hkVector4> none;
  return phxStream::VectorArraysEqual(m_shape != nullptr ? m_shape->getSpheres() : none,
                                      shape->m_shape != nullptr ? shape->m_shape->getSpheres() : none);
}

void phxMultiSphereShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // Without a record no shape is made, but PostCreate still runs.
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxMultiSphereShapeCinfo*>(record);
    m_shape = std::make_shared<hkpMultiSphereShape>(cinfo->m_spheres.data(), int32_t(cinfo->m_spheres.size()));
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxMultiSphereShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxMultiSphereShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxMultiSphereShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxMultiSphereShapeCinfo*>(GetCinfo(created));
  // One factor serves centre and radius alike: with 2, centre (1, 0, 0) and radius 0.5 become (2,
  // 0, 0) and 1.
  const float scale = process.m_afScale[0];
  if (scale != 1.0f)
    for (hkVector4& sphere : cinfo->m_spheres) sphere.x *= scale, sphere.y *= scale, sphere.z *= scale, sphere.w *= scale;
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  // Freed whether or not it was created here: the spheres were scaled in place, and a kept record
  // would pass them to the next save or clone.
  FreeCinfo(true);
  return clone;
}

void phxMultiSphereShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_shape == nullptr) return;
  const std::vector<hkVector4>& spheres = m_shape->getSpheres();
  strings->push_back(NiGetViewerString("Num Spheres", int(spheres.size())));
  // The longest label, "Radius " with a ten-digit index, takes 18 bytes with its terminator.
  char label[32];
  for (size_t i = 0; i < spheres.size(); ++i) {
    NiPoint3 centre;
    ConvertPhysicsToWorldUnits(centre, spheres[i]);
    std::snprintf(label, sizeof label, "Pos %d", int(i));
    strings->push_back(NiGetViewerString(label, NiFormatViewerString("%f %f %f", centre.x, centre.y, centre.z).c_str()));
    std::snprintf(label, sizeof label, "Radius %d", int(i));
    strings->push_back(NiGetViewerString(label, spheres[i].w));
  }
}
