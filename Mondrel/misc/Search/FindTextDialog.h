#pragma once
// The text search window (dialog 233, modeless): finds a text, as typed or as
// a wildcard pattern, in the loaded forms' editor IDs, names, model and
// texture paths, descriptions and string game settings, and in quest stage
// log entries, and lists the places on five tabs. A double click opens the
// place. One window at a time is the registered text search window. UI thread.

#include "Platform/Win32/Win32User.h"

#include "QXCore/QXSimpleList.h"
#include "QXCore/QXTArray.h"

class QRNForm;
struct FindTextWorkingData;
struct QuestSearchRecord;
struct TopicSearchRow;

constexpr int kFindTextDialog = 233;
constexpr int kFindTextEdit = 1000;
constexpr int kFindTextSearch = 1016;
constexpr int kFindTextCaseSensitive = 5288;
constexpr int kFindTextTabs = 1777;
constexpr int kFindTextTopicList = 1019;
constexpr int kFindTextInfoLabel = 1951;
constexpr int kFindTextInfoList = 1952;
constexpr int kFindTextFormList = 1018;
constexpr int kFindTextStageList = 5065;
constexpr int kFindTextObjectiveList = 5066;
constexpr int kFindTextHeading = 1950;
constexpr int kFindTextMaxLength = 511;
// The main menu's command that opens the window.
constexpr int kCommandFindText = 40254;

// One search over the loaded data. The text matches anywhere unless it holds
// a "*"; a broken pattern (a "[" without "]", a trailing "\") finds nothing.
// True when any result container is not empty afterwards.
bool SearchAllText(const char* text, QXTArray<QRNForm*>& scriptResults, QXSimpleList<TopicSearchRow*>& topicResults,
                   QXTArray<QRNForm*>& formResults, QXSimpleList<QuestSearchRecord*>& questResults,
                   bool caseSensitive);
// The form part of a search with a prepared pattern (lower-cased unless
// caseSensitive); results are appended unless already there.
void SearchFormText(const char* pattern, QXTArray<QRNForm*>& formResults, bool caseSensitive);
// Whether text is a usable wildcard pattern: every "[" closed, no "\" last.
bool IsWellFormedWildcard(const char* text);

INT_PTR CALLBACK FindTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the window (or brings the open one forward), owned by parent.
HWND OpenFindTextWindow(HWND parent);
// The registered text search window; null when none is open.
HWND GetFindTextWindow();
FindTextWorkingData* GetFindTextWorkingData(HWND window);
