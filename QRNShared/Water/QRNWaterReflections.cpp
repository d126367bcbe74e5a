// The shared reflections of the water system (see QRNWaterReflections.h).

#include "QRNShared/Water/QRNWaterReflections.h"

#include <algorithm>
#include <chrono>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/SettingT.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/MTRenderingSystem.h"
#include "QXShader/QXCubeMapCamera.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/QXTextureManager.h"
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Water/QRNWaterSystem.h"

namespace {

// Seconds a dynamic cube map waits after a full refresh before the next one starts; with 0 it
// never waits.
SettingT<INISettingCollection> fCubeMapRefreshRate(0.0f, "fCubeMapRefreshRate:Water");
SettingT<INISettingCollection> bReflectLODLand(true, "bReflectLODLand:Water");
SettingT<INISettingCollection> bReflectLODObjects(false, "bReflectLODObjects:Water");
SettingT<INISettingCollection> bReflectLODTrees(false, "bReflectLODTrees:Water");
SettingT<INISettingCollection> bReflectSky(false, "bReflectSky:Water");
SettingT<INISettingCollection> bUseWaterShader(true, "bUseWaterShader:Water");
SettingT<INISettingCollection> bUseWaterReflectionBlur(false, "bUseWaterReflectionBlur:Water");
SettingT<INISettingCollection> iWaterBlurAmount(1, "iWaterBlurAmount:Water");

// Shared by all reflections. While it is null, RenderCubeFace uses the time it measured itself.
QRNWaterReflections::FaceTimer s_faceTimer = nullptr;

// A texture the device holds as a plain 2D texture (one not on the device yet may still be a cube map).
bool IsFlatTexture(NiTexture* texture) {
  auto* data = dynamic_cast<NiDX9TextureData*>(texture->GetRendererData());
  IDirect3DBaseTexture9* base = data != nullptr ? data->GetD3DTexture() : nullptr;
  return base != nullptr && base->GetType() != D3DRTYPE_CUBETEXTURE;
}

// The sky the render window draws: the world manager's, else the singleton.
Sky* FrameSky() {
  QRN* world = QRN::GetSingletonOrNull();
  return world != nullptr && world->GetSky() != nullptr ? world->GetSky() : Sky::GetSingletonOrNull();
}

// Sky-root flag "AlwaysDraw", held on while a reflection renders.
constexpr uint32_t kAlwaysDrawFlag = 0x800;
// Colour, depth and stencil cleared when the reflection's target is begun.
constexpr uint32_t kClearAll = 7;
// The silhouette render mode of a reflection's accumulation.
constexpr int32_t kSilhouetteRenderMode = 27;

// The row-vector perspective projection of a frustum (depth 0 at near, 1 at far).
void BuildProjection(const NiFrustum& f, D3DXMATRIX& out) {
  out = D3DXMATRIX{};
  const float width = f.m_fRight - f.m_fLeft, height = f.m_fTop - f.m_fBottom, depth = f.m_fFar - f.m_fNear;
  // An empty frustum would divide by zero, so the matrix stays all zero; ComputeClipPlane copes
  // with it, as such a matrix has no inverse.
  if (width == 0.0f || height == 0.0f || depth == 0.0f) return;
  out.m[0][0] = 2.0f / width;
  out.m[1][1] = 2.0f / height;
  // The frustum edges are extents at distance 1. These two terms shift an off-centre frustum and
  // are zero for a symmetric one.
  out.m[2][0] = -(f.m_fRight + f.m_fLeft) / width;
  out.m[2][1] = -(f.m_fTop + f.m_fBottom) / height;
  // With near 10 and far 110 this is 1.1 and the offset below is -11, so depth 10 gives 0 / 10 = 0
  // and depth 110 gives 110 / 110 = 1.
  out.m[2][2] = f.m_fFar / depth;
  out.m[2][3] = 1.0f;
  out.m[3][2] = -f.m_fNear * f.m_fFar / depth;
}

}  // namespace

void QRNWaterReflections::SetFaceTimer(FaceTimer timer) { s_faceTimer = timer; }

