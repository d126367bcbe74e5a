/*
 * Walks the 3D of cells, land and references, tallies what it finds by category, and turns the
 * tallies into milliseconds, bytes and percentages of the budgets kept in the INI settings. A
 * measurement starts in one of the Measure functions, which hand a node, a form to charge textures
 * to and a MeasureContext to SceneInfoWalk; the walk fills the counters, and texture memory is
 * added afterwards from the distinct textures met. The context carries the seen and ignored sets
 * from one record to the next, so records sharing a context influence each other. Addon node
 * figures come from a table that BuildAddOnNodeTable must fill before a walk can add them. The
 * later functions format, sort and colour the results for list views, where the meaning of a
 * column number must agree between the setup, text and compare functions.
 */
#include "QRNShared/misc/VLTSceneInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"

namespace VLTSceneInfoWalk {

using enum VLTSceneInfo::Category;


SettingT<INISettingCollection> uLoadedAreaNonActorMemoryBudgetCap(uint32_t(185597952),
                                                                  "uLoadedAreaNonActorMemoryBudgetCap:BudgetCaps");
// The two adjustments are byte amounts taken off the non-actor cap when an exterior is loaded; an
// interior keeps the whole cap.
SettingT<INISettingCollection> uWastelandLODBudgetAdjustment(uint32_t(20971520),
                                                             "uWastelandLODBudgetAdjustment:BudgetCaps");
SettingT<INISettingCollection> uCityLODBudgetAdjustment(uint32_t(5242880), "uCityLODBudgetAdjustment:BudgetCaps");
SettingT<INISettingCollection> uActorMemoryBudgetCap(uint32_t(10485760), "uActorMemoryBudgetCap:BudgetCaps");

// The root worldspace whose form ID picks the exterior's budget adjustment.
constexpr uint32_t kWastelandWorldSpaceID = 0x3C;

// The bytes a skin partition keeps: each partition's bone list, vertex map,
// weights, bone palette and triangle list.
uint64_t SkinPartitionBytes(const NiSkinPartition* partition) {
  // A skin without a partition adds nothing.
  if (partition == nullptr) return 0;
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i) {
    const NiSkinPartition::Partition& part = *partition->GetPartition(i);
    // Sizes are element counts times element width. For example 4 bones, 10 mapped vertices, 40
    // weights, 40 palette bytes and 24 triangle indices give 8 + 20 + 160 + 40 + 48 = 276 bytes.
    bytes += part.m_pusBones.size() * sizeof(uint16_t) + part.m_pusVertexMap.size() * sizeof(uint16_t) +
             part.m_pfWeights.size() * sizeof(float) + part.m_pucBonePalette.size() +
             part.m_pusTriList.size() * sizeof(uint16_t);
  }
  return bytes;
}

// Adds the vertex and skin bytes of every geometry at or below object. The seen set is the
// caller's, so a geometry reachable by two paths is added once per set.
void AddGeometryMemory(NiAVObject* object, std::unordered_set<const NiAVObject*>& seen, uint64_t& bytes) {
  // Child slots of a node may be empty, and the recursion passes them on unchecked.
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (!seen.insert(geometry).second) return;
    const NiGeometryData* data = geometry->GetModelData();
    if (data == nullptr) return;
    // The size of a vertex depends on which arrays exist: positions, normals and texture
    // coordinates without colours make 12 + 12 + 8 = 32 bytes, so 100 vertices add 3200. The 8
    // bytes for coordinates are added once, however many texture sets there are.
    uint64_t perVertex = 0;
    if (data->GetVertices() != nullptr) perVertex += 12;
    if (data->GetColors() != nullptr) perVertex += 16;
    if (data->GetNormals() != nullptr) perVertex += 12;
    if (data->GetTextureSets() != 0) perVertex += 8;
    bytes += uint64_t(data->GetVertexCount()) * perVertex;
    if (const NiSkinInstance* skin = geometry->GetSkinInstance()) bytes += SkinPartitionBytes(skin->GetSkinPartition());
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AddGeometryMemory(node->GetAt(i), seen, bytes);
  }
}


// The caps and costs, registered with the INI settings.
SettingT<INISettingCollection> g_caps[] = {
    {uint32_t(700), "uRefCount:BudgetCaps"},
    {uint32_t(1000), "uRefCountInterior:BudgetCaps"},
    {0.021f, "fMsRefCount:BudgetCaps"},
    {uint32_t(20), "uActorRefCount:BudgetCaps"},
    {uint32_t(20), "uActorRefCountInterior:BudgetCaps"},
    {0.245f, "fMsActorRefCount:BudgetCaps"},
    {uint32_t(100), "uActiveRefCount:BudgetCaps"},
    {uint32_t(100), "uActiveRefCountInterior:BudgetCaps"},
    {0.05f, "fMsActiveRefCount:BudgetCaps"},
    {uint32_t(50), "uAnimatedObjectsCount:BudgetCaps"},
    {uint32_t(50), "uAnimatedObjectsCountInterior:BudgetCaps"},
    {0.05f, "fMsAnimatedObjectsCount:BudgetCaps"},
    {uint32_t(5000), "uParticlesCount:BudgetCaps"},
    {uint32_t(5000), "uParticlesCountInterior:BudgetCaps"},
    {0.001f, "fMsParticlesCount:BudgetCaps"},
    {uint32_t(50), "uEmittersCount:BudgetCaps"},
    {uint32_t(50), "uEmittersCountInterior:BudgetCaps"},
    {0.01f, "fMsEmittersCount:BudgetCaps"},
    {uint32_t(1000), "uGeometryCount:BudgetCaps"},
    {uint32_t(1000), "uGeometryCountInterior:BudgetCaps"},
    {0.01f, "fMsGeometryCount:BudgetCaps"},
    {uint32_t(100000), "uTriangleCount:BudgetCaps"},
    {uint32_t(100000), "uTriangleCountInterior:BudgetCaps"},
    {0.0001f, "fMsTriangleCount:BudgetCaps"},
    {uint32_t(10), "uWaterCount:BudgetCaps"},
    {uint32_t(10), "uWaterCountInterior:BudgetCaps"},
    {0.1f, "fMsWaterCount:BudgetCaps"},
    {uint32_t(5242880), "uGeometryMemory:BudgetCaps"},
    {uint32_t(10485760), "uGeometryMemoryInterior:BudgetCaps"},
    {uint32_t(20971520), "uTextureMemory:BudgetCaps"},
    {uint32_t(104857600), "uTextureMemoryInterior:BudgetCaps"},
    {uint32_t(5242880), "uWaterMemory:BudgetCaps"},
    {uint32_t(10485760), "uWaterMemoryInterior:BudgetCaps"},
    {uint32_t(10), "uLightCount:BudgetCaps"},
    {uint32_t(10), "uLightCountInterior:BudgetCaps"},
    {0.01f, "fMsLightCount:BudgetCaps"},
    {uint32_t(100), "uLightExcessGeometry:BudgetCaps"},
    {uint32_t(5), "uLightExcessGeometryInterior:BudgetCaps"},
    {0.01f, "fMsLightExcessGeometry:BudgetCaps"},
    {uint32_t(500), "uDecalCount:BudgetCaps"},
    {uint32_t(500), "uDecalCountInterior:BudgetCaps"},
    {0.001f, "fMsDecalCount:BudgetCaps"},
    {uint32_t(5000), "uHavokTriCount:BudgetCaps"},
    {uint32_t(5000), "uHavokTriCountInterior:BudgetCaps"},
    {0.001f, "fMsHavokTriCount:BudgetCaps"},
};

// The frame time that percentages of the non-memory categories are taken against. At the default
// costs 700 references take 700 x 0.021 = 14.7 ms, which is 52.5% of 28 ms.
SettingT<INISettingCollection> fMaxMsUsagePerFrame(28.0f, "fMaxMsUsagePerFrame:BudgetCaps");

// Shader flags of decal geometry (decal and dynamic decal).
constexpr uint32_t kDecalShaderFlag = 26;
constexpr uint32_t kDynamicDecalShaderFlag = 27;

constexpr uint32_t kFlagDeleted = 0x20;
// The first category an addon node's figures add to (its references,
// actors, active objects and animations are no scene's).
constexpr int kFirstAddOnStatistic = kParticles;

