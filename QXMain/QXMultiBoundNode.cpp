/*
 * Culls a subtree through one shape and keeps that shape moving with its node. In an update,
 * UpdateDownwardPass carries the shape from the old world placement to the new one and then takes
 * the node's world bound from it. In culling, OnVisible tests the shape, or reuses the result
 * cached on it, before any child is visited, unless the mode or a flag skips the test. Loading
 * takes two steps: LoadBinary reads the multibound's link ID and LinkObject later turns it into a
 * pointer.
 */
#include "QXMain/QXMultiBoundNode.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundShape.h"

#define QX_MULTIBOUND_NODE_FILE "QXMain\\QXMultiBoundNode"

const NiRTTI QXMultiBoundNode::ms_RTTI("QXMultiBoundNode", &QXNiNode::ms_RTTI);

float QXMultiBoundNode::ms_fFrameStamp = 0.0f;

NiObject* QXMultiBoundNode::CreateObject() { return new QXMultiBoundNode; }

QXMultiBoundNode::QXMultiBoundNode() = default;

// Constructor and destructor are defined here, not in the header, because releasing the NiPointer
// member needs the complete QXMultiBound type, which the header only forward-declares.
QXMultiBoundNode::~QXMultiBoundNode() = default;

QXMultiBound* QXMultiBoundNode::GetMultiBound() const { return m_spMultiBound; }

// Only the pointer changes here; the node's world bound follows at the next UpdateWorldBound.
void QXMultiBoundNode::SetMultiBound(QXMultiBound* multiBound) { m_spMultiBound = multiBound; }

QXMultiBoundShape* QXMultiBoundNode::GetShape() const {
  return m_spMultiBound ? m_spMultiBound->GetShape() : nullptr;
}

const char* QXMultiBoundNode::GetCullingModeName(int32_t mode) {
  if (mode == QXCullingProcess::CULL_NORMAL) return "NORMAL";
  if (mode == QXCullingProcess::CULL_ALLPASS) return "ALLPASS";
  return "ALLFAIL";
}

// A node loaded with a null multibound link has no shape: nothing is inside it.
bool QXMultiBoundNode::ContainsPoint(const NiPoint3& point) const {
  const QXMultiBoundShape* shape = GetShape();
  return shape ? shape->ContainsPoint(point) : false;
}

uint32_t QXMultiBoundNode::ContainsMultiBound(const QXMultiBound& multiBound) const {
  const QXMultiBoundShape* other = multiBound.GetShape();
  const QXMultiBoundShape* shape = GetShape();
  return other && shape ? shape->ContainsShape(*other) : QXMultiBoundShape::OUTSIDE;
}

uint32_t QXMultiBoundNode::TestSphere(const NiBound& bound) const {
  const QXMultiBoundShape* shape = GetShape();
  return shape ? shape->TestSphere(bound) : QXMultiBoundShape::OUTSIDE;
}

void QXMultiBoundNode::CullChildren(NiCullingProcess& process) {
  const uint32_t count = GetArrayCount();
  for (uint32_t i = 0; i < count; ++i) {
    // The look-ahead stays below count, so the last few children are culled without a prefetch.
    if (i + QXCullingProcess::kCullPrefetchDistance < count) {
      QXCullingProcess::PrefetchForCulling(GetAt(i + QXCullingProcess::kCullPrefetchDistance));
    }
    if (NiAVObject* child = GetAt(i)) process.Cull(child);
  }
}

void QXMultiBoundNode::OnVisible(NiCullingProcess& process) {
  bool anyChild = false;
  // Slots can be null, so a non-empty array may still hold no child; one real child ends the
  // search.
  for (uint32_t i = 0; i < GetArrayCount() && !anyChild; ++i) anyChild = GetAt(i) != nullptr;
  if (!anyChild) return;
  QXCullingProcess* culling = NiDynamicCast<QXCullingProcess>(&process);
  if (!culling) {
    ReportAssertionFailure(QX_MULTIBOUND_NODE_FILE, __LINE__, "QXMultiBoundNode::OnVisible called with a non QXCullingProcess");
    return;
  }
  // The shape test.
  const int32_t mode = culling->GetCullingMode();
  QXMultiBoundShape* shape = GetShape();
  // Any one of these conditions skips the shape test and lets the children be visited: the
  // always-draw flag, an all-pass or frustum-only pass, compound frustums switched off, or no
  // shape.
  if (!GetAlwaysDraw() && mode != QXCullingProcess::CULL_ALLPASS && mode != QXCullingProcess::CULL_FRUSTUM_ONLY &&
      !QXCullingProcess::CompoundFrustumsDisabled() && shape) {
    bool visible;
    if (mode == QXCullingProcess::CULL_FORCE_TESTS) {
      // Forced tests neither read nor write the cached result.
      visible = culling->TestMultiBound(*shape);
    } else {
      uint32_t result = shape->GetCullResult();
      // A stamp from another frame makes the cached result stale. The first visit in a frame
      // therefore tests the shape and stores the answer, and a second visit by the same
      // process-wide stamp reuses it.
      if (m_fFrameStamp != ms_fFrameStamp) {
        m_fFrameStamp = ms_fFrameStamp;
        result = QXMultiBoundShape::CULL_UNTESTED;
      }
      if (result == QXMultiBoundShape::CULL_UNTESTED) {
        result = culling->TestMultiBound(*shape) ? QXMultiBoundShape::CULL_VISIBLE : QXMultiBoundShape::CULL_HIDDEN;
        shape->SetCullResult(result);
      }
      visible = result == QXMultiBoundShape::CULL_VISIBLE;
    }
    // The culling mode has not been changed yet, so this return has nothing to restore.
    if (!visible) return;
  }
  // The mode applies to the whole subtree, because nested nodes read it from the process; it is
  // put back after the children are done.
  if (m_iCullingMode == QXCullingProcess::CULL_ALLPASS && mode != QXCullingProcess::CULL_FRUSTUM_ONLY) {
    culling->SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  }
  if (shape && culling->CanCullInsideShape(*shape)) {
    culling->CullChildrenInsideShape(*this, *shape);
  } else {
    CullChildren(process);
  }
  culling->SetCullingMode(mode);
}

void QXMultiBoundNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  // Back to model space with the inverse of the current world transform.
  QXMultiBoundShape* shape = (flags & kUpdateKeepShapeFlag) ? nullptr : GetShape();
  if (shape) {
    // This must be read before the base class call below replaces the world transform. Example
    // without rotation: at scale 2 and translation (10,0,0) the inverse has scale 0.5 and
    // translation (-5,0,0), so a shape centre at x = 14 becomes 2 in model space. If the node
    // moves to x = 20, the second Transform puts it at 2 * 2 + 20 = 24.
    const NiTransform& world = GetWorldTransform();
    NiTransform inverse;
    for (int r = 0; r < 3; ++r) {
      // The transpose serves as the inverse, which holds for a pure rotation.
      for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, world.m_Rotate.GetEntry(c, r));
    }
    // A zero scale has no inverse; 1 avoids the division by zero.
    inverse.m_fScale = world.m_fScale != 0.0f ? 1.0f / world.m_fScale : 1.0f;
    inverse.m_Translate = (inverse.m_Rotate * world.m_Translate) * -inverse.m_fScale;
    shape->Transform(inverse);
  }
  QXNiNode::UpdateDownwardPass(time, updateControllers, flags);
  if (shape) shape->Transform(GetWorldTransform());
  // Runs after the shape has reached its new place, since the bound is read from the shape.
  UpdateWorldBound();
  // A fade-node parent follows an ALLPASS node: always drawn, with a token bound.
  NiNode* parent = GetParent();
  if (parent && parent->IsFadeNode()) {
    // Both branches write the parent's flag on every pass, so among several multibound children of
    // one fade node the last one updated decides.
    if (m_iCullingMode == QXCullingProcess::CULL_ALLPASS) {
      parent->SetAlwaysDraw(true);
      NiBound bound = parent->GetWorldBound();
      bound.SetCenterAndRadius(bound.GetCenter(), 1.0f);
      parent->SetWorldBound(bound);
    } else {
      parent->SetAlwaysDraw(false);
    }
  }
}

// The explicit NiNode call bypasses the virtual override, which would otherwise call back into
// this method without end.
void QXMultiBoundNode::UpdateChildrenBound() { NiNode::UpdateWorldBound(); }

void QXMultiBoundNode::UpdateWorldBound() {
  if (QXMultiBoundShape* shape = GetShape()) {
    NiBound bound;
    shape->GetBound(bound);
    SetWorldBound(bound);
    return;
  }
  UpdateChildrenBound();
}

// --- Stream -----------------------------------------------------------------

void QXMultiBoundNode::LoadBinary(NiStream& stream) {
  QXNiNode::LoadBinary(stream);
  stream.ReadLinkID();  // the multibound
  // Files older than kCullingModeVersion carry no mode, and an object being reloaded must not keep
  // its former one.
  m_iCullingMode = 0;
  if (stream.GetEngineVersion() >= kCullingModeVersion) {
    uint32_t mode = 0;
    stream.Read(mode);
    m_iCullingMode = static_cast<int32_t>(mode);
  }
}

void QXMultiBoundNode::LinkObject(NiStream& stream) {
  QXNiNode::LinkObject(stream);
  // Link IDs are consumed in the order LoadBinary read them, so the base class must take its own
  // first.
  m_spMultiBound = stream.GetObjectFromLinkIDAs<QXMultiBound>();
}

bool QXMultiBoundNode::RegisterStreamables(NiStream& stream) {
  if (!QXNiNode::RegisterStreamables(stream)) return false;
  if (m_spMultiBound) m_spMultiBound->RegisterStreamables(stream);
  return true;
}

void QXMultiBoundNode::SaveBinary(NiStream& stream) {
  QXNiNode::SaveBinary(stream);
  stream.SaveLinkID(m_spMultiBound);
  stream.Write(static_cast<uint32_t>(m_iCullingMode));
}

bool QXMultiBoundNode::IsEqual(NiObject* other) {
  if (!QXNiNode::IsEqual(other)) return false;
  auto* node = static_cast<QXMultiBoundNode*>(other);
  // Compares the link, not the contents: nodes match only if they share one multibound object or
  // both have none.
  return m_spMultiBound == node->m_spMultiBound;
}

void QXMultiBoundNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXNiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back("--- QXMultiBoundNode ---");
  strings->push_back(NiGetViewerString("cull mode", GetCullingModeName(m_iCullingMode)));
  if (QXMultiBoundShape* shape = GetShape()) shape->GetViewerStrings(strings);
}

void QXMultiBoundNode::CopyMembers(QXMultiBoundNode* clone, NiCloningProcess& process) {
  QXNiNode::CopyMembers(clone, process);
  // The clone gets a multibound of its own, so moving one node's shape does not move the other's.
  // The frame stamp is not copied and starts at 0.
  if (m_spMultiBound) clone->m_spMultiBound = static_cast<QXMultiBound*>(m_spMultiBound->CreateClone(process));
  clone->m_iCullingMode = m_iCullingMode;
}

NiObject* QXMultiBoundNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBoundNode;
  CopyMembers(clone, process);
  return clone;
}
