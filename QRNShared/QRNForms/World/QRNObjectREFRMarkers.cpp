// The geometry the editor draws on and around a reference: the selection
// box, the location ref type box and the sky posts. Each hangs under the
// reference's 3D root by name and is replaced, not stacked, when shown
// again. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRef3DData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXDebugGeometry.h"

namespace {

// Builds boxes and posts from a reference's bounds, radius and height above the land and attaches
// them to its root node. The location and sky shapes are found again by the names below: old ones
// are removed first, then the conditions for new ones are tested. The selection box is instead
// kept in the reference's extra data and reused while it exists. SetSelectionMarker also saves the
// starting position and switches the physics mode.
constexpr const char* kLocationRefTypeMarkerName = "LRTMarker";
constexpr const char* kSkyPostName = "SkyPost";
constexpr const char* kSkyPostRadiusName = "SkyPostRad";
constexpr float kPostWidth = 10.0f;

// The base object's bounds as two corners, recomputed from its model first.
void GetBaseBounds(const QRNObjectREFR* reference, NiPoint3& first, NiPoint3& second) {
  auto* base = dynamic_cast<QRNBoundObject*>(reference->GetBaseObject());
  if (base == nullptr) return;
  base->UpdateBoundsFromModel(reference->Get3D());
  first = NiPoint3(base->GetBound(0), base->GetBound(1), base->GetBound(2));
  second = NiPoint3(base->GetBound(3), base->GetBound(4), base->GetBound(5));
}

// A solid 10 x 10 column of length, centred at centreZ below the root (world
// units; the root's scale is undone so the length stays true).
void AttachPost(NiNode* root, const char* name, float length, float centreZ) {
  NiTriShape* post = CreateBoxGeometry(kPostWidth, kPostWidth, length, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), true);
  const float scale = root->GetScale() != 0.0f ? root->GetScale() : 1.0f;
  post->SetName(name);
  post->SetScale(1.0f / scale);
  // The root multiplies offsets as well as sizes: at root scale 2 a centre of -150 is stored as
  // -75 and lands at -150.
  post->SetTranslate(NiPoint3(0.0f, 0.0f, centreZ / scale));
  root->AttachChild(post, true);
}

}  // namespace

void QRNObjectREFR::SetSelectionMarker(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (m_baseObject == nullptr || root == nullptr) return;
  auto* extra = m_extraData->Find<ExtraEditorRef3DData>();
  if (show) {
    // The box is built only when none is held; showing it again reuses the node.
    if (extra == nullptr || extra->m_editorNode == nullptr) {
      NiPoint3 first;
      NiPoint3 second;
      if (const VLTPrimitive* primitive = m_extraData->GetPrimitive()) {
        const NiPoint3& bounds = primitive->GetBounds();
        // A primitive's bounds are half sizes around its origin: (64, 32, 16) spans -64 to 64 in
        // x.
        first = NiPoint3(-bounds.x, -bounds.y, -bounds.z);
        second = bounds;
      } else {
        GetBaseBounds(this, first, second);
      }
      BuildSelectionMarker(first, second);
    }
    NiAVObject* marker = GetSelectionMarker();
    // Attaches only when the box hangs elsewhere or nowhere, as after the reference got a new
    // root.
    if (marker != nullptr && marker->GetParent() != root) root->AttachChild(marker, true);
    root->Update(0.0f);
  } else {
    ReleaseSelectionMarker();
  }
  SaveStartingPosition(m_position);
  // While selected, the body is keyframed so that the simulation doesn't move it; deselecting
  // gives it back.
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
  // Centred over the bounds with its middle 20 above their top. For a top at 50 the box, 10 high,
  // reaches from 65 to 75.
  box->SetTranslate(NiPoint3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, high.z + 20.0f));
  root->AttachChild(box, true);
}

void QRNObjectREFR::ShowSkyPost(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, kSkyPostName);
  RemoveNamedChildren(root, kSkyPostRadiusName);
  // Posts need land to stand on, so interiors and references without a cell have none.
  if (!show || (GetFlags() & kFlagSkyPost) == 0 || m_parentCell == nullptr || m_parentCell->IsInterior()) return;
  const QRNObjectLAND* land = m_parentCell->GetLand();
  float landHeight = 0.0f;
  if (land == nullptr || !land->GetHeightAt(m_position, landHeight)) return;
  const float height = m_position.z - landHeight;
  // At or below the ground there is nothing to span.
  if (height <= 0.0f) return;
  const float radius = GetRadius();
  // This post spans the radius above and below the reference.
  AttachPost(root, kSkyPostRadiusName, 2.0f * radius, 0.0f);
  // The second post fills the rest down to the land. At height 1000 and radius 200 it is 800 long
  // and centred at -600, so it runs from -200 to -1000. Within the radius the first post already
  // reaches the ground.
  if (height > radius) AttachPost(root, kSkyPostName, height - radius, -(radius + height) * 0.5f);
}