// A null name, as the memory categories have for their cost, gives null, and so may an unknown
// name; callers turn null into zero. The INI collection itself must already exist.
const Setting* FindSetting(const char* name) {
  return name != nullptr ? INISettingCollection::GetSingleton()->Find(name) : nullptr;
}

// Collects the textures of one object's properties.
class SceneInfoTextureVisitor : public QXShaderProperty::ForEachVisitor {
 public:
  // Keeps a reference to the caller's list, so the list must outlive the visitor.
  explicit SceneInfoTextureVisitor(std::vector<NiTexture*>& textures) : m_textures(textures) {}
  int32_t Visit(NiTexture* texture) override {
    // Duplicates are let through here: a texture in two slots is pushed twice, and the sets
    // further along keep it from being added twice to a record's memory.
    if (texture != nullptr) m_textures.push_back(texture);
    return 1;
  }

 private:
  std::vector<NiTexture*>& m_textures;
};

// Reads only the properties attached to object itself, not those of its parents or children; the
// walk calls it again for each object it reaches. Object must not be null. A texturing property
// yields its base texture alone, a shader property whatever its enumeration hands over.
void SceneInfoTexturesOf(NiAVObject* object, std::vector<NiTexture*>& textures) {
  SceneInfoTextureVisitor visitor(textures);
  for (uint32_t i = 0; i < object->GetPropertyCount(); ++i) {
    NiProperty* property = object->GetPropertyAt(i);
    if (auto* shader = NiDynamicCast<QXShaderProperty>(property)) {
      shader->ForEachTexture(visitor);
    } else if (auto* texturing = NiDynamicCast<NiTexturingProperty>(property)) {
      if (texturing->GetBaseTexture() != nullptr) textures.push_back(texturing->GetBaseTexture());
    }
  }
}

// Furniture and interaction markers are left out with everything below them.
bool IsMarkerNode(NiAVObject* object) {
  const char* name = static_cast<const char*>(object->GetName());
  if (name == nullptr) return false;
  // The lengths make these prefix tests, so "FurnitureMarker01" is a marker too.
  return _strnicmp(name, "FurnitureMarker", 15) == 0 || _strnicmp(name, "AnimInteractionMarker", 21) == 0;
}

// The decal nodes hold the decals projected onto a model as their children.
// Node names are interned ignoring case (the stored case is whichever text came
// first), so they are compared ignoring case too: a case-exact test would
// answer by what else happened to be loaded.
bool IsDecalNode(const NiNode* node) {
  // Null is accepted because IsDecal passes a geometry's parent directly, and the top of a walked
  // tree may have none.
  const char* name = node != nullptr ? static_cast<const char*>(node->GetName()) : nullptr;
  return name != nullptr && (_stricmp(name, "Decal Node") == 0 || _stricmp(name, "Skinned Decal Node") == 0);
}

// Geometry drawn as a decal: a child of a decal node, or a shader property with a decal flag.
bool IsDecal(NiAVObject* geometry) {
  // Only the direct parent is looked at; a geometry deeper below a decal node needs the shader
  // flag to count.
  if (IsDecalNode(geometry->GetParent())) return true;
  for (uint32_t i = 0; i < geometry->GetPropertyCount(); ++i) {
    auto* shader = NiDynamicCast<QXShaderProperty>(geometry->GetPropertyAt(i));
    if (shader != nullptr && (shader->GetFlag(kDecalShaderFlag) || shader->GetFlag(kDynamicDecalShaderFlag))) return true;
  }
  return false;
}

// Whether object or anything below it (its properties too) has a time controller.
bool HasTimeController(NiAVObject* object) {
  // Searches depth first and stops at the first controller found, on the object, on one of its
  // properties or below it. Null, met in empty child slots, has none.
  if (object == nullptr) return false;
  if (object->GetControllers() != nullptr) return true;
  for (uint32_t i = 0; i < object->GetPropertyCount(); ++i) {
    NiProperty* property = object->GetPropertyAt(i);
    if (property != nullptr && property->GetControllers() != nullptr) return true;
  }
  NiNode* node = NiDynamicCast<NiNode>(object);
  for (uint32_t i = 0; node != nullptr && i < node->GetArrayCount(); ++i) {
    if (HasTimeController(node->GetAt(i))) return true;
  }
  return false;
}

// A reference met by a measurement joins the seen list the first time;
// false when it is ignored (nothing of it counts).
bool SceneInfoMeetReference(uint32_t handle, VLTSceneInfo::MeasureContext& context) {
  // The set answers whether a handle was met before, and the vector keeps the order of first
  // meeting. They must grow together, which is why the vector is appended to only when the insert
  // succeeded.
  if (context.seenReferenceSet.insert(handle).second) context.seenReferences.push_back(handle);
  // The answer depends on the ignore set alone. An ignored reference is therefore still entered in
  // the seen list above.
  return context.ignoredReferences.count(handle) == 0;
}

// Counts reference itself, root being its 3D: a reference, an actor for an
// NPC or levelled NPC base, an active object (and its base once as a unique
// animation) when the 3D is animated, and its collision triangles. An
// editor marker is no reference of the scene: only what it draws counts.
// Returns whether the reference's own 3D is walked: an actor's only when the
// measurement walks actors.
bool SceneInfoCountReference(QRNObjectREFR* reference, NiAVObject* root, VLTSceneInfo::MeasureContext& context,
                             uint64_t (&counts)[VLTSceneInfo::kCategoryCount]) {
  const QRNForm* base = reference->GetBaseObject();
  const auto* object = dynamic_cast<const QRNObject*>(base);
  // Leaves before any counter moves, but answers true so that the marker's own geometry is still
  // walked. The cast gives null for a missing base, which is then counted as an ordinary
  // reference.
  if (object != nullptr && object->IsMarker()) return true;
  ++counts[kReferences];
  const bool actor = base != nullptr && (base->GetFormType() == kFormTypeNPC_ || base->GetFormType() == kFormTypeLVLN);
  if (actor) ++counts[kActorReferences];
  if (HasTimeController(root)) {
    ++counts[kActiveObjects];
    // The set of base form IDs lives in the context, so uniqueness spans all records measured with
    // it: three animated references to one base make 3 active objects and 1 unique animation.
    if (base != nullptr && context.animatedBases.insert(base->GetFormID()).second) ++counts[kUniqueAnimations];
  }
  // Taken before the actor decision, so an actor's collision triangles count even when its 3D is
  // not walked.
  counts[kCollisionTriangles] += CountCollisionTriangles(root);
  return !actor || context.walkActors;
}

// One depth-first walk over a scene graph. It owns nothing: the context, the counters and the
// texture set belong to the caller and must outlive it. It is built by aggregate initialisation,
// so the order of the fields matters to SceneInfoWalkNode and MeasureNode.
struct SceneInfoWalk {
  // The form that textures are charged to. VisitOwned replaces it while it is inside another
  // reference's 3D.
  QRNForm* user;
  VLTSceneInfo::MeasureContext& context;
  uint64_t (&counts)[VLTSceneInfo::kCategoryCount];
  // The textures of the record being measured; null for none. The walk
  // counts no texture memory itself: the record adds each texture once.
  std::set<const NiTexture*>* recordTextures;

  // Notes a texture in up to three places: the context's seen list, the texture use map if one is
  // attached, and the record's set if there is one. The seen list holds counted pointers, which
  // keeps the textures alive while the raw pointers in the other sets are in use.
  void MeetTexture(NiTexture* texture) {
    const bool firstMet = std::none_of(context.seenTextures.begin(), context.seenTextures.end(),
                                       [texture](const NiPointer<NiTexture>& seen) { return seen == texture; });
    if (firstMet) context.seenTextures.emplace_back(texture);
    if (context.textureUse != nullptr) context.textureUse->AddUser(texture, VLTSceneInfo::ComputeTextureSize(texture), user);
    if (recordTextures != nullptr) recordTextures->insert(texture);
  }

  // A value node naming an addon node adds that node's figures.
  void AddAddOnNode(const QXValueNode& value) {
    // The sign is tested before the conversion, since -1 would become index 4294967295.
    if (!context.includeAddOnNodes || value.GetValue() < 0) return;
    const auto index = uint32_t(value.GetValue());
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    const std::vector<VLTSceneInfo::AddOnRow>& table = VLTSceneInfo::GetAddOnNodeTable();
    // The index must fit both the handler's current table and the measured one, which can differ
    // in size because the measured table is kept until it is cleared. Before it is built it is
    // empty and nothing is added.
    if (handler == nullptr || index >= handler->GetAddonNodeTableSize() || index >= table.size()) return;
    const auto& row = table[index];
    for (int s = kFirstAddOnStatistic; s < VLTSceneInfo::kCategoryCount; ++s) counts[s] += row[s];
  }

