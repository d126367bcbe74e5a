#pragma once
// QXFaceGenNiNode: the root of a built head. Its children are the head-part
// geometries copied from their FaceGen models; it applies morphs to them,
// binds their skins to a skeleton's bones and reports its state to the scene
// viewer. Made and filled on the UI thread by the race's head building.
// Each scene update lets its face animation data advance and, when the
// weights changed, rebuilds the children's vertices from their base shapes
// with the current morphs. Scene-update thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"

class NiSkinInstance;

class NiGeometry;
class QXFaceGenMorphDataHead;

class QXFaceGenNiNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint16_t kForceBaseMorph = 0x001;
  static constexpr uint16_t kAnimationUpdate = 0x004;
  static constexpr uint16_t kRotatedLastUpdate = 0x008;
  static constexpr uint16_t kApplyRotationToParent = 0x010;
  static constexpr uint16_t kPlayerCharacter = 0x020;
  static constexpr uint16_t kInDialogue = 0x040;
  static constexpr uint16_t kMorphsOff = 0x080;
  static constexpr uint16_t kUpdateRequested = 0x100;

  // Flags 0x4 and 0x8, plus 0x80 when "bFacegenDisableMorphs:General" is set.
  QXFaceGenNiNode();
  // Removes "FOD" and "FMD" from every geometry below the node and releases the animation data.
  ~QXFaceGenNiNode() override;

  uint16_t GetFaceGenFlags() const { return m_flags; }
  void SetFaceGenFlag(uint16_t flag, bool on) { m_flags = on ? uint16_t(m_flags | flag) : uint16_t(m_flags & ~flag); }
  bool GetFaceGenFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
  const NiMatrix3& GetBaseRotation() const { return m_baseRotation; }
  float GetLastTime() const { return m_lastTime; }
  // The weights applied to the head (counted; shared with clones).
  QXFaceGenAnimationData* GetAnimationData() const { return m_animationData; }
  void SetAnimationData(QXFaceGenAnimationData* data) { m_animationData = data; }

  // Before the kit's update of this node: with update flag bit 0 (or the
  // animation data asking for it) the animation advances by time seconds
  // (with bAnimationUpdate) and changed weights are applied.
  void PreUpdate(float time, uint32_t updateFlags);
  // Every child geometry with head morphs: the displayed vertices from the
  // base shape (force, bForceBaseMorph or an update request), then the
  // current phoneme, expression, modifier and custom weights.
  void UpdateMorphs(bool force);
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;

  // Applies morph (category, index) to every child geometry with head morph data.
  void ApplyMorphToChildren(uint32_t category, uint32_t index, float weight);
  // Binds each child's skin bones to the objects of their names under
  // skeletonRoot ("FMD" bone-name overrides first); a bone not found is
  // reported when warn is set and left as it was. The skins' root parent becomes this node.
  void BindSkinToBones(NiAVObject* skeletonRoot, bool warn);

  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  void ApplyWeights(NiGeometry* geometry, const QXFaceGenMorphDataHead& morphs, bool modifiersOnly);

  NiMatrix3 m_baseRotation = NiMatrix3::IDENTITY;
  QXFaceGenAnimationDataPtr m_animationData;
  float m_lastTime = -1.0f;
  uint16_t m_flags = kAnimationUpdate | kRotatedLastUpdate;
  // Each skin's bone names as first bound: a head kept while its skeleton's 3D
  // is reloaded still points at the old, freed bones, so later binds go by
  // these names and never read the old bones.
  std::vector<std::pair<const NiSkinInstance*, std::vector<std::string>>> m_boneNames;
};
