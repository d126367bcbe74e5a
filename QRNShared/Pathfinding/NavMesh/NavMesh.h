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
class NiTransform;
class QRNObjectCELL;
class QRNObjectREFR;
class QXNavmeshInfo;

class NavMesh : public QRNForm, public QRNChildCell, public QXNavmesh {
 public:
  // Form flags with a navmesh meaning.
  static constexpr uint32_t kFlagInitiallyDisabled = 0x800;
  static constexpr uint32_t kFlagFinalized = 0x4000000;
  static constexpr uint32_t kFlagGenerationCell = 0x80000000;
  // An edge extra info of this kind continues the edge in another navmesh.
  static constexpr uint32_t kPortalKind = 3;
  // Triangle flag: the triangle has at least one door portal.
  static constexpr uint32_t kTriangleFlagDoor = 0x400;
  // navmeshFlags bit 0: validation warnings still to fix.
  static constexpr uint32_t kNavMeshFlagWarnings = 0x1;
  // Editor flag bit 1: hidden in the render window.
  static constexpr uint32_t kEditorFlagHidden = 0x2;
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
  // The editor's own flag word (neither saved nor copied with the form).
  uint32_t GetEditorFlags() const { return m_editorFlags; }
  // Hidden by the navmesh edit module's hide command: no edit objects are built for it.
  bool IsHidden() const { return (m_editorFlags & kEditorFlagHidden) != 0; }
  void SetHidden(bool hidden);

  // ---- Version control and lifetime ----
  // TryCheckOut; on failure with showFailure, the "Operation failure" box naming the holder.
  bool CheckOutNavMesh(bool showFailure);
  // Refills the navmesh's info, or links or makes one; true when it has a door or a neighbour.
  bool EnsureNavMeshInfo();
  // Removes every other navmesh's portals to info's navmesh and the map's
  // adjacency entries naming it; kindZeroOnly (the navmesh edit module's
  // form) removes only the portals of kind 0.
  static void DisconnectNavMeshInfo(const QXNavmeshInfo* info, bool kindZeroOnly = false);
  // Removes the edge extra infos of kind 0 that portal edges use; nothing when the check-out fails.
  void RemoveKindZeroPortals();
  // Empties the navmesh and deletes its info and its door portals' links; marks it deleted.
  // checkOut: nothing happens when the check-out fails. notify: the main window refills its lists.
  void ClearNavMesh(bool checkOut, bool notify);
  // Gives each door reference of a portal its ExtraNavMeshPortal and makes this navmesh its user.
  void RegisterDoorPortals();

  // ---- Triangle and door-portal edits (NavMesh_Edit.cpp) ----
  // Removes the triangle (the last one moves into its slot) with its portal
  // records and door portals; links here and in other navmeshes follow.
  // Clears the finalized flag.
  void DeleteTriangle(uint16_t triangle);
  // Removes the portal slot, taking the door's ExtraNavMeshPortal and its use of this navmesh.
  void DeleteDoorPortalFromArray(uint32_t index);
  void RemoveDoorPortalsOfTriangle(uint16_t triangle);
  // checkOut: nothing when the check-out fails.
  void RemoveAllDoorPortals(bool checkOut);
  // A door reference goes away: its portal goes (the reference's own data is the caller's); whether one went.
  bool RemoveDoorPortalForDoor(const QRNObjectREFR& door);
  bool HasDoorPortalOn(uint16_t triangle) const;
  // The form ID of a portal's door reference (0 for an empty slot), and the reference itself (null when gone).
  static uint32_t GetPortalDoorID(const QXNavmeshDoorPortal& portal);
  static QRNObjectREFR* GetPortalDoorReference(const QXNavmeshDoorPortal& portal);
  // Removes the slot alone (the last portal moves into it); the triangle's
  // door flag goes when no portal uses it any more.
  void RemoveDoorPortalAt(uint32_t index);
  // Removes the vertex (the last moves into its index); the PNAM and NNAM
  // sets drop it and follow the moved one.
  void RemoveVertexFollowingSets(uint16_t vertex);

