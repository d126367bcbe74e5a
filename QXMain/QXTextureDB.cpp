/*
 * Turns texture names into shared, counted textures, while QXLoadingEntryDB keeps the entries and
 * their states. A request becomes a path under "textures\", an ID and a Parameters record; the
 * load then runs through LoadData and LoadTexture, and StoreTexture leaves the result in the
 * entry. On the way out, entries reach m_ring through PushReleased or the base's release queues,
 * and ReleasePass drains one ring queue at a time. Initialize has to run first: before it, and
 * again after Shutdown, GetSingleton is null, path lookups fail and SetTexture stores nothing.
 */
#include "QXMain/QXTextureDB.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiImageConverter.h"
#include "Platform/Gamebryo/NiSourceCubeMap.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXNiResourceStream.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#define QX_TEXTURE_DB_FILE "QXMain\\QXTextureDB"

namespace {

constexpr int kTextureDBContext = 14;  // "File Texture Database"
constexpr int kTextureContext = 65;    // "Gamebryo Texture"

// Raw static storage: Initialize builds the object in it with placement new and Shutdown ends it
// with an explicit destructor call, so it must never be passed to delete.
alignas(QXTextureDB) unsigned char g_storage[sizeof(QXTextureDB)];
QXTextureDB* g_singleton = nullptr;
// Stays null when another handler was already installed at Initialize; Shutdown then leaves that
// handler alone.
QXTextureDB::TextureHandler* g_handler = nullptr;
QXTextureDB::ZTXExpander g_ztxExpander = nullptr;

// Initialize registers and Shutdown unregisters from this one list, so an extension added here is
// covered at both ends.
const char* const kExtensions[] = {"dds", "ddx", "ztx"};

// Case-insensitive search of a short ASCII needle.
bool ContainsNoCase(const char* text, const char* needle) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(needle);
  // Only the text is folded, so needle must already be lower case.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const char* start = text; *start != '\0'; ++start) {
    // In "sky.ZTX" the search for ".ztx" fails at starts 0 to 2 and matches four characters at
    // start 3, so i equals length. The terminator check stops a needle longer than the remaining
    // text from reading past its end.
    size_t i = 0;
    while (i < length && start[i] != '\0' && lower(start[i]) == needle[i]) ++i;
    if (i == length) return true;
  }
  return false;
}

// Null for a texture that is not a source texture or has no file name. The pointer belongs to the
// texture's own name, so use it only while the texture is held.
const char* NameOf(const NiTexture* texture) {
  const NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(texture);
  if (source != nullptr && source->GetFilename().Exists()) return source->GetFilename().c_str();
  return nullptr;
}

}  // namespace

// ---- life ----

QXTextureDB::QXTextureDB() = default;

QXTextureDB::~QXTextureDB() {
  for (QXResource::EntryQueue& queue : m_ring) {
    while (queue.Pop() != nullptr) {
    }
  }
  QXLoadingEntryDB::Shutdown();
}

QXTextureDB* QXTextureDB::GetSingleton() { return __atomic_load_n(&g_singleton, __ATOMIC_SEQ_CST); }

void QXTextureDB::SetZTXExpander(ZTXExpander expander) { __atomic_store_n(&g_ztxExpander, expander, __ATOMIC_SEQ_CST); }

void QXTextureDB::Initialize() {
  MemoryContextTracker scope(kTextureDBContext, true, QX_TEXTURE_DB_FILE, 188);
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure(QX_TEXTURE_DB_FILE, 192, "No root location!");
  // A second call keeps the existing database but sets its root location and repeats the
  // registrations below.
  if (GetSingleton() == nullptr) {
    QXTextureDB* database = new (g_storage) QXTextureDB();
    __atomic_store_n(&g_singleton, database, __ATOMIC_SEQ_CST);
  }
  QXTextureDB* database = GetSingleton();
  database->SetRootLocation(root);
  // The empty path and the sky resolve to the null stream, without the disk.
  QXResource::StreamPtr nullStream;
  if (root != nullptr && root->CreateStream("NullStream", nullStream, nullptr, 0) == QXResource::kResultSuccess &&
      nullStream) {
    database->AddStream(ID(""), nullStream.Get());
    database->AddStream(ID("textures\\sky"), nullStream.Get());
  }
  // Registered only now, so that whoever finds the database by extension gets one with its root
  // and null streams in place.
  for (const char* extension : kExtensions) QXResource::RegisterEntryDB(QXResource::PackExtension(extension), database);
  if (NiTextureHandler::GetInstanceOrNull() == nullptr) {
    g_handler = new TextureHandler;
    NiTextureHandler::Install(g_handler);
  }
}

