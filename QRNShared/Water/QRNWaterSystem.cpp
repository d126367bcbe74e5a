// The water system's water objects and their per-frame update (see QRNWaterSystem.h).

#include "QRNShared/Water/QRNWaterSystem.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXDeferredRelease.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXWaterShader.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/Water/VLTWaterAudio.h"

namespace {

// Gates LogObject alone: while it is off, adding and removing water leaves no log lines. Warnings
// and asserts don't depend on it.
SettingT<INISettingCollection> bDebugWater(false, "bDebugWater:Water");
// The water settings the editor keeps for the game: the surface tiling, the
// high-resolution and HDR switches ("bUseWaterHDR" lives in the section
// MAIN), the reflection limits and thresholds, wading water, grouping and the
// refraction plane's bias.
SettingT<INISettingCollection> fSurfaceTileSize(2048.0f, "fSurfaceTileSize:Water");
SettingT<INISettingCollection> fTileTextureDivisor(4.75f, "fTileTextureDivisor:Water");
SettingT<INISettingCollection> bUseWaterHiRes(false, "bUseWaterHiRes:Water");
SettingT<INISettingCollection> bUseWaterHDR(true, "bUseWaterHDR");
SettingT<INISettingCollection> bReflectExplosions(false, "bReflectExplosions:Water");
SettingT<INISettingCollection> bForceLowDetailReflections(false, "bForceLowDetailReflections:Water");
SettingT<INISettingCollection> fWadingWaterQuadSize(2048.0f, "fWadingWaterQuadSize:Water");
SettingT<INISettingCollection> fWadingWaterTextureRes(512.0f, "fWadingWaterTextureRes:Water");
SettingT<INISettingCollection> fWaterGroupHeightRange(10.0f, "fWaterGroupHeightRange:Water");
SettingT<INISettingCollection> uMaxExteriorWaterReflections(uint32_t(2), "uMaxExteriorWaterReflections:Water");
SettingT<INISettingCollection> uMaxInteriorWaterReflections(uint32_t(4), "uMaxInteriorWaterReflections:Water");
SettingT<INISettingCollection> fExteriorWaterReflectionThreshold(300.0f, "fExteriorWaterReflectionThreshold:Water");
SettingT<INISettingCollection> fInteriorWaterReflectionThreshold(10.0f, "fInteriorWaterReflectionThreshold:Water");
SettingT<INISettingCollection> sSurfaceTexture("water", "sSurfaceTexture:Water");
SettingT<INISettingCollection> fRefractionWaterPlaneBias(3.0f, "fRefractionWaterPlaneBias:Water");
// Sends every added surface down the short path of AddWaterObject, where it gets no water type,
// plane, shader set-up, reflection or normals and is merely listed.
SettingT<INISettingCollection> bForceLowDetailWater(false, "bForceLowDetailWater:Water");
// Decides how FindOrCreateReflection shares: when on, by kind of cube map; when off, by plane, or
// by one sky reflection for water away from the default height.
SettingT<INISettingCollection> bUseCubeMapReflections(true, "bUseCubeMapReflections:Water");
// A preference: the render-window tab of Preferences edits it; the distant water reads it too.
SettingT<INIPrefSettingCollection> bUseWaterReflections(true, "bUseWaterReflections:Water");
SettingT<INIPrefSettingCollection> bUseWaterDepth(true, "bUseWaterDepth:Water");
SettingT<INIPrefSettingCollection> bUseWaterRefractions(true, "bUseWaterRefractions:Water");
// Picks the whole-scene modes in FindOrCreateReflection. In an interior it wins even over a cube
// map that was found; outdoors it counts only when cube maps are switched off.
SettingT<INISettingCollection> bForceHighDetailReflections(false, "bForceHighDetailReflections:Water");
// Adds the silhouette mode to a newly made reflection when the shader that caused it has bit 10 or
// the LOD bit set. A reflection that is found and shared keeps the mode it has.
SettingT<INISettingCollection> bAutoWaterSilhouetteReflections(false, "bAutoWaterSilhouetteReflections:Water");

constexpr uint32_t kWaterObjectContext = 36;
// Used for each component of a normal and for plane constants, in world units. Heights 100.0 and
// 100.005 count as one plane, 100.0 and 100.02 as two.
constexpr float kPlaneTolerance = 0.01f;
constexpr const char* kSourceName = "QRN Shared\\Water\\QRNWater";

// The water switch of the world manager ("bUseWater:Water").
bool UseWater() {
  // A missing setting counts as on, so water is off only when the setting exists and is false. It
  // is looked up on each call, so a change takes effect at the next one.
  const Setting* setting = INISettingCollection::GetSingleton()->Find("bUseWater:Water");
  return setting == nullptr || setting->GetBool();
}

// Compares component by component, not by distance. For unit normals the tolerance of 0.01 allows
// a tilt of roughly half a degree: at 1 degree the sideways component is already about 0.017.
bool NearlyEqual(const NiPoint3& a, const NiPoint3& b) {
  return std::fabs(a.x - b.x) <= kPlaneTolerance && std::fabs(a.y - b.y) <= kPlaneTolerance &&
         std::fabs(a.z - b.z) <= kPlaneTolerance;
}

// Accepts the exact class only: a property derived from QXWaterShaderProperty gives null, and
// AddWaterObject then replaces it with a new one.
QXWaterShaderProperty* ExactWaterShader(NiGeometry* geometry) {
  NiProperty* property = geometry != nullptr ? geometry->GetShaderProperty() : nullptr;
  return NiIsExactKindOf(&QXWaterShaderProperty::ms_RTTI, property) ? static_cast<QXWaterShaderProperty*>(property)
                                                                    : nullptr;
}

// Water shader flag bits (the property's SetWaterFlag takes bit numbers).
constexpr uint32_t kShaderDisplacementBit = 0, kShaderLODBit = 1, kShaderReflectionsBit = 6, kShaderBit400 = 10,
                   kShaderCubeMapBit = 14;

// Holds a water system's lock for a scope.
class LockScope {
 public:
  // Several methods here take the lock while a caller already holds it, as when AddWaterObject
  // ends in EnableWater, so the code relies on a lock that lets its own thread in again.
  explicit LockScope(QXSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~LockScope() { m_lock.Unlock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  QXSpinLock& m_lock;
};

}  // namespace

// Shared by all cells: after the first warning about too many reflections no other cell warns
// until the water system is destroyed, which resets it.
bool QRNWaterSystem::s_tooManyReflectionsWarned = false;
QRNObjectCELL* QRNWaterSystem::s_warningCell = nullptr;

QRNWaterSystem* QRNWaterSystem::CreateSingleton() {
  Create();
  return GetSingletonOrNull();
}

// Does nothing without an instance, so it may be called twice.
void QRNWaterSystem::DestroySingleton() {
  if (HasSingleton()) Destroy();
}

QRNWaterSystem::QRNWaterSystem() {
  m_waterRoot = new NiNode();
  m_waterRoot->SetName("WaterRoot");
  m_waterRoot->SetFlags(m_waterRoot->GetFlags() | kWaterRootFlags);
  // Without a world or an object root the water root simply stays unattached; nothing here
  // attaches it later.
  if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetObjectRoot() != nullptr)
    world->GetObjectRoot()->AttachChild(m_waterRoot);
  m_name = new QXFixedString("WATER");
  // The audio may exist already and is then kept, yet the destructor destroys whichever instance
  // it finds.
  if (!VLTWaterAudio::HasSingleton()) VLTWaterAudio::Create();
}

QRNWaterSystem::~QRNWaterSystem() {
  // The render targets go back first, because ReleaseReflectionTargets walks m_reflections and
  // would find nothing once the list is cleared. The lists are cleared again further down for the
  // case where water was never enabled but objects were listed.
  if (m_enabled) {
    m_enabled = false;
    ReleaseReflectionTargets();
    m_waterObjects.Clear(true);
    m_reflections.Clear(true);
  }
  delete m_name;
  m_name = nullptr;
  // The parent holds a counted reference too, so dropping m_waterRoot alone would leave the node
  // in the scene.
  if (m_waterRoot != nullptr && m_waterRoot->GetParent() != nullptr) m_waterRoot->GetParent()->DetachChild(m_waterRoot);
  m_waterRoot = nullptr;
  m_waterObjects.Clear(true);
  m_reflections.Clear(true);
  m_normals.Clear(true);
  if (VLTWaterAudio::HasSingleton()) VLTWaterAudio::Destroy();
  // What the water queued goes with it.
  FlushDeferredReleases();
  // The shader manager's state outlives this object, so it is put back to above water at height 0.
  QXShaderManager::SetUnderwater(false, 0.0f);
  s_tooManyReflectionsWarned = false;
  s_warningCell = nullptr;
}

void QRNWaterSystem::SetUnderwater(bool underwater) {
  // Runs before the early return, so the shader manager gets the height last stored by
  // SetCameraWaterHeight even when the state itself has not changed. The audio hears about changes
  // only.
  QXShaderManager::SetUnderwater(underwater, m_cameraWaterHeight);
  if (underwater == m_underwater) return;
  m_underwater = underwater;
  if (VLTWaterAudio* audio = VLTWaterAudio::GetSingletonOrNull()) audio->SetUnderwater(underwater);
}

void QRNWaterSystem::SetUnderwater(bool underwater, float waterHeight) {
  // The audio is told before m_underwater is overwritten, since the comparison needs the old
  // value. The shader calls below run each time, as the height can change while the camera stays
  // under water.
  if (underwater != m_underwater) {
    if (VLTWaterAudio* audio = VLTWaterAudio::GetSingletonOrNull()) audio->SetUnderwater(underwater);
  }
  m_underwater = underwater;
  // Above water the height passed on is 0, whatever the caller gave. The argument is not kept in
  // m_cameraWaterHeight, which the other overload uses.
  QXShaderManager::SetUnderwater(underwater, underwater ? waterHeight : 0.0f);
  QXWaterShader::SetCameraUnderwater(underwater);
}

void QRNWaterSystem::SetCameraWaterHeight(float height) {
  m_cameraWaterHeight = height;
  // Passes the new height on at once with the current state, so the shader manager need not wait
  // for the next SetUnderwater.
  QXShaderManager::SetUnderwater(m_underwater, height);
}

QRNWorldSpace* QRNWaterSystem::GetWorldSpace() {
  QRN* world = QRN::GetSingletonOrNull();
  return world != nullptr ? world->GetWorldSpace() : nullptr;
}

// ---- adding and removing -----------------------------------------------------------------

bool QRNWaterSystem::AddWaterObject(NiAVObject* geometryObject, QRNWaterForm* waterType, float height,
                                    bool disableDisplacement, bool flag8) {
  // The result tells whether water is in use, not whether an object was added: false comes back
  // only here, while geometry of the wrong kind and duplicates both return true.
  if (!UseWater()) return false;
  MemoryContextTracker scope(kWaterObjectContext, true, __FILE__, __LINE__);
  auto* geometry = NiDynamicCast<NiTriBasedGeom>(geometryObject);
  // An object that is no triangle geometry, or null, still switches the water on, but nothing is
  // listed for it.
  if (geometry == nullptr) {
    EnableWater();
    return true;
  }
  NiPointer<QRNWaterObject> object = new QRNWaterObject(geometry);
  if (flag8) object->SetFlag(QRNWaterObject::kFlagAdderFlag, true);
  if (bForceLowDetailWater.GetBool()) {
    LockScope lock(m_lock);
    // The lock has to cover both the search and the Add, or two callers could each list the same
    // geometry. For a duplicate the new object is dropped when its counted pointer leaves scope.
    if (IndexOf(geometry) != QXTArrayBase::kInvalidIndex) {
      QX_ASSERT_FILE(kSourceName, false, "Water object already in the array! This will eventually cause a crash. Fix this asap!");
      return true;
    }
    if (m_enabled && !m_waterShown) geometry->SetAppCulled(true);
    m_waterObjects.Add(object);
    return true;
  }
  object->SetWaterType(waterType);
  const NiPoint3 up(0.0f, 0.0f, 1.0f);
  // The surface is taken to face its local z axis, so rotating the geometry turns the reflection
  // plane with it.
  const NiPoint3 normal = geometry->GetWorldRotate() * up;
  // FLT_MAX stands for no height given, and the constant then comes from the geometry's position:
  // level water at (100, 200, 50) has normal (0, 0, 1) and so constant 50. Any other value is used
  // as the constant directly.
  const float constant = height == FLT_MAX ? normal.Dot(geometry->GetWorldTranslate()) : height;
  object->SetPlane(NiPlane(normal, constant));
  // Only a tilted surface whose displacement is still allowed gets the warning; if the caller has
  // disabled it already, there is nothing to change or report.
  if (!disableDisplacement && !NearlyEqual(normal, up)) {
    disableDisplacement = true;
    QXShaderProperty* current = dynamic_cast<QXShaderProperty*>(geometry->GetShaderProperty());
    QXFadeNode* fade = current != nullptr ? current->GetFadeNode() : nullptr;
    const char* parent = fade != nullptr && fade->GetName().Exists() ? fade->GetName().c_str() : "NoParent";
    ReportWarning(WarningCategory::Water,
                  "Rotated water surface ('%s -> %s') can not have water displacements enabled because the system does "
                  "not support this. Please disable this in the art ASAP! Automatically disabling water "
                  "displacements for this water object.",
                  parent, geometry->GetName().Exists() ? geometry->GetName().c_str() : "");
  }
  // Read after the tilt check, which needs only the base shader property for its fade node. From
  // here on shader is never null, because a wrong or missing property is replaced.
  QXWaterShaderProperty* shader = ExactWaterShader(geometry);
  if (shader == nullptr) {
    ReportWarning(WarningCategory::Water, "Trying to add water object ('%s') with incorrect shader type on it.",
                  geometry->GetName().Exists() ? geometry->GetName().c_str() : "");
    shader = new QXWaterShaderProperty();
    geometry->SetShaderProperty(shader);
    QXShaderManager::PrepareObject(geometry, 0, 0);
  }
  // The LOD flag is copied from the shader once. RemoveWaterObject and LogObject read the copy, so
  // a later change of the shader's bit does not reach them.
  object->SetFlag(QRNWaterObject::kFlagLowDetail, shader->GetWaterFlag(kShaderLODBit));
  // The object's flag and the shader's bit are set together; they are opposites, so changing one
  // without the other would make them disagree.
  if (disableDisplacement) {
    object->SetFlag(QRNWaterObject::kFlagNoDisplacement, true);
    shader->SetWaterFlag(kShaderDisplacementBit, false);
  }
  shader->SetWaterPlane(object->GetPlane());
  if (waterType != nullptr) {
    // Material data is built the first time a water type is used, and later surfaces of that type
    // take the same data.
    if (waterType->GetMaterialData() == nullptr) waterType->UpdateMaterialData();
    shader->SetMaterialData(waterType->GetMaterialData());
  }
  // Held to the end of the method, since the look-ups in m_reflections and m_normals, the
  // additions to them and the duplicate check must see the same lists.
  LockScope lock(m_lock);
  // Object and shader take the same reflection: the object's pointer keeps it alive and lets
  // Update ask for a render, the shader reads its data. Without the reflection bit neither is set.
  if (shader->GetWaterFlag(kShaderReflectionsBit)) {
    if (QRNWaterReflections* reflection = FindOrCreateReflection(*object, *shader)) {
      object->SetReflections(reflection);
      shader->SetReflectionData(reflection->GetData());
    }
  }
  if (waterType != nullptr) {
    // Surfaces of one water type share a single normals object. A new one is updated once right
    // here, so that the shader does not get its data before the first update has run.
    QRNWaterNormals* normals = FindNormals(waterType);
    if (normals == nullptr) {
      NiPointer<QRNWaterNormals> made = new QRNWaterNormals(waterType);
      m_normals.Add(made);
      made->Update();
      normals = made;
    }
    object->SetNormals(normals);
    shader->SetNormalsData(normals->GetData());
  }
  // The default fade node is left alone, as it belongs to no single surface. Any other is set to
  // full fade, which also gets the surface past the fade test in IsWaterObjectVisible.
  if (QXFadeNode* fade = shader->GetFadeNode(); fade != nullptr && fade != QXFadeNode::GetDefault()) {
    fade->SetFlags(fade->GetFlags() | 0x8000);
    fade->SetCurrentFade(1.0f);
  }
  if (IndexOf(geometry) != QXTArrayBase::kInvalidIndex) {
    // A second object of one geometry would be released twice: it is not added.
    QX_ASSERT_FILE(kSourceName, false, "Water object already in the array! This will eventually cause a crash. Fix this asap!");
  } else {
    // Keeps a surface that arrives while the water is hidden, as during a reflection pass, from
    // showing up before the rest.
    if (m_enabled && !m_waterShown) geometry->SetAppCulled(true);
    m_waterObjects.Add(object);
    LogObject("Added", *object);
  }
  EnableWater();
  return true;
}

void QRNWaterSystem::LogObject(const char* verb, const QRNWaterObject& object) const {
  if (!bDebugWater.GetBool()) return;
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentCell() : nullptr;
  // Logs for exterior cells only, as a cell without a worldspace ends here. The cell named is the
  // current one, which need not be the one that holds the surface.
  if (cell == nullptr || cell->GetWorldSpace() == nullptr) return;
  const char* editorID = cell->GetEditorID().c_str();
  const char* name = object.GetGeometry()->GetName().c_str();
  LogMessage("%s %sWater Object: %s in cell %s (%i, %i) (%08X)", verb,
             (object.GetFlags() & QRNWaterObject::kFlagLowDetail) != 0 ? "LOD " : "HD ", name != nullptr ? name : "",
             editorID != nullptr ? editorID : "", cell->GetGridX(), cell->GetGridY(), cell->GetFormID());
}

QRNWaterReflections* QRNWaterSystem::FindOrCreateReflection(QRNWaterObject& object, QXWaterShaderProperty& shader) {
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  QRNWorldSpace* space = GetWorldSpace();
  const bool useCubeMaps = bUseCubeMapReflections.GetBool();
  const char* environmentMap = nullptr;
  bool cubeMapFound = false;
  if (useCubeMaps) {
    if (interior != nullptr) {
      environmentMap = interior->GetExtraDataList().GetCellWaterEnvMap();
    } else if (space != nullptr) {
      environmentMap = space->GetWaterEnvironmentMap().GetPath();
    }
    // A null path and an empty one both leave cubeMapFound false. The texture is looked for among
    // those already known first and demanded last, where a result of 0 means success.
    if (environmentMap != nullptr && environmentMap[0] != '\0') {
      QXTextureDB::ID id;
      NiPointer<NiTexture> found;
      cubeMapFound = QXTextureDB::FindTexture(environmentMap, found) || QXTextureDB::HasEntry(environmentMap, id) ||
                     QXTextureDB::DemandTexture(environmentMap, found, false, true, 0, true) == 0;
    }
  }
  const NiPlane& plane = object.GetPlane();
  // Applies outdoors with cube maps off. With a default height of 0, a pond at 350 shares the sky
  // reflection, while water at 0.005 is within tolerance and is looked up by its plane.
  const bool offDefaultHeight = interior == nullptr && !useCubeMaps && space != nullptr &&
                                std::fabs(plane.GetConstant() - space->GetDefaultWaterHeight()) > kPlaneTolerance;
  QRNWaterReflections* shared = nullptr;
  if (useCubeMaps) {
    shader.SetWaterFlag(kShaderCubeMapBit, true);
    shared = FindCubeMapReflections(cubeMapFound);
  } else if (offDefaultHeight) {
    shared = FindSkyOnlyReflections();
  } else {
    shared = FindReflectionsByPlane(plane);
  }
  // A shared reflection is returned with its mode and plane unchanged, so the first surface to ask
  // decides both for those that follow.
  if (shared != nullptr) return shared;
  // The values are sums of the kMode bits: 0x0048 is the whole scene in an interior, 0x000A a
  // static cube map in an interior, 0x0408 chosen references in an interior, and 0x0520 references
  // and sky with the loaded land suppressed.
  uint16_t mode = 0;
  if (interior != nullptr) {
    if (bForceHighDetailReflections.GetBool()) {
      mode = 0x0048;
    } else if (cubeMapFound) {
      mode = 0x000A;
      shader.SetWaterFlag(kShaderCubeMapBit, true);
    } else {
      mode = 0x0408;
    }
  } else if (useCubeMaps) {
    mode = cubeMapFound ? 0x0002 : 0x0004;
    shader.SetWaterFlag(kShaderCubeMapBit, true);
  } else if (bForceHighDetailReflections.GetBool()) {
    mode = 0x0040;
  } else if (offDefaultHeight) {
    mode = 0x0100;
  } else {
    mode = 0x0520;
  }
  NiPointer<QRNWaterReflections> made = new QRNWaterReflections(plane, mode, environmentMap);
  // The first render is done at once so that the surface has something to show. A static cube map
  // renders nothing, and under water the first request is left to Update once the camera has
  // surfaced.
  if (!m_underwater && !cubeMapFound) {
    made->SetModeBits(QRNWaterReflections::kModeUpdate, true);
    made->Update();
  }
  if ((shader.GetWaterFlag(kShaderBit400) || shader.GetWaterFlag(kShaderLODBit)) &&
      bAutoWaterSilhouetteReflections.GetBool()) {
    made->SetModeBits(QRNWaterReflections::kModeSilhouette, true);
  }
  // The list's counted reference keeps the reflection alive after the local pointer ends, which is
  // why a plain pointer can be returned.
  m_reflections.Add(made);
  return made;
}

bool QRNWaterSystem::RemoveWaterObject(NiAVObject* geometry) {
  // Once the water has been disabled, or before it was ever enabled, nothing is removed and the
  // result is false.
  if (!m_enabled || !UseWater() || geometry == nullptr) return false;
  LockScope lock(m_lock);
  if (m_waterObjects.IsEmpty()) return false;
  const uint32_t index = IndexOf(geometry);
  if (index == QXTArrayBase::kInvalidIndex) return false;
  QRNWaterObject* object = m_waterObjects[index];
  // For a low-detail object this step is left out: it keeps its reflection until it is released
  // itself, and Update later drops the reflection when only the list holds it.
  if ((object->GetFlags() & QRNWaterObject::kFlagLowDetail) == 0) {
    if (NiPointer<QRNWaterReflections> reflection = object->GetReflections()) {
      // The object must let go before the count is read. The list and the local pointer then
      // account for 2; a count of 3 or more means another user, and the reflection stays listed.
      object->SetReflections(nullptr);
      // Held by the list and this pointer only.
      const uint32_t at = m_reflections.IndexOf(reflection);
      if (at != QXTArrayBase::kInvalidIndex && reflection->GetRefCount() == 2) {
        m_reflections.RemoveRange(at, 1);
        QueueDeferredRelease(reflection);
      }
    }
  }
  // Same rule as for the reflection, but applied to low-detail objects as well.
  if (NiPointer<QRNWaterNormals> normals = object->GetNormals()) {
    object->SetNormals(nullptr);
    const uint32_t at = m_normals.IndexOf(normals);
    if (at != QXTArrayBase::kInvalidIndex && normals->GetRefCount() == 2) {
      m_normals.RemoveRange(at, 1);
      QueueDeferredRelease(normals);
    }
  }
  LogObject("Removed", *object);
  // Takes a reference before RemoveRange drops the list's own, so that the object survives until
  // it is queued. Release is put off rather than done here under the lock.
  NiPointer<QRNWaterObject> removed = object;
  m_waterObjects.RemoveRange(index, 1);
  QueueDeferredRelease(removed);
  return true;
}

bool QRNWaterSystem::EnableWater() {
  // Runs on each call, even when the water is already enabled or switched off by its setting. The
  // result is true only for the call that does the enabling.
  QXWaterShader::SetWaterDisplay(true);
  if (m_enabled || !UseWater()) return false;
  m_enabled = true;
  m_waterShown = true;
  LockScope lock(m_lock);
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    const QRNWaterObject* object = m_waterObjects[index];
    // Objects marked as disabled are passed over and keep the culling state they had.
    if (!object->IsDisabled()) object->GetGeometry()->SetAppCulled(false);
  }
  return true;
}

