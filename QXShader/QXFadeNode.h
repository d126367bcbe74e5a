#pragma once
// QXFadeNode: the root node of a loaded model. It fades its subtree in and
// out with the distance from the camera, with hysteresis (in above 0.7, out
// below 0.3, 2 seconds for a full fade, at most 0.1 per update), and steps
// the model through up to three mesh levels of detail with a timed
// cross-fade. Shader properties under it read its current fade, LOD
// transition and levels. InitStatics makes the shared objects: the default
// fade node that properties use when no fade node controls them, its alpha
// property and name. A node's state changes only while a thread culls it.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiAlphaProperty;
class QRNObjectREFR;
class QXLeafAnimNode;
class QXTreeNode;

class QXFadeNode : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Bits of the kit flag word that the fade node owns.
  static constexpr uint32_t kFadedInMask = 1u << 14;
  static constexpr uint32_t kIgnoreFadeMask = 1u << 15;

  QXFadeNode();
  bool IsFadeNode() const override { return true; }

  // A new fade node (the model stream's loader).
  static NiObject* CreateObject();

  // The current fade, 0 to 1; FLT_MAX distances mean fading is disabled.
  float GetCurrentFade() const { return m_fCurrentFade; }
  void SetCurrentFade(float fade) { m_fCurrentFade = fade; }
  bool GetIgnoreFade() const { return (GetFlags() & kIgnoreFadeMask) != 0; }
  void SetIgnoreFade(bool ignore) { SetFlags(ignore ? GetFlags() | kIgnoreFadeMask : GetFlags() & ~kIgnoreFadeMask); }

  // Makes the shared objects (once) and releases them.
  static void InitStatics();
  static void ShutdownStatics();
  // The shared default fade node (null outside InitStatics..ShutdownStatics).
  static QXFadeNode* GetDefault();
  static NiAlphaProperty* GetSharedAlphaProperty();

 private:
  float m_fNearDistSqr;
  float m_fFarDistSqr;
  float m_fCurrentFade = 1.0f;

 public:
  // The reference whose 3D this node is the root of (not counted; the
  // reference clears it when it lets the 3D go), or null.
  QRNObjectREFR* GetOwner() const { return m_owner; }
  void SetOwner(QRNObjectREFR* owner) { m_owner = owner; }
  // The water height of the cell the model stands in, whole units;
  // kNoWaterHeight for a cell without water (or below that height).
  static constexpr int16_t kNoWaterHeight = -32768;
  int16_t GetWaterHeight() const { return m_waterHeight; }
  void SetWaterHeight(int16_t height) { m_waterHeight = height; }
  // Stores a cell's water height: truncated to whole units; anything not
  // above -32768 (a cell without water included) gives kNoWaterHeight, and
  // heights beyond the 16-bit range are held at 32767.
  void SetWaterHeightFromCell(float height);

 private:
  QRNObjectREFR* m_owner = nullptr;
  int16_t m_waterHeight = kNoWaterHeight;

 public:
  // Flag bits of the kit word beyond the two above.
  static constexpr uint32_t kLODFadingOutMask = 1u << 16;
  static constexpr uint32_t kHasMovingSoundMask = 1u << 17;
  static constexpr uint32_t kHighDetailMask = 1u << 24;
  static constexpr uint32_t kMeshLODMask = 1u << 27;
  // Bits of the extended flag byte.
  static constexpr uint8_t kForceFadeOutBit = 1u << 0;
  static constexpr uint8_t kScaleLODWithBoundBit = 1u << 1;
  // Marks the 3D of a reference that fades (an animated root or a fading base).
  static constexpr uint8_t kReferenceFadesBit = 1u << 2;
  // Mesh LOD states (bits 4-6 of the mult-type byte).
  enum MeshLODState : uint8_t { kFadingOutEntered = 0, kFadingOut = 1, kIdle = 2, kFadingIn = 3, kFadingInEntered = 4 };
  // What the fade is measured from: the culling camera's world position and its LOD scale.
  struct CameraRecord {
    NiPoint3 m_kPosition;
    float m_fLODScale = 1.0f;
  };
  static constexpr float kDisabled = 3.4028235e38f;

  // Makes a fade node in place of a model root: the root's children, name,
  // transform (|scale|), extra data, controllers and collision move over;
  // billboards, master particle systems and multibound nodes are kept whole
  // below a node of their own (renamed "FadeNode Anim").
  explicit QXFadeNode(NiAVObject* root);

  // The kit's fade-node slot is IsFadeNode; this answers the node itself.
  QXFadeNode* AsFadeNode() { return this; }
  // Set by the tree and leaf-animation nodes; null here.
  virtual QXTreeNode* AsTreeNode() { return nullptr; }
  virtual QXLeafAnimNode* AsLeafAnimNode() { return nullptr; }
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
  void OnVisible(NiCullingProcess& process) override;

  // The values after construction (see the data model in the .cpp).
  void Init();
  // Clears the clone's bits 14, 15 and 17; copies the distances and mult type.
  void CopyFadeMembers(QXFadeNode* clone) const;
  // Stores type's low 4 bits (the row of the fade divisor table, 0-10).
  void SetMultType(uint32_t type);
  uint32_t GetMultType() const { return m_ucMultTypeAndState & 0x0F; }
  // near below "iFadeNodeMinNearDistance:LOD" takes that value and far at least twice it.
  void SetFadeDistances(float nearDistance, float farDistance);
  float GetNearDistance() const { return m_fNearDistSqr; }
  float GetFarDistance() const { return m_fFarDistSqr; }
  // The fade for camera (not clamped); the distance to out. Updates the shader LOD.
  float ComputeFade(const CameraRecord& camera, float& distance);
  // One fade step toward targetFade (explicit) or by distance; true in the targeted mode.
  bool UpdateFade(float targetFade, const CameraRecord& camera);
  void GetLODDistances(float& level1, float& level2) const;
  void UpdateMeshLOD(float distance);

  bool IsFadedIn() const { return (GetFlags() & kFadedInMask) != 0; }
  void SetFadedIn(bool in) { SetFlags(in ? GetFlags() | kFadedInMask : GetFlags() & ~kFadedInMask); }
  uint8_t GetExtendedFlags() const { return m_ucExtendedFlags; }
  void SetExtendedFlags(uint8_t flags) { m_ucExtendedFlags = flags; }
  float GetTargetFade() const { return m_fTargetFade; }
  float GetTimeSinceUpdate() const { return m_fTimeSinceUpdate; }
  int32_t GetFrameCounter() const { return m_iFrameCounter; }
  float GetShaderLODLevel() const { return m_fShaderLODLevel; }
  void SetShaderLODLevel(float level) { m_fShaderLODLevel = level; }
  float GetPreviousShaderLODLevel() const { return m_fPreviousShaderLODLevel; }
  float GetLODTransition() const { return m_fLODTransition; }
  // Current mesh level (1 farthest to 3 nearest), the level faded from, the state, the changed bit.
  uint32_t GetMeshLODLevel() const { return m_ucMeshLOD & 0x0F; }
  uint32_t GetFadingFromLevel() const { return m_ucMeshLOD >> 4; }
  uint32_t GetMeshLODState() const { return (m_ucMultTypeAndState >> 4) & 0x07; }
  bool HasMeshLODChanged() const { return (m_ucMultTypeAndState & 0x80) != 0; }

  // The first fade node at or above object (AsFadeNode); null when none.
  static QXFadeNode* FindFadeNode(NiAVObject* object);
  // Whether object is not null and its run-time type record is rtti.
  static bool IsExactClass(const NiRTTI* rtti, const NiObject* object);
  // -1 clears the override of every node's shader LOD.
  static void SetShaderLODOverride(float value);
  static float GetShaderLODOverride();
  // Reads the LOD settings (once at start-up; again after settings change).
  static void ReadSettings();
  // Process-wide switches and values.
  static bool IsDistanceFadingEnabled();
  static void SetDistanceFadingEnabled(bool on);
  static bool IsFadeCullingEnabled();
  static void SetFadeCullingEnabled(bool on);
  // Seconds since the previous frame (the render window sets it).
  static float GetFrameTime();
  static void SetFrameTime(float seconds);
  // The frame counter (21 at start); advances once per rendered frame with the shader manager's frame stamp.
  static int32_t GetProcessFrameCounter();
  static void AdvanceFrameCounter();
  static void SetProcessFrameCounter(int32_t counter);

 private:
  // Steps 2-4 of the (root) constructor: what moves from the root.
  void MoveRootContents(NiAVObject* root);
  void MakeFullyFadedIn();
  void SetMeshLODState(uint8_t state) { m_ucMultTypeAndState = static_cast<uint8_t>((m_ucMultTypeAndState & 0x8F) | (state << 4)); }
  void SetMeshLODChanged(bool changed) {
    m_ucMultTypeAndState = static_cast<uint8_t>(changed ? m_ucMultTypeAndState | 0x80 : m_ucMultTypeAndState & 0x7F);
  }
  void SetMeshLODLevel(uint32_t level) { m_ucMeshLOD = static_cast<uint8_t>((m_ucMeshLOD & 0xF0) | (level & 0x0F)); }
  void SetFadingFromLevel(uint32_t level) {
    m_ucMeshLOD = static_cast<uint8_t>((m_ucMeshLOD & 0x0F) | ((level & 0x0F) << 4));
  }

  float m_fFirstFrameValue = 0.0f;  // compared with 600 by the first-frame snap; nothing sets it
  float m_fTimeSinceUpdate = 0.0f;
  int32_t m_iFrameCounter = 0;
  float m_fTargetFade = 1.0f;
  float m_fShaderLODLevel = 0.0f;
  float m_fPreviousShaderLODLevel = 0.0f;
  float m_fLODTransition = 1.0f;
  uint8_t m_ucMeshLOD = 0xF3;
  uint8_t m_ucMultTypeAndState = 0x20;
  uint8_t m_ucExtendedFlags = 0;

 public:
  // The fade camera record of a culling process: its camera's world position and LOD scale.
  static CameraRecord GetCameraRecord(const NiCullingProcess& process);

 protected:
  // Gives every geometry of clone's subtree its own copy of its shader
  // property, naming clone as its fade node (the clone operations' last step).
  void SetFadeNodeOnSubtree(QXFadeNode* clone, NiCloningProcess& process);
  // For the subclasses' culling: the frame of the last fade update, the mesh LOD state and transition.
  void SetFrameCounter(int32_t counter) { m_iFrameCounter = counter; }
  void SetMeshLODStateAndTransition(uint8_t state, float transition) {
    SetMeshLODState(state);
    m_fLODTransition = transition;
  }
};

// Walks up from object (itself first) to the first fade node; null when none.
QXFadeNode* FindFadeNodeAbove(NiAVObject* object);
