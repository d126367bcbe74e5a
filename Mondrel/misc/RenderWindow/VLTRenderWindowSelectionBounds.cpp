// The four measures of a selection: centre, radius, half extents and the
// oriented box. Each walks the list from its first entry; a handle that no
// longer resolves is passed over and stays listed.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

float SelectionBoundsLength(const NiPoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float SelectionBoundsAxis(const NiPoint3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// For a pure rotation the transpose is the inverse, which is how ComputeExtents uses it. It would
// not hold for a matrix that also carries scale.
NiMatrix3 SelectionBoundsTranspose(const NiMatrix3& m) {
  NiMatrix3 t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.SetEntry(r, c, m.GetEntry(c, r));
  return t;
}

}  // namespace

bool VLTRenderWindowSelection::GetPositionBox(NiPoint3& low, NiPoint3& high) const {
  bool any = false;
  for (uint32_t value : m_handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
    if (!reference) continue;
    const QRNPoint3& p = reference->GetPosition();
    // The first live position starts the box. Starting from zero would pull the world origin in:
    // positions at x = 100 and x = 300 would give 0 to 300 and not 100 to 300.
    if (!any) {
      low = high = NiPoint3(p.x, p.y, p.z);
      any = true;
      continue;
    }
    low = NiPoint3(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
    high = NiPoint3(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
  }
  return any;
}

void VLTRenderWindowSelection::ComputeCentre() {
  // The zeros count, because GetPositionBox leaves its outputs untouched when no reference is
  // live; the centre then becomes the origin.
  NiPoint3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
  GetPositionBox(low, high);
  // This is the middle of the box and not the average: positions at x = 0, 0 and 12 give 6, not 4.
  m_centre = (low + high) * 0.5f;
}

// Measures from m_centre, so ComputeCentre must have run for the same list. With no live reference
// the radius stays 0.
void VLTRenderWindowSelection::ComputeRadius() {
  m_radius = 0.0f;
  for (uint32_t value : m_handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
    if (!reference) continue;
    // The link lines would widen the 3D's bound: measured without them.
    NiAVObject* node = reference->Get3D();
    reference->RedrawLinkLines(false);
    // The world bound is refreshed only by an update, so one is needed after the lines are taken
    // off and before the bound is read. The second update, at the end of the loop, brings the
    // lines back into the bound.
    if (node != nullptr) node->Update(0.0f);
    const QRNPoint3& p = reference->GetPosition();
    const float d = SelectionBoundsLength(NiPoint3(p.x, p.y, p.z) - m_centre);
    float r = d;
    if (node != nullptr) {
      // The reference farthest out need not decide the result: one 30 units away with a bound
      // radius of 12 gives 42 and beats one 40 away with a radius of 1.
      r += node->GetWorldBound().GetRadius();
    } else {
      NiPoint3 low, high;
      reference->GetBoundMin(low);
      reference->GetBoundMax(high);
      // Half the diagonal stands in for the missing bound radius: a box of 6 by 8 by 0 has a
      // diagonal of 10 and adds 5.
      r += SelectionBoundsLength(high - low) * 0.5f;
    }
    m_radius = std::max(m_radius, r);
    reference->RedrawLinkLines(true);
    if (node != nullptr) node->Update(0.0f);
  }
}

// Also relies on a current m_centre, but RecomputeBounds does not call it, so a caller that needs
// this measure must ask for it after the centre is set.
void VLTRenderWindowSelection::ComputeHalfExtents() {
  NiPoint3 h(0.0f, 0.0f, 0.0f);
  for (uint32_t value : m_handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
    if (!reference) continue;
    NiAVObject* node = reference->Get3D();
    if (node == nullptr) {
      ReportWarning(WarningCategory::Default, "Trying to calculate half-extents for reference without 3D.");
      continue;
    }
    const NiPoint3& b = node->GetWorldBound().GetCenter();
    const float r = node->GetWorldBound().GetRadius();
    // Each axis is taken by itself: a sphere centred 40 units from the centre along x with radius
    // 15 reaches 55 on that axis. The result is therefore symmetric about m_centre and can be
    // larger than the tightest box.
    h.x = std::max(h.x, std::fabs(b.x - m_centre.x) + r);
    h.y = std::max(h.y, std::fabs(b.y - m_centre.y) + r);
    h.z = std::max(h.z, std::fabs(b.z - m_centre.z) + r);
  }
  m_halfExtents = h;
}

void VLTRenderWindowSelection::ComputeExtents() {
  // 1. The corners of every 3D's base-object bound box, in world space.
  std::vector<NiPoint3> points;
  for (uint32_t value : m_handles) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(Handle(value));
    if (!reference) continue;
    NiAVObject* node = reference->Get3D();
    if (node == nullptr) {
      ReportWarning(WarningCategory::Default, "Trying to calculate extents for reference without 3D.");
      continue;
    }
    const QRNBoundObject* base = reference->GetBoundBaseObject();
    NiPoint3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
    // Without a base object both corners stay at zero, and all eight points fall on the node's own
    // origin.
    if (base != nullptr) {
      low = NiPoint3(base->GetBound(0), base->GetBound(1), base->GetBound(2));
      high = NiPoint3(base->GetBound(3), base->GetBound(4), base->GetBound(5));
    }
    for (uint32_t corner = 0; corner < 8; ++corner) {
      // The bits of the corner number choose low or high for each axis: corner 5 is binary 101 and
      // takes high x, low y and high z.
      const NiPoint3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
      points.push_back(node->GetWorldTransform() * local);
    }
  }
  // 2. and 3. Turned into the first reference's frame.
  NiMatrix3 frame;
  frame.MakeIdentity();
  if (!m_handles.empty()) {
    QXHandleRefPointer<QRNObjectREFR> first = MakeReferencePointerFromConstHandle(Handle(m_handles.front()));
    // If the first handle no longer resolves, the frame stays the identity and the box lies along
    // the world's axes.
    if (first) frame = first->GetRotationMatrix();
  }
  const NiMatrix3 inverse = SelectionBoundsTranspose(frame);
  // 4. and 5.
  NiPoint3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < points.size(); ++i) {
    // In the first reference's frame a plain minimum and maximum per axis gives a box turned with
    // that reference, which fits a rotated group more closely than a box along the world's axes.
    const NiPoint3 p = inverse * points[i];
    if (i == 0) {
      low = high = p;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      const float c = SelectionBoundsAxis(p, axis);
      // References to the members of low and high, so the assignments below change the box itself.
      float& lowAxis = axis == 0 ? low.x : axis == 1 ? low.y : low.z;
      float& highAxis = axis == 0 ? high.x : axis == 1 ? high.y : high.z;
      lowAxis = std::min(lowAxis, c);
      highAxis = std::max(highAxis, c);
    }
  }
  // These are full side lengths, unlike m_halfExtents. With no points both corners are zero, and
  // so are both results.
  m_extents = high - low;
  // The corners are still in the first reference's frame; turning them back puts the centre in
  // world space.
  m_extentsCentre = (frame * low + frame * high) * 0.5f;
}
