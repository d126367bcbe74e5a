#pragma once
// ExtraHavok (extra type 1): a cell's physics: its collision tree and, for
// an interior cell, its own physics world (both counted). Never saved and
// never copied; two extras never count as different.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/phxWorld.h"

class ExtraHavok : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraHavok;
  ExtraHavok() : QXExtraData(kExtraHavok) {}

  phxWorld* GetWorld() const { return m_world; }
  void SetWorld(phxWorld* world) { m_world = world; }
  CellMopp* GetCollisionTree() const { return m_collisionTree; }
  void SetCollisionTree(CellMopp* tree) { m_collisionTree = tree; }

 private:
  NiPointer<phxWorld> m_world;
  NiPointer<CellMopp> m_collisionTree;
};
