/*
 * Checks the half-extents record of bound markers from its bytes to the objects built out of it:
 * saving, loading, comparing and copying, then the marker's 3D, its multi-bounds and rooms,
 * creation from a selection box, and the dialog page. The fixture replaces process-wide hooks and
 * two built-in forms in SetUp and puts them back in TearDown, so a test must not keep forms or
 * lists beyond its own run. Sizes reach the marker functions through the extra-data list that
 * ListOf supplies for a reference, and a reference without a record there counts as 100 on each
 * axis.
 */
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormsTestSupport.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

using record_test::FloatBits;

// Extra-data lists of references, made on demand as the world code will keep them.
std::map<QRNForm*, std::unique_ptr<ExtraDataList>>& Lists() {
  static std::map<QRNForm*, std::unique_ptr<ExtraDataList>> lists;
  return lists;
}

// Creates the list on the first request, so it never returns null and a mere lookup leaves an
// entry behind. The key is the form's address, so an entry has to be erased or cleared when its
// form goes, or a later form at the same address would inherit the old list.
ExtraDataList* ListOf(QRNForm* form) {
  std::unique_ptr<ExtraDataList>& list = Lists()[form];
  if (list == nullptr) list = std::make_unique<ExtraDataList>();
  return list.get();
}

struct SelectionBox {
  bool m_empty = true;
  NiPoint3 m_centre;
  NiPoint3 m_halfSizes;
};
// The box that the next selection query answers with. It is static because the hook is a plain
// function with no access to the fixture.
SelectionBox s_selection;

// Returns false for an empty selection and then leaves both outputs untouched.
bool TestSelectionBox(NiPoint3& centre, NiPoint3& halfSizes) {
  if (s_selection.m_empty) return false;
  centre = s_selection.m_centre;
  halfSizes = s_selection.m_halfSizes;
  return true;
}

class MultiBoundMarkerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    ExtraDataList::SetFormListFunction(&ListOf);
    // The registered forms are read before they are replaced, since TearDown needs the earlier
    // values.
    m_savedMarker = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
    m_savedRoom = QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
    QRNBuiltInForms::Set(BuiltInForm::MultiBoundMarker, &m_markerBase);
    QRNBuiltInForms::Set(BuiltInForm::RoomMarker, &m_roomBase);
    MultiBoundMarkerData::SetSelectionBoxFunction(&TestSelectionBox);
    // The selection outlives a test, so each test starts from an empty one.
    s_selection = SelectionBox();
  }
  // Runs before the fixture's members are destroyed. That matters for the built-in forms, which
  // point at m_markerBase and m_roomBase until they are put back here, and for the lists, which
  // are keyed by the addresses of the fixture's references.
  void TearDown() override {
    MultiBoundMarkerData::SetSelectionBoxFunction(nullptr);
    QRNBuiltInForms::Set(BuiltInForm::MultiBoundMarker, m_savedMarker);
    QRNBuiltInForms::Set(BuiltInForm::RoomMarker, m_savedRoom);
    Lists().clear();
    RegisterWorldFormFactories();  // start-up's hooks back
    QRNRecordBuffer::Free();
  }

  std::string Save(const MultiBoundMarkerData& data, bool swapped = false) {
    return record_test::SavedChunks([&data] { data.Save(); }, swapped);
  }
  // Loads the first sub-record of chunks into data; the Load result.
  bool Load(MultiBoundMarkerData& data, const std::string& chunks, bool swap = false) {
    // Stays false when the chunks hold no sub-record, because the callback then never runs.
    bool loaded = false;
    bool first = true;
    record_test::LoadChunks(m_folder, "REFR", chunks, [&](QRNFile* file) {
      // The callback runs for each sub-record, and the flag limits data.Load to the first, so a
      // later one cannot overwrite the result.
      if (first) loaded = data.Load(file);
      first = false;
    }, swap, 0x990, "Marker.qdp");
    return loaded;
  }

  // A marker reference (owned by the test) with a handle.
  QRNObjectREFR& Marker(const QRNPoint3& position, const QRNPoint3& angle, QRNForm* base = nullptr) {
    // Each reference is allocated separately, so the returned C++ reference stays valid while the
    // vector grows and the test makes more markers.
    m_references.push_back(std::make_unique<QRNObjectREFR>());
    QRNObjectREFR& reference = *m_references.back();
    reference.SetBaseObject(base != nullptr ? base : &m_markerBase);
    reference.SetPosition(position);
    reference.SetAngle(angle);
    return reference;
  }
  static QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR& reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference.GetHandle(handle);
    return handle;
  }
  // Gives the reference a record of its own through ListOf. The list takes over the data,
  // replacing any record already there.
  static void SetHalfExtents(QRNObjectREFR& reference, const NiPoint3& halfExtents) {
    auto data = std::make_unique<MultiBoundMarkerData>();
    data->SetHalfExtents(halfExtents);
    ListOf(&reference)->SetMultiBoundData(std::move(data));
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_markerBase{kFormTypeSTAT};
  QRNPlaceholderForm m_roomBase{kFormTypeSTAT};
  QRNPlaceholderForm m_otherBase{kFormTypeSTAT};
  QRNForm* m_savedMarker = nullptr;
  QRNForm* m_savedRoom = nullptr;
  // Declared last and so destroyed first, while the base forms and the data handler scope above
  // still exist.
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

}  // namespace

