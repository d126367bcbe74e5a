// The response window (3231) driven through window messages on a fixture
// info said by three voice types: the one-window rule, the capture device
// warning, a take, Save into the voice folders with its one overwrite
// question and its lip files, takes that are refused, and OK's read-back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Mondrel/ListViewTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/LipSync/LipSyncTestSupport.h"
#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FileFinder.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace LipSyncTest;

namespace {

// The order matters: SetUp creates the types in this order, so they get form IDs 0x7000 to 0x7002
// and the window lists them as rows 0 to 2. Tests that pick row 1 or look up 0x7001 mean
// MaleRough.
constexpr const char* kVoiceTypes[] = {"FemaleEven", "MaleRough", "MaleOld"};
constexpr const char* kOverwrite = "WAV file(s) already exist.  Overwrite?";


// The fixture sets up a quest, a topic and an info with two responses, on top of a temporary data
// folder, a fake capture device and recorders for warnings and message boxes. A test passes
// RunWindow a step that presses buttons while the window is open, then checks the folder, the
// recorders and the response after it has closed.
class ResponseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master.SetStateFlag0(true);
    for (const char* name : kVoiceTypes) {
      // The info has no speaker and no conditions, so the flag lets all three types say it and
      // each gets a row.
      Add(new VLTVoiceType(), name)->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    }
    quest = Add(new QRNQuest(), "MQ101");
    topic = Add(new QRNTopic(), "Greet");
    topic->SetQuest(quest);
    topic->AddFile(&master);
    info = new QRNTopicInfo();
    // The top byte does not reach the voice file name: 0x0100ABCD appears there as 0000ABCD.
    info->SetFormID(0x0100ABCD, false);
    info->AddFile(&master);
    topic->AddInfo(info);
    // The numbers count from 1 while RunWindow's index counts from 0, so "Farewell." is number 2
    // at index 1.
    for (uint8_t number : {1, 2}) {
      QRNResponse response;
      response.m_responseNumber = number;
      response.m_text.SetText(number == 1 ? "Well met." : "Farewell.");
      info->GetResponses().push_back(response);
    }
    // Creates the parent folders as well, so Data/Sound/Voice exists before a take is written
    // there.
    std::filesystem::create_directories(folder.GetPath() / "Data/Sound/Voice/Processing");
    // The lip kit's data file, without which no lip file is made.
    folder.Write("Data/Sound/Voice/Processing/FonixData.cdf", "kit");
  }
  template <class Form>
  Form* Add(Form* form, const char* editorID) {
    // IDs are handed out in the order of the calls: the voice types first, then the quest (0x7003)
    // and the topic (0x7004). The info has its own fixed ID and uses none of these.
    form->SetFormID(nextID++, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // Runs the window on response index with step acting on it (and the data).
  int RunWindow(int index, const std::function<void(HWND, ResponseWindowData&)>& step) {
    ResponseWindowData data;
    data.title = "Edit Response";
    data.textLimit = ResponseWindow::GetTextLimit();
    // Points into the info's own list, so what the window accepts is seen there directly, without
    // a copy back.
    data.editedResponse = &info->GetResponses()[size_t(index)];
    data.topic = topic;
    data.info = info;
    data.quest = quest;
    // The step runs inside Run, so it may refer to data and to the caller's locals. Each step used
    // here closes the window itself, with Cancel or OK as its last click.
    ModalDialogScript script({[&](HWND window) { step(window, data); }, [](HWND) {}, [](HWND) {}});
    return ResponseWindow::Run(nullptr, data);
  }
  // SendMessage returns only when the window has handled the click, so its effects can be read on
  // the next line. The command goes to the window and not to the button, so it also arrives when
  // the button is disabled.
  static void Click(HWND window, int id) { SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // "Data/Sound/Voice/Vardel.qdm/<voice type>/<name>" of the first response.
  std::string VoiceBase(const char* voiceType) const {
    QXString name;
    // The name comes from the response itself, so the tests look where the window should write.
    // There is no extension; callers add .wav or .lip.
    info->GetResponses()[0].GetVoiceFileName(topic, info, name);
    return std::string("Data/Sound/Voice/Vardel.qdm/") + voiceType + "/" + name.c_str();
  }

  // Declared ahead of resources, which takes its path during construction; being first, it is also
  // destroyed last, after the members that use the folder.
  TemporaryWorkingFolder folder;
  LipSynchManagerScope lipSync;
  DataLocationScope resources{folder.GetPath()};
  HandlerTestScope handler;
  FileFinder finder{false};
  ReportCapture reports;
  MessageBoxRecorder boxes;
  // A device is present by default; the test without one puts a second scope over this.
  FakeCaptureScope capture{true};
  QRNFile master{"Vardel.qdm"};
  uint32_t nextID = 0x7000;
  QRNQuest* quest = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopicInfo* info = nullptr;
};

}  // namespace

TEST_F(ResponseWindowTest, ASecondWindowIsRefusedAtOnceAndTheFirstKeepsItsFlag) {
  // Neither 0 nor 1, so the 0 expected below can only come from Open.
  int second = -1;
  bool openAfterRefusal = false;
  RunWindow(0, [&](HWND window, ResponseWindowData&) {
    // Called from inside the first window's step, while that window is still open. The refusal
    // must not clear the open flag, which belongs to the first window.
    second = ResponseWindow::Open(window, info, 1, nullptr);
    openAfterRefusal = ResponseWindow::IsOpen();
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_TRUE(boxes.Shown("Cannot open multiple response windows currently."));
  EXPECT_FALSE(ResponseWindow::IsOpen());
}

TEST_F(ResponseWindowTest, WithoutACaptureDeviceTheWindowWarnsAndRecordingDoesNothing) {
  // Lies over the fixture's scope until the test ends, so the window finds no device.
  FakeCaptureScope none(false);
  bool recordEnabled = false;
  int warningsOnOpening = -1;
  RunWindow(0, [&](HWND window, ResponseWindowData& data) {
    // Opening a response looks for no device: nobody asked to record yet.
    warningsOnOpening = reports.Count(
        "No device capable of recording audio was found. Temp-dialog recording unavailable.",
        int(WarningCategory::Dialogue));
    recordEnabled = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kRecordButton));
    // The button is enabled even without a device, because the search starts only with this click;
    // it is what raises the single warning counted below.
    Click(window, ResponseWindow::kRecordButton);
    EXPECT_FALSE(ResponseWindow::GetRecorder(window, data).HasCaptureDevice());
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(warningsOnOpening, 0);
  EXPECT_TRUE(recordEnabled);
  EXPECT_EQ(reports.Count("No device capable of recording audio was found. Temp-dialog recording unavailable.",
                          int(WarningCategory::Dialogue)),
            1);
  EXPECT_FALSE(folder.Exists("Data/Sound/Voice/Temp.wav"));
}

TEST_F(ResponseWindowTest, ATakeIsRecordedAt44100Hz16BitMonoAndEnablesPreviewAndSave) {
  // 11,024 samples at 44,100 Hz, about a quarter of a second.
  const std::string tone = Tone(2 * 5512, 44100, 12000.0);
  FakeDevice::Get().m_bytes = tone;
  // Both start as the opposite of what is expected, so a step that never runs makes the test fail.
  bool before = true;
  bool after = false;
  RunWindow(0, [&](HWND window, ResponseWindowData& data) {
    before = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kSaveButton));
    // Posted, not sent, and before Record is pressed: the click does not return until the take is
    // over, so the OK that ends it must already be waiting in the queue.
    PostMessageA(ResponseWindow::GetRecorder(window, data).GetRecordingWindow(), WM_COMMAND, IDOK, 0);
    Click(window, ResponseWindow::kRecordButton);
    after = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kSaveButton)) &&
            IsWindowEnabled(GetDlgItem(window, ResponseWindow::kPreviewButton));
    Click(window, IDCANCEL);
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  // Compares the whole file, so the header has to match as well as the samples.
  EXPECT_EQ(folder.Read("Data/Sound/Voice/Temp.wav"), WaveBytes(tone));
}

TEST_F(ResponseWindowTest, SaveCopiesTheTakeAndItsLipIntoEveryVoiceFolderAskingOnce) {
  const std::string take = WaveBytes(Tone(44100, 44100, 9000.0));
  folder.Write("Data/Sound/Voice/Temp.wav", take);
  // Two voice types already have the file: one question for both.
  folder.Write(VoiceBase("FemaleEven") + ".wav", "old");
  // MaleRough is left without a file, which shows what happens to a folder that has nothing to
  // overwrite.
  folder.Write(VoiceBase("MaleOld") + ".wav", "old");
  struct Case {
    int answer;
    bool copied;
  };
  // No comes first, since it needs the "old" files in place; Yes replaces them.
  for (const Case& c : {Case{IDNO, false}, Case{IDYES, true}}) {
    boxes.m_boxes.clear();
    boxes.m_answers = {c.answer};
    int rows = 0;
    RunWindow(0, [&](HWND window, ResponseWindowData& data) {
      Click(window, ResponseWindow::kSaveButton);
      rows = int(data.rows.size());
      Click(window, IDCANCEL);
    });
    EXPECT_EQ(rows, 3);
    // Two files exist, yet there is one question, and its answer holds for all the folders.
    ASSERT_EQ(boxes.m_boxes.size(), 1u) << c.answer;
    EXPECT_EQ(boxes.m_boxes[0].text, kOverwrite);
    for (const char* voiceType : kVoiceTypes) {
      const std::string base = VoiceBase(voiceType);
      // No stops the whole save: even MaleRough, which had nothing to overwrite, gets no file.
      if (!c.copied) {
        EXPECT_FALSE(folder.Exists(VoiceBase("MaleRough") + ".wav"));
        EXPECT_EQ(folder.Read(VoiceBase("FemaleEven") + ".wav"), "old");
        continue;
      }
      EXPECT_EQ(folder.Read(base + ".wav"), take) << voiceType;
      const std::string lip = folder.Read(base + ".lip");
      // Checked first because the lines below read the first four bytes and the byte at index 8.
      ASSERT_GE(lip.size(), 12u) << voiceType;
      // The length is given because the literal contains zero bytes; without it the string would
      // end after the first byte.
      EXPECT_EQ(lip.substr(0, 4), std::string("\1\0\0\0", 4));
      EXPECT_TRUE(lip[8] == 0x0D || lip[8] == 0x0C) << int(lip[8]);
      // The voice folders hold the same bytes as Temp.lip, so the lip is one result copied, not
      // one made for each voice.
      EXPECT_EQ(lip, folder.Read("Data/Sound/Voice/Temp.lip"));
    }
  }
}

TEST_F(ResponseWindowTest, ACutOrCompressedTakeRefusesPreviewAndLipAndCopiesNothing) {
  const std::string tone = Tone(20000, 44100, 9000.0);
  // The first take ends at 5,000 bytes, far short of the 20,000 samples its header was written
  // for; the second is complete but has 0x161 passed for its format.
  const std::string takes[] = {WaveBytes(tone).substr(0, 5000), WaveBytes(tone, 0x161)};
  for (const std::string& take : takes) {
    // Cleared for each take, so the count below is for one run: one warning from Preview and one
    // from Save.
    reports.m_reports.clear();
    folder.Write("Data/Sound/Voice/Temp.wav", take);
    RunWindow(0, [&](HWND window, ResponseWindowData&) {
      Click(window, ResponseWindow::kPreviewButton);
      Click(window, ResponseWindow::kSaveButton);
      Click(window, IDCANCEL);
    });
    EXPECT_EQ(reports.Count("Data\\Sound\\Voice\\Temp.wav", int(WarningCategory::Audio)), 2) << take.size();
    // The refusal comes before any copying, so neither the sound nor a lip reaches a voice folder.
    for (const char* voiceType : kVoiceTypes) {
      EXPECT_FALSE(folder.Exists(VoiceBase(voiceType) + ".wav")) << voiceType;
      EXPECT_FALSE(folder.Exists(VoiceBase(voiceType) + ".lip")) << voiceType;
    }
  }
}

TEST_F(ResponseWindowTest, AFailedLipGenerationCopiesNoStaleLipAndFailedCopiesAreWarned) {
  // Too short for one animation frame; a Temp.lip of an earlier take lies beside it.
  folder.Write("Data/Sound/Voice/Temp.wav", WaveBytes(Tone(100, 44100, 9000.0)));
  folder.Write("Data/Sound/Voice/Temp.lip", "stale");
  // A file where one voice type's folder belongs makes its copy fail.
  folder.Write("Data/Sound/Voice/Vardel.qdm/MaleOld", "in the way");
  RunWindow(0, [&](HWND window, ResponseWindowData&) {
    Click(window, ResponseWindow::kSaveButton);
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(reports.Count("Facial animation analysis failed", int(WarningCategory::Dialogue)), 1);
  // One of the three copies fails and is reported once; the other two are still made, as the next
  // lines check.
  EXPECT_EQ(reports.Count("Could not copy 'Data\\Sound\\Voice\\Temp.wav'", int(WarningCategory::Dialogue)), 1);
  EXPECT_TRUE(folder.Exists(VoiceBase("FemaleEven") + ".wav"));
  EXPECT_TRUE(folder.Exists(VoiceBase("MaleRough") + ".wav"));
  for (const char* voiceType : kVoiceTypes) EXPECT_FALSE(folder.Exists(VoiceBase(voiceType) + ".lip")) << voiceType;
  // The earlier take's lip is removed from beside the take, so a later save cannot pick it up for
  // the wrong sound.
  EXPECT_FALSE(folder.Exists("Data/Sound/Voice/Temp.lip"));
}

TEST_F(ResponseWindowTest, OKWritesLongNotesAndEditsWholeAndAnEmptyTextChangesNothing) {
  // The lengths are chosen to show a cut: notes or edits read through a shorter buffer would come
  // back shorter than 600 or 700 characters.
  const std::string notes(600, 'n');
  const std::string edits(700, 'e');
  info->GetResponses()[0].m_notes = notes.c_str();
  info->GetResponses()[0].m_edits = edits.c_str();
  struct Case {
    const char* text;
    int result;
    const char* stored;
  };
  // The empty text runs first because it expects the text from SetUp to remain; the window then
  // returns 0 although OK was pressed. In the second case the line break is dropped and nothing
  // takes its place, so "Well" and "met" join.
  for (const Case& c : {Case{"", 0, "Well met."}, Case{"Well\r\nmet, friend.", 1, "Wellmet, friend."}}) {
    const int result = RunWindow(0, [&](HWND window, ResponseWindowData&) {
      SetDlgItemTextA(window, ResponseWindow::kTextEdit, c.text);
      SetDlgItemTextA(window, ResponseWindow::kEmotionValueEdit, "250");
      Click(window, IDOK);
    });
    EXPECT_EQ(result, c.result) << c.text;
    const QRNResponse& response = info->GetResponses()[0];
    EXPECT_STREQ(response.GetText(), c.stored);
    // The emotion value is clamped to 100 (and reaches the response only with OK).
    EXPECT_EQ(response.m_emotionValue, c.result == 1 ? 100u : 50u);
    EXPECT_EQ(std::string(response.m_notes.c_str()), notes);
    EXPECT_EQ(std::string(response.m_edits.c_str()), edits);
  }
}

TEST_F(ResponseWindowTest, TheWindowShowsTheResponseAndItsVoiceTypesAndMovesToItsNeighbours) {
  topic->SetText("Hello");
  folder.Write(VoiceBase("MaleRough") + ".wav", "loose");
  std::vector<std::string> voiceTypes, sourceStates, paths;
  std::string title, topicText, prompt, counter, fileName;
  // Each flag starts as the opposite of the value expected at the end.
  bool previous = true, next = false, previousAfter = false, nextAfter = true;
  RunWindow(0, [&](HWND window, ResponseWindowData& data) {
    char text[260] = "";
    GetWindowTextA(window, text, sizeof text);
    title = text;
    GetDlgItemTextA(window, ResponseWindow::kTopicText, text, sizeof text);
    topicText = text;
    GetDlgItemTextA(window, ResponseWindow::kPromptText, text, sizeof text);
    prompt = text;
    GetDlgItemTextA(window, ResponseWindow::kCounter, text, sizeof text);
    counter = text;
    GetDlgItemTextA(window, ResponseWindow::kVoiceFileName, text, sizeof text);
    fileName = text;
    HWND list = GetDlgItem(window, ResponseWindow::kVoiceList);
    // Column 0 holds the voice type, 2 whether the wav exists and 5 its path.
    voiceTypes = ListViewColumnTexts(list, 0);
    sourceStates = ListViewColumnTexts(list, 2);
    paths = ListViewColumnTexts(list, 5);
    previous = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kPreviousButton));
    next = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kNextButton));
    // ">>" writes the edited text into the first response and moves to the second.
    SetDlgItemTextA(window, ResponseWindow::kTextEdit, "Well met again.");
    Click(window, ResponseWindow::kNextButton);
    // The window stays open and only the pointer in data moves, so the same window now edits the
    // second response.
    EXPECT_EQ(data.editedResponse, &info->GetResponses()[1]);
    GetDlgItemTextA(window, ResponseWindow::kTextEdit, text, sizeof text);
    EXPECT_STREQ(text, "Farewell.");
    previousAfter = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kPreviousButton));
    nextAfter = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kNextButton));
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(title, "Edit Response");
  EXPECT_EQ(topicText, "Hello");
  // Shown in place of a prompt, since the info has none.
  EXPECT_EQ(prompt, "--");
  // "Well met." has 9 characters.
  EXPECT_EQ(counter, "(9/150)");
  // Built from the quest, the topic, the info's ID without its top byte and the response number,
  // joined by underscores.
  EXPECT_EQ(fileName, "MQ101_Greet_0000ABCD_1");
  EXPECT_EQ(voiceTypes, (std::vector<std::string>{"FemaleEven", "MaleRough", "MaleOld"}));
  // Only MaleRough has a wav, written above as a loose file, which gives "Y(L)".
  EXPECT_EQ(sourceStates, (std::vector<std::string>{"N", "Y(L)", "N"}));
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], "Data\\Sound\\Voice\\Vardel.qdm\\FemaleEven\\MQ101_Greet_0000ABCD_1.wav");
  EXPECT_FALSE(previous);
  EXPECT_TRUE(next);
  EXPECT_TRUE(previousAfter);
  // The info has two responses, so the second has no next one, just as the first had no previous
  // one.
  EXPECT_FALSE(nextAfter);
  // Cancel keeps what ">>" wrote.
  EXPECT_STREQ(info->GetResponses()[0].GetText(), "Well met again.");
}

