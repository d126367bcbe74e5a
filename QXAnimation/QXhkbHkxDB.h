#pragma once
// QXhkbHkxDB: the one cache of every .hkx packfile the animation side reads
// (behaviour projects, characters, rigs, behaviours, animations). A file is
// read once; every caller that asks for it gets a counted handle to the same
// entry and so the same decoded packfile. Names are keyed under "meshes\"
// like models. A file that cannot be read leaves its entry without data and
// is reported (ANIMATION) with its name, the offset and the reason.
//
// One process-wide instance from Initialize to Shutdown, registered for
// ".hkx". Any thread may request, demand and release.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkxPackfile.h"
#include "QXMain/QXEntryHandle.h"
#include "QXMain/QXLoadingEntryDB.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXAnimation/QXhkbNameMap.h"

class hkbAnimationBindingSet;
class hkbCharacterSetup;
class hkbSymbolIdMap;

class QXhkbHkxDB : public QXLoadingEntryDB {
 public:
  static constexpr uint32_t kMaxPath = 260;
  // The default event mode every loaded project gets (the kit's
  // EVENT_MODE_IGNORE_FROM_GENERATOR).
  static constexpr int8_t kProjectEventMode = 2;

  // The arguments of a load request (packed: they travel in the 12 bytes of
  // a pending-load record).
  struct __attribute__((packed)) CArgs {
    uint8_t* m_loadedFlag = nullptr;  // set to 1 when the load created the entry's data
    bool m_isProject = false;         // a behaviour project: its data is a ProjectDBData
    bool m_skip = false;              // the load does nothing (the entry stays without data)
  };
  static_assert(sizeof(CArgs) <= kParameterBytes, "load arguments travel in a pending-load record");

  class ProjectDBData;

  // A batch of behaviour files a caller needs: each request queues its file
  // (creating the entry when missing); the batch completes once they are in.
  class QueuedHandles : public QXQueuedResourceCollection<QXhkbHkxDB> {
   public:
    QueuedHandles(uint32_t priority, QueuedFile* parent);
    // Queues the file name (nothing for an empty name or after queueing ended);
    // project: the file is a behaviour project.
    void QueueAnimation(const char* name, bool project);
    // "Could not load behavior file %s" (ANIMATION).
    void OnLoadFailed(const char* path) override;
  };

  // A loaded file: its decoded packfile, null when the file could not be read.
  class DBData {
   public:
    virtual ~DBData() = default;
    virtual ProjectDBData* GetProjectData() { return nullptr; }
    // Reads the packfile and builds its objects; false (reported with path)
    // when either is refused.
    bool LoadFromStream(QXResource::Stream* stream, const char* path);
    const hkx::Packfile* GetPackfile() const { return m_read ? &m_packfile : nullptr; }
    // The file's native objects, null when the file was refused.
    const hkRootLevelContainer* GetRootContainer() const { return m_read ? &m_container : nullptr; }
    uint32_t GetStreamSize() const { return m_streamSize; }

    std::atomic<int> m_refs{1};  // the entry's
    // The link state of a root behaviour file: 0 not linked, 1 being linked,
    // 2 linked (compare-exchange; a reloaded file starts at 0).
    std::atomic<uint32_t> m_linkState{0};

   private:
    hkx::Packfile m_packfile;
    hkRootLevelContainer m_container;
    bool m_read = false;
    uint32_t m_streamSize = 0;
  };

  // The data of a behaviour project file, and what every graph built from
  // the project shares: the files its loading read (kept loaded as long as
  // the project is) and the tables of the shared setup. Two setup phases run
  // once per loaded project, each by the first caller; later callers wait
  // until the phase is over (setup state 0 to 4, compare-exchange).
  class ProjectDBData : public DBData {
   public:
    // One animation of the character loaded on demand.
    struct AnimationFile {
      ID m_id;
      QXEntryHandle m_entry;  // empty until loaded
      uint32_t m_extra = 0;
    };
    // The fourteen members the shared setup fills, in this order.
    struct SharedSetup {
      std::vector<QXEntryHandle>* m_loadedEntries = nullptr;
      std::vector<AnimationFile>* m_animationFiles = nullptr;
      std::vector<uint32_t>* m_loadedAnimationBits = nullptr;
      QXhkbNameMap* m_variableNameMap = nullptr;
      QXhkbNameMap* m_eventNameMap = nullptr;
      std::vector<std::string>* m_eventNames = nullptr;
      std::vector<std::string>* m_stateNames = nullptr;
      QXhkbNameMap* m_synchronizedClipMap = nullptr;
      std::vector<uint32_t>* m_extraBindingSlots = nullptr;
      void** m_speedTable = nullptr;
      hkbAnimationBindingSet** m_animationBindingSet = nullptr;
      hkbSymbolIdMap** m_characterPropertyMap = nullptr;
      hkbCharacterSetup** m_lockedSetup = nullptr;
      hkbCharacterSetup** m_unlockedSetup = nullptr;
    };
    static_assert(sizeof(SharedSetup) == 14 * sizeof(void*), "the shared setup record has fourteen pointers");

