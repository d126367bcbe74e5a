/*
 * Loads hand-built PLDT, PTDA and PTDT chunks into package locations and targets, resolves them
 * against a few fixed forms, and compares texts, warnings and saved bytes with tables. Data goes
 * from LocationRecord or TargetRecord through the fixture's Load into the object; InitItem then
 * turns form IDs into forms, and the table texts are read after that step. What the stored value
 * means depends on the kind, so the tables run kind by kind. The fixture owns the forms and the
 * report capture, so the loops that count warnings clear the capture before each case.
 */
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"

#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

constexpr uint32_t kPLDT = MakeChunkID("PLDT");
constexpr uint32_t kPTDA = MakeChunkID("PTDA");

// A package that answers the owner queries (its quest knows alias 3, its
// data datum 7).
class TestPackage : public QRNPlaceholderForm, public IPackageOwner {
 public:
  TestPackage() : QRNPlaceholderForm(kFormTypePACK) {}
  // False means the package has no quest at all. An alias the quest does not know still gives true
  // with an empty name, which the location text shows as "Alias: <NONE>".
  bool GetQuestAliasName(int32_t aliasID, QXString& name) const override {
    if (!m_hasQuest) return false;
    name = aliasID == 3 ? "Guard" : "";
    return true;
  }
  int32_t GetInterruptOverride() const override { return m_interruptOverride; }
  bool GetPackageDataName(uint8_t uniqueID, QXString& name) const override {
    name = uniqueID == 7 ? "Bed" : "";
    return true;
  }
  bool m_hasQuest = true;
  // Decides which interrupt indices fit this owner. With 3, location index 2 reads "Guard Warn:
  // Guarded Ref" and target index 3 reads "GuardWarn: Trespasser Ref", while location index 4 and
  // target index 0 are reported as not derivable.
  int32_t m_interruptOverride = 3;
};

class PackageLocationTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    m_reference = std::make_unique<QRNObjectREFR>();
    m_reference->SetFormID(0xA01, false);
    m_reference->SetEditorID("GuardPost");
    m_reference->SetBaseObject(&m_base);
    // The round trip wants a reference that resolves without complaint; the resolution test turns
    // this off again to draw the "is not persistent" warning.
    m_reference->SetPersistent(true);
    m_interior.SetFormID(0xC01, false);
    m_interior.SetEditorID("Inn");
    m_interior.SetInterior(true);
    m_reference->SetParentCell(&m_interior);
    m_exterior.SetFormID(0xC02, false);
    m_exterior.SetEditorID("Field");
    m_object.SetFormID(0xB01, false);
    m_object.SetEditorID("IronSword");
    // Left without an editor ID on purpose of the messages: used as an owner it is named by its
    // form ID alone, "(00000B02)", where m_owner appears as "GuardPackage" in quotes.
    m_keyword.SetFormID(0xB02, false);
    // The same ID that Load gives to the record it writes, so the owner and the record agree.
    m_owner.SetFormID(0x900, false);
    m_owner.SetEditorID("GuardPackage");
  }
  void TearDown() override {
    // The byte order for saving is shared state outside the fixture, and the tests save in both
    // orders. Without the reset a later test could start out writing swapped.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // Works for both classes because it needs nothing of T but a Load that takes a file. The chunks
  // must already be in the byte order that swap names; nothing converts them here.
  template <class T>
  void Load(T& item, const std::string& chunks, bool swap) {
    LoadChunks(m_folder, "PACK", chunks, [&](QRNFile* file) { item.Load(file); }, swap, 0x900, "Package.qdp");
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  // Declared ahead of the forms, so it is built before them and destroyed after them.
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_base{kFormTypeSTAT};
  QRNObjectCELL m_interior;
  QRNObjectCELL m_exterior;
  // After the cells: the reference leaves its cell when it goes.
  std::unique_ptr<QRNObjectREFR> m_reference;
  QRNPlaceholderForm m_object{kFormTypeWEAP};
  QRNPlaceholderForm m_keyword{kFormTypeKYWD};
  TestPackage m_owner;
};

// kind, value and radius as a record holds them.
std::string LocationRecord(uint8_t kind, uint32_t value, uint32_t radius, bool swapped) {
  // The data is 12 bytes: the kind, three zeros, then value and radius as 32-bit words. The kind
  // is a single byte and reads the same in either order; the two words do not.
  if (swapped) return SwappedBytes().Chunk("PLDT", SwappedBytes().U8(kind).U8(0).U8(0).U8(0).U32(value).U32(radius)).Get();
  return Bytes().Chunk("PLDT", Bytes().U8(kind).U8(0).U8(0).U8(0).U32(value).U32(radius).Get()).Get();
}

// Shared with the target tests, where m_radius and m_savedRadius carry the target's count instead
// of a radius.
struct LocationCase {
  uint8_t m_kind;
  uint32_t m_value;     // as the record holds it
  uint32_t m_radius;
  // Differs from m_value where the kind does not keep the whole value: kind 2 loads 77 and saves
  // 0, and kind 11 loads 0x1207 and saves 7, the low byte.
  uint32_t m_savedValue;
  // Zero for the kinds that have no radius: the cell kind loads 500 and saves 0, and kind 255
  // loads 120 and saves 0.
  uint32_t m_savedRadius;
  const char* m_text;   // after InitItem, owned by the test package
};

TEST_F(PackageLocationTargetTest, LocationsOfEveryKindRoundTripInBothByteOrders) {
  const LocationCase cases[] = {
      {0, 0xA01, 300, 0xA01, 300, "'GuardPost' in 'Inn' radius 300"},
      {1, 0xC01, 500, 0xC01, 0, "In cell 'Inn'"},
      {2, 77, 10, 0, 10, "Near package start location, radius 10"},
      {3, 0, 20, 0, 20, "Near editor location, radius 20"},
      {4, 0xB01, 30, 0xB01, 30, ""},
      {5, 11, 40, 11, 40, ""},
      {6, 0xB02, 50, 0xB02, 50, "Near linked reference, radius 50"},
      {7, 5, 60, 0, 60, "At package location, radius 60"},
      {8, 3, 70, 3, 70, "Alias: Guard, radius 70"},
      {9, 4, 80, 4, 80, "Alias: <NONE>, radius 80"},
      {10, 2, 90, 2, 90, "Guard Warn: Guarded Ref"},
      {11, 0x1207, 100, 7, 100, "Target: Bed, radius 100"},
      {12, 0, 110, 0, 110, "Near Self, radius 110"},
      {255, 9, 120, 0, 0, ""},
  };
  for (const LocationCase& c : cases) {
    // Each kind is loaded in both orders and each loaded object is saved in both, 14 x 2 x 2 = 56
    // comparisons. A value left in file order in memory would fail in the mixed pairs.
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.m_kind) << (swapped ? " swapped" : ""));
      PackageLocation location;
      Load(location, LocationRecord(c.m_kind, c.m_value, c.m_radius, swapped), swapped);
      // Has to run before GetText: texts such as "'GuardPost' in 'Inn'" need the form behind the
      // ID, which Load alone does not look up.
      location.InitItem(&m_owner);
      EXPECT_EQ(location.GetKind(), c.m_kind);
      QXString text;
      location.GetText(text, &m_owner);
      EXPECT_STREQ(text.c_str(), c.m_text);
      for (bool savedSwapped : {false, true}) {
        EXPECT_EQ(SavedChunks([&] { location.Save(kPLDT); }, savedSwapped),
                  LocationRecord(c.m_kind, c.m_savedValue, c.m_savedRadius, savedSwapped));
      }
      PackageLocation copy;
      // Forced, because an unforced copy refuses kind 255 and the copy would stay at its default
      // kind, failing the comparison for the last case.
      copy.CopyFrom(&location, true);
      EXPECT_FALSE(copy.IsDifferent(&location));
    }
  }
  // Counts over the whole table, and only this wording: the kind 1 case may draw the "Unreachable"
  // warning for the same cell and owner, which is no failure here.
  EXPECT_EQ(m_reports.Count("Unable to find"), 0);
}

