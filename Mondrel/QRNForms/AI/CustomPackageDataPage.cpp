/*
 * Runs the dialog page on which a custom package's data values, procedure tree, template, flag
 * overrides and item conditions are edited. InitPage attaches a state object to the dialog; the
 * handlers look it up by window, and HandlePageMessage ignores messages until it exists and after
 * ClosePage has removed it. A message is offered to the conditions panel, tree dragging, and the
 * value, tree and override handlers in that order; they change the package's data and then refresh
 * the controls from it. Filling controls raises the same notifications as user input, so the
 * state's busy flag tells the two apart. List rows and tree nodes carry raw pointers into the
 * package data, and are therefore rebuilt when an object is replaced or removed. With a template
 * parent the tree and the set of values are locked, while public values can still be edited.
 */
#include "Mondrel/QRNForms/AI/CustomPackageDataPage.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/AI/SelectProcedureDialog.h"
#include "Mondrel/QRNForms/AI/TopicOrSubtypeComboBox.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/AI/AIProcedureRegistration.h"
#include "QRNShared/AI/IPackageData.h"
#include "QRNShared/AI/IProcedure.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataTargetSelector.h"
#include "QRNShared/AI/VLTPackageDataTopic.h"
#include "QRNShared/AI/VLTProcedureTreeConditionalItem.h"
#include "QRNShared/AI/VLTProcedureBase.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/ExtraData/BaseExtraList.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Page = CustomPackageDataPage;

constexpr int kVersionLabel = 1580;
constexpr int kTemplateLabel = 5322;
constexpr int kValueLabel = 5313;
constexpr int kRadiusLabel = 5316;
constexpr int kTopicCombo = 5437;
constexpr int kReferenceControls[] = {5311, 5309, 5310, 5312};

// The value types a value can be given, in the combo's order.
const char* const kValueTypeNames[] = {"SingleRef", "Float", "Int", "Bool", "Location", "TargetSelector", "ObjectList",
                                       "Topic"};

// The page state, the dialog's extra data of type 16.
class CustomPackagePageState : public QXExtraData {
 public:
  // Registered under the extra type that GetPageState looks up and ClosePage removes.
  CustomPackagePageState() : QXExtraData(kDialogExtraDialogData) {}
  bool m_busy = false;  // set while the page fills its own controls
  // Points into the package's data list without owning the value. It has to be cleared or replaced
  // before that value is removed, as DeleteSelectedValue does.
  IPackageData* m_selectedValue = nullptr;
  // Points into the procedure tree without owning the item. RebuildTree clears it, because the
  // item may be gone by then.
  IProcedureTreeItem* m_selectedItem = nullptr;
  // The item the tree menu acts on. It is null after a right click on the data list, which is how
  // the shared delete command tells a tree item from a data value.
  IProcedureTreeItem* m_rightClickedItem = nullptr;
};

// Null when the page was not initialised or when the dialog keeps an extra of another class under
// this type; the cast checks for the latter.
CustomPackagePageState* GetPageState(HWND window) {
  return dynamic_cast<CustomPackagePageState*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
}

// The copy that "复制" of the data menu keeps for "粘贴".
std::unique_ptr<IPackageData>& CopiedDataValue() {
  // A function-local static, so one copy serves every dialog of the run and a value copied in one
  // package can be pasted into another.
  static std::unique_ptr<IPackageData> copy;
  return copy;
}

// Holds the busy flag while the page writes its own controls.
class BusyScope {
 public:
  // Remembers the earlier flag, so scopes can nest: when FillDataList's scope ends inside
  // InitPage's, the flag stays set until InitPage is done. A null state is accepted and makes the
  // scope do nothing.
  explicit BusyScope(CustomPackagePageState* state) : m_state(state), m_was(state != nullptr && state->m_busy) {
    if (m_state != nullptr) m_state->m_busy = true;
  }
  ~BusyScope() {
    if (m_state != nullptr) m_state->m_busy = m_was;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CustomPackagePageState* m_state;
  bool m_was;
};

// A control that the dialog lacks is skipped, so callers can name controls without checking for
// them.
void ShowControl(HWND window, int id, bool on) {
  if (HWND control = GetDlgItem(window, id)) ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}
void EnableControl(HWND window, int id, bool on) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, on ? TRUE : FALSE);
}
bool IsBoxChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

QRNCustomPackageData* DataOf(const QRNPackage* form) { return form != nullptr ? form->GetCustomData() : nullptr; }
// The test for the locked state: with a template parent, values cannot be added, deleted, moved or
// retyped and the tree cannot be changed.
bool HasTemplate(const QRNPackage* form) {
  const QRNCustomPackageData* data = DataOf(form);
  return data != nullptr && data->GetTemplateParent() != nullptr;
}

uint8_t UniqueIDOf(const QRNPackage* form, const IPackageData* value) {
  const QRNCustomPackageData* data = DataOf(form);
  return data != nullptr ? data->GetDataList().GetUniqueID(value) : VLTPackageDataList::kNoUniqueID;
}

// The name comes from the package's descriptions, which are keyed by the value's unique ID. The
// value's own name steps in when there are no descriptions or they hold no name for that ID.
std::string NameOf(const QRNPackage* form, const IPackageData* value) {
  const QRNCustomPackageData* data = DataOf(form);
  const PackageDataInfoList* names = data != nullptr ? data->GetDescriptions() : nullptr;
  const char* name = names != nullptr ? names->GetName(UniqueIDOf(form, value)) : nullptr;
  return name != nullptr ? name : value->GetName().c_str();
}

// A package without descriptions has nothing that could mark a value private, so its values count
// as public.
bool IsPublicValue(const QRNPackage* form, const IPackageData* value) {
  const QRNCustomPackageData* data = DataOf(form);
  const PackageDataInfoList* names = data != nullptr ? data->GetDescriptions() : nullptr;
  return names == nullptr || names->IsPublic(UniqueIDOf(form, value));
}

// The four subitems must stay in the order of the columns that SetupDataListColumns creates.
void SetRowTexts(const QRNPackage* form, HWND list, int row, const IPackageData* value) {
  ListViewSetItemText(list, NameOf(form, value).c_str(), row, 0);
  ListViewSetItemText(list, value->GetTypeName().c_str(), row, 1);
  QXString text;
  value->GetValueText(text, form);
  ListViewSetItemText(list, text.c_str(), row, 2);
  ListViewSetItemText(list, IsPublicValue(form, value) ? "Y" : "N", row, 3);
}

void SetupDataListColumns(HWND list) {
  // The list is refilled often but gets its columns once, so widths the user dragged survive a
  // refill.
  if (ListViewGetColumnCount(list) != 0) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(list, &client);
  const int width = int(client.right - client.left);
  // Percentages that add up to 100: a client width of 400 gives 100, 80, 140 and 80 pixels.
  const std::pair<const char*, int> columns[] = {{"名称", 25}, {"类型", 20}, {"价值", 35}, {"Public", 20}};
  for (int column = 0; column < 4; ++column) {
    ListViewInsertColumn(list, column, columns[column].first, width * columns[column].second / 100, LVCFMT_LEFT);
  }
}

// The data values in list order; selected selects its row.
void FillDataList(QRNPackage* form, HWND window, const IPackageData* selected) {
  HWND list = GetDlgItem(window, Page::kDataList);
  if (list == nullptr) return;
  // Clearing the list and selecting a row raise item-changed notifications. Without the flag they
  // would reach ShowSelectedValue in the middle of the refill.
  BusyScope busy(GetPageState(window));
  SetupDataListColumns(list);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNCustomPackageData* data = DataOf(form);
  int row = 0;
  for (uint32_t index = 0; data != nullptr && index < data->GetDataList().GetCount(); ++index) {
    IPackageData* value = data->GetDataList().GetAt(index);
    // Null entries get no row, so a row number can differ from the list index. Rows are therefore
    // matched to values by the pointer stored with them.
    if (value == nullptr) continue;
    ListViewInsertTextItem(list, "", row, -1, value);
    SetRowTexts(form, list, row, value);
    if (value == selected) ListViewSelectItem(list, row, false);
    ++row;
  }
}

void RefreshSelectedRow(QRNPackage* form, HWND window, const IPackageData* value) {
  HWND list = GetDlgItem(window, Page::kDataList);
  // Looks the row up by pointer and rewrites its texts in place, which keeps the selection and
  // scroll position that a full refill would lose.
  const int row = list != nullptr ? ListViewFindItemByData(list, const_cast<IPackageData*>(value)) : -1;
  if (row >= 0) SetRowTexts(form, list, row, value);
}

// Adds the item and then its children, depth first, so the control mirrors the order of the tree.
// A procedure item shows its procedure behind its name, such as "Procedure: Travel", or ": none"
// when it has none yet.
void InsertTreeItem(HWND tree, HTREEITEM parent, IProcedureTreeItem* item) {
  if (item == nullptr) return;
  std::string text = item->GetName().c_str();
  if (const auto* procedureItem = dynamic_cast<const VLTProcedureTreeProcedure*>(item)) {
    const IProcedure* procedure = procedureItem->GetProcedure();
    text += procedure != nullptr ? std::string(": ") + procedure->GetName().c_str() : std::string(": none");
  }
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text.data();
  // Stored as an IProcedureTreeItem pointer because TreeItemData casts back to exactly that type.
  // A pointer to a derived class could have a different address.
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  auto* inserted = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  if (const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(item)) {
    for (uint32_t index = 0; index < branch->GetChildCount(); ++index) InsertTreeItem(tree, inserted, branch->GetChild(index));
    // Comes after the children are inserted, since a node without children has nothing to expand.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(inserted));
  }
}

