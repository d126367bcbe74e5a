/*
 * Exercises extra data that ties references to each other, such as links, parents, lit water,
 * rooms and portals, along with some data of cells. LoadChunk stores form IDs; InitItem resolves
 * them, drops what it cannot use with a report, and for several kinds enters the owner in the
 * other reference's list. It gets to that list through the function given to SetFormListFunction,
 * which the fixture answers from a static map. Many tests save one list, load the bytes into a
 * second and compare, where the order of entries matters because some lists add at the front.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/FormsTestSupport.h"

#include "QXMain/QXOcclusionPlane.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// References with an extra-data list each, as the world code will keep them.
std::map<QRNForm*, ExtraDataList*>& Lists() {
  // ListOf is installed as a plain function and has no fixture to look in, so the map is static.
  // It only borrows its pointers, and TearDown has to empty it before the lists are destroyed.
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}

// Null tells the caller that this form has no list, as for forms that SetUp did not enter.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = Lists().find(form);
  return found != Lists().end() ? found->second : nullptr;
}

// Entries keep handle values and not form IDs, so expected parents and children are built with
// this.
uint32_t HandleOf(QRNObjectREFR& reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference.GetHandle(handle);
  return handle.GetValue();
}

class ExtraDataLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    // Has to be in place before the first InitItem, or the entries on the other side would not
    // reach the lists of this fixture.
    ExtraDataList::SetFormListFunction(&ListOf);
    for (uint32_t index = 0; index < 3; ++index) {
      m_references.push_back(std::make_unique<QRNObjectREFR>());
      // Index 0, 1 and 2 get the IDs 0x900, 0x901 and 0x902, which the tests write out in their
      // raw bytes and expected reports.
      m_references.back()->SetFormID(0x900 + index, false);
      m_references.back()->SetBaseObject(&m_base);
      m_lists.push_back(std::make_unique<ExtraDataList>());
      Lists()[m_references.back().get()] = m_lists.back().get();
    }
    m_keyword.SetFormID(0x880, false);
  }
  void TearDown() override {
    Lists().clear();
    RegisterWorldFormFactories();  // start-up's hooks back
    QRNRecordBuffer::Free();
  }
  QRNObjectREFR& Ref(uint32_t index) { return *m_references[index]; }
  ExtraDataList& List(uint32_t index) { return *m_lists[index]; }

  std::string Save(const ExtraDataList& list, bool swapped = false) {
    return record_test::SavedChunks([&list] { list.SaveChunks(); }, swapped);
  }
  // chunks in the file's byte order; with swap a record of a file in the other one.
  void Load(ExtraDataList& list, const std::string& chunks, QRNForm* owner, bool swap = false) {
    // The record is a REFR with the ID 0x990, whoever the owner is; owner goes straight to
    // LoadChunk and may be null, as in the test of the water environment map.
    record_test::LoadChunks(m_folder, "REFR", chunks, [&](QRNFile* file) { list.LoadChunk(file, owner); }, swap, 0x990,
                            "Links.qdp");
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  // Declared ahead of the references and lists, so that it and the keyword outlive everything that
  // points to them.
  QRNPlaceholderForm m_base{kFormTypeSTAT};
  QRNPlaceholderForm m_keyword{kFormTypeKYWD};
  std::vector<std::unique_ptr<ExtraDataList>> m_lists;
  std::vector<std::unique_ptr<QRNObjectREFR>> m_references;
};

}  // namespace

TEST_F(ExtraDataLinksTest, LinkedReferencesSaveLoadAndResolveWithTheirChildren) {
  List(0).AddExtra(new ExtraLinkedRef());
  List(0).Find<ExtraLinkedRef>()->SetLink(&m_keyword, &Ref(1));
  // A null keyword is a key of its own, so this link stands beside the one under m_keyword and
  // does not replace it.
  List(0).Find<ExtraLinkedRef>()->SetLink(nullptr, &Ref(2));
  const std::string saved = Save(List(0));
  // Each link is a sub-record of its own: the keyword's ID, or 0 for none, then the reference's
  // ID.
  EXPECT_EQ(saved, Bytes().Chunk("XLKR", Bytes().U32(0x880).U32(0x901).Get()).Chunk("XLKR", Bytes().U32(0).U32(0x902).Get()).Get());

  ExtraDataList loaded;
  // A third link is appended whose keyword 0x7777 does not exist, although its reference does. It
  // must be the only one to go, which leaves two.
  Load(loaded, saved + Bytes().Chunk("XLKR", Bytes().U32(0x7777).U32(0x901).Get()).Get(), &Ref(0));
  loaded.InitItem(&Ref(0));
  // The two spaces before the bracket are intended: the text printed between them is empty for
  // this reference.
  EXPECT_EQ(m_reports.Count("Unable to find keyword 00007777 for linked reference on reference  (00000900). Linked "
                            "reference data will be removed."),
            1);
  EXPECT_EQ(loaded.GetLinkedRef(&m_keyword), &Ref(1));
  EXPECT_EQ(loaded.GetLinkedRef(nullptr), &Ref(2));
  EXPECT_EQ(loaded.Find<ExtraLinkedRef>()->GetLinks().size(), 2u);
  QRNForm* keyword = nullptr;
  // The lookup in the other direction, from a linked reference to its keyword. The return value is
  // needed because the keyword of a found link can be null.
  EXPECT_TRUE(loaded.FindLinkedRefKeyword(&Ref(1), &keyword));
  EXPECT_EQ(keyword, &m_keyword);
  // Resolving Ref(0) has put an entry in Ref(1)'s list. There is one child and not two, so the
  // dropped link to the same reference left no trace.
  const auto* children = List(1).Find<ExtraLinkedRefChildren>();
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->GetChildren().size(), 1u);
  EXPECT_EQ(children->GetChildren()[0].m_child, HandleOf(Ref(0)));
}

TEST_F(ExtraDataLinksTest, AShortLinkHasNoKeywordAndALinkWithoutReferencesGoes) {
  ExtraDataList loaded;
  // A sub-record of 4 bytes holds the reference alone; with 8 bytes the keyword comes first.
  Load(loaded, Bytes().Chunk("XLKR", Bytes().U32(0x902).Get()).Get(), &Ref(0));
  ASSERT_NE(loaded.Find<ExtraLinkedRef>(), nullptr);
  EXPECT_EQ(loaded.Find<ExtraLinkedRef>()->GetLinks()[0].m_keyword, nullptr);
  ExtraDataList missing;
  Load(missing, Bytes().Chunk("XLKR", Bytes().U32(0).U32(0x12345).Get()).Get(), &Ref(0));
  missing.InitItem(&Ref(0));
  // The only link was dropped, and the extra does not stay behind empty.
  EXPECT_EQ(missing.Find<ExtraLinkedRef>(), nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find linked reference 00012345 for reference  (00000900)."), 1);
}

TEST_F(ExtraDataLinksTest, ActivateParentsComeBackReversedAndRegisterTheirChildren) {
  List(0).AddActivateParent(&Ref(1));
  List(0).SetActivateParent(&Ref(2), 1.5f);
  const std::string saved = Save(List(0));
  ExtraDataList loaded;
  // The unknown parent 0x5555 comes last and must go without disturbing the two good entries.
  Load(loaded, saved + Bytes().Chunk("XAPR", Bytes().U32(0x5555).U32(0).Get()).Get(), &Ref(0));
  loaded.InitItem(&Ref(0));
  EXPECT_EQ(m_reports.Count("Unable to find activate reference 00005555."), 1);
  std::vector<uint32_t> original;
  for (const ActivateParentEntry* entry : *List(0).GetActivateParents()) original.push_back(entry->m_parent);
  std::vector<uint32_t> reloaded;
  for (const ActivateParentEntry* entry : *loaded.GetActivateParents()) reloaded.push_back(entry->m_parent);
  // New parents go to the front, so adding Ref(1) and then Ref(2) gives 2, 1. Saving keeps that
  // order, and loading puts each one at the front again, which gives 1, 2.
  EXPECT_EQ(original, (std::vector<uint32_t>{HandleOf(Ref(2)), HandleOf(Ref(1))}));
  EXPECT_EQ(reloaded, (std::vector<uint32_t>{HandleOf(Ref(1)), HandleOf(Ref(2))}));
  // The delay has to travel with its own parent while the order is turned round.
  EXPECT_EQ(loaded.FindActivateParentEntry(&Ref(2))->m_delay, 1.5f);
  ASSERT_NE(List(1).GetActivateRefChildren(), nullptr);
  EXPECT_EQ(List(1).GetActivateRefChildren()->GetChildren()[0].m_child, HandleOf(Ref(0)));

  ExtraActivateRef copy;
  // CopyParents also adds at the front, so a copy comes out in the same order as a reloaded list.
  copy.CopyParents(List(0).Find<ExtraActivateRef>());
  std::vector<uint32_t> copied;
  for (const ActivateParentEntry* entry : copy.GetParents()) copied.push_back(entry->m_parent);
  EXPECT_EQ(copied, reloaded);
}

TEST_F(ExtraDataLinksTest, AnEmptyActivateParentListWithoutFlagsIsRemoved) {
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XAPD", "\x00").Chunk("XAPR", Bytes().U32(0x5555).U32(0).Get()).Get(), &Ref(0));
  // Two reports follow from one cause: the only parent cannot be found and is dropped, and then
  // the extra left without parents is removed.
  loaded.InitItem(&Ref(0));
  EXPECT_EQ(loaded.ItemsInList(), 0u);
  EXPECT_EQ(m_reports.Count("Removing empty activate parent extra."), 1);
}

TEST_F(ExtraDataLinksTest, AnEnableParentLoopIsDetectedAndChildrenAreRecorded) {
  // Ref(1) already has Ref(0) as its parent, so loading Ref(1) as the parent of Ref(0) closes the
  // circle 0, 1, 0. The list map matters here, since Ref(1)'s parent can only be read from its own
  // list.
  List(1).SetEnableStateParent(QXPointerHandle<QRNObjectREFR>(HandleOf(Ref(0))));
  ExtraDataList& own = List(0);
  Load(own, Bytes().Chunk("XESP", Bytes().U32(0x901).U8(1).U8(0).U8(0).U8(0).Get()).Get(), &Ref(0));
  own.InitItem(&Ref(0));
  EXPECT_EQ(m_reports.Count("Enable state parent loop detected. Parent removed."), 1);
  EXPECT_EQ(own.Find<ExtraEnableStateParent>(), nullptr);

  ExtraDataList& child = List(2);
  // Ref(2) under Ref(1) under Ref(0) is a chain that ends, so this parent is kept.
  Load(child, Bytes().Chunk("XESP", Bytes().U32(0x901).U8(2).U8(0).U8(0).U8(0).Get()).Get(), &Ref(2));
  child.InitItem(&Ref(2));
  // The argument is a bit number and not a mask: the flag byte 2 has bit 1 set, whereas 2 & 1
  // would be 0.
  EXPECT_TRUE(child.IsEnableStateParentFlag(1));
  ASSERT_NE(List(1).GetEnableStateChildren(), nullptr);
  EXPECT_TRUE(List(1).GetEnableStateChildren()->Contains(HandleOf(Ref(2))));
}

TEST_F(ExtraDataLinksTest, LitWaterDropsReferencesThatAreNotPersistent) {
  // Ref(2) is left as it is, so of the two loaded references only Ref(1) may stay.
  Ref(1).SetPersistent(true);
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XLTW", Bytes().U32(0x901).Get()).Chunk("XLTW", Bytes().U32(0x902).Get()).Get(), &Ref(0));
  loaded.InitItem(&Ref(0));
  EXPECT_EQ(m_reports.Count("Reference 00000902 is not persistent so cannot reflect or refract other references."), 1);
  ASSERT_NE(loaded.GetLitWaterRefs(), nullptr);
  EXPECT_EQ(loaded.GetLitWaterRefs()->GetReferences().GetCount(), 1u);
  // The relation is stored on both sides: the water lists Ref(1), and Ref(1)'s own list names the
  // water's reference.
  ASSERT_NE(List(1).GetWaterLightRefs(), nullptr);
  EXPECT_TRUE(List(1).GetWaterLightRefs()->GetReferences().Contains(&Ref(0)));
}

TEST_F(ExtraDataLinksTest, AWaterObjectIgnoresLitWater) {
  class WaterForm : public QRNPlaceholderForm {
   public:
    WaterForm() : QRNPlaceholderForm(kFormTypeACTI) {}
    // The answer that matters: LoadChunk asks the owner and stores nothing for a water object, so
    // the list is empty without InitItem.
    bool HasWaterType() const override { return true; }
  } water;
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XLTW", Bytes().U32(0x901).Get()).Get(), &water);
  EXPECT_EQ(loaded.ItemsInList(), 0u);
}

TEST_F(ExtraDataLinksTest, LinkedRefChildrenOfAHandleAreAllRemoved) {
  ExtraDataList list;
  auto* children = static_cast<ExtraLinkedRefChildren*>(list.AddExtra(new ExtraLinkedRefChildren()));
  // The handle 7 is entered under two keywords, and one call has to remove both entries. The
  // numbers stand for no real reference; the removal only compares them.
  children->AddChild(&m_keyword, 7);
  children->AddChild(nullptr, 7);
  children->AddChild(nullptr, 8);
  list.RemoveLinkedRefChild(7);
  ASSERT_EQ(children->GetChildren().size(), 1u);
  // Taking out the last child removes the extra too, so the children pointer must not be used
  // after this.
  list.RemoveLinkedRefChild(8);
  EXPECT_EQ(list.ItemsInList(), 0u);
}

TEST_F(ExtraDataLinksTest, StartingPositionIsTakenFromTheReferenceWhenMissing) {
  Ref(0).SetPosition(QRNPoint3{1.0f, 2.0f, 3.0f});
  QRNPoint3 position;
  // This getter changes the list: without a stored position it takes the reference's current one
  // and keeps it in a new extra.
  List(0).GetStartingPosition(&Ref(0), position);
  EXPECT_EQ(position.y, 2.0f);
  ASSERT_NE(List(0).Find<ExtraStartingPosition>(), nullptr);
}

TEST_F(ExtraDataLinksTest, WaterEnvironmentMapKeepsItsPathAndFallsBackToTheSetting) {
  ExtraDataList cell;
  // Nothing is stored yet, so the text comes from the setting and no extra is needed for it.
  EXPECT_STREQ(cell.GetCellWaterEnvMap(), "Cubemaps\\CaveGreenCube_e.dds");
  cell.SetCellWaterEnvMap("Water\\First.dds");
  // Ignored, because a path is already held: the first one stays.
  cell.SetCellWaterEnvMap("Water\\Second.dds");
  EXPECT_STREQ(cell.GetCellWaterEnvMap(), "Water\\First.dds");
  // The closing zero is part of the saved data, though loading manages without it.
  EXPECT_EQ(Save(cell), Bytes().Chunk("XWEM", std::string("Water\\First.dds") + '\0').Get());
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XWEM", "Env.dds").Get(), nullptr);  // no zero: the text ends with the sub-record
  EXPECT_STREQ(loaded.GetCellWaterEnvMap(), "Env.dds");
  cell.SetCellWaterEnvMap("");
  EXPECT_EQ(cell.ItemsInList(), 0u);
}

TEST_F(ExtraDataLinksTest, AnExteriorCellWritesItsGrassCacheAndAnInteriorOneNothing) {
  QRNWorldSpace world;
  world.SetEditorID("Vardel");
  QRNObjectCELL cell;
  cell.SetWorldSpace(&world);
  cell.SetGridCoordinates(3, -2);
  // The name is the world's editor ID and both coordinates, each padded with zeros to four
  // characters, the minus sign included: 3 gives 0003 and -2 gives -002. SaveCellGrassCache has to
  // build exactly this name to find the file.
  m_folder.Write("Data/Grass/Vardelx0003y-002.gid", "grass!");
  QRNRecordHeader header{};
  // SaveCellGrassCache adds to the record that is open, so one has to be begun by hand here.
  QRNRecordBuffer::Begin(header);
  SaveCellGrassCache(&cell);
  std::string written(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                      QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  // The file's content goes into the sub-record unchanged: 4 bytes of signature, 2 of length and 6
  // of text make 12.
  EXPECT_EQ(written, Bytes().Chunk("XCGD", "grass!").Get());
  EXPECT_EQ(m_reports.Count("Saving 'Data\\Grass\\Vardelx0003y-002.gid'...", int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(m_reports.Count("...Done!"), 1);

  cell.SetGridCoordinates(4, 4);  // no such file
  SaveCellGrassCache(&cell);
  QRNObjectCELL interior;
  interior.SetInterior(true);
  SaveCellGrassCache(&interior);
  // One check for both calls: neither the cell without a file nor the interior cell may have added
  // to the 12 bytes already there.
  EXPECT_EQ(QRNRecordBuffer::GetLength(), QRNRecordBuffer::kHeaderSize + written.size());
  QRNRecordBuffer::Free();
}

TEST_F(ExtraDataLinksTest, RoomAndPortalReferencesSaveAsFormIDsAndResolveToHandles) {
  // Members are added at the front as well, so Ref(2) is saved before Ref(1).
  List(0).AddRoomRefDataMember(HandleOf(Ref(1)));
  List(0).AddRoomRefDataMember(HandleOf(Ref(2)));
  auto sides = std::make_unique<PortalSidesRecord>();
  // Both sides name the same room on purpose, to bring about the report and the repair during
  // InitItem.
  sides->m_sides[0].SetValue(HandleOf(Ref(1)));
  sides->m_sides[1].SetValue(HandleOf(Ref(1)));
  List(0).SetPortalRefData(std::move(sides));
  const std::string saved = Save(List(0));
  EXPECT_EQ(saved, Bytes()
                       .Chunk("XRMR", Bytes().U32(2).Get())
                       .Chunk("XLRM", Bytes().U32(0x902).Get())
                       .Chunk("XLRM", Bytes().U32(0x901).Get())
                       .Chunk("XPOD", Bytes().U32(0x901).U32(0x901).Get())
                       .Get());
  ExtraDataList loaded;
  Load(loaded, saved, &Ref(0));
  loaded.InitItem(&Ref(0));
  // The bytes held form IDs, and the list is now asked by handle, so this holds only after
  // InitItem has converted the members.
  EXPECT_TRUE(loaded.RoomRefDataContains(HandleOf(Ref(1))));
  EXPECT_TRUE(loaded.RoomRefDataContains(HandleOf(Ref(2))));
  EXPECT_EQ(m_reports.Count("Both of portal 00000900's linked rooms are the same (00000901). Attempting to fix."), 1);
  ExtraRefHandle side;
  loaded.GetPortalConnection(side, 0);
  // The repair keeps side 0 and clears side 1.
  EXPECT_EQ(side.GetValue(), HandleOf(Ref(1)));
  loaded.GetPortalConnection(side, 1);
  EXPECT_TRUE(side.IsNull());
}

TEST_F(ExtraDataLinksTest, APortalSideInAnotherInteriorCellIsCleared) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  QRNObjectCELL cellar;
  cellar.SetInterior(true);
  // The portal and its first room share the hall, while the second room lies in the cellar, so
  // only side 1 breaks the rule.
  Ref(0).SetParentCell(&hall);
  Ref(1).SetParentCell(&hall);
  Ref(2).SetParentCell(&cellar);
  ExtraDataList loaded;
  Load(loaded, Bytes().Chunk("XPOD", Bytes().U32(0x901).U32(0x902).Get()).Get(), &Ref(0));
  loaded.InitItem(&Ref(0));
  EXPECT_EQ(m_reports.Count("Portal 00000900's linked room 00000902 is in a different worldspace or interior cell."), 1);
  ExtraRefHandle side;
  loaded.GetPortalConnection(side, 0);
  EXPECT_EQ(side.GetValue(), HandleOf(Ref(1)));
  loaded.GetPortalConnection(side, 1);
  EXPECT_TRUE(side.IsNull());
  // The cells are locals and end with this test, but the references live on in the fixture, so
  // they have to let go of the cells first.
  for (uint32_t index = 0; index < 3; ++index) Ref(index).SetParentCell(nullptr);
}

TEST_F(ExtraDataLinksTest, CopyListMakesNewExtrasThroughTheSetters) {
  ExtraDataList& source = List(0);
  source.AddActivateParent(&Ref(1));
  source.AddActivateParent(&Ref(2));
  source.SetActivateParentFlag(true);
  source.AddExtra(new ExtraLinkedRef());
  source.Find<ExtraLinkedRef>()->SetLink(&m_keyword, &Ref(1));
  auto* lit = static_cast<ExtraLitWaterRefs*>(source.AddExtra(new ExtraLitWaterRefs()));
  lit->AddUnique(&Ref(1));
  lit->AddUnique(&Ref(2));
  source.SetRunOncePack(&m_keyword, 3);
  auto lock = std::make_unique<LockRecord>();
  lock->m_level = 75;
  source.SetLock(std::move(lock));
  source.AddEnableStateChild(&Ref(2));  // not copyable

  ExtraDataList target;
  target.CopyList(&source);
  // No difference is found although the source has an enable-state child that the target lacks,
  // and although the activate parents are in another order. CompareList passes over both, so the
  // checks below look at them one by one.
  EXPECT_FALSE(target.CompareList(&source));
  EXPECT_EQ(target.GetEnableStateChildren(), nullptr);
  // The lock is copied into a record of its own, so changing one list's lock leaves the other
  // alone.
  EXPECT_NE(target.GetLock(), source.GetLock());
  EXPECT_EQ(target.GetLock()->m_level, 75);
  EXPECT_TRUE(target.IsActivateParentFlagSet());
  std::vector<uint32_t> parents;
  for (const ActivateParentEntry* entry : *target.GetActivateParents()) parents.push_back(entry->m_parent);
  EXPECT_EQ(parents, (std::vector<uint32_t>{HandleOf(Ref(1)), HandleOf(Ref(2))}));  // reversed from the source
  EXPECT_EQ(target.GetLinkedRef(&m_keyword), &Ref(1));
  std::vector<QRNObjectREFR*> waters;
  for (QRNObjectREFR* reference : target.GetLitWaterRefs()->GetReferences()) waters.push_back(reference);
  EXPECT_EQ(waters, (std::vector<QRNObjectREFR*>{&Ref(2), &Ref(1)}));
  EXPECT_EQ(target.Find<ExtraRunOncePacks>()->GetPacks().GetCount(), 1u);
}

TEST_F(ExtraDataLinksTest, ReferenceFieldsRoundTripInTheOtherByteOrder) {
  List(0).SetEnableStateParent(ExtraRefHandle(HandleOf(Ref(1))));
  List(0).SetEnableStateParentFlags(5);
  // The plane shape that the occlusion plane links are wired to.
  List(0).SetOcclusionShape(new QXOcclusionPlane(NiPoint3(1.0f, 2.0f, 3.0f), 4.0f, 5.0f, NiMatrix3()));
  List(0).SetOcclusionPlaneLink(ExtraRefHandle(HandleOf(Ref(2))), 3);
  // Each kind of list gets a single entry. Two activate parents would come back in reverse order,
  // and the byte comparison at the end would fail.
  List(0).AddActivateParent(&Ref(2));
  List(0).SetActivateParent(&Ref(2), 0.25f);
  List(0).AddExtra(new ExtraLinkedRef());
  List(0).Find<ExtraLinkedRef>()->SetLink(&m_keyword, &Ref(1));
  List(0).AddRoomRefDataMember(HandleOf(Ref(1)));
  // In the bytes looked for, XESP reads PSEX, the length 8 is 00 08 and the ID 0x901 is 00 00 09
  // 01. The flag byte 05 and three zeros follow, 14 bytes in all.
  const std::string swapped = Save(List(0), true);
  // The enable parent: its form ID reversed, the flag byte and padding as they are.
  EXPECT_NE(swapped.find(std::string("PSEX\0\x08\0\0\x09\x01\x05\0\0\0", 14)), std::string::npos);
  ExtraDataList loaded;
  Load(loaded, swapped, &Ref(0), true);
  loaded.InitItem(&Ref(0));
  // With no report at all, every ID was read in the right byte order and found its form.
  EXPECT_TRUE(m_reports.m_reports.empty());
  EXPECT_FALSE(List(0).CompareList(&loaded));
  // Stricter than CompareList: both lists have to give the same bytes in native order.
  EXPECT_EQ(Save(loaded), Save(List(0)));
}
