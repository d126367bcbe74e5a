#pragma once
// LipSynchAnimDB: the resource database of lip-sync animations, registered
// for ".lip" and ".fuz". An entry's data is the LipSynchAnim read from its
// file (null when the file did not read); an entry is dropped only while no
// audio system holds its animation's audio. Made at start-up, destroyed at
// shutdown.

#include <cstdint>

#include "QXAudio/QXExternalAudioIO.h"
#include "QXMain/QXEntryHandle.h"
#include "QXMain/QXLoadingEntryDB.h"
#include "QXResource/QXResourceID.h"

class LipSynchAnim;

class LipSynchAnimDB {
 public:
  static constexpr uint32_t kRecordCount = 64;
  static constexpr uint32_t kMaxPath = 260;

  class DBTraits : public QXLoadingEntryDB {
   public:
    DBTraits();
    ~DBTraits() override;

   protected:
    void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
    void ReleaseData(Entry* entry) override;
    bool IsDataUnshared(Entry* entry) override;
  };

  // Builds the database (once) and registers it for both extensions.
  // The keys of the two file kinds, ".lip" and ".fuz" (extension only), made
  // once; the database registers under both ext words.
  static const QXResource::ID& GetLipFileKind();
  static const QXResource::ID& GetFuzFileKind();
  static void Create();
  // Drains the queues, unregisters and destroys the database.
  static void Destroy();
  static DBTraits* GetDatabase();

  // The lip data of a voice file: its ".lip" first, then (not found, or
  // lookups switched off by bEnableLipLookup) its ".fuz". 0 with the entry
  // in handle, 1 when neither exists.
  static uint32_t FindLipData(const char* voicePath, QXEntryHandle& handle);
  // The same by the voice file's ID: its file and directory with the ".lip"
  // extension, then (as above) with ".fuz". Only files the resource system
  // knows by ID are found (archived ones, and loose ones registered by name).
  static uint32_t FindLipData(const QXResource::ID& voice, QXEntryHandle& handle);

  // The audio of voice files that carry it in their lip data (".fuz"),
  // counted for the caller: FindLipData by ID, the entry's own reference
  // given back before Open returns. No editor component obtains it.
  class LipAudioInterface : public QXExternalAudioIO::ExternalIOInterface {
   public:
    uint32_t Open(const QXResource::ID& voice, QXExternalAudioIO::AudioRecord*& record) override;
  };
  static LipAudioInterface& GetLipAudioInterface();
  // The animation an entry holds (null while it has none).
  static LipSynchAnim* GetAnim(const QXEntryHandle& handle);
  // Hits and misses of FindLipData's entry lookups.
  static uint32_t GetHitCount();
  static uint32_t GetMissCount();
};
