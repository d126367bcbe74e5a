/*
 * Gives sky objects their root node and a set of static helpers for geometry, textures, settings
 * and scene flags. Geometry first gets a sky shader property through ApplySkyShader; the texture
 * and colour helpers then reach it through GetSkyProperty and skip objects that lack one. Setting
 * lookups prefer the registered value and fall back to a default, taken from the caller or from
 * the sky's tables. Most failures come back as null, false or a fallback, so callers can go on
 * without a resource.
 */
#include "QRNShared/Sky/SkyObject.h"

#include <bit>
#include <cstring>
#include <span>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXShaderData.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"

namespace {

constexpr const char* kSourceFile = "QRN Shared\\Sky\\SkyObject";

}  // namespace

SkyObject::~SkyObject() = default;

// The root is created even after the failure report, so code that uses m_root after Init still
// finds a node.
void SkyObject::Init(NiNode* skyRoot) {
  if (skyRoot == nullptr) ReportAssertionFailure(kSourceFile, __LINE__, "The sky root must exist.");
  m_root = new NiNode();
  SetFlag(m_root, kSelectiveUpdate | kLoaded, true);
  if (skyRoot != nullptr) skyRoot->AttachChild(m_root);
}

void SkyObject::Update(SkyFrame&) {}

const QXModelDB::Parameters& SkyObject::ModelOptions() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const QXModelDB::DemandArguments options;
  return options;
}

NiPointer<NiTriShape> SkyObject::CreateQuad(const char* name, float s) {
  const NiPoint3 vertices[4] = {NiPoint3(-s, s, 0.0f), NiPoint3(-s, -s, 0.0f), NiPoint3(s, s, 0.0f),
                                NiPoint3(s, -s, 0.0f)};
  const NiPoint3 normal(0.0f, 0.0f, 1.0f);
  const NiPoint3 normals[4] = {normal, normal, normal, normal};
  const NiColorA colors[4] = {NiColorA(1.0f, 0.0f, 0.0f, 1.0f), NiColorA(1.0f, 0.0f, 0.0f, 1.0f),
                              NiColorA(1.0f, 0.0f, 0.0f, 1.0f), NiColorA(1.0f, 0.0f, 0.0f, 1.0f)};
  // The v coordinate runs downwards: the edge at y = s takes 0 and the edge at y = -s takes 1.
  const NiPoint2 uvs[4] = {NiPoint2(0.0f, 0.0f), NiPoint2(0.0f, 1.0f), NiPoint2(1.0f, 0.0f), NiPoint2(1.0f, 1.0f)};
  // The triangles share the diagonal between vertices 1 and 2. Starting the second at 2 gives both
  // the same winding, so they face the same way.
  const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, vertices, normals, colors, uvs, 1);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> quad = new NiTriShape(data);
  quad->SetName(name);
  SetFlag(quad, kSelectiveUpdate, true);
  return quad;
}

// A null object, one that is not geometry, and geometry with another kind of shader property all
// give null.
QXSkyShaderProperty* SkyObject::GetSkyProperty(NiAVObject* object) {
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  return geometry != nullptr ? NiDynamicCast<QXSkyShaderProperty>(geometry->GetShaderProperty()) : nullptr;
}

void SkyObject::ApplySkyShader(NiAVObject* geometry, int32_t skyObject) {
  QXShaderData data;
  data.m_iPropertyKind = QXShaderData::kSky;
  data.m_iSkyObjectType = skyObject;
  data.ApplyToObject(geometry, QXShaderData::kApplyProperty);
}

NiPointer<NiTexture> SkyObject::LoadTexture(const char* path) {
  NiPointer<NiTexture> texture;
  if (path != nullptr && path[0] != '\0') QXShaderManager::GetTexture(path, true, texture, false, 0);
  return texture;
}

