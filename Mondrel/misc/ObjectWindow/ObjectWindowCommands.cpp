/*
 * Carries out what a user does in an Object Window: keys, context menu commands, renaming in the
 * list, and drags out of or files dropped into it. The handlers work from ObjectWindowState, whose
 * list control holds a QRNForm pointer as each row's item data and whose category gives the type
 * of new forms. HandleKeyDown and HandleCommand are two ways into the same functions for opening,
 * creating and deleting. A drag runs through BeginDrag, TrackDrag and Drop, with the dragged forms
 * kept in the one group of GetDragGroup. ShowContextMenu leaves a mark in popupOnList that the
 * next HandleCommand uses up.
 */
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"

#include "Mondrel/misc/Search/SearchReplaceDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/CollisionLayerSearchWindow.h"
#include "Mondrel/QRNForms/Gameplay/VLTCollisionLayer_Editor.h"
#include "Mondrel/QRNForms/LocationRefTypeUsers.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowState.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"
#include "Mondrel/misc/Previews/VLTPreviewWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "Platform/Gamebryo/NiColor.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXStringUtilities.h"

namespace {

// Context-menu command: the object in the preview window.
constexpr uint32_t kPreviewCommand = 40668;
constexpr uint32_t kFitBoundsCommand = 40669;
constexpr uint32_t kShowLocationRefTypeUsersCommand = 40824;
// "Set Sound Priority": Highest, High, Default, Low, Lowest.
constexpr uint32_t kFirstSoundPriorityCommand = 40826;
// Runs parallel to kSoundPriorityNames and to the five command ids from
// kFirstSoundPriorityCommand, so all three must keep the same order and length. Command 40828 is
// index 2, which gives 128, "Default". A smaller number is a higher priority.
constexpr uint8_t kSoundPriorities[] = {1, 64, 128, 192, 255};
constexpr const char* kSoundPriorityNames[] = {"Highest", "High", "Default", "Low", "Lowest"};

// The high bit of GetKeyState tells that the key is down; the low bit is only the toggle state,
// hence the mask.
bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

HWND MainOwner() { return EditorStartupState::GetMainWindow(); }

// The form type of the window's category; 0 in the All view or without a factory.
uint8_t CategoryFormType(const ObjectWindowState& state) {
  // The category number doubles as the object type the factory is looked up by. Callers take 0 as
  // "no single type here" and do nothing or refuse.
  if (state.category >= kObjectCategoryNotListed) return 0;
  IFormFactory* factory = IFormFactory::FindByObjectType(state.category);
  return factory != nullptr ? factory->GetFormType() : 0;
}

// Starting at -1 makes the search include row 0. The result is -1 when nothing is selected, which
// OpenFormDialog accepts as a row.
int FirstSelectedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The search begins after the given row, so passing the row just found moves on to the next
// selected one, and -1 ends the walk.
int NextSelectedRow(HWND list, int row) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
}

// Null stands both for an empty selection and for a row without item data, so callers need just
// one test.
QRNForm* FirstSelectedForm(const ObjectWindowState& state) {
  const int row = FirstSelectedRow(state.list);
  return row >= 0 ? static_cast<QRNForm*>(ListViewGetItemData(state.list, row)) : nullptr;
}

// The pointers are copied out in list order before a caller acts on them, so a loop over the
// result does not depend on rows or selection staying as they were. Rows without a form are left
// out.
std::vector<QRNForm*> SelectedForms(const ObjectWindowState& state) {
  std::vector<QRNForm*> forms;
  for (int row = FirstSelectedRow(state.list); row >= 0; row = NextSelectedRow(state.list, row)) {
    if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(state.list, row))) forms.push_back(form);
  }
  return forms;
}

bool IsOneOf(uint8_t type, std::initializer_list<uint8_t> types) {
  for (uint8_t candidate : types) {
    if (candidate == type) return true;
  }
  return false;
}

void AppendSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

// The window that answers the drop question for the window under a point:
// the window itself, or its parent unless that is the main window.
HWND DropTarget(HWND window) {
  if (window == nullptr) return nullptr;
  // A control inside a dialog thus yields the dialog, while a direct child of the main window
  // stands for itself.
  HWND parent = GetParent(window);
  return parent != nullptr && parent != QRNDialog::GetMainWindow() ? parent : window;
}

