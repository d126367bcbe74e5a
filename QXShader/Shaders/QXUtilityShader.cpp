/*
 * Draws the passes outside ordinary shading, with one 30-bit descriptor deciding the macros,
 * vertex declaration, render states and constants of each. SetupTechnique decodes the descriptor
 * from the technique ID and caches it; the material, geometry and restore calls read that cached
 * value, so it has to succeed before them. Constants collect in a shared staging area along the
 * way, and SetupGeometry commits them as its last step. The restore calls put back device states
 * that the set-up changed, so set-up and restore have to stay paired. The name, size and bit
 * tables are indexed by enum value or bit number, which makes their order part of the contract.
 */
#include "QXShader/Shaders/QXUtilityShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMembraneRecord.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShadowFrustumLight.h"
#include "QXShader/QXShadowParabolicLight.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"
#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

const NiRTTI QXUtilityShader::ms_RTTI("QXUtilityShader", &QXShader::ms_RTTI);

using namespace QXShaderStaging;

namespace {

constexpr const char* kSourceName = "QXShader\\Shaders\\QXUtilityShader";

// Set by the constructor and cleared by the destructor of the same object; null outside that span.
QXUtilityShader* s_pShader = nullptr;
// Scale the first two components of "ShadowSampleParam"; SetShadowMapProjection reads them for
// each mask pass, so a change takes effect with the next pass.
float s_afSampleMultipliers[2] = {1.0f, 1.0f};

// Indexed by VertexConstant below: a name, its size in kVertexSizes and its enumerator have to
// move together.
const char* const kVertexConstants[QXUtilityShader::kVertexConstantCount] = {
    "WorldViewProj", "WorldView", "World", "TexcoordOffset", "EyePos", "HighDetailRange", "ParabolaParam",
    "ShadowFadeParam", "TreeParams", "Bones"};
// Registers per constant, in the same order. Projection matrices take 4 columns, "WorldView" and
// "World" only 3, and the zero entries leave the count to the compiled program.
constexpr uint32_t kVertexSizes[QXUtilityShader::kVertexConstantCount] = {4, 3, 3, 0, 1, 0, 0, 1, 1, 0};
const char* const kPixelConstants[QXUtilityShader::kPixelConstantCount] = {
    "AlphaTestRef", "RefractionPower", "DebugColor", "ShadowMapProj", "ShadowSampleParam", "ShadowLightParam",
    "SplitDistances"};
const char* const kSamplers[QXUtilityShader::kSamplerCount] = {"BaseSampler", "NormalSampler", "ShadowMapSampler"};

// kBones has to stay equal to the 9 that GetBoneMatrixConstant returns in the header.
enum VertexConstant : uint32_t {
  kWorldViewProj = 0, kWorldView = 1, kWorld = 2, kTexcoordOffset = 3, kEyePos = 4, kHighDetailRange = 5,
  kParabolaParam = 6, kShadowFadeParam = 7, kTreeParams = 8, kBones = 9,
};
// kDebugColorConstant carries a longer name because QXUtilityShader::kDebugColor is a descriptor
// bit, and inside the member functions the class name would be found first.
enum PixelConstant : uint32_t {
  kAlphaTestRef = 0, kRefractionPower = 1, kDebugColorConstant = 2, kShadowMapProj = 3, kShadowSampleParam = 4,
  kShadowLightParam = 5, kSplitDistances = 6,
};
enum Sampler : uint32_t { kBaseSampler = 0, kNormalSampler = 1, kShadowMapSampler = 2 };

// Macro and name part of each descriptor bit (null: none).
struct BitInfo {
  const char* m_pcMacro;
  // Set for bits 16 and 17 only, which refine the plain RENDER_SHADOWMAP macro instead of
  // replacing it.
  const char* m_pcSecondMacro;
  const char* m_pcName;
};
// The position in the array is the bit number, so an entry may not be inserted or moved without
// changing the descriptor constants in the header. Bit 22, for instance, is RENDER_SHADOWMASK and
// equals kShadowMaskSplit (0x400000). Bits 18 and 20 share DEBUG_COLOR: both feed the same pixel
// constant and differ only in where SetupGeometry takes the colour from.
constexpr BitInfo kBits[30] = {
    {"VC", nullptr, "Vc"},
    {"TEXTURE", nullptr, "T"},
    {"SKINNED", nullptr, "Sk"},
    {"NORMALS", nullptr, "N"},
    {"BINORMAL_TANGENT", nullptr, "BT"},
    {"PACKED_TANGENT", nullptr, "Pt"},
    {nullptr, nullptr, "L"},
    {nullptr, nullptr, nullptr},
    {"ALPHA_TEST", nullptr, "At"},
    {"LOD_LANDSCAPE", nullptr, "Llod"},
    {"RENDER_NORMAL", nullptr, "Norm"},
    {"RENDER_NORMAL_FALLOFF", nullptr, "NFall"},
    {"RENDER_NORMAL_CLAMP", nullptr, "NClamp"},
    {"RENDER_NORMAL_CLEAR", nullptr, "NClear"},
    {"RENDER_DEPTH", nullptr, "Depth"},
    {"RENDER_SHADOWMAP", nullptr, "Sm"},
    {"RENDER_SHADOWMAP", "RENDER_SHADOWMAP_CLAMPED", "Smclamp"},
    {"RENDER_SHADOWMAP", "RENDER_SHADOWMAP_PB", "Smpb"},
    {"DEBUG_COLOR", nullptr, "DbgCol"},
    {"DEBUG_SHADOWSPLIT", nullptr, "Pssm"},
    {"DEBUG_COLOR", nullptr, "SilCol"},
    {"GRAYSCALE_MASK", nullptr, "GryMsk"},
    {"RENDER_SHADOWMASK", nullptr, "Shdwmsk"},
    {"RENDER_SHADOWMASKSPOT", nullptr, "ShdwmskSpot"},
    {"RENDER_SHADOWMASKPB", nullptr, "ShdwmskPb"},
    {"RENDER_SHADOWMASKDPB", nullptr, "ShdwmskDpb"},
    {"RENDER_BASE_TEXTURE", nullptr, "BaseTex"},
    {"TREE_ANIM", nullptr, nullptr},
    {"LOD_OBJECT", nullptr, nullptr},
    {"LOCALMAP_FOGOFWAR", nullptr, "FogOfWar"},
};

// Null without a renderer, so callers test the result before setting a state.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// A negative stage or a null texture returns early and leaves the sampler's earlier binding and
// modes in place.
void Bind(uint32_t sampler, NiTexture* texture, uint32_t clampMode, uint32_t filter) {
  const int32_t stage = SamplerStage(sampler);
  if (stage < 0 || texture == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 16, clampMode);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), filter);
}