TEST_F(ResponseWindowTest, ANewResponseHasNoVoiceRowsAndCannotRecordPreviewOrSave) {
  // A usable take is present, so Preview and Save are off because the response is new and not for
  // want of a sound.
  folder.Write("Data/Sound/Voice/Temp.wav", WaveBytes(Tone(4410, 44100, 9000.0)));
  // Not part of the info's list; the window edits it where it is.
  QRNResponse fresh;
  ResponseWindowData data;
  data.title = "New Response";
  data.editedResponse = &fresh;
  data.topic = topic;
  data.info = info;
  data.quest = quest;
  int rows = -1;
  bool anyEnabled = true;
  ModalDialogScript script({[&](HWND window) {
                              rows = int(SendDlgItemMessageA(window, ResponseWindow::kVoiceList, LVM_GETITEMCOUNT, 0, 0));
                              anyEnabled = false;
                              // Any one enabled button turns the flag true, and the starting value
                              // of true above covers a step that never runs.
                              for (int id : {ResponseWindow::kRecordButton, ResponseWindow::kPreviewButton,
                                             ResponseWindow::kSaveButton, ResponseWindow::kNextButton}) {
                                anyEnabled = anyEnabled || IsWindowEnabled(GetDlgItem(window, id));
                              }
                              SetDlgItemTextA(window, ResponseWindow::kTextEdit, "A new line.");
                              Click(window, IDOK);
                            },
                            [](HWND) {}});
  EXPECT_EQ(ResponseWindow::Run(nullptr, data), 1);
  EXPECT_EQ(rows, 0);
  EXPECT_FALSE(anyEnabled);
  EXPECT_STREQ(fresh.GetText(), "A new line.");
  // The window fills in the new response but does not add it to the info; that is left to the
  // caller.
  EXPECT_EQ(info->GetResponses().size(), 2u);
}

