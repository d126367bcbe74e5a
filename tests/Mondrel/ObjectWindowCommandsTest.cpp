// The Object Window's list commands: renaming, deleting, duplicating, the
// context menu and dropping files, driven through the window's messages.

#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Search/SearchReplaceDialog.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "DialogClassSupport.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowSortKeys.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowState.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32WindowObserver.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowColumns.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Previews/VLTPreviewWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/WorldTestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "tools/SampleData/SampleBox.h"
#include "QXMain/QXStream.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"

namespace {

// AnswerBox adds one entry to texts and one to captions for each box shown, so the same index in
// both belongs to the same box. The size of either is the number of boxes a test has seen since
// they were last cleared.
struct Boxes {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  // Taken from the front, one per box. Assigning a new list replaces answers left over from an
  // earlier step, while push_back adds to them.
  std::deque<int> answers;  // IDYES when empty
};

// Stands in for the message box once the fixture has hooked it. The context is the Boxes given to
// Win32SetMessageBoxHook. Null text or caption is stored as an empty string, because a std::string
// can't be built from a null pointer. With no answers queued it says Yes, so a test that wants a
// No has to queue it before the box comes up.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.emplace_back(text != nullptr ? text : "");
  boxes->captions.emplace_back(caption != nullptr ? caption : "");
  if (boxes->answers.empty()) return IDYES;
  const int answer = boxes->answers.front();
  boxes->answers.pop_front();
  return answer;
}

// Statics made as bound objects (with a model path) while a test runs.
class StaticObjectFactory : public IFormFactory {
 public:
  // The registered factory is read in the initializer list, before the body puts this one in its
  // place. The other way round m_previous would point at this object and the getters below would
  // call themselves without end.
  StaticObjectFactory() : IFormFactory("Static"), m_previous(GetFormFactory(kFormTypeSTAT)) {
    SetFormFactory(kFormTypeSTAT, this);
  }
  // Puts the former factory back. The tests declare this object before the fixture, so it is
  // destroyed after it, and the fixture still clears the windows and forms with this factory
  // registered.
  ~StaticObjectFactory() override { SetFormFactory(kFormTypeSTAT, m_previous); }
  // From here on the handler's CreateFormByType(kFormTypeSTAT) gives a QRNObjectSTAT. Tests rely
  // on that when they cast a static to QRNBoundObject to set or read its model path.
  QRNForm* Create() override { return new QRNObjectSTAT(); }
  // Names and categories are passed on from the replaced factory, so the statics keep their place
  // in the Object Window's tree and StaticCategory() gives the same value with or without this
  // factory.
  const char* GetName() const override { return m_previous->GetName(); }
  uint8_t GetFormType() const override { return kFormTypeSTAT; }
  const char* GetObjectName() const override { return m_previous->GetObjectName(); }
  uint32_t GetObjectCategory() const override { return m_previous->GetObjectCategory(); }
  uint32_t GetObjectCategoryGroup() const override { return m_previous->GetObjectCategoryGroup(); }

 private:
  // Not owned, only put back, so it has to outlive this object.
  IFormFactory* m_previous;
};

// Looks the factory up at each call instead of keeping a value, so it can be used while
// StaticObjectFactory is registered too.
uint32_t StaticCategory() { return IFormFactory::GetFormFactory(kFormTypeSTAT)->GetObjectCategory(); }

// Sets up a data handler, answered message boxes and, after Open(), an Object Window on the
// statics. The members are made before the constructor's body and destroyed after the
// destructor's, so boxes is there for as long as the hook points at it.
struct ObjectWindowFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  Boxes boxes;
  // Both handles stay null until Open(). Tests that need another category than the statics skip
  // Open() and fill in both themselves, since the helpers below send to them.
  HWND window = nullptr;
  HWND list = nullptr;

  ObjectWindowFixture() {
    // The tree's folders are those of the forms when it was made, as after a
    // data load: one an earlier test left goes first.
    ResetObjectWindows();
    RegisterDialogClassClone("FaceClass");
    // The hook keeps the address of boxes, so the fixture must stay where it is and the destructor
    // has to take the hook out again.
    Win32SetMessageBoxHook(AnswerBox, &boxes);
  }
  // The order matters: the list rows hold pointers to forms as their item data, so the windows are
  // closed before ClearData drops the forms. The hook goes while boxes still exists.
  ~ObjectWindowFixture() {
    CloseObjectWindows();
    ResetObjectWindows();
    Win32SetMessageBoxHook(nullptr, nullptr);
    handler->ClearData();
  }
  // The ID and the editor ID are set before the form is handed to the handler. The class of the
  // form depends on the factory registered at that moment. Tests add their forms before Open(), so
  // that the list is filled with them.
  QRNForm* AddStatic(const char* editorID, uint32_t formID) {
    QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // ASSERT_NE returns from this method alone, not from the test that called it; the failure is
  // recorded and the caller runs on with list still null.
  void Open() {
    window = CreateObjectWindow();
    ASSERT_NE(window, nullptr);
    SelectObjectWindowCategory(window, StaticCategory());
    list = GetDlgItem(window, kObjectWindowList);
  }
  int Rows() const { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
  // The last argument of false drops the former selection. Tests that want two rows selected pass
  // false for the first form and true for the second.
  void SelectOnly(QRNForm* form) { ListViewSelectItemByData(list, form, false); }
  // Sends the notification a list view gives when a label edit ends and returns the window's
  // verdict: TRUE lets the list take the new label, FALSE keeps the old one. Null text is how the
  // list reports a cancelled edit, which differs from an edit to an empty text.
  LRESULT EndLabelEdit(QRNForm* form, const char* text) {
    NMLVDISPINFOA info = {};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = kObjectWindowList;
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.iItem = ListViewFindItemByData(list, form);
    // pszText points to writable characters, so the text is copied. The copy has to live until
    // SendMessageA has returned.
    std::string buffer = text != nullptr ? text : "";
    info.item.pszText = text != nullptr ? buffer.data() : nullptr;
    SendMessageA(window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&info));
    // A dialog procedure returns its answer to WM_NOTIFY through DWLP_MSGRESULT, not through its
    // return value. It is read straight after the send, before another message can replace it.
    return GetWindowLongPtrA(window, DWLP_MSGRESULT);
  }
  // Sends the list's key notification, which carries just the key code. Ctrl is not part of it: a
  // test that needs it sets it with Win32SetKeyDown before the call and releases it afterwards.
  void Key(WORD key) {
    NMLVKEYDOWN down = {};
    down.hdr.hwndFrom = list;
    down.hdr.idFrom = kObjectWindowList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&down));
  }
};

struct PopupRecord {
  // In menu order. GetMenuItemID gives 0 for a separator, so separators are recorded as well and a
  // test can check where they stand.
  std::vector<UINT> ids;
  // The command the menu is to report as chosen; 0 stands for a menu closed without a choice.
  UINT answer = 0;
};

// Takes the place of showing a popup menu: it notes the ids the menu offers and returns the answer
// set beforehand. Since ids are added and not replaced, an empty record also proves that no menu
// with items came up.
UINT ChoosePopupItem(HMENU menu, int, int, HWND, void* context) {
  auto* record = static_cast<PopupRecord*>(context);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) record->ids.push_back(GetMenuItemID(menu, i));
  return record->answer;
}

}  // namespace

