/*
 * Turns a render pass of a particle shader property into Direct3D 9 states and shader constants,
 * for two families told apart by local index: particles below kSnow, precipitation from kSnow up.
 * SetupTechnique begins the programs and records the local index, SetupGeometry reads that index
 * to stage and upload constants, and the Restore methods put render states back to fixed values.
 * The order to keep is SetupTechnique, then SetupGeometry and RestoreGeometry around each draw,
 * then RestoreTechnique. Constants, samplers and macros are looked up by index, so the tables and
 * enumerators here must agree.
 */
#include "QXShader/Shaders/QXParticleShader.h"

#include <algorithm>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/Shaders/QXKitDeclaration.h"
#include "QXShader/Shaders/QXParticleShaderProperty.h"

const NiRTTI QXParticleShader::ms_RTTI("QXParticleShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

QXParticleShader* s_pShader = nullptr;

// Technique IDs by local index.
constexpr uint32_t kTechniques[QXParticleShader::kTechniqueCount] = {
    QXParticleShaderProperty::kTechniqueParticle,  QXParticleShaderProperty::kTechniqueGrayColor,
    QXParticleShaderProperty::kTechniqueGrayAlpha, QXParticleShaderProperty::kTechniqueGrayColorAlpha,
    QXParticleShaderProperty::kTechniqueSnow,      QXParticleShaderProperty::kTechniqueRain};

// The position of a name is its constant index, so this order must match VertexConstant below and
// the sizes from GetVertexConstantSize.
const char* const kVertexConstants[QXParticleShader::kVertexConstantCount] = {
    "WorldViewProj", "fVars0", "fVars1",   "fVars2",       "fVars3",      "fVars4", "Color1",
    "Color2",        "Color3", "Velocity", "Acceleration", "ScaleAdjust", "Wind"};

// Indices 7 and 8 have no enumerator: they are Color2 and Color3, reached as kColor1 + 1 and
// kColor1 + 2, which is why kVelocity starts at 9.
enum VertexConstant : uint32_t {
  kWorldViewProj = 0,
  kVars0 = 1,
  kVars1 = 2,
  kVars2 = 3,
  kVars3 = 4,
  kVars4 = 5,
  kColor1 = 6,
  kVelocity = 9,
  kAcceleration = 10,
  kScaleAdjust = 11,
  kWind = 12,
};
constexpr uint32_t kColorScale = 0;
constexpr uint32_t kSourceTexture = 0;
constexpr uint32_t kGrayscaleTexture = 1;

NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

QXParticleShaderProperty* ParticleProperty(QXRenderPass* pass) {
  return pass != nullptr ? NiDynamicCast<QXParticleShaderProperty>(pass->m_pShaderProperty) : nullptr;
}

// A negative stage or a null texture returns early and leaves whatever the stage already holds.
void BindSampler(uint32_t sampler, NiTexture* texture, uint32_t clampMode) {
  const int32_t stage = SamplerStage(sampler);
  if (stage < 0 || texture == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 1, clampMode);
}

// One description serves both CreateVertexShader and CreatePixelShader, which hand it to
// CompileProgram and differ in the flag and the key they pass.
const ProgramTables kParticlePrograms = {"Particle",
                                         QXParticleShader::kPackageVersion,
                                         &QXParticleShader::GetMacros,
                                         QXParticleShader::kMaxMacros,
                                         QXParticleShader::kVertexConstantCount,
                                         &QXParticleShader::GetVertexConstantName,
                                         &QXParticleShader::GetVertexConstantSize,
                                         QXParticleShader::kPixelConstantCount,
                                         &QXParticleShader::GetPixelConstantName,
                                         &QXParticleShader::GetPixelConstantSize,
                                         QXParticleShader::kSamplerCount,
                                         &QXParticleShader::GetSamplerName};

}  // namespace

// --- Names, macros, keys ---------------------------------------------------------------

int32_t QXParticleShader::GetLocalIndex(uint32_t techniqueID) {
  // The result is the position in kTechniques, so reordering that table would also move kSnow,
  // kRain and the rows of kMacros.
  for (uint32_t local = 0; local < kTechniqueCount; ++local)
    if (kTechniques[local] == techniqueID) return static_cast<int32_t>(local);
  return -1;
}