void QRNWaterSystem::SetWaterShown(bool show, bool toggle) {
  LockScope lock(m_lock);
  m_waterShown = show;
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    const QRNWaterObject* object = m_waterObjects[index];
    NiAVObject* geometry = object->GetGeometry();
    // Toggling flips each surface by itself and ignores both show and the disabled mark, so
    // surfaces in mixed states stay mixed. Otherwise show decides, and disabled surfaces stay
    // hidden.
    if (toggle)
      geometry->SetAppCulled(!geometry->GetAppCulled());
    else
      geometry->SetAppCulled(!show || object->IsDisabled());
  }
}

void QRNWaterSystem::HideAllWaterForReflection() {
  LockScope lock(m_lock);
  // Overwrites m_waterShown, so a caller must read the old state first and hand it to
  // RestoreWaterAfterReflection. Surfaces added in between are culled because of this value.
  m_waterShown = false;
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) m_waterObjects[index]->GetGeometry()->SetAppCulled(true);
}

void QRNWaterSystem::RestoreWaterAfterReflection(bool shown) {
  LockScope lock(m_lock);
  m_waterShown = shown;
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    const QRNWaterObject* object = m_waterObjects[index];
    // Computed from shown and the disabled mark, not from what was saved per surface: one that was
    // culled for another reason becomes visible here.
    object->GetGeometry()->SetAppCulled(!shown || object->IsDisabled());
  }
}