// A wrong form type is treated like an absent form: 0xB01 exists, but as a weapon it is no
// reference and no keyword, so it gets the same "Unable to find" text as 0xD00, which belongs to
// no form.
TEST_F(PackageLocationTargetTest, LocationResolutionReportsWhatItCannotUse) {
  struct Case {
    uint8_t m_kind;
    uint32_t m_value;
    const QRNForm* m_owner;
    const char* m_warning;
    // Whether the value outlives the warning. An exterior cell is dropped, while the unreachable
    // interior cell and the unfit interrupt index 4 are reported and stay.
    bool m_keepsValue;
  } cases[] = {
      {0, 0xD00, &m_owner, "Unable to find Package Location Reference (00000D00) on owner object \"GuardPackage\".", false},
      {0, 0xB01, &m_keyword, "Unable to find Package Location Reference (00000B01) on owner object (00000B02).", false},
      {1, 0xC02, &m_owner, "Invalid Package Location Cell (00000C02) 'Field' (0, 0) on owner object \"GuardPackage\". Only Interior cells are allowed", false},
      {1, 0xC01, &m_owner, "Unreachable Package Location Cell (00000C01) 'Inn' on owner object \"GuardPackage\".", true},
      {1, 0xD00, &m_owner, "Unable to find Package Location Cell (00000D00) on owner object \"GuardPackage\".", false},
      {4, 0xD00, &m_owner, "Unable to find Package Location Object (00000D00) on owner object \"GuardPackage\".", false},
      {6, 0xB01, &m_owner, "Unable to find Package Location Linked Ref Keyword (00000B01) on owner object \"GuardPackage\".", false},
      {10, 4, &m_owner, "Combat: Target Ref cannot be derived from owning package interrupt type on object \"GuardPackage\" (00000900).", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_warning);
    m_reports.m_reports.clear();
    PackageLocation location;
    Load(location, LocationRecord(c.m_kind, c.m_value, 10, false), false);
    location.InitItem(const_cast<QRNForm*>(c.m_owner));
    EXPECT_EQ(m_reports.Count(c.m_warning, int(WarningCategory::MasterFile)), 1);
    EXPECT_EQ(location.GetFileValue() != 0, c.m_keepsValue);
  }
  // A reference that is not persistent is reported and kept.
  m_reports.m_reports.clear();
  m_reference->SetPersistent(false);
  PackageLocation location;
  Load(location, LocationRecord(0, 0xA01, 10, false), false);
  location.InitItem(&m_owner);
  EXPECT_EQ(m_reports.Count("Package Location Reference (00000A01) on owner object \"GuardPackage\" is not persistent. "
                            "Initialization may fail in game."),
            1);
  EXPECT_EQ(location.GetReference(), m_reference.get());
  // An interrupt index outside the five entries is kept without a word.
  m_reports.m_reports.clear();
  // Loads over an object that still holds a resolved reference, so Load must replace both kind and
  // value. Index 9 is out of range and stays silent, unlike index 4, which is in range but does
  // not fit the owner's override.
  Load(location, LocationRecord(10, 9, 10, false), false);
  location.InitItem(&m_owner);
  EXPECT_TRUE(m_reports.m_reports.empty());
  EXPECT_EQ(location.GetInterruptIndex(), 9);
}

TEST_F(PackageLocationTargetTest, LocationKindsRadiusAndComparisonFollowTheKind) {
  PackageLocation location;
  EXPECT_EQ(location.GetKind(), PackageLocation::kNearEditorLocation);
  location.SetRadius(40);
  PackageLocation other;
  other.SetRadius(40);
  other.SetNumber(99);  // kind 3 keeps no value
  EXPECT_FALSE(location.IsDifferent(&other));
  EXPECT_TRUE(location.IsDifferent(nullptr));

  // The numbers SetKind leaves behind. Index 0 is a real interrupt entry, so "none" has to be -1
  // there; a package data ID is one byte, and its default is 255.
  const std::pair<uint8_t, int32_t> defaults[] = {{8, -1}, {9, -1}, {10, -1}, {11, 255}, {5, 0}};
  for (const auto& [kind, number] : defaults) {
    // One object goes through all the kinds, so each step also shows that the former number is not
    // carried over: from kind 11 to kind 5 it goes from 255 to 0.
    location.SetKind(kind);
    EXPECT_EQ(location.GetNumber(), number) << int(kind);
  }
  location.SetKind(PackageLocation::kInCell);
  location.SetRadius(70);
  // The cell kind ignores the radius it was just given, in line with the 0 it saves.
  EXPECT_EQ(location.GetRadius(), 0);
  location.SetCell(&m_interior);
  // A cell location cannot stand without its cell, so clearing the form changes the kind too, back
  // to the default.
  location.ClearForm(&m_interior);
  EXPECT_EQ(location.GetKind(), PackageLocation::kNearEditorLocation);

  // Copying a location of kind 255 needs force.
  PackageLocation none;
  none.SetKind(PackageLocation::kNone);
  location.CopyFrom(&none, false);
  EXPECT_EQ(location.GetKind(), PackageLocation::kNearEditorLocation);
  location.CopyFrom(&none, true);
  EXPECT_EQ(location.GetKind(), PackageLocation::kNone);

  // Without a package owner the alias and target texts fall back.
  QXString text;
  location.SetKind(PackageLocation::kAtReferenceAlias);
  // m_object is a form that does not implement IPackageOwner, and the later call passes no owner
  // at all. Neither can be asked for a name, so a fixed text takes its place.
  location.GetText(text, &m_object);
  EXPECT_STREQ(text.c_str(), "Alias: <error! non-quest pkg>, radius 0");
  location.SetKind(PackageLocation::kPackageDataTarget);
  location.GetText(text, nullptr);
  EXPECT_STREQ(text.c_str(), "Target: <Target>, radius 0");
}