// Undoes what BeginDrag set up: splitter bars, cursor, mouse capture and the dragging flag. The
// drag group is not touched here; DropDragGroup has dealt with it before.
void EndDrag(ObjectWindowState& state) {
  SetSplitterBarsEnabled(true);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  ReleaseCapture();
  state.dragging = false;
}

}  // namespace

namespace ObjectWindow {

// One group serves all Object Windows, built at the first call and kept until the program ends.
// BeginDrag fills it and DropDragGroup reads it, so a new drag replaces what the last one left.
QRNObjectGroup& GetDragGroup() {
  static QRNObjectGroup group;
  return group;
}

void OpenFormDialog(ObjectWindowState& state, int row) {
  auto* form = row >= 0 ? static_cast<QRNForm*>(ListViewGetItemData(state.list, row)) : nullptr;
  if (form == nullptr) return;
  // Forms of this type open through their own OpenDialog; the others go through a request that
  // names both type and form.
  if (form->GetFormType() == kFormTypeSCPT) {
    form->OpenDialog(MainOwner(), false, 1);
    return;
  }
  FormDialogRequest request;
  request.m_formType = form->GetFormType();
  request.m_form = form;
  QRNDialog::OpenFormDialog(request, MainOwner(), false);
}

void CreateNewForm(ObjectWindowState& state) {
  if (state.category == kObjectWindowAllCategory) return;
  const uint8_t type = CategoryFormType(state);
  if (type == 0) return;
  if (type == kFormTypeSCOL) {
    MessageBoxA(state.window,
                "You cannot create static collections this way. Static collections are only created by grouping "
                "references in the Render window.",
                "Invalid Action", MB_OK);
    return;
  }
  // Only the type is filled in; with no form named, this differs from the request in
  // OpenFormDialog, which edits an existing one.
  FormDialogRequest request;
  request.m_formType = type;
  QRNDialog::OpenFormDialog(request, MainOwner(), false);
}

// Takes the text typed into a row's label and either renames the form or makes a copy under the
// new ID. The result is true only when SetEditorID accepted a rename. The copy path returns false
// even on success, because the edited row still belongs to the old form, which keeps its ID.
bool RenameForm(ObjectWindowState& state, const NMLVDISPINFOA* info) {
  // The list view sends a null text when the user cancels the edit, so that case ends here without
  // a question.
  if (info == nullptr || info->item.iItem == -1 || info->item.pszText == nullptr) return false;
  auto* form = static_cast<QRNForm*>(ListViewGetItemData(state.list, info->item.iItem));
  if (form == nullptr) return false;
  const char* text = info->item.pszText;
  char message[600];
  // An empty text is not looked up and goes straight on to the question below.
  if (text[0] != '\0') {
    if (QRNForm* other = QRNForm::LookupByEditorID(text)) {
      std::snprintf(message, sizeof(message), "Form ID '%s' is not unique. Previous object is type '%s'.", text,
                    other->GetSignatureText());
      MessageBoxA(state.window, message, "Form Rename Error", MB_ICONWARNING);
      return false;
    }
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (MessageBoxA(state.window, "Create a new object?\nNo will rename this object.", "Create New Object?",
                  MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (handler == nullptr) return false;
    // Two forms are made: created is the one that stays, working is a temporary step between it
    // and the original. The data goes from form to working to created.
    QRNForm* created = handler->CreateFormByType(form->GetFormType());
    QRNForm* working = handler->CreateFormByType(form->GetFormType());
    // Either of the two may have failed alone. Deleting a null pointer does nothing, so both can
    // be deleted without asking which one exists.
    if (created == nullptr || working == nullptr) {
      delete created;
      delete working;
      return false;
    }
    working->MakeTemporary();
    // Localized texts of the copies get string IDs of their own later.
    const bool keptTags = IsKeepingTagsOnCopy();
    SetKeepTagsOnCopy(false);
    working->CopyForm(form);
    working->SetEditorID(text);
    working->SetAltered(true);
    created->CopyForm(working);
    SetKeepTagsOnCopy(keptTags);
    delete working;
    // The copied name is registered once the working copy is gone.
    created->SetEditorID(text);
    created->SetAltered(true);
    handler->AddForm(created);
    return false;
  }
  // The check-out comes before the usage question, so the user is not asked to confirm a rename
  // that cannot be made.
  if (!form->TryCheckOut()) {
    MessageBoxA(state.window, "Failed to check out form.", "Form Rename Error", MB_ICONWARNING);
    return false;
  }
  const QRNFormList* users = form->GetUsers();
  std::snprintf(message, sizeof(message), "Are you sure? This object is currently in use by %i objects and %i references.",
                users != nullptr ? static_cast<int>(users->GetSize()) : 0,
                static_cast<int>(form->GetPlacedReferenceCount()));
  if (MessageBoxA(state.window, message, "Confirm Rename", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  return form->SetEditorID(text);
}

void SetSoundPriority(ObjectWindowState& state, uint8_t priority) {
  for (QRNForm* form : SelectedForms(state)) {
    auto* descriptor = dynamic_cast<VLTSoundDescriptorForm*>(form);
    // The tests run from left to right, so a descriptor without a definition is never checked out.
    // A form that fails one is passed over and the others still get the priority.
    if (descriptor == nullptr || descriptor->GetDefinition() == nullptr || !descriptor->TryCheckOut()) continue;
    descriptor->SetPriority(&priority);
    descriptor->SetAltered(true);
  }
}

void DeleteSelectedForms(ObjectWindowState& state) {
  const int first = FirstSelectedRow(state.list);
  if (first < 0) return;
  // The selected forms are taken first: the questions and the deletions may
  // refill or replace the list while they run.
  int last = first;
  std::vector<QRNForm*> forms;
  // Walks the selection by hand instead of using SelectedForms, because the last selected row is
  // needed for the redraw. With rows 2, 5 and 9 selected, first is 2 and last ends as 9. The test
  // next <= row catches the -1 at the end and also any answer that does not move forward.
  for (int row = first;;) {
    last = row;
    if (auto* form = static_cast<QRNForm*>(ListViewGetItemData(state.list, row))) forms.push_back(form);
    const int next = NextSelectedRow(state.list, row);
    if (next <= row) break;
    row = next;
  }
  bool deletedAny = false;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (QRNForm* form : forms) {
    char message[400];
    std::snprintf(message, sizeof(message), "Delete object '%s'?", form->GetFormEditorID());
    // Each form gets its own question, and No skips just that form.
    if (MessageBoxA(MainOwner(), message, "Are you sure?", MB_YESNO) != IDYES) continue;
    if (!form->CanDelete()) continue;
    form->SetDeleted(true);
    // References placed from a bound object go along with it, so that none is left standing on a
    // deleted base.
    if (form->IsBoundObject() && handler != nullptr) handler->DeleteReferencesOfBase(form, false);
    deletedAny = true;
  }
  // The message boxes dispatch messages while they are open, so the list window may have been
  // destroyed by now; IsWindow guards the redraw that follows.
  if (!deletedAny || !IsWindow(state.list)) return;
  // The range covers every row from the first to the last selected one, including unselected rows
  // between them.
  SendMessageA(state.list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last);
  UpdateWindow(state.window);
  // The deleted bases' references have left the cells the render window shows.
  if (VLTRenderWindow* render = VLTRenderWindow::Get()) render->UpdateSceneGraph();
}

void DuplicateSelectedForm(ObjectWindowState& state) {
  QRNForm* form = FirstSelectedForm(state);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (form == nullptr || handler == nullptr) return;
  // The map is filled during the duplication and read again by FinishDuplicates, so it has to
  // outlive both calls. The copy is added to the data handler before that last step. Of several
  // selected forms only the first is duplicated.
  QRNDuplicateMap map(37);
  QRNForm* copy = form->CreateDuplicate(true, &map);
  if (copy == nullptr) return;
  handler->AddForm(copy);
  copy->SetAltered(true);
  QRNForm::FinishDuplicates(&map);
}

bool ConfirmFaceExport() {
  return MessageBoxA(MainOwner(), "Export face gen data for all selected NPCs?", "Confirm", MB_YESNO) == IDYES;
}

// Every path returns true, so the loop in ExportSelectedFaces runs through the whole selection.
// Null and forms of other types count as done, and an NPC with kFlagPresetFace has its name shown
// but gets no files.
bool ExportFaceGenDataForNPC(QRNForm* form) {
  auto* npc = form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<QRNNPC*>(form) : nullptr;
  if (npc == nullptr) return true;
  SetStatusBarText(2, npc->GetFormEditorID());
  if ((npc->GetActorBaseFlags() & QRNActorBase::kFlagPresetFace) != 0) return true;
  npc->ExportFaceGenData(true, true);
  NiColor color;
  npc->ComputeBodyTint(color, true);
  return true;
}

void FinishFaceExport() {
  // Overwrites the NPC name that ExportFaceGenDataForNPC last put in the same status bar field.
  SetStatusBarText(2, "完成.");
  MessageBoxA(MainOwner(), "完成.", "完成.", MB_OK);
}

// Ctrl+F4 in the NPC category: every selected NPC's face files, in list order.
void ExportSelectedFaces(ObjectWindowState& state) {
  // The category is tested first, so the question does not appear when Ctrl+F4 is pressed in
  // another category.
  if (CategoryFormType(state) != kFormTypeNPC_ || !ConfirmFaceExport()) return;
  for (QRNForm* form : SelectedForms(state)) {
    if (!ExportFaceGenDataForNPC(form)) break;
  }
  FinishFaceExport();
}

void HandleKeyDown(ObjectWindowState& state, const NMLVKEYDOWN* key) {
  switch (key->wVKey) {
    case VK_F4:
      if (CtrlHeld()) ExportSelectedFaces(state);
      return;
    // Virtual key codes of letters equal their capital ASCII letters, so this matches the key with
    // or without Shift.
    case 'T':
      // The data handler reports forms without a texture list itself.
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull(); handler != nullptr && CtrlHeld()) {
        for (QRNForm* form : SelectedForms(state)) handler->UpdateModelTextureList(form);
      }
      return;
    case VK_RETURN:
      OpenFormDialog(state, FirstSelectedRow(state.list));
      return;
    case VK_INSERT:
      CreateNewForm(state);
      return;
    case VK_DELETE:
      DeleteSelectedForms(state);
      return;
    case VK_F1:
      // F1 is passed on as a menu command to this same window, and only when a row is selected.
      if (FirstSelectedRow(state.list) >= 0) SendMessageA(state.window, WM_COMMAND, 40237, 0);
      return;
    case VK_F3:
      OpenSearchReplaceDialog(MainOwner(), FirstSelectedForm(state));
      return;
    case VK_F2: {
      const int row = FirstSelectedRow(state.list);
      // Starts editing the label in place; the text typed there is what RenameForm later receives.
      if (row >= 0) SendMessageA(state.list, LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
      return;
    }
    case VK_F5:
      // Ctrl+F5 writes the list to a text file, while F5 alone resets and rebuilds all Object
      // Windows, not just this one.
      if (CtrlHeld()) {
        ExportListViewToTextFile(state.list);
      } else {
        ResetObjectWindows();
        RebuildObjectWindows();
      }
      return;
    default:
      return;
  }
}

// The Object Window category of the collision layers.
constexpr uint32_t kCollisionLayerCategory = 99;

// Loads a fresh copy of the menu each time, appends the items that suit the selection, shows it
// and destroys it. Nothing appended can therefore pile up from one call to the next.
void ShowContextMenu(ObjectWindowState& state) {
  HMENU resource = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kObjectWindowPopupMenu));
  if (resource == nullptr) return;
  // A loaded menu resource is a menu bar; its first submenu is the popup that can be tracked. It
  // belongs to resource and is destroyed with it.
  HMENU menu = GetSubMenu(resource, 0);
  // Offered only where the command works: the object navmesh waits for the navmesh edit module.
  if (QRNForm* form = FirstSelectedForm(state)) {
    // The first selected form alone decides which items appear, although several of the commands
    // then act on the whole selection and do their own type checks.
    const uint8_t type = form->GetFormType();
    if (form->IsBoundObject()) {
      AppendMenuA(menu, MF_STRING, kPreviewCommand, "预览");
      AppendMenuA(menu, MF_STRING, kFitBoundsCommand, "自动调整边框");
    }
    if (IsOneOf(type, {kFormTypeACTI, kFormTypeTACT, kFormTypeSTAT, kFormTypeSCOL, kFormTypeMSTT, kFormTypeTREE})) {
      AppendMenuA(menu, MF_STRING, 40240, "切换地图");
    }
    if (type == kFormTypeLCRT) {
      AppendSeparator(menu);
      AppendMenuA(menu, MF_STRING, kShowLocationRefTypeUsersCommand, "显示基础对象");
    }
    if (type == kFormTypeSNDR) {
      AppendSeparator(menu);
      HMENU priorities = CreatePopupMenu();
      for (uint32_t i = 0; i < std::size(kSoundPriorities); ++i) {
        // The command id carries the index: entry 3, "Low", becomes 40829, and HandleCommand
        // subtracts the base again to find 192.
        AppendMenuA(priorities, MF_STRING, kFirstSoundPriorityCommand + i, kSoundPriorityNames[i]);
      }
      // With MF_POPUP the id argument is the submenu's handle. From here on the submenu belongs to
      // menu, so the one DestroyMenu below frees it too.
      AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(priorities), "Set Sound Priority");
    }
  }
  AppendSeparator(menu);
  AppendMenuA(menu, MF_STRING, 291, "创建新的物件窗口");
  const bool collisionLayers = state.category == kCollisionLayerCategory;
  if (collisionLayers) AddCollisionLayerMenuItems(menu, FirstSelectedForm(state));
  POINT cursor = {};
  GetCursorPos(&cursor);
  // The chosen command arrives after the menu has closed; it acts on the list.
  state.popupOnList = true;
  QRNDialog::TrackSelectedFormPopupMenu(menu, cursor, state.window, state.list);
  // Has to mirror the add call above and run while the menu still exists, so before DestroyMenu;
  // the flag is kept in a local so that both calls agree.
  if (collisionLayers) RemoveCollisionLayerMenuItems(menu);
  // The appended items go with the loaded copy of the menu.
  DestroyMenu(resource);
}

// Answers true when the command was handled here and false to leave it to the caller.
bool HandleCommand(ObjectWindowState& state, uint32_t command) {
  // The mark is read and cleared for every command, whatever it is. Only the first command after
  // the popup can see it as true, so one left over from a dismissed menu lasts no longer than the
  // next command.
  const bool fromPopup = state.popupOnList;
  state.popupOnList = false;
  switch (command) {
    case IDCANCEL:
      DestroyWindow(state.window);
      return true;
    case 248:
      DuplicateSelectedForm(state);
      return true;
    case 249:
      CreateNewForm(state);
      return true;
    case 250:
      OpenFormDialog(state, FirstSelectedRow(state.list));
      return true;
    case 251:
      DeleteSelectedForms(state);
      return true;
    case kSearchCollisionLayerCommand:
      CollisionLayerSearchWindow::Open(QRNDialog::GetMainWindow());
      return true;
    case 291:
      // The widths are saved before a new window is created. Without the popup's mark the command
      // saves them and creates nothing.
      SaveFirstObjectWindowColumnWidths();
      if (fromPopup) CreateObjectWindowFrom(state);
      return true;
    case kPreviewCommand:
      // The first selected bound object in the preview window.
      for (QRNForm* form : SelectedForms(state)) {
        if (!form->IsBoundObject()) continue;
        // The preview shows one object at a time, so the loop stops after the first form that
        // qualifies.
        VLTPreviewWindow::ShowObject(VLTPreviewWindow::Open(MainOwner(), MainWindow::GetDialogInstance()), form);
        break;
      }
      return true;
    case kFitBoundsCommand:
      for (QRNForm* form : SelectedForms(state)) {
        if (auto* bound = form->IsBoundObject() ? dynamic_cast<QRNBoundObject*>(form) : nullptr) bound->RecalculateBounds();
      }
      RedrawObjectWindows();
      return true;
    case kShowLocationRefTypeUsersCommand:
      // The list is offered while the render window exists.
      if (VLTRenderWindow::Get() != nullptr) {
        if (auto* type = dynamic_cast<VLTLocationRefType*>(FirstSelectedForm(state))) ShowLocationRefTypeUsers(type, MainOwner());
      }
      return true;
    case kFirstSoundPriorityCommand:
    case kFirstSoundPriorityCommand + 1:
    case kFirstSoundPriorityCommand + 2:
    case kFirstSoundPriorityCommand + 3:
    case kFirstSoundPriorityCommand + 4:
      // The five case labels above keep the index between 0 and 4, within the table.
      SetSoundPriority(state, kSoundPriorities[command - kFirstSoundPriorityCommand]);
      return true;
    case 40240:
      for (QRNForm* form : SelectedForms(state)) {
        // Each form is switched from its own state, so a mixed selection swaps its values and does
        // not become uniform. The test for another user's check-out comes before the attempt to
        // check out.
        if (form->IsNotCheckedOutByOther() && form->TryCheckOut()) form->SetShownOnLocalMap(!form->IsShownOnLocalMap());
      }
      return true;
    default:
      break;
  }
  // Commands shared by all form lists are tried last, so an id handled in the switch above takes
  // precedence.
  if (QRNDialog::IsFormListMenuCommand(command)) {
    QRNDialog::HandleFormListMenuCommandForSelection(state.list, command);
    return true;
  }
  return false;
}

void BeginDrag(ObjectWindowState& state) {
  QRNObjectGroup& group = GetDragGroup();
  // Forms left from an earlier drag are dropped first; otherwise they would be handed over
  // together with the new ones.
  group.Clear(false);
  for (QRNForm* form : SelectedForms(state)) group.AddObject(form, false);
  SetSplitterBarsEnabled(false);
  // The drag starts with the refused cursor, and TrackDrag changes it once the mouse is over a
  // window that accepts the type.
  SetCursor(LoadEditorCursor(kDragRefusedCursor));
  // With the capture set, mouse moves and the button release reach this window even when the
  // pointer is over another one.
  SetCapture(state.window);
  state.dragging = true;
}

void TrackDrag(ObjectWindowState& state, POINT screenPoint) {
  ShowDragCursor(CategoryFormType(state), screenPoint);
}

void Drop(ObjectWindowState& state, POINT screenPoint) {
  // The group is handed over while the drag state still stands; EndDrag then runs whether or not
  // the drop was accepted.
  DropDragGroup(screenPoint);
  EndDrag(state);
}

// Builds an editor ID from a file's name without folders and extension, keeping letters, digits,
// '%', '&' and '_'. "Clutter\Big Rock-01.nif" becomes "BigRock01". The result is always terminated
// unless size is 0, and it is empty for a null path or a name with no usable character.
void MakeEditorIDFromPath(const char* relativePath, char* out, uint32_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (relativePath == nullptr) return;
  const char* name = relativePath;
  for (const char* c = relativePath; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  // Only the last dot starts the extension. An earlier one is dropped by the filter below, so
  // "a.b.nif" gives "ab"; a name without a dot is used whole.
  const char* dot = std::strrchr(name, '.');
  const char* end = dot != nullptr ? dot : name + std::strlen(name);
  uint32_t length = 0;
  // One byte is held back for the terminator: a size of 4 takes at most 3 characters.
  for (const char* c = name; c < end && length + 1 < size; ++c) {
    // std::isalnum is undefined for negative values other than EOF, which a plain char above 127
    // could be, hence the cast.
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (std::isalnum(ch) || ch == '%' || ch == '&' || ch == '_') out[length++] = static_cast<char>(ch);
  }
  out[length] = '\0';
}

// Makes one form of the category's type for each dropped file that lies under the type's data
// folder. DragFinish has to be reached on every path, since it frees the memory behind the drop
// handle.
void DropFiles(ObjectWindowState& state, HDROP drop) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const uint8_t type = CategoryFormType(state);
  if (handler == nullptr || type == 0) {
    DragFinish(drop);
    return;
  }
  // Types not named below are taken to use models, so the meshes folder is the default.
  const char* base = "Data\\Meshes\\";
  if (type == kFormTypeTREE) base = "Data\\Trees\\";
  if (type == kFormTypeLTEX) base = "Data\\Textures\\";
  if (type == kFormTypeSNDR) base = "Data\\Sound\\";
  // The index 0xFFFFFFFF asks DragQueryFile for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    char path[MAX_PATH] = "";
    DragQueryFileA(drop, index, path, sizeof(path));
    // A sound file dropped from the desktop may name its folders with '/': kept with '\\'.
    if (type == kFormTypeSNDR) std::replace(path, path + std::strlen(path), '/', '\\');
    // The base is looked for anywhere in the full path and without regard to case.
    // "D:\Game\Data\Meshes\Clutter\Rock.nif" leaves "Clutter\Rock.nif", from which the ID "Rock"
    // is made. A file outside the folder is skipped and the rest go on.
    const char* found = FindSubstringNoCase(path, base);
    if (found == nullptr) continue;
    const char* relative = found + std::strlen(base);
    char editorID[256];
    MakeEditorIDFromPath(relative, editorID, sizeof(editorID));
    // A taken ID gets a four-digit suffix, counted up until a free one is found: "Rock" becomes
    // "Rock0000", or "Rock0001" if that exists too. Since each new form has its ID set within the
    // loop, files of the same name in one drop are meant to end up with different suffixes.
    if (QRNForm::LookupByEditorID(editorID) != nullptr) {
      char candidate[300];
      for (int suffix = 0; suffix < 10000; ++suffix) {
        std::snprintf(candidate, sizeof(candidate), "%s%04i", editorID, suffix);
        if (QRNForm::LookupByEditorID(candidate) == nullptr) break;
      }
      CopyString(editorID, sizeof(editorID), candidate);
    }
    QRNForm* form = handler->CreateFormByType(type);
    if (form == nullptr) continue;
    form->SetEditorID(editorID);
    // Landscape textures keep their files in a component this editor does
    // not build yet; a sound descriptor plays the file; the rest take a model.
    if (auto* descriptor = type == kFormTypeSNDR ? dynamic_cast<VLTSoundDescriptorForm*>(form) : nullptr) {
      CreateDefaultSoundDefinition(descriptor, relative);
    } else if (type != kFormTypeLTEX) {
      if (auto* object = dynamic_cast<QRNBoundObject*>(form)) object->SetModelPath(relative);
    }
    form->SetAltered(true);
    handler->AddForm(form);
  }
  DragFinish(drop);
  // The list is refilled once after all files, not for each new form.
  RefillObjectWindowList(state);
}

}  // namespace ObjectWindow

