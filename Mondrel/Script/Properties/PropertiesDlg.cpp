/*
 * Lists the properties a script type and its ancestors declare, next to the values stored on one
 * attached script, and lets the user edit, clear, revert or auto-fill them or add a declaration to
 * the source. Selecting a row first commits the visible pane to m_script, then loads the new
 * property into a pane. A stored value's state (local, from parent, cleared) decides its icon, its
 * status text and which buttons work. Edits go to m_script first; the list text and the controls
 * are brought into line afterwards.
 */
#include "Mondrel/Script/Properties/PropertiesDlg.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/NewPropertyDlg.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestFormWalks.h"
#include "QXScript/QXScriptUtilities.h"

namespace MRScript {

namespace {

using PropertyValue = QXScriptBoundScript::PropertyValue;
using PropDlgInternal::GetTypeKind;

constexpr const char* kPlacementName = "Ostrel Properties Window";
constexpr const char* kColumnSection = "常规";
// OnInitDialog reads and SaveLayout writes under this key, so both must keep the same form; column
// 1 gives "Ostrel Properties Window Column Size 1".
constexpr const char* kColumnKey = "Ostrel Properties Window Column Size %d";
constexpr int kDefaultWidths[3] = {100, 75, 100};
// The minimum size is in dialog units and is turned into pixels when the window asks for it, so it
// follows the dialog's font.
constexpr int kMinimumWidthDU = 371;
constexpr int kMinimumHeightDU = 183;
// Stands in the value column while the script stores no value for the property.
constexpr const char* kDefaultText = "<<Default>>";
// The list reports a tip item's text shown whole with this flag.
constexpr DWORD kTipTextUnfolded = 1;
// Bounds the walk over ancestors when they are reloaded, so that a chain that runs in a circle
// still ends.
constexpr uint32_t kMaxAncestorDepth = 256;

// The controls the layout keeps, in this order.
constexpr int kLaidOut[11] = {PropertiesDlg::kPropertyList,    PropertiesDlg::kTypeLabel,
                              PropertiesDlg::kPlaceholder,     PropertiesDlg::kDefaultLabel,
                              PropertiesDlg::kEditValueButton, PropertiesDlg::kRevertButton,
                              PropertiesDlg::kAutoFillButton,  PropertiesDlg::kAddPropertyButton,
                              PropertiesDlg::kAutoFillAllButton, IDOK, IDCANCEL};

QXScriptIVirtualMachine* PropertiesMachine() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetVirtualMachine() : nullptr;
}

QXFixedString PropertyTypeName(QXScriptVariable::TypeWord type) {
  QXFixedString name;
  QXScriptUtilities::GetTypeName(type, name);
  return name;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  // A text shorter than the prefix ends the loop at its terminator, which differs from the prefix
  // character there, so nothing behind it is read. The casts to unsigned char matter because
  // tolower is undefined for negative values other than EOF.
  for (; *prefix != '\0'; ++text, ++prefix) {
    const auto a = char(std::tolower(static_cast<unsigned char>(*text)));
    const auto b = char(std::tolower(static_cast<unsigned char>(*prefix)));
    if (a != b) return false;
  }
  return true;
}

// Declared ahead because AutoFillProperty needs it; the body stands in the unnamed namespace at
// the end.
QRNQuest* QuestOf(QRNForm* form);

// Stores the handle of a found object when it fits the declared type.
bool StoreIfFits(VLTMRModifiableBoundScript& script, const QXFixedString& name, const QXScriptPropertyTypeInfo& property,
                 QXScript::ObjectHandle handle) {
  // An object that does not fit leaves the script untouched, so the caller can go on to its next
  // candidate.
  if (!ObjectFitsPropertyType(handle, property.GetType(), PropertiesMachine())) return false;
  PropertyValue value(PropertyValue::kObject);
  value.SetObjectHandle(handle);
  value.SetState(PropertiesDlg::kStateLocal);
  script.SetPropertyValue(name, value);
  return true;
}

}  // namespace

// ---- free functions ----

void FormatScriptValue(const PropertyValue& value, QXFixedString& text) {
  char buffer[64] = "";
  const uint16_t type = value.GetType();
  // Arrays call this function again for their elements, so the ints 1 and 2 become "[1, 2]". The
  // text grows in a std::string because the fixed buffer could not hold a long array.
  if (PropertyValue::IsArrayType(type)) {
    QXTArray<PropertyValue> elements;
    value.GetArrayAsValues(elements);
    std::string whole = "[";
    for (uint32_t i = 0; i < elements.GetSize(); ++i) {
      QXFixedString element;
      FormatScriptValue(elements[i], element);
      if (i != 0) whole += ", ";
      whole += element.c_str();
    }
    whole += "]";
    text = QXFixedString(whole.c_str());
    return;
  }
  switch (type) {
    case PropertyValue::kObject: {
      uint64_t handle = 0;
      value.GetObjectHandle(handle);
      MondrelVM* vm = MondrelVM::GetSingletonOrNull();
      // Describing a handle needs the machine's handle policy; without a machine the object is
      // shown as unknown.
      if (vm != nullptr) {
        vm->GetHandlePolicy().DescribeHandle(handle, text);
      } else {
        text = QXFixedString("<<Unknown>>");
      }
      return;
    }
    case PropertyValue::kString:
      value.GetString(text);
      return;
    case PropertyValue::kInt: {
      int32_t number = 0;
      value.GetInt(number);
      std::snprintf(buffer, sizeof buffer, "%d", number);
      break;
    }
    case PropertyValue::kFloat: {
      float number = 0.0f;
      value.GetFloat(number);
      // "%f" prints six decimals, so 1.5 shows as "1.500000". Even the largest float, with 39
      // digits before the point, fits the 64 characters.
      std::snprintf(buffer, sizeof buffer, "%f", double(number));
      break;
    }
    case PropertyValue::kBool: {
      uint8_t on = 0;
      value.GetBool(on);
      std::snprintf(buffer, sizeof buffer, "%s", on != 0 ? "True" : "False");
      break;
    }
    default:
      std::snprintf(buffer, sizeof buffer, "<<Unknown>>");
      break;
  }
  text = QXFixedString(buffer);
}