QRNWaterReflections::QRNWaterReflections(const NiPlane& plane, uint16_t mode, const char* environmentMap)
    : m_mode(mode), m_plane(plane) {
  m_camera = new NiCamera();
  m_data = new WaterReflectionData();
  m_data->m_kPlane = plane;
  if ((m_mode & kModeStaticCubeMap) != 0) {
    NiPointer<NiTexture> cube;
    if (environmentMap != nullptr && environmentMap[0] != '\0')
      QXTextureDB::DemandTexture(environmentMap, cube, false, true, 0, true);
    const bool isCube = cube != nullptr && !IsFlatTexture(cube);
    if (isCube) {
      m_data->m_spTexture = cube;
    } else {
      ReportWarning(WarningCategory::Water, "Trying to load a texture (%s) as a cubemap that isn't actually a cubemap",
                    environmentMap != nullptr ? environmentMap : "");
      m_mode = uint16_t(m_mode & ~kModeStaticCubeMap);
      // The fallback for a missing or flat texture: an interior becomes a planar reflection of its
      // references, anything else a dynamic cube map. This has to be settled before the planar
      // flag and the face table below, as both are derived from m_mode.
      m_mode = uint16_t(m_mode | ((m_mode & kModeInterior) != 0 ? kModeReferences : kModeDynamicCubeMap));
    }
  }
  m_data->m_bPlanar = (m_mode & (kModeStaticCubeMap | kModeDynamicCubeMap)) == 0;
  for (uint32_t index = 0; index < kCubeFaceCount; ++index) {
    // The table starts in face order; only a dynamic cube map gives its entries different faces.
    m_cubeFaces[index].m_face = (m_mode & kModeDynamicCubeMap) != 0 ? index : 0;
    m_cubeFaces[index].m_renderTime = 0.0f;
  }
}

QRNWaterReflections::~QRNWaterReflections() {
  ReleaseRenderTarget();
  m_data = nullptr;
  m_reflectedRefs.Clear();
  m_cullRoots.Clear(true);
  m_cullRootsSecond.Clear(true);
  m_reflectionCuller = nullptr;
  m_accumulator = nullptr;
  m_cubeCamera = nullptr;
  m_camera = nullptr;
}

// The target is borrowed from the texture manager, so it is handed back and not destroyed. The
// shared data has to let go of its texture too, or the shader could go on reading a target that
// now serves someone else.
void QRNWaterReflections::ReleaseRenderTarget() {
  if (m_renderTarget != nullptr) {
    if (QXTextureManager* textures = QXShaderManager::GetTextureManager()) textures->ReturnRenderTarget(m_renderTarget);
    m_renderTarget = nullptr;
  }
  if (m_data != nullptr) m_data->m_spRenderTarget = nullptr;
  // Starting at the full rate lets a cube map render at its next Update without first waiting out
  // the interval.
  m_cubeTimer = fCubeMapRefreshRate.GetFloat();
}

// Uses are counted, so a handle added twice has to be removed twice before CullScene stops finding
// it.
void QRNWaterReflections::AddReflectedRef(uint32_t handle) {
  uint32_t count = 0;
  m_reflectedRefs.Lookup(handle, count);
  m_reflectedRefs.Insert(handle, count + 1);
}

void QRNWaterReflections::RemoveReflectedRef(uint32_t handle) {
  uint32_t count = 0;
  if (!m_reflectedRefs.Lookup(handle, count)) return;
  if (count > 1)
    m_reflectedRefs.Insert(handle, count - 1);
  else
    m_reflectedRefs.Remove(handle);
}

uint32_t QRNWaterReflections::GetReflectedRefCount(uint32_t handle) const {
  uint32_t count = 0;
  return m_reflectedRefs.Lookup(handle, count) ? count : 0;
}

