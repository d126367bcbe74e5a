/*
 * Runs the modal window that edits one response of an info, with its text, notes, emotion, idles,
 * sound and voice files. Open prepares a ResponseWindowData on its stack, Run shows the dialog,
 * and InitWindow copies the edited response into a working copy that the handlers change. The
 * edited response is written on OK with text present, or when moving to the next or previous
 * response. Voice files go through one temporary take, which Save copies into the folder of each
 * voice type listed. A file-wide window handle allows one such window at a time and tells the
 * dialog procedure which window has data.
 */
#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXAudio/QXAudioManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/FileFinder.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace {

SettingT<INISettingCollection> bAllowExtendedTextLocalization(false, "bAllowExtendedText:Localization");
SettingT<INISettingCollection> iExtendedResponseLengthLocalization(int32_t(255),
                                                                   "iExtendedResponseLength:Localization");

constexpr const char* kPlacementName = "Response Window";
// One fixed take is shared by all responses: its existence enables Preview and Save, and Save
// copies it out under the response's own file name. The path is relative, so it depends on the
// process's current directory.
constexpr const char* kTempWave = "Data\\Sound\\Voice\\Temp.wav";
constexpr const char* kTempLip = "Data\\Sound\\Voice\\Temp.lip";
constexpr int kCounterBoldAbove = 75;

// The window that owns the one-window flag, null when none is open.
HWND g_openWindow = nullptr;

// Null until InitWindow has stored both the pointer and the handle, and null for a refused second
// window. The dialog procedure ignores messages in both cases, so its handlers can rely on having
// data.
ResponseWindowData* DataOf(HWND window) {
  return window == g_openWindow ? reinterpret_cast<ResponseWindowData*>(GetWindowLongPtrA(window, DWLP_USER))
                                : nullptr;
}

// The limit is 150 while the extended text setting is off. When it is on, the limit comes from the
// second setting, which defaults to 255.
uint32_t ResponseLimit() {
  return bAllowExtendedTextLocalization.GetBool() ? uint32_t(iExtendedResponseLengthLocalization.GetInt()) : 150;
}

// The item's whole text (however long) without carriage returns and line feeds.
std::string ReadItemText(HWND window, int id) {
  HWND item = GetDlgItem(window, id);
  const int length = item != nullptr ? GetWindowTextLengthA(item) : 0;
  // One character more than the length, because GetWindowTextA also writes a terminating null and
  // counts it in the size it is given.
  std::string text(size_t(length) + 1, '\0');
  if (length > 0) GetWindowTextA(item, text.data(), length + 1);
  // The reported length can be larger than the text really copied, so the string is cut at the
  // terminator to keep trailing nulls out of the result.
  text.resize(std::strlen(text.c_str()));
  std::string clean;
  for (char c : text) {
    if (c != '\r' && c != '\n') clean.push_back(c);
  }
  return clean;
}

const char* StateText(uint32_t state) {
  switch (state) {
    case FileFinder::kLoose: return "Y(L)";
    case FileFinder::kArchive: return "Y(A)";
    default: return "N";
  }
}

// The path with its last three characters (the extension) replaced by extension.
std::string WithExtension(const char* path, const char* extension) {
  // The dot stays in place, so extension is given without one: "a\line.abc" with "wav" becomes
  // "a\line.wav". This holds for three-letter extensions.
  std::string text(path);
  if (text.size() >= 3) text.resize(text.size() - 3);
  return text + extension;
}

// The path with everything from its last "." replaced by suffix.
std::string WithSuffix(const char* path, const char* suffix) {
  // Here suffix brings its own dot: "a\line.abc" with ".lip" becomes "a\line.lip". A path without
  // a dot just gets the suffix appended.
  std::string text(path);
  const size_t dot = text.rfind('.');
  if (dot != std::string::npos) text.resize(dot);
  return text + suffix;
}

// Creates each folder on the way to the file at path.
void CreateFolderLevels(const std::string& path) {
  // For "Data\Sound\a.wav" this creates "Data" and then "Data\Sound"; the part after the last
  // backslash is the file and is not created. A level that already exists makes the call fail,
  // which is ignored.
  for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
}

