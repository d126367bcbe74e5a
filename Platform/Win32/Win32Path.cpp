#include "Platform/Win32/Win32Path.h"

#include "Platform/Win32/Win32FileObject.h"

#include <dirent.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// 0 when the path names an entry (a dangling link counts), else the errno.
int LookupError(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? 0 : errno;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FoldedName(const char* name, size_t length) {
  std::string folded(name, length);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// Folder changes as the kernel reports them, so that a kept folder state is
// confirmed without a stat of its own. A watched folder's generation moves on
// with every change reported in it (an entry made, removed or renamed, its
// times or attributes set, the folder itself removed or moved, or events
// lost), and a state recorded at one generation holds while the generation
// has not moved. Only folders on local file systems whose path has no
// symbolic link are watched (changes made elsewhere to a network file system
// raise no event here; a link may be pointed elsewhere without one); any
// other folder, or one that cannot be watched, is confirmed by a stat.
// Queued events are read once per look-up (Drain).
class FolderWatch {
 public:
  static constexpr uint64_t kUnwatched = 0;
  static constexpr size_t kMaximumWatchedFolders = 1024;

  // The folder's generation, watching it first when it is not; kUnwatched
  // when it cannot be watched. The caller reads the folder after this.
  uint64_t Watch(const std::string& folder) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_descriptor == -1) m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0) {
      m_descriptor = -2;  // not again
      return kUnwatched;
    }
    auto found = m_folders.find(folder);
    if (found != m_folders.end()) return found->second.m_generation;
    if (m_folders.size() >= kMaximumWatchedFolders || !Watchable(folder)) return kUnwatched;
    const int watch = inotify_add_watch(m_descriptor, folder.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (watch < 0) return kUnwatched;
    // A folder reached by two paths shares the kernel's watch: the newer path takes it.
    auto previous = m_paths.find(watch);
    if (previous != m_paths.end()) m_folders.erase(previous->second);
    m_paths[watch] = folder;
    const uint64_t generation = m_next++;
    m_folders[folder] = Watched{watch, generation};
    return generation;
  }

  // Whether the folder, watched at generation, has not changed since the last Drain.
  bool Unchanged(const std::string& folder, uint64_t generation) {
    if (generation == kUnwatched) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_folders.find(folder);
    return found != m_folders.end() && found->second.m_generation == generation;
  }

  // Moves on the generation of every folder the queued events name.
  void Drain() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_descriptor < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(m_descriptor, buffer, sizeof(buffer));
      if (got <= 0) return;
      for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
          for (auto& entry : m_folders) entry.second.m_generation = m_next++;
          continue;
        }
        auto path = m_paths.find(event->wd);
        if (path == m_paths.end()) continue;
        if ((event->mask & IN_IGNORED) != 0) {
          m_folders.erase(path->second);
          m_paths.erase(path);
          continue;
        }
        auto folder = m_folders.find(path->second);
        if (folder != m_folders.end()) folder->second.m_generation = m_next++;
      }
    }
  }

 private:
  struct Watched {
    int m_watch = -1;
    uint64_t m_generation = kUnwatched;
  };

  static bool Watchable(const std::string& folder) {
    struct statfs system;
    if (statfs(folder.c_str(), &system) != 0) return false;
    switch (static_cast<unsigned long>(system.f_type)) {
      case 0xEF53:      // ext2, ext3, ext4
      case 0x58465342:  // xfs
      case 0x9123683E:  // btrfs
      case 0x01021994:  // tmpfs
      case 0x794C7630:  // overlayfs
      case 0xF2F52010:  // f2fs
      case 0x2FC12FC1:  // zfs
        break;
      default:
        return false;
    }
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr) return false;
    const bool direct = folder == real;
    free(real);
    return direct;
  }

  std::mutex m_lock;
  int m_descriptor = -1;  // -2: watching is not possible
  uint64_t m_next = 1;
  std::unordered_map<std::string, Watched> m_folders;
  std::unordered_map<int, std::string> m_paths;
};

FolderWatch& Watches() {
  static FolderWatch* watches = new FolderWatch;  // outlives static destructors
  return *watches;
}

