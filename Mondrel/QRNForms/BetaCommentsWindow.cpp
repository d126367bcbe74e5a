/*
 * Reads a tab-separated comment file into g_entries and shows it in a single window, from which a
 * double click moves the render window to the commented spot. The list asks for its text while
 * drawing, and text, colour and double click all use the row number as index into g_entries, so
 * the row count must be set again whenever the entries change. References are kept as handles and
 * resolved at each use, while cells and world spaces are plain pointers found at load time.
 */
#include "Mondrel/QRNForms/BetaCommentsWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Mondrel/QRNForms/PlaceListWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

// Fields are numbered 0 to 14. FillEntry reads 4 (reference ID), 7 (cell ID), 8 to 10 (position),
// 11 to 13 (rotation) and 14 (comment); the others just hold their places.
constexpr uint32_t kFieldCount = 15;
// Added to the stored height when jumping to a place: z = 250 puts the view at 350.
constexpr float kCameraRise = 100.0f;
// Where the text-file dialog starts when it is given no folder.
constexpr const char* kDefaultFolder = "Data\\";

// The order must match the subitem cases in GetItemText. The widths are fractions that add up to
// 1.
const PlaceListWindow::Column kColumns[] = {
    {"#", 0.05f, LVCFMT_CENTER},  {"Worldspace", 0.15f, LVCFMT_LEFT}, {"Cell", 0.15f, LVCFMT_LEFT},
    {"Ref", 0.15f, LVCFMT_LEFT}, {"Comment", 0.5f, LVCFMT_LEFT},
};

HWND g_window = nullptr;
std::vector<BetaCommentEntry> g_entries;
// The client size at the last WM_SIZE (or at creation); the first WM_SIZE after creation is not a change.
RECT g_lastClient{};
bool g_sized = false;

// Null when the handle no longer leads to a reference, so each caller tests the result.
QXHandleRefPointer<QRNObjectREFR> Resolve(const BetaCommentEntry& entry) {
  return MakeReferencePointerFromConstHandle(entry.m_reference);
}

// A whole field of hexadecimal digits; false for an empty field or any other character.
bool ParseHex(const std::string& field, uint32_t& value) {
  if (field.empty()) return false;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(field.c_str(), &end, 16);
  // strtoul stops at the first character it cannot use: "1A2G" leaves end at the G and the whole
  // field is refused, with value untouched.
  if (end == nullptr || *end != '\0') return false;
  value = uint32_t(parsed);
  return true;
}

// Fields a line lacks read as empty, so a short line still gives an entry: IDs stay unresolved and
// missing numbers become 0.
void FillEntry(const std::vector<std::string>& fields, BetaCommentEntry& entry) {
  auto field = [&](uint32_t index) -> const std::string& {
    // Static because the lambda returns a reference, which must outlive the call.
    static const std::string kEmpty;
    return index < fields.size() ? fields[index] : kEmpty;
  };
  uint32_t id = 0;
  QRNObjectREFR* reference = nullptr;
  if (ParseHex(field(4), id)) {
    QRNForm* form = QRNForm::LookupByID(id);
    reference = form != nullptr ? form->AsReference() : nullptr;
  }
  QRNObjectCELL* cell = nullptr;
  if (ParseHex(field(7), id)) {
    QRNForm* form = QRNForm::LookupByID(id);
    // The type is checked before the cast, since the ID in the file may belong to another kind of
    // form.
    if (form != nullptr && form->GetFormType() == kFormTypeCELL) cell = static_cast<QRNObjectCELL*>(form);
  }
  entry.m_position = NiPoint3(float(std::atof(field(8).c_str())), float(std::atof(field(9).c_str())),
                              float(std::atof(field(10).c_str())));
  entry.m_rotation.FromEulerAnglesXYZ(float(std::atof(field(11).c_str())), float(std::atof(field(12).c_str())),
                                      float(std::atof(field(13).c_str())));
  if (fields.size() > 14) entry.m_comment = field(14).c_str();
  if (reference != nullptr) {
    reference->GetHandle(entry.m_reference);
    // Without a usable cell field the cell comes from the reference. An interior parent is taken
    // as it is; in a world space the stored position is looked up instead, since the reference may
    // now stand in another cell.
    if (cell == nullptr) {
      QRNObjectCELL* parent = reference->GetParentCell();
      if (parent != nullptr && parent->IsInterior()) {
        cell = parent;
      } else if (QRNWorldSpace* worldSpace = parent != nullptr ? parent->GetWorldSpace() : nullptr) {
        const QRNPoint3 position{entry.m_position.x, entry.m_position.y, entry.m_position.z};
        cell = worldSpace->GetCellAtPosition(position);
      }
    }
  }
  entry.m_cell = cell;
  // Taken from the cell chosen above, so the two agree; a null world space is listed as
  // "Interior".
  entry.m_worldSpace = cell != nullptr ? cell->GetWorldSpace() : nullptr;
}

