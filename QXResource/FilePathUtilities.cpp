/*
 * Splits, joins and collapses paths, and matches names against wildcard patterns. The matchers
 * share one set of option bits that decides what survives preparation and whether case counts.
 * WildcardMatch prepares both texts and runs Match; a caller with many names can prepare texts
 * itself and use WildcardMatchPrepared, or reduce a simple pattern to a substring search with
 * GetWildcardLiteral and HoldsWildcardLiteral. The options must not change between such steps,
 * because each one reads them afresh.
 */
#include "QXResource/FilePathUtilities.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kFile = "FilePathUtilities";
constexpr uint32_t kMaxPath = 260;

uint8_t s_matchOptions = 0;

bool IsSeparator(char character) { return character == '\\' || character == '/'; }

// Copies text into buffer (size bytes) as the options prepare it.
void PrepareForMatching(const char* text, char* buffer, uint32_t size) {
  // With no bytes at all there is no place even for the closing zero.
  if (size == 0) return;
  buffer[0] = '\0';
  if (!text) return;
  const uint8_t options = s_matchOptions;
  if (options & kPathMatchSkipBlanks) {
    while (*text == ' ' || *text == '\t') ++text;
  }
  if (!(options & (kPathMatchKeepFolder | kPathMatchKeepExtension))) {
    // The text as it stands, cut to the buffer: no copy of its own.
    size_t count = 0;
    while (count < size - 1 && text[count] != '\0') ++count;
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
    return;
  }
  // At least one keep bit is set from here on, and a part whose bit is clear is dropped. "a\b.c"
  // becomes "b.c" with only the extension kept and "a\b" with only the folder kept.
  std::string prepared;
  const size_t length = std::strlen(text);
  size_t fileStart = 0;
  for (size_t index = 0; index < length; ++index) {
    // A colon counts only as the second character, so in "C:a.b" the file name starts at index 2.
    if (IsSeparator(text[index]) || (index == 1 && text[index] == ':')) fileStart = index + 1;
  }
  // Searching from the file name on keeps a dot in a folder name from passing for the extension.
  const char* dot = std::strrchr(text + fileStart, '.');
  const size_t nameEnd = dot ? size_t(dot - text) : length;
  if (options & kPathMatchKeepFolder) prepared.assign(text, fileStart);
  prepared.append(text + fileStart, nameEnd - fileStart);
  if (options & kPathMatchKeepExtension) prepared.append(text + nameEnd);
  const size_t count = prepared.size() < size - 1 ? prepared.size() : size - 1;
  std::memcpy(buffer, prepared.data(), count);
  buffer[count] = '\0';
}

// ASCII case folding, as toupper does in the C locale, without a call per character.
char FoldedUpper(char character) {
  return character >= 'a' && character <= 'z' ? char(character - 'a' + 'A') : character;
}

bool SameCharacter(char a, char b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  return FoldedUpper(a) == FoldedUpper(b);
}

// Matches one character against the set starting after '['; *end receives
// the position after ']'. False (and *end null) for a set without ']'.
bool MatchSet(const char* set, char character, bool caseSensitive, const char** end) {
  *end = nullptr;
  bool negate = false;
  if (*set == '^') {
    negate = true;
    ++set;
  }
  // Comparing as unsigned bytes keeps ranges in order above 0x7F. Bounds and character are folded
  // alike, so without case sensitivity 'c' lies in "[A-F]".
  const auto fold = [caseSensitive](char c) { return caseSensitive ? uint8_t(c) : uint8_t(FoldedUpper(c)); };
  const uint8_t wanted = fold(character);
  bool found = false;
  // The scan goes on after a hit, because it has to reach the ']' to report where the pattern
  // continues. A ']' right at the start closes an empty set, which matches nothing, or any
  // character when negated.
  while (*set && *set != ']') {
    char low = *set++;
    // A backslash takes the next character literally, which is how ']' or '-' gets into a set.
    if (low == '\\') {
      if (!*set) return false;
      low = *set++;
    }
    char high = low;
    // A '-' just before the ']' is an ordinary member: "[a-]" matches 'a' or '-'.
    if (*set == '-' && set[1] && set[1] != ']') {
      ++set;
      high = *set++;
      if (high == '\\') {
        if (!*set) return false;
        high = *set++;
      }
    }
    // A reversed range such as "[z-a]" contains nothing.
    if (wanted >= fold(low) && wanted <= fold(high)) found = true;
  }
  if (*set != ']') return false;
  *end = set + 1;
  return found != negate;
}

