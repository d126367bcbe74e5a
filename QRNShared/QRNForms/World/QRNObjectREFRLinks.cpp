// A reference's links to other references: the enable-state parent loop
// check and the editor's lines from the reference's 3D to the references it
// points at (see QRNObjectREFR.h). UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstring>
#include <unordered_set>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

namespace {

// The root node of the reference's 3D, or null.
NiNode* RootNodeOf(const QRNObjectREFR& reference) {
  NiAVObject* node = reference.Get3D();
  return node != nullptr ? node->IsNode() : nullptr;
}

// Detaches every child of parent named name.
void RemoveNamedChildren(NiNode* parent, const char* name) {
  for (uint32_t i = parent->GetArrayCount(); i > 0; --i) {
    NiAVObject* child = parent->GetAt(i - 1);
    const char* childName = child != nullptr ? child->GetName().c_str() : nullptr;
    if (childName != nullptr && std::strcmp(childName, name) == 0) parent->DetachChildAt(i - 1);
  }
}

// A point of the world in the reference's local frame: the offset from the
// reference turned back by its rotation and divided by its scale.
NiPoint3 ToLocal(const QRNObjectREFR& reference, const QRNPoint3& world) {
  const QRNPoint3& at = reference.GetPosition();
  const NiPoint3 offset(world.x - at.x, world.y - at.y, world.z - at.z);
  const NiMatrix3 rotation = reference.GetRotationMatrix();
  NiPoint3 local;
  // The transpose of the rotation is its inverse.
  local.x = rotation.GetEntry(0, 0) * offset.x + rotation.GetEntry(1, 0) * offset.y + rotation.GetEntry(2, 0) * offset.z;
  local.y = rotation.GetEntry(0, 1) * offset.x + rotation.GetEntry(1, 1) * offset.y + rotation.GetEntry(2, 1) * offset.z;
  local.z = rotation.GetEntry(0, 2) * offset.x + rotation.GetEntry(1, 2) * offset.y + rotation.GetEntry(2, 2) * offset.z;
  const float scale = reference.GetScale();
  if (scale != 0.0f) local = NiPoint3(local.x / scale, local.y / scale, local.z / scale);
  return local;
}

// A named two-point line from the reference (its origin, ownColour) to
// other (farColour).
NiLines* MakeLine(const QRNObjectREFR& reference, const QRNObjectREFR& other, const char* name,
                  const NiColorA& farColour, const NiColorA& ownColour) {
  const NiPoint3 points[2] = {NiPoint3(0.0f, 0.0f, 0.0f), ToLocal(reference, other.GetPosition())};
  const NiColorA colours[2] = {ownColour, farColour};
  const uint8_t joined[2] = {1, 0};
  auto* line = new NiLines(2, points, colours, joined);
  line->SetName(name);
  return line;
}

QRNObjectREFR* Resolve(const ExtraRefHandle& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

}  // namespace

bool QRNObjectREFR::CheckEnableStateParentLoop() const {
  std::unordered_set<const QRNObjectREFR*> visited;
  for (const QRNObjectREFR* at = GetEnableStateParent(); at != nullptr; at = at->GetEnableStateParent()) {
    if (at == this) return false;
    // A loop that does not pass through this reference is not its loop.
    if (!visited.insert(at).second) return true;
  }
  return true;
}

void QRNObjectREFR::DrawSpawnContainerLine(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, "SpawnContLine");
  ExtraRefHandle handle;
  m_extraData->GetSpawnContainer(handle);
  const QRNObjectREFR* container = Resolve(handle);
  if (show && container != nullptr) {
    const NiColorA cyan(0.0f, 1.0f, 1.0f, 1.0f);
    root->AttachChild(MakeLine(*this, *container, "SpawnContLine", cyan, cyan), true);
  }
  root->Update(0.0f);
}

void QRNObjectREFR::DrawEnableLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, "EnableLine");
  if (show) {
    const NiColorA farColour(0.2f, 0.3f, 0.7f, 1.0f);
    const NiColorA ownColour(0.0f, 0.5f, 0.1f, 1.0f);
    auto* lines = new NiNode();
    lines->SetName("EnableLine");
    if (const QRNObjectREFR* parent = GetEnableStateParent()) {
      lines->AttachChild(MakeLine(*this, *parent, "EnableLine", farColour, ownColour), true);
    }
    if (const ExtraEnableStateChildren* children = m_extraData->GetEnableStateChildren()) {
      for (uint32_t value : children->GetHandles()) {
        ExtraRefHandle handle;
        handle.SetValue(value);
        if (const QRNObjectREFR* child = Resolve(handle)) {
          lines->AttachChild(MakeLine(*this, *child, "EnableLine", farColour, ownColour), true);
        }
      }
    }
    root->AttachChild(lines, true);
  }
  root->Update(0.0f);
}