  // Counts object and then its children. The steps depend on their order: markers are dropped
  // first, 3D of another reference is handed to VisitOwned before any of its textures are charged
  // to the wrong form, and only then is the object itself counted.
  void Visit(NiAVObject* object) {
    if (object == nullptr || IsMarkerNode(object)) return;
    // Another reference's 3D met on the way (a cell's 3D, or a reference
    // carried by another): it counts as that reference, once per
    // measurement as the seen list has it, and its textures are its own.
    if (auto* fade = NiDynamicCast<QXFadeNode>(object)) {
      QRNObjectREFR* owner = fade->GetOwner();
      // The comparison with user also ends the recursion: VisitOwned makes the owner the user and
      // calls Visit on the same fade node, which this time falls through and is counted. A fade
      // node without an owner is treated as an ordinary node.
      if (owner != nullptr && owner != user) {
        VisitOwned(fade, owner);
        return;
      }
    }
    std::vector<NiTexture*> textures;
    SceneInfoTexturesOf(object, textures);
    for (NiTexture* texture : textures) MeetTexture(texture);
    if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
      if (geometry->GetShaderProperty() == nullptr && context.reportMissingShaders) WarnNoShader(*geometry);
      ++counts[kGeometryObjects];
      counts[kTriangles] += QRN::CountTriangles(object, false);
      // Measured for this one geometry with a fresh seen set, so no recursion takes place here.
      counts[kGeometryMemory] += VLTSceneInfo::MeasureGeometryMemory(object);
      if (IsDecal(object)) ++counts[kDecals];
    }
    // A separate test, not an else: an object that passes both casts counts as a geometry and as
    // an emitter.
    if (auto* particles = NiDynamicCast<NiParticleSystem>(object)) {
      ++counts[kEmitters];
      // The most particles the system can hold, not the number alive now, so the figure does not
      // change from frame to frame with the effect.
      if (auto* data = NiDynamicCast<NiParticlesData>(particles->GetModelData())) counts[kParticles] += data->GetMaxNumParticles();
    }
    NiNode* node = NiDynamicCast<NiNode>(object);
    // An object without children ends the branch here, and only such an object can be a light. A
    // light that scene 0 does not know adds nothing.
    if (node == nullptr) {
      // A light counts when it lights the scene.
      auto* light = NiDynamicCast<NiLight>(object);
      ShadowSceneNode* scene = ShadowSceneNode::Get(0);
      if (light != nullptr && scene != nullptr && scene->FindLight(light) != nullptr) ++counts[kLights];
      return;
    }
    // The addon's figures are added on top of the value node's own children, which the loop below
    // still visits.
    if (auto* value = NiDynamicCast<QXValueNode>(node)) AddAddOnNode(*value);
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) Visit(node->GetAt(i));
  }

  // The 3D of owner: nothing of a deleted or ignored reference counts.
  void VisitOwned(QXFadeNode* fade, QRNObjectREFR* owner) {
    // A deleted reference is turned away before its handle is met, so unlike an ignored one it
    // never reaches the seen list.
    if ((owner->GetFlags() & kFlagDeleted) != 0) return;
    QXPointerHandle<QRNObjectREFR> handle;
    owner->GetHandle(handle);
    if (!SceneInfoMeetReference(handle.GetValue(), context)) return;
    // Counting comes before the walk and can end it: an actor is tallied as a reference, but its
    // geometry and textures are passed over unless the context walks actors.
    if (!SceneInfoCountReference(owner, fade, context, counts)) return;
    // The outer form is put back after the walk because the siblings still to be visited belong to
    // it; without this their textures would be charged to owner.
    QRNForm* outer = user;
    user = owner;
    Visit(fade);
    user = outer;
  }

  // A geometry without a shader property is not drawn by the game: named
  // with the nearest named fade node above it ("<UNNAMED>" when the fade
  // nodes above have no name, "<NONE>" when there is none).
  static void WarnNoShader(const NiGeometry& geometry) {
    const char* name = static_cast<const char*>(geometry.GetName());
    const char* fadeName = "<NONE>";
    // Climbs until a fade node with a name turns up. An unnamed one only sets the placeholder and
    // the climb goes on, so a geometry under an unnamed fade node inside a fade node "Lamp" is
    // reported under "Lamp".
    for (NiNode* parent = geometry.GetParent(); parent != nullptr; parent = parent->GetParent()) {
      if (!NiIsKindOf(&QXFadeNode::ms_RTTI, parent)) continue;
      const char* parentName = static_cast<const char*>(parent->GetName());
      if (parentName != nullptr && parentName[0] != '\0') {
        fadeName = parentName;
        break;
      }
      fadeName = "<UNNAMED>";
    }
    ReportWarning(WarningCategory::Models, "Found geometry '%s' under fade node '%s' with no shader property.",
                  name != nullptr && name[0] != '\0' ? name : "<UNNAMED>", fadeName);
  }
};

}  // namespace VLTSceneInfoWalk

// Each row holds the display name, the exterior cap, the interior cap, the cost per unit and
// whether the category is memory. Rows are looked up with the same index as the counters, so their
// order must follow the Category values. Memory rows have no cost setting, as they are judged in
// bytes against their cap.
const VLTSceneInfo::CategoryRow VLTSceneInfo::kCategories[kCategoryCount] = {
    {"References", "uRefCount:BudgetCaps", "uRefCountInterior:BudgetCaps", "fMsRefCount:BudgetCaps", false},
    {"角色库", "uActorRefCount:BudgetCaps", "uActorRefCountInterior:BudgetCaps", "fMsActorRefCount:BudgetCaps", false},
    {"Active Objects", "uActiveRefCount:BudgetCaps", "uActiveRefCountInterior:BudgetCaps", "fMsActiveRefCount:BudgetCaps", false},
    {"Unique Anims", "uAnimatedObjectsCount:BudgetCaps", "uAnimatedObjectsCountInterior:BudgetCaps", "fMsAnimatedObjectsCount:BudgetCaps", false},
    {"Particles", "uParticlesCount:BudgetCaps", "uParticlesCountInterior:BudgetCaps", "fMsParticlesCount:BudgetCaps", false},
    {"Emitters", "uEmittersCount:BudgetCaps", "uEmittersCountInterior:BudgetCaps", "fMsEmittersCount:BudgetCaps", false},
    {"Geometry Objects", "uGeometryCount:BudgetCaps", "uGeometryCountInterior:BudgetCaps", "fMsGeometryCount:BudgetCaps", false},
    {"Triangles", "uTriangleCount:BudgetCaps", "uTriangleCountInterior:BudgetCaps", "fMsTriangleCount:BudgetCaps", false},
    {"Water Objects", "uWaterCount:BudgetCaps", "uWaterCountInterior:BudgetCaps", "fMsWaterCount:BudgetCaps", false},
    {"Geometry Memory", "uGeometryMemory:BudgetCaps", "uGeometryMemoryInterior:BudgetCaps", nullptr, true},
    {"Texture Memory", "uTextureMemory:BudgetCaps", "uTextureMemoryInterior:BudgetCaps", nullptr, true},
    {"Water Memory", "uWaterMemory:BudgetCaps", "uWaterMemoryInterior:BudgetCaps", nullptr, true},
    {"Lights", "uLightCount:BudgetCaps", "uLightCountInterior:BudgetCaps", "fMsLightCount:BudgetCaps", false},
    {"Lights w/Excess Geom", "uLightExcessGeometry:BudgetCaps", "uLightExcessGeometryInterior:BudgetCaps", "fMsLightExcessGeometry:BudgetCaps", false},
    {"Decal Count", "uDecalCount:BudgetCaps", "uDecalCountInterior:BudgetCaps", "fMsDecalCount:BudgetCaps", false},
    {"Havok Tri Count", "uHavokTriCount:BudgetCaps", "uHavokTriCountInterior:BudgetCaps", "fMsHavokTriCount:BudgetCaps", false},
};