void QRNWaterSystem::ReleaseReflectionTargets() {
  for (uint32_t index = 0; index < m_reflections.GetSize(); ++index) {
    if (m_reflections[index]->HasRenderTarget()) m_reflections[index]->ReleaseRenderTarget();
  }
}

// ---- look-ups ----------------------------------------------------------------------------

uint32_t QRNWaterSystem::IndexOf(const NiAVObject* geometry) const {
  // Takes no lock itself; callers hold m_lock, as the index is valid only while the list can't
  // change. The search is linear and compares pointers.
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    if (m_waterObjects[index]->GetGeometry() == geometry) return index;
  }
  return QXTArrayBase::kInvalidIndex;
}

QRNWaterObject* QRNWaterSystem::FindWaterObject(const NiAVObject* geometry) const {
  if (geometry == nullptr) return nullptr;
  LockScope lock(m_lock);
  const uint32_t index = IndexOf(geometry);
  // The pointer is not counted and the lock is free again on return, so a caller that keeps it
  // needs a counted pointer of its own.
  return index != QXTArrayBase::kInvalidIndex ? static_cast<QRNWaterObject*>(m_waterObjects[index]) : nullptr;
}

QRNWaterNormals* QRNWaterSystem::FindNormals(const QRNWaterForm* waterType) const {
  for (uint32_t index = 0; index < m_normals.GetSize(); ++index) {
    if (m_normals[index]->GetWaterType() == waterType) return m_normals[index];
  }
  return nullptr;
}

