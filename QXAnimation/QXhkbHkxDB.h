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

#include "Platform/Havok/hkxPackfile.h"
#include "QXMain/QXLoadingEntryDB.h"

class QXhkbHkxDB : public QXLoadingEntryDB {
 public:
  static constexpr uint32_t kMaxPath = 260;

  // The arguments of a load request (packed: they travel in the 12 bytes of
  // a pending-load record).
  struct __attribute__((packed)) CArgs {
    uint8_t* m_loadedFlag = nullptr;  // set to 1 when the load created the entry's data
    bool m_isProject = false;         // a behaviour project: its data is a ProjectDBData
    bool m_skip = false;              // the load does nothing (the entry stays without data)
  };
  static_assert(sizeof(CArgs) <= kParameterBytes, "load arguments travel in a pending-load record");

  class ProjectDBData;

  // A loaded file: its decoded packfile, null when the file could not be read.
  class DBData {
   public:
    virtual ~DBData() = default;
    virtual ProjectDBData* GetProjectData() { return nullptr; }
    // Reads the packfile; false (reported with path) when it is refused.
    bool LoadFromStream(QXResource::Stream* stream, const char* path);
    const hkx::Packfile* GetRootContainer() const { return m_read ? &m_packfile : nullptr; }
    uint32_t GetStreamSize() const { return m_streamSize; }

    std::atomic<int> m_refs{1};  // the entry's

   private:
    hkx::Packfile m_packfile;
    bool m_read = false;
    uint32_t m_streamSize = 0;
  };

  // The data of a behaviour project file.
  class ProjectDBData : public DBData {
   public:
    ProjectDBData* GetProjectData() override { return this; }
  };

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
