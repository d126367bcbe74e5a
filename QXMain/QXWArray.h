#pragma once
// QXWArray: an index array carried as extra data (named "QXW" when made in
// code). It stores what the kit's integer-array extra data stores; cloning a
// scene object shares the item.

#include "Platform/Gamebryo/NiIntegersExtraData.h"

class QXWArray : public NiIntegersExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("QXW").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name (the block supplies it).
  static NiObject* CreateObject();

  // Named "QXW" and empty.
  QXWArray();

  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;
};
