// The land's 3D: the four quad meshes under the cell's "Land %i" nodes,
// their lighting shader properties with the texture layers, the land's
// collision in the cell's collision tree, the cell-border outline and the
// hiding of quads (see QRNObjectLAND.h). UI thread.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/CellMopp.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

// Read when the shared texture coordinates are filled, so a later change to the setting has no
// effect until those resources are released and created again.
SettingT<INISettingCollection> fLandTextureTilingMult(3.0f, "fLandTextureTilingMult:Landscape");
SettingT<INISettingCollection> sDefaultLandDiffuseTexture("Dirt02.dds", "sDefaultLandDiffuseTexture:Landscape");
SettingT<INISettingCollection> sDefaultLandNormalTexture("Dirt02_N.dds", "sDefaultLandNormalTexture:Landscape");
SettingT<INISettingCollection> iLandBorder1R(int32_t(255), "iLandBorder1R:Landscape");
SettingT<INISettingCollection> iLandBorder1G(int32_t(255), "iLandBorder1G:Landscape");
SettingT<INISettingCollection> iLandBorder1B(int32_t(0), "iLandBorder1B:Landscape");
SettingT<INISettingCollection> iLandBorder2R(int32_t(0), "iLandBorder2R:Landscape");
SettingT<INISettingCollection> iLandBorder2G(int32_t(0), "iLandBorder2G:Landscape");
SettingT<INISettingCollection> iLandBorder2B(int32_t(0), "iLandBorder2B:Landscape");
SettingT<INISettingCollection> fLandFriction(2.5f, "fLandFriction:Landscape");

constexpr int kSide = LandData::kSide;
constexpr int kVertices = LandData::kVertexCount;
constexpr float kSquare = 128.0f;
// Thirty-two squares of kSquare units. ShowBoundLines walks each side in 32 steps of kSquare, so
// these two sizes and its point count must change together.
constexpr float kCellSize = 4096.0f;
// Raises the outline above the sampled ground so that the terrain surface does not cover it.
constexpr float kBorderLift = 5.0f;
constexpr float kReplacementTiling = 16.0f;
// Shader flags the land sets (their meaning is the renderer's).
constexpr uint32_t kFlagLandscape = 14;
constexpr uint32_t kFlagLit = 8;
constexpr uint32_t kFlagRendererOption = 9;
constexpr uint32_t kFlagVertexColours = 37;
constexpr uint32_t kFlagDistantTerrain = 46;
constexpr uint32_t kLandTextureSlots = 7;  // the base and the six layers

// The resources all lands share.
struct SharedLand3D {
  // One grid serves the four quads of each land, since the coordinates depend on row and column
  // alone.
  NiPoint2 textureCoordinates[kVertices];
  // Owned here, while the default land texture is handed the bare pointer.
  // ReleaseShared3DResources therefore has to unhook it before this struct is deleted.
  std::unique_ptr<VLTTextureSet> defaultTextureSet;
  QRNLandTexture* texturedDefault = nullptr;  // the default land texture given defaultTextureSet
};
SharedLand3D* g_shared = nullptr;

// Fills the grid row by row, the column giving x and the row giving y. The default tiling of 3
// gives a step of 0.75, so column 2 of row 1 gets (1.5, 0.75).
void FillTextureCoordinates(NiPoint2 (&coordinates)[kVertices]) {
  float tiling = fLandTextureTilingMult.GetFloat();
  if (tiling == 0.0f) {
    ReportWarning(WarningCategory::Default, "INI setting fLandTextureTilingMult cannot be 0.");
    // A zero tiling would put every vertex on the same texture point. It would also make the span
    // in SetQuadLodBlend zero. The replacement gives a step of 16 / 4 = 4.
    tiling = kReplacementTiling;
  }
  const float step = tiling / 4.0f;
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      coordinates[row * kSide + column] = NiPoint2(float(column) * step, float(row) * step);
    }
  }
}

