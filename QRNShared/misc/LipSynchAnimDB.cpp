/*
 * Finds the lip-sync animation that belongs to a voice file and keeps it loaded as a database
 * entry. FindLipData turns the voice path or ID into a ".lip" key and then a ".fuz" key; each is
 * looked for among the loaded entries first and otherwise demanded from the database, whose
 * LoadData parses the stream. Create has to run before lookups, which answer "not found" while
 * there is no database. The audio interface takes the same route but hands out the animation's
 * audio record under that record's own count, which decides whether an entry's data may go.
 */
#include "QRNShared/misc/LipSynchAnimDB.h"

#include <atomic>
#include <cstring>
#include <new>

#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

// Gates the ".lip" step only; the ".fuz" step runs whatever its value.
SettingT<INISettingCollection> bEnableLipLookup(true, "bEnableLipLookup");

// Raw storage for placement new: the database lives from Create to Destroy, not from static
// initialisation to program exit.
alignas(LipSynchAnimDB::DBTraits) unsigned char g_storage[sizeof(LipSynchAnimDB::DBTraits)];
LipSynchAnimDB::DBTraits* g_database = nullptr;
// Counted per entry lookup, not per FindLipData call: a voice line with neither file adds two
// misses while ".lip" lookups are on.
std::atomic<uint32_t> g_hits{0};
std::atomic<uint32_t> g_misses{0};

uint32_t LipExtension() { return LipSynchAnimDB::GetLipFileKind().m_ext; }
uint32_t FuzExtension() { return LipSynchAnimDB::GetFuzFileKind().m_ext; }

// path with its extension replaced by extension, within kMaxPath bytes;
// false when it does not fit.
bool WithExtension(const char* path, const char* extension, char* buffer) {
  const size_t length = std::strlen(path);
  const size_t extensionLength = std::strlen(extension);
  // The old extension counts towards the length, so the strcat below fits whether or not a dot is
  // cut. With ".lip" the longest path taken is 255 characters: 255 + 4 + the terminator = 260.
  if (length + extensionLength >= LipSynchAnimDB::kMaxPath) return false;
  std::memcpy(buffer, path, length + 1);
  char* dot = std::strrchr(buffer, '.');
  char* slash = std::strrchr(buffer, '\\');
  if (char* forward = std::strrchr(buffer, '/'); forward > slash) slash = forward;
  // Only a dot after the last separator starts an extension. In "voice.v2\line" the dot belongs to
  // the folder, so the result is "voice.v2\line.lip".
  if (dot != nullptr && dot > slash) *dot = '\0';
  std::strcat(buffer, extension);
  return true;
}

// One lookup: a loaded entry is a hit, anything else loads now.
uint32_t Lookup(LipSynchAnimDB::DBTraits* database, const char* path, QXEntryHandle& handle) {
  const QXResource::ID id(path);
  if (database->FindLoadedEntry(id, handle)) {
    g_hits.fetch_add(1);
    return QXResource::kResultSuccess;
  }
  g_misses.fetch_add(1);
  return database->Demand(id, nullptr, path, true, 0, handle);
}

// One lookup by ID alone: an entry the resource system registered (an
// archived file), or a file its name cache knows by that ID.
uint32_t LookupByID(LipSynchAnimDB::DBTraits* database, const QXResource::ID& id, QXEntryHandle& handle) {
  if (database->FindLoadedEntry(id, handle)) {
    g_hits.fetch_add(1);
    return QXResource::kResultSuccess;
  }
  g_misses.fetch_add(1);
  const uint32_t result = database->Demand(id, nullptr, nullptr, false, 0, handle);
  // Only "not found" goes on to the name cache; success and every other failure are final here.
  if (result != QXResource::kResultNotFound) return result;
  handle.Release();
  QXResource::StreamPtr stream;
  if (QXResource::OpenStreamByID(id, stream) != QXResource::kResultSuccess) return QXResource::kResultNotFound;
  // The opened stream is given to the database under the same ID, and the second Demand then asks
  // for that entry again. Its result is the caller's, and the miss is counted once.
  database->ReplaceEntry(id, stream.Get());
  return database->Demand(id, nullptr, nullptr, false, 0, handle);
}

LipSynchAnimDB::LipAudioInterface g_lipAudio;

}  // namespace

LipSynchAnimDB::DBTraits::DBTraits() : QXLoadingEntryDB(kRecordCount) {}

// Shut down here, while the object is still a DBTraits: in the base destructor virtual calls no
// longer reach this class's ReleaseData.
LipSynchAnimDB::DBTraits::~DBTraits() { QXLoadingEntryDB::Shutdown(); }

void LipSynchAnimDB::DBTraits::LoadData(Entry* entry, QXResource::Stream* stream, const char*, const void*) {
  LipSynchAnim* anim = nullptr;
  if (stream != nullptr) {
    QXResourceStreamReader reader(stream);
    anim = LipSynchAnim::Read(reader);
  }
  // The new animation is swapped in before the old one is deleted, so the entry never points at
  // freed memory. A missing stream or an unreadable file stores null, which GetAnim passes on.
  auto* old = static_cast<LipSynchAnim*>(__atomic_exchange_n(&entry->m_data, static_cast<void*>(anim), __ATOMIC_SEQ_CST));
  DeleteLipSynchAnim(&old);
}

