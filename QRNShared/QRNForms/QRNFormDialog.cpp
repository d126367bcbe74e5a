// The form part of the editor's dialogs and list views: the dialog calls,
// which the editor's code fills in, and the list-view columns, sort and texts.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/ComponentTable.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The column widths of the form lists: client width less a scroll bar and a margin.
constexpr int kFormIDColumnWidth = 4;

// Null until SetOpenDialogFunction is called; OpenDialog then answers 0.
QRNForm::OpenDialogFunction g_openDialog = nullptr;

// Gives -1, 0 or 1 for sorting. Bytes are compared as unsigned, so those above 0x7F sort after
// ASCII instead of before it. A shorter string comes before a longer one it begins: for "ab" and
// "abc", '\0' is less than 'c'.
int CompareIgnoringCase(const char* first, const char* second) {
  for (;; ++first, ++second) {
    unsigned char a = static_cast<unsigned char>(*first);
    unsigned char b = static_cast<unsigned char>(*second);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    if (a != b) {
      return a < b ? -1 : 1;
    }
    if (a == '\0') {
      return 0;
    }
  }
}

}  // namespace

// The sub-item number equals the column index, which is what GetListViewItemText switches on. The
// cast is needed only because the structure serves for reading columns as well; inserting doesn't
// write to the text.
void InsertListViewColumn(HWND listView, int index, const char* text, int width) {
  LVCOLUMNA column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.cx = width;
  column.pszText = const_cast<char*>(text);
  column.iSubItem = index;
  SendMessageA(listView, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column));
}

// ---- The form part's dialog controls -------------------------------------------------

