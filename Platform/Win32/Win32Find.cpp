// Folder searches: FindFirstFileA, FindNextFileA, FindClose. A search reads
// the whole folder when it starts and hands out the matching entries sorted
// the way NTFS lists them (by capital letters), "." and ".." first.
#include "Platform/Win32/Win32File.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileObject.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Searches a folder for names that fit a pattern and hands the entries out one by one.
// FindFirstFileA reads the folder, filters it with Matches, sorts it with ListsBefore and keeps
// the names in a FindObject behind a handle; FindNextFileA moves that object on and FindClose
// drops it. Only the names are fixed at the start: Next queries the status when it hands out an
// entry.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows pattern matching: '*' any run of characters, '?' any one
// character, letters ignoring ASCII case.
bool Matches(const char* pattern, const char* name) {
  // Remembers the last star. On a mismatch the star takes one more character and matching resumes
  // behind it: for "*ab" and "aab" the first try fails at the second a, the next one succeeds.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && Upper(*pattern) == Upper(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
}

int Rank(const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; }

// Letters compare as capitals, so "_" sorts after them: "aZb" comes before "a_b". Names that
// differ only in case can share a Linux folder; the final byte comparison gives them a fixed
// order.
bool ListsBefore(const std::string& a, const std::string& b) {
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  size_t length = std::min(a.size(), b.size());
  for (size_t i = 0; i < length; ++i)
    if (Upper(a[i]) != Upper(b[i]))
      return static_cast<unsigned char>(Upper(a[i])) < static_cast<unsigned char>(Upper(b[i]));
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

class FindObject : public Win32Internal::KernelObject {
 public:
  FindObject(std::string folder, std::vector<std::string> names)
      : m_folder(std::move(folder)), m_names(std::move(names)) {}

  // Fills the data of the next entry that can still be looked at; false at the end.
  bool Next(WIN32_FIND_DATAA* data) {
    while (m_next < m_names.size()) {
      // The position moves on before the query, so a vanished entry is not tried again.
      const std::string& name = m_names[m_next++];
      std::string path = m_folder.empty() ? name : (m_folder.back() == '/' ? m_folder + name : m_folder + "/" + name);
      Win32Internal::FileStatus status;
      if (!Win32Internal::QueryPathStatus(path, &status)) continue;  // deleted since the search began
      memset(data, 0, sizeof(*data));
      data->dwFileAttributes = status.attributes;
      data->ftCreationTime = status.creationTime;
      data->ftLastAccessTime = status.lastAccessTime;
      data->ftLastWriteTime = status.lastWriteTime;
      data->nFileSizeHigh = static_cast<DWORD>(status.size >> 32);
      data->nFileSizeLow = static_cast<DWORD>(status.size);
      // The zeroed structure supplies the terminator; a longer name is cut to leave room for it.
      memcpy(data->cFileName, name.c_str(), std::min(name.size(), sizeof(data->cFileName) - 1));
      return true;
    }
    return false;
  }

 private:
  std::string m_folder;
  std::vector<std::string> m_names;
  size_t m_next = 0;
};

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !*lpFileName || !lpFindFileData) {
    SetLastError(lpFindFileData ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string converted = Win32ConvertPath(lpFileName);
  size_t slash = converted.rfind('/');
  std::string folderPart = slash == std::string::npos ? std::string() : converted.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? converted : converted.substr(slash + 1);
  // On Windows "*.*" also finds names without a dot, which Matches alone would refuse.
  if (pattern == "*.*") pattern = "*";
  // Only the folder is looked up on disk; the pattern names no entry.
  std::string folder = folderPart.empty() ? std::string() : Win32ResolvePath(folderPart.c_str());

  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32Internal::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir))
    if (Matches(pattern.c_str(), entry->d_name)) names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end(), ListsBefore);

  auto search = std::make_shared<FindObject>(folder, std::move(names));
  // The first entry is fetched before registering, so a search without a match never gets a
  // handle.
  if (!search->Next(lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return Win32Internal::RegisterObject(search);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  std::shared_ptr<FindObject> search = Win32Internal::LookupObjectAs<FindObject>(hFindFile);
  if (!search || !lpFindFileData) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!search->Next(lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  // The type is checked first, so a handle of another kind is refused instead of being closed.
  if (!Win32Internal::LookupObjectAs<FindObject>(hFindFile) || !Win32Internal::UnregisterObject(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
