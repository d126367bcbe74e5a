#pragma once
// ShadowSceneNode: the root node of a rendered scene. Its children are the
// scene's content; around them it keeps the scene's lights and shadow lights,
// which lights reach which geometry, the sun light with its two-split shadow
// light, the fog property, ten shadow slots and the hidden "DebugGeometry"
// child 0. The shader manager's table (QXShaderManager::SetShadowSceneNode)
// names the registered nodes; entry 0 is the main world scene. With a portal
// graph it culls its children through the rooms and portals its culling
// process sees, and its lights reach geometry room by room
// (ShadowSceneNodeCulling.cpp).
//
// Lights and objects may be queued from any thread (loaders, the game and
// editor code); the lists the renderer reads change only in UpdateLighting,
// once per frame before the scene is culled. The lights lock guards the five
// light arrays, the geometry lock the three object arrays; whoever needs both
// takes the lights lock first.

#include <cstdint>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShadowDirectionalLight.h"

class NiCamera;
class NiCullingProcess;
class NiDirectionalLight;
class NiLight;
class NiLines;
class NiTriShape;
class QXOcclusionShape;
class QXCompoundFrustum;
class QXCullingProcess;
class QXMultiBound;
class QXMultiBoundNode;
class QXMultiBoundRoom;
class QXMultiBoundShape;
class QXPortal;
class QXPortalGraph;

class ShadowSceneNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Registered shadow scene nodes.
  static constexpr uint32_t kMaxNodes = 4;
  static constexpr uint32_t kShadowSlotCount = 10;
  // Nodes with a world bound radius below this get one sorted light list for all their geometry.
  static constexpr float kSortedLightingRadius = 150.0f;

  // What AddLight is told about a new light; the defaults are those of the
  // short AddLight form.
  struct LightParams {
    bool m_bDynamic = false;
    bool m_bCastsShadow = false;
    bool m_bPortalStrict = false;
    bool m_bLightsLandscape = true;
    bool m_bLightsWater = true;
    bool m_bFadesWithDistance = true;
    float m_fFieldOfView = 1.0f;  // radians; chooses the kind of shadow light
    float m_fSpotParameter = 1.0f;
    float m_fNearDistance = 5.0f;
    float m_fShadowBias = 1.0f;
    NiAVObject* m_pRestrictingNode = nullptr;
  };

  // The six initial capacities: queued additions, queued removals, dirty
  // lights, detach list, relight list, dynamic relight list (callers pass 0).
  ShadowSceneNode(uint32_t additions, uint32_t removals, uint32_t dirty, uint32_t detach, uint32_t relight,
                  uint32_t dynamicRelight);
  ~ShadowSceneNode() override;

  // Makes a new node, holds it process-wide and registers it as entry 0
  // (replacing and releasing the previous main node); the new node.
  static ShadowSceneNode* CreateMain();
  // Releases the main node and clears entry 0 (a second call does nothing).
  static void DestroyMain();
  // The shader manager's entry at index, or null.
  static ShadowSceneNode* Get(uint32_t index);

  // The sky's root node (held; attached as a child by the scene's builder).
  NiNode* GetSkyRoot() const { return m_skyRoot; }
  void SetSkyRoot(NiNode* root) { m_skyRoot = root; }

  // Whether the node holds plain or shadow lights (the sun is not counted).
  bool HasLights() const;

  // Geometry lit by the effect lighting (its property has flag 62); each once.
  void AddEffectLitGeometry(NiGeometry* geometry);
  void RemoveEffectLitGeometry(NiGeometry* geometry);
  uint32_t GetEffectLitGeometryCount() const { return static_cast<uint32_t>(m_effectLit.size()); }

 private:
  NiPointer<NiNode> m_skyRoot;
  std::vector<NiPointer<NiGeometry>> m_effectLit;

 public:
  // The two relight lists: objects whose lighting is computed again at the
  // next update, with all lights (dynamicOnly false) or with the visible
  // ones only (true). Nothing for null; held until the update.
  static constexpr uint32_t kObjectListCount = 2;
  void RegisterObject(NiAVObject* root, bool dynamicOnly);
  // An object's 3D goes: it leaves both relight lists at once and its
  // geometry leaves every light at the next update (QueueGeometryDetach).
  void UnregisterObject(NiAVObject* root);
  // Whether root waits in the relight list (dynamicOnly false) or the dynamic one.
  bool IsObjectRegistered(const NiAVObject* root, bool dynamicOnly) const;
  uint32_t GetRegisteredObjectCount(bool dynamicOnly) const;

  // --- Queries ---
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The plain or shadow light whose NiLight is light, or null.
  QXLight* FindLight(const NiLight* light) const;
  QXLight* GetShadowLight(uint32_t index) const;
  uint32_t GetLightCount() const;
  uint32_t GetShadowLightCount() const;
  QXLight* GetLightAt(uint32_t index) const;
  uint16_t CountVisibleLights() const;
  // A non-null property replaces the fog; null makes a default one (start and end 500000).
  void SetFogProperty(QXFogProperty* fog);
  QXFogProperty* GetFogProperty() const { return m_spFogProperty; }

  // --- Lights ---
  // Queues a new light for the next update; null for a light of another kit
  // class than NiDirectionalLight or NiPointLight (nothing queued).
  QXLight* AddLight(NiLight* light, const LightParams& params);
  QXLight* AddLight(NiLight* light, bool dynamic);
  void RemoveLight(NiLight* light);
  void QueueLightRemoval(QXLight* light);
  void RemoveAllLights();
  void MarkLightDirty(QXLight* light);
  void MarkLightDirty(NiLight* light);
  void MarkAllLightsDirty(bool enable, bool keepLights);
  void ReleaseAllShadowMaps();
  // Null gives the sun a new directional light of its own.
  void SetSunLight(NiDirectionalLight* light);
  QXLight* GetSunLight() const { return m_spSunLight; }
  QXShadowDirectionalLight* GetSunShadowLight() const { return m_spSunShadowLight; }
  QXLight* GetSecondaryDirectionalLight() const { return m_pSecondaryDirectionalLight; }
  void SetSecondaryDirectionalLight(QXLight* light) { m_pSecondaryDirectionalLight = light; }

  // --- Geometry and objects ---
  void QueueGeometryDetach(NiAVObject* object, bool portalGraph, bool deferDetach);
  void RegisterObjectIfShown(NiAVObject* object);
  // Which lights light object's geometry now (candidates from the room or
  // shared node it hangs under, else this node's lights). True but for a subtree that could not be lit.
  static bool UpdateObjectLighting(NiAVObject* object, ShadowSceneNode* node, bool dynamicOnly, bool sorted);

  // --- Shadow slots ---
  void AssignShadowSlots(QXLight* light, uint32_t first, uint32_t count);
  QXLight* GetShadowSlotLight(uint32_t index) const;
  void ClearShadowSlots();
  bool IsLightInShadowSlots(const NiLight* light) const;
  uint32_t GetForcedSlotMask() const { return m_uiForcedSlotMask; }
  void SetForcedSlotMask(uint32_t mask) { m_uiForcedSlotMask = mask; }

  // --- Per frame ---
  // Applies the queued changes in their fixed order (process may be null).
  void UpdateLighting(NiCullingProcess* process);
  // Zeroes the statistics, then UpdateLighting on every registered node.
  static void UpdateAllLighting(NiCullingProcess* process);
  void ProcessQueuedRemovals();
  // Collects again what light reaches.
  void UpdateLightGeometry(QXLight* light);

  // Statistics of the last update: objects lit in a room, in a shared node,
  // elsewhere; relight outcomes (dynamic sorted, dynamic unsorted, plain
  // sorted, plain unsorted). Written only by the updating thread.
  enum class Statistic : uint32_t {
    RoomObjects,
    SharedNodeObjects,
    OtherObjects,
    DynamicSorted,
    DynamicUnsorted,
    PlainSorted,
    PlainUnsorted,
    Unused,
    Count
  };
  static uint32_t GetStatistic(Statistic statistic);

  // --- Fields ---
  uint8_t GetSceneIndex() const { return m_ucSceneIndex; }
  void SetSceneIndex(uint8_t index) { m_ucSceneIndex = index; }
  bool GetSkipLightRefresh() const { return m_bSkipLightRefresh; }
  void SetSkipLightRefresh(bool skip) { m_bSkipLightRefresh = skip; }
  bool GetModeTwelveSwitch() const { return m_bModeTwelveSwitch; }
  void SetModeTwelveSwitch(bool on) { m_bModeTwelveSwitch = on; }
  QXPortalGraph* GetPortalGraph() const { return m_pPortalGraph; }
  bool IsAccepting() const { return m_bAccepting; }
  const NiPoint3& GetOriginOffset() const { return m_kOriginOffset; }
  void SetOriginOffset(const NiPoint3& offset) { m_kOriginOffset = offset; }
  NiNode* GetDebugGeometry() const { return m_spDebugGeometry; }
  uint32_t GetDebugFlags() const { return m_uiDebugFlags; }
  void SetDebugFlags(uint32_t flags) { m_uiDebugFlags = flags; }
  float GetTreeAnimationValue() const { return m_fTreeAnimationValue; }
  void SetTreeAnimationValue(float value) { m_fTreeAnimationValue = value; }

 protected:
  // Sets accepting (the portal-graph rebuild clears it for its duration).
  void SetAccepting(bool accepting) { m_bAccepting = accepting; }
  void SetPortalGraphPointer(QXPortalGraph* graph) { m_pPortalGraph = graph; }

 private:
  using LightArray = QXTArray<QXLightPtr>;

  void AttachLight(QXLight* light);
  void RemoveLightImmediate(QXLight* light);
  void RefreshLights(NiCullingProcess* process);
  void UpdateDynamicLight(QXLight* light);
  void DetachObjectFromLights(NiAVObject* object);
  static void DetachSubtreeFromLights(NiAVObject* object);
  static bool UpdateGeometryLighting(NiGeometry* geometry, ShadowSceneNode* node, bool dynamicOnly, NiNode* room,
                                     NiNode* sharedNode);
  static bool UpdateSubtreeLighting(NiAVObject* object, ShadowSceneNode* node, bool dynamicOnly, NiNode* room,
                                    NiNode* sharedNode);
  static void ApplyLightList(NiAVObject* object, QXLight* const* list);
  static int32_t FindIn(const LightArray& array, const NiLight* light);
  void RemoveFromObjectList(QXTArray<NiAVObjectPtr>& list, const NiAVObject* object);

  LightArray m_kLights;
  LightArray m_kShadowLights;
  LightArray m_kQueuedAdditions;
  LightArray m_kQueuedRemovals;
  QXTArray<QXLight*> m_kDirtyLights;
  mutable QXSpinLock m_kLightsLock;
  // Held counted while queued, so an object whose 3D goes before the update stays valid.
  QXTArray<NiAVObjectPtr> m_kDetachList;
  QXTArray<NiAVObjectPtr> m_kRelightList;
  QXTArray<NiAVObjectPtr> m_kDynamicRelightList;
  mutable QXSpinLock m_kGeometryLock;
  QXLightPtr m_spSunLight;
  QXLight* m_pSecondaryDirectionalLight = nullptr;
  NiPointer<QXShadowDirectionalLight> m_spSunShadowLight;
  uint8_t m_ucSceneIndex = 0;
  bool m_bSkipLightRefresh = false;
  bool m_bModeTwelveSwitch = false;
  QXFogPropertyPtr m_spFogProperty;
  QXPortalGraph* m_pPortalGraph = nullptr;
  QXTArray<QXLight*> m_kShadowSlots;
  uint32_t m_uiForcedSlotMask = 0;
  NiPoint3 m_kOriginOffset;
  bool m_bAccepting = true;
  NiPointer<NiNode> m_spDebugGeometry;
  uint32_t m_uiDebugFlags = 0;
  float m_fTreeAnimationValue = 3.0f;
 public:
  // Moves the node to another portal graph (not counted: its owner clears it
  // before releasing the graph; null for none): the lights leave the old
  // graph's rooms and the node, and queued changes are dropped; the caller
  // adds the new scene's lights. Nothing for the current graph. UI thread.
  void SetPortalGraph(QXPortalGraph* graph);

  // --- Culling through rooms and portals (the thread that renders) ---
  // Culls the children, through the rooms and portals the process's
  // portal-graph entry holds when the node has a portal graph.
  void OnVisible(NiCullingProcess& process) override;
  // The preparation OnVisible runs first.
  void PrepareCulling(NiCullingProcess& process);
  // The frustum of portal's shared node from the frustums of its two rooms
  // (stored in the process's entry, which owns it); null without an entry.
  QXCompoundFrustum* BuildSharedNodeFrustum(QXCullingProcess& process, QXPortal* portal);
  // Walks from start (null: the outside) through the portals the process's
  // camera sees, filling its entry: the visible rooms and each one's
  // frustum. planes: the base planes occluders are tested against. simple:
  // no occluders or clipping, only which rooms are reached.
  void TraversePortals(QXMultiBoundRoom* start, QXCullingProcess& process, NiFrustumPlanes& planes, bool reset,
                       bool simple);
  // What light reaches, room by room: into collector (a shadow light's
  // extra render list) or, without one, as the light's geometry.
  void CollectLightGeometry(QXLight* light, QXTArray<NiAVObjectPtr>* collector, bool dynamicOnly);
  // 1 (visible) or 2 (culled) into shape's culling result for point.
  void ComputeMultiBoundVisibility(QXMultiBoundShape& shape, const NiPoint3& point, QXCullingProcess& process);
  // The same for node's shape; the node is stamped with the pass counter.
  void UpdateMultiBoundNodeVisibility(QXMultiBoundNode& node, const NiPoint3& point, QXCullingProcess& process);
  // Children below this index are not culled in the portal path (0 is the debug geometry).
  static constexpr uint32_t kFirstPortalPathChild = 5;
  // Frustums with more operations than this are not carried through a portal.
  static constexpr int32_t kMaxPropagatedOperations = 25;

  // --- Debug geometry (ShadowSceneNodeDebugGeometry.cpp; render thread) ---
  // Entries are children of the debug node named by the caller, each with a
  // translucent "Lines" and "Shape" geometry (made when absent, reused after:
  // only their vertices move). The camera's view frustum: 24 line and 36
  // triangle vertices.
  void DrawCameraFrustum(const NiCamera* camera, const char* entryName);
  // The holder's multibound shape in colour (r, g, b, a), as the shape fills it.
  void DrawMultiBoundShape(QXMultiBoundNode* holder, const char* entryName, const float colour[4]);
  // The same for a multibound without a holder node (a room's joined rooms).
  void DrawMultiBound(QXMultiBound* bound, const char* entryName, const float colour[4]);
  // An occlusion shape seen from camera, its state for this pass set from its visibility test.
  void DrawOcclusionShape(const NiCamera* camera, QXOcclusionShape* shape, const char* entryName);
  // The entry named name with its two geometry children (made when absent).
  NiNode* FindDebugEntry(const char* name, NiLines*& lines, NiTriShape*& shape, float lineAlpha, float shapeAlpha);
  // The named geometries the debug views show (a name may repeat): each
  // held counted until the list is cleared. Find gives the first of a name.
  void AddNamedDebugGeometry(NiAVObject* object, const char* name);
  void ClearNamedDebugGeometry() { m_kNamedDebugGeometry.clear(); }
  uint32_t GetNamedDebugGeometryCount() const { return static_cast<uint32_t>(m_kNamedDebugGeometry.size()); }
  NiAVObject* FindNamedDebugGeometry(const char* name) const;
  // The detached camera that culls while the camera-detach switch is on (null: none).
  NiCamera* GetDebugCamera() const { return m_spDebugCamera; }
  // The subtree culled alone while the accumulator is frozen (or a freeze is
  // requested), instead of the node's children; null: none (counted).
  NiAVObject* GetAlternativeRoot() const { return m_spAlternativeRoot; }
  void SetAlternativeRoot(NiAVObject* root) { m_spAlternativeRoot = root; }

 private:
  // Switch on: clone the culling camera once; switch off: drop it and the debug entries.
  void UpdateDebugCamera(NiCullingProcess& process);
  // Gives the process its own camera back after a debug camera culled.
  void RestoreCullingCamera(NiCullingProcess& process);

  // The record the light entries name this node's graph by.
  QXPortalGraphEntry::GraphHolder m_kGraphHolder;
  // The view flags in force before the bright-light switch forced them; -1: none saved.
  int64_t m_iSavedViewFlags = -1;
  NiPointer<NiCamera> m_spDebugCamera;
  struct NamedDebugGeometry {
    std::string m_name;
    NiPointer<NiAVObject> m_object;
  };
  std::vector<NamedDebugGeometry> m_kNamedDebugGeometry;
  const NiCamera* m_pSavedCullingCamera = nullptr;
  NiPointer<NiAVObject> m_spAlternativeRoot;

 public:
  // The frame's deferred shadow mask: a SHADOWS_DEFERREDMASK target that the
  // frame holds here (counted) while it renders its shadows and clears at its
  // end. The lighting property makes deferred-shadow passes only while it is
  // set, and the lighting shader samples it. Render thread.
  QXRenderTargetGroup* GetDeferredShadowMask() const { return m_spDeferredShadowMask; }
  void SetDeferredShadowMask(QXRenderTargetGroup* mask) { m_spDeferredShadowMask = mask; }

 private:
  NiPointer<QXRenderTargetGroup> m_spDeferredShadowMask;
};
