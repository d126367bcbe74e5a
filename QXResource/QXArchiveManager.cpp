/*
 * Keeps one process-wide ManagerState that the static methods share: options, the ordered archive
 * list, one slot per file type, and the invalidation hashes. OpenArchives reads the invalidation
 * file, builds the list of names, opens each one through OpenArchive and then fills the type
 * slots. A general lookup goes through Find, which cleans the path, hashes it once and asks the
 * archives in list order, so the first archive in the list wins. Callers that already have hashes
 * can go straight to a type slot. Options must be set before OpenArchives, because it consumes the
 * names and the data folder.
 */
#include "QXResource/QXArchiveManager.h"

#include "QXResource/FileFinder.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t kArchiveOpenBuffer = 0x40000;
constexpr uint32_t kInvalidationBuffer = 10240;
constexpr uint32_t kTypeOther = 256;

// m_type is a single bit, and its position is the type index: 8 (wav) belongs to slot 3, and 256
// (other) to slot 8. Archive file flags are tested against the same bits.
struct ExtensionType {
  const char* m_extension;
  uint32_t m_type;
};

// The 29 extensions with a type.
const ExtensionType kExtensions[] = {
    {"kf", 1},   {"nif", 1}, {"egm", 1}, {"egt", 1}, {"tri", 1}, {"cmp", 1}, {"lst", 1}, {"dtl", 1},
    {"ztr", 1},  {"zto", 1}, {"dds", 2}, {"tai", 2}, {"tga", 2}, {"bmp", 2}, {"xml", 4}, {"txt", 4},
    {"wav", 8},  {"ogg", 16}, {"lip", 16}, {"xwm", 16}, {"vso", 32}, {"pso", 32}, {"vsh", 32}, {"psh", 32},
    {"lsl", 32}, {"h", 32},  {"spt", 64}, {"fnt", 128}, {"tex", 128},
};

// The table sorted without case, for binary search (built once, thread-safe).
const std::vector<ExtensionType>& SortedExtensions() {
  static const std::vector<ExtensionType> s_sorted = [] {
    std::vector<ExtensionType> sorted(std::begin(kExtensions), std::end(kExtensions));
    // The order must come from the same comparison that GetFileType searches with, or the binary
    // search would miss entries.
    std::sort(sorted.begin(), sorted.end(),
              [](const ExtensionType& a, const ExtensionType& b) { return strcasecmp(a.m_extension, b.m_extension) < 0; });
    return sorted;
  }();
  return s_sorted;
}

constexpr uint32_t kTypeBufferSizes[QXArchiveManager::kTypeCount] = {65536, 65536, 10240, 65536, 10240,
                                                                     10240, 10240, 10240, 10240};

// Only the last-answer slot has a lock. The other fields are written while options are set or
// archives are opened and closed, and lookups read them without locking, so those phases must not
// overlap with lookups.
struct ManagerState {
  bool m_useArchives = true;
  std::string m_dataFolder = "Data\\";
  std::string m_archiveList;
  uint32_t m_largestBuffer = 0x20000;
  bool m_checkCollisions = false;
  int32_t m_directoryRule = 1;
  int32_t m_fileNameRule = 1;
  int32_t m_offsetRule = 1;
  bool m_invalidation = false;
  std::string m_invalidationFile = "ArchiveInvalidation.txt";

  QXTArray<QXTSmartPointer<Archive>> m_archives;
  QXTSmartPointer<Archive> m_typeArchives[QXArchiveManager::kTypeCount];
  std::vector<uint64_t> m_invalidFolders;  // sorted hash values
  std::vector<uint64_t> m_invalidFiles;
  std::mutex m_lastLock;  // guards the last-answer slot
  QXTSmartPointer<Archive> m_lastAnswer;
};

ManagerState& State() {
  static ManagerState s_state;
  return s_state;
}

bool RuleHolds(int32_t rule, uint32_t flags, uint32_t bit) {
  if (rule == 0) return false;
  if (rule == 1) return (flags & bit) != 0;
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r' || text[begin] == '\n')) {
    ++begin;
  }
  size_t end = text.size();
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n')) {
    --end;
  }
  return text.substr(begin, end - begin);
}