// The listings of folders in which a name was looked up ignoring case, so
// that each miss does not read the whole folder again. A listing is used
// again while the folder is the same one with the same modification time,
// and only when that time lies clearly before the moment the listing was
// read (a change within the same clock tick would not move it).
struct FolderListing {
  dev_t m_device = 0;
  ino_t m_inode = 0;
  timespec m_modified = {};
  bool m_trusted = false;
  uint64_t m_generation = FolderWatch::kUnwatched;  // the folder's watch when the listing was read
  struct Spelling {
    std::string m_name;      // the byte-wise smallest entry name of the folded name
    bool m_several = false;  // more than one entry folds to it
  };
  std::unordered_map<std::string, Spelling> m_names;  // folded name -> its spellings
};

struct FolderListingCache {
  std::mutex m_lock;
  std::unordered_map<std::string, FolderListing> m_folders;
};

FolderListingCache& ListingCache() {
  static FolderListingCache* cache = new FolderListingCache;  // outlives static destructors
  return *cache;
}

constexpr size_t kMaximumCachedFolders = 512;
constexpr int64_t kTrustedAgeNanoseconds = 50'000'000;

bool ReadListing(const std::string& folder, FolderListing* listing) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  listing->m_names.clear();
  while (dirent* entry = readdir(dir)) {
    const size_t length = strlen(entry->d_name);
    auto inserted = listing->m_names.emplace(FoldedName(entry->d_name, length), FolderListing::Spelling{entry->d_name});
    if (inserted.second) continue;
    FolderListing::Spelling& spelling = inserted.first->second;
    spelling.m_several = true;
    if (strcmp(entry->d_name, spelling.m_name.c_str()) < 0) spelling.m_name = entry->d_name;
  }
  closedir(dir);
  return true;
}

// A folder as a case-insensitive look-up saw it: while it is the same folder
// with the same modification time, every name in it maps as it did then.
struct FolderStamp {
  std::string m_folder;
  dev_t m_device = 0;
  ino_t m_inode = 0;
  timespec m_modified = {};
  bool m_trusted = false;  // the time lay clearly in the past when the listing was read
  uint64_t m_generation = FolderWatch::kUnwatched;  // the folder's watch then
};

bool SameFolderState(const struct stat& status, dev_t device, ino_t inode, const timespec& modified) {
  return status.st_dev == device && status.st_ino == inode && status.st_mtim.tv_sec == modified.tv_sec &&
         status.st_mtim.tv_nsec == modified.tv_nsec;
}

// What a folder's listing says of a name spelled exactly as given.
enum class ExactSpelling { kUnknown, kPresent, kAbsent };

