#pragma once
// QRNWaterReflections: what the water objects that lie in one plane, or that
// reflect the same environment, share: the reflection render target and the
// camera and cull set-up that fill it, and the choice of what is reflected
// (the whole scene, the sky, loaded land, chosen references, a fixed cube
// map or a cube map rendered around the camera). The water system holds them
// counted, as does every water object that uses one; the water shader reads
// the result through the shared WaterReflectionData. UI thread.

#include <cstdint>
#include <vector>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXShader/Shaders/WaterReflectionData.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QXCullingProcess;
class QXRenderTargetGroup;
class QXShaderAccumulator;

class QRNWaterReflections : public NiRefObject {
 public:
  // Mode bits.
  static constexpr uint16_t kModeUpdate = 0x0001;          // an update is asked for this frame
  static constexpr uint16_t kModeStaticCubeMap = 0x0002;   // the environment texture as is; nothing renders
  static constexpr uint16_t kModeDynamicCubeMap = 0x0004;  // a cube map around the camera, two faces a pass
  static constexpr uint16_t kModeInterior = 0x0008;
  static constexpr uint16_t kModeSilhouette = 0x0010;  // reflected objects drawn flat
  static constexpr uint16_t kModeLOD = 0x0020;         // suppresses the loaded land
  static constexpr uint16_t kModeWholeScene = 0x0040;
  static constexpr uint16_t kModeLand = 0x0080;
  static constexpr uint16_t kModeSky = 0x0100;
  static constexpr uint16_t kModeNotSkyOnly = 0x0200;
  static constexpr uint16_t kModeReferences = 0x0400;
  static constexpr uint16_t kModeSkip = 0x0800;      // the next update only clears this and kModeUpdate
  static constexpr uint16_t kModeSkyAlone = 0x1000;  // a cube map of the sky root alone

  static constexpr uint32_t kCubeFaceCount = 6;
  // Planar reflections take task lists 1 to 7, one per slot.
  static constexpr uint32_t kPlanarSlotCount = 7;
  // The toolbar command of the sky button that lets a reflection show the sky.
  static constexpr uint32_t kSkyButtonCommand = 40228;

  struct CubeFace {
    uint32_t m_face = 0;
    float m_renderTime = 0.0f;
  };

  // Stores the plane and mode, makes the camera and the shared data. A
  // static cube map loads environmentMap as a cube map; when that fails it
  // warns and falls back to linked references (interior) or a dynamic cube
  // map. environmentMap may be null.
  QRNWaterReflections(const NiPlane& plane, uint16_t mode, const char* environmentMap);
  // Gives the render target back and releases what the reflection made.
  ~QRNWaterReflections() override;
  QRNWaterReflections(const QRNWaterReflections&) = delete;
  QRNWaterReflections& operator=(const QRNWaterReflections&) = delete;

  // Renders what this frame asks for; true when something was rendered.
  bool Update();
  // Collects what a planar reflection culls into its target (cullRoots) and
  // hands the culling to the rendering task list of its slot.
  void CullScene();
  // Waits for that culling and draws the culled set, from the mirrored
  // camera, into the render target with the reflection plane as user clip
  // plane 0, so that nothing below the water shows in it.
  void Render();
  // Gives the render target back; a dynamic cube map renders at the next chance.
  void ReleaseRenderTarget();

  // The reflected-reference table: a handle added twice needs two removals.
  void AddReflectedRef(uint32_t handle);
  void RemoveReflectedRef(uint32_t handle);
  uint32_t GetReflectedRefCount(uint32_t handle) const;

