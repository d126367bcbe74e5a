#pragma once
// QRNDataHandler: the owner of every form the editor has loaded or created.
// It keeps one array of forms per form type, the interior cells, the region
// list and the addon-node index table; the list of data files found in the
// data folder (owned), the load order of the files being loaded (at most 255,
// the active plugin last) and the active file; and the counter from which new
// form IDs are drawn when no active file is set.
//
// Everything runs on the UI thread except GetNextID, which any thread may call
// (a process-wide re-entrant spin lock guards the search and the increment).
// The calling thread's busy mark (FormThreadMarks) is part of the protocol:
// while it is set no exterior cells are made on demand and new forms are not
// announced to the editor's windows.
//
// The operations are split by concern: QRNDataHandler.cpp (life, files, form
// IDs), QRNDataHandlerForms.cpp (filing and unfiling forms, single-form
// writes), QRNDataHandlerClear.cpp (ClearData and the destructor),
// QRNDataHandlerDefaults.cpp (the built-in forms), QRNDataHandlerCells.cpp
// (cells and references).

#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/QXSimpleList.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"

class QRNFile;
class QRN;
class QRNForm;
class QRNObjectCELL;
class QRNBoundObject;
class QRNObjectREFR;
class QRNRegion;
class QRNRegionPointList;
class QRNRegionDataManager;
class VLTCameraPathRegistry;
class QRNRegionList;
class QRNWorldSpace;
class VLTAddonNode;
struct QRNPoint3;
template <class T>
class QXPointerHandle;

// Editor events of the data handler: 0 a save starts, 1 a save returns (also
// when it refused), 2 all files are closed (also inside a save, before and
// after writing), a load ended, or the file list was rebuilt.
struct QRNDataHandlerEditorEvent {
  enum Code : uint32_t {
    kSaveStarted = 0,
    kSaveEnded = 1,
    kFilesClosed = 2,
  };
  uint32_t m_code = 0;
};

// Visitor result of the form and reference walks: 1 goes on, anything else stops.
using QRNFormVisitor = uint32_t (*)(QRNForm* form, void* userData);

class QRNDataHandler : public QXTSingletonSDM<QRNDataHandler> {
 public:
  static constexpr uint32_t kMaxLoadedFiles = 255;
  static constexpr uint32_t kFirstNewObjectID = 0x800;
  static constexpr uint32_t kLastNewObjectID = 0x3FFFFE;
  // Kinds of CountSelectedFiles.
  enum class FileKind : uint32_t { kAllSelected = 0, kSelectedMasters = 1, kSelectedPlugins = 2, kActivePlugins = 3 };

  QRNDataHandler();
  ~QRNDataHandler();

  // Opens path (relative to the working folder) for reading: 0 and its size
  // in bytes when it exists, else the open's file code and size 0.
  static uint32_t GetFileSize(const char* path, uint64_t& size);

  QXTEventSource<QRNDataHandlerEditorEvent>& GetEditorEvents() { return m_editorEvents; }
  void SendEditorEvent(uint32_t code);

