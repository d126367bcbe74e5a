// Statics, movable statics, trees and doors: each record layout loaded and
// saved back in both byte orders (defaults, filled records, the short and
// odd sub-records), the destinations a door takes and the tree values the
// tree manager derives.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/Objects/VLTMovableStatic.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr uint32_t kObjectID = 0x850;
constexpr uint32_t kSoundID = 0x841;
constexpr uint32_t kMaterialID = 0x842;
// The block is the last decimal digit of the ID and the sub-block the digit before it: 0x805 is
// 2053, giving 3 and 5, and 0x815 is 2069, giving 9 and 6. ObjectPlugin repeats these numbers as
// literals, so a changed ID needs its groups changed too.
constexpr uint32_t kHallID = 0x805;    // block 3, sub-block 5
constexpr uint32_t kVaultID = 0x815;   // block 9, sub-block 6

class ObjectRecordRoundTrip : public ::testing::TestWithParam<bool> {};

std::string ObjectFloatWord(FixtureBuilder& b, float value) { return b.Sub().U32(b.Bits(value)).Get(); }
std::string ObjectIDWord(FixtureBuilder& b, uint32_t id) { return b.Sub().U32(id).Get(); }
std::string ObjectZeroBounds() { return std::string(12, '\0'); }
// Bounds (-5, -6, -7) to (5, 6, 7) in the file's byte order.
std::string ObjectBounds(FixtureBuilder& b) {
  // The casts wrap negative values to two's complement, so -5 is stored as 0xFFFB and must read
  // back as a signed -5. The minimum corner comes first, then the maximum.
  return b.Sub().U16(uint16_t(-5)).U16(uint16_t(-6)).U16(uint16_t(-7)).U16(5).U16(6).U16(7).Get();
}
// A model path with the texture data a model without textures writes.
std::string ObjectModel(FixtureBuilder& b, const std::string& path) {
  // The terminator is added by hand because a std::string passed to Chunk does not count one in
  // its size, while the stored path includes it.
  return b.Sub().Chunk("MODL", path + std::string(1, '\0')).Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get();
}
// Taking the array by reference fixes its length at twelve at compile time, so the result is
// always 48 bytes, the full size of a CNAM.
std::string TreeValues(FixtureBuilder& b, const float (&values)[12]) {
  auto out = b.Sub();
  for (float value : values) out.U32(b.Bits(value));
  return out.Get();
}
// Position in the array is the index given to GetAnimationValue. These are the values a tree has
// when no usable CNAM was loaded, so they also form the expected save in those rows.
constexpr float kDefaultTreeValues[12] = {1.0f, 1.0f, 0.03f, 0.6f, 0.2f, 0.4f, 0.075f, 0.025f, 0.035f, 1.0f, 1.0f, 1.0f};
constexpr float kOakValues[12] = {2.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 4.0f, 5.0f};

// Four LOD fields of 260 bytes; level 0 fills its field without a terminator.
std::string LODFields(bool terminated) {
  // Both forms fill exactly 260 bytes: 259 letters and a terminator, or 260 letters with none. The
  // second is what gets loaded and the first what gets saved, since a path keeps at most 259
  // characters.
  std::string level0 = std::string(terminated ? 259 : 260, 'L');
  if (terminated) level0 += '\0';
  std::string level2 = "Lod\\Rock_2.nif";
  // Padding with zeros to the full field keeps the next level at its fixed offset; the four fields
  // total 1040 bytes.
  level2.resize(260, '\0');
  return level0 + std::string(260, '\0') + level2 + std::string(260, '\0');
}

// One row of the round trip. The signature picks the group and record type, read and saved give
// the body after EDID, and check looks at the loaded form before it is saved.
struct ObjectRecordCase {
  const char* name;
  const char* signature;
  // Written to the record header in both the fixture and the expected file, so the flags must
  // survive the round trip too.
  uint32_t flags;
  // The sub-records after EDID as the fixture holds them and as they come back.
  std::function<std::string(FixtureBuilder&)> read;
  // Null when the save must equal the fixture; the fixture then has to list its sub-records in the
  // order the class writes them.
  std::function<std::string(FixtureBuilder&)> saved;
  std::function<void(QRNForm*)> check;
  // The rows that expect a report refer to 0x999, an ID that no record in ObjectPlugin has.
  int warnings;  // "Could not find" reports
};

