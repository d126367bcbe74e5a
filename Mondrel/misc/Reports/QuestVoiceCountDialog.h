#pragma once
// The quest voice count window (dialog 372, "任务语音资产"): one row per quest
// with its number of voice lines, then a total row. At most one is open; the
// counts live for the run and are emptied when the window is destroyed.
// UI thread.

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <unordered_map>

class QRNForm;

constexpr int kQuestVoiceCountDialogResource = 372;
constexpr int kQuestVoiceCountListItem = 1018;
constexpr int kQuestVoiceCountRefreshButton = 1016;
// The main menu command that opens the window.
constexpr int kCommandQuestVoiceCounts = 40670;

// Line count of each quest counted so far.
using QuestVoiceCountMap = std::unordered_map<const QRNForm*, int32_t>;

// How many voice lines a quest has (the full dialogue export's count),
// installed at start-up. Without a counter (tests that install none) the
// window lists the quests without counts and its total row says that voice
// lines cannot be counted (kQuestVoiceCountUnavailableText).
typedef int32_t (*QuestVoiceLineCounter)(QRNForm* quest);
void SetQuestVoiceLineCounter(QuestVoiceLineCounter counter);
// Whether a counter is installed.
bool CanCountQuestVoiceLines();
// The total row's "Lines" text while no counter is installed.
inline constexpr const char* kQuestVoiceCountUnavailableText = "-- voice lines cannot be counted yet --";

// Counts every quest (form type 77) in array order into map, adds the counts
// to the running total and appends one row per quest to list.
void CountQuestVoiceLines(QuestVoiceCountMap& map, HWND list);

// The window procedure.
INT_PTR CALLBACK QuestVoiceCountDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The open window, or null.
HWND GetQuestVoiceCountWindow();
// The total of the last count.
int32_t GetQuestVoiceCountTotal();
