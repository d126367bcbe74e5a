/*
 * Checks how a teleport's door link, marker placement and flags travel through loading, resolving,
 * comparing, copying and saving, first on TeleportData alone and then inside an ExtraDataList.
 * Loading just stores the door's form ID; InitItem turns it into a reference and refuses it when
 * the door fails a check. The fixture's m_door, with ID 0x900, is the target of most links, and
 * tests change its base object or parent cell to reach the failing cases. The last test replaces
 * the global form list hook and has to put it back.
 */
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRefMoveData.h"
#include "QRNShared/ExtraData/ExtraMapMarker.h"
#include "QRNShared/ExtraData/ExtraTeleport.h"
#include "QRNShared/ExtraData/TeleportData.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// Copies the bytes of the float, which avoids the undefined behaviour of reading it through a
// uint32_t pointer. For example, 1.0f gives 0x3F800000. Used to write floats into sub-records and
// to compare them exactly.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Writes each word with its highest byte first, whatever the byte order of the machine: 0x900
// becomes 00 00 09 00.
std::string BigEndianWords(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t value : words) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
  }
  return out;
}

// Gives every test a door with a known placement but no parent cell. Tests that need the link to
// resolve must call SetParentCell first.
class TeleportDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_door.SetFormID(0x900, false);
    m_door.SetBaseObject(&m_doorBase);
    m_door.SetPosition({10.0f, 20.0f, 30.0f});
    m_door.SetAngle({0.0f, 0.0f, 1.5f});
  }
  void TearDown() override {
    // Byte swapping and the record buffer are static state that outlives the fixture, so both are
    // reset for the next test.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0xA00};
  QRNPlaceholderForm m_doorBase{kFormTypeDOOR};
  QRNObjectCELL m_cell;
  QRNObjectREFR m_door;
};

TEST_F(TeleportDataTest, NewMarkerIsParked) {
  TeleportData data;
  // Compared as bits, because an exact pattern is expected and a float comparison would fail if
  // that pattern were a NaN.
  EXPECT_EQ(Bits(data.GetMarkerPosition().x), TeleportData::kParkedBits);
  EXPECT_EQ(Bits(data.GetMarkerRotation().z), TeleportData::kParkedBits);
  EXPECT_TRUE(data.GetMarker()->IsTemporary());
  // With no door linked, a parked marker counts as being at the door.
  EXPECT_TRUE(data.IsMarkerAtDoor());
  EXPECT_EQ(data.GetLinkedDoor(), nullptr);
}

TEST_F(TeleportDataTest, SavesXtelOnlyWithAResolvingDoor) {
  TeleportData data;
  EXPECT_EQ(SaveSubRecords([&] { data.Save(); }), "");
  data.SetLinkedDoor(&m_door);
  data.SetMarkerPosition({1.0f, 2.0f, 3.0f});
  data.SetMarkerRotation({0.5f, 0.25f, -1.0f});
  data.SetFlags(0x81);
  // The layout adds up to 32 bytes: 4 for the door ID, 12 for the position, 12 for the rotation, 1
  // for the flags and 3 that are zero.
  const std::string little = Bytes()
                                 .Chunk("XTEL", Bytes()
                                                    .U32(0x900)
                                                    .U32(Bits(1.0f))
                                                    .U32(Bits(2.0f))
                                                    .U32(Bits(3.0f))
                                                    .U32(Bits(0.5f))
                                                    .U32(Bits(0.25f))
                                                    .U32(Bits(-1.0f))
                                                    .U8(0x81)
                                                    .U8(0)
                                                    .U16(0)
                                                    .Get())
                                 .Get();
  EXPECT_EQ(SaveSubRecords([&] { data.Save(); }), little);
  const std::string swapped = SaveSubRecords([&] { data.Save(); }, true);
  // The first 6 bytes are the chunk's tag and its 16-bit size. The flags are a single byte, so
  // swapping leaves 81 in front; as a swapped 32-bit word it would come last. The explicit length
  // of 4 keeps the embedded zeros in the string.
  EXPECT_EQ(swapped.substr(6), BigEndianWords({0x900, Bits(1.0f), Bits(2.0f), Bits(3.0f), Bits(0.5f), Bits(0.25f),
                                               Bits(-1.0f)}) +
                                   std::string("\x81\x00\x00\x00", 4));

  // Read back: the door ID waits for InitItem, the placement and flags are kept.
  TeleportData loaded;
  LoadSubRecords(m_folder, little, 40, [&](QRNFile& file) { EXPECT_TRUE(loaded.Load(&file)); });
  EXPECT_EQ(loaded.GetLoadedDoorID(), 0x900u);
  EXPECT_EQ(loaded.GetMarkerPosition().y, 2.0f);
  EXPECT_EQ(loaded.GetMarkerRotation().z, -1.0f);
  EXPECT_EQ(loaded.GetFlags(), 0x81u);
}

