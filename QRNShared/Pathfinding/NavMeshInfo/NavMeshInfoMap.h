#pragma once
// NavMeshInfoMap: the one form (type 59, NAVI) that owns the navmesh info of
// every navmesh of the loaded data, and the engine's QXNavmeshInfoMap. Every
// NAVI record of the load order merges into it (a later file's info of a
// navmesh replaces the content of an earlier one). Made on first use by the
// world manager (QRN::GetNavMeshInfoMap) and destroyed with the loaded data.
// Its tables are guarded by its own read-write lock; load, set-up and save
// run on the UI thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTArray.h"
#include "QRNShared/Pathfinding/NavMeshInfo/PrecomputedNavmeshInfoPath.h"
#include "QXPathfinding/QXNavmeshInfoMap.h"

class FormIDRemapTable;
class NavMesh;
class PathingCell;
class QXPathingCell;
class QXPathingNumericIDVisitor;
class QRNObjectCELL;
class QXNavmeshInfo;
class QXTaskletManager;

class NavMeshInfoMap : public QRNForm, public QXNavmeshInfoMap, public PrecomputedNavmeshInfoPathMap {
 public:
  // The NAVI version word.
  static constexpr uint32_t kVersion = 12;

  NavMeshInfoMap();
  ~NavMeshInfoMap() override;

  // The world's map, made when missing (QRN::GetNavMeshInfoMap).
  static NavMeshInfoMap* Get();
  // The world's map or null.
  static NavMeshInfoMap* GetIfExists();

  // ---- The engine's view ----
  QXNavmeshInfo* GetNavmeshInfo(uint32_t navmeshID) const override;
  // The info of a navmesh ID as a file stores it, resolved to the load order
  // against the map's last file first; null when none.
  QXNavmeshInfo* GetNavmeshInfoByFileID(uint32_t fileID) const;
  // Empties out, then appends every info in table order.
  void GetAllNavmeshInfos(QXTArray<QXNavmeshInfo*>& out) const;
  // Appends, each once, every info whose adjacency names info's navmesh:
  // those of info's interior cell, or of every cell of its worldspace. Before
  // the cell lists are built (while loading) every info is looked at.
  void GetNavmeshInfosAdjacentTo(const QXNavmeshInfo& info, QXTArray<QXNavmeshInfo*>& out) const;
  uint32_t GetInfoCount() const;
  // Calls the visitor on every info in table order until one answers false;
  // whether every info was visited. The visitor may look infos up and mark
  // them modified, but not add or remove any.
  bool VisitNavmeshInfos(IInfoVisitor& visitor) const;

  // ---- Own operations ----
  // Files the info under its navmesh ID (the map owns it) and marks the map altered.
  void AddNavmeshInfo(std::unique_ptr<QXNavmeshInfo> info);
  // Takes the info out of the tables and hands it to the caller; null when absent.
  std::unique_ptr<QXNavmeshInfo> RemoveNavmeshInfo(uint32_t navmeshID);
  // Removes and destroys the info (clearing its navmesh's pointer to it), as
  // a load of a deleted navmesh does.
  void DestroyNavmeshInfo(uint32_t navmeshID);
  // As DestroyNavmeshInfo; marks the map altered only when the navmesh's
  // first file is a version-controlled master.
  void DeleteNavmeshInfo(uint32_t navmeshID);
  bool FindNavmeshInfo(uint32_t navmeshID, QXNavmeshInfo*& out) const;
  // The infos of a cell (interior, or exterior grid square); null when none.
  const QXTArray<QXNavmeshInfo*>* GetInfosForCell(const QRNObjectCELL* cell) const;
  const QXTArray<QXNavmeshInfo*>* GetInfosForPathingCell(const QXPathingCell& cell) const;
  // Clears the map's altered flag when no navmesh is altered and no info is modified.
  void ClearAlteredIfUnchanged();
  // Whether every altered navmesh of the loaded data is in list (null: none
  // is): the map goes into a master only together with all of them.
  bool AreAllAlteredNavMeshesIn(const QRNFormList* list) const;
  // Rebuilds info from its navmesh: pathing cell, portal neighbours (the
  // preferred ones last), doors, centre, preferred fraction; marks it modified.
  void FillNavMeshInfo(QXNavmeshInfo& info, NavMesh& navMesh);
  // Sets the info's modified flag; true also marks the map altered.
  void SetNavMeshInfoModified(QXNavmeshInfo& info, bool modified);
  // Drops repeated adjacency entries and doors (each kind reported once on
  // PATHFINDING); whether anything was removed.
  bool RemoveDuplicateConnections(QXNavmeshInfo& info);
  // After a check-in changed form IDs: each info rewrites its IDs and is
  // filed under its new navmesh ID; cell lists follow their worldspace's ID.
  void FixupNumericIDs(QXPathingNumericIDVisitor& visitor);
  void RemapFormIDs(const FormIDRemapTable& table);
  // Destroys every info, cell list and road path.
  void Clear();
  // Clears the road-marker flag (0x40) of every info; each that had it becomes modified.
  void ClearPrecomputedPathFlags();