// A file just copied below the data folder becomes known to the resource
// system under its "sound\" name when it is not known yet.
void RegisterLooseFile(const char* path) {
  char buffer[260];
  const char* name = QXResource::FindOrAddPathPrefix(buffer, sizeof buffer, path, "sound\\");
  QXResource::StreamPtr known;
  // Opening by name is the test for being known. If it fails, the root location is asked directly,
  // and a stream found there is registered under the same name.
  if (QXResource::OpenStream(name, known, 0) == QXResource::kResultSuccess && known) return;
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  QXResource::StreamPtr loose;
  if (root != nullptr && root->OpenStream(name, loose, 0) == QXResource::kResultSuccess && loose) {
    QXResource::RegisterStream(name, loose.Get());
  }
}

// Copies from over to; a failure is reported.
bool CopyVoiceFile(const char* from, const std::string& to) {
  // FALSE lets the copy replace an existing file, which Save relies on after the user has agreed
  // to overwrite.
  if (CopyFileA(from, to.c_str(), FALSE)) return true;
  ReportWarning(WarningCategory::Dialogue, "Could not copy '%s' to '%s'.", from, to.c_str());
  return false;
}

// Plays a voice file with the audio manager's cache off for the duration.
void PlayVoiceFile(const char* path) {
  QXAudioManager* manager = QXAudioManager::GetSingletonOrNull();
  const bool cached = manager != nullptr && manager->IsCacheEnabled();
  if (manager != nullptr) manager->SetCacheEnabled(false);
  QXAudioManager::PlaySoundFile(path, 0);
  // The earlier setting is restored, not simply switched on, so a cache that was off before stays
  // off.
  if (manager != nullptr) manager->SetCacheEnabled(cached);
}

bool FileExists(const char* path) {
  FileFinder* finder = FileFinder::GetCurrent();
  // With a finder the search covers every type of place it knows. Without one, just the file
  // system is asked.
  if (finder != nullptr) return finder->FindFile(path, nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound;
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The item data is the row pointer that data.rows owns, so the result is valid until the next
// FillVoiceTypeList. Callers treat null as no selection.
VoiceTypeRow* SelectedRow(HWND window) {
  return static_cast<VoiceTypeRow*>(ListViewGetSelectedData(GetDlgItem(window, ResponseWindow::kVoiceList)));
}

void ShowCounter(HWND window, uint32_t length, uint32_t limit) {
  QuestItemCounter::ShowItemCounter(window, ResponseWindow::kCounter, int(length), kCounterBoldAbove, int(limit));
}

// Subitems 1 to 5 must keep the order in which InitWindow inserts the columns: game, source, lip,
// LTF, path.
void WriteRowTexts(HWND list, int item, const VoiceTypeRow& row) {
  ListViewSetSubItemText(list, StateText(row.gameState), item, 1);
  ListViewSetSubItemText(list, StateText(row.sourceState), item, 2);
  ListViewSetSubItemText(list, StateText(row.lipState), item, 3);
  ListViewSetSubItemText(list, StateText(row.ltfState), item, 4);
  ListViewSetSubItemText(list, row.gamePath, item, 5);
}

// The edited response's place in its info's list, -1 when it has none.
int IndexInInfo(const ResponseWindowData& data) {
  if (data.info == nullptr) return -1;
  std::vector<QRNResponse>& responses = data.info->GetResponses();
  for (size_t i = 0; i < responses.size(); ++i) {
    // Compared by address, not by content, so two equal responses are told apart and a new
    // response outside the info's list gives -1. The list must not be reallocated while the window
    // is open, or editedResponse would dangle.
    if (&responses[i] == data.editedResponse) return int(i);
  }
  return -1;
}

}  // namespace

ResponseWindowData::ResponseWindowData() = default;

// The data owns its rows, the recorder and the working copy. The edited response, info, topic and
// quest belong to others and are left alone.
ResponseWindowData::~ResponseWindowData() {
  for (VoiceTypeRow* row : rows) delete row;
  delete recorder;
  delete workingCopy;
}

uint32_t ResponseWindow::GetTextLimit() { return ResponseLimit(); }

bool ResponseWindow::IsOpen() { return g_openWindow != nullptr; }

// DialogBoxParamA returns when the dialog has ended, so data may live on the caller's stack. A
// dialog that could not be created gives 0 or -1, and both are reported as 0, the same as Cancel.
int ResponseWindow::Run(HWND owner, ResponseWindowData& data) {
  const INT_PTR result = DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), owner,
                                         &ResponseWindowProc, reinterpret_cast<LPARAM>(&data));
  return result == 1 ? 1 : 0;
}