// SetRenderState takes a 32-bit integer, while D3DRS_DEPTHBIAS expects the bit pattern of a float.
// A cast would convert the value; copying the bytes keeps the pattern, so 1.0f becomes 0x3F800000.
uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// The descriptor goes along because the size of "ShadowMapProj" depends on it: 6 registers for a
// directional mask, 4 otherwise.
void CommitUtilityConstants(uint32_t descriptor) {
  const ConstantTables tables = {QXUtilityShader::kVertexConstantCount, &QXUtilityShader::GetVertexConstantSize,
                                 static_cast<uint32_t>(kBones), QXUtilityShader::kPixelConstantCount,
                                 &QXUtilityShader::GetPixelConstantSize, false};
  CommitSpans(tables, descriptor);
}

// A shadow-map record's projection from the vertex program's positions:
// model space (world' x projection) or, for skinned vertices already in
// camera-relative world space, the projection with its translation moved.
Matrix MaskProjection(const ShadowMapData& record, const NiGeometry* geometry, bool skinned, const NiPoint3& o,
                      const NiPoint3& origin) {
  Matrix projection;
  std::memcpy(projection.m, record.m_afTextureProjection, sizeof(projection.m));
  if (skinned) {
    // Vectors are rows here, so the translation sits in row 3. Adding o times the first three rows
    // to it equals translating by o before projecting: with o = (10, 0, 0), ten times row 0 is
    // added.
    for (int c = 0; c < 4; ++c)
      projection.m[3][c] += o.x * projection.m[0][c] + o.y * projection.m[1][c] + o.z * projection.m[2][c];
    return projection;
  }
  // These vertices are still in model space, so the world transform comes first, taken relative to
  // the same origin that the projection expects.
  return WorldMatrix(geometry->GetWorldTransform(), origin) * projection;
}

}  // namespace

// --- Construction ----------------------------------------------------------------------

QXUtilityShader::QXUtilityShader() : QXShader(kShaderType) {
  // Builds all 256 low-byte combinations up front. The entries are kept beside the declarations so
  // that GetDeclaration can try again where creation gave null.
  for (uint32_t b = 0; b < kDeclarationCount; ++b) {
    m_akEntries[b] = GetDeclarationEntries(b);
    m_apDeclarations[b] = CreateKitDeclaration(m_akEntries[b]);
  }
  s_pShader = this;
}

QXUtilityShader::~QXUtilityShader() {
  // The loop variable is a reference to the array slot, so the null written after Release lands in
  // the member itself.
  for (IDirect3DVertexDeclaration9*& declaration : m_apDeclarations) {
    if (declaration != nullptr) declaration->Release();
    declaration = nullptr;
  }
  // A later instance may have taken over the pointer; only the object still registered clears it.
  if (s_pShader == this) s_pShader = nullptr;
}

QXUtilityShader* QXUtilityShader::GetShader() { return s_pShader; }

