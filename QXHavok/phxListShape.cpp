/*
 * Wraps Havok's list shape, which joins child shapes and gives each a collision filter info. The
 * record is the middle step: LoadBinary fills it, LinkObject adds the children, and
 * CreateHavokObject builds the kit list from it. Saving and cloning get it back through GetCinfo
 * and pass the created flag to FreeCinfo, so a temporary record goes and a kept one stays. When a
 * child has no kit shape, no list is made and the kept record holds the children and filter infos.
 */
#include "QXHavok/phxListShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxStream.h"
#include "QXMain/MessageHandler.h"

const NiRTTI phxListShape::ms_RTTI("phxListShape", &phxShapeCollection::ms_RTTI);

const char* const phxListShape::kContainerChildWarning =
    "List shape with child container subshape found in %s, will not be able to resolve support material for "
    "character controller collisions properly.";
const char* const phxListShape::kBadKeyWarning =
    "List shape passed bad key. Perhaps the method/collector used does not return a shape key heirarchy? ";

std::atomic<uint32_t> phxListShape::ms_liveCount{0};

phxListShape::phxListShape() { ++ms_liveCount; }

phxListShape::~phxListShape() {
  // Has to happen here: once the base destructors run, this class's FreeCinfo is out of reach, and
  // with it the record's real type.
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxListShape::CreateObject() { return new phxListShape(); }

void phxListShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  // The record was made by placement new in memory from AllocateCinfo, so its destructor is called
  // by hand. Without that, its vectors and child references would leak when the base gives the
  // memory back.
  static_cast<phxListShapeCinfo*>(m_cinfo)->~phxListShapeCinfo();
  phxShape::FreeCinfo(true);
}

void* phxListShape::GetCinfo(bool& created) {
  created = false;
  // A record that exists is returned as it stands, not refreshed from the live shape; created
  // stays false so that the caller does not free it.
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxListShapeCinfo))) phxListShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_children = m_children;
    // Walks the keys in the same order as CreateHavokObject, so each filter info returns to the
    // child it came from.
    for (uint32_t key = m_shape->getFirstKey(); key != hkpListShape::kInvalidKey; key = m_shape->getNextKey(key))
      cinfo->m_filterInfos.push_back(m_shape->getCollisionFilterInfo(key));
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

// The flag latches: after the first container child, later calls return at once, even for null.
// Translate and transform shapes are let through although they may count as containers.
void phxListShape::TestContainerChild(const hkpShape* child) {
  if (m_containerChildSeen) return;
  if (child == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, "NULL hkObject found in list shape!");
    return;
  }
  const hkpShape::ShapeType type = child->getType();
  if (child->isContainer() && type != hkpShape::kConvexTranslate && type != hkpShape::kConvexTransform &&
      type != hkpShape::kTransform)
    m_containerChildSeen = true;
}

void phxListShape::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadMultipleLinkIDs();
  // Otherwise GetCinfo would hand back a record from before this load, old contents included.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxListShapeCinfo*>(GetCinfo(created));
  cinfo->m_material = phxReadU32(stream, IsForeignByteOrder(stream));
  // Both array headers are read and dropped. SaveBinary writes two in the same place, and skipping
  // one here would shift the filter infos that follow.
  phxReadArrayHeader(stream);
  phxReadArrayHeader(stream);
  phxStream::ReadUIntArray(stream, cinfo->m_filterInfos);
  // A short block is refused before m_material is set, so the wrapper keeps its former material.
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the block is shorter than its record.");
    return;
  }
  m_material = cinfo->m_material;
}

void phxListShape::LinkObject(NiStream& stream) {
  bool created = false;
  auto* cinfo = static_cast<phxListShapeCinfo*>(GetCinfo(created));
  const uint32_t links = stream.GetNumberOfLinkIDs();
  std::vector<NiPointer<phxShape>>().swap(cinfo->m_children);
  cinfo->m_children.reserve(links);
  for (uint32_t i = 0; i < links; ++i) {
    phxShape* child = stream.GetObjectFromLinkIDAs<phxShape>();
    if (child == nullptr) continue;
    TestContainerChild(child->GetKitShape().get());
    cinfo->m_children.push_back(child);
  }
  // Tested after the loop, so several container children give one warning for the list.
  if (m_containerChildSeen)
    ReportWarning(WarningCategory::Havok, kContainerChildWarning,
                  *stream.GetFileName() != '\0' ? stream.GetFileName() : "<No Name>");
  phxSerializable::LinkObject(stream);
}