bool AutoFillProperty(const QXFixedString& name, const QXScriptPropertyTypeInfo& property, QRNForm* form,
                      bool overwrite, VLTMRModifiableBoundScript* script) {
  // Only writable properties holding a single object can be filled; arrays of objects and plain
  // values are turned away here.
  if (script == nullptr || (property.GetAccess() & QXScriptPropertyTypeInfo::kWritable) == 0) return false;
  if (GetTypeKind(property.GetType()) != PropertyValue::kObject) return false;
  PropertyValue current;
  // Without overwrite a stored value of any state blocks the fill, including a cleared one, so a
  // property the user cleared stays cleared.
  if (!overwrite && script->GetPropertyValue(name, current)) return false;
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr) return false;
  HandlePolicy& handles = vm->GetHandlePolicy();
  const char* text = name.c_str();
  const size_t length = std::strlen(text);
  QRNForm* found = QRNForm::LookupByEditorID(text);
  // The whole name is tried as an editor ID first, then the name without a leading "p": "pSword"
  // looks up "pSword" and then "Sword". The length test keeps a lone "p" from becoming an empty
  // search.
  if (found == nullptr && length > 1 && (text[0] == 'p' || text[0] == 'P')) found = QRNForm::LookupByEditorID(text + 1);
  if (found != nullptr &&
      StoreIfFits(*script, name, property, handles.GetHandleForObject(HandlePolicy::kTypeAnyForm, found))) {
    return true;
  }
  // Reached when no form was found or the one found did not fit the type. Aliases belong to a
  // quest, so without one there is nothing more to search.
  QRNQuest* quest = QuestOf(form);
  if (quest == nullptr) return false;
  const VLTBaseAlias* alias = quest->GetAliasByName(text);
  // The alias is looked up by full name, then without "Alias_", then without a leading "p".
  // "Alias_Guard" and "pGuard" both reach an alias named "Guard", while "Alias_" alone fails the
  // length test.
  if (alias == nullptr && length > 6 && StartsWithNoCase(text, "Alias_")) alias = quest->GetAliasByName(text + 6);
  if (alias == nullptr && length >= 2 && (text[0] == 'p' || text[0] == 'P')) alias = quest->GetAliasByName(text + 1);
  return alias != nullptr &&
         StoreIfFits(*script, name, property, handles.GetHandleForObject(HandlePolicy::kTypeAnyAlias, alias));
}

bool OpenScriptPropertiesDialog(HWND parent, QRNForm* form, const VLTMRModifiableBoundScript::Pointer& script,
                                const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                                const char* subject) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // The script must be present before its name is read below. False is returned without showing a
  // window when the machine, the script or its type cannot be had.
  if (vm == nullptr || !script) return false;
  const QXFixedString& name = script->GetScriptName();
  std::string title = std::string("Properties for script ") + name.c_str() + " attached to " +
                      (subject != nullptr ? subject : "<unknown>");
  QXScriptObjectTypeInfo::Pointer type = vm->GetScriptObjectType(name.c_str());
  if (!type) return false;
  PropertiesDlg dialog(title.c_str(), type, script, lockedNames, form, parentScript);
  return dialog.DoModal(PropertiesDlg::kResourceID, parent);
}

bool EditFormScriptProperties(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                              const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                              uint32_t formID) {
  QRNForm* form = QRNForm::LookupByID(formID);
  char subject[512];
  // A form that cannot be found still gets a title with its ID, such as "<unknown> (0001A2B3)". An
  // editor ID too long for the buffer is cut by snprintf, not written past the end.
  std::snprintf(subject, sizeof subject, "%s (%08X)", form != nullptr ? form->GetEditorID().c_str() : "<unknown>",
                formID);
  return OpenScriptPropertiesDialog(parent, form, script, parentScript, lockedNames, subject);
}

bool EditAliasScriptProperties(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                               const QXScriptBoundScript* parentScript, const QXTArray<QXFixedString>& lockedNames,
                               uint32_t formID, const char* aliasName) {
  QRNForm* form = QRNForm::LookupByID(formID);
  // The alias name goes into a growing string because its length is not bounded; only the owner
  // part uses the fixed buffer.
  std::string subject = std::string("alias ") + (aliasName != nullptr ? aliasName : "<unknown>") + " attached to ";
  char owner[512];
  std::snprintf(owner, sizeof owner, "%s (%08X)", form != nullptr ? form->GetEditorID().c_str() : "<unknown>", formID);
  subject += owner;
  return OpenScriptPropertiesDialog(parent, form, script, parentScript, lockedNames, subject.c_str());
}

bool EditFormScriptPropertiesUnlocked(HWND parent, const VLTMRModifiableBoundScript::Pointer& script,
                                      const QXScriptBoundScript* parentScript, uint32_t formID) {
  const QXTArray<QXFixedString> none;
  return EditFormScriptProperties(parent, script, parentScript, none, formID);
}

