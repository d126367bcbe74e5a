// The NPC's part in its references' 3D: the levelled-template marker, the
// biped object and the skeleton root of a placed NPC, and its FaceGen head
// under that root. UI thread.

#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include <cstdio>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraBiped.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXMain/MessageHandler.h"

NiPointer<NiAVObject> QRNNPC::Create3D(QRNObjectREFR* reference) {
  const float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  if (HasLeveledTemplate()) {
    // The list stands for the NPC: its own model when it has one, else the creature marker.
    uint16_t flags = 0xFFFF;
    auto* list = dynamic_cast<QRNLevCharacter*>(QRNActorBaseData::GetNonNPCTemplate(this, &flags));
    const char* model = list != nullptr ? list->GetModelPath() : "";
    NiPointer<NiNode> marker;
    if (model != nullptr && model[0] != '\0') marker = CreateMarker3D(nullptr, model, scale);
    if (marker == nullptr) marker = CreateMarker3D(nullptr, "marker_creature.nif", scale);
    return NiPointer<NiAVObject>(static_cast<NiAVObject*>(marker));
  }
  if (reference == nullptr) return nullptr;
  ExtraDataList& extras = reference->GetExtraDataList();
  if (!*extras.GetBiped()) extras.SetBiped(BipedAnimPtr(new BipedAnim()));
  NiPointer<NiAVObject> root = Clone3D(reference, false);
  if (root == nullptr) return nullptr;
  const QXFixedString& rootName = FixedStrings::GetSingleton().Get(FixedStrings::kNPCRoot);
  if (root->GetObjectByName(NiFixedString(rootName.c_str())) == nullptr) {
    ReportWarning(WarningCategory::Models, "Could not find root bone to init root for BipedAnim on '%s' (%08X)",
                  reference->GetFormEditorID(), reference->GetFormID());
  }
  root->UpdateWorldData();
  AttachFaceGenHead(reference, root);
  return root;
}

bool QRNNPC::AttachFaceGenHead(QRNObjectREFR* reference, NiAVObject* root) {
  // The race builds the head from the NPC's face; it joins the skeleton's root
  // and its skin binds to the skeleton's bones ("NPC Head [Head]" and the rest).
  (void)reference;
  auto* skeleton = NiDynamicCast<NiNode>(root);
  auto* race = dynamic_cast<QRNRace*>(GetRace());
  NiPointer<NiNode> head;
  if (skeleton == nullptr || race == nullptr || !race->BuildFaceGenHead(head, this, true, false) || head == nullptr ||
      head->GetChildCount() == 0) {
    return false;
  }
  skeleton->AttachChild(head);
  if (auto* face = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(head))) face->BindSkinToBones(skeleton, true);
  return true;
}

void QRNNPC::GetRaceModelPath(QXString& out) const {
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  out = race != nullptr ? race->GetSkeletonModelPath(IsFemale() ? 1 : 0) : "";
}

void QRNNPC::GetModelPathForReference(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  QXString path;
  GetRaceModelPath(path);
  if (path.c_str() == nullptr || path.c_str()[0] == '\0') {
    QRNActorBase::GetModelPathForReference(reference, out);
    return;
  }
  std::snprintf(out, kPathSize, "%s", path.c_str());
}