  // ---- Forms by type (type 0-134; other types give 0 / null / nothing) ----
  uint32_t GetFormCount(uint8_t formType) const;
  bool IsFormIndexValid(uint8_t formType, uint32_t index) const { return index < GetFormCount(formType); }
  QRNForm* GetFormAt(uint8_t formType, uint32_t index) const;
  // Index of the form in its type's array, -1 when absent.
  int32_t FindFormIndex(uint8_t formType, const QRNForm* form) const;
  void RemoveForm(uint8_t formType, QRNForm* form);
  // Puts form into the type's array before index (clamped to the count); false for null or another type.
  bool InsertFormAt(uint8_t formType, uint32_t index, QRNForm* form);
  // Visits the type's forms in array order while visitor returns 1; returns the last result (1 when none).
  uint32_t ForEachFormOfType(uint8_t formType, QRNFormVisitor visitor, void* userData) const;
  template <class Visitor>
  uint32_t ForEachFormOfType(uint8_t formType, Visitor&& visitor) const {
    uint32_t result = 1;
    const uint32_t count = GetFormCount(formType);
    for (uint32_t i = 0; i < count && result == 1; ++i) result = visitor(m_formsByType[formType][i]);
    return result;
  }
  // QRNForm::InitItem on each form of the type, in array order.
  void InitFormsOfType(uint8_t formType);
  // Orders the script array (type 19) by editor ID, ignoring case.
  void SortScripts();
  // Sorts the type's array in place by compare (< 0, 0, > 0); nothing below two forms.
  void SortFormsOfType(uint8_t formType, int (*compare)(QRNForm* const& first, QRNForm* const& second));
  // The type of the form with that editor ID (cleaned as editor IDs are); 0 when none.
  uint8_t GetFormTypeByEditorID(const char* editorID) const;
  // The display name of the type's factory; null without one.
  const char* GetFactoryName(uint8_t formType) const;
  // A new form of the type from its factory; null (FORMS warning) without one.
  QRNForm* CreateFormByType(uint8_t formType);
  // Files a new form by its type (see QRNDataHandlerForms.cpp); false for null.
  bool AddForm(QRNForm* form);
  // Takes a form out of the lists that hold it by its type. Null: nothing.
  void RemoveFormFromLists(QRNForm* form);
  // The region list (every region besides the REGN array). Magic effects
  // are filed in the engine-wide effect setting list as well (EffectSetting.h).
  QRNRegionList* GetRegionList() const { return m_regionList; }
  // The maker of region data blocks and router of their sub-records (never null).
  QRNRegionDataManager* GetRegionDataManager() const { return m_regionDataManager.get(); }
  // The tree of camera paths (the handler owns the paths; the registry links them).
  VLTCameraPathRegistry* GetCameraPathRegistry() const { return m_cameraPaths.get(); }
  void SetRegionDataManager(std::unique_ptr<QRNRegionDataManager> manager);
  // Forms queued during a load for removal afterwards.
  QXTArray<QRNForm*>& GetBadForms() { return m_badForms; }

  // ---- Files ----
  QRNFile* GetActiveFile() const { return m_activeFile; }
  void SetActiveFile(QRNFile* file) { m_activeFile = file; }
  // Null when no active file is set.
  const char* GetActiveFileName() const;
  uint32_t GetLoadedFileCount() const { return m_loadedFileCount; }
  // The file at that load index (0-254), null outside or past the count.
  QRNFile* GetLoadedFile(uint32_t index) const;
  // The file's load index, appending it (and setting its load index) when it
  // is not there yet. With all 255 slots taken the file is not added and 0xFF
  // is returned.
  uint8_t AddLoadedFile(QRNFile* file);
  QRNFile* GetLastLoadedMaster() const;
  // The files found in the data folder (owned by the handler): appended by the file-list builder.
  void AddFileToList(QRNFile* file);
  QRNFile* LookupFileByName(const char* name) const;
  QRNFile* GetFileAt(uint32_t index) const;
  uint32_t GetFileCount() const { return m_files.GetCount(); }
  const QXSimpleList<QRNFile*>& GetFiles() const { return m_files; }
  // Number of listed files of the kind (0 for an unknown kind).
  uint32_t CountSelectedFiles(uint32_t kind) const;
  // Editor event 2, then QRNFile::CloseQRN on every listed file.
  void CloseAllFiles();

  // ---- Form IDs ----
  // A new form ID: from the active file's allocator when one is set, else
  // from nextFormID (see QRNDataHandler.cpp). 0 when every ID of the current
  // top byte is in use (reported once per exhaustion as a FORMS warning).
  uint32_t GetNextID();
  uint32_t GetNextFormIDCounter() const { return m_nextFormID; }
  void SetNextID(uint32_t formID) { m_nextFormID = formID; }
  void ReleaseFormID(uint32_t formID);

  // ---- Addon nodes ----
  VLTAddonNode* GetAddonNode(uint32_t index) const;
  uint32_t GetAddonNodeTableSize() const;
  void RegisterAddonNode(VLTAddonNode* node);
  void RemoveAddonNode(VLTAddonNode* node);

  // ---- Deleting and writing single forms ----
  // RemoveFormReferences(form) on each user, after the check-out warning for users held by others.
  bool ClearFormFromUsers(QRNForm* form, const QXTArray<QRNForm*>* users);
  bool SaveFormToActiveFile(QRNForm* form);