// The signature parameter accepts only a four-letter literal with its terminator; any other length
// does not compile. withExtra adds a fourth word, making the data 16 bytes instead of 12.
std::string TargetRecord(const char (&signature)[5], uint8_t kind, uint32_t value, uint32_t count, bool swapped,
                         uint32_t extra = 0, bool withExtra = false) {
  if (swapped) {
    SwappedBytes data;
    data.U8(kind).U8(0).U8(0).U8(0).U32(value).U32(count);
    if (withExtra) data.U32(extra);
    return SwappedBytes().Chunk(signature, data).Get();
  }
  Bytes data;
  data.U8(kind).U8(0).U8(0).U8(0).U32(value).U32(count);
  if (withExtra) data.U32(extra);
  return Bytes().Chunk(signature, data.Get()).Get();
}

// The last number means something else per kind: 5 is a distance for a reference, 3 a count for an
// object and 200 a value for an object type. Self keeps nothing, so 0x1234 is saved as 0.
TEST_F(PackageLocationTargetTest, TargetsOfEveryKindRoundTripInBothByteOrders) {
  const LocationCase cases[] = {
      {0, 0xA01, 5, 0xA01, 5, "5 units from 'GuardPost' in 'Inn'"},
      {1, 0xB01, 3, 0xB01, 3, "3 x IronSword (00000B01)"},
      {2, 11, 200, 11, 200, "Weapons: Any of value 200"},
      {3, 0xB02, 0, 0xB02, 0, "Linked Reference"},
      {4, 3, 0, 3, 0, "Alias: Guard"},
      {5, 3, 0, 3, 0, "GuardWarn: Trespasser Ref"},
      {6, 0x1234, 0, 0, 0, "Self"},
  };
  for (const LocationCase& c : cases) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.m_kind) << (swapped ? " swapped" : ""));
      PackageTarget target;
      Load(target, TargetRecord("PTDA", c.m_kind, c.m_value, c.m_radius, swapped), swapped);
      target.InitItem(&m_owner);
      QXString text;
      target.GetText(text, &m_owner);
      EXPECT_STREQ(text.c_str(), c.m_text);
      for (bool savedSwapped : {false, true}) {
        EXPECT_EQ(SavedChunks([&] { target.Save(kPTDA); }, savedSwapped),
                  TargetRecord("PTDA", c.m_kind, c.m_savedValue, c.m_savedRadius, savedSwapped));
      }
      PackageTarget copy;
      // Set before the copy to show that options belong to the receiver: CopyFrom leaves 0x21 in
      // place, and the comparison still finds the two targets equal.
      copy.SetOptions(0x21);
      copy.CopyFrom(&target);
      EXPECT_FALSE(copy.IsDifferent(&target));
      EXPECT_EQ(copy.GetOptions(), 0x21u);
    }
  }
  EXPECT_EQ(m_reports.Count("Unable to find"), 0);
  // The older 16-byte PTDT loads and saves back as a 12-byte PTDA.
  PackageTarget old;
  // The fourth word, 0xFFFFFFFF, is dropped on load and turns up in neither of the saves below,
  // whatever signature they use.
  Load(old, TargetRecord("PTDT", 2, 14, 1, false, 0xFFFFFFFF, true), false);
  EXPECT_EQ(SavedChunks([&] { old.Save(kPTDA); }), TargetRecord("PTDA", 2, 14, 1, false));
  // Saving under PTDT is reported and still written.
  EXPECT_EQ(SavedChunks([&] { old.Save(MakeChunkID("PTDT")); }), TargetRecord("PTDT", 2, 14, 1, false));
  EXPECT_EQ(m_reports.Count("PackageTarget::Save: PTDT_ID is deprecated; save as PTDA_ID.", -1), 1);
}

