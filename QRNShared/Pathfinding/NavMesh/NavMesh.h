#pragma once
// NavMesh: one piece of navigation mesh stored as a form (type 73, NAVM):
// the engine navmesh with the form's identity, its cell (through its
// pathing cell), its navmesh info in the world's NavMeshInfoMap, the ONAM
// form-ID set and the PNAM and NNAM vertex sets. Counted: the cells'
// navmesh arrays, infos and tools hold QXTSmartPointer<NavMesh>; the last
// release deletes it. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNChildCell.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmesh.h"

class FormIDRemapTable;
class QRNObjectCELL;
class QXNavmeshInfo;

class NavMesh : public QRNForm, public QRNChildCell, public QXNavmesh {
 public:
  // Form flags with a navmesh meaning.
  static constexpr uint32_t kFlagInitiallyDisabled = 0x800;
  static constexpr uint32_t kFlagFinalized = 0x4000000;
  static constexpr uint32_t kFlagGenerationCell = 0x80000000;
  // navmeshFlags bit 0: validation warnings still to fix.
  static constexpr uint32_t kNavMeshFlagWarnings = 0x1;
  // The temporary cell of navmeshes not yet given to a real cell.
  static constexpr uint32_t kGenerationCellFormID = 0x25;

  NavMesh();
  ~NavMesh() override;

  // ---- Identity ----
  uint32_t GetNavmeshID() const override { return GetFormID(); }
  QRNObjectCELL* GetChildCell() const override { return GetParentCell(); }
  // Form ID 0x25; made (interior, "NavMeshGenCell") when missing and create is true.
  static QRNObjectCELL* GetNavMeshGenCell(bool create);
  // The generation cell for flag bit 31, else the cell the pathing cell names; null without one.
  QRNObjectCELL* GetParentCell() const;
  bool HasPathingCell() const { return bool(m_pathingCell); }
  void SetPathingCellFromCell(const QRNObjectCELL* cell);
  bool IsFinalized() const { return (GetFlags() & kFlagFinalized) != 0; }
  void SetFinalized(bool finalized);
  uint32_t GetNavMeshFlags() const { return m_navMeshFlags; }

  // ---- Version control and lifetime ----
  // TryCheckOut; on failure with showFailure, the "Operation failure" box naming the holder.
  bool CheckOutNavMesh(bool showFailure);
  // Refills the navmesh's info, or links or makes one; true when it has a door or a neighbour.
  bool EnsureNavMeshInfo();
  // Removes every other navmesh's portals to info's navmesh and the map's adjacency entries naming it.
  static void DisconnectNavMeshInfo(const QXNavmeshInfo* info);
  // Empties the navmesh and deletes its info and its door portals' links; marks it deleted.
  // checkOut: nothing happens when the check-out fails. notify: the main window refills its lists.
  void ClearNavMesh(bool checkOut, bool notify);
  // Gives each door reference of a portal its ExtraNavMeshPortal and makes this navmesh its user.
  void RegisterDoorPortals();

  // ---- Editor sets ----
  bool HasGenerationID(uint32_t formID) const;
  void AddGenerationID(uint32_t formID);
  const QXTArray<uint32_t>& GetGenerationIDs() const { return m_generationIDs; }
  void SetVertexP(uint16_t vertex);
  void SetVertexN(uint16_t vertex);
  void RemoveVertexP(uint16_t vertex);
  void RemoveVertexN(uint16_t vertex);
  bool IsVertexP(uint16_t vertex) const;
  bool IsVertexN(uint16_t vertex) const;
  const QXTArray<uint16_t>& GetVertexSetP() const { return m_vertexSetP; }
  const QXTArray<uint16_t>& GetVertexSetN() const { return m_vertexSetN; }
  // "[Nav %08X Tri %i, Vert %i] ".
  void FormatSummary(char* buffer, uint32_t size) const;
  // Whether the stored payload was refused on load and is kept as read.
  bool HasKeptPayload() const { return !m_keptPayload.empty(); }

  // ---- Form operations ----
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  bool PreSaveProcess() override;
  void SaveData() override;
  void InitItem() override;
  QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) override;
  void RemapDuplicateReferences(QRNDuplicateMap* map) override;
  void GetDescription(char* buffer, uint32_t size) const override;
  void SetDeleted(bool deleted) override;
  void SetAltered(bool altered) override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;

  // Rewrites the stored form IDs (cell, portals, doors) and the ONAM set through the table.
  void RemapFormIDs(const FormIDRemapTable& table);

  // The engine navmesh's stored layout (the NVNM payload).
  bool Write(QXPathingStreamWrite& stream) const { return QXNavmesh::Save(stream); }
  bool Read(QXPathingStreamRead& stream) { return QXNavmesh::Load(stream); }

 private:
  // Removes the edge extra infos that no edge uses, that name no navmesh or
  // whose portal has no matching edge; clears bad edge links.
  void CleanEdgeExtraInfos();
  // Drops set entries that name no vertex of the navmesh.
  void CleanVertexSets();
  // The payload bytes as Write gives them, in the save's byte order.
  bool BuildPayload(std::vector<uint8_t>& bytes) const;

  uint32_t m_navMeshFlags = 0;
  QXTArray<uint32_t> m_generationIDs;
  QXTArray<uint16_t> m_vertexSetP;
  QXTArray<uint16_t> m_vertexSetN;
  // An NVNM the engine navmesh refused, written back as read.
  std::vector<uint8_t> m_keptPayload;
  // A record read from a file is written back as it was stored (compressed or not); a new one compressed.
  bool m_storedUncompressed = false;
};