// Translates the low byte into declaration entries. The position entry comes first and is always
// present in the uncompressed form; low byte 0x03 gives {0, 2}, {4, 3}, {5, 1}.
std::vector<QXKitDeclarationEntry> QXUtilityShader::GetDeclarationEntries(uint32_t b) {
  std::vector<QXKitDeclarationEntry> entries;
  // The compressed layout is fixed and all or nothing: it needs colours, texture, normals and
  // binormal/tangent together. 0x5B has all four and gives eight entries, 0x43 lacks two and gives
  // an empty list. The skinned, packed-tangent and extra bits are not looked at here.
  if (b & kCompressed) {
    constexpr uint32_t kNeeded = kVertexColors | kTexture | kNormals | kBinormalTangent;
    if ((b & kNeeded) == kNeeded)
      entries = {{0, 16}, {3, 16}, {4, 4}, {5, 15}, {13, 16}, {14, 16}, {64, 5}, {65, 5}};
    return entries;
  }
  entries.push_back({0, 2});
  if (b & kSkinned) {
    entries.push_back({1, 3});
    entries.push_back({2, 4});
  }
  if (b & kVertexColors) entries.push_back({4, 3});
  if (b & kTexture) entries.push_back({5, 1});
  if (b & kNormals) entries.push_back({3, 2});
  if (b & kBinormalTangent) {
    // The packed form needs a single entry in place of two. The packed bit counts only together
    // with kBinormalTangent; alone it adds nothing.
    if (b & kPackedTangent) {
      entries.push_back({14, 3});
    } else {
      entries.push_back({14, 2});
      entries.push_back({13, 2});
    }
  }
  if (b & kExtra) entries.push_back({64, 5});
  return entries;
}

// Creates a missing declaration on demand and caches it. A low byte whose creation keeps giving
// null is tried again on each call. The shader owns the result and releases it in its destructor,
// so callers must not release it.
IDirect3DVertexDeclaration9* QXUtilityShader::GetDeclaration(uint32_t lowByte) {
  if (lowByte >= kDeclarationCount) return nullptr;
  if (m_apDeclarations[lowByte] == nullptr) m_apDeclarations[lowByte] = CreateKitDeclaration(m_akEntries[lowByte]);
  return m_apDeclarations[lowByte];
}

// --- Names, macros, tables -------------------------------------------------------------

void QXUtilityShader::GetTechniqueName(uint32_t descriptor, char* buffer, size_t size) {
  // Descriptor 0x8002 appends "T" and then "Sm". Bits 7, 27 and 28 have no name part, so
  // descriptors that differ only there share a name, and the name cannot serve as a unique key.
  QXTechniqueNameBuilder name(buffer, size, "QXUtility");
  for (uint32_t bit = 0; bit < 30; ++bit) {
    if ((descriptor & (1u << bit)) && kBits[bit].m_pcName != nullptr) name.Append(kBits[bit].m_pcName);
  }
}

// Descriptor 0x10001 gives VC, RENDER_SHADOWMAP and RENDER_SHADOWMAP_CLAMPED, returns 3 and puts
// the null pair at index 3. With all bits set, 28 first macros, 2 second ones, the 2 mask macros
// and the null pair fill exactly the 33 places of kMaxMacros, so a new macro in the table needs a
// larger limit.
uint32_t QXUtilityShader::GetMacros(uint32_t descriptor, D3DXMACRO* list) {
  uint32_t count = 0;
  for (uint32_t bit = 0; bit < 30; ++bit) {
    if ((descriptor & (1u << bit)) == 0) continue;
    if (kBits[bit].m_pcMacro != nullptr) list[count++] = {kBits[bit].m_pcMacro, "1"};
    if (kBits[bit].m_pcSecondMacro != nullptr) list[count++] = {kBits[bit].m_pcSecondMacro, "1"};
  }
  if (descriptor & kShadowMaskBits) list[count++] = {"SHADOWFILTER", "1"};
  // The count of 2 agrees with the two three-register matrices that SetShadowMapProjection writes
  // and with the size of 6 in GetPixelConstantSize; the three have to change together.
  if (descriptor & kShadowMaskSplit) list[count++] = {"SHADOWSPLITCOUNT", "2"};
  // D3DX finds the end of a macro list by this null pair, which the returned count leaves out.
  list[count] = {nullptr, nullptr};
  return count;
}

// An index past the table gives a readable message instead of null, so the result can always be
// printed; the pixel and sampler versions behave alike.
const char* QXUtilityShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXUtilityShaderVertexConstants::GetString()";
}

const char* QXUtilityShader::GetPixelConstantName(uint32_t index) {
  return index < kPixelConstantCount ? kPixelConstants[index]
                                     : "Add-your-constant-to-QXUtilityShaderPixelConstants::GetString()";
}

const char* QXUtilityShader::GetSamplerName(uint32_t index) {
  return index < kSamplerCount ? kSamplers[index] : "Add-your-constant-to-QXUtilityShaderSamplers::GetString()";
}

uint32_t QXUtilityShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}

uint32_t QXUtilityShader::GetPixelConstantSize(uint32_t index, uint32_t descriptor) {
  switch (index) {
    case kAlphaTestRef: case kDebugColorConstant: case kShadowSampleParam: case kShadowLightParam: return 1;
    // A directional mask holds two matrices of 3 registers each, the other kinds one full matrix
    // of 4.
    case kShadowMapProj: return (descriptor & kShadowMaskSplit) ? 6 : 4;
    default: return 0;
  }
}