// An index of 0 or more edits that response in place; a negative one edits newResponse, which the
// caller provides and keeps. A new response is not added to the info here, so the caller must act
// on a result of 1.
int ResponseWindow::Open(HWND owner, QRNTopicInfo* info, int index, QRNResponse* newResponse) {
  if (info == nullptr) return 0;
  ResponseWindowData data;
  std::vector<QRNResponse>& responses = info->GetResponses();
  if (index >= 0) {
    if (size_t(index) >= responses.size()) return 0;
    data.title = "Edit Response";
    data.editedResponse = &responses[size_t(index)];
  } else {
    if (newResponse == nullptr) return 0;
    data.title = "New Response";
    data.editedResponse = newResponse;
  }
  data.textLimit = GetTextLimit();
  data.info = info;
  data.topic = info->GetTopic();
  data.quest = data.topic != nullptr ? dynamic_cast<QRNQuest*>(data.topic->GetQuest()) : nullptr;
  return Run(owner, data);
}

// Expects a working copy that was just copied from the edited response, as InitWindow and
// GetNextResponse do. It runs again for each response shown, so whatever depends on the response
// belongs here and one-time setup belongs in InitWindow.
void ResponseWindow::LoadControls(HWND window, ResponseWindowData& data) {
  QRNResponse& copy = *data.workingCopy;
  SetDlgItemTextA(window, kNotesEdit, copy.m_notes.c_str());
  SetDlgItemTextA(window, kEditsEdit, copy.m_edits.c_str());
  SetDlgItemTextA(window, kTextEdit, copy.GetText());
  ComboBoxSelectByData(GetDlgItem(window, kEmotionCombo), reinterpret_cast<void*>(uintptr_t(copy.m_emotionType)));
  SetDlgItemInt(window, kEmotionValueEdit, copy.m_emotionValue, FALSE);
  QXString name;
  copy.GetVoiceFileName(data.topic, data.info, name);
  SetDlgItemTextA(window, kVoiceFileName, name.c_str());
  FillVoiceTypeList(window, data);
  InvalidateRect(GetDlgItem(window, kVoiceList), nullptr, TRUE);
  UpdateButtons(window, data);
  HWND speaker = GetDlgItem(window, kSpeakerIdleCombo);
  HWND listener = GetDlgItem(window, kListenerIdleCombo);
  // Both idle combos are filled before the selection by form below, which needs the entries to be
  // there.
  QRNDialog::FillFormComboBox(speaker, kFormTypeIDLE, true, true, nullptr, nullptr, nullptr, nullptr);
  QRNDialog::FillFormComboBox(listener, kFormTypeIDLE, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(speaker, copy.m_speakerIdle.m_form);
  ComboBoxSelectByData(listener, copy.m_listenerIdle.m_form);
  CheckDlgButton(window, kEmotionAnimationCheck, data.editedResponse->m_useEmotionAnimation ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemToForm(data.editedResponse->m_sound.m_form, window, kSoundButton);
}

// Reads the text, notes, edits, emotion and idles. The sound and the emotion animation flag are
// not read, because their handlers write them straight into the working copy; any other response
// passed here must first be copied from the working copy to have them right.
void ResponseWindow::ReadControls(HWND window, QRNResponse& into) {
  into.m_text.SetText(ReadItemText(window, kTextEdit).c_str());
  into.m_notes = ReadItemText(window, kNotesEdit).c_str();
  into.m_edits = ReadItemText(window, kEditsEdit).c_str();
  into.m_topic = AliasFormSlot();
  HWND emotion = GetDlgItem(window, kEmotionCombo);
  const int selected = int(SendMessageA(emotion, CB_GETCURSEL, 0, 0));
  // With nothing selected in the combo the index is -1 and the emotion type stays as it was.
  if (selected >= 0) into.m_emotionType = uint32_t(uintptr_t(ComboBoxGetItemData(emotion, selected)));
  // An empty or non-numeric field reads as 0, since no success flag is asked for.
  into.m_emotionValue = GetDlgItemInt(window, kEmotionValueEdit, nullptr, FALSE);
  into.m_speakerIdle.SetForm(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kSpeakerIdleCombo))));
  into.m_listenerIdle.SetForm(
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kListenerIdleCombo))));
}