uint32_t QXParticleShader::GetMacros(uint32_t local, D3DXMACRO* list) {
  if (list == nullptr) return 0;
  static const char* const kMacros[kTechniqueCount][2] = {
      {nullptr, nullptr},  {"GRAYSCALE_TO_COLOR", nullptr}, {"GRAYSCALE_TO_ALPHA", nullptr},
      {"GRAYSCALE_TO_COLOR", "GRAYSCALE_TO_ALPHA"}, {"ENVCUBE", "SNOW"}, {"ENVCUBE", "RAIN"}};
  uint32_t count = 0;
  // The bound on local is tested before kMacros is read, so an index out of range yields an empty
  // list. Index 3 writes two names and the null pair at list[2], and returns 2; index 0 writes the
  // null pair at list[0] and returns 0.
  for (uint32_t i = 0; local < kTechniqueCount && i < 2; ++i)
    if (kMacros[local][i] != nullptr) list[count++] = {kMacros[local][i], ""};
  list[count] = {nullptr, nullptr};
  return count;
}

const char* QXParticleShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXLightingShaderVertexConstants::GetString()";
}
const char* QXParticleShader::GetPixelConstantName(uint32_t index) {
  return index == kColorScale ? "ColorScale" : "Add-your-constant-to-QXLightingShaderPixelConstants::GetString()";
}
const char* QXParticleShader::GetSamplerName(uint32_t index) {
  static const char* const kSamplers[kSamplerCount] = {"SourceTexture", "GrayscaleTexture"};
  return index < kSamplerCount ? kSamplers[index] : "Add-your-constant-to-QXLightingShaderSamplers::GetString()";
}
uint32_t QXParticleShader::GetVertexConstantSize(uint32_t index) {
  // The matrix takes four registers and the other twelve constants one each, 16 in all; an index
  // out of range takes none.
  if (index == kWorldViewProj) return 4;
  return index < kVertexConstantCount ? 1 : 0;
}
uint32_t QXParticleShader::GetPixelConstantSize(uint32_t index, uint32_t) { return index == kColorScale ? 1 : 0; }

const QXShaderStaging::ProgramTables& QXParticleShader::GetProgramTables() { return kParticlePrograms; }

// --- Life -------------------------------------------------------------------------------

QXParticleShader::QXParticleShader() : QXShader(kShaderType) {
  // Kit types 0 to 3 are FLOAT1 to FLOAT4; kit parameter 6 is texture coordinate 1.
  m_pParticleDeclaration = CreateKitDeclaration({{0, 3}, {3, 3}, {5, 2}, {6, 5}});
  // The precipitation shape's extra stream (rotated corner and centre offsets) is texture coordinate 1.
  m_pPrecipitationDeclaration = CreateKitDeclaration({{0, 2}, {5, 1}, {64, 3}});
  m_pCurrentDeclaration = m_pParticleDeclaration;
  s_pShader = this;
}

QXParticleShader::~QXParticleShader() {
  // The test keeps the destruction of one object from clearing the pointer when another has
  // registered itself since.
  if (s_pShader == this) s_pShader = nullptr;
  ClearShaders(true);
  // m_pCurrentDeclaration only aliases one of these two and holds no count of its own, so it is
  // not released.
  for (IDirect3DVertexDeclaration9* declaration : {m_pParticleDeclaration, m_pPrecipitationDeclaration})
    if (declaration != nullptr) declaration->Release();
}

QXParticleShader* QXParticleShader::GetShader() { return s_pShader; }

// The choice rests on the property's emitter and not on m_uiCurrentLocal, so the answer does not
// depend on which technique is set up. A null property, or one of another class, gets the particle
// declaration.
IDirect3DVertexDeclaration9* QXParticleShader::GetVertexDeclaration(NiGeometry*, QXShaderProperty* property) {
  auto* particles = NiDynamicCast<QXParticleShaderProperty>(property);
  if (particles != nullptr && particles->GetPrecipitationEmitter() != nullptr) return m_pPrecipitationDeclaration;
  return m_pParticleDeclaration;
}

void QXParticleShader::CreateVertexShader(uint32_t vertexKey) {
  CompileProgram(*this, true, vertexKey, kParticlePrograms);
}

void QXParticleShader::CreatePixelShader(uint32_t pixelKey) {
  CompileProgram(*this, false, pixelKey, kParticlePrograms);
}

// --- Drawing ----------------------------------------------------------------------------

