// The editor shell's start-up pieces: the command line, the batch switches,
// the time query, version comparison, toolbar tooltips, the title, start
// cell texts, the desktop's file types, window placements, message boxes,
// version-control slots and stamps, and the Data dialog's date texts.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Mondrel/misc/Startup/AutomatedProcesses.h"
#include "Mondrel/misc/DataDialog/DataDialog.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/DataDialog/FileIndexRemoval.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/DesktopFileTypesTestSupport.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXCore/FrameTimer.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// The parser fills one EditorCommandLine from the whole command line and from its argument part. A
// .nif argument selects the model viewer and loses its quotes, while a batch switch wins over the
// extension: the last row ends in ".nif" and is still batch, with an empty modelPath.
TEST(EditorCommandLine, ProgramFolderModelViewerAndBatchSwitches) {
  struct Case {
    const char* full;
    const char* arguments;
    const char* folder;
    bool modelViewer;
    bool batch;
    const char* modelPath;
  };
  const Case cases[] = {
      {"\"C:\\Games\\Vardel\\Tarnwick.exe\"", "", "C:\\Games\\Vardel", false, false, ""},
      {"C:\\Tools\\Tarnwick.exe Meshes\\Crate.NIF", "Meshes\\Crate.NIF", "C:\\Tools", true, false,
       "Meshes\\Crate.NIF"},
      {"C:\\Tools\\Tarnwick.exe \"Meshes\\My Crate.nif\" -x", "\"Meshes\\My Crate.nif\" -x", "C:\\Tools", true, false,
       "Meshes\\My Crate.nif"},
      {"C:\\Tools\\Tarnwick.exe a.ni", "a.ni", "C:\\Tools", false, false, ""},   // extension too short
      {"C:\\Tools\\Tarnwick.exe notes.txt", "notes.txt", "C:\\Tools", false, false, ""},
      {"C:\\Tools\\Tarnwick.exe -ExportText:Vardel.qdm.nif", "-ExportText:Vardel.qdm.nif", "C:\\Tools", false, true,
       ""},
  };
  for (const Case& c : cases) {
    EditorCommandLine line;
    ParseEditorCommandLine(c.full, c.arguments, &line);
    EXPECT_STREQ(line.programFolder, c.folder) << c.full;
    EXPECT_EQ(line.modelViewer, c.modelViewer) << c.full;
    EXPECT_EQ(line.batch, c.batch) << c.full;
    EXPECT_STREQ(line.modelPath, c.modelPath) << c.full;
    // The working folder is to change whenever arguments are present, whatever they say: even
    // "notes.txt", which selects no mode, sets the flag. Only the first row, with empty arguments,
    // leaves it false.
    EXPECT_EQ(line.changeWorkingFolder, c.arguments[0] != '\0') << c.full;
  }
  // The batch row leaves its switch recorded in AutomatedProcesses, which is shared by the whole
  // program. Without this reset, batch mode would still be on for whatever runs next.
  AutomatedProcesses::Reset();
}

TEST(EditorCommandLine, BatchSwitchesMatchAsPrefixesAndKeepTheirArgument) {
  AutomatedProcesses::Reset();
  // The whole switch must be a prefix of the typed text, not the other way round, so "-Export"
  // alone does not select "-ExportText".
  EXPECT_FALSE(ParseCommandLineSwitch("-Export"));
  EXPECT_FALSE(AutomatedProcesses::IsBatchMode());
  // Case does not matter and extra characters after the switch are tolerated. The colon here
  // follows "AndMore", not the switch itself, so the switch is accepted but its argument stays
  // empty.
  EXPECT_TRUE(ParseCommandLineSwitch("-exporttextAndMore:Vardel.qdm extra words"));
  EXPECT_EQ(AutomatedProcesses::GetSwitchWord(), 1u << 6);
  EXPECT_STREQ(AutomatedProcesses::GetSwitchArgument(6), "");  // no colon right after the switch
  AutomatedProcesses::Reset();
  EXPECT_TRUE(ParseCommandLineSwitch("-GenerateLips:Vardel.qdm"));
  // A switch's number serves twice: as the bit in the switch word and as the index of its
  // argument. Here that is bit 3, value 8, and argument 3.
  EXPECT_EQ(AutomatedProcesses::GetSwitchWord(), 1u << 3);
  EXPECT_STREQ(AutomatedProcesses::GetSwitchArgument(3), "Vardel.qdm");
  EXPECT_TRUE(AutomatedProcesses::IsBatchMode());
  // The result tells whether there was batch work: true while a switch is recorded, false once
  // Reset has cleared the word.
  EXPECT_TRUE(RunAutomatedProcesses());
  AutomatedProcesses::Reset();
  EXPECT_FALSE(RunAutomatedProcesses());
}