// A shader texture set over a land texture's diffuse and normal maps
// (texture-set paths are relative to "Textures\"); null without a texture set.
NiPointer<QXShaderTextureSet> MakeShaderTextureSet(const QRNLandTexture* texture) {
  const VLTTextureSet* set = texture != nullptr ? texture->GetTextureSet() : nullptr;
  if (set == nullptr) return nullptr;
  NiPointer<QXShaderTextureSet> shaderSet = QXShaderTextureSet::Create();
  for (uint32_t slot = 0; slot < 2; ++slot) {
    const char* path = set->GetTexturePath(slot);
    // A slot without a path is left as Create made it, so a texture set with a diffuse map and no
    // normal map still yields a shader set.
    if (path == nullptr) continue;
    const std::string full = std::string("Textures\\") + path;
    shaderSet->SetTexturePath(slot, full.c_str());
  }
  return shaderSet;
}

// Maps settings in the 0-255 range to 0-1 with full opacity. The first border's defaults of 255,
// 255, 0 become (1, 1, 0, 1). Values outside that range are not clamped.
NiColorA BorderColour(const Setting& red, const Setting& green, const Setting& blue) {
  return NiColorA(float(red.GetInt()) / 255.0f, float(green.GetInt()) / 255.0f, float(blue.GetInt()) / 255.0f, 1.0f);
}

// The terrain manager of the world manager's current worldspace; null without one.
const VLTTerrainManager* CurrentTerrainManager() {
  QRN* world = QRN::GetSingletonOrNull();
  const QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  return worldSpace != nullptr ? worldSpace->GetTerrainManager() : nullptr;
}

// The default object of the landscape material (key "DLMT").
constexpr uint32_t kDefaultLandMaterialObjectIndex = 28;

}  // namespace

// Runs once until ReleaseShared3DResources: the first call fixes both the coordinates and whether
// the default land texture receives the fallback set. CreateQuadMesh calls it, so the first mesh
// built is enough to trigger it.
void QRNObjectLAND::CreateShared3DResources() {
  if (g_shared != nullptr) return;
  g_shared = new SharedLand3D();
  FillTextureCoordinates(g_shared->textureCoordinates);
  // The default land texture's texture set, when it has none of its own.
  QRNLandTexture* fallback = QRNLandTexture::GetDefault();
  if (fallback != nullptr && fallback->GetTextureSetForm() == nullptr) {
    g_shared->defaultTextureSet = std::make_unique<VLTTextureSet>();
    char path[300];
    // The path leaves out the root folder because MakeShaderTextureSet adds it. With the default
    // setting this becomes "Landscape\Dirt02.dds" here and "Textures\Landscape\Dirt02.dds" in the
    // shader set. Names too long for the buffer are cut off by snprintf.
    std::snprintf(path, sizeof(path), "Landscape\\%s", sDefaultLandDiffuseTexture.GetString());
    g_shared->defaultTextureSet->SetTexturePath(0, path);
    std::snprintf(path, sizeof(path), "Landscape\\%s", sDefaultLandNormalTexture.GetString());
    g_shared->defaultTextureSet->SetTexturePath(1, path);
    fallback->SetTextureSet(g_shared->defaultTextureSet.get());
    // Remembered so that the release can tell whether the default land texture is still the one
    // changed here.
    g_shared->texturedDefault = fallback;
    // Its material is the default "Landscape Material" (DLMT) when the default objects exist.
    if (VLTDefaultObjectManager::HasSingleton()) {
      fallback->SetMaterialType(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kDefaultLandMaterialObjectIndex));
    }
  }
}

void QRNObjectLAND::ReleaseShared3DResources() {
  if (g_shared == nullptr) return;
  // The set is taken back only if the default land texture is still the same object and still uses
  // our set. The identity test comes first, so the remembered pointer is not followed once another
  // texture has become the default.
  if (g_shared->texturedDefault != nullptr && QRNLandTexture::GetDefault() == g_shared->texturedDefault &&
      g_shared->texturedDefault->GetTextureSetForm() == g_shared->defaultTextureSet.get()) {
    g_shared->texturedDefault->SetTextureSet(nullptr);
  }
  delete g_shared;
  g_shared = nullptr;
}