// The name check comes before the questions of a normal rename: exactly one box appears, and it is
// the error, not "Create New Object?".
TEST(ObjectWindowCommands, RenamingToANameInUseIsRefusedWithTheOtherFormsSignature) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.AddStatic("Table", 0x901);
  f.Open();
  EXPECT_EQ(f.EndLabelEdit(chair, "Table"), FALSE);
  ASSERT_EQ(f.boxes.texts.size(), 1u);
  EXPECT_EQ(f.boxes.texts[0], "Form ID 'Table' is not unique. Previous object is type 'STAT'.");
  EXPECT_EQ(f.boxes.captions[0], "Form Rename Error");
  EXPECT_STREQ(chair->GetFormEditorID(), "Chair");
}

// A rename asks twice. No to "Create New Object?" means that the form itself is to be renamed, and
// the second box then asks for confirmation, so {IDNO, IDYES} renames and {IDNO, IDNO} leaves
// everything as it was.
TEST(ObjectWindowCommands, RenamingWithNoRenamesAfterTheConfirmationAndCancelledEditsDoNothing) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  // Null text is a cancelled edit and must end before the first question. The empty texts prove
  // it, as an unexpected box would otherwise be answered with Yes unnoticed.
  EXPECT_EQ(f.EndLabelEdit(chair, nullptr), FALSE);
  EXPECT_TRUE(f.boxes.texts.empty());

  f.boxes.answers = {IDNO, IDYES};
  EXPECT_EQ(f.EndLabelEdit(chair, "Stool"), TRUE);
  ASSERT_EQ(f.boxes.captions.size(), 2u);
  EXPECT_EQ(f.boxes.captions[0], "Create New Object?");
  EXPECT_EQ(f.boxes.captions[1], "Confirm Rename");
  EXPECT_EQ(f.boxes.texts[1], "Are you sure? This object is currently in use by 0 objects and 0 references.");
  EXPECT_STREQ(chair->GetFormEditorID(), "Stool");

  // No at the confirmation keeps the name.
  f.boxes.answers = {IDNO, IDNO};
  EXPECT_EQ(f.EndLabelEdit(chair, "Bench"), FALSE);
  EXPECT_STREQ(chair->GetFormEditorID(), "Stool");
}

// The count column and the rename confirmation count the references placed
// from the object in the loaded cells; deleted references do not count.
TEST(ObjectWindowCommands, ReferenceCountsAreThePlacedReferencesOfTheObject) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  // Made before the first cell. At the end ClearData drops the cells and references first and
  // QRN::Destroy() follows; the fixture's destructor then clears a handler that is already empty.
  QRN::Create();
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  QRNForm* table = f.AddStatic("Table", 0x901);
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  QXPointerHandle<QRNObjectREFR> first, second, gone;
  for (QXPointerHandle<QRNObjectREFR>* handle : {&first, &second, &gone}) {
    f.handler->CreateReference(*handle, chair, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  }
  ASSERT_EQ(room->GetReferenceCount(), 3u);
  // Index 2 is the last of the three references, which the assertion above has made sure of. Only
  // its flag is set, so of 3 placed references 2 count.
  QRNObjectREFR* deleted = room->GetReferenceAt(2);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_EQ(chair->GetPlacedReferenceCount(), 2u);
  char text[64];
  // Column 2 is the count column. The cell text and GetPlacedReferenceCount() have to agree, and
  // an object without references shows "0", not an empty cell.
  GetObjectWindowCellText(chair, 2, text, sizeof text);
  EXPECT_STREQ(text, "2");
  GetObjectWindowCellText(table, 2, text, sizeof text);
  EXPECT_STREQ(text, "0");

  f.Open();
  // The first No declines a new object and so leads to the confirmation, whose text holds the
  // count. The second No keeps the name, as the text is all that matters here.
  f.boxes.answers = {IDNO, IDNO};
  EXPECT_EQ(f.EndLabelEdit(chair, "Stool"), FALSE);
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  EXPECT_EQ(f.boxes.texts[1], "Are you sure? This object is currently in use by 0 objects and 2 references.");
  f.handler->ClearData();
  QRN::Destroy();
}

// Yes at the first box leaves the edited form alone and makes a second one under the typed name.
TEST(ObjectWindowCommands, RenamingWithYesCreatesANewFormCarryingTheNewName) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  const uint32_t before = f.handler->GetFormCount(kFormTypeSTAT);
  f.boxes.answers = {IDYES};
  // FALSE although a form was created: the edited row still belongs to the old form, so its label
  // has to go back to "Chair".
  EXPECT_EQ(f.EndLabelEdit(chair, "ChairCopy"), FALSE);
  EXPECT_STREQ(chair->GetFormEditorID(), "Chair");
  EXPECT_EQ(f.handler->GetFormCount(kFormTypeSTAT), before + 1);
  QRNForm* created = QRNForm::LookupByEditorID("ChairCopy");
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created, chair);
  EXPECT_FALSE(created->IsTemporary());
}

// Pressing Delete with two rows selected brings up two boxes. The answers are given in the order
// of the rows, not in the order of selection, so the test works out from the texts which form was
// refused.
TEST(ObjectWindowCommands, DeletingSeveralRowsAsksOncePerFormAndDeletesTheConfirmedOnes) {
  ObjectWindowFixture f;
  QRNForm* a = f.AddStatic("RockA", 0x900);
  QRNForm* b = f.AddStatic("RockB", 0x901);
  f.Open();
  ListViewSelectItemByData(f.list, a, false);
  ListViewSelectItemByData(f.list, b, true);
  f.boxes.answers = {IDNO, IDYES};
  f.Key(VK_DELETE);
  ASSERT_EQ(f.boxes.texts.size(), 2u);
  EXPECT_EQ(f.boxes.captions[0], "Are you sure?");
  EXPECT_EQ(f.boxes.captions[1], "Are you sure?");
  // The rows are in sort order; one of the two was refused.
  EXPECT_NE(a->IsDeleted(), b->IsDeleted());
  // The first answer was No, so the form named in the first box is the one that must survive. If
  // that text names RockA it is a, otherwise b.
  const QRNForm* refused = f.boxes.texts[0] == "Delete object 'RockA'?" ? a : b;
  EXPECT_FALSE(refused->IsDeleted());
}

