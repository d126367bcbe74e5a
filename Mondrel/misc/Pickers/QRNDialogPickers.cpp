// The form and idle pickers, the text input and the editor-ID prompt (see QRNDialogPickers.h).

#include "Mondrel/misc/Pickers/QRNDialogPickers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/misc/CellView/CellUseListView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// The values equal Win32's IDOK and IDCANCEL, so Enter and Esc, which the dialog manager turns
// into WM_COMMAND with those ids, take the same branches as the buttons.
constexpr int kOK = 1;
constexpr int kCancel = 2;
// The id shared by SetTimer, KillTimer and the WM_TIMER test. Setting a timer again under an id
// that is still running restarts it instead of adding a second one.
constexpr UINT_PTR kFilterTimer = 2557;
constexpr uint32_t kPatternSize = 260;

// Milliseconds between the last edit of the filter text and the refill of the form picker's list,
// 333 unless the setting is changed.
SettingT<INISettingCollection> uFormFilterTimerTimeout(uint32_t(333), "uFormFilterTimerTimeout:General");

// The idle picker's process-wide state: the last preview actor and the selected idle.
QRNForm* g_previewActor = nullptr;
// Set from the idle list's selection and click notifications, and reset to null when a picker
// opens and when it is destroyed, so it does not outlive the picker that set it.
QRNForm* g_selectedIdle = nullptr;
// The open idle picker's preview control (owned by its extra list).
QRNPreviewControl* g_idlePreview = nullptr;

constexpr float kPreviewFacing = 3.1415927f;  // the preview actor faces the camera

// The form picker keeps the pointer to its caller's parameters in the working data's first word.
// The idle picker uses the same kind of extra data differently: the preview reference's handle in
// the first word, the candidates in the second. Use this only on a form picker's window. Null
// before initialization.
QRNDialog::FormSelectionParams* FormParams(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<QRNDialog::FormSelectionParams*>(data->m_first) : nullptr;
}

// Null until StoreClientRect has run, which is how a WM_SIZE that arrives during window creation
// is recognized and skipped.
RECT* StoredRect(HWND window) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
  return data != nullptr ? reinterpret_cast<RECT*>(data->m_word) : nullptr;
}

// Keeps a copy of the client rectangle for the resize steps.
void StoreClientRect(HWND window, BaseExtraList* list) {
  // The rectangle is held by the extra data as a plain integer, so FreeStoredRect has to delete it
  // before the extra list is destroyed.
  auto* rect = new RECT{};
  GetClientRect(window, rect);
  list->AddExtra(new DialogExtraDialogData(reinterpret_cast<uintptr_t>(rect)));
}

void FreeStoredRect(HWND window) {
  auto* data = static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
  if (data == nullptr) return;
  // Clearing the word after the delete makes a second call harmless, since StoredRect and this
  // function then find null.
  delete reinterpret_cast<RECT*>(data->m_word);
  data->m_word = 0;
}

// The sort state lives in the list control's user data as a signed number: the magnitude is the
// column plus 1 and the sign is the direction, so 1 is column 0 and -3 is column 2 reversed. Zero
// means no order has been chosen.
int32_t SortKey(HWND list) { return int32_t(GetWindowLongPtrA(list, GWLP_USERDATA)); }

// Rows without a form (the " NEW" row) stay after every form in both orders.
int CALLBACK ComparePickerRows(LPARAM first, LPARAM second, LPARAM key) {
  auto* a = reinterpret_cast<QRNForm*>(first);
  auto* b = reinterpret_cast<QRNForm*>(second);
  // Rows without a form are decided before the key is looked at, so reversing the sign of the key
  // does not move them to the top. Two such rows compare equal, which keeps the ordering
  // consistent.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? 1 : -1);
  return QRNDialog::CompareFormsForSort(a, b, int32_t(key));
}

void SortPickerList(HWND list) {
  // LVM_SORTITEMS hands the comparison each row's lParam, not its index, so the rows' item data
  // has to be the form pointer or null.
  SendMessageA(list, LVM_SORTITEMS, WPARAM(SortKey(list)), reinterpret_cast<LPARAM>(&ComparePickerRows));
}

// A click on column c: key c + 1, or the reverse of the current order when it already sorts by c.
void SortByColumn(HWND list, int column) {
  // The plus 1 is needed because column 0 could not carry a sign. From key 1, a click on column 0
  // gives -1 and another click gives 1 again; a click on column 2 then gives 3, so a newly chosen
  // column starts in its forward order.
  const int32_t key = SortKey(list);
  const int32_t wanted = column + 1;
  SetWindowLongPtrA(list, GWLP_USERDATA, (key == wanted || key == -wanted) ? -key : wanted);
  SortPickerList(list);
}

