#include "Platform/Win32/Win32Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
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
  std::unordered_map<std::string, std::string> m_names;  // folded name -> the byte-wise smallest entry name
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
    auto inserted = listing->m_names.emplace(FoldedName(entry->d_name, length), entry->d_name);
    if (!inserted.second && strcmp(entry->d_name, inserted.first->second.c_str()) < 0) {
      inserted.first->second = entry->d_name;
    }
  }
  closedir(dir);
  return true;
}

// Finds the entry of a folder whose name matches ignoring ASCII case.
bool FindEntryIgnoringCase(const std::string& folderName, const std::string& name, std::string* found) {
  const std::string folder = folderName.empty() ? "." : folderName;
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  const std::string folded = FoldedName(name.data(), name.size());
  FolderListingCache& cache = ListingCache();
  std::lock_guard<std::mutex> guard(cache.m_lock);
  auto cached = cache.m_folders.find(folder);
  if (cached == cache.m_folders.end() || !cached->second.m_trusted || cached->second.m_device != status.st_dev ||
      cached->second.m_inode != status.st_ino || cached->second.m_modified.tv_sec != status.st_mtim.tv_sec ||
      cached->second.m_modified.tv_nsec != status.st_mtim.tv_nsec) {
    if (cached == cache.m_folders.end()) {
      if (cache.m_folders.size() >= kMaximumCachedFolders) cache.m_folders.clear();
      cached = cache.m_folders.emplace(folder, FolderListing()).first;
    }
    FolderListing& listing = cached->second;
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
  }
  auto entry = cached->second.m_names.find(folded);
  if (entry == cached->second.m_names.end()) return false;
  *found = entry->second;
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
// keep their spelling.
std::string ResolveConverted(const std::string& converted, bool keepLast) {
  if (converted.empty()) return converted;
  if (!keepLast && LookupError(converted) == 0) return converted;  // exact match all the way

  bool absolute = converted[0] == '/';
  bool trailing = converted.size() > 1 && converted.back() == '/';
  std::vector<std::string> parts = SplitComponents(converted);
  std::string result = absolute ? "/" : "";
  bool missing = false;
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
      continue;
    }
    std::string match;
    if (error == ENOENT && FindEntryIgnoringCase(result, part, &match)) {
      result = Join(result, match);
    } else {
      missing = true;
      result = candidate;
    }
  }
  if (trailing && !result.empty() && result.back() != '/') result += '/';
  return result;
}

}  // namespace

std::string Win32ConvertPath(const char* path) {
  if (!path || !*path) return std::string();
  std::string s = path;
  for (char& c : s)
    if (c == '\\') c = '/';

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

  std::string collapsed;
  collapsed.reserve(s.size());
  for (char c : s) {
    if (c == '/' && !collapsed.empty() && collapsed.back() == '/') continue;
    collapsed += c;
  }
  return collapsed;
}

std::string Win32ResolvePath(const char* path) { return ResolveConverted(Win32ConvertPath(path), false); }

namespace Win32Internal {

std::string ResolvePathExceptLast(const char* path) { return ResolveConverted(Win32ConvertPath(path), true); }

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