// ---- the window ----

PropertiesDlg::PropertiesDlg(const char* title, const QXScriptObjectTypeInfo::Pointer& type,
                             const VLTMRModifiableBoundScript::Pointer& script,
                             const QXTArray<QXFixedString>& lockedNames, QRNForm* form,
                             const QXScriptBoundScript* parentScript)
    : m_title(title), m_type(type), m_script(script), m_form(form), m_hasParent(parentScript != nullptr),
      m_arrayPane(new PropDlgInternal::ArrayEditPane) {
  // The locked names are kept as keys of a map; the value true carries no meaning, as IsLocked
  // asks only whether the key exists.
  for (uint32_t i = 0; i < lockedNames.GetSize(); ++i) m_locked.Insert(lockedNames[i], true);
  if (parentScript != nullptr) {
    // The parent's values are copied into a map by name, so later lookups do not go back to
    // parentScript. m_hasParent remembers that there was a parent even when it had no values.
    for (uint32_t i = 0; i < parentScript->GetPropertyCount(); ++i) {
      const QXScriptBoundScript::Property* property = parentScript->GetProperty(i);
      if (property != nullptr) m_parentValues.Insert(property->m_name, property->m_value);
    }
  }
}

PropertiesDlg::~PropertiesDlg() {
  // The panes go before the window that holds them.
  m_arrayPane = nullptr;
  if (m_images != nullptr) ImageList_Destroy(m_images);
}

// A status other than 0 marks the script itself as inherited. GetIcon and GetStatusText need this
// as well as a parent value before they call a property inherited.
bool PropertiesDlg::IsInherited() const { return m_script && m_script->GetStatus() != 0; }

bool PropertiesDlg::HasParentValue(const QXFixedString& name, PropertyValue* value) const {
  if (!m_hasParent) return false;
  const PropertyValue* found = m_parentValues.GetValuePointer(name);
  if (found == nullptr) return false;
  // The out value is written only when a parent value exists, so callers may pass null to ask
  // merely whether there is one.
  if (value != nullptr) *value = *found;
  return true;
}

bool PropertiesDlg::IsLocked(const QXFixedString& name) const { return m_locked.ContainsKey(name); }

// Picks the image for a row from the stored state and the parent. A local value shows 3 when the
// parent of an inherited script has one too, otherwise 2; a property without a stored value shows
// 5 or 0 by the same test. GetStatusText takes the same branches and must be changed along with
// it.
int PropertiesDlg::GetIcon(const QXFixedString& name) const {
  PropertyValue value;
  const bool parentValue = HasParentValue(name, nullptr);
  if (!m_script || !m_script->GetPropertyValue(name, value)) return parentValue && IsInherited() ? 5 : 0;
  switch (value.GetState()) {
    case kStateLocal: return parentValue && IsInherited() ? 3 : 2;
    case kStateFromParent: return 5;
    case kStateCleared: return 4;
    default: return 0;
  }
}

const char* PropertiesDlg::GetStatusText(const QXFixedString& name) const {
  PropertyValue value;
  const bool parentValue = HasParentValue(name, nullptr);
  if (!m_script || !m_script->GetPropertyValue(name, value)) {
    return parentValue && IsInherited() ? "Property inherited from parent" : "Property unmodified";
  }
  switch (value.GetState()) {
    case kStateLocal:
      return parentValue && IsInherited() ? "Property inherited and edited locally" : "Property edited locally";
    case kStateFromParent: return "Property inherited from parent";
    case kStateCleared: return "Property inherited and cleared locally";
    default: return "<unknown>";
  }
}

