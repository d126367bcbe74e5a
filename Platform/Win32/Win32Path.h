#pragma once
// The one place where a Windows-style path from the program or its data
// becomes a Linux path. Every file, find, profile and process function of our
// Win32 layer passes its paths through Win32ResolvePath; other code that opens
// files itself (fopen) must do the same.
//
// Mapping:
// - '\' and '/' are both separators; runs of separators count as one. A
//   trailing separator is kept.
// - A drive letter ("C:\Data", "c:/x") is dropped and the rest is taken from
//   the root "/" ("C:\Data" -> "/Data"). A drive-relative path ("C:Data") or a
//   bare "C:" is taken relative to the working folder, as on Windows.
// - "\\?\" long-path prefixes are dropped. A UNC path "\\server\share\x"
//   becomes "/server/share/x": a network share is expected to be mounted
//   under its server's name at the root.
// - ".\" and "..\" prefixes and every other relative path are relative to the
//   working folder; "." and ".." components are passed on unchanged.
// - Every component is then looked up on disk: an exact match wins, otherwise
//   the entry whose name equals it ignoring ASCII letter case (when several
//   do, the byte-wise smallest name). From the first component that matches
//   nothing, the remaining components keep their given spelling, so that a
//   file or folder can be created under that name.
// Case is folded for ASCII letters only; other UTF-8 bytes compare exactly.
// The listing of a folder read for a case-insensitive look-up is kept and
// used again until the folder's modification time changes. So is the
// resolved spelling of an absolute folder whose walk looked anything up
// ignoring case, until one of the folders a component was found in ignoring
// case changes; its files are then found without walking every component.

#include <string>

// The Linux path for a Windows-style path (see above). Null or "" gives "".
// Thread-safe; reads folders but never changes anything on disk.
std::string Win32ResolvePath(const char* path);

// The lexical part of the mapping only: separators, drive letters, UNC and
// long-path prefixes, no disk look-ups. "C:\A\b.txt" gives "/A/b.txt".
std::string Win32ConvertPath(const char* path);

namespace Win32Internal {

// Resolves every component but the last, which keeps its given spelling:
// for targets of renames whose letter case should change.
std::string ResolvePathExceptLast(const char* path);

// True when the two names are equal ignoring ASCII letter case.
bool EqualsIgnoringAsciiCase(const char* a, size_t aLength, const char* b, size_t bLength);
inline bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return EqualsIgnoringAsciiCase(a.data(), a.size(), b.data(), b.size());
}

// The folder part of a (converted) path without its trailing separator:
// "a/b/c" -> "a/b", "/c" -> "/", "c" -> ".".
std::string ParentFolder(const std::string& path);
// The last component: "a/b/c" -> "c", "a/b/" -> "b".
std::string LastComponent(const std::string& path);

// An absolute path: relative ones are prefixed with the working folder.
std::string MakeAbsolute(const std::string& path);

}  // namespace Win32Internal