void QXTextureDB::Shutdown() {
  MemoryContextTracker scope(kTextureDBContext, true, QX_TEXTURE_DB_FILE, 212);
  QXTextureDB* database = GetSingleton();
  if (database == nullptr) return;
  // Lookups by extension are cut off and queued loads cancelled before the release passes, so that
  // these do not bring in new textures behind them.
  for (const char* extension : kExtensions) QXResource::UnregisterEntryDB(QXResource::PackExtension(extension));
  database->CancelQueuedLoads();
  database->ReleaseAll(true);
  database->m_tableLock.EnterRead();
  for (auto it = database->m_table.Begin(); !it.IsEnd(); it.Next()) {
    const Entry* entry = *it.GetValue();
    const NiTexture* texture = entry != nullptr ? static_cast<const NiTexture*>(entry->m_data) : nullptr;
    if (texture == nullptr) continue;  // entries without a texture hold nothing
    const char* name = NameOf(texture);
    char line[256];
    // The mask drops the top byte of the state word and prints the low 24 bits as the handle
    // count: 0x02000003 prints 3.
    std::snprintf(line, sizeof(line), "Still in cache: %s (count %d, outstanding handles %d)\n",
                  name != nullptr ? name : "<unknown>", static_cast<int>(texture->GetRefCount()),
                  static_cast<int>(entry->GetStateWord() & 0x00FFFFFFu));
    LogMessage("%s", line);
  }
  database->m_tableLock.LeaveRead();
  // Cleared before the destructor runs, so later calls see null and not a half-destroyed object.
  // The handler can go last because its functions end in the same null checks.
  __atomic_store_n(&g_singleton, nullptr, __ATOMIC_SEQ_CST);
  database->~QXTextureDB();
  if (g_handler != nullptr) {
    NiTextureHandler::Uninstall(g_handler);
    delete g_handler;
    g_handler = nullptr;
  }
}

// ---- paths and parameters ----

const char* QXTextureDB::MakeTexturePath(const char* path, char* buffer) {
  // Callers go on with the returned pointer, not with buffer, and keep buffer in scope for as long
  // as they use it.
  buffer[0] = '\0';
  return QXResource::FindOrAddPathPrefix(buffer, kMaxPath, path, "textures\\");
}

// The pointer is borrowed; a caller that keeps it must take its own reference.
NiTexture* QXTextureDB::GetEntryTexture(const QXResource::Entry* entry) {
  if (!QXResource::Entry::IsAvailable(entry)) return nullptr;
  return static_cast<NiTexture*>(entry->m_data);
}

void QXTextureDB::MakeParameters(Parameters& parameters, const char* texturePath, bool cubeMap, uint32_t loaderValue,
                                 bool cubeMapNow) {
  parameters.m_memoryContext = GetThreadMemoryContext();
  parameters.m_loaderValue = loaderValue;
  // Environment maps are named "..._e.dds".
  parameters.m_cubeMap = cubeMap || (texturePath != nullptr && std::strstr(texturePath, "_e.dd") != nullptr);
  parameters.m_cubeMapNow = cubeMapNow;
  // Requests by path leave this flag off; QueueTextureID sets it from the ID's extension.
  parameters.m_ddx = false;
}

// ---- the loader ----

