/*
 * Draws grass with D3D9 shaders, taking model vertices from one stream and instance records from a
 * second. A technique ID is mapped to a shader index, which picks the macro set for both the
 * vertex and the pixel program. Drawing runs in order: SetupTechnique begins the programs, stages
 * the fog and stores the index, SetupMaterial binds the texture, SetupGeometry stages the
 * per-geometry constants and commits them, and RestoreTechnique resets the streams. The alpha
 * fade, the wind limits and the current shader pointer are file statics, so every instance shares
 * them.
 */
#include "QXShader/Shaders/QXGrassShader.h"

#include <cmath>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXKitDeclaration.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"

const NiRTTI QXGrassShader::ms_RTTI("QXGrassShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

QXGrassShader* s_pShader = nullptr;
// Kept in the form the shader receives: start, difference, start, difference. SetAlphaParam does
// the subtraction.
float s_afAlphaParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float s_fWindMagnitudeMax = 30.0f;
float s_fWindMagnitudeMin = 0.0f;

// The order is the constant index: kVertexSizes and the VertexConstant enumerators must follow it,
// or values are staged under the wrong name or size.
const char* const kVertexConstants[QXGrassShader::kVertexConstantCount] = {
    "WorldViewProj", "DirLightDirection", "DirLightColor", "AmbientColor", "ScaleMask", "WindVector", "AlphaParam",
    "AdditionalParam", "FogParam", "FogNearColor", "FogFarColor", "EyeVector", "InstanceData"};
// Sizes count registers of four floats, so the matrix takes 4 and a plain vector 1.
constexpr uint32_t kVertexSizes[QXGrassShader::kVertexConstantCount] = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 228};

enum VertexConstant : uint32_t {
  kWorldViewProj = 0,
  kDirLightDirection = 1,
  kDirLightColor = 2,
  kAmbientColor = 3,
  kScaleMask = 4,
  kWindVector = 5,
  kAlphaParam = 6,
  kAdditionalParam = 7,
  kFogParam = 8,
  kFogNearColor = 9,
  kFogFarColor = 10,
  kInstanceData = 12,
};
constexpr uint32_t kAlphaTestRef = 0;
constexpr uint32_t kBaseSampler = 0;

// The technique table: ID, its no-alpha twin, the shader index.
struct TechniqueEntry {
  uint32_t m_uiID;
  uint32_t m_uiNoAlphaID;
  uint32_t m_uiIndex;
};
// Either ID of a row gives the same shader index: 0x4A800041 and 0x14 both lead to 6, the SLOPE
// and BILLBOARD set. The depth technique has no separate twin and repeats its own ID.
constexpr TechniqueEntry kTechniques[] = {{0x4A800031u, 0x4u, 0},  {0x4A800030u, 0x3u, 1},  {0x4A800032u, 0x5u, 2},
                                          {0x4A800033u, 0x6u, 3},  {0x4A800040u, 0x13u, 5}, {0x4A800041u, 0x14u, 6},
                                          {QXGrassShader::kDepthTechnique, QXGrassShader::kDepthTechnique, 8}};

// The one description handed to CompileProgram for both program kinds. Its callbacks must agree
// with the index order of the tables above.
const ProgramTables kGrassPrograms = {"Grass",
                                      QXGrassShader::kPackageVersion,
                                      &QXGrassShader::GetShaderMacros,
                                      QXGrassShader::kMaxMacros,
                                      QXGrassShader::kVertexConstantCount,
                                      &QXGrassShader::GetVertexConstantName,
                                      &QXGrassShader::GetVertexConstantSize,
                                      QXGrassShader::kPixelConstantCount,
                                      &QXGrassShader::GetPixelConstantName,
                                      &QXGrassShader::GetPixelConstantSize,
                                      QXGrassShader::kSamplerCount,
                                      &QXGrassShader::GetSamplerName};

// The inverse of a 3 x 3 matrix (rows); false when it has none.
bool Invert3(const float m[3][3], float out[3][3]) {
  // Cofactors of the first row. They serve twice, for the determinant and, scaled by its
  // reciprocal, as the first column of the inverse.
  const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const float determinant = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // Returns before the division, with out left unwritten, so callers must test the result. A
  // uniform scale of 2 gives determinant 8 and k 0.125, hence 4 * 0.125 = 0.5 on the diagonal.
  if (determinant == 0.0f) return false;
  const float k = 1.0f / determinant;
  out[0][0] = c00 * k;
  out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
  out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
  out[1][0] = c01 * k;
  out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
  out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
  out[2][0] = c02 * k;
  out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
  out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
  return true;
}

}  // namespace

// --- Names, macros, indices ----------------------------------------------------------