// Reads the invalidation file into the two hash lists.
void ReadInvalidationFile(ManagerState& state) {
  state.m_invalidFolders.clear();
  state.m_invalidFiles.clear();
  if (state.m_invalidationFile.empty()) return;
  std::unique_ptr<QXFile> file =
      FileFinder::OpenFileCallback(state.m_invalidationFile.c_str(), QXFile::kRead, kInvalidationBuffer, QXArchiveManager::kAllTypes);
  if (!file || !file->IsGood()) return;
  char line[QXFile::kMaxPath + 1];
  for (;;) {
    const uint32_t consumed = file->ReadLine(line, sizeof(line), '\n');
    if (consumed == 0) break;
    std::string entry = Trim(line);
    if (entry.empty()) continue;
    // A '\' makes the entry a folder entry, and the text after its last '\' is ignored:
    // "textures\a.dds" lists the whole folder "textures". An entry without one, such as "a.dds",
    // lists that file name without tying it to a folder.
    if (entry.find('\\') != std::string::npos) {
      if (entry[0] == '\\') entry.erase(0, 1);
      QXArchiveHash folder;
      QXArchiveHash::FromPath(entry.c_str(), &folder, nullptr);
      state.m_invalidFolders.push_back(folder.GetValue());
    } else {
      QXArchiveHash hash;
      QXArchiveHash::FromPath(entry.c_str(), nullptr, &hash);
      state.m_invalidFiles.push_back(hash.GetValue());
    }
  }
  // IsFolderInvalidated and IsFileInvalidated use binary search, which needs sorted lists.
  std::sort(state.m_invalidFolders.begin(), state.m_invalidFolders.end());
  std::sort(state.m_invalidFiles.begin(), state.m_invalidFiles.end());
}