bool QXParticleShader::SetupTechnique(uint32_t techniqueID) {
  int32_t found = GetLocalIndex(techniqueID);
  if (found < 0) {
    QX_REPORT("QXParticleShader: bad technique ID");
    found = 0;
  }
  const auto local = static_cast<uint32_t>(found);
  // Index 2 asks for vertex key 0 and pixel key 2, because the greyscale variants share the plain
  // vertex program. On failure the method leaves before the recorded index, the declaration or the
  // depth state has changed.
  if (!BeginTechnique(GetVertexKey(local), GetPixelKey(local))) return false;
  m_pCurrentDeclaration = local >= kSnow ? m_pPrecipitationDeclaration : m_pParticleDeclaration;
  // SetupGeometry and RestoreTechnique branch on this value, so it must stay as it is until the
  // technique is restored.
  m_uiCurrentLocal = local;
  // Sizes in the projection of the field of view; the aspect of the current
  // target (square when no group is current).
  const float factor = QXShaderManager::GetFieldOfViewFactor();
  // A factor of zero would divide by zero, so the scale then falls back to 1.
  const float inverse = factor != 0.0f ? 1.0f / factor : 1.0f;
  float aspect = 1.0f;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
  if (group != nullptr && group->GetWidth() != 0 && group->GetHeight() != 0)
    aspect = static_cast<float>(group->GetWidth()) / static_cast<float>(group->GetHeight());
  // With a factor of 0.5 and a 1280 by 720 target, inverse is 2 and aspect about 1.78, giving (2,
  // 3.56, 1, 1). Nothing here depends on the geometry, so it is staged once for the technique.
  const float scale[4] = {inverse, inverse * aspect, 1.0f, 1.0f};
  StageVertex(kScaleAdjust, scale, 1);
  if (local < kSnow) {
    // This is the state between geometries; SetupGeometry writes its own value for each property.
    // RestoreTechnique turns depth writes on again for the same indices.
    if (NiDX9RenderState* state = RenderState()) state->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  }
  return true;
}

void QXParticleShader::RestoreTechnique(uint32_t) {
  // The recorded index decides, not the argument, so this call must pair with the SetupTechnique
  // that recorded it.
  if (m_uiCurrentLocal < kSnow) {
    if (NiDX9RenderState* state = RenderState()) state->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  }
  EndTechnique();
}