uint32_t QXGrassShader::GetShaderIndex(uint32_t techniqueID) {
  // A linear search over both ID columns. An unknown ID is reported and falls back to index 0, the
  // VERTLIT set, so callers get a usable index either way.
  for (const TechniqueEntry& entry : kTechniques) {
    if (techniqueID == entry.m_uiID || techniqueID == entry.m_uiNoAlphaID) return entry.m_uiIndex;
  }
  QX_REPORT("QXGrassShader: bad technique ID");
  return 0;
}

// Fills list with the macros of one shader index and ends it with a null entry that the count
// leaves out. The caller must provide room for kMaxMacros + 1 entries: index 7 writes four macros
// and the terminator. An index out of range yields an empty, terminated list.
uint32_t QXGrassShader::GetShaderMacros(uint32_t index, D3DXMACRO* list) {
  if (list == nullptr) return 0;
  // Rows are in shader index order. Short rows are padded with null pointers, which the loop below
  // skips.
  static const char* const kSets[kShaderIndexCount][kMaxMacros] = {
      {"VERTLIT"},
      {},
      {"SLOPE"},
      {"VERTLIT", "SLOPE"},
      {"VERTLIT", "SLOPE", "BILLBOARD"},
      {"BILLBOARD"},
      {"SLOPE", "BILLBOARD"},
      {"VERTLIT", "SLOPE", "BILLBOARD", "RENDER_DEPTH"},
      {"RENDER_DEPTH"}};
  uint32_t count = 0;
  if (index < kShaderIndexCount) {
    for (const char* name : kSets[index]) {
      if (name != nullptr) list[count++] = {name, ""};
    }
  }
  list[count] = {nullptr, nullptr};
  return count;
}

// An index past the end gives a placeholder text, not null, so the result can be used as a string
// without a test. The size lookup answers 0 for the same index.
const char* QXGrassShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXGrassShaderVertexConstants::GetString()";
}
const char* QXGrassShader::GetPixelConstantName(uint32_t index) {
  return index == 0 ? "AlphaTestRef" : "Add-your-constant-to-QXGrassShaderPixelConstants::GetString()";
}
const char* QXGrassShader::GetSamplerName(uint32_t index) {
  return index == 0 ? "BaseSampler" : "Add-your-constant-to-QXGrassShaderSamplers::GetString()";
}
uint32_t QXGrassShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}
uint32_t QXGrassShader::GetPixelConstantSize(uint32_t index, uint32_t) { return index == 0 ? 1 : 0; }

// Takes two pairs of end values and stores each as start and difference: (100, 300, 1, 5) becomes
// (100, 200, 1, 4).
void QXGrassShader::SetAlphaParam(float a, float b, float c, float d) {
  s_afAlphaParam[0] = a;
  s_afAlphaParam[1] = b - a;
  s_afAlphaParam[2] = c;
  s_afAlphaParam[3] = d - c;
}

void QXGrassShader::SetWindMagnitude(float maximum, float minimum) {
  s_fWindMagnitudeMax = maximum;
  s_fWindMagnitudeMin = minimum;
}

float QXGrassShader::GetWindMagnitudeMax() { return s_fWindMagnitudeMax; }
float QXGrassShader::GetWindMagnitudeMin() { return s_fWindMagnitudeMin; }

// Gives the stored form, not the arguments of SetAlphaParam. Passing the result back to that
// method would subtract the starts a second time.
void QXGrassShader::GetAlphaParam(float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = s_afAlphaParam[i];
}

// --- Life -------------------------------------------------------------------------------

QXGrassShader::QXGrassShader() : QXShader(kShaderType) {
  CreateVertexDeclaration();
  // The newest instance becomes the one GetShader returns.
  s_pShader = this;
}

QXGrassShader::~QXGrassShader() {
  // Clears the pointer only when it still refers to this object, so destroying an older instance
  // leaves a newer one registered.
  if (s_pShader == this) s_pShader = nullptr;
  if (m_pDeclaration != nullptr) m_pDeclaration->Release();
  m_pDeclaration = nullptr;
}

QXGrassShader* QXGrassShader::GetShader() { return s_pShader; }