std::string DefaultStatic(FixtureBuilder& b) {
  // What a static with nothing set is saved as: zero bounds, then an eight-byte DNAM of the angle
  // 90.0 and a material ID of 0. Rows whose input is ignored or not written back expect this as
  // well.
  return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get()).Get();
}

std::vector<ObjectRecordCase> ObjectRecordCases() {
  return {
      {"StaticWithoutDNAM", "STAT", 0, [](FixtureBuilder&) { return std::string(); }, DefaultStatic,
       [](QRNForm* form) {
         auto* stat = dynamic_cast<QRNObjectSTAT*>(form);
         ASSERT_NE(stat, nullptr);
         EXPECT_EQ(stat->GetMaxAngle(), 90.0f);
         EXPECT_EQ(stat->GetMaterial(), nullptr);
       },
       0},
      {"StaticFilled", "STAT", QRNObjectSTAT::kFlagHasDistantLOD,
       [](FixtureBuilder& b) {
         // The distant LOD flag matters here: with it MNAM is written back in little-endian files,
         // while the row without the flag loads the same paths but saves none.
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Get() + ObjectModel(b, "Clutter\\Barrel.nif") +
                b.Sub().Chunk("DNAM", b.Sub().U32(b.Bits(45.0f)).U32(kMaterialID).Get()).Chunk("MNAM", LODFields(false)).Get();
       },
       [](FixtureBuilder& b) {
         // The LOD paths are never written in the other byte order.
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Get() + ObjectModel(b, "Clutter\\Barrel.nif") +
                b.Sub().Chunk("DNAM", b.Sub().U32(b.Bits(45.0f)).U32(kMaterialID).Get()).Get() +
                (b.IsBig() ? std::string() : b.Sub().Chunk("MNAM", LODFields(true)).Get());
       },
       [](QRNForm* form) {
         auto* stat = dynamic_cast<QRNObjectSTAT*>(form);
         ASSERT_NE(stat, nullptr);
         EXPECT_EQ(stat->GetMaxAngle(), 45.0f);
         // The material's group comes after the object's in the plugin, so this checks that a
         // reference to a later record is resolved once loading is done.
         EXPECT_EQ(stat->GetMaterial(), QRNForm::LookupByID(kMaterialID));
         EXPECT_STREQ(stat->GetModelPathText(), "Clutter\\Barrel.nif");
         ASSERT_NE(stat->GetLODModelPath(0), nullptr);
         EXPECT_EQ(std::string(stat->GetLODModelPath(0)), std::string(259, 'L'));  // cut at its field's end
         EXPECT_STREQ(stat->GetLODModelPath(2), "Lod\\Rock_2.nif");
       },
       0},
      {"StaticFourByteDNAM", "STAT", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("DNAM", ObjectFloatWord(b, 60.0f)).Get(); },
       [](FixtureBuilder& b) {
         // The four-byte form has the angle alone. It loads with that angle, and the save widens
         // it to eight bytes with a material ID of 0.
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("DNAM", b.Sub().U32(b.Bits(60.0f)).U32(0).Get()).Get();
       },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNObjectSTAT*>(form)->GetMaxAngle(), 60.0f); }, 0},
      {"StaticLODPathsWithoutTheFlag", "STAT", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("MNAM", LODFields(true)).Get(); }, DefaultStatic,
       [](QRNForm* form) { EXPECT_STREQ(dynamic_cast<QRNObjectSTAT*>(form)->GetLODModelPath(2), "Lod\\Rock_2.nif"); },
       0},
      {"StaticUnknownSubRecord", "STAT", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("XXXX", std::string("abc", 3)).Get(); }, DefaultStatic,
       [](QRNForm*) {}, 0},
      {"StaticBounds", "STAT", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", ObjectBounds(b)).Get(); },
       [](FixtureBuilder& b) {
         return b.Sub().Chunk("OBND", ObjectBounds(b)).Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get()).Get();
       },
       [](QRNForm* form) {
         auto* stat = dynamic_cast<QRNObjectSTAT*>(form);
         // The six bounds are indexed in file order, so 0 is the minimum x and 5 the maximum z.
         // The negative one shows that the words are read as signed.
         EXPECT_EQ(stat->GetBound(0), -5);
         EXPECT_EQ(stat->GetBound(5), 7);
       },
       0},
      {"MovableStaticDefault", "MSTT", 0, [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("DATA", std::string(1, '\0')).Get(); },
       [](QRNForm* form) {
         auto* movable = dynamic_cast<VLTMovableStatic*>(form);
         ASSERT_NE(movable, nullptr);
         EXPECT_EQ(movable->GetFormType(), kFormTypeMSTT);
         EXPECT_EQ(movable->GetLoopingSound(), nullptr);
       },
       0},
      {"MovableStaticFilled", "MSTT", 0,
       [](FixtureBuilder& b) {
         // The length is given because building a string from the literal alone would stop at the
         // zero, losing the terminator that belongs to the stored name.
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("FULL", std::string("Crate\0", 6)).Get() +
                ObjectModel(b, "Clutter\\Crate.nif") +
                b.Sub().Chunk("DATA", std::string(1, '\1')).Chunk("SNAM", ObjectIDWord(b, kSoundID)).Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* movable = dynamic_cast<VLTMovableStatic*>(form);
         ASSERT_NE(movable, nullptr);
         EXPECT_STREQ(movable->GetFullName(), "Crate");
         EXPECT_EQ(movable->GetMovableFlags(), VLTMovableStatic::kFlagOnLocalMap);
         EXPECT_EQ(movable->GetLoopingSound(), QRNForm::LookupByID(kSoundID));
         EXPECT_EQ(movable->GetMaxAngle(), 90.0f);  // no DNAM of its own
       },
       0},
      {"MovableStaticMissingSound", "MSTT", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("SNAM", ObjectIDWord(b, 0x999)).Get(); },
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("DATA", std::string(1, '\0')).Get(); },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<VLTMovableStatic*>(form)->GetLoopingSound(), nullptr); }, 1},
      {"TreeDefault", "TREE", 0, [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) {
         // PFPC and CNAM are written even for a tree that loaded neither.
         return b.Sub()
             .Chunk("OBND", ObjectZeroBounds())
             .Chunk("PFPC", std::string(4, '\0'))
             .Chunk("CNAM", TreeValues(b, kDefaultTreeValues))
             .Get();
       },
       [](QRNForm* form) {
         auto* tree = dynamic_cast<QRNObjectTREE*>(form);
         ASSERT_NE(tree, nullptr);
         // Exact comparison is right here because the floats pass through as bit patterns with no
         // arithmetic; the derived values further down need a tolerance.
         for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(tree->GetAnimationValue(i), kDefaultTreeValues[i]) << i;
       },
       0},
      {"TreeFilled", "TREE", 0,
       [](FixtureBuilder& b) {
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Get() + ObjectModel(b, "Trees\\Oak.nif") +
                b.Sub()
                    .Chunk("SNAM", ObjectIDWord(b, kSoundID))
                    .Chunk("PFPC", std::string("\x0A\x14\x1E\x28", 4))
                    .Chunk("FULL", std::string("Oak\0", 4))
                    .Chunk("CNAM", TreeValues(b, kOakValues))
                    .Get();
       },
       nullptr,
       [](QRNForm* form) {
         auto* tree = dynamic_cast<QRNObjectTREE*>(form);
         ASSERT_NE(tree, nullptr);
         EXPECT_STREQ(tree->GetFullName(), "Oak");
         EXPECT_EQ(tree->GetHarvestSound(), QRNForm::LookupByID(kSoundID));
         // The four PFPC bytes are single values, so byte order does not touch them; the last is
         // 0x28, which is 40.
         EXPECT_EQ(tree->GetChance(3), 40);
         for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(tree->GetAnimationValue(i), kOakValues[i]) << i;
       },
       0},
      {"Tree44ByteCNAM", "TREE", 0,
       [](FixtureBuilder& b) { return b.Sub().Chunk("CNAM", TreeValues(b, kOakValues).substr(0, 44)).Get(); },
       [](FixtureBuilder& b) {
         // 44 bytes hold eleven of the twelve floats, and the sub-record is ignored as a whole
         // rather than read in part. The oak's first value, 2.0, is present in the input, yet
         // value 0 stays at 1.0 and all twelve defaults are saved.
         return b.Sub()
             .Chunk("OBND", ObjectZeroBounds())
             .Chunk("PFPC", std::string(4, '\0'))
             .Chunk("CNAM", TreeValues(b, kDefaultTreeValues))
             .Get();
       },
       [](QRNForm* form) { EXPECT_EQ(dynamic_cast<QRNObjectTREE*>(form)->GetAnimationValue(0), 1.0f); }, 0},
      {"DoorDefault", "DOOR", 0, [](FixtureBuilder&) { return std::string(); },
       [](FixtureBuilder& b) { return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("FNAM", std::string(1, '\0')).Get(); },
       [](QRNForm* form) {
         auto* door = dynamic_cast<QRNObjectDOOR*>(form);
         ASSERT_NE(door, nullptr);
         EXPECT_TRUE(door->IsBoundAnimObject());
         EXPECT_FALSE(door->IsAutomatic());
         EXPECT_FALSE(door->HasRandomTeleports());
       },
       0},
      {"DoorFilledWithOneMissingDestination", "DOOR", 0,
       [](FixtureBuilder& b) {
         // The missing destination stands between two good ones, so dropping it must close the gap
         // without disturbing the order of the others. It accounts for the one warning of this
         // row.
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("FULL", std::string("Gate\0", 5)).Get() +
                ObjectModel(b, "Doors\\Gate.nif") +
                b.Sub()
                    .Chunk("SNAM", ObjectIDWord(b, kSoundID))
                    .Chunk("ANAM", ObjectIDWord(b, kSoundID))
                    .Chunk("BNAM", ObjectIDWord(b, kSoundID))
                    .Chunk("FNAM", std::string(1, '\x13'))
                    .Chunk("TNAM", ObjectIDWord(b, kHallID))
                    .Chunk("TNAM", ObjectIDWord(b, 0x999))
                    .Chunk("TNAM", ObjectIDWord(b, kVaultID))
                    .Get();
       },
       [](FixtureBuilder& b) {
         return b.Sub().Chunk("OBND", ObjectZeroBounds()).Chunk("FULL", std::string("Gate\0", 5)).Get() +
                ObjectModel(b, "Doors\\Gate.nif") +
                b.Sub()
                    .Chunk("SNAM", ObjectIDWord(b, kSoundID))
                    .Chunk("ANAM", ObjectIDWord(b, kSoundID))
                    .Chunk("BNAM", ObjectIDWord(b, kSoundID))
                    .Chunk("FNAM", std::string(1, '\x13'))
                    .Chunk("TNAM", ObjectIDWord(b, kHallID))
                    .Chunk("TNAM", ObjectIDWord(b, kVaultID))
                    .Get();
       },
       [](QRNForm* form) {
         auto* door = dynamic_cast<QRNObjectDOOR*>(form);
         ASSERT_NE(door, nullptr);
         EXPECT_TRUE(door->IsAutomatic());
         EXPECT_TRUE(door->IsSliding());
         EXPECT_EQ(door->GetSound(QRNObjectDOOR::kCloseSound), QRNForm::LookupByID(kSoundID));
         // An ASSERT, since the indexed reads below need both entries to exist.
         ASSERT_EQ(door->GetRandomTeleportCount(), 2u);
         EXPECT_EQ(door->GetRandomTeleport(0), QRNForm::LookupByID(kHallID));
         EXPECT_EQ(door->GetRandomTeleport(1), QRNForm::LookupByID(kVaultID));
         // The link is kept in both directions: a cell named as a destination lists the door among
         // its users.
         EXPECT_TRUE(QRNForm::LookupByID(kHallID)->GetUsers()->Contains(door));
       },
       1},
  };
}