// Walks both texts without recursion and, on a mismatch, returns to the latest '*' only. For "aab"
// against "*ab" the star first takes nothing, 'b' fails on the second 'a', the star then takes one
// character and "ab" fits. Earlier stars need no retry, because the latest one can take up
// whatever they would have.
bool Match(const char* name, const char* pattern, bool caseSensitive) {
  const char* starPattern = nullptr;  // after the last '*'
  const char* starName = nullptr;
  for (;;) {
    bool advanced = false;
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      if (!*pattern) return true;  // a final '*' takes the rest at once
      starPattern = pattern;
      starName = name;
      continue;
    }
    if (*name) {
      if (*pattern == '?') {
        ++pattern;
        ++name;
        advanced = true;
      } else if (*pattern == '[') {
        const char* end = nullptr;
        if (MatchSet(pattern + 1, *name, caseSensitive, &end)) {
          pattern = end;
          ++name;
          advanced = true;
        } else if (!end) {
          return false;  // a set without its closing bracket never matches
        }
      } else if (*pattern) {
        const char* literal = pattern;
        // A backslash makes the next pattern character literal, so "\*" matches a star and a path
        // separator must be written as "\\". A single backslash at the very end stands for itself.
        if (*literal == '\\' && literal[1]) ++literal;
        if (SameCharacter(*literal, *name, caseSensitive)) {
          pattern = literal + 1;
          ++name;
          advanced = true;
        }
      }
    } else if (!*pattern) {
      return true;
    }
    if (advanced) continue;
    // Mismatch: let the last '*' take one more character.
    if (!starPattern || !*starName) return false;
    // starName only moves forward and the test above stops at the end of the name, so the retries
    // come to an end.
    ++starName;
    name = starName;
    pattern = starPattern;
  }
}

}  // namespace

void SetPathMatchOptions(uint8_t options) { s_matchOptions = options; }
uint8_t GetPathMatchOptions() { return s_matchOptions; }

bool SplitPathAndFileName(const char* path, QXString& folder, QXString& file) {
  if (!path) path = "";
  const char* backslash = std::strrchr(path, '\\');
  const char* slash = std::strrchr(path, '/');
  const char* separator = backslash > slash ? backslash : slash;
  if (!separator) {
    folder = "";
    file = path;
    return false;
  }
  // path must not point into folder's own text: folder is rewritten while the file part still has
  // to be read from path.
  folder.Set("", 0);
  std::string head(path, size_t(separator - path));
  folder = head.c_str();
  // The separator goes to neither part: "a\b.c" gives "a" and "b.c", while "a\" gives "a" and an
  // empty file name, still with true.
  file = separator + 1;
  return true;
}

bool SplitFileNameAndExtension(const char* name, QXString& stem, QXString& extension) {
  if (!name) name = "";
  const char* dot = std::strrchr(name, '.');
  // A name whose only dot comes first, such as ".cfg", is all stem.
  if (!dot || dot == name) {
    stem = name;
    extension = "";
    return false;
  }
  std::string head(name, size_t(dot - name));
  stem = head.c_str();
  // The extension keeps its dot: "a.b.c" gives "a.b" and ".c". Pass a name without folders, since
  // a dot in a folder name would be taken for the extension.
  extension = dot;
  return true;
}

bool JoinPath(const char* folder, const char* name, QXString& out) {
  std::string joined = folder ? folder : "";
  if (joined.size() > 1 && !IsSeparator(joined.back())) joined += '\\';
  if (name) joined += name;
  out = joined.c_str();
  // False only when folder and name are both null or empty.
  return !joined.empty();
}

bool CollapseRelativePath(const char* path, QXString& out) {
  if (!path || std::strlen(path) >= kMaxPath) {
    ReportAssertionFailure(kFile, __LINE__, "Invalid input string or insufficient space to store result.");
    out = "";
    return false;
  }
  std::string copied;
  for (const char* scan = path; *scan;) {
    // Dots count only at the start of a component, so the ones in "a..\b" are copied as part of
    // the name.
    const bool componentStart = scan == path || IsSeparator(scan[-1]);
    if (componentStart && scan[0] == '.' && IsSeparator(scan[1])) {
      scan += 2;
      continue;
    }
    if (componentStart && scan[0] == '.' && scan[1] == '.' && IsSeparator(scan[2])) {
      // A ".." with no component left to drop would climb above the start of the path, so the
      // whole call fails.
      if (copied.empty()) {
        out = "";
        return false;
      }
      // Drop the last copied component with its separator.
      copied.pop_back();
      while (!copied.empty() && !IsSeparator(copied.back())) copied.pop_back();
      // For "a\b\..\c" the copy is "a\b\" when ".." is met, shrinks to "a\" and ends as "a\c".
      scan += 3;
      continue;
    }
    copied += *scan++;
  }
  out = copied.c_str();
  return true;
}