bool QRNWaterReflections::Update() {
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* current = world != nullptr ? world->GetCurrentCell() : nullptr;
  if (current != QRNWaterSystem::GetWarningCell()) {
    m_nothingToRenderWarned = false;
    QRNWaterSystem::SetTooManyReflectionsWarned(false);
    QRNWaterSystem::SetWarningCell(current);
  }
  // A skip lasts for one Update and takes a pending update request with it, so a planar reflection
  // then renders again only after kModeUpdate is set anew.
  if ((m_mode & kModeSkip) != 0) {
    m_mode = uint16_t(m_mode & ~(kModeSkip | kModeUpdate));
    m_rendered = false;
    return false;
  }
  const bool cube = (m_mode & kModeDynamicCubeMap) != 0;
  if (cube) {
    // With a rate of 0.5 and frames of 0.2 s, the timer runs 0.2, 0.4, 0.6 over three calls and
    // the fourth renders. It is reset only after the last of the three cube passes, so passes two
    // and three follow in the next calls without a wait. A cube map does not need kModeUpdate to
    // render.
    if (m_cubeTimer < fCubeMapRefreshRate.GetFloat()) {
      m_cubeTimer += QXShaderManager::GetFrameTime();
      return false;
    }
  } else if ((m_mode & kModeUpdate) == 0) {
    return false;
  }
  // A cube map can render without the water system, but a planar reflection needs it for the main
  // camera and its slot. When it is turned away below it keeps kModeUpdate, and so tries again at
  // the next Update.
  QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull();
  // A planar reflection past the last task list renders nothing this frame.
  if (!cube && (system == nullptr || system->GetPlanarReflectionCount() >= kPlanarSlotCount)) return false;
  // Borrowed at the first render and then kept until ReleaseRenderTarget. If borrowing fails, the
  // drawing code finds no target and draws nothing, and the next render tries again.
  if (m_renderTarget == nullptr) {
    QXTextureManager* textures = QXShaderManager::GetTextureManager();
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    if (textures != nullptr && renderer != nullptr) {
      m_renderTarget = cube ? textures->BorrowRenderTarget(renderer, QXTextureManager::kWaterReflectionCubeMap, 0, 0, 0)
                            : textures->BorrowRenderTarget(renderer, QXTextureManager::kWaterReflection, 0x100, 0, 0);
      if (m_renderTarget != nullptr) m_data->m_spRenderTarget = m_renderTarget->GetTexture();
    }
  }
  Sky* sky = FrameSky();
  NiNode* skyRoot = sky != nullptr ? sky->GetRoot() : nullptr;
  // The sky root is shared with the normal view, so its flag is noted here and switched off
  // afterwards only if it was off before.
  const bool alwaysDraw = skyRoot != nullptr && (skyRoot->GetFlags() & kAlwaysDrawFlag) != 0;
  if (skyRoot != nullptr) skyRoot->SetFlags(skyRoot->GetFlags() | kAlwaysDrawFlag);
  if (cube) {
    RenderCubeMap();
  } else {
    const NiCamera* main = system->GetMainCamera();
    if (main != nullptr) QXShaderUtil::MirrorCameraInPlane(*m_camera, *main, m_plane);
    // The system's count doubles as the next free slot. It is raised before culling so that no
    // other reflection takes the same task list: the first reflection gets slot 0 and leaves the
    // count at 1.
    m_renderSlot = system->GetPlanarReflectionCount();
    system->SetPlanarReflectionCount(m_renderSlot + 1);
    // CullScene only submits the culling and Render waits for it, so both have to run with the
    // same m_renderSlot, after the camera has been mirrored.
    CullScene();
    Render();
    m_mode = uint16_t(m_mode & ~kModeUpdate);
  }
  m_rendered = true;
  m_data->m_bUseDefault = false;
  if (skyRoot != nullptr) {
    if (alwaysDraw) {
      skyRoot->SetFlags(skyRoot->GetFlags() | kAlwaysDrawFlag);
      NiBound bound = skyRoot->GetWorldBound();
      bound.SetRadius(1.0f);
      skyRoot->SetWorldBound(bound);
    } else {
      skyRoot->SetFlags(skyRoot->GetFlags() & ~kAlwaysDrawFlag);
    }
  }
  return true;
}

