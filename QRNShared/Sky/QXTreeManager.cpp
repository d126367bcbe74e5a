/*
 * Keeps the process-wide tree switches and passes two of its values on to the shader side. Most
 * calls only store or return a static, but SetEnabled also sets the tree nodes' display switch,
 * and SetTreeAnimationValue writes to the main shadow scene node.
 */
#include "QRNShared/Sky/QXTreeManager.h"

#include <algorithm>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {
SettingT<INISettingCollection> bEnableTrees(true, "bEnableTrees:Trees");
bool s_forceFullLOD = false;
bool s_mapMode = false;
bool s_treesEnabled = true;
QXTreeManager::CullingCamera* s_cullingCamera = nullptr;
}  // namespace

void QXTreeManager::Initialize() { SetEnabled(bEnableTrees.GetBool()); }

bool QXTreeManager::IsEnabled() { return s_treesEnabled; }

void QXTreeManager::SetEnabled(bool enabled) {
  // Both switches change together here; setting only one would leave the manager and the tree
  // nodes disagreeing.
  s_treesEnabled = enabled;
  QXTreeNode::SetTreeDisplayEnabled(enabled);
}

void QXTreeManager::SetCullingCamera(CullingCamera* camera) { s_cullingCamera = camera; }
QXTreeManager::CullingCamera* QXTreeManager::GetCullingCamera() { return s_cullingCamera; }

bool QXTreeManager::GetMapMode() { return s_mapMode; }
void QXTreeManager::SetMapMode(bool on) { s_mapMode = on; }

bool QXTreeManager::GetForceFullLOD() { return s_forceFullLOD; }
void QXTreeManager::SetForceFullLOD(bool force) { s_forceFullLOD = force; }

void QXTreeManager::SetTreeAnimationValue(float value) {
  if (ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0)) main->SetTreeAnimationValue(value);
}

// Trunk 5 and branch 5 give sway 0.2, bends 0.2, 0.15 and 0.17, and springs 2.5, 2.5 and 2. A
// branch value of 15 stops at bend 0.4 and spring 5.
void QXTreeManager::DeriveTreeValues(float (&values)[12]) {
  // Sway from the trunk, bend and spring from the branches, each limited to its range.
  values[2] = values[0] / 10.0f * 0.4f;
  const float bend = std::clamp(values[1] / 10.0f * 0.4f, 0.0f, 0.4f);
  values[4] = bend;
  values[3] = bend * 0.75f;
  values[5] = bend * 0.85f;
  const float spring = std::clamp(values[1] / 10.0f * 5.0f, 0.0f, 5.0f);
  values[6] = spring;
  values[7] = spring;
  values[8] = spring * 0.8f;
}