void QXTextureDB::StoreTexture(Entry* entry, NiTexture* texture) {
  // The new reference is taken before the old one is dropped, so storing the texture that is
  // already there takes its count from 1 to 2 and back, never to zero. The atomic exchange gives
  // each of two racing callers exactly the pointer it displaced, so neither releases the other's.
  if (texture != nullptr) texture->IncRefCount();
  auto* old = static_cast<NiTexture*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(texture), __ATOMIC_SEQ_CST));
  if (old != nullptr) old->DecRefCount();
}

void QXTextureDB::LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) {
  Parameters values;
  // The record is copied as raw bytes; without one, the member defaults apply.
  if (parameters != nullptr) std::memcpy(&values, parameters, sizeof(values));
  NiPointer<NiTexture> texture;
  LoadTexture(stream, path, values, texture);
  StoreTexture(entry, texture);
}

void QXTextureDB::LoadTexture(QXResource::Stream* stream, const char* path, const Parameters& parameters,
                              NiPointer<NiTexture>& texture) {
  MemoryContextTracker scope(parameters.m_memoryContext, false, QX_TEXTURE_DB_FILE, 103);
  texture = nullptr;
  // Leaves before the thread's loader value is changed. Past the next line every way out must
  // reach the restore at the end, or the thread would keep this request's value.
  if (stream == nullptr) return;
  const uint32_t previousValue = QXModelDB::SetThreadLoaderValue(parameters.m_loaderValue);
  // Declared at function level because path may point into it until the last warning.
  QXFixedString streamName;
  if (path == nullptr || path[0] == '\0') {
    stream->DoGetName(streamName);
    path = streamName.c_str();
  }
  // Without an installed expander the texture stays null, which DemandTexture turns into not
  // found.
  if (ContainsNoCase(path, ".ztx")) {
    QXResourceStreamReader reader(stream);
    ZTXExpander expander = __atomic_load_n(&g_ztxExpander, __ATOMIC_SEQ_CST);
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    if (expander != nullptr) texture = expander(reader, renderer != nullptr ? renderer->GetD3DDevice() : nullptr);
  } else {
    NiPointer<NiResourceStream> held(new QXNiResourceStream(stream));
    if (parameters.m_cubeMap) {
      texture = NiSourceCubeMap::CreateFromStream(path, held, NiDX9Renderer::GetRenderer(),
                                                  NiTexture::GetDefaultFormatPrefs(), parameters.m_ddx,
                                                  parameters.m_cubeMapNow);
    } else {
      // Without a name the texture takes the stream's and the ddx flag of the request.
      texture = NiSourceTexture::CreateFromStream(held, path != nullptr && path[0] != '\0' ? path : nullptr,
                                                  NiTexture::GetDefaultFormatPrefs(), true, parameters.m_ddx);
    }
    if (!texture) {
      // An empty error text means the converter had no complaint, so the failure is put down to
      // the renderer.
      const char* reason = NiImageConverter::GetLastError();
      ReportWarning(WarningCategory::Textures, "Could not load texture %s: %s\n", path != nullptr ? path : "(null)",
                    reason[0] != '\0' ? reason : "the renderer refused it");
    }
  }
  QXModelDB::SetThreadLoaderValue(previousValue);
}

// Gives up the entry's reference only; a texture still held elsewhere lives on.
void QXTextureDB::ReleaseData(Entry* entry) {
  MemoryContextTracker scope(kTextureContext, true, QX_TEXTURE_DB_FILE, 154);
  StoreTexture(entry, nullptr);
}

// StoreTexture gives the entry one reference, so a count of 1 means that no one else holds the
// texture. An entry without a texture counts as unshared too.
bool QXTextureDB::IsDataUnshared(Entry* entry) {
  const NiTexture* texture = static_cast<const NiTexture*>(entry->m_data);
  return texture == nullptr || texture->GetRefCount() == 1;
}

// ---- release ring ----

void QXTextureDB::PushReleased(Entry* entry) { RingBehind(GetRingIndex()).Push(entry); }