// Deleting a base in the Object Window takes its placed references out of
// the scene the render window shows, and that scene is brought up to date.
TEST(ObjectWindowCommands, DeletingABaseUpdatesTheRenderWindowsScene) {
  ObjectWindowFixture f;
  QRNForm* rock = f.AddStatic("FarRock", 0x900);
  QRN::Create();
  QRNObjectCELL* room = f.handler->NewInteriorCell("Quarry");
  QXPointerHandle<QRNObjectREFR> placed;
  f.handler->CreateReference(placed, rock, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  QRNObjectREFR* reference = room->GetReferenceAt(0);
  ASSERT_NE(reference, nullptr);
  // The rock stands far from the ground at the middle of the shown scene.
  NiPointer<NiNode> scene = new NiNode();
  // The box at the origin stays in the scene after the deletion, so the scene keeps a small bound
  // of its own to shrink back to.
  scene->AttachChild(new NiTriShape(SampleData::BuildBoxData(10.0f)));
  NiPointer<NiNode> rockNode = new NiNode();
  NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(10.0f));
  rockNode->AttachChild(box);
  // A sphere around boxes at 0 and 5000 on X has a radius of a little over 2500. That is well
  // above the limit of 1000, and the box at the origin alone stays well below it.
  rockNode->SetTranslate(NiPoint3(5000.0f, 0.0f, 0.0f));
  // Links the node to the reference. The deletion starts from the base form and has to get to this
  // node through the reference.
  reference->Store3D(rockNode);
  scene->AttachChild(rockNode);
  // Works out the world bounds. Without it the check below would read bounds from before the rock
  // was attached.
  scene->Update(0.0f);
  ASSERT_GT(scene->GetWorldBound().GetRadius(), 1000.0f);
  {
    // The inner block ends the render window's life before the scene is checked and before the
    // data is cleared.
    VLTRenderWindow render;
    render.SetPickRoot(scene);
    f.Open();
    f.SelectOnly(rock);
    f.boxes.answers = {IDYES};
    f.Key(VK_DELETE);
    // The render window lets go of the scene before it is destroyed.
    render.SetPickRoot(nullptr);
  }
  EXPECT_TRUE(rock->IsDeleted());
  EXPECT_TRUE(reference->IsDeleted());
  // The rock's node is out of the scene, but rockNode still holds it, so it can be asked for its
  // parent.
  EXPECT_EQ(rockNode->GetParent(), nullptr);
  // Detaching the node is not enough for this: the bound falls below 1000 when the scene has also
  // been updated after the rock was taken out.
  EXPECT_LT(scene->GetWorldBound().GetRadius(), 1000.0f);
  f.handler->ClearData();
  QRN::Destroy();
}

TEST(ObjectWindowCommands, DuplicateCommandAddsAnAlteredCopy) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  f.SelectOnly(chair);
  const uint32_t before = f.handler->GetFormCount(kFormTypeSTAT);
  // Sent straight to the window as a menu command, without going through the menu. It works on the
  // selected row.
  SendMessageA(f.window, WM_COMMAND, 248, 0);
  ASSERT_EQ(f.handler->GetFormCount(kFormTypeSTAT), before + 1);
  // New forms go to the end of the type's list. With before forms the indexes ran from 0 to before
  // - 1, so the copy is at index before; the count is asserted first to make that index valid.
  QRNForm* copy = f.handler->GetFormAt(kFormTypeSTAT, before);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, chair);
  EXPECT_TRUE(copy->IsAltered());
}

// The hooked menu chooses 291, the command for a new window. The test then checks both the items
// the menu offered and the window the choice opened.
TEST(ObjectWindowCommands, ContextMenuOfAStaticOffersItsItemsAndOpensANewWindowOnTheSameCategory) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  f.SelectOnly(chair);
  PopupRecord record;
  record.answer = 291;
  Win32SetPopupMenuHook(ChoosePopupItem, &record);
  NMHDR click = {f.list, static_cast<UINT_PTR>(kObjectWindowList), static_cast<UINT>(NM_RCLICK)};
  SendMessageA(f.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&click));
  // Taken out before the checks: a failed ASSERT ends the test at once and would leave the hook
  // pointing at a record that is gone.
  Win32SetPopupMenuHook(nullptr, nullptr);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  const std::vector<UINT> start(record.ids.begin(), record.ids.begin() + 4);
  EXPECT_EQ(start, (std::vector<UINT>{249, 250, 248, 251}));
  auto has = [&](UINT id) { return std::find(record.ids.begin(), record.ids.end(), id) != record.ids.end(); };
  EXPECT_TRUE(has(40668));
  EXPECT_TRUE(has(40669));
  EXPECT_TRUE(has(40240));
  // Not offered while their subsystems are missing (they would do nothing).
  EXPECT_FALSE(has(40823));
  EXPECT_FALSE(has(40824));
  EXPECT_TRUE(has(291));
  ASSERT_EQ(GetObjectWindowCount(), 2);
  // Index 0 is the fixture's window and index 1 the one just opened.
  ObjectWindowState* second = GetObjectWindowState(GetObjectWindow(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->category, StaticCategory());
  // It takes the first window's size, 10 pixels right of and below it.
  RECT first = {}, opened = {};
  GetWindowRect(f.window, &first);
  GetWindowRect(second->window, &opened);
  EXPECT_EQ(opened.left, first.left + 10);
  EXPECT_EQ(opened.top, first.top + 10);
  EXPECT_EQ(opened.right - opened.left, first.right - first.left);
  EXPECT_EQ(opened.bottom - opened.top, first.bottom - first.top);

  // Command 291 from elsewhere than the list's menu opens no window.
  SendMessageA(f.window, WM_COMMAND, 291, 0);
  // Still the two windows from the menu choice. The same id sent as a bare command must not add a
  // third.
  EXPECT_EQ(GetObjectWindowCount(), 2);
}

// Group and category nodes of the tree are drawn bold, folder nodes in the list's own font.
TEST(ObjectWindowCommands, TheTreeDrawsCategoriesBoldAndFoldersPlain) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  // The folder nodes come from the model paths the forms have when the window is made, so the path
  // is set before Open(). "Furniture\Chair.nif" gives the folder "Furniture".
  static_cast<QRNBoundObject*>(f.AddStatic("Chair", 0x900))->SetModelPath("Furniture\\Chair.nif");
  f.Open();
  HWND tree = GetDlgItem(f.window, kObjectWindowTree);
  // Open() has selected the statics' category, so the selected node is that category, and its
  // first child is the only folder there is.
  auto* category = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  ASSERT_NE(category, nullptr);
  auto* folder = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(category)));
  ASSERT_NE(folder, nullptr);
  char text[64] = "";
  TVITEMA item = {};
  item.mask = TVIF_TEXT;
  item.hItem = folder;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&item));
  EXPECT_STREQ(text, "Furniture");
  Win32ItemLook look = {};
  ASSERT_TRUE(Win32QueryItemLook(tree, DWORD_PTR(category), &look));
  ASSERT_TRUE(look.hasFont);
  // 700 is the weight of a bold font (FW_BOLD); a heavier one would pass too.
  EXPECT_GE(look.font.lfWeight, 700);
  ASSERT_TRUE(Win32QueryItemLook(tree, DWORD_PTR(folder), &look));
  // No font of its own means that the item is drawn in the control's font, which is how a folder
  // differs from its category.
  EXPECT_FALSE(look.hasFont);
}

// The preview command opens the preview window on the first selected bound
// object; a newly selected object is shown in it while it is open.
TEST(ObjectWindowCommands, PreviewCommandShowsTheSelectedObjectInThePreviewWindow) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  QRNForm* table = f.AddStatic("Table", 0x901);
  static_cast<QRNBoundObject*>(chair)->SetModelPath("Furniture\\Chair.nif");
  f.Open();
  f.SelectOnly(chair);
  // The command opens the window for Chair. The text has the editor ID on the first line and the
  // model path on the second.
  SendMessageA(f.window, WM_COMMAND, 40668, 0);
  HWND preview = QRNDialog::GetPreviewWindow();
  ASSERT_NE(preview, nullptr);
  char text[256] = "";
  GetDlgItemTextA(preview, VLTPreviewWindow::kSubjectControl, text, sizeof text);
  EXPECT_STREQ(text, "Preview Object: Chair\r\nFurniture\\Chair.nif");
  // No second command is sent: selecting Table is enough to change the open preview. Table has no
  // model path, so its text ends after the first line.
  f.SelectOnly(table);
  GetDlgItemTextA(preview, VLTPreviewWindow::kSubjectControl, text, sizeof text);
  EXPECT_STREQ(text, "Preview Object: Table");
  DestroyWindow(preview);
  // Destroying the window also clears the handle the dialogs keep, so a later test doesn't start
  // with a dead preview window.
  EXPECT_EQ(QRNDialog::GetPreviewWindow(), nullptr);
}