// The owner is named in three ways: "unknown owner" for null, the quoted editor ID if there is
// one, and otherwise the form ID in parentheses.
TEST_F(PackageLocationTargetTest, TargetResolutionReportsWhatItCannotUse) {
  struct Case {
    uint8_t m_kind;
    uint32_t m_value;
    QRNForm* m_owner;
    const char* m_warning;
  } cases[] = {
      {0, 0xD00, nullptr, "Unable to find Package Target Reference (00000D00) on unknown owner."},
      {0, 0xD00, &m_owner, "Unable to find Package Target Reference (00000D00) on owner object \"GuardPackage\"."},
      {0, 0xD00, &m_keyword, "Unable to find Package Target Reference (00000D00) on owner object (00000B02)."},
      {1, 0xD00, nullptr, "Unable to find Package Target Object (00000D00) on unknown owner."},
      {1, 0xD00, &m_keyword, "Unable to find Package Target Object (00000D00) on owner object (00000B02)."},
      {1, 0xD00, &m_owner, "Unable to find Package Target Object (00000D00) on owner object \"GuardPackage\"."},
      {3, 0xB01, &m_owner, "Unable to find Package Target Linked Reference Keyword (00000B01) on owner object \"GuardPackage\"."},
      {5, 0, &m_owner, "Spectator: Threat Ref cannot be derived from owning package interrupt type on object \"GuardPackage\" (00000900)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_warning);
    m_reports.m_reports.clear();
    PackageTarget target;
    Load(target, TargetRecord("PTDA", c.m_kind, c.m_value, 0, false), false);
    target.InitItem(c.m_owner);
    EXPECT_EQ(m_reports.Count(c.m_warning, int(WarningCategory::MasterFile)), 1);
    // Both getters are asked whatever the kind, so a failed lookup must leave no form behind and
    // the getter of the other kind must answer empty as well.
    EXPECT_EQ(target.GetObject(), nullptr);
    EXPECT_TRUE(target.GetReferenceHandle().IsNull());
  }
}

TEST_F(PackageLocationTargetTest, TargetKindsDefaultsAndComparisonFollowTheKind) {
  PackageTarget target;
  EXPECT_EQ(target.GetKind(), PackageTarget::kObjectType);
  EXPECT_TRUE(target.IsObjectTarget());
  target.SetKind(PackageTarget::kInterruptReference);
  EXPECT_EQ(target.GetInterruptIndex(), -1);
  EXPECT_FALSE(target.IsObjectTarget());
  // Two interrupt targets with different indices differ: an edit of the index alone is copied back.
  PackageTarget other;
  // Copied first, so that the two differ in nothing but the index, -1 against 2.
  other.CopyFrom(&target);
  other.SetNumber(2);
  EXPECT_TRUE(target.IsDifferent(&other));

  target.SetKind(PackageTarget::kObject);
  target.SetForm(&m_object);
  // Unlike a location, the target keeps its kind when its form is cleared; the text "(no object)"
  // below is that of an object target without an object.
  target.ClearForm(&m_object);
  EXPECT_EQ(target.GetObject(), nullptr);
  QXString text;
  target.GetText(text, nullptr);
  EXPECT_STREQ(text.c_str(), "(no object)");

  target.SetKind(PackageTarget::kSpecificReference);
  QXPointerHandle<QRNObjectREFR> handle;
  m_reference->GetHandle(handle);
  target.SetReferenceHandle(handle);
  EXPECT_EQ(target.GetReference(), m_reference.get());
  // A specific reference answers with its own handle and needs no actor, hence the null argument.
  // Self is the opposite: it holds nothing and returns the handle of the reference passed in.
  EXPECT_EQ(target.GetTargetHandle(nullptr).GetValue(), handle.GetValue());
  target.ClearForm(m_reference.get());
  EXPECT_TRUE(target.GetReferenceHandle().IsNull());
  target.SetKind(PackageTarget::kSelf);
  EXPECT_EQ(target.GetTargetHandle(m_reference.get()).GetValue(), handle.GetValue());
  target.SetKind(PackageTarget::kReferenceAlias);
  target.GetText(text, &m_object);
  EXPECT_STREQ(text.c_str(), "Alias: <error! non-quest pkg>");
}

}  // namespace