// With the index at 5, PushReleased fills queue 4. A pass moves the index to 6 and drains queue 5;
// releases after that go to queue 5, which is drained again on the 32nd pass from then.
void QXTextureDB::ReleasePass() {
  uint32_t index = GetRingIndex();
  // A failed exchange reloads index with the current value, so the loop retries from there.
  // Afterwards index is the queue this pass has left; leaving 31 wraps to 0.
  while (!__atomic_compare_exchange_n(&m_ringIndex, &index, (index + 1) % kRingSize, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
  // Last releases since the previous pass went to the entry database's
  // release queues: they join the ring just behind the queue left now.
  QXResource::EntryQueue& behind = RingBehind(index);
  // For index 5 the queue behind is 4, which is drained 31 passes later. It is never the queue
  // being drained below, so entries pushed back cannot keep that loop running.
  for (uint32_t queue = 0; queue < 2; ++queue) {
    while (Entry* entry = GetReleaseQueue(queue).Pop()) behind.Push(entry);
  }
  const bool releaseAll = IsThreadReleaseAll();
  while (Entry* entry = m_ring[index].Pop()) {
    if (entry->GetState() == Entry::kLoaded) continue;  // in use again: its next last release queues it
    const ReleaseOutcome outcome = ReleaseQueuedEntry(entry, releaseAll);
    if (outcome != ReleaseOutcome::kFreed) behind.Push(entry);
  }
}

void QXTextureDB::ReleaseAll(bool force) {
  const bool previous = IsThreadReleaseAll();
  SetThreadReleaseAll(force);
  // The full round is needed: starting at 5, the first pass moves the waiting release queues into
  // queue 4, and only the 32nd pass drains queue 4. The thread's flag is put back afterwards, so a
  // nested call does not end an outer forced release.
  for (uint32_t pass = 0; pass < kRingSize; ++pass) ReleasePass();
  SetThreadReleaseAll(previous);
}

// ---- requests ----

uint32_t QXTextureDB::DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool byName, bool cubeMap,
                                    uint32_t loaderValue, bool cubeMapNow) {
  texture = nullptr;
  QXTextureDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') return QXResource::kResultNotFound;
  char buffer[kMaxPath];
  const char* texturePath = MakeTexturePath(path, buffer);
  Parameters parameters;
  MakeParameters(parameters, texturePath, cubeMap, loaderValue, cubeMapNow);
  QXEntryHandle handle;
  uint32_t code = database->Demand(ID(texturePath), &parameters, texturePath, byName, 0, handle);
  if (code == QXResource::kResultSuccess) {
    // The counted pointer is taken while the handle still holds the entry; releasing the handle
    // first could let the texture go.
    texture = static_cast<NiTexture*>(handle.Get()->GetData());
    // A file that gave no texture is a missing texture.
    if (!texture) code = QXResource::kResultNotFound;
  }
  handle.Release();
  return code;
}

uint32_t QXTextureDB::RequestTexture(const char* path, QXEntryHandle& handle, bool byName, bool cubeMap,
                                     uint32_t loaderValue, uint32_t priority, bool cubeMapNow) {
  QXTextureDB* database = GetSingleton();
  if (database == nullptr || path == nullptr || path[0] == '\0') {
    // Released on this early exit as well, so a reused handle does not keep the entry of an
    // earlier request.
    handle.Release();
    return QXResource::kResultNotFound;
  }
  char buffer[kMaxPath];
  const char* texturePath = MakeTexturePath(path, buffer);
  Parameters parameters;
  MakeParameters(parameters, texturePath, cubeMap, loaderValue, cubeMapNow);
  const uint32_t code = database->Request(ID(texturePath), &parameters, texturePath, priority, byName, 0, handle);
  if (code == QXResource::kResultPending) {
    QXResource::WakeIOThread();
  } else if (code != QXResource::kResultSuccess) {
    handle.Release();
  }
  return code;
}

bool QXTextureDB::FindLoadedEntry(const char* path, QXEntryHandle& handle) {
  QXTextureDB* database = GetSingleton();
  if (database == nullptr || path == nullptr) return false;
  char buffer[kMaxPath];
  // The qualified name picks the base class's lookup by ID, which the static function of the same
  // name hides.
  return database->QXLoadingEntryDB::FindLoadedEntry(ID(MakeTexturePath(path, buffer)), handle);
}

bool QXTextureDB::FindTexture(const char* path, NiPointer<NiTexture>& texture) {
  texture = nullptr;
  if (path == nullptr || path[0] == '\0') return false;
  QXEntryHandle handle;
  if (!FindLoadedEntry(path, handle)) return false;
  texture = static_cast<NiTexture*>(handle.Get()->GetData());
  handle.Release();
  return true;
}

bool QXTextureDB::HasEntry(const char* path, ID& id) {
  QXTextureDB* database = GetSingleton();
  if (database == nullptr || path == nullptr) return false;
  char buffer[kMaxPath];
  const ID found(MakeTexturePath(path, buffer));
  // On a miss id keeps the caller's value.
  if (!database->ContainsID(found)) return false;
  id = found;
  return true;
}

void QXTextureDB::GetTexture(NiPointer<NiTexture>& texture, QXEntryHandle& handle, bool needMipmaps) {
  texture = nullptr;
  // A handle that is not available yet is not released, so the caller can ask again later.
  if (!handle.IsAvailable()) return;
  texture = static_cast<NiTexture*>(handle.Get()->GetData());
  if (!needMipmaps || !texture) return;
  uint32_t levels = 0;
  // The renderer's level count wins; the source pixels are asked only when there is no renderer
  // data. With neither, levels stays 0 and the texture is refused like one with a single level.
  if (const NiTexture::RendererData* data = texture->GetRendererData()) {
    levels = data->GetMipmapLevels();
  } else if (const NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(texture))) {
    levels = source->GetSourcePixelData() != nullptr ? source->GetSourcePixelData()->GetNumMipmapLevels() : 0;
  }
  if (levels >= 2) return;
  const NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(texture));
  char line[500];
  std::snprintf(line, sizeof(line), "texture does not contain mipmaps & will not be used : %s",
                source != nullptr ? (source->GetFilename().Exists() ? source->GetFilename().c_str() : "")
                                  : "NOTASOURCETEXTURE");
  // Passed through "%s" so that a percent sign in a file name is not read as a format.
  ReportWarning(WarningCategory::Textures, "%s", line);
  handle.Release();
  texture = nullptr;
}