// The controls of a value type shown (and all enabled or all disabled).
void ShowValueControls(HWND window, const std::string& type, bool enable) {
  const bool number = type == "Float" || type == "Int";
  const bool reference = type == "Ref";
  const bool button = type == "Location" || type == "TargetSelector" || type == "SingleRef";
  const bool radius = type == "Location" || type == "ObjectList";
  ShowControl(window, Page::kNumberEdit, number);
  ShowControl(window, Page::kBoolBox, type == "Bool");
  for (int id : kReferenceControls) ShowControl(window, id, reference);
  ShowControl(window, kValueLabel, reference || number || type == "Bool" || type == "Topic");
  SetDlgItemTextA(window, kValueLabel, reference ? "Cell:" : "Value:");
  ShowControl(window, Page::kEditValueButton, button);
  ShowControl(window, Page::kViewValueButton, button);
  ShowControl(window, Page::kRadiusEdit, radius);
  ShowControl(window, kRadiusLabel, radius);
  ShowControl(window, kTopicCombo, type == "Topic");
  for (int id : {Page::kNumberEdit, Page::kBoolBox, Page::kEditValueButton, Page::kViewValueButton, Page::kRadiusEdit,
                 kTopicCombo, 5311, 5309, 5310}) {
    EnableControl(window, id, enable);
  }
}

void InitValueEditor(QRNPackage* form, HWND window) {
  if (HWND types = GetDlgItem(window, Page::kValueTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (const char* name : kValueTypeNames) ComboBoxAddItem(types, name, nullptr, false);
  }
  Page::ShowSelectedValue(form, window, nullptr);
}

// The tree and the move buttons work only without a template, and the button that opens the
// template only with one.
void EnableTemplateControls(QRNPackage* form, HWND window) {
  const bool hasTemplate = HasTemplate(form);
  EnableControl(window, Page::kTreeView, !hasTemplate);
  EnableControl(window, Page::kMoveUpButton, !hasTemplate);
  EnableControl(window, Page::kMoveDownButton, !hasTemplate);
  EnableControl(window, Page::kEditTemplateButton, hasTemplate);
}

// Type 18: " None" and every other template by editor ID, the current one selected.
void FillTemplateCombo(QRNPackage* form, HWND window) {
  const bool built = form->GetPackageType() == QRNPackage::kTypeCustom;
  ShowControl(window, Page::kTemplateCombo, built);
  ShowControl(window, kTemplateLabel, built);
  ShowControl(window, Page::kEditTemplateButton, built);
  HWND combo = GetDlgItem(window, Page::kTemplateCombo);
  // Packages of other types cannot have a template parent chosen here, so their combo is hidden
  // and left unfilled.
  if (!built || combo == nullptr) return;
  BusyScope busy(GetPageState(window));
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Carries null data, which ChangeTemplate reads back as no parent.
  ComboBoxAddItem(combo, " None", nullptr, false);
  const QRNForm* edited = QRNDialog::GetDialogForm(window);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypePACK, [&](QRNForm* candidate) -> uint32_t {
      auto* package = dynamic_cast<QRNPackage*>(candidate);
      // The form being filled and the form the dialog was opened for may be two objects. Both are
      // left out so that a package cannot be offered as its own template.
      if (package != nullptr && package != form && package != edited &&
          package->GetPackageType() == QRNPackage::kTypeTemplate) {
        ComboBoxAddItem(combo, package->GetFormEditorID(), package, false);
      }
      return 1;
    });
  }
  ComboBoxSelectByData(combo, DataOf(form) != nullptr ? DataOf(form)->GetTemplateParent() : nullptr);
}

// Replaces the value by a new one of type that keeps its place, name and public flag.
IPackageData* Retype(QRNPackage* form, IPackageData* value, const char* type) {
  // Values have a class per type, so a type change means a new object. The caller has to make sure
  // that no procedure uses the old value, and must go on with the returned pointer because the old
  // value is removed. Null means that nothing was replaced.
  QRNCustomPackageData* data = DataOf(form);
  if (data == nullptr) return nullptr;
  std::unique_ptr<IPackageData> fresh(CreatePackageData(type));
  if (fresh == nullptr) return nullptr;
  VLTPackageDataList& list = data->GetDataList();
  int32_t position = -1;
  for (uint32_t index = 0; index < list.GetCount(); ++index) {
    if (list.GetAt(index) == value) position = int32_t(index);
  }
  if (position < 0) return nullptr;
  // Name, public flag and ID are read now, because they can no longer be looked up through the
  // value once it has left the list.
  const std::string name = NameOf(form, value);
  const bool isPublic = IsPublicValue(form, value);
  const uint8_t oldID = list.GetUniqueIDAt(uint32_t(position));
  IPackageData* made = fresh.get();
  // Added before the old value is removed, so running out of IDs leaves the list as it was. The
  // raw pointer was taken first, as Add receives the owning pointer.
  const uint8_t id = list.Add(fresh);
  if (id == VLTPackageDataList::kNoUniqueID) return nullptr;
  list.Remove(value);
  // The new value sits at the end and is moved up to the old place. With five values and position
  // 1, the list again has five after the removal; the new one is at index 4 and takes 5 - 1 - 1 =
  // 3 steps up to index 1.
  for (int32_t steps = int32_t(list.GetCount()) - 1 - position; steps > 0; --steps) list.MoveUp(made);
  if (PackageDataInfoList* names = data->GetDescriptions()) {
    // Both values were in the list at once and so had different IDs; the description has to move
    // from the old ID to the new one.
    names->Remove(oldID);
    names->SetName(id, name.c_str());
    names->SetPublic(id, isPublic);
  }
  return made;
}

// Adds value under a new ID named name; the added value, or null when no ID is free.
IPackageData* AddValue(QRNPackage* form, std::unique_ptr<IPackageData> value, const char* name) {
  QRNCustomPackageData* data = DataOf(form);
  if (data == nullptr || value == nullptr) return nullptr;
  // Kept because the owning pointer is handed to the list on the next line and the caller still
  // needs the value.
  IPackageData* added = value.get();
  const uint8_t id = data->GetDataList().Add(value);
  if (id == VLTPackageDataList::kNoUniqueID) return nullptr;
  if (PackageDataInfoList* names = data->GetDescriptions()) {
    names->SetName(id, name);
    names->SetPublic(id, true);
  }
  return added;
}

// FillDataList selects the row under the busy flag, so the notification is ignored and the editor
// has to be told separately.
void SelectValue(QRNPackage* form, HWND window, IPackageData* value) {
  FillDataList(form, window, value);
  Page::ShowSelectedValue(form, window, value);
}

void DeleteSelectedValue(QRNPackage* form, HWND window) {
  IPackageData* value = Page::GetSelectedValue(window);
  QRNCustomPackageData* data = DataOf(form);
  if (value == nullptr || data == nullptr || HasTemplate(form)) return;
  // Deleting a value that a procedure parameter still refers to would leave that parameter without
  // its data, so the whole tree is searched first.
  if (!Page::IsValueUnused(form, data->GetProcedureTree(), value)) {
    MessageBoxA(window, "This data is in use and cannot be deleted.", "Can't delete.", MB_OK);
    return;
  }
  // The ID must be read before the removal, as it is needed afterwards to drop the description.
  const uint8_t id = data->GetDataList().GetUniqueID(value);
  // Clears the state's pointer and the editor while the value still exists, so that nothing on the
  // page refers to it when it is removed.
  Page::ShowSelectedValue(form, window, nullptr);
  data->GetDataList().Remove(value);
  if (PackageDataInfoList* names = data->GetDescriptions()) names->Remove(id);
  FillDataList(form, window, nullptr);
}

void MoveSelectedValue(QRNPackage* form, HWND window, bool up) {
  IPackageData* value = Page::GetSelectedValue(window);
  QRNCustomPackageData* data = DataOf(form);
  if (value == nullptr || data == nullptr || HasTemplate(form)) return;
  // The list is refilled only when the value really moved; at either end the selection and scroll
  // position are left alone.
  if (up ? data->GetDataList().MoveUp(value) : data->GetDataList().MoveDown(value)) FillDataList(form, window, value);
}

void ChangeTemplate(QRNPackage* form, HWND window) {
  QRNCustomPackageData* data = DataOf(form);
  HWND combo = GetDlgItem(window, Page::kTemplateCombo);
  if (data == nullptr || combo == nullptr) return;
  auto* parent = static_cast<QRNPackage*>(ComboBoxGetSelectedData(combo));
  data->SetTemplateParent(parent);
  EnableTemplateControls(form, window);
  if (parent != nullptr) {
    // The values and the tree now come from a different source, so the page starts over, which
    // also drops the pointers to selected items. Without a parent it is enough to refresh what can
    // be edited.
    Page::InitPage(form, window);
  } else {
    Page::ShowSelectedValue(form, window, Page::GetSelectedValue(window));
  }
}

// The value's own button: the location or target dialog on its value.
void EditValue(QRNPackage* form, HWND window, IPackageData* value) {
  // Opens the dialog that belongs to the value's class and then rewrites the editor and the row,
  // since the dialog may have changed the text shown in both. Other classes have no dialog and
  // return without a refresh.
  if (auto* location = dynamic_cast<VLTPackageDataLocation*>(value)) {
    location->GetValue()->EditInDialog(window, form);
  } else if (auto* target = dynamic_cast<VLTPackageDataTargetSelector*>(value)) {
    target->GetValue()->EditInDialog(window, value->GetTypeName().c_str());
  } else if (auto* reference = dynamic_cast<VLTPackageDataRef*>(value)) {
    reference->GetValue()->EditInDialog(window, value->GetTypeName().c_str());
  } else {
    return;
  }
  Page::ShowSelectedValue(form, window, value);
  RefreshSelectedRow(form, window, value);
}


// ---- the procedure tree ----

