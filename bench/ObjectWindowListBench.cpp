// Filling an Object Window's list for a category with 100,000 statics, and
// re-sorting the filled list by a column (editor ID, then form ID, then the
// reverse). The window is the real dialog 122 over the headless window
// manager; rows are text callbacks, so each sort asks the texts of the
// compared rows. TARNWICK_BENCH_FORMS sets another number of forms. The
// count column's row places five references of each form in interior cells
// (500,000 for 100,000 forms) and fills the list and sorts it by that column.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

uint32_t FormCount() {
  const char* text = std::getenv("TARNWICK_BENCH_FORMS");
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? uint32_t(value) : 100000u;
}

struct World {
  HWND window = nullptr;
  HWND list = nullptr;
  uint32_t category = 0;
  bool placed = false;

  World() {
    InitMessageHandler(true, false, true, true, nullptr);
    WNDCLASSA wc;
    if (GetClassInfoA(nullptr, "#32770", &wc)) {
      wc.lpszClassName = "FaceClass";
      RegisterClassA(&wc);
    }
    RegisterEditorResources();
    // The statics' factory, as start-up registers it.
    RegisterObjectFormFactories();
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->SetNextID(0x800);
    // Editor IDs in a scrambled order so that the sorts have work to do.
    const uint32_t count = FormCount();
    for (uint32_t i = 0; i < count; ++i) {
      QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
      const uint32_t scrambled = (i * 7919u) % count;
      char editorID[32];
      std::snprintf(editorID, sizeof(editorID), "Static%06u", scrambled);
      form->SetFormID(0x10000 + i, false);
      form->SetEditorID(editorID);
      handler->AddForm(form);
    }
    category = IFormFactory::GetFormFactory(kFormTypeSTAT)->GetObjectCategory();
    window = CreateObjectWindow();
    list = GetDlgItem(window, kObjectWindowList);
  }

  // Five references of each static in interior cells of 1,000 references each, once.
  void PlaceReferences() {
    if (placed) return;
    placed = true;
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    const uint32_t forms = handler->GetFormCount(kFormTypeSTAT);
    QRNObjectCELL* cell = nullptr;
    uint32_t inCell = 0;
    uint32_t nextID = 0x200000;
    for (uint32_t copy = 0; copy < 5; ++copy) {
      for (uint32_t i = 0; i < forms; ++i) {
        if (cell == nullptr || inCell == 1000) {
          char name[32];
          std::snprintf(name, sizeof(name), "CountHall%05u", nextID);
          cell = handler->NewInteriorCell(name);
          inCell = 0;
        }
        auto* reference = new QRNObjectREFR();
        reference->SetFormID(nextID++, false);
        // Some forms get more references than others, so the sort has work.
        reference->SetBaseObject(handler->GetFormAt(kFormTypeSTAT, (i * (copy + 1)) % forms));
        cell->AddReference(reference);
        ++inCell;
      }
    }
  }

  // The list position of the column with that title (-1 when not shown).
  int ColumnIndexOf(const char* title) {
    for (int index = 0;; ++index) {
      char text[64] = "";
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT;
      column.pszText = text;
      column.cchTextMax = sizeof(text);
      if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return -1;
      if (std::strcmp(text, title) == 0) return index;
    }
  }

  void ClickColumn(int column) {
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = kObjectWindowList;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageA(window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&click));
  }
};

World& GetWorld() {
  static World world;
  return world;
}

void BM_FillObjectWindowList(benchmark::State& state) {
  World& world = GetWorld();
  for (auto _ : state) {
    SelectObjectWindowCategory(world.window, world.category);
    benchmark::DoNotOptimize(SendMessageA(world.list, LVM_GETITEMCOUNT, 0, 0));
  }
  state.counters["rows"] = static_cast<double>(SendMessageA(world.list, LVM_GETITEMCOUNT, 0, 0));
}
BENCHMARK(BM_FillObjectWindowList)->Unit(benchmark::kMillisecond)->Iterations(5);

// One column click: the sort of every row by that column.
void BM_ResortObjectWindowList(benchmark::State& state) {
  World& world = GetWorld();
  SelectObjectWindowCategory(world.window, world.category);
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) world.ClickColumn(column);
  state.counters["rows"] = static_cast<double>(SendMessageA(world.list, LVM_GETITEMCOUNT, 0, 0));
}
BENCHMARK(BM_ResortObjectWindowList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The fill of the list and its sort by the count column ("数量") over 500,000 placed references.
void BM_FillAndSortObjectWindowByCount(benchmark::State& state) {
  World& world = GetWorld();
  world.PlaceReferences();
  SelectObjectWindowCategory(world.window, world.category);
  const int column = world.ColumnIndexOf("数量");
  if (column < 0) {
    state.SkipWithError("the count column is not shown");
    return;
  }
  for (auto _ : state) {
    SelectObjectWindowCategory(world.window, world.category);
    world.ClickColumn(column);
  }
  state.counters["rows"] = static_cast<double>(SendMessageA(world.list, LVM_GETITEMCOUNT, 0, 0));
}
BENCHMARK(BM_FillAndSortObjectWindowByCount)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