INT_PTR PropertiesDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      break;  // the modal base shows the window
    case WM_DESTROY:
      // The child controls still exist while the parent handles WM_DESTROY, so the column widths
      // can be read here.
      SaveLayout();
      break;
    case WM_SIZE:
      LayoutControls();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // The rectangle starts at 0,0, so after the mapping right and bottom are the width and
      // height in pixels.
      RECT minimum{0, 0, kMinimumWidthDU, kMinimumHeightDU};
      if (HWND window = GetWindow()) MapDialogRect(window, &minimum);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info != nullptr) {
        info->ptMinTrackSize.x = minimum.right;
        info->ptMinTrackSize.y = minimum.bottom;
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kPropertyList)) break;
      if (header->code == UINT(LVN_GETINFOTIPA)) {
        OnGetInfoTip(*reinterpret_cast<NMLVGETINFOTIPA*>(lParam));
        return TRUE;
      }
      if (header->code == UINT(LVN_GETDISPINFOA)) {
        OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == UINT(LVN_ITEMCHANGED)) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Other state changes, such as focus, are ignored. Moving from one row to another reports
        // the row that lost the selection and the row that gained it, and OnPropertySelected runs
        // for both; the commit is done by the first, as m_selectedName is then empty.
        if ((change->uChanged & LVIF_STATE) != 0 && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) != 0) {
          OnPropertySelected();
        }
        return TRUE;
      }
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        // The value in the open pane has not been stored yet when the user presses OK without
        // changing rows, so it is committed before the base sees the message.
        if (!m_busy) CommitValue();
        break;
      }
      if (HIWORD(wParam) != BN_CLICKED) break;
      switch (id) {
        case kAutoFillButton: AutoFillSelected(); return TRUE;
        case kEditValueButton: ToggleValue(); return TRUE;
        case kAddPropertyButton: AddProperty(); return TRUE;
        case kRevertButton: RevertValue(); return TRUE;
        case kAutoFillAllButton: AutoFillAll(); return TRUE;
        default: break;
      }
      break;
    }
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void PropertiesDlg::OnInitDialog() {
  HWND window = GetWindow();
  // The template's client area and control rectangles must be recorded before anything moves the
  // window, because LayoutControls computes its positions from them.
  GetClientRect(window, &m_initialClient);
  for (int i = 0; i < 11; ++i) m_initial[i] = ControlRectInClient(window, GetItem(kLaidOut[i]));
  HWND placeholder = GetItem(kPlaceholder);
  ShowWindow(placeholder, SW_HIDE);
  // Both kinds of pane take their place from the hidden placeholder and must exist before the
  // window is resized further down, since the layout repositions them too.
  m_panes.Create(window, placeholder);
  m_arrayPane->Create(PropDlgInternal::kArrayPaneResource, window, placeholder);
  m_arrayPane->Show(false);
  SetWindowTextA(window, m_title.c_str());

  HWND list = GetItem(kPropertyList);
  ListViewInsertColumn(list, 0, "Property Name", 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "类型", 75, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "价值", 100, LVCFMT_LEFT);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT);
  m_images = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(kStateBitmap), 16, 1, CLR_DEFAULT, IMAGE_BITMAP, 0);
  if (m_images != nullptr) SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));

  // The list shows the script's current declaration: its compiled file and its ancestors' are read again.
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  QXScriptIVirtualMachine* machine = PropertiesMachine();
  bool reloaded = false;
  if (vm != nullptr && machine != nullptr && m_type) {
    QXScriptObjectTypeInfo::Pointer linked;
    // The type is reloaded before its linked form is fetched, and m_type is replaced so that the
    // ancestor walk and the list use the fresh declaration.
    reloaded = vm->ReloadCompiledScript(m_type->GetName().c_str()) &&
               machine->GetLinkedType(m_type->GetName(), linked) && linked;
    if (reloaded) {
      m_type = linked;
      uint32_t depth = 0;
      for (QXScriptObjectTypeInfo* at = m_type->GetParent(); at != nullptr && depth < kMaxAncestorDepth;
           at = at->GetParent(), ++depth) {
        // The first ancestor that fails ends the walk and counts as a failed reload. The message
        // below is then shown, but the dialog goes on with the types it has.
        if (!vm->ReloadCompiledScript(at->GetName().c_str())) {
          reloaded = false;
          break;
        }
      }
    }
  }
  if (!reloaded) MessageBoxA(window, "遇到的错误正在试图重新加载脚本", "Script Reload", MB_OK | MB_ICONERROR);

  int rectangle[4] = {0, 0, 0, 0};
  if (LoadWindowPlacement(kPlacementName, rectangle)) {
    // Moving the window sends WM_SIZE at once if the size changes, which lays the controls out for
    // the saved size.
    MoveWindow(window, rectangle[0], rectangle[1], rectangle[2], rectangle[3], TRUE);
  }
  for (int column = 0; column < 3; ++column) {
    char key[96];
    std::snprintf(key, sizeof key, kColumnKey, column);
    const UINT width = GetPrivateProfileIntA(kColumnSection, key, 0, kEditorPrefsINIFile);
    // A missing entry reads as 0 and falls back to the default width, so a column saved with width
    // 0 also comes back at its default.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(width != 0 ? int(width) : kDefaultWidths[column]));
  }
  RefreshPropertyList();
  m_selectedName = QXFixedString("");
  UpdateControls();
}

void PropertiesDlg::RefreshPropertyList() {
  m_properties.Clear();
  // Walks from the script's own type up through its parents and stops at the first one that is not
  // linked. Each type is asked just for its own properties, as the walk itself supplies the
  // inherited ones.
  for (QXScriptObjectTypeInfo* at = m_type.Get(); at != nullptr && at->IsLinked(); at = at->GetParent()) {
    QXTArray<QXScriptPropertyTypeInfo> own;
    at->GetPropertyList(own, false);
    for (uint32_t i = 0; i < own.GetSize(); ++i) {
      const uint32_t access = own[i].GetAccess();
      if ((access == 2 || access == 3) && own[i].GetType() != 0) m_properties.Insert(own[i].GetName(), own[i]);
    }
  }
  // Values of properties the script no longer declares go.
  if (m_script) {
    // The index advances only when nothing was removed, because removal moves the next property
    // into the same place. The inner script and the count are asked for anew each round, since
    // removal changes them.
    for (uint32_t i = 0; m_script->GetInner() && i < m_script->GetInner()->GetPropertyCount();) {
      const QXScriptBoundScript::Property* property = m_script->GetInner()->GetProperty(i);
      if (property != nullptr && !m_properties.ContainsKey(property->m_name)) {
        m_script->RemovePropertyValue(property->m_name);
      } else {
        ++i;
      }
    }
  }
  const uint32_t hidden = m_type && m_type->IsLinked() ? m_type->GetUserFlagMask(QXFixedString("hidden"), false) : 0;
  HWND list = GetItem(kPropertyList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int inserted = 0;
  for (auto it = m_properties.Begin(); !it.IsEnd(); it.Next()) {
    const QXScriptPropertyTypeInfo& property = *it.GetValue();
    // Hidden properties get no row but remain in m_properties, so their values survive the
    // clean-up above and AutoFillAll can still fill them.
    if (hidden != 0 && (property.GetUserFlags() & hidden) != 0) continue;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = inserted;
    item.pszText = const_cast<char*>(property.GetName().c_str());
    // The list asks for the image through LVN_GETDISPINFO when it draws a row, so the icon follows
    // the value's state without being set again.
    item.iImage = I_IMAGECALLBACK;
    const int row = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) continue;
    // Counts only rows that went in, so a failed insert leaves no gap in the next row index.
    ++inserted;
    ListViewSetSubItemText(list, PropertyTypeName(property.GetType()).c_str(), row, 1);
    PropertyValue value;
    QXFixedString text(kDefaultText);
    if (m_script && m_script->GetPropertyValue(property.GetName(), value)) FormatScriptValue(value, text);
    ListViewSetSubItemText(list, text.c_str(), row, 2);
  }
  if (inserted > 0) {
    EnableWindow(list, TRUE);
    EnableWindow(GetItem(IDOK), TRUE);
    FocusControl(list);
  } else {
    // The placeholder row is not a key of m_properties. It is shown in a disabled list with OK
    // disabled, so it cannot be selected by the user.
    ListViewInsertTextItem(list, "<no properties>", 0, -1, nullptr);
    EnableWindow(list, FALSE);
    EnableWindow(GetItem(IDOK), FALSE);
  }
  if (!(m_selectedName == "")) {
    // The rows were rebuilt, so the former selection is found again by name. If the property is
    // gone or hidden, the name is emptied, which the other methods read as nothing selected.
    const int found = ListViewFindItemByText(list, m_selectedName.c_str());
    if (found >= 0) {
      ListViewSelectItem(list, found, false);
    } else {
      m_selectedName = QXFixedString("");
    }
  }
}