// kModeSkyAlone overrides the settings: the sky root is the only object, even with bReflectSky
// off. Otherwise the distant terrain roots and the sky are chosen by their settings, and without a
// world space the list stays empty, sky included.
void QRNWaterReflections::CollectCubeMapObjects(NiNode* skyRoot, QXTArray<NiPointer<NiAVObject>>& objects) const {
  if ((m_mode & kModeSkyAlone) != 0) {
    if (skyRoot != nullptr) objects.Add(NiPointer<NiAVObject>(skyRoot));
    return;
  }
  const QRNWorldSpace* space = QRNWaterSystem::GetWorldSpace();
  if (space == nullptr) return;
  if (space->GetTerrainManager() != nullptr) {
    const struct {
      DistantTerrainRoots::Root root;
      bool reflected;
    } roots[] = {{DistantTerrainRoots::kLODLand, bReflectLODLand.GetBool()},
                 {DistantTerrainRoots::kLODObjects, bReflectLODObjects.GetBool()},
                 {DistantTerrainRoots::kLODTrees, bReflectLODTrees.GetBool()}};
    for (const auto& entry : roots) {
      NiNode* root = DistantTerrainRoots::Get(entry.root);
      if (entry.reflected && root != nullptr) objects.Add(NiPointer<NiAVObject>(root));
    }
  }
  if (bReflectSky.GetBool() && skyRoot != nullptr) objects.Add(NiPointer<NiAVObject>(skyRoot));
}

// Draws two of the six faces per call, so a full refresh takes three calls. It changes state that
// others share, the water's visibility and the background colour, and restores both at the end; a
// return added in between would leave them changed.
void QRNWaterReflections::RenderCubeMap() {
  QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull();
  // Water must not reflect itself.
  const bool shown = system != nullptr && system->IsWaterShown();
  // Whether water was shown has to be asked before this call, since RestoreWaterAfterReflection
  // needs the state from before the hiding.
  if (system != nullptr) system->HideAllWaterForReflection();
  // The member is typed as a plain camera but is filled here with a QXCubeMapCamera; the
  // static_casts here and in RenderCubeFace depend on that.
  if (m_cubeCamera == nullptr) m_cubeCamera = new QXCubeMapCamera(0);
  auto* cubeCamera = static_cast<QXCubeMapCamera*>(static_cast<NiCamera*>(m_cubeCamera));
  // Without a main camera the cube camera keeps the position and frustum it had.
  if (const NiCamera* main = system != nullptr ? system->GetMainCamera() : nullptr) {
    cubeCamera->SetTranslate(main->GetWorldTranslate());
    cubeCamera->SetViewFrustum(main->GetViewFrustum());
    cubeCamera->UpdateWorldData();
  }
  cubeCamera->SetTargetGroup(m_renderTarget);
  Sky* sky = FrameSky();
  NiNode* skyRoot = sky != nullptr ? sky->GetRoot() : nullptr;
  QXTArray<NiPointer<NiAVObject>>& objects = cubeCamera->GetObjects();
  objects.Clear(false);
  CollectCubeMapObjects(skyRoot, objects);
  float background[4];
  QXRenderer::GetBackgroundColor(background);
  const uint32_t savedBackground = QXRenderer::GetBackgroundColorPacked();
  if (sky != nullptr) {
    const NiColor& lower = sky->GetColor(QRNWeather::kSkyLower);
    // A colour scale the renderer was never given (0) leaves the colour as it is.
    const float range = QXShaderManager::GetColorRange();
    const float scale = range > 0.0f ? range : 1.0f;
    // The background shows where no object covers a face, so it takes the lower sky colour. Each
    // channel is scaled and then limited: 0.6 at a range of 2 becomes 1.0, not 1.2.
    QXRenderer::SetBackgroundColor(std::clamp(lower.r * scale, 0.0f, 1.0f), std::clamp(lower.g * scale, 0.0f, 1.0f),
                                   std::clamp(lower.b * scale, 0.0f, 1.0f), 1.0f);
  }
  const bool silhouette = (m_mode & kModeSilhouette) != 0;
  if (silhouette && sky != nullptr) {
    const NiColor& ambient = sky->GetColor(QRNWeather::kAmbient);
    cubeCamera->SetReflectionColor(ambient.r, ambient.g, ambient.b, 1.0f);
  }
  // The table is sorted by render time, so each pass pairs a quick face with a slow one to even
  // out the cost per frame: entries 0 and 5, then 1 and 4, then 2 and 3.
  RenderCubeFace(m_cubePass);
  RenderCubeFace(kCubeFaceCount - 1 - m_cubePass);
  ++m_cubePass;
  cubeCamera->SetTargetGroup(nullptr);
  // The list holds counted pointers; emptying it keeps the camera from holding on to scene objects
  // between passes.
  objects.Clear(false);
  QXRenderer::SetBackgroundColorPacked(savedBackground);
  if (system != nullptr) system->RestoreWaterAfterReflection(shown);
  // The faces are sorted only once all six are drawn. Reordering between passes could draw one
  // face twice and leave another out.
  if (m_cubePass >= 3) {
    m_cubeTimer = 0.0f;
    m_cubePass = 0;
    m_mode = uint16_t(m_mode & ~kModeUpdate);
    SortCubeFaces();
  }
}

