// Starting a loaded 3D's own controllers when no behaviour graph drives it:
// idles play, open-close bases pose their open state, other models pose
// their first sequence; controllers aimed at the root and skinned geometry
// ordered before its bones are mended (see QRNObjectREFR.h). UI thread.

#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// The base's record name and model path, for the ANIMATION warnings.
struct ModelNames {
  explicit ModelNames(const QRNForm* base) {
    if (base == nullptr) return;
    record = base->GetSignatureText();
    base->GetModelPath(path);
  }
  const char* Record() const { return record != nullptr ? record : ""; }
  const char* Path() const { return path.c_str() != nullptr ? path.c_str() : ""; }
  const char* record = nullptr;
  QXString path;
};

// Plays sequence once at time 0 with the manager running, then stops it:
// its first frame is left on the 3D.
void PoseFirstFrame(NiAVObject* node, NiControllerManager* manager, NiControllerSequence* sequence) {
  const bool wasActive = manager->GetActive();
  manager->SetActive(true);
  sequence->Deactivate();
  sequence->Activate(0, 1.0f);
  node->Update(sequence->GetBeginKeyTime());
  sequence->Deactivate();
  manager->SetActive(wasActive);
}

// Skinned geometry with bones, or a node whose first child is such geometry
// (not bound to that node alone); that geometry, else null.
NiGeometry* SkinnedChild(NiAVObject* child) {
  auto bonedGeometry = [](NiAVObject* object, NiAVObject* owner) -> NiGeometry* {
    NiGeometry* geometry = object != nullptr ? object->IsGeometry() : nullptr;
    NiSkinInstance* skin = geometry != nullptr ? geometry->GetSkinInstance() : nullptr;
    if (skin == nullptr || skin->GetBoneCount() == 0) return nullptr;
    if (owner != nullptr && skin->GetBoneCount() == 1 && skin->GetBone(0) == owner) return nullptr;
    return geometry;
  };
  if (NiGeometry* geometry = bonedGeometry(child, nullptr)) return geometry;
  NiNode* node = child != nullptr ? child->IsNode() : nullptr;
  return node != nullptr && node->GetArrayCount() > 0 ? bonedGeometry(node->GetAt(0), node) : nullptr;
}

template <typename Visit>
void ForEachObject(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  visit(object);
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachObject(node->GetAt(i), visit);
  }
}

}  // namespace

float QRNObjectREFR::RandomControllerPhase() {
  return float(GetSharedRandomNumberGenerator().GetRandom(1000)) / 100.0f;
}

void QRNObjectREFR::SetControllerPhase(NiAVObject* node, float time) {
  ForEachObject(node, [time](NiAVObject* object) {
    for (NiTimeController* controller = object->GetControllers(); controller != nullptr;
         controller = controller->GetNext()) {
      controller->m_fStartTime = time;
    }
  });
}

void QRNObjectREFR::RemoveRootControllers(NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  if (root == nullptr) return;
  bool removed = false;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    ForEachObject(root->GetAt(i), [root, &removed](NiAVObject* object) {
      std::vector<NiTimeController*> aimed;
      for (NiTimeController* controller = object->GetControllers(); controller != nullptr;
           controller = controller->GetNext()) {
        if (controller->GetTarget() == root) aimed.push_back(controller);
      }
      for (NiTimeController* controller : aimed) object->RemoveController(controller);
      removed = removed || !aimed.empty();
    });
  }
  if (removed) {
    const ModelNames names(m_baseObject);
    ReportWarning(WarningCategory::Animation, "%s '%s' has a controller that targets the root 3D.", names.Record(),
                  names.Path());
  }
}