void QXTextureDB::SetTexture(NiTexture* texture) {
  QXTextureDB* database = GetSingleton();
  const char* name = NameOf(texture);
  if (name == nullptr) {
    ReportAssertionFailure(QX_TEXTURE_DB_FILE, 243, "Texture must have file name to set!");
    return;
  }
  if (database == nullptr) return;
  // Keeps the texture alive through the wait below, whatever happens to the caller's reference.
  NiPointer<NiTexture> held(texture);
  char buffer[kMaxPath];
  const ID id(MakeTexturePath(name, buffer));
  Entry* entry = database->FindOrCreateEntry(id);
  bool claimed = false;
  const uint32_t code = database->BeginEntryLoad(entry, claimed, 0);
  QXEntryHandle handle;
  handle.Adopt(database, entry);
  // A claimed load belongs to this call, which must finish it with MarkLoaded; the texture is
  // stored first, so that no one finds the entry loaded but empty.
  if (claimed) {
    StoreTexture(entry, texture);
    database->MarkLoaded(entry);
  } else if (code == QXResource::kResultSuccess) {
    // Already loaded: the texture is swapped in place, and holders of the old one keep theirs.
    StoreTexture(entry, texture);
  } else if (code == QXResource::kResultPending) {
    // Another load of this entry is under way. Storing now could be overwritten by its result, so
    // the loop waits until that load has ended and then replaces what it left, or marks the entry
    // loaded itself if it left no data.
    for (;;) {
      const uint32_t state = entry->GetState();
      if (state == Entry::kLoaded || state == Entry::kUnreferenced) {
        StoreTexture(entry, texture);
        break;
      }
      if (state == Entry::kNoData) {
        StoreTexture(entry, texture);
        database->MarkLoaded(entry);
        break;
      }
      // Helping with pending loads keeps this from waiting on work that no other thread picks up;
      // when a pass returns 0, the thread yields its time slice.
      if (database->FlushPass(nullptr) == 0) Sleep(0);
    }
  }
  handle.Release();
}

