#include "QXShader/QXShaderSDM.h"

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"

namespace {
bool s_started = false;
}  // namespace

void QXShaderSDM::Startup() {
  if (s_started) return;
  // The fade node's shared objects.
  QXFadeNode::InitStatics();
  QXFadeNode::ReadSettings();
  // The names of converted and captured textures.
  QXShaderUtil::CreateConvertedTextureNames();
  // The material cache.
  if (!QXShaderMaterialCache::HasSingleton()) QXShaderMaterialCache::Startup();
  s_started = true;
  // The manager's renderer callbacks, then the default materials.
  QXShaderManager::RegisterRendererCallbacks();
  QXShaderMaterial::CreateDefault();
  QXEffectShaderMaterial::CreateDefault();
  QXLightingShaderMaterial::CreateDefaultMaterial();
  // Directional materials are projected relative to their reference's node.
  QXMultiIndexTriShapeUtils::SetUseExtraTransform(true);
}

void QXShaderSDM::Shutdown() {
  if (!s_started) return;
  QXFadeNode::ShutdownStatics();
  QXShaderUtil::ReleaseConvertedTextureNames();
  QXShaderUtil::ClearAttachedObjects();
  s_started = false;
  QXShaderMaterial::ReleaseDefault();
  QXEffectShaderMaterial::ReleaseDefault();
  QXLightingShaderMaterial::ReleaseDefaultMaterial();
}

void QXShaderSDM::ShutdownMaterialCache() {
  if (QXShaderMaterialCache::HasSingleton()) QXShaderMaterialCache::Shutdown();
}

bool QXShaderSDM::IsStarted() { return s_started; }
