#pragma once
// NavMesh: a navmesh record (form type 73, NAVM) of a cell, kept as read
// until game pathfinding reads its data: it loads and saves byte for byte in
// its cell's temporary children group. Its cell owns it and is its group
// parent (the parent cell). UI thread.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNObjectCELL;

class NavMesh : public QRNPlaceholderForm {
 public:
  NavMesh();

  // The cell that holds the navmesh, or null.
  QRNObjectCELL* GetParentCell() const;
  void SetParentCell(QRNObjectCELL* cell);
};