// The pointer is valid until ReleaseShared3DResources. Before creation and after release it is
// null, and RefreshQuadMesh then gives the mesh no texture coordinates at all.
const NiPoint2* QRNObjectLAND::GetSharedTextureCoordinates() {
  return g_shared != nullptr ? g_shared->textureCoordinates : nullptr;
}

// Returns the quad's existing mesh, or makes one with its triangle list and fills it through
// RefreshQuadMesh. An existing mesh is returned without a refresh, so callers that need current
// heights must refresh it themselves.
NiTriShape* QRNObjectLAND::CreateQuadMesh(int quad) {
  if (m_data == nullptr || !IsQuad(quad)) return nullptr;
  if (m_data->quadMeshes[quad] != nullptr) return m_data->quadMeshes[quad];
  CreateShared3DResources();
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  // Only the vertex count is set here. The arrays stay null until RefreshQuadMesh supplies them
  // below.
  data->SetData(uint16_t(kVertices), nullptr, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(uint16_t(kTriangleCount), GetTriangleList());
  NiPointer<NiTriShape> mesh = new NiTriShape(data);
  char name[64];
  std::snprintf(name, sizeof(name), "Block (%i, %i)", quad & 3, quad >> 2);
  mesh->SetName(name);
  // Must come before the refresh, which looks the mesh up in m_data and does nothing when it finds
  // none.
  m_data->quadMeshes[quad] = mesh;
  RefreshQuadMesh(quad);
  return mesh;
}

// Copies the land's positions, normals and colours into the quad's mesh, replacing the whole
// vertex arrays. The caller must have checked that m_data exists and that the quad number is
// valid. Tangents and shader state are not touched, so a caller changing a displayed mesh has to
// renew those afterwards, as UpdateGeometry does.
void QRNObjectLAND::RefreshQuadMesh(int quad) {
  NiTriShape* mesh = m_data->quadMeshes[quad];
  if (mesh == nullptr || mesh->GetModelData() == nullptr) return;
  NiPoint3 vertices[kVertices];
  NiPoint3 normals[kVertices];
  NiColorA colours[kVertices];
  for (int vertex = 0; vertex < kVertices; ++vertex) {
    const QRNPoint3& at = m_data->vertices[quad][vertex];
    const QRNPoint3& normal = m_data->normals[quad][vertex];
    const LandColour& colour = m_data->colours[quad][vertex];
    vertices[vertex] = NiPoint3(at.x, at.y, at.z);
    normals[vertex] = NiPoint3(normal.x, normal.y, normal.z);
    colours[vertex] = NiColorA(colour.r, colour.g, colour.b, colour.a);
  }
  NiGeometryData* data = mesh->GetModelData();
  data->SetData(uint16_t(kVertices), vertices, normals, colours, GetSharedTextureCoordinates(),
                GetSharedTextureCoordinates() != nullptr ? 1 : 0);
  NiBound bound;
  // The bound follows the new heights. With an old bound, a raised hill could be culled while
  // still in view.
  bound.ComputeFromData(kVertices, vertices);
  data->SetBound(bound);
}

NiTriShape* QRNObjectLAND::PlaceQuadMesh(int quad) {
  NiTriShape* mesh = CreateQuadMesh(quad);
  if (mesh == nullptr) return nullptr;
  const QRNPoint3 centre = GetCenter();
  // The four meshes share this translation, so the stored vertices are offsets from the land's
  // centre, not from each quad's own centre.
  mesh->SetTranslate(NiPoint3(centre.x, centre.y, centre.z));
  return mesh;
}

NiNode* QRNObjectLAND::GetQuadNode(int quad) const {
  return m_data != nullptr && IsQuad(quad) ? m_data->quadNodes[quad] : nullptr;
}

// Gives the mesh only while the quad has a node. After Release3D the mesh may still be in m_data,
// but this returns null, which keeps the shader and blend methods away from a land that is not in
// the scene.
NiTriShape* QRNObjectLAND::GetQuadMesh(int quad) const {
  return GetQuadNode(quad) != nullptr ? static_cast<NiTriShape*>(m_data->quadMeshes[quad]) : nullptr;
}

void QRNObjectLAND::Build3D(bool buildCollision) {
  // Only into a cell's 3D, once.
  NiNode* landNode = m_cell != nullptr ? m_cell->GetCellChildNode(QRNObjectCELL::kLandNode) : nullptr;
  // The first quad's node doubles as the mark that the 3D is built. Release3D clears it, which
  // allows a later build.
  if (m_data == nullptr || landNode == nullptr || m_data->quadNodes[0] != nullptr) return;
  // Each quad's mesh under its node, hidden while it is built.
  bool hidden[kQuadrantCount] = {};
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    // The child's index under the land node is the quad number. Release3D relies on the same order
    // to recognise its nodes.
    NiAVObject* child = landNode->GetAt(uint32_t(quad));
    NiNode* node = child != nullptr ? child->IsNode() : nullptr;
    if (node == nullptr) continue;
    hidden[quad] = node->GetAppCulled();
    node->SetAppCulled(true);
    NiTriShape* mesh = PlaceQuadMesh(quad);
    // PlaceQuadMesh may hand back a mesh kept from an earlier build, whose vertices can be older
    // than the land data.
    RefreshQuadMesh(quad);
    node->SetAt(0, mesh);
    m_data->quadNodes[quad] = node;
  }
  // The cell's bound, and the land's height bounds.
  if (NiNode* root = m_cell->Get3D()) root->Update(0.0f);
  float minimum = 0.0f;
  float maximum = 0.0f;
  GetHeightBounds(minimum, maximum);
  // The collision, from the four meshes.
  if (buildCollision) {
    if (CellMopp* tree = m_cell->GetCollisionTree()) {
      // The tree is emptied before the new collision goes in, so what it held from an earlier
      // build does not remain.
      tree->Clear();
      NiGeometry* meshes[kQuadrantCount] = {};
      // Taken from the meshes after their refresh, so the collision follows the same vertices that
      // are drawn. An entry stays null for a quad that has no mesh.
      for (int quad = 0; quad < kQuadrantCount; ++quad) meshes[quad] = m_data->quadMeshes[quad];
      CellMopp::CreateData info;
      // X and Z carry the 128-unit spacing between vertices, while Y keeps a scale of 1.
      info.m_scaleX = kSquare;
      info.m_scaleY = 1.0f;
      info.m_scaleZ = kSquare;
      info.m_geometries = meshes;
      info.m_geometryCount = kQuadrantCount;
      info.m_baseHeight = m_data->baseHeight;
      info.m_resolution = kSide;
      info.m_friction = fLandFriction.GetFloat();
      // A tree that reports success but holds no fields counts as a failure too. Either way the
      // build goes on, and the land is drawn after the warning.
      if (!tree->Create(info) || tree->GetFieldCount() == 0) {
        ReportWarning(WarningCategory::Havok, "Failed to build the landscape collision of cell (%i, %i).", GetCellX(),
                      GetCellY());
      }
    }
  }
  // The shaders; the quads shown again as they were.
  ApplyShaders();
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    if (NiNode* node = m_data->quadNodes[quad]) {
      node->SetAppCulled(hidden[quad]);
      node->Update(0.0f);
    }
  }
  // Has the last word on visibility: for every built quad it replaces the culling state just
  // restored with the one from the global mask and the cell's hide bits.
  UpdateQuadVisibility();
}

