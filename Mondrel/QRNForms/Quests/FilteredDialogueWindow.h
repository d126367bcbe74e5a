#pragma once
// The filtered dialogue window (dialog 3235): the dialogue pages of the quest
// window in speaker mode over every quest chosen in its quest list (none
// chosen: all quests), restricted to one speaker (an NPC or a talking
// activator) or one voice type. The window owns its filter record (dialog
// extra 20), which the dialogue pages read; it counts and exports the voice
// lines of its filter. Modeless; several may be open. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class DialogExtraQuestFilter;
class QRNForm;
class VLTVoiceType;

class FilteredDialogueWindow {
 public:
  static constexpr int kResource = 3235;
  static constexpr uint32_t kQuestMenu = 3110;
  static constexpr int kSpeakerCombo = 1020;
  static constexpr int kVoiceTypeCombo = 5241;
  static constexpr int kQuestList = 2064;
  static constexpr int kVoiceCountEdit = 5086;
  static constexpr int kCountButton = 5088;
  static constexpr int kExportButton = 5089;
  static constexpr int kTabs = 1777;
  // The main window's commands (Character menu and toolbar) and the NPC dialog's button.
  static constexpr uint32_t kOpenCommand = 40060;
  static constexpr uint32_t kToolbarCommand = 40244;
  static constexpr int kActorDialogueButton = 1207;
  static constexpr int kAddQuestCommand = 40401;
  static constexpr int kRemoveQuestCommand = 40400;
  static constexpr uint32_t kPlayerFormID = 7;
  // Default objects 14-17: the player's four voice types.
  static constexpr uint32_t kFirstPlayerVoice = 14;
  static constexpr uint32_t kPlayerVoiceCount = 4;
  static constexpr const char* kPlacementName = "Filtered Quest Window";

  // The main window's commands: asks first when a window is open already (No
  // brings that one forward); otherwise a new window without a filter. The new
  // window, or null.
  static HWND OpenFromMainWindow(HWND mainWindow);
  // The NPC dialog's button: asks first when a window is open already; unless
  // the answer is No, a new window filtered to actor, owned by owner.
  static HWND OpenForActor(HWND owner, QRNForm* actor);
  // Creates the window modeless over filter, which the window owns from then
  // on (also when creation fails). Null when it could not be made.
  static HWND Create(HWND owner, DialogExtraQuestFilter* filter);

  static INT_PTR CALLBACK FilteredDialogueWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Combos, quest list and tabs (the first tab's page opened).
  static void InitFilteredDialogueWindow(HWND window);
  // A null "ALL" row, then one row per quest, sorted by the quests' list order.
  static void FillQuestFilterList(HWND window);
  // Puts every NPC that can speak with voiceType at the front of the record's
  // speaker list, each once.
  static void CollectVoiceTypeSpeakers(DialogExtraQuestFilter* filter, const VLTVoiceType* voiceType);
  // The window's filter record, null for another window.
  static DialogExtraQuestFilter* GetFilter(HWND window);

  // The open dialogue windows, newest first, and the one brought forward.
  static const QXSimpleList<HWND>& GetOpenWindows();
  static HWND GetRememberedWindow();
  // Destroys every open window (shutdown and tests).
  static void CloseAll();
};
