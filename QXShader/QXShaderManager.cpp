#include "QXShader/QXShaderManager.h"

namespace {

uint32_t s_renderPassMask = QXShaderManager::kPassAmbient | QXShaderManager::kPassDiffuse |
                            QXShaderManager::kPassTexture | QXShaderManager::kPassSpecular |
                            QXShaderManager::kPassShadows;
int32_t s_shadowFilter = 3;

}  // namespace

uint32_t QXShaderManager::GetRenderPassMask() { return s_renderPassMask; }
void QXShaderManager::SetRenderPassMask(uint32_t mask) { s_renderPassMask = mask; }
int32_t QXShaderManager::GetShadowFilter() { return s_shadowFilter; }
void QXShaderManager::SetShadowFilter(int32_t filter) { s_shadowFilter = filter; }