TEST(EditorStartup, TimeQueryCountsCallsOfKindFourAndAnswersZeroForUnknownKinds) {
  // The counter belongs to the process and may already have been advanced, so the later answers
  // are compared with this first one instead of with fixed numbers. Each call of kind 4 adds
  // exactly one.
  const float first = QueryEditorTime(4);
  EXPECT_EQ(QueryEditorTime(4), first + 1.0f);
  EXPECT_EQ(QueryEditorTime(4), first + 2.0f);
  EXPECT_EQ(QueryEditorTime(5), 0.0f);
  EXPECT_EQ(QueryEditorTime(-1), 0.0f);
  EXPECT_GT(QueryEditorTime(2), 0.0f);
}

TEST(MainWindowBars, VersionsCompareByNumericParts) {
  EXPECT_TRUE(IsVersionOlder("1.4.23.0", "1.4.24"));
  EXPECT_FALSE(IsVersionOlder("1.10", "1.9"));
  EXPECT_FALSE(IsVersionOlder("2.0", "2.0"));
  EXPECT_TRUE(IsVersionOlder("3", "4.1"));
  EXPECT_FALSE(IsVersionOlder("1.4.24.1", "1.4.24"));
}

TEST(MainWindowBars, TooltipsOfKnownUnknownAndTextlessButtons) {
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {40146, "Save Plugin (Ctrl+S)"},
      {40977, "Create a Current Sphere"},
      {40427, "Animate Lights and Effects"},
      {12345, "无效按钮的序列"},
  };
  for (const Case& c : cases) {
    NMTTDISPINFOA info = {};
    // The tooltip request carries the button's command ID in idFrom, and the handler answers by
    // filling szText. An ID it does not know gets the fixed fallback text of the last row rather
    // than an empty tip.
    info.hdr.idFrom = c.id;
    GetMainToolbarTooltip(&info);
    EXPECT_STREQ(info.szText, c.text) << c.id;
  }
  NMTTDISPINFOA nav = {};
  nav.hdr.idFrom = 40770;
  GetNavMeshToolbarTooltip(&nav);
  EXPECT_STREQ(nav.szText, "Balance for Optimization");
  nav.hdr.idFrom = 40680;
  GetNavMeshToolbarTooltip(&nav);
  EXPECT_STREQ(nav.szText, "Negative Plane");
}

TEST(MainWindowBars, TitleShowsTheFileAndTheUnsavedMarkAndRetitlesOnlyOnChange) {
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  // The setting is global, so its value is kept and put back at the end. Switching it off gives
  // the exact title comparisons below a known starting state.
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  HWND window = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
  SetPluginModified(false);
  ASSERT_TRUE(UpdateMainWindowTitle(window, "a.qdp"));
  char title[300];
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_EQ(std::string(title), std::string(EditorStartupState::GetApplicationName(0)) + " - [a.qdp]");
  EXPECT_FALSE(SetPluginModified(false));  // unchanged: no retitle
  // With no main window registered, the change of the modified flag has no window to retitle, so
  // the star checked below comes from the explicit UpdateMainWindowTitle call.
  EditorStartupState::SetMainWindow(nullptr);
  SetPluginModified(true);
  UpdateMainWindowTitle(window, "a.qdp");
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_EQ(std::string(title), std::string(EditorStartupState::GetApplicationName(0)) + " - [a.qdp]*");
  SetPluginModified(false);
  DestroyWindow(window);
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
}