// Falls back to the default land texture when the quad has no base texture, or has one without a
// texture set, so slot 0 can still get a ground texture.
void QRNObjectLAND::SetQuadTextures(int quad, QXLightingShaderProperty* property) const {
  const QRNLandTexture* base = m_data->baseTextures[quad];
  if (base == nullptr || base->GetTextureSet() == nullptr) base = QRNLandTexture::GetDefault();
  NiPointer<QXShaderTextureSet> set = MakeShaderTextureSet(base);
  property->SetLandscapeTextureSet(0, set);
  // Slots 1-6 the six layers; the renderer draws five, the sixth stays in the data.
  for (uint32_t slot = 1; slot < kLandTextureSlots; ++slot) {
    // Slot 0 belongs to the base, so slot n takes layer n - 1: slot 1 shows layer 0 and slot 6
    // shows layer 5.
    NiPointer<QXShaderTextureSet> layer = MakeShaderTextureSet(m_data->layerTextures[quad][slot - 1]);
    if (layer != nullptr) property->SetLandscapeTextureSet(slot, layer);
  }
}

// Gives each placed quad a new lighting property and registers its mesh with the shadow scene.
// Returns false when the 3D is not built. Build3D calls it after the meshes are under their nodes,
// because GetQuadMesh finds nothing before that.
bool QRNObjectLAND::ApplyShaders() {
  if (m_data == nullptr || m_data->quadNodes[0] == nullptr) return false;
  // Without vertex colours every colour is plain white.
  if ((m_landFlags & kFlagColours) == 0) {
    for (auto& colours : m_data->colours) {
      // This overwrites the stored colours, not just the mesh's copy, so it has to happen before
      // the RefreshQuadMesh calls in the loop below.
      for (LandColour& colour : colours) colour = LandColour{1.0f, 1.0f, 1.0f, 0.0f};
    }
  }
  m_landFlags |= kFlagDataLoaded;
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  const VLTTerrainManager* terrain = CurrentTerrainManager();
  const bool blendsWithDistantTerrain = terrain != nullptr && terrain->ShowsDistantTerrain();
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    NiTriShape* mesh = GetQuadMesh(quad);
    if (mesh == nullptr) continue;
    RefreshQuadMesh(quad);
    // The layer weights, a fresh property with a landscape material and its textures.
    QXShaderUtil::SetLandscapeLayerWeights(mesh, m_data->opacities[quad].get(), kVertices, LandData::kOpacityStride);
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty();
    QXLightingShaderMaterialLandscape material;
    property->SetMaterial(&material, true);
    SetQuadTextures(quad, property);
    // Tangents are derived from the positions, normals and texture coordinates, so this follows
    // the refresh above.
    QXShaderManager::CreateTangentSpaceSimple(mesh, true);
    property->SetFlag(kFlagLandscape, true);
    property->SetFlag(kFlagLit, true);
    // No renderer setting behind this flag is exposed yet.
    property->SetFlag(kFlagRendererOption, false);
    property->SetFlag(kFlagVertexColours, mesh->GetModelData()->GetColors() != nullptr);
    property->SetFlag(kFlagDistantTerrain, blendsWithDistantTerrain);
    mesh->SetShaderProperty(property);
    // The blend textures that exist now, before the quad is prepared (which asks for the noise map).
    SetQuadLodBlend(quad, property);
    // Prepared for rendering: without it the quad draws black.
    QXShaderManager::PrepareObject(mesh, 0, 0);
    if (shadow != nullptr) shadow->RegisterObject(mesh, false);
  }
  return true;
}