// Averages an even and a logarithmic division of the view range. With 2 splits, near 5 and far
// 500, t is 0.5: the even part is 252.5, the logarithmic part 5 * sqrt(100) = 50, and the result
// 151.25. The caller provides room for splits - 1 floats.
uint32_t QXUtilityShader::ComputeSplitDistances(uint32_t splits, float nearDistance, float farDistance, float* out) {
  uint32_t count = 0;
  // One split has no inner border, and a near distance of zero would divide by zero in the ratio
  // below. A return of 0 tells the caller to stage nothing.
  if (splits < 2 || nearDistance <= 0.0f) return 0;
  for (uint32_t i = 0; i + 1 < splits; ++i) {
    const float t = float(i + 1) / float(splits);
    out[count++] = 0.5f * (nearDistance + (farDistance - nearDistance) * t) +
                   0.5f * nearDistance * std::pow(farDistance / nearDistance, t);
  }
  return count;
}

// The order of the tests is the priority: a record's reference wins even while blending, and 0
// counts as a valid one, hence -1 for none. Otherwise the value lies just under the next 8-bit
// step: reference 128 gives 128.99999/255, about 0.506, and reference 4 gives 5.99999/255, about
// 0.0235.
float QXUtilityShader::ComputeAlphaTestRef(int32_t recordReference, bool blending, uint32_t reference) {
  if (recordReference >= 0) return float(recordReference) / 255.0f;
  if (blending) return 254.0f / 255.0f;
  float value = (float(reference) + 0.99999f) / 255.0f;
  if (reference == 4) value += 1.0f / 255.0f;
  return value;
}

void QXUtilityShader::SetShadowSampleMultipliers(float first, float second) {
  s_afSampleMultipliers[0] = first;
  s_afSampleMultipliers[1] = second;
}

// --- Programs ------------------------------------------------------------------------

namespace {
// Filled by position. The vertex, pixel and sampler name functions share one signature, so
// swapping two of them would still compile but label the constants wrongly.
const ProgramTables kUtilityPrograms = {"Utility",
                                        QXUtilityShader::kPackageVersion,
                                        &QXUtilityShader::GetMacros,
                                        QXUtilityShader::kMaxMacros,
                                        QXUtilityShader::kVertexConstantCount,
                                        &QXUtilityShader::GetVertexConstantName,
                                        &QXUtilityShader::GetVertexConstantSize,
                                        QXUtilityShader::kPixelConstantCount,
                                        &QXUtilityShader::GetPixelConstantName,
                                        &QXUtilityShader::GetPixelConstantSize,
                                        QXUtilityShader::kSamplerCount,
                                        &QXUtilityShader::GetSamplerName};
}  // namespace

const QXShaderStaging::ProgramTables& QXUtilityShader::GetProgramTables() { return kUtilityPrograms; }

// The ID is a descriptor with the bits irrelevant to this stage masked out, so several descriptors
// can share one program; the flag chooses vertex or pixel.
void QXUtilityShader::CreateVertexShader(uint32_t vertexID) { CompileProgram(*this, true, vertexID, kUtilityPrograms); }

void QXUtilityShader::CreatePixelShader(uint32_t pixelID) { CompileProgram(*this, false, pixelID, kUtilityPrograms); }

// --- Set-up ------------------------------------------------------------------------

