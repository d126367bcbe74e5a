// The geometry the editor draws on and around a reference: the selection
// box, the location ref type box and the sky posts. Each hangs under the
// reference's 3D root by name and is replaced, not stacked, when shown
// again. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/Actors/VLTKeyword.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRef3DData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"

namespace {

constexpr const char* kLocationRefTypeMarkerName = "LRTMarker";
constexpr const char* kSkyPostName = "SkyPost";
constexpr const char* kSkyPostRadiusName = "SkyPostRad";
constexpr uint32_t kFlagSkyPost = 0x2000;
constexpr float kPostWidth = 10.0f;
// Blending on, source alpha (6) over inverse source alpha (7).
constexpr uint16_t kSelectionAlphaFlags = 1 | (6 << 1) | (7 << 5);

bool IsBoundMarker(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && (base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
                             base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
}

// The base object's bounds as two corners, recomputed from its model first.
void GetBaseBounds(const QRNObjectREFR* reference, NiPoint3& first, NiPoint3& second) {
  auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject());
  if (base == nullptr) return;
  base->UpdateBoundsFromModel(reference->Get3D());
  first = NiPoint3(base->GetBound(0), base->GetBound(1), base->GetBound(2));
  second = NiPoint3(base->GetBound(3), base->GetBound(4), base->GetBound(5));
}

bool IsZero(const NiPoint3& point) { return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f; }

// The 12 box edges (X red, Y green, Z blue, alpha 1 at the first corner and
// 0 at the second) and a yellow axis cross of half length min(10, sizes):
// 30 points in 15 separate lines. A colour given paints all of them.
NiLines* BuildBoundsLines(const NiPoint3& low, const NiPoint3& high, const NiColorA* colour) {
  NiPoint3 points[30];
  NiColorA colours[30];
  uint8_t joined[30];
  uint32_t count = 0;
  const auto add = [&](const NiPoint3& a, const NiPoint3& b, const NiColorA& rgb) {
    points[count] = a;
    colours[count] = NiColorA(rgb.r, rgb.g, rgb.b, 1.0f);
    joined[count++] = 1;
    points[count] = b;
    colours[count] = NiColorA(rgb.r, rgb.g, rgb.b, 0.0f);
    joined[count++] = 0;
  };
  const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
  const NiColorA green(0.0f, 1.0f, 0.0f, 1.0f);
  const NiColorA blue(0.0f, 0.0f, 1.0f, 1.0f);
  for (float y : {low.y, high.y}) {
    for (float z : {low.z, high.z}) add(NiPoint3(low.x, y, z), NiPoint3(high.x, y, z), red);
  }
  for (float x : {low.x, high.x}) {
    for (float z : {low.z, high.z}) add(NiPoint3(x, low.y, z), NiPoint3(x, high.y, z), green);
  }
  for (float x : {low.x, high.x}) {
    for (float y : {low.y, high.y}) add(NiPoint3(x, y, low.z), NiPoint3(x, y, high.z), blue);
  }
  const float half = std::min({10.0f, high.x - low.x, high.y - low.y, high.z - low.z});
  const NiColorA yellow(1.0f, 1.0f, 0.0f, 1.0f);
  const NiPoint3 axes[3] = {NiPoint3(half, 0.0f, 0.0f), NiPoint3(0.0f, half, 0.0f), NiPoint3(0.0f, 0.0f, half)};
  for (const NiPoint3& axis : axes) {
    points[count] = NiPoint3(-axis.x, -axis.y, -axis.z);
    colours[count] = yellow;
    joined[count++] = 1;
    points[count] = axis;
    colours[count] = yellow;
    joined[count++] = 0;
  }
  if (colour != nullptr) std::fill(std::begin(colours), std::end(colours), *colour);
  return new NiLines(uint16_t(count), points, colours, joined);
}

// A solid 10 x 10 column of length, centred at centreZ below the root (world
// units; the root's scale is undone so the length stays true).
void AttachPost(NiNode* root, const char* name, float length, float centreZ) {
  NiTriShape* post = CreateBoxGeometry(kPostWidth, kPostWidth, length, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), true);
  const float scale = root->GetScale() != 0.0f ? root->GetScale() : 1.0f;
  post->SetName(name);
  post->SetScale(1.0f / scale);
  post->SetTranslate(NiPoint3(0.0f, 0.0f, centreZ / scale));
  root->AttachChild(post, true);
}

}  // namespace

