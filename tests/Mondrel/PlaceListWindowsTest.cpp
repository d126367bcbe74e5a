// The render-test failures window (374) and the beta-comments window (3351)
// on the editor's resources, driven through messages: a file chosen in the
// text-file dialog fills the list, the title names the cell, the list texts
// and colours, a double click moves the render window's camera, and the
// beta-comment reader's table of odd lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/BetaCommentsWindow.h"
#include "Mondrel/QRNForms/PlaceListWindow.h"
#include "Mondrel/QRNForms/RenderTestFailuresWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The path that the next file dialog gives back. An empty string stands for a cancelled dialog,
// which is also the state TearDown leaves behind.
std::string g_answer;

// Stands in for the common file dialogs while the fixture's hook is set, so a click on the load
// button returns without a user. It gives g_answer as the single chosen path and accepts only when
// that is not empty.
void AnswerFileDialog(Win32CommonDialogKind, void*, Win32CommonDialogAnswer* answer, void*) {
  answer->isAccepted = !g_answer.empty();
  answer->paths = {g_answer};
}

// Reads one list cell as the user would see it. The row travels in the message's WPARAM and the
// column in iSubItem. Text beyond 255 characters would be cut off by the buffer, and the buffer
// starts empty so that an unanswered message compares as "".
std::string CellText(HWND window, int row, int column) {
  char text[256] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendDlgItemMessageA(window, PlaceListWindow::kList, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int RowCount(HWND window) { return int(SendDlgItemMessageA(window, PlaceListWindow::kList, LVM_GETITEMCOUNT, 0, 0)); }

// Sends the window the notification its list would send on a double click. No mouse input is
// involved, so the row comes from iItem alone and nothing gets selected in the list first.
void DoubleClick(HWND window, int row) {
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = GetDlgItem(window, PlaceListWindow::kList);
  click.hdr.idFrom = PlaceListWindow::kList;
  click.hdr.code = UINT(NM_DBLCLK);
  click.iItem = row;
  SendMessageA(window, WM_NOTIFY, PlaceListWindow::kList, reinterpret_cast<LPARAM>(&click));
}

// SendMessageA returns when the window has handled the click. For the load button this means that
// g_answer has to be set beforehand, and that the list can be read straight afterwards.
void Click(HWND window, int id) {
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Binary mode keeps the line ends as written, which matters because the tests tell CR LF from a
// lone LF. The stream closes on return, so the text is on disk before a window reads it. A
// relative path lands in the test's temporary folder.
void WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Gives each test an exterior cell in a worldspace, an interior cell, a render window for the
// camera and a temporary working folder. The folder is declared first and is therefore destroyed
// last, after the members that may still use files in it.
class PlaceListWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Win32SetCommonDialogHook(&AnswerFileDialog, nullptr);
    QRNDialog::ResetDataRoot();
    m_world = new QRNWorldSpace();
    m_world->SetFormID(0x8000, false);
    m_world->SetEditorID("Ilvaris");
    m_handler->AddForm(m_world);
    m_cellar = new QRNObjectCELL();
    m_cellar->SetInterior(true);
    m_cellar->SetFormID(0x9002, false);
    m_cellar->SetEditorID("Cellar");
    m_handler->AddForm(m_cellar);
    m_gate = new QRNObjectCELL();
    m_gate->SetFormID(0x9001, false);
    m_gate->SetEditorID("IlvarisGate");
    m_gate->SetWorldSpace(m_world);
    m_gate->SetGridCoordinates(3, -7);
    m_handler->AddForm(m_gate);
    // The link is made from both sides: the cell has been told its worldspace above, and here the
    // worldspace receives the cell.
    m_world->AddCell(m_gate);
  }
  // Closes windows that a failed assertion may have left open, before the references and forms
  // they list go away. The references are released next, and the handler's forms are cleared last.
  // Unhooking the dialogs and emptying g_answer keeps one test's file choice out of the next.
  void TearDown() override {
    if (HWND window = RenderTestFailuresWindow::GetOpenWindow()) DestroyWindow(window);
    if (HWND window = BetaCommentsWindow::GetOpenWindow()) DestroyWindow(window);
    for (QRNObjectREFR* reference : m_references) reference->DecRefCount();
    Win32SetCommonDialogHook(nullptr, nullptr);
    QRNDialog::ResetDataRoot();
    g_answer.clear();
    m_handler->ClearData();
  }
  // Makes a reference and takes one count on it, which TearDown gives back. It is not passed to
  // the handler or put into the cell's own list; its form ID is enough for the comment reader to
  // find it, and SetParentCell tells where it stands.
  QRNObjectREFR* AddReference(uint32_t formID, QRNObjectCELL* cell, float x, float y, float z) {
    auto* reference = new QRNObjectREFR();
    reference->IncRefCount();
    reference->SetFormID(formID, false);
    reference->SetParentCell(cell);
    reference->SetPosition({x, y, z});
    m_references.push_back(reference);
    return reference;
  }
  // Makes the full path a file dialog would return out of one relative to the test's folder.
  std::string Answer(const char* relative) { return (m_folder.GetPath() / relative).string(); }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  VLTRenderWindow m_renderWindow;
  QRNWorldSpace* m_world = nullptr;
  QRNObjectCELL* m_cellar = nullptr;
  QRNObjectCELL* m_gate = nullptr;
  // Holds one count for each reference made by AddReference.
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

TEST_F(PlaceListWindowsTest, TheFailuresWindowListsTheChosenFileAndTakesTheCameraToAView) {
  RunMainWindowCommand(nullptr, kRenderTestFailuresCommand);
  HWND window = RenderTestFailuresWindow::GetOpenWindow();
  ASSERT_NE(window, nullptr);
  RunMainWindowCommand(nullptr, kRenderTestFailuresCommand);
  EXPECT_EQ(RenderTestFailuresWindow::GetOpenWindow(), window);  // one window
  EXPECT_EQ(SendDlgItemMessageA(window, PlaceListWindow::kList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            LRESULT(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));

  // The render test writes the file the window reads.
  RenderTestLimits measured;
  // The four measurements all differ, so a value shown in the wrong column fails the checks below.
  // The list shows the time first, then geometry, triangles and lights: 33, 1500, 7000, 17.
  measured.m_geometryCount = 1500;
  measured.m_triangleCount = 7000;
  measured.m_activeLights = 17;
  measured.m_timeMilliseconds = 33;
  NiMatrix3 turned;
  // A quarter turn about z. The list shows 1.5707964 radians as 90.00 degrees, and after the
  // double click the camera's matrix has -1 in row 0, column 1.
  turned.FromEulerAnglesXYZ(0.0f, 0.0f, 1.5707964f);
  RenderTestResult view;
  view.m_values = measured;
  view.m_cell = m_gate;
  view.m_position = NiPoint3(100.0f, -200.0f, 50.0f);
  view.m_rotation = turned;
  ASSERT_TRUE(QRNObjectCELL::WriteRenderTestResult(&view));
  // A null result adds no view: the list loaded below has exactly one row.
  ASSERT_TRUE(QRNObjectCELL::WriteRenderTestResult(nullptr));

  // The file name is built from the cell: EXT, the worldspace, the grid coordinates and the editor
  // ID. An interior cell has just INT and its editor ID, as in INT-Cellar.txt below.
  g_answer = Answer("RTF/EXT-Ilvaris-(3, -7)-IlvarisGate.txt");
  Click(window, PlaceListWindow::kLoadButton);
  ASSERT_EQ(RowCount(window), 1);
  char title[256] = "";
  GetDlgItemTextA(window, RenderTestFailuresWindow::kTitleText, title, sizeof(title));
  EXPECT_STREQ(title, "Render Failures for Cell:\tIlvarisd (3, -7) 'IlvarisGate'");
  EXPECT_EQ(CellText(window, 0, 0), "100.00, -200.00, 50.00");
  EXPECT_EQ(CellText(window, 0, 1), "0.00, 0.00, 90.00");
  EXPECT_EQ(CellText(window, 0, 2), "33");
  EXPECT_EQ(CellText(window, 0, 3), "1500");
  EXPECT_EQ(CellText(window, 0, 4), "7000");
  EXPECT_EQ(CellText(window, 0, 5), "17");

  DoubleClick(window, 0);
  EXPECT_EQ(m_renderWindow.GetShownCell(), m_gate);
  EXPECT_FLOAT_EQ(m_renderWindow.GetCameraPosition()[1], -200.0f);
  EXPECT_NEAR(m_renderWindow.GetCameraRotation().GetEntry(0, 1), -1.0f, 1e-5f);

  // An interior cell's title, and a file whose first view has no cell.
  view.m_cell = m_cellar;
  ASSERT_TRUE(QRNObjectCELL::WriteRenderTestResult(&view));
  g_answer = Answer("RTF/INT-Cellar.txt");
  Click(window, PlaceListWindow::kLoadButton);
  GetDlgItemTextA(window, RenderTestFailuresWindow::kTitleText, title, sizeof(title));
  EXPECT_STREQ(title, "Render Failures for Cell:\t'Cellar'");
  // The first line is a heading and gives no row. No form has the ID 0000ABCD, so the view is
  // listed without a cell. The RTF folder already exists because the results above were written
  // there.
  WriteFile("RTF/Lost.txt", "header\r\n(0000ABCD)\t(1.00, 2.00, 3.00)\t(0.00, 0.00, 0.00)\t1\t2\t3\t4\t5\r\n");
  g_answer = Answer("RTF/Lost.txt");
  Click(window, PlaceListWindow::kLoadButton);
  ASSERT_EQ(RowCount(window), 1);
  GetDlgItemTextA(window, RenderTestFailuresWindow::kTitleText, title, sizeof(title));
  EXPECT_STREQ(title, "Render Failures for Cell:\tUNKNOWN");
  // The earlier double click left the gate cell on show. Changing to the cellar first gives the
  // next check a known cell that must stay.
  m_renderWindow.ShowCell(m_cellar);
  DoubleClick(window, 0);  // no cell: the camera stays
  EXPECT_EQ(m_renderWindow.GetShownCell(), m_cellar);

  Click(window, IDCANCEL);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(RenderTestFailuresWindow::GetOpenWindow(), nullptr);
  // The entries can be read without a window, so closing has to empty them as well.
  EXPECT_TRUE(RenderTestFailuresWindow::GetEntries().empty());
  (void)QRNObjectCELL::WriteRenderTestResult(nullptr);
}

TEST_F(PlaceListWindowsTest, BetaCommentLinesGiveTheirReferenceCellAndComment) {
  (void)AddReference(0xA01, m_cellar, 5.0f, 6.0f, 7.0f);
  // Four filler fields that open each line. After them come the reference's ID, two more fillers,
  // the cell's ID, x, y and z, three further numbers and the comment. Both IDs are hexadecimal,
  // and either may be empty.
  const std::string tabs = "a\tb\tc\td\t";
  WriteFile("comments.txt",
            // An interior reference without a cell: the reference's cell, no worldspace.
            tabs + "A01\te\tf\t\t1.5\t2.5\t3.5\t0\t0\t0\tLeaky barrel\r\n" +
            "\r\n" +
            // A reference ID followed by a letter that is no hexadecimal digit; a reference's ID as the cell.
            tabs + "A01x\te\tf\tA01\t0\t0\t0\t0\t0\t0\tNothing here\r\n" +
            // A place in an exterior cell.
            tabs + "\te\tf\t9001\t12288\t-28672\t0\t0\t0\t0\tNice view\r\n" +
            // LF only: the comment has no end and is lost.
            tabs + "\te\tf\t9002\t1\t1\t1\t0\t0\t0\tLost comment\n");
  std::vector<BetaCommentEntry> entries;
  QXFile file("comments.txt", QXFile::kRead, QXFile::kMinimumBufferLimit, false);
  ASSERT_TRUE(ReadBetaCommentFile(&file, entries));
  // Five lines give four entries, since the blank one is skipped.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].m_cell, m_cellar);
  EXPECT_EQ(entries[0].m_worldSpace, nullptr);
  EXPECT_STREQ(entries[0].m_comment.c_str(), "Leaky barrel");
  // The position comes from the line, not from the reference, whose own y is 6.
  EXPECT_FLOAT_EQ(entries[0].m_position.y, 2.5f);
  // The x makes the whole ID invalid; it is not cut back to A01. In the cell field A01 does find a
  // form, but a reference is not accepted as a cell, so that stays null too.
  EXPECT_TRUE(entries[1].m_reference.IsNull());
  EXPECT_EQ(entries[1].m_cell, nullptr);
  EXPECT_EQ(entries[2].m_cell, m_gate);
  EXPECT_EQ(entries[2].m_worldSpace, m_world);
  // The line that ends in LF alone still gives an entry with its cell. It loses the comment, not
  // the place.
  EXPECT_EQ(entries[3].m_cell, m_cellar);
  // An empty string may come back as a null pointer or as "", and either will do.
  EXPECT_TRUE(entries[3].m_comment.c_str() == nullptr || entries[3].m_comment.c_str()[0] == '\0');
  EXPECT_EQ(m_capture.Count("Error encountered reading line 4 of BetaComment file."), 1);
  // The shorter text fits an error about any line, so a count of one shows that no other line was
  // reported.
  EXPECT_EQ(m_capture.Count("Error encountered reading line"), 1);
}

TEST_F(PlaceListWindowsTest, TheBetaCommentsWindowListsColoursAndGoesToTheCommentedPlace) {
  QRNObjectREFR* barrel = AddReference(0xA01, m_cellar, 5.0f, 6.0f, 7.0f);
  barrel->SetEditorID("CellarBarrel");
  // Stands in the cellar while its line below names cell 9001, which is what makes it count as
  // moved.
  QRNObjectREFR* moved = AddReference(0xA02, m_cellar, 1.0f, 1.0f, 1.0f);
  const std::string tabs = "a\tb\tc\td\t";
  // An output stream does not create folders; without this WriteFile would fail silently.
  std::filesystem::create_directories("Data");
  WriteFile("Data/comments.txt", tabs + "A01\te\tf\t\t5\t6\t7\t0\t0\t0\tLeaky barrel\r\n" +
                                     tabs + "A02\te\tf\t9001\t12300\t-28600\t40\t0\t0\t0\tMoved away\r\n" +
                                     tabs + "\te\tf\t\t0\t0\t0\t0\t0\t0\tNowhere\r\n");
  RunMainWindowCommand(nullptr, kBetaCommentsCommand);
  HWND window = BetaCommentsWindow::GetOpenWindow();
  ASSERT_NE(window, nullptr);
  g_answer = Answer("Data/comments.txt");
  Click(window, PlaceListWindow::kLoadButton);
  ASSERT_EQ(RowCount(window), 3);
  EXPECT_EQ(CellText(window, 0, 0), "0");
  EXPECT_EQ(CellText(window, 0, 1), "Interior");
  EXPECT_EQ(CellText(window, 0, 2), "Cellar");
  EXPECT_EQ(CellText(window, 0, 3), "CellarBarrel");
  EXPECT_EQ(CellText(window, 0, 4), "Leaky barrel");
  EXPECT_EQ(CellText(window, 1, 1), "Ilvaris");
  EXPECT_EQ(CellText(window, 1, 2), "(3, -7), IlvarisGate");
  // The last line names neither a reference nor a cell, so both columns have nothing to show. The
  // row is listed all the same.
  EXPECT_EQ(CellText(window, 2, 2), "UNKNOWN");
  EXPECT_EQ(CellText(window, 2, 3), "UNKNOWN");

  // A reference still in its cell: the render window goes to it.
  DoubleClick(window, 0);
  EXPECT_EQ(m_renderWindow.GetShownCell(), m_cellar);
  QXPointerHandle<QRNObjectREFR> barrelHandle;
  barrel->GetHandle(barrelHandle);
  EXPECT_TRUE(m_renderWindow.IsSelected(barrelHandle));
  // A reference that has left the commented cell: a warning, and the place 100 units up.
  DoubleClick(window, 1);
  EXPECT_EQ(m_capture.Count("Parent cell of ref (00000A02) has changed since betacomment was generated."), 1);
  EXPECT_EQ(m_renderWindow.GetShownCell(), m_gate);
  EXPECT_FLOAT_EQ(m_renderWindow.GetCameraPosition()[0], 12300.0f);
  // The line's z of 40 plus 100 gives 140, while x is used unchanged. The reference's present
  // position, 1, 1, 1, plays no part.
  EXPECT_FLOAT_EQ(m_renderWindow.GetCameraPosition()[2], 140.0f);
  (void)moved;

  // Rows of forms nobody holds keep the default colours; the pre-paint asks for the items.
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = GetDlgItem(window, PlaceListWindow::kList);
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  // The list control sends the per-item stage only after this answer, so without it no row could
  // be given a colour.
  EXPECT_EQ(BetaCommentListCustomDraw(&draw), LRESULT(CDRF_NOTIFYITEMDRAW));
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = 0;
  EXPECT_EQ(BetaCommentListCustomDraw(&draw), LRESULT(CDRF_DODEFAULT));

  // The list follows the window's size; the button moves down with it.
  RECT listBefore{};
  GetWindowRect(GetDlgItem(window, PlaceListWindow::kList), &listBefore);
  RECT client{};
  GetClientRect(window, &client);
  // The first message repeats the present client size and sets the starting point. The second is
  // 40 wider and 30 higher, and the list must grow by exactly that.
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(client.right + 40, client.bottom + 30));
  RECT listAfter{};
  GetWindowRect(GetDlgItem(window, PlaceListWindow::kList), &listAfter);
  EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 40);
  EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 30);

  Click(window, IDCANCEL);
  EXPECT_EQ(BetaCommentsWindow::GetOpenWindow(), nullptr);
}