void PropertiesDlg::OnPropertySelected() {
  // Must come before m_selectedName and m_selected change: the pane still holds the value of the
  // property selected before, and CommitValue stores it under that name.
  CommitValue();
  HWND list = GetItem(kPropertyList);
  QXFixedString name;
  const int row = ListViewGetSelectedIndex(list);
  if (row >= 0) GetListViewItemText(list, row, name);
  const QXScriptPropertyTypeInfo* property = row >= 0 ? m_properties.GetValuePointer(name) : nullptr;
  if (property != nullptr) {
    m_selectedName = name;
    m_selected = *property;
  } else {
    m_selectedName = QXFixedString("");
    // With no valid row the type information is reset together with the name, so the two never
    // describe different properties.
    m_selected = QXScriptPropertyTypeInfo();
  }
  UpdateControls();
}

void PropertiesDlg::UpdateControls() {
  HWND list = GetItem(kPropertyList);
  const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // Redrawing makes the list ask for the icons again, which brings them up to date after a value's
  // state changed.
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
  m_panes.Show(false);
  m_arrayPane->Show(false);
  SetWindowTextA(GetItem(IDCANCEL), "Cancel");
  HWND edit = GetItem(kEditValueButton);
  HWND revert = GetItem(kRevertButton);
  HWND autoFill = GetItem(kAutoFillButton);
  HWND defaultLabel = GetItem(kDefaultLabel);
  if (m_selectedName == "") {
    EnableWindow(edit, FALSE);
    EnableWindow(revert, FALSE);
    EnableWindow(autoFill, FALSE);
    SetWindowTextA(GetItem(kTypeLabel), "Property type: <nothing selected>");
    ShowWindow(defaultLabel, SW_HIDE);
  } else {
    PropertyValue value;
    // A cleared value still exists in the script but counts as absent here, so its pane stays
    // hidden and the button offers "Edit Value".
    const bool has = m_script && m_script->GetPropertyValue(m_selectedName, value) && value.GetState() != kStateCleared;
    const bool locked = IsLocked(m_selectedName);
    EnableWindow(edit, locked ? FALSE : TRUE);
    EnableWindow(autoFill, FALSE);
    const std::string typeText = std::string("Property type: ") + PropertyTypeName(m_selected.GetType()).c_str();
    SetWindowTextA(GetItem(kTypeLabel), typeText.c_str());
    const QXScriptVariable::TypeWord declared = m_selected.GetType();
    bool shown = has;
    if (GetTypeKind(declared) == PropertyValue::kObjectArray || PropertyValue::IsArrayType(uint16_t(GetTypeKind(declared)))) {
      if (has) {
        m_arrayPane->Load(declared, value, m_form);
        m_arrayPane->EnableEditing(!locked);
        SetWindowTextA(edit, "Clear Value");
        ShowWindow(defaultLabel, SW_HIDE);
        m_arrayPane->Show(true);
      } else {
        SetWindowTextA(edit, "Edit Value");
        ShowWindow(defaultLabel, SW_SHOW);
      }
    } else {
      m_panes.EnableControls(!locked);
      // A pane is filled even when no value is stored, with a fresh value of the declared type,
      // because GetKind is asked right after to learn whether the type can be edited at all. The
      // pane is shown only if a value exists.
      const PropertyValue shownValue = has ? value : PropDlgInternal::MakeFreshValue(declared);
      m_panes.SetValue(declared, shownValue, m_form, m_selectedName.c_str());
      const bool pane = m_panes.GetKind() != PropDlgInternal::EditPaneSet::kNone;
      if (GetTypeKind(declared) == PropertyValue::kObject) EnableWindow(autoFill, pane && !locked ? TRUE : FALSE);
      EnableWindow(edit, pane && !locked ? TRUE : FALSE);
      shown = has && pane;
      if (shown) {
        SetWindowTextA(edit, "Clear Value");
        ShowWindow(defaultLabel, SW_HIDE);
        m_panes.Show(true);
      } else {
        SetWindowTextA(edit, "Edit Value");
        ShowWindow(defaultLabel, SW_SHOW);
      }
    }
    bool revertable = false;
    if (m_hasParent) {
      // When the parent has a value, reverting is offered unless that very value is already shown
      // with the state from parent; a cleared property can thus be reverted. When the parent has
      // none, there must be a shown value to remove. Without a parent script the button stays off.
      revertable = HasParentValue(m_selectedName, nullptr) ? !(shown && value.GetState() == kStateFromParent) : shown;
    }
    EnableWindow(revert, revertable ? TRUE : FALSE);
  }
  EnableWindow(GetItem(kAddPropertyButton), CanAddProperty() ? TRUE : FALSE);
  bool anyObject = false;
  for (auto it = m_properties.Begin(); !it.IsEnd(); it.Next()) {
    const QXScriptPropertyTypeInfo& property = *it.GetValue();
    if ((property.GetAccess() & QXScriptPropertyTypeInfo::kWritable) != 0 &&
        GetTypeKind(property.GetType()) == PropertyValue::kObject) {
      // One writable object property is enough to enable auto-fill for all, even if it is locked,
      // hidden or already has a value; AutoFillAll sorts those out itself.
      anyObject = true;
    }
  }
  EnableWindow(GetItem(kAutoFillAllButton), anyObject ? TRUE : FALSE);
}