TEST_F(MultiBoundMarkerDataTest, ANewMarkerHasTheDefaultSizeAndSavesNothing) {
  MultiBoundMarkerData data;
  EXPECT_EQ(data.GetHalfExtents(), NiPoint3(100.0f, 100.0f, 100.0f));
  EXPECT_TRUE(data.IsDefault());
  // The default size is represented by the absence of a sub-record, so an empty save is the
  // expected result here and not a failure.
  EXPECT_EQ(Save(data), "");
  EXPECT_EQ(Save(data, true), "");
}

TEST_F(MultiBoundMarkerDataTest, AnyOtherSizeSavesAllThreeHalfExtentsInBothByteOrders) {
  MultiBoundMarkerData data;
  // One axis that differs, even by 0.5, is enough to have all three values written, the two
  // default ones included.
  data.SetHalfExtents({100.0f, 100.0f, 100.5f});
  const std::string expected =
      Bytes().Chunk("XMBO", Bytes().U32(FloatBits(100.0f)).U32(FloatBits(100.0f)).U32(FloatBits(100.5f)).Get()).Get();
  EXPECT_EQ(Save(data), expected);
  // The sub-record header is reversed too.
  const std::string swapped = Bytes()
                                  .Raw("OBMX")
                                  .U8(0)
                                  .U8(12)
                                  .U32(__builtin_bswap32(FloatBits(100.0f)))
                                  .U32(__builtin_bswap32(FloatBits(100.0f)))
                                  .U32(__builtin_bswap32(FloatBits(100.5f)))
                                  .Get();
  // In the other byte order the type XMBO reads OBMX, the 16-bit size 12 (three floats of four
  // bytes) is the bytes 0 and 12, and each float is reversed on its own.
  EXPECT_EQ(Save(data, true), swapped);
}

TEST_F(MultiBoundMarkerDataTest, TheSubRecordRoundTripsByteExactInBothByteOrders) {
  MultiBoundMarkerData data;
  // The negative value shows that the sign survives saving and loading, with no clamping to a
  // positive size.
  data.SetHalfExtents({12.25f, -3.5f, 4096.0f});
  for (bool swap : {false, true}) {
    const std::string saved = Save(data, swap);
    MultiBoundMarkerData loaded;
    // The file is read in the byte order it was written in, so both passes must arrive at the same
    // floats.
    ASSERT_TRUE(Load(loaded, saved, swap));
    EXPECT_EQ(loaded.GetHalfExtents(), data.GetHalfExtents());
    EXPECT_FALSE(loaded.IsNotEqual(&data));
    EXPECT_EQ(Save(loaded, swap), saved);
  }
}

TEST_F(MultiBoundMarkerDataTest, AnotherSubRecordIsNotReadAndAShortOneKeepsTheRest) {
  MultiBoundMarkerData data;
  // The payload has the right length of 12 bytes, so it is the type alone that makes Load refuse
  // it, and the data keeps its default.
  EXPECT_FALSE(Load(data, Bytes().Chunk("XMBR", Bytes().U32(1).U32(2).U32(3).Get()).Get()));
  EXPECT_TRUE(data.IsDefault());
  // Four bytes fill only x. Load still succeeds, and y and z keep the 100 they had before the
  // call.
  EXPECT_TRUE(Load(data, Bytes().Chunk("XMBO", Bytes().U32(FloatBits(7.0f)).Get()).Get()));
  EXPECT_EQ(data.GetHalfExtents(), NiPoint3(7.0f, 100.0f, 100.0f));
}