bool WildcardMatch(const char* name, const char* pattern) {
  char preparedName[kMaxPath];
  char preparedPattern[kMaxPath];
  // Both texts are cut to 259 characters, so anything beyond that does not affect the result.
  PrepareForMatching(name, preparedName, kMaxPath);
  PrepareForMatching(pattern, preparedPattern, kMaxPath);
  return Match(preparedName, preparedPattern, (s_matchOptions & kPathMatchCaseSensitive) != 0);
}

bool WildcardMatchScratch(const char* name, const char* pattern, uint32_t bufferSize) {
  if (bufferSize == 0) return false;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  if (!heap) return false;
  auto* preparedName = static_cast<char*>(heap->Allocate(bufferSize, 0));
  auto* preparedPattern = static_cast<char*>(heap->Allocate(bufferSize, 0));
  bool result = false;
  // If either block could not be had, the answer is false, the same as for a mismatch.
  if (preparedName && preparedPattern) {
    PrepareForMatching(name, preparedName, bufferSize);
    PrepareForMatching(pattern, preparedPattern, bufferSize);
    result = Match(preparedName, preparedPattern, (s_matchOptions & kPathMatchCaseSensitive) != 0);
  }
  // Scrap blocks are freed in reverse order.
  if (preparedPattern) heap->Deallocate(preparedPattern);
  if (preparedName) heap->Deallocate(preparedName);
  return result;
}

void PrepareForWildcardMatch(const char* text, char* buffer, uint32_t size) { PrepareForMatching(text, buffer, size); }

bool WildcardMatchPrepared(const char* name, const char* pattern) {
  // The texts are used at full length with null as empty. Only the case option still applies, so
  // blanks, folder and extension must have been dealt with beforehand.
  return Match(name != nullptr ? name : "", pattern != nullptr ? pattern : "",
               (s_matchOptions & kPathMatchCaseSensitive) != 0);
}

bool GetWildcardLiteral(const char* pattern, std::string& literal) {
  literal.clear();
  // Under these options preparation changes the name, and a search in the unprepared name could
  // disagree with WildcardMatch.
  if (pattern == nullptr || (s_matchOptions & (kPathMatchKeepFolder | kPathMatchKeepExtension | kPathMatchSkipBlanks))) {
    return false;
  }
  const size_t length = std::strlen(pattern);
  // "*rock*" yields the literal "rock". "**" yields an empty one, which HoldsWildcardLiteral finds
  // in any name, while a single "*" is too short and is left to the matcher.
  if (length < 2 || pattern[0] != '*' || pattern[length - 1] != '*') return false;
  literal.assign(pattern + 1, length - 2);
  // A wildcard or a backslash in between means more than plain text, so the pattern needs the full
  // matcher.
  if (literal.find_first_of("*?[\\") != std::string::npos) {
    literal.clear();
    return false;
  }
  if (!(s_matchOptions & kPathMatchCaseSensitive)) {
    // Folding the literal once here means that the search has to fold only the name.
    for (char& character : literal) character = FoldedUpper(character);
  }
  return true;
}

bool HoldsWildcardLiteral(const char* name, size_t limit, const std::string& literal) {
  if (literal.empty()) return true;
  if (name == nullptr) return false;
  const bool caseSensitive = (s_matchOptions & kPathMatchCaseSensitive) != 0;
  const char* wanted = literal.data();
  const size_t size = literal.size();
  const char first = wanted[0];
  // The whole literal must lie within the first limit characters, or before the zero if that comes
  // sooner. A limit of 259 agrees with the cut WildcardMatch makes.
  for (size_t start = 0; start < limit && name[start] != '\0'; ++start) {
    const char character = caseSensitive ? name[start] : FoldedUpper(name[start]);
    // The literal is compared as it stands, so it must come from GetWildcardLiteral under the same
    // case option; a lower-case one would not be found when case is ignored.
    if (character != first) continue;
    size_t matched = 1;
    while (matched < size && start + matched < limit && name[start + matched] != '\0' &&
           (caseSensitive ? name[start + matched] : FoldedUpper(name[start + matched])) == wanted[matched]) {
      ++matched;
    }
    if (matched == size) return true;
  }
  return false;
}
