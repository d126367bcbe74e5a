#pragma once
// QXMultiBoundNode: a node whose children are culled together by one
// hand-placed world-space shape (held through its QXMultiBound): the culling
// pass tests the shape and visits all children or none. The shape's culling
// result is cached per frame (nodes sharing one shape share one test). The
// node's culling mode 1 ("ALLPASS") makes every descendant visible.

#include <cstdint>

#include "QXMain/QXNiNode.h"

class NiCullingProcess;
class QXMultiBound;
class QXMultiBoundRoom;
class QXMultiBoundShape;

class QXMultiBoundNode : public QXNiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBoundNode();
  ~QXMultiBoundNode() override;

  QXMultiBound* GetMultiBound() const;
  void SetMultiBound(QXMultiBound* multiBound);
  // The multibound's shape, or null.
  QXMultiBoundShape* GetShape() const;
  int32_t GetCullingMode() const { return m_iCullingMode; }
  void SetCullingMode(int32_t mode) { m_iCullingMode = mode; }
  float GetFrameStamp() const { return m_fFrameStamp; }

  // The node as a room, null for a plain multibound node.
  virtual QXMultiBoundRoom* GetMultiBoundRoom() { return nullptr; }
  // Forward to the shape; without a shape (a null link in the file) nothing
  // is inside: false and OUTSIDE.
  virtual bool ContainsPoint(const NiPoint3& point) const;
  virtual uint32_t ContainsMultiBound(const QXMultiBound& multiBound) const;
  virtual uint32_t TestSphere(const NiBound& bound) const;

  void OnVisible(NiCullingProcess& process) override;
  // With update flag bit 3 clear the shape is carried from the old world
  // transform to the new one; a fade-node parent is drawn always while this
  // node's culling mode is 1 (ALLPASS).
  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;
  // Update flag: the shape keeps its world placement.
  static constexpr uint32_t kUpdateKeepShapeFlag = 1u << 3;
  void UpdateWorldBound() override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  // The process-wide frame stamp the render window refreshes every frame.
  static float GetCurrentFrameStamp() { return ms_fFrameStamp; }
  static void SetCurrentFrameStamp(float stamp) { ms_fFrameStamp = stamp; }
  // The culling-mode name shown in viewer strings.
  static const char* GetCullingModeName(int32_t mode);
  // Multibound culling switched off as a whole (the render window's switch; off at start).
  static bool IsCullingDisabled() { return ms_bCullingDisabled; }
  static void SetCullingDisabled(bool disabled) { ms_bCullingDisabled = disabled; }
  // The model-file studio version from which the culling mode is stored.
  static constexpr uint32_t kCullingModeVersion = 78;

 protected:
  void CopyMembers(QXMultiBoundNode* clone, NiCloningProcess& process);
  // The kit node's bound rule (children merged).
  void UpdateChildrenBound();
  // Culls every child with process.
  void CullChildren(NiCullingProcess& process);

 private:
  NiPointer<QXMultiBound> m_spMultiBound;
  int32_t m_iCullingMode = 0;
  float m_fFrameStamp = 0.0f;

  static float ms_fFrameStamp;
  static inline bool ms_bCullingDisabled = false;

 public:
  // Stamps the node with the pass it was last tested in.
  void SetFrameStamp(float stamp) { m_fFrameStamp = stamp; }

  // The engine's options for placing objects in multibounds (UI thread):
  // while placement is suspended nothing is placed; with all-object testing
  // on (the default) every object of a kind that does not move about is
  // tested against every multibound, otherwise only objects placed by force are.
  static bool IsPlacementSuspended() { return ms_bPlacementSuspended; }
  static void SetPlacementSuspended(bool suspended) { ms_bPlacementSuspended = suspended; }
  static bool IsTestingAllObjects() { return ms_bTestAllObjects; }
  static void SetTestingAllObjects(bool test) { ms_bTestAllObjects = test; }

 private:
  inline static bool ms_bPlacementSuspended = false;
  inline static bool ms_bTestAllObjects = true;
};

using QXMultiBoundNodePtr = NiPointer<QXMultiBoundNode>;
