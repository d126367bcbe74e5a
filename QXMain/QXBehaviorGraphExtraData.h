#pragma once
// QXBehaviorGraphExtraData: extra data naming the behaviour graph file that
// animates a model, and whether that graph drives the base skeleton.
// Cloning a scene object shares the item.

#include "Platform/Gamebryo/NiExtraData.h"

class QXBehaviorGraphExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("BGED").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name.
  static NiObject* CreateObject();

  // Named "BGED", the name the graph's owner looks it up by.
  QXBehaviorGraphExtraData();
  ~QXBehaviorGraphExtraData() override;

  // The graph's path (interned), or the null name.
  const NiFixedString& GetBehaviorGraphFile() const { return m_kBehaviorGraphFile; }
  void SetBehaviorGraphFile(const NiFixedString& path) { m_kBehaviorGraphFile = path; }
  bool GetControlsBaseSkeleton() const { return m_bControlsBaseSkeleton; }
  void SetControlsBaseSkeleton(bool controls) { m_bControlsBaseSkeleton = controls; }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiFixedString m_kBehaviorGraphFile;
  bool m_bControlsBaseSkeleton = false;
};

using QXBehaviorGraphExtraDataPtr = NiPointer<QXBehaviorGraphExtraData>;
