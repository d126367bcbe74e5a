#pragma once
// The editor side of the message dialog (resource 3316): the message-box and
// auto-display flags, the icon and owner quest, the display time and text
// counter of a notification, and the buttons list (Insert adds a button
// after the current one up to "iMessageBoxMaxItems", Delete removes the
// selected ones, Left and Right move the current one) with the current
// button's text and its conditions in the conditions panel. OK refuses a
// text with conversions a message cannot show. Installed into the message
// class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTMessage;

class VLTMessageEditor {
 public:
  static constexpr int kResource = 3316;
  static constexpr int kMessageBoxCheck = 1008;
  static constexpr int kIconCombo = 2707;
  static constexpr int kOwnerQuestCombo = 1575;
  static constexpr int kAutoDisplayCheck = 5262;
  static constexpr int kDisplayTimeEdit = 1029;
  static constexpr int kButtonList = 1018;
  static constexpr int kButtonTextEdit = 2721;
  static constexpr int kConditionsGroup = 2479;
  static constexpr int kTextCounter = 5815;
  static constexpr int kPopupMenu = 270;
  static constexpr int kInsertCommand = 249;
  static constexpr int kDeleteCommand = 251;
  // A notification's text is counted against this length.
  static constexpr int kNotificationLength = 42;

  // Makes the message's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTMessage* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTMessage* form, HWND window);
  static void GetFormDialog(VLTMessage* form, HWND window);
  static void CloseFormDialog(VLTMessage* form, HWND window);
};
