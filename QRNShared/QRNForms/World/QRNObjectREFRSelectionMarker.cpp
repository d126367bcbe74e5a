// The box drawn around a selected or edited reference (see QRNObjectREFR.h).

#include <algorithm>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRef3DData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/QXNiLinesConstructor.h"

// Draws a wire box between two corners, with three crossed lines at the origin, and keeps it on
// the reference as an editor node. The build, get and release methods share the node pointer in
// ExtraEditorRef3DData. While that pointer is set, a further build returns the same node and
// ignores the corners passed, so a box of another size needs a release first.
void QRNObjectREFR::BuildBoundsLines(QXNiLinesConstructor& lines, const NiPoint3& first, const NiPoint3& second,
                                     const NiColorA* colour) {
  const NiPoint3& a = first;
  const NiPoint3& b = second;
  auto edge = [&](const NiPoint3& from, const NiPoint3& to, NiColorA tint) {
    if (colour != nullptr) {
      lines.AddLine(from, to, *colour, *colour);
      return;
    }
    // Only alpha drops along the line, so the fade shows because the node has alpha blending
    // switched on.
    NiColorA faded = tint;
    faded.a = 0.0f;
    lines.AddLine(from, to, tint, faded);
  };
  const NiColorA red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
  // Each group fixes two axes and runs along the third. Corners (0, 0, 0) and (2, 4, 6) give four
  // red lines from x 0 to 2, at y 0 or 4 and z 0 or 6.
  for (float y : {a.y, b.y}) {
    for (float z : {a.z, b.z}) edge({a.x, y, z}, {b.x, y, z}, red);
  }
  for (float x : {a.x, b.x}) {
    for (float z : {a.z, b.z}) edge({x, a.y, z}, {x, b.y, z}, green);
  }
  for (float x : {a.x, b.x}) {
    for (float y : {a.y, b.y}) edge({x, y, a.z}, {x, y, b.z}, blue);
  }
  // The cross reaches 10 units each way, or less in a thin box: sides of 100, 60 and 4 give h = 4.
  const float h = std::min({10.0f, b.x - a.x, b.y - a.y, b.z - a.z});
  const NiColorA yellow = colour != nullptr ? *colour : NiColorA(1, 1, 0, 1);
  lines.AddLine({-h, 0, 0}, {h, 0, 0}, yellow, yellow);
  lines.AddLine({0, -h, 0}, {0, h, 0}, yellow, yellow);
  lines.AddLine({0, 0, -h}, {0, 0, h}, yellow, yellow);
}

NiAVObject* QRNObjectREFR::BuildSelectionMarker(const NiPoint3& first, const NiPoint3& second) {
  if (GetBoundBaseObject() == nullptr) return nullptr;
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (extra == nullptr) extra = static_cast<ExtraEditorRef3DData*>(m_extraData->AddExtra(new ExtraEditorRef3DData()));
  if (extra->m_editorNode != nullptr) return extra->m_editorNode;
  NiPointer<NiNode> node = CreateSelectionMarkerNode(first, second);
  extra->m_editorNode = node;
  return node;
}

NiPointer<NiNode> QRNObjectREFR::CreateSelectionMarkerNode(const NiPoint3& first, const NiPoint3& second) {
  QRNBoundObject* base = GetBoundBaseObject();
  if (base == nullptr) return nullptr;
  NiPoint3 low = first;
  NiPoint3 high = second;
  // Without a primitive, the marker's own half extents replace the corners passed: (8, 4, 2) gives
  // a box from (-8, -4, -2) to (8, 4, 2).
  if (MultiBoundMarkerData::IsMultiBoundMarker(this) && m_extraData->GetPrimitive() == nullptr) {
    const NiPoint3 half = MultiBoundMarkerData::GetMultiBoundHalfExtents(this);
    low = {-half.x, -half.y, -half.z};
    high = half;
  }
  const NiPoint3 zero(0, 0, 0);
  // Two zero corners mean that no size was given, so the base's bounds are refreshed from the
  // current 3D and used.
  if (low == zero && high == zero) {
    base->UpdateBoundsFromModel(Get3D());
    low = {float(base->GetBound(0)), float(base->GetBound(1)), float(base->GetBound(2))};
    high = {float(base->GetBound(3)), float(base->GetBound(4)), float(base->GetBound(5))};
  }
  NiPointer<NiNode> node = new NiNode();
  QXString path;
  base->GetModelPath(path);
  node->SetName(path.c_str());
  auto* alpha = new NiAlphaProperty();
  alpha->SetAlphaBlending(true);
  node->AttachProperty(alpha);
  {
    QXNiLinesConstructor lines(node);
    BuildBoundsLines(lines, low, high, nullptr);
    // The lines get the effect shader and the node is prepared for drawing.
    lines.Flush(true);
  }
  return node;
}

NiAVObject* QRNObjectREFR::GetSelectionMarker() const {
  const auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  return extra != nullptr ? static_cast<NiAVObject*>(extra->m_editorNode) : nullptr;
}

void QRNObjectREFR::ReleaseSelectionMarker() {
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (extra == nullptr || extra->m_editorNode == nullptr) return;
  // This pointer keeps the marker alive while its parent and the extra data let go of it.
  NiPointer<NiAVObject> marker = extra->m_editorNode;
  if (marker->GetParent() != nullptr) marker->GetParent()->DetachChild(marker);
  extra->m_editorNode = nullptr;
}