// Returns null for a quad that is not built or has no shader property. The type is checked before
// the cast; a property of another kind is reported and treated as none.
QXLightingShaderProperty* QRNObjectLAND::GetQuadLightingProperty(int quad) const {
  NiTriShape* mesh = GetQuadMesh(quad);
  NiProperty* property = mesh != nullptr ? mesh->GetShaderProperty() : nullptr;
  if (property == nullptr) return nullptr;
  if (!property->IsKindOf(&QXLightingShaderProperty::ms_RTTI)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Landscape shader property isn't lighting");
    return nullptr;
  }
  return static_cast<QXLightingShaderProperty*>(property);
}

// Fills in the blend for quads that do not have one yet. Quads that already hold a blend texture
// keep it, because SetQuadLodBlend leaves them alone.
void QRNObjectLAND::SetLodBlend() {
  if (m_data == nullptr) return;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    if (QXLightingShaderProperty* property = GetQuadLightingProperty(quad)) SetQuadLodBlend(quad, property);
  }
}

// Switching on keeps a blend texture already held, along with its values. To pick up another
// distant block, the blend has to be switched off first and then on again.
void QRNObjectLAND::UpdateLodBlend(bool on) {
  if (m_data == nullptr) return;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    QXLightingShaderProperty* property = GetQuadLightingProperty(quad);
    if (property == nullptr) continue;
    property->SetFlag(kFlagDistantTerrain, on);
    if (on) {
      SetQuadLodBlend(quad, property);
    } else if (auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial())) {
      // Clearing the texture is also what lets SetQuadLodBlend work again, since it returns early
      // while one is set.
      material->m_spBlendTexture = nullptr;
    }
  }
}

