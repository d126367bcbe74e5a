/*
 * Builds a kit sphere from a small record of material and radius, and turns the sphere back into
 * such a record for saving and cloning. CreateHavokObject is where m_shape gets made: the record
 * constructor and CreateClone both go through it, while a streamed shape first gets its record
 * from LoadCinfo and has it corrected by LoadBinary. GetCinfo hands out the record already held or
 * makes one, and its created flag tells the caller which.
 */
#include "QXHavok/phxSphereShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXMain/QXDebugGeometry.h"

const NiRTTI phxSphereShape::ms_RTTI("phxSphereShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxSphereShape::ms_liveCount{0};

phxSphereShape::phxSphereShape() { ++ms_liveCount; }

// Delegating to the default constructor counts the object once. The caller's record is copied into
// storage from AllocateCinfo because m_cinfo is later given up through FreeCinfo.
phxSphereShape::phxSphereShape(const phxSphereShapeCinfo& cinfo) : phxSphereShape() {
  auto* record = new (AllocateCinfo(sizeof(phxSphereShapeCinfo))) phxSphereShapeCinfo(cinfo);
  m_cinfo = record;
  CreateHavokObject(record);
}

// A scene radius equal to kGameUnitsPerMetre becomes 1.0 in the kit's units; with sceneUnits false
// the radius passes through unchanged.
phxSphereShape::phxSphereShape(float radius, bool sceneUnits)
    : phxSphereShape(phxSphereShapeCinfo{0, sceneUnits ? radius / PhysicsGlue::kGameUnitsPerMetre : radius}) {}

phxSphereShape::~phxSphereShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxSphereShape::CreateObject() { return new phxSphereShape(); }

void* phxSphereShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxSphereShapeCinfo))) phxSphereShapeCinfo();
  // Without a kit shape the radius stays at the record's default, kDefaultConvexRadius.
  if (m_shape != nullptr) cinfo->m_radius = m_shape->getRadius();
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxSphereShape::LoadCinfo(NiStream& stream) {
  // The old record goes first, so that GetCinfo makes a fresh one instead of handing the old one
  // back.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxSphereShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxSphereShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxSphereShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
}

void phxSphereShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxSphereShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  // Radii from old files are ten times too large, so a stored 5.0 becomes 0.5. LoadCinfo leaves
  // the raw value, so the correction must happen once, here.
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, stream.GetEngineVersion());
}

void phxSphereShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxSphereShapeCinfo*>(GetCinfo(created));
  // A record that was already held may be older than m_material, so the current material is put in
  // before writing.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // Frees the record only if GetCinfo made it for this save; one held before stays.
  FreeCinfo(created);
}

void phxSphereShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxSphereShapeCinfo*>(record);
    m_shape = std::make_shared<hkpSphereShape>(cinfo->m_radius);
    m_material = cinfo->m_material;
  }
  // The radius and material are taken out first, since PostCreate may free the record.
  PostCreate(record);
}

void phxSphereShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxSphereShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxSphereShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxSphereShapeCinfo*>(GetCinfo(created));
  // A sphere has one radius, so only the x scale counts: 0.5 at scale 2 gives 1.0. The record is
  // scaled in place and no longer describes this shape, which is why FreeCinfo(true) below drops
  // it even if it was held before the call.
  cinfo->m_radius *= process.m_afScale[0];
  clone->CreateHavokObject(cinfo);
  // Replaces the material CreateHavokObject took from the record, which may be older than
  // m_material.
  clone->m_material = m_material;
  FreeCinfo(true);
  return clone;
}

void phxSphereShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr) return;
  const float radius = (m_shape != nullptr ? m_shape->getRadius() : kDefaultConvexRadius) * PhysicsGlue::kGameUnitsPerMetre;
  NiColorA shown(colour.r, colour.g, colour.b, 1.0f);
  // Mode 1 keeps the caller's colour at full alpha; the other modes ask for the material's colour
  // and set alpha to 0.
  if (GetCollisionDisplayMode() != 1) {
    GetMaterialColor(m_material, shown);
    shown.a = 0.0f;
  }
  NiPointer<NiNode> sphere = CreateSphereGeometry(radius, 10, 10, shown);
  for (uint32_t i = 0; i < sphere->GetArrayCount(); ++i)
    if (NiAVObject* child = sphere->GetAt(i)) SetupCollisionDisplay(child, nullptr, m_material, colour);
  sphere->SetName("phxSphereShape");
  node->AttachChild(sphere);
}
