#pragma once
// QXTextureDB: every texture file the editor has loaded, once, as a shared
// kit texture (NiSourceTexture, or NiSourceCubeMap for environment maps).
// The model database's twin: paths under "textures\", its own loader, and a
// slower release: a texture whose last user let go waits through 32 release
// passes (a ring of 32 release queues) before it is freed, so that one asked
// for again meanwhile comes back without a disk read. It is also the kit's
// texture handler, so the kit never loads a texture file a second time.
//
// One process-wide instance from Initialize to Shutdown. Any thread may
// request, demand and release; release passes run on the UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTextureHandler.h"
#include "QXMain/QXLoadingEntryDB.h"
#include "QXMain/QXQueuedResourceCollection.h"

class IDirect3DDevice9;
class QXResourceStreamReader;

class QXTextureDB : public QXLoadingEntryDB {
 public:
  // The record stored with a pending load.
  struct Parameters {
    int32_t m_memoryContext = 2;  // the requesting thread's; the load runs in it
    uint32_t m_loaderValue = 0;   // the loading thread's loader value during the load
    bool m_cubeMap = false;       // load as a cube map
    bool m_cubeMapNow = false;    // a cube map reads its image at once
    bool m_ddx = false;           // texture: the kit's ddx flag; cube map: its static flag
  };
  static_assert(sizeof(Parameters) <= kParameterBytes, "texture parameters travel in a pending-load record");

  static constexpr uint32_t kRingSize = 32;
  static constexpr uint32_t kMaxPath = 260;

  // Texture requests handed to the I/O manager as one task (class 0: before
  // anything else of the same priority).
  class QueuedHandles : public QXQueuedResourceCollection<QXTextureDB> {
   public:
    static constexpr uint32_t kTaskClass = 0;
    QueuedHandles(uint32_t priority, QueuedFile* parent);
    void QueueTexture(const char* path, bool byName, bool cubeMap, uint32_t loaderValue, bool cubeMapNow);
    void QueueTextureID(const ID& id, bool byName, bool cubeMap, uint32_t loaderValue, bool cubeMapNow);
    void AssignSequence() override;
    // "TEXTURES: Could not load texture %s\n" (TEXTURES).
    void OnLoadFailed(const char* path) override;
  };

  // The database as the kit's texture handler.
  class TextureHandler : public NiTextureHandler {
   public:
    void SetTexture(NiTexture* texture) override;
    bool FindTexture(const char* path, NiPointer<NiTexture>& texture) override;
    uint32_t DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool byName, bool cubeMap,
                           uint32_t loaderValue, bool cubeMapNow) override;
  };

  // The tiled-texture expander of the shader subsystem (installed by it):
  // reads a ".ztx" file and answers a new kit texture, or null.
  using ZTXExpander = NiTexture* (*)(QXResourceStreamReader& reader, IDirect3DDevice9* device);

  static void Initialize();
  static void Shutdown();
  static QXTextureDB* GetSingleton();

  // 0 with the texture (counted), or 1 with null: not found, or a file that
  // is not a texture the kit can read (reported with the file's name).
  static uint32_t DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool byName, bool cubeMap,
                                uint32_t loaderValue, bool cubeMapNow);
  // 0 available, 6 pending (the I/O worker is woken), else 1 with the handle cleared.
  static uint32_t RequestTexture(const char* path, QXEntryHandle& handle, bool byName, bool cubeMap,
                                 uint32_t loaderValue, uint32_t priority, bool cubeMapNow);
  static bool FindLoadedEntry(const char* path, QXEntryHandle& handle);
  static bool FindTexture(const char* path, NiPointer<NiTexture>& texture);
  // Whether the database has an entry for path in any state (its ID in id).
  static bool HasEntry(const char* path, ID& id);
  // The handle's texture; with needMipmaps a texture of fewer than two
  // levels is reported and refused (texture null, handle released).
  static void GetTexture(NiPointer<NiTexture>& texture, QXEntryHandle& handle, bool needMipmaps);
  // Puts a texture made elsewhere under its file name.
  static void SetTexture(NiTexture* texture);
  // Calls each(texture) for every texture the database holds loaded, also
  // one waiting in the release ring; nothing without a database.
  template <class Each>
  static void ForEachLoadedTexture(Each&& each) {
    QXTextureDB* database = GetSingleton();
    if (database == nullptr) return;
    database->m_tableLock.EnterRead();
    for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
      if (const NiTexture* texture = GetEntryTexture(*it.GetValue())) each(texture);
    }
    database->m_tableLock.LeaveRead();
  }

  // The texture path of path (under "textures\") in buffer (kMaxPath bytes).
  static const char* MakeTexturePath(const char* path, char* buffer);
  // The texture of an available entry (null otherwise).
  static NiTexture* GetEntryTexture(const QXResource::Entry* entry);
  static void SetZTXExpander(ZTXExpander expander);

  // Advances the ring and looks at the entries of the queue it leaves.
  void ReleasePass() override;
  // 32 passes; with force every waiting texture leaves, also one that other
  // code still holds (that code keeps its own reference).
  void ReleaseAll(bool force);
  uint32_t GetRingIndex() const { return __atomic_load_n(&m_ringIndex, __ATOMIC_SEQ_CST); }

  // The loader.
  void LoadTexture(QXResource::Stream* stream, const char* path, const Parameters& parameters,
                   NiPointer<NiTexture>& texture);

  QXTextureDB();
  ~QXTextureDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;
  // Onto the ring queue just behind the current index.
  void PushReleased(Entry* entry) override;

 private:
  static void MakeParameters(Parameters& parameters, const char* texturePath, bool cubeMap, uint32_t loaderValue,
                             bool cubeMapNow);
  static void StoreTexture(Entry* entry, NiTexture* texture);
  QXResource::EntryQueue& RingBehind(uint32_t index) { return m_ring[(index + kRingSize - 1) % kRingSize]; }

  QXResource::EntryQueue m_ring[kRingSize];
  uint32_t m_ringIndex = 0;
};