// Gives the square of grid places around the middle, at most two cells out on each side. Dimension
// 7 has half 3 and reach 2, so indices 1 to 5 and 25 places; dimension 4 would reach index 4 but
// is cut off at 3, leaving 16; dimension 0 gives none.
std::vector<std::pair<uint32_t, uint32_t>> VLTSceneInfo::MeasuredGridPlaces(uint32_t dimension) {
  std::vector<std::pair<uint32_t, uint32_t>> places;
  const uint32_t half = dimension / 2;
  // Limiting the reach to half keeps half - reach from wrapping below zero in unsigned arithmetic.
  const uint32_t reach = std::min(half, 2u);
  for (uint32_t i = half - reach; i <= half + reach && i < dimension; ++i) {
    for (uint32_t j = half - reach; j <= half + reach && j < dimension; ++j) places.emplace_back(i, j);
  }
  return places;
}

// Measures with a context of its own, so nothing seen in earlier measurements affects the figures.
VLTSceneInfo VLTSceneInfo::MeasureCell(QRNObjectCELL* cell, const std::set<uint32_t>& ignored) {
  MeasureContext context;
  context.ignoredReferences = ignored;
  return MeasureCell(cell, context);
}

namespace VLTSceneInfoWalk {

// Whether reference counts at all (3D, not deleted); its handle in handle.
bool SceneInfoMeasurable(QRNObjectREFR* reference, QXPointerHandle<QRNObjectREFR>& handle) {
  // Handle is written only when the answer is true.
  if (reference == nullptr || reference->Get3D() == nullptr || (reference->GetFlags() & kFlagDeleted) != 0) return false;
  reference->GetHandle(handle);
  return true;
}

// The figures of one record (a cell, a reference, land or a selection):
// its counters and the textures its walks met.
struct SceneInfoRecord {
  // Refers to the counters inside a VLTSceneInfo, which must outlive the record.
  uint64_t (&counts)[VLTSceneInfo::kCategoryCount];
  std::set<const NiTexture*> textures;
};

void SceneInfoWalkNode(NiAVObject* node, QRNForm* user, VLTSceneInfo::MeasureContext& context, SceneInfoRecord& record) {
  // Passing the record's texture set is what later lets SceneInfoAddTextureMemory find the
  // textures; the walk itself leaves the texture memory counter alone.
  SceneInfoWalk walk{user, context, record.counts, &record.textures};
  walk.Visit(node);
}

// Adds reference's figures to the record, unless it is ignored; a reference
// met for the first time joins the seen list either way.
void SceneInfoAddReference(QRNObjectREFR* reference, const QXPointerHandle<QRNObjectREFR>& handle,
                           VLTSceneInfo::MeasureContext& context, SceneInfoRecord& record) {
  if (!SceneInfoMeetReference(handle.GetValue(), context)) return;
  NiAVObject* root = reference->Get3D();
  if (!SceneInfoCountReference(reference, root, context, record.counts)) return;
  // The reference is handed over as the user, so that its own fade node is not taken for another
  // reference's 3D and counted a second time.
  SceneInfoWalkNode(root, reference, context, record);
}

void SceneInfoAddLand(QRNObjectLAND* land, VLTSceneInfo::MeasureContext& context, SceneInfoRecord& record) {
  // Land is drawn in four quads, each with its own node; a missing one is passed over by the walk.
  // The land form is the user, so the textures are listed under it and not under the cell.
  for (int quad = 0; quad < 4; ++quad) SceneInfoWalkNode(land->GetQuadNode(quad), land, context, record);
}

// The record's texture memory: each texture it met once, an ignored one not
// at all, and with aggregate texture use only those no earlier record of the
// pass counted.
void SceneInfoAddTextureMemory(VLTSceneInfo::MeasureContext& context, SceneInfoRecord& record) {
  // Must run after all walks of the record, since it reads the set they filled.
  for (const NiTexture* texture : record.textures) {
    if (context.ignoredTextures.count(texture) != 0) continue;
    // Marks the texture as counted only once it has passed the ignore test. Two cells sharing a 1
    // MB texture give 1 MB and 0 with aggregate use, and 1 MB each without it.
    if (context.aggregateTextureUse && !context.countedTextures.insert(texture).second) continue;
    record.counts[kTextureMemory] += VLTSceneInfo::ComputeTextureSize(texture);
  }
}

// The time of a record's counters: the costs of the non-memory categories (ms).
double SceneInfoTime(const VLTSceneInfo& info) {
  double ms = 0.0;
  for (uint32_t category = 0; category < VLTSceneInfo::kCategoryCount; ++category) ms += info.GetCost(category);
  return ms;
}

// Measures one reference with the actor's own 3D walked.
void SceneInfoAddWholeReference(QRNObjectREFR* reference, VLTSceneInfo::MeasureContext& context, SceneInfoRecord& record) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (!SceneInfoMeasurable(reference, handle)) return;
  const bool walkActors = context.walkActors;
  // Measuring a reference directly should include an actor's body, which a cell measurement may
  // leave out. The caller's setting is restored below because the context is often used for
  // further records.
  context.walkActors = true;
  SceneInfoAddReference(reference, handle, context, record);
  context.walkActors = walkActors;
}

}  // namespace VLTSceneInfoWalk

// Adds to the counters it is given and does not clear them. No texture set is passed, so texture
// memory stays out of the counters and the caller has to work it out, as MeasureLoadedArea does
// from the use map.
void VLTSceneInfo::MeasureNode(NiAVObject* node, QRNForm* user, MeasureContext& context,
                               uint64_t (&counts)[kCategoryCount]) {
  VLTSceneInfoWalk::SceneInfoWalk walk{user, context, counts, nullptr};
  walk.Visit(node);
}

VLTSceneInfo VLTSceneInfo::MeasureCell(QRNObjectCELL* cell, MeasureContext& context) {
  VLTSceneInfo info;
  info.cell = cell;
  // A null cell gives a row of zero counters and no subject.
  if (cell == nullptr) return info;
  // The cell's 3D holds its references' 3D and its land: each reference
  // counts where its fade node is met, as any walk counts it.
  VLTSceneInfoWalk::SceneInfoRecord record{info.counts, {}};
  // A cell without 3D is no special case: the walk returns at once on null and the counters stay
  // zero.
  VLTSceneInfoWalk::SceneInfoWalkNode(cell->Get3D(), cell, context, record);
  VLTSceneInfoWalk::SceneInfoAddTextureMemory(context, record);
  return info;
}

bool VLTSceneInfo::IsMeasurable(QRNObjectREFR* reference) {
  return reference != nullptr && reference->Get3D() != nullptr && (reference->GetFlags() & VLTSceneInfoWalk::kFlagDeleted) == 0;
}

// The cell is taken from the caller and only stored; the figures come from the land alone.
VLTSceneInfo VLTSceneInfo::MeasureLand(QRNObjectLAND* land, QRNObjectCELL* cell, MeasureContext& context) {
  VLTSceneInfo info;
  info.cell = cell;
  info.form = land;
  if (land == nullptr) return info;
  VLTSceneInfoWalk::SceneInfoRecord record{info.counts, {}};
  VLTSceneInfoWalk::SceneInfoAddLand(land, context, record);
  VLTSceneInfoWalk::SceneInfoAddTextureMemory(context, record);
  return info;
}

VLTSceneInfo VLTSceneInfo::MeasureReference(QRNObjectREFR* reference, MeasureContext& context) {
  VLTSceneInfo info;
  // Set before the test, so a reference that cannot be measured still yields a row naming it, with
  // nothing counted.
  info.form = reference;
  if (!IsMeasurable(reference)) return info;
  info.cell = reference->GetParentCell();
  VLTSceneInfoWalk::SceneInfoRecord record{info.counts, {}};
  VLTSceneInfoWalk::SceneInfoAddWholeReference(reference, context, record);
  VLTSceneInfoWalk::SceneInfoAddTextureMemory(context, record);
  return info;
}

// Replaces ms and bytes with the figures of a selection of one.
void VLTSceneInfo::MeasureReference(QRNObjectREFR* reference, double& ms, uint64_t& bytes) {
  MeasureSelection({reference}, ms, bytes);
}

void VLTSceneInfo::MeasureSelection(const std::vector<QRNObjectREFR*>& selection, double& ms, uint64_t& bytes) {
  MeasureSelection(selection, ms, bytes, true);
}

