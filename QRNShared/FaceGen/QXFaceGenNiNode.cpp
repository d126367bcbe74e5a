#include "QRNShared/FaceGen/QXFaceGenNiNode.h"

#include <cstdio>
#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

const NiRTTI QXFaceGenNiNode::ms_RTTI("QXFaceGenNiNode", &NiNode::ms_RTTI);

namespace {

SettingT<INISettingCollection> bFacegenDisableMorphs(false, "bFacegenDisableMorphs:General");

template <class Visit>
void ForEachGeometry(NiAVObject* object, const Visit& visit) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    visit(geometry);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachGeometry(node->GetAt(i), visit);
  }
}

}  // namespace

QXFaceGenNiNode::QXFaceGenNiNode() {
  if (bFacegenDisableMorphs.GetBool()) m_flags |= kMorphsOff;
}

QXFaceGenNiNode::~QXFaceGenNiNode() {
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    ForEachGeometry(GetAt(i), [](NiGeometry* geometry) {
      geometry->RemoveExtraData(QXFaceGenModelExtraData::GetBaseMorphName());
      geometry->RemoveExtraData(QXFaceGenModelExtraData::GetModelName());
    });
  }
}

void QXFaceGenNiNode::ApplyMorphToChildren(uint32_t category, uint32_t index, float weight) {
  QXFaceGenManager::ApplyMorphToChildren(this, category, index, weight);
}

void QXFaceGenNiNode::BindSkinToBones(NiAVObject* skeletonRoot, bool warn) {
  for (uint32_t c = 0; c < GetArrayCount(); ++c) {
    NiAVObject* child = GetAt(c);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    NiSkinInstance* skin = geometry != nullptr ? geometry->GetSkinInstance() : nullptr;
    if (skin == nullptr || skin->GetBoneCount() == 0) continue;
    const QXFaceGenModelExtraData* model = QXFaceGenModelExtraData::Find(geometry);
    std::vector<NiAVObject*> bones(skin->GetBoneCount());
    for (uint32_t b = 0; b < skin->GetBoneCount(); ++b) {
      NiAVObject* current = skin->GetBone(b);
      bones[b] = current;
      const char* own = current != nullptr && current->GetName().c_str() != nullptr ? current->GetName().c_str() : "";
      const char* name = own;
      if (model != nullptr && model->GetBoneName(b).GetLength() > 0) name = model->GetBoneName(b).c_str();
      NiAVObject* found = skeletonRoot != nullptr && name[0] != '\0'
                              ? skeletonRoot->GetObjectByName(NiFixedString(name))
                              : nullptr;
      if (found != nullptr) {
        bones[b] = found;
      } else if (warn) {
        ReportWarning(WarningCategory::FaceGen, "Could not find bone \"%s\" for the head node.", own);
      }
    }
    skin->SetBones(std::move(bones));
    skin->SetRootParent(this);
  }
}

void QXFaceGenNiNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXFaceGenNiNode");
  const struct {
    const char* name;
    uint16_t flag;
  } flags[] = {{"bForceBaseMorph", kForceBaseMorph},       {"bAnimationUpdate", kAnimationUpdate},
               {"bRotatedLastUpdate", kRotatedLastUpdate}, {"bApplyRotationToParent", kApplyRotationToParent},
               {"bIAmPlayerCharacter", kPlayerCharacter},  {"bIAmInDialogue", kInDialogue}};
  char line[32];
  for (const auto& flag : flags) {
    std::snprintf(line, sizeof line, "%s = %s", flag.name, GetFaceGenFlag(flag.flag) ? "true" : "false");
    strings->push_back(line);
  }
  std::snprintf(line, sizeof line, "fLastTime = %0.3f", static_cast<double>(m_lastTime));
  strings->push_back(line);
  std::snprintf(line, sizeof line, "spAnimationData = %08X", 0u);
  strings->push_back(line);
}

NiObject* QXFaceGenNiNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXFaceGenNiNode;
  CopyMembers(clone, process);
  clone->m_baseRotation = m_baseRotation;
  clone->m_flags = m_flags;
  clone->m_lastTime = m_lastTime;
  return clone;
}
