/*
 * Fills, reads back and drives the dialog of a VLTLocation through four static functions that
 * Install hands to the location class. SetFormDialog loads the controls and then sends its own tab
 * change notification, so the first list is built by the same path as a later click on a tab. The
 * list rows carry form pointers and no text: GetRowText produces each text on demand, and
 * CompareRows sorts by the same texts, so order and display agree. The list window's GWLP_USERDATA
 * holds the current sort key. A picked marker is written to the form at once, the other fields in
 * GetFormDialog.
 */
#include "Mondrel/QRNForms/LocationDialog.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <strings.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QXMain/MessageHandler.h"

namespace {

using L = LocationDialog;

// The row texts fill buffers of this many bytes, the comparison too.
constexpr uint32_t kTextSize = 259;

HWND Item(HWND window, int id) { return GetDlgItem(window, id); }

// Built on the first call and shared afterwards. Later lookups through FindColorControl name the
// control group by the red edit's ID alone.
const ColorControlIDs& ColorIDs() {
  static const ColorControlIDs s_ids(L::kRedEdit, L::kGreenEdit, L::kBlueEdit, L::kRedSpin, L::kGreenSpin,
                                     L::kBlueSpin, L::kColorButton, L::kColorSwatch);
  return s_ids;
}

// A null form gives "", so the result can stand in for a missing location, type or base object.
const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

QRNObjectREFR* Resolve(const QXPointerHandle<QRNObjectREFR>& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

// A marker button's text: the reference and its base object, else the default text.
void ShowMarker(HWND window, int button, QRNObjectREFR* reference, const char* none) {
  // Without a reference the button shows the caller's prompt, and nothing below has to test for
  // null again.
  if (reference == nullptr) {
    SetDlgItemTextA(window, button, none);
    return;
  }
  const QRNForm* base = reference->GetBaseObject();
  // The form type is the index into formEnumString. A reference without a base object still gets
  // its text, with an empty signature, an empty editor ID and 00000000 as the base's form ID.
  const char* signature = base != nullptr ? formEnumString[base->GetFormType()].pFormString : "";
  char text[512];
  // The reference's own editor ID: a reference without one is named by its form ID alone.
  const char* editorID = reference->GetEditorID();
  if (editorID != nullptr && editorID[0] != '\0') {
    std::snprintf(text, sizeof(text), "Ref: '%s' (%08X) to %s '%s' (%08X)", editorID, reference->GetFormID(),
                  signature, EditorIDOf(base), base != nullptr ? base->GetFormID() : 0u);
  } else {
    std::snprintf(text, sizeof(text), "Ref: (%08X) to %s '%s' (%08X)", reference->GetFormID(), signature,
                  EditorIDOf(base), base != nullptr ? base->GetFormID() : 0u);
  }
  SetDlgItemTextA(window, button, text);
}

void ShowMarkers(VLTLocation* form, HWND window) {
  ShowMarker(window, L::kWorldMarkerButton, form->GetWorldLocationMarkerRef(), "Select Reference");
  ShowMarker(window, L::kHorseMarkerButton, form->GetHorseMarkerRef(), "选择马匹标记");
}

// Gives TracksCrime the filter signature that FillFormComboBox takes; the user data is not needed.
bool IsCrimeFaction(QRNForm* faction, void*) { return QRNFaction::TracksCrime(faction); }

// Every cell of the world in list order: the interior cells, then each
// worldspace's persistent cell and its exterior cells.
void ForEachCell(const std::function<void(QRNObjectCELL* cell, bool inWorldSpace)>& visit) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Without a data handler nothing is visited, so the list stays empty.
  if (handler == nullptr) return;
  for (uint32_t i = 0; i < handler->GetInteriorCellCount(); ++i) {
    if (QRNObjectCELL* cell = handler->GetInteriorCellAt(i)) visit(cell, false);
  }
  handler->ForEachFormOfType(kFormTypeWRLD, [&](QRNForm* form) -> uint32_t {
    auto* world = dynamic_cast<QRNWorldSpace*>(form);
    // Both paths return 1, so a form that fails the cast is treated by the iteration just like a
    // worldspace that was visited.
    if (world == nullptr) return 1;
    if (QRNObjectCELL* persistent = world->GetPersistentCell()) visit(persistent, true);
    world->GetCellMap().ForEach([&](QRNObjectCELL* cell) {
      // The persistent cell was visited just above; without this test a world that also keeps it
      // in its cell map would list it twice.
      if (cell != world->GetPersistentCell()) visit(cell, true);
    });
    return 1;
  });
}

// A cell's references from the last to the first.
void ForEachReferenceBackwards(const QRNObjectCELL* cell, const std::function<void(QRNObjectREFR*)>& visit) {
  // The counter runs from the count down to 1 and the index is one less, so the unsigned value
  // never wraps. Three references are visited as 2, 1, 0, and an empty cell ends the loop at once.
  for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
    if (QRNObjectREFR* reference = cell->GetReferenceAt(i - 1)) visit(reference);
  }
}

