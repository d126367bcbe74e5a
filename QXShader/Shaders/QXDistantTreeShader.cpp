/*
 * Draws the instanced distant trees, picking a colour or a depth program from the technique ID.
 * SetupTechnique begins the program pair, stages fog and sun light and binds the shared tree
 * atlas; SetupGeometry then stages the geometry's matrix and commits the staged constants under
 * the shader index that SetupTechnique stored. The calls therefore have to run in the order
 * technique, geometry, restore. The static lookups for macros, names and sizes feed one program
 * table, from which both the vertex and the pixel programs are compiled. The current shader and
 * the atlas are plain file-wide pointers that take no reference.
 */
#include "QXShader/Shaders/QXDistantTreeShader.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXKitDeclaration.h"

const NiRTTI QXDistantTreeShader::ms_RTTI("QXDistantTreeShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

QXDistantTreeShader* s_pShader = nullptr;
NiTexture* s_pTreeAtlas = nullptr;

// The position in this array is the constant's index, so names, kVertexSizes and the
// VertexConstant enum must keep the same order; a new entry has to go into all of them and into
// kVertexConstantCount.
const char* const kVertexConstants[QXDistantTreeShader::kVertexConstantCount] = {
    "InstanceData", "WorldViewProj", "FogParam", "FogNearColor", "FogFarColor", "DiffuseDir", "IndexScale"};
// Sizes in registers of four floats: WorldViewProj takes 4 for a whole matrix, a colour or
// direction takes 1, and InstanceData reserves 150 for the records of the instances.
constexpr uint32_t kVertexSizes[QXDistantTreeShader::kVertexConstantCount] = {150, 4, 1, 1, 1, 1, 0};
const char* const kPixelConstants[QXDistantTreeShader::kPixelConstantCount] = {"DiffuseColor", "AmbientColor"};

enum VertexConstant : uint32_t {
  kInstanceData = 0,
  kWorldViewProj = 1,
  kFogParam = 2,
  kFogNearColor = 3,
  kFogFarColor = 4,
  kDiffuseDir = 5,
};
enum PixelConstant : uint32_t { kDiffuseColor = 0, kAmbientColor = 1 };
constexpr uint32_t kDiffuseSampler = 0;

// Ties the lookups of this class to the shared compile code. The entries are positional, so their
// order must follow the ProgramTables structure.
const ProgramTables kDistantTreePrograms = {"DistantTree",
                                            QXDistantTreeShader::kPackageVersion,
                                            &QXDistantTreeShader::GetShaderMacros,
                                            QXDistantTreeShader::kMaxMacros,
                                            QXDistantTreeShader::kVertexConstantCount,
                                            &QXDistantTreeShader::GetVertexConstantName,
                                            &QXDistantTreeShader::GetVertexConstantSize,
                                            QXDistantTreeShader::kPixelConstantCount,
                                            &QXDistantTreeShader::GetPixelConstantName,
                                            &QXDistantTreeShader::GetPixelConstantSize,
                                            QXDistantTreeShader::kSamplerCount,
                                            &QXDistantTreeShader::GetSamplerName};

}  // namespace

// A new atlas shows from the next SetupTechnique on, because the texture is bound there and not
// once per geometry.
void QXDistantTreeShader::SetTreeAtlas(NiTexture* atlas) { s_pTreeAtlas = atlas; }
NiTexture* QXDistantTreeShader::GetTreeAtlas() { return s_pTreeAtlas; }

uint32_t QXDistantTreeShader::GetShaderIndex(uint32_t techniqueID) {
  if (techniqueID == kColorTechnique) return 0;
  if (techniqueID == kDepthTechnique) return 1;
  QX_REPORT("QXDistantTreeShader: bad technique ID");
  return 0;
}

uint32_t QXDistantTreeShader::GetShaderMacros(uint32_t index, D3DXMACRO* list) {
  if (list == nullptr) return 0;
  uint32_t count = 0;
  // Index 0 yields an empty list with the terminator in list[0]; index 1 puts RENDER_DEPTH in
  // list[0] and the terminator in list[1]. The caller's array therefore needs two entries, which
  // is kMaxMacros, and the returned count leaves the terminator out.
  if (index == 1) list[count++] = {"RENDER_DEPTH", ""};
  list[count] = {nullptr, nullptr};
  return count;
}

const char* QXDistantTreeShader::GetVertexConstantName(uint32_t index) {
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXDistantTreeShaderVertexConstants::GetString()";
}
const char* QXDistantTreeShader::GetPixelConstantName(uint32_t index) {
  return index < kPixelConstantCount ? kPixelConstants[index]
                                     : "Add-your-constant-to-QXDistantTreeShaderPixelConstants::GetString()";
}
const char* QXDistantTreeShader::GetSamplerName(uint32_t index) {
  return index == 0 ? "Diffuse" : "Add-your-constant-to-QXDistantTreeShaderSamplers::GetString()";
}
uint32_t QXDistantTreeShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}
uint32_t QXDistantTreeShader::GetPixelConstantSize(uint32_t index, uint32_t) {
  return index < kPixelConstantCount ? 1 : 0;
}

// --- Life -------------------------------------------------------------------------------