// ---- kit texture handler ----

void QXTextureDB::TextureHandler::SetTexture(NiTexture* texture) { QXTextureDB::SetTexture(texture); }

bool QXTextureDB::TextureHandler::FindTexture(const char* path, NiPointer<NiTexture>& texture) {
  return QXTextureDB::FindTexture(path, texture);
}

uint32_t QXTextureDB::TextureHandler::DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool byName,
                                                    bool cubeMap, uint32_t loaderValue, bool cubeMapNow) {
  return QXTextureDB::DemandTexture(path, texture, byName, cubeMap, loaderValue, cubeMapNow);
}

// ---- queued handles ----

QXTextureDB::QueuedHandles::QueuedHandles(uint32_t priority, QueuedFile* parent)
    : QXQueuedResourceCollection<QXTextureDB>(QXTextureDB::GetSingleton(), priority, parent) {}

void QXTextureDB::QueuedHandles::AssignSequence() { AssignSequenceWithClass(kTaskClass); }

void QXTextureDB::QueuedHandles::OnLoadFailed(const char* path) {
  ReportWarning(WarningCategory::Textures, "TEXTURES: Could not load texture %s\n",
                path != nullptr && path[0] ? path : "(null)");
}

void QXTextureDB::QueuedHandles::QueueTexture(const char* path, bool byName, bool cubeMap, uint32_t loaderValue,
                                              bool cubeMapNow) {
  if (!IsQueueing()) return;
  QXEntryHandle handle;
  const uint32_t code = RequestTexture(path, handle, byName, cubeMap, loaderValue, GetPriority(), cubeMapNow);
  // Textures that were already loaded are added along with pending ones, so the collection gets a
  // handle for both.
  if (code == QXResource::kResultSuccess || code == QXResource::kResultPending) {
    AddRequest(handle, path, code);
  } else if (GetReportFailures()) {
    ReportWarning(WarningCategory::Textures, "Could not queue texture %s\n",
                  path != nullptr && path[0] ? path : "(null)");
  }
}

void QXTextureDB::QueuedHandles::QueueTextureID(const ID& id, bool byName, bool cubeMap, uint32_t loaderValue,
                                                bool cubeMapNow) {
  QXTextureDB* database = GetDatabase();
  if (database == nullptr || !IsQueueing()) return;
  Parameters parameters;
  parameters.m_memoryContext = GetThreadMemoryContext();
  parameters.m_loaderValue = loaderValue;
  // There is no path to test for the "_e.dd" ending, so the caller's flag alone decides on a cube
  // map.
  parameters.m_cubeMap = cubeMap;
  parameters.m_cubeMapNow = cubeMapNow;
  parameters.m_ddx = id.m_ext == QXResource::PackExtension("ddx");
  QXEntryHandle handle;
  const uint32_t code = database->Request(id, &parameters, nullptr, GetPriority(), byName, 0, handle);
  // RequestTexture wakes the worker itself; this request goes straight to the database, so the
  // wake is needed here.
  if (code == QXResource::kResultPending) QXResource::WakeIOThread();
  if (code == QXResource::kResultSuccess || code == QXResource::kResultPending) {
    AddRequest(handle, nullptr, code);
  } else if (GetReportFailures()) {
    ReportWarning(WarningCategory::Textures, "Could not queue texture 0x%8x\n", id.m_file);
  }
}