  uint16_t GetMode() const { return m_mode; }
  void SetModeBits(uint16_t bits, bool set) { m_mode = set ? uint16_t(m_mode | bits) : uint16_t(m_mode & ~bits); }
  const NiPlane& GetPlane() const { return m_plane; }
  WaterReflectionData* GetData() const { return m_data; }
  NiCamera* GetCamera() const { return m_camera; }
  uint32_t GetRenderSlot() const { return m_renderSlot; }
  bool WasRendered() const { return m_rendered; }
  bool HasRenderTarget() const { return m_renderTarget != nullptr; }
  float GetCubeTimer() const { return m_cubeTimer; }
  uint32_t GetCubePass() const { return m_cubePass; }
  const CubeFace& GetCubeFace(uint32_t index) const { return m_cubeFaces[index % kCubeFaceCount]; }
  // The faces rendered by the cube passes since creation, in order (for checks).
  const QXTArray<uint32_t>& GetRenderedFaces() const { return m_renderedFaces; }
  const QXTArray<NiPointer<NiAVObject>>& GetCullRoots() const { return m_cullRoots; }
  bool WasNothingToRenderWarned() const { return m_nothingToRenderWarned; }

  // A dynamic cube map's reflected set, appended to objects: the sky root
  // alone in sky-alone mode; otherwise, in a worldspace, the distant land,
  // object and tree roots its reflect settings allow (when the worldspace
  // has distant terrain), then the sky root when the sky is reflected.
  void CollectCubeMapObjects(NiNode* skyRoot, QXTArray<NiPointer<NiAVObject>>& objects) const;

  QXShaderAccumulator* GetAccumulator() const;
  // The render target the reflection draws into (null before its first render).
  QXRenderTargetGroup* GetRenderTarget() const { return m_renderTarget; }

  // The user clip plane of a reflection plane for a view-times-projection
  // matrix: (n.x, n.y, n.z, -d) normalised, then carried by the inverse
  // transpose of the matrix (row vectors, as the device takes them).
  static void ComputeClipPlane(const NiPlane& plane, const float viewProjection[16], float out[4]);
  // The device's clip plane for a camera: the renderer's view is camera-
  // relative, so the camera's translation comes first, then its rotation
  // and projection.
  static void ComputeCameraClipPlane(const NiPlane& plane, const NiCamera& camera, float out[4]);

  // Measures a cube face's render (seconds); tests replace it to fix the order.
  using FaceTimer = float (*)(uint32_t face);
  static void SetFaceTimer(FaceTimer timer);

 private:
  void RenderCubeMap();
  // With the reflection blur setting on, blurs the render target in place
  // through the image-space blur of the set amount, over a borrowed
  // intermediate target that is given back at once.
  void BlurRenderTarget();
  void RenderCubeFace(uint32_t entry);
  void SortCubeFaces();

  // The fields, in their order.
  bool m_nothingToRenderWarned = false;
  uint16_t m_mode = 0;
  WaterReflectionDataPtr m_data;
  NiPlane m_plane;
  uint32_t m_renderSlot = 0;
  NiPointer<NiCamera> m_camera;
  NiPointer<NiCamera> m_cubeCamera;
  NiPointer<QXShaderAccumulator> m_accumulator;
  NiPointer<QXCullingProcess> m_reflectionCuller;
  QXTArray<NiPointer<NiAVObject>> m_cullRoots;
  QXTArray<NiPointer<NiAVObject>> m_cullRootsSecond;
  float m_cubeTimer = 0.0f;
  uint32_t m_cubePass = 0;
  CubeFace m_cubeFaces[kCubeFaceCount];
  QXTScatterTable<uint32_t, uint32_t> m_reflectedRefs;
  bool m_rendered = false;

  QXRenderTargetGroup* m_renderTarget = nullptr;
  // The culling task's lists (the roots stay counted in cullRoots) and
  // whether this frame's task was handed over.
  std::vector<NiAVObject*> m_taskRoots;
  std::vector<NiAVObject*> m_taskRootsSecond;
  bool m_cullSubmitted = false;
  bool m_culledBefore = false;
  QXTArray<uint32_t> m_renderedFaces;
};

using QRNWaterReflectionsPtr = NiPointer<QRNWaterReflections>;