// A failed load also replaces the old base texture, with null. The mark and the result follow the
// load alone, even if object has no sky shader property to take the texture.
bool SkyObject::LoadBaseTexture(NiAVObject* object, const char* path, NiAVObject* marked) {
  NiPointer<NiTexture> texture = LoadTexture(path);
  if (QXSkyShaderProperty* property = GetSkyProperty(object)) property->SetBaseTexture(texture);
  SetFlag(marked, kLoaded, texture != nullptr);
  return texture != nullptr;
}

// An empty handle counts as not ready. kNoData counts as finished, so a caller must still check
// that there is a model after true.
bool SkyObject::IsEntryReady(const QXEntryHandle& entry) {
  const QXResource::Entry* held = entry.Get();
  if (held == nullptr) return false;
  const uint32_t state = held->GetState();
  return state == QXResource::Entry::kLoaded || state == QXResource::Entry::kUnreferenced ||
         state == QXResource::Entry::kNoData;
}

NiPointer<NiAVObject> SkyObject::CloneObject(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  return NiPointer<NiAVObject>(static_cast<NiAVObject*>(object->CloneWithDefaultProcess()));
}

// The fallback covers both a missing collection and a missing name. The setting's type is not
// checked here, so name must belong to a float setting.
float SkyObject::GameSettingFloat(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

int32_t SkyObject::GameSettingInt(const char* name, int32_t fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetInt() : fallback;
}

namespace {

// The default of a game setting of the sky's tables (precipitation, sky, stars, sun).
const GameSettingTableEntry* FindSkyTableEntry(const char* name) {
  // Names are compared with case, and the first match in table order wins.
  for (const std::span<const GameSettingTableEntry>& table :
       {PrecipitationGameSettings(), SkyGameSettings(), StarsGameSettings(), SunGameSettings()}) {
    for (const GameSettingTableEntry& entry : table) {
      if (std::strcmp(entry.name, name) == 0) return &entry;
    }
  }
  QX_ASSERT(false, "Sky game setting is not in the sky's tables");
  return nullptr;
}

}  // namespace

// The table holds raw bits, so they are reinterpreted, not converted: 0x3F800000 gives 1.0, where
// a numeric cast would give about 1.07 billion. The table is searched before the collection, so a
// name outside the tables asserts even when it is registered.
float SkyObject::GameSettingFloat(const char* name) {
  const GameSettingTableEntry* entry = FindSkyTableEntry(name);
  return GameSettingFloat(name, entry != nullptr ? std::bit_cast<float>(entry->bits) : 0.0f);
}

// Here the bits are the integer itself, so 0xFFFFFFFF gives -1.
int32_t SkyObject::GameSettingInt(const char* name) {
  const GameSettingTableEntry* entry = FindSkyTableEntry(name);
  return GameSettingInt(name, entry != nullptr ? static_cast<int32_t>(entry->bits) : 0);
}

Setting* SkyObject::FindPreference(const char* name) {
  INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton();
  return preferences != nullptr ? preferences->Find(name) : nullptr;
}

// The kLoaded marks are left as they were; a caller that relies on them must clear them itself.
void SkyObject::ReleaseBaseTextures(std::initializer_list<NiAVObject*> objects) {
  for (NiAVObject* object : objects) {
    if (QXSkyShaderProperty* property = GetSkyProperty(object)) property->SetBaseTexture(nullptr);
  }
}

// Other bits are kept: clearing 0x20 in 0x22 leaves 0x02.
void SkyObject::SetFlag(NiAVObject* object, uint32_t flag, bool on) {
  if (object == nullptr) return;
  object->SetFlags(on ? (object->GetFlags() | flag) : (object->GetFlags() & ~flag));
}

bool SkyObject::HasFlag(const NiAVObject* object, uint32_t flag) {
  // Every bit asked for must be set: flags 0x02 tested against 0x22 give false.
  return object != nullptr && (object->GetFlags() & flag) == flag;
}

void SkyObject::SetColorAndAlpha(NiAVObject* object, const NiColor& color, float alpha) {
  QXSkyShaderProperty* property = GetSkyProperty(object);
  if (property == nullptr) return;
  const float rgba[4] = {color.r, color.g, color.b, alpha};
  property->SetBlendColor(rgba);
}
