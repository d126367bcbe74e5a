#pragma once
// LoadedCellData: what a cell keeps while its 3D is loaded about the
// references placed in it: its animated lights (with the large ones, bound
// radius above 3000, and those attached through the cell), the emittance
// users and light nodes, its placeable water and its decal references. All
// entries are reference handle values. Made with the cell's 3D and dropped
// with it. UI thread.

#include <cstdint>
#include <forward_list>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXPortalGraph.h"

class QRNForm;

class LoadedCellData {
 public:
  LoadedCellData() = default;
  ~LoadedCellData();
  LoadedCellData(const LoadedCellData&) = delete;
  LoadedCellData& operator=(const LoadedCellData&) = delete;
  // Bound radius above which an animated light is a large one.
  static constexpr float kLargeLightRadius = 3000.0f;

  // ---- Animated lights ----
  // Adds the handle once; a large light is also pushed to the front of the large list.
  void AddAnimatedLight(uint32_t handle, bool large);
  void AddAttachedAnimatedLight(uint32_t handle) { m_attachedAnimatedLights.push_back(handle); }
  // Removes the first occurrence from each of the three lists.
  void RemoveAnimatedLight(uint32_t handle);
  const std::vector<uint32_t>& GetAnimatedLights() const { return m_animatedLights; }
  const std::forward_list<uint32_t>& GetLargeAnimatedLights() const { return m_largeAnimatedLights; }
  const std::vector<uint32_t>& GetAttachedAnimatedLights() const { return m_attachedAnimatedLights; }

  // ---- Emittance ----
  // A light reference's 3D by its handle (counted while entered).
  void SetLightNode(uint32_t handle, NiAVObject* node) { m_lightNodes[handle] = node; }
  void RemoveLightNode(uint32_t handle) { m_lightNodes.erase(handle); }
  NiAVObject* GetLightNode(uint32_t handle) const;
  const std::unordered_map<uint32_t, NiPointer<NiAVObject>>& GetLightNodes() const { return m_lightNodes; }
  // The reference that takes its emittance from source (one per source, a later one replaces it).
  void SetEmittanceReference(QRNForm* source, uint32_t handle) { m_emittance[source] = handle; }
  void RemoveEmittanceSource(QRNForm* source) { m_emittance.erase(source); }
  // The handle entered for source; 0 when none.
  uint32_t GetEmittanceReference(QRNForm* source) const;
  uint32_t GetEmittanceCount() const { return static_cast<uint32_t>(m_emittance.size()); }

  // ---- Placeable water ----
  void AddWaterReference(uint32_t handle) { m_placeableWater.push_front(handle); }
  // Removes the first occurrence.
  void RemoveWaterReference(uint32_t handle);
  const std::forward_list<uint32_t>& GetWaterReferences() const { return m_placeableWater; }

  // ---- Decals ----
  // Appends and sets the decals-need-update flag.
  void AddDecalReference(uint32_t handle);
  // Removes the first occurrence.
  void RemoveDecalReference(uint32_t handle);
  const std::vector<uint32_t>& GetDecalReferences() const { return m_decals; }
  bool DecalsNeedUpdate() const { return m_decalsNeedUpdate; }
  void SetDecalsNeedUpdate(bool update) { m_decalsNeedUpdate = update; }

 private:
  std::vector<uint32_t> m_animatedLights;
  std::forward_list<uint32_t> m_largeAnimatedLights;
  std::vector<uint32_t> m_attachedAnimatedLights;
  std::unordered_map<QRNForm*, uint32_t> m_emittance;
  std::unordered_map<uint32_t, NiPointer<NiAVObject>> m_lightNodes;
  std::forward_list<uint32_t> m_placeableWater;
  std::vector<uint32_t> m_decals;
  bool m_decalsNeedUpdate = false;

 public:
  // ---- Rooms, portals and multibounds ----
  // The interior cell's portal graph (counted; null for exterior cells).
  QXPortalGraph* GetPortalGraph() const { return m_portalGraph; }
  // A graph let go here that the scene still points at is taken from the
  // scene first, so the scene never reaches it freed.
  void SetPortalGraph(QXPortalGraph* graph);
  // The multibound or room node of each multibound or room marker, by the
  // marker's handle value (counted), and the handle of each such node.
  using MultiBoundRefMap = std::unordered_map<uint32_t, NiPointer<QXMultiBoundNode>>;
  using MultiBoundNodeMap = std::unordered_map<const QXMultiBoundNode*, uint32_t>;
  MultiBoundRefMap& GetMultiBoundRefMap() { return m_multiBoundRefs; }
  MultiBoundNodeMap& GetMultiBoundNodeMap() { return m_multiBoundNodes; }

 private:
  NiPointer<QXPortalGraph> m_portalGraph;
  MultiBoundRefMap m_multiBoundRefs;
  MultiBoundNodeMap m_multiBoundNodes;

 public:
  // Whether the cell's decals were queued once (QRNObjectCELL::QueueDecals).
  bool AreDecalsQueued() const { return m_decalsQueued; }
  void SetDecalsQueued(bool queued) { m_decalsQueued = queued; }
  // Removes entry index of the animated or the attached animated lights (nothing past the end).
  void RemoveAnimatedLightAt(uint32_t index);
  void RemoveAttachedAnimatedLightAt(uint32_t index);

 private:
  bool m_decalsQueued = false;
};