bool phxListShape::RegisterStreamables(NiStream& stream) {
  // Children register before the list itself; their results are not used, and the base's answer is
  // returned.
  for (phxShape* child : m_children)
    if (child != nullptr) child->RegisterStreamables(stream);
  return phxShape::RegisterStreamables(stream);
}

void phxListShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxListShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  stream.Write(uint32_t(cinfo->m_children.size()));
  for (phxShape* child : cinfo->m_children) stream.SaveLinkID(child);
  phxWriteU32(stream, m_material, swapped);
  phxWriteArrayHeader(stream, swapped);
  phxWriteArrayHeader(stream, swapped);
  phxStream::WriteUIntArray(stream, cinfo->m_filterInfos);
  FreeCinfo(created);
}

// CreateClone asks this of each child to choose between sharing and cloning it. A list inside a
// list is therefore cloned as soon as one of its own children needs scaling.
bool phxListShape::IsUnscaled(const NiCloningProcess& process) const {
  if (!phxShape::IsUnscaled(process)) return false;
  for (phxShape* child : m_children)
    if (child != nullptr && !child->IsUnscaled(process)) return false;
  return true;
}

void phxListShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  m_shape.reset();
  // record may be this wrapper's own m_cinfo. Its children are held by references of their own, so
  // clearing m_children does not take them away.
  m_children.clear();
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxListShapeCinfo*>(record);
    std::vector<std::shared_ptr<hkpShape>> kitChildren;
    bool complete = true;
    for (phxShape* child : cinfo->m_children) {
      std::shared_ptr<hkpShape> kit = child != nullptr ? child->GetKitShape() : nullptr;
      TestContainerChild(kit.get());
      if (kit == nullptr) complete = false;
      kitChildren.push_back(kit);
    }
    m_material = cinfo->m_material;
    m_children = cinfo->m_children;
    // A list over a child without a kit shape would not collide as the file
    // says: none is made, and the wrapper keeps its own record so that a save
    // writes back the children and filter infos it was given.
    if (!complete) {
      // The wrapper's own record already holds everything, so it only has to be left in place.
      if (record == m_cinfo) return;
      bool created = false;
      // Another caller's record may not outlive the call: CreateClone passes one from its stack.
      // Its contents are therefore copied into a record this wrapper owns.
      auto* kept = static_cast<phxListShapeCinfo*>(GetCinfo(created));
      *kept = *cinfo;
      return;
    }
    m_shape = std::make_shared<hkpListShape>(kitChildren);
    // i counts positions while key walks the list. With three children and two filter infos, the
    // third child keeps the info the new list gave it.
    uint32_t i = 0;
    for (uint32_t key = m_shape->getFirstKey(); key != hkpListShape::kInvalidKey; key = m_shape->getNextKey(key), ++i)
      if (i < cinfo->m_filterInfos.size()) m_shape->setCollisionFilterInfo(key, cinfo->m_filterInfos[i]);
  }
  PostCreate(record);
}

void phxListShape::ReleaseHavokObject() {
  m_shape.reset();
  m_children.clear();
  phxShape::ReleaseHavokObject();
}

NiObject* phxListShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxListShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxListShapeCinfo*>(GetCinfo(created));
  // A kept record (no kit list) stays this wrapper's: the clone works on a copy.
  phxListShapeCinfo copy = *cinfo;
  // Children the cloning does not scale are shared with the original. The others are replaced in
  // the copy, so this wrapper's list is left as it was.
  for (NiPointer<phxShape>& child : copy.m_children)
    if (child != nullptr && !child->IsUnscaled(process)) child = static_cast<phxShape*>(child->CreateClone(process));
  clone->CreateHavokObject(&copy);
  clone->m_material = m_material;
  FreeCinfo(created);
  return clone;
}

void phxListShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapeCollection::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  // Counts the wrapper's children, so a list without a kit shape still shows how many it was
  // given.
  strings->push_back(NiGetViewerString("Shapes", int(m_children.size())));
}

void phxListShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  for (phxShape* child : m_children)
    if (child != nullptr) child->BuildDisplayGeometry(node, colour);
}

uint32_t phxListShape::GetChildMaterial(uint32_t key) {
  if (m_shape == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, "phxListShape does not point to an hkpListShape!");
    return m_material;
  }
  // The key is used as a child index: with three children, 0 to 2 reach a child, while 3 brings
  // the warning and the list's own material. A key that packs several levels of nested shapes does
  // not belong here.
  if (key < uint32_t(m_shape->getNumChildShapes())) {
    phxShape* child = GetChild(key);
    return child != nullptr ? child->GetMaterial() : m_material;
  }
  ReportWarning(WarningCategory::Havok, "%s", kBadKeyWarning);
  return m_material;
}