// Measures the whole selection as one record. Because the texture set is shared, two references
// using the same 4 MB texture add 4 MB and not 8. References without 3D or marked deleted add
// nothing.
void VLTSceneInfo::MeasureSelection(const std::vector<QRNObjectREFR*>& selection, double& ms, uint64_t& bytes,
                                    bool reportMissingShaders) {
  MeasureContext context;
  context.reportMissingShaders = reportMissingShaders;
  VLTSceneInfo info;
  VLTSceneInfoWalk::SceneInfoRecord record{info.counts, {}};
  for (QRNObjectREFR* reference : selection) VLTSceneInfoWalk::SceneInfoAddWholeReference(reference, context, record);
  VLTSceneInfoWalk::SceneInfoAddTextureMemory(context, record);
  // Overwrites the caller's values. Geometry and texture memory are the two memory figures
  // reported.
  bytes = info.counts[kGeometryMemory] + info.counts[kTextureMemory];
  ms = VLTSceneInfoWalk::SceneInfoTime(info);
}

void VLTSceneInfo::MeasureLoadedArea(MeasureContext& context, double& ms, uint64_t& bytes, bool includeTextures,
                                     bool precomputeAddOnNodes) {
  // Cleared first, so a call without a world still leaves defined results.
  ms = 0.0;
  bytes = 0;
  // The table has to be there before the walks, as value nodes look their rows up while being
  // visited. A table that is already built is kept.
  if (precomputeAddOnNodes && context.includeAddOnNodes) BuildAddOnNodeTable();
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  std::vector<QRNObjectCELL*> cells;
  // A current interior takes the place of the grid; the two are never added together.
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    cells.push_back(interior);
  } else if (GridCellArray* grid = world->GetGrid()) {
    for (const auto& [i, j] : MeasuredGridPlaces(grid->GetDimension())) {
      if (QRNObjectCELL* cell = grid->GetCell(i, j)) cells.push_back(cell);
    }
  }
  // Every texture of the area once, whichever cells use it.
  VLTTextureUseMap textures;
  VLTTextureUseMap* const outerUse = context.textureUse;
  // The local map collects textures over all cells, and it is gone when the function returns. The
  // context's former map must therefore be put back before that, or the context would keep a
  // dangling pointer.
  context.textureUse = &textures;
  for (QRNObjectCELL* cell : cells) {
    VLTSceneInfo info;
    info.cell = cell;
    // MeasureNode is used and not MeasureCell, because texture memory worked out cell by cell
    // would count a texture shared by two cells twice.
    MeasureNode(cell->Get3D(), cell, context, info.counts);
    bytes += info.counts[kGeometryMemory];
    ms += VLTSceneInfoWalk::SceneInfoTime(info);
  }
  context.textureUse = outerUse;
  // Without textures bytes holds geometry memory only. Ignored textures stay in the map and are
  // left out of the sum here.
  if (includeTextures) {
    for (const TEX_USER_DATA& entry : textures.GetEntries()) {
      if (context.ignoredTextures.count(entry.texture) == 0) bytes += entry.size;
    }
  }
}

namespace {

std::vector<VLTSceneInfo::AddOnRow>& AddOnNodeTable() {
  // A local static is created on first use, so the table exists however early it is asked for.
  static std::vector<VLTSceneInfo::AddOnRow> table;
  return table;
}

}  // namespace

const std::vector<VLTSceneInfo::AddOnRow>& VLTSceneInfo::GetAddOnNodeTable() { return AddOnNodeTable(); }

// The next BuildAddOnNodeTable measures all models again; until then addon nodes add nothing to a
// walk.
void VLTSceneInfo::ClearAddOnNodeTable() { AddOnNodeTable().clear(); }

// Fills the table with one row per addon index. It does nothing while the table holds rows, so
// after a change to the addon nodes ClearAddOnNodeTable has to come first.
void VLTSceneInfo::BuildAddOnNodeTable() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  std::vector<AddOnRow>& table = AddOnNodeTable();
  if (!table.empty() || handler == nullptr) return;
  const uint32_t size = handler->GetAddonNodeTableSize();
  // Rows are gathered aside and moved in at the end, and each starts at zero. An addon that is
  // missing, has no model path or fails to load keeps its zero row, so row numbers go on matching
  // addon indices.
  std::vector<AddOnRow> rows(size, AddOnRow{});
  // Each model alone: it joins no seen list, texture use or ignore mark, and
  // the value nodes inside it add no rows (the table is not complete yet).
  MeasureContext alone;
  alone.includeAddOnNodes = false;
  alone.aggregateTextureUse = false;
  for (uint32_t index = 0; index < size; ++index) {
    VLTAddonNode* addOn = handler->GetAddonNode(index);
    // An addon node of the master file keeps a zero row.
    if (addOn == nullptr || (addOn->GetFlags() & QRNForm::kFlagMasterFile) != 0) continue;
    const char* path = addOn->GetModelPathText();
    if (path == nullptr || path[0] == '\0' || QXModelDB::GetSingleton() == nullptr) continue;
    char full[QXModelDB::kMaxPath];
    QRNModelDB::MakeMeshesPath(path, full, sizeof full);
    // Declared inside the loop so that each model's count is released before the next one is
    // loaded.
    NiPointer<NiNode> root;
    if (QXModelDB::Demand(full, root, QXModelDB::DemandArguments()) != QXResource::kResultSuccess) continue;
    uint64_t counts[kCategoryCount] = {};
    // Measured without a texture set, so the texture memory in a row is zero and a scene gets no
    // texture bytes from its addon nodes.
    MeasureNode(root, addOn, alone, counts);
    std::copy(std::begin(counts), std::end(counts), rows[index].begin());
  }
  table = std::move(rows);
}

// Count times the setting's cost per unit: 100000 triangles at 0.0001 are 10 ms. Memory
// categories, an index out of range and a missing setting all give 0.
double VLTSceneInfo::StatisticTime(int statistic, uint64_t count) {
  if (statistic < 0 || statistic >= kCategoryCount || kCategories[statistic].memory) return 0.0;
  const Setting* cost = VLTSceneInfoWalk::FindSetting(kCategories[statistic].msPerUnit);
  return cost != nullptr ? double(count) * cost->GetFloat() : 0.0;
}


// The seen set lasts for this call only; a geometry is not counted twice within it, but two calls
// know nothing of each other.
uint64_t VLTSceneInfo::MeasureGeometryMemory(NiAVObject* root) {
  std::unordered_set<const NiAVObject*> seen;
  uint64_t bytes = 0;
  VLTSceneInfoWalk::AddGeometryMemory(root, seen, bytes);
  return bytes;
}

// The memory allowed to everything but actors in the area now loaded, in bytes. Without a world,
// or in an interior, it is the cap unchanged.
uint32_t VLTSceneInfo::GetNonActorMemoryBudget() {
  uint32_t budget = VLTSceneInfoWalk::uLoadedAreaNonActorMemoryBudgetCap.GetUnsigned();
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || world->GetCurrentInteriorCell() != nullptr) return budget;
  // A child worldspace is judged by its topmost parent, hence the climb.
  const QRNWorldSpace* root = world->GetCurrentWorldSpace();
  while (root != nullptr && root->GetParent() != nullptr) root = root->GetParent();
  // With the defaults the cap is 177 MB; under the worldspace 0x3C 20 MB come off and 157 MB
  // remain, elsewhere 5 MB come off and 172 MB remain. No current worldspace counts as elsewhere.
  const uint32_t adjustment = root != nullptr && root->GetFormID() == VLTSceneInfoWalk::kWastelandWorldSpaceID
                                  ? VLTSceneInfoWalk::uWastelandLODBudgetAdjustment.GetUnsigned()
                                  : VLTSceneInfoWalk::uCityLODBudgetAdjustment.GetUnsigned();
  return budget - adjustment;
}