void PropertiesDlg::CommitValue() {
  if (m_busy || m_selectedName == "" || !m_script) return;
  PropertyValue old;
  // A property without a stored value is left at its default. ToggleValue must create a value
  // before anything from a pane is stored.
  if (!m_script->GetPropertyValue(m_selectedName, old)) return;
  const QXScriptVariable::TypeWord declared = m_selected.GetType();
  PropertyValue fresh;
  if (PropertyValue::IsArrayType(uint16_t(GetTypeKind(declared)))) {
    // The pane is hidden while a property is cleared or has no value, and its contents must not be
    // taken for an edit then.
    if (!IsWindowVisible(m_arrayPane->GetWindow())) return;
    QXTArray<PropertyValue> elements;
    m_arrayPane->Commit(elements);
    // An empty array has no element to give it a type, so the type comes from the declaration.
    if (elements.GetSize() == 0) {
      fresh.SetArray(uint16_t(GetTypeKind(declared) == PropertyValue::kObjectArray ? PropertyValue::kObjectArray
                                                                                     : GetTypeKind(declared)),
                     0);
    } else {
      fresh.SetArrayFromValues(elements);
    }
  } else {
    if (m_panes.GetKind() == PropDlgInternal::EditPaneSet::kNone) return;
    PropDlgInternal::EditPaneBase* pane = m_panes.GetPane(m_panes.GetKind());
    if (pane == nullptr || !IsWindowVisible(pane->GetWindow())) return;
    m_panes.GetValue(declared, fresh);
  }
  // An unchanged value returns before its state is touched, so merely visiting a property that
  // comes from the parent does not turn it into a local edit.
  if (fresh == old) return;
  fresh.SetState(kStateLocal);
  m_script->SetPropertyValue(m_selectedName, fresh);
  QXFixedString text;
  FormatScriptValue(fresh, text);
  SetValueText(m_selectedName, text.c_str());
}

// Switches between having a value and having none. A live value is marked cleared if the parent
// has one, otherwise removed. An absent or cleared value becomes a local copy of the parent's, or
// a fresh value of the declared type when the parent has none.
void PropertiesDlg::ToggleValue() {
  if (m_selectedName == "" || !m_script) return;
  PropertyValue local, parent;
  const bool hasLocal = m_script->GetPropertyValue(m_selectedName, local);
  const bool hasParent = HasParentValue(m_selectedName, &parent);
  const QXScriptVariable::TypeWord declared = m_selected.GetType();
  bool remove = false;
  PropertyValue next;
  if (hasLocal && local.GetState() != kStateCleared) {
    if (hasParent) {
      // Only the state changes; the value must stay in the script as a cleared entry, since
      // removing it would make the property read as inherited again.
      next = local;
      next.SetState(kStateCleared);
    } else {
      remove = true;
    }
  } else if (hasParent) {
    next = parent;
    next.SetState(kStateLocal);
  } else {
    next = PropDlgInternal::MakeFreshValue(declared);
    // A fresh object value is given the empty handle explicitly, so it refers to no object until
    // the user picks one.
    if (next.GetType() == PropertyValue::kObject) next.SetObjectHandle(HandlePolicy::kEmptyHandle);
  }
  if (remove) {
    m_script->RemovePropertyValue(m_selectedName);
    SetValueText(m_selectedName, kDefaultText);
  } else {
    m_script->SetPropertyValue(m_selectedName, next);
    QXFixedString text;
    FormatScriptValue(next, text);
    SetValueText(m_selectedName, text.c_str());
  }
  UpdateControls();
}

void PropertiesDlg::RevertValue() {
  // Stores the parent's value again with the state from parent, or removes the local one when the
  // parent has none. For a parent value of 5 edited to 7, the script holds 5 again afterwards and
  // the icon follows.
  if (m_selectedName == "" || !m_script || !m_hasParent) return;
  PropertyValue parent;
  if (HasParentValue(m_selectedName, &parent)) {
    parent.SetState(kStateFromParent);
    m_script->SetPropertyValue(m_selectedName, parent);
    QXFixedString text;
    FormatScriptValue(parent, text);
    SetValueText(m_selectedName, text.c_str());
  } else {
    m_script->RemovePropertyValue(m_selectedName);
    SetValueText(m_selectedName, kDefaultText);
  }
  UpdateControls();
}