void AppendNewRow(HWND list, const QRNDialog::FormSelectionParams& params) {
  // The row carries null as its item data, and that null is what the text, sort and result code
  // recognize it by. It needs a known form type, because CreateNewPickedForm has to be told which
  // type to create.
  if (params.m_allowNew != 0 && params.m_formType != 0) ListViewInsertCallbackItem(list, nullptr, false, -1);
}

// The candidates of an open form picker in the list's sort order, kept
// across filter changes: a refill then inserts its rows already in order, so
// the list's sort only checks the order instead of comparing every pair
// again. The list's own sort still runs after each fill and puts right
// whatever changed since the order was taken.
struct SortedCandidates {
  // Compared by address only, together with the count and the key, to tell whether the kept order
  // still applies. It is not used to reach the forms.
  const QXTArray<QRNForm*>* m_source = nullptr;
  uint32_t m_count = 0;
  int32_t m_key = 0;
  std::vector<uint32_t> m_order;  // indices into the candidates
};
// Keyed by the list control's window. An entry is made by the first sorted fill and erased in
// DestroyPicker.
std::unordered_map<HWND, SortedCandidates> g_sortedCandidates;

// Returns the order for the list's present sort key, rebuilding it when the array, its size or the
// key differs from the last call. A change of the filter text alters none of these, so typing
// reuses the order; a column click changes the key, so the next refill sorts anew. The returned
// reference stays valid until the list's entry is erased, even if the map grows.
const std::vector<uint32_t>& CandidatesInOrder(HWND list, const QXTArray<QRNForm*>& candidates) {
  SortedCandidates& sorted = g_sortedCandidates[list];
  const int32_t key = SortKey(list);
  if (sorted.m_source != &candidates || sorted.m_count != candidates.GetSize() || sorted.m_key != key) {
    sorted.m_source = &candidates;
    sorted.m_count = candidates.GetSize();
    sorted.m_key = key;
    sorted.m_order.resize(sorted.m_count);
    // Starting again from 0, 1, 2 and so on, not from the previous order, is what makes equal rows
    // fall back to the candidates' own order in the stable sort.
    for (uint32_t i = 0; i < sorted.m_count; ++i) sorted.m_order[i] = i;
    // The list's comparison, stable as the list's sort is: equal rows keep the candidates' order.
    QRNForm* const* forms = candidates.GetData();
    // Indices are sorted instead of the array itself, so the caller's candidates keep their order.
    // With forms C, A, B and a key that sorts them by name, the result is 1, 2, 0.
    std::stable_sort(sorted.m_order.begin(), sorted.m_order.end(), [forms, key](uint32_t a, uint32_t b) {
      return ComparePickerRows(reinterpret_cast<LPARAM>(forms[a]), reinterpret_cast<LPARAM>(forms[b]), LPARAM(key)) <
             0;
    });
  }
  return sorted.m_order;
}

// Adds the candidates that pass the filter and the pattern, then the row for a new form. It does
// not empty the list first, so a refill has to delete the old rows itself. A null pattern means no
// text filter.
void FillPickerList(HWND list, const QRNDialog::FormSelectionParams& params, const char* pattern) {
  // The kept order is used only when there is something to order and a sort key is set; otherwise
  // the candidates go in as they stand, and a null array counts as empty.
  if (params.m_candidates != nullptr && params.m_candidates->GetSize() != 0 && SortKey(list) != 0) {
    const std::vector<uint32_t>& order = CandidatesInOrder(list, *params.m_candidates);
    QRNDialog::FillFormListViewInOrder(list, params.m_candidates->GetData(), params.m_candidates->GetSize(),
                                       order.data(), params.m_filter, params.m_userData, pattern);
  } else {
    QRNForm* const* array = params.m_candidates != nullptr ? params.m_candidates->GetData() : nullptr;
    const uint32_t count = params.m_candidates != nullptr ? params.m_candidates->GetSize() : 0;
    QRNDialog::FillFormListView(list, array, count, params.m_filter, params.m_userData, pattern);
  }
  AppendNewRow(list, params);
}

void CopyCut(char* target, int size, const char* text) {
  if (target == nullptr || size <= 0) return;
  // The size includes the terminator, so longer text is cut to fit: with size 5, "Armor" becomes
  // "Armo". Null text gives an empty string.
  std::snprintf(target, size_t(size), "%s", text != nullptr ? text : "");
}