  // ---- Links, merges and splits (NavMesh_Edit.cpp, NavMesh_Pieces.cpp) ----
  // Triangle flags these edits use.
  static constexpr uint32_t kTriangleFlagWalked = 0x800;
  static constexpr uint32_t kTriangleFlagMergeMark = 0x40000000;
  // The edge's extra-info record index, 0xFFFF for an edge without one.
  uint16_t GetExtraInfoIndex(uint16_t triangle, uint32_t edge) const;
  // An ordinary link (the extra-info bit goes).
  void SetTriangleLink(uint16_t triangle, uint32_t edge, uint16_t value);
  // Appends the triangle, wound so that its normal points up, unlinked; its index (0xFFFF when full).
  uint16_t AddTriangleOriented(uint16_t a, uint16_t b, uint16_t c);
  // |u x v|^2 over the largest squared side below 0.01 (u = b - a, v = c - a).
  static bool IsNearlyCollinear(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);
  // The triangle across an edge, here or through a portal, held.
  bool FindMatchingEdge(uint16_t triangle, uint32_t edge, QXTSmartPointer<NavMesh>& navMesh, uint16_t& other,
                        int32_t& otherEdge) const;
  // Marks (flag 0x800) and lists the triangles reached from start along
  // ordinary links, depth first; a marked triangle stops the walk. The caller
  // clears the marks first.
  void CollectConnectedTriangles(uint16_t start, QXTArray<uint16_t>* list);
  // The distance from `from` along the ray to `to` at which it meets a body
  // of the cell's physics world (collision layer 42, a group of its own);
  // -1 without a hit, on a transparent layer (3, 26, 28), or without a physics world.
  static float CastCoverRay(const QRNObjectCELL& cell, const NiPoint3& from, const NiPoint3& to);
  // Links the triangle's edges afresh to every triangle sharing them (portals on it become ordinary links).
  void RelinkTriangle(uint16_t triangle);
  // Drops every link and portal and links shared edges again; nothing when the check-out fails.
  void RebuildAllLinks();
  // Merges two linked triangles whose union is a triangle; whether they merged.
  bool MergeTriangles(uint16_t a, uint16_t b);
  // Merges the marked triangles (flag bit 30) with marked neighbours, then
  // clears their marks and edge-info bits (those of unmarked triangles too
  // unless keepEdgeInfo); rebuilds the cover list.
  void MergeMarkedTriangles(bool keepEdgeInfo);
  // Splits the triangle at a new vertex on its border edge.
  void SplitTriangleEdge(uint16_t triangle, uint32_t edge, const NiPoint3& point);
  // Moves the listed triangles into target (new and empty, same cell); links
  // between the two navmeshes become portals, other navmeshes follow. A list
  // naming a triangle twice or one out of range changes nothing.
  void MoveTrianglesToNavMesh(const QXTArray<uint16_t>& triangles, NavMesh& target);
  // Whether this navmesh can take that many more vertices and triangles
  // (each count stays at most 65535).
  bool CanTake(uint32_t vertices, uint32_t triangles) const;
  // Appends other's vertices and triangles. full: its doors, portals and
  // neighbours' links come too and other is cleared; otherwise other stays
  // and the appended portal edges become border edges. False, and nothing
  // changed, when the two together would have too many (see CanTake).
  bool AppendNavMesh(NavMesh& other, bool full);
  // Keeps the piece of triangle 0 and moves every other connected piece into
  // a new navmesh of the same cell, appended to out.
  void SplitDisconnectedPieces(QXTArray<QXTSmartPointer<NavMesh>>& out);
  // Other navmeshes' portals to source's old triangles come to name target's new ones.
  static void RemapExternalLinks(NavMesh& source, const QXTArray<uint16_t>& oldTriangles, NavMesh& target,
                                 const QXTArray<uint16_t>& newTriangles);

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
  // Replaces target's geometry, links, portal records, cover list, grid,
  // obstacle cuts, closed doors, pathing cell and vertex sets by copies of
  // this navmesh's; target keeps its door portals.
  void CopyNavmeshDataTo(NavMesh& target) const;
  // CopyNavmeshDataTo, and the cut-triangle entries too (the obstacle tasks work on such a clone).
  void CloneNavMeshInto(NavMesh& target) const;
  // Moves every vertex through the transform (rotation, translation, uniform scale) and rebuilds the grid.
  void TransformVertices(const NiTransform& transform);
  // "[Nav %08X Tri %i, Vert %i] ".
  void FormatSummary(char* buffer, uint32_t size) const;
  // The process-wide switch of the checks a save runs on navmeshes (on; the
  // navmesh generation turns it off while it runs).
  static void SetSaveChecks(bool on);
  static bool AreSaveChecksOn() { return s_saveChecks; }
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
  bool PrecedesGroup(const QRNRecordHeader* groupHeader) const override;
  bool FormTypeBelow(const QRNForm* other) const override;
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // The door references of the portals must be checked in with it.
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool UndoCheckOut(QRNBitArrayFile* checkOutBits) override;
  // The initially-disabled check box (control 4019) shows and sets form flag 0x800.
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  static constexpr int kInitiallyDisabledControl = 4019;

