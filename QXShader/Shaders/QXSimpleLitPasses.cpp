/*
 * Draws a chain of simple lit passes with one technique begin and constants written straight to
 * device registers. The entry point makes the lighting technique current, takes the directional
 * light from the first pass and then walks the batch links, drawing each pass with that shared
 * light. The batch renderer's draw state carries the current technique, shader and material from
 * pass to pass, so repeated set-up is skipped. Depth and stencil changes made for one pass are
 * undone before the next. With the switch off, the same chain goes through the batch renderer
 * instead.
 */
#include "QXShader/Shaders/QXSimpleLitPasses.h"

#include <algorithm>
#include <cmath>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderStaging.h"

namespace QXSimpleLitPasses {

namespace {

using namespace QXShaderStaging;

bool s_bFastPath = true;

// The selector bit that takes the fade node's LOD transition.
constexpr uint8_t kLODTransitionBit = 0x80;
// Direct3D 9 hardware offered at most 16.
constexpr uint32_t kMaxAnisotropy = 16;

// The values the whole chain shares: the first pass's directional light.
struct FrameValues {
  // The defaults stand for a chain without a light: black light and a fixed unit direction that
  // DrawPass hands over without turning it to model space.
  float m_afLightColor[3] = {0.0f, 0.0f, 0.0f};
  NiPoint3 m_kToLight = NiPoint3(0.0f, 0.0f, 1.0f);
  bool m_bHasLight = false;
};

// Looks only at the first light of the first pass, so the lights of later passes in the chain have
// no effect. A missing list, entry or kit light leaves the defaults.
FrameValues GetFrameValues(const QXRenderPass* first) {
  FrameValues values;
  QXLight* light = first->m_ucLightCount > 0 && first->m_ppLights != nullptr ? first->m_ppLights[0] : nullptr;
  NiLight* kit = light != nullptr ? light->GetLight() : nullptr;
  if (kit == nullptr) return values;
  values.m_bHasLight = true;
  // Bright-light mode blacks out the light here while DrawPass sets the emission to white.
  // Otherwise a dimmer of 0.5 and an image-space factor of 2 give a scale of 1.
  const float scale =
      QXShaderManager::GetBrightLight() ? 0.0f : kit->GetDimmer() * QXShaderManager::GetImageSpaceData().m_afData[6];
  const NiColor diffuse = kit->GetDiffuseColor();
  values.m_afLightColor[0] = diffuse.r * scale;
  values.m_afLightColor[1] = diffuse.g * scale;
  values.m_afLightColor[2] = diffuse.b * scale;
  // A directional light shines along its x axis.
  const NiMatrix3& rotation = kit->GetWorldRotate();
  // The first column of the rotation is the light's world x axis, and negating it points back
  // towards the light. An unrotated light gives (-1, 0, 0).
  values.m_kToLight = Normalised(NiPoint3(-rotation.GetEntry(0, 0), -rotation.GetEntry(1, 0), -rotation.GetEntry(2, 0)));
  return values;
}

// Sampler stage of a lighting material's texture: clamping, then the texture when it has renderer data.
void BindSampler(IDirect3DDevice9* device, uint32_t stage, NiTexture* texture, uint32_t clampMode) {
  if (device == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(stage, texture, kMaxAnisotropy, clampMode);
}

// The fade the stencil dissolve and the alpha take from the property's fade node.
float FadeOf(const QXRenderPass* pass, bool transitionOnly) {
  const QXFadeNode* node = pass->m_pShaderProperty != nullptr ? pass->m_pShaderProperty->GetFadeNode() : nullptr;
  // Bit 7 wins whatever transitionOnly says. With the bit clear and a current fade of 0.4, the
  // stencil dissolve gets 0.4 but the alpha scale stays 1, so an ordinary fade does not also thin
  // the alpha.
  if ((pass->m_ucLOD & kLODTransitionBit) != 0) return node != nullptr ? node->GetLODTransition() : 1.0f;
  if (transitionOnly) return 1.0f;
  return node != nullptr ? node->GetCurrentFade() : 1.0f;
}

void DrawOrdinary(QXRenderPass* first, bool alphaTest) {
  const uint32_t technique = GetLightingTechnique(first->m_uiTechniqueID);
  // The first pass goes through the full draw with its technique; the rest rely on that technique
  // still being current.
  QXBatchRenderer::DrawPass(first, technique, alphaTest, false);
  for (QXRenderPass* pass = first->m_pBatchNext; pass != nullptr; pass = pass->m_pBatchNext)
    QXBatchRenderer::DrawPassSameTechnique(pass, alphaTest, false);
}

// Steps 1-9 of one pass of the chain.
void DrawPass(QXRenderPass* pass, const FrameValues& frame, bool alphaTest, IDirect3DDevice9* device,
              NiDX9RenderState* state) {
  NiGeometry* geometry = pass->m_pGeometry;
  auto* property = NiDynamicCast<QXLightingShaderProperty>(pass->m_pShaderProperty);
  // Leaves before any state is touched, so a skipped pass has nothing to restore and the chain
  // goes on with the next one.
  if (geometry == nullptr || property == nullptr) return;
  QXBatchRenderer::DrawState& current = QXBatchRenderer::GetDrawState();
  QXShaderManager::SetCurrentPass(pass, current.m_uiTechnique);
  // The segment the pass draws.
  geometry->SetLODByte(pass->m_ucLOD);
  // Textures and samplers only when the material changes.
  QXLightingShaderMaterial* material = property->GetLightingMaterial();
  // The material is remembered in the batch renderer's shared draw state, so the saving also works
  // across chains. A pass without a material keeps the textures already bound and gets offset 0
  // and scale 1 below.
  if (material != current.m_pMaterial && material != nullptr) {
    BindSampler(device, 0, material->m_spDiffuseTexture, material->m_uiClampMode);
    BindSampler(device, 1, material->m_spNormalTexture, material->m_uiClampMode);
    current.m_pMaterial = material;
  }
  // The material holds two sets of offsets and scales; the frame parity picks which one this frame
  // reads.
  const bool second = QXShaderManager::GetFrameParity() != 0;
  const float texcoord[4] = {
      material == nullptr ? 0.0f : second ? material->m_fCurrentOffsetU : material->m_fTexCoordOffsetU,
      material == nullptr ? 0.0f : second ? material->m_fCurrentOffsetV : material->m_fTexCoordOffsetV,
      material == nullptr ? 1.0f : second ? material->m_fCurrentScaleU : material->m_fTexCoordScaleU,
      material == nullptr ? 1.0f : second ? material->m_fCurrentScaleV : material->m_fTexCoordScaleV};
  // Vertex c0-c3 the transposed world x view x projection, c4 the texture coordinates.
  const NiTransform& world = geometry->GetWorldTransform();
  // Five registers of four floats: the matrix columns fill 0 to 15 and the texture coordinates
  // start at 16, which is c4. The world matrix is taken relative to the camera offset because the
  // view matrix puts the camera at the origin.
  float vertex[5 * 4];
  Columns(WorldMatrix(world, NiDX9Renderer::GetCameraOffset()) * ViewProjection(), 4, vertex);
  std::copy(texcoord, texcoord + 4, vertex + 16);
  // Pixel c0-c2 directional ambient, c3 light direction, c4 light colour, c5.z alpha, c6 emission.
  float pixel[7 * 4] = {};
  const QXShaderManager::DirectionalAmbient& ambient = QXShaderManager::GetDirectionalAmbient();
  for (int c = 0; c < 3; ++c) {
    // Component c of each of the three difference rows forms one world vector, which is turned to
    // model space. For c = 1 it lands in pixel[4] to pixel[6], with the average in pixel[7]. It is
    // not normalised, as its length carries the strength.
    const NiPoint3 axis = DirectionToModel(
        world, NiPoint3(ambient.m_afDifferences[0][c], ambient.m_afDifferences[1][c], ambient.m_afDifferences[2][c]));
    pixel[c * 4 + 0] = axis.x;
    pixel[c * 4 + 1] = axis.y;
    pixel[c * 4 + 2] = axis.z;
    pixel[c * 4 + 3] = ambient.m_afAverage[c];
  }
  // Normalised again after the change of space, so the register holds a unit direction.
  const NiPoint3 toLight = frame.m_bHasLight ? Normalised(DirectionToModel(world, frame.m_kToLight)) : frame.m_kToLight;
  pixel[12] = toLight.x;
  pixel[13] = toLight.y;
  pixel[14] = toLight.z;
  std::copy(frame.m_afLightColor, frame.m_afLightColor + 3, pixel + 16);
  // Index 22 is 5 x 4 + 2, the z of c5; the other parts of c5 stay zero from the initialiser. An
  // alpha of 0.8 in a LOD transition of 0.5 gives 0.4.
  pixel[22] = property->GetAlpha() * FadeOf(pass, true);
  const bool bright = QXShaderManager::GetBrightLight();
  const float* emit = property->GetEmitColor();
  for (int i = 0; i < 3; ++i)
    pixel[24 + i] = bright ? 1.0f : emit != nullptr ? emit[i] * property->m_fEmissiveMultiple : 0.0f;
  if (device != nullptr) {
    // The counts 5 and 7 must match the sizes of the two arrays above, in registers rather than
    // floats.
    device->SetVertexShaderConstantF(0, vertex, 5);
    device->SetPixelShaderConstantF(0, pixel, 7);
    // The fog at c8-c10, as the lighting shader stages it.
    const QXLightingShader::FogConstants fog = QXLightingShader::GetFogConstants();
    device->SetVertexShaderConstantF(8, fog.m_afParam, 1);
    device->SetVertexShaderConstantF(9, fog.m_afNearColor, 1);
    device->SetVertexShaderConstantF(10, fog.m_afFarColor, 1);
  }
  // The stencil dissolve.
  const bool dissolve = pass->m_ucPassType == kStencilDissolvePass;
  // Maps the fade to a reference of 0 to 31, rounding down: 0.5 gives 15.5 and so 15. A fade of 0
  // gives 0, which no stencil value lies below, so nothing is drawn.
  if (dissolve && state != nullptr)
    SetStencilDissolveStates(state, static_cast<uint32_t>(std::trunc(FadeOf(pass, false) * 31.0f)) & 0xFF);
  // Depth states the property turns off.
  const bool noDepthWrite = !property->GetFlag(32);
  // Both answers are kept in locals so that the block after the draw undoes exactly what was
  // switched off here.
  const bool noDepthTest = !property->GetFlag(31);
  if (state != nullptr) {
    if (noDepthWrite) state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    if (noDepthTest) state->SetRenderState(D3DRS_ZENABLE, 0);
  }
  // The alpha test of the geometry's alpha property, through the cache so
  // that later passes see the device's values.
  NiAlphaProperty* alpha = pass->GetAlphaProperty();
  // A lock on the reference value leaves the compare function alone as well, so the two change
  // together or not at all.
  if (alphaTest && alpha != nullptr && state != nullptr && !state->IsRenderStateLocked(D3DRS_ALPHAREF)) {
    state->SetRenderState(D3DRS_ALPHAFUNC, QXShader::GetCompareFunction((alpha->GetFlags() >> 10) & 7));
    // The threshold falls in step with the property's alpha: a test reference of 128 at alpha 0.5
    // becomes 64. The clamp keeps it in the byte range for alphas outside 0 to 1.
    const float reference = std::trunc(static_cast<float>(alpha->GetTestRef()) * property->GetAlpha());
    state->SetRenderState(D3DRS_ALPHAREF, static_cast<uint32_t>(std::clamp(reference, 0.0f, 255.0f)));
  }
  // The draw: the whole geometry with selector 3, else the selected segment.
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer(); renderer != nullptr && current.m_pShader != nullptr)
    renderer->PrepareDeclaration(geometry, current.m_pShader->GetVertexDeclaration(geometry, property));
  // Must follow both SetLODByte, which selects the segment, and the vertex declaration prepared
  // just above.
  QXRenderer::DrawGeometry(geometry);
  // What steps 5 and 6 changed.
  if (state != nullptr) {
    // Goes back to fixed values, not saved ones: the chain counts on depth test and depth write
    // being on, and the stencil test off, between passes.
    if (noDepthWrite) state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    if (noDepthTest) state->SetRenderState(D3DRS_ZENABLE, 1);
    if (dissolve) state->SetRenderState(D3DRS_STENCILENABLE, 0);
  }
}

}  // namespace

// A null pass counts as fully visible in both of these, the same answer a pass without a fade node
// gets.
float GetStencilDissolveFade(const QXRenderPass* pass) { return pass != nullptr ? FadeOf(pass, false) : 1.0f; }
float GetLODTransitionFade(const QXRenderPass* pass) { return pass != nullptr ? FadeOf(pass, true) : 1.0f; }

void SetStencilDissolveStates(NiDX9RenderState* state, uint32_t reference) {
  if (state == nullptr) return;
  state->SetRenderState(D3DRS_STENCILENABLE, 1);
  // With KEEP for all three outcomes the test never writes, so later passes are tested against the
  // same stencil contents.
  state->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
  state->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
  state->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  state->SetRenderState(D3DRS_STENCILFUNC, QXShader::GetCompareFunction(4));
  state->SetRenderState(D3DRS_STENCILREF, reference);
  state->SetRenderState(D3DRS_STENCILMASK, 0xFF);
}

bool IsSimpleLitTechnique(uint32_t technique) { return technique >= kFirstTechnique && technique <= kLastTechnique; }

uint32_t GetLightingTechnique(uint32_t technique) {
  // Carries the offset within the range over to the lighting shader's range, so both ranges must
  // list their techniques in the same order.
  return IsSimpleLitTechnique(technique) ? QXLightingShader::kFirstTechnique + (technique - kFirstTechnique)
                                         : technique;
}

void DrawSimpleLitPasses(QXRenderPass* first, bool alphaTest) {
  if (first == nullptr) return;
  if (!s_bFastPath) {
    DrawOrdinary(first, alphaTest);
    return;
  }
  // The technique, begun once on the lighting shader.
  QXLightingShader* shader = QXLightingShader::GetShader();
  const uint32_t technique = GetLightingTechnique(first->m_uiTechniqueID);
  QXBatchRenderer::DrawState& current = QXBatchRenderer::GetDrawState();
  // The old technique is ended before the new one is set up. The result is stored with the
  // technique, so a following chain with the same technique and shader neither begins it again nor
  // retries a failed begin; it returns at the check below.
  if (technique != current.m_uiTechnique || current.m_pShader != shader) {
    QXBatchRenderer::EndCurrentTechnique();
    current.m_pShader = shader;
    current.m_uiTechnique = technique;
    current.m_bLastBeginSucceeded = shader != nullptr && shader->SetupTechnique(technique);
  }
  if (!current.m_bLastBeginSucceeded) return;
  // The light the chain shares.
  const FrameValues frame = GetFrameValues(first);
  // Each pass.
  IDirect3DDevice9* device = Device();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // The device and the state cache may each be null; DrawPass tests them separately and leaves out
  // the steps that need them.
  NiDX9RenderState* state = renderer != nullptr ? renderer->GetRenderState() : nullptr;
  for (QXRenderPass* pass = first; pass != nullptr; pass = pass->m_pBatchNext) DrawPass(pass, frame, alphaTest, device, state);
}

// Read once at the start of a chain, so a change takes effect with the next DrawSimpleLitPasses
// call.
void SetFastPathEnabled(bool on) { s_bFastPath = on; }
bool IsFastPathEnabled() { return s_bFastPath; }

}  // namespace QXSimpleLitPasses
