// INI profile functions over a cache of parsed files (see Win32Profile.h).
#include "Platform/Win32/Win32Profile.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32ProfileDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

using Win32Internal::ProfileDocument;

namespace {

// What identifies one version of a file on disk.
struct FileVersion {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;

  static FileVersion Of(const struct stat& status) {
    FileVersion version;
    version.device = status.st_dev;
    version.inode = status.st_ino;
    version.size = static_cast<uint64_t>(status.st_size);
    version.modifiedSeconds = status.st_mtim.tv_sec;
    version.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return version;
  }
  bool operator==(const FileVersion&) const = default;
};

struct CachedFile {
  FileVersion version;
  ProfileDocument document;
};

struct ProfileCache {
  std::mutex lock;
  std::unordered_map<std::string, CachedFile> files;
};

ProfileCache& Cache() {
  static ProfileCache* cache = new ProfileCache;  // outlives static destructors
  return *cache;
}

std::atomic<unsigned> g_temporaryCounter{0};

std::string Trim(const char* text) {
  std::string result = text ? text : "";
  size_t start = result.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  size_t end = result.find_last_not_of(" \t");
  return result.substr(start, end - start + 1);
}

std::string PathOf(LPCSTR fileName) {
  std::string path = Win32ResolvePath(fileName);
  return path.empty() ? path : Win32Internal::MakeAbsolute(path);
}

bool ReadAll(int fd, std::string* text) {
  char buffer[65536];
  for (;;) {
    ssize_t count = read(fd, buffer, sizeof(buffer));
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (count == 0) return true;
    text->append(buffer, static_cast<size_t>(count));
  }
}

// The cached document of a file, read again when the file changed; null
// (with errno) when the file cannot be read. Call with the cache locked.
CachedFile* Load(ProfileCache& cache, const std::string& path) {
  struct stat status;
  int error = 0;
  if (stat(path.c_str(), &status) != 0)
    error = errno;
  else if (S_ISDIR(status.st_mode))
    error = EISDIR;
  if (error != 0) {
    cache.files.erase(path);
    errno = error;
    return nullptr;
  }
  auto found = cache.files.find(path);
  if (found != cache.files.end() && found->second.version == FileVersion::Of(status)) return &found->second;

  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    cache.files.erase(path);
    return nullptr;
  }
  std::string text;
  bool read = fstat(fd, &status) == 0 && ReadAll(fd, &text);
  error = errno;
  close(fd);
  if (!read) {
    cache.files.erase(path);
    errno = error;
    return nullptr;
  }
  CachedFile& entry = cache.files[path];
  entry.version = FileVersion::Of(status);
  entry.document.Parse(text);
  return &entry;
}

bool WriteText(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(count);
  }
  return true;
}

// Writes the document to the file and makes it the cached one (moving it
// there); false with the error set. Call with the cache locked.
bool Save(ProfileCache& cache, const std::string& path, ProfileDocument& document) {
  std::string target = path;
  struct stat existing;
  bool exists = stat(path.c_str(), &existing) == 0;
  if (exists) {
    if (!(existing.st_mode & S_IWUSR)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    if (char* real = realpath(path.c_str(), nullptr)) {  // write through links to their file
      target = real;
      free(real);
    }
  }
  std::string text = document.Serialize();
  std::string folder = Win32Internal::ParentFolder(target);
  std::string temporary = folder + "/." + Win32Internal::LastComponent(target) + ".tmp" + std::to_string(getpid()) +
                          "-" + std::to_string(g_temporaryCounter.fetch_add(1));

  struct stat written;
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    if (exists) fchmod(fd, existing.st_mode & 07777);
    bool ok = WriteText(fd, text) && fstat(fd, &written) == 0;
    int error = errno;
    close(fd);
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
      if (ok) error = errno;
      unlink(temporary.c_str());
      Win32Internal::SetLastErrorFromErrnoForPath(error, target);
      return false;
    }
  } else if (exists && (errno == EACCES || errno == EPERM)) {
    // A folder we may not create files in: rewrite the file in place.
    fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0 && WriteText(fd, text) && fstat(fd, &written) == 0;
    int error = errno;
    if (fd >= 0) close(fd);
    if (!ok) {
      Win32Internal::SetLastErrorFromErrnoForPath(error, target);
      return false;
    }
  } else {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, target);
    return false;
  }
  CachedFile& entry = cache.files[path];
  entry.version = FileVersion::Of(written);
  if (&entry.document != &document) entry.document = std::move(document);
  return true;
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size) {
  size_t count = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<DWORD>(count);
}

DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  std::string all;
  for (const std::string& item : items) {
    all += item;
    all += '\0';
  }
  all += '\0';
  if (items.empty()) all += '\0';  // an empty list is two NULs
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  if (all.size() <= size) {
    memcpy(buffer, all.data(), all.size());
    return items.empty() ? 0 : static_cast<DWORD>(all.size() - 1);
  }
  memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

// The unquoted value of a key; false when missing.
bool LookUp(LPCSTR section, LPCSTR key, LPCSTR fileName, std::string* value) {
  if (!section || !key || !fileName) return false;
  ProfileCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  const CachedFile* file = Load(cache, PathOf(fileName));
  if (!file) return false;
  const std::string* found = file->document.FindValue(Trim(section), Trim(key));
  if (!found) return false;
  *value = Unquote(*found);
  return true;
}

// Applies an edit to a file's document and saves it when it changed. A
// missing file starts empty and is created only when the edit adds something.
template <class Edit>
BOOL EditFile(LPCSTR fileName, Edit edit) {
  std::string path = PathOf(fileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  ProfileCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  CachedFile* file = Load(cache, path);
  if (!file && errno != ENOENT) {
    Win32Internal::SetLastErrorFromErrnoForPath(errno, path);
    return FALSE;
  }
  // The cached document is edited in place; when the file cannot be
  // written it is dropped, so the next call reads the file again.
  ProfileDocument created;
  ProfileDocument& document = file ? file->document : created;
  if (!edit(document)) return TRUE;
  if (!Save(cache, path, document)) {
    cache.files.erase(path);
    return FALSE;
  }
  return TRUE;
}

std::string OneLine(const char* text) {
  std::string value = text;
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName || !lpKeyName) {
    std::vector<std::string> names;
    if (lpFileName) {
      ProfileCache& cache = Cache();
      std::lock_guard<std::mutex> guard(cache.lock);
      if (const CachedFile* file = Load(cache, PathOf(lpFileName)))
        names = lpAppName ? file->document.KeyNames(Trim(lpAppName)) : file->document.SectionNames();
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  std::string value;
  if (!LookUp(lpAppName, lpKeyName, lpFileName, &value)) {
    value = lpDefault ? lpDefault : "";
    size_t end = value.find_last_not_of(' ');
    value.resize(end == std::string::npos ? 0 : end + 1);
  }
  return CopyText(value, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  std::string value;
  if (!LookUp(lpAppName, lpKeyName, lpFileName, &value) || value.empty()) return static_cast<UINT>(nDefault);
  const char* p = value.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  UINT number = 0;
  while (*p >= '0' && *p <= '9') number = number * 10u + static_cast<UINT>(*p++ - '0');
  return negative ? 0u - number : number;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName && !lpKeyName && !lpString) return FALSE;
  if (!lpAppName || !lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string section = Trim(lpAppName);
  if (!lpKeyName)
    return EditFile(lpFileName, [&](ProfileDocument& document) { return document.DeleteSection(section); });
  std::string key = Trim(lpKeyName);
  if (!lpString)
    return EditFile(lpFileName, [&](ProfileDocument& document) { return document.DeleteKey(section, key); });
  std::string value = OneLine(lpString);
  return EditFile(lpFileName, [&](ProfileDocument& document) { return document.SetValue(section, key, value); });
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::vector<std::string> entries;
  if (lpAppName && lpFileName) {
    ProfileCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (const CachedFile* file = Load(cache, PathOf(lpFileName)))
      entries = file->document.SectionEntries(Trim(lpAppName));
  }
  return CopyList(entries, lpReturnedString, nSize);
}

BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || !lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string section = Trim(lpAppName);
  if (!lpString)
    return EditFile(lpFileName, [&](ProfileDocument& document) { return document.DeleteSection(section); });
  std::vector<std::string> entries;
  for (const char* entry = lpString; *entry; entry += strlen(entry) + 1) entries.push_back(OneLine(entry));
  return EditFile(lpFileName,
                  [&](ProfileDocument& document) { return document.ReplaceSection(section, entries); });
}