// Finds the entry of a folder whose name matches ignoring ASCII case. stamp
// (optional) receives the state of the folder the answer came from;
// folderExists (optional) tells whether the folder was there at all; exact
// (optional) whether the listing shows the name spelled as given (unknown
// when several entries fold to it and the smallest is another).
// keptListingOnly: answer only from a kept listing that still holds; false
// (exact unknown) where the folder would have to be read.
// drained: the folder watch's events were read for this look-up already.
bool FindEntryIgnoringCase(const std::string& folderName, const std::string& name, std::string* found,
                           FolderStamp* stamp = nullptr, bool* folderExists = nullptr,
                           ExactSpelling* exact = nullptr, bool keptListingOnly = false, bool drained = false) {
  if (exact) *exact = ExactSpelling::kUnknown;
  const std::string folder = folderName.empty() ? "." : folderName;
  if (folderExists) *folderExists = false;
  FolderWatch& watches = Watches();
  if (!drained) watches.Drain();
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  const std::string folded = FoldedName(name.data(), name.size());
  FolderListingCache& cache = ListingCache();
  std::lock_guard<std::mutex> guard(cache.m_lock);
  auto cached = cache.m_folders.find(folder);
  // A kept listing holds while the folder is the same one (its stat) in
  // which nothing changed: for a watched folder, no change reported by the
  // kernel (whatever its times say); for another, the same times.
  const bool watched = cached != cache.m_folders.end() && cached->second.m_generation != FolderWatch::kUnwatched;
  const bool watchedUnchanged = watched && cached->second.m_trusted && status.st_dev == cached->second.m_device &&
                                status.st_ino == cached->second.m_inode &&
                                watches.Unchanged(folder, cached->second.m_generation);
  if (folderExists) *folderExists = true;
  if (!watchedUnchanged &&
      (cached == cache.m_folders.end() || watched || !cached->second.m_trusted ||
       !SameFolderState(status, cached->second.m_device, cached->second.m_inode, cached->second.m_modified))) {
    if (keptListingOnly) return false;
    if (cached == cache.m_folders.end()) {
      if (cache.m_folders.size() >= kMaximumCachedFolders) cache.m_folders.clear();
      cached = cache.m_folders.emplace(folder, FolderListing()).first;
    }
    FolderListing& listing = cached->second;
    // Watched before it is read, so that no change after the reading goes unseen.
    listing.m_generation = watches.Watch(folder);
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (!ReadListing(folder, &listing)) {
      cache.m_folders.erase(cached);
      return false;
    }
    listing.m_device = status.st_dev;
    listing.m_inode = status.st_ino;
    listing.m_modified = status.st_mtim;
    const int64_t age = (int64_t(now.tv_sec) - int64_t(status.st_mtim.tv_sec)) * 1'000'000'000 +
                        (int64_t(now.tv_nsec) - int64_t(status.st_mtim.tv_nsec));
    listing.m_trusted = age > kTrustedAgeNanoseconds;
  } else if (!watchedUnchanged) {
    // A listing confirmed by its stat: watched from now on, if it can be,
    // with a stat after the watch showing that it still holds.
    const uint64_t generation = watches.Watch(folder);
    struct stat again;
    if (generation != FolderWatch::kUnwatched && stat(folder.c_str(), &again) == 0 &&
        SameFolderState(again, cached->second.m_device, cached->second.m_inode, cached->second.m_modified))
      cached->second.m_generation = generation;
  }
  if (stamp) {
    stamp->m_folder = folder;
    stamp->m_device = status.st_dev;
    stamp->m_inode = status.st_ino;
    stamp->m_modified = status.st_mtim;
    stamp->m_trusted = cached->second.m_trusted;
    stamp->m_generation = cached->second.m_generation;
  }
  auto entry = cached->second.m_names.find(folded);
  if (entry == cached->second.m_names.end()) {
    if (exact) *exact = ExactSpelling::kAbsent;
    return false;
  }
  const FolderListing::Spelling& spelling = entry->second;
  if (exact) {
    if (spelling.m_name == name) *exact = ExactSpelling::kPresent;
    else if (!spelling.m_several) *exact = ExactSpelling::kAbsent;
  }
  *found = spelling.m_name;
  return true;
}

// The resolved spelling of absolute folders whose path needed a look-up
// ignoring case, so that the files of such a folder do not each walk it
// component by component again. An entry holds while the folder of every
// component that was found ignoring case is unchanged (that keeps the choice
// among the spellings, and an exact spelling appearing later still wins); the
// components that matched exactly are checked by the look-up of the file
// itself, which only succeeds when they are all still there.
struct ResolvedFolder {
  std::string m_resolved;
  std::vector<FolderStamp> m_stamps;
};

struct ResolvedFolderCache {
  std::mutex m_lock;
  std::unordered_map<std::string, ResolvedFolder> m_folders;  // converted folder path -> its resolution
};

ResolvedFolderCache& FolderCache() {
  static ResolvedFolderCache* cache = new ResolvedFolderCache;  // outlives static destructors
  return *cache;
}

// The folder part of an absolute converted path without "." or ".." and
// without a trailing separator; false for any other path.
bool SplitCacheablePath(const std::string& converted, std::string* folder, std::string* last) {
  if (converted.size() < 2 || converted[0] != '/' || converted.back() == '/') return false;
  const size_t slash = converted.rfind('/');
  if (slash == 0) return false;
  for (size_t start = 1; start <= slash;) {
    const size_t end = converted.find('/', start);
    const size_t length = end - start;
    if ((length == 1 && converted[start] == '.') || (length == 2 && converted.compare(start, 2, "..") == 0))
      return false;
    start = end + 1;
  }
  *last = converted.substr(slash + 1);
  if (*last == "." || *last == "..") return false;
  *folder = converted.substr(0, slash);
  return true;
}

