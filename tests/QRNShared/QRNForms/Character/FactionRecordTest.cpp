// Factions (FACT): the record read and written back byte for byte in both
// byte orders (ranks renumbered by position, short and long blocks, the
// one-byte flags of old records), the references resolved after the load
// with their warnings, the default crime gold, the one-sided reaction check
// and the rank titles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using world_record_test::Bits;

// Builds FACT records byte by byte and checks what QRNFaction makes of them. The helpers at the
// top lay out single sub-records; the FactionRecordBytes tests load one record without a data
// handler, so links stay plain form IDs, and compare the saved bytes. The FactionLoad tests write
// whole plugins and load them through the data handler, where IDs become form pointers, missing
// forms are reported and reactions are checked. These IDs are shared by the plugin builder and the
// tests that look its forms up.
constexpr uint32_t kOrderID = 0x8A0, kGuildID = 0x8A1, kListID = 0x8A2, kOutfitID = 0x8A3, kChestID = 0x8A4,
                   kJailCellID = 0x8A5, kChestRefID = 0x8A6, kThievesID = 0x8A7, kLoneID = 0x8A8;

// The string from text stops before the terminator, so it is added by hand; the stored strings
// include it.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
// One four-byte value in the byte order asked for, the payload of flags, links, rank numbers and
// counts.
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }

// The full block is 20 bytes: arrest at 0, attack at 1, murder at 2, assault 40 at 4, trespass 5
// at 6, pickpocket 25 at 8, two reserved bytes at 10, steal multiplier at 12, escape 100 at 16 and
// werewolf at 18. Tests cut or patch it at these offsets, so a change in the order here must be
// followed there.
std::string CrimeBlock(bool big, uint8_t arrest, uint8_t attack, uint16_t murder, float steal, uint16_t werewolf) {
  return Layout(big)
      .Raw(std::string{char(arrest), char(attack)})
      .U16(murder).U16(40).U16(5).U16(25)
      .Raw(std::string("\x12\x34", 2))  // reserved: never swapped
      .U32(Bits(steal)).U16(100).U16(werewolf)
      .Get();
}

// Twelve bytes: start hour 8, end hour 20, radius 300, then four single bytes. The last two, AB
// CD, are nonzero so that a save that cleared or swapped them would show.
std::string VendorBlock(bool big) {
  return Layout(big).U16(8).U16(20).U32(300).Raw(std::string("\x01\x00\xAB\xCD", 4)).Get();
}

// GetIsID (72) == 1 of form.
std::string GetIsIDItem(bool big, uint32_t form) {
  // A 32-byte condition item: four zero bytes, the comparison value 1.0 as float bits, the
  // function number, and form as the first parameter.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu)
      .Get();
}

// Every sub-record but XNAM (reactions need their targets), in save order.
std::string FullFaction(bool big) {
  // An RNAM starts a rank, and the MNAM, FNAM and INAM after it belong to that rank. The second
  // rank has no INAM, so the save must not write an empty one. CITC gives the number of CTDA items
  // that follow. The links use distinct IDs from 0x901 up, so two mixed-up slots would be noticed.
  return Layout(big)
      .Chunk("EDID", Z("Order"))
      .Chunk("FULL", Z("The Order"))
      .Chunk("DATA", Word(big, 0x0004D0C3))  // named bits and 0x4, 0x40000 kept
      .Chunk("JAIL", Word(big, 0x901)).Chunk("WAIT", Word(big, 0x902)).Chunk("STOL", Word(big, 0x903))
      .Chunk("PLCN", Word(big, 0x904)).Chunk("CRGR", Word(big, 0x905)).Chunk("JOUT", Word(big, 0x906))
      .Chunk("CRVA", CrimeBlock(big, 0, 1, 1000, 1.5f, 250))
      .Chunk("RNAM", Word(big, 0)).Chunk("MNAM", Z("Squire")).Chunk("FNAM", Z("Maid")).Chunk("INAM", Z("Menus\\Squire.dds"))
      .Chunk("RNAM", Word(big, 1)).Chunk("MNAM", Z("Knight")).Chunk("FNAM", Z("Dame"))
      .Chunk("VEND", Word(big, 0x907)).Chunk("VENC", Word(big, 0x908))
      .Chunk("VENV", VendorBlock(big))
      .Chunk("PLVD", Layout(big).Raw(std::string("\x01\x00\x00\x00", 4)).U32(0x909).U32(0).Get())
      .Chunk("CITC", Word(big, 1)).Chunk("CTDA", GetIsIDItem(big, 0x90A))
      .Get();
}

