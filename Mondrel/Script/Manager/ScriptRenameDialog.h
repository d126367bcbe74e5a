#pragma once
// The modal dialog (467) asking for a script's new name, and the check-in
// comment prompt that keeps the last comment in "checkin_comments.txt" of the
// working folder. UI thread.

#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

constexpr int kRenameScriptDialog = 467;
constexpr int kRenameScriptName = 5822;
constexpr const char* kCheckInCommentFile = "checkin_comments.txt";
// Bytes of the comment file read back.
constexpr size_t kCheckInCommentSize = 4095;

// Runs dialog 467 starting from name; true, with the new name, unless it ended with Cancel.
bool ShowRenameScriptDialog(HWND parent, std::string& name);
// Asks for a comment starting from the kept one; true with the comment, which
// is kept for next time. An empty comment answers false and keeps the file.
bool GetCheckInComment(HWND parent, std::string& comment);
// The same prompt under another title (the form check-in's "Enter Check In Comment").
bool GetCheckInComment(HWND parent, std::string& comment, const char* title);

}  // namespace MRScript