TEST_F(MultiBoundMarkerDataTest, ComparisonAndCopyTakeTheThreeValues) {
  MultiBoundMarkerData a;
  MultiBoundMarkerData b;
  // A comparison with null counts as different, even for a record with the default size.
  EXPECT_TRUE(a.IsNotEqual(nullptr));
  EXPECT_FALSE(a.IsNotEqual(&b));
  b.SetHalfExtents({1.0f, 2.0f, 3.0f});
  EXPECT_TRUE(a.IsNotEqual(&b));
  a.CopyFrom(b);
  EXPECT_FALSE(a.IsNotEqual(&b));

  // The extra that wraps the record may hold none. Two empty extras are equal, but an empty one
  // differs from one whose record merely has the default size, whichever side asks.
  ExtraMultiBoundData empty;
  ExtraMultiBoundData sized(std::make_unique<MultiBoundMarkerData>());
  ExtraMultiBoundData alsoEmpty;
  EXPECT_FALSE(empty.IsNotEqual(&alsoEmpty));
  EXPECT_TRUE(empty.IsNotEqual(&sized));
  EXPECT_TRUE(sized.IsNotEqual(&empty));
}

TEST_F(MultiBoundMarkerDataTest, TheListSetterReplacesAndRemovesTheRecord) {
  ExtraDataList list;
  EXPECT_EQ(list.GetMultiBoundData(), nullptr);
  auto first = std::make_unique<MultiBoundMarkerData>();
  first->SetHalfExtents({1.0f, 1.0f, 1.0f});
  list.SetMultiBoundData(std::move(first));
  auto second = std::make_unique<MultiBoundMarkerData>();
  second->SetHalfExtents({2.0f, 2.0f, 2.0f});
  list.SetMultiBoundData(std::move(second));
  // The second record took the place of the first; a second entry in the list would make the count
  // 2.
  EXPECT_EQ(list.ItemsInList(), 1u);
  ASSERT_NE(list.GetMultiBoundData(), nullptr);
  EXPECT_EQ(list.GetMultiBoundData()->GetHalfExtents(), NiPoint3(2.0f, 2.0f, 2.0f));
  // Null removes the whole extra from the list instead of leaving an empty one, hence the count of
  // 0.
  list.SetMultiBoundData(nullptr);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

// What makes a reference a marker is its base object, compared with the two built-in forms that
// SetUp registered. A reference with another static as its base is not one, and null is answered
// with false.
TEST_F(MultiBoundMarkerDataTest, MarkersAreReferencesOfTheTwoMarkerStatics) {
  EXPECT_TRUE(MultiBoundMarkerData::IsMultiBoundMarker(&Marker({}, {})));
  EXPECT_TRUE(MultiBoundMarkerData::IsMultiBoundMarker(&Marker({}, {}, &m_roomBase)));
  EXPECT_FALSE(MultiBoundMarkerData::IsMultiBoundMarker(&Marker({}, {}, &m_otherBase)));
  EXPECT_FALSE(MultiBoundMarkerData::IsMultiBoundMarker(nullptr));
  QRNObjectREFR& sized = Marker({}, {});
  SetHalfExtents(sized, {5.0f, 6.0f, 7.0f});
  EXPECT_EQ(MultiBoundMarkerData::GetMultiBoundHalfExtents(&sized), NiPoint3(5.0f, 6.0f, 7.0f));
  // This reference never got a record, so the default size is returned.
  EXPECT_EQ(MultiBoundMarkerData::GetMultiBoundHalfExtents(&Marker({}, {})), NiPoint3(100.0f, 100.0f, 100.0f));
}

TEST_F(MultiBoundMarkerDataTest, TheMarker3DIsAGreenHalfTransparentBoxTwiceTheHalfExtents) {
  const NiPoint3 half(10.0f, 20.0f, 30.0f);
  // Null asks for the default size. The cast gives both list elements the same pointer type, which
  // the braced list needs to compile.
  for (const NiPoint3* asked : {&half, static_cast<const NiPoint3*>(nullptr)}) {
    const NiPoint3 expected = asked != nullptr ? half : NiPoint3(100.0f, 100.0f, 100.0f);
    NiPointer<NiNode> node = MultiBoundMarkerData::Create3D(asked);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName().c_str(), "MultiBoundMarker");
    ASSERT_EQ(node->GetChildCount(), 1u);
    auto* box = NiDynamicCast<NiTriShape>(node->GetAt(0));
    ASSERT_NE(box, nullptr);
    auto* alpha = static_cast<NiAlphaProperty*>(box->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetFlags(), 237);
    // Starts below any vertex of the box, so the loop ends with the largest coordinate on each
    // axis. For a box centred on the node's origin that corner equals the half extents, for
    // example (10, 20, 30).
    NiPoint3 maximum(-1e9f, -1e9f, -1e9f);
    const NiPoint3* vertices = box->GetModelData()->GetVertices();
    for (uint16_t i = 0; i < box->GetVertexCount(); ++i) {
      maximum = {std::max(maximum.x, vertices[i].x), std::max(maximum.y, vertices[i].y),
                 std::max(maximum.z, vertices[i].z)};
    }
    EXPECT_EQ(maximum, expected);
    const NiColorA* colours = box->GetModelData()->GetColors();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours[0].g, 1.0f);
    EXPECT_EQ(colours[0].a, 0.5f);
    // The box carries vertex colours but no normals.
    EXPECT_EQ(box->GetModelData()->GetNormals(), nullptr);
  }
}