// A CRVA with arrest and attack set and no gold but the fixed 40, 5, 25 and 100 of CrimeBlock. The
// replace zeroes the reserved bytes at 10 and 11. Callers add the VENV themselves.
std::string DefaultTail(bool big) {
  return Layout(big).Chunk("CRVA", CrimeBlock(big, 1, 1, 0, 0.0f, 0).replace(10, 2, std::string(2, '\0')))
      .Get();
}

// One record to load, the bytes expected from the save, and how many CRVA warnings the load must
// give.
struct FactionBytesCase {
  const char* name;
  std::string in;
  std::string out;
  int warnings;
};

// The parameter is the byte order: true for big-endian.
class FactionRecordBytes : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(FactionRecordBytes, RecordsLoadAndSaveBackAsTheLayoutSays) {
  const bool big = GetParam();
  const std::string head = Layout(big).Chunk("EDID", Z("Order")).Chunk("DATA", Word(big, 0)).Get();
  // The crime block of a new faction: arrest and attack are 1, the rest is zero. 2 + 5 * 2 + 4 + 2
  // * 2 gives the 20 bytes.
  const std::string zeroCrime = Layout(big).Raw(std::string{1, 1}).U16(0).U16(0).U16(0).U16(0).U16(0)
                                    .U32(0).U16(0).U16(0).Get();
  const std::string defaults = head + Layout(big).Chunk("CRVA", zeroCrime).Get() +
                               Layout(big).Chunk("VENV", std::string(12, '\0')).Get();
  // Three ranks with fixed titles; only the stored numbers vary, so input and expected output
  // differ in the RNAM values alone.
  auto ranks = [&](uint32_t a, uint32_t b, uint32_t c) {
    return Layout(big).Chunk("RNAM", Word(big, a)).Chunk("MNAM", Z("One")).Chunk("FNAM", Z("Une"))
        .Chunk("RNAM", Word(big, b)).Chunk("MNAM", Z("Two")).Chunk("FNAM", Z("Deux"))
        .Chunk("RNAM", Word(big, c)).Chunk("MNAM", Z("Three")).Chunk("FNAM", Z("Trois")).Get();
  };
  const std::string crime = Layout(big).Chunk("CRVA", zeroCrime).Get();
  const std::string venv = Layout(big).Chunk("VENV", std::string(12, '\0')).Get();
  // A 12-byte CRVA: the murder gold read, steal multiplier, escape and werewolf keep their defaults (0).
  const std::string shortCrime = zeroCrime.substr(0, 2) + Layout(big).U16(700).Get() + zeroCrime.substr(4, 8);
  // The saved block always has its full length here: the 12 bytes read plus the last 8 of the
  // defaults.
  const std::string shortCrimeOut = shortCrime + zeroCrime.substr(12);
  // A 24-byte CRVA keeps its first 20 bytes intact, the werewolf gold's high byte too.
  const std::string werewolf = zeroCrime.substr(0, 18) + Layout(big).U16(0x1234).Get();
  // Titles that come before the first RNAM have no rank to go to and are dropped. The 24-byte
  // block is the 20 known bytes plus four of 0x7F; the extra ones are not saved, and this is the
  // one case that must warn.
  const FactionBytesCase cases[] = {
      {"defaults", defaults, defaults, 0},
      {"every sub-record", FullFaction(big), FullFaction(big), 0},
      {"ranks 5, 7, 9 save as 0, 1, 2", head + crime + ranks(5, 7, 9) + venv, head + crime + ranks(0, 1, 2) + venv, 0},
      {"titles before the first rank", head + crime + Layout(big).Chunk("MNAM", Z("Lost")).Chunk("INAM", Z("x.dds")).Get() +
                                           ranks(0, 1, 2) + venv,
       head + crime + ranks(0, 1, 2) + venv, 0},
      {"a 12-byte CRVA", head + Layout(big).Chunk("CRVA", shortCrime).Get() + venv,
       head + Layout(big).Chunk("CRVA", shortCrimeOut).Get() + venv, 0},
      {"a 24-byte CRVA", head + Layout(big).Chunk("CRVA", werewolf + std::string(4, '\x7F')).Get() + venv,
       head + Layout(big).Chunk("CRVA", werewolf).Get() + venv, 1},
  };
  for (const FactionBytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the warning count starts at zero.
    ReportCapture capture;
    QRNFaction faction;
    ASSERT_TRUE(world_record_test::LoadOneRecord("FACT", c.in, faction, big));
    EXPECT_EQ(capture.Count("CRVA of faction 'Order'", int(WarningCategory::Forms)), c.warnings);
    const std::string saved = world_record_test::SavedSubRecords(faction, big);
    // The strings hold raw bytes, so the failure message gives the first difference instead of
    // printing both.
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

// A round trip would still pass if load and save mixed up the same two fields. This test ties each
// value to its own member.
TEST_P(FactionRecordBytes, EveryFieldIsReadFromItsSubRecord) {
  const bool big = GetParam();
  QRNFaction faction;
  ASSERT_TRUE(world_record_test::LoadOneRecord("FACT", FullFaction(big), faction, big));
  EXPECT_STREQ(faction.GetFullName(), "The Order");
  EXPECT_EQ(faction.GetFactionFlags(), 0x0004D0C3u);
  // No data handler has resolved the links yet, so they still give the IDs from the record.
  EXPECT_EQ(faction.GetLinkID(QRNFaction::kJailMarker), 0x901u);
  EXPECT_EQ(faction.GetLinkID(QRNFaction::kMerchantContainer), 0x908u);
  const FactionCrimeValues& crime = faction.GetCrimeValues();
  EXPECT_EQ(crime.m_arrest, 0);
  EXPECT_EQ(crime.m_attackOnSight, 1);
  EXPECT_EQ(crime.m_murder, 1000);
  EXPECT_EQ(crime.m_assault, 40);
  EXPECT_EQ(crime.m_trespass, 5);
  EXPECT_EQ(crime.m_pickpocket, 25);
  // The reserved bytes are 0x12, 0x34 in both runs, since they are not treated as a 16-bit number.
  EXPECT_EQ(crime.m_reserved[0], 0x12);
  EXPECT_EQ(crime.m_reserved[1], 0x34);
  EXPECT_FLOAT_EQ(crime.m_stealMultiplier, 1.5f);
  EXPECT_EQ(crime.m_escape, 100);
  EXPECT_EQ(crime.m_werewolf, 250);
  const FactionVendorValues& vendor = faction.GetVendorValues();
  EXPECT_EQ(vendor.m_startHour, 8);
  EXPECT_EQ(vendor.m_endHour, 20);
  EXPECT_EQ(vendor.m_radius, 300u);
  EXPECT_EQ(vendor.m_buysStolen, 1);
  EXPECT_EQ(vendor.m_notSellBuy, 0);
  ASSERT_NE(faction.GetVendorLocation(), nullptr);
  // FullFaction stores kind 1 with the value 0x909. The value is still the number from the file,
  // not a form pointer.
  EXPECT_EQ(faction.GetVendorLocation()->GetKind(), PackageLocation::kInCell);
  EXPECT_EQ(faction.GetVendorLocation()->GetFileValue(), 0x909u);
  ASSERT_NE(faction.GetVendorConditions(), nullptr);
  EXPECT_EQ(faction.GetVendorConditions()->GetCount(), 1u);
  ASSERT_EQ(faction.GetRankCount(), 2u);
  EXPECT_STREQ(faction.GetRank(0)->m_insignia.GetPath(), "Menus\\Squire.dds");
  // Rank 1, sex 1: the FNAM after the second RNAM.
  EXPECT_STREQ(faction.GetRankTitle(1, 1), "Dame");
}

TEST_P(FactionRecordBytes, AShortCrimeBlockInTheOtherByteOrderKeepsTheValuesItDoesNotReach) {
  const bool big = GetParam();
  QRNFaction faction;
  // Values set before the load stand for what a short block must leave alone. They change when
  // their bytes are swapped (0x1234 would become 0x3412), so a loader that swapped the whole
  // structure instead of the bytes it read would be caught in the swapped run.
  faction.GetCrimeValues().m_stealMultiplier = 2.5f;
  faction.GetCrimeValues().m_escape = 0x1234;
  faction.GetCrimeValues().m_werewolf = 0x0102;
  faction.GetVendorValues().m_radius = 0xA0B0C0D0u;
  // This CRVA is 10 bytes long, two flags and four 16-bit values, and ends right before the
  // reserved bytes. The VENV holds the start hour only.
  const std::string chunks = Layout(big)
                                 .Chunk("CRVA", Layout(big).Raw(std::string{0, 0}).U16(7).U16(8).U16(9).U16(10).Get())
                                 .Chunk("VENV", Layout(big).U16(3).Get())
                                 .Get();
  ASSERT_TRUE(world_record_test::LoadOneRecord("FACT", chunks, faction, big));
  const FactionCrimeValues& crime = faction.GetCrimeValues();
  EXPECT_EQ(crime.m_arrest, 0);
  // The last value the block reaches, at bytes 8 and 9.
  EXPECT_EQ(crime.m_pickpocket, 10);
  EXPECT_FLOAT_EQ(crime.m_stealMultiplier, 2.5f);
  EXPECT_EQ(crime.m_escape, 0x1234);
  EXPECT_EQ(crime.m_werewolf, 0x0102);
  EXPECT_EQ(faction.GetVendorValues().m_startHour, 3);
  // Swapped by mistake, this would read 0xD0C0B0A0.
  EXPECT_EQ(faction.GetVendorValues().m_radius, 0xA0B0C0D0u);
}

TEST_P(FactionRecordBytes, TheVendorLocationReadsAndWritesItsTwelveBytesInTheFileByteOrder) {
  const bool big = GetParam();
  // Everything saved before the PLVD. It is the same for each case, so a difference in the bytes
  // points to the location.
  const std::string head = Layout(big).Chunk("EDID", Z("Order")).Chunk("DATA", Word(big, 0x4000)).Get() +
                           Layout(big).Chunk("CRVA", CrimeBlock(big, 1, 1, 0, 0.0f, 0).replace(10, 2, std::string(2, '\0'))).Get() +
                           Layout(big).Chunk("VENV", VendorBlock(big)).Get();
  // Kind in the first byte, three zero bytes, then value and radius: 12 bytes in all.
  auto plvd = [&](uint8_t kind, uint32_t value, uint32_t radius) {
    return Layout(big).Chunk("PLVD", Layout(big).Raw(std::string{char(kind), 0, 0, 0}).U32(value).U32(radius).Get()).Get();
  };
  // Input and output differ only for the 8-byte location, which is saved at full length with a
  // radius of 0.
  const struct {
    const char* name;
    std::string in;
    std::string out;
    uint8_t kind;
    int32_t radius;
  } cases[] = {
      {"near a reference", plvd(0, 0x909, 256), plvd(0, 0x909, 256), PackageLocation::kNearReference, 256},
      {"near an object type", plvd(5, 7, 300), plvd(5, 7, 300), PackageLocation::kNearObjectType, 300},
      {"near self", plvd(12, 0, 64), plvd(12, 0, 64), PackageLocation::kNearSelf, 64},
      // A short location is zero-filled: near a reference without a radius.
      {"8 bytes", Layout(big).Chunk("PLVD", Layout(big).Raw(std::string(4, '\0')).U32(0x909).Get()).Get(),
       plvd(0, 0x909, 0), PackageLocation::kNearReference, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRNFaction faction;
    ASSERT_TRUE(world_record_test::LoadOneRecord("FACT", head + c.in, faction, big));
    ASSERT_NE(faction.GetVendorLocation(), nullptr);
    EXPECT_EQ(faction.GetVendorLocation()->GetKind(), c.kind);
    EXPECT_EQ(faction.GetVendorLocation()->GetRadius(), c.radius);
    const std::string saved = world_record_test::SavedSubRecords(faction, big);
    EXPECT_TRUE(saved == head + c.out) << FirstDifference(saved, head + c.out);
    // A copy has an equal location; another radius makes the factions differ.
    QRNFaction copy;
    // Set before CopyForm, because the copy takes over the editor ID "Order" while the source
    // still has it.
    copy.SetFlags(copy.GetFlags() | QRNForm::kFlagTemporary);
    copy.CopyForm(&faction);
    ASSERT_NE(copy.GetVendorLocation(), nullptr);
    EXPECT_FALSE(copy.IsDifferentForm(&faction));
    // Only the copy's radius is raised. A location shared by both factions would change for both,
    // and they would still compare equal.
    copy.GetVendorLocation()->SetRadius(c.radius + 1);
    EXPECT_TRUE(copy.IsDifferentForm(&faction));
  }
}

// Runs each FactionRecordBytes test twice, once per byte order.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, FactionRecordBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Puts the byte order into the test name, where GoogleTest would
                           // otherwise show an index.
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(FactionRecord, AnOldOneByteFlagsWordIsSignExtended) {
  const std::string chunks = Layout(false).Chunk("EDID", Z("Old")).Chunk("DATA", std::string(1, '\x80')).Get();
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  // The record header is laid out by hand, 24 bytes in all. Its size field counts the sub-records
  // only, not the header.
  folder.Write("Data/Old.qdp", Layout(false).Sig("FACT").U32(uint32_t(chunks.size())).U32(0).U32(0x990).U32(0)
                                   .U16(8).U16(0).Raw(chunks).Get());
  QRNFile file("Old.qdp");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNFaction faction;
  // After the load the loop below works on the faction's file list until this file is no longer
  // its last entry, so that the save further down does not meet a file already closed.
  ASSERT_TRUE(faction.Load(&file));
  while (faction.GetFile(-1) == &file) faction.AddFile(nullptr);
  file.CloseQRN();
  // 0x80 has its top bit set. Read as a signed byte it is -128, which widens to 0xFFFFFF80; a
  // plain widening would give 0x80.
  EXPECT_EQ(faction.GetFactionFlags(), 0xFFFFFF80u);
  // Saved, the flags take four bytes.
  const std::string saved = world_record_test::SavedSubRecords(faction);
  // The search is for the whole sub-record with its header, so the new length of four is checked
  // along with the value.
  EXPECT_NE(saved.find(Layout(false).Chunk("DATA", Word(false, 0xFFFFFF80u)).Get()), std::string::npos);
}

// The fallback goes one way: a missing female title gives the male one, but a missing male title
// gives "DUMMY" even when a female title exists, as rank 3 shows. A rank outside the list or a sex
// of 2 gives "DUMMY" too.
TEST(FactionRecord, RankTitlesFallBackToTheMaleTitleAndElseToDummy) {
  QRNFaction faction;
  auto* knight = new QRNFaction::FactionRank;
  knight->m_maleTitle.SetText("Knight");
  knight->m_femaleTitle.SetText("Dame");
  auto* squire = new QRNFaction::FactionRank;
  // No female title is set, so asking for sex 1 has to return "Squire".
  squire->m_maleTitle.SetText("Squire");
  auto* page = new QRNFaction::FactionRank;
  page->m_femaleTitle.SetText("Page");
  faction.InsertRank(0, knight);
  faction.InsertRank(5, squire);  // past the end: appended
  // After the append above, the squire is rank 1, so this empty rank becomes 2 and the page 3.
  faction.InsertRank(2, new QRNFaction::FactionRank);
  faction.InsertRank(3, page);
  struct Case {
    int32_t rank;
    uint32_t sex;
    const char* title;
  } const cases[] = {{0, 0, "Knight"}, {0, 1, "Dame"},  {1, 1, "Squire"}, {2, 0, "DUMMY"}, {2, 1, "DUMMY"},
                     {3, 0, "DUMMY"},  {3, 1, "Page"},  {0, 2, "DUMMY"},  {4, 0, "DUMMY"}, {-1, 0, "DUMMY"}};
  for (const Case& c : cases) EXPECT_STREQ(faction.GetRankTitle(c.rank, c.sex), c.title) << c.rank << " " << c.sex;
  // The highest rank is an index, one less than the count: four ranks give 3, and an empty list
  // gives -1.
  EXPECT_EQ(faction.GetHighestRank(), 3);
  faction.RemoveRank(squire);
  // Ranks are numbered by position, so removing rank 1 moves the page from 3 to 2.
  EXPECT_EQ(faction.GetRankIndex(page), 2);
  faction.ClearRanks();
  EXPECT_EQ(faction.GetHighestRank(), -1);
}

// ---- through the data handler ----

namespace {

// The plugin; records receives the three factions' records that must save back unchanged.
std::string FactionPlugin(FixtureBuilder& b, std::vector<std::string>& records) {
  const bool big = b.IsBig();
  // An XNAM of 12 bytes: the target faction, the signed modifier and the combat reaction. The cast
  // keeps the bits of a negative modifier such as -20.
  auto reaction = [&](uint32_t target, int32_t modifier, uint32_t combat) {
    return b.Sub().Chunk("XNAM", b.Sub().U32(target).U32(uint32_t(modifier)).U32(combat).Get()).Get();
  };
  // The jail marker, the merchant container and the vendor location share one reference, so a
  // single REFR in the plugin resolves three different sub-records. The reaction 1 towards the
  // Thieves is neither Friend nor Ally and must cause no report.
  const std::string order =
      b.Record("FACT", kOrderID,
               Layout(big).Chunk("EDID", Z("Order")).Chunk("FULL", Z("The Order")).Get() + reaction(kGuildID, 10, 2) +
                   reaction(kThievesID, -20, 1) +
                   Layout(big).Chunk("DATA", Word(big, 0x40))
                       .Chunk("JAIL", Word(big, kChestRefID)).Chunk("CRGR", Word(big, kListID))
                       .Chunk("JOUT", Word(big, kOutfitID))
                       .Chunk("CRVA", CrimeBlock(big, 1, 1, 1000, 0.5f, 100))
                       .Chunk("RNAM", Word(big, 0)).Chunk("MNAM", Z("Squire")).Chunk("FNAM", Z("Maid"))
                       .Chunk("VEND", Word(big, kListID)).Chunk("VENC", Word(big, kChestRefID))
                       .Chunk("VENV", VendorBlock(big))
                       .Chunk("PLVD", Layout(big).Raw(std::string(4, '\0')).U32(kChestRefID).U32(256).Get())
                       .Chunk("CITC", Word(big, 1)).Chunk("CTDA", GetIsIDItem(big, kGuildID))
                       .Get());
  // Answers the Order's Ally (2) with Friend (3). The two values need not match for the pair to
  // count as mutual.
  const std::string guild = b.Record(
      "FACT", kGuildID,
      Layout(big).Chunk("EDID", Z("Guild")).Get() + reaction(kOrderID, 0, 3) +
          Layout(big).Chunk("DATA", Word(big, 0)).Get() + DefaultTail(big) + Layout(big).Chunk("VENV", std::string(12, '\0')).Get());
  // Thieves are Ally of the lone faction, which has no reaction towards them.
  const std::string thieves = b.Record(
      "FACT", kThievesID,
      Layout(big).Chunk("EDID", Z("Thieves")).Get() + reaction(kLoneID, 0, 2) +
          Layout(big).Chunk("DATA", Word(big, 0)).Get() + DefaultTail(big) + Layout(big).Chunk("VENV", std::string(12, '\0')).Get());
  // The lone faction is left out: its record has only an EDID, and the test does not ask for it to
  // save back unchanged.
  records = {order, guild, thieves};
  const std::string lone = b.Record("FACT", kLoneID, Layout(big).Chunk("EDID", Z("Lone")).Get());
  // A placed reference to the chest, with 24 zero bytes as its position data.
  const std::string chestRef =
      b.Record("REFR", kChestRefID, b.Sub().Chunk("NAME", Word(big, kChestID)).Chunk("DATA", std::string(24, '\0')).Get());
  // An interior cell sits in the block given by the last decimal digit of its ID and the sub-block
  // given by the tens digit. kJailCellID is 0x8A5, or 2213, so block 3 and sub-block 1. The chest
  // reference goes into the child groups after the cell record.
  return b.File(b.Group(0, CodeOf("FACT"), order + guild + thieves + lone) +
                b.Group(0, CodeOf("CONT"), b.Record("CONT", kChestID, b.Text("EDID", "Chest"))) +
                b.Group(0, CodeOf("FLST"), b.Record("FLST", kListID, b.Text("EDID", "CrimeFactions"))) +
                b.Group(0, CodeOf("OTFT"), b.Record("OTFT", kOutfitID, b.Text("EDID", "Prisoner"))) +
                b.Group(0, CodeOf("CELL"),
                        b.Group(2, kJailCellID % 10,
                                b.Group(3, (kJailCellID % 100) / 10,
                                        InteriorCellRecord(b, kJailCellID, "Jail") +
                                            b.Group(6, kJailCellID, b.Group(9, kJailCellID, chestRef))))));
}

class FactionLoad : public ::testing::TestWithParam<bool> {};

}  // namespace

// Follows the plugin from load to save: IDs turn into pointers, reactions are compared between
// factions, and the saved file must hold the three records exactly as built. That last check also
// shows that resolved pointers are written back as the IDs they came from.
TEST_P(FactionLoad, FactionsResolveTheirFormsReportOneSidedAlliesAndSaveBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder b(big);
  std::vector<std::string> records;
  const std::string plugin = FactionPlugin(b, records);
  data.WriteFile("Factions.qdp", plugin);
  data.Select({}, "Factions.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  // The cast gives null both when no form has this ID and when the form is not a faction; the
  // check below stops the test in either case.
  auto* order = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(kOrderID));
  ASSERT_NE(order, nullptr);
  QRNForm* chestRef = QRNForm::LookupByID(kChestRefID);
  ASSERT_NE(chestRef, nullptr);
  EXPECT_EQ(order->GetLink(QRNFaction::kJailMarker), chestRef);
  EXPECT_EQ(order->GetLink(QRNFaction::kMerchantContainer), chestRef);
  ASSERT_NE(order->GetVendorLocation(), nullptr);
  EXPECT_EQ(order->GetVendorLocation()->GetReference(), chestRef);
  EXPECT_TRUE(IsContainerReference(chestRef));
  // The reference places a container, so it is no prison marker, yet the jail link above still
  // holds it.
  EXPECT_FALSE(IsPrisonMarkerReference(chestRef));
  EXPECT_EQ(order->GetLink(QRNFaction::kCrimeGroupList), QRNForm::LookupByID(kListID));
  EXPECT_EQ(order->GetLink(QRNFaction::kJailOutfit), QRNForm::LookupByID(kOutfitID));
  ASSERT_EQ(order->GetReactions().size(), 2u);
  // Reactions keep the order of their XNAM sub-records, Guild before Thieves.
  EXPECT_EQ(order->GetReactions()[0].m_form, QRNForm::LookupByID(kGuildID));
  EXPECT_TRUE(QRNFaction::TracksCrime(order));
  EXPECT_FALSE(QRNFaction::CanBeOwner(order));
  EXPECT_EQ(capture.Count("Could not find"), 0);

  // Order and Guild are Ally and Friend of each other; the Thieves' Ally has no reaction towards them.
  EXPECT_EQ(capture.Count("(Faction Reaction Error)"), 1);
  EXPECT_EQ(capture.Count("(Faction Reaction Error) Faction 'Thieves' (000008A7) is a Friend or Ally of Faction 'Lone' "
                          "(000008A8), but Faction 'Lone' (000008A8) is not a Friend or Ally of Faction 'Thieves' "
                          "(000008A7). ",
                          int(WarningCategory::Default)),
            1);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Factions.qdp");
  for (const std::string& record : records) {
    // The file also holds groups and other forms, so each record is searched for as a whole,
    // header included. A failure prints only the size, as the bytes are not readable.
    EXPECT_NE(saved.find(record), std::string::npos) << record.size();
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, FactionLoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// The plugin holds nothing but the faction, so none of the eight links can be found. The crime
// block differs from the default gold in its murder value (7) and steal multiplier (9.0), and both
// must be replaced.
TEST(FactionLoad, MissingFormsAreReportedAndLeftEmptyAndDefaultCrimeGoldReplacesSixValues) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  std::string chunks = Layout(false).Chunk("EDID", Z("Order")).Chunk("DATA", Word(false, 0x1040)).Get();
  const char* const signatures[] = {"JAIL", "WAIT", "STOL", "PLCN", "CRGR", "JOUT"};
  for (uint32_t i = 0; i < 6; ++i) {
    // Chunk is given an array of five characters, four of signature and the terminator; the cast
    // turns the pointer back into one. The IDs follow the list: JAIL gets 0x950, JOUT 0x955.
    chunks += Layout(false).Chunk(*reinterpret_cast<const char(*)[5]>(signatures[i]), Word(false, 0x950 + i)).Get();
  }
  chunks += Layout(false).Chunk("CRVA", CrimeBlock(false, 1, 1, 7, 9.0f, 77)).Get() +
            Layout(false).Chunk("VEND", Word(false, 0x956)).Chunk("VENC", Word(false, 0x957)).Get();
  data.WriteFile("Order.qdp", b.File(b.Group(0, CodeOf("FACT"), b.Record("FACT", kOrderID, chunks))));
  data.Select({}, "Order.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* order = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(kOrderID));
  ASSERT_NE(order, nullptr);
  // The texts are compared as written. The first five use plain quotes and the MasterFile
  // category, the last three curly quotes and the Default category.
  const struct {
    const char* text;
    int category;
  } warnings[] = {
      {"Could not find jail marker (00000950) for faction 'Order'(000008A0)", int(WarningCategory::MasterFile)},
      {"Could not find wait marker (00000951) for faction 'Order'(000008A0)", int(WarningCategory::MasterFile)},
      {"Could not find stolen container (00000952) for faction 'Order'(000008A0)", int(WarningCategory::MasterFile)},
      {"Could not find jail player inventory container (00000953) for faction 'Order'(000008A0)",
       int(WarningCategory::MasterFile)},
      {"Could not find crime group list (00000954) for faction 'Order'(000008A0)", int(WarningCategory::MasterFile)},
      {"Could not find jail outfit (00000955) on faction \u2018Order\u2019 (000008A0)", int(WarningCategory::Default)},
      {"Could not find buy/sell list (00000956) on faction \u2018Order\u2019 (000008A0)", int(WarningCategory::Default)},
      {"Could not find merchant container ref (00000957) on faction \u2018Order\u2019 (000008A0)",
       int(WarningCategory::Default)},
  };
  for (const auto& w : warnings) EXPECT_EQ(capture.Count(w.text, w.category), 1) << w.text;
  // An ID that was not found is cleared, not kept, so a later save cannot bring the missing
  // reference back.
  for (uint32_t link = 0; link < QRNFaction::kLinkCount; ++link) {
    EXPECT_EQ(order->GetLinkID(QRNFaction::Link(link)), 0u) << link;
  }
  const FactionCrimeValues& crime = order->GetCrimeValues();
  EXPECT_EQ(crime.m_murder, 1000);
  EXPECT_EQ(crime.m_assault, 40);
  EXPECT_FLOAT_EQ(crime.m_stealMultiplier, 0.5f);
  EXPECT_EQ(crime.m_trespass, 5);
  EXPECT_EQ(crime.m_pickpocket, 25);
  EXPECT_EQ(crime.m_escape, 100);
  // The seventh value, 77 from the record, must survive the replacement of the other six.
  EXPECT_EQ(crime.m_werewolf, 77);  // not a default
}

// The source is loaded without a data handler, so its links are bare IDs; the copy has to take
// those over as well as the ranks, conditions and location.
TEST(FactionCopy, ACopyTakesRanksSlotsAndBlocksAndComparesEqual) {
  QRNFaction source;
  ASSERT_TRUE(world_record_test::LoadOneRecord("FACT", FullFaction(false), source, false));
  QRNFaction copy;
  // A working copy, as the dialogs make: temporary, so it may share the editor ID.
  copy.SetFlags(copy.GetFlags() | QRNForm::kFlagTemporary);
  // Checked before the copy, to show that the comparison can report a difference at all. Otherwise
  // the equal result further down would prove little.
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetFactionFlags(), source.GetFactionFlags());
  EXPECT_TRUE(copy.GetCrimeValues() == source.GetCrimeValues());
  EXPECT_TRUE(copy.GetVendorValues() == source.GetVendorValues());
  EXPECT_EQ(copy.GetLinkID(QRNFaction::kJailMarker), 0x901u);
  ASSERT_NE(copy.GetVendorConditions(), nullptr);
  EXPECT_FALSE(copy.GetVendorConditions()->IsDifferent(*source.GetVendorConditions()));
  EXPECT_STREQ(copy.GetFullName(), source.GetFullName());
  ASSERT_NE(copy.GetVendorLocation(), nullptr);
  EXPECT_FALSE(copy.GetVendorLocation()->IsDifferent(source.GetVendorLocation()));
  ASSERT_EQ(copy.GetRankCount(), 2u);
  // Rank 1 has no insignia and rank 0 has one, so both forms of a rank are compared.
  EXPECT_FALSE(copy.GetRank(1)->IsDifferent(*source.GetRank(1)));
  EXPECT_FALSE(copy.GetRank(0)->IsDifferent(*source.GetRank(0)));
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  EXPECT_STREQ(copy.GetRank(0)->m_insignia.GetPath(), "Menus\\Squire.dds");
  // Changes the copy's own rank; if the ranks were shared, the source would follow and no
  // difference would be seen.
  copy.GetRank(0)->m_insignia.SetPath("Menus\\Other.dds");
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // Put back first, so the last check depends on the werewolf gold alone.
  copy.GetRank(0)->m_insignia.SetPath("Menus\\Squire.dds");
  copy.GetCrimeValues().m_werewolf = 1;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
}