bool QXUtilityShader::SetupTechnique(uint32_t techniqueID) {
  // The subtraction is unsigned and wraps for IDs below 43 (42 gives 0xFFFFFFFF), so the ID itself
  // is tested too. ID 32813 is descriptor 0x8002, a textured shadow-map pass.
  const uint32_t descriptor = techniqueID - kFirstTechnique;
  if (techniqueID < kFirstTechnique || descriptor > kMaxDescriptor) {
    QX_ASSERT_FILE(kSourceName, false, "Bad technique id.");
    return false;
  }
  // A failure returns before the current fields change, so they still describe the previous
  // technique.
  if (!BeginTechnique(GetVertexProgramID(descriptor), GetPixelProgramID(descriptor))) {
    PrintMessage(kPrintProgrammerOutput, " utility failed id %08x\n", descriptor);
    return false;
  }
  // The later calls take no descriptor of their own and rely on this copy, including
  // RestoreTechnique, which ignores its argument.
  m_uiCurrentDescriptor = descriptor;
  m_uiCurrentLowByte = descriptor & 0xFF;
  m_pCurrentDeclaration = GetDeclaration(m_uiCurrentLowByte);
  // Skinned vertices arrive already in camera-relative world space, so their matrices do not
  // depend on the geometry and are staged once per technique. SetupGeometry stages them for
  // everything else.
  if (descriptor & kSkinned) {
    StageColumns(kWorldViewProj, ViewProjection(), 4);
    if (descriptor & kRenderNormal) StageColumns(kWorldView, View(), 3);
  }
  if (descriptor & kLODLandscape) {
    float range[4];
    QXShaderManager::GetHighDetailRange(range);
    const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
    // x and y become camera-relative, like the "World" matrix that SetupGeometry stages for these
    // passes: a range x of 1000 with the camera offset at 900 becomes 100.
    const float values[4] = {range[0] - offset.x, range[1] - offset.y, range[2] - 15.0f, range[3] - 15.0f};
    StageVertex(kHighDetailRange, values, 1);
  }
  NiDX9RenderState* state = RenderState();
  const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
  const NiCamera* camera = accumulator != nullptr ? accumulator->GetAccumulationCamera() : nullptr;
  // The accumulator's camera is preferred. If neither exists, the near distance below is 0,
  // ComputeSplitDistances answers 0 and no split distances are staged.
  if (camera == nullptr) camera = QXShaderManager::GetCurrentCamera();
  const float farDistance = QXShaderManager::GetShadowDistance();
  float distances[8] = {};
  if (descriptor & kShadowMaskBits) {
    if (state != nullptr) state->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    const float nearDistance = camera != nullptr ? camera->GetViewFrustum().m_fNear : 0.0f;
    const float size = float(QXTextureManager::GetShadowMapSize());
    // The first two components stay zero here; SetShadowMapProjection fills them per pass from the
    // light's bias.
    float sample[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (descriptor & kShadowMaskSplit) {
      const ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
      const QXShadowDirectionalLight* sun = node != nullptr ? node->GetSunShadowLight() : nullptr;
      // Without a sun light the count is 0 and nothing is staged. The cap of 5 yields at most four
      // distances, which fit the single register staged below.
      const uint32_t splits = sun != nullptr ? sun->GetSplitCount() : 0;
      if (ComputeSplitDistances(std::min<uint32_t>(splits, 5), nearDistance, farDistance, distances) > 0)
        StagePixel(kSplitDistances, distances, 1);
      // With a map size of 1024, across is 2048 and the two components become 1/1024 and 1/2048;
      // the other mask kinds use 1/size for both. A size of 0 gives 0 rather than a division by
      // zero.
      const float across = 2.0f * size;
      sample[2] = across > 0.0f ? 2.0f / across : 0.0f;
      sample[3] = across > 0.0f ? 1.0f / across : 0.0f;
    } else {
      // The other kinds are scissored to their light's screen rectangle.
      if (state != nullptr) state->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
      sample[2] = sample[3] = size > 0.0f ? 1.0f / size : 0.0f;
    }
    StagePixel(kShadowSampleParam, sample, 1);
  } else if (descriptor & kDebugShadowSplit) {
    // The debug view uses a fixed two splits from a near distance of 5, so only the first float
    // holds a border and the rest stay zero.
    if (ComputeSplitDistances(2, 5.0f, farDistance, distances) > 0) StagePixel(kSplitDistances, distances, 1);
  }
  if (descriptor & kShadowMapParaboloid) {
    // A radius of zero or less also raises the assertion, but the reciprocal is then staged as 0
    // so that no division by zero follows.
    const float radius = QXShadowParabolicLight::GetParaboloidRadius();
    QX_ASSERT_FILE(kSourceName, radius > 0.0f, "Parabolic shadowmap attempting to render with invalid radius.");
    const float parabola[4] = {radius > 0.0f ? 1.0f / radius : 0.0f, QXShadowParabolicLight::GetParaboloidSign(),
                               0.0f, 0.0f};
    StageVertex(kParabolaParam, parabola, 1);
  }
  if ((descriptor & kGrayscaleMask) && state != nullptr) state->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  return true;
}

void QXUtilityShader::RestoreTechnique(uint32_t) {
  // The shadow map is unbound because Direct3D 9 does not allow a texture to be sampled while it
  // is the render target, and the map may be rendered again. The scissor test goes off for every
  // mask kind, including directional ones that never turned it on.
  if (m_uiCurrentDescriptor & kShadowMaskBits) {
    const int32_t stage = SamplerStage(kShadowMapSampler);
    if (stage >= 0) QXShader::SetSamplerTexture(static_cast<uint32_t>(stage), nullptr, 1);
    if (NiDX9RenderState* state = RenderState()) state->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
  }
  EndTechnique();
}

void QXUtilityShader::SetupMaterial(const QXShaderMaterial* material) {
  const uint32_t descriptor = m_uiCurrentDescriptor;
  // The type test is what makes the cast below valid. The bit tests skip passes that sample no
  // material texture: 0x8002, a textured shadow map without alpha test, stages nothing, while
  // 0x8102 adds the alpha test and binds the diffuse texture.
  if (material == nullptr || material->GetType() != 2 || (descriptor & kTexture) == 0 ||
      (descriptor & (kAlphaTest | kRenderNormal | kDebugShadowSplit | kBaseTexture)) == 0)
    return;
  const auto* lighting = static_cast<const QXLightingShaderMaterial*>(material);
  const float texcoord[4] = {lighting->m_fCurrentOffsetU, lighting->m_fCurrentOffsetV, lighting->m_fCurrentScaleU,
                             lighting->m_fCurrentScaleV};
  StageVertex(kTexcoordOffset, texcoord, 1);
  if (descriptor & (kAlphaTest | kDebugShadowSplit | kBaseTexture))
    Bind(kBaseSampler, lighting->m_spDiffuseTexture, lighting->m_uiClampMode, 6);
  // Not an alternative to the diffuse binding above: a normal render with alpha test needs both
  // textures.
  if (descriptor & kRenderNormal) {
    Bind(kNormalSampler, lighting->m_spNormalTexture, lighting->m_uiClampMode, 6);
    const float power[4] = {lighting->m_fRefractionPower, 0.0f, 0.0f, 0.0f};
    StagePixel(kRefractionPower, power, 1);
  }
}

// A light that is not a shadow light, or has no map yet, returns quietly here;
// SetShadowMapProjection is the one that asserts on the wrong kind of light.
void QXUtilityShader::SetupShadowMapSampler(uint32_t samplerIndex, QXRenderPass* pass, uint32_t lightIndex) {
  if (pass == nullptr || lightIndex >= pass->m_ucLightCount || pass->m_ppLights == nullptr) {
    QX_ASSERT_FILE(kSourceName, false, "Renderer: shadows: Attempting to setup shadowmap for non-existant light");
    return;
  }
  QXLight* light = pass->m_ppLights[lightIndex];
  if (light == nullptr || !light->IsShadowLight()) return;
  auto* shadow = static_cast<QXShadowLight*>(light);
  if (shadow->GetShadowMapCount() == 0) return;
  // Only record 0's map is bound, even for a directional light, although two projections may be
  // staged for it.
  QXRenderTargetGroup* map = shadow->GetShadowMapData(0).m_spShadowMap;
  const int32_t stage = SamplerStage(samplerIndex);
  if (stage < 0 || map == nullptr || map->GetTexture() == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), map->GetTexture(), 1, 0);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), QXShaderManager::GetShadowFilter() == 5 ? 1 : 0);
}