void RememberResolvedFolder(const std::string& folder, const std::string& resolved, std::vector<FolderStamp> stamps) {
  for (const FolderStamp& stamp : stamps)
    if (!stamp.m_trusted) return;
  ResolvedFolderCache& cache = FolderCache();
  std::lock_guard<std::mutex> guard(cache.m_lock);
  if (cache.m_folders.size() >= kMaximumCachedFolders) cache.m_folders.clear();
  cache.m_folders[folder] = ResolvedFolder{resolved, std::move(stamps)};
}

void ForgetResolvedFolder(const std::string& folder) {
  ResolvedFolderCache& cache = FolderCache();
  std::lock_guard<std::mutex> guard(cache.m_lock);
  cache.m_folders.erase(folder);
}

// The walk's answer for a path whose folder was resolved before and has not
// changed since; false when the walk must be done. provenMisspelled: answer
// only where a component was found ignoring case, so that the unchanged
// folders prove the path as spelled names nothing (its own look-up can be
// skipped).
bool ResolveThroughFolderCache(const std::string& converted, bool keepLast, std::string* out,
                               bool provenMisspelled = false) {
  std::string folder;
  std::string last;
  if (!SplitCacheablePath(converted, &folder, &last)) return false;
  ResolvedFolder entry;
  {
    ResolvedFolderCache& cache = FolderCache();
    std::lock_guard<std::mutex> guard(cache.m_lock);
    auto found = cache.m_folders.find(folder);
    if (found == cache.m_folders.end()) return false;
    if (provenMisspelled && found->second.m_stamps.empty()) return false;
    entry = found->second;
  }
  // One reading of the watch's events serves this look-up's folders. A
  // watched folder in which nothing changed needs no stat of its own where
  // the file's folder below it is stat'ed (its listing, below): while that
  // is the same folder at the same path, so are the folders above it.
  FolderWatch& watches = Watches();
  watches.Drain();
  for (const FolderStamp& stamp : entry.m_stamps) {
    if (!keepLast && watches.Unchanged(stamp.m_folder, stamp.m_generation)) continue;
    struct stat status;
    if (stamp.m_generation != FolderWatch::kUnwatched || stat(stamp.m_folder.c_str(), &status) != 0 ||
        !SameFolderState(status, stamp.m_device, stamp.m_inode, stamp.m_modified)) {
      ForgetResolvedFolder(folder);
      return false;
    }
  }
  const std::string candidate = Join(entry.m_resolved, last);
  if (keepLast) {
    if (LookupError(entry.m_resolved) != 0) return false;
    *out = candidate;
    return true;
  }
  // The folder's listing (read again when the folder changed) tells whether
  // the file is spelled as given; else it is found ignoring case, as the walk
  // would, provided the folder is still there.
  // (A folder whose listing is not kept is not read for a file that may well
  // be spelled right: that is looked up first, as the walk does.)
  std::string match;
  bool folderExists = false;
  ExactSpelling exact = ExactSpelling::kUnknown;
  bool matched = FindEntryIgnoringCase(entry.m_resolved, last, &match, nullptr, &folderExists, &exact, true, true);
  if (!folderExists) return false;
  if (exact == ExactSpelling::kUnknown) {
    const int error = LookupError(candidate);
    if (error == 0) {
      *out = candidate;
      return true;
    }
    if (error != ENOENT) return false;
    matched = FindEntryIgnoringCase(entry.m_resolved, last, &match, nullptr, &folderExists);
    if (!folderExists) return false;
  }
  *out = exact == ExactSpelling::kPresent || !matched ? candidate : Join(entry.m_resolved, match);
  return true;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Resolves the components of a converted path; the last `keepLast` of them
// keep their spelling. spellingMissing: the caller has just found that the
// path as spelled names nothing.
std::string ResolveConverted(const std::string& converted, bool keepLast, bool spellingMissing = false) {
  if (converted.empty()) return converted;
  if (!keepLast && !spellingMissing && LookupError(converted) == 0) return converted;  // exact match all the way
  std::string cached;
  if (ResolveThroughFolderCache(converted, keepLast, &cached)) return cached;

  bool absolute = converted[0] == '/';
  bool trailing = converted.size() > 1 && converted.back() == '/';
  std::vector<std::string> parts = SplitComponents(converted);
  std::string result = absolute ? "/" : "";
  bool missing = false;
  std::vector<FolderStamp> stamps;  // folders of the folder components found ignoring case
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool isLast = i + 1 == parts.size();
    if (missing || part == "." || part == ".." || (keepLast && isLast)) {
      result = Join(result, part);
      continue;
    }
    std::string candidate = Join(result, part);
    int error = LookupError(candidate);
    if (error == 0) {
      result = candidate;
    } else {
      std::string match;
      FolderStamp stamp;
      if (error == ENOENT && FindEntryIgnoringCase(result, part, &match, &stamp)) {
        result = Join(result, match);
        if (!isLast) stamps.push_back(std::move(stamp));
      } else {
        missing = true;
        result = candidate;
      }
    }
    // The folder is resolved (the file itself did not match as spelled, or
    // the walk would not have been needed): remembered for its other files.
    if (i + 2 == parts.size() && !missing) {
      std::string folder;
      std::string last;
      if (SplitCacheablePath(converted, &folder, &last)) RememberResolvedFolder(folder, result, stamps);
    }
  }
  if (trailing && !result.empty() && result.back() != '/') result += '/';
  return result;
}

}  // namespace

