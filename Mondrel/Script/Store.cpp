#include "Mondrel/Script/Store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/Script/StoreDBTraits.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXScript/CompiledScriptReader.h"

namespace MRScript {

namespace {

constexpr const char* kScriptFolder = "Scripts/";
constexpr const char* kLooseBase = "Data/";
constexpr const char* kExtension = ".oex";
constexpr uint32_t kMaxPath = 260;
constexpr uint32_t kMaxListedName = 255;
// A compiled file read for its script's name is at most this large.
constexpr uint32_t kMaxListedFileSize = 16u * 1024u * 1024u;
// Open mode of a script being loaded (buffered, short use), and of a file being listed.
constexpr uint32_t kLoadModeBits = QXResource::StreamBase::kBuffered | QXResource::StreamBase::kTemporaryMemory;
constexpr uint32_t kListModeBits = 0;

bool g_databaseCreated = false;

uint32_t ScriptExtensionWord() { return Store::GetFileKind().m_ext; }

Store::StoreDBTraits* GetDatabase() {
  return g_databaseCreated ? Store::StoreDBTraits::GetSingletonOrNull() : nullptr;
}

// False when the formatted path does not fit, or when the name would lead out of
// the scripts folder (a script name holds no folder part).
bool FormatPath(char* buffer, uint32_t bufferSize, const char* base, const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strpbrk(name, "/\\:") != nullptr) return false;
  const int length = std::snprintf(buffer, bufferSize, "%s%s%s%s", base, kScriptFolder, name, kExtension);
  return length > 0 && uint32_t(length) < bufferSize;
}

// The file name of path without its folder and extension (at most 255 characters).
std::string StemOf(const char* path) {
  const char* start = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') start = at + 1;
  }
  const char* dot = std::strrchr(start, '.');
  size_t length = dot != nullptr ? size_t(dot - start) : std::strlen(start);
  if (length > kMaxListedName) length = kMaxListedName;
  return std::string(start, length);
}

bool HasUpperCase(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The name of the script that the open stream's compiled file declares under
// stem (case ignored), in the file's own letter case; stem when the file
// holds no such class or cannot be read whole.
std::string DeclaredScriptName(QXResource::Stream& stream, const std::string& stem) {
  const uint32_t size = stream.GetSize();
  if (size == 0 || size > kMaxListedFileSize) return stem;
  std::vector<uint8_t> bytes(size);
  uint64_t offset = 0;
  while (offset < size) {
    uint64_t read = 0;
    if (stream.DoRead(bytes.data() + offset, size - offset, &read) != QXResource::kResultSuccess || read == 0) {
      return stem;
    }
    offset += std::min<uint64_t>(read, size - offset);
  }
  QXScript::CompiledScriptClass declared;
  if (!QXScript::CompiledScriptReader::ReadClass(bytes.data(), bytes.size(), stem.c_str(), declared)) return stem;
  return declared.m_name.empty() ? stem : declared.m_name;
}

}  // namespace

void Store::MakeScriptPath(const char* name, char* buffer, uint32_t bufferSize) {
  if (bufferSize == 0) return;
  if (!FormatPath(buffer, bufferSize, "", name)) buffer[0] = '\0';
}

Store::~Store() { Close(); }

bool Store::Open(const QXFixedString& name) {
  // A script still open is closed first, so the loader never reads the previous script's bytes.
  if (m_open) Close();
  char path[kMaxPath];
  MakeScriptPath(name.c_str(), path, sizeof(path));
  if (AcquireEntry(path, m_entry, true) == 0) {
    QXResource::StreamPtr shared = m_entry->LoadStream();
    // The store reads its own clone: another reader of the entry keeps its position.
    QXResource::StreamPtr stream;
    if (shared) shared->DoClone(stream);
    if (stream && stream->Open(kLoadModeBits) == QXResource::kResultSuccess) {
      QXFixedString fileName;
      stream->DoGetName(fileName);
      m_name = fileName.IsNull() ? "" : fileName.c_str();
      m_stream = stream;
      m_open = true;
      m_good = true;
      SetBigEndian(false);
    }
  }
  if (!m_open) {
    m_good = false;
    ReleaseEntry(m_entry);
  }
  return m_good;
}

void Store::Close() {
  if (m_open) {
    m_stream->Close();
    m_stream.Release();
    m_name = "";
    m_open = false;
  }
  ReleaseEntry(m_entry);
}

bool Store::IsAtEnd() const {
  if (!m_open || !m_good) return true;
  uint64_t position = 0;
  if (m_stream->DoSeek(0, kCurrent, &position) != QXResource::kResultSuccess) return true;
  return position >= m_stream->GetSize();
}

uint32_t Store::GetSize() const { return m_open && m_good ? m_stream->GetSize() : 0; }

uint32_t Store::GetPosition() const {
  if (!m_open || !m_good) return 0xFFFFFFFFu;
  uint64_t position = 0;
  if (m_stream->DoSeek(0, kCurrent, &position) != QXResource::kResultSuccess) return 0xFFFFFFFFu;
  return uint32_t(position);
}

uint32_t Store::Seek(int32_t offset, uint32_t origin) {
  if (IsAtEnd()) return 1;
  const uint32_t whence = origin == kBegin || origin == kEnd ? origin : kCurrent;
  uint64_t position = 0;
  return m_stream->DoSeek(int64_t(offset), whence, &position) == QXResource::kResultSuccess ? 0 : 1;
}