void PropertiesDlg::RedrawList(bool busy) {
  // While m_busy is set, CommitValue returns at once. Rebuilding the list selects the row again
  // and so runs OnPropertySelected, with the pane still showing the value from before the
  // auto-fill; without the flag that old value would be written over the new one.
  m_busy = busy;
  RefreshPropertyList();
  UpdateControls();
  m_busy = false;
}

void PropertiesDlg::AutoFillSelected() {
  if (m_selectedName == "" || IsLocked(m_selectedName)) return;
  // Overwrites an existing value, unlike AutoFillAll, since the user asked for this one property.
  if (AutoFillProperty(m_selectedName, m_selected, m_form, true, m_script.Get())) RedrawList(true);
}

void PropertiesDlg::AutoFillAll() {
  int filled = 0;
  for (auto it = m_properties.Begin(); !it.IsEnd(); it.Next()) {
    if (IsLocked(*it.GetKey())) continue;
    // Passes false for overwrite, so properties that already have a value are neither changed nor
    // counted in the message.
    if (AutoFillProperty(*it.GetKey(), *it.GetValue(), m_form, false, m_script.Get())) ++filled;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d properties auto-filled", filled);
  MessageBoxA(GetWindow(), text, "Property Auto-Fill", MB_OK | MB_ICONINFORMATION);
  RedrawList(true);
}

std::string PropertiesDlg::GetSourcePath() const {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || !m_script) return "";
  // No separator is put between folder and name, so the source folder has to bring its own at the
  // end.
  return vm->GetSourceFolder() + m_script->GetScriptName().c_str() + ".osc";
}

