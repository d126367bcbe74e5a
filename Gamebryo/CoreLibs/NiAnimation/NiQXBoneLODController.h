#pragma once
// NiQXBoneLODController: lists, per level of detail, bones of a skeleton;
// choosing a level switches the kit's selective-update flag ("SelUpdate",
// bit 1 of the scene-object flag word) of those bones: the groups from the
// chosen level on keep updating, the groups before it stop. Its target must
// be a node; its time update does nothing.
//
// Stream after the time controller's fields: i32 current level, u32 number
// of levels, u32 group count, then per group u32 bone count and one link per
// bone (not owning: the bones belong to the skeleton). A missing group is
// written with count 0 and loads as missing.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiTimeController.h"

class NiNode;

class NiQXBoneLODController : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiQXBoneLODController() = default;

  int32_t GetLOD() const { return m_iLOD; }
  uint32_t GetNumLODs() const { return m_uiNumLODs; }
  void SetNumLODs(uint32_t count) { m_uiNumLODs = count; }
  uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_kGroups.size()); }
  // The bones of group (null for a missing group).
  const std::vector<NiNode*>* GetGroup(uint32_t group) const {
    return group < m_kGroups.size() ? m_kGroups[group].get() : nullptr;
  }
  // Appends bone (not owned) to group, creating the group (and the ones before it, missing) as needed.
  void AddBone(uint32_t group, NiNode* bone);

  // Chooses level (-1: none): clears the selective-update flag of the bones
  // of the groups before it and sets it for the groups from it on. Nothing
  // happens without levels, for the current level, or for a level outside
  // 0 to number of levels - 1 other than -1.
  void SetLOD(int32_t level);

  void Update(float) override {}
  bool TargetIsRequiredType() const override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  // Applies the loaded level to the bones.
  void PostLinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // Builds the clone's groups from the bones' clones, then applies its level.
  void ProcessClone(NiCloningProcess& process) override;

 private:
  // Sets the level again on the bones as they are now.
  void ReapplyLOD();

  int32_t m_iLOD = -1;
  uint32_t m_uiNumLODs = 0;
  std::vector<std::unique_ptr<std::vector<NiNode*>>> m_kGroups;
  // Loading: bone counts per group until the links are resolved.
  std::vector<uint32_t> m_kLoadCounts;
};
