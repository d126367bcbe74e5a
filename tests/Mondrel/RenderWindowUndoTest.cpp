// The render window's duplicate undone and redone through the keys: Ctrl+D,
// Ctrl+Z and Ctrl+Y typed in the main window pass its shortcut table into
// the main window's own procedure, which duplicates the selection, takes the
// copy away again and brings it back. Keys typed in another top-level window
// stay that window's.

#include <gtest/gtest.h>

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

LRESULT CALLBACK RenderWindowUndoMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Closing is the close sequence's own test.
  if (message == WM_CLOSE || message == WM_DESTROY) return DefWindowProcA(window, message, wParam, lParam);
  return MainWindowProc(window, message, wParam, lParam);
}

// Types key with Ctrl held into window, as the message loop sees it.
bool TypeCtrlKey(HWND mainWindow, HWND window, WPARAM key) {
  Win32SetKeyDown(VK_CONTROL, true);
  MSG message{};
  message.hwnd = window;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  const bool translated = MainWindow::TranslateShortcut(mainWindow, &message);
  Win32SetKeyDown(VK_CONTROL, false);
  return translated;
}

}  // namespace

TEST(RenderWindowUndo, CtrlZTakesADuplicateAwayAndCtrlYBringsItBack) {
  ASSERT_TRUE(RegisterEditorResources());
  DataFolderScope data;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  handler->CreateDefaultObjects();
  QRNObjectCELL* cell = handler->NewInteriorCell("UndoHall");
  auto* crate = new QRNBoundObject(kFormTypeSTAT);
  crate->SetFormID(0x7300, false);
  handler->AddForm(crate);
  auto* source = new QRNObjectREFR();
  source->SetFormID(0x7301, false);
  source->SetBaseObject(crate);
  source->SetPosition({64.0f, 32.0f, 0.0f});
  cell->AddReference(source);

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &RenderWindowUndoMainProc;
  windowClass.lpszClassName = "RenderWindowUndoMain";
  RegisterClassA(&windowClass);
  HWND mainWindow = CreateWindowExA(0, "RenderWindowUndoMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                    LoadMenuA(nullptr, "MAINMENU"), nullptr, nullptr);
  ASSERT_NE(mainWindow, nullptr);
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
  VLTRenderWindow renderWindow;
  UndoStack::Create();
  QXPointerHandle<QRNObjectREFR> sourceHandle;
  source->GetHandle(sourceHandle);
  renderWindow.GetSelection().AddReference(sourceHandle, false);

  // Ctrl+D in another top-level window duplicates nothing here.
  EXPECT_FALSE(TypeCtrlKey(mainWindow, other, 'D'));
  EXPECT_EQ(cell->GetReferenceCount(), 1u);

  ASSERT_TRUE(TypeCtrlKey(mainWindow, mainWindow, 'D'));
  ASSERT_EQ(cell->GetReferenceCount(), 2u);
  QRNObjectREFR* copy = cell->GetReferenceAt(1);
  EXPECT_EQ(copy->GetBaseObject(), crate);
  EXPECT_FALSE(copy->IsDeleted());
  ASSERT_TRUE(UndoStack::Get()->CanUndo());

  struct Step {
    WPARAM key;
    bool copyDeleted;
  };
  // Undo, redo, and once more each way: the same step both times.
  for (const Step& step : {Step{'Z', true}, Step{'Y', false}, Step{'Z', true}, Step{'Y', false}}) {
    ASSERT_TRUE(TypeCtrlKey(mainWindow, mainWindow, step.key)) << char(step.key);
    EXPECT_EQ(copy->IsDeleted(), step.copyDeleted) << char(step.key);
    EXPECT_FALSE(source->IsDeleted()) << char(step.key);
  }
  QXPointerHandle<QRNObjectREFR> copyHandle;
  copy->GetHandle(copyHandle);
  EXPECT_TRUE(renderWindow.GetSelection().Contains(copyHandle));
  // Nothing more to redo: Ctrl+Y leaves the copy as it is.
  EXPECT_FALSE(UndoStack::Get()->CanRedo());
  TypeCtrlKey(mainWindow, mainWindow, 'Y');
  EXPECT_FALSE(copy->IsDeleted());

  UndoStack::Destroy();
  renderWindow.ClearSelectionGroup();
  DestroyWindow(other);
  DestroyWindow(mainWindow);
  EditorStartupState::SetMainWindow(nullptr);
}