std::string Win32ConvertPath(const char* path) {
  if (!path || !*path) return std::string();
  // One pass turns '\\' into '/' and notes whether separators come doubled.
  std::string s = path;
  bool doubled = false;
  char previous = '\0';
  for (char& c : s) {
    if (c == '\\') c = '/';
    doubled |= c == '/' && previous == '/';
    previous = c;
  }

  if (s.compare(0, 4, "//?/") == 0) {
    s.erase(0, 4);
    if (Win32Internal::EqualsIgnoringAsciiCase(s.substr(0, 4), "UNC/")) s = "//" + s.substr(4);
  }
  if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
    s.erase(0, 1);  // UNC: "//server/share" -> "/server/share"
  } else if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
    s.erase(0, 2);
    if (s.empty()) s = ".";
  }

  // Runs of separators become one, in place (every file call converts a path,
  // and most have no such run: those are left as they are).
  if (!doubled) return s;
  size_t kept = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '/' && kept > 0 && s[kept - 1] == '/') continue;
    s[kept++] = s[i];
  }
  s.resize(kept);
  return s;
}

std::string Win32ResolvePath(const char* path) { return ResolveConverted(Win32ConvertPath(path), false); }

namespace Win32Internal {

std::string ResolvePathExceptLast(const char* path) { return ResolveConverted(Win32ConvertPath(path), true); }

std::string ResolveConvertedMissing(const std::string& converted) { return ResolveConverted(converted, false, true); }

bool ResolveProvenMisspelled(const std::string& converted, std::string* resolved) {
  return ResolveThroughFolderCache(converted, false, resolved, true);
}

bool EqualsIgnoringAsciiCase(const char* a, size_t aLength, const char* b, size_t bLength) {
  if (aLength != bLength) return false;
  for (size_t i = 0; i < aLength; ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string ParentFolder(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  if (end == 0) return ".";
  size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  if (end == 0) return std::string();
  size_t slash = path.rfind('/', end - 1);
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(start, end - start);
}

std::string MakeAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return path;
    buffer.resize(buffer.size() * 2);
  }
  std::string folder = buffer.data();
  if (path.empty() || path == ".") return folder;
  if (path.compare(0, 2, "./") == 0) return Join(folder, path.substr(2));
  return Join(folder, path);
}

}  // namespace Win32Internal