TEST_F(ResponseWindowTest, GenerateLipMakesTheSelectedRowsLipFromItsWavOrRefusesTheLtfRoute) {
  folder.Write(VoiceBase("MaleRough") + ".wav", WaveBytes(Tone(44100, 44100, 9000.0)));
  std::string lipState, refusedState;
  bool enabledOnWav = false, enabledOnLtf = true;
  RunWindow(0, [&](HWND window, ResponseWindowData&) {
    HWND list = GetDlgItem(window, ResponseWindow::kVoiceList);
    // Row 1 is MaleRough, the only voice type with a wav here. The button works on the selected
    // row.
    ListViewSelectItem(list, 1, false);
    enabledOnWav = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kGenerateLipButton));
    Click(window, ResponseWindow::kGenerateLipButton);
    lipState = ListViewCellText(list, 1, 3);
    // CheckRadioButton changes the marks without telling the window, so the click that follows is
    // what makes it switch to the other source.
    CheckRadioButton(window, ResponseWindow::kFromWavRadio, ResponseWindow::kFromLtfRadio, ResponseWindow::kFromLtfRadio);
    Click(window, ResponseWindow::kFromLtfRadio);
    // Without an LTF file the button stays off; pressed all the same, the route refuses.
    enabledOnLtf = IsWindowEnabled(GetDlgItem(window, ResponseWindow::kGenerateLipButton));
    Click(window, ResponseWindow::kGenerateLipButton);
    // Column 3 follows the chosen source: "Y(L)" after the lip was made from the wav, "N" on the
    // LTF route.
    refusedState = ListViewCellText(list, 1, 3);
    Click(window, IDCANCEL);
  });
  EXPECT_TRUE(enabledOnWav);
  EXPECT_EQ(lipState, "Y(L)");
  EXPECT_FALSE(enabledOnLtf);
  EXPECT_EQ(refusedState, "N");
  // The lip made by the first press is still on disk after the refusal.
  const std::string lip = folder.Read(VoiceBase("MaleRough") + ".lip");
  ASSERT_GE(lip.size(), 12u);
  EXPECT_EQ(lip.substr(0, 4), std::string("\1\0\0\0", 4));
  // A single box means that the wav route asked and reported nothing.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "This is not currently supported.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Lip File Error!");
}

