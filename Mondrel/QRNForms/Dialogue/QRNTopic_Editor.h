#pragma once
// The topic's side of the dialogue panel: its fields into the panel's
// controls, its infos into the info list, the Ctrl+arrow move of the
// selected infos and the speaker test. UI thread only.

#include "Platform/Win32/Win32User.h"

class DialogExtraQuestFilter;
class QRNTopic;
class QRNTopicInfo;

class QRNTopicEditor {
 public:
  // Display text into 1001, priority (two decimals) into 2160, 5750 from
  // flag 0x01, and into 5446 every subtype of the topic's category that
  // allows several topics, is the topic's own or that the quest holds no
  // topic of yet (the topic's own selected); then its infos into 1449.
  static void FillTopicControls(QRNTopic* topic, HWND window);
  // Empties 1449 and lists the topic's infos in dialogue order (in speaker
  // mode those the speaker can say); the row of select (else row 0) is
  // selected, focused and shown.
  static void FillInfoList(QRNTopic* topic, HWND window, QRNTopicInfo* select);
  // The selected infos of 1449, in list order, to the top of the topic or
  // (toBottom) after its last info. Every check-out is tested first: an
  // info another user holds (the selected ones, and the last one when moving
  // to the bottom) shows who has it and nothing moves. Then each is checked
  // out and marked altered, the topic too, the infos move as one block and
  // the list is refilled with the info after the last selected row selected.
  // False when nothing moved.
  static bool MoveSelectedInfosToEnd(QRNTopic* topic, HWND window, bool toBottom);
  // Whether an info of the topic passes the filter: its quest list, when not
  // empty, must hold the topic's quest, and the speaker must say the info.
  static bool HasInfoMatchingFilter(const QRNTopic* topic, const DialogExtraQuestFilter* filter);
};