// Writes the share of the budget, the amount and the budget into the caller's buffer, cut to size
// and terminated. With the default actor budget 1536 bytes become "0.01% (1.50 KB / 10.00 MB)".
void VLTSceneInfo::FormatMemoryUsage(uint64_t bytes, char* text, size_t size, bool actor) {
  if (text == nullptr || size == 0) return;
  const double budget = actor ? VLTSceneInfoWalk::uActorMemoryBudgetCap.GetUnsigned() : GetNonActorMemoryBudget();
  const double amount = static_cast<double>(bytes);
  const double percent = budget > 0.0 ? amount * 100.0 / budget : 0.0;
  const double budgetMB = budget / 1048576.0;
  // Both limits are exclusive: exactly 1048576 bytes are still shown as 1024.00 KB, and exactly
  // 1024 as bytes.
  if (bytes > 1048576) {
    std::snprintf(text, size, "%.2f%% (%.2f MB / %.2f MB)", percent, amount / 1048576.0, budgetMB);
  } else if (bytes > 1024) {
    std::snprintf(text, size, "%.2f%% (%.2f KB / %.2f MB)", percent, amount / 1024.0, budgetMB);
  } else {
    std::snprintf(text, size, "%.2f%% (%.0f bytes / %.2f MB)", percent, amount, budgetMB);
  }
}

// Gives the bytes of a texture with its mipmaps. Pixel data kept by a source texture states its
// own size; otherwise the size is worked out from the renderer's width, height, level count and
// format kind. With neither the answer is 0.
uint32_t VLTSceneInfo::ComputeTextureSize(const NiTexture* texture) {
  if (texture == nullptr) return 0;
  uint64_t bytes = 0;
  const auto* source = NiDynamicCast<NiSourceTexture>(texture);
  if (source != nullptr && source->GetSourcePixelData() != nullptr) {
    bytes = source->GetSourcePixelData()->GetTotalSizeInBytes();
  } else if (const NiTexture::RendererData* data = texture->GetRendererData()) {
    uint64_t width = data->GetWidth();
    uint64_t height = data->GetHeight();
    // A level past 1 x 1 is not stored; 32 levels cover any 32-bit size.
    const uint32_t levels = data->GetMipmapLevels() > 0 ? std::min(data->GetMipmapLevels(), 32u) : 1;
    const uint32_t kind = data->GetFormatKind();
    const bool blocks = kind >= 4 && kind <= 6;
    for (uint32_t level = 0; level < levels && width > 0 && height > 0; ++level) {
      if (blocks) {
        // Blocks cover 4 x 4 pixels and a partly covered block is stored whole, hence the rounding
        // up: 5 x 5 pixels take 2 x 2 blocks. A 4 x 4 texture of kind 4 with three levels takes 8
        // + 8 + 8 = 24 bytes, as 2 x 2 and 1 x 1 still need one block each.
        bytes += ((width + 3) / 4) * ((height + 3) / 4) * (kind == 4 ? 8u : 16u);
      } else {
        bytes += width * height * (kind == 2 || kind == 3 ? 1u : 4u);
      }
      if (width == 1 && height == 1) break;
      // Each side stops at 1 on its own, so a long texture goes on shrinking in its other
      // direction: 4 x 1, 2 x 1, 1 x 1.
      width = width > 1 ? width / 2 : 1;
      height = height > 1 ? height / 2 : 1;
    }
  }
  // The sum is kept in 64 bits and held at the largest 32-bit value, so a huge texture does not
  // wrap to a small size.
  return bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
}

QRNForm* VLTSceneInfo::GetSubject() const {
  // Form comes first because land and reference rows carry their cell as well; only a row for a
  // whole cell has no form.
  if (form != nullptr) return form;
  return cell;
}

const char* VLTSceneInfo::GetCategoryName(uint32_t category) {
  return category < kCategoryCount ? kCategories[category].name : "";
}

// Looks the cap up by name on every call, so a changed setting shows at once. A missing setting or
// a category out of range gives 0, which GetPercentOfBudget answers with 0%.
uint32_t VLTSceneInfo::GetBudget(uint32_t category, bool interior) {
  if (category >= kCategoryCount) return 0;
  const Setting* cap = VLTSceneInfoWalk::FindSetting(interior ? kCategories[category].interiorCap
                                                               : kCategories[category].exteriorCap);
  return cap != nullptr ? cap->GetUnsigned() : 0;
}

// Decides which of the two caps a row is judged by. A row with a form goes by that form and not by
// the stored cell: a reference uses its parent cell, and a form that is no reference counts as
// exterior.
bool VLTSceneInfo::IsInterior() const {
  const QRNObjectCELL* subjectCell = cell;
  if (form != nullptr) {
    const uint8_t type = form->GetFormType();
    const auto* reference = type >= 61 && type <= 70 ? dynamic_cast<const QRNObjectREFR*>(form) : nullptr;
    subjectCell = reference != nullptr ? reference->GetParentCell() : nullptr;
  }
  return subjectCell != nullptr && subjectCell->IsInterior();
}

double VLTSceneInfo::GetMaxMsPerFrame() { return VLTSceneInfoWalk::fMaxMsUsagePerFrame.GetFloat(); }

// Uses two scales. Memory is compared with its own cap, so 2621440 bytes of exterior geometry
// against 5242880 are 50%. Every other category is compared by its time with the whole frame, and
// its count cap plays no part.
double VLTSceneInfo::GetPercentOfBudget(uint32_t category) const {
  if (category >= kCategoryCount) return 0.0;
  if (kCategories[category].memory) {
    const double cap = GetBudget(category, IsInterior());
    return cap > 0.0 ? double(counts[category]) / cap * 100.0 : 0.0;
  }
  const double frame = GetMaxMsPerFrame();
  return frame > 0.0 ? GetCost(category) / frame * 100.0 : 0.0;
}

// The mean over the categories that are not memory. A category with no objects still takes part:
// with thirteen of them, references alone at 52.5% average about 4.04%.
double VLTSceneInfo::GetAveragePercent() const {
  double sum = 0.0;
  int rows = 0;
  for (uint32_t category = 0; category < kCategoryCount; ++category) {
    if (kCategories[category].memory) continue;
    sum += GetPercentOfBudget(category);
    ++rows;
  }
  return rows > 0 ? sum / rows : 0.0;
}

// Unlike the average this includes the memory categories, so a row can be led by its bytes.
double VLTSceneInfo::GetMaxPercent() const {
  double largest = 0.0;
  for (uint32_t category = 0; category < kCategoryCount; ++category) largest = std::max(largest, GetPercentOfBudget(category));
  return largest;
}

