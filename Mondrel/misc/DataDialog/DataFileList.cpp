/*
 * Shows the data handler's files in a list view without keeping a copy of their state. Fill
 * rebuilds the handler's list and stores each file's index as item data; GetItemInfo later turns
 * that index back into a file whenever the control asks for text or an image. The toggles change
 * flags on the file itself and redraw the row, which makes the control ask again. Stored indexes
 * hold only while the handler's file order stays as Fill found it.
 */
#include "Mondrel/misc/DataDialog/DataFileList.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/QXStringUtilities.h"

namespace {

QRNFile* FileAtItemData(LPARAM data) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr ? handler->GetFileAt(static_cast<uint32_t>(data)) : nullptr;
}

QRNFile* FileAtItem(HWND list, int item) {
  // A negative row is the list view's way of saying that no item was found.
  if (item < 0) return nullptr;
  LVITEMA query = {};
  query.mask = LVIF_PARAM;
  query.iItem = item;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return nullptr;
  return FileAtItemData(query.lParam);
}

}  // namespace

DataFileList::DataFileList(HWND list) : m_window(list) {}

DataFileList::~DataFileList() { DestroyImages(); }

void DataFileList::DestroyImages() {
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
    m_images = nullptr;
  }
}

void DataFileList::LoadImages() {
  DestroyImages();
  m_images = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(179), 16, 1, CLR_DEFAULT, IMAGE_BITMAP, 0);
  SendMessageA(m_window, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
}

void DataFileList::Fill(const char* folder) {
  SendMessageA(m_window, LVM_DELETEALLITEMS, 0, 0);
  // Deleting column 0 moves the next one into its place, so the loop ends once the control has
  // none left.
  while (SendMessageA(m_window, LVM_DELETECOLUMN, 0, 0)) {
  }
  ListViewInsertColumn(m_window, 0, "文件名", 140, LVCFMT_LEFT);
  ListViewInsertColumn(m_window, 1, "状态", 100, LVCFMT_LEFT);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->BuildFileList(folder);
  handler->CloseAllFiles();
  for (uint32_t index = 0; index < handler->GetFileCount(); ++index) {
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = static_cast<int>(index);
    // The callback text and image make the control send a display request at each paint, so flag
    // changes show without rewriting the item.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = static_cast<LPARAM>(index);
    const int row = static_cast<int>(SendMessageA(m_window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    ListViewSetSubItemText(m_window, LPSTR_TEXTCALLBACKA, row, 1);
  }
}

void DataFileList::GetItemInfo(NMLVDISPINFOA* info) const {
  QRNFile* file = FileAtItemData(info->item.lParam);
  if (file == nullptr) return;
  if (info->item.mask & LVIF_TEXT) {
    const char* text = "";
    if (info->item.iSubItem == 0) {
      text = file->GetFileName();
    } else if (info->item.iSubItem == 1) {
      // Flag 3 is tested first: a file with both flags set reads "Active File".
      text = file->GetStateFlag3() ? "Active File" : (file->GetStateFlag0() ? "Master File" : "Plugin File");
    }
    CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), text);
  }
  if ((info->item.mask & LVIF_IMAGE) && info->item.iSubItem == 0) info->item.iImage = file->IsSelected() ? 1 : 0;
}

void DataFileList::ToggleSelected(int item) {
  QRNFile* file = FileAtItem(m_window, item);
  if (file == nullptr) return;
  // An optimized file can't be ticked or active, so a toggle on it clears both flags.
  if (file->IsOptimized()) {
    file->SetSelected(false);
    file->SetActive(false);
  } else {
    file->SetSelected(!file->IsSelected());
    // An active file must also be selected; unticking it therefore ends its active state, and
    // ToggleActive ticks what it activates.
    if (!file->IsSelected()) file->SetActive(false);
  }
  SendMessageA(m_window, LVM_REDRAWITEMS, static_cast<WPARAM>(item), item);
}

void DataFileList::ToggleActive(int item) {
  QRNFile* file = FileAtItem(m_window, item);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (file == nullptr || handler == nullptr || file->GetStateFlag0()) return;
  if (file->GetStateFlag3()) {
    file->SetActive(false);
  } else if (!file->IsOptimized()) {
    // Clearing every file first leaves one active file at most.
    for (uint32_t index = 0; index < handler->GetFileCount(); ++index) {
      if (QRNFile* other = handler->GetFileAt(index)) other->SetActive(false);
    }
    file->SetActive(true);
    file->SetSelected(true);
  }
  SendMessageA(m_window, LVM_REDRAWITEMS, static_cast<WPARAM>(item), item);
}
