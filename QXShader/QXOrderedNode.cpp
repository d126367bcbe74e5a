/*
 * Brackets the culling of a node's children with a begin and an end call, so that their
 * translucent geometry forms one alpha group placed by the node's world bound. Both bound updates
 * run the base version first and then, when a static bound is in use, replace the result with that
 * bound in world space. OnVisible reads the world bound stored last, so updates have to come
 * before culling. Loading goes through SetStaticBound, which derives the kit flag bit from the
 * bound and its switch.
 */
#include "QXShader/QXOrderedNode.h"

#include <new>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiAccumulator.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"

#define QX_ORDERED_NODE_FILE "QXShader\\QXOrderedNode"

const NiRTTI QXOrderedNode::ms_RTTI("QXOrderedNode", &QXNiNode::ms_RTTI);

namespace {

constexpr const char* kNoAccumulatorMessage = "Only a QXGeometryListCullingProcess should not have an accumulator";

// A new node from the kit's allocator; a failure is reported without text and gives null.
QXOrderedNode* NewOrderedNode() {
  void* memory = NiMalloc(sizeof(QXOrderedNode));
  if (memory == nullptr) {
    ReportAssertionFailure(QX_ORDERED_NODE_FILE, __LINE__, nullptr);
    return nullptr;
  }
  return new (memory) QXOrderedNode;
}

}  // namespace

NiObject* QXOrderedNode::CreateObject() { return NewOrderedNode(); }

NiObject* QXOrderedNode::CreateClone(NiCloningProcess& process) {
  QXOrderedNode* clone = NewOrderedNode();
  if (clone == nullptr) return nullptr;
  CopyOrderedMembers(clone, process);
  return clone;
}

void QXOrderedNode::CopyOrderedMembers(QXOrderedNode* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->m_kStaticBound = m_kStaticBound;
  clone->m_bHasStaticBound = m_bHasStaticBound;
}

void QXOrderedNode::SetStaticBound(const NiBound& bound, bool hasStaticBound) {
  m_kStaticBound = bound;
  m_bHasStaticBound = hasStaticBound;
  // A radius of 0 clears the bit even when hasStaticBound is true, and UpdateStaticBound then
  // leaves the base class's world bound in place.
  SetFlagBit(FIXED_BOUND_MASK, m_bHasStaticBound && m_kStaticBound.GetRadius() != 0.0f);
}

// --- Stream -----------------------------------------------------------------------------------

void QXOrderedNode::LoadBinary(NiStream& stream) {
  QXNiNode::LoadBinary(stream);
  // The values pass through locals and SetStaticBound so that the flag bit is derived again after
  // the base load. The read order has to match SaveBinary.
  NiBound bound;
  bool hasStaticBound = false;
  stream.Read(bound);
  stream.Read(hasStaticBound);
  SetStaticBound(bound, hasStaticBound);
}

void QXOrderedNode::SaveBinary(NiStream& stream) {
  QXNiNode::SaveBinary(stream);
  stream.Write(m_kStaticBound);
  stream.Write(m_bHasStaticBound);
}

bool QXOrderedNode::IsEqual(NiObject* other) {
  if (!QXNiNode::IsEqual(other)) return false;
  auto* node = static_cast<QXOrderedNode*>(other);
  if (m_bHasStaticBound != node->m_bHasStaticBound) return false;
  // When neither node uses its static bound, a difference between the stored bounds does not
  // count.
  return !m_bHasStaticBound || m_kStaticBound == node->m_kStaticBound;
}

void QXOrderedNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXNiNode::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXOrderedNode");
  strings->push_back(NiGetViewerString("bHasStaticBound", m_bHasStaticBound));
  const NiBound world = GetStaticBoundInWorld();
  const NiPoint3& center = world.GetCenter();
  strings->push_back(NiFormatViewerString("Alpha Sort Bound = (%g, %g, %g) %g", static_cast<double>(center.x),
                                          static_cast<double>(center.y), static_cast<double>(center.z),
                                          static_cast<double>(world.GetRadius())));
}

// --- Bounds -------------------------------------------------------------------------------------

NiBound QXOrderedNode::GetStaticBoundInWorld() const {
  const NiTransform& world = GetWorldTransform();
  // With no rotation, translation (10, 0, 0) and scale 3, a bound at (1, 0, 0) of radius 2 becomes
  // one at (13, 0, 0) of radius 6.
  return NiBound(world * m_kStaticBound.GetCenter(), m_kStaticBound.GetRadius() * world.m_fScale);
}

void QXOrderedNode::UpdateStaticBound() {
  if ((GetFlags() & FIXED_BOUND_MASK) == 0 || !m_bHasStaticBound) return;
  SetWorldBound(GetStaticBoundInWorld());
}

void QXOrderedNode::UpdateWorldBound() {
  QXNiNode::UpdateWorldBound();
  // Has to follow the base call, which would otherwise overwrite the static bound with its own
  // result.
  UpdateStaticBound();
}

void QXOrderedNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  QXNiNode::UpdateDownwardPass(time, updateControllers, flags);
  // Runs after the base pass because the static bound is carried through the world transform,
  // which that pass brings up to date.
  UpdateStaticBound();
}

// --- Culling ------------------------------------------------------------------------------------

void QXOrderedNode::OnVisible(NiCullingProcess& process) {
  auto* culling = NiDynamicCast<QXCullingProcess>(&process);
  // Both pointers are fetched once and used again after the children, so the group is closed on
  // the same object that opened it. An accumulator takes precedence over the list. With neither,
  // the children are still culled, but ungrouped, and the error is reported twice.
  NiAccumulator* accumulator = culling != nullptr ? culling->GetAccumulator() : nullptr;
  auto* list = NiDynamicCast<QXGeometryListCullingProcess>(&process);
  // Open the group at the node's world bound (list mode 0).
  if (accumulator != nullptr) {
    accumulator->BeginGroupingAlphas(GetWorldBound(), false);
  } else if (list != nullptr) {
    list->BeginGroup(&GetWorldBound(), 0);
  } else {
    ReportAssertionFailure(QX_ORDERED_NODE_FILE, __LINE__, kNoAccumulatorMessage);
  }
  // The children.
  QXNiNode::OnVisible(process);
  // Close it.
  if (accumulator != nullptr) {
    accumulator->EndGroupingAlphas();
  } else if (list != nullptr) {
    list->EndGroup();
  } else {
    ReportAssertionFailure(QX_ORDERED_NODE_FILE, __LINE__, kNoAccumulatorMessage);
  }
}