// The argument is a place in the sorted table, not a face number. The face comes from the entry
// and is passed to the camera as a single mask bit, so face 3 is passed as 8.
void QRNWaterReflections::RenderCubeFace(uint32_t entry) {
  CubeFace& face = m_cubeFaces[entry % kCubeFaceCount];
  const auto start = std::chrono::steady_clock::now();
  auto* cubeCamera = static_cast<QXCubeMapCamera*>(static_cast<NiCamera*>(m_cubeCamera));
  // Faces are drawn only into a target (without a renderer there is none).
  if (m_renderTarget != nullptr) {
    cubeCamera->Render(1u << face.m_face, (m_mode & kModeSilhouette) != 0, false,
                       (m_mode & kModeSkyAlone) == 0 && !bReflectSky.GetBool());
  }
  // This is the time the call took on the processor, not the time the graphics card needs for the
  // face.
  const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  face.m_renderTime = s_faceTimer != nullptr ? s_faceTimer(face.m_face) : seconds;
  m_renderedFaces.Add(face.m_face);
}

// Times of 5, 1, 3, 9, 2 and 4 become 1, 2, 3, 4, 5 and 9, which RenderCubeMap pairs as 1 + 9, 2 +
// 5 and 3 + 4. Being stable, the sort leaves faces with equal times in their present order.
void QRNWaterReflections::SortCubeFaces() {
  std::stable_sort(m_cubeFaces, m_cubeFaces + kCubeFaceCount,
                   [](const CubeFace& a, const CubeFace& b) { return a.m_renderTime < b.m_renderTime; });
}