void QXGrassShader::CreateVertexDeclaration() {
  // Makes repeated calls cheap: SetupTechnique calls this each time, and a declaration is created
  // only while none is held.
  if (m_pDeclaration != nullptr) return;
  // Stream 0 the model's vertices; stream 1 the instance record: three
  // FLOAT16_4 and one FLOAT16_2 (28 bytes).
  m_pDeclaration = CreateKitStreamDeclaration({{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                                               {0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0},
                                               {0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_COLOR, 0},
                                               {0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
                                               {1, D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 1},
                                               {1, D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 2},
                                               {1, D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 3},
                                               {1, D3DDECLTYPE_FLOAT16_2, D3DDECLUSAGE_TEXCOORD, 4}});
}

const QXShaderStaging::ProgramTables& QXGrassShader::GetProgramTables() { return kGrassPrograms; }

void QXGrassShader::CreateVertexShader(uint32_t index) { CompileProgram(*this, true, index, kGrassPrograms); }

void QXGrassShader::CreatePixelShader(uint32_t index) { CompileProgram(*this, false, index, kGrassPrograms); }

// --- Drawing ----------------------------------------------------------------------------

void QXGrassShader::SetupFogConstants(uint32_t fogParam, uint32_t fogNearColor, uint32_t fogFarColor) {
  ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  QXFogProperty* fog = node != nullptr ? node->GetFogProperty() : nullptr;
  if (fog == nullptr) return;
  const float start = fog->GetStartDistance(), end = fog->GetEndDistance();
  const float x = fog->GetFactor(0), y = fog->GetFactor(1);
  // Both distances zero is handled as a case of its own: the scale is 0, both colours are black,
  // and the second factor is not passed on.
  if (start == 0.0f && end == 0.0f) {
    const float parameters[4] = {500000.0f, 0.0f, x, 0.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    StageVertex(fogParam, parameters, 1);
    StageVertex(fogNearColor, black, 1);
    StageVertex(fogFarColor, black, 1);
    return;
  }
  // Equal distances would divide by zero: the fog then starts and ends at once.
  const float k = end != start ? 1.0f / (end - start) : 0.0f;
  // With start 1000 and end 5000, k is 0.00025 and start * k is 0.25, so distance * k - start * k
  // runs from 0 at the start to 1 at the end.
  const float parameters[4] = {start * k, k, x, y};
  const NiColor& near = fog->GetFogColor();
  const NiColor& far = fog->GetFarColor();
  // The fourth component carries the colour range, not an alpha.
  const float nearColour[4] = {near.r, near.g, near.b, QXShaderManager::GetColorRange()};
  const float farColour[4] = {far.r, far.g, far.b, 0.0f};
  StageVertex(fogParam, parameters, 1);
  StageVertex(fogNearColor, nearColour, 1);
  StageVertex(fogFarColor, farColour, 1);
}

bool QXGrassShader::SetupTechnique(uint32_t techniqueID) {
  const uint32_t index = GetShaderIndex(techniqueID);
  if (index >= kShaderIndexCount) QX_REPORT("Bad technique id.");
  // One index serves both programs, since they share the macro sets. On failure nothing is staged
  // and the stored shader index keeps its former value.
  if (!BeginTechnique(index, index)) return false;
  CreateVertexDeclaration();
  SetupFogConstants(kFogParam, kFogNearColor, kFogFarColor);
  // SetupGeometry commits its constants with this index, so it has to run after a successful
  // SetupTechnique.
  m_uiCurrentShaderIndex = index;
  SetSamplerFilterMode(0, 2);
  return true;
}

void QXGrassShader::ResetStreamFrequencies() {
  if (IDirect3DDevice9* device = Device()) {
    // Stream frequencies are device state and outlast a draw. A value of 1 is the D3D9 default,
    // without which later non-instanced draws would inherit the instancing setup.
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
  }
}

void QXGrassShader::RestoreTechnique(uint32_t) {
  ResetStreamFrequencies();
  EndTechnique();
}

void QXGrassShader::SetupMaterial(const QXShaderMaterial* material) {
  const int32_t stage = SamplerStage(kBaseSampler);
  // The type test is what makes the downcast below valid; any other material, or a negative
  // sampler stage, leaves the texture binding as it was.
  if (stage < 0 || material == nullptr || material->GetType() != 2) return;
  const auto* lighting = static_cast<const QXLightingShaderMaterial*>(material);
  SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), lighting->m_spDiffuseTexture, 16, 0);
}

void QXGrassShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  NiGeometry* geometry = pass->m_pGeometry;
  const NiTransform& world = geometry->GetWorldTransform();
  // The transform.
  StageColumns(kWorldViewProj, WorldMatrix(world, NiDX9Renderer::GetCameraOffset()) * ViewProjection(), 4);
  // The sun of the main shadow scene node (or the bright light).
  float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f}, diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // These defaults stand when the scene node, the sun or its light is null: black light and a zero
  // direction.
  float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0);
  QXLight* sun = main != nullptr ? main->GetSunLight() : nullptr;
  if (NiLight* light = sun != nullptr ? sun->GetLight() : nullptr) {
    const NiColor& a = light->GetAmbientColor();
    const NiColor& d = light->GetDiffuseColor();
    ambient[0] = a.r, ambient[1] = a.g, ambient[2] = a.b;
    diffuse[0] = d.r, diffuse[1] = d.g, diffuse[2] = d.b;
    // A directional light shines along its x axis.
    const NiMatrix3& rotation = light->GetWorldRotate();
    // The first column of the rotation is the light's x axis; negated, it points towards the
    // light. An unrotated light gives (-1, 0, 0).
    direction[0] = -rotation.GetEntry(0, 0);
    direction[1] = -rotation.GetEntry(1, 0);
    direction[2] = -rotation.GetEntry(2, 0);
  }
  // Comes after the sun so that it replaces the sun's values: full ambient, no diffuse colour, and
  // a fixed unit direction.
  if (QXShaderManager::GetBrightLight()) {
    for (float& value : ambient) value = 1.0f;
    diffuse[0] = diffuse[1] = diffuse[2] = 0.0f;
    diffuse[3] = 1.0f;
    direction[0] = 1.0f, direction[1] = 0.0f, direction[2] = 0.0f;
  }
  StageVertex(kAmbientColor, ambient, 1);
  StageVertex(kDirLightColor, diffuse, 1);
  StageVertex(kDirLightDirection, direction, 1);
  // The alpha fade; 4. the alpha test reference.
  StageVertex(kAlphaParam, s_afAlphaParam, 1);
  NiAlphaProperty* alpha = pass->GetAlphaProperty();
  // Brings the 0 to 255 reference into the 0 to 1 range: 128 becomes about 0.502. Without an alpha
  // property it is 0.
  const float reference[4] = {alpha != nullptr ? alpha->GetTestRef() / 255.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  StagePixel(kAlphaTestRef, reference, 1);
  // Wind: the phase from the clock and the property's speed, the
  // strength, and the world's up axis in model space.
  auto* property = NiDynamicCast<QXGrassShaderProperty>(pass->m_pShaderProperty);
  const float speed = property != nullptr ? property->GetWindSpeedFactor() : 0.0f;
  // At speed 1 one full turn takes 600 timer units. A timer of 450 at speed 2 gives 1.5 turns,
  // which the next line reduces to half a turn, about 3.14.
  const float p = QXShaderManager::GetFrameTimer(0) / 600.0f * QXMath::kTwoPi * speed;
  m_fWindPhase = std::fmod(p, QXMath::kTwoPi);
  const float strength = QXShaderManager::GetGrassWindStrength();
  // Holds the strength within the limits: by default 45 becomes 30, 12 stays and -5 becomes 0. The
  // maximum is tested first.
  const float held = strength >= s_fWindMagnitudeMax ? s_fWindMagnitudeMax
                     : strength <= s_fWindMagnitudeMin ? s_fWindMagnitudeMin
                                                       : strength;
  float wind[4] = {0.0f, 0.0f, held, m_fWindPhase};
  float rows[3][3], inverse[3][3];
  // Swapping the indices transposes the rotation, giving the row-vector form that the inverse
  // below relies on.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rows[r][c] = world.m_Rotate.GetEntry(c, r) * world.m_fScale;
  // A world scale of 0 has no inverse; the first two wind components then stay 0, while strength
  // and phase are still sent.
  if (Invert3(rows, inverse)) {
    // (0, 1, 0) as a row vector through the inverse: its second row.
    const NiPoint3 up = Normalised(NiPoint3(inverse[1][0], inverse[1][1], inverse[1][2]));
    wind[0] = up.x;
    wind[1] = up.y;
  }
  StageVertex(kWindVector, wind, 1);
  // Scale mask; 7. the additional parameter's first component.
  const bool uniform = property != nullptr && property->GetFlag(43);
  // With flag 43 set the mask is (1, 1, 1, 1), otherwise (0, 0, 1, 1). A pass without a grass
  // property counts as not set.
  const float mask[4] = {uniform ? 1.0f : 0.0f, uniform ? 1.0f : 0.0f, 1.0f, 1.0f};
  StageVertex(kScaleMask, mask, 1);
  const int32_t additional = VertexRegister(kAdditionalParam);
  // Writes a single float straight into the staging array, four floats to a register, and leaves
  // the register's other three alone. A negative or too large register is skipped, which keeps the
  // write inside the array.
  if (additional >= 0 && uint32_t(additional) < kVertexStagingRegisters) GetVertexStaging()[additional * 4] = 1.0f;
  // The upload (the instance constants are never written).
  const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kInstanceData,
                                 kPixelConstantCount, &GetPixelConstantSize, false};
  // Must stay last: the calls above only fill the staging arrays, and this sends them on for the
  // shader index chosen in SetupTechnique.
  CommitSpans(tables, m_uiCurrentShaderIndex);
}
