// The scene information window (see SceneInfoDialog.h).

#include "Mondrel/misc/SceneInfo/SceneInfoDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/SceneInfo/VLTSceneInfo.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"

namespace {

// The statistics this build measures.
enum Statistic : int {
  kReferences = 0,
  kActorReferences = 1,
  kGeometryObjects = 6,
  kTriangles = 7,
  kGeometryMemory = 9,
  kLights = 12,
};

constexpr uint32_t kFlagDeleted = 0x20;

// The caps and costs, registered with the INI settings.
SettingT<INISettingCollection> g_caps[] = {
    {uint32_t(700), "uRefCount:BudgetCaps"},
    {uint32_t(1000), "uRefCountInterior:BudgetCaps"},
    {0.021f, "fMsRefCount:BudgetCaps"},
    {uint32_t(20), "uActorRefCount:BudgetCaps"},
    {uint32_t(20), "uActorRefCountInterior:BudgetCaps"},
    {0.245f, "fMsActorRefCount:BudgetCaps"},
    {uint32_t(100), "uActiveRefCount:BudgetCaps"},
    {uint32_t(100), "uActiveRefCountInterior:BudgetCaps"},
    {0.05f, "fMsActiveRefCount:BudgetCaps"},
    {uint32_t(50), "uAnimatedObjectsCount:BudgetCaps"},
    {uint32_t(50), "uAnimatedObjectsCountInterior:BudgetCaps"},
    {0.05f, "fMsAnimatedObjectsCount:BudgetCaps"},
    {uint32_t(5000), "uParticlesCount:BudgetCaps"},
    {uint32_t(5000), "uParticlesCountInterior:BudgetCaps"},
    {0.001f, "fMsParticlesCount:BudgetCaps"},
    {uint32_t(50), "uEmittersCount:BudgetCaps"},
    {uint32_t(50), "uEmittersCountInterior:BudgetCaps"},
    {0.01f, "fMsEmittersCount:BudgetCaps"},
    {uint32_t(1000), "uGeometryCount:BudgetCaps"},
    {uint32_t(1000), "uGeometryCountInterior:BudgetCaps"},
    {0.01f, "fMsGeometryCount:BudgetCaps"},
    {uint32_t(100000), "uTriangleCount:BudgetCaps"},
    {uint32_t(100000), "uTriangleCountInterior:BudgetCaps"},
    {0.0001f, "fMsTriangleCount:BudgetCaps"},
    {uint32_t(10), "uWaterCount:BudgetCaps"},
    {uint32_t(10), "uWaterCountInterior:BudgetCaps"},
    {0.1f, "fMsWaterCount:BudgetCaps"},
    {uint32_t(5242880), "uGeometryMemory:BudgetCaps"},
    {uint32_t(10485760), "uGeometryMemoryInterior:BudgetCaps"},
    {uint32_t(20971520), "uTextureMemory:BudgetCaps"},
    {uint32_t(104857600), "uTextureMemoryInterior:BudgetCaps"},
    {uint32_t(5242880), "uWaterMemory:BudgetCaps"},
    {uint32_t(10485760), "uWaterMemoryInterior:BudgetCaps"},
    {uint32_t(10), "uLightCount:BudgetCaps"},
    {uint32_t(10), "uLightCountInterior:BudgetCaps"},
    {0.01f, "fMsLightCount:BudgetCaps"},
    {uint32_t(100), "uLightExcessGeometry:BudgetCaps"},
    {uint32_t(5), "uLightExcessGeometryInterior:BudgetCaps"},
    {0.01f, "fMsLightExcessGeometry:BudgetCaps"},
    {uint32_t(500), "uDecalCount:BudgetCaps"},
    {uint32_t(500), "uDecalCountInterior:BudgetCaps"},
    {0.001f, "fMsDecalCount:BudgetCaps"},
    {uint32_t(5000), "uHavokTriCount:BudgetCaps"},
    {uint32_t(5000), "uHavokTriCountInterior:BudgetCaps"},
    {0.001f, "fMsHavokTriCount:BudgetCaps"},
};

HWND g_sceneInfoWindow = nullptr;
std::vector<SceneInfoDialog::CellInfo> g_cellInfos;
std::set<uint32_t> g_ignoredReferences;
double g_totalTime = 0.0;
uint64_t g_totalMemory = 0;

const Setting* FindSetting(const char* name) {
  return name != nullptr ? INISettingCollection::GetSingleton()->Find(name) : nullptr;
}

void CountGeometry(NiAVObject* object, uint64_t (&counts)[SceneInfoDialog::kStatisticCount]) {
  if (object == nullptr) return;
  if (NiIsKindOf(&NiGeometry::ms_RTTI, object)) ++counts[kGeometryObjects];
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CountGeometry(node->GetAt(i), counts);
  }
}

