#include "QRNShared/FaceGen/QXFaceGenManager.h"

namespace {

QXFaceGenManager::Functions& Installed() {
  static QXFaceGenManager::Functions s_functions;
  return s_functions;
}

}  // namespace

void QXFaceGenManager::Install(const Functions& functions) { Installed() = functions; }

const QXFaceGenManager::Functions& QXFaceGenManager::GetFunctions() { return Installed(); }

void QXFaceGenManager::ApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                                       const QXFixedString& morphName, float weight) {
  if (Installed().m_applyNamedMorph != nullptr) Installed().m_applyNamedMorph(headParts, node, npc, morphName, weight);
}

void QXFaceGenManager::ApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight) {
  if (Installed().m_applyMorphToChildren != nullptr) Installed().m_applyMorphToChildren(faceNode, category, index, weight);
}