// The plugin: the object in its group, two interior cells (with their empty
// children groups, as a cell writes them), a material object and a sound.
// The material object's DATA as a new one writes it.
std::string MaterialDefaults(FixtureBuilder& b) {
  Layout data = b.Sub();
  // Eleven floats here and the zero word added at the end make twelve words, 48 bytes. The order
  // is that of the file, and the saved bytes must match it.
  for (float value : {0.4f, 0.4f, 512.0f, 512.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f}) {
    uint32_t bits = 0;
    // memcpy takes the float's bits without breaking the aliasing rules; U32 then puts them in the
    // builder's byte order.
    std::memcpy(&bits, &value, 4);
    data.U32(bits);
  }
  return b.Sub().Chunk("DATA", data.U32(0).Get()).Get();
}

// Builds both the fixture and the expected file, which therefore differ only in body. Everything
// else, including the order of the groups, must already be as the save writes it.
std::string ObjectPlugin(FixtureBuilder& b, const ObjectRecordCase& row, const std::string& body) {
  // Record takes a reference to an array of five characters, as a literal gives, but the row has
  // only a pointer. The zeroed buffer supplies the terminator, because copy writes four characters
  // and adds none.
  char signature[5] = {};
  std::string(row.signature).copy(signature, 4);
  // Groups nest by type: 0 for the record type, 2 for the block, 3 for the sub-block and 6 for a
  // cell's children, labelled with the cell's ID. Each cell sits under the block and sub-block its
  // ID calls for.
  const std::string cells = b.Group(
      0, CodeOf("CELL"),
      b.Group(2, 3, b.Group(3, 5, InteriorCellRecord(b, kHallID, "Hall") + b.Group(6, kHallID, ""))) +
          b.Group(2, 9, b.Group(3, 6, InteriorCellRecord(b, kVaultID, "Vault") + b.Group(6, kVaultID, ""))));
  return b.File(b.Group(0, CodeOf(signature),
                        b.Record(reinterpret_cast<const char(&)[5]>(signature), kObjectID, b.Text("EDID", "Thing") + body,
                                 row.flags)) +
                cells + b.Group(0, CodeOf("MATO"), b.Record("MATO", kMaterialID, b.Text("EDID", "Moss") + MaterialDefaults(b))) +
                b.Group(0, CodeOf("SNDR"), b.Record("SNDR", kSoundID, b.Text("EDID", "Creak"))));
}

}  // namespace