TEST(ShellServices, VectorTextsNeedTwoCommas) {
  struct Case {
    const char* text;
    float x, y, z;
  };
  // Each output starts as 9, which shows whether the parser wrote to it. One comma leaves all
  // three untouched. With two commas, blanks around numbers and exponents are accepted, 7e1 giving
  // 70, and a part that is no number, such as "x", becomes 0.
  const Case cases[] = {{"1, 2, 3", 1, 2, 3}, {"1, 2", 9, 9, 9}, {"  -4.5,7e1 ,x", -4.5f, 70, 0}, {"", 9, 9, 9}};
  for (const Case& c : cases) {
    float v[3] = {9, 9, 9};
    ParseVectorText(c.text, v);
    EXPECT_EQ(v[0], c.x) << c.text;
    EXPECT_EQ(v[1], c.y) << c.text;
    EXPECT_EQ(v[2], c.z) << c.text;
  }
  const std::string saved = EditorShellSettings::sEditorStartingPos.GetString();
  float position[3] = {1, 1, 1};
  EditorShellSettings::sEditorStartingPos.SetString("");
  // A caller passes null for the values it does not want. An empty setting is not read as zeros:
  // it yields a start height of 16384.
  ReadStartCellSettings(nullptr, nullptr, position, nullptr);
  EXPECT_EQ(position[2], 16384.0f);
  // This text has one comma, so it fails to parse. Unlike ParseVectorText, which leaves its output
  // alone, ReadStartCellSettings then overwrites the 16384 left by the previous call with zeros.
  EditorShellSettings::sEditorStartingPos.SetString("5, 6");
  ReadStartCellSettings(nullptr, nullptr, position, nullptr);
  EXPECT_EQ(position[0], 0.0f);  // too few commas: (0, 0, 0)
  EXPECT_EQ(position[2], 0.0f);
  EditorShellSettings::sEditorStartingPos.SetString(saved.c_str());
  float axes[9];
  ReadStartCellSettings(nullptr, nullptr, nullptr, axes);
  EXPECT_EQ(axes[0], 1.0f);
  EXPECT_EQ(axes[4], 1.0f);
}

TEST(ShellServices, TheExecutablePathIsTakenWholeWhenQuotedAndCutAtABlankOtherwise) {
  char path[300];
  GetExecutablePathFromCommandLine("\"C:\\Program Files\\Tarnwick\\Tarnwick.exe\" -x", path, sizeof(path));
  EXPECT_STREQ(path, "C:\\Program Files\\Tarnwick\\Tarnwick.exe");
  // Without an opening quote the first blank ends the path, and a quote in the middle is dropped
  // instead of being copied: Tarn"wick.exe becomes Tarnwick.exe.
  GetExecutablePathFromCommandLine("C:\\Tools\\Tarn\"wick.exe more", path, sizeof(path));
  EXPECT_STREQ(path, "C:\\Tools\\Tarnwick.exe");
}