bool QRNObjectREFR::CheckSkinning(NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  if (root == nullptr) return true;
  const char* name = root->GetName().c_str() != nullptr && root->GetName().c_str()[0] != '\0' ? root->GetName().c_str()
                                                                                              : "NULL... (sorry)";
  // The index of root's child that holds object (root's own children included), or -1.
  auto holdingIndex = [root](NiAVObject* object) -> int {
    while (object != nullptr && object->GetParent() != root) object = object->GetParent();
    for (uint32_t i = 0; object != nullptr && i < root->GetArrayCount(); ++i) {
      if (root->GetAt(i) == object) return int(i);
    }
    return -1;
  };
  bool moved = false;
  bool strips = false;
  // Each child once, in its first order: one whose bones a later child holds goes behind every child.
  std::vector<NiAVObjectPtr> children;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) children.emplace_back(root->GetAt(i));
  for (const NiAVObjectPtr& child : children) {
    NiGeometry* geometry = SkinnedChild(child);
    if (geometry == nullptr) continue;
    NiSkinInstance* skin = geometry->GetSkinInstance();
    const int at = holdingIndex(child);
    bool beforeBone = false;
    for (uint32_t b = 0; b < skin->GetBoneCount() && !beforeBone; ++b) beforeBone = holdingIndex(skin->GetBone(b)) > at;
    if (!beforeBone) continue;
    root->DetachChild(child);
    root->AttachChild(child);
    moved = true;
    strips = strips || NiDynamicCast<NiTriStrips>(static_cast<NiAVObject*>(geometry)) != nullptr;
  }
  if (moved) {
    ReportWarning(WarningCategory::Animation, "Skinned Scenegraph Issue %s : had to rearrange skinned geometry after bones.",
                  name);
  }
  if (strips) ReportWarning(WarningCategory::Animation, "Skinned TriStrip Issue %s : Please re-export with latest exporter.", name);
  return !moved;
}

bool QRNObjectREFR::InitAnimation3D(NiAVObject* node) {
  if (node == nullptr) return false;
  NiControllerManager* manager = FindControllerManager(node);
  // Without a manager the controllers simply start.
  if (manager == nullptr) {
    node->Update(0.0f);
    return true;
  }
  RemoveRootControllers(node);
  const ModelNames names(m_baseObject);
  if (manager->IsCumulative()) {
    ReportWarning(WarningCategory::Animation, "%s '%s' is cumulative. This is not allowed. Re-export to correct this problem.",
                  names.Record(), names.Path());
  }
  // An open-close base shows its open state: the end of "Open" is the first frame of "Close".
  bool openStateSet = false;
  if (GetFormAsOpenCloseForm(m_baseObject) != nullptr) {
    const bool open = HasActionFlag(kActionOpenByDefault);
    NiControllerSequence* pose = FindControllerSequence(manager, open ? "Close" : "Open");
    if (pose != nullptr && FindControllerSequence(manager, open ? "Open" : "Close") != nullptr) {
      PoseFirstFrame(node, manager, pose);
      openStateSet = true;
    }
  }
  // The idles play from the start (with the base's random phase).
  NiControllerSequence* idle = FindControllerSequence(manager, "Idle");
  NiControllerSequence* specialIdle = FindControllerSequence(manager, "SpecialIdle");
  if (idle != nullptr) {
    if (idle->GetCycleType() != NiTimeController::LOOP) {
      ReportWarning(WarningCategory::Animation, "Idle animation must be looping '%s'.", names.Path());
    } else {
      manager->ActivateSequence(idle->GetName(), 0, 1.0f);
    }
  }
  if (specialIdle != nullptr) manager->ActivateSequence(specialIdle->GetName(), 0, 1.0f);
  if (idle != nullptr || specialIdle != nullptr) {
    const float time = m_baseObject != nullptr && m_baseObject->IsFlagBit16Set() ? RandomControllerPhase() : 0.0f;
    node->Update(time);
  }
  // Otherwise the first sequence poses its start.
  if (idle == nullptr && specialIdle == nullptr && !openStateSet && manager->GetSequenceCount() > 0) {
    if (NiControllerSequence* first = manager->GetSequenceAt(0); first != nullptr && !first->IsActive()) {
      PoseFirstFrame(node, manager, first);
    }
  }
  return true;
}

void QRNObjectREFR::Finish3D(NiAVObject* node) {
  if (node == nullptr || HasNPCBase()) return;
  if (auto* weapon = dynamic_cast<QRNObjectWEAP*>(m_baseObject);
      weapon != nullptr && weapon->GetAnimationType() == QRNObjectWEAP::kStaff) {
    return;
  }
  InitAnimation3D(node);
}