TEST_F(TeleportDataTest, XtelOfAnotherSizeIsReadAsFarAsItGoesWithAWarning) {
  // Short: the door link and the marker's x survive, the rest reads as zero.
  TeleportData shortData;
  // Eight bytes hold the door ID and the position's x and nothing more.
  LoadSubRecords(m_folder, Bytes().Chunk("XTEL", Bytes().U32(0x900).U32(Bits(5.0f)).Get()).Get(), 40,
                 [&](QRNFile& file) { EXPECT_TRUE(shortData.Load(&file)); });
  EXPECT_EQ(shortData.GetLoadedDoorID(), 0x900u);
  EXPECT_EQ(shortData.GetMarkerPosition().x, 5.0f);
  EXPECT_EQ(shortData.GetMarkerPosition().y, 0.0f);
  EXPECT_EQ(shortData.GetMarkerRotation().z, 0.0f);
  EXPECT_EQ(shortData.GetFlags(), 0u);
  EXPECT_EQ(m_reports.Count("Teleport data (XTEL) of 8 bytes instead of 32 is read as far as it goes",
                            int(WarningCategory::MasterFile)),
            1);

  // Long, in the other byte order: the 32 bytes of the layout are read, the rest is passed over.
  TeleportData longData;
  // Seven words make 28 bytes and the tail adds 8, 36 in all. The tail starts with the flags byte
  // 07 and its three zero bytes; AA to DD lie beyond the layout.
  const std::string data = BigEndianWords({0x901, Bits(1.0f), Bits(2.0f), Bits(3.0f), Bits(4.0f), Bits(5.0f),
                                           Bits(6.0f)}) +
                           std::string("\x07\x00\x00\x00\xAA\xBB\xCC\xDD", 8);
  // In the other byte order the tag XTEL is stored reversed, and the size 36 as 00 24 with the
  // high byte first.
  std::string chunk = "LETX";
  chunk.push_back(char(0));
  chunk.push_back(char(data.size()));
  LoadSubRecords(m_folder, chunk + data, 40, [&](QRNFile& file) { EXPECT_TRUE(longData.Load(&file)); }, true);
  EXPECT_EQ(longData.GetLoadedDoorID(), 0x901u);
  EXPECT_EQ(longData.GetMarkerPosition().z, 3.0f);
  EXPECT_EQ(longData.GetMarkerRotation().z, 6.0f);
  EXPECT_EQ(longData.GetFlags(), 7u);
  EXPECT_EQ(m_reports.Count("Teleport data (XTEL) of 36 bytes instead of 32", int(WarningCategory::MasterFile)), 1);
}

TEST_F(TeleportDataTest, InitItemChecksTheDoorAndPlacesTheMarker) {
  QRNObjectREFR owner;
  owner.SetFormID(0x901, false);
  owner.SetBaseObject(&m_doorBase);
  {
    TeleportData data;
    EXPECT_FALSE(data.InitItem(&owner));  // no door ID at all
    EXPECT_EQ(m_reports.Count("Could not find linked door (00000000) in teleport data init."), 1);
  }
  // A door without a parent cell.
  std::string xtel = Bytes().Chunk("XTEL", Bytes().U32(0x900).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get()).Get();
  {
    TeleportData data;
    LoadSubRecords(m_folder, xtel, 40, [&](QRNFile& file) { data.Load(&file); });
    EXPECT_FALSE(data.InitItem(&owner));
    EXPECT_EQ(m_reports.Count("in teleport data has no parent cell."), 1);
  }
  // A reference whose base is not a door.
  QRNPlaceholderForm statBase(kFormTypeSTAT);
  // The door still has no parent cell here, so this also shows that a wrong base object is
  // reported even when the cell is missing.
  m_door.SetBaseObject(&statBase);
  {
    TeleportData data;
    LoadSubRecords(m_folder, xtel, 40, [&](QRNFile& file) { data.Load(&file); });
    EXPECT_FALSE(data.InitItem(&owner));
    EXPECT_EQ(m_reports.Count("Linked door (00000900) in teleport data points to invalid object (STAT"), 1);
  }
  m_door.SetBaseObject(&m_doorBase);
  m_door.SetParentCell(&m_cell);
  TeleportData data;
  LoadSubRecords(m_folder, xtel, 40, [&](QRNFile& file) { data.Load(&file); });
  EXPECT_TRUE(data.InitItem(&owner));
  EXPECT_EQ(data.GetLinkedDoor(), &m_door);
  EXPECT_EQ(data.GetMarker()->GetParentCell(), &m_cell);
  // The loaded marker is at the origin while the door stands at (10, 20, 30), so resolving the
  // link does not move the marker. PlaceMarkerAtDoor does.
  EXPECT_FALSE(data.IsMarkerAtDoor());
  data.PlaceMarkerAtDoor();
  EXPECT_TRUE(data.IsMarkerAtDoor());
  EXPECT_EQ(data.GetMarkerPosition().z, 30.0f);
}