// Stages the matrix or matrices that take this pass's vertices into the light's shadow map, then
// the bias part of the sample parameters. Unless the technique is skinned, the pass needs a
// geometry, whose world transform is read; SetupGeometry has checked for one.
void QXUtilityShader::SetShadowMapProjection(QXRenderPass* pass, uint32_t lightIndex) {
  if (pass == nullptr || lightIndex >= pass->m_ucLightCount || pass->m_ppLights == nullptr) {
    QX_ASSERT_FILE(kSourceName, false, "Renderer: shadows : Attempting to set shadowmap for a non-existant light");
    return;
  }
  QXLight* light = pass->m_ppLights[lightIndex];
  if (light == nullptr || !light->IsShadowLight()) {
    QX_ASSERT_FILE(kSourceName, false,
                   "Renderer: Shadows : Attempting to set shadowmap for a non-QXShadowLight object");
    return;
  }
  auto* shadow = static_cast<QXShadowLight*>(light);
  NiGeometry* geometry = pass->m_pGeometry;
  const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
  const int32_t mode = accumulator != nullptr ? accumulator->GetRenderMode() : 0;
  NiPoint3 origin(0.0f, 0.0f, 0.0f);
  // Without an accumulator the mode is 0, so the test fails before the pointer is used.
  if ((mode == 17 || mode == 22) && accumulator->m_pShadowSceneNode != nullptr)
    origin = accumulator->m_pShadowSceneNode->GetOriginOffset();
  // Moves camera-relative positions to origin-relative ones: a camera offset of 1000 and an origin
  // of 200 on an axis give 800. Only the skinned path of MaskProjection uses it.
  const NiPoint3 o = NiDX9Renderer::GetCameraOffset() - origin;
  const bool skinned = (m_uiCurrentDescriptor & kSkinned) != 0;
  if (shadow->IsFrustumLight() || shadow->IsParabolicLight()) {
    if (shadow->GetShadowMapCount() > 0)
      StagePixelColumns(kShadowMapProj, MaskProjection(shadow->GetShadowMapData(0), geometry, skinned, o, origin), 4);
  } else {
    // Written straight into staging because the two matrices share one constant. If it starts at
    // register 10, split 0 fills 10 to 12 and split 1 fills 13 to 15.
    const int32_t first = PixelRegister(kShadowMapProj);
    for (uint32_t i = 0; i < shadow->GetShadowMapCount() && i < 2 && first >= 0; ++i) {
      // For directional masks m_ucFade is a bit set of the splits to use: 1 is the first only, 3
      // both. A skipped split leaves its registers as they were.
      if ((pass->m_ucFade & (1u << i)) == 0) continue;
      const Matrix m = MaskProjection(shadow->GetShadowMapData(i), geometry, skinned, o, origin);
      // Each register takes one matrix column, so the shader gets a coordinate from one dot
      // product. The fourth column is dropped, which leaves three registers per split.
      float columns[12];
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) columns[c * 4 + r] = m.m[r][c];
      const uint32_t at = static_cast<uint32_t>(first) + 3 * i;
      // Guards the end of the staging array, since this copy does not go through StagePixel.
      if (at + 3 <= kPixelStagingRegisters) std::memcpy(GetPixelStaging() + at * 4, columns, sizeof(columns));
    }
  }
  const float bias = shadow->GetShadowBias();
  const int32_t sampleRegister = PixelRegister(kShadowSampleParam);
  // Writes two floats in place, because staging the whole register would overwrite the map-size
  // components from SetupTechnique. A bias of 4 with multipliers of 1 gives 0.001 and about
  // 0.00033.
  if (sampleRegister >= 0) {
    float* sample = GetPixelStaging() + sampleRegister * 4;
    sample[0] = bias * 0.00025f * s_afSampleMultipliers[0];
    sample[1] = bias * 0.00025f / 3.0f * s_afSampleMultipliers[1];
  }
}