TEST_F(MultiBoundMarkerDataTest, AMarkerTurnedBelowTheLimitGetsAnAxisAlignedBoxAtItsPosition) {
  // Each angle is 0.005 radians in size, one of them negative, which shows that the sign does not
  // matter and that three small turns do not add up to an oriented box.
  QRNObjectREFR& marker = Marker({10.0f, 20.0f, 30.0f}, {0.005f, -0.005f, 0.005f});
  SetHalfExtents(marker, {1.0f, 2.0f, 3.0f});
  NiPointer<QXMultiBound> multiBound = MultiBoundMarkerData::CreateMultiBound(HandleOf(marker));
  ASSERT_NE(multiBound, nullptr);
  QXMultiBoundShape* shape = multiBound->GetShape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetType(), uint32_t(QXMultiBoundShape::TYPE_AABB));
  auto* box = static_cast<QXMultiBoundAABB*>(shape);
  EXPECT_EQ(box->GetCenter(), NiPoint3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(box->GetHalfExtents(), NiPoint3(1.0f, 2.0f, 3.0f));
  // On x the box spans 9 to 11, so 10.9 is inside and 11.1 outside. The other two coordinates of
  // the first point, 21.9 and 32.9, lie just within 22 and 33.
  EXPECT_TRUE(box->ContainsPoint({10.9f, 21.9f, 32.9f}));
  EXPECT_FALSE(box->ContainsPoint({11.1f, 20.0f, 30.0f}));
}