constexpr int kParameterList = 5307;
constexpr int kSelectedItemGroup = 5320;
constexpr int kBranchKindCombo = 5315;
constexpr int kProcedureCombo = 5317;
constexpr int kInputDataCombo = 5318;
constexpr int kCompletesPackageBox = 5438;
constexpr int kRepeatBox = 5439;
constexpr int kRunUntilAllBox = 5820;
constexpr int kTreeMenu = 3121;
constexpr int kNewBranchCommand = 40782;
constexpr int kNewProcedureCommand = 40788;
constexpr int kCopyItemCommand = 40927;
constexpr int kPasteItemCommand = 40928;
// These names serve both as combo texts and as the class names given to CreateProcedureTreeItem,
// and are compared with GetName. They cannot be translated or reworded on their own.
const char* const kBranchKinds[] = {"Sequence", "Stacked", "Random", "Simultaneous"};

// The copy that "复制" of the tree menu keeps for "粘贴" (values bound by identifier).
std::unique_ptr<IProcedureTreeItem>& CopiedTreeItem() {
  static std::unique_ptr<IProcedureTreeItem> copy;
  return copy;
}

// Creates an item of the same kind from its name and then copies the contents into it. The caller
// owns the result, which is null for a null item or when no such kind can be created.
IProcedureTreeItem* DuplicateItem(const IProcedureTreeItem* item, QRNForm* owner) {
  if (item == nullptr) return nullptr;
  IProcedureTreeItem* copy = CreateProcedureTreeItem(item->GetName());
  if (copy != nullptr) copy->Copy(item, owner);
  return copy;
}

// Null for a branch, for an item without a procedure and for a procedure that is not a
// VLTProcedureBase, so callers need one test for all three.
VLTProcedureBase* ProcedureOf(IProcedureTreeItem* item) {
  auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(item);
  return procedureItem != nullptr ? dynamic_cast<VLTProcedureBase*>(procedureItem->GetProcedure()) : nullptr;
}

// The branch holding item below root, or null (item is the root or not in the tree).
VLTProcedureTreeBranch* FindParent(IProcedureTreeItem* root, const IProcedureTreeItem* item) {
  // Casting a null root also gives null, so an empty tree ends here without a separate test.
  auto* branch = dynamic_cast<VLTProcedureTreeBranch*>(root);
  if (branch == nullptr) return nullptr;
  for (uint32_t index = 0; index < branch->GetChildCount(); ++index) {
    if (branch->GetChild(index) == item) return branch;
    if (VLTProcedureTreeBranch* found = FindParent(branch->GetChild(index), item)) return found;
  }
  return nullptr;
}

// Counts the root as part of its own subtree, which lets DropTreeItem refuse a drop onto the
// dragged item itself with the same test.
bool IsInSubtree(const IProcedureTreeItem* root, const IProcedureTreeItem* item) {
  if (root == item) return true;
  const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(root);
  for (uint32_t index = 0; branch != nullptr && index < branch->GetChildCount(); ++index) {
    if (IsInSubtree(branch->GetChild(index), item)) return true;
  }
  return false;
}

IProcedureTreeItem* TreeItemData(HWND tree, HTREEITEM handle) {
  if (tree == nullptr || handle == nullptr) return nullptr;
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  item.hItem = handle;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<IProcedureTreeItem*>(item.lParam);
}

IProcedureTreeItem* SelectedTreeItem(HWND window) {
  HWND tree = GetDlgItem(window, Page::kTreeView);
  if (tree == nullptr) return nullptr;
  return TreeItemData(tree, reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

// Rebuilds the nodes from the data and selects the given item, which must still be in the tree.
// With null, nothing is selected here and the caller has to refresh the details itself, as
// DeleteTreeItem does.
void RebuildTree(QRNPackage* form, HWND window, IProcedureTreeItem* select) {
  HWND tree = GetDlgItem(window, Page::kTreeView);
  QRNCustomPackageData* data = DataOf(form);
  if (tree == nullptr || data == nullptr) return;
  CustomPackagePageState* state = GetPageState(window);
  {
    // Covers just the clearing and inserting. The scope ends before the selection below, so that
    // the selection notification gets through to ShowSelectedTreeItem.
    BusyScope busy(state);
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    InsertTreeItem(tree, TVI_ROOT, data->GetProcedureTree());
  }
  // The item selected before may have been replaced or deleted, so the pointer is dropped before a
  // new selection sets it.
  if (state != nullptr) state->m_selectedItem = nullptr;
  if (HTREEITEM handle = select != nullptr ? TreeViewFindItemByData(tree, select) : nullptr) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle));
  }
}

void FillParameterList(QRNPackage* form, HWND window, VLTProcedureBase* procedure) {
  HWND list = GetDlgItem(window, kParameterList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client{};
    GetClientRect(list, &client);
    const int width = int(client.right - client.left);
    const std::pair<const char*, int> columns[] = {{"Description", 30}, {"类型", 25}, {"价值", 45}};
    for (int column = 0; column < 3; ++column) {
      ListViewInsertColumn(list, column, columns[column].first, width * columns[column].second / 100, LVCFMT_LEFT);
    }
  }
  BusyScope busy(GetPageState(window));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNCustomPackageData* data = DataOf(form);
  // A null procedure leaves the list empty. Rows stand in parameter order, so a row number can be
  // used directly as the parameter index.
  for (uint32_t index = 0; procedure != nullptr && data != nullptr && index < procedure->GetParamCount(); ++index) {
    const char* name = procedure->QExpectedParamName(index);
    const int row = ListViewInsertTextItem(list, name != nullptr ? name : "", int(index), -1,
                                           reinterpret_cast<void*>(uintptr_t(index)));
    ListViewSetItemText(list, procedure->QExpectedParamTypeName(index).c_str(), row, 1);
    // The parameter array can be shorter than the number of parameters the procedure expects. With
    // three expected and two stored, the third row shows an empty value instead of reading past
    // the end.
    const IPackageData* bound =
        index < procedure->GetParameters().GetSize() ? procedure->GetParameterData(index, data->GetDataList()) : nullptr;
    ListViewSetItemText(list, bound != nullptr ? NameOf(form, bound).c_str() : "", row, 2);
  }
}

// The data values that fit the selected parameter in 5318; hidden for -1.
void ShowParameterInput(QRNPackage* form, HWND window, int parameter) {
  // Offers the values that pass the parameter's type check; a parameter without a check accepts
  // any value. The combo is hidden when no parameter is selected, the item has no usable procedure
  // or the index is out of range.
  CustomPackagePageState* state = GetPageState(window);
  VLTProcedureBase* procedure = ProcedureOf(state != nullptr ? state->m_selectedItem : nullptr);
  QRNCustomPackageData* data = DataOf(form);
  HWND combo = GetDlgItem(window, kInputDataCombo);
  const bool shown = parameter >= 0 && procedure != nullptr && data != nullptr && combo != nullptr &&
                     uint32_t(parameter) < procedure->GetParamCount();
  ShowControl(window, kInputDataCombo, shown);
  if (!shown) return;
  BusyScope busy(state);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const IPackageDataTypeCheck* check = procedure->QExpectedParamType(uint32_t(parameter));
  const IPackageData* bound = uint32_t(parameter) < procedure->GetParameters().GetSize()
                                  ? procedure->GetParameterData(uint32_t(parameter), data->GetDataList())
                                  : nullptr;
  for (uint32_t index = 0; index < data->GetDataList().GetCount(); ++index) {
    IPackageData* value = data->GetDataList().GetAt(index);
    if (value != nullptr && (check == nullptr || check->Check(value))) {
      ComboBoxAddItem(combo, NameOf(form, value).c_str(), value, false);
    }
  }
  ComboBoxSelectByData(combo, const_cast<IPackageData*>(bound));
}

// A parameter array stores either pointers or unique IDs. Writing the form that does not match its
// mode would mix the two, so the mode decides here.
void BindParameter(VLTProcedureBase* procedure, const VLTPackageDataList& list, uint32_t index, IPackageData* value) {
  if (procedure->GetParameters().IsPointerMode()) {
    procedure->SetParameter(index, value);
  } else {
    procedure->SetParameter(index, list.GetUniqueID(value));
  }
}

// Every parameter gets a value: with useExisting one of its name, else the
// first that fits; failing that (or without useExisting) a new value of the
// parameter's type named after it.
void BindParameters(QRNPackage* form, HWND window, VLTProcedureBase* procedure, bool useExisting) {
  QRNCustomPackageData* data = DataOf(form);
  if (procedure == nullptr || data == nullptr) return;
  VLTPackageDataList& list = data->GetDataList();
  for (uint32_t index = 0; index < procedure->GetParamCount(); ++index) {
    // Parameters that already have a value are left alone.
    if (index < procedure->GetParameters().GetSize() && procedure->GetParameterData(index, list) != nullptr) continue;
    const IPackageDataTypeCheck* check = procedure->QExpectedParamType(index);
    const char* name = procedure->QExpectedParamName(index);
    IPackageData* chosen = nullptr;
    if (useExisting) {
      const PackageDataInfoList* names = data->GetDescriptions();
      const uint8_t id = names != nullptr && name != nullptr ? names->GetUniqueIDByName(name) : VLTPackageDataList::kNoUniqueID;
      IPackageData* named = list.GetByUniqueID(id);
      // A value with the right name but the wrong type is passed over. The search then goes
      // through the list and takes the first value that passes the check.
      if (named != nullptr && (check == nullptr || check->Check(named))) chosen = named;
      for (uint32_t each = 0; chosen == nullptr && each < list.GetCount(); ++each) {
        IPackageData* value = list.GetAt(each);
        if (value != nullptr && check != nullptr && check->Check(value)) chosen = value;
      }
    }
    // Without a type check it is unknown what to create, so such a parameter stays unbound unless
    // an existing value matched by name.
    if (chosen == nullptr && check != nullptr) {
      chosen = AddValue(form, std::unique_ptr<IPackageData>(CreatePackageData(check->GetCreatedTypeName().c_str())),
                        name != nullptr ? name : "<none>");
    }
    if (chosen != nullptr) BindParameter(procedure, list, index, chosen);
  }
  // New values may have been added above; the list is refilled with the selected value kept.
  FillDataList(form, window, Page::GetSelectedValue(window));
}