QRNObjectLAND::LodBlendValues QRNObjectLAND::ComputeLodBlend(int32_t cellX, int32_t cellY, int quad, int32_t blockX,
                                                             int32_t blockY, uint32_t size, float textureSpan,
                                                             float blendStart, float blendLength) {
  // These are also the results for a size of zero: no offset and no scale, but the blend range is
  // still passed on.
  LodBlendValues values{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, blendStart, blendLength}};
  if (size == 0) return values;
  // Wraps by one step at most, which is enough for values from -1 up to but not including 2. For
  // example -0.25 becomes 0.75, and 1.0 becomes 0.
  auto intoUnit = [](float value) { return value < 0.0f ? value + 1.0f : value >= 1.0f ? value - 1.0f : value; };
  const float cells = float(size);
  // The quad's corner as a fraction of the block, bit 0 of the quad choosing the eastern half and
  // bit 1 the northern half. Cell (5, -3) in a block at (4, -4) of size 4 gives, for quad 1, x =
  // (1 + 0.5) / 4 = 0.375 and y = (1 + 0) / 4 = 0.25.
  values.m_blend[0] = intoUnit((float(cellX - blockX) + 0.5f * float(quad & 1)) / cells);
  values.m_blend[1] = intoUnit((float(cellY - blockY) + 0.5f * float(quad >> 1)) / cells);
  // A quad is half a cell: its texture coordinates span 1 / (2 x size) of the block's texture.
  values.m_lod[0] = textureSpan > 0.0f ? 1.0f / (2.0f * cells * textureSpan) : 0.0f;
  return values;
}

void QRNObjectLAND::SetQuadLodBlend(int quad, QXLightingShaderProperty* property) const {
  auto* material = dynamic_cast<QXLightingShaderMaterialLandscape*>(property->GetLightingMaterial());
  // A quad that already has its blend texture is finished. One without it is tried again on each
  // call, so a distant block loaded later can still be picked up.
  if (material == nullptr || material->m_spBlendTexture != nullptr) return;
  // The distant block holding the land's centre, of the current worldspace's terrain.
  const VLTTerrainManager* terrain = CurrentTerrainManager();
  const QRNPoint3 centre = GetCenter();
  const VLTTerrainChunk* block =
      terrain != nullptr ? terrain->FindLoadedGeometry(NiPoint3(centre.x, centre.y, centre.z), false) : nullptr;
  NiTexture* noise = VLTTerrainChunk::GetNoiseTexture();
  // Set before the block's texture is checked, so the material gets a noise map, or the default
  // normal map, even when there is nothing to blend with yet.
  material->m_spNoiseTexture = noise != nullptr ? noise : QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  NiTexture* texture = block != nullptr ? block->GetLandTexture(false) : nullptr;
  // A texture can come only from a block, so past this point block is not null and can be read
  // below.
  if (texture == nullptr) return;
  material->m_spBlendTexture = texture;
  const NiPoint2* coordinates = GetSharedTextureCoordinates();
  // The last column of the first row holds the quad's full texture width, (kSide - 1) steps.
  // Reading it from the grid keeps it in line with the tiling actually used.
  const float span = coordinates != nullptr ? coordinates[kSide - 1].x : 0.0f;
  float start = 0.0f, length = 0.0f;
  VLTTerrainManager::GetLandBlendRange(&start, &length);
  const LodBlendValues values =
      ComputeLodBlend(GetCellX(), GetCellY(), quad, block->GetX(), block->GetY(), block->GetDimension(), span, start,
                      length);
  std::copy(values.m_blend, values.m_blend + 4, material->m_afBlendValues);
  std::copy(values.m_lod, values.m_lod + 3, material->m_afLODValues);
}