// Prepares the mask of the pass's first light; SetupGeometry has already ruled out a null pass.
// For a dissolving copy the fade is scaled to 31 steps and rounded, so 0.5 becomes 15.5 and then
// 16.
void QXUtilityShader::SetupShadowMask(QXRenderPass* pass) {
  const uint32_t descriptor = m_uiCurrentDescriptor;
  QXLight* light = pass->m_ucLightCount > 0 && pass->m_ppLights != nullptr ? pass->m_ppLights[0] : nullptr;
  SetupShadowMapSampler(kShadowMapSampler, pass, 0);
  SetShadowMapProjection(pass, 0);
  NiDX9RenderState* state = RenderState();
  if (light == nullptr || !light->IsShadowLight()) {
    QX_ASSERT_FILE(kSourceName, false, "Shadow mask pass for non-shadow light");
    // Nothing of this pass reaches the mask.
    if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    return;
  }
  auto* shadow = static_cast<QXShadowLight*>(light);
  const float distance = QXShaderManager::GetShadowDistance();
  // The fade distance is passed squared: 8000 becomes 64,000,000. Lights that do not fade get 1e8,
  // the square of 10,000.
  const float fade[4] = {shadow->GetFadesWithDistance() ? distance * distance : 1e8f, 0.0f, 0.0f, 0.0f};
  StageVertex(kShadowFadeParam, fade, 1);
  float lightParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (descriptor & (kShadowMaskParaboloid | kShadowMaskDualParaboloid)) {
    lightParam[0] = shadow->GetRadius();
  } else if ((descriptor & kShadowMaskSpot) && shadow->IsFrustumLight()) {
    lightParam[0] = static_cast<QXShadowFrustumLight*>(shadow)->GetSpotParameter();
  }
  StagePixel(kShadowLightParam, lightParam, 1);
  const uint32_t maskIndex = shadow->GetMaskIndex();
  QX_ASSERT_FILE(kSourceName, maskIndex < 4, "Shadow mask pass for shadow light with invalid shadow mask index");
  // A light without a channel writes into none.
  if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, GetMaskColorWrite(maskIndex));
  if ((descriptor & kShadowMaskSplit) == 0) {
    // The light's screen rectangle in the mask target (left, top, right, bottom for the device).
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
    const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
    const NiCamera* camera = accumulator != nullptr ? accumulator->GetAccumulationCamera() : nullptr;
    if (camera == nullptr) camera = QXShaderManager::GetCurrentCamera();
    // Without a camera or target group the rectangle is not recomputed, and the one the light
    // already holds is used.
    if (camera != nullptr && group != nullptr) shadow->ComputeScissorRect(*camera, group->GetWidth(), group->GetHeight());
    const int32_t* rect = shadow->GetScissorRect();
    // The light keeps left, right, bottom, top, so the values are reordered: {10, 200, 150, 20}
    // becomes {10, 20, 200, 150}.
    const int32_t device[4] = {rect[0], rect[3], rect[1], rect[2]};
    QXShaderManager::SetScissorRect(device, 0);
  }
  // A dissolving copy's mask covers the pixels the copy itself draws: the
  // lit pass's stencil test, reference and fade.
  if (pass->m_ucPassType == QXSimpleLitPasses::kStencilDissolvePass && state != nullptr)
    QXSimpleLitPasses::SetStencilDissolveStates(
        state, static_cast<uint32_t>(std::lround(QXSimpleLitPasses::GetStencilDissolveFade(pass) * 31.0f)) & 0xFF);
}