namespace {

// -1, 0 or 1 as a is below, equal to or above b.
template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares byte by byte, so upper case sorts before lower case. The outcome is reduced to -1, 0 or
// 1, which the compare functions can negate without overflow.
int TextOrder(const std::string& a, const std::string& b) { return Order(std::strcmp(a.c_str(), b.c_str()), 0); }

// Never returns null, so the result can go straight into a %s.
const char* EditorIDText(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

// "Ref '%s' to '%s' (%08X)" of a reference, or "" for another form.
std::string ReferenceText(const QRNForm* form) {
  const auto* reference = dynamic_cast<const QRNObjectREFR*>(form);
  // Callers take the empty string to mean that the form is no reference and go on to their own
  // wording.
  if (reference == nullptr) return "";
  const QRNForm* base = reference->GetBaseObject();
  char text[600];
  std::snprintf(text, sizeof(text), "Ref '%s' to '%s' (%08X)", EditorIDText(reference), EditorIDText(base),
                base != nullptr ? base->GetFormID() : 0u);
  return text;
}

// A memory amount in the largest unit it passes, with its percent.
std::string MemoryText(double bytes, double percent, const char* separator) {
  char text[96];
  // Each format takes the same two numbers, so one call serves all three. It stops before the
  // percent sign because the separator goes in between: 1536 bytes at 12% with a space give "1.50
  // KB (12.00 %)".
  const char* unit = bytes > 1048576.0 ? "%.2f MB (%.2f" : bytes > 1024.0 ? "%.2f KB (%.2f" : "%.0f bytes (%.2f";
  const double amount = bytes > 1048576.0 ? bytes / 1048576.0 : bytes > 1024.0 ? bytes / 1024.0 : bytes;
  std::snprintf(text, sizeof(text), unit, amount, percent);
  return std::string(text) + separator + "%)";
}

}  // namespace

// Replaces the ignore set with the selection; what the context has already seen stays. Walks that
// use the context afterwards skip everything inside these references.
void VLTSceneInfo::ExcludeReferences(const std::vector<QRNObjectREFR*>& selection, MeasureContext& context) {
  context.ignoredReferences.clear();
  for (QRNObjectREFR* reference : selection) {
    if (reference == nullptr) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    // A zero handle is not entered, as it would not tell one reference from another.
    if (handle.GetValue() != 0) context.ignoredReferences.insert(handle.GetValue());
  }
}

// Text for one cell of the form table: column 0 the form, column 1 its ID, then one column per
// category, and last the average. A null row stands for the budget row at the top.
std::string VLTSceneInfo::GetFormCellText(const VLTSceneInfo* row, int column) {
  char text[96];
  if (column == 0) {
    if (row == nullptr) return "MAX VALUE";
    const QRNForm* form = row->GetSubject();
    if (form == nullptr) return "";
    const std::string reference = ReferenceText(form);
    if (!reference.empty()) return reference;
    std::snprintf(text, sizeof(text), "%s '", form->GetSignatureText());
    // The editor ID is joined as a string and not printed into the buffer, which is too short for
    // a long one.
    return text + std::string(EditorIDText(form)) + "'";
  }
  if (column == 1 || column == kCategoryCount + 2) {
    if (row == nullptr) return "-";
    if (column == kCategoryCount + 2) {
      const double average = row->GetAveragePercent();
      const double frame = GetMaxMsPerFrame();
      std::snprintf(text, sizeof(text), "%.2f ms (%.2f %%)", average, frame > 0.0 ? average / frame : 0.0);
      return text;
    }
    const QRNForm* form = row->GetSubject();
    std::snprintf(text, sizeof(text), "%08X", form != nullptr ? form->GetFormID() : 0u);
    return text;
  }
  if (column < 2 || column >= kCategoryCount + 2) return "";
  const uint32_t category = uint32_t(column - 2);
  if (row == nullptr) {
    // The budget row shows a cap for memory only; the other categories share one frame time and
    // stay blank.
    if (!kCategories[category].memory) return "";
    const QRN* world = QRN::GetSingletonOrNull();
    // The budget row has no subject of its own, so the area now loaded decides which cap it shows.
    // Measured rows go by their own cell.
    const bool interior = world != nullptr && world->GetCurrentInteriorCell() != nullptr;
    return MemoryText(double(GetBudget(category, interior)), 100.0, " ");
  }
  if (kCategories[category].memory) {
    return MemoryText(double(row->GetCount(category)), row->GetPercentOfBudget(category), " ");
  }
  std::snprintf(text, sizeof(text), "%.2f ms (%.2f %%)", row->GetCost(category), row->GetPercentOfBudget(category));
  return text;
}

// The size of parameter is the column plus one and its sign the direction: 3 sorts the first
// category upwards and -3 downwards. The offset is needed because column 0 could not carry a sign;
// parameter 0 names no column and leaves the rows equal.
int VLTSceneInfo::CompareFormRows(const VLTSceneInfo* first, const VLTSceneInfo* second, int32_t parameter) {
  // The budget row leads whichever way the table is sorted.
  if (first == nullptr || second == nullptr) return first == second ? 0 : (first == nullptr ? -1 : 1);
  const int column = int(parameter < 0 ? -parameter : parameter) - 1;
  int result = 0;
  if (column == 0 || column == 1) {
    // Form IDs are printed as eight digits with leading zeros, so comparing them as text also
    // orders them by value.
    result = TextOrder(GetFormCellText(first, column), GetFormCellText(second, column));
  } else if (column >= 2 && column < kCategoryCount + 2) {
    result = Order(first->GetCount(uint32_t(column - 2)), second->GetCount(uint32_t(column - 2)));
  } else if (column == kCategoryCount + 2) {
    // The fraction is cut off first, so averages of 4.04 and 4.90 count as equal.
    result = Order(int64_t(first->GetAveragePercent()), int64_t(second->GetAveragePercent()));
  }
  return parameter < 0 ? -result : result;
}

// Column 0 is the file name, 1 the size in the largest unit it passes, and 2 the number of users;
// any other column is empty.
std::string VLTSceneInfo::GetTextureCellText(const TEX_USER_DATA& entry, int column) {
  char text[64] = "";
  switch (column) {
    case 0: {
      const char* name = VLTTextureUseMap::GetTextureFileName(entry);
      return name != nullptr ? name : "";
    }
    case 1: {
      const double bytes = entry.size;
      if (bytes > 1048576.0) {
        std::snprintf(text, sizeof(text), "%.2f MB", bytes / 1048576.0);
      } else if (bytes > 1024.0) {
        std::snprintf(text, sizeof(text), "%.2f KB", bytes / 1024.0);
      } else {
        std::snprintf(text, sizeof(text), "%.0f bytes", bytes);
      }
      return text;
    }
    case 2:
      std::snprintf(text, sizeof(text), "%i", int(entry.userCount));
      return text;
    default:
      return "";
  }
}

// Parameter works as in CompareFormRows, with 1 for the name, 2 for the size and 3 for the user
// count.
int VLTSceneInfo::CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t parameter) {
  const char* firstName = first != nullptr ? VLTTextureUseMap::GetTextureFileName(*first) : nullptr;
  const char* secondName = second != nullptr ? VLTTextureUseMap::GetTextureFileName(*second) : nullptr;
  // Equal counts give 1: the list keeps no stable order among them.
  auto counts = [](uint32_t a, uint32_t b) { return a < b ? -1 : 1; };
  int result = 0;
  if (firstName == nullptr || secondName == nullptr) {
    // An entry without a file name, or no entry, goes before the named ones whatever the column; a
    // descending sort turns this round.
    result = firstName == nullptr ? (secondName == nullptr ? 0 : -1) : 1;
  } else {
    switch (parameter < 0 ? -parameter : parameter) {
      case 1: result = Order(std::strcmp(firstName, secondName), 0); break;
      case 2: result = counts(first->size, second->size); break;
      case 3: result = counts(first->userCount, second->userCount); break;
      default: return 0;
    }
  }
  return parameter < 0 ? -result : result;
}

// Describes a user of a texture. References are tried first, then land with its cell coordinates,
// and any other form falls back to its signature, editor ID and form ID.
std::string VLTSceneInfo::GetUserCellText(const QRNForm* form, int column) {
  if (form == nullptr) return "";
  char text[600];
  if (column == 1) {
    std::snprintf(text, sizeof(text), "%08X", form->GetFormID());
    return text;
  }
  if (column != 0) return "";
  const std::string reference = ReferenceText(form);
  if (!reference.empty()) return reference;
  if (const auto* land = form->GetFormType() == kFormTypeLAND ? dynamic_cast<const QRNObjectLAND*>(form) : nullptr) {
    std::snprintf(text, sizeof(text), "Land (%08X) in cell (%i, %i)", land->GetFormID(), int(land->GetCellX()),
                  int(land->GetCellY()));
    return text;
  }
  std::snprintf(text, sizeof(text), "%s '%s' (%08X)", form->GetSignatureText(), EditorIDText(form), form->GetFormID());
  return text;
}

// Sorts by the text shown in the column, so a null form, whose text is empty, comes first in an
// ascending sort.
int VLTSceneInfo::CompareUserRows(const QRNForm* first, const QRNForm* second, int32_t parameter) {
  const int column = int(parameter < 0 ? -parameter : parameter) - 1;
  if (column != 0 && column != 1) return 0;
  const int result = TextOrder(GetUserCellText(first, column), GetUserCellText(second, column));
  return parameter < 0 ? -result : result;
}

