#pragma once
// VLTLocation: the location form (type 104, record LCTN): a named place of
// the game world. Locations form a tree through their parent and carry
// keywords, a display name, a music type that children inherit, a crime
// faction, a world location marker with a radius, a horse marker and a
// colour. Besides these every location keeps the lists of the world's
// persistent references, unique actors, special references and exterior
// cells that belong to it: computed and written on every save, as additions
// and removals against the defining master when saved into another file,
// and checked against the world after loading (VLTLocationReferenceData.cpp).
//
// While a file loads, parent, music type and crime faction are raw form IDs
// and the two markers hold reference form IDs; InitItem resolves them. UI
// thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class VLTLocationRefType;
class VLTLocation;

// A cell key: grid X in the high 16 bits, grid Y (masked to 16 bits) in the
// low ones; kNoCellKey names no exterior cell.
constexpr uint32_t kNoCellKey = 0x7FFF7FFF;

// Where a persistent reference is: its form ID, its parent space (the
// worldspace of an exterior reference, the cell of an interior one, 0 when
// neither) and its cell key. 12 bytes in the file, three 32-bit words.
struct UnloadedRefData {
  uint32_t m_refID = 0;
  uint32_t m_parentSpaceID = 0;
  uint32_t m_cellKey = kNoCellKey;
  bool operator==(const UnloadedRefData& other) const = default;
};

// A unique actor's placed reference: actor base (type 43), reference form ID
// and editor location (a raw ID until InitItem, then the location or null).
// 12 bytes in the file: actor ID, reference ID, editor location ID.
struct UniqueNPCData {
  QRNForm* m_actor = nullptr;
  uint32_t m_refID = 0;
  uint32_t m_editorLocationID = 0;
  VLTLocation* m_editorLocation = nullptr;
};

// A reference with a location reference type: the type, then where it is as
// in UnloadedRefData. 16 bytes in the file: type ID, then the three words.
struct SpecialRefData {
  VLTLocationRefType* m_type = nullptr;
  UnloadedRefData m_where;
};

// Cell keys by worldspace. Saves walk it in worldspace form ID order.
using LocationCellKeys = std::map<QRNWorldSpace*, std::vector<uint32_t>>;

class VLTLocation : public QRNForm, public QRNFullName, public VLTKeywordForm {
 public:
  // More than this many ancestors is an invalid parent chain.
  static constexpr uint32_t kMaxAncestors = 9;
  // Unique actor lists are read from records of this form version on.
  static constexpr uint16_t kUniqueNPCFormVersion = 19;
  // The default object that names the location holding every persistent reference.
  static constexpr uint32_t kPersistAllLocationIndex = 36;
  // The default object of the location that stands for no place of its own.
  static constexpr uint32_t kVirtualLocationIndex = 35;

  VLTLocation();
  // Frees the lists and the maps, then destroys the form.
  ~VLTLocation() override;

  // Parent, colour, crime faction and music type null or 0; radius 0; both markers none.
  void InitFormData() override;
  // False without reading unless the current record is an LCTN. Lists are
  // appended to and map entries of the same worldspace replaced, never cleared.
  bool Load(QRNFile* file) override;
  // EDID, the reference data, FULL, keywords, PNAM, NAM1, FNAM, MNAM with
  // RNAM, NAM0 and CNAM, each only when set.
  void SaveData() override;
  // Resolves parent, music type, crime faction, the two markers and the
  // unique actors' editor locations (MASTERFILE warnings); drops unique-actor
  // entries whose actor is gone. Once.
  void InitItem() override;
  // Parent, music type, crime faction, components, markers, radius and colour
  // of another location (the reference-data lists stay), users kept in step.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // GetParentPath.
  void GetModelPath(QXString& path) const override;
  // The display name (FULL).
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The own music type, else the nearest ancestor's, else null.
  QRNForm* GetMusicType() const;
  // Whether specialRefs (not the added ones) has an entry of the type; with a
  // count, every such entry is counted into it (set to 0 first).
  bool HasSpecialRefType(const VLTLocationRefType* type, uint32_t* count = nullptr) const;
  // The ancestors' editor IDs from the root down, each followed by '\'; ""
  // without parent; "INVALID PARENT HIERARCHY" for 10 or more ancestors or a cycle.
  void GetParentPath(QXString& path) const;