// The rows of a tab, in list order.
void CollectRows(const VLTLocation* location, int tab, std::vector<QRNForm*>& rows) {
  ForEachCell([&](QRNObjectCELL* cell, bool inWorldSpace) {
    const bool ours = cell->GetLocation() == location;
    switch (tab) {
      case L::kSpecialRefsTab:
        // Only non-persistent cells that belong to the location itself are searched on this tab.
        if (!ours || cell->IsPersistentCell()) return;
        ForEachReferenceBackwards(cell, [&](QRNObjectREFR* reference) {
          if (reference->GetLocationRefType() != nullptr) rows.push_back(reference);
        });
        break;
      case L::kCellsTab:
        // An interior cell that is a worldspace's persistent cell is listed with its worldspace.
        if (ours && (inWorldSpace || !cell->IsPersistentCell())) rows.push_back(cell);
        break;
      case L::kActorsTab:
        // Cells of other locations are not skipped here, unlike on the special references tab: an
        // actor standing elsewhere can still name this location in its own extra data. The tab
        // therefore walks the references of every non-persistent cell.
        if (cell->IsPersistentCell()) return;
        ForEachReferenceBackwards(cell, [&](QRNObjectREFR* reference) {
          const QRNForm* base = reference->GetBaseObject();
          if (base == nullptr || base->GetFormType() != kFormTypeNPC_) return;
          // One test covers both reasons for listing an actor, so an actor that meets both appears
          // once.
          if (ours || reference->GetExtraDataList().GetLocation() == location) rows.push_back(reference);
        });
        break;
      default:
        break;
    }
  });
}

void FillList(const VLTLocation* location, HWND window, int tab) {
  HWND list = Item(window, L::kList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Deleting column 0 shifts the others down, so repeating it until it fails clears any number of
  // columns the previous tab left.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != FALSE) {
  }
  // Forgets the sort key. Keys start at 1, so 0 matches no column and the first click after a
  // refill sorts ascending.
  SetWindowLongPtrA(list, GWLP_USERDATA, 0);
  // The first argument is a mask: only these two styles are changed, other extended styles of the
  // list stay.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar and 4 more pixels, the width of the narrow ID column on
  // the first two tabs. With a client width of 400 and a scroll bar of 17, w is 379; on the cells
  // tab 379 + 4 then fills exactly the 383 pixels beside the bar.
  const int w = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  int columns = 0;
  switch (tab) {
    case L::kSpecialRefsTab:
      ListViewInsertColumn(list, 0, "LOC编号类型", w / 3, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "Loc Ref Type ID", 4, LVCFMT_LEFT);
      ListViewInsertColumn(list, 2, "Editor ID", w / 3, LVCFMT_LEFT);
      ListViewInsertColumn(list, 3, "ID", w / 3, LVCFMT_CENTER);
      columns = 4;
      break;
    case L::kCellsTab:
      ListViewInsertColumn(list, 0, "Editor ID", w, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "ID", 4, LVCFMT_CENTER);
      columns = 2;
      break;
    case L::kActorsTab: {
      const char* titles[] = {"Editor ID", "ID", "位置编号类型", "所在位置", "长期所在位置"};
      // Five columns of w / 4 are together wider than the list, so this tab scrolls sideways.
      for (int c = 0; c < 5; ++c) ListViewInsertColumn(list, c, titles[c], w / 4, c == 0 ? LVCFMT_LEFT : LVCFMT_CENTER);
      columns = 5;
      break;
    }
    default:
      // An unknown tab, including the -1 that CurrentTab gives without a selection, leaves the
      // list without columns and rows.
      return;
  }
  std::vector<QRNForm*> rows;
  CollectRows(location, tab, rows);
  // Each row must be stored as a QRNForm pointer, because HandleNotify and CompareRows cast the
  // item data straight back to that type. The column count has to match the columns inserted
  // above.
  for (QRNForm* row : rows) ListViewInsertCallbackRow(list, row, columns, -1);
}