// Appends the archive of every plugin named in "Plugins.txt" that exists.
void AppendPluginArchives(ManagerState& state, std::string& list) {
  char name[64];
  std::snprintf(name, sizeof(name), "%sPlugins.txt", "");
  QXFile file(name, QXFile::kRead, kInvalidationBuffer, false);
  if (!file.IsGood()) return;
  char line[QXFile::kMaxPath + 1];
  for (;;) {
    const uint32_t consumed = file.ReadLine(line, sizeof(line), '\n');
    if (consumed == 0) break;
    std::string entry = Trim(line);
    if (entry.empty() || entry[0] == '#') continue;
    size_t extension = entry.find(".qdp");
    if (extension == std::string::npos) extension = entry.find(".qdm");
    if (extension == std::string::npos) continue;
    // Everything from the extension on is replaced: "Quest.qdp" becomes "Quest.qxa".
    entry = entry.substr(0, extension) + ".qxa";
    // A plugin without an archive is normal, so it is dropped here; left in the list, it would
    // make OpenArchives answer false.
    if (GetFileAttributesA((state.m_dataFolder + entry).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    // The 2 stands for the ", " separator. Stopping here keeps the list shorter than
    // kListBufferSize, and the remaining plugins are not added.
    if (list.size() + entry.size() + 2 >= QXArchiveManager::kListBufferSize) break;
    list += ", ";
    list += entry;
  }
}

// filter is a mask, and one shared bit is enough. The null check covers the empty last-answer slot
// before the first successful lookup.
bool HoldsType(Archive* archive, uint32_t filter) { return archive && (archive->GetFileFlags() & filter) != 0; }

// Strips one leading '\' and then "Data\" or "data\"; '/' counts as '\'.
std::string LookupPath(const char* path) {
  std::string text = path;
  std::replace(text.begin(), text.end(), '/', '\\');
  if (!text.empty() && text[0] == '\\') text.erase(0, 1);
  if (text.compare(0, 5, "Data\\") == 0 || text.compare(0, 5, "data\\") == 0) text.erase(0, 5);
  return text;
}

// The outputs are written only when both folder and file are found, so a miss leaves the caller's
// values alone. Either output may be null.
bool ArchiveHasFile(Archive* archive, const QXArchiveHash& folder, const QXArchiveHash& file, const char* path,
                    int32_t* folderIndex, int32_t* fileIndex) {
  int32_t foundFolder = -1;
  if (!archive->FindFolder(folder, &foundFolder, path)) return false;
  int32_t foundFile = -1;
  if (!archive->FindFileInFolder(foundFolder, file, &foundFile, path, false)) return false;
  if (folderIndex) *folderIndex = foundFolder;
  if (fileIndex) *fileIndex = foundFile;
  return true;
}

// The archive holding path, and where.
Archive* Find(const char* path, uint32_t filter, int32_t* folderIndex, int32_t* fileIndex) {
  ManagerState& state = State();
  if (!path || state.m_archives.IsEmpty()) return nullptr;
  const std::string lookup = LookupPath(path);
  // kAllTypes does not mean every archive: it is narrowed to the one type of the path, so "a.dds"
  // asks only archives that have bit 2 set.
  if (filter == QXArchiveManager::kAllTypes) filter = QXArchiveManager::GetFileType(lookup.c_str());
  QXArchiveHash folder;
  QXArchiveHash file;
  QXArchiveHash::FromPath(lookup.c_str(), &folder, &file);

  // The archive that answered last usually answers again. It wins only when
  // no archive before it in the list holds the file too, so the answer never
  // depends on earlier lookups.
  QXTSmartPointer<Archive> last;
  {
    std::lock_guard<std::mutex> guard(state.m_lastLock);
    last = state.m_lastAnswer;
  }
  const uint32_t count = state.m_archives.GetSize();
  // The value count means that the last answer cannot be used: it is empty, has the wrong type or
  // is no longer in the list.
  uint32_t lastIndex = count;
  if (HoldsType(last.Get(), filter)) {
    for (uint32_t index = 0; index < count; ++index) {
      if (state.m_archives[index].Get() == last.Get()) lastIndex = index;
    }
  }
  if (lastIndex < count && ArchiveHasFile(last.Get(), folder, file, lookup.c_str(), folderIndex, fileIndex)) {
    bool earlier = false;
    for (uint32_t index = 0; index < lastIndex && !earlier; ++index) {
      Archive* archive = state.m_archives[index].Get();
      // Null outputs keep the indices already found in the last archive intact, since those are
      // returned when no earlier archive has the file.
      earlier = HoldsType(archive, filter) && ArchiveHasFile(archive, folder, file, lookup.c_str(), nullptr, nullptr);
    }
    if (!earlier) return last.Get();
  }
  for (uint32_t index = 0; index < count; ++index) {
    Archive* archive = state.m_archives[index].Get();
    // Skipping lastIndex loses nothing: that archive either lacks the file or is beaten by an
    // earlier one. With archives A, B, C, last answer C and a file in A and C, this loop stops at
    // A and overwrites the indices taken from C.
    if (index == lastIndex || !HoldsType(archive, filter)) continue;
    if (!ArchiveHasFile(archive, folder, file, lookup.c_str(), folderIndex, fileIndex)) continue;
    std::lock_guard<std::mutex> guard(state.m_lastLock);
    state.m_lastAnswer = archive;
    return archive;
  }
  return nullptr;
}

}  // namespace

void QXArchiveManager::SetArchiveOptions(bool useArchives, const char* dataFolder, const char* archiveList,
                                         uint32_t largestBuffer) {
  ManagerState& state = State();
  state.m_useArchives = useArchives;
  state.m_dataFolder = dataFolder ? dataFolder : "";
  // Later code appends file names directly to this text, so "Data" is stored as "Data\". An empty
  // folder stays empty, which leaves such names relative to the current directory.
  if (!state.m_dataFolder.empty() && state.m_dataFolder.back() != '\\' && state.m_dataFolder.back() != '/') {
    state.m_dataFolder += '\\';
  }
  state.m_archiveList = archiveList ? archiveList : "";
  state.m_largestBuffer = largestBuffer != 0 ? largestBuffer : 0x20000;
}

void QXArchiveManager::SetCheckRuntimeCollisions(bool check) { State().m_checkCollisions = check; }

void QXArchiveManager::SetNameRetention(int32_t directoryRule, int32_t fileNameRule, int32_t offsetRule) {
  ManagerState& state = State();
  state.m_directoryRule = directoryRule;
  state.m_fileNameRule = fileNameRule;
  state.m_offsetRule = offsetRule;
}

// Only stores the settings; the file itself is read by OpenArchives, so a name set after that has
// no effect until the next opening. A null name means no file is read.
void QXArchiveManager::SetInvalidation(bool on, const char* invalidationFile) {
  ManagerState& state = State();
  state.m_invalidation = on;
  state.m_invalidationFile = invalidationFile ? invalidationFile : "";
}

bool QXArchiveManager::UseArchives() { return State().m_useArchives; }
bool QXArchiveManager::IsInvalidationOn() { return State().m_invalidation; }
bool QXArchiveManager::CheckRuntimeCollisions() { return State().m_checkCollisions; }
// The pointer refers to the stored string and must not be kept across another SetArchiveOptions
// call.
const char* QXArchiveManager::GetDataFolder() { return State().m_dataFolder.c_str(); }
uint32_t QXArchiveManager::GetLargestBuffer() { return State().m_largestBuffer; }

bool QXArchiveManager::RetainNames(uint32_t flags) {
  const ManagerState& state = State();
  // Invalidation and collision checks each force names to be kept, whatever the three rules and
  // the archive's flags say.
  return state.m_invalidation || state.m_checkCollisions || (flags & Archive::kRetainNames) != 0 ||
         RuleHolds(state.m_directoryRule, flags, Archive::kRetainDirectoryNames) ||
         RuleHolds(state.m_fileNameRule, flags, Archive::kRetainFileNames) ||
         RuleHolds(state.m_offsetRule, flags, Archive::kRetainFileNameOffsets);
}

bool QXArchiveManager::IsFolderInvalidated(QXArchiveHash folder) {
  const std::vector<uint64_t>& list = State().m_invalidFolders;
  return std::binary_search(list.begin(), list.end(), folder.GetValue());
}

bool QXArchiveManager::IsFileInvalidated(QXArchiveHash file) {
  const std::vector<uint64_t>& list = State().m_invalidFiles;
  return std::binary_search(list.begin(), list.end(), file.GetValue());
}

uint32_t QXArchiveManager::GetFileType(const char* path) {
  // Fetched before the null test on purpose of order: a call with null still builds the table,
  // which OpenArchives relies on to build it up front.
  const std::vector<ExtensionType>& table = SortedExtensions();
  if (!path) return kTypeOther;
  const size_t length = std::strlen(path);
  // The last three characters, or the shorter extension after a dot.
  const char* extension = path + (length >= 3 ? length - 3 : 0);
  const char* dot = std::strrchr(extension, '.');
  if (dot) extension = dot + 1;
  const auto end = table.end();
  const auto found = std::lower_bound(table.begin(), end, extension, [](const ExtensionType& entry, const char* key) {
    return strcasecmp(entry.m_extension, key) < 0;
  });
  if (found != end && strcasecmp(found->m_extension, extension) == 0) return found->m_type;
  return kTypeOther;
}

uint32_t QXArchiveManager::GetTypeBufferSize(int typeIndex) {
  return typeIndex >= 0 && typeIndex < kTypeCount ? kTypeBufferSizes[typeIndex] : 10240;
}

bool QXArchiveManager::OpenArchives() {
  ManagerState& state = State();
  if (!state.m_useArchives) return true;
  MemoryContextTracker scope(8, false, __FILE__, __LINE__);
  // The invalidation file; 2. the extension table.
  ReadInvalidationFile(state);
  GetFileType(nullptr);
  // And 4. The configured list, then one archive per plugin.
  std::string list = state.m_archiveList.substr(0, kListBufferSize - 1);
  AppendPluginArchives(state, list);
  // Open each archive of the list.
  bool all = true;
  size_t start = 0;
  // The last name has no comma after it, so comma becomes the list size and start ends one past
  // it, which stops the loop. An empty configured list followed by plugins starts with ", ", and
  // the empty name before that comma is skipped.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = Trim(list.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    // A failure is remembered but does not stop the loop, so the other archives still open.
    if (!OpenArchive(name.c_str(), 0, false)) all = false;
  }
  // Type slots: the first archive holding each type.
  for (uint32_t index = 0; index < state.m_archives.GetSize(); ++index) {
    Archive* archive = state.m_archives[index].Get();
    for (int type = 0; type < kTypeCount; ++type) {
      // A filled slot is never replaced here, so list order decides. An archive with flags 0x3 can
      // take slots 0 and 1.
      if (!(archive->GetFileFlags() & (1u << type)) || state.m_typeArchives[type].Get()) continue;
      state.m_typeArchives[type] = archive;
      // The buffer is only ever raised: an archive serving slots 0 and 2 keeps at least 65536
      // bytes, although slot 2 asks for 10240.
      if (archive->GetBufferSize() < kTypeBufferSizes[type]) archive->SetBufferSize(kTypeBufferSizes[type]);
    }
  }
  return all;
}

