// The race's part in building an NPC's FaceGen head. UI thread.

#include <memory>
#include <vector>

#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceDialogState.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/misc/FixedStrings.h"

bool QRNRace::BuildFaceGenHead(NiPointer<NiNode>& holder, QRNNPC* npc, bool textures, bool attachFlag) {
  if ((GetRaceFlags() & kFlagFaceGenHead) == 0) return false;
  // 2. A race alone builds the head of a temporary NPC of its own, of the sex the race dialog shows.
  std::unique_ptr<QRNNPC> temporary;
  if (npc == nullptr) {
    temporary = std::make_unique<QRNNPC>();
    temporary->MakeTemporary();
    temporary->SetRace(this);
    temporary->SetFlag(QRNActorBaseData::kFemale, RaceDialogState::Get().m_shownSex != 0);
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler != nullptr && handler->GetFormCount(kFormTypeCLAS) > 0) temporary->SetClass(handler->GetFormAt(kFormTypeCLAS, 0));
    npc = temporary.get();
  }
  // 1. The face node and the animation data it applies ("FAD").
  NiPointer<QXFaceGenNiNode> node = new QXFaceGenNiNode;
  holder = node;
  NiPointer<QXFaceGenAnimationData> animation = new QXFaceGenAnimationData;
  node->SetAnimationData(animation);
  node->AddExtraData(animation);
  node->SetName(FixedStrings::GetSingleton().Get(FixedStrings::kFaceGenNiNodeSkinned).c_str());
  node->SetFaceGenFlag(QXFaceGenNiNode::kAnimationUpdate, false);
  node->SetFaceGenFlag(QXFaceGenNiNode::kApplyRotationToParent, false);
  // 3.
  std::vector<VLTHeadPart*> parts;
  npc->CollectHeadParts(parts);
  QXFaceGenManager::AttachHeadParts(parts, node, npc, attachFlag);
  if (textures) QXFaceGenManager::ApplyHeadPartTextures(parts, node, npc);
  // 4. The player.
  if (npc->GetFormID() == 7) node->SetFaceGenFlag(QXFaceGenNiNode::kPlayerCharacter, true);
  return true;
}