// Of four paths two count. "Chair" is taken by the static added first, so the second path becomes
// Chair0000, and the third, the same file again, becomes Chair0001. The fourth lies outside the
// meshes folder, so Chair0002 stays free.
TEST(ObjectWindowCommands, DroppedMeshesBecomeFormsWithFreeEditorIDsAndRelativeModelPaths) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  f.AddStatic("Chair", 0x900);
  f.Open();
  const char* paths[] = {"/home/user/Game/Data/Meshes/Furniture/Chair.nif", "C:\\Game\\Data\\Meshes\\Furniture\\Chair.nif",
                         "C:\\Game\\Data\\Meshes\\Furniture\\Chair.nif", "C:\\Elsewhere\\Chair.nif"};
  // Only the paths below "Data\Meshes\" count (the first uses the wrong separator).
  ASSERT_TRUE(Win32DropFiles(f.window, paths, 4, POINT{5, 5}));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  auto* first = dynamic_cast<QRNBoundObject*>(QRNForm::LookupByEditorID("Chair0000"));
  auto* second = dynamic_cast<QRNBoundObject*>(QRNForm::LookupByEditorID("Chair0001"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The path kept is relative to the meshes folder: everything up to and including "Data\Meshes\"
  // is cut off.
  EXPECT_STREQ(first->GetModelPathText(), "Furniture\\Chair.nif");
  EXPECT_TRUE(first->IsAltered());
  EXPECT_EQ(QRNForm::LookupByEditorID("Chair0002"), nullptr);
}

TEST(ObjectWindowCommands, DroppedSoundFilesBecomeDescriptorsThatPlayThemAndTakeTheChosenPriority) {
  ObjectWindowFixture f;
  // Opened by hand, as Open() would choose the statics. The kind of form a drop makes follows the
  // category shown, which has to be that of the sound descriptors here.
  f.window = CreateObjectWindow();
  ASSERT_NE(f.window, nullptr);
  SelectObjectWindowCategory(f.window, IFormFactory::GetFormFactory(kFormTypeSNDR)->GetObjectCategory());
  f.list = GetDlgItem(f.window, kObjectWindowList);
  // Unlike the meshes test, the path with forward slashes is the one that counts. It is kept
  // relative to the sound folder and with backslashes: "FX\Door.wav". The second path lies outside
  // the data folder and gives no form.
  const char* paths[] = {"/home/user/Game/Data/Sound/FX/Door.wav", "C:\\Elsewhere\\Door.wav"};
  ASSERT_TRUE(Win32DropFiles(f.window, paths, 2, POINT{5, 5}));
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // No other form is called "Door", so the name is used without the four digits a taken name gets.
  auto* door = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByEditorID("Door"));
  ASSERT_NE(door, nullptr);
  auto* standard = dynamic_cast<VLTStandardSoundDef*>(door->GetDefinition());
  ASSERT_NE(standard, nullptr);
  ASSERT_EQ(standard->GetSoundFiles().GetSize(), 1u);
  EXPECT_STREQ(standard->GetSoundFiles()[0].c_str(), "FX\\Door.wav");
  EXPECT_EQ(QRNForm::LookupByEditorID("Door0000"), nullptr);
  f.SelectOnly(door);
  // Three of the priority commands with the value each must set, among them 1 and 255. They act on
  // the selected descriptor, and its definition is read back after each one.
  for (const auto& [command, priority] : {std::pair{40826, 1}, std::pair{40827, 64}, std::pair{40830, 255}}) {
    SendMessageA(f.window, WM_COMMAND, command, 0);
    EXPECT_EQ(standard->GetCharacteristics().GetPriority(), priority) << command;
  }
}

// The folders and the last extension go first, then the signs that are not allowed. "Big-Rock
// (2).nif" gives "BigRock2". In "100%&_Done.v2.nif" only ".nif" is cut as the extension; the dot
// before "v2" is dropped as a sign, which leaves "100%&_Donev2". A name that is nothing but an
// extension gives an empty ID.
TEST(ObjectWindowCommands, EditorIDsFromFileNamesKeepOnlyLettersDigitsAndThreeSigns) {
  struct Case {
    const char* path;
    const char* editorID;
  } cases[] = {
      {"Furniture\\Chair.nif", "Chair"},
      {"a b\\Big-Rock (2).nif", "BigRock2"},
      {"x\\100%&_Done.v2.nif", "100%&_Donev2"},
      {"Trees\\.nif", ""},
      {"NoExtension", "NoExtension"},
  };
  for (const Case& c : cases) {
    char out[64];
    ObjectWindow::MakeEditorIDFromPath(c.path, out, sizeof(out));
    EXPECT_STREQ(out, c.editorID) << c.path;
  }
}

namespace {

// What the drop target saw: how often it was asked and for which form type, how often it was given
// a drop, and how many forms the drag group held at that moment.
struct DropRecord {
  int asked = 0;
  int taken = 0;
  WPARAM askedType = 0;
  size_t groupSize = 0;
};
// A window procedure gets no context pointer, so the record is reached through this global. While
// it is null the target passes the two drag messages on to DefWindowProcA and accepts nothing.
DropRecord* g_dropRecord = nullptr;

// The target's side of a drag. WM_USER + 8 asks whether the form type in wParam is accepted, and 1
// means yes. WM_USER + 7 is the drop itself; the group is counted while that message is handled,
// because that is when the drag hands it over.
LRESULT CALLBACK DropTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 8 && g_dropRecord != nullptr) {
    ++g_dropRecord->asked;
    g_dropRecord->askedType = wParam;
    return 1;
  }
  if (message == WM_USER + 7 && g_dropRecord != nullptr) {
    ++g_dropRecord->taken;
    g_dropRecord->groupSize = ObjectWindow::GetDragGroup().GetCount();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Mouse messages carry client coordinates, and the points of the drag are given on the screen. A
// point left of or above the window becomes negative. The casts keep its low 16 bits, so -20 is
// packed as 0xFFEC, which reads as -20 again when taken as a signed 16-bit value.
LPARAM ClientPoint(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return MAKELPARAM(static_cast<int16_t>(screen.x), static_cast<int16_t>(screen.y));
}

}  // namespace