TEST_F(MultiBoundMarkerDataTest, AMarkerTurnedOnAnyAxisGetsAnOrientedBoxCarriedByItsTransform) {
  // A turn about one axis alone is enough. Together with the 0.005 of the test before, 0.02
  // brackets the limit from above for x and y, while z is tried with 45 degrees.
  for (const QRNPoint3& angle : {QRNPoint3{0.02f, 0.0f, 0.0f}, QRNPoint3{0.0f, 0.02f, 0.0f},
                                 QRNPoint3{0.0f, 0.0f, 0.7853982f}}) {
    QRNObjectREFR& marker = Marker({100.0f, 0.0f, 0.0f}, angle);
    SetHalfExtents(marker, {10.0f, 1.0f, 1.0f});
    NiPointer<QXMultiBound> multiBound = MultiBoundMarkerData::CreateMultiBound(HandleOf(marker));
    ASSERT_NE(multiBound, nullptr);
    ASSERT_EQ(multiBound->GetShape()->GetType(), uint32_t(QXMultiBoundShape::TYPE_OBB));
    // The static cast is only valid because the shape type was asserted just before.
    auto* box = static_cast<QXMultiBoundOBB*>(multiBound->GetShape());
    EXPECT_EQ(box->GetCenter(), NiPoint3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(box->GetHalfExtents(), NiPoint3(10.0f, 1.0f, 1.0f));
    EXPECT_TRUE(box->ContainsPoint({100.0f, 0.0f, 0.0f}));
  }
  // Turned by 45 degrees about z, the long axis runs diagonally.
  QRNObjectREFR& turned = Marker({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.7853982f});
  SetHalfExtents(turned, {10.0f, 1.0f, 1.0f});
  NiPointer<QXMultiBound> multiBound = MultiBoundMarkerData::CreateMultiBound(HandleOf(turned));
  // Both points lie about 8.49 from the centre, each on one diagonal. The long axis (half size 10)
  // covers one of them, and the other is far outside the short half size of 1. Using != leaves
  // open which way a positive angle turns.
  EXPECT_TRUE(multiBound->ContainsPoint({6.0f, -6.0f, 0.0f}) != multiBound->ContainsPoint({6.0f, 6.0f, 0.0f}));
  // Unturned, the box would hold this point, as 9.5 is below 10. Turned, the point lies about 6.7
  // along each of the box's axes in the plane, well past the short half size of 1.
  EXPECT_FALSE(multiBound->ContainsPoint({9.5f, 0.0f, 0.0f}));
}

TEST_F(MultiBoundMarkerDataTest, ARoomHoldsAMultiBoundWithTheMarkerBox) {
  // The marker has the room base, no turn and no size record, so its room gets an axis-aligned box
  // with the default half extents.
  QRNObjectREFR& marker = Marker({1.0f, 2.0f, 3.0f}, {}, &m_roomBase);
  NiPointer<QXMultiBoundRoom> room = MultiBoundMarkerData::CreateMultiBoundRoom(HandleOf(marker));
  ASSERT_NE(room, nullptr);
  ASSERT_NE(room->GetMultiBound(), nullptr);
  auto* box = NiDynamicCast<QXMultiBoundAABB>(room->GetShape());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCenter(), NiPoint3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(box->GetHalfExtents(), NiPoint3(100.0f, 100.0f, 100.0f));
}

TEST_F(MultiBoundMarkerDataTest, AHandleThatDoesNotResolveBuildsNothing) {
  const QXPointerHandle<QRNObjectREFR> none;
  EXPECT_EQ(MultiBoundMarkerData::CreateMultiBound(none), nullptr);
  EXPECT_EQ(MultiBoundMarkerData::CreateMultiBoundRoom(none), nullptr);
  // The second case is a handle that was once valid: the reference it names is destroyed at the
  // end of the inner block, so the lookup must fail without touching the old object.
  QXPointerHandle<QRNObjectREFR> stale;
  {
    QRNObjectREFR gone;
    gone.GetHandle(stale);
  }
  EXPECT_EQ(MultiBoundMarkerData::CreateMultiBound(stale), nullptr);
}

TEST_F(MultiBoundMarkerDataTest, ASelectionThatIsEmptyOrFlatMakesNoMarker) {
  // The handle starts with a non-null value, so finding it null afterwards proves that the
  // function cleared it and did not just leave it alone.
  QXPointerHandle<QRNObjectREFR> handle(0x1234);
  MultiBoundMarkerData::CreateFromSelection(handle);
  EXPECT_TRUE(handle.IsNull());
  // A zero half size on one axis, here y, makes the box flat, and that is enough to refuse it.
  s_selection = {false, {1.0f, 2.0f, 3.0f}, {4.0f, 0.0f, 6.0f}};
  handle.SetValue(0x1234);
  MultiBoundMarkerData::CreateFromSelection(handle);
  EXPECT_TRUE(handle.IsNull());
  // ListOf adds an entry for each form it is asked about, so an empty map shows that no extra-data
  // list was requested for either selection.
  EXPECT_TRUE(Lists().empty());
}

TEST_F(MultiBoundMarkerDataTest, ASelectionBoxBecomesAMarkerAtItsCentreWithItsHalfSizes) {
  s_selection = {false, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
  QXPointerHandle<QRNObjectREFR> handle;
  MultiBoundMarkerData::CreateFromSelection(handle);
  ASSERT_FALSE(handle.IsNull());
  QXHandleRefPointer<QRNObjectREFR> pointer;
  // The returned handle has to resolve to a live reference, since the checks below and the cleanup
  // work on the object itself.
  ASSERT_TRUE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, pointer));
  QRNObjectREFR* reference = pointer.Get();
  EXPECT_EQ(reference->GetBaseObject(), &m_markerBase);
  EXPECT_EQ(reference->GetPosition().x, 1.0f);
  EXPECT_EQ(reference->GetPosition().z, 3.0f);
  EXPECT_EQ(MultiBoundMarkerData::GetMultiBoundHalfExtents(reference), NiPoint3(4.0f, 5.0f, 6.0f));
  // This reference is not in m_references, so the test disposes of it. The smart pointer lets go
  // first so that its destructor does not touch the object later, and the list entry is erased
  // because its key would otherwise name a form that is gone.
  pointer.Release();
  Lists().erase(reference);
  QRNObjectREFR::Release(reference);
  reference->DecRefCount();
}