  // Rewrites the stored form IDs (cell, portals, doors) and the ONAM set through the table.
  void RemapFormIDs(const FormIDRemapTable& table);

  // The engine navmesh's stored layout (the NVNM payload).
  bool Write(QXPathingStreamWrite& stream) const { return QXNavmesh::Save(stream); }
  bool Read(QXPathingStreamRead& stream) { return QXNavmesh::Load(stream); }

 private:
  // Removes the edge extra infos that no edge uses, that name no navmesh or
  // whose portal has no matching edge; clears bad edge links.
  void CleanEdgeExtraInfos();
  // Warns when another live navmesh of the cell lies under half of up to ten
  // sampled triangle centres (at least one).
  void WarnIfOverlapping();
  // Drops set entries that name no vertex of the navmesh.
  void CleanVertexSets();
  // Clears the triangle's door flag when no portal uses it.
  void ClearDoorFlagWhenUnused(uint16_t triangle);
  // The triangle's door portals go to another triangle, and their doors' ExtraNavMeshPortal with them.
  void MoveDoorPortals(uint16_t from, uint16_t to, const char* lostDoorText);
  // The edge of the triangle joining the two vertices (either way), or -1.
  int32_t FindEdgeJoining(uint16_t triangle, uint16_t first, uint16_t second) const;
  // Makes edge `to` of triangle `into` continue what edge `from` of triangle
  // `source` led to: a neighbour here is linked both ways, a portal gets a
  // record of its own and the far side's record names `into`.
  void TakeOverEdge(uint16_t source, uint32_t from, uint16_t into, uint32_t to);
  // The triangle's door portals go to target's triangle (the doors' records
  // of this navmesh go; target registers them afresh).
  void GiveDoorPortals(uint16_t triangle, NavMesh& target, uint16_t targetTriangle);
  // The infos whose navmeshes hold portals to this one.
  void GetAdjacentInfos(QXTArray<QXNavmeshInfo*>& out) const;
  // Removes the slot (the last portal moves into it).
  void RemoveDoorSlot(uint32_t index);
  // The payload bytes as Write gives them, in the save's byte order.
  bool BuildPayload(std::vector<uint8_t>& bytes) const;

  static inline bool s_saveChecks = true;
  uint32_t m_navMeshFlags = 0;
  uint32_t m_editorFlags = 0;
  QXTArray<uint32_t> m_generationIDs;
  QXTArray<uint16_t> m_vertexSetP;
  QXTArray<uint16_t> m_vertexSetN;
  // An NVNM the engine navmesh refused, written back as read.
  std::vector<uint8_t> m_keptPayload;
  // A record read from a file is written back as it was stored (compressed or not); a new one compressed.
  bool m_storedUncompressed = false;
};