  // ---- Checks and bounds ----
  // Gives the infos of all but one live navmesh of the cell bounds: their
  // boxes when no two overlap, otherwise the bounds builder's shapes, the
  // navmesh whose shape has most regions keeping none. UI thread or one
  // tasklet per cell.
  void RecomputeBoundsForCell(const QRNObjectCELL* cell);
  // The same for each cell as one tasklet group (manager: the process's one
  // unless given); the UI thread waits for all of them.
  void RecomputeBoundsWithTasklets(const QXTArray<const QRNObjectCELL*>& cells, QXTaskletManager* manager = nullptr);
  // False when some cell with several infos lacks bounds (each reported).
  bool ValidateNavmeshBounds() const;
  // Checks every info against its space, navmesh, portals and doors: drops,
  // repairs or regenerates it (each finding reported on PATHFINDING).
  void CheckNavmeshInfos();

  // ---- Form operations ----
  bool Load(QRNFile* file) override;
  void InitItem() override;
  bool PreSaveProcess() override;
  void SaveData() override;
  void SetAltered(bool altered) override;

 private:
  // Adds one sub-record of what write (stream, report) puts into a pathing
  // stream: a size pass that reports nothing, then the bytes.
  template <typename Write>
  void AddStreamedChunk(uint32_t code, const Write& write);
  // The 64-bit cell key of an info's pathing cell, false without one.
  static bool GetCellKey(const QXNavmeshInfo& info, uint64_t& key);
  static bool GetCellKey(const QXPathingCell* cell, uint64_t& key);
  void AddToCellList(QXNavmeshInfo* info);
  void RemoveFromCellList(QXNavmeshInfo* info);
  // Takes the info out of both tables (no lock taken). The road paths, which
  // may lead through it, are dropped with it until the next save rebuilds them.
  std::unique_ptr<QXNavmeshInfo> TakeInfo(uint32_t navmeshID);
  // Whether the save writes the info.
  bool IsInfoWritten(const QXNavmeshInfo& info, const QXTArray<const QRNObjectCELL*>& recomputed) const;
  bool HasAlteredNavMesh() const;
  // Sets the info's modified flag and marks the map altered when it is not.
  void MarkInfoModified(QXNavmeshInfo& info);
  // A new pathing cell named by a cell-list key.
  static PathingCell* CellFromKey(uint64_t key);
  // The infos of the eight exterior cells around info's (none for an interior).
  void CollectExteriorNeighbours(const QXNavmeshInfo& info, std::vector<const QXNavmeshInfo*>& out) const;
  // The edge portals of the navmesh against the map; true when the info must be regenerated.
  bool CheckPortalsOfNavMesh(QXNavmeshInfo& info, NavMesh& navMesh);
  // The info's doors against the navmesh's door portals; true when the info must be regenerated.
  bool CheckDoorsOfNavMesh(const QXNavmeshInfo& info, const NavMesh& navMesh, const char* cellName) const;
  // The cells of the lists with two or more infos that lack bounds (not the generation cell).
  void CollectCellsNeedingBounds(QXTArray<const QRNObjectCELL*>& out) const;

  mutable QXReadWriteLock m_lock;
  std::unordered_map<uint32_t, std::unique_ptr<QXNavmeshInfo>> m_infos;
  // The navmesh IDs in table order: as read, then as added.
  std::vector<uint32_t> m_order;
  std::map<uint64_t, QXTArray<QXNavmeshInfo*>> m_cellLists;
  bool m_cellListsBuilt = false;
};