QRNWaterReflections* QRNWaterSystem::FindReflectionsByPlane(const NiPlane& plane) const {
  for (uint32_t index = 0; index < m_reflections.GetSize(); ++index) {
    const NiPlane& own = m_reflections[index]->GetPlane();
    // Compares the plane alone, not the mode, and the first match in list order wins. A plane
    // described with the opposite normal does not match.
    if (NearlyEqual(own.GetNormal(), plane.GetNormal()) &&
        std::fabs(own.GetConstant() - plane.GetConstant()) <= kPlaneTolerance) {
      return m_reflections[index];
    }
  }
  return nullptr;
}

QRNWaterReflections* QRNWaterSystem::FindCubeMapReflections(bool staticCubeMap) const {
  const uint16_t bit = staticCubeMap ? QRNWaterReflections::kModeStaticCubeMap : QRNWaterReflections::kModeDynamicCubeMap;
  for (uint32_t index = 0; index < m_reflections.GetSize(); ++index) {
    if ((m_reflections[index]->GetMode() & bit) != 0) return m_reflections[index];
  }
  return nullptr;
}

QRNWaterReflections* QRNWaterSystem::FindSkyOnlyReflections() const {
  // A reflection that shows the sky together with references, land, the whole scene or the LOD bit
  // does not qualify: 0x0100 matches, 0x0520 does not.
  constexpr uint16_t kOthers = 0x0020 | 0x0040 | 0x0080 | 0x0200 | 0x0400;
  for (uint32_t index = 0; index < m_reflections.GetSize(); ++index) {
    const uint16_t mode = m_reflections[index]->GetMode();
    if ((mode & QRNWaterReflections::kModeSky) != 0 && (mode & kOthers) == 0) return m_reflections[index];
  }
  return nullptr;
}