  // ---- State bytes ----
  bool IsSaveWhileBusy() const { return m_saveWhileBusy; }
  void SetSaveWhileBusy(bool set) { m_saveWhileBusy = set; }
  bool IsAutosaving() const { return m_autosaving; }
  void SetAutosaving(bool autosaving) { m_autosaving = autosaving; }
  bool IsClearing() const { return m_clearing; }
  void SetClearing(bool clearing) { m_clearing = clearing; }
  bool IsTestingModels() const { return m_testingModels; }
  void SetTestingModels(bool set) { m_testingModels = set; }
  bool IsLoadingFiles() const { return m_loadingFiles; }
  void SetLoadingFiles(bool loading) { m_loadingFiles = loading; }
  uint8_t GetGameSettingState() const { return m_gameSettingState; }
  void SetGameSettingState(uint8_t state) { m_gameSettingState = state; }
  // Set by the form model when two forms took one form ID during a load.
  static bool IsFormMapBashed() { return s_formMapBashed; }
  static void SetFormMapBashed(bool bashed) { s_formMapBashed = bashed; }

  // ---- Loading (QRNDataHandlerLoad.cpp) ----
  // Rebuilds the file list from the folder; true.
  bool BuildFileList(const char* folder);
  // False when a check or the user stopped the load.
  bool LoadFiles(bool option);
  void InitializeScripts();
  // The file list in its order, for the file-list builder.
  QXSimpleList<QRNFile*>& GetFileList() { return m_files; }
  // Empties the load order (count 0, slots null); ClearData does the same.
  void ClearLoadedFiles();

  // ---- Record reading (QRNDataHandlerReadForms.cpp) ----
  bool LoadFile(QRNFile* file, bool isFirst);
  bool ConstructObject(QRNFile* file, bool isFirst, QRNForm* existing, bool keepWithoutCell);
  // form->Load, the master flag, and altered when the file is the active one.
  bool LoadForm(QRNForm* form, QRNFile* file);
  // ConstructObject's step for a reference record (types 61-70): found is
  // the form of the record's ID (null: a new reference of the record's type),
  // previousCell and previousBase what a found reference had before.
  bool ConstructReference(QRNFile* file, QRNForm* found, uint8_t type, bool keepWithoutCell,
                          QRNObjectCELL* previousCell, QRNForm* previousBase);
  void ValidateForms();
  void RemoveBadForms();

  // ---- Saving (QRNDataHandlerSave.cpp) ----
  bool Save(const char* name);
  void AutoSave();

  // ---- Data-wide exports (QRNDataHandlerExport.cpp) ----
  // Command 40460: asks for the file ("Select Form Component Export File")
  // and writes it; nothing without a form-ID map or when cancelled.
  void ExportFormComponents();
  // The component export file itself: the header line, then one line per
  // form of the form-ID map in map order, leaving out cells, placed objects,
  // placed projectiles and hazards, worldspaces, landscape and navmeshes
  // (types 60, 61, 63-73); each line ends in "\r\n". A file that cannot be
  // created or written (a full disk shows when it is closed) is reported by
  // name with the error, and answers false; only a written file says done.
  bool WriteFormComponentFile(const char* path);

  // ---- Clearing (QRNDataHandlerClear.cpp) ----
  // Destroys every loaded form and per-load list; the file list stays. True.
  bool ClearData();

  // ---- Built-in forms (QRNDataHandlerDefaults.cpp) ----
  void CreateDefaultObjects();