void ResponseWindow::UpdateButtons(HWND window, ResponseWindowData& data) {
  EnableWindow(GetDlgItem(window, kEmotionCombo), TRUE);
  EnableWindow(GetDlgItem(window, kEmotionValueEdit), TRUE);
  EnableWindow(GetDlgItem(window, kVoiceList), TRUE);
  const int index = IndexInInfo(data);
  const int count = data.info != nullptr ? int(data.info->GetResponses().size()) : 0;
  // The index >= 0 test matters for a new response: its index is -1, and -1 + 1 < count would
  // otherwise enable Next. With three responses, index 0 enables just Next, index 1 both and index
  // 2 just Previous.
  EnableWindow(GetDlgItem(window, kNextButton), index >= 0 && index + 1 < count);
  EnableWindow(GetDlgItem(window, kPreviousButton), index > 0);
  // A response number of 0 means not numbered. Such a response cannot be recorded, previewed or
  // saved, and FillVoiceTypeList leaves its list empty.
  const bool numbered = data.workingCopy->m_responseNumber != 0;
  const bool haveTake = numbered && FileExists(kTempWave);
  EnableWindow(GetDlgItem(window, kRecordButton), numbered);
  EnableWindow(GetDlgItem(window, kPreviewButton), haveTake);
  EnableWindow(GetDlgItem(window, kSaveButton), haveTake);
}

void ResponseWindow::UpdateGenerateLipButton(HWND window) {
  const VoiceTypeRow* row = SelectedRow(window);
  // The button needs a selected voice type and the file that the chosen radio button stands for,
  // so it is worked out again when the selection, the radio choice or the recording changes.
  const bool enable = row != nullptr && ((IsDlgButtonChecked(window, kFromWavRadio) == BST_CHECKED && row->sourceState != 0) ||
                                         (IsDlgButtonChecked(window, kFromLtfRadio) == BST_CHECKED && row->ltfState != 0));
  EnableWindow(GetDlgItem(window, kGenerateLipButton), enable);
}

void ResponseWindow::ClearVoiceTypeRows(HWND window, ResponseWindowData& data) {
  // The items go before the rows are freed because their item data points at the rows, and a
  // notification sent during the deletion may still look one up through SelectedRow.
  SendDlgItemMessageA(window, kVoiceList, LVM_DELETEALLITEMS, 0, 0);
  for (VoiceTypeRow* row : data.rows) delete row;
  data.rows.clear();
}

void ResponseWindow::FillVoiceTypeList(HWND window, ResponseWindowData& data) {
  // Runs before the early return, so a response without a number shows an empty list and not the
  // rows of the one before.
  ClearVoiceTypeRows(window, data);
  const QRNResponse& copy = *data.workingCopy;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (copy.m_responseNumber == 0 || handler == nullptr) return;
  HWND list = GetDlgItem(window, kVoiceList);
  DialogueExportManager& voices = DialogueExportManager::Get();
  // Prepare and the Clear at the end bracket the CanSpeak calls, so a return added inside the loop
  // would have to call Clear as well.
  voices.Prepare();
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    if (voiceType == nullptr || !voices.CanSpeak(data.info, voiceType, nullptr)) continue;
    auto* row = new VoiceTypeRow;
    row->voiceType = voiceType;
    char path[QRNResponse::kMaxPath];
    // The buffer goes in holding the file type and comes back changed by GetVoiceFilePath, so it
    // is written afresh before each lookup. The return value is the state shown in the list.
    std::snprintf(path, sizeof path, "%s", GetVoiceFileTypeSource());
    row->sourceState = copy.GetVoiceFilePath(path, voiceType, data.topic, data.info, false, true);
    std::snprintf(path, sizeof path, "%s", GetVoiceFileTypeLip());
    row->lipState = copy.GetVoiceFilePath(path, voiceType, data.topic, data.info, false, true);
    std::snprintf(path, sizeof path, "%s", GetVoiceFileTypeLTF());
    row->ltfState = copy.GetVoiceFilePath(path, voiceType, data.topic, data.info, false, true);
    // Of the four paths just the game path is kept in the row. GenerateLip and the double click
    // derive the other names from it by swapping the extension.
    std::snprintf(row->gamePath, sizeof row->gamePath, "%s", GetVoiceFileTypeGame());
    row->gameState = copy.GetVoiceFilePath(row->gamePath, voiceType, data.topic, data.info, false, true);
    data.rows.push_back(row);
    const char* editorID = voiceType->GetEditorID().c_str();
    // The row pointer becomes the item data and is already in data.rows, so it is freed with the
    // others even if the insertion fails. A voice type without an editor ID is shown as "EMPTY".
    const int item = ListViewInsertTextItem(list, editorID != nullptr && *editorID != '\0' ? editorID : "EMPTY",
                                            int(data.rows.size()) - 1, -1, row);
    if (item >= 0) WriteRowTexts(list, item, *row);
  }
  voices.Clear();
}