void QXParticleShader::SetupGeometry(QXRenderPass* pass) {
  QXParticleShaderProperty* property = ParticleProperty(pass);
  // ParticleProperty answers null for a null pass, so testing the property first keeps the pass
  // from being read through null. On this exit no constant, texture or state is touched.
  if (property == nullptr || pass->m_pGeometry == nullptr) return;
  NiGeometry* geometry = pass->m_pGeometry;
  const uint32_t local = m_uiCurrentLocal;
  const NiTransform& world = geometry->GetWorldTransform();
  // The transform: precipitation is placed in camera-relative world space by its constants.
  if (local >= kSnow) {
    StageColumns(kWorldViewProj, ViewProjection(), 4);
  } else {
    StageColumns(kWorldViewProj, WorldMatrix(world, NiDX9Renderer::GetCameraOffset()) * ViewProjection(), 4);
  }
  // The greyscale palette.
  if (local >= 1 && local <= 3) BindSampler(kGrayscaleTexture, property->GetGrayscaleTexture(), 0);
  // Particles.
  if (local < kSnow) {
    // Values 0, 2 and 4 go into y, z and w; values 1 and 3 are not sent here.
    const float vars0[4] = {0.0f, property->GetValue(0), property->GetValue(2), property->GetValue(4)};
    const float* v1 = property->GetVars1();
    const float vars1[4] = {v1[0], v1[1], v1[2], 0.0f};
    const bool worldSpace = property->IsWorldSpace();
    // World-space particles get the geometry's translation in fVars3, others get zero; the
    // property's alpha travels in w either way.
    const NiPoint3 position = worldSpace ? world.m_Translate : NiPoint3(0.0f, 0.0f, 0.0f);
    const float vars3[4] = {position.x, position.y, position.z, property->GetAlpha()};
    // Clamping to 1 keeps the divisions below finite. Four columns and two rows give cells of 0.25
    // by 0.5 in texture coordinates, while a count of 0 gives 1.0, the full extent.
    const uint32_t columns = std::max<uint32_t>(property->GetSubTextureColumns(), 1);
    const uint32_t rows = std::max<uint32_t>(property->GetSubTextureRows(), 1);
    const float vars4[4] = {1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows), 0.0f, 0.0f};
    const NiPoint3& v = property->GetVelocity();
    const NiPoint3& a = property->GetAcceleration();
    const float velocity[4] = {v.x, v.y, v.z, 0.0f};
    const float acceleration[4] = {a.x, a.y, a.z, 0.0f};
    const float* w = property->GetWind();
    float wind[4] = {w[0], w[1], w[2], w[3]};
    // The property holds the wind as a world direction, so particles simulated in model space need
    // it turned into model axes. The fourth component is not part of the direction and passes
    // unchanged.
    if (!worldSpace) {
      const NiPoint3 model = DirectionToModel(world, NiPoint3(w[0], w[1], w[2]));
      wind[0] = model.x, wind[1] = model.y, wind[2] = model.z;
    }
    // The property's own scale multiplies the colour range: 1.5 with a range of 2 gives 3.
    // Precipitation below sends the range alone.
    const float colorScale[4] = {property->GetColorScale() * QXShaderManager::GetColorRange(), 0.0f, 0.0f, 0.0f};
    StageVertex(kVars0, vars0, 1);
    StageVertex(kVars1, vars1, 1);
    // The array goes in without a local copy, so it must hold the four floats of a full register.
    StageVertex(kVars2, property->GetVars2(), 1);
    StageVertex(kVars3, vars3, 1);
    StageVertex(kVars4, vars4, 1);
    StageVertex(kVelocity, velocity, 1);
    StageVertex(kAcceleration, acceleration, 1);
    StageVertex(kWind, wind, 1);
    StagePixel(kColorScale, colorScale, 1);
    for (uint32_t c = 0; c < 3; ++c) StageVertex(kColor1 + c, property->GetColor(c), 1);
  } else if (QXParticleShaderCubeEmitter* emitter = property->GetPrecipitationEmitter()) {
    // Precipitation: instance i of the emitter (the pass's fade byte).
    const uint32_t instance = pass->m_ucFade;
    // Only rain sends state vector 3 as a velocity; for snow the Velocity constant is not staged
    // here.
    if (local == kRain) {
      const NiPoint3& v = emitter->GetStateVector(3);
      const float velocity[4] = {v.x, v.y, v.z, 0.0f};
      StageVertex(kVelocity, velocity, 1);
    }
    const NiPoint3& r = emitter->GetStateVector(0);
    // Taking the difference of the two state vectors first keeps more of a small offset when both
    // are large and close together. An offset of 10 with vectors 105 and 100 shifts that axis by
    // 15.
    const NiPoint3 shift = emitter->GetRandomOffset(instance) + (emitter->GetStateVector(2) - r);
    const float vars0[4] = {shift.x, shift.y, shift.z, emitter->GetPassWord()};
    const float vars1[4] = {r.x, r.y, r.z, emitter->GetPassOpacity(instance)};
    const float vars2[4] = {emitter->GetBoxSize(), 0.0f, 0.0f, 0.0f};
    StageVertex(kVars0, vars0, 1);
    StageVertex(kVars1, vars1, 1);
    StageVertex(kVars2, vars2, 1);
    if (NiDX9RenderState* state = RenderState()) {
      state->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      // Fragments with alpha 0 fail this test; under the blend set below they would add nothing to
      // the target.
      QXShaderUtil::SetAlphaTestFunction(QXShaderUtil::AlphaFunction::Greater, 0, 0);
      state->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      // Kit alpha functions 6 and 0.
      state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      // The result is source times alpha plus destination, so overlapping drops brighten the
      // target whatever order they are drawn in. A source of 0.5 at alpha 0.4 over 0.3 gives 0.5.
      state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      state->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    const float colorScale[4] = {QXShaderManager::GetColorRange(), 0.0f, 0.0f, 0.0f};
    StagePixel(kColorScale, colorScale, 1);
  }
  // Upload; the particle texture wraps.
  const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kVertexConstantCount,
                                 kPixelConstantCount, &GetPixelConstantSize, true};
  // This has to follow the staging above, because a constant staged later would miss the upload
  // for this draw.
  CommitSpans(tables, local);
  BindSampler(kSourceTexture, property->GetTexture(), 3);
  Filter(kSourceTexture, 2);
  // Depth.
  if (NiDX9RenderState* state = RenderState()) {
    // Depth testing is written only to switch it off; on is taken as the standing state, which
    // RestoreGeometry brings back.
    if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Both values are written, so for particles this replaces the FALSE from SetupTechnique, and
    // one geometry's choice does not carry over to the next.
    state->SetRenderState(D3DRS_ZWRITEENABLE, property->GetFlag(32) ? TRUE : FALSE);
  }
}

void QXParticleShader::RestoreGeometry(QXRenderPass* pass) {
  QXParticleShaderProperty* property = ParticleProperty(pass);
  NiDX9RenderState* state = RenderState();
  if (property == nullptr || state == nullptr) return;
  // The flag is read afresh, so it must not change between SetupGeometry and this call, or the
  // depth test would not be put back correctly.
  if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, TRUE);
  // From here on only the states of the precipitation branch are undone; particles have left them
  // alone.
  if (property->GetPrecipitationEmitter() == nullptr) return;
  state->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  // While the nesting count is above zero, the alpha function and reference stay as they are, and
  // only the enable switch above is cleared.
  if (QXShaderUtil::GetAlphaTestNesting() == 0) {
    state->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    state->SetRenderState(D3DRS_ALPHAREF, 0);
  }
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  // One and zero make the blend equation pass the source through unchanged. These are fixed values
  // and not saved ones, so a caller that had set others must set them again.
  state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
}