uint32_t QRNWaterSystem::GetWaterObjectCount() const {
  LockScope lock(m_lock);
  return m_waterObjects.GetSize();
}

QRNWaterObject* QRNWaterSystem::GetWaterObjectAt(uint32_t index) const {
  LockScope lock(m_lock);
  return index < m_waterObjects.GetSize() ? static_cast<QRNWaterObject*>(m_waterObjects[index]) : nullptr;
}

// ---- the frame ---------------------------------------------------------------------------

bool QRNWaterSystem::IsWaterObjectVisible(QRNWaterObject* object, const NiPoint3&, QXCullingProcess* process) {
  NiAVObject* geometry = object != nullptr ? object->GetGeometry() : nullptr;
  if (geometry == nullptr || geometry->GetAppCulled()) return false;
  if (geometry->GetRefCount() > 1) {
    auto* shader = dynamic_cast<QXShaderProperty*>(static_cast<NiGeometry*>(geometry)->GetShaderProperty());
    QXFadeNode* fade = shader != nullptr ? shader->GetFadeNode() : nullptr;
    // A surface faded to 1 percent or less counts as invisible, so it asks for no reflection.
    if (fade != nullptr && fade->GetCurrentFade() <= 0.01f) return false;
  }
  NiNode* parent = geometry->GetParent();
  // The parent must be exactly a QXMultiBoundNode, not a derived class. A surface attached
  // anywhere else is reported as not visible, and Update then never requests a reflection for it.
  if (parent == nullptr || !NiIsExactKindOf(&QXMultiBoundNode::ms_RTTI, parent)) return false;
  if (QXMultiBoundNode::IsCullingDisabled()) return true;
  auto* holder = static_cast<QXMultiBoundNode*>(parent);
  QXMultiBoundShape* shape = holder->GetShape();
  ShadowSceneNode* scene = QXShaderManager::GetShadowSceneNode(0);
  if (shape == nullptr || scene == nullptr || process == nullptr) return false;
  // The order matters: the shape is moved to the surface, the node's bound follows it, and the old
  // result is cleared so that an answer from an earlier test can't pass for this one. Only a
  // result of 1 counts as visible.
  shape->SetCenter(geometry->GetWorldTranslate());
  holder->UpdateWorldBound();
  shape->SetCullResult(0);
  const NiCamera* camera = process->GetCamera();
  scene->ComputeMultiBoundVisibility(*shape, camera != nullptr ? camera->GetWorldTranslate() : NiPoint3(), *process);
  return shape->GetCullResult() == 1;
}

