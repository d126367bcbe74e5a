// The scene page's actor grid windows as the desktop presenter draws them
// (Qt offscreen): the grid shows over its bordered placeholder, so its cells'
// lines are seen in the window's picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Mondrel/OffscreenPresenter.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorGrids.h"
#include "Platform/BabyGrid/BabyGrid.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "tests/Mondrel/ModalDialogScript.h"

namespace {

// The pixels of the window's picture inside the grid's last actor's first
// cell (its edges included) that have the grid's line colour.
int GridLinePixels(Win32QtPresenter& presenter, HWND dialog) {
  SettlePresenter(presenter);
  Win32QtImage whole;
  if (!presenter.Grab(dialog, &whole)) return -1;
  HWND grid = GetDlgItem(dialog, kSceneGridControl);
  RECT cell{};
  if (!BabyGrid::CellRect(grid, BabyGrid::GetRowCount(grid), 1, &cell)) return -1;
  MapWindowPoints(grid, dialog, reinterpret_cast<POINT*>(&cell), 2);
  const COLORREF line = BabyGrid::GetGridLineColor(grid);
  const uint32_t wanted = 0xFF000000u | (uint32_t(GetRValue(line)) << 16) | (uint32_t(GetGValue(line)) << 8) | GetBValue(line);
  int count = 0;
  for (LONG y = cell.top; y <= cell.bottom; ++y) {
    for (LONG x = cell.left; x <= cell.right; ++x) {
      if (x < 0 || y < 0 || x >= whole.width || y >= whole.height) continue;
      if (whole.pixels[size_t(y) * size_t(whole.width) + size_t(x)] == wanted) ++count;
    }
  }
  return count;
}

TEST(SceneGridWindowsDrawn, BothGridWindowsShowTheirGridsCellLines) {
  auto presenter = StartOffscreenPresenter();
  QRNQuest quest;
  VLTScene scene;
  auto* hero = new VLTRefAlias(&quest, 1);
  hero->SetName("DrawnHero");
  quest.AddAlias(hero);
  scene.SetParentQuest(&quest);
  scene.AddActor(1);
  using Show = int (*)(VLTScene*, HWND);
  for (Show show : {Show(&ShowActorBehaviorWindow), Show(&ShowActorFlagsWindow)}) {
    int pixels = -1;
    ModalDialogScript script({[&](HWND dialog) {
      pixels = GridLinePixels(*presenter, dialog);
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    show(&scene, nullptr);
    // A cell's edges: at least a whole line of its width is drawn in the line colour.
    EXPECT_GT(pixels, 20);
  }
  presenter->ProcessEvents();
  presenter.reset();
}

}  // namespace
