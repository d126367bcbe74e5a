// A reference's add-on nodes: the value-node markers of its 3D that name an
// add-on node form get that form's model attached under them, master
// particle markers are held culled until their cell attaches, and the
// attached models go again with the 3D (see QRNObjectREFR.h). UI thread.

#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXXFlags.h"

namespace {

// The add-on node form a marker names, or null.
VLTAddonNode* AddonOf(const QXValueNode* marker) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  return handler != nullptr && marker->GetValue() >= 0 ? handler->GetAddonNode(uint32_t(marker->GetValue())) : nullptr;
}

bool HasModel(const VLTAddonNode* addon) {
  const char* path = addon->GetModelPathText();
  return path != nullptr && path[0] != '\0';
}

bool IsMaster(const VLTAddonNode* addon) {
  return (addon->GetNodeFlags() & VLTAddonNode::kFlagMasterParticleSystem) != 0;
}

// A model root's name ("BASE " from the model database) or a built 3D's ("CLONE ", "COPY ").
bool IsAttachedModelName(const char* name) {
  if (name == nullptr) return false;
  for (const char* prefix : {"BASE", "CLONE ", "COPY "}) {
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

// Visits every marker of the subtree; visit answers whether to go below it.
template <typename Visit>
void ForEachMarker(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  if (auto* marker = NiDynamicCast<QXValueNode>(object); marker != nullptr && !visit(marker)) return;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachMarker(node->GetAt(i), visit);
  }
}

}  // namespace

bool QRNObjectREFR::HasAddonNodes(NiAVObject* node) {
  QXXFlags* flags = QXXFlags::FindIn(node);
  return flags != nullptr && (flags->GetFlags() & QXXFlags::ADDON) != 0;
}

bool QRNObjectREFR::AttachAddonNodeModels(NiAVObject* node) {
  bool attached = false;
  ForEachMarker(node, [this, &attached](QXValueNode* marker) {
    // A model attached before goes first.
    for (uint32_t i = marker->GetArrayCount(); i > 0; --i) {
      NiAVObject* child = marker->GetAt(i - 1);
      const char* name = child != nullptr ? child->GetName().c_str() : nullptr;
      if (IsAttachedModelName(name)) marker->DetachChildAt(i - 1);
    }
    VLTAddonNode* addon = AddonOf(marker);
    if (addon == nullptr || !HasModel(addon) || IsMaster(addon)) return true;
    NiPointer<NiAVObject> model = addon->Create3D(this);
    if (model == nullptr) return true;
    SetControllerPhase(model, RandomControllerPhase());
    marker->AttachChild(model, true);
    // The attached model animates: the marker updates selectively, not as a rigid node.
    NiAVObject* object = marker;
    object->SetFlags((object->GetFlags() | NiAVObject::SELECTIVE_UPDATE_MASK) & ~NiAVObject::SELECTIVE_UPDATE_RIGID_MASK);
    attached = true;
    return false;
  });
  return attached;
}

void QRNObjectREFR::MarkAddonNodes(NiAVObject* node) {
  ForEachMarker(node, [](QXValueNode* marker) {
    VLTAddonNode* addon = AddonOf(marker);
    if (addon != nullptr && IsMaster(addon)) marker->SetAppCulled(true);
    return true;
  });
}

void QRNObjectREFR::AttachAddonNodeEffects(NiAVObject* node) {
  ForEachMarker(node, [](QXValueNode* marker) {
    VLTAddonNode* addon = AddonOf(marker);
    if (addon != nullptr && IsMaster(addon)) marker->SetAppCulled(false);
    return !marker->GetAppCulled();
  });
}

void QRNObjectREFR::DetachAddonNodes(NiAVObject* node) {
  phxWorld* world = nullptr;
  if (m_parentCell != nullptr) {
    world = m_parentCell->IsInterior() ? m_parentCell->GetPhysicsWorld()
                                       : static_cast<phxWorld*>(QRNObjectCELL::GetExteriorPhysicsWorld());
  }
  ForEachMarker(node, [this, world](QXValueNode* marker) {
    if (world != nullptr) world->RemoveNodeCollision(marker);
    VLTAddonNode* addon = AddonOf(marker);
    if (addon != nullptr && HasModel(addon) && marker->GetArrayCount() > 0) {
      addon->RemoveReference(this);
      for (uint32_t i = marker->GetArrayCount(); i > 0; --i) marker->DetachChildAt(i - 1);
    }
    return false;
  });
}