void QRNWaterReflections::CullScene() {
  // Cleared before the early return, so that Render does not wait for a task that was never
  // submitted.
  m_cullSubmitted = false;
  if (!bUseWaterShader.GetBool() || m_camera == nullptr) return;
  // Accumulator and culler are made together at the first cull and reused, so testing one of them
  // is enough.
  if (m_accumulator == nullptr) {
    m_accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    m_reflectionCuller = new QXCullingProcess(nullptr);
  }
  // A water-reflection pass: no water (it must not reflect itself), no grass shadows.
  m_accumulator->m_pShadowSceneNode = ShadowSceneNode::Get(0);
  m_accumulator->m_bDeferredShadows = false;
  m_accumulator->m_bWaterReflectionView = true;
  m_accumulator->m_bSkipGrassShadows = true;
  m_accumulator->m_kCameraPosition = m_camera->GetWorldTranslate();
  if ((m_mode & kModeSilhouette) != 0) {
    m_accumulator->SetRenderMode(kSilhouetteRenderMode);
    // The sky's ambient colour, as the cube map's silhouettes take it.
    if (Sky* sky = FrameSky()) {
      const NiColor& ambient = sky->GetColor(QRNWeather::kAmbient);
      const float colour[4] = {ambient.r, ambient.g, ambient.b, 1.0f};
      for (int i = 0; i < 4; ++i) m_accumulator->m_afSilhouetteColor[i] = colour[i];
    }
  } else {
    // The accumulator is reused, so the normal mode is set explicitly; otherwise a silhouette mode
    // from an earlier render would stay in force.
    m_accumulator->SetRenderMode(0);
  }
  m_cullRoots.Clear(false);
  m_cullRootsSecond.Clear(false);
  QRN* world = QRN::GetSingletonOrNull();
  const bool interior = world != nullptr && world->GetCurrentInteriorCell() != nullptr;
  // The scene node already stands for everything, so the sky, land and reference bits are not
  // looked at in this mode.
  if ((m_mode & kModeWholeScene) != 0) {
    if (ShadowSceneNode* scene = QXShaderManager::GetShadowSceneNode(0)) m_cullRoots.Add(NiPointer<NiAVObject>(scene));
  } else {
    Sky* sky = FrameSky();
    if ((m_mode & kModeSky) != 0 && sky != nullptr && sky->IsEnabled() && sky->GetRoot() != nullptr)
      m_cullRoots.Add(NiPointer<NiAVObject>(sky->GetRoot()));
    // The land of the loaded grid is added only outdoors and only without the LOD bit. It goes in
    // by quadrant, and cells without land are skipped.
    if ((m_mode & kModeLOD) == 0 && (m_mode & kModeLand) != 0 && !interior && world != nullptr) {
      if (GridCellArray* grid = world->GetGrid()) {
        for (uint32_t x = 0; x < grid->GetDimension(); ++x) {
          for (uint32_t y = 0; y < grid->GetDimension(); ++y) {
            QRNObjectCELL* cell = grid->GetCell(x, y);
            QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
            if (land == nullptr) continue;
            for (int quad = 0; quad < QRNObjectLAND::kQuadrantCount; ++quad) {
              if (NiNode* node = land->GetQuadNode(quad)) m_cullRoots.Add(NiPointer<NiAVObject>(node));
            }
          }
        }
      }
    }
    if ((m_mode & kModeReferences) != 0) {
      // Only handle values are kept, so the 3D is looked up afresh for each cull. A reference
      // without 3D at that moment is left out of this render but stays registered.
      for (auto entry = m_reflectedRefs.Begin(); !entry.IsEnd(); entry.Next()) {
        if (NiAVObject* root = QRNWaterSystem::ResolveReference3D(*entry.GetKey(), false))
          m_cullRoots.Add(NiPointer<NiAVObject>(root));
      }
      // The automatically reflected objects are added only when the player is not in an interior,
      // on top of the registered ones.
      if (!interior) {
        if (QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull()) {
          system->CollectAutoReflected3D([this](NiAVObject* root) { m_cullRoots.Add(NiPointer<NiAVObject>(root)); });
        }
      }
    }
  }
  // The render made at creation comes before the water's linked references
  // are handed over: an empty set then is no reason to warn.
  const bool firstCull = !m_culledBefore;
  m_culledBefore = true;
  // The flag is set outdoors as well, although only an interior gives the message. It holds back
  // repeats until Update resets it on a cell change. Culling goes on with the empty set, so the
  // target is still cleared and drawn.
  if (m_cullRoots.IsEmpty() && m_cullRootsSecond.IsEmpty() && !m_nothingToRenderWarned && !firstCull) {
    m_nothingToRenderWarned = true;
    if (QRNObjectCELL* cell = world != nullptr ? world->GetCurrentInteriorCell() : nullptr) {
      const char* name = cell->GetEditorID().c_str();
      ReportWarning(WarningCategory::Water,
                    "Nothing to render for water reflections at water height %0.2f in cell %s. If you don't need to "
                    "reflect anything, please re-export the water object with reflections turned off.",
                    m_plane.GetConstant(), name != nullptr ? name : "");
    }
  }
  // The culling, as a task of the planar slot's task list (1 to 7).
  m_reflectionCuller->SetCamera(m_camera);
  m_reflectionCuller->SetAccumulator(m_accumulator);
  m_reflectionCuller->SetCullingMode((m_mode & kModeWholeScene) != 0 ? QXCullingProcess::CULL_FRUSTUM_ONLY
                                                                      : QXCullingProcess::CULL_FORCE_TESTS);
  m_reflectionCuller->SetFullProcessing(1);
  // Accumulation has to be started before the task is submitted, because the culling process
  // delivers into this accumulator while the task runs.
  m_accumulator->StartAccumulating(m_camera);
  m_taskRoots.clear();
  m_taskRootsSecond.clear();
  // The task gets the addresses of these two lists, not copies. That is why they are members and
  // not locals, and why nothing may change them until Render has waited for the task.
  for (uint32_t index = 0; index < m_cullRoots.GetSize(); ++index) m_taskRoots.push_back(m_cullRoots[index]);
  for (uint32_t index = 0; index < m_cullRootsSecond.GetSize(); ++index)
    m_taskRootsSecond.push_back(m_cullRootsSecond[index]);
  MTRenderingTask task;
  task.Initialize();
  task.m_spCamera = m_camera;
  task.m_pkObjectList = &m_taskRoots;
  task.m_pkSecondObjectList = &m_taskRootsSecond;
  task.m_pkCullingProcess = m_reflectionCuller;
  task.m_ucCullMode = uint8_t(m_reflectionCuller->GetCullingMode());
  task.m_uiExtraValue1 = 1;
  MTRenderingSystem& tasks = MTRenderingSystem::Get();
  // Slot 0 uses list 1, so list 0 is never used here. The task goes into the list before the stage
  // is set to 0; Render then waits for stage 1 of the same list.
  tasks.AddTask(m_renderSlot + 1, task);
  tasks.SetStage(0, m_renderSlot + 1);
  m_cullSubmitted = true;
}

