#pragma once
// VLTGrassManager: the grass manager, created when missing together with the
// editor's scene roots and destroyed at exit. It keeps the grass display
// switch and sets the grass shader's alpha fade once, when made. UI thread.

#include <cstdint>
#include <memory>
#include <unordered_set>

class QRNObjectCELL;

class VLTGrassManager {
 public:
  // The manager, or null when it does not exist.
  static VLTGrassManager* GetSingleton();
  // Creates the manager when it does not exist; the manager.
  static VLTGrassManager* Create();
  // Destroys the manager (a second call does nothing).
  static void Destroy();

  // The grass display switch (shown at creation).
  bool IsGrassShown() const { return m_grassShown; }
  void SetGrassShown(bool shown) { m_grassShown = shown; }

 private:
  bool m_grassShown = true;

 public:
  // The square of cells around the world manager's centre that carry grass:
  // cells within this many cells on both axes ("iGrassCellRadius:Grass",
  // read when the manager is made).
  int32_t GetCellRadius() const { return m_cellRadius; }
  // Gives an exterior cell its grass (immediate: without waiting for the
  // cell's turn); a cell given grass already, null or an interior is left alone.
  void AddCellGrass(QRNObjectCELL* cell, bool immediate);
  // Takes a cell's grass away (nothing for a cell without grass).
  void RemoveCellGrass(QRNObjectCELL* cell);
  // Whether the cell carries grass now; how many cells do.
  bool HasCellGrass(const QRNObjectCELL* cell) const { return m_grassCells.count(cell) != 0; }
  uint32_t GetGrassCellCount() const { return uint32_t(m_grassCells.size()); }

  VLTGrassManager();

 private:
  int32_t m_cellRadius = 2;
  // The cells given grass. No grass geometry is built for them: grass grows
  // from the grass forms that land textures name, which are kept as read.
  std::unordered_set<const QRNObjectCELL*> m_grassCells;
};