// Declared ahead because ShowSelectedTreeItem uses both and they are defined further down.
void ShowFlagOverride(QRNPackage* form, HWND window, const IProcedureTreeItem* item);
void ShowItemConditions(QRNPackage* form, HWND window, IProcedureTreeItem* item);

// Records the item as selected, then shows the controls for a procedure or a branch and hides the
// others; a null item hides both groups. The busy flag keeps the combo and check box changes from
// being taken for user edits.
void ShowSelectedTreeItem(QRNPackage* form, HWND window, IProcedureTreeItem* item) {
  CustomPackagePageState* state = GetPageState(window);
  if (state != nullptr) state->m_selectedItem = item;
  BusyScope busy(state);
  auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(item);
  auto* branch = dynamic_cast<VLTProcedureTreeBranch*>(item);
  SetDlgItemTextA(window, kSelectedItemGroup,
                  procedureItem != nullptr ? "Selected Procedure" : branch != nullptr ? "Selected Branch" : "");
  ShowControl(window, kProcedureCombo, procedureItem != nullptr);
  ShowControl(window, kParameterList, procedureItem != nullptr);
  // Hidden until a parameter is picked, since its contents depend on the parameter.
  ShowControl(window, kInputDataCombo, false);
  ShowControl(window, kCompletesPackageBox, procedureItem != nullptr && procedureItem->OffersSuccessCompletesPackage());
  ShowControl(window, kBranchKindCombo, branch != nullptr);
  const bool simultaneous = branch != nullptr && branch->GetName() == QXFixedString("Simultaneous");
  // A Simultaneous branch offers the run-until-all box where the other kinds offer the repeat box.
  ShowControl(window, kRepeatBox, branch != nullptr && !simultaneous);
  ShowControl(window, kRunUntilAllBox, simultaneous);
  if (procedureItem != nullptr) {
    // Selecting a procedure item that has no procedure gives it "Travel", so this display function
    // can change the package data.
    if (procedureItem->GetProcedure() == nullptr) procedureItem->SetProcedure(CreateProcedure(QXFixedString("Travel")));
    HWND combo = GetDlgItem(window, kProcedureCombo);
    const char* name = procedureItem->GetProcedure() != nullptr ? procedureItem->GetProcedure()->GetName().c_str() : "";
    if (combo != nullptr && ComboBoxSelectString(combo, name) < 0) {
      // A procedure the chooser does not offer (from a file) is still shown.
      ComboBoxSelectByData(combo, nullptr);
      SendMessageA(combo, CB_SETCURSEL, WPARAM(ComboBoxAddItem(combo, name, nullptr, false)), 0);
    }
    CheckDlgButton(window, kCompletesPackageBox, procedureItem->GetSuccessCompletesPackage() ? BST_CHECKED : BST_UNCHECKED);
    FillParameterList(form, window, ProcedureOf(item));
  } else {
    FillParameterList(form, window, nullptr);
  }
  if (branch != nullptr) {
    ComboBoxSelectString(GetDlgItem(window, kBranchKindCombo), branch->GetName().c_str());
    CheckDlgButton(window, kRepeatBox, (branch->GetFlags() & VLTProcedureTreeBranch::kRepeatWhenComplete) != 0);
    CheckDlgButton(window, kRunUntilAllBox,
                   (branch->GetFlags() & VLTProcedureTreeBranch::kRunUntilAllChildrenComplete) != 0);
  }
  ShowFlagOverride(form, window, item);
  ShowItemConditions(form, window, item);
}

// The conditions panel lists the selected item's conditions; they can be
// edited only where the tree can (no template).
void ShowItemConditions(QRNPackage* form, HWND window, IProcedureTreeItem* item) {
  auto* conditional = dynamic_cast<VLTProcedureTreeConditionalItem*>(item);
  if (conditional != nullptr) {
    conditional->GetConditions().FillConditionsPanel(window, true);
  } else {
    ConditionsPanel::ClearCurrentConditionItem(window);
    SendMessageA(GetDlgItem(window, kConditionsPanelList), LVM_DELETEALLITEMS, 0, 0);
  }
  // Has to follow the fill, which enables New and the list even when a template locks the tree.
  ConditionsPanel::EnableConditionControls(window, conditional != nullptr && !HasTemplate(form));
}

// Whether a message belongs to the item conditions panel: its list's
// notifications, its buttons, the redraw request of its item dialog, and
// the commands of its menu (its "new" shares id 249 with the data menu's
// and counts only while the menu was opened from the list).
bool IsItemConditionsMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kConditionsPanelRedrawRow) return true;
  if (message == WM_NOTIFY && lParam != 0) {
    return reinterpret_cast<const NMHDR*>(lParam)->idFrom == UINT_PTR(kConditionsPanelList);
  }
  if (message != WM_COMMAND) return false;
  switch (LOWORD(wParam)) {
    case kConditionsPanelNew:
    case kConditionsPanelUp:
    case kConditionsPanelDown:
    // The panel's menu ids from ConditionsPanel.cpp, where they are private to the file; they must
    // match the constants there.
    case 40432:
    case 40433:
    case 40434:
    case 40435:
    case 40867: return true;
    case CustomPackageDataPage::kNewValueCommand: {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kConditionsPanelMenu);
      return menu != nullptr && menu->m_reserved == uint32_t(kConditionsPanelList);
    }
    default: return false;
  }
}

// A menu opened over the data list or the tree: the conditions menu's "new" no longer applies.
void ForgetItemConditionsMenu(HWND window) {
  if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kConditionsPanelMenu)) menu->m_reserved = 0;
}

void InitTreePage(HWND window) {
  if (HWND kinds = GetDlgItem(window, kBranchKindCombo)) {
    SendMessageA(kinds, CB_RESETCONTENT, 0, 0);
    for (const char* kind : kBranchKinds) ComboBoxAddItem(kinds, kind, nullptr, false);
  }
  if (HWND procedures = GetDlgItem(window, kProcedureCombo)) {
    SendMessageA(procedures, CB_RESETCONTENT, 0, 0);
    for (uint32_t index = 0; index < kProcedureCount; ++index) {
      const char* name = GetProcedureNameAt(index);
      // Procedures outside the chooser are left out of the combo. When a selected item uses one,
      // ShowSelectedTreeItem adds its name at that moment.
      if (name != nullptr && IsProcedureOfferedInChooser(name)) ComboBoxAddItem(procedures, name, nullptr, false);
    }
  }
}

// Puts item under the right-clicked branch, or makes it the root when the package has no tree.
bool PlaceNewItem(QRNPackage* form, HWND window, IProcedureTreeItem* item) {
  // Reports who owns the item afterwards: on true the tree has taken it and the caller must
  // release its own pointer, on false the caller still has to free it.
  QRNCustomPackageData* data = DataOf(form);
  CustomPackagePageState* state = GetPageState(window);
  if (data == nullptr || item == nullptr) return false;
  if (data->GetOwnTree() == nullptr) {
    data->SetOwnTree(item);
    return true;
  }
  // The right-clicked item comes before the selected one, because a right click need not move the
  // selection.
  IProcedureTreeItem* target = state != nullptr && state->m_rightClickedItem != nullptr ? state->m_rightClickedItem
                                                                                       : SelectedTreeItem(window);
  auto* branch = dynamic_cast<VLTProcedureTreeBranch*>(target);
  if (branch == nullptr) return false;
  branch->AddChild(item);
  return true;
}

void DeleteTreeItem(QRNPackage* form, HWND window, IProcedureTreeItem* item) {
  QRNCustomPackageData* data = DataOf(form);
  if (data == nullptr || item == nullptr || HasTemplate(form)) return;
  if (item == data->GetOwnTree()) {
    // The root has no parent branch to be taken from, so it is removed by setting an empty tree.
    data->SetOwnTree(nullptr);
  } else if (VLTProcedureTreeBranch* parent = FindParent(data->GetOwnTree(), item)) {
    // The item is detached before it is deleted, so the parent never holds a pointer to a freed
    // child.
    if (!parent->TakeChild(item)) return;
    delete item;
  } else {
    return;
  }
  // Either pointer may lie inside the deleted subtree, so both are cleared before the controls are
  // rebuilt.
  if (CustomPackagePageState* state = GetPageState(window)) {
    state->m_rightClickedItem = nullptr;
    state->m_selectedItem = nullptr;
  }
  RebuildTree(form, window, nullptr);
  ShowSelectedTreeItem(form, window, SelectedTreeItem(window));
}