bool QRNForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                           INT_PTR* result) {
  // The component dialog calls go through one shared function table and pass this form along, so
  // the form code needs no link to the editor's dialog code.
  return s_componentDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNForm::ValidateComponentDialog(HWND window) { return s_componentDialogFunctions.Validate(this, window); }

void QRNForm::LoadDialog(HWND window) { s_componentDialogFunctions.Load(this, window); }

void QRNForm::GetComponentDialog(HWND window) { s_componentDialogFunctions.Get(this, window); }

void QRNForm::CloseComponentDialog(HWND) {}

// ---- Texts the windows show -----------------------------------------------------------

void QRNForm::GetModelPath(QXString& path) const {
  // The component casts are called with a non-const form; nothing is changed through it here.
  QRNForm* form = const_cast<QRNForm*>(this);
  const bool hasModel =
      FormComponentCast<QRNModel>(form) != nullptr || FormComponentCast<QRNBipedModelForm>(form) != nullptr;
  const auto* texture = FormComponentCast<QRNTexture>(form);
  // A model takes precedence, so a form with both a model and a texture shows the model path. With
  // neither, the path becomes empty.
  path = hasModel ? GetFormModelPath(form) : (texture != nullptr ? texture->GetPath() : "");
}

void QRNForm::SetOpenDialogFunction(OpenDialogFunction function) { g_openDialog = function; }

// The editor's dialog framework picks the template and the procedure; without
// the editor (batch tools, tests of game data) no dialog opens.
INT_PTR QRNForm::OpenDialog(HWND parent, bool modal, uint8_t flag) {
  return g_openDialog ? g_openDialog(this, parent, modal, flag) : 0;
}

// Answers the list view's request for text, as made for rows inserted with LPSTR_TEXTCALLBACKA.
// The sub-items match the columns that SetupListViewColumns creates.
void QRNForm::GetListViewItemText(NMLVDISPINFOA* displayInfo) {
  // LPSTR_TEXTCALLBACKA is a marker value, not a buffer, so writing to it would crash. The size
  // must be positive because it is converted to size_t below.
  if (displayInfo == nullptr || (displayInfo->item.mask & LVIF_TEXT) == 0 || displayInfo->item.pszText == nullptr ||
      displayInfo->item.pszText == LPSTR_TEXTCALLBACKA || displayInfo->item.cchTextMax <= 0) {
    return;
  }
  char* text = displayInfo->item.pszText;
  const size_t size = size_t(displayInfo->item.cchTextMax);
  switch (displayInfo->item.iSubItem) {
    case 0:
      // Marks the state after the name: an altered and deleted form called Lamp reads "Lamp * D".
      std::snprintf(text, size, "%s%s%s", GetFormEditorID(), IsAltered() ? " *" : "", IsDeleted() ? " D" : "");
      break;
    case 1:
      // Padded to eight hex digits, so 0x1A2B shows as 00001A2B.
      std::snprintf(text, size, "%08X", m_formID);
      break;
    case 2:
      if (GetFormType() == kFormTypeGMST) {
        const Setting* setting = dynamic_cast<const Setting*>(this);
        const char* name = setting != nullptr ? setting->GetName() : nullptr;
        // The first letter of a setting's name tells its value type. A form that isn't a Setting
        // has a null name here and falls to the default, so the cases never use a null setting,
        // and the text buffer stays untouched.
        switch (name != nullptr ? name[0] : '\0') {
          case 'b':
            std::snprintf(text, size, "%d", setting->GetBool() ? 1 : 0);
            break;
          case 'i':
            std::snprintf(text, size, "%d", int(setting->GetInt()));
            break;
          case 'f':
            std::snprintf(text, size, "%f", double(setting->GetFloat()));
            break;
          case 's':
          case 'S':
            std::snprintf(text, size, "%s", setting->GetString() != nullptr ? setting->GetString() : "");
            break;
          default:
            break;
        }
      } else {
        std::snprintf(text, size, "%s", GetFullName());
      }
      break;
    default:
      break;
  }
}

// Columns count from 1 here, while the list view's sub-items count from 0: column 1 is the editor
// ID, 2 the form ID and 3 the full name.
int32_t QRNForm::CompareForSort(QRNForm* other, int32_t column) {
  if (other == nullptr) {
    return 1;
  }
  // The list window reverses the order for negative columns itself.
  switch (column < 0 ? -column : column) {
    case 1:
      return CompareIgnoringCase(GetFormEditorID(), other->GetFormEditorID());
    case 2:
      // Compared rather than subtracted, since the difference of two unsigned IDs may not fit a
      // signed result.
      return m_formID < other->m_formID ? -1 : (m_formID > other->m_formID ? 1 : 0);
    case 3:
      return CompareIgnoringCase(GetFullName(), other->GetFullName());
    default:
      return 1;
  }
}

// Rebuilds the columns for the kind of form this is called on, so a list showing another type
// needs a new call.
void QRNForm::SetupListViewColumns(HWND listView) {
  if (listView == nullptr) {
    return;
  }
  const DWORD extended = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The first value is a mask: only these three styles are set, and other extended styles stay as
  // they are.
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SetWindowLongPtrA(listView, GWL_STYLE, GetWindowLongPtrA(listView, GWL_STYLE) | LVS_EDITLABELS);
  // Column 0 is deleted over and over, as the rest move down each time; the message returns 0 once
  // none is left.
  while (SendMessageA(listView, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(listView, &client);
  // Leaves room for the vertical scroll bar and 4 more pixels, the width of the FormID column.
  // With a client width of 421 and a bar of 17 this gives 400.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ComponentTable table;
  // Built to find out whether the form has a full name component, which decides between two
  // columns and three.
  table.Build(this);
  if (GetFormType() == kFormTypeGMST) {
    // The shares add up to twice the width, so the list scrolls sideways: 400 gives 300 and 500.
    InsertListViewColumn(listView, 0, "EditorID", int(0.75 * width));
    InsertListViewColumn(listView, 1, "FormID", kFormIDColumnWidth);
    InsertListViewColumn(listView, 2, "价值", int(1.25 * width));
  } else if (table.GetEntry(ComponentSlot::FullName) != nullptr) {
    // Two halves and the narrow FormID column just fill the view: 200 + 4 + 200 is 404, the client
    // width less the scroll bar.
    InsertListViewColumn(listView, 0, "EditorID", int(0.5 * width));
    InsertListViewColumn(listView, 1, "FormID", kFormIDColumnWidth);
    InsertListViewColumn(listView, 2, "名称", int(0.5 * width));
  } else {
    InsertListViewColumn(listView, 0, "EditorID", width);
    InsertListViewColumn(listView, 1, "FormID", kFormIDColumnWidth);
  }
}

// ---- Names and type tests --------------------------------------------------------------

const char* GetFormFullName(const QRNForm* form) { return form != nullptr ? form->GetFullName() : ""; }

// Counts bytes, not characters, and gives 0 for a null form or a null name.
uint32_t GetFormFullNameLength(const QRNForm* form) {
  const char* name = GetFormFullName(form);
  return name != nullptr ? uint32_t(std::strlen(name)) : 0;
}

// Creates a throwaway form of the type and tests its class, as the type number alone doesn't tell.
// The probe is freed on return. If there is no data handler, or no form can be created, the answer
// is false.
bool IsFormIDListViewType(uint8_t formType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) {
    return false;
  }
  std::unique_ptr<QRNForm> probe(handler->CreateFormByType(formType));
  return dynamic_cast<QRNFormIDListView*>(probe.get()) != nullptr;
}

// A fixed list of types: a new one that should count here has to be added by hand.
bool IsActivatorOrStaticType(uint8_t formType) {
  return formType == kFormTypeACTI || formType == kFormTypeTACT || formType == kFormTypeSTAT ||
         formType == kFormTypeSCOL || formType == kFormTypeMSTT || formType == kFormTypeTREE;
}

// A null form is accepted and answers false.
bool IsSpellOrScroll(const QRNForm* form) {
  return form != nullptr && (form->GetFormType() == kFormTypeSPEL || form->GetFormType() == kFormTypeSCRL);
}

bool IsNotGameSettingType(uint8_t formType) { return formType != kFormTypeGMST; }