TEST(ObjectWindowCommands, DraggingFormsOntoAnAcceptingWindowHandsItTheDragGroup) {
  ObjectWindowFixture f;
  QRNForm* a = f.AddStatic("RockA", 0x900);
  QRNForm* b = f.AddStatic("RockB", 0x901);
  f.Open();
  ListViewSelectItemByData(f.list, a, false);
  ListViewSelectItemByData(f.list, b, true);

  WNDCLASSA wc = {};
  wc.lpfnWndProc = DropTargetProc;
  wc.lpszClassName = "ObjectWindowTestDropTarget";
  RegisterClassA(&wc);
  // The target covers 1500 to 1600 across and 800 to 900 down. The point (1550, 850) used below is
  // its middle, and (1900, 20) lies outside it.
  HWND target = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 1500, 800, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  DropRecord record;
  g_dropRecord = &record;

  NMHDR begin = {f.list, static_cast<UINT_PTR>(kObjectWindowList), static_cast<UINT>(LVN_BEGINDRAG)};
  NMLISTVIEW drag = {};
  drag.hdr = begin;
  // Starts the drag as the list would. Both selected forms go into the drag group, and the window
  // takes the mouse capture, so that it keeps getting the moves and the release outside its own
  // area.
  SendMessageA(f.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&drag));
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetCount(), 2u);
  EXPECT_EQ(GetCapture(), f.window);
  EXPECT_TRUE(GetObjectWindowState(f.window)->dragging);
  // The drag shows the program's cursor 184, a drawn image of its own.
  HCURSOR dragging = LoadEditorCursor(184), accepted = LoadEditorCursor(186);
  // Both cursors must have loaded. Two null handles would be equal, and the comparisons below
  // would then prove nothing.
  ASSERT_NE(dragging, nullptr);
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(GetCursor(), dragging);
  Win32CursorImage image;
  EXPECT_TRUE(Win32GetCursorImage(GetCursor(), &image));

  // Moving over the target asks it about the category's form type; it takes
  // statics, so cursor 186 shows; over nothing 184 again.
  SendMessageA(f.window, WM_MOUSEMOVE, 0, ClientPoint(f.window, POINT{1550, 850}));
  EXPECT_EQ(record.asked, 1);
  EXPECT_EQ(record.askedType, kFormTypeSTAT);
  EXPECT_EQ(GetCursor(), accepted);
  SendMessageA(f.window, WM_MOUSEMOVE, 0, ClientPoint(f.window, POINT{1900, 20}));
  EXPECT_EQ(GetCursor(), dragging);
  SendMessageA(f.window, WM_MOUSEMOVE, 0, ClientPoint(f.window, POINT{1550, 850}));
  EXPECT_EQ(GetCursor(), accepted);
  // The release over the accepting window sends it the drop once, with both forms still in the
  // group, and ends the drag: capture, dragging flag and cursor all go back.
  SendMessageA(f.window, WM_LBUTTONUP, 0, ClientPoint(f.window, POINT{1550, 850}));
  EXPECT_EQ(record.taken, 1);
  EXPECT_EQ(record.groupSize, 2u);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(GetObjectWindowState(f.window)->dragging);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));

  // Released over nothing: the drag group is cleared.
  SendMessageA(f.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&drag));
  SendMessageA(f.window, WM_LBUTTONUP, 0, ClientPoint(f.window, POINT{1900, 20}));
  // Still 1 from the first drag: the second one ended outside the target, so nothing was handed
  // over.
  EXPECT_EQ(record.taken, 1);
  EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  // Cleared while the target still exists, as record is about to go out of scope and DestroyWindow
  // sends the target more messages.
  g_dropRecord = nullptr;
  DestroyWindow(target);
}

// The All view shows no single type to make a form of, so Insert there ends without a word. For
// static collections it says why it refuses.
TEST(ObjectWindowCommands, InsertDoesNothingInTheAllViewAndRefusesStaticCollections) {
  ObjectWindowFixture f;
  f.Open();
  SelectObjectWindowCategory(f.window, kObjectWindowAllCategory);
  f.Key(VK_INSERT);
  EXPECT_TRUE(f.boxes.texts.empty());
  SelectObjectWindowCategory(f.window, IFormFactory::GetFormFactory(kFormTypeSCOL)->GetObjectCategory());
  f.Key(VK_INSERT);
  ASSERT_EQ(f.boxes.captions.size(), 1u);
  EXPECT_EQ(f.boxes.captions[0], "Invalid Action");
  // rfind with position 0 matches at the very start or not at all, so this pins the beginning of
  // the message and leaves the rest open.
  EXPECT_EQ(f.boxes.texts[0].rfind("You cannot create static collections this way.", 0), 0u);
}

TEST(ObjectWindowCommands, F2StartsEditingTheLabelOfTheFirstSelectedRow) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  // With no row selected there is no label to edit, and the list reports no edit control. Once
  // Chair is selected the same key makes one.
  f.Key(VK_F2);
  EXPECT_EQ(SendMessageA(f.list, LVM_GETEDITCONTROL, 0, 0), 0);
  f.SelectOnly(chair);
  f.Key(VK_F2);
  EXPECT_NE(SendMessageA(f.list, LVM_GETEDITCONTROL, 0, 0), 0);
}