void OnObjectListItemChanged(ObjectWindowState& state, const NMLISTVIEW* change) {
  if (change == nullptr || change->iItem < 0) return;
  // The notification also comes for focus changes and for rows losing their selection. Only the
  // step from unselected to selected counts, so a row that stays selected is not handled again.
  if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) return;
  // A landscape texture with a texture becomes the one the landscape edit
  // paints (its window, when open, selects it); a newly selected bound object
  // is shown in the preview window when it is open.
  auto* form = static_cast<QRNForm*>(ListViewGetItemData(state.list, change->iItem));
  if (auto* landTexture = dynamic_cast<QRNLandTexture*>(form)) {
    if (landTexture->GetTextureSet() != nullptr) {
      // The message below carries no texture, so the shared current texture is set before it is
      // sent.
      VLTRenderWindow::GetLandscapeColors().currentLandTexture = landTexture;
      if (HWND landscape = LandscapeEditDialog::GetWindow()) SendMessageA(landscape, kLandscapeEditSelectTexture, 0, 0);
    }
    return;
  }
  HWND preview = QRNDialog::GetPreviewWindow();
  if (preview != nullptr && form != nullptr && form->IsBoundObject()) VLTPreviewWindow::ShowObject(preview, form);
}

namespace ObjectWindow {

// Sets the cursor for the window under the point and returns whether that window takes the type.
// Type 0, as in the All view, is refused without asking any window.
bool ShowDragCursor(uint8_t formType, POINT screenPoint) {
  const bool accepted = formType != 0 && QRNDialog::AcceptsFormDrop(formType, WindowFromPoint(screenPoint));
  SetCursor(LoadEditorCursor(accepted ? kDragAcceptedCursor : kDragRefusedCursor));
  return accepted;
}

// Gives the shared group to the window under the point if that window accepts the type of the
// group's first form.
bool DropDragGroup(POINT screenPoint) {
  QRNObjectGroup& group = GetDragGroup();
  HWND window = WindowFromPoint(screenPoint);
  const bool accepted =
      !group.IsEmpty() && window != nullptr && QRNDialog::AcceptsFormDrop(group.GetFirstFormType(), window);
  if (accepted) {
    // The window under the point was asked, but the message goes to its DropTarget. It must be
    // sent, not posted: the parameter points to a local variable that is valid only until this
    // call returns.
    SendMessageA(DropTarget(window), kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&screenPoint));
  } else {
    // A refused drop empties the group, so its forms cannot turn up in a later one. After an
    // accepted drop it is left as the receiver leaves it.
    group.Clear(false);
  }
  return accepted;
}

}  // namespace ObjectWindow