uint32_t Store::Read(uint32_t count, void* destination) {
  if (count == 0) return 0;
  std::memset(destination, 0, count);
  if (IsAtEnd()) return 1;
  uint8_t* out = static_cast<uint8_t*>(destination);
  uint64_t remaining = count;
  uint64_t offset = 0;
  while (remaining > 0 && !IsAtEnd()) {
    uint64_t read = 0;
    const uint32_t result = m_stream->DoRead(out + offset, remaining, &read);
    if (read > remaining) read = remaining;
    offset += read;
    remaining -= read;
    if (result != QXResource::kResultSuccess || read == 0) m_good = false;
    if (!m_good) break;
  }
  // Fewer bytes than asked is a read error: the store stays unusable until it opens again.
  if (remaining != 0) m_good = false;
  return m_good ? 0 : 1;
}

uint32_t Store::Write(uint32_t, const void*) { return 2; }

// ---- the compiled-script database ----

const QXResource::ID& Store::GetFileKind() {
  static const QXResource::ID kind = QXResource::ID(0, QXResource::PackExtension(kExtension + 1), 0);
  return kind;
}

void Store::CreateDatabase() {
  if (g_databaseCreated) return;
  QXResource::Location* root = nullptr;
  if (QXResource::IsInitialized()) QXResource::GetRootLocation(root, false);
  if (root == nullptr) ReportAssertionFailure("Mondrel\\Script\\VLTMRScriptStore", 31, "No root location!");
  if (!StoreDBTraits::HasSingleton()) StoreDBTraits::Create();
  StoreDBTraits* database = StoreDBTraits::GetSingletonOrNull();
  database->SetRootLocation(root);
  if (QXResource::IsInitialized()) QXResource::RegisterEntryDB(ScriptExtensionWord(), database);
  g_databaseCreated = true;
}

void Store::DestroyDatabase() {
  if (!g_databaseCreated) return;
  StoreDBTraits* database = StoreDBTraits::GetSingletonOrNull();
  // Retire what the release queues hold; entries nobody ever held go with the database.
  for (uint32_t pass = 0; pass < 2 && database != nullptr && database->GetEntryCount() != 0; ++pass) {
    database->ReleasePass();
  }
  if (QXResource::IsInitialized() && QXResource::FindEntryDB(ScriptExtensionWord()) == database) {
    QXResource::UnregisterEntryDB(ScriptExtensionWord());
  }
  if (database != nullptr) StoreDBTraits::Destroy();
  g_databaseCreated = false;
}

bool Store::IsDatabaseCreated() { return g_databaseCreated; }

int32_t Store::AcquireEntry(const char* path, QXResource::Entry*& holder, bool) {
  if (path == nullptr || path[0] == '\0') return 1;
  StoreDBTraits* database = GetDatabase();
  if (database == nullptr) return 1;
  QXResource::Entry* entry = nullptr;
  const uint32_t result = database->Acquire(QXResource::ID(path), path, entry);
  if (result != QXResource::kResultSuccess) return int32_t(result);
  database->Release(holder);
  holder = entry;
  return 0;
}

void Store::ReleaseEntry(QXResource::Entry*& holder) {
  if (holder == nullptr) return;
  // An entry outlives its database only by mistake: it went with the database.
  if (StoreDBTraits* database = GetDatabase()) database->Release(holder);
  holder = nullptr;
}

int32_t Store::ReloadScript(const char* name) {
  char loosePath[kMaxPath];
  char path[kMaxPath];
  if (!FormatPath(loosePath, sizeof(loosePath), kLooseBase, name) || !FormatPath(path, sizeof(path), "", name)) {
    return int32_t(QXResource::kResultInvalidPath);
  }
  uint64_t size = 0;
  const uint32_t existing = QRNDataHandler::GetFileSize(loosePath, size);
  if (existing != 0) return int32_t(existing);
  StoreDBTraits* database = GetDatabase();
  QXResource::Location* root = database != nullptr ? database->GetLiveRootLocation() : nullptr;
  if (root == nullptr) return int32_t(QXResource::kResultNotFound);
  QXResource::StreamPtr stream;
  const uint32_t created = root->CreateStream(loosePath, stream, nullptr, 0);
  if (created != QXResource::kResultSuccess || !stream) {
    return int32_t(created != QXResource::kResultSuccess ? created : QXResource::kResultNotFound);
  }
  return int32_t(database->ReplaceEntry(QXResource::ID(path), stream.Get()));
}

void Store::ListScripts(QXTArray<QXFixedString>& names) {
  names.Clear(false);
  StoreDBTraits* database = GetDatabase();
  if (database == nullptr) return;
  database->ReleasePass();
  // Every loose compiled script under "Data/Scripts/" gets an entry holding its stream.
  if (QXResource::IsInitialized()) QXResource::RegisterPrefix(kScriptFolder, kLooseBase);
  database->ForEachEntryOfFolder(QXResource::ID(kScriptFolder).m_dir, [&](QXResource::Entry* entry) {
    QXResource::StreamPtr shared = entry->LoadStream();
    QXResource::StreamPtr stream;
    if (shared) shared->DoClone(stream);
    if (!stream || stream->Open(kListModeBits) != QXResource::kResultSuccess) return;
    QXFixedString fileName;
    stream->DoGetName(fileName);
    std::string stem = fileName.IsNull() ? std::string() : StemOf(fileName.c_str());
    // An archive keeps its names in lower case: the script's own name is the
    // one its compiled file declares.
    if (!stem.empty() && !HasUpperCase(stem)) stem = DeclaredScriptName(*stream, stem);
    if (!stem.empty()) names.Add(QXFixedString(stem.c_str()));
    stream->Close();
  });
}

}  // namespace MRScript
