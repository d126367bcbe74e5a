#pragma once
// QXLeafAnimNode: a fade node whose geometry the lighting and utility shaders
// animate as leaves. It carries the values those shaders read (with the main
// shadow scene node's tree-animation value): an amplitude (read through its
// square root), two scales of 1 and a phase drawn from the engine's random
// generator (read scaled by 6). It always runs its mesh LOD update when
// culled by distance. The node adds nothing to the model stream.

#include "QXShader/QXFadeNode.h"

class QXLeafAnimNode : public QXFadeNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXLeafAnimNode();
  ~QXLeafAnimNode() override;
  // Called with every leaf-animation or tree node that goes while still
  // registered somewhere (the tree manager installs it so that its lists never
  // keep a freed node); null: nothing is called. Any thread.
  using DestroyHook = void (*)(NiAVObject* node);
  static void SetDestroyHook(DestroyHook hook);
  static DestroyHook GetDestroyHook();
  // A new leaf-animation node (the model stream's loader).
  static NiObject* CreateObject();

  QXLeafAnimNode* AsLeafAnimNode() override { return this; }
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void OnVisible(NiCullingProcess& process) override;

  // The shaders' leaf-animation values.
  float GetLeafAmplitude() const { return m_fLeafAmplitude; }
  void SetLeafAmplitude(float amplitude) { m_fLeafAmplitude = amplitude; }
  float GetLeafScale1() const { return m_fLeafScale1; }
  float GetLeafScale2() const { return m_fLeafScale2; }
  // 0 to 1, fixed at construction.
  float GetLeafPhase() const { return m_fLeafPhase; }
  // The tree manager's values: the amplitude is the leaf flutter value it
  // recomputes each frame, the first scale the second leaf value (the
  // flutter speed) it takes from the tree form when it registers the node.
  void SetLeafScale1(float scale) { m_fLeafScale1 = scale; }
  // Seconds of wind animation run so far (the tree manager advances it).
  float GetAnimationTime() const { return m_fAnimationTime; }
  void SetAnimationTime(float seconds) { m_fAnimationTime = seconds; }
  // Squared distance to the camera, written by the tree manager each frame.
  float GetDistanceSquared() const { return m_fDistanceSquared; }
  void SetDistanceSquared(float distance) { m_fDistanceSquared = distance; }

 private:
  // Nothing sets it in the node itself; 0 until the tree code does.
  float m_fLeafAmplitude = 0.0f;
  float m_fLeafScale1 = 1.0f;
  float m_fLeafScale2 = 1.0f;
  float m_fLeafPhase = 0.0f;
  float m_fAnimationTime = 0.0f;
  float m_fDistanceSquared = 0.0f;
};