void MeasureNode(NiAVObject* node, uint64_t (&counts)[SceneInfoDialog::kStatisticCount]) {
  if (node == nullptr) return;
  CountGeometry(node, counts);
  counts[kTriangles] += QRN::CountTriangles(node, false);
  counts[kGeometryMemory] += VLTSceneInfo::MeasureGeometryMemory(node);
}

std::string CellColumnTitle(const QRNObjectCELL* cell) {
  char text[300];
  std::snprintf(text, sizeof(text), "%s (%08X)", cell->GetFormEditorID(), cell->GetFormID());
  return text;
}

}  // namespace

const SceneInfoDialog::BudgetCapEntry SceneInfoDialog::kBudgetCaps[kStatisticCount] = {
    {"References", "uRefCount:BudgetCaps", "uRefCountInterior:BudgetCaps", "fMsRefCount:BudgetCaps", false},
    {"Actor References", "uActorRefCount:BudgetCaps", "uActorRefCountInterior:BudgetCaps", "fMsActorRefCount:BudgetCaps", false},
    {"Active Objects", "uActiveRefCount:BudgetCaps", "uActiveRefCountInterior:BudgetCaps", "fMsActiveRefCount:BudgetCaps", false},
    {"Unique Anims", "uAnimatedObjectsCount:BudgetCaps", "uAnimatedObjectsCountInterior:BudgetCaps", "fMsAnimatedObjectsCount:BudgetCaps", false},
    {"Particles", "uParticlesCount:BudgetCaps", "uParticlesCountInterior:BudgetCaps", "fMsParticlesCount:BudgetCaps", false},
    {"Emitters", "uEmittersCount:BudgetCaps", "uEmittersCountInterior:BudgetCaps", "fMsEmittersCount:BudgetCaps", false},
    {"Geometry Objects", "uGeometryCount:BudgetCaps", "uGeometryCountInterior:BudgetCaps", "fMsGeometryCount:BudgetCaps", false},
    {"Triangles", "uTriangleCount:BudgetCaps", "uTriangleCountInterior:BudgetCaps", "fMsTriangleCount:BudgetCaps", false},
    {"Water Objects", "uWaterCount:BudgetCaps", "uWaterCountInterior:BudgetCaps", "fMsWaterCount:BudgetCaps", false},
    {"Geometry Memory", "uGeometryMemory:BudgetCaps", "uGeometryMemoryInterior:BudgetCaps", nullptr, true},
    {"Texture Memory", "uTextureMemory:BudgetCaps", "uTextureMemoryInterior:BudgetCaps", nullptr, true},
    {"Water Memory", "uWaterMemory:BudgetCaps", "uWaterMemoryInterior:BudgetCaps", nullptr, true},
    {"Lights", "uLightCount:BudgetCaps", "uLightCountInterior:BudgetCaps", "fMsLightCount:BudgetCaps", false},
    {"Lights w/Excess Geom", "uLightExcessGeometry:BudgetCaps", "uLightExcessGeometryInterior:BudgetCaps", "fMsLightExcessGeometry:BudgetCaps", false},
    {"Decal Count", "uDecalCount:BudgetCaps", "uDecalCountInterior:BudgetCaps", "fMsDecalCount:BudgetCaps", false},
    {"Havok Tri Count", "uHavokTriCount:BudgetCaps", "uHavokTriCountInterior:BudgetCaps", "fMsHavokTriCount:BudgetCaps", false},
};

std::vector<std::pair<uint32_t, uint32_t>> SceneInfoDialog::MeasuredGridPlaces(uint32_t dimension) {
  std::vector<std::pair<uint32_t, uint32_t>> places;
  const uint32_t half = dimension / 2;
  const uint32_t reach = std::min(half, 2u);
  for (uint32_t i = half - reach; i <= half + reach && i < dimension; ++i) {
    for (uint32_t j = half - reach; j <= half + reach && j < dimension; ++j) places.emplace_back(i, j);
  }
  return places;
}

