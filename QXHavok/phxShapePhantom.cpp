/*
 * Moves and reads the kit phantom behind a wrapper, checks its linked shape for meshes, and
 * streams its transform. Position changes funnel through SetTransform, which takes the world's
 * write lock around the derived class's SetKitTransform; the linear cast locks for itself.
 * GetKitTransform doubles as the test for whether a kit phantom exists.
 */
#include "QXHavok/phxShapePhantom.h"

#include <cmath>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "Platform/Havok/hkpListShape.h"
#include "Platform/Havok/hkpMoppBvTreeShape.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

const NiRTTI phxShapePhantom::ms_RTTI("phxShapePhantom", &phxPhantom::ms_RTTI);
std::atomic<uint32_t> phxShapePhantom::ms_liveCount{0};
const char* const phxShapePhantom::kMeshShapeWarning =
    "File %s contains a phantom with mesh shape collision.  Please remove shape or convert to primitive.";

phxShapePhantom::phxShapePhantom() { ++ms_liveCount; }
phxShapePhantom::~phxShapePhantom() { --ms_liveCount; }

void phxShapePhantom::SetTransform(const hkTransform& transform) {
  // The value read is not used; the call only tells whether there is a kit phantom to move, before
  // any lock is taken.
  hkTransform current;
  if (!GetKitTransform(current)) return;
  phxWorld* world = GetWorld();
  if (world != nullptr) world->LockForWrite();
  SetKitTransform(transform);
  if (world != nullptr) world->UnlockWrite();
}

// Reads the whole transform and replaces only the translation, so the rotation goes back as it
// was. SetTransform does the locking.
void phxShapePhantom::SetPosition(const hkVector4& position) {
  hkTransform transform;
  if (!GetKitTransform(transform)) return;
  transform.m_translation = position;
  SetTransform(transform);
}

void phxShapePhantom::SetPositionWorld(const NiPoint3& position) {
  SetPosition(ConvertWorldToPhysicsUnits(position));
}

void phxShapePhantom::SetPositionAndLinearCast(const hkVector4& position, const hkVector4& to,
                                               hkpAllCdPointCollector& collector, hkpAllCdPointCollector* startCollector) {
  hkpSimpleShapePhantom* kit = GetPhantom();
  // Leaves before the lock, so each LockForWrite below is matched by its UnlockWrite.
  if (kit == nullptr) return;
  phxWorld* world = GetWorld();
  // One lock spans the move and the sweep, so no other thread using the world lock can shift the
  // phantom in between.
  if (world != nullptr) world->LockForWrite();
  kit->setPosition(position);
  if (startCollector != nullptr) startCollector->reset();
  kit->linearCast(to, collector);
  if (world != nullptr) world->UnlockWrite();
}

void phxShapePhantom::GetTransform(NiTransform& out) const {
  // Set first, so out holds a defined value even when the function returns early.
  out = NiTransform();
  hkTransform transform;
  if (!GetKitTransform(transform)) return;
  KitTransformToTransform(out, transform);
}

void phxShapePhantom::GetViewerStrings(NiViewerStringsArray* strings) {
  phxPhantom::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  NiTransform transform;
  GetTransform(transform);
  const NiMatrix3& r = transform.m_Rotate;
  strings->push_back(NiGetViewerString(
      "Rot", NiFormatViewerString("(%g, %g, %g) (%g, %g, %g) (%g, %g, %g)", r.GetEntry(0, 0), r.GetEntry(0, 1),
                                  r.GetEntry(0, 2), r.GetEntry(1, 0), r.GetEntry(1, 1), r.GetEntry(1, 2),
                                  r.GetEntry(2, 0), r.GetEntry(2, 1), r.GetEntry(2, 2)).c_str()));
  strings->push_back(NiGetViewerString("Trans", transform.m_Translate));
}

// Recurses through nested containers and stops at the first mesh. For a list of a box and a MOPP
// tree over a compressed mesh, the box gives false, then the tree leads to its collection and
// gives true.
bool phxShapePhantom::ContainsMeshShape(const hkpShape* shape) {
  if (shape == nullptr) return false;
  const hkpShape::ShapeType type = shape->getType();
  if (type == hkpShape::kCompressedMesh || type == hkpShape::kTriangleMesh) return true;
  if (const auto* mopp = dynamic_cast<const hkpMoppBvTreeShape*>(shape)) return ContainsMeshShape(mopp->getShapeCollection().get());
  if (const auto* list = dynamic_cast<const hkpListShape*>(shape)) {
    // Children are walked by key, not by index, so the next key must come from the list itself
    // until it returns kInvalidKey.
    for (uint32_t key = list->getFirstKey(); key != hkpListShape::kInvalidKey; key = list->getNextKey(key))
      if (ContainsMeshShape(list->getChildShape(key))) return true;
  }
  return false;
}

void phxShapePhantom::LinkObject(NiStream& stream) {
  // Linking comes first, as the check below needs the shape wrapper to be in place.
  phxWorldObject::LinkObject(stream);
  phxShape* wrapper = GetShapeWrapper();
  // The shared pointer returned by GetKitShape lives until the whole condition is evaluated, which
  // keeps the kit shape alive during the check.
  if (wrapper != nullptr && ContainsMeshShape(wrapper->GetKitShape().get())) {
    // Only a warning: the phantom keeps its mesh shape and loading goes on.
    ReportWarning(WarningCategory::Havok, kMeshShapeWarning, *stream.GetFileName() != '\0' ? stream.GetFileName() : "<No Name>");
  }
  // Does nothing if creating the kit phantom has already freed the record.
  FreeCinfo(true);
}

void phxShapePhantom::ReadTransform(NiStream& stream, hkTransform& transform, bool swapped) {
  // The list fixes the order in the block, 16 floats or 64 bytes in all, and WriteTransform must
  // keep to the same order.
  for (hkVector4* v : {&transform.m_rotation.m_col0, &transform.m_rotation.m_col1, &transform.m_rotation.m_col2,
                       &transform.m_translation}) {
    float values[4];
    phxReadFloats(stream, values, 4, swapped);
    *v = {values[0], values[1], values[2], values[3]};
  }
}

void phxShapePhantom::WriteTransform(NiStream& stream, const hkTransform& transform, bool swapped) {
  for (const hkVector4* v : {&transform.m_rotation.m_col0, &transform.m_rotation.m_col1, &transform.m_rotation.m_col2,
                             &transform.m_translation}) {
    // The fourth component is written too, although a rotation column needs three, because
    // ReadTransform expects four floats per vector.
    const float values[4] = {v->x, v->y, v->z, v->w};
    phxWriteFloats(stream, values, 4, swapped);
  }
}
