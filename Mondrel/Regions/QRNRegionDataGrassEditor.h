#pragma once
// QRNRegionDataGrassEditor: a region's grass block in the editor, with its
// page in the region window (tab "Grass", dialog template 3220): the land
// textures at the top of the region's objects block and "Everywhere", with
// the grass forms placed under them. Grass forms dropped from the Object
// Window onto a texture or "Everywhere" become entries; the popup menu
// (161, second popup) deletes one. UI thread only.

#include <cstdint>

#include "Mondrel/Regions/QRNTRegionDataEditor.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"

class QRNRegionGrassObject;

class QRNRegionDataGrassEditor : public QRNTRegionDataEditor<QRNRegionDataGrass, QRNRegionDataGrassEditor> {
 public:
  static constexpr uint32_t kDataType = QRNRegionData::kGrass;
  static constexpr QRNRegionDataEditorPage::Controls kControls{2127, 2128, 2129, 2130};
  static constexpr int kTree = 2131;
  static constexpr int kPopupMenu = 161;
  static constexpr UINT kDeleteCommand = 40390;
  // Sent to the page after its first load; the grass page ignores it.
  static constexpr UINT kUpdateMessage = WM_USER + 21;
  // The drag protocol: drop (lParam the screen point) and the question whether one would be taken.
  static constexpr UINT kDropMessage = WM_USER + 7;
  static constexpr UINT kDropQueryMessage = WM_USER + 8;
  static constexpr const char* kRefusedCaption = "Grass Cannot Be Used";

  QRNRegionDataGrassEditor() = default;
  // A block shown by the open page is forgotten by it.
  ~QRNRegionDataGrassEditor() override;

  // With the grass page open on this block it is cleared, the entries using
  // the form removed and the page loaded again.
  void RemoveForm(QRNForm* form) override;
  bool HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Appends a root item per land texture at the top of the region's objects
  // block with the entries growing on it, then "Everywhere" with the entries
  // without a texture.
  void FillGrassTree(HWND tree, const QRNRegionGrassObjectList& list);
  // The tree item of "Everywhere", null until the tree is filled.
  HTREEITEM GetEverywhereItem() const { return m_everywhere; }

  static int GetPageDialogID() { return 3220; }
  // The tab title.
  static const char* GetPageTitle() { return "Grass"; }
  static bool LoadPage(HWND page, QRNRegionData* data);
  static void ClearPage(HWND page);
  // The entry the page shows, or null.
  static QRNRegionGrassObject* GetCurrentEntry();

 private:
  HTREEITEM m_everywhere = nullptr;
};
