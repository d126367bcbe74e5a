#pragma once
// The editor side of the note's dialog (resource 3268): the owner quests'
// list 2433 (Insert and menu 270's new entry pick a quest, Delete and its
// delete entry remove the selected rows, quests dragged from the Object
// Window join it, a header click sorts and a second one reverses), the four
// type radio buttons that swap the content controls, the sound button's
// picker (a cancelled picker clears the sound), and the voice note's topic
// and speaker combos. The dialog edits the working copy; OK writes it back.
// Installed into the note class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTNote;

class VLTNoteEditor {
 public:
  static constexpr int kResource = 3268;
  static constexpr int kOwnerQuestList = 2433;
  static constexpr int kSoundRadio = 1451;
  static constexpr int kImageRadio = 1034;
  static constexpr int kTextRadio = 1166;
  static constexpr int kVoiceRadio = 2701;
  static constexpr int kSoundButton = 1452;
  static constexpr int kSoundLabel = 2432;
  static constexpr int kImagePathControl = 2497;
  static constexpr int kImageBrowseButton = 2424;
  static constexpr int kImageCaption = 2648;
  static constexpr int kImagePreview = 1059;
  static constexpr int kImageFrame = 1120;
  static constexpr int kTextEdit = 1138;
  static constexpr int kTopicCombo = 1448;
  static constexpr int kSpeakerCombo = 2564;
  static constexpr int kTopicLabel = 2703;
  static constexpr int kSpeakerLabel = 2702;
  static constexpr uint32_t kOwnerQuestMenu = 270;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;

  // Makes the note's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTNote* note, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The type's controls, the owner quests' list sorted by editor ID, menu 270, then the components.
  static void SetFormDialog(VLTNote* note, HWND window);
  // The components, then the text or image.
  static void GetFormDialog(VLTNote* note, HWND window);
  static void CloseFormDialog(VLTNote* note, HWND window);

  // Shows the controls of the note's type (hiding the others), fills them
  // and checks the type's radio button.
  static void ShowTypeControls(VLTNote* note, HWND window);
  // The list's order of two quests for a sort state (1 + column, negative
  // descending): column 0 compares editor IDs without case, any other
  // column compares as greater. Negative when a goes first.
  static int CompareOwnerQuestItems(const QRNForm* a, const QRNForm* b, int32_t sortState);
};