// Supplies one cell's text when the list asks for it, as the rows are inserted without stored
// text. The text is copied into the buffer the list provides, and a row with null data gets
// placeholders instead of a form's values.
void GetPickerRowText(NMLVDISPINFOA* info) {
  // The notification can ask for other things than text, such as an image, and then pszText must
  // not be written.
  if ((info->item.mask & LVIF_TEXT) == 0) return;
  auto* form = reinterpret_cast<QRNForm*>(info->item.lParam);
  char text[32] = "";
  switch (info->item.iSubItem) {
    case 0:
      CopyCut(info->item.pszText, info->item.cchTextMax, form != nullptr ? form->GetFormEditorID() : " NEW");
      return;
    case 1:
      CopyCut(info->item.pszText, info->item.cchTextMax, form != nullptr ? form->GetSignatureText() : "-");
      return;
    case 2:
      // Eight hexadecimal digits with leading zeros, so form ID 0x1A2B shows as 00001A2B.
      if (form != nullptr) std::snprintf(text, sizeof(text), "%08X", form->GetFormID());
      CopyCut(info->item.pszText, info->item.cchTextMax, form != nullptr ? text : "-");
      return;
    default:
      return;
  }
}

// The " NEW" row: a new form named through the editor-ID prompt and edited in its own dialog.
QRNForm* CreateNewPickedForm(HWND window, uint8_t formType) {
  char name[260] = "";
  // The name is asked for before anything is created, so cancelling the prompt leaves no form
  // behind. An empty name is accepted here.
  if (!QRNDialog::PromptUniqueEditorID(window, "New form name", name, sizeof(name), true)) return nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* form = handler != nullptr ? handler->CreateFormByType(formType) : nullptr;
  if (form == nullptr) return nullptr;
  // The form is registered and named before its dialog opens, so the dialog works on a form the
  // data handler already has. It is returned whatever the user does in that dialog.
  handler->AddForm(form);
  form->SetAltered(true);
  form->SetEditorID(name);
  QRNDialog::OpenFormDialog(form, window, true, 1);
  return form;
}

// Turns the selected rows into the value the dialog ends with. Without a results array this is the
// first selected row's form; with one, every selected form is appended and the value is the
// array's size. Zero, from no selection or a cancelled name prompt, looks the same to the caller
// as Cancel.
INT_PTR FinishFormPicker(HWND window) {
  HWND list = GetDlgItem(window, QRNDialog::kFormPickerList);
  QRNDialog::FormSelectionParams* params = FormParams(window);
  if (params == nullptr) return 0;
  INT_PTR result = 0;
  // Starting at -1 finds the first selected row, and passing the last row found continues after
  // it; the message returns -1 when none is left.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    auto* form = static_cast<QRNForm*>(ListViewGetItemData(list, row));
    if (form == nullptr) form = CreateNewPickedForm(window, params->m_formType);
    if (params->m_results == nullptr) {
      if (form != nullptr) result = reinterpret_cast<INT_PTR>(form);
      break;
    }
    if (form != nullptr) params->m_results->Add(form);
  }
  if (params->m_results != nullptr) result = INT_PTR(params->m_results->GetSize());
  return result;
}

bool InitFormPicker(HWND window, QRNDialog::FormSelectionParams* params) {
  // An existing extra list means the window has already been set up.
  if (params == nullptr || QRNDialog::GetExtraList(window) != nullptr) return false;
  QRNDialog::AddOpenFormDialog(window);
  HWND list = GetDlgItem(window, QRNDialog::kFormPickerList);
  ListViewInsertColumn(list, 0, "Form", 200, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "类型", 50, LVCFMT_LEFT);
  ListViewInsertColumn(list, 2, "ID", 50, LVCFMT_LEFT);
  // Key 1, column 0 forward, has to be set before the fill, because FillPickerList uses the kept
  // order only for a nonzero key.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  FillPickerList(list, *params, nullptr);
  SortPickerList(list);
  if (params->m_current != nullptr) ListViewSelectItemByData(list, params->m_current, false);
  BaseExtraList* extra = QRNDialog::CreateExtraList(window);
  if (extra == nullptr) return false;
  // Only the pointer is kept. The parameters live on the stack of the function that opened the
  // dialog, which is valid because DialogBoxParam does not return until the dialog has ended.
  extra->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(params)));
  StoreClientRect(window, extra);
  ShowWindow(window, SW_SHOW);
  return true;
}

void RefilterFormPicker(HWND window) {
  // Win32 timers repeat until killed, so this makes the refill happen once for each pause in
  // typing.
  KillTimer(window, kFilterTimer);
  QRNDialog::FormSelectionParams* params = FormParams(window);
  if (params == nullptr) return;
  HWND list = GetDlgItem(window, QRNDialog::kFormPickerList);
  char pattern[kPatternSize];
  const char* filter = QRNDialog::GetWildcardFilterText(window, QRNDialog::kPickerFilterEdit, pattern, sizeof(pattern));
  // The fill only adds rows, so the old ones, the row for a new form included, have to go first.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillPickerList(list, *params, filter);
  SortPickerList(list);
}

