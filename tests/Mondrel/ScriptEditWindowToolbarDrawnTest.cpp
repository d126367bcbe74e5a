// The script edit window's toolbar as the desktop presenter draws it (Qt
// offscreen): each button shows the picture of its own command from the
// toolbar bitmap, so "<" is Previous and ">" is Next.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "OffscreenPresenter.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"

namespace {

// ImageList_LoadBitmap cuts the bitmap into pictures of this width, and the comparison walks a
// square of the same side. A different value would cut the strip in the wrong places and shift the
// picture numbers below.
constexpr int kImageSize = 16;

// Command and the picture of the bitmap (by its place) that shows it.
struct ButtonPicture {
  int command;
  int picture;
  const char* name;
};
// The picture numbers follow the order of the strip, which differs from the order of these rows:
// Previous and Next take places 5 and 6, behind Exit at 4.
constexpr ButtonPicture kPictures[] = {
    {ScriptEditWindow::kOpenButton, 0, "Open (folder)"},
    {ScriptEditWindow::kSaveButton, 1, "Save (page)"},
    {ScriptEditWindow::kPreviousButton, 5, "Previous (<)"},
    {ScriptEditWindow::kNextButton, 6, "Next (>)"},
    {ScriptEditWindow::kRecompileAllButton, 2, "Recompile all"},
    {ScriptEditWindow::kDeleteButton, 3, "Delete"},
    {ScriptEditWindow::kExitButton, 4, "Exit"},
};

}  // namespace

TEST(ScriptEditWindowToolbarDrawn, EachButtonShowsThePictureOfItsCommand) {
  std::unique_ptr<Win32QtPresenter> presenter = StartOffscreenPresenter();
  DataHandlerScope handler{0x800};
  auto* script = static_cast<QRNScript*>(handler->CreateFormByType(kFormTypeSCPT));
  script->SetFormID(0xA60, false);
  script->SetText("scn ToolbarPictures\r\n");
  handler->AddForm(script);
  HWND window = ScriptEditWindow::Open(script, nullptr);
  ASSERT_NE(window, nullptr);
  SettlePresenter(*presenter);

  // The toolbar is found by its window class among the direct children. With none it stays null
  // and the assertion after the loop ends the test.
  HWND toolbar = nullptr;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == TOOLBARCLASSNAMEA) toolbar = child;
  }
  ASSERT_NE(toolbar, nullptr);
  Win32QtImage drawn;
  ASSERT_TRUE(presenter->Grab(toolbar, &drawn));

  // The bitmap's pictures, read on their own.
  HIMAGELIST pictures =
      ImageList_LoadBitmap(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(ScriptEditWindow::kToolbarBitmap),
                           kImageSize, 0, CLR_DEFAULT);
  ASSERT_NE(pictures, nullptr);
  for (const ButtonPicture& expected : kPictures) {
    SCOPED_TRACE(expected.name);
    // TB_GETITEMRECT wants a position, not a command, so the command is turned into its index
    // first. An unknown command gives -1, which the next line catches.
    const int index = int(SendMessageA(toolbar, TB_COMMANDTOINDEX, WPARAM(expected.command), 0));
    ASSERT_GE(index, 0);
    RECT box{};
    ASSERT_TRUE(SendMessageA(toolbar, TB_GETITEMRECT, WPARAM(index), LPARAM(&box)));
    std::vector<uint32_t> picture(kImageSize * kImageSize);
    ASSERT_TRUE(Win32GetImageListPixels(pictures, expected.picture, picture.data()));
    // The picture lies centred in the button.
    const int left = box.left + (box.right - box.left - kImageSize) / 2;
    // Half of the spare height goes above the picture. A button 22 high that starts at y 2 has 6
    // spare rows, so the picture starts at y 5.
    const int top = box.top + (box.bottom - box.top - kImageSize) / 2;
    int compared = 0, differing = 0;
    for (int y = 0; y < kImageSize; ++y) {
      for (int x = 0; x < kImageSize; ++x) {
        const uint32_t want = picture[size_t(y * kImageSize + x)];
        // Pixels that are not fully opaque let the button face show through, so their drawn colour
        // is not the bitmap's and they are skipped.
        if ((want >> 24) != 0xFF) continue;
        const int px = left + x, py = top + y;
        // The bounds are checked before the index is formed, as a picture outside the grabbed
        // image would read past its pixels.
        ASSERT_TRUE(px >= 0 && py >= 0 && px < drawn.width && py < drawn.height);
        ++compared;
        // The comparison adds 1 for a pixel that differs and 0 for an equal one. The alpha byte
        // takes part, so the drawn pixel must be opaque too.
        differing += drawn.pixels[size_t(py * drawn.width + px)] != want;
      }
    }
    // Without this floor a fully transparent picture would pass, having compared nothing and found
    // no difference.
    EXPECT_GT(compared, 20);
    EXPECT_EQ(differing, 0) << "of " << compared << " pixels";
  }
  ImageList_Destroy(pictures);
  DestroyWindow(window);
}
