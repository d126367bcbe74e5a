#pragma once
// QXLight: the renderer's record of one light of a shadow scene node. It holds
// its kit NiLight (counted) and the two-way link with what it lights: its own
// list of the geometry it reaches (counted, newest first) and, on the other
// side, each geometry's light data (QXShaderPropertyLightData). It also keeps
// the rooms and portals it reaches, a visibility state and a distance fade
// that follow the camera, and the switches given when it was added.
//
// A light changes only inside its shadow scene node's update (under the
// node's locks); the culling threads read its state while passes are built.
// Collecting the geometry again uses a fence: InsertUnusedFence puts the spare
// node at the front (everything behind it is unconfirmed), AddGeometry moves
// geometry found again in front of it or adds new geometry at the front, and
// RemoveUnusedGeom drops whatever is still behind it.

#include <cstdint>

#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXCore/QXTArray.h"

class NiAVObject;
class NiBound;
class NiCullingProcess;
class NiGeometry;
class NiNode;
class QXMultiBoundRoom;
class QXParabolicCullingProcess;
class QXPortal;
class QXPortalGraph;
class QXPortalGraphEntry;

class QXLight : public NiRefObject {
 public:
  // Visibility states (UpdateFade).
  static constexpr uint32_t kVisible = 0;
  static constexpr uint32_t kCulled = 255;

  // One entry of the geometry list: {next, previous, counted geometry}.
  struct GeometryNode {
    GeometryNode* m_pNext = nullptr;
    GeometryNode* m_pPrevious = nullptr;
    NiPointer<NiGeometry> m_spGeometry;
  };

  QXLight();
  ~QXLight() override;
  QXLight(const QXLight&) = delete;
  QXLight& operator=(const QXLight&) = delete;

  // Takes light (counted; a different one replaces the old) and derives the
  // point and ambient flags from its class; a non-point light gets fade 1.0.
  virtual void SetLight(NiLight* light);
  virtual bool IsShadowLight() const { return false; }

  // The placeholder geometry of every light's spare node (a NiTriShape named
  // "fence"); the shader manager makes it at Initialize and drops it at Shutdown.
  static void InitStatics();
  static void ShutdownStatics();

  // The process-wide light fade values: squares of the fade start and end
  // distances (world units squared); an end of 0 switches fading off.
  static void SetFadeValues(float startSquared, float endSquared);
  static float GetFadeStartSquared();
  static float GetFadeEndSquared();

  // Collection of the geometry the light reaches (see the header comment).
  void InsertUnusedFence();
  void AddGeometry(NiGeometry* geometry);
  void RemoveUnusedGeom();
  // Every geometry drops the light from its light data; the list is emptied.
  void ClearGeometry();
  // Unlinks and frees geometry's node without touching its light data (the
  // light data's own removal calls it); false when geometry is not listed.
  bool RemoveGeometryNode(NiGeometry* geometry);
  // Whether geometry is in the list (the spare node is never reported).
  bool HasGeometry(const NiGeometry* geometry) const;
  // Geometry in the list, the fence not counted.
  uint32_t GetGeometryCount() const { return m_uiGeometryCount; }
  // The first list node (newest), or null; the fence node may be among them.
  GeometryNode* GetGeometryHead() const { return m_pHead; }
  GeometryNode* GetFence() const { return m_pFence; }

  // Whether the light reaches bound: a directional light always; else when
  // radius (specular red) > |position - centre| - bound radius * factor. light
  // null means the record's own NiLight.
  bool AffectsBound(const NiBound& bound, const NiLight* light, float factor) const;
  // (|position - centre| - bound radius) / radius, stored as the sort key.
  float ComputeSortKey(const NiBound& bound);
  // The visibility state and distance fade against process's camera and
  // planes (nothing while the accumulator is frozen).
  void UpdateFade(NiCullingProcess* process);

  // Gathering geometry for the light (culling process may be null); with
  // dynamicOnly only objects flagged movable (bit 26) or always-draw (bit 11).
  void AddGeometryForObject(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly);
  void AddGeometryInNode(NiNode* node, NiCullingProcess* process, bool dynamicOnly);
  void AddGeometryInSubtree(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly);
  void AddGeometryIfVisible(NiAVObject* object, NiCullingProcess* process, bool dynamicOnly);

  // Rooms and portals reached through a portal-graph entry.
  void AddToRoom(QXPortalGraphEntry* entry, QXMultiBoundRoom* room, bool fresh);
  void RemoveFromRoom(QXPortalGraphEntry* entry, QXMultiBoundRoom* room);

