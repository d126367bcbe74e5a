// The form picker's filter refill and sort (dialog 189 over the headless
// window manager, every row a text callback) and the text search window's
// SearchAllText, over 100,000 statics, each next to a plain loop over the
// same editor IDs in the same run: a lower-cased substring test, and for the
// picker a sort of the matches by their text. TARNWICK_BENCH_FORMS sets
// another number of forms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/Search/FindTextDialog.h"
#include "Mondrel/misc/Search/FindTextWorkingData.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {

// The picker's filter and the search text: both match anywhere, in any
// case, and keep the forms whose editor ID holds a 7.
constexpr const char* kFilter = "7";
constexpr const char* kSearchText = "7";

uint32_t FormCount() {
  const char* text = std::getenv("TARNWICK_BENCH_FORMS");
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? uint32_t(value) : 100000u;
}

std::string Lowered(const char* text) {
  std::string lowered(text != nullptr ? text : "");
  for (char& character : lowered) character = char(std::tolower(uint8_t(character)));
  return lowered;
}

struct World {
  QXTArray<QRNForm*> forms;
  std::vector<std::string> texts;  // the same editor IDs as plain strings
  QRNDialog::FormSelectionParams params;
  HWND picker = nullptr;

  World() {
    InitMessageHandler(true, false, true, true, nullptr);
    RegisterEditorResources();
    // The statics' factory, as start-up registers it.
    RegisterObjectFormFactories();
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->SetNextID(0x800);
    const uint32_t count = FormCount();
    for (uint32_t i = 0; i < count; ++i) {
      QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
      char editorID[32];
      std::snprintf(editorID, sizeof(editorID), "Static%06u", (i * 7919u) % count);
      form->SetFormID(0x10000 + i, false);
      form->SetEditorID(editorID);
      handler->AddForm(form);
      forms.Add(form);
      texts.emplace_back(form->GetFormEditorID());
    }
    params.m_candidates = &forms;
    picker = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(QRNDialog::kFormPickerDialog), nullptr,
                                &QRNDialog::FormSelectionDlgProc, reinterpret_cast<LPARAM>(&params));
  }
};

World& GetWorld() {
  static World world;
  return world;
}

// One filter change as the picker's timer applies it: the list emptied,
// refilled with the matching forms and sorted.
void BM_PickerFilterRefillAndSort(benchmark::State& state) {
  World& world = GetWorld();
  HWND list = GetDlgItem(world.picker, QRNDialog::kFormPickerList);
  for (auto _ : state) {
    SetDlgItemTextA(world.picker, QRNDialog::kPickerFilterEdit, kFilter);
    SendMessageA(world.picker, WM_TIMER, QRNDialog::kPickerFilterEdit, 0);
    benchmark::DoNotOptimize(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  }
  state.counters["rows"] = double(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}
BENCHMARK(BM_PickerFilterRefillAndSort)->Unit(benchmark::kMillisecond)->Iterations(5);

// The plain loop for the picker: the same texts tested and the matches sorted.
void BM_PlainFilterAndSort(benchmark::State& state) {
  World& world = GetWorld();
  for (auto _ : state) {
    std::vector<const std::string*> matches;
    for (const std::string& text : world.texts) {
      if (Lowered(text.c_str()).find(kFilter) != std::string::npos) matches.push_back(&text);
    }
    std::sort(matches.begin(), matches.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    benchmark::DoNotOptimize(matches.data());
    state.counters["rows"] = double(matches.size());
  }
}
BENCHMARK(BM_PlainFilterAndSort)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchAllText(benchmark::State& state) {
  GetWorld();
  size_t found = 0;
  for (auto _ : state) {
    FindTextWorkingData data;
    benchmark::DoNotOptimize(SearchAllText(kSearchText, data.m_scriptResults, data.m_topicResults, data.m_formResults,
                                           data.m_questResults, false));
    found = data.m_formResults.GetSize();
  }
  state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchAllText)->Unit(benchmark::kMillisecond)->Iterations(5);

// The plain loop for the search: every text lower-cased and tested for the text anywhere.
void BM_PlainTextLoop(benchmark::State& state) {
  World& world = GetWorld();
  size_t found = 0;
  for (auto _ : state) {
    std::vector<const std::string*> matches;
    for (const std::string& text : world.texts) {
      if (Lowered(text.c_str()).find(kSearchText) != std::string::npos) matches.push_back(&text);
    }
    benchmark::DoNotOptimize(matches.data());
    found = matches.size();
  }
  state.counters["found"] = double(found);
}
BENCHMARK(BM_PlainTextLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