// Shifts a child by dx, dy and grows it by dw, dh. A child the dialog does not have is skipped.
void MoveChild(HWND window, int id, int dx, int dy, int dw, int dh) {
  HWND child = GetDlgItem(window, id);
  if (child == nullptr) return;
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT corner{rect.left, rect.top};
  // GetWindowRect answers in screen coordinates while MoveWindow expects the parent's client
  // coordinates, so the corner is converted. The width and height need no conversion.
  ScreenToClient(window, &corner);
  MoveWindow(child, corner.x + dx, corner.y + dy, rect.right - rect.left + dw, rect.bottom - rect.top + dh, TRUE);
}

// The change of the client size since the stored rectangle, which is then updated.
bool TakeResize(HWND window, int* dx, int* dy) {
  RECT* stored = StoredRect(window);
  if (stored == nullptr) return false;
  RECT now{};
  GetClientRect(window, &now);
  *dx = (now.right - now.left) - (stored->right - stored->left);
  *dy = (now.bottom - now.top) - (stored->bottom - stored->top);
  *stored = now;
  return true;
}

void DestroyPicker(HWND window) {
  // The order matters here: the timer stops first so no refill follows, and the stored rectangle
  // is freed while the extra list that leads to it still exists.
  KillTimer(window, kFilterTimer);
  // Windows can give a later list the same handle, so an entry left behind could be taken for that
  // list's order. The lookup still works because a parent receives WM_DESTROY before its children
  // are destroyed. For the idle picker, which keeps no entry, the erase does nothing.
  g_sortedCandidates.erase(GetDlgItem(window, QRNDialog::kFormPickerList));
  QRNDialog::RemoveOpenFormDialog(window);
  FreeStoredRect(window);
  QRNDialog::DestroyExtraList(window);
}

// ---- Idle picker ----

QXTArray<QRNForm*>* IdleCandidates(HWND window) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<QXTArray<QRNForm*>*>(data->m_second) : nullptr;
}

// The candidates, those the idles' filter accepts for the actor when one is given.
void FillIdleList(HWND window, QRNForm* actor) {
  HWND list = GetDlgItem(window, QRNDialog::kIdlePickerList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QXTArray<QRNForm*>* candidates = IdleCandidates(window);
  if (candidates != nullptr) {
    QRNDialog::FillFormListView(list, candidates->GetData(), candidates->GetSize(),
                                actor != nullptr ? &IdleTreeManager::FilterForActor : nullptr, actor, nullptr);
  }
  SortPickerList(list);
}

DialogExtraWorkingData* IdleWorkingData(HWND window) { return QRNDialog::FindOrAddWorkingData(window); }

// The preview reference behind the handle in the working data's first word (null when gone).
QRNObjectREFR* PreviewReference(DialogExtraWorkingData* data) {
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return nullptr;
  return reference.Get();
}

// Destroying the handle frees the reference; the word is cleared.
void DestroyPreviewReference(DialogExtraWorkingData* data) {
  // Zero in the first word means that no preview reference exists, so repeated calls do nothing.
  if (data == nullptr || data->m_first == 0) return;
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandleAndClear(handle);
  data->m_first = 0;
}

// Takes the shown actor out of the preview's scene.
void ClearPreviewActor() {
  if (g_idlePreview == nullptr) return;
  // The model is detached from the scene before the control forgets it. Callers do this before
  // destroying the reference the model was loaded for.
  if (NiAVObject* shown = g_idlePreview->GetPreviewObject()) g_idlePreview->DetachObject(shown);
  g_idlePreview->SetPreviewObject(nullptr, true);
}

// Puts a temporary reference to actor, facing the camera, into the preview.
void ShowPreviewActor(DialogExtraWorkingData* data, QRNForm* actor) {
  // Choosing the actor already shown only redraws the preview and keeps its reference and model.
  QRNObjectREFR* current = PreviewReference(data);
  if (current != nullptr && current->GetBaseObject() == actor) {
    g_idlePreview->Update(0.0f, false);
    return;
  }
  // The old model leaves the scene first and its reference is destroyed second, so the preview
  // does not go on showing a model whose reference has gone.
  ClearPreviewActor();
  DestroyPreviewReference(data);
  auto* reference = new QRNObjectREFR();
  reference->MakeTemporary();
  QRNPoint3 angle = reference->GetAngle();
  angle.z = kPreviewFacing;
  reference->SetAngle(angle);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // The handle is recorded before the model loads, so the reference is found and destroyed later
  // even when loading gives no model.
  data->m_first = handle.GetValue();
  reference->SetBaseObject(actor);
  reference->Set3D(nullptr, false);
  // The previous actor's models and textures go before the new one loads.
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) loader->ReleaseUnusedModels(false);
  QXFaceGenManager::Update();
  if (QRN* world = QRN::GetSingletonOrNull()) world->ReleaseUnusedTextures(false);
  NiAVObject* model = reference->Load3D();
  // Without a usable model the preview stays empty, as the previous actor has already been taken
  // out; the final Update then draws that empty state.
  if (model != nullptr && model->IsNode() != nullptr) {
    model->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
    g_idlePreview->SetPreviewObject(model, true, reference);
  }
  g_idlePreview->Update(0.0f, false);
}