void QRNWaterSystem::Update(QXCullingProcess* process) {
  Update(process, static_cast<uint32_t>(QXFadeNode::GetProcessFrameCounter()));
}

void QRNWaterSystem::Update(QXCullingProcess* process, uint32_t frame) {
  // Reset ahead of the early returns, so it also happens when the water is off or the frame has
  // been handled already.
  m_planarReflectionCount = 0;
  const NiCamera* camera = process != nullptr ? process->GetCamera() : nullptr;
  const NiPoint3 position = camera != nullptr ? camera->GetWorldTranslate() : NiPoint3();
  if (!m_enabled) {
    // Cell water without water objects (the render window's camera test
    // decides the under-water state there) stays as it is; with the water
    // switched off the camera is never under water.
    if (UseWater()) return;
    SetUnderwater(false, 0.0f);  // tells the water audio when the camera was under water
    return;
  }
  // One update per frame number: a second call in the same frame would otherwise render the
  // reflections again.
  if (frame == m_lastUpdateFrame) return;
  m_lastUpdateFrame = frame;
  m_mainCamera = camera;
  // The sun for the water shader.
  Sky* sky = Sky::GetSingletonOrNull();
  if (sky != nullptr && sky->GetSun() != nullptr) {
    Sun* sun = sky->GetSun();
    NiPoint3 direction;
    if (NiAVObject* billboard = sun->GetSunBillboard(); billboard != nullptr && billboard->GetParent() != nullptr)
      direction = billboard->GetParent()->GetTranslate();
    direction.Unitize();
    // A glare alpha of 0.5 gives strength 2.5, and 1.0 or more gives 5. The specular part drops to
    // 0 for strengths up to 0.01 and under water, while the sun colour below still carries the
    // full strength.
    const float strength = std::clamp(sun->GetGlareAlpha() * 5.0f, 0.0f, 5.0f);
    const float specular = (std::fabs(strength) <= 0.01f || m_underwater) ? 0.0f : strength;
    const float sunDirection[4] = {direction.x, direction.y, direction.z, specular};
    QXWaterShader::SetSunDirection(sunDirection);
    const NiColor& light = sky->GetColor(QRNWeather::kSunlight);
    const float sunColor[4] = {light.r, light.g, light.b, strength};
    QXWaterShader::SetSunColor(sunColor);
  }
  {
    LockScope lock(m_lock);
    // Runs backwards because entries are removed on the way: what moves down has been visited
    // already. The unsigned index also copes with an empty list.
    for (uint32_t index = m_waterObjects.GetSize(); index-- > 0;) {
      QRNWaterObject* object = m_waterObjects[index];
      NiAVObject* geometry = object->GetGeometry();
      // A count of 1 means that only the water object still holds the geometry, so the scene has
      // let it go and the entry is retired without a RemoveWaterObject call.
      if (geometry->GetRefCount() == 1) {
        NiPointer<QRNWaterObject> dropped = object;
        m_waterObjects.RemoveRange(index, 1);
        QueueDeferredRelease(dropped);
        continue;
      }
      if (geometry->GetAppCulled()) {
        object->SetFlag(QRNWaterObject::kFlagVisible, false);
      } else if (IsWaterObjectVisible(object, position, process)) {
        object->SetFlag(QRNWaterObject::kFlagVisible, true);
        // Requests are gathered here and served by the reflection loop below, so this loop must
        // come first. Several visible surfaces may set the same bit, and their shared reflection
        // still renders once.
        if (!m_underwater && object->GetReflections() != nullptr)
          object->GetReflections()->SetModeBits(QRNWaterReflections::kModeUpdate, true);
      } else {
        object->SetFlag(QRNWaterObject::kFlagVisible, false);
      }
    }
  }
  uint32_t rendered = 0;
  for (uint32_t index = m_reflections.GetSize(); index-- > 0;) {
    QRNWaterReflections* reflection = m_reflections[index];
    if (reflection->GetRefCount() == 1) {
      NiPointer<QRNWaterReflections> dropped = reflection;
      m_reflections.RemoveRange(index, 1);
      QueueDeferredRelease(dropped);
      continue;
    }
    const uint16_t mode = reflection->GetMode();
    if ((mode & QRNWaterReflections::kModeStaticCubeMap) != 0) {
      // Nothing renders for a static cube map; the skip makes its Update just clear the request
      // bit set above.
      reflection->SetModeBits(QRNWaterReflections::kModeSkip, true);
    } else if (rendered >= QRNWaterReflections::kPlanarSlotCount) {
      // If nine reflections each render when asked, the backward loop serves indices 8 to 2, and 1
      // and 0 are skipped. Only updates that returned true count, so idle reflections use up no
      // slot.
      reflection->SetModeBits(QRNWaterReflections::kModeSkip, true);
      // The shader draws it with the default texture until it gets a slot.
      if (WaterReflectionData* data = reflection->GetData()) data->m_bUseDefault = true;
      QRN* world = QRN::GetSingletonOrNull();
      QRNObjectCELL* cell = world != nullptr ? world->GetCurrentCell() : nullptr;
      if (cell != nullptr && !s_tooManyReflectionsWarned) {
        s_tooManyReflectionsWarned = true;
        const char* editorID = cell->GetEditorID().c_str() != nullptr ? cell->GetEditorID().c_str() : "";
        if (cell->IsInterior()) {
          ReportWarning(WarningCategory::Water,
                        "Too many different water heights using planar reflections visible in the loaded area (More "
                        "then 7). Need an artist to lower the number of unique water heights for the cell %s (%i, %i) "
                        "(%08X)!",
                        editorID, cell->GetGridX(), cell->GetGridY(), cell->GetFormID());
        } else {
          QRNWorldSpace* space = cell->GetWorldSpace();
          const char* spaceName = space != nullptr && space->GetFullName() != nullptr ? space->GetFullName() : "";
          ReportWarning(WarningCategory::Water,
                        "Too many different water heights using planar reflections visible in the loaded area (More "
                        "then 7). Need an artist to lower the number of unique water heights in the worldspace (%s) "
                        "for the 5x5 surrounding cell %s (%i, %i) (%08X)!",
                        spaceName, editorID, cell->GetGridX(), cell->GetGridY(), cell->GetFormID());
        }
      }
    }
    // Called for skipped reflections too, since that call is what clears their skip and request
    // bits; otherwise they would still be skipped next frame.
    if (reflection->Update()) ++rendered;
  }
  for (uint32_t index = m_normals.GetSize(); index-- > 0;) {
    QRNWaterNormals* normals = m_normals[index];
    // Normals whose last surface is gone are held by this list alone and are dropped; the others
    // are updated whether or not a surface using them is visible.
    if (normals->GetRefCount() == 1) {
      NiPointer<QRNWaterNormals> dropped = normals;
      m_normals.RemoveRange(index, 1);
      QueueDeferredRelease(dropped);
      continue;
    }
    normals->Update();
  }
  if (sky != nullptr) {
    const NiColor& tint = sky->GetColor(QRNWeather::kWaterMultiplier);
    const float colour[4] = {tint.r, tint.g, tint.b, 1.0f};
    QXWaterShader::SetWaterColorTint(colour);
  }
  // The camera pointer is not counted and is meant for the length of this update only.
  m_mainCamera = nullptr;
}
