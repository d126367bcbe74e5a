/*
 * Loads, builds, clones and saves a MOPP tree whose code is stored unscaled beside a scale. Values
 * travel through the record in m_cinfo: loading or SetCode fills it, CreateHavokObject turns it
 * and the child's kit shape into a tree, and GetCinfo derives it back from a live tree when none
 * is held. The child must therefore have its kit shape before the tree is made. Without one, the
 * record itself stays behind and serves later saves and clones.
 */
#include "QXHavok/phxMoppBvTreeShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpCompressedMeshShape.h"
#include "Platform/Havok/hkpConvexShapes.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxStream.h"

const NiRTTI phxMoppBvTreeShape::ms_RTTI("phxMoppBvTreeShape", &phxBvTreeShape::ms_RTTI);

std::atomic<uint32_t> phxMoppBvTreeShape::ms_liveCount{0};

phxMoppBvTreeShape::phxMoppBvTreeShape() { ++ms_liveCount; }

phxMoppBvTreeShape::~phxMoppBvTreeShape() {
  FreeCinfo(true);
  m_shape.reset();
  --ms_liveCount;
}

NiObject* phxMoppBvTreeShape::CreateObject() { return new phxMoppBvTreeShape(); }

// The record owns one reference to its code, which has to go before the base frees the record.
// With free false nothing happens, so callers can pass on the created flag of GetCinfo and release
// only a record they caused to be made.
void phxMoppBvTreeShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(m_cinfo);
  if (cinfo->m_code != nullptr) cinfo->m_code->removeReference();
  cinfo->m_code = nullptr;
  phxShape::FreeCinfo(true);
}

void phxMoppBvTreeShape::SetCode(hkpMoppCode* code) {
  bool created = false;
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(GetCinfo(created));
  // The new reference is taken before the old one is dropped, so setting the code already held
  // cannot destroy it.
  if (code != nullptr) code->addReference();
  if (cinfo->m_code != nullptr) cinfo->m_code->removeReference();
  cinfo->m_code = code;
}

void* phxMoppBvTreeShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxMoppBvTreeShapeCinfo))) phxMoppBvTreeShapeCinfo();
  if (m_shape != nullptr) {
    hkpMoppCode* unscaled = const_cast<hkpMoppCode*>(m_shape->getUnscaledCode());
    const hkpMoppCode* scaled = m_shape->getMoppCode();
    if (unscaled != nullptr) unscaled->addReference();
    cinfo->m_code = unscaled;
    // Recovers the scale by undoing the header scaling of CreateHavokObject. With an unscaled x of
    // 4 and a scaled x of 10 the scale is 2.5. If x is 0, w is used the other way round, as it
    // shrinks with scale: 8 / 3.2 is also 2.5. If neither can be divided by, the scale stays 1.
    if (unscaled != nullptr && scaled != nullptr) {
      if (unscaled->m_info.x != 0.0f) {
        cinfo->m_scale = scaled->m_info.x / unscaled->m_info.x;
      } else if (scaled->m_info.w != 0.0f) {
        cinfo->m_scale = unscaled->m_info.w / scaled->m_info.w;
      }
    }
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxMoppBvTreeShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  uint8_t pointers[8];
  // The two pointer slots are read only to move the stream on to the scale.
  stream.ReadBytes(pointers, sizeof(pointers));
  phxReadFloats(stream, &cinfo->m_scale, 1, swapped);
  return GetCinfoSize();
}

void phxMoppBvTreeShape::LoadBinary(NiStream& stream) {
  phxBvTreeShape::LoadBinary(stream);
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  // SaveBinary writes the wrapper's material, not the record's, so it is copied over here.
  m_material = cinfo->m_material;
  hkpMoppCode* code = nullptr;
  phxStream::ReadMoppCode(stream, code);
  // The record takes over the reference to the code just read; FreeCinfo gives it back.
  cinfo->m_code = code;
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
}

void phxMoppBvTreeShape::LinkObject(NiStream& stream) {
  phxBvTreeShape::LinkObject(stream);
  // Does nothing if the child was already welded when the tree was created, because WeldChild
  // stops at a mesh that has a welding type.
  if (m_shape != nullptr) WeldChild();
}

void phxMoppBvTreeShape::SaveBinary(NiStream& stream) {
  // Starts from NiObject's fields and writes the child link itself, so the order here must match
  // what LoadBinary reads.
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_child);
  bool created = false;
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, m_material, swapped);
  stream.Write(uint32_t{0});
  stream.Write(uint32_t{0});
  phxWriteFloats(stream, &cinfo->m_scale, 1, swapped);
  phxStream::WriteMoppCode(stream, cinfo->m_code);
  // Frees a record made just for this save, but keeps one the wrapper already held.
  FreeCinfo(created);
}