bool ResponseWindow::GetNextResponse(HWND window, ResponseWindowData& data, int step) {
  const int index = IndexInInfo(data);
  // Both ends are checked before anything is written: from index 0 a step of -1 gives -1 and is
  // refused, and from the last index a step of 1 reaches the size and is refused too.
  if (index < 0 || index + step < 0 || size_t(index + step) >= data.info->GetResponses().size()) return false;
  std::vector<QRNResponse>& responses = data.info->GetResponses();
  ReadControls(window, *data.workingCopy);
  // Moving stores the current controls in the response being left, so a later Cancel does not take
  // those changes back. The order matters: the pointer may move on only after this copy.
  data.editedResponse->CopyFrom(*data.workingCopy);
  data.editedResponse = &responses[size_t(index + step)];
  data.workingCopy->CopyFrom(*data.editedResponse);
  LoadControls(window, data);
  return true;
}

bool ResponseWindow::GetPreviousResponse(HWND window, ResponseWindowData& data) {
  return GetNextResponse(window, data, -1);
}

void ResponseWindow::InitWindow(HWND window, ResponseWindowData& data) {
  // The data pointer and the window handle are set before any control is touched, because filling
  // the controls already sends notifications to the dialog procedure.
  SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LPARAM>(&data));
  g_openWindow = window;
  if (data.workingCopy == nullptr) data.workingCopy = new QRNResponse;
  data.workingCopy->CopyFrom(*data.editedResponse);
  // One less than the limit: 150 lets the user type 149 characters. The message restricts typing,
  // not text set by the program, so a longer stored text is still shown whole.
  if (data.textLimit != 0) SendDlgItemMessageA(window, kTextEdit, EM_LIMITTEXT, data.textLimit - 1, 0);
  SetWindowTextA(window, data.title.c_str());
  SetDlgItemTextA(window, kTopicText, data.topic != nullptr ? data.topic->GetText() : "");
  const char* prompt = data.info != nullptr ? data.info->GetPrompt() : nullptr;
  SetDlgItemTextA(window, kPromptText, prompt != nullptr && *prompt != '\0' ? prompt : "--");
  ShowCounter(window, data.workingCopy->m_text.GetLength(), ResponseLimit());
  HWND emotion = GetDlgItem(window, kEmotionCombo);
  // The emotions are added once, before LoadControls selects one by its number.
  for (uint32_t i = 0; i < QRNResponse::kEmotionCount; ++i) {
    ComboBoxAddItem(emotion, QRNResponse::GetEmotionName(i), reinterpret_cast<void*>(uintptr_t(i)), false);
  }
  ClampEditControl(GetDlgItem(window, kEmotionValueEdit), 0.0f, 100.0f, true, 0);
  HWND list = GetDlgItem(window, kVoiceList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  ListViewInsertColumn(list, 0, "语音类型", 70, LVCFMT_LEFT);
  const char* extensions[4] = {GetVoiceFileTypeGame(), GetVoiceFileTypeSource(), GetVoiceFileTypeLip(),
                               GetVoiceFileTypeLTF()};
  // Adds columns 1 to 4 headed by the file types, in the order WriteRowTexts fills them.
  for (int i = 0; i < 4; ++i) ListViewInsertColumn(list, i + 1, extensions[i], 30, LVCFMT_CENTER);
  ListViewInsertColumn(list, 5, "Path", 300, LVCFMT_LEFT);
  CheckRadioButton(window, kFromWavRadio, kFromLtfRadio, kFromWavRadio);
  LoadControls(window, data);
  // No row is selected in a freshly filled list, so there is nothing yet to generate a LIP file
  // for.
  EnableWindow(GetDlgItem(window, kGenerateLipButton), FALSE);
  int placement[4] = {};
  if (LoadWindowPlacement(kPlacementName, placement)) {
    // Just the first two placement values, the position, are used; the size stays that of the
    // dialog template.
    SetWindowPos(window, nullptr, placement[0], placement[1], 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  }
}

// The capture device is looked for when recording is first asked for, so a
// machine without one warns then, not each time a response is opened.
TempDialogueRecorder& ResponseWindow::GetRecorder(HWND window, ResponseWindowData& data) {
  if (data.recorder == nullptr) data.recorder = new TempDialogueRecorder(window);
  return *data.recorder;
}

void ResponseWindow::Record(HWND window, ResponseWindowData& data) {
  // CreateDirectoryA makes one level at a time, so the parent comes first. Failure because a
  // folder exists is harmless and ignored.
  CreateDirectoryA("Data\\Sound", nullptr);
  CreateDirectoryA("Data\\Sound\\Voice", nullptr);
  // The controls are disabled while recording, so the user cannot save or move to another response
  // in the middle of a take.
  EnableChildWindows(window, false);
  GetRecorder(window, data).Record(window);
  EnableChildWindows(window, true);
  CheckDlgButton(window, kRecordButton, BST_UNCHECKED);
  // Enabling all child windows also enables buttons that should be off, so both updates must
  // follow it to set them by the current state again.
  UpdateButtons(window, data);
  UpdateGenerateLipButton(window);
}

void ResponseWindow::Preview(HWND) {
  // A cut or non-PCM take is refused (with its warning) before it reaches the audio manager.
  WaveFile wave;
  if (!LipSynchManager::OpenVoiceWave(kTempWave, wave)) return;
  // The wave was opened just to check it, and is closed before the audio manager opens the same
  // file.
  wave.Close();
  PlayVoiceFile(kTempWave);
}

void ResponseWindow::Save(HWND window, ResponseWindowData& data) {
  SetStatusBarText(2, "Copying WAV file to voice directories...");
  // The list is refilled first so that the overwrite question rests on the files as they are now,
  // not as they were when the response was loaded.
  FillVoiceTypeList(window, data);
  bool sourceExists = false;
  for (const VoiceTypeRow* row : data.rows) sourceExists = sourceExists || row->sourceState != 0;
  if (sourceExists && MessageBoxA(window, "WAV file(s) already exist.  Overwrite?", "Warning",
                                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
    SetStatusBarText(3, "Cancelled! No files copied.");
    // The button keeps a checked state, so each way out of Save clears it.
    CheckDlgButton(window, kSaveButton, BST_UNCHECKED);
    return;
  }
  // Nothing is copied from a take that is cut or not PCM.
  {
    // The enclosing block ends the wave object's life before the take is analysed and copied.
    WaveFile wave;
    if (!LipSynchManager::OpenVoiceWave(kTempWave, wave)) {
      SetStatusBarText(3, "Cancelled! No files copied.");
      CheckDlgButton(window, kSaveButton, BST_UNCHECKED);
      return;
    }
  }
  SetStatusBarText(3, "Generating LIP file");
  QXString name;
  data.workingCopy->GetVoiceFileName(data.topic, data.info, name);
  // A LIP file of an earlier take must not be copied with this one.
  DeleteFileA(kTempLip);
  bool haveLip = false;
  // A null result or a failed save leaves haveLip false; the WAV files are then copied without a
  // LIP file.
  if (std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimationForFile(kTempWave, data.workingCopy->GetText())) {
    haveLip = anim->SaveFile(kTempLip, LipSynchManager::kTargetCount, true, true);
  }
  for (const VoiceTypeRow* row : data.rows) {
    char folder[QRNResponse::kMaxPath] = "";
    data.workingCopy->GetVoiceFilePath(folder, row->voiceType, data.topic, data.info, true, false);
    // The folder depends on the voice type while the name is the same for each row: folder "V\A"
    // and name "line" give "V\A\line.wav" and "V\A\line.lip".
    const std::string base = std::string(folder) + "\\" + name.c_str();
    const std::string wav = base + ".wav";
    SetStatusBarText(3, folder);
    CreateFolderLevels(wav);
    // Registered only after a successful copy, since the resource system is to learn of files that
    // are really there.
    if (CopyVoiceFile(kTempWave, wav)) RegisterLooseFile(wav.c_str());
    if (haveLip) CopyVoiceFile(kTempLip, base + ".lip");
  }
  SetStatusBarText(3, "Done!");
  // Shows the new file states. It frees and rebuilds the rows, so no row pointer from the loop
  // above may be used after it.
  FillVoiceTypeList(window, data);
  CheckDlgButton(window, kSaveButton, BST_UNCHECKED);
}

void ResponseWindow::GenerateLip(HWND window, ResponseWindowData& data) {
  VoiceTypeRow* row = SelectedRow(window);
  if (row == nullptr) return;
  if (IsDlgButtonChecked(window, kFromWavRadio) == BST_CHECKED) {
    // The source file is expected beside the game file under the same name, differing just in the
    // extension.
    const std::string source = WithExtension(row->gamePath, GetVoiceFileTypeSource());
    if (std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimationForFile(source.c_str(), data.workingCopy->GetText())) {
      const std::string lip = WithSuffix(row->gamePath, ".lip");
      row->lipState = anim->SaveFile(lip.c_str(), LipSynchManager::kTargetCount, true, true) ? 1 : 0;
    }
  } else if (IsDlgButtonChecked(window, kFromLtfRadio) == BST_CHECKED) {
    // An LTF source is not analysed: the user is told so.
    LipSynchManager::ShowLTFNotSupported(window);
    row->lipState = 0;
  }
  HWND list = GetDlgItem(window, kVoiceList);
  const int item = ListViewFindItemByData(list, row);
  // Just this item's texts are rewritten. A refill would free the row and lose the user's
  // selection.
  if (item >= 0) WriteRowTexts(list, item, *row);
}

void ResponseWindow::ShowNPCsOfVoiceType(HWND window, ResponseWindowData& data) {
  const VoiceTypeRow* row = SelectedRow(window);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (row == nullptr || handler == nullptr) return;
  auto* dialog = new VLTFormListViewDialog();
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeNPC_); ++i) {
    auto* npc = dynamic_cast<QRNActorBase*>(handler->GetFormAt(kFormTypeNPC_, i));
    // Both tests must hold: the NPC has the selected voice type and can say this info. An NPC with
    // the right voice whom the info rules out is not listed.
    if (npc != nullptr && npc->HasVoiceType(row->voiceType) && data.info->CanNPCSay(npc)) {
      dialog->AddForm(npc, false);
    }
  }
  dialog->Show(window, false);
}