// Stages what depends on the single draw and sets its states. Mask passes, shadow-map passes and
// the rest part ways below; a shadow map needs no more than the matrix, tree and alpha constants,
// so it enters neither branch.
void QXUtilityShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  const uint32_t descriptor = m_uiCurrentDescriptor;
  NiGeometry* geometry = pass->m_pGeometry;
  QXShaderProperty* property = pass->m_pShaderProperty;
  const NiTransform& world = geometry->GetWorldTransform();
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  if ((descriptor & kSkinned) == 0) {
    const Matrix worldMatrix = WorldMatrix(world, offset);
    StageColumns(kWorldViewProj, worldMatrix * ViewProjection(), 4);
    if (descriptor & kRenderNormal) StageColumns(kWorldView, worldMatrix * View(), 3);
  }
  NiDX9RenderState* state = RenderState();
  if (descriptor & kShadowMaskBits) {
    SetupShadowMask(pass);
  } else if ((descriptor & kShadowMapBits) == 0) {
    if ((descriptor & kGrayscaleMask) && state != nullptr) {
      const QXMembraneRecord* membrane = property != nullptr ? property->GetMembraneRecord() : nullptr;
      if (membrane != nullptr && membrane->m_spGrayscaleTexture != nullptr)
        Bind(kBaseSampler, membrane->m_spGrayscaleTexture, 3, 6);
      state->SetRenderState(D3DRS_DEPTHBIAS, QXShaderManager::GetDepthBiasOn()
                                                 ? FloatBits(QXShaderManager::GetDepthBiasConstant())
                                                 : 0);
      // Greyscale masks write depth but no colour here; RestoreGeometry reverses the colour mask
      // and the bias.
      state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
      state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    }
    if (descriptor & kLODLandscape) StageColumns(kWorld, WorldMatrix(world, offset), 3);
    if (descriptor & kRenderNormal) {
      // The fourth component carries the property's alpha, 1 without a property. The position
      // stays zero unless the falloff bit asks for it.
      float eye[4] = {0.0f, 0.0f, 0.0f, property != nullptr ? property->GetAlpha() : 1.0f};
      if (descriptor & kNormalFalloff) {
        const NiCamera* camera = QXShaderManager::GetCurrentCamera();
        // The eye is taken into model space so that it can be used with untransformed vertices;
        // without a camera the renderer's camera offset stands in.
        const NiPoint3 at = ToModel(world, camera != nullptr ? camera->GetWorldLocation() : offset);
        eye[0] = at.x;
        eye[1] = at.y;
        eye[2] = at.z;
      }
      StageVertex(kEyePos, eye, 1);
    }
    if (descriptor & kDebugColor) {
      // Spreads the fade byte over a colour ramp: 0 is pure green, 128 pure blue, and 255 red with
      // a trace of blue (1/128).
      const float v = float(pass->m_ucFade);
      const float colour[4] = {Clamp01((v - 128.0f) / 127.0f), Clamp01((128.0f - v) / 128.0f),
                               Clamp01((128.0f - std::fabs(v - 128.0f)) / 128.0f), 1.0f};
      StagePixel(kDebugColorConstant, colour, 1);
    }
    // Uses the same constant as the debug colour, so with both bits set this later write wins.
    // Without an accumulator the colour is black.
    if (descriptor & kSilhouetteColor) {
      const QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
      const float* from = accumulator != nullptr ? accumulator->m_afSilhouetteColor : nullptr;
      const float colour[4] = {from ? from[0] : 0.0f, from ? from[1] : 0.0f, from ? from[2] : 0.0f, 1.0f};
      StagePixel(kDebugColorConstant, colour, 1);
    }
    // A depth pre-pass (the normal-clear bit without a normal render) fills depth only.
    if ((descriptor & (kNormalClear | kRenderNormal)) == kNormalClear && state != nullptr)
      state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  }
  // Outside the branches above, so shadow maps and masks get the same tree parameters as the other
  // passes of that geometry.
  if (descriptor & kTreeAnim) {
    float tree[4];
    QXShaderUtil::GetTreeParams(property, geometry, tree);
    StageVertex(kTreeParams, tree, 1);
  }
  NiAlphaProperty* alpha = pass->GetAlphaProperty();
  const bool blending = alpha != nullptr && alpha->GetAlphaBlending();
  // Blending alone is enough to stage a reference, even without the alpha-test bit.
  if (blending || (descriptor & kAlphaTest)) {
    const QXMembraneRecord* membrane = property != nullptr ? property->GetMembraneRecord() : nullptr;
    const float reference[4] = {ComputeAlphaTestRef(membrane != nullptr ? membrane->m_ucAlphaReference : -1, blending,
                                                    alpha != nullptr ? alpha->GetTestRef() : 0),
                                0.0f, 0.0f, 0.0f};
    StagePixel(kAlphaTestRef, reference, 1);
  }
  // Has to come last: it uploads what the technique, material and geometry steps staged, and a
  // constant staged after it would miss this draw.
  CommitUtilityConstants(descriptor);
}

// Undoes the per-draw states of SetupGeometry, using the cached descriptor, so it must run before
// another technique is set up.
void QXUtilityShader::RestoreGeometry(QXRenderPass* pass) {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr || pass == nullptr) return;
  const uint32_t descriptor = m_uiCurrentDescriptor;
  if (descriptor & kGrayscaleMask) {
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  }
  // The same conditions under which SetupGeometry narrowed or closed the colour mask. Without
  // this, later draws would keep writing to one channel or to none.
  if ((descriptor & kShadowMaskBits) || ((descriptor & kShadowMapBits) == 0 &&
                                         (descriptor & (kNormalClear | kRenderNormal)) == kNormalClear))
    state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  if (pass->m_ucPassType == 9) state->SetRenderState(D3DRS_STENCILENABLE, 0);
}