SceneInfoDialog::CellInfo SceneInfoDialog::MeasureCell(QRNObjectCELL* cell, const std::set<uint32_t>& ignored) {
  CellInfo info;
  info.cell = cell;
  if (cell == nullptr) return info;
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
    if (reference == nullptr || reference->Get3D() == nullptr || (reference->GetFlags() & kFlagDeleted) != 0) continue;
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    if (ignored.count(handle.GetValue()) != 0) continue;
    ++info.counts[kReferences];
    const QRNForm* base = reference->GetBaseObject();
    if (base != nullptr && base->GetFormType() == kFormTypeNPC_) ++info.counts[kActorReferences];
    if (base != nullptr && base->GetFormType() == kFormTypeLIGH) ++info.counts[kLights];
    MeasureNode(reference->Get3D(), info.counts);
  }
  if (QRNObjectLAND* land = cell->GetLand()) {
    for (int quad = 0; quad < 4; ++quad) MeasureNode(land->GetQuadNode(quad), info.counts);
  }
  return info;
}

double SceneInfoDialog::StatisticTime(int statistic, uint64_t count) {
  if (statistic < 0 || statistic >= kStatisticCount || kBudgetCaps[statistic].memory) return 0.0;
  const Setting* cost = FindSetting(kBudgetCaps[statistic].msPerUnit);
  return cost != nullptr ? double(count) * cost->GetFloat() : 0.0;
}

void SceneInfoDialog::CollectStatistics() {
  g_cellInfos.clear();
  g_totalTime = 0.0;
  g_totalMemory = 0;
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    g_cellInfos.push_back(MeasureCell(interior, g_ignoredReferences));
  } else if (GridCellArray* grid = world->GetGrid()) {
    for (const auto& [i, j] : MeasuredGridPlaces(grid->GetDimension())) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      if (cell == nullptr || cell->Get3D() == nullptr) continue;
      g_cellInfos.push_back(MeasureCell(cell, g_ignoredReferences));
    }
  }
  for (const CellInfo& info : g_cellInfos) {
    for (int s = 0; s < kStatisticCount; ++s) {
      if (kBudgetCaps[s].memory)
        g_totalMemory += info.counts[s];
      else
        g_totalTime += StatisticTime(s, info.counts[s]);
    }
  }
}

const std::vector<SceneInfoDialog::CellInfo>& SceneInfoDialog::GetCellInfos() { return g_cellInfos; }

void SceneInfoDialog::SetReferenceIgnored(uint32_t handle, bool ignored) {
  if (ignored)
    g_ignoredReferences.insert(handle);
  else
    g_ignoredReferences.erase(handle);
}

void SceneInfoDialog::Refresh(HWND window) {
  if (window == nullptr) return;
  CollectStatistics();
  HWND list = GetDlgItem(window, 2450);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  while (ListViewGetColumnCount(list) > 0) SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
  ListViewInsertColumn(list, 0, "Category", 120, 0);
  ListViewInsertColumn(list, 1, "Loaded Area", 90, 0);
  for (size_t c = 0; c < g_cellInfos.size(); ++c)
    ListViewInsertColumn(list, int(c) + 2, CellColumnTitle(g_cellInfos[c].cell).c_str(), 110, 0);
  const QRN* world = QRN::GetSingletonOrNull();
  const bool interior = world != nullptr && world->GetCurrentInteriorCell() != nullptr;
  auto addRow = [&](const char* name, const std::vector<std::string>& cells) {
    const int row = ListViewInsertTextItem(list, name, -1, 0, nullptr);
    for (size_t c = 0; c < cells.size(); ++c) ListViewSetItemText(list, cells[c].c_str(), row, int(c) + 1);
  };
  char text[64];
  for (int pass = 0; pass < 2; ++pass) {
    // The count statistics and their total time, then the memory ones and their total.
    for (int s = 0; s < kStatisticCount; ++s) {
      if (kBudgetCaps[s].memory != (pass == 1)) continue;
      const Setting* cap = FindSetting(interior ? kBudgetCaps[s].interiorCap : kBudgetCaps[s].exteriorCap);
      std::snprintf(text, sizeof(text), "%u", cap != nullptr ? cap->GetUnsigned() : 0u);
      std::vector<std::string> cells{text};
      for (const CellInfo& info : g_cellInfos) cells.push_back(std::to_string(info.counts[s]));
      addRow(kBudgetCaps[s].name, cells);
    }
    if (pass == 0) {
      std::snprintf(text, sizeof(text), "%.2f", g_totalTime);
      addRow("-- Total T-Number --", {text});
    } else {
      addRow("-- Total M-Number --", {std::to_string(g_totalMemory)});
    }
  }
  char memory[160] = "";
  VLTSceneInfo::FormatMemoryUsage(g_totalMemory, memory, sizeof(memory), false);
  char totals[300];
  std::snprintf(totals, sizeof(totals), "T Number: %.2f ms    M Number: %s", g_totalTime, memory);
  SetDlgItemTextA(window, 2451, totals);
  if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) ListViewClickItem(list, 0);
}