TEST_P(ObjectRecordRoundTrip, EachLayoutLoadsAndSavesBackAsTheClassWritesIt) {
  const bool big = GetParam();
  for (const ObjectRecordCase& row : ObjectRecordCases()) {
    SCOPED_TRACE(row.name);
    // A new capture and data folder for each row keep the reports and forms of one row out of the
    // next.
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
    FixtureBuilder b(big);
    const std::string fixture = ObjectPlugin(b, row, row.read(b));
    data.WriteFile("Objects.qdp", fixture);
    data.Select({}, "Objects.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* form = QRNForm::LookupByID(kObjectID);
    ASSERT_NE(form, nullptr);
    // A failed ASSERT in the check ends that lambda only, so the comparison of the saved file
    // still runs.
    row.check(form);
    // The material object loads into its own class.
    const auto* material = dynamic_cast<const VLTMaterialObject*>(QRNForm::LookupByID(kMaterialID));
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->GetMaterialObject().HasShaderData());
    EXPECT_EQ(capture.Count("Could not find"), row.warnings);
    // A loaded form compared with itself must show no difference, whichever fields the row filled.
    EXPECT_FALSE(form->IsDifferentForm(form));
    // The save goes over the plugin that was just loaded, which is why the file is read back under
    // the same name.
    ASSERT_TRUE(data->Save(nullptr));
    FixtureBuilder e(big);  // a builder counts the records it made for the file header
    const std::string expected = ObjectPlugin(e, row, row.saved ? row.saved(e) : row.read(e));
    const std::string saved = data.ReadFile("Objects.qdp");
    EXPECT_EQ(saved.size(), expected.size());
    // EXPECT_TRUE with FirstDifference reports where the bytes part instead of printing both files
    // in full.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, ObjectRecordRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNObjectDOOR, RandomTeleportsAreInteriorCellsAndWorldspacesEachListedOnce) {
  QRNObjectDOOR door;
  QRNObjectCELL interior;
  interior.SetInterior(true);
  // Left as constructed: a cell is taken as exterior until SetInterior(true) is called, so the
  // door refuses this one.
  QRNObjectCELL exterior;
  QRNWorldSpace world;
  QRNObjectSTAT stone;
  struct Case {
    const char* name;
    QRNForm* form;
    bool added;
  };
  // The rows share one door and run in order: "interior cell again" is refused only because the
  // row before it added that cell.
  const Case cases[] = {
      {"static", &stone, false},
      {"exterior cell", &exterior, false},
      {"interior cell", &interior, true},
      {"interior cell again", &interior, false},
      {"worldspace", &world, true},
      {"null", nullptr, false},
  };
  for (const Case& row : cases) EXPECT_EQ(door.AddRandomTeleport(row.form), row.added) << row.name;
  // Of the six attempts two succeeded, and the entries keep the order in which they were added.
  ASSERT_EQ(door.GetRandomTeleportCount(), 2u);
  EXPECT_EQ(door.GetRandomTeleport(0), &interior);
  EXPECT_EQ(door.GetRandomTeleport(1), &world);
  EXPECT_TRUE(door.HasRandomTeleports());
  // The return value tells whether the form was in the list: false for the static that was
  // refused, true for the cell, then false once the cell is gone.
  EXPECT_FALSE(door.RemoveRandomTeleport(&stone));
  EXPECT_TRUE(door.RemoveRandomTeleport(&interior));
  EXPECT_FALSE(door.RemoveRandomTeleport(&interior));
  EXPECT_EQ(door.GetRandomTeleportCount(), 1u);
  // A deleted destination leaves the list.
  door.RemoveFormReferences(&world);
  // The worldspace was the one entry left after the removals, so the list is now empty.
  EXPECT_FALSE(door.HasRandomTeleports());
}

TEST(QRNObjectTREE, TheTreeManagerDerivesTheSwayValuesFromTheFlexibilities) {
  struct Case {
    float trunk, branch;
    float expected[7];  // values 2-8
  };
  // From the first row to the second the trunk doubles and the branch grows fourfold, yet each
  // expected value only doubles, such as 0.2 to 0.4 and 2.5 to 5.0; that is the effect of the
  // limits. In the third row a branch of -1 gives zeros, not negative values.
  const Case cases[] = {
      {5.0f, 5.0f, {0.2f, 0.15f, 0.2f, 0.17f, 2.5f, 2.5f, 2.0f}},
      {10.0f, 20.0f, {0.4f, 0.3f, 0.4f, 0.34f, 5.0f, 5.0f, 4.0f}},  // the branch terms reach their limits
      {0.0f, -1.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& row : cases) {
    // A new tree for each row, so that value 9 still has its default when it is checked at the
    // end.
    QRNObjectTREE tree;
    tree.SetAnimationValue(QRNObjectTREE::kTrunkFlexibility, row.trunk);
    tree.SetAnimationValue(QRNObjectTREE::kBranchFlexibility, row.branch);
    // Works from the two flexibilities stored in the tree, so both must be set before this call.
    tree.DeriveAnimationValues();
    for (uint32_t i = 0; i < 7; ++i) {
      // The derived values start at index 2, so expected[0] belongs to value 2 and expected[6] to
      // value 8. The tolerance allows for rounding in the arithmetic.
      EXPECT_NEAR(tree.GetAnimationValue(i + 2), row.expected[i], 1e-6f) << row.trunk << " " << i;
    }
    EXPECT_EQ(tree.GetAnimationValue(9), 1.0f);  // kept as it was
  }
}

// A door is both a magic caster and a magic target; statics are neither.
TEST(QRNObjectSTAT, TheSkyStaticMarkIsCopiedAndCompared) {
  QRNObjectSTAT sky;
  sky.SetSkyStatic(true);
  QRNObjectSTAT copy;
  // The mark is the only thing set on either form, so it alone must make them differ.
  EXPECT_TRUE(copy.IsDifferentForm(&sky));
  copy.CopyForm(&sky);
  EXPECT_TRUE(copy.IsSkyStatic());
  EXPECT_FALSE(copy.IsDifferentForm(&sky));
  // Clearing the mark on the source after the copy shows that the copy holds its own: the two
  // differ again.
  sky.SetSkyStatic(false);
  EXPECT_TRUE(copy.IsDifferentForm(&sky));
}

TEST(QRNObjectDOOR, ADoorIsAMagicCasterAndTarget) {
  QRNObjectDOOR door;
  QRNObjectSTAT rock;
  // Holding both as QRNForm pointers makes the casts below run-time checks from the common base. A
  // cast straight from the door's own type to one of its bases would be settled at compile time.
  QRNForm* forms[] = {&door, &rock};
  EXPECT_NE(dynamic_cast<QRNMagicCasterForm*>(forms[0]), nullptr);
  EXPECT_NE(dynamic_cast<QRNMagicTargetForm*>(forms[0]), nullptr);
  EXPECT_EQ(dynamic_cast<QRNMagicCasterForm*>(forms[1]), nullptr);
  EXPECT_EQ(dynamic_cast<QRNMagicTargetForm*>(forms[1]), nullptr);
}