  // The light's world position used by the range tests: the NiLight's world
  // translation, plus the main node's origin offset in render modes 17 and 22.
  NiPoint3 GetTestPosition() const;
  // The radius (the NiLight's specular red; 0 without a light).
  float GetRadius() const;

  // Fields.
  NiLight* GetLight() const { return m_spLight; }
  float GetSortKey() const { return m_fSortKey; }
  float GetFade() const { return m_fFade; }
  void SetFade(float fade) { m_fFade = fade; }
  bool IsPointLight() const { return m_bPointLight; }
  bool IsAmbientLight() const { return m_bAmbientLight; }
  bool IsDynamic() const { return m_bDynamic; }
  void SetDynamic(bool dynamic) { m_bDynamic = dynamic; }
  bool IsPortalStrict() const { return m_bPortalStrict; }
  void SetPortalStrict(bool strict) { m_bPortalStrict = strict; }
  const NiPoint3& GetPosition() const { return m_kPosition; }
  void SetPosition(const NiPoint3& position) { m_kPosition = position; }
  uint32_t GetVisibilityState() const { return m_uiVisibilityState; }
  void SetVisibilityState(uint32_t state) { m_uiVisibilityState = state; }
  bool GetDebugView() const { return m_bDebugView; }
  void SetDebugView(bool on) { m_bDebugView = on; }
  bool GetLightsLandscape() const { return m_bLightsLandscape; }
  void SetLightsLandscape(bool on) { m_bLightsLandscape = on; }
  bool GetLightsWater() const { return m_bLightsWater; }
  void SetLightsWater(bool on) { m_bLightsWater = on; }
  bool GetFadesWithDistance() const { return m_bFadesWithDistance; }
  void SetFadesWithDistance(bool on) { m_bFadesWithDistance = on; }
  bool GetPlanesDone() const { return m_bPlanesDone; }
  void SetPlanesDone(bool done) { m_bPlanesDone = done; }
  QXTArray<QXMultiBoundRoom*>& GetRooms() { return m_kRooms; }
  QXTArray<QXPortal*>& GetPortals() { return m_kPortals; }
  QXTArray<NiNode*>& GetVisitedSharedNodes() { return m_kVisitedSharedNodes; }
  QXPortalGraph* GetPortalGraph() const { return m_pPortalGraph; }
  void SetPortalGraph(QXPortalGraph* graph) { m_pPortalGraph = graph; }
  // The light's own culling process (counted; the old one is released).
  QXParabolicCullingProcess* GetCullingProcess() const { return m_spCullingProcess; }
  void SetCullingProcess(QXParabolicCullingProcess* process);
  NiAVObject* GetRestrictingNode() const { return m_spRestrictingNode; }
  void SetRestrictingNode(NiAVObject* node);

 private:
  bool PassesFilter(const NiAVObject* object, bool dynamicOnly) const;
  void PushFront(GeometryNode* node);
  void InsertBefore(GeometryNode* node, GeometryNode* before);
  void Unlink(GeometryNode* node);
  // Drops node (not the spare) after unlinking it, asking the geometry's light data to drop the light.
  void EraseWithLightData(GeometryNode* node);

  float m_fSortKey = 0.0f;
  float m_fFade = 0.0f;
  GeometryNode* m_pHead = nullptr;
  GeometryNode* m_pTail = nullptr;
  uint32_t m_uiGeometryCount = 0;
  GeometryNode* m_pSpareNode = nullptr;
  bool m_bPointLight = false;
  bool m_bAmbientLight = false;
  bool m_bDynamic = false;
  bool m_bPortalStrict = false;
  NiPointer<NiLight> m_spLight;
  NiPoint3 m_kPosition;
  uint32_t m_uiVisibilityState = kVisible;
  bool m_bDebugView = false;
  bool m_bLightsLandscape = true;
  bool m_bLightsWater = true;
  bool m_bFadesWithDistance = true;
  GeometryNode* m_pFence = nullptr;
  bool m_bPlanesDone = false;
  QXTArray<QXMultiBoundRoom*> m_kRooms;
  QXTArray<QXPortal*> m_kPortals;
  QXTArray<NiNode*> m_kVisitedSharedNodes;
  QXPortalGraph* m_pPortalGraph = nullptr;
  NiPointer<QXParabolicCullingProcess> m_spCullingProcess;
  NiPointer<NiAVObject> m_spRestrictingNode;
};

using QXLightPtr = NiPointer<QXLight>;