void LipSynchAnimDB::DBTraits::ReleaseData(Entry* entry) {
  auto* old = static_cast<LipSynchAnim*>(__atomic_exchange_n(&entry->m_data, nullptr, __ATOMIC_SEQ_CST));
  DeleteLipSynchAnim(&old);
}

bool LipSynchAnimDB::DBTraits::IsDataUnshared(Entry* entry) {
  const auto* anim = static_cast<const LipSynchAnim*>(entry->m_data);
  // The count is the one LipAudioInterface::Open raises. An entry without an animation has nothing
  // to share.
  return anim == nullptr || anim->GetAudio().m_refCount.load() == 0;
}

const QXResource::ID& LipSynchAnimDB::GetLipFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("lip"), 0);
  return kind;
}

const QXResource::ID& LipSynchAnimDB::GetFuzFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension("fuz"), 0);
  return kind;
}

void LipSynchAnimDB::Create() {
  if (g_database != nullptr) return;
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  // Published only once the constructor has finished; the pointer also serves as the "already
  // created" mark tested above.
  __atomic_store_n(&g_database, new (g_storage) DBTraits(), __ATOMIC_SEQ_CST);
  g_database->SetRootLocation(root);
  QXResource::RegisterEntryDB(LipExtension(), g_database);
  QXResource::RegisterEntryDB(FuzExtension(), g_database);
}

void LipSynchAnimDB::Destroy() {
  DBTraits* database = g_database;
  if (database == nullptr) return;
  // Unregistering comes first, so the resource system stops routing both extensions here before
  // the queued loads are cancelled and the entries released.
  QXResource::UnregisterEntryDB(LipExtension());
  QXResource::UnregisterEntryDB(FuzExtension());
  database->CancelQueuedLoads();
  database->SetThreadReleaseAll(true);
  database->ReleasePass();
  database->ReleasePass();
  database->SetThreadReleaseAll(false);
  // Cleared before the destructor runs, so GetDatabase returns null and lookups fail early during
  // the teardown. A later Create can build in the same storage again.
  __atomic_store_n(&g_database, nullptr, __ATOMIC_SEQ_CST);
  database->~DBTraits();
}

LipSynchAnimDB::DBTraits* LipSynchAnimDB::GetDatabase() { return __atomic_load_n(&g_database, __ATOMIC_SEQ_CST); }

uint32_t LipSynchAnimDB::FindLipData(const char* voicePath, QXEntryHandle& handle) {
  handle.Release();
  DBTraits* database = GetDatabase();
  if (database == nullptr || voicePath == nullptr || voicePath[0] == '\0') return QXResource::kResultNotFound;
  char path[kMaxPath];
  uint32_t result = QXResource::kResultNotFound;
  if (bEnableLipLookup.GetBool() && WithExtension(voicePath, ".lip", path)) {
    result = Lookup(database, path, handle);
  }
  // Also reached when the ".lip" step was skipped, because result starts as "not found". Any other
  // failure of the ".lip" is returned and the ".fuz" is not tried.
  if (result == QXResource::kResultNotFound) {
    handle.Release();
    if (WithExtension(voicePath, ".fuz", path)) result = Lookup(database, path, handle);
  }
  if (result == QXResource::kResultNotFound) handle.Release();
  return result;
}

uint32_t LipSynchAnimDB::FindLipData(const QXResource::ID& voice, QXEntryHandle& handle) {
  handle.Release();
  DBTraits* database = GetDatabase();
  if (database == nullptr) return QXResource::kResultNotFound;
  uint32_t result = QXResource::kResultNotFound;
  // Only the extension word changes, so the lip file must share the voice file's folder and base
  // name.
  if (bEnableLipLookup.GetBool()) result = LookupByID(database, QXResource::ID(voice.m_file, LipExtension(), voice.m_dir), handle);
  if (result == QXResource::kResultNotFound) {
    handle.Release();
    result = LookupByID(database, QXResource::ID(voice.m_file, FuzExtension(), voice.m_dir), handle);
  }
  if (result == QXResource::kResultNotFound) handle.Release();
  return result;
}

uint32_t LipSynchAnimDB::LipAudioInterface::Open(const QXResource::ID& voice, QXExternalAudioIO::AudioRecord*& record) {
  record = nullptr;
  QXEntryHandle handle;
  const uint32_t result = FindLipData(voice, handle);
  if (result == QXResource::kResultSuccess) {
    if (LipSynchAnim* anim = GetAnim(handle)) {
      // The audio's count goes up before the entry's handle is released. In the other order the
      // entry could be dropped in between and record would point into a deleted animation. When
      // the entry holds no animation, record stays null even though the result is success.
      anim->GetAudio().m_refCount.fetch_add(1);
      record = &anim->GetAudio();
    }
  }
  handle.Release();
  return result;
}

LipSynchAnimDB::LipAudioInterface& LipSynchAnimDB::GetLipAudioInterface() { return g_lipAudio; }

LipSynchAnim* LipSynchAnimDB::GetAnim(const QXEntryHandle& handle) {
  if (handle.IsEmpty() || !handle.IsAvailable()) return nullptr;
  return static_cast<LipSynchAnim*>(handle.Get()->m_data);
}

uint32_t LipSynchAnimDB::GetHitCount() { return g_hits.load(); }
uint32_t LipSynchAnimDB::GetMissCount() { return g_misses.load(); }