QXDistantTreeShader::QXDistantTreeShader() : QXShader(kShaderType) {
  CreateVertexDeclaration();
  s_pShader = this;
}

QXDistantTreeShader::~QXDistantTreeShader() {
  // Only the published object clears the pointer. If a later shader has been constructed
  // meanwhile, its constructor has replaced the pointer and that one must stay.
  if (s_pShader == this) s_pShader = nullptr;
  if (m_pDeclaration != nullptr) m_pDeclaration->Release();
  m_pDeclaration = nullptr;
}

QXDistantTreeShader* QXDistantTreeShader::GetShader() { return s_pShader; }

void QXDistantTreeShader::CreateVertexDeclaration() {
  // An existing declaration is kept, so SetupTechnique can call this for each technique at little
  // cost and gets another attempt if the pointer is still null.
  if (m_pDeclaration != nullptr) return;
  // Stream 0 holds a position and a texture coordinate, 12 + 8 = 20 bytes per vertex. Stream 1
  // holds two vectors of four half floats, 2 * 8 = 16 bytes per tree, which has to stay equal to
  // kInstanceBytes.
  m_pDeclaration = CreateKitStreamDeclaration({{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                                               {0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
                                               {1, D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 1},
                                               {1, D3DDECLTYPE_FLOAT16_4, D3DDECLUSAGE_TEXCOORD, 2}});
}

const QXShaderStaging::ProgramTables& QXDistantTreeShader::GetProgramTables() { return kDistantTreePrograms; }

void QXDistantTreeShader::CreateVertexShader(uint32_t index) {
  CompileProgram(*this, true, index, kDistantTreePrograms);
}

void QXDistantTreeShader::CreatePixelShader(uint32_t index) {
  CompileProgram(*this, false, index, kDistantTreePrograms);
}

// --- Drawing ----------------------------------------------------------------------------

bool QXDistantTreeShader::SetupTechnique(uint32_t techniqueID) {
  const uint32_t index = GetShaderIndex(techniqueID);
  // Vertex and pixel program share one index here, as the depth variant changes both. On failure
  // the stored shader index stays that of the previous technique.
  if (!BeginTechnique(index, index)) return false;
  CreateVertexDeclaration();
  m_uiCurrentShaderIndex = index;
  // Fog, as the grass shader's.
  QXGrassShader::SetupFogConstants(kFogParam, kFogNearColor, kFogFarColor);
  // The sun of the main shadow scene node.
  ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0);
  QXLight* sun = main != nullptr ? main->GetSunLight() : nullptr;
  if (NiLight* light = sun != nullptr ? sun->GetLight() : nullptr) {
    // A directional light shines along its x axis.
    const NiMatrix3& rotation = light->GetWorldRotate();
    // The first column of the rotation matrix is the light's x axis in world space.
    const NiPoint3 d = Normalised(NiPoint3(rotation.GetEntry(0, 0), rotation.GetEntry(1, 0), rotation.GetEntry(2, 0)));
    // Negated, so that the vector points from the tree towards the sun. A light shining straight
    // down, (0, 0, -1), is staged as (0, 0, 1).
    const float direction[4] = {-d.x, -d.y, -d.z, 1.0f};
    const NiColor& a = light->GetAmbientColor();
    const NiColor& c = light->GetDiffuseColor();
    // The fourth component of the ambient colour is free and carries the colour range to the pixel
    // program.
    const float ambient[4] = {a.r, a.g, a.b, QXShaderManager::GetColorRange()};
    const float diffuse[4] = {c.r, c.g, c.b, 1.0f};
    StageVertex(kDiffuseDir, direction, 1);
    StagePixel(kAmbientColor, ambient, 1);
    StagePixel(kDiffuseColor, diffuse, 1);
  }
  // The worldspace's atlas.
  NiTexture* atlas = s_pTreeAtlas;
  if (atlas == nullptr) QX_REPORT("LOD tree texture atlas for current worldspace not found.");
  const int32_t stage = SamplerStage(kDiffuseSampler);
  if (stage >= 0) {
    // Without an atlas the stage is emptied explicitly; otherwise the texture of an earlier draw
    // would stay bound and show up on the trees.
    if (atlas != nullptr) {
      SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), atlas, 1, 0);
    } else if (IDirect3DDevice9* device = Device()) {
      device->SetTexture(static_cast<uint32_t>(stage), nullptr);
    }
  }
  return true;
}

void QXDistantTreeShader::RestoreTechnique(uint32_t) {
  // Stream frequencies set for instancing remain on the device until they are reset, and would
  // make the next ordinary draw read its streams as instanced.
  QXGrassShader::ResetStreamFrequencies();
  EndTechnique();
}

void QXDistantTreeShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  // The camera offset goes into the world matrix before the view projection is applied, so the
  // order of the product matters.
  StageColumns(kWorldViewProj,
               WorldMatrix(pass->m_pGeometry->GetWorldTransform(), NiDX9Renderer::GetCameraOffset()) * ViewProjection(),
               4);
  const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kInstanceData,
                                 kPixelConstantCount, &GetPixelConstantSize, false};
  // Comes last: the commit covers what SetupTechnique staged as well as the matrix above.
  // InstanceData is named in the tables because this class stages no values for it.
  CommitSpans(tables, m_uiCurrentShaderIndex);
}