void GetItemText(NMLVDISPINFOA* info) {
  // cchTextMax counts the terminator, and snprintf cuts longer text to fit, so a buffer of at
  // least one character is required.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto index = size_t(info->item.iItem);
  if (index >= g_entries.size()) return;
  const BetaCommentEntry& entry = g_entries[index];
  char* text = info->item.pszText;
  const auto size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(text, size, "%i", int(index));
      break;
    case 1:
      std::snprintf(text, size, "%s", entry.m_worldSpace != nullptr ? entry.m_worldSpace->GetFormEditorID() : "Interior");
      break;
    case 2:
      if (entry.m_cell == nullptr) {
        std::snprintf(text, size, "UNKNOWN");
      } else if (entry.m_cell->IsInterior()) {
        std::snprintf(text, size, "%s", entry.m_cell->GetFormEditorID());
      } else {
        // Exterior cells show their grid position first, as in "(3, -2), SomeCell".
        std::snprintf(text, size, "(%i, %i), %s", int(entry.m_cell->GetGridX()), int(entry.m_cell->GetGridY()),
                      entry.m_cell->GetFormEditorID());
      }
      break;
    case 3: {
      const QXHandleRefPointer<QRNObjectREFR> reference = Resolve(entry);
      std::snprintf(text, size, "%s", reference != nullptr ? reference->GetFormEditorID() : "UNKNOWN");
      break;
    }
    case 4:
      std::snprintf(text, size, "%s", entry.m_comment.c_str() != nullptr ? entry.m_comment.c_str() : "");
      break;
    default:
      text[0] = '\0';
      break;
  }
}

void GoToEntry(const BetaCommentEntry& entry) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow == nullptr) return;
  const QXHandleRefPointer<QRNObjectREFR> reference = Resolve(entry);
  if (reference != nullptr) {
    // A reference that has left the recorded cell only causes the warning; control then falls
    // through to the stored place. An entry without a cell skips this test and goes to the
    // reference.
    if (entry.m_cell != nullptr && entry.m_cell != reference->GetParentCell()) {
      ReportWarning(WarningCategory::Cells,
                    "Parent cell of ref (%08X) has changed since betacomment was generated. The betacommented "
                    "location will be loaded instead of the ref location.",
                    reference->GetFormID());
    } else if (reference.Get() != QRNBuiltInForms::GetPlayerRef()) {
      (void)renderWindow->GoToReference(entry.m_reference);
      return;
    }
  }
  if (entry.m_cell != nullptr) {
    const float position[3] = {entry.m_position.x, entry.m_position.y, entry.m_position.z + kCameraRise};
    PlaceListWindow::ShowPlace(entry.m_cell, position, entry.m_rotation);
    return;
  }
  renderWindow->UpdateSceneGraph();
}

// Moves the controls by the change in client size. From 800x600 to 900x650, the list grows by 100
// and 50, while the load button widens by 100 and moves down 50.
void Resize(HWND window, int width, int height) {
  if (!g_sized) {
    g_sized = true;
    g_lastClient = RECT{0, 0, width, height};
    return;
  }
  const int dw = width - (g_lastClient.right - g_lastClient.left);
  const int dh = height - (g_lastClient.bottom - g_lastClient.top);
  g_lastClient = RECT{0, 0, width, height};
  auto move = [&](int id, bool grow, bool moveDown) {
    HWND item = GetDlgItem(window, id);
    if (item == nullptr) return;
    RECT rect{};
    GetWindowRect(item, &rect);
    // GetWindowRect answers screen coordinates but MoveWindow expects the parent's client
    // coordinates for a child, hence the conversion.
    POINT corner{rect.left, rect.top};
    ScreenToClient(window, &corner);
    const int w = rect.right - rect.left + dw;
    const int h = rect.bottom - rect.top + (grow ? dh : 0);
    MoveWindow(item, corner.x, corner.y + (moveDown ? dh : 0), w, h, TRUE);
  };
  move(PlaceListWindow::kList, true, false);
  move(PlaceListWindow::kLoadButton, false, true);
}

// Runs twice when the window is closed by WM_CLOSE, because DestroyWindow then sends WM_DESTROY;
// whatever is added here must bear a second call.
void Forget(HWND window) {
  if (g_window == window) g_window = nullptr;
  PlaceListWindow::Close(window);
  g_entries.clear();
}

}  // namespace

