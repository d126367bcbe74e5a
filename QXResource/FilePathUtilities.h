#pragma once

// Small path utilities of the file finder: splitting and joining paths,
// splitting off extensions, normalising "." and ".." components and wildcard
// matching of file names. '\' and '/' both separate folders.

#include "QXCore/QXString.h"

#include <cstdint>
#include <string>

// Path-matching options (one process-wide byte, set before matching; matching
// on two threads with different options is not supported).
enum PathMatchOption : uint8_t {
  kPathMatchCaseSensitive = 0x1,
  kPathMatchKeepFolder = 0x2,     // keep drive and folder
  kPathMatchKeepExtension = 0x4,
  kPathMatchSkipBlanks = 0x8,     // skip leading blanks
};
void SetPathMatchOptions(uint8_t options);
uint8_t GetPathMatchOptions();

// Splits at the last separator: folder without it, file after it. Without a
// separator the folder is empty, the file is the whole path and the answer false.
bool SplitPathAndFileName(const char* path, QXString& folder, QXString& file);
// Splits at the last "." unless it is the first character; the extension
// keeps its ".". Otherwise stem = name, extension empty, answer false.
bool SplitFileNameAndExtension(const char* name, QXString& stem, QXString& extension);
// folder, a "\" when the folder is longer than one character and does not end
// in a separator, then name. Answers whether the result is not empty.
bool JoinPath(const char* folder, const char* name, QXString& out);
// Removes ".\" components and resolves "..\" against the copied text. A
// parent step with nothing before it fails with an empty result. A null path
// or one of 260 characters or more is reported and fails.
bool CollapseRelativePath(const char* path, QXString& out);
// Wildcard matching of the prepared name against the prepared pattern ('*',
// '?', sets in [], '\' escapes), under the options above.
bool WildcardMatch(const char* name, const char* pattern);
// Copies text into buffer (size bytes) as the options prepare names and
// patterns for matching, for a caller that matches many names against one
// pattern (WildcardMatchPrepared then takes both).
void PrepareForWildcardMatch(const char* text, char* buffer, uint32_t size);
// As WildcardMatch, preparing both texts in bufferSize-byte scrap buffers.
bool WildcardMatchScratch(const char* name, const char* pattern, uint32_t bufferSize);
// Wildcard matching of a name and a pattern that the caller has prepared
// itself: used as they stand, whole, under the case option only (the
// blank, folder and extension options are not applied). Null matches as "".
bool WildcardMatchPrepared(const char* name, const char* pattern);
// For a pattern "*text*" whose text holds no '*', '?', '[' or '\\', under
// options that prepare names by cutting them only (no blank, folder or
// extension option): stores text in literal (upper-folded unless matching is
// case-sensitive) and answers true. HoldsWildcardLiteral then gives what
// preparing the name and WildcardMatchPrepared give, without copying the name
// and with the pattern folded once.
bool GetWildcardLiteral(const char* pattern, std::string& literal);
// Whether the first limit bytes of name hold literal (made by GetWildcardLiteral).
bool HoldsWildcardLiteral(const char* name, size_t limit, const std::string& literal);