// Carries the world-space water plane into clip space, where Direct3D 9 expects clip planes when
// vertex shaders are in use. NiPlane holds n·p = c while D3DX wants ax + by + cz + d = 0, hence
// the minus sign: water at height 100 facing up becomes (0, 0, 1, -100).
void QRNWaterReflections::ComputeClipPlane(const NiPlane& plane, const float viewProjection[16], float out[4]) {
  const NiPoint3& n = plane.GetNormal();
  D3DXPLANE clip{n.x, n.y, n.z, -plane.GetConstant()};
  D3DXPlaneNormalize(&clip, &clip);
  D3DXMATRIX matrix;
  // The sixteen floats are read row by row, so index 6 is row 1, column 2. ComputeCameraClipPlane
  // passes its matrix in that layout.
  for (int index = 0; index < 16; ++index) matrix.m[index / 4][index % 4] = viewProjection[index];
  D3DXMATRIX inverse;
  // A plane is transformed by the inverse transpose of the matrix that transforms points. If there
  // is no inverse, the normalised world-space plane is returned as it is.
  if (D3DXMatrixInverse(&inverse, nullptr, &matrix) != nullptr) {
    D3DXMatrixTranspose(&inverse, &inverse);
    D3DXPlaneTransform(&clip, &clip, &inverse);
  }
  out[0] = clip.a;
  out[1] = clip.b;
  out[2] = clip.c;
  out[3] = clip.d;
}

void QRNWaterReflections::ComputeCameraClipPlane(const NiPlane& plane, const NiCamera& camera, float out[4]) {
  // Row vectors: a world point moves by -camera, turns into the view and is projected.
  const NiPoint3 at = camera.GetWorldTranslate();
  const NiPoint3 right = camera.GetWorldRightVector(), up = camera.GetWorldUpVector(),
                 direction = camera.GetWorldDirection();
  D3DXMATRIX view{};
  const NiPoint3 axes[3] = {right, up, direction};
  // Each camera axis fills one column, and the last row moves the camera to the origin. With the
  // camera at height 50 and up along z, a point at height 80 gets a view y of 80 - 50 = 30.
  for (int column = 0; column < 3; ++column) {
    view.m[0][column] = axes[column].x;
    view.m[1][column] = axes[column].y;
    view.m[2][column] = axes[column].z;
    view.m[3][column] = -axes[column].Dot(at);
  }
  view.m[3][3] = 1.0f;
  D3DXMATRIX projection{};
  BuildProjection(camera.GetViewFrustum(), projection);
  D3DXMATRIX viewProjection{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // With row vectors the view comes first and the projection second; the other order would
      // give a different matrix.
      for (int k = 0; k < 4; ++k) sum += view.m[row][k] * projection.m[k][column];
      viewProjection.m[row][column] = sum;
    }
  }
  ComputeClipPlane(plane, &viewProjection.m[0][0], out);
}

QXShaderAccumulator* QRNWaterReflections::GetAccumulator() const { return m_accumulator; }