namespace {

// Returning TRUE keeps the enumeration going; FALSE would stop it at the first window.
BOOL CountTopLevelWindow(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

// Taken before and after a key press, so that a window opened by the key shows as a difference.
// The number itself means nothing, as windows of the program's own may be open.
int TopLevelWindowCount() {
  int count = 0;
  EnumWindows(CountTopLevelWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace

// Ctrl+F4 exports faces only in the NPC category, and Ctrl+T on forms
// without models has nothing to rebuild: pressing them on a selected static,
// or Ctrl+T on an NPC, asks nothing, opens no window or menu and changes no
// form. On the NPC Ctrl+F4 asks first; No exports nothing.
TEST(ObjectWindowCommands, KeysOfMissingToolsAreNotBound) {
  ObjectWindowFixture f;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  QRNForm* npc = f.handler->CreateFormByType(kFormTypeNPC_);
  ASSERT_NE(npc, nullptr);
  npc->SetFormID(0x901, false);
  npc->SetEditorID("Guard");
  f.handler->AddForm(npc);
  f.Open();
  // The answer stays 0, so a menu that did come up would choose nothing, but its items would show
  // in the ids.
  PopupRecord record;
  Win32SetPopupMenuHook(ChoosePopupItem, &record);
  struct Case {
    WORD key;
    bool control;
  };
  const Case cases[] = {{'T', true}, {VK_F4, true}};
  const struct {
    uint32_t category;
    QRNForm* form;
  } views[] = {{StaticCategory(), chair}, {IFormFactory::GetFormFactory(kFormTypeNPC_)->GetObjectCategory(), npc}};
  for (const auto& view : views) {
    SelectObjectWindowCategory(f.window, view.category);
    f.SelectOnly(view.form);
    // Makes sure that the form has a row in this category. Otherwise the keys would be pressed
    // with nothing selected and the checks would hold for the wrong reason.
    ASSERT_GE(ListViewFindItemByData(f.list, view.form), 0);
    const int windows = TopLevelWindowCount();
    const int rows = f.Rows();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "key " << c.key << (c.control ? " with Ctrl" : ""));
      // The one pairing of key and form that brings up a box: Ctrl+F4 on the NPC.
      const bool asks = c.key == VK_F4 && view.form == npc;
      // Queued for this case alone. Without it the box would be answered with Yes and the export
      // would start; in the other cases an unused No would be left over for a later box.
      if (asks) f.boxes.answers.push_back(IDNO);
      Win32SetKeyDown(VK_CONTROL, c.control);
      f.Key(c.key);
      Win32SetKeyDown(VK_CONTROL, false);
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      if (asks) {
        EXPECT_EQ(f.boxes.texts, std::vector<std::string>{"Export face gen data for all selected NPCs?"});
        // The expected box is removed from the record, so that the checks below are the same for
        // all four pairings.
        f.boxes.texts.clear();
        f.boxes.captions.clear();
      }
      EXPECT_TRUE(f.boxes.texts.empty());
      EXPECT_TRUE(record.ids.empty());
      EXPECT_EQ(TopLevelWindowCount(), windows);
      EXPECT_EQ(GetObjectWindowCount(), 1);
      EXPECT_EQ(f.Rows(), rows);
      EXPECT_EQ(SendMessageA(f.list, LVM_GETEDITCONTROL, 0, 0), 0);
      EXPECT_FALSE(view.form->IsAltered());
      EXPECT_FALSE(view.form->IsDeleted());
    }
  }
  Win32SetPopupMenuHook(nullptr, nullptr);
}

namespace {
// The status hook is a plain function without a context, so the texts are collected in a global.
// It outlives a test and has to be cleared before it is used.
std::vector<std::string> g_statusTexts;
// Puts the number of the status bar's part in front of the text, as in "2:Chair's ...", so one
// comparison checks both.
void RecordStatusText(int part, const char* text) { g_statusTexts.push_back(std::to_string(part) + ":" + text); }
}  // namespace

// Ctrl+T rebuilds the model texture list of every selected form; a marker has none.
TEST(ObjectWindowCommands, CtrlTUpdatesTheTextureListsOfTheSelectedForms) {
  ObjectWindowFixture f;
  QRNForm* forms[2] = {};
  for (uint32_t i = 0; i < 2; ++i) {
    // Made directly as a QRNObjectSTAT, so the test doesn't depend on the class the registered
    // factory would give.
    forms[i] = new QRNObjectSTAT();
    forms[i]->SetFormID(0x900 + i, false);
    forms[i]->SetEditorID(i == 0 ? "Chair" : "ChairMarker");
    f.handler->AddForm(forms[i]);
  }
  QRNForm* chair = forms[0];
  QRNForm* marker = forms[1];
  // Added to the flags already set. It is what makes the second form a marker, and the marker gets
  // a different message from Chair.
  marker->SetFlags(marker->GetFlags() | 0x800000);
  f.Open();
  SelectObjectWindowCategory(f.window, StaticCategory());
  g_statusTexts.clear();
  DataHandlerEditorHooks::Install(&RecordStatusText, nullptr);
  f.SelectOnly(chair);
  ListViewSelectItemByData(f.list, marker, true);
  f.Key('T');  // without Ctrl: nothing
  EXPECT_TRUE(g_statusTexts.empty());
  Win32SetKeyDown(VK_CONTROL, true);
  f.Key('T');
  Win32SetKeyDown(VK_CONTROL, false);
  // Removed before the assertions, since a failed ASSERT_EQ would leave the test with the hook
  // still installed.
  DataHandlerEditorHooks::Install(nullptr, nullptr);
  ASSERT_EQ(g_statusTexts.size(), 2u);
  // Chair can have a texture list but has no model path here, so there was nothing to update it
  // from. The marker's message says instead that there is no list at all. The two come in the
  // order of the rows.
  EXPECT_EQ(g_statusTexts[0], "2:Chair's texture list was not updated");
  EXPECT_EQ(g_statusTexts[1], "2:ChairMarker has no model texture list");
  EXPECT_TRUE(f.boxes.texts.empty());
}

// F3 opens search and replace with the selected form to find.
TEST(ObjectWindowCommands, F3OpensSearchAndReplaceForTheSelectedForm) {
  ObjectWindowFixture f;
  // Statics that are bound objects, as the combos list only those.
  QRNForm* chair = nullptr;
  for (const char* id : {"Chair", "Table"}) {
    auto* form = new QRNBoundObject(kFormTypeSTAT);
    // chair is null in the first round only: "Chair" gets 0x900 and is remembered, "Table" gets
    // 0x901.
    form->SetFormID(chair == nullptr ? 0x900 : 0x901, false);
    form->SetEditorID(id);
    f.handler->AddForm(form);
    if (chair == nullptr) chair = form;
  }
  f.Open();
  SelectObjectWindowCategory(f.window, StaticCategory());
  f.SelectOnly(chair);
  f.Key(VK_F3);
  // The dialog is looked up by its caption, so this text has to match the title of the dialog
  // resource exactly.
  HWND window = FindWindowA(nullptr, "搜索与替换");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(window, kSearchReplaceFind)), chair);
  // Cancel closes the dialog without replacing anything, so the form must not count as altered.
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(chair->IsAltered());
}

TEST(ObjectWindowCommands, AFilledListIsInTheOrderOfItsSortColumnEitherWay) {
  ObjectWindowFixture fixture;
  // Case apart, common beginnings of 16 letters and more, a text of exactly 16.
  const std::vector<std::string> ascending = {"a",
                                              "alp",
                                              "ALPHA2",
                                              "Beta",
                                              "LongCommonPrefix",
                                              "LongCommonPrefix_",
                                              "longcommonprefix_AA",
                                              "LongCommonPrefix_zz",
                                              "Static000002",
                                              "Static000010"};
  // Indexes into ascending, in a mixed order: "Static000002" is added first, with form ID 0x900,
  // then "Beta" with 0x901. Neither the order of adding nor that of the form IDs can pass for the
  // sorted one.
  const std::vector<size_t> added = {8, 3, 9, 0, 6, 2, 5, 7, 1, 4};
  for (size_t i = 0; i < added.size(); ++i) fixture.AddStatic(ascending[added[i]].c_str(), 0x900 + uint32_t(i));
  fixture.Open();
  // Reads the rows through the form pointers kept as item data, not through the cell texts, so it
  // shows which forms stand where.
  const auto shown = [&fixture] {
    std::vector<std::string> rows;
    for (int row = 0; row < fixture.Rows(); ++row) {
      rows.emplace_back(static_cast<QRNForm*>(ListViewGetItemData(fixture.list, row))->GetFormEditorID());
    }
    return rows;
  };
  EXPECT_EQ(shown(), ascending);

  // A click on the editor-ID column turns the order round; a refill keeps it.
  NMLISTVIEW click = {};
  click.hdr.hwndFrom = fixture.list;
  click.hdr.idFrom = kObjectWindowList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 0;
  SendMessageA(fixture.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&click));
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  EXPECT_EQ(shown(), descending);
  // Choosing the category again refills the list, which must use the order last chosen and not the
  // ascending one it started with.
  SelectObjectWindowCategory(fixture.window, StaticCategory());
  EXPECT_EQ(shown(), descending);
}

namespace {

// A comparison promises just the sign of its result. Reduced to -1, 0 or 1, two comparisons can be
// checked against each other even if their magnitudes differ.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The order a stable sort by the list's comparison gives, from the order given.
std::vector<QRNForm*> StableOrder(std::vector<QRNForm*> forms, int32_t sortValue) {
  // Stable, so forms that compare equal keep the order they came in. The list promises the same,
  // which makes this a full prediction of its rows and not only of the sorted column.
  std::stable_sort(forms.begin(), forms.end(), [sortValue](const QRNForm* a, const QRNForm* b) {
    return CompareObjectWindowItems(a, b, sortValue) < 0;
  });
  return forms;
}

// Turns the rows from top to bottom into forms, so that they can be compared with the order
// StableOrder gives.
std::vector<QRNForm*> ListedForms(HWND list) {
  std::vector<QRNForm*> rows;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) rows.push_back(static_cast<QRNForm*>(ListViewGetItemData(list, row)));
  return rows;
}