TEST_F(TeleportDataTest, CopyCompareAndLinkedDoorFilter) {
  TeleportData a;
  TeleportData b;
  EXPECT_FALSE(a.IsNotEqual(b));
  a.SetLinkedDoor(&m_door);
  EXPECT_TRUE(a.IsNotEqual(b));
  b.CopyFrom(a);
  EXPECT_FALSE(a.IsNotEqual(b));
  b.SetFlags(4);
  EXPECT_TRUE(a.IsNotEqual(b));
  // Puts the flags back to equal, so that the position alone makes the difference in the next
  // check.
  b.SetFlags(0);
  b.SetMarkerPosition({1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(a.IsNotEqual(b));

  ExtraTeleport x;
  ExtraTeleport y;
  EXPECT_FALSE(x.IsNotEqual(&y));
  EXPECT_EQ(x.GetType(), 43u);

  QRNObjectREFR owner;
  owner.SetBaseObject(&m_doorBase);
  QRNObjectREFR other;
  other.SetBaseObject(&m_doorBase);
  QRNPlaceholderForm statBase(kFormTypeSTAT);
  QRNObjectREFR statRef;
  statRef.SetBaseObject(&statBase);
  // The candidate comes first and the owner second. Null, the owner itself and a reference whose
  // base is not a door are refused; another door is accepted.
  EXPECT_FALSE(TeleportData::IsValidLinkedDoor(nullptr, &owner, nullptr, nullptr));
  EXPECT_FALSE(TeleportData::IsValidLinkedDoor(&owner, &owner, nullptr, nullptr));
  EXPECT_FALSE(TeleportData::IsValidLinkedDoor(&statRef, &owner, nullptr, nullptr));
  EXPECT_TRUE(TeleportData::IsValidLinkedDoor(&other, &owner, nullptr, nullptr));
  // Since the copy above, b links to m_door, and passing it as the last argument makes that door
  // invalid. Passing a as well, which links to the same door, makes it valid again.
  EXPECT_FALSE(TeleportData::IsValidLinkedDoor(&m_door, &owner, nullptr, &b));
  EXPECT_TRUE(TeleportData::IsValidLinkedDoor(&m_door, &owner, &a, &b));
}

TEST_F(TeleportDataTest, ExtraDataListsLoadSaveCopyAndResolveBothPayloads) {
  // Without a parent cell InitItem would refuse the door, and the link could not be checked below.
  m_door.SetParentCell(&m_cell);
  const std::string xtel = Bytes()
                               .Chunk("XTEL", Bytes()
                                                  .U32(0x900)
                                                  .U32(Bits(5.0f))
                                                  .U32(Bits(6.0f))
                                                  .U32(Bits(7.0f))
                                                  .U32(0)
                                                  .U32(0)
                                                  .U32(Bits(2.0f))
                                                  .U8(1)
                                                  .U8(0)
                                                  .U16(0)
                                                  .Get())
                               .Get();
  const std::string xmrk = Bytes()
                               .Chunk("XMRK", "")
                               .Chunk("FNAM", "\x02")
                               .Chunk("FULL", std::string("Ashford") + '\0')
                               .Chunk("TNAM", Bytes().U16(1).Get())
                               .Get();
  QRNObjectREFR owner;
  owner.SetFormID(0x901, false);
  owner.SetBaseObject(&m_doorBase);
  ExtraDataList list;
  LoadSubRecords(m_folder, xtel + xmrk, 40, [&](QRNFile& file) { list.LoadChunk(&file, &owner); });
  ASSERT_NE(list.Find<ExtraTeleport>(), nullptr);
  ASSERT_NE(list.Find<ExtraMapMarker>(), nullptr);
  // This pointer is used again after InitItem, so resolving has to change the marker data in place
  // and not replace it.
  MapMarkerData* marker = list.Find<ExtraMapMarker>()->GetData();
  EXPECT_STREQ(marker->GetName(), "Ashford");
  EXPECT_EQ(marker->GetType(), 1u);

  list.InitItem(&owner);
  ASSERT_NE(list.Find<ExtraTeleport>(), nullptr);
  EXPECT_EQ(list.Find<ExtraTeleport>()->GetData()->GetLinkedDoor(), &m_door);
  // Fast travel without visibility is cleared by the resolution.
  EXPECT_EQ(marker->GetFlags(), 0u);

  // The teleport comes back byte for byte, while FNAM was loaded as 2 and is now written as 0,
  // because resolving cleared the flag.
  EXPECT_EQ(SaveSubRecords([&] { list.SaveChunks(); }),
            xtel + Bytes()
                       .Chunk("XMRK", "")
                       .Chunk("FNAM", std::string(1, '\0'))
                       .Chunk("FULL", std::string("Ashford") + '\0')
                       .Chunk("TNAM", Bytes().U16(1).Get())
                       .Get());

  ExtraDataList copy;
  copy.CopyList(&list);
  ASSERT_NE(copy.Find<ExtraTeleport>(), nullptr);
  ASSERT_NE(copy.Find<ExtraMapMarker>(), nullptr);
  EXPECT_FALSE(copy.Find<ExtraTeleport>()->IsNotEqual(list.Find<ExtraTeleport>()));
  EXPECT_FALSE(copy.Find<ExtraMapMarker>()->IsNotEqual(list.Find<ExtraMapMarker>()));

  // A teleport on a reference that is not a door is removed.
  QRNPlaceholderForm statBase(kFormTypeSTAT);
  QRNObjectREFR notDoor;
  notDoor.SetBaseObject(&statBase);
  ExtraDataList wrong;
  // The link itself is good and would resolve; it is the owner's STAT base that makes the teleport
  // invalid here.
  LoadSubRecords(m_folder, xtel, 40, [&](QRNFile& file) { wrong.LoadChunk(&file, &notDoor); });
  wrong.InitItem(&notDoor);
  EXPECT_EQ(wrong.Find<ExtraTeleport>(), nullptr);
  EXPECT_EQ(m_reports.Count("Invalid TELEPORT extra found in extra data list."), 1);
}

}  // namespace

namespace {
// The extra-data list of every marker the test hands out, as a reference class would keep it.
std::map<QRNForm*, std::unique_ptr<ExtraDataList>> g_markerLists;
// Creates a form's list on first request, so it does not return null. The map owns the lists
// through pointers, so their addresses stay the same while further forms are added.
ExtraDataList* MarkerListOf(QRNForm* form) {
  std::unique_ptr<ExtraDataList>& list = g_markerLists[form];
  if (list == nullptr) list = std::make_unique<ExtraDataList>();
  return list.get();
}
}  // namespace

TEST_F(TeleportDataTest, TheMarkersPlacementIsKeptAsItsEditorMoveData) {
  ExtraDataList::SetFormListFunction(&MarkerListOf);
  {
    // The inner scope ends the life of data, and with it the use of move, before the lists behind
    // them are cleared.
    TeleportData data;
    LoadSubRecords(m_folder,
                   Bytes().Chunk("XTEL", Bytes().U32(0x900).U32(Bits(1.0f)).U32(Bits(2.0f)).U32(Bits(3.0f))
                                             .U32(Bits(0.5f)).U32(0).U32(0).U32(0).Get()).Get(),
                   40, [&](QRNFile& file) { EXPECT_TRUE(data.Load(&file)); });
    // Fetched once and read after each later change, so the setters have to update this same
    // object; a replaced one would leave the pointer dangling.
    const auto* move = ExtraDataList::GetFormList(data.GetMarker())->Find<ExtraEditorRefMoveData>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_position.y, 2.0f);
    EXPECT_EQ(move->m_rotation.x, 0.5f);

    data.SetMarkerPosition({7.0f, 8.0f, 9.0f});
    data.SetMarkerRotation({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(move->m_position.z, 9.0f);
    EXPECT_EQ(move->m_rotation.z, 1.0f);

    // The door must be linked before the marker is placed, as its position and angle are the
    // source: x 10 and z angle 1.5 come from SetUp.
    data.SetLinkedDoor(&m_door);
    data.PlaceMarkerAtDoor();
    EXPECT_EQ(move->m_position.x, 10.0f);
    EXPECT_EQ(move->m_rotation.z, 1.5f);
  }
  RegisterWorldFormFactories();  // start-up's hooks back
  // The map is static and keyed by address, so an entry left behind could be found again by a
  // later form that happens to get the same address.
  g_markerLists.clear();
}