// Takes the land out of the scene and the collision but leaves the meshes in m_data, so a later
// Build3D reuses them.
void QRNObjectLAND::Release3D() {
  if (m_data == nullptr) return;
  // The collision leaves the world.
  if (m_cell != nullptr) {
    if (CellMopp* tree = m_cell->GetCollisionTree()) tree->Clear();
  }
  // The meshes leave the scene and their nodes.
  // Quad nodes are the cell's: only those still in its tree are touched.
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  NiNode* landNode = m_cell != nullptr ? m_cell->GetCellChildNode(QRNObjectCELL::kLandNode) : nullptr;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    NiNode* node = m_data->quadNodes[quad];
    NiTriShape* mesh = m_data->quadMeshes[quad];
    // Done while the quad's node is still recorded, since a node marks a mesh that was placed in
    // the scene.
    if (shadow != nullptr && mesh != nullptr && node != nullptr) shadow->UnregisterObject(mesh);
    if (node != nullptr && landNode != nullptr && landNode->GetAt(uint32_t(quad)) == node) {
      // Runs from the last slot to the first, so removing a child cannot shift one that is still
      // to be visited.
      for (uint32_t i = node->GetArrayCount(); i > 0; --i) node->DetachChildAt(i - 1);
    }
    m_data->quadNodes[quad] = nullptr;
  }
  // The outline goes.
  if (NiLines* lines = m_data->boundLines) {
    if (lines->GetParent() != nullptr) lines->GetParent()->DetachChild(lines);
  }
  m_data->boundLines = nullptr;
}

// Replaces any earlier outline, or just removes it when show is false or the cell has no 3D. The
// colour applies to every second point and holds red in its lowest byte and alpha in its highest:
// 0xFF00FF00 is opaque green. Zero means the colour from the settings.
void QRNObjectLAND::ShowBoundLines(bool show, uint32_t colour) {
  if (m_data == nullptr) return;
  if (NiLines* old = m_data->boundLines) {
    if (old->GetParent() != nullptr) old->GetParent()->DetachChild(old);
    m_data->boundLines = nullptr;
  }
  NiNode* root = m_cell != nullptr ? m_cell->Get3D() : nullptr;
  if (!show || root == nullptr) return;
  // 128 points every 128 units around the border, from the south-west corner
  // east, north, west and south again.
  constexpr int kPerSide = 32;
  constexpr int kPoints = 4 * kPerSide;
  const float originX = float(GetOriginX());
  const float originY = float(GetOriginY());
  const NiColorA second = BorderColour(iLandBorder2R, iLandBorder2G, iLandBorder2B);
  const NiColorA first = colour != 0 ? NiColorA(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                                                float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f)
                                     : BorderColour(iLandBorder1R, iLandBorder1G, iLandBorder1B);
  const QRNWorldSpace* world = GetWorldSpace();
  NiPoint3 points[kPoints];
  NiColorA colours[kPoints];
  uint8_t joins[kPoints];
  for (int i = 0; i < kPoints; ++i) {
    // The point number gives the side and the distance along it. Point 40 is on side 1 at 8 x 128
    // = 1024, so (4096, 1024); point 70 is on side 2 at 768, so (3328, 4096). Each corner appears
    // once, as the first point of a side.
    const int side = i / kPerSide;
    const float step = float(i % kPerSide) * kSquare;
    float x = 0.0f;
    float y = 0.0f;
    switch (side) {
      case 0: x = step; break;
      case 1: x = kCellSize; y = step; break;
      case 2: x = kCellSize - step; y = kCellSize; break;
      default: y = kCellSize - step; break;
    }
    float height = 0.0f;
    if (!GetHeightAt(originX + x, originY + y, height)) {
      // Where the land gives no height, the outline runs at the worldspace's default land height,
      // or at kDefaultHeight without a worldspace.
      height = world != nullptr ? world->GetDefaultLandHeight() : kDefaultHeight;
    }
    // x and y are relative to the cell's corner and the translation below adds the origin. The
    // height is already absolute, so that translation leaves z at 0.
    points[i] = NiPoint3(x, y, height + kBorderLift);
    colours[i] = (i % 2 == 0) ? second : first;
    joins[i] = 1;
  }
  NiPointer<NiLines> lines = new NiLines(uint16_t(kPoints), points, colours, joins);
  char name[64];
  std::snprintf(name, sizeof(name), "land (%i, %i) bound", GetCellX(), GetCellY());
  lines->SetName(name);
  lines->SetTranslate(NiPoint3(originX, originY, 0.0f));
  root->AttachChild(lines, true);
  lines->Update(0.0f);
  m_data->boundLines = lines;
}