// The actor combo's choice: remembered for the next picker and shown in the
// preview; without an actor the preview reference goes.
void ProcessIdleActorChoice(HWND window) {
  auto* actor = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, QRNDialog::kIdlePickerActorCombo)));
  DialogExtraWorkingData* data = IdleWorkingData(window);
  // A chosen actor is remembered even if there is no preview control. Choosing none leaves the
  // remembered actor as it was, and the list is refilled in both cases, filtered or not.
  if (actor != nullptr) {
    g_previewActor = actor;
    if (g_idlePreview != nullptr && data != nullptr) ShowPreviewActor(data, actor);
  } else {
    ClearPreviewActor();
    DestroyPreviewReference(data);
  }
  FillIdleList(window, actor);
}

// Builds the list, the extra data, the preview and the actor combo in that order, since each step
// uses what came before. Ends by running the combo's handler once, which loads the remembered
// actor and refills the list for it.
bool InitIdlePicker(HWND window, QRNDialog::IdleSelectionParams* params) {
  g_selectedIdle = nullptr;
  if (QRNDialog::GetExtraList(window) != nullptr) return false;
  QRNDialog::AddOpenFormDialog(window);
  HWND list = GetDlgItem(window, QRNDialog::kIdlePickerList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  ListViewInsertColumn(list, 0, "Form", 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 300, LVCFMT_LEFT);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  BaseExtraList* extra = QRNDialog::CreateExtraList(window);
  if (extra == nullptr) return false;
  // An empty array is treated like a missing one, so the later tests need to look at one pointer
  // only. A nonnull result also implies that params is not null, which the uses of m_initial below
  // rely on.
  QXTArray<QRNForm*>* candidates =
      params != nullptr && params->m_candidates != nullptr && params->m_candidates->GetSize() != 0
          ? params->m_candidates
          : nullptr;
  // The first word starts at 0, meaning no preview reference yet; ShowPreviewActor puts the handle
  // there.
  extra->AddExtra(new DialogExtraWorkingData(0, reinterpret_cast<uintptr_t>(candidates)));
  StoreClientRect(window, extra);
  const uint32_t record[3] = {uint32_t(QRNDialog::kIdlePickerPreview), QRNDialog::CurrentPreviewSizeWord(),
                              QRNDialog::CurrentPreviewSizeWord()};
  g_idlePreview = QRNDialog::AddPreviewControl(window, record);
  if (g_idlePreview == nullptr) {
    // The rectangle goes first, as it can be reached only through the extra list. WM_DESTROY may
    // run the same steps again later and then finds nothing to free.
    FreeStoredRect(window);
    QRNDialog::DestroyExtraList(window);
    return false;
  }
  if (candidates != nullptr) {
    FillIdleList(window, nullptr);
    if (params->m_initial != nullptr) ListViewSelectItemByData(list, params->m_initial, false);
  }
  // With the button hidden, a double click on a row is the visible way to confirm a choice.
  ShowWindow(GetDlgItem(window, kOK), SW_HIDE);
  if (QRNDialog::GetExtraData(window, kDialogExtraTimer) == nullptr) QRNDialog::AddTimer(window, 50);
  HWND combo = GetDlgItem(window, QRNDialog::kIdlePickerActorCombo);
  QRNDialog::FillNPCComboBox(combo, true);
  EnableComboBoxFormEditing(combo);
  ComboBoxSelectByData(combo, g_previewActor);
  ShowWindow(window, SW_SHOW);
  // Called directly because selecting a combo entry from code sends no CBN_SELCHANGE.
  ProcessIdleActorChoice(window);
  // The call above emptied and refilled the list, which dropped the earlier selection, so the
  // initial idle is selected again. If the actor's filter left it out, there is no row to select.
  if (candidates != nullptr && params->m_initial != nullptr) ListViewSelectItemByData(list, params->m_initial, false);
  return true;
}

void ResizeIdlePicker(HWND window) {
  int dx = 0;
  int dy = 0;
  if (!TakeResize(window, &dx, &dy)) return;
  // The list and the preview share the added width. A client area 100 wider and 40 higher widens
  // both by 50 and raises both by 40, and the preview also moves right by 50 to stay beside the
  // list.
  const int half = dx / 2;
  MoveChild(window, QRNDialog::kIdlePickerList, 0, 0, half, dy);
  MoveChild(window, QRNDialog::kIdlePickerPreview, half, 0, half, dy);
  MoveChild(window, QRNDialog::kIdlePickerActorCombo, half, 0, half, 0);
  MoveChild(window, 5093, half, 0, 0, 0);
  MoveChild(window, kOK, half, dy, 0, 0);
}

QRNForm* SelectedIdle(HWND window) {
  return static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, QRNDialog::kIdlePickerList)));
}