// Gives the tab's item data, one of the k...Tab constants, and not its position, so the callers
// don't depend on the order of the tabs. It is -1 when no tab is selected.
int CurrentTab(HWND window) {
  HWND tabs = Item(window, L::kTabs);
  const LRESULT index = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, int(index))));
}

// Opens the reference picker on a marker; the picked reference becomes the marker.
void PickMarker(VLTLocation* form, HWND window, bool horse) {
  const QXPointerHandle<QRNObjectREFR>& current = horse ? form->GetHorseMarker() : form->GetWorldLocationMarker();
  uint32_t picked = 0;
  // Cancel answers 0: the marker stays as it was rather than being cleared.
  if (QRNDialog::ShowSelectReferenceDialog(&picked, window, current.GetValue(), &L::IsMarkerCandidate, nullptr) == 0) {
    return;
  }
  // The dialog answers with a raw handle value. A null handle resolves to nullptr, and the setter
  // then receives nullptr.
  QRNObjectREFR* reference = Resolve(QXPointerHandle<QRNObjectREFR>(picked));
  if (horse) {
    form->SetHorseMarker(reference);
  } else {
    form->SetWorldLocationMarker(reference);
  }
  ShowMarkers(form, window);
}

// Returns true when the notification is dealt with; false lets HandleMessage offer it to the
// colour control and the base form.
bool HandleNotify(HWND window, const NMHDR* header, INT_PTR* result) {
  if (header->idFrom == UINT_PTR(L::kTabs)) {
    // The rows go while the old tab is still selected. Their texts are looked up by the current
    // tab, so rows left over the switch could be drawn with the new tab's columns. FALSE as the
    // result permits the change.
    if (header->code == UINT(TCN_SELCHANGING)) {
      SendDlgItemMessageA(window, L::kList, LVM_DELETEALLITEMS, 0, 0);
      if (result != nullptr) *result = FALSE;
      return true;
    }
    if (header->code == UINT(TCN_SELCHANGE)) {
      // Takes the focus away while the list is rebuilt; it returns to the tab control afterwards.
      SetFocus(nullptr);
      const int tab = CurrentTab(window);
      // The rows belong to the location being edited, not to the working copy.
      if (auto* edited = dynamic_cast<VLTLocation*>(QRNDialog::GetDialogForm(window))) FillList(edited, window, tab);
      SetFocus(header->hwndFrom);
      return true;
    }
    return false;
  }
  if (header->idFrom != UINT_PTR(L::kList)) return false;
  HWND list = Item(window, L::kList);
  switch (header->code) {
    case UINT(LVN_GETDISPINFOA): {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      // The text is written into the buffer that the list supplies, so a request without text,
      // buffer or room is left unhandled.
      if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) {
        return false;
      }
      L::GetRowText(CurrentTab(window), reinterpret_cast<const QRNForm*>(info->item.lParam), info->item.iSubItem,
                    info->item.pszText, uint32_t(info->item.cchTextMax));
      return true;
    }
    case UINT(LVN_COLUMNCLICK): {
      const int tab = CurrentTab(window);
      if (tab < 0) return false;
      const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
      const int stored = int(GetWindowLongPtrA(list, GWLP_USERDATA));
      // Keys are the column plus one, so that column 0 has a sign too. Clicking column 2 three
      // times gives 3, -3 and 3 again: a stored key for the same column, of either sign, is
      // negated. Another column starts ascending.
      int key = view->iSubItem + 1;
      if (stored == key || stored == -key) key = -stored;
      // Tab and key share one parameter. Tab 2 with key -3 becomes 131072 + 65533 = 196605, from
      // which CompareRows recovers 2 and -3. Without the mask the negative key would borrow from
      // the tab: 131069 / 65536 is 1.
      SendMessageA(list, LVM_SORTITEMS, WPARAM(tab * 65536 + (key & 0xFFFF)),
                   reinterpret_cast<LPARAM>(&L::CompareRows));
      SetWindowLongPtrA(list, GWLP_USERDATA, key);
      return true;
    }
    case UINT(NM_DBLCLK): {
      auto* row = static_cast<QRNForm*>(ListViewGetSelectedData(list));
      VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
      // With no selected row or no render window there is nothing to show, yet the double click
      // counts as handled.
      if (row == nullptr || renderWindow == nullptr) return true;
      // The rows are references on two tabs and cells on the third, so the row's own type decides
      // and the current tab is not asked.
      if (QRNObjectREFR* reference = row->AsReference()) {
        QXPointerHandle<QRNObjectREFR> handle;
        reference->GetHandle(handle);
        renderWindow->GoToReference(handle);
      } else if (auto* cell = dynamic_cast<QRNObjectCELL*>(row)) {
        renderWindow->ShowCell(cell);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void LocationDialog::Install() {
  VLTLocation::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTLocation::SetDialogFunctions(functions);
}

bool LocationDialog::IsMarkerCandidate(QRNObjectREFR* reference, void*) {
  if (reference == nullptr || reference->IsDeleted() || reference->IsTemporary()) return false;
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kDefaultWorldSpaceID));
  // If the default worldspace can't be found, every reference is refused.
  return world != nullptr && QRNObjectREFR::IsInWorldSpace(reference, world);
}

void LocationDialog::GetRowText(int tab, const QRNForm* row, int column, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // Emptied first, so each early return and each unmatched column below leaves "" and not old
  // bytes.
  buffer[0] = '\0';
  if (row == nullptr) return;
  auto id = [&](const QRNForm* form) { std::snprintf(buffer, size, "(%08X)", form != nullptr ? form->GetFormID() : 0u); };
  auto text = [&](const char* value) { std::snprintf(buffer, size, "%s", value != nullptr ? value : ""); };
  const QRNObjectREFR* reference = row->AsReferenceConst();
  switch (tab) {
    case kSpecialRefsTab: {
      if (reference == nullptr) return;
      const QRNForm* type = reference->GetLocationRefType();
      // CollectRows lists only references that have a type, but texts are made when drawn: a
      // reference that has lost its type since shows "-" in all four columns until the list is
      // refilled.
      if (type == nullptr) {
        if (column >= 0 && column < 4) text("-");
        return;
      }
      if (column == 0) text(type->GetFormEditorID());
      if (column == 1) id(type);
      if (column == 2) text(reference->GetFormEditorID());
      if (column == 3) id(reference);
      return;
    }
    case kCellsTab:
      if (column == 0) text(row->GetFormEditorID());
      if (column == 1) id(row);
      return;
    case kActorsTab: {
      if (reference == nullptr) return;
      if (column == 0) text(reference->GetFormEditorID());
      if (column == 1) id(reference);
      if (column == 2) text(EditorIDOf(reference->GetLocationRefType()));
      // The location of the cell the actor is in, whereas column 4 shows the one in the actor's
      // extra data. Either can be what put the row on the list, so the two may differ.
      if (column == 3) {
        const QRNObjectCELL* cell = reference->GetParentCell();
        text(cell != nullptr ? EditorIDOf(cell->GetLocation()) : "");
      }
      if (column == 4) text(EditorIDOf(reference->GetExtraDataList().GetLocation()));
      return;
    }
    default:
      return;
  }
}

int CALLBACK LocationDialog::CompareRows(LPARAM first, LPARAM second, LPARAM p) {
  // Going through 16 bits restores the sign: 0xFFFD becomes -3, which means column 2, descending.
  const int16_t key = int16_t(uint16_t(p & 0xFFFF));
  const int column = std::abs(int(key)) - 1;
  const int tab = int(p / 65536);
  // Both start empty, so with an unknown tab all rows compare equal.
  char a[kTextSize] = "";
  char b[kTextSize] = "";
  if (tab >= kSpecialRefsTab && tab <= kActorsTab) {
    GetRowText(tab, reinterpret_cast<const QRNForm*>(first), column, a, kTextSize);
    GetRowText(tab, reinterpret_cast<const QRNForm*>(second), column, b, kTextSize);
  }
  // Compares the displayed text without regard to case. Form IDs are always eight hex digits, so
  // their text order is also their numeric order.
  const int order = strcasecmp(a, b);
  const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return key < 0 ? -sign : sign;
}

void LocationDialog::SetFormDialog(VLTLocation* form, HWND window) {
  // The parent.
  HWND parents = Item(window, kParentCombo);
  QRNDialog::FillFormComboBox(parents, kFormTypeLCTN, true, true, nullptr, nullptr, nullptr, nullptr);
  // The selection has to follow the filling, since it looks for the entry that carries this form
  // as its data.
  ComboBoxSelectByData(parents, form->GetParentLocation());
  // The markers and the radius.
  ShowMarkers(form, window);
  ClampEditControl(Item(window, kRadiusEdit), 0.0f, FLT_MAX, false, 2);
  SetDlgItemFloat(window, kRadiusEdit, form->GetWorldLocationRadius(), 2);
  // The tabs; the change notification fills the list.
  HWND tabs = Item(window, kTabs);
  // Makes a second call for the same window replace the tabs and not add three more.
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  TabControlInsertItem(tabs, 0, "位置编号类型", reinterpret_cast<void*>(intptr_t(kSpecialRefsTab)));
  TabControlInsertItem(tabs, 1, "单元", reinterpret_cast<void*>(intptr_t(kCellsTab)));
  TabControlInsertItem(tabs, 2, "角色库", reinterpret_cast<void*>(intptr_t(kActorsTab)));
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE itself, so the notification is made by hand. SendMessageA
  // returns only after it is processed, so the local structure lives long enough.
  NMHDR changed{tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, WPARAM(kTabs), reinterpret_cast<LPARAM>(&changed));
  // The music type (" DEFAULT ": inherited from the parent).
  HWND music = Item(window, kMusicTypeCombo);
  QRNDialog::FillFormComboBox(music, kFormTypeMUSC, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(music, form->GetOwnMusicType());
  // The crime factions.
  HWND factions = Item(window, kCrimeFactionCombo);
  QRNDialog::FillFormComboBox(factions, kFormTypeFACT, true, true, &IsCrimeFaction, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(factions, form->GetUnassignedCrimeFaction());
  // The colour.
  if (QRNColorControl* color = QRNDialog::FindOrAddColorControl(window, ColorIDs())) {
    color->SetColor(form->GetColor());
  } else {
    // The dialog stays usable without the colour control; GetFormDialog then finds none and keeps
    // the form's colour.
    ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in location dialog.");
  }
  // The qualified name runs the base form's version and not one that the location class overrides.
  form->QRNForm::SetFormDialog(window);
}

void LocationDialog::GetFormDialog(VLTLocation* form, HWND window) {
  // An entry without data, or one that is not a location, casts to nullptr, and the parent is set
  // to that.
  form->SetParentLocation(static_cast<VLTLocation*>(
      dynamic_cast<VLTLocation*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kParentCombo))))));
  form->SetWorldLocationRadius(GetDlgItemFloat(window, kRadiusEdit));
  form->SetMusicType(static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kMusicTypeCombo))));
  form->SetUnassignedCrimeFaction(static_cast<QRNForm*>(ComboBoxGetSelectedData(Item(window, kCrimeFactionCombo))));
  if (QRNColorControl* color = QRNDialog::FindColorControl(window, uint32_t(kRedEdit))) {
    form->SetColor(color->GetColor());
  }
  form->QRNForm::GetFormDialog(window);
}

// Offers a message in a fixed order: list and tab notifications, clicks on the marker buttons, the
// colour control, then the base form. The first taker ends the search; a notification HandleNotify
// declines still reaches the last two.
bool LocationDialog::HandleMessage(VLTLocation* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                   INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    if (HandleNotify(window, reinterpret_cast<const NMHDR*>(lParam), result)) return true;
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kWorldMarkerButton || id == kHorseMarkerButton) {
      PickMarker(form, window, id == kHorseMarkerButton);
      return true;
    }
  }
  if (QRNColorControl* color = QRNDialog::FindColorControl(window, uint32_t(kRedEdit))) {
    if (color->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void LocationDialog::CloseFormDialog(VLTLocation* form, HWND window) { form->QRNForm::CloseFormDialog(window); }