TEST(ShellServices, MasterPluginAndModelFilesOpenWithThisProgramOnTheDesktop) {
  DesktopHomeScope home;
  ASSERT_TRUE(RegisterDesktopFileTypes());
  const std::pair<const char*, const char*> types[] = {
      {".qdm", "application/x-vlt-master"}, {".qdp", "application/x-vlt-plugin"}, {".nif", "application/x-vlt-art"}};
  for (const auto& [extension, mimeType] : types) {
    SCOPED_TRACE(extension);
    const std::filesystem::path file = home.Home() / (std::string("Vardel") + extension);
    // The file has to exist, because xdg-mime determines the type of a real file, not of a bare
    // name.
    std::ofstream(file) << "TES4";
    EXPECT_EQ(DesktopToolOutput({"xdg-mime", "query", "filetype", file.string()}), mimeType);
    EXPECT_EQ(DesktopToolOutput({"xdg-mime", "query", "default", mimeType}), "tarnwick.desktop");
  }
  char program[4096] = "";
  ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof(program)), 0u);
  std::ifstream entry(home.Data() / "applications/tarnwick.desktop");
  const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  // The desktop entry must start the very binary that is running, here the test program. The
  // quotes keep a path with blanks in one piece, and %f is where the desktop puts the opened
  // file's path.
  EXPECT_NE(text.find("\nExec=\"" + std::string(program) + "\" %f\n"), std::string::npos) << text;
}

TEST(ShellServices, WindowPlacementsRoundTripAndComeBackOntoTheScreen) {
  TemporaryWorkingFolder folder;
  HWND window = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
  SaveWindowPlacement(window, "Test Window");
  // The four numbers are left, top, width and height, not two corners: the window made at (30, 40)
  // with size 300 by 200 comes back as 30, 40, 300, 200.
  int rectangle[4] = {};
  ASSERT_TRUE(LoadWindowPlacement("Test Window", rectangle));
  EXPECT_EQ(rectangle[0], 30);
  EXPECT_EQ(rectangle[1], 40);
  EXPECT_EQ(rectangle[2], 300);
  EXPECT_EQ(rectangle[3], 200);
  EXPECT_FALSE(LoadWindowPlacement("Never Saved", rectangle));
  // At -5000 with a width of 300 the right edge lies at -4700, wholly off the screen. Saving and
  // loading must bring such a window back to coordinates of zero or more, or the user could not
  // reach it.
  MoveWindow(window, -5000, -3000, 300, 200, FALSE);
  SaveWindowPlacement(window, "Lost Window");
  ASSERT_TRUE(LoadWindowPlacement("Lost Window", rectangle));
  EXPECT_GE(rectangle[0], 0);
  EXPECT_GE(rectangle[1], 0);
  DestroyWindow(window);
}

TEST(ShellServices, BlockedMessageBoxesAnswerYesOrIgnoreWithoutShowing) {
  EditorShellSettings::bBlockMessageBoxes.SetBool(true);
  EXPECT_EQ(ShowEditorMessageBox("question", "caption", MB_YESNO), IDYES);
  EXPECT_EQ(ShowEditorMessageBox("question", "caption", MB_ABORTRETRYIGNORE), IDIGNORE);
  // The setting has to be off again, since the timer test needs its boxes to reach the message box
  // hook instead of being answered automatically.
  EditorShellSettings::bBlockMessageBoxes.SetBool(false);
}

namespace {

// Stands in for the visible box and notes whether the timer is paused at that moment. Answering
// IDNO also proves that the hook was used, because a blocked yes/no box would answer IDYES.
int RecordFrameTimerPauseInBox(HWND, LPCSTR, LPCSTR, UINT, void* context) {
  static_cast<std::vector<bool>*>(context)->push_back(GetFrameTimer().IsPaused());
  return IDNO;
}

}  // namespace

