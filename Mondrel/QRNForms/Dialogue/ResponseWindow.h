#pragma once
// The response window (dialog 3231): edits one response of a topic info on
// a working copy that OK writes back, records a temporary take of the line,
// plays it and copies it with a generated LIP file into the voice folder of
// every voice type that can say the info. At most one exists at a time; it
// runs modally from the info dialog's response list. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXString.h"

class QRNQuest;
class QRNResponse;
class QRNTopic;
class QRNTopicInfo;
class TempDialogueRecorder;
class VLTVoiceType;

// One voice type that can say the info, with the states of its files
// (0 not found, 1 loose, 2 in an archive) and the game file's path.
struct VoiceTypeRow {
  VLTVoiceType* voiceType = nullptr;
  uint32_t gameState = 0;
  char gamePath[260] = {};
  uint32_t sourceState = 0;
  uint32_t lipState = 0;
  uint32_t ltfState = 0;
};

// What the caller hands the window. The caller owns the topic, info, quest
// and edited response; the working copy, recorder and rows belong to this record.
struct ResponseWindowData {
  ResponseWindowData();
  ~ResponseWindowData();
  ResponseWindowData(const ResponseWindowData&) = delete;
  ResponseWindowData& operator=(const ResponseWindowData&) = delete;

  QXString title;                             // "New Response" or "Edit Response"
  uint32_t textLimit = 260;                   // see ResponseWindow::GetTextLimit
  QRNResponse* editedResponse = nullptr;      // what OK writes to
  QRNResponse* workingCopy = nullptr;         // owned
  TempDialogueRecorder* recorder = nullptr;   // owned, made when recording is first asked for
  QRNTopic* topic = nullptr;
  QRNTopicInfo* info = nullptr;
  QRNQuest* quest = nullptr;
  std::vector<VoiceTypeRow*> rows;            // owned
};

class ResponseWindow {
 public:
  static constexpr int kResource = 3231;
  static constexpr int kTextEdit = 2167;
  static constexpr int kVoiceList = 2168;
  static constexpr int kEmotionCombo = 2169;
  static constexpr int kSpeakerIdleCombo = 2170;
  static constexpr int kEmotionValueEdit = 2171;
  static constexpr int kNotesEdit = 2172;
  static constexpr int kListenerIdleCombo = 2173;
  static constexpr int kEditsEdit = 2176;
  static constexpr int kCounter = 2182;
  static constexpr int kVoiceFileName = 2187;
  static constexpr int kRecordButton = 2220;
  static constexpr int kPreviewButton = 2221;
  static constexpr int kSaveButton = 2222;
  static constexpr int kConfigureButton = 2223;
  static constexpr int kNPCsButton = 2225;
  static constexpr int kFromWavRadio = 2379;
  static constexpr int kFromLtfRadio = 2380;
  static constexpr int kTopicText = 2575;
  static constexpr int kPromptText = 2576;
  static constexpr int kGenerateLipButton = 1016;
  static constexpr int kStatusText = 1231;
  static constexpr int kPreviousButton = 4008;
  static constexpr int kNextButton = 4009;
  static constexpr int kSoundButton = 5078;
  static constexpr int kEmotionAnimationCheck = 5082;

  // The text limit of a new record: "iExtendedResponseLength:Localization"
  // when "bAllowExtendedText:Localization" is set, else 150.
  static uint32_t GetTextLimit();
  // True while a response window exists.
  static bool IsOpen();

  // Runs the window modally on data (title, text limit, topic, info, quest
  // and edited response filled by the caller); 1 when OK wrote the working
  // copy into the edited response, else 0.
  static int Run(HWND owner, ResponseWindowData& data);
  // The same for the response at index of the info's list ("Edit Response"),
  // or, with index -1, for newResponse ("New Response"), which the caller
  // then adds to the info.
  static int Open(HWND owner, QRNTopicInfo* info, int index, QRNResponse* newResponse);

  static INT_PTR CALLBACK ResponseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Fills every control from the working copy (and the sound and emotion
  // animation from the edited response), refills the voice list.
  static void LoadControls(HWND window, ResponseWindowData& data);
  // The texts (whole, without line breaks), emotion, idles into a response; its topic is cleared.
  static void ReadControls(HWND window, QRNResponse& into);
  static void UpdateButtons(HWND window, ResponseWindowData& data);
  // One row per voice type that can say the info, with its files' states;
  // empty for a response without a number.
  static void FillVoiceTypeList(HWND window, ResponseWindowData& data);
  static void ClearVoiceTypeRows(HWND window, ResponseWindowData& data);
  // Writes the working copy into the edited response and moves to the
  // response step places on in the info's list; false when there is none.
  static bool GetNextResponse(HWND window, ResponseWindowData& data, int step);
  static bool GetPreviousResponse(HWND window, ResponseWindowData& data);

  // The window's recorder, made (and its capture device looked for) on first use.
  static TempDialogueRecorder& GetRecorder(HWND window, ResponseWindowData& data);

 private:
  static void InitWindow(HWND window, ResponseWindowData& data);
  static void UpdateGenerateLipButton(HWND window);
  static void Record(HWND window, ResponseWindowData& data);
  static void Preview(HWND window);
  // Copies the take with its LIP file into every listed voice folder.
  static void Save(HWND window, ResponseWindowData& data);
  static void GenerateLip(HWND window, ResponseWindowData& data);
  static void ShowNPCsOfVoiceType(HWND window, ResponseWindowData& data);
  static void PickSound(HWND window, ResponseWindowData& data);
  static void CheckTextOnLeaving(HWND window, ResponseWindowData& data, int item);
};