// A set land bit in the global mask hides all four quads; otherwise the cell's hide bit for each
// quad decides. Quads without a node are skipped, so this can be called before the 3D is built.
void QRNObjectLAND::UpdateQuadVisibility() {
  if (m_data == nullptr) return;
  const bool allHidden = (QRN::GetHiddenNodeTypeMask() & QRNObjectCELL::GetHiddenKindBit(QRN::kNodeTypeLand)) != 0;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    NiNode* node = m_data->quadNodes[quad];
    if (node == nullptr) continue;
    bool hidden = allHidden;
    if (!hidden && m_cell != nullptr) hidden = m_cell->IsLandHideBitSet(uint32_t(quad));
    node->SetAppCulled(hidden);
  }
}

// Builds the 3D if there is none, otherwise updates the nodes and, with refresh, renews meshes,
// tangents and textures from the land data. The building path returns early and does not touch the
// border outline.
void QRNObjectLAND::UpdateGeometry(bool refresh, bool) {
  ++m_geometryUpdates;
  // Not built yet: built now, with its collision.
  if (m_data == nullptr || m_data->quadNodes[0] == nullptr) {
    if (m_data == nullptr) AllocateData();
    Build3D(true);
    return;
  }
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    NiNode* node = m_data->quadNodes[quad];
    if (node == nullptr) continue;
    NiTriShape* mesh = GetQuadMesh(quad);
    if (refresh && mesh != nullptr) {
      RefreshQuadMesh(quad);
      NiProperty* shader = mesh->GetShaderProperty();
      if (shader != nullptr && shader->IsKindOf(&QXLightingShaderProperty::ms_RTTI)) {
        auto* property = static_cast<QXLightingShaderProperty*>(shader);
        // The refresh has replaced positions and normals, so the tangents must be computed again
        // before the property is set up with the mesh.
        QXShaderManager::CreateTangentSpaceSimple(mesh, true);
        property->SetupGeometry(mesh);
        SetQuadTextures(quad, property);
        property->SetLastRenderPassState(QXShaderProperty::kNoRenderPassState);
      }
    }
    node->Update(0.0f);
  }
  // A refresh shows the border outline while the world manager's land-border display is on.
  if (refresh) {
    // Called with the display off as well, which removes an outline left from before. When it is
    // on, the outline is rebuilt so that it follows the new heights.
    if (QRN* manager = QRN::GetSingletonOrNull()) ShowBoundLines(manager->AreLandBordersShown(), 0);
  }
}
