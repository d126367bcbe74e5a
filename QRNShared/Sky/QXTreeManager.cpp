#include "QRNShared/Sky/QXTreeManager.h"

#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {
bool s_forceFullLOD = false;
QXTreeManager::CullingCamera* s_cullingCamera = nullptr;
}  // namespace

void QXTreeManager::SetCullingCamera(CullingCamera* camera) { s_cullingCamera = camera; }
QXTreeManager::CullingCamera* QXTreeManager::GetCullingCamera() { return s_cullingCamera; }

bool QXTreeManager::GetForceFullLOD() { return s_forceFullLOD; }
void QXTreeManager::SetForceFullLOD(bool force) { s_forceFullLOD = force; }

void QXTreeManager::SetTreeAnimationValue(float value) {
  if (ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0)) main->SetTreeAnimationValue(value);
}