namespace {

// The largest area per per-area row, set by the window after each collection.
int g_worstArea[VLTSceneInfo::kAreaRowCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1};

void DeleteColumns(HWND list) {
  // Takes away column 0 until the list reports that there is none left, since the others move down
  // after each removal.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
}

void InsertColumn(HWND list, int index, const char* text, int width, int format) {
  LVCOLUMNA column = {};
  // The list reads only the fields named in the mask, so a field filled in below needs its flag
  // here.
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(text);
  column.iSubItem = index;
  SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

// The list's client width less a vertical scroll bar.
int ColumnSpace(HWND list) {
  RECT client = {};
  GetClientRect(list, &client);
  // Leaving room for the scroll bar keeps its appearance from pushing the columns past the edge.
  return int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
}

// One per-area row's figures over some areas: bytes, ms and percent.
struct AreaFigures {
  double bytes = 0.0;
  double ms = 0.0;
  double percent = 0.0;
};

// The figures of one category over the areas [first, last); a memory
// category's percent is the areas' mean.
AreaFigures CategoryFigures(const VLTSceneInfo* first, const VLTSceneInfo* last, uint32_t category) {
  AreaFigures figures;
  for (const VLTSceneInfo* area = first; area != last; ++area) {
    // Holds the plain count for a category that is not memory; only memory rows display it.
    figures.bytes += double(area->GetCount(category));
    figures.ms += area->GetCost(category);
    figures.percent += area->GetPercentOfBudget(category);
  }
  const auto count = last - first;
  // Times add up because all areas share one frame, while each area has a memory cap of its own.
  // Two areas at 40% and 60% make 100% for a time category and 50% for a memory one. An empty
  // range is not divided.
  if (VLTSceneInfo::kCategories[category].memory && count > 0) figures.percent /= double(count);
  return figures;
}

// A row below the category count is that category; the total rows add up the categories of their
// kind.
AreaFigures RowFigures(const VLTSceneInfo* first, const VLTSceneInfo* last, uint32_t row) {
  if (row < VLTSceneInfo::kCategoryCount) return CategoryFigures(first, last, row);
  AreaFigures total;
  for (uint32_t category = 0; category < VLTSceneInfo::kCategoryCount; ++category) {
    // Keeps memory categories for the memory total and all others for the time total.
    if (VLTSceneInfo::kCategories[category].memory != (row == VLTSceneInfo::kTotalMemoryRow)) continue;
    const AreaFigures figures = CategoryFigures(first, last, category);
    total.bytes += figures.bytes;
    total.ms += figures.ms;
    total.percent += figures.percent;
  }
  return total;
}

}  // namespace

const char* VLTSceneInfo::GetAreaRowName(uint32_t row) {
  if (row == kTotalTimeRow) return "-- Total T-Number --";
  if (row == kTotalMemoryRow) return "-- Total M-Number --";
  return GetCategoryName(row);
}

bool VLTSceneInfo::IsAreaMemoryRow(uint32_t row) {
  return row == kTotalMemoryRow || (row < kCategoryCount && kCategories[row].memory);
}

void VLTSceneInfo::SetupAreaColumns(HWND list, const std::vector<VLTSceneInfo>& areas) {
  if (list == nullptr) return;
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
  // The first value is the mask and the second the styles, so only these three bits change.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  DeleteColumns(list);
  const double width = ColumnSpace(list);
  InsertColumn(list, 0, "Category", int(width * 0.15), LVCFMT_LEFT);
  InsertColumn(list, 1, "Loaded Area", int(width * 0.15), LVCFMT_LEFT);
  int index = 2;
  for (const VLTSceneInfo& area : areas) {
    const auto* cell = dynamic_cast<const QRNObjectCELL*>(area.GetSubject());
    // An area whose subject is no cell gets no column. GetAreaCellText reads column - 2 as the
    // index into areas, so the two agree as long as every area given is a cell's.
    if (cell == nullptr) continue;
    char title[300];
    std::snprintf(title, sizeof(title), "%s (%08X)", EditorIDText(cell), cell->GetFormID());
    InsertColumn(list, index++, title, int(width * 0.075), LVCFMT_LEFT);
  }
}

// Column 0 is the row's name, column 1 covers all areas together, and column 2 onwards one area
// each. With no areas column 1 shows zeros.
std::string VLTSceneInfo::GetAreaCellText(const std::vector<VLTSceneInfo>& areas, uint32_t row, int column) {
  if (row >= kAreaRowCount || column < 0) return "";
  if (column == 0) return GetAreaRowName(row);
  const VLTSceneInfo* first = areas.data();
  const VLTSceneInfo* last = areas.data() + areas.size();
  if (column >= 2) {
    if (size_t(column - 2) >= areas.size()) return "";
    // Narrows the range to a single area, so the same summing code serves both kinds of column.
    first += column - 2;
    last = first + 1;
  }
  const AreaFigures figures = RowFigures(first, last, row);
  if (IsAreaMemoryRow(row)) return MemoryText(figures.bytes, figures.percent, "");
  char text[96];
  std::snprintf(text, sizeof(text), "%.2f ms (%.2f%%)", figures.ms, figures.percent);
  return text;
}

LRESULT VLTSceneInfo::GetAreaCellColors(NMLVCUSTOMDRAW* draw) {
  if (draw == nullptr) return CDRF_DODEFAULT;
  // The list asks in stages, and each answer requests the next finer one; without these two
  // returns the cell stage below would never be reached.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
  if (draw->nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) return CDRF_DODEFAULT;
  // Relies on each item having been inserted with its row number as its item data.
  const auto row = uint32_t(draw->nmcd.lItemlParam);
  const int column = draw->iSubItem;
  const bool memory = IsAreaMemoryRow(row);
  if (column == 0) {
    draw->clrTextBk = memory ? RGB(180, 180, 220) : RGB(200, 200, 200);
    draw->clrText = RGB(0, 0, 0);
  } else if (column == 1) {
    draw->clrTextBk = memory ? RGB(200, 200, 255) : RGB(255, 255, 255);
    draw->clrText = RGB(0, 0, 0);
  } else {
    draw->clrTextBk = memory ? RGB(220, 220, 255) : RGB(255, 255, 255);
  }
  // Comes last so that it overrides the background chosen above. The unset value -1 matches no
  // column, since column - 2 is at least 0 here.
  if (column >= 2 && GetWorstArea(row) == column - 2) draw->clrTextBk = RGB(255, 255, 200);
  return CDRF_DODEFAULT;
}

// The marks are shared by the whole program, not kept per list. A row out of range is ignored.
void VLTSceneInfo::SetWorstArea(uint32_t row, int area) {
  if (row < kAreaRowCount) g_worstArea[row] = area;
}

int VLTSceneInfo::GetWorstArea(uint32_t row) { return row < kAreaRowCount ? g_worstArea[row] : -1; }

void VLTSceneInfo::ClearWorstAreas() { std::fill(std::begin(g_worstArea), std::end(g_worstArea), -1); }

void VLTSceneInfo::SetupFormColumns(HWND list) {
  if (list == nullptr) return;
  DeleteColumns(list);
  const double width = ColumnSpace(list) - 4;
  // The Form column's 0.2 and the seventeen figure columns at 0.047058824 add up to the full
  // width. Below about 1063 pixels the floor of 50 takes over: at 1000 the share would be 47, and
  // the columns then run wider than the list.
  const int figureWidth = std::max(50, int(width * 0.047058824));
  InsertColumn(list, 0, "Form", int(width * 0.2), LVCFMT_LEFT);
  InsertColumn(list, 1, "Form ID", 4, LVCFMT_LEFT);
  // The offset of 2 is the one GetFormCellText and CompareFormRows subtract again.
  for (int category = 0; category < kCategoryCount; ++category)
    InsertColumn(list, category + 2, kCategories[category].name, figureWidth, LVCFMT_CENTER);
  InsertColumn(list, kCategoryCount + 2, "T number", figureWidth, LVCFMT_LEFT);
}

void VLTSceneInfo::SetupTextureColumns(HWND list) {
  if (list == nullptr) return;
  DeleteColumns(list);
  const double width = ColumnSpace(list) - 4;
  InsertColumn(list, 0, "Texture File", int(width * 0.5), LVCFMT_LEFT);
  InsertColumn(list, 1, "大小", int(width * 0.25), LVCFMT_LEFT);
  InsertColumn(list, 2, "User Count", int(width * 0.25), LVCFMT_LEFT);
}

void VLTSceneInfo::SetupUserColumns(HWND list) {
  if (list == nullptr) return;
  DeleteColumns(list);
  // The Form column takes all but 8 pixels, since the ID column beside it is only 4 wide.
  InsertColumn(list, 0, "Form", ColumnSpace(list) - 4 - 4, LVCFMT_LEFT);
  InsertColumn(list, 1, "Form ID", 4, LVCFMT_LEFT);
}

const char* GetBuildMachineName() { return "TARNWICK-BUILD"; }

const char* GetBuildConfiguration() { return "Release Beta"; }

const char* GetBuildVersion() { return "1.4.23.0"; }

// Both ends belong to the range: 32 and 39 pass, 31 and 40 do not.
bool IsFormTypeInRange32To39(uint32_t formType) { return formType >= 32 && formType <= 39; }