// Appends to the end of the list, so the new archive has the lowest priority in Find. It does not
// fill type slots; OpenArchives does that after its own loop. The returned pointer is not owned by
// the caller and depends on the reference held by the list until CloseArchives.
Archive* QXArchiveManager::OpenArchive(const char* name, uint32_t types, bool overrides) {
  ManagerState& state = State();
  if (!state.m_useArchives || !name || !*name) return nullptr;
  FileFinder* finder = FileFinder::GetCurrent();
  char resolved[QXFile::kMaxPath] = "";
  if (!finder || finder->FindFile(name, resolved, FileFinder::kSkipArchives, kAllTypes) == FileFinder::kNotFound) {
    return nullptr;
  }
  QXTSmartPointer<Archive> archive(new Archive(resolved, kArchiveOpenBuffer, false, overrides));
  // On this return the smart pointer gives up the only reference taken here, and the list stays
  // unchanged.
  if (!archive->IsGood() || archive->IsInvalid()) return nullptr;
  state.m_archives.Add(archive);
  if (types != 0) archive->SetFileFlags(types);
  return archive.Get();
}

// An archive can be referenced from the last answer, several type slots and the list, so all of
// them must let go. Options are kept, which lets OpenArchives run again with the same settings.
void QXArchiveManager::CloseArchives() {
  ManagerState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.m_lastLock);
    state.m_lastAnswer.Release();
  }
  for (QXTSmartPointer<Archive>& slot : state.m_typeArchives) slot.Release();
  state.m_archives.Clear(true);
  state.m_invalidFolders.clear();
  state.m_invalidFiles.clear();
}