// Second half of a planar render: waits for the culling that CullScene submitted, then draws its
// result into the target with the mirrored camera.
void QRNWaterReflections::Render() {
  if (!bUseWaterShader.GetBool() || m_camera == nullptr) return;
  const uint32_t savedBackground = QXRenderer::GetBackgroundColorPacked();
  // Forces the alpha byte of the clear colour to opaque, so 0x00336699 becomes 0xFF336699. The
  // saved value is put back after drawing.
  QXRenderer::SetBackgroundColorPacked(savedBackground | 0xFF000000u);
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  NiRenderTargetGroup* group = m_renderTarget != nullptr ? m_renderTarget->GetCurrentBuffer() : nullptr;
  // The wait happens even when there is no device or target to draw to, because the task still
  // uses the root lists that are cleared further down.
  if (m_cullSubmitted) {
    MTRenderingSystem::Get().WaitForStage(1, m_renderSlot + 1);
    m_cullSubmitted = false;
  }
  if (device != nullptr && group != nullptr && m_accumulator != nullptr) {
    QXRenderTargetStack::BeginRenderTargetGroup(kClearAll, group);
    if (QXRenderer::UsesCameraViewport()) QXRenderer::SetViewportFromCamera(m_camera);
    QXRenderer::SetCameraData(m_camera);
    float clip[4];
    ComputeCameraClipPlane(m_plane, *m_camera, clip);
    // Cuts away the geometry behind the water plane; without it, things below the surface would
    // get into the mirrored picture.
    device->SetClipPlane(0, clip);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    // The mirrored view turns every front face round.
    NiDX9RenderState* state = renderer->GetRenderState();
    // Locked and not merely set, so that the passes of the accumulator cannot switch the cull mode
    // back while they draw. The lock has to be released before D3DCULL_CW is set again for the
    // normal views.
    if (state != nullptr) state->LockRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    QXShaderUtil::RenderAccumulator(m_camera, m_accumulator, 0);
    if (state != nullptr) {
      state->ReleaseRenderState(D3DRS_CULLMODE);
      state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    }
    // Clipping is switched off again at once, or later draws with this device would be cut by the
    // water plane too.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    QXRenderTargetStack::EndRenderTargetGroup();
  }
  if (m_reflectionCuller != nullptr) m_reflectionCuller->SetAccumulator(nullptr);
  m_taskRoots.clear();
  m_taskRootsSecond.clear();
  QXRenderer::SetBackgroundColorPacked(savedBackground);
  // The blur takes the finished picture as its input, so it comes after the render target group
  // has been ended.
  if (bUseWaterReflectionBlur.GetBool()) BlurRenderTarget();
}

void QRNWaterReflections::BlurRenderTarget() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (manager == nullptr || !manager->IsInitialized() || renderer == nullptr || m_renderTarget == nullptr) return;
  // Amounts 0 to 6 name the blurs of radius 1 to 7; any other would run an
  // effect that is no blur, so the target stays as drawn.
  const int32_t amount = iWaterBlurAmount.GetInt();
  if (amount < 0 || amount >= ImageSpaceEffectBlur::kMaxRadius) return;
  // The default amount of 1 picks the second blur effect and sets a blur amount of 2.
  const int32_t index = ImageSpaceManager::kHDRBlurs + amount;
  ImageSpaceEffect* blur = manager->GetEffect(index);
  if (blur == nullptr) return;
  ImageSpaceTexture intermediate;
  // Source and destination of the blur are the same target, so it needs a second one to work
  // through. This one is borrowed for this call only.
  intermediate.Borrow(QXTextureManager::kWaterReflection);
  if (intermediate.IsEmpty()) return;
  blur->SetTexture(2, &intermediate, 0);
  ImageSpaceEffectBlur::SetBlurAmount(static_cast<float>(amount + 1));
  ImageSpaceShaderParam parameters;
  manager->RenderEffectByIndex(index, renderer, m_renderTarget, m_renderTarget, &parameters, true);
  // The effect outlives this call but the intermediate is a local, so the effect has to drop its
  // pointer before the texture is returned and goes out of scope.
  blur->SetTexture(2, nullptr, 0);
  intermediate.Return();
}