TEST(ShellServices, MessageBoxesPauseTheEngineTimerWhileTheyAreUp) {
  std::vector<bool> pausedInBox;
  Win32SetMessageBoxHook(&RecordFrameTimerPauseInBox, &pausedInBox);
  ASSERT_FALSE(GetFrameTimer().IsPaused());
  EXPECT_EQ(ShowEditorMessageBox("question", "caption", MB_YESNO), IDNO);
  EXPECT_FALSE(GetFrameTimer().IsPaused());
  // A box on another thread pauses it as well.
  std::thread([] { ShowEditorMessageBox("worker", "caption", MB_OK); }).join();
  // The worker was joined before this line, so its entry in pausedInBox is complete and no two
  // threads touch the vector at once.
  EXPECT_FALSE(GetFrameTimer().IsPaused());
  // Pauses nest: a box during an outer pause leaves the outer one in place.
  GetFrameTimer().Pause();
  ShowEditorMessageBox("nested", "caption", MB_YESNOCANCEL);
  EXPECT_TRUE(GetFrameTimer().IsPaused());
  GetFrameTimer().Resume();
  EXPECT_FALSE(GetFrameTimer().IsPaused());
  // The hook holds a pointer to the local vector, so it must be removed before the test returns.
  // The three entries expected next are the plain, the worker's and the nested box, in that order.
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(pausedInBox, std::vector<bool>({true, true, true}));
}

TEST(VersionControlUser, DateStampsCountMonthsFrom2003ByTheYearsLastDigit) {
  struct Case {
    const char* date;
    uint8_t day, months;
  };
  // Months are the month plus twelve per year counted from the last digit: 04 gives 1 + 12 = 13,
  // and 10 gives 6 + 7 * 12 = 90. 2013 gives ten years, 12 + 120 = 132, which still fits the byte.
  // 2026 counts as only three years, 3 + 36 = 39.
  const Case cases[] = {{"01/15/04", 15, 13}, {"12/31/13", 31, 12 + 120}, {"06/02/10", 2, 6 + 84}, {"03/09/26", 9, 3 + 36}};
  for (const Case& c : cases) {
    uint8_t day = 0;
    uint8_t months = 0;
    VersionControlUser::ComputeDateStamp(c.date, &day, &months);
    EXPECT_EQ(day, c.day) << c.date;
    EXPECT_EQ(months, c.months) << c.date;
  }
}

TEST(VersionControlUser, SlotsAreClaimedOnceAndSlot255IsNeverGiven) {
  TemporaryWorkingFolder folder;
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  const std::string network = EditorShellSettings::sNetworkPath.GetString();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  const std::string path = folder.GetPath().string();
  EditorShellSettings::sNetworkPath.SetString(path.c_str());
  {
    std::ofstream ini(folder.GetPath() / "MondrelNetwork.ini");
    // Each user is listed twice, by slot and by name, so both directions can be looked up. Slots 1
    // and 3 are taken, which leaves the gap at 2 that bob must get.
    ini << "[已用]\r\n1=alice\r\nalice=1\r\n3=carol\r\ncarol=3\r\n";
  }
  VersionControlUser* bob = VersionControlUser::CreateOwnUser("bob");
  EXPECT_EQ(bob->GetSlot(), 2u);  // the first free slot
  EXPECT_STREQ(GetUserSlotName(1), "alice");
  EXPECT_STREQ(GetUserSlotName(2), "bob");
  EXPECT_STREQ(GetUserSlotName(4), "UNKNOWN");
  EXPECT_STREQ(GetUserSlotName(0), "NONE");
  EXPECT_STREQ(GetUserSlotName(255), "the Region system");
  VersionControlUser* carol = VersionControlUser::CreateOwnUser("carol");
  EXPECT_EQ(carol->GetSlot(), 3u);  // already listed: keeps the slot
  // A form stamp holds the user's slot in its top byte and keeps bits 16 to 23 of the value passed
  // in, so carol's begins 0x03AB. A user stamp has the slot from bit 16 upward instead.
  const uint32_t stamp = MakeFormStamp(carol, 0x00AB0000u);
  EXPECT_EQ(stamp >> 24, 3u);
  EXPECT_EQ((stamp >> 16) & 0xFF, 0xABu);
  EXPECT_EQ(MakeUserStamp(carol) >> 16, 3u);

  {
    // Opening the stream again empties the file, so alice and carol are gone and the numbered
    // users fill slots 1 to 254.
    std::ofstream ini(folder.GetPath() / "MondrelNetwork.ini");
    ini << "[已用]\r\n";
    for (int slot = 1; slot < 255; ++slot) ini << slot << "=user" << slot << "\r\n";
  }
  VersionControlUser* late = VersionControlUser::CreateOwnUser("late");
  // A full list is no error: the user is created with slot 0, the number that GetUserSlotName
  // shows as "NONE".
  EXPECT_EQ(late->GetSlot(), 0u);  // 1-254 taken; 255 is the region generator's
  VersionControlUser::DestroyOwnUser();
  EditorShellSettings::sNetworkPath.SetString(network.c_str());
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
}