bool PropertiesDlg::CanAddProperty() const {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const std::string path = GetSourcePath();
  // A non-empty path also proves that m_script is set, which the lines below rely on. The file
  // must exist, because properties are added to an existing source.
  if (vm == nullptr || path.empty() || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const ScriptVersionControl& control = vm->GetScriptVersionControl();
  const std::string file = std::string(m_script->GetScriptName().c_str()) + ".osc";
  // Without version control the file's existence is enough; with it, the file must also be open to
  // editing.
  return !control.IsEnabled() || control.CanEdit(file.c_str());
}

void PropertiesDlg::AddProperty() {
  constexpr const char* kAddCaption = "Add Property";
  HWND window = GetWindow();
  // Checked again although the button was enabled by the same test, as the file may have changed
  // since. Passing it also means that the machine and m_script exist, so both are used below
  // without a test.
  if (!CanAddProperty()) {
    MessageBoxA(window, "Script source file is missing or cannot be edited, properties cannot be added.", kAddCaption,
                MB_OK | MB_ICONERROR);
    return;
  }
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  QXScriptIVirtualMachine* machine = PropertiesMachine();
  const QXFixedString& scriptName = m_script->GetScriptName();
  QXScriptObjectTypeInfo::Pointer type;
  if (machine == nullptr || !machine->GetOrLoadType(scriptName, type) || !type) {
    MessageBoxA(window, "Script type information cannot be read, properties cannot be added.", kAddCaption,
                MB_OK | MB_ICONERROR);
    return;
  }
  QXTArray<QXFixedString> loaded;
  machine->GetLoadedTypeNames(loaded);
  std::vector<std::string> typeNames;
  for (uint32_t i = 0; i < loaded.GetSize(); ++i) typeNames.emplace_back(loaded[i].c_str());
  for (const char* basic : {"int", "float", "bool", "string", "角色"}) typeNames.emplace_back(basic);
  NewPropertyInput input;
  input.type = "int";
  input.name = "NewProperty";
  // The conditional box is offered only if the script type itself carries that flag. A cancelled
  // dialog ends here, before any file is touched.
  if (!RunNewPropertyDialog(window, typeNames, input, type->HasUserFlag(QXFixedString("conditional"), false))) return;
  const std::string file = std::string(scriptName.c_str()) + ".osc";
  const ScriptVersionControl& control = vm->GetScriptVersionControl();
  // The check-out has to come before the append, since version control may keep the file read-only
  // until then.
  if (control.IsEnabled() && !control.CheckOutOrAdd(file.c_str())) {
    MessageBoxA(window, "Unable to check out script code from Perforce. Properties cannot be added.", kAddCaption,
                MB_OK | MB_ICONERROR);
    return;
  }
  if (!AppendPropertyDeclaration(GetSourcePath().c_str(), input)) {
    MessageBoxA(window, "Unable to add the property to the script source code.", kAddCaption, MB_OK | MB_ICONERROR);
    return;
  }
  std::string output;
  // The steps build on one another: the compiler reads the source just appended to, and the reload
  // reads what the compiler made. A failure in one stops the rest and shows its own message.
  if (!vm->RunScriptCompiler(scriptName.c_str(), vm->GetSourceFolder(), vm->GetCompiledFolder(), output)) {
    ShowErrorDlg(window, output);
    return;
  }
  if (!vm->ReloadScriptType(scriptName.c_str())) {
    MessageBoxA(window, "遇到的错误正在试图重新加载脚本", "Script Reload", MB_OK | MB_ICONERROR);
    return;
  }
  RefreshPropertyList();
  const QXFixedString addedName(input.name.c_str());
  const QXScriptPropertyTypeInfo* added = m_properties.GetValuePointer(addedName);
  // The new property is looked up in the refreshed map, as it was not there before. If its name
  // matches a form or alias it is filled right away, and its row text is set since the row was
  // made earlier.
  if (added != nullptr && AutoFillProperty(addedName, *added, m_form, false, m_script.Get())) {
    PropertyValue value;
    QXFixedString text;
    if (m_script->GetPropertyValue(addedName, value)) FormatScriptValue(value, text);
    SetValueText(addedName, text.c_str());
  }
  UpdateControls();
}

void PropertiesDlg::OnGetDispInfo(NMLVDISPINFOA& info) const {
  if ((info.item.mask & LVIF_IMAGE) == 0) return;
  // Icons belong to the first column; the other columns get image 0.
  if (info.item.iSubItem != 0) {
    info.item.iImage = 0;
    return;
  }
  QXFixedString name;
  GetListViewItemText(GetItem(kPropertyList), info.item.iItem, name);
  // The name is read back from the row, so a row that is no declared property, such as "<no
  // properties>", gets image 0.
  info.item.iImage = m_properties.ContainsKey(name) ? GetIcon(name) : 0;
}

void PropertiesDlg::OnGetInfoTip(NMLVGETINFOTIPA& tip) const {
  if (tip.pszText == nullptr || tip.cchTextMax <= 0) return;
  QXFixedString name;
  GetListViewItemText(GetItem(kPropertyList), tip.iItem, name);
  std::string text = std::string("状态：") + GetStatusText(name);
  const QXScriptPropertyTypeInfo* property = m_properties.GetValuePointer(name);
  if (property != nullptr && property->GetDocumentation().c_str()[0] != '\0') {
    text += "\r\n\r\n";
    text += property->GetDocumentation().c_str();
  }
  const size_t room = size_t(tip.cchTextMax);
  std::string whole;
  // With the flag clear the buffer arrives holding the row's own text, which is kept as the first
  // line of the tip. The last character is set to zero first, so that reading the buffer cannot
  // run past its end.
  if ((tip.dwFlags & kTipTextUnfolded) == 0) {
    tip.pszText[room - 1] = '\0';
    whole = tip.pszText;
    whole += "\r\n";
  }
  whole += text;
  // One character is kept for the terminator: with room 80 at most 79 are copied, and with room 1
  // none.
  const size_t length = whole.size() < room - 1 ? whole.size() : room - 1;
  std::memcpy(tip.pszText, whole.data(), length);
  tip.pszText[length] = '\0';
}

void PropertiesDlg::LayoutControls() {
  HWND window = GetWindow();
  // WM_SIZE can arrive before OnInitDialog has recorded the starting sizes; right is still 0 then
  // and there is nothing to compute from.
  if (window == nullptr || m_initialClient.right == 0) return;
  RECT client{};
  GetClientRect(window, &client);
  const int dx = (client.right - client.left) - (m_initialClient.right - m_initialClient.left);
  const int dy = (client.bottom - client.top) - (m_initialClient.bottom - m_initialClient.top);
  for (int i = 0; i < 11; ++i) {
    // Starts from the recorded rectangle, not the current one, so repeated resizing adds up no
    // error. If the client grows from 400 by 300 to 450 by 320, dx is 50 and dy 20: the list gets
    // wider and taller by these, the placeholder moves right by 50 and grows by 20, and OK and
    // Cancel move by both.
    RECT area = m_initial[i];
    switch (kLaidOut[i]) {
      case kPropertyList:
        area.right += dx;
        area.bottom += dy;
        break;
      case kPlaceholder:
        OffsetRect(&area, dx, 0);
        area.bottom += dy;
        break;
      case kTypeLabel:
      case kDefaultLabel:
      case kEditValueButton:
      case kRevertButton:
      case kAutoFillButton:
        OffsetRect(&area, dx, 0);
        break;
      case kAddPropertyButton:
      case kAutoFillAllButton:
        OffsetRect(&area, 0, dy);
        break;
      default:
        OffsetRect(&area, dx, dy);
        break;
    }
    MoveWindow(GetItem(kLaidOut[i]), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
  // The panes follow the placeholder, so they are fitted after it has been moved.
  m_panes.Layout();
  m_arrayPane->FitToPlaceholder();
}

void PropertiesDlg::SaveLayout() const {
  HWND window = GetWindow();
  if (window == nullptr) return;
  SaveWindowPlacement(window, kPlacementName);
  HWND list = GetItem(kPropertyList);
  for (int column = 0; column < 3; ++column) {
    char key[96];
    char value[16];
    std::snprintf(key, sizeof key, kColumnKey, column);
    std::snprintf(value, sizeof value, "%d", int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)));
    WritePrivateProfileStringA(kColumnSection, key, value, kEditorPrefsINIFile);
  }
}

void PropertiesDlg::SetValueText(const QXFixedString& name, const char* text) const {
  HWND list = GetItem(kPropertyList);
  // A property without a row, such as a hidden one, is passed over; its stored value is not
  // affected.
  const int row = ListViewFindItemByText(list, name.c_str());
  if (row >= 0) ListViewSetSubItemText(list, text, row, 2);
}

namespace {

QRNQuest* QuestOf(QRNForm* form) {
  constexpr uint8_t kFormTypeQuest = 77;
  if (form == nullptr) return nullptr;
  // The cast is valid only after the form type was compared. A form that is no quest itself is
  // traced to the quest that owns it, and that result is tested the same way before its cast.
  if (form->GetFormType() == kFormTypeQuest) return static_cast<QRNQuest*>(form);
  const QRNForm* owner = GetOwningQuest(form);
  return owner != nullptr && owner->GetFormType() == kFormTypeQuest
             ? static_cast<QRNQuest*>(const_cast<QRNForm*>(owner))
             : nullptr;
}

}  // namespace

}  // namespace MRScript
