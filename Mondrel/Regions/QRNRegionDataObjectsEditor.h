#pragma once
// QRNRegionDataObjectsEditor: a region's objects block in the editor, with
// its two pages in the region window (tab 1 "物件", template 252: the entry
// tree, density, clustering, slopes, radii, heights; tab 2 "Objects (more)",
// template 309: sink, size and angle variance, vertex colour). Forms dropped
// from the Object Window become entries; the popup menu (161) resets a
// radius, deletes, cuts and pastes entries. Also the zero-radius check run
// before generation and the generation statistics. UI thread only.

#include <cstdint>
#include <string>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"

class QRNObjectCELL;
class QRNRegion;
class QRNRegionList;
class QRNRegionObject;

// The six generation counters: objects generated and points refused by height, slope, bounds, texture and bad data.
struct RegionGenerationStatistics {
  int32_t generated = 0;
  int32_t height = 0;
  int32_t slope = 0;
  int32_t bounds = 0;
  int32_t texture = 0;
  int32_t badData = 0;
};

class QRNRegionDataObjectsEditor : public QRNTRegionDataEditor<QRNRegionDataObjects, QRNRegionDataObjectsEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kObjects;
  static constexpr QRNRegionDataEditorPage::Controls kControls{1059, 1072, 2022, 1060};
  static constexpr int kFirstPageDialog = 252;
  static constexpr int kSecondPageDialog = 309;
  static constexpr int kPopupMenu = 161;
  // Sent to the page to enable "立即生成" when the region has an area.
  static constexpr UINT kUpdateGenerateMessage = WM_USER + 21;
  // The drag protocol: drop (lParam the screen point) and the question whether one would be taken.
  static constexpr UINT kDropMessage = WM_USER + 7;
  static constexpr UINT kDropQueryMessage = WM_USER + 8;

  // Entry flag bits.
  static constexpr uint8_t kFlagConformToSlope = 0x01;
  static constexpr uint8_t kFlagVertexColour = 0x02;
  static constexpr uint8_t kFlagSizeSign = 0x04;
  static constexpr uint8_t kFlagSignX = 0x08;
  static constexpr uint8_t kFlagSignY = 0x10;
  static constexpr uint8_t kFlagSignZ = 0x20;
  static constexpr uint8_t kFlagTree = 0x40;
  static constexpr uint8_t kFlagHugeRock = 0x80;

  QRNRegionDataObjectsEditor() = default;
  // Deletes a colour brush still alive.
  ~QRNRegionDataObjectsEditor() override;

  std::unique_ptr<QRNRegionData> Clone() const override;
  // With an objects page open it is cleared, the entries using the form removed and the page loaded again.
  void RemoveForm(QRNForm* form) override;
  bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Tab 0 or 1 of the objects pages: template 252 or 309, title "物件" or "Objects (more)".
  static int GetPageDialogID(int tab) { return tab == 1 ? kSecondPageDialog : kFirstPageDialog; }
  static const char* GetPageTitle(int tab) { return tab == 1 ? "Objects (more)" : "物件"; }
  static bool LoadPage(HWND page, QRNRegionData* data);
  static void ClearPage(HWND page);
  // Appends an item per entry of list under parent (recursing into the
  // children); the item of find, or null.
  static HTREEITEM FillObjectTree(HWND tree, const QRNRegionObjectList& list, HTREEITEM parent,
                                  const QRNRegionObject* find);
  // The entry the page edits, or null.
  static QRNRegionObject* GetCurrentEntry();

  // Asks about the first zero-radius entry of each region of the cell not
  // yet in handled (which gets them; null: a list of this call). True when
  // the user chose not to go on.
  static bool CheckZeroRadius(QRNObjectCELL* cell, QRNRegionList* handled);
  // The question CheckZeroRadius asks about entry of region.
  static std::string ZeroRadiusText(const QRNRegion& region, const QRNRegionObject& entry);
  static RegionGenerationStatistics& GetGenerationStatistics();
  static void ResetGenerationStatistics();
  // The report's text (at most 255 characters) and its box "Generation Complete".
  static std::string GenerationReportText();
  static void ShowGenerationReport();
};