namespace {

// The data shown by the page. The dialog procedure is a plain function, so the test hands the data
// over here and must set it before creating the page, because WM_INITDIALOG arrives during the
// creation call.
MultiBoundMarkerData* s_pageData = nullptr;
int s_changedMessages = 0;

INT_PTR CALLBACK BoundDataPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    s_pageData->LoadDialog(window);
    return TRUE;
  }
  // Counts the notices that follow a committed edit; the page receives them in its own procedure.
  if (message == MultiBoundMarkerData::kChangedMessage) {
    ++s_changedMessages;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    // False is expected for each command, also for one that commits a value. The commit is
    // therefore visible only through the data and the changed message.
    EXPECT_FALSE(s_pageData->HandleDialogMessage(window, message, wParam, lParam));
  }
  return FALSE;
}

std::string FieldText(HWND window, int id) {
  // The buffer starts empty, so a control that yields no text gives an empty string and not
  // leftover bytes.
  char text[64] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

}  // namespace

TEST_F(MultiBoundMarkerDataTest, TheBoundDataPageShowsAndReadsTheHalfExtents) {
  MultiBoundMarkerData data;
  // The third value has more decimals than the page shows: 2.126 appears as 2.13, while the stored
  // float stays as it is.
  data.SetHalfExtents({1.5f, 100.0f, 2.126f});
  s_pageData = &data;
  s_changedMessages = 0;
  ASSERT_NE(Win32FindDialogTemplate(MAKEINTRESOURCEA(MultiBoundMarkerData::kDialogTemplate)), nullptr);
  // The page lives inside the reference dialog; a bare window stands in for it.
  Win32DialogTemplate owner;
  owner.style = WS_POPUP | WS_CAPTION;
  owner.cx = 220;
  owner.cy = 120;
  ASSERT_TRUE(Win32RegisterDialogTemplate(MAKEINTRESOURCEA(60931), owner));
  HWND reference = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(60931), nullptr, nullptr, 0);
  ASSERT_NE(reference, nullptr);
  HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(MultiBoundMarkerData::kDialogTemplate), reference,
                                 BoundDataPageProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldText(page, 2481), "1.50");
  EXPECT_EQ(FieldText(page, 2482), "100.00");
  EXPECT_EQ(FieldText(page, 2483), "2.13");

  SetDlgItemTextA(page, 2482, "55.5");
  // Typing alone changes nothing: EN_CHANGE leaves y at 100 and sends no notice. SendMessageA
  // returns only after the page has handled the message, so the checks can follow at once.
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(2482, EN_CHANGE), LPARAM(GetDlgItem(page, 2482)));
  EXPECT_EQ(data.GetHalfExtents().y, 100.0f);
  EXPECT_EQ(s_changedMessages, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(2482, EN_KILLFOCUS), LPARAM(GetDlgItem(page, 2482)));
  // Losing the focus commits the field. Only y is read back, since z is still 2.126 and not the
  // 2.13 on screen.
  EXPECT_EQ(data.GetHalfExtents(), NiPoint3(1.5f, 55.5f, 2.126f));
  EXPECT_EQ(s_changedMessages, 1);
  SetDlgItemTextA(page, 2483, "9");
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(2483, EN_KILLFOCUS), LPARAM(GetDlgItem(page, 2483)));
  EXPECT_EQ(data.GetHalfExtents().z, 9.0f);
  EXPECT_EQ(s_changedMessages, 2);
  // The page goes before the window that owns it, and s_pageData is cleared last, so messages sent
  // during the destruction still find their data.
  DestroyWindow(page);
  DestroyWindow(reference);
  s_pageData = nullptr;
}