HWND SceneInfoDialog::Open(HWND parent) {
  if (HWND open = g_sceneInfoWindow) {
    SetForegroundWindow(open);
    return open;
  }
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &SceneInfoDialogProc, 0);
}

HWND SceneInfoDialog::GetWindow() { return g_sceneInfoWindow; }

INT_PTR CALLBACK SceneInfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_sceneInfoWindow = dialog;
      QRNDialog::AddOpenFormDialog(dialog);
      SetDlgItemTextA(dialog, 2447, "Data for Loaded Cells");
      SceneInfoDialog::Refresh(dialog);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1016) {
        SceneInfoDialog::Refresh(dialog);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (g_sceneInfoWindow == dialog) {
        QRNDialog::RemoveOpenFormDialog(dialog);
        g_sceneInfoWindow = nullptr;
        g_cellInfos.clear();
        g_ignoredReferences.clear();
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- List orders ----

namespace {

// The file name of a row's texture, null when it has no source texture with one.
const char* SceneInfoTextureFileName(const TEX_USER_DATA* row) {
  return row != nullptr ? VLTTextureUseMap::GetTextureFileName(*row) : nullptr;
}

// Smaller first; equal values give 1, as the list has always sorted them.
int SceneInfoCompareCounts(uint32_t first, uint32_t second) { return first < second ? -1 : 1; }

// The editor ID of a reference's base object ("" without one).
const char* SceneInfoBaseEditorID(QRNObjectREFR* reference) {
  QRNForm* base = reference->GetBaseObject();
  const char* editorID = base != nullptr ? base->GetEditorID().c_str() : nullptr;
  return editorID != nullptr ? editorID : "";
}

}  // namespace

int SceneInfoDialog::CompareGeometryRows(const QXPointerHandle<QRNObjectREFR>& first,
                                         const QXPointerHandle<QRNObjectREFR>& second, int32_t key) {
  QXHandleRefPointer<QRNObjectREFR> firstReference = MakeReferencePointerFromConstHandle(first);
  QXHandleRefPointer<QRNObjectREFR> secondReference = MakeReferencePointerFromConstHandle(second);
  int result = 1;
  if (firstReference.Get() == nullptr || secondReference.Get() == nullptr) {
    result = firstReference.Get() == nullptr && secondReference.Get() != nullptr ? -1 : 1;
  } else if (key == 1 || key == -1 || key == 2 || key == -2) {
    const int order =
        std::strcmp(SceneInfoBaseEditorID(firstReference.Get()), SceneInfoBaseEditorID(secondReference.Get()));
    result = order < 0 ? -1 : (order > 0 ? 1 : 0);
  } else {
    return 1;
  }
  return key < 0 ? -result : result;
}

int SceneInfoDialog::CompareTextureRows(const TEX_USER_DATA* first, const TEX_USER_DATA* second, int32_t key) {
  const char* firstName = SceneInfoTextureFileName(first);
  const char* secondName = SceneInfoTextureFileName(second);
  int result = 0;
  if (firstName == nullptr || secondName == nullptr) {
    result = firstName == nullptr ? (secondName == nullptr ? 0 : -1) : 1;
  } else {
    switch (key < 0 ? -key : key) {
      case 1: {
        const int order = std::strcmp(firstName, secondName);
        result = order < 0 ? -1 : (order > 0 ? 1 : 0);
        break;
      }
      case 2:
        result = SceneInfoCompareCounts(first->size, second->size);
        break;
      case 3:
        result = SceneInfoCompareCounts(first->userCount, second->userCount);
        break;
      default:
        return 0;
    }
  }
  return key < 0 ? -result : result;
}