void ResponseWindow::PickSound(HWND window, ResponseWindowData& data) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  QXTArray<QRNForm*> candidates;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeSNDR); ++i) candidates.Add(handler->GetFormAt(kFormTypeSNDR, i));
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, data.editedResponse->m_sound.m_form, &candidates, nullptr,
                                                       nullptr, false);
  // The choice goes into the working copy, so the edited response gets it on OK or on moving to
  // another response, and Cancel drops it.
  data.workingCopy->m_sound.SetForm(chosen);
  SetDlgItemToForm(chosen, window, kSoundButton);
}

// Starts from a copy of the working copy so that just the fields ReadControls reads can differ.
// Leaving a field without a change therefore does not start the spell check.
void ResponseWindow::CheckTextOnLeaving(HWND window, ResponseWindowData& data, int item) {
  QRNResponse fresh;
  fresh.CopyFrom(*data.workingCopy);
  ReadControls(window, fresh);
  if (!fresh.IsDifferent(*data.workingCopy)) return;
  SpellCheckDialogItem(window, item);
  // Read a second time because the spell check works on the control and may have changed its text.
  ReadControls(window, *data.workingCopy);
}

INT_PTR CALLBACK ResponseWindow::ResponseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before DataOf, which answers null until InitWindow has run; at this point the data
  // comes through lParam.
  if (message == WM_INITDIALOG) {
    auto* data = reinterpret_cast<ResponseWindowData*>(lParam);
    if (g_openWindow != nullptr || data == nullptr || data->editedResponse == nullptr) {
      // A second window is refused and ends at once; the open one keeps its flag.
      if (g_openWindow != nullptr) MessageBoxA(window, "Cannot open multiple response windows currently.", "", MB_OK);
      // Ending with 0 makes Run report that nothing was accepted.
      EndDialog(window, 0);
      return TRUE;
    }
    InitWindow(window, *data);
    return TRUE;
  }
  ResponseWindowData* data = DataOf(window);
  if (data == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDOK:
          ReadControls(window, *data->workingCopy);
          // An empty text is not stored: the window closes with 0, as on Cancel, and the edited
          // response stays as it was. Text made up solely of line breaks counts as empty, because
          // ReadItemText drops them.
          if (data->workingCopy->GetText() != nullptr && *data->workingCopy->GetText() != '\0') {
            data->editedResponse->CopyFrom(*data->workingCopy);
            EndDialog(window, 1);
          } else {
            EndDialog(window, 0);
          }
          return TRUE;
        case IDCANCEL: EndDialog(window, 0); return TRUE;
        case kTextEdit:
          if (code == EN_CHANGE) {
            ShowCounter(window, uint32_t(GetWindowTextLengthA(GetDlgItem(window, kTextEdit))), ResponseLimit() - 1);
          } else if (code == EN_KILLFOCUS) {
            CheckTextOnLeaving(window, *data, id);
          }
          return TRUE;
        case kNotesEdit:
        case kEditsEdit:
          if (code == EN_KILLFOCUS) CheckTextOnLeaving(window, *data, id);
          return TRUE;
        case kRecordButton: Record(window, *data); return TRUE;
        case kPreviewButton: Preview(window); return TRUE;
        case kSaveButton: Save(window, *data); return TRUE;
        case kConfigureButton: GetRecorder(window, *data).Configure(window); return TRUE;
        case kNPCsButton: ShowNPCsOfVoiceType(window, *data); return TRUE;
        case kGenerateLipButton: GenerateLip(window, *data); return TRUE;
        // The two radio buttons choose which file the LIP file is made from, so the button's state
        // has to be checked again.
        case kFromWavRadio:
        case kFromLtfRadio: UpdateGenerateLipButton(window); return TRUE;
        case kPreviousButton: GetPreviousResponse(window, *data); return TRUE;
        case kNextButton: GetNextResponse(window, *data, 1); return TRUE;
        case kSoundButton: PickSound(window, *data); return TRUE;
        case kEmotionAnimationCheck:
          // Stored at the click, because ReadControls does not read this box.
          data->workingCopy->m_useEmotionAnimation = IsDlgButtonChecked(window, kEmotionAnimationCheck) == BST_CHECKED;
          return TRUE;
        default: return FALSE;
      }
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kVoiceList)) return FALSE;
      if (header->code == LVN_ITEMCHANGED) {
        UpdateGenerateLipButton(window);
      } else if (header->code == NM_DBLCLK) {
        const VoiceTypeRow* row = SelectedRow(window);
        if (row != nullptr && row->gamePath[0] != '\0') {
          // Plays the source file beside the game file, not the game file itself; a row without a
          // path is left alone.
          PlayVoiceFile(WithExtension(row->gamePath, GetVoiceFileTypeSource()).c_str());
        }
      }
      return TRUE;
    }
    case WM_DESTROY:
      // Saved here while the window still exists and can be measured. A refused second window does
      // not get this far, as DataOf gives null for it, so it neither overwrites the placement nor
      // clears the open window's handle.
      SaveWindowPlacement(window, kPlacementName);
      g_openWindow = nullptr;
      return TRUE;
    default: return FALSE;
  }
}