// ---- Start-up hooks ----

// The component pages' form selection: every form of the asked types.
QRNForm* SelectComponentFormWithPicker(HWND parent, const uint8_t* formTypes, uint32_t typeCount,
                                       QRNForm* preselected) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  QXTArray<QRNForm*> candidates;
  for (uint32_t i = 0; i < typeCount; ++i) {
    handler->ForEachFormOfType(formTypes[i], [&candidates](QRNForm* form) -> uint32_t {
      if (form != nullptr) candidates.Add(form);
      return 1;
    });
  }
  return QRNDialog::ShowFormSelectionDialog(parent, preselected, &candidates, nullptr, nullptr, false);
}

}  // namespace

namespace QRNDialog {

INT_PTR CALLBACK FormSelectionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitFormPicker(window, reinterpret_cast<FormSelectionParams*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPickerFilterEdit && HIWORD(wParam) == EN_CHANGE) {
        // Each further edit restarts the wait. With 333 ms, edits at 0 and 200 ms lead to one
        // refill at about 533 ms instead of two.
        SetTimer(window, kFilterTimer, UINT(uFormFilterTimerTimeout.GetUnsigned()), nullptr);
        return TRUE;
      }
      if (LOWORD(wParam) == kOK) {
        EndDialog(window, FinishFormPicker(window));
        return TRUE;
      }
      if (LOWORD(wParam) == kCancel) {
        EndDialog(window, 0);
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wParam == kFilterTimer) {
        RefilterFormPicker(window);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kFormPickerList)) return FALSE;
      if (header->code == LVN_GETDISPINFOA) {
        GetPickerRowText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return TRUE;
      }
      if (header->code == LVN_COLUMNCLICK) {
        SortByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        // Goes through the OK branch, so a double click and the button share FinishFormPicker.
        SendMessageA(window, WM_COMMAND, kOK, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_SIZE: {
      int dx = 0;
      int dy = 0;
      // Nothing to compare with until InitFormPicker has stored a rectangle.
      if (!TakeResize(window, &dx, &dy)) return FALSE;
      // The list takes the whole change while the button moves down with the edge and right by
      // half the change, which keeps it centered.
      MoveChild(window, kFormPickerList, 0, 0, dx, dy);
      MoveChild(window, kOK, dx / 2, dy, 0, 0);
      return TRUE;
    }
    case WM_DESTROY:
      DestroyPicker(window);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

// The picker's own messages; true when consumed. The item-change and timer
// messages are handled but left unconsumed for the preview half.
bool HandleIdlePickerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitIdlePicker(window, reinterpret_cast<IdleSelectionParams*>(lParam));
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == kIdlePickerActorCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        ProcessIdleActorChoice(window);
        return true;
      }
      if (LOWORD(wParam) == kOK) {
        EndDialog(window, reinterpret_cast<INT_PTR>(SelectedIdle(window)));
        return true;
      }
      if (LOWORD(wParam) == kCancel) {
        EndDialog(window, 0);
        return true;
      }
      return false;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kIdlePickerList)) return false;
      if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        // A row without a form keeps whatever text the list had set.
        if (auto* form = reinterpret_cast<QRNForm*>(info->item.lParam)) form->GetListViewItemText(info);
        return true;
      }
      if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The notification arrives for the row losing the selection too; testing the new state for
        // LVIS_SELECTED leaves that one out.
        if ((change->uNewState & LVIS_SELECTED) != 0) g_selectedIdle = reinterpret_cast<QRNForm*>(change->lParam);
        return false;
      }
      // A click can change the selection or clear it by landing beside the rows, so the present
      // selection is read again, and may be null.
      if (header->code == NM_CLICK) {
        g_selectedIdle = SelectedIdle(window);
        return false;
      }
      if (header->code == LVN_COLUMNCLICK) {
        SortByColumn(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return true;
      }
      if (header->code == NM_DBLCLK) {
        EndDialog(window, reinterpret_cast<INT_PTR>(SelectedIdle(window)));
        return true;
      }
      return false;
    }
    case WM_TIMER:
      // Records the tick before the preview half receives the same message. Ids that belong to no
      // timer of this window are passed over.
      if (DialogExtraTimer* timer = FindTimer(window, wParam)) timer->m_lastTick = GetTickCount();
      return false;
    case WM_SIZE:
      ResizeIdlePicker(window);
      return true;
    case WM_DESTROY:
      g_selectedIdle = nullptr;
      // Everything that needs the preview control or the working data comes before DestroyPicker,
      // because both belong to the extra list it destroys. The pointer to the control is cleared
      // straight after, so later calls find null.
      if (g_idlePreview != nullptr) g_idlePreview->StopAnimation();
      // The preview reference is the picker's own: it goes with the window.
      ClearPreviewActor();
      DestroyPreviewReference(
          static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData)));
      DestroyPicker(window);
      g_idlePreview = nullptr;
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK IdleSelectionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The picker's half goes first; what it returns false for, on purpose in the case of timers and
  // selection changes, continues to the preview half.
  if (HandleIdlePickerMessage(window, message, wParam, lParam)) return TRUE;
  // The preview half finds the picker's preview on item 2175 and uses it.
  INT_PTR result = 0;
  // A consumed message must not end as 0, since FALSE would make the dialog manager process it as
  // well.
  if (QRNDialog::IdlePreviewDlgProc(window, message, wParam, lParam, nullptr, &result)) return result != 0 ? result : TRUE;
  return FALSE;
}

