// The shell's path helpers and ShellExecuteExA.
#include "Platform/Win32/Win32Shell.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const char* path) {
  const char c = path[0];
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && path[1] == ':';
}

}  // namespace

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOA)) return FALSE;
  info->hProcess = nullptr;
  // A process handle is asked for with SEE_MASK_NOCLOSEPROCESS.
  HANDLE* process = (info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0 ? &info->hProcess : nullptr;
  info->hInstApp = Win32ShellExecute(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                                     info->nShow, process);
  return reinterpret_cast<intptr_t>(info->hInstApp) > 32 ? TRUE : FALSE;
}

BOOL PathIsRelativeA(LPCSTR path) {
  if (path == nullptr || path[0] == '\0') return TRUE;
  return IsSeparator(path[0]) || HasDrive(path) ? FALSE : TRUE;
}

BOOL PathAppendA(LPSTR path, LPCSTR more) {
  if (path == nullptr || more == nullptr) return FALSE;
  std::string result = path;
  while (IsSeparator(*more)) ++more;
  if (!result.empty() && !IsSeparator(result.back()) && *more != '\0') result += '\\';
  result += more;
  if (result.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return TRUE;
}

BOOL PathCanonicalizeA(LPSTR destination, LPCSTR source) {
  if (destination == nullptr) return FALSE;
  destination[0] = '\0';
  if (source == nullptr) return FALSE;
  // The root ("X:\", "\" or "\\" of a share) stays; the components after it are folded.
  std::string root;
  const char* rest = source;
  if (HasDrive(rest)) {
    root.assign(rest, 2);
    rest += 2;
  }
  while (IsSeparator(*rest)) {
    root += '\\';
    ++rest;
  }
  std::vector<std::string> parts;
  std::string part;
  const bool trailing = *rest != '\0' && IsSeparator(rest[std::strlen(rest) - 1]);
  for (const char* c = rest;; ++c) {
    if (*c == '\0' || IsSeparator(*c)) {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (*c == '\0') break;
    } else {
      part += *c;
    }
  }
  std::string result = root;
  for (size_t i = 0; i < parts.size(); ++i) result += (i == 0 ? "" : "\\") + parts[i];
  if (trailing && !parts.empty()) result += '\\';
  if (result.empty()) result = "\\";
  if (result.size() >= MAX_PATH) return FALSE;
  std::memcpy(destination, result.c_str(), result.size() + 1);
  return TRUE;
}