TEST(DataDialog, DatesAndTwelveHourTimes) {
  struct Case {
    WORD hour, minute;
    const char* text;
  };
  // Hours 0 and 12 both print as 12 and differ only in AM and PM; 13 becomes 1. Minutes are padded
  // to two digits, hours are not.
  const Case cases[] = {{0, 5, "12:05 AM"}, {11, 59, "11:59 AM"}, {12, 0, "12:00 PM"}, {13, 7, "1:07 PM"}, {23, 30, "11:30 PM"}};
  for (const Case& c : cases) {
    SYSTEMTIME time = {};
    time.wHour = c.hour;
    time.wMinute = c.minute;
    char text[32];
    FormatDataDialogTime(time, text, sizeof(text));
    EXPECT_STREQ(text, c.text);
  }
  SYSTEMTIME day = {};
  day.wYear = 2026;
  day.wMonth = 3;
  day.wDay = 7;
  char text[32];
  FormatDataDialogDate(day, text, sizeof(text));
  EXPECT_STREQ(text, "3/7/2026");
}

TEST(DataDialog, RemovingAMasterRenumbersTheFilesFormIDs) {
  TemporaryWorkingFolder folder;
  CreateDirectoryA("Data", nullptr);
  {
    std::ofstream out("Data/Mod.qdp", std::ios::binary);
    // A, B and C take file indexes 0, 1 and 2 in the top byte of a form ID, and the file's own
    // forms take 3.
    out << BuildDataFile(false, {{"A.qdm", 0}, {"B.qdm", 0}, {"C.qdm", 0}},
                         {{"KYWD", 0x00000801, "FromA"},
                          {"KYWD", 0x01000802, "FromB"},
                          {"KYWD", 0x02000803, "FromC"},
                          {"KYWD", 0x03000804, "Own"},
                          {"KYWD", 0x01000005, "LowButNotReserved"},
                          {"KYWD", 0x00000005, "Reserved"}});
  }
  QRNFile file("Data\\", "Mod.qdp", 0, false);
  ASSERT_EQ(file.GetMasterCount(), 3u);
  // The two calls count differently: RemoveMaster numbers the masters from 1, while
  // RemoveFileIndexFromFormIDs takes the index from 0 as it stands in the form IDs. B is therefore
  // 2 here and 1 below.
  file.RemoveMaster(2);  // B.qdm
  ASSERT_TRUE(RemoveFileIndexFromFormIDs(&file, 1));
  // A second QRNFile reads the file from disk again, so the check sees the written IDs and not
  // what the first object holds in memory.
  QRNFile again("Data\\", "Mod.qdp", 0, false);
  ASSERT_TRUE(again.OpenQRN(false, false));
  std::vector<uint32_t> ids;
  for (bool more = again.HasCurrentHeader(); more; more = again.NextForm()) {
    const QRNRecordHeader& header = again.GetCurrentHeader();
    if (!header.IsGroup() && header.m_signature != QRNRecordHeader::kGroupSignature && header.m_formID != 0) {
      ids.push_back(header.m_formID);
    }
  }
  again.CloseQRN();
  // B's forms become the file's own (index 2 now), C's move down, A's and the reserved IDs 1-2047 stay.
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x00000801, 0x02000802, 0x01000803, 0x02000804, 0x02000005, 0x00000005}));
}