// Editor IDs around the lengths the sort keys pack (15 and 16 bytes), case
// apart, signs below and above the letters, bytes above 127, texts equal
// as far as a cell shows them.
std::vector<QRNForm*> AddSortCases(ObjectWindowFixture& fixture) {
  // A buffer of 260 bytes holds 259 letters and the closing null. After 258 times "m" one more
  // letter fits, so the names ending in "a", "ab" and "aa" all read the same there, while the one
  // ending in "b" differs.
  const std::string longText(258, 'm');
  const std::vector<std::string> names = {"fifteen15chars_", "Fifteen15chars_A", "fifteen15chars_b", "Alpha",
                                          "alpha2",          "ALPHA_",           "_under",           "Zeta",
                                          "zebra",           "seven77",          "Eight888",         "eight888x",
                                          "sixteen16chars__", "sixteen16chars_",  "caf\xC3\xA9",      "cafe",
                                          longText + "b",     longText + "a",     longText + "ab",    longText + "aa",
                                          "m",               "M1"};
  std::vector<QRNForm*> forms;
  // The start of a fixed sequence: 0x5000 * 7 + 0x123 is 0x23123, which gives the form ID
  // 0x123123. The next ones are 0x1F5918 and 0x1B70CB, so the IDs go up and down but are the same
  // in every run.
  uint32_t formID = 0x5000;
  for (const std::string& name : names) {
    // Form IDs out of the editor IDs' order, some of them far apart.
    formID = (formID * 7u + 0x123u) & 0xFFFFFu;
    forms.push_back(fixture.AddStatic(name.c_str(), 0x100000u + formID));
  }
  forms[3]->SetAltered(true);
  return forms;
}

}  // namespace

// Checks the packed keys against the comparison they replace: first pair by pair, then by the
// whole order they sort a list into.
TEST(ObjectWindowCommands, SortKeysOrderRowsExactlyAsTheListsComparisonDoes) {
  ObjectWindowFixture fixture;
  std::vector<QRNForm*> forms = AddSortCases(fixture);
  // None, one or two placed references of each form, and one deleted.
  QRN::Create();
  QRNObjectCELL* room = fixture.handler->NewInteriorCell("Room");
  for (size_t i = 0; i < forms.size(); ++i) {
    // i % 3 gives the forms 0, 1, 2, 0, 1, 2 and so on references, so the count column has
    // different values as well as many ties.
    for (size_t n = 0; n < i % 3; ++n) {
      QXPointerHandle<QRNObjectREFR> placed;
      fixture.handler->CreateReference(placed, forms[i], {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
    }
  }
  room->GetReferenceAt(0)->SetDeleted(true);
  forms.push_back(nullptr);  // a row without a form compares equal to every row
  // Editor ID, form ID, the count column (kept counts), the use column
  // (numeric, all tied), the model and full-name columns (empty for these
  // forms) and an id past the table.
  for (int32_t column : {0, 1, 2, 3, 4, 6, 79, 200}) {
    // A sort value is the column plus one, and its sign gives the direction. Column 0 becomes 1
    // and -1; without the added one it would have no reversed form.
    for (int32_t sortValue : {column + 1, -(column + 1)}) {
      ObjectWindowSortKeys keys(sortValue);
      keys.AddRows(forms);
      // The row without a form gets a key too. If it were skipped, the indexes of keys and forms
      // would no longer match in the loops below.
      ASSERT_EQ(keys.GetCount(), forms.size());
      for (size_t a = 0; a < forms.size(); ++a) {
        for (size_t b = 0; b < forms.size(); ++b) {
          EXPECT_EQ(Sign(keys.Compare(a, b)), Sign(CompareObjectWindowItems(forms[a], forms[b], sortValue)))
              << "sort value " << sortValue << ", rows " << a << " and " << b;
        }
      }
      // The last entry, the null one, is left out for sorting. It equals every row while those
      // rows differ among themselves, which is no valid order for std::stable_sort.
      std::vector<QRNForm*> withForms(forms.begin(), forms.end() - 1);
      ObjectWindowSortKeys sorted(sortValue);
      sorted.AddRows(withForms);
      EXPECT_EQ(sorted.SortedForms(), StableOrder(withForms, sortValue)) << "sort value " << sortValue;
    }
  }
  fixture.handler->ClearData();
  QRN::Destroy();
}

TEST(ObjectWindowCommands, ColumnClicksSortTheRowsStablyAndKeepTheirSelection) {
  ObjectWindowFixture fixture;
  AddSortCases(fixture);
  fixture.Open();
  // The list is filled in the handler's order and then sorted by editor ID, so ties must stand as
  // the handler has them.
  std::vector<QRNForm*> handlerOrder;
  for (uint32_t i = 0; i < fixture.handler->GetFormCount(kFormTypeSTAT); ++i) {
    handlerOrder.push_back(fixture.handler->GetFormAt(kFormTypeSTAT, i));
  }
  std::vector<QRNForm*> expected = StableOrder(handlerOrder, 1);
  ASSERT_EQ(ListedForms(fixture.list), expected);
  // Every cell but the first is a text callback answered with the cell's text.
  ASSERT_EQ(GetObjectWindowState(fixture.window)->columnIds, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 109}));
  for (int row = 0; row < fixture.Rows(); ++row) {
    char text[260] = "";
    // The second argument is a column id and iSubItem below is a position. The column ids checked
    // above show that position 1 holds id 1, so both mean the same column.
    GetObjectWindowCellText(expected[size_t(row)], 1, text, sizeof text);
    char shown[260] = "";
    LVITEMA cell{};
    cell.iSubItem = 1;
    cell.pszText = shown;
    cell.cchTextMax = sizeof shown;
    // Makes the list ask the window for the text, so this goes through the callback and not just
    // through GetObjectWindowCellText.
    SendMessageA(fixture.list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&cell));
    EXPECT_STREQ(shown, text);
  }
  const std::vector<QRNForm*> selected = {expected[2], expected[7], expected[expected.size() - 1]};
  for (QRNForm* form : selected) {
    LVITEMA state{};
    // The mask limits the change to the selected bit. Each form is added to the selection this
    // way, so three rows end up selected.
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageA(fixture.list, LVM_SETITEMSTATE, WPARAM(ListViewFindItemByData(fixture.list, form)),
                 reinterpret_cast<LPARAM>(&state));
  }
  // Editor ID again (reversed), form ID (largest first), then reversed, the
  // count column (every row tied: nothing moves) and the editor ID anew.
  const struct {
    // A click on the column already sorted by turns the sign round, and a click on another one
    // starts with the positive value. The list was filled with sort value 1, so the first click on
    // column 0 gives -1.
    int column;
    int32_t sortValue;
  } clicks[] = {{0, -1}, {1, 2}, {1, -2}, {2, 3}, {0, 1}};
  for (const auto& click : clicks) {
    NMLISTVIEW note = {};
    note.hdr.hwndFrom = fixture.list;
    note.hdr.idFrom = kObjectWindowList;
    note.hdr.code = LVN_COLUMNCLICK;
    note.iSubItem = click.column;
    SendMessageA(fixture.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&note));
    // Worked out from the order before the click and not from the handler's, because ties keep the
    // places the previous sort gave them.
    expected = StableOrder(expected, click.sortValue);
    EXPECT_EQ(ListedForms(fixture.list), expected) << "sort value " << click.sortValue;
    std::vector<QRNForm*> stillSelected;
    for (int row = 0; row < fixture.Rows(); ++row) {
      if (SendMessageA(fixture.list, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) != 0) {
        stillSelected.push_back(expected[size_t(row)]);
      }
    }
    std::vector<QRNForm*> sortedSelection = selected;
    // Both lists are put in pointer order, since only which forms are selected matters here and
    // not the rows they have moved to.
    std::sort(sortedSelection.begin(), sortedSelection.end());
    std::sort(stillSelected.begin(), stillSelected.end());
    EXPECT_EQ(stillSelected, sortedSelection) << "sort value " << click.sortValue;
  }
}