TEST_F(ResponseWindowTest, NPCsOfTheSelectedVoiceTypeAreListed) {
  // SetUp's second voice type, MaleRough, which is also row 1 of the list.
  auto* rough = dynamic_cast<VLTVoiceType*>(QRNForm::LookupByID(0x7001));
  ASSERT_NE(rough, nullptr);
  QRNNPC* guard = Add(new QRNNPC(), "Guard");
  guard->QRNActorBaseData::SetVoiceType(rough);
  // Has no voice type, so the list must leave it out.
  Add(new QRNNPC(), "Farmer");
  std::vector<void*> listed;
  RunWindow(0, [&](HWND window, ResponseWindowData&) {
    ListViewSelectItem(GetDlgItem(window, ResponseWindow::kVoiceList), 1, false);
    Click(window, ResponseWindow::kNPCsButton);
    // A failed ASSERT inside the lambda leaves only this step, not the test.
    ASSERT_EQ(GetOpenListViewDialogCount(), 1u);
    VLTListViewDialog* dialog = GetOpenListViewDialog(0);
    // The items are collected before the dialog is closed, as it cannot be asked afterwards.
    for (uint32_t i = 0; i < dialog->GetItemCount(); ++i) listed.push_back(dialog->GetItem(i));
    CloseListViewDialogs();
    Click(window, IDCANCEL);
  });
  EXPECT_EQ(listed, (std::vector<void*>{guard}));
}