// The right click on the tree: the item under the cursor, then menu 3121 enabled for it.
void OpenTreeMenu(QRNPackage* form, HWND window, HWND tree) {
  CustomPackagePageState* state = GetPageState(window);
  QRNCustomPackageData* data = DataOf(form);
  if (state == nullptr || data == nullptr || HasTemplate(form)) return;
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  // The hit test expects coordinates relative to the tree, whereas GetCursorPos gives screen
  // coordinates.
  ScreenToClient(tree, &hit.pt);
  state->m_rightClickedItem =
      TreeItemData(tree, reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
  // A click beside the items has a use only while the tree is empty: the new item then becomes the
  // root.
  if (state->m_rightClickedItem == nullptr && data->GetOwnTree() != nullptr) return;
  DialogExtraPopupMenu* menu = AttachComponentPopupMenu(window, kTreeMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  const bool onBranch = dynamic_cast<VLTProcedureTreeBranch*>(state->m_rightClickedItem) != nullptr;
  const bool onItem = state->m_rightClickedItem != nullptr;
  const auto enable = [&](int command, bool on) {
    EnableMenuItem(menu->m_subMenu, UINT(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  // New items go under a branch or become the root of an empty tree. Reaching this line without an
  // item means that the tree is empty, because of the return above.
  enable(kNewBranchCommand, onBranch || !onItem);
  enable(kNewProcedureCommand, onBranch || !onItem);
  enable(Page::kDeleteCommand, onItem);
  enable(kCopyItemCommand, onItem);
  // A procedure item holds no children, so nothing is pasted onto it.
  enable(kPasteItemCommand, CopiedTreeItem() != nullptr && (onBranch || !onItem));
  ShowComponentPopupMenu(window, kTreeMenu, Page::kTreeView);
}

bool MayDragTreeItem(HWND tree, HTREEITEM dragged, void*) {
  HTREEITEM parent = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(dragged)));
  // Refuses to drag something that sits below a procedure item. The root has no parent and passes
  // this test; DropTreeItem turns it away later.
  return dynamic_cast<VLTProcedureTreeProcedure*>(TreeItemData(tree, parent)) == nullptr;
}

// Built on the stack for each message that HandlePageMessage passes to the drag handler, so the
// callbacks must not keep a pointer to it.
struct DropContext {
  QRNPackage* m_form;
  HWND m_window;
};

// Moves the dragged item before (0), after (1) or into (2, branches only) the target; never into its own subtree.
void DropTreeItem(HWND tree, HTREEITEM draggedHandle, HTREEITEM targetHandle, int position, void* userData) {
  auto* context = static_cast<DropContext*>(userData);
  QRNCustomPackageData* data = DataOf(context->m_form);
  IProcedureTreeItem* dragged = TreeItemData(tree, draggedHandle);
  IProcedureTreeItem* target = TreeItemData(tree, targetHandle);
  // Dropping an item into its own subtree would cut that part off from the root and close it into
  // a loop.
  if (data == nullptr || dragged == nullptr || target == nullptr || IsInSubtree(dragged, target)) return;
  VLTProcedureTreeBranch* from = FindParent(data->GetOwnTree(), dragged);
  if (from == nullptr) return;  // the root stays the root
  // Dropping before or after the root finds no parent branch, so a second item cannot appear
  // beside the root.
  VLTProcedureTreeBranch* into = position == 2 ? dynamic_cast<VLTProcedureTreeBranch*>(target)
                                               : FindParent(data->GetOwnTree(), target);
  if (into == nullptr) return;
  // Detached before the children are collected, so a move within one branch does not list the item
  // twice. With A, B, C and A dropped after C, the branch first holds B, C and is rebuilt as B, C,
  // A.
  from->TakeChild(dragged);
  if (position == 2) {
    into->AddChild(dragged);
  } else {
    // Re-append the children in order with the dragged item placed beside the target.
    std::vector<IProcedureTreeItem*> children;
    for (uint32_t index = 0; index < into->GetChildCount(); ++index) children.push_back(into->GetChild(index));
    for (IProcedureTreeItem* child : children) into->TakeChild(child);
    for (IProcedureTreeItem* child : children) {
      if (child == target && position == 0) into->AddChild(dragged);
      into->AddChild(child);
      if (child == target && position == 1) into->AddChild(dragged);
    }
  }
  RebuildTree(context->m_form, context->m_window, dragged);
}

// ---- flag overrides ----

struct OverrideControl {
  bool m_interrupt;  // an interrupt flag, else a package flag
  uint32_t m_bit;
  int m_box;  // the check box (5319, the label of bit 13, has no check)
  int m_toggle;
};
// Connects a flag bit with its check box and the button that switches its override on and off. The
// index of the bit 13 row matters, because ShowFlagOverride refers to it as entry 5 for the speed
// combo.
constexpr OverrideControl kOverrideControls[] = {
    {false, 0, 3506, 3538},  {false, 2, 3500, 3532},  {false, 3, 3520, 3552},  {false, 9, 3501, 3533},
    {false, 10, 3502, 3534}, {false, 13, 5319, 3535}, {false, 17, 3504, 3536}, {false, 18, 3505, 3537},
    {false, 20, 3507, 3539}, {false, 21, 3510, 3542}, {false, 23, 3509, 3541}, {false, 27, 3508, 3540},
    {false, 29, 3518, 3550}, {true, 0, 3511, 3543},   {true, 1, 3512, 3544},   {true, 2, 3513, 3545},
    {true, 4, 3514, 3546},   {true, 5, 3515, 3547},   {true, 6, 3516, 3548},   {true, 7, 3517, 3549},
    {true, 9, 3519, 3551},
};
constexpr int kOverrideSpeedCombo = 3503;
constexpr int kOverrideResetButton = 5418;
struct OverrideSpeed {
  const char* m_name;
  uint8_t m_speed;
};
// The display order differs from the stored numbers, so the number travels as the combo entry's
// data and the entry's position must not be used for it.
constexpr OverrideSpeed kOverrideSpeeds[] = {{"Walk", 0}, {"Fast Walk", 3}, {"Jog", 1}, {"Run", 2}};

// A bit is overridden when it is set in either the on or the off mask. Set in neither, the
// package's own flag applies, which makes three states out of two masks.
bool IsOverridden(const PackageFlagOverride* record, const OverrideControl& control) {
  if (record == nullptr) return false;
  return control.m_interrupt ? ((record->m_interruptFlagsOn | record->m_interruptFlagsOff) >> control.m_bit) & 1u
                             : ((record->m_flagsOn | record->m_flagsOff) >> control.m_bit) & 1u;
}
bool IsForcedOn(const PackageFlagOverride* record, const OverrideControl& control) {
  if (record == nullptr) return false;
  return control.m_interrupt ? (record->m_interruptFlagsOn >> control.m_bit) & 1u : (record->m_flagsOn >> control.m_bit) & 1u;
}
bool PackageHasFlag(const QRNPackage* form, const OverrideControl& control) {
  return control.m_interrupt ? (form->GetInterruptFlags() >> control.m_bit) & 1u : (form->GetPackageFlags() >> control.m_bit) & 1u;
}

// Boxes of overridden bits are enabled and show the override; the others
// are disabled and show the package's own flags.
void ShowFlagOverride(QRNPackage* form, HWND window, const IProcedureTreeItem* item) {
  BusyScope busy(GetPageState(window));
  const bool supports = item != nullptr && item->CanHaveFlagOverride();
  // Items that cannot have an override show the package's own flags with everything disabled.
  const PackageFlagOverride* record = supports ? item->GetFlagOverride() : nullptr;
  for (const OverrideControl& control : kOverrideControls) {
    const bool overridden = IsOverridden(record, control);
    EnableControl(window, control.m_toggle, supports);
    if (control.m_box == 5319) continue;
    EnableControl(window, control.m_box, overridden);
    // With bit 3 set in m_flagsOn, box 3520 is enabled and checked; with it set in m_flagsOff the
    // box is enabled and clear; with neither it is disabled and repeats the package flag.
    CheckDlgButton(window, control.m_box,
                   (overridden ? IsForcedOn(record, control) : PackageHasFlag(form, control)) ? BST_CHECKED : BST_UNCHECKED);
  }
  EnableControl(window, kOverrideResetButton, supports);
  HWND speeds = GetDlgItem(window, kOverrideSpeedCombo);
  // The speeds are fixed, so the combo is filled on first use and only its selection changes
  // later.
  if (speeds != nullptr && SendMessageA(speeds, CB_GETCOUNT, 0, 0) == 0) {
    for (const OverrideSpeed& speed : kOverrideSpeeds) {
      ComboBoxAddItem(speeds, speed.m_name, reinterpret_cast<void*>(uintptr_t(speed.m_speed)), false);
    }
  }
  // The speed counts as overridden together with bit 13, the one row that has a label instead of a
  // check box.
  EnableControl(window, kOverrideSpeedCombo, IsOverridden(record, kOverrideControls[5]));
  ComboBoxSelectByData(speeds, reinterpret_cast<void*>(uintptr_t(record != nullptr ? record->m_preferredSpeed
                                                                                   : form->GetPreferredSpeed())));
}

// Sets or clears a single bit and leaves the others: bit 2 turned on makes 0x1 into 0x5, and
// turned off makes it 0x1 again.
void SetBit(uint32_t& mask, uint32_t bit, bool on) { mask = on ? mask | (1u << bit) : mask & ~(1u << bit); }
// Shifting and masking promote the value to a wider integer, hence the cast back to 16 bits.
void SetBit(uint16_t& mask, uint32_t bit, bool on) { mask = uint16_t(on ? mask | (1u << bit) : mask & ~(1u << bit)); }

// Stores record on item; an override whose four masks are all zero is removed.
void StoreOverride(IProcedureTreeItem* item, const PackageFlagOverride& record, bool dropEmpty) {
  // The preferred speed is not part of this test, so a record that differs only in speed counts as
  // empty. The speed combo therefore passes dropEmpty as false, or its choice would be thrown away
  // at once.
  const bool empty = record.m_flagsOn == 0 && record.m_flagsOff == 0 && record.m_interruptFlagsOn == 0 &&
                     record.m_interruptFlagsOff == 0;
  item->SetFlagOverride(dropEmpty && empty ? nullptr : new PackageFlagOverride(record));
}

bool HandleOverrideButton(QRNPackage* form, HWND window, int id, int code) {
  CustomPackagePageState* state = GetPageState(window);
  IProcedureTreeItem* item = state != nullptr ? state->m_selectedItem : nullptr;
  if (item == nullptr || !item->CanHaveFlagOverride() || state->m_busy) return false;
  const PackageFlagOverride* current = item->GetFlagOverride();
  // Changes are made on a copy, and the item gets a new record through StoreOverride; the current
  // one is not altered in place.
  PackageFlagOverride record = current != nullptr ? *current : PackageFlagOverride{};
  // A fresh record starts with the package's speed, so overriding one flag does not change the
  // speed as well.
  if (current == nullptr) record.m_preferredSpeed = form->GetPreferredSpeed();
  if (id == kOverrideResetButton && code == BN_CLICKED) {
    item->SetFlagOverride(nullptr);
    ShowFlagOverride(form, window, item);
    return true;
  }
  if (id == kOverrideSpeedCombo && code == CBN_SELCHANGE) {
    record.m_preferredSpeed = uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
    StoreOverride(item, record, false);
    return true;
  }
  if (code != BN_CLICKED) return false;
  for (const OverrideControl& control : kOverrideControls) {
    if (id == control.m_toggle) {
      // Switching an override on starts from the package's present flag, so the effective value
      // stays the same until the box is changed. For bit 3 with the package flag clear, the off
      // mask gains 0x8. A second click clears the bit in both masks, and the record goes once all
      // four are zero.
      const bool on = !IsOverridden(current, control);
      const bool forceOn = on && PackageHasFlag(form, control);
      if (control.m_interrupt) {
        SetBit(record.m_interruptFlagsOn, control.m_bit, forceOn);
        SetBit(record.m_interruptFlagsOff, control.m_bit, on && !forceOn);
      } else {
        SetBit(record.m_flagsOn, control.m_bit, forceOn);
        SetBit(record.m_flagsOff, control.m_bit, on && !forceOn);
      }
      StoreOverride(item, record, true);
      ShowFlagOverride(form, window, item);
      return true;
    }
    // The box moves the bit from one mask to the other, so exactly one of them has it afterwards.
    // The bit stays overridden, and the controls need no refresh.
    if (id == control.m_box && control.m_box != 5319 && IsOverridden(current, control)) {
      const bool checked = IsBoxChecked(window, id);
      if (control.m_interrupt) {
        SetBit(record.m_interruptFlagsOn, control.m_bit, checked);
        SetBit(record.m_interruptFlagsOff, control.m_bit, !checked);
      } else {
        SetBit(record.m_flagsOn, control.m_bit, checked);
        SetBit(record.m_flagsOff, control.m_bit, !checked);
      }
      StoreOverride(item, record, true);
      return true;
    }
  }
  return false;
}

// Answers false for a notification code it does not expect or while the page fills its own
// controls, which lets later handlers look at the command. True means that the command belonged
// here, even when nothing could be done.
bool HandleTreeCommand(QRNPackage* form, HWND window, int id, int code) {
  CustomPackagePageState* state = GetPageState(window);
  QRNCustomPackageData* data = DataOf(form);
  if (state == nullptr || data == nullptr) return false;
  IProcedureTreeItem* selected = state->m_selectedItem;
  switch (id) {
    case kNewBranchCommand: {
      // Menu commands arrive with a zero notification code, which tells them from control
      // notifications.
      if (code != 0 || HasTemplate(form)) return false;
      std::unique_ptr<IProcedureTreeItem> branch(CreateProcedureTreeItem(QXFixedString("Stacked")));
      if (branch != nullptr) branch->InitItem(form);
      IProcedureTreeItem* placed = branch.get();
      if (PlaceNewItem(form, window, placed)) {
        // The tree owns the branch now. When placing fails, the smart pointer keeps the branch and
        // frees it on return.
        branch.release();
        RebuildTree(form, window, placed);
      }
      return true;
    }
    case kNewProcedureCommand: {
      if (code != 0 || HasTemplate(form)) return false;
      bool useExisting = true;
      std::unique_ptr<IProcedureTreeItem> item;
      // The first item of an empty tree is created without asking. Otherwise the dialog supplies
      // the item and says whether existing values may be bound; no item from it ends the command.
      if (data->GetOwnTree() == nullptr) {
        item.reset(CreateProcedureTreeItem(QXFixedString("Procedure")));
      } else {
        item.reset(SelectProcedureDialog::Run(window, &useExisting));
      }
      auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(item.get());
      if (procedureItem == nullptr) return true;
      if (procedureItem->GetProcedure() == nullptr) procedureItem->SetProcedure(CreateProcedure(QXFixedString("Travel")));
      procedureItem->InitItem(form);
      IProcedureTreeItem* placed = item.get();
      if (!PlaceNewItem(form, window, placed)) return true;
      item.release();
      // Runs after the item has been placed, because it may add data values to the package, and a
      // refused item should not leave any behind.
      BindParameters(form, window, ProcedureOf(placed), useExisting);
      RebuildTree(form, window, placed);
      return true;
    }
    case kCopyItemCommand: {
      if (code != 0) return false;
      IProcedureTreeItem* source = state->m_rightClickedItem != nullptr ? state->m_rightClickedItem : selected;
      // The copy outlives the dialog: it names no owner and binds its parameters by identifier.
      if (source != nullptr) {
        CopiedTreeItem().reset(DuplicateItem(source, nullptr));
        // Converts the parameters while the source package's data list is at hand, since the
        // pointers into that list would mean nothing in another package.
        if (CopiedTreeItem() != nullptr) CopiedTreeItem()->SetPointerMode(data->GetDataList(), false);
      }
      return true;
    }
    case kPasteItemCommand: {
      if (code != 0 || HasTemplate(form)) return false;
      if (CopiedTreeItem() == nullptr) return true;
      IProcedureTreeItem* target = state->m_rightClickedItem != nullptr ? state->m_rightClickedItem : selected;
      // Checked before copying: with an existing tree, the copy needs a branch to go under.
      if (data->GetOwnTree() != nullptr && dynamic_cast<VLTProcedureTreeBranch*>(target) == nullptr) return true;
      std::unique_ptr<IProcedureTreeItem> copy(DuplicateItem(CopiedTreeItem().get(), form));
      IProcedureTreeItem* placed = copy.get();
      if (PlaceNewItem(form, window, placed)) {
        copy.release();
        RebuildTree(form, window, placed);
      }
      return true;
    }
    case Page::kDeleteCommand: {
      // The data menu uses the same command id. With no right-clicked tree item this answers
      // false, and HandlePageMessage goes on to delete the selected data value.
      if (code != 0 || state->m_rightClickedItem == nullptr) return false;
      DeleteTreeItem(form, window, state->m_rightClickedItem);
      return true;
    }
    case kBranchKindCombo: {
      if (code != CBN_SELCHANGE || state->m_busy) return false;
      auto* branch = dynamic_cast<VLTProcedureTreeBranch*>(selected);
      char kind[32] = {};
      ComboBoxGetSelectedText(GetDlgItem(window, id), kind, sizeof kind);
      // Choosing the kind the branch already has must not rebuild it.
      if (branch == nullptr || branch->GetName() == QXFixedString(kind)) return true;
      std::unique_ptr<IProcedureTreeItem> replacement(CreateProcedureTreeItem(QXFixedString(kind)));
      if (replacement == nullptr) return true;
      // A branch's kind is its class, so it is replaced by a new object that takes over its
      // contents.
      replacement->Copy(branch, form);
      IProcedureTreeItem* made = replacement.get();
      if (branch == data->GetOwnTree()) {
        data->SetOwnTree(replacement.release());
      } else if (VLTProcedureTreeBranch* parent = FindParent(data->GetOwnTree(), branch)) {
        // Keep the place among the siblings.
        std::vector<IProcedureTreeItem*> children;
        for (uint32_t index = 0; index < parent->GetChildCount(); ++index) children.push_back(parent->GetChild(index));
        // The children are taken out and appended again with the replacement in the old branch's
        // turn: A, X, C becomes A, R, C when R replaces X.
        for (IProcedureTreeItem* child : children) parent->TakeChild(child);
        for (IProcedureTreeItem* child : children) parent->AddChild(child == branch ? replacement.release() : child);
        // Deleted only after it has left the parent, so the tree no longer points to it.
        delete branch;
      } else {
        return true;
      }
      state->m_rightClickedItem = nullptr;
      RebuildTree(form, window, made);
      return true;
    }
    case kProcedureCombo: {
      if (code != CBN_SELCHANGE || state->m_busy) return false;
      auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(selected);
      char name[64] = {};
      ComboBoxGetSelectedText(GetDlgItem(window, id), name, sizeof name);
      // Without a selected procedure item nothing is created, so one null test covers a missing
      // item and an unknown name.
      IProcedure* procedure = procedureItem != nullptr ? CreateProcedure(QXFixedString(name)) : nullptr;
      if (procedure == nullptr) return true;
      procedureItem->SetProcedure(procedure);
      // The new procedure starts with its own parameters; those still unbound take fitting values
      // already in the package before new ones are made.
      BindParameters(form, window, ProcedureOf(procedureItem), true);
      RebuildTree(form, window, procedureItem);
      return true;
    }
    case kInputDataCombo: {
      if (code != CBN_SELCHANGE || state->m_busy) return false;
      VLTProcedureBase* procedure = ProcedureOf(selected);
      const int parameter = ListViewGetSelectedIndex(GetDlgItem(window, kParameterList));
      auto* value = static_cast<IPackageData*>(ComboBoxGetSelectedData(GetDlgItem(window, id)));
      if (procedure == nullptr || parameter < 0 || value == nullptr) return true;
      BindParameter(procedure, data->GetDataList(), uint32_t(parameter), value);
      FillParameterList(form, window, procedure);
      // The refill dropped the selection. Selecting the row again keeps the input combo tied to
      // the parameter just changed, so another choice can follow directly.
      ListViewSelectItem(GetDlgItem(window, kParameterList), parameter, false);
      return true;
    }
    case kCompletesPackageBox:
      if (code != BN_CLICKED || state->m_busy) return false;
      if (auto* procedureItem = dynamic_cast<VLTProcedureTreeProcedure*>(selected)) {
        procedureItem->SetSuccessCompletesPackage(IsBoxChecked(window, id));
      }
      return true;
    case kRepeatBox:
    case kRunUntilAllBox:
      if (code != BN_CLICKED || state->m_busy) return false;
      if (auto* branch = dynamic_cast<VLTProcedureTreeBranch*>(selected)) {
        const uint32_t bit = id == kRepeatBox ? VLTProcedureTreeBranch::kRepeatWhenComplete
                                              : VLTProcedureTreeBranch::kRunUntilAllChildrenComplete;
        // Changes only the flag of the clicked box; the branch's other flags are carried over.
        branch->SetFlags(IsBoxChecked(window, id) ? branch->GetFlags() | bit : branch->GetFlags() & ~bit);
      }
      return true;
    default: return false;
  }
}

bool HandleTreeNotify(QRNPackage* form, HWND window, const NMHDR* header) {
  CustomPackagePageState* state = GetPageState(window);
  if (header->idFrom == UINT_PTR(kParameterList)) {
    if (header->code == UINT(LVN_ITEMCHANGED) && state != nullptr && !state->m_busy) {
      // No selected row gives -1, which hides the input combo.
      ShowParameterInput(form, window, ListViewGetSelectedIndex(header->hwndFrom));
    }
    return true;
  }
  if (header->idFrom != UINT_PTR(Page::kTreeView)) return false;
  if (header->code == UINT(TVN_SELCHANGED)) {
    if (state != nullptr && !state->m_busy) {
      const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
      ShowSelectedTreeItem(form, window, reinterpret_cast<IProcedureTreeItem*>(change->itemNew.lParam));
      // Another tree item has other parameters, so the input combo is hidden until one of them is
      // selected.
      ShowParameterInput(form, window, -1);
    }
    return true;
  }
  if (header->code == UINT(TVN_KEYDOWN)) {
    if (reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey == VK_DELETE) {
      // The key acts on the selected item, unlike the menu command, which acts on the
      // right-clicked one.
      DeleteTreeItem(form, window, SelectedTreeItem(window));
    }
    return true;
  }
  if (header->code == UINT(NM_RCLICK)) {
    OpenTreeMenu(form, window, header->hwndFrom);
    return true;
  }
  return false;
}

bool HandleValueCommand(QRNPackage* form, HWND window, int id, int code) {
  CustomPackagePageState* state = GetPageState(window);
  // Writing the edits in ShowSelectedValue raises EN_CHANGE as typing does. Turning it away here
  // prevents half-filled controls from being read back into the value.
  if (state == nullptr || state->m_busy) return false;
  IPackageData* value = state->m_selectedValue;
  // The controls whose change is stored at once; a change to one of them reads the whole editor
  // back and then refreshes the value's row.
  const bool readBack = (id == Page::kPublicBox && code == BN_CLICKED) || (id == Page::kBoolBox && code == BN_CLICKED) ||
                        (code == EN_CHANGE && (id == Page::kRadiusEdit || id == Page::kValueNameEdit ||
                                               id == Page::kNumberEdit)) ||
                        (id == kTopicCombo && code == CBN_SELCHANGE);
  if (readBack) {
    if (value != nullptr) {
      Page::ReadSelectedValue(form, window, value);
      RefreshSelectedRow(form, window, value);
    }
    return true;
  }
  if (id == Page::kEditValueButton && code == BN_CLICKED) {
    if (value != nullptr) EditValue(form, window, value);
    return true;
  }
  if (id == Page::kValueTypeCombo && code == CBN_SELCHANGE) {
    if (value == nullptr) return true;
    char type[64] = {};
    ComboBoxGetSelectedText(GetDlgItem(window, id), type, sizeof type);
    if (value->GetTypeName() == QXFixedString(type)) return true;
    const QRNCustomPackageData* data = DataOf(form);
    // Changing the type replaces the object, so a value that a procedure refers to must keep its
    // type. This is the check that Retype counts on.
    if (data == nullptr || !Page::IsValueUnused(form, data->GetProcedureTree(), value)) {
      MessageBoxA(window, "This data is in use and its type cannot be changed.", "Can't change type.", MB_OK);
      // Puts the old type back in the combo, with the flag set so that this does not count as
      // another choice.
      BusyScope busy(state);
      ComboBoxSelectString(GetDlgItem(window, id), value->GetTypeName().c_str());
      return true;
    }
    if (IPackageData* retyped = Retype(form, value, type)) SelectValue(form, window, retyped);
    return true;
  }
  return false;
}

}  // namespace

IPackageData* CustomPackageDataPage::GetSelectedValue(HWND window) {
  const CustomPackagePageState* state = GetPageState(window);
  return state != nullptr ? state->m_selectedValue : nullptr;
}

void CustomPackageDataPage::InitPage(QRNPackage* form, HWND window) {
  CustomPackagePageState* state = GetPageState(window);
  // The page is initialised again after a template change, and the existing state is then reused.
  // Without the dialog's extra list there is nowhere to keep a state, and the page stays inactive.
  if (state == nullptr) {
    BaseExtraList* list = QRNDialog::GetExtraList(window);
    if (list == nullptr) return;
    state = new CustomPackagePageState;
    list->AddExtra(state);
  }
  // Pointers from an earlier pass may no longer match the data that is shown from now on, so they
  // are cleared before anything is filled.
  state->m_selectedValue = nullptr;
  state->m_selectedItem = nullptr;
  state->m_rightClickedItem = nullptr;
  // Held to the end, so none of the notifications raised by the fills below is handled as user
  // input.
  BusyScope busy(state);
  ShowControl(window, kVersionLabel, false);
  InitValueEditor(form, window);
  FillDataList(form, window, nullptr);
  QRNCustomPackageData* data = DataOf(form);
  if (HWND tree = GetDlgItem(window, kTreeView)) {
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    if (data != nullptr) InsertTreeItem(tree, TVI_ROOT, data->GetProcedureTree());
  }
  EnableTemplateControls(form, window);
  InitTreePage(window);
  ConditionsPanel::CreateConditionsPanel(window, GetDlgItem(window, kItemConditionsGroup), kItemConditionsPanelResource);
  // Needs the conditions panel from the line above, since it also clears and disables that panel's
  // controls.
  ShowSelectedTreeItem(form, window, nullptr);
  FillTemplateCombo(form, window);
  AttachComponentPopupMenu(window, kDataMenu);
  AttachComponentPopupMenu(window, kTreeMenu);
}

// Takes away the conditions panel's extras and then the page state; from then on HandlePageMessage
// returns false for the window. The state is removed only if it is this page's class.
void CustomPackageDataPage::ClosePage(HWND window) {
  ConditionsPanel::ClearCurrentConditionItem(window);
  ConditionsPanel::RemoveConditionsDialogExtra(window);
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) {
    if (GetPageState(window) != nullptr) list->RemoveExtra(kDialogExtraDialogData);
  }
}

// Makes value the selected one and loads it into the editor; null empties and disables the editor.
// The order of refilling does not matter to the data, because the busy flag stops the controls
// from being read back meanwhile.
void CustomPackageDataPage::ShowSelectedValue(QRNPackage* form, HWND window, IPackageData* value) {
  CustomPackagePageState* state = GetPageState(window);
  BusyScope busy(state);
  if (state != nullptr) state->m_selectedValue = value;
  const bool hasTemplate = HasTemplate(form);
  const bool isTemplate = form->GetPackageType() == QRNPackage::kTypeTemplate;
  ShowControl(window, kPublicBox, isTemplate);
  if (value == nullptr) {
    SetDlgItemTextA(window, kValueNameEdit, "");
    SendMessageA(GetDlgItem(window, kValueTypeCombo), CB_SETCURSEL, WPARAM(-1), 0);
    EnableControl(window, kValueNameEdit, false);
    EnableControl(window, kValueTypeCombo, false);
    EnableControl(window, kPublicBox, false);
    CheckDlgButton(window, kPublicBox, BST_UNCHECKED);
    ShowValueControls(window, "None", false);
    return;
  }
  const std::string type = value->GetTypeName().c_str();
  // With a template, public values can be edited and private ones are only shown. Name and type
  // stay locked for both, since they belong to the template.
  const bool editable = IsPublicValue(form, value) || !hasTemplate;
  SetDlgItemTextA(window, kValueNameEdit, NameOf(form, value).c_str());
  ComboBoxSelectString(GetDlgItem(window, kValueTypeCombo), type.c_str());
  EnableControl(window, kValueNameEdit, !hasTemplate);
  EnableControl(window, kValueTypeCombo, !hasTemplate);
  EnableControl(window, kPublicBox, true);
  CheckDlgButton(window, kPublicBox, IsPublicValue(form, value) ? BST_CHECKED : BST_UNCHECKED);
  ShowValueControls(window, type, editable);
  QXString text;
  value->GetValueText(text, form);
  if (const auto* number = dynamic_cast<const VLTPackageDataFloat*>(value)) {
    SetDlgItemFloat(window, kNumberEdit, number->GetValue(), 4);
  } else if (const auto* integer = dynamic_cast<const VLTPackageDataInt*>(value)) {
    SetDlgItemInt(window, kNumberEdit, UINT(integer->GetValue()), TRUE);
  } else if (const auto* flag = dynamic_cast<const VLTPackageDataBool*>(value)) {
    CheckDlgButton(window, kBoolBox, flag->GetValue() ? BST_CHECKED : BST_UNCHECKED);
  } else if (const auto* location = dynamic_cast<const VLTPackageDataLocation*>(value)) {
    // The button's caption doubles as the display of the current location.
    SetDlgItemTextA(window, kEditValueButton, text.c_str());
    SetDlgItemInt(window, kRadiusEdit, UINT(location->GetValue()->GetRadius()), TRUE);
  } else if (const auto* objects = dynamic_cast<const VLTPackageDataObjectList*>(value)) {
    SetDlgItemFloat(window, kRadiusEdit, objects->GetRadius(), 4);
  } else if (const auto* topic = dynamic_cast<const VLTPackageDataTopic*>(value)) {
    TopicOrSubtypeComboBox::FillComboBox(GetDlgItem(window, kTopicCombo), topic->GetTopicOrSubtype());
  } else if (type == "SingleRef" || type == "TargetSelector") {
    SetDlgItemTextA(window, kEditValueButton, text.c_str());
  }
}

// The counterpart of ShowSelectedValue: copies the controls into the value and its description.
// The parts that a template locks are skipped, so the function may be called for any selected
// value.
void CustomPackageDataPage::ReadSelectedValue(QRNPackage* form, HWND window, IPackageData* value) {
  QRNCustomPackageData* data = DataOf(form);
  if (value == nullptr || data == nullptr) return;
  const uint8_t id = data->GetDataList().GetUniqueID(value);
  PackageDataInfoList* names = data->GetDescriptions();
  if (names != nullptr && id != VLTPackageDataList::kNoUniqueID) {
    if (!HasTemplate(form)) {
      // The buffer bounds the name: longer input is cut to kMaxNameLength - 1 characters plus the
      // terminator.
      char name[PackageDataInfoList::kMaxNameLength] = {};
      GetDlgItemTextA(window, kValueNameEdit, name, int(sizeof name));
      names->SetName(id, name);
    }
    // Only a template decides which values its users may change, so the box is read for no other
    // package type.
    if (form->GetPackageType() == QRNPackage::kTypeTemplate) names->SetPublic(id, IsBoxChecked(window, kPublicBox));
  }
  // A private value of a template is not written, even if a control still reports a change.
  if (HasTemplate(form) && !IsPublicValue(form, value)) return;
  if (auto* number = dynamic_cast<VLTPackageDataFloat*>(value)) {
    number->SetValue(GetDlgItemFloat(window, kNumberEdit));
  } else if (auto* integer = dynamic_cast<VLTPackageDataInt*>(value)) {
    // With no place given for the success flag, text that is not a number, such as a lone minus
    // sign, reads as 0.
    integer->SetValue(int32_t(GetDlgItemInt(window, kNumberEdit, nullptr, TRUE)));
  } else if (auto* flag = dynamic_cast<VLTPackageDataBool*>(value)) {
    flag->SetValue(IsBoxChecked(window, kBoolBox));
  } else if (auto* location = dynamic_cast<VLTPackageDataLocation*>(value)) {
    location->GetValue()->SetRadius(int32_t(GetDlgItemInt(window, kRadiusEdit, nullptr, TRUE)));
  } else if (auto* objects = dynamic_cast<VLTPackageDataObjectList*>(value)) {
    objects->SetRadius(GetDlgItemFloat(window, kRadiusEdit));
  } else if (auto* topic = dynamic_cast<VLTPackageDataTopic*>(value)) {
    // Starts from the present topic, and the value is written only if the combo yields a choice.
    TopicOrSubtype chosen = topic->GetTopicOrSubtype();
    if (TopicOrSubtypeComboBox::ReadComboBox(GetDlgItem(window, kTopicCombo), chosen)) topic->SetTopicOrSubtype(chosen);
  }
}

// Walks the subtree and stops at the first parameter that refers to the value. A null item or
// value counts as unused, so an empty tree never blocks a deletion or a type change.
bool CustomPackageDataPage::IsValueUnused(const QRNPackage* form, const IProcedureTreeItem* item,
                                          const IPackageData* value) {
  if (item == nullptr || value == nullptr) return true;
  if (const auto* procedureItem = dynamic_cast<const VLTProcedureTreeProcedure*>(item)) {
    const auto* procedure = dynamic_cast<const VLTProcedureBase*>(procedureItem->GetProcedure());
    if (procedure == nullptr) return true;
    const uint8_t id = UniqueIDOf(form, value);
    const VLTProcedureBase::ParameterArray& parameters = procedure->GetParameters();
    for (uint32_t index = 0; index < parameters.GetSize(); ++index) {
      // Matches by pointer or by ID, depending on how the procedure stores its parameters. A value
      // without an ID must match nothing in ID mode, or it would seem to be used by unbound
      // parameters.
      if (parameters.IsPointerMode() ? parameters.GetPointer(index) == value
                                     : id != VLTPackageDataList::kNoUniqueID && parameters.GetUniqueID(index) == id) {
        return false;
      }
    }
    return true;
  }
  if (const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(item)) {
    for (uint32_t index = 0; index < branch->GetChildCount(); ++index) {
      // One use anywhere below the branch settles the answer.
      if (!IsValueUnused(form, branch->GetChild(index), value)) return false;
    }
  }
  return true;
}

bool CustomPackageDataPage::HandlePageMessage(QRNPackage* form, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam) {
  CustomPackagePageState* state = GetPageState(window);
  if (state == nullptr) return false;
  // Comes first because the panel's New shares its id with the data menu's. The answer is returned
  // directly, so a conditions message never reaches the value or tree handlers, even when no item
  // is selected or a template locks it.
  if (IsItemConditionsMessage(window, message, wParam, lParam)) {
    auto* item = dynamic_cast<VLTProcedureTreeConditionalItem*>(state->m_selectedItem);
    INT_PTR panelResult = 0;
    return item != nullptr && !HasTemplate(form) &&
           item->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult);
  }
  // Right clicks on the conditions list have returned above, so this one came from another control
  // and cancels the mark that would give command 249 to the conditions panel.
  if (message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == UINT(NM_RCLICK)) {
    ForgetItemConditionsMenu(window);
  }
  // Dragging rearranges the tree, which a template forbids.
  if (!HasTemplate(form)) {
    DropContext context{form, window};
    INT_PTR dragResult = 0;
    if (TreeViewHandleDragDrop(window, message, wParam, lParam, &dragResult, kTreeView, &MayDragTreeItem, &DropTreeItem,
                               &context)) {
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The order matters for shared ids: the tree handler sees the delete command before the data
    // values do and keeps it when a tree item was right-clicked.
    if (HandleValueCommand(form, window, id, code)) return true;
    if (HandleTreeCommand(form, window, id, code)) return true;
    if (!HasTemplate(form) && HandleOverrideButton(form, window, id, code)) return true;
    if (state->m_busy) return false;
    const bool hasTemplate = HasTemplate(form);
    switch (id) {
      case kNewValueCommand:
        // The conditions panel has had its chance at this id already, so the command means a new
        // data value here.
        if (hasTemplate || code != 0) return false;
        if (IPackageData* added = AddValue(form, std::unique_ptr<IPackageData>(CreatePackageData("SingleRef")), "<none>")) {
          SelectValue(form, window, added);
        }
        return true;
      case kDeleteCommand:
        if (code != 0) return false;
        // Reached when no tree item was right-clicked; acts on the value selected in the data
        // list.
        DeleteSelectedValue(form, window);
        return true;
      case kEditValueCommand: return code == 0;
      case kCopyValueCommand:
        if (code != 0) return false;
        if (IPackageData* value = state->m_selectedValue) {
          // The copy is a separate object, so later edits or the deletion of the original do not
          // affect what is pasted.
          std::unique_ptr<IPackageData> copy(CreatePackageData(value->GetTypeName().c_str()));
          if (copy != nullptr) copy->CopyFrom(value);
          CopiedDataValue() = std::move(copy);
        }
        return true;
      case kPasteValueCommand: {
        if (code != 0) return false;
        const IPackageData* copied = CopiedDataValue().get();
        if (copied == nullptr || hasTemplate) return true;
        // Pastes a copy of the copy, so the kept value can be pasted again. It gets a new ID and a
        // placeholder name, because names belong to the package's descriptions and not to the
        // value.
        std::unique_ptr<IPackageData> value(CreatePackageData(copied->GetTypeName().c_str()));
        if (value != nullptr) value->CopyFrom(copied);
        if (IPackageData* added = AddValue(form, std::move(value), "<none>")) SelectValue(form, window, added);
        return true;
      }
      case kMoveUpButton:
      case kMoveDownButton:
        if (code != BN_CLICKED) return false;
        MoveSelectedValue(form, window, id == kMoveUpButton);
        return true;
      case kTemplateCombo:
        if (code != CBN_SELCHANGE) return false;
        ChangeTemplate(form, window);
        return true;
      case kEditTemplateButton:
        if (code != BN_CLICKED) return false;
        if (QRNPackage* parent = DataOf(form) != nullptr ? DataOf(form)->GetTemplateParent() : nullptr) {
          QRNDialog::OpenFormDialog(parent, window, true, 1);
          // The combo holds the editor IDs as text, so it is filled again in case the template's
          // changed.
          FillTemplateCombo(form, window);
        }
        return true;
      default: return false;
    }
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (HandleTreeNotify(form, window, header)) return true;
    if (header->idFrom != UINT_PTR(kDataList)) return false;
    if (header->code == UINT(LVN_ITEMCHANGED)) {
      if (!state->m_busy) {
        auto* selected = static_cast<IPackageData*>(ListViewGetSelectedData(header->hwndFrom));
        // The list reports several changes for one click. Comparing with the current value avoids
        // reloading the editor when the selection is still the same.
        if (selected != state->m_selectedValue) ShowSelectedValue(form, window, selected);
      }
      return true;
    }
    if (header->code == UINT(LVN_KEYDOWN)) {
      const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
      // Delete, Left and Right stand for delete, up and down, the same keys as in the conditions
      // list.
      if (key->wVKey == VK_DELETE) DeleteSelectedValue(form, window);
      if (key->wVKey == VK_LEFT) MoveSelectedValue(form, window, true);
      if (key->wVKey == VK_RIGHT) MoveSelectedValue(form, window, false);
      return true;
    }
    if (header->code == UINT(NM_RCLICK)) {
      // The data menu's delete then acts on the selected value, not on a tree item clicked before.
      state->m_rightClickedItem = nullptr;
      if (!HasTemplate(form)) ShowComponentPopupMenu(window, kDataMenu, kDataList);
      return true;
    }
  }
  return false;
}
