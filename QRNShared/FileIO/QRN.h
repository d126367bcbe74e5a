#pragma once
// QRN: the world manager, as far as the data handler needs it: the current
// worldspace and the current interior cell, and the unloading of its cells.
// The grid of loaded cells comes with the world manager itself. UI thread only.

#include "QXCore/QXTSingleton.h"

class QRNObjectCELL;
class QRNWorldSpace;

class QRN : public QXTSingletonSDM<QRN> {
 public:
  QRNWorldSpace* GetCurrentWorldSpace() const { return m_currentWorldSpace; }
  void SetCurrentWorldSpace(QRNWorldSpace* worldSpace) { m_currentWorldSpace = worldSpace; }
  QRNObjectCELL* GetCurrentInteriorCell() const { return m_currentInteriorCell; }
  void SetCurrentInteriorCell(QRNObjectCELL* cell) { m_currentInteriorCell = cell; }

  // Drops every loaded cell: no cell stays current.
  void UnloadCells(bool keepCurrent, bool wait);

 private:
  QRNWorldSpace* m_currentWorldSpace = nullptr;
  QRNObjectCELL* m_currentInteriorCell = nullptr;
};