  // ---- Cells and references (QRNDataHandlerCells.cpp) ----
  // Outside (no current interior), a point below the land rises onto it.
  static void KeepAboveLand(QRN* world, QRNPoint3& place);
  QRNObjectCELL* GetCellFromCellCoord(int32_t x, int32_t y, QRNWorldSpace* worldSpace, bool create);
  QRNObjectCELL* GetCellAtPosition(float x, float y, QRNWorldSpace* worldSpace, bool create);
  QRNObjectCELL* GetOrCreateCellAt(float x, float y, float z, bool* created, QRNWorldSpace* worldSpace);
  QRNObjectCELL* NewCell(const char* editorID, int32_t x, int32_t y, QRNWorldSpace* worldSpace);
  QRNObjectCELL* NewInteriorCell(const char* editorID);
  uint32_t GetInteriorCellCount() const;
  QRNObjectCELL* GetInteriorCellAt(uint32_t index);
  void SortInteriorCells();
  uint32_t GetTotalCellCount() const;
  QRNObjectCELL* GetCellByIndex(uint32_t index);
  QRNWorldSpace* GetWorldSpaceOfCell(QRNObjectCELL* cell);
  // Places existing, or a new reference of baseObject, at position with
  // rotation (radians) in the interior cell, else in the worldspace's loaded
  // cell under the position (its persistent references without one). A new
  // reference takes the primitive (owned from then on) and, for the portal
  // marker, portalLink as its first portal connection. out: the reference's
  // handle, empty when nothing was placed. The Cell View follows. UI thread.
  void CreateReference(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject, const QRNPoint3& position,
                       const QRNPoint3& rotation, QRNObjectCELL* cell, QRNWorldSpace* worldSpace,
                       QRNObjectREFR* existing, std::unique_ptr<VLTPrimitive> primitive, QRNObjectREFR* portalLink,
                       bool forcePersistent);
  // Places a new reference of baseObject in the world manager's current
  // interior, else its current worldspace. With moveForward the point moves
  // along the render window's view by the base's bound radius x 2.5 + 60
  // (at most 2048; lights and primitives stay) and takes the view's
  // rotation, and outside stays above the land. A light of a shadow type is
  // turned by -pi/2 about Y. portalLink: the portal marker's first connection.
  void PlaceObject(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject, const QRNPoint3& position,
                   const QRNPoint3& rotation, bool moveForward, std::unique_ptr<VLTPrimitive> primitive,
                   QRNObjectREFR* portalLink);
  // Places a new reference of baseObject at position in the world manager's
  // current interior, else its current worldspace. With drop the point moves
  // along the direction given as anglesOrDirection by PlacementDistance (not
  // for lights or with a primitive), unturned, and outside stays above the
  // land; without drop anglesOrDirection are the angles (radians). A light of
  // a shadow type is turned by -pi/2 about Y. out: empty when nothing was placed.
  void CreateReferenceAt(QXPointerHandle<QRNObjectREFR>& out, QRNForm* baseObject, const QRNPoint3& position,
                         const QRNPoint3& anglesOrDirection, bool drop, std::unique_ptr<VLTPrimitive> primitive,
                         QRNObjectREFR* portalLink);
  // How far an object placed in front of the view goes: its base's bound
  // radius x 2.5 + 60 (bounds read from the model when unset), at most 2048.
  float PlacementDistance(QRNForm* baseObject);
  bool MoveReferenceToCell(QRNObjectCELL* cell, QRNObjectREFR* reference);
  bool AddReferenceAtPosition(QRNObjectREFR* reference, QRNWorldSpace* worldSpace);
  void DeleteReferencesOfBase(QRNForm* baseObject, bool clearBase);
  // The references of the loaded cells (interiors, every worldspace's
  // persistent and exterior cells) placed from baseObject, each once, neither
  // deleted nor temporary (a dialog's working copy): the full walk behind
  // QRNBoundObject's kept count.
  uint32_t CountReferencesOfBase(const QRNForm* baseObject);
  // Makes the references of the loaded cells that count toward baseObject
  // forget it (it is being freed while still placed).
  void ForgetReferenceUsesOf(const QRNBoundObject* baseObject);
  uint32_t ForEachReferenceInInteriors(QRNFormVisitor visitor, void* userData, QRNObjectCELL* startCell);
  uint32_t ForEachReferenceInWorld(QRNWorldSpace* worldSpace, QRNFormVisitor visitor, void* userData,
                                   QRNObjectCELL* startCell);
  // Every worldspace of the WRLD array in order, each its persistent cell and
  // then its cells, until the visitor answers something other than 1; the last answer.
  uint32_t ForEachReferenceInWorlds(QRNFormVisitor visitor, void* userData);
  void UnloadCell(QRNObjectCELL* cell);
  void ClearCellArrays(QRNObjectCELL* cell);
  // Set while UnloadCell runs.
  static bool IsUnloadingCell() { return s_unloadingCell; }

 private:
  // Calls visit for every reference of the loaded cells placed from baseObject.
  void VisitReferencesOfBase(const QRNForm* baseObject, void (*visit)(QRNObjectREFR*, void*), void* userData);
  QRNForm** FindFormSlot(uint8_t formType, const QRNForm* form) const;
  void CompactInteriorCells();
  void InsertDefaultWorld();