// Replaces the kit tree from a record. The old tree goes first, so a null record leaves the
// wrapper without one.
void phxMoppBvTreeShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  m_shape.reset();
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxMoppBvTreeShapeCinfo*>(record);
    std::shared_ptr<hkpShape> child = m_child != nullptr ? m_child->GetKitShape() : nullptr;
    m_material = cinfo->m_material;
    if (child != nullptr) {
      // 1: the stored code, or one made for the collection.
      hkpMoppCode* code = cinfo->m_code;
      hkpMoppCode* built = nullptr;
      if (code == nullptr) code = built = hkpMoppUtility::buildCode(*child);
      // 2-3: a scaled copy of its header over the same bytes.
      const float s = cinfo->m_scale;
      auto* scaled = new hkpMoppCode();
      // Offsets grow with the scale while w is divided by it: at 2.5, x 4 becomes 10 and w 8
      // becomes 3.2. A scale of 0 leaves w as it is, which avoids a division by zero.
      scaled->m_info = {code->m_info.x * s, code->m_info.y * s, code->m_info.z * s,
                        s != 0.0f ? code->m_info.w / s : code->m_info.w};
      scaled->m_data = code->m_data;
      // The bytes still belong to the unscaled code, so that code must live as long as this copy;
      // the tree holds both.
      scaled->m_dataBorrowed = true;
      scaled->m_buildType = code->m_buildType;
      // 4-5: the tree keeps both codes; the creation references go.
      m_shape = std::make_shared<hkScaledMoppBvTreeShape>(child, scaled, code);
      scaled->removeReference();
      if (built != nullptr) built->removeReference();
      // 6: welding for a compressed mesh that has none.
      WeldChild();
    } else if (record != m_cinfo) {
      // Without a child shape no tree is made; the wrapper keeps its own copy
      // of the record so that a save still writes the code and the scale.
      SetCode(cinfo->m_code);
      // SetCode has made m_cinfo if there was none, so it can be filled here.
      auto* kept = static_cast<phxMoppBvTreeShapeCinfo*>(m_cinfo);
      kept->m_material = cinfo->m_material;
      kept->m_scale = cinfo->m_scale;
      return;
    } else {
      // The record is already the wrapper's own; returning before PostCreate leaves it in m_cinfo
      // for a later save or clone.
      return;
    }
  }
  PostCreate(record);
}

void phxMoppBvTreeShape::WeldChild() {
  auto* mesh = NiDynamicCast<phxCompressedMeshShape>(static_cast<phxShape*>(m_child));
  if (mesh == nullptr || mesh->GetShape() == nullptr || mesh->GetData() == nullptr) return;
  hkpCompressedMeshShape& kit = *mesh->GetShape();
  if (kit.m_weldingType != WELDING_TYPE_NONE) return;
  hkpMeshWeldingUtility::computeWeldingInfo(kit);
  kit.m_weldingType = WELDING_TYPE_ANTICLOCKWISE;
  // The type is set on the kit shape and on the mesh data alike, before the wrapper takes over the
  // computed welding.
  mesh->GetData()->m_weldingType = WELDING_TYPE_ANTICLOCKWISE;
  mesh->UpdateWeldingFromHavok();
}

void phxMoppBvTreeShape::ReleaseHavokObject() {
  m_shape.reset();
  phxBvTreeShape::ReleaseHavokObject();
}

NiObject* phxMoppBvTreeShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxMoppBvTreeShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxMoppBvTreeShapeCinfo*>(GetCinfo(created));
  // A kept record (no kit tree) stays this wrapper's: the clone takes a scaled copy.
  phxMoppBvTreeShapeCinfo copy = *cinfo;
  // Only the first scale component is used, and it multiplies the stored scale: 2.5 cloned at 2
  // gives 5. The copy holds no code reference of its own, so the source record must last until
  // CreateHavokObject returns.
  copy.m_scale *= process.m_afScale[0];
  // The child clone has to be in place first, since the tree is built over its kit shape.
  clone->m_child = CloneChild(process);
  clone->CreateHavokObject(&copy);
  clone->m_material = m_material;
  FreeCinfo(created);
  return clone;
}

void phxMoppBvTreeShape::GetViewerStrings(NiViewerStringsArray* strings) {
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const hkpMoppCode* code = m_shape != nullptr ? m_shape->getMoppCode() : nullptr;
  strings->push_back(NiGetViewerString(
      "MoppCode",
      NiFormatViewerString("0x%8llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(code))).c_str()));
  if (code == nullptr) return;
  NiPoint3 offset;
  ConvertPhysicsToWorldUnits(offset, code->m_info);
  strings->push_back(NiGetViewerString("MoppCode Offset", offset));
}