INT_PTR CALLBACK TextInputDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* params = reinterpret_cast<TextInputParams*>(lParam);
      // Later messages do not carry the parameters, so the pointer is kept in the window's user
      // data for the WM_COMMAND branch.
      SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
      if (params == nullptr) return TRUE;
      HWND edit = GetDlgItem(window, kTextInputEdit);
      // One less than the buffer size leaves room for the terminator: 260 bytes allow 259
      // characters.
      if (params->m_size != 0) SendMessageA(edit, EM_LIMITTEXT, WPARAM(params->m_size - 1), 0);
      if (params->m_title != nullptr) SetWindowTextA(window, params->m_title);
      // The buffer serves as input and output: its present text is offered, fully selected, for
      // editing. It has to hold a terminated string before the dialog opens.
      if (params->m_buffer != nullptr) SetWindowTextA(edit, params->m_buffer);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      SendMessageA(edit, EM_SCROLLCARET, 0, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* params = reinterpret_cast<TextInputParams*>(GetWindowLongPtrA(window, GWLP_USERDATA));
      if (LOWORD(wParam) == kOK) {
        INT_PTR result = 0;
        if (params != nullptr && params->m_buffer != nullptr) {
          // A size of 0 is taken as 512 bytes, so a caller leaving m_size at 0 has to supply a
          // buffer at least that large.
          const int size = int(params->m_size != 0 ? params->m_size : 512);
          GetDlgItemTextA(window, kTextInputEdit, params->m_buffer, size);
          // Empty text that is not allowed ends the dialog with 0, the same as Cancel; the dialog
          // does not stay open to ask again.
          result = (params->m_buffer[0] != '\0' || params->m_allowEmpty != 0) ? 1 : 0;
        }
        EndDialog(window, result);
        return TRUE;
      }
      if (LOWORD(wParam) == kCancel) {
        EndDialog(window, 0);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK TextEntryDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return TextInputDlgProc(window, message, wParam, lParam);
}

// Asks until the name is free or the user cancels. The rejected name stays in the buffer and is
// therefore shown again for correction. True means the buffer holds a name no form was found under
// at that moment; on false its content should not be used.
bool PromptUniqueEditorID(HWND owner, const char* title, char* buffer, uint32_t size, bool allowEmpty) {
  if (buffer == nullptr || size == 0) return false;
  for (;;) {
    TextInputParams params;
    params.m_title = title;
    params.m_size = size;
    params.m_buffer = buffer;
    params.m_allowEmpty = allowEmpty ? 1 : 0;
    if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTextInputDialog), owner, &TextInputDlgProc,
                        reinterpret_cast<LPARAM>(&params)) != 1) {
      return false;
    }
    if (QRNForm::LookupByEditorID(buffer) == nullptr) return true;
    char text[512];
    std::snprintf(text, sizeof(text), "Editor ID '%s' is already in use.", buffer);
    MessageBoxA(nullptr, text, "Invalid Form ID", MB_OK);
  }
}

char* GetWildcardFilterText(HWND window, int item, char* buffer, uint32_t size) {
  // Three bytes are taken by the two asterisks and the terminator, so a smaller buffer could not
  // hold a single character of text.
  if (buffer == nullptr || size <= 3) return nullptr;
  buffer[0] = '\0';
  char text[kPatternSize * 4] = "";
  GetDlgItemTextA(window, item, text, int(sizeof(text)));
  const size_t length = std::strlen(text);
  // Text that does not fit gives no filter at all, not a shortened one. With size 260 the limit is
  // 257 characters: 257 plus two asterisks plus the terminator fill the buffer exactly. "iron"
  // becomes "*iron*", which matches it anywhere in a text.
  if (length == 0 || length > size_t(size) - 3) return nullptr;
  std::snprintf(buffer, size, "*%s*", text);
  return buffer;
}