// Selecting a landscape texture that has a texture makes it the one the
// landscape edit paints; one without a texture leaves the choice alone.
TEST(ObjectWindowCommands, SelectingALandscapeTextureMakesItTheOnePainted) {
  ObjectWindowFixture f;
  auto* textureSet = new VLTTextureSet();
  textureSet->SetFormID(0x950, false);
  textureSet->SetEditorID("DirtSet");
  f.handler->AddForm(textureSet);
  auto* dirt = dynamic_cast<QRNLandTexture*>(f.handler->CreateFormByType(kFormTypeLTEX));
  ASSERT_NE(dirt, nullptr);
  dirt->SetFormID(0x951, false);
  dirt->SetEditorID("Dirt");
  dirt->SetTextureSet(textureSet);
  f.handler->AddForm(dirt);
  auto* bare = dynamic_cast<QRNLandTexture*>(f.handler->CreateFormByType(kFormTypeLTEX));
  bare->SetFormID(0x952, false);
  bare->SetEditorID("Bare");
  f.handler->AddForm(bare);
  // Opened by hand, as Open() would choose the statics' category.
  f.window = CreateObjectWindow();
  ASSERT_NE(f.window, nullptr);
  SelectObjectWindowCategory(f.window, IFormFactory::GetFormFactory(kFormTypeLTEX)->GetObjectCategory());
  f.list = GetDlgItem(f.window, kObjectWindowList);
  // A reference to the state the render window's code shares, which outlives this test. It is set
  // to null first, so that a value left behind can't pass for the result.
  VLTLandscapeColorState& state = VLTRenderWindow::GetLandscapeColors();
  state.currentLandTexture = nullptr;
  f.SelectOnly(dirt);
  EXPECT_EQ(state.currentLandTexture, dirt);
  f.SelectOnly(bare);
  // Bare has no texture set, so selecting it must neither replace the choice nor clear it.
  EXPECT_EQ(state.currentLandTexture, dirt);
  // Dirt is dropped with the fixture's data, and the shared state must not keep pointing at it.
  state.currentLandTexture = nullptr;
}

namespace {

// A data folder with a model whose one triangle spans (-10, -20, -30) to
// (10, 20, 30) below a child moved by +5 on X.
class ObjectWindowModelTest : public WorldTest::WorldFixture {
 protected:
  // The base class goes first, as the model is written into the folder it sets up. If an assertion
  // in here fails, the test's body is not run.
  void SetUp() override {
    WorldFixture::SetUp();
    RegisterDialogClassClone("FaceClass");
    NiNodePtr root = new NiNode();
    NiNodePtr child = new NiNode();
    // The move sits on the child and not in the vertices, so bounds that ignore the nodes'
    // transforms come out wrong by 5 on X.
    child->SetTranslate({5.0f, 0.0f, 0.0f});
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    const NiPoint3 vertices[3] = {{-10, -20, -30}, {10, 20, 30}, {0, 0, 0}};
    data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
    const uint16_t triangle[3] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    child->AttachChild(new NiTriShape(data));
    root->AttachChild(child);
    // The fixture holds both "meshes" and "Meshes": the model goes into each.
    for (const char* relative : {"meshes/Shape.nif", "Meshes/Shape.nif"}) {
      // A new stream for each file. Where the file system takes both spellings for the same
      // folder, the second round writes the same model over the first.
      QXStream stream;
      stream.InsertObject(root);
      m_folder.Write(relative, "");
      ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/" + relative).c_str()));
      stream.RemoveAllObjects();
    }
  }
  // The windows are closed before the base class drops the forms their rows point to.
  void TearDown() override {
    CloseObjectWindows();
    ResetObjectWindows();
    WorldFixture::TearDown();
  }
};

}  // namespace

// The list menu's "fit bounds" recomputes a selected object's bounds from
// its model, empty ones and set ones alike.
TEST_F(ObjectWindowModelTest, FitBoundsTakesTheBoundsFromTheObjectsModel) {
  QRNObjectSTAT* shape = MakeStatic("Shape", "Shape.nif");
  shape->SetFormID(0x960, false);
  HWND window = CreateObjectWindow();
  ASSERT_NE(window, nullptr);
  SelectObjectWindowCategory(window, StaticCategory());
  HWND list = GetDlgItem(window, kObjectWindowList);
  // A result below 0 would mean that the form has no row, and the command below would then have
  // nothing to work on.
  ASSERT_GE(ListViewSelectItemByData(list, shape, false), 0);
  SendMessageA(window, WM_COMMAND, 40669, 0);
  // The minimum first, then the maximum. X runs from -10 + 5 = -5 to 10 + 5 = 15 because of the
  // moved child; Y and Z keep the values of the triangle, -20 to 20 and -30 to 30.
  const int16_t expected[6] = {-5, -20, -30, 15, 20, 30};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(shape->GetBound(i), expected[i]) << i;
  // Bounds that no longer fit the model are refitted too.
  const int16_t stale[6] = {-1, -1, -1, 1, 1, 1};
  // Smaller than the model on every side. A command that filled in empty bounds alone would leave
  // these as they are.
  shape->SetBounds(stale);
  SendMessageA(window, WM_COMMAND, 40669, 0);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(shape->GetBound(i), expected[i]) << i;
}

TEST(ObjectWindowCommands, WithTheRenderWindowAStaticOffersItsObjectNavMesh) {
  StaticObjectFactory statics;
  ObjectWindowFixture f;
  // That a render window exists is what brings the item into the menu; the context menu test above
  // has none and checks that 40823 is missing. Declared after the fixture, it is destroyed before
  // it.
  VLTRenderWindow renderWindow;
  QRNForm* chair = f.AddStatic("Chair", 0x900);
  f.Open();
  f.SelectOnly(chair);
  PopupRecord record;
  Win32SetPopupMenuHook(ChoosePopupItem, &record);
  NMHDR click = {f.list, static_cast<UINT_PTR>(kObjectWindowList), static_cast<UINT>(NM_RCLICK)};
  SendMessageA(f.window, WM_NOTIFY, kObjectWindowList, reinterpret_cast<LPARAM>(&click));
  Win32SetPopupMenuHook(nullptr, nullptr);
  const auto at = std::find(record.ids.begin(), record.ids.end(), 40823u);
  ASSERT_NE(at, record.ids.end());
  // After a separator of its own.
  ASSERT_NE(at, record.ids.begin());
  // Separators are recorded with the id 0, so a 0 right before the item means that it stands below
  // a separator.
  EXPECT_EQ(*(at - 1), 0u);
}
