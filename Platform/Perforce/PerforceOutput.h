#pragma once
// Reading Perforce's output lines, shared by the clients over a connection.

#include <string>

// The local folder of a "have" line ("//depot/a/b.txt#3 - C:\w\a\b.txt" gives
// "C:\w\a\", its final separator kept): the path starts after the blank that
// follows the first '#', blank and '-' (at the line's start when they are
// missing) and ends after its last '/' or '\'.
std::string PerforceHaveLineFolder(const std::string& line);

// The depot path of a "sync" or "files" line: the line cut at its first '#'.
// False for a line of two characters or less, one not starting with "//",
// and one that, cut, ends in " - must resolve " (any case).
bool PerforceDepotPathOfLine(const std::string& line, std::string& path);

// The "have" argument for everything below folder: folder and "/...", or
// "..." when it already ends in a separator.
std::string PerforceFolderSearch(const std::string& folder);