  VLTLocation* GetParentLocation() const { return m_parentLocation; }
  void SetParentLocation(VLTLocation* parent);
  QRNForm* GetOwnMusicType() const { return m_musicType; }
  void SetMusicType(QRNForm* musicType);
  QRNForm* GetUnassignedCrimeFaction() const { return m_unassignedCrimeFaction; }
  void SetUnassignedCrimeFaction(QRNForm* faction);
  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }
  float GetWorldLocationRadius() const { return m_worldLocationRadius; }
  void SetWorldLocationRadius(float radius) { m_worldLocationRadius = radius; }
  // The marker handles (null handle: none; none until InitItem resolves the IDs read).
  const QXPointerHandle<QRNObjectREFR>& GetWorldLocationMarker() const { return m_worldLocationMarker; }
  const QXPointerHandle<QRNObjectREFR>& GetHorseMarker() const { return m_horseMarker; }
  // The marker references the handles resolve to, or null.
  QRNObjectREFR* GetWorldLocationMarkerRef() const;
  QRNObjectREFR* GetHorseMarkerRef() const;
  // Take a reference's handle (null: none); the location becomes the reference's user.
  void SetWorldLocationMarker(QRNObjectREFR* reference);
  void SetHorseMarker(QRNObjectREFR* reference);

  const std::vector<SpecialRefData>& GetSpecialRefs() const { return m_specialRefs; }
  const std::vector<UniqueNPCData>& GetUniqueNPCs() const { return m_uniqueNPCs; }
  const std::vector<UnloadedRefData>& GetAddedPersistentRefs() const { return m_addedPersistentRefs; }
  const std::vector<SpecialRefData>& GetAddedSpecialRefs() const { return m_addedSpecialRefs; }
  const std::vector<UniqueNPCData>& GetAddedUniqueNPCs() const { return m_addedUniqueNPCs; }
  const LocationCellKeys& GetExteriorCells() const { return m_exteriorCells; }
  const LocationCellKeys& GetAddedExteriorCells() const { return m_addedExteriorCells; }

  // ---- Reference data (VLTLocationReferenceData.cpp) ----
  // The handles of references found for the location while saving or checking.
  using HandleList = std::vector<QXPointerHandle<QRNObjectREFR>>;
  using CellsByWorldSpace = std::map<QRNWorldSpace*, std::vector<QRNObjectCELL*>>;

  // Fills the working sets from the world (nothing for the "PersistAll
  // Location"): persistent references naming the location, the unique-actor
  // ones among them, the special reference candidates of its cells and its
  // exterior cells by worldspace. True when anything was found.
  bool CollectReferenceData(HandleList& persistentRefs, HandleList& uniqueRefs, HandleList& specialRefs,
                            CellsByWorldSpace& cells);
  // Writes the reference-data sub-records into the record being saved: in
  // full, or as additions and removals against the defining master.
  void SaveReferenceData();
  // The LCPR entries of the location's record in its defining file, file
  // bytes corrected; true when at least one was read.
  bool ReadMasterPersistentRefs(std::vector<UnloadedRefData>& out);
  // Checks the stored lists against the world; warnings only (MASTERFILE).
  void ValidateReferenceData();
  // ValidateReferenceData on every location of the data handler but the "PersistAll Location".
  static void ValidateAllLocations();
  // Warns when the entry no longer says where the reference is.
  void CheckParentSpace(QRNObjectREFR* reference, const UnloadedRefData& entry);
  // The entry that says where a reference is now.
  static UnloadedRefData GetParentSpaceRecord(QRNObjectREFR* reference);
  // The cell key of a world position (the integer parts shifted right by 12).
  static uint32_t GetCellKey(float x, float y);
  // Whether save writes differences against the defining master (else full lists).
  bool IsDifferenceSave() const;

 private:
  // The location's users, with the users of its encounter zones, recursively.
  void GatherUsers(std::vector<QRNForm*>& users) const;
  // Whether form is the default object "PersistAll Location".
  bool IsPersistAllLocation() const;
  // A marker field: a reference's handle with this location as its user, or none.
  void SetMarker(QXPointerHandle<QRNObjectREFR>& marker, QRNObjectREFR* reference);
  // Resolves a marker's reference form ID into its handle (InitItem); the null handle and a warning when it is none.
  void ResolveMarker(QXPointerHandle<QRNObjectREFR>& marker, uint32_t& id, const char* format);
  void ClearReferenceData();

  VLTLocation* m_parentLocation = nullptr;
  uint32_t m_color = 0;
  QRNForm* m_unassignedCrimeFaction = nullptr;
  QRNForm* m_musicType = nullptr;
  QXPointerHandle<QRNObjectREFR> m_worldLocationMarker;
  float m_worldLocationRadius = 0.0f;
  QXPointerHandle<QRNObjectREFR> m_horseMarker;
  std::vector<SpecialRefData> m_specialRefs;
  std::vector<UniqueNPCData> m_uniqueNPCs;
  std::vector<UnloadedRefData> m_addedPersistentRefs;
  std::vector<SpecialRefData> m_addedSpecialRefs;
  std::vector<UniqueNPCData> m_addedUniqueNPCs;
  LocationCellKeys m_exteriorCells;
  LocationCellKeys m_addedExteriorCells;
  // The raw IDs read from the file until InitItem (0 none).
  uint32_t m_parentLocationID = 0;
  uint32_t m_crimeFactionID = 0;
  uint32_t m_musicTypeID = 0;
  uint32_t m_worldLocationMarkerID = 0;
  uint32_t m_horseMarkerID = 0;
 public:
  // ---- The location dialog (resource 3354) ----
  // Game data cannot include the editor's dialog code, so the editor installs
  // it at start-up; without it the slots do the form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<VLTLocation, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
};