QRNForm* ShowFormSelectionDialog(HWND parent, QRNForm* current, QXTArray<QRNForm*>* candidates,
                                 FormFilterFunction filter, void* userData, bool allowNew) {
  // The current form's type is only the fallback; the first candidate's type replaces it when
  // there is one. With neither, the type stays 0 and the picker offers no row for a new form.
  uint8_t formType = current != nullptr ? current->GetFormType() : 0;
  if (candidates != nullptr && candidates->GetSize() != 0 && (*candidates)[0] != nullptr) {
    formType = (*candidates)[0]->GetFormType();
  }
  // Idles have their own picker, which receives just the candidates and the current form; filter,
  // userData and allowNew apply to the form picker.
  if (formType == kFormTypeIDLE) {
    IdleSelectionParams params;
    params.m_candidates = candidates;
    params.m_initial = current;
    const INT_PTR chosen = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kIdlePickerDialog), parent,
                                           &IdleSelectionDlgProc, reinterpret_cast<LPARAM>(&params));
    // DialogBoxParam returns -1 when the dialog could not be created, and that must not be passed
    // on as a form pointer. Zero already converts to null.
    return chosen == -1 ? nullptr : reinterpret_cast<QRNForm*>(chosen);
  }
  FormSelectionParams params;
  params.m_candidates = candidates;
  params.m_current = current;
  params.m_filter = filter;
  params.m_userData = userData;
  params.m_allowNew = allowNew ? 1 : 0;
  params.m_formType = formType;
  const INT_PTR chosen = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kFormPickerDialog), parent,
                                         &FormSelectionDlgProc, reinterpret_cast<LPARAM>(&params));
  return chosen == -1 ? nullptr : reinterpret_cast<QRNForm*>(chosen);
}

bool ShowFormMultiSelectionDialog(HWND parent, QRNForm* current, QXTArray<QRNForm*>* candidates,
                                  QXTArray<QRNForm*>* results, FormFilterFunction filter, void* userData) {
  if (results == nullptr) return false;
  FormSelectionParams params;
  params.m_candidates = candidates;
  params.m_current = current;
  params.m_filter = filter;
  params.m_userData = userData;
  // Setting the results array is what switches FinishFormPicker from returning one form to
  // collecting all selected ones.
  params.m_results = results;
  const INT_PTR chosen = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kFormPickerDialog), parent,
                                         &FormSelectionDlgProc, reinterpret_cast<LPARAM>(&params));
  // The value is a count here, not a pointer: 0 covers Cancel and an empty result, -1 a dialog
  // that could not be created.
  return chosen != 0 && chosen != -1;
}

void CollectBoundObjectsOfType(uint8_t formType, QXTArray<QRNForm*>& forms) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(formType, [&forms](QRNForm* form) -> uint32_t {
    // Forms of the type that are not bound objects are left out. The array is added to and not
    // cleared, which lets the caller collect several types into one.
    if (form != nullptr && form->IsBoundObject()) forms.Add(form);
    return 1;
  });
}

bool ShowObjectSelectionDialog(HWND parent, QXTArray<QRNForm*>* results, uint8_t formType) {
  QXTArray<QRNForm*> candidates;
  // Type 0 stands for all types, gathered one after another in the order of their numbers.
  if (formType == 0) {
    for (uint32_t type = 0; type < kFormTypeCount; ++type) CollectBoundObjectsOfType(uint8_t(type), candidates);
  } else {
    CollectBoundObjectsOfType(formType, candidates);
  }
  return ShowFormMultiSelectionDialog(parent, nullptr, &candidates, results, nullptr, nullptr);
}

QRNForm* ShowIdlePicker(HWND owner, bool firstFlagOnly) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  QXTArray<QRNForm*> idles;
  handler->ForEachFormOfType(kFormTypeIDLE, [&idles, firstFlagOnly](QRNForm* form) -> uint32_t {
    // With firstFlagOnly false every idle is taken; with true only those for which
    // IdleHasFirstFlag holds.
    if (form != nullptr && (!firstFlagOnly || IdleHasFirstFlag(form))) idles.Add(form);
    return 1;
  });
  IdleSelectionParams params;
  params.m_candidates = &idles;
  const INT_PTR chosen = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kIdlePickerDialog), owner, &IdleSelectionDlgProc,
                                         reinterpret_cast<LPARAM>(&params));
  return chosen == -1 ? nullptr : reinterpret_cast<QRNForm*>(chosen);
}

// Connects the pickers to the code that calls them through function pointers. It has to run before
// that code first asks for a selection.
void InstallEditorSelectionFunctions() {
  SetComponentFormSelectionFunction(&SelectComponentFormWithPicker);
  SetIdlePickerFunction(&ShowIdlePicker);
  QRNFormEditorHooks::Get().m_fillInUseCellList = &FillInUseCellList;
}

}  // namespace QRNDialog