// Appends to entries without clearing them. False means the file is missing or could not be read
// in full; a malformed line is reported but does not fail the read, and an empty file succeeds
// with no entries.
bool ReadBetaCommentFile(QXFile* file, std::vector<BetaCommentEntry>& entries) {
  if (file == nullptr || !file->Exists()) return false;
  const uint32_t size = file->GetFileSize();
  std::string text(size, '\0');
  if (size != 0 && file->Read(text.data(), size) != size) return false;
  size_t start = 0;
  // Line numbers start at 0 and count empty lines too, since continue still runs the increment.
  for (int lineNumber = 0; start < text.size(); ++lineNumber) {
    size_t end = text.find('\n', start);
    // The last line may lack a line feed.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // A line of nothing but its CR is as empty as one without.
    if (line.empty() || line == "\r") continue;
    std::vector<std::string> fields;
    size_t position = 0;
    bool broken = false;
    while (fields.size() < kFieldCount) {
      size_t stop = line.find('\t', position);
      // Tabs are tried first, and the CR ends the last field once no tab is left. A field with
      // neither after it is not stored and marks the line as broken, so the comment in field 14
      // needs its CR.
      if (stop == std::string::npos) stop = line.find('\r', position);
      if (stop == std::string::npos) {
        broken = true;
        break;
      }
      fields.push_back(line.substr(position, stop - position));
      position = stop + 1;
    }
    if (broken) ReportWarning(WarningCategory::Default, "Error encountered reading line %i of BetaComment file.", lineNumber);
    BetaCommentEntry entry;
    FillEntry(fields, entry);
    entries.push_back(entry);
  }
  return true;
}

LRESULT BetaCommentListCustomDraw(NMLVCUSTOMDRAW* draw) {
  if (draw == nullptr) return CDRF_DODEFAULT;
  // The control sends the per-item stage only if this answer asks for it.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const auto index = size_t(draw->nmcd.dwItemSpec);
  if (index >= g_entries.size()) return CDRF_DODEFAULT;
  const BetaCommentEntry& entry = g_entries[index];
  const QXHandleRefPointer<QRNObjectREFR> reference = Resolve(entry);
  QRNForm* judged = reference.Get();
  // The colour normally reflects the reference's version control state; for a missing reference or
  // the player it reflects the cell's.
  if (judged == nullptr || judged == QRNBuiltInForms::GetPlayerRef()) judged = entry.m_cell;
  COLORREF color = 0;
  if (judged == nullptr || !QRNDialog::GetVersionControlColor(judged, color)) return CDRF_DODEFAULT;
  draw->clrText = color;
  // Tells the control to use the changed clrText.
  return CDRF_NEWFONT;
}

namespace BetaCommentsWindow {

void Open(HWND owner) {
  PlaceListWindow::OpenOrActivate(g_window, kBetaCommentsResource, &BetaCommentsWindowProc, owner);
}

HWND GetOpenWindow() { return g_window; }

// This is the live list: LoadFile replaces its contents and closing the window empties it.
const std::vector<BetaCommentEntry>& GetEntries() { return g_entries; }

bool LoadFile(HWND window, const char* path) {
  g_entries.clear();
  QXFile file(path, QXFile::kRead, QXFile::kMinimumBufferLimit, false);
  const bool read = ReadBetaCommentFile(&file, g_entries);
  // Done even after a failed read, so the list does not keep rows whose entries were just cleared.
  PlaceListWindow::SetRowCount(window, g_entries.size(), uint32_t(sizeof(kColumns) / sizeof(kColumns[0])));
  return read;
}

}  // namespace BetaCommentsWindow

INT_PTR CALLBACK BetaCommentsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      if (!PlaceListWindow::Initialize(window, kColumns, sizeof(kColumns) / sizeof(kColumns[0]))) return TRUE;
      GetClientRect(window, &g_lastClient);
      g_sized = false;
      ShowWindow(window, SW_SHOW);
      // Set after ShowWindow, so a WM_SIZE sent while showing does not reach Resize.
      g_window = window;
      return TRUE;
    }
    case WM_SIZE:
      if (window == g_window) Resize(window, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == PlaceListWindow::kLoadButton && HIWORD(wParam) == BN_CLICKED) {
        char name[MAX_PATH] = "";
        if (QRNDialog::ShowTextFileDialog(window, nullptr, "Select BetaComment file", true, name, sizeof(name),
                                          nullptr)) {
          // The dialog answers below its start folder.
          const std::string path = std::string(kDefaultFolder) + name;
          (void)BetaCommentsWindow::LoadFile(window, path.c_str());
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(PlaceListWindow::kList)) break;
      if (header->code == LVN_GETDISPINFOA) {
        GetItemText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == NM_CUSTOMDRAW) {
        // A dialog procedure cannot return a notification's result directly; it goes into
        // DWLP_MSGRESULT, and TRUE makes the dialog use it.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, BetaCommentListCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        const int row = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
        // iItem is -1 for a double click beside the rows, so the sign is tested before the cast to
        // size_t.
        if (row >= 0 && size_t(row) < g_entries.size()) GoToEntry(g_entries[size_t(row)]);
        return TRUE;
      }
      break;
    }
    case WM_CLOSE:
      Forget(window);
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      Forget(window);
      return TRUE;
    default:
      break;
  }
  return FALSE;
}
