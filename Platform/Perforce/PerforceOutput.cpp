/*
 * Cuts paths out of single lines of Perforce text and builds folder searches, with plain string
 * searches that keep no state.
 */
#include "Platform/Perforce/PerforceOutput.h"

#include <strings.h>

std::string PerforceHaveLineFolder(const std::string& line) {
  size_t start = 0;
  const size_t hash = line.find('#');
  if (hash != std::string::npos) {
    const size_t blank = line.find(' ', hash);
    const size_t dash = blank == std::string::npos ? blank : line.find('-', blank);
    // A missing mark passes npos down to the last test, so start stays 0 and the whole line counts
    // as the path.
    const size_t next = dash == std::string::npos ? dash : line.find(' ', dash);
    if (next != std::string::npos) start = next + 1;
  }
  const std::string path = line.substr(start);
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

bool PerforceDepotPathOfLine(const std::string& line, std::string& path) {
  // Written before the tests, so path changes even when the answer is false.
  path = line.substr(0, line.find('#'));
  if (line.size() <= 2 || line.compare(0, 2, "//") != 0) return false;
  static const char kResolve[] = " - must resolve ";
  const size_t length = sizeof kResolve - 1;
  return !(path.size() > length && strcasecmp(path.c_str() + path.size() - length, kResolve) == 0);
}

std::string PerforceFolderSearch(const std::string& folder) {
  const bool separator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (separator ? "..." : "/...");
}