  QXTEventSource<QRNDataHandlerEditorEvent> m_editorEvents;
  QXTArray<QRNForm*> m_formsByType[kFormTypeCount];
  QRNRegionList* m_regionList = nullptr;
  std::unique_ptr<QRNRegionDataManager> m_regionDataManager;
  std::unique_ptr<VLTCameraPathRegistry> m_cameraPaths;
  QXTArray<QRNObjectCELL*> m_interiorCells;  // slots may be empty
  QXTArray<VLTAddonNode*> m_addonNodes;       // indexed by addon index; slots may be empty
  mutable QXSpinLock m_addonNodeLock;         // the table: model processing reads it on loader threads
  QXTArray<QRNForm*> m_badForms;
  uint32_t m_nextFormID = kFirstNewObjectID;
  QRNFile* m_activeFile = nullptr;
  QXSimpleList<QRNFile*> m_files;
  uint32_t m_loadedFileCount = 0;
  QRNFile* m_loadedFiles[kMaxLoadedFiles] = {};
  bool m_saveWhileBusy = false;
  bool m_autosaving = false;
  bool m_clearing = false;
  bool m_testingModels = false;
  bool m_loadingFiles = false;
  uint8_t m_gameSettingState = 0;
  bool m_idsExhaustedReported = false;
  QRNWorldSpace* m_cachedWorldSpace = nullptr;  // GetWorldSpaceOfCell's cache
  inline static bool s_formMapBashed = false;
  inline static bool s_unloadingCell = false;

 public:
  // ---- World data maintenance (QRNDataHandlerMaintenance.cpp) ----
  // Unless "bDisableDuplicateReferenceCheck:General" is set, asks, then
  // deletes the duplicate references of every interior cell and every
  // worldspace's exterior cells; CELLS "%d duplicate references were
  // removed.\r\n" when any went. The number deleted.
  uint32_t RemoveDuplicateReferences();
  // "COCInfo.dat" in the working folder: one line per named exterior cell
  // that is not a persistent cell, in form-ID map order. False, reported
  // with the file's name, when the file cannot be written.
  bool ExportExteriorCellPositions();
  // Takes persistence away from every reference of the form-ID map whose
  // rules and users do not need it and writes the changed references into
  // the first master of the load order through a version-control pass.
  // Nothing changes when "bMinimizeRefPersistence:General" is clear or no
  // pass can be started (reported). The number of references rewritten.
  uint32_t MinimizeRefPersistence();
  // Whether a user of reference needs it persistent: any user that is not a
  // reference, or a reference user that is persistent, placed from an NPC,
  // has a location reference type, is large or lies in another cell.
  // hasReferenceUsers tells whether any user is a reference.
  static bool ReferenceUsersRequirePersistence(QRNObjectREFR* reference, bool* hasReferenceUsers);
  // Puts region into the region list of every exterior cell of its
  // worldspace that area, or each of its areas when area is null, overlaps;
  // cells are made where missing. The region first takes the region
  // editor's worldspace while the editor shows one (SetRegionEditorWorldSpaceSource),
  // else the world manager's current one. A cell that cannot be checked out
  // is a CELLS warning and stays as it was. Always false.
  bool AddRegionToCells(QRNRegion* region, QRNRegionPointList* area);
  // Where AddRegionToCells asks for the region editor's worldspace (null: no editor open).
  static void SetRegionEditorWorldSpaceSource(QRNWorldSpace* (*source)());

  // ---- Model and texture checks (QRNDataHandlerModelTests.cpp) ----
  // Walks every form's models: reports missing models (MODELS), test-loads
  // them when asked (bounds rewritten with fixBounds, the collision table
  // with "bFileCheckModelCollision:TestAllCells"). The shader-list mode
  // needs the renderer: it reports that and writes nothing.
  void TestModels(bool fixBounds, bool buildShaderLists);
  // "ModelSize.xls": one line per model of a bound object with a bound radius.
  void ExportModelSizes();
  // UpdateModelTextureList for every form but NPCs and levelled lists,
  // clearing the world every 101 forms.
  void UpdateAllModelTextureLists();
  // Rebuilds the texture lists of form's models; true when one changed.
  bool UpdateModelTextureList(QRNForm* form);
  // Reports missing icons (FORMS, MENUS) and textures (TEXTURES).
  void CheckIconsAndTextures();

  // ---- Worldspaces ----
  // Drops the one-entry worldspace cache of GetWorldSpaceOfCell when it holds
  // worldSpace (a worldspace being destroyed).
  void ForgetCachedWorldSpace(const QRNWorldSpace* worldSpace) {
    if (m_cachedWorldSpace == worldSpace) m_cachedWorldSpace = nullptr;
  }
  // After a load: the persistent references of every worldspace join the
  // exterior cells under their positions.
  void DistributeWorldSpacePersistentReferences();
};

// Takes the region out of its worldspace's cells; only when every cell let it
// go does the region lose its worldspace.
void DetachRegionFromWorldSpace(QRNRegion* region);