Archive* QXArchiveManager::FindInArchives(const char* path, uint32_t filter) {
  return Find(path, filter, nullptr, nullptr);
}

std::unique_ptr<QXFile> QXArchiveManager::OpenFile(const char* path, uint32_t bufferSize, uint32_t filter) {
  int32_t folderIndex = -1;
  int32_t fileIndex = -1;
  // The indices are positions inside the returned archive only, so they must be used with that
  // archive and no other.
  Archive* archive = Find(path, filter, &folderIndex, &fileIndex);
  if (!archive) return nullptr;
  return archive->OpenFileAt(folderIndex, fileIndex, bufferSize, path);
}

bool QXArchiveManager::FindFileInTypeArchive(int typeIndex, QXArchiveHash folder, QXArchiveHash file,
                                             const char* name, int32_t* folderIndex, int32_t* fileIndex) {
  if (typeIndex < 0 || typeIndex >= kTypeCount) return false;
  Archive* archive = State().m_typeArchives[typeIndex].Get();
  // Unlike Find, this neither strips "Data\" from name nor touches the last answer; the caller
  // must hash the path relative to the data folder itself.
  return archive && ArchiveHasFile(archive, folder, file, name, folderIndex, fileIndex);
}

// The indices must come from FindFileInTypeArchive with the same typeIndex, since each slot may
// hold a different archive.
std::unique_ptr<QXFile> QXArchiveManager::OpenFileInTypeArchive(int typeIndex, int32_t folderIndex, int32_t fileIndex,
                                                                 uint32_t bufferSize, const char* name) {
  if (typeIndex < 0 || typeIndex >= kTypeCount) return nullptr;
  Archive* archive = State().m_typeArchives[typeIndex].Get();
  return archive ? archive->OpenFileAt(folderIndex, fileIndex, bufferSize, name) : nullptr;
}

// types is used directly as a mask. There is no path to narrow kAllTypes by, so here it reaches
// archives with any of the low 16 flag bits set, unlike in Find.
void QXArchiveManager::OverrideFile(QXArchiveHash folder, QXArchiveHash file, uint32_t types) {
  ManagerState& state = State();
  for (uint32_t index = 0; index < state.m_archives.GetSize(); ++index) {
    Archive* archive = state.m_archives[index].Get();
    if (HoldsType(archive, types)) archive->OverrideFile(folder, file);
  }
}

uint32_t QXArchiveManager::GetArchiveCount() { return State().m_archives.GetSize(); }

Archive* QXArchiveManager::GetArchive(uint32_t index) {
  ManagerState& state = State();
  return index < state.m_archives.GetSize() ? state.m_archives[index].Get() : nullptr;
}

Archive* QXArchiveManager::GetTypeArchive(int typeIndex) {
  return typeIndex >= 0 && typeIndex < kTypeCount ? State().m_typeArchives[typeIndex].Get() : nullptr;
}