    ~ProjectDBData() override;
    ProjectDBData* GetProjectData() override { return this; }

    // Phase 1: true with the loaded entries array for the caller that moves
    // the state from 0 to 1; others get null, wait until the state is at
    // least 2 and return false.
    bool BeginEntryCollection(std::vector<QXEntryHandle>*& out);
    void EndEntryCollection();
    // Phase 2: true with the members for the caller that moves the state
    // from 2 to 3; others get fourteen nulls, wait until it is 4, false.
    bool BeginSharedSetup(SharedSetup& out);
    void EndSharedSetup();
    uint32_t GetSetupState() const { return m_setupState.load(); }

    const std::vector<QXEntryHandle>& GetLoadedEntries() const { return m_loadedEntries; }
    const std::vector<std::string>& GetEventNames() const { return m_eventNames; }
    const std::vector<std::string>& GetStateNames() const { return m_stateNames; }
    // The project's animation binding set, null before the shared setup made it.
    hkbAnimationBindingSet* GetAnimationBindingSet() const { return m_animationBindingSet; }
    // The character's property indices to the project's, null before the shared setup linked them.
    hkbSymbolIdMap* GetCharacterPropertyMap() const { return m_characterPropertyMap; }
    // The ragdoll setups of the project (null until its first graph built them).
    hkbCharacterSetup* GetLockedSetup() const { return m_lockedSetup; }
    hkbCharacterSetup* GetUnlockedSetup() const { return m_unlockedSetup; }
    const std::vector<AnimationFile>& GetAnimationFiles() const { return m_animationFiles; }
    // Event name -> project event id; variable name -> index into the root
    // graph's value set. Built by the shared setup, read-only after it.
    const QXhkbNameMap& GetEventNameMap() const { return m_eventNameMap; }
    const QXhkbNameMap& GetVariableNameMap() const { return m_variableNameMap; }

   private:
    void WaitForState(uint32_t state) const;

    std::atomic<uint32_t> m_setupState{0};
    std::vector<QXEntryHandle> m_loadedEntries;
    std::vector<AnimationFile> m_animationFiles;
    std::vector<uint32_t> m_loadedAnimationBits;
    QXhkbNameMap m_variableNameMap;
    QXhkbNameMap m_eventNameMap;
    std::vector<std::string> m_eventNames;
    std::vector<std::string> m_stateNames;
    QXhkbNameMap m_synchronizedClipMap;
    std::vector<uint32_t> m_extraBindingSlots;
    void* m_speedTable = nullptr;
    hkbAnimationBindingSet* m_animationBindingSet = nullptr;  // counted
    hkbSymbolIdMap* m_characterPropertyMap = nullptr;  // counted
    hkbCharacterSetup* m_lockedSetup = nullptr;
    hkbCharacterSetup* m_unlockedSetup = nullptr;
  };

  // Whether a demand that has to wait for the I/O worker warns of the stall
  // (on by default).
  static void SetStallWarning(bool on);

  static void Initialize();
  static void Shutdown();
  static QXhkbHkxDB* GetSingleton();
  // Frees the data of entries nobody holds (the current release queue, or
  // both passes with both).
  static void FlushReleasedEntries(bool both);

  // Blocking: 0 with the loaded entry in handle; otherwise 1 and the handle
  // cleared. A null or empty name gives 1.
  static uint32_t DemandEntry(const char* name, QXEntryHandle& handle, bool create, const CArgs* args);
  // Queued: 0 loaded, 6 queued (the data comes later), otherwise 1 with the
  // handle cleared. stripe picks one of the eight load queues.
  static uint32_t RequestEntry(const char* name, QXEntryHandle& handle, bool create, uint32_t stripe,
                               const CArgs* args);
  static uint32_t RequestEntryByID(const ID& id, QXEntryHandle& handle, bool create, uint32_t stripe,
                                   const CArgs* args);

  // The key path of name (under "meshes\") in buffer (kMaxPath bytes).
  static const char* MakePath(const char* name, char* buffer);
  // The data of an available entry (null otherwise or when it has none).
  static DBData* GetData(const QXResource::Entry* entry);

  QXhkbHkxDB();
  ~QXhkbHkxDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;
};