void QRNObjectREFR::BuildSelectionMarker(const NiPoint3& first, const NiPoint3& second) {
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (extra == nullptr) extra = static_cast<ExtraEditorRef3DData*>(m_extraData->AddExtra(new ExtraEditorRef3DData()));
  if (extra->m_editorNode != nullptr) return;
  NiPoint3 low = first;
  NiPoint3 high = second;
  if (IsBoundMarker(this) && m_extraData->GetPrimitive() == nullptr) {
    if (const NiPoint3* half = GetMultiBoundHalfExtents()) {
      low = NiPoint3(-half->x, -half->y, -half->z);
      high = *half;
    }
  }
  if (IsZero(low) && IsZero(high)) GetBaseBounds(this, low, high);
  NiLines* lines = BuildBoundsLines(low, high, nullptr);
  QXString modelPath;
  if (m_baseObject != nullptr) m_baseObject->GetModelPath(modelPath);
  lines->SetName(modelPath.c_str() != nullptr ? modelPath.c_str() : "");
  auto* alpha = new NiAlphaProperty();
  alpha->SetFlags(kSelectionAlphaFlags);
  lines->AttachProperty(alpha);
  QXEffectShaderStep::Apply(lines);
  extra->m_editorNode = lines;
}

void QRNObjectREFR::SetSelectionMarker(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (m_baseObject == nullptr || root == nullptr) return;
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (show) {
    if (extra == nullptr || extra->m_editorNode == nullptr) {
      NiPoint3 first;
      NiPoint3 second;
      if (const VLTPrimitive* primitive = m_extraData->GetPrimitive()) {
        const NiPoint3& bounds = primitive->GetBounds();
        first = NiPoint3(-bounds.x, -bounds.y, -bounds.z);
        second = bounds;
      } else {
        GetBaseBounds(this, first, second);
      }
      BuildSelectionMarker(first, second);
      extra = m_extraData->Find<ExtraEditorRef3DData>();
    }
    NiAVObject* marker = extra->m_editorNode;
    if (marker != nullptr && marker->GetParent() != root) root->AttachChild(marker, true);
    root->Update(0.0f);
  } else if (extra != nullptr && extra->m_editorNode != nullptr) {
    NiAVObject* marker = extra->m_editorNode;
    if (marker->GetParent() != nullptr) marker->GetParent()->DetachChild(marker);
    extra->m_editorNode = nullptr;
  }
  SaveStartingPosition(m_position);
  if (IsPhysicsSimulationOn()) SetPhysicsKeyframed(show);
}

void QRNObjectREFR::ShowLocationRefTypeMarker(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, kLocationRefTypeMarkerName);
  auto* type = dynamic_cast<VLTKeyword*>(m_extraData->GetLocationRefType());
  if (!show || type == nullptr) return;
  float rgba[4];
  type->GetMarkerColor(rgba);
  NiTriShape* box = CreateBoxGeometry(20.0f, 20.0f, 10.0f, NiColorA(rgba[0], rgba[1], rgba[2], rgba[3]), true);
  box->SetName(kLocationRefTypeMarkerName);
  NiPoint3 low;
  NiPoint3 high;
  GetBaseBounds(this, low, high);
  box->SetTranslate(NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, high.z + 20.0f));
  root->AttachChild(box, true);
}

void QRNObjectREFR::ShowSkyPost(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, kSkyPostName);
  RemoveNamedChildren(root, kSkyPostRadiusName);
  if (!show || (GetFlags() & kFlagSkyPost) == 0 || m_parentCell == nullptr || m_parentCell->IsInterior()) return;
  const QRNObjectLAND* land = m_parentCell->GetLand();
  float landHeight = 0.0f;
  if (land == nullptr || !land->GetHeightAt(m_position, landHeight)) return;
  const float height = m_position.z - landHeight;
  if (height <= 0.0f) return;
  const float radius = GetRadius();
  AttachPost(root, kSkyPostRadiusName, 2.0f * radius, 0.0f);
  if (height > radius) AttachPost(root, kSkyPostName, height - radius, -(radius + height) * 0.5f);
}
