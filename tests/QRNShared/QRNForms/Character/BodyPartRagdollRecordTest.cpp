// Body part data and ragdoll records: a plugin holding both, loaded through
// the data handler, resolved and saved back byte for byte in both byte
// orders; the edges of the part loader (old versions, short and odd
// blocks), the ragdoll's defaults and counts, compares and deletions.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

using world_record_test::Bits;
using world_record_test::SavedSubRecords;

namespace {

// The fixtures write these IDs into the records, and the tests look the loaded forms up by the
// same ones.
constexpr uint32_t kBodyID = 0x8C0, kRagdollID = 0x8C1, kImpactID = 0x8C2, kActorID = 0x8C3;

// Built from a count and a character, so that a zero byte gives a string of length one and not an
// empty one.
std::string Byte(uint8_t value) { return std::string(1, char(value)); }
// A sub-record holding a single zero byte, which is how an empty name is saved. The array
// parameter accepts only a four-letter code with its terminator.
std::string Zero(const char (&code)[5], FixtureBuilder& b) { return b.Sub().Chunk(code, std::string(1, '\0')).Get(); }

// The fields of a BPND block that the fixtures vary.
struct BlockFields {
  uint8_t flags = 0;
  uint8_t type = 0;
  float scales[3] = {1.0f, 1.0f, 1.0f};  // explodable debris, severable debris, limb replacement
  uint32_t impacts[2] = {0, 0};          // severable, explodable
  float angle = 0.0f;
};

// The 84 bytes laid out from the block's table: numbers in the file's order,
// form IDs always little-endian.
std::string Block(FixtureBuilder& b, const BlockFields& f) {
  // The fixed Layout(false) keeps form IDs little-endian even in a big-endian file. The float
  // helper goes through b.Sub() and follows the builder's order, so the two must not be swapped.
  auto id = [](uint32_t value) { return Layout(false).U32(value).Get(); };
  auto f32 = [&](float value) { return b.Sub().U32(Bits(value)).Get(); };
  // This first part covers bytes 0 to 43: the flags at 4, the type at 5, the actor value at 7, the
  // angle at 20 and the first two scales at 24 and 40. The 0xFF is a signed byte and loads as
  // actor value -1.
  std::string out = f32(1.5f) + Byte(f.flags) + Byte(f.type) + Byte(40) + Byte(0xFF) + Byte(90) + Byte(25) + Byte(2) +
                    Byte(0) + id(0) + id(0) + f32(f.angle) + f32(f.scales[0]) + Byte(3) + std::string(3, '\0') +
                    id(0) + id(0) + f32(f.scales[1]);
  // Six floats fill bytes 44 to 67. They all differ, so a swapped pair would show; the last,
  // 0.125, is checked as the third gore rotation.
  for (float value : {1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.125f}) out += f32(value);
  // The impact IDs go to 68 and 72, severable first, and the limb scale to 80, which completes the
  // 84 bytes.
  out += id(f.impacts[0]) + id(f.impacts[1]) + Byte(4) + Byte(5) + std::string(2, '\0') + f32(f.scales[2]);
  return out;
}

// The sub-records stand in the order the saver writes them, because the round trip compares bytes.
// An empty pose leaves PNAM out altogether, while an empty limb or gore name still gives NAM1 or
// NAM4 with one zero byte. The same node name goes into BPNN and BPNT.
std::string Part(FixtureBuilder& b, const char* name, const char* pose, const char* node, const BlockFields& f,
                 const char* limb, const char* gore, const std::string& nam5) {
  std::string out = b.Text("BPTN", name);
  if (pose[0] != '\0') out += b.Text("PNAM", pose);
  return out + b.Text("BPNN", node) + b.Text("BPNT", node) + Zero("BPNI", b) + b.Sub().Chunk("BPND", Block(b, f)).Get() +
         (limb[0] != '\0' ? b.Text("NAM1", limb) : Zero("NAM1", b)) + (gore[0] != '\0' ? b.Text("NAM4", gore) : Zero("NAM4", b)) +
         b.Sub().Chunk("NAM5", nam5).Get();
}

// Texture data with one entry, as opposed to the empty data given to the two skeleton models.
std::string TextureData(FixtureBuilder& b) { return b.Sub().U32(2).U32(1).U32(0).U32(0x11).U32(0x22).U32(0x33).Get(); }

// Writes the ragdoll's sub-records after its model. An actor or body ID of 0 leaves out XNAM or
// TNAM instead of writing a zero reference.
std::string RagdollChunks(FixtureBuilder& b, uint32_t actor, uint32_t body) {
  Layout gains = b.Sub();
  // The thirteen gains run from 0.5 to 12.5, all different, so that reading or saving two of them
  // in the wrong order changes the bytes.
  for (int i = 0; i < 13; ++i) gains.U32(Bits(0.5f + float(i)));
  gains.U32(5000).U32(20000);
  // DATA is 14 bytes: four 16-bit counts and six single bytes. The first count, 2, must agree with
  // the two bones in RAFB further down; the second and third become two foot IK entries and one
  // look IK entry.
  std::string out = b.Sub()
                        .Chunk("NVER", b.Sub().U32(1).Get())
                        .Chunk("DATA", b.Sub().U16(2).U16(2).U16(1).U16(0).Get() + Byte(1) + Byte(1) + Byte(0) +
                                           Byte(1) + Byte(1) + Byte(0))
                        .Get();
  if (actor != 0) out += b.Sub().Chunk("XNAM", b.Sub().U32(actor).Get()).Get();
  if (body != 0) out += b.Sub().Chunk("TNAM", b.Sub().U32(body).Get()).Get();
  // The bone 0xFFFF in RAPS is also the value a new ragdoll has for an unset bone, so the set and
  // unset cases both pass through the round trip.
  return out + b.Sub()
                   .Chunk("RAFD", gains.Get())
                   .Chunk("RAFB", b.Sub().U16(7).U16(9).Get())
                   .Chunk("RAPS", b.Sub().U16(1).U16(2).U16(0xFFFF).Get() + Byte(1) + Byte(0) +
                                      b.Sub().U32(Bits(0.7f)).U32(Bits(1.5f)).U32(Bits(0.2f)).U32(Bits(40.0f)).Get())
                   .Get() +
         b.Text("ANAM", "Meshes\\Poses\\GetUp.psa");
}

// The body part data and the ragdoll refer to each other, and the impact data stands after the
// body that uses it. Whatever the load order, some IDs name forms not yet loaded, so the
// references can only be resolved after all records are read.
std::string BodyPartPlugin(FixtureBuilder& b) {
  BlockFields head;
  head.flags = VLTBodyPartBlock::kFlagSeverable | VLTBodyPartBlock::kFlagIKData | VLTBodyPartBlock::kFlagIKIsHead;
  head.type = 1;
  // Both impact slots get the same form, so that each of them has to resolve and be saved again as
  // an ID.
  head.impacts[0] = head.impacts[1] = kImpactID;
  head.angle = 1.5707964f;
  // The torso keeps the defaults and has no name, pose, limb or gore, which takes Part through its
  // branches for empty strings.
  BlockFields torso;
  return b.File(
      b.Group(0, CodeOf("NPC_"),
              b.Record("NPC_", kActorID, b.Text("EDID", "Dummy") + FreshNPCSubRecords(b), kNPCNoHealthRecordFlag)) +
      b.Group(0, CodeOf("BPTD"),
              b.Record("BPTD", kBodyID,
                       b.Text("EDID", "HumanBody") + b.Text("MODL", "Actors\\Character\\Skeleton.nif") +
                           b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() +
                           Part(b, "Head", "Poses\\Head.psa", "Bip01 Head", head, "Limbs\\Head.nif", "Bip01 HeadGore",
                                TextureData(b)) +
                           Part(b, "", "", "Bip01 Spine", torso, "", "", std::string()) +
                           b.Sub().Chunk("RAGA", b.Sub().U32(kRagdollID).Get()).Get())) +
      b.Group(0, CodeOf("IPDS"), b.Record("IPDS", kImpactID, b.Text("EDID", "BloodImpacts"))) +
      b.Group(0, CodeOf("RGDL"),
              b.Record("RGDL", kRagdollID,
                       b.Text("EDID", "HumanRagdoll") + b.Text("MODL", "Actors\\Character\\Skeleton.nif") +
                           b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() +
                           RagdollChunks(b, kActorID, kBodyID))));
}

// The parameter is the byte order of the plugin: true for big-endian.
class BodyPartRagdollRoundTrip : public ::testing::TestWithParam<bool> {};

// One BPTD of the given form version loaded into form; Load's answer.
bool LoadBodyPartRecord(const std::string& chunks, VLTBodyPartData& form, uint16_t version = 40, bool big = false) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  FixtureBuilder b(big);
  folder.Write("Data/Body.qdp", b.Record("BPTD", 0x990, chunks, 0, version));
  QRNFile file("Body.qdp");
  if (!file.OpenForRead()) return false;
  // The file consists of the bare record with nothing in front of it, so the byte order has to be
  // set by hand before the first read.
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  // The answer is kept and not returned at once. The form outlives this local file, so the loop
  // below must first take the file off it, after a failed load too.
  const bool loaded = form.Load(&file);
  while (form.GetFile(-1) == &file) form.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

}  // namespace

TEST_P(BodyPartRagdollRoundTrip, BothRecordsLoadResolveAndSaveBackByteForByte) {
  const bool big = GetParam();
  // Capturing starts before the load, since the counts of zero further down would mean nothing if
  // earlier reports were missed.
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder b(big);
  const std::string plugin = BodyPartPlugin(b);
  data.WriteFile("Bodies.qdp", plugin);
  data.Select({}, "Bodies.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  // The casts check two things at once: that the ID is registered and that the record was made
  // into the right class.
  auto* body = dynamic_cast<VLTBodyPartData*>(QRNForm::LookupByID(kBodyID));
  auto* ragdoll = dynamic_cast<VLTRagdoll*>(QRNForm::LookupByID(kRagdollID));
  ASSERT_NE(body, nullptr);
  ASSERT_NE(ragdoll, nullptr);
  ASSERT_EQ(body->GetPartCount(), 2u);
  // Searches by the part type in the block, not by position; the head was given type 1.
  const VLTBodyPart* head = body->FindPartByType(1);
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->m_name.GetText(), "Head");
  EXPECT_STREQ(head->m_nodeName.c_str(), "Bip01 Head");
  EXPECT_STREQ(head->m_goreTargetBone.c_str(), "Bip01 HeadGore");
  EXPECT_STREQ(head->m_limbModel.GetModelPath(), "Limbs\\Head.nif");
  EXPECT_EQ(head->m_limbModel.GetTextureCount(), 1u);
  EXPECT_FLOAT_EQ(head->m_block.m_damageMult, 1.5f);
  EXPECT_EQ(head->m_block.m_actorValue, -1);
  EXPECT_FLOAT_EQ(head->m_block.m_goreRotation[2], 0.125f);
  EXPECT_EQ(head->m_block.m_forms[VLTBodyPartBlock::kSeverableImpactDataSet], QRNForm::LookupByID(kImpactID));
  // Only the head has a PNAM, so only one of the two parts counts as pose matching.
  EXPECT_EQ(body->CountPoseMatchingParts(), 1u);
  EXPECT_EQ(body->GetRagdoll(), ragdoll);
  // With the check before it, this shows the circular reference resolved in both directions.
  EXPECT_EQ(ragdoll->GetBodyPartData(), body);
  EXPECT_EQ(ragdoll->GetPreviewActor(), QRNForm::LookupByID(kActorID));
  // The entry counts come from DATA alone; the plugin holds no sub-record for single legs.
  EXPECT_EQ(ragdoll->m_footIK.GetCount(), 2u);
  EXPECT_EQ(ragdoll->m_lookIK.GetCount(), 1u);
  ASSERT_EQ(ragdoll->m_feedback.m_dynamicBones.size(), 2u);
  EXPECT_EQ(ragdoll->m_feedback.m_dynamicBones[1], 9);
  // The second of the two integers that follow the gains in RAFD.
  EXPECT_EQ(ragdoll->m_feedback.m_gains.m_meleeImpulse, 20000);
  EXPECT_EQ(ragdoll->m_poseMatching.m_bones[1], 2);
  EXPECT_FLOAT_EQ(ragdoll->m_poseMatching.m_values[VLTRagdollPoseMatching::kDisableDisplacement], 40.0f);
  // The built-in body part data were made beside the plugin's.
  EXPECT_NE(VLTBodyPartData::GetDefaultBodyPartData(), nullptr);
  EXPECT_EQ(VLTBodyPartData::GetDefaultBodyPartData(), QRNForm::LookupByID(0x1D));
  EXPECT_STREQ(QRNForm::LookupByID(0x1C)->GetFormEditorID(), "PlayerBodyPartData");
  EXPECT_EQ(capture.Count("Could not find"), 0);
  EXPECT_EQ(capture.Count("Load failed"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Bodies.qdp");
  // The sizes are compared first, because a wrong length explains most byte differences after it.
  EXPECT_EQ(saved.size(), plugin.size());
  // EXPECT_TRUE with FirstDifference names the place of the fault, where EXPECT_EQ would print two
  // binary files.
  EXPECT_TRUE(saved == plugin) << FirstDifference(saved, plugin);
  // Freed with the data, the built-in body part data is no longer handed out.
  ASSERT_TRUE(data->ClearData());
  EXPECT_EQ(VLTBodyPartData::GetDefaultBodyPartData(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, BodyPartRagdollRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(BodyPartData, ThePartLoaderFollowsTheFormVersionAndRepairsItsBlock) {
  FixtureBuilder b(false);
  BlockFields plain;
  // PNAM and BPNI are left out here, and the whole case still loads, so the loader treats both as
  // optional. BPNT and BPND are not, as two of the cases show.
  const std::string start = b.Text("BPTN", "Arm") + b.Text("BPNN", "Bip01 L UpperArm") + b.Text("BPNT", "Bip01 L Hand");
  const std::string block = b.Sub().Chunk("BPND", Block(b, plain)).Get();
  const std::string nam1 = b.Text("NAM1", "Limbs\\Arm.nif");
  const std::string tail = b.Text("NAM4", "Bip01 L Gore") + b.Sub().Chunk("NAM5", "").Get();
  const std::string old = b.Text("NAM2", "x") + b.Text("NAM3", "y");
  // A version 1 part is complete after NAM1. Version 2 needs the sub-records after it and still
  // accepts NAM2 and NAM3 between them; in version 3 a NAM2 makes the load fail.
  struct Case {
    const char* what;
    std::string chunks;
    uint16_t version;
    bool loads;
    uint32_t parts;
  } const cases[] = {
      {"version 1 ends after NAM1", start + block + nam1, 1, true, 1},
      {"version 2 ends after NAM1", start + block + nam1, 2, false, 0},
      {"version 2 with NAM2 and NAM3", start + block + nam1 + old + tail, 2, true, 1},
      {"version 3 with a NAM2", start + block + nam1 + old + tail, 3, false, 0},
      {"no BPNT", b.Text("BPTN", "Arm") + b.Text("BPNN", "Bip01") + block + nam1 + tail, 40, false, 0},
      {"no BPND", start + nam1 + tail, 40, false, 0},
      {"whole", start + block + nam1 + tail, 40, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportCapture capture;
    VLTBodyPartData form;
    EXPECT_EQ(LoadBodyPartRecord(c.chunks, form, c.version), c.loads);
    // A part that fails is not kept half read: the count is then 0.
    EXPECT_EQ(form.GetPartCount(), c.parts);
    // Each failure is reported once, and a good load leaves no such report.
    EXPECT_EQ(capture.Count("Load failed for body part data"), c.loads ? 0 : 1);
  }
}

TEST(BodyPartData, ShortZeroAndInvalidBlocksLoadWithTheirDefaultsAndOneWarning) {
  FixtureBuilder b(false);
  const std::string names = b.Text("BPNN", "Bip01") + b.Text("BPNT", "Bip01");
  const std::string after = Zero("NAM1", b) + Zero("NAM4", b) + b.Sub().Chunk("NAM5", "").Get();
  BlockFields zero;
  zero.scales[0] = zero.scales[1] = zero.scales[2] = 0.0f;
  BlockFields invalid;
  // Part type 5 is outside the valid range, although the rest of its block is well formed.
  invalid.type = 5;
  // The first block has only five bytes: the damage multiplier 2.0 and the flags 1. The other two
  // are full blocks of 84 bytes, so one record covers a short, a zero and an invalid block.
  const std::string chunks = b.Text("BPTN", "Short") + names + b.Sub().Chunk("BPND", b.Sub().U32(Bits(2.0f)).Get() + Byte(1)).Get() + after +
                             b.Text("BPTN", "Zero") + names + b.Sub().Chunk("BPND", Block(b, zero)).Get() + after +
                             b.Text("BPTN", "Bad") + names + b.Sub().Chunk("BPND", Block(b, invalid)).Get() + after;
  ReportCapture capture;
  VLTBodyPartData form;
  ASSERT_TRUE(LoadBodyPartRecord(chunks, form));
  // The invalid part is dropped and the load still succeeds, unlike a missing sub-record, which
  // fails the whole form. The two parts that remain are both of type 0, so the loader accepts a
  // repeated type.
  ASSERT_EQ(form.GetPartCount(), 2u);
  const VLTBodyPartBlock& shortBlock = form.GetPart(0)->m_block;
  EXPECT_FLOAT_EQ(shortBlock.m_damageMult, 2.0f);
  EXPECT_EQ(shortBlock.m_flags, 1);
  // From here on the fields lie beyond the five bytes read, so they must hold the defaults of a
  // new block and not zeros.
  EXPECT_EQ(shortBlock.m_healthPercent, 5);
  EXPECT_EQ(shortBlock.m_toHitChance, 100);
  EXPECT_EQ(shortBlock.m_actorValue, -1);
  EXPECT_FLOAT_EQ(shortBlock.m_limbScale, 1.0f);
  const VLTBodyPartBlock& zeroBlock = form.GetPart(1)->m_block;
  // A debris or limb scale of 0 is raised to 0.1 while loading.
  EXPECT_FLOAT_EQ(zeroBlock.m_explodableDebrisScale, 0.1f);
  EXPECT_FLOAT_EQ(zeroBlock.m_severableDebrisScale, 0.1f);
  EXPECT_FLOAT_EQ(zeroBlock.m_limbScale, 0.1f);
  // All three scales were zero, yet the warning comes once for the block and not once for each
  // scale.
  EXPECT_EQ(capture.Count("Debris scale value of zero loaded.  Please set to non-zero value in editor."), 1);
  EXPECT_EQ(capture.Count("Invalid body part index 5 in BodyPartData"), 1);
}

TEST(BodyPartData, ANewPartSavesEveryNameSubRecordAndTheBlockInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    VLTBodyPartData form;
    // Made with new because a part that AddPart accepts belongs to the form from then on.
    auto* part = new VLTBodyPart();
    ASSERT_TRUE(form.AddPart(part));
    Layout block = b.Sub();
    // All four name sub-records are written even when empty, as one zero byte each. PNAM is
    // missing, since a part without a pose does not save it.
    std::string expected = Zero("BPTN", b) + Zero("BPNN", b) + Zero("BPNT", b) + Zero("BPNI", b);
    // The default block byte by byte: damage multiplier 1, health percent 5, actor value 0xFF for
    // -1, hit chance 100, and a scale of 1 at offsets 24, 40 and 80. Everything else is zero.
    const std::string defaults = b.Sub().U32(Bits(1.0f)).Get() + Byte(0) + Byte(0) + Byte(5) + Byte(0xFF) +
                                 Byte(100) + std::string(3, '\0') + std::string(8, '\0') + b.Sub().U32(0).U32(Bits(1.0f)).Get() +
                                 std::string(12, '\0') + b.Sub().U32(Bits(1.0f)).Get() + std::string(24, '\0') +
                                 std::string(12, '\0') + b.Sub().U32(Bits(1.0f)).Get();
    // Checks the test's own literal first, so that a miscounted run of zeros is not taken for a
    // fault in the saver.
    ASSERT_EQ(defaults.size(), 84u);
    expected += b.Sub().Chunk("BPND", defaults).Get() + Zero("NAM1", b) + Zero("NAM4", b) + b.Sub().Chunk("NAM5", "").Get();
    EXPECT_EQ(SavedSubRecords(form, big), expected);
    // A part of type 5 is refused and stays the caller's.
    VLTBodyPart invalid;
    invalid.m_block.m_partType = 5;
    // This part lives on the stack, so the form must not keep it: it would later hold a pointer to
    // an object that is gone.
    EXPECT_FALSE(form.AddPart(&invalid));
    EXPECT_EQ(form.GetPartCount(), 1u);
  }
}

TEST(BodyPartData, PartsPairByTypeInTheCompareAndTheSkeletonCheckReportsTheFirstFault) {
  // Returns a part on the heap, ready for a form to take over.
  auto part = [](uint8_t type, const char* node) {
    auto* p = new VLTBodyPart();
    p->m_block.m_partType = type;
    p->m_nodeName = node;
    return p;
  };
  VLTBodyPartData a;
  VLTBodyPartData b;
  // The same two parts are added in opposite orders. The compare has to match them by type; by
  // position it would set the spine against the head.
  a.AddPart(part(0, "Bip01 Spine"));
  a.AddPart(part(1, "Bip01 Head"));
  b.AddPart(part(1, "Bip01 Head"));
  b.AddPart(part(0, "Bip01 Spine"));
  EXPECT_FALSE(a.IsDifferentForm(&b));
  // Position 0 in b is the head, which pairs with position 1 in a. The default chance is 100, so
  // 50 makes the pair differ.
  b.GetPart(0)->m_block.m_toHitChance = 50;
  EXPECT_TRUE(a.IsDifferentForm(&b));

  // The skeleton is a chain of root, spine and head, so finding the head needs a search deeper
  // than the root's children.
  NiPointer<NiNode> root = new NiNode();
  root->SetName("Bip01");
  NiPointer<NiNode> spine = new NiNode();
  spine->SetName("Bip01 Spine");
  NiPointer<NiNode> headNode = new NiNode();
  headNode->SetName("Bip01 Head");
  root->AttachChild(spine);
  spine->AttachChild(headNode);
  // The report is the text expected for the case, or null when the parts fit the skeleton.
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, const char*>> parts;
    const char* report;
  } const cases[] = {
      {"fits", {{0, "Bip01 Spine"}, {1, "Bip01 Head"}}, nullptr},
      {"no node name", {{0, ""}}, "BodyPart with no node name in body part data"},
      {"unknown node", {{0, "Bip01 Tail"}}, "BodyPart with invalid node name 'Bip01 Tail'"},
      {"same node twice", {{0, "Bip01 Head"}, {1, "Bip01 Head"}, {2, "Bip01 Head"}}, "Duplicate node name 'Bip01 Head'"},
      {"same type twice", {{2, "Bip01 Head"}, {2, "Bip01 Spine"}}, "Duplicate part type 'Eye'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportCapture capture;
    VLTBodyPartData form;
    // AddPart accepts repeated nodes and types without complaint; it is the skeleton check that
    // finds them.
    for (const auto& [type, node] : c.parts) form.AddPart(part(type, node));
    EXPECT_EQ(form.CheckAgainstSkeleton(root), c.report == nullptr);
    EXPECT_EQ(capture.Count(c.report != nullptr ? c.report : "body part data"), c.report != nullptr ? 1 : 0);
    // The case with three parts on one node would give two duplicates, so a single report shows
    // that the check stops at the first fault.
    EXPECT_EQ(capture.m_reports.size(), c.report != nullptr ? 1u : 0u);
  }
  ReportCapture capture;
  // A null skeleton is a handled input: the check fails with its own report.
  EXPECT_FALSE(a.CheckAgainstSkeleton(nullptr));
  EXPECT_EQ(capture.Count("No model to check against for body part data"), 1);
}

TEST(Ragdoll, ANewRagdollSavesItsDefaultsAndItsResetKeepsWhatTheRecordDoesNotReset) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    VLTRagdoll ragdoll;
    Layout gains = b.Sub();
    // The thirteen default gains in the order of the record. A changed default in the class has to
    // be changed here as well.
    for (float value : {0.8f, 0.17f, 0.05f, 0.6f, 1.0f, 0.1f, 0.0f, 3.0f, 0.3f, 0.3f, 3.0f, 14.0f, 18.0f}) {
      gains.U32(Bits(value));
    }
    gains.U32(10000).U32(30000);
    // A new ragdoll saves four sub-records only: no references, no RAFB without dynamic bones and
    // no ANAM without a pose path. The three pose bones are 0xFFFF, meaning none, and not 0.
    const std::string expected =
        b.Sub()
            .Chunk("NVER", b.Sub().U32(1).Get())
            .Chunk("DATA", std::string(14, '\0'))
            .Chunk("RAFD", gains.Get())
            .Chunk("RAPS", b.Sub().U16(0xFFFF).U16(0xFFFF).U16(0xFFFF).U16(0).U32(0).U32(0).U32(Bits(0.1f)).U32(0).Get())
            .Get();
    EXPECT_EQ(SavedSubRecords(ragdoll, big), expected);
  }
  VLTRagdoll ragdoll;
  ragdoll.m_feedback.m_gains.m_projectileImpulse = 2000;
  ragdoll.m_footIK.m_values[4] = 0.75f;
  ragdoll.m_footIK.m_values[0] = 0.5f;
  ragdoll.m_poseMatching.m_values[0] = 3.0f;
  ragdoll.m_poseMatching.m_bones[0] = 4;
  ragdoll.m_poseArrayPath = "Poses\\A.psa";
  ragdoll.m_feedback.m_gains.m_values[0] = 0.2f;
  // The reset is partial. The gains, the foot IK value 0 and the pose bones return to their
  // defaults, while the projectile impulse, the foot IK value 4, the pose matching values and the
  // pose path stay. Code that reuses a ragdoll cannot rely on it for a clean state.
  ragdoll.InitFormData();
  EXPECT_EQ(ragdoll.m_feedback.m_gains.m_projectileImpulse, 2000);
  EXPECT_FLOAT_EQ(ragdoll.m_footIK.m_values[4], 0.75f);
  EXPECT_FLOAT_EQ(ragdoll.m_footIK.m_values[0], 0.0f);
  EXPECT_FLOAT_EQ(ragdoll.m_poseMatching.m_values[0], 3.0f);
  EXPECT_EQ(ragdoll.m_poseMatching.m_bones[0], 0xFFFF);
  EXPECT_EQ(ragdoll.m_poseArrayPath, "Poses\\A.psa");
  EXPECT_FLOAT_EQ(ragdoll.m_feedback.m_gains.m_values[0], 0.8f);
}

TEST(Ragdoll, LegsSaveAsACountAndTheDynamicBonesReadNoMoreThanDataCountsOrTheSubRecordHolds) {
  FixtureBuilder b(false);
  VLTRagdoll ragdoll;
  VLTRagdollLeg leg;
  leg.m_thigh = 3;
  // Both legs get a thigh bone and a name, so that the reload below can show that neither is
  // saved.
  ragdoll.m_footIK.Add(leg, "Left");
  ragdoll.m_footIK.Add(leg, "Right");
  const std::string saved = SavedSubRecords(ragdoll);
  // Only the DATA sub-record is searched for: the second count is 2 and every other byte is zero.
  EXPECT_NE(saved.find(b.Sub().Chunk("DATA", b.Sub().U16(0).U16(2).U16(0).U16(0).Get() + std::string(6, '\0')).Get()),
            std::string::npos);
  VLTRagdoll reloaded;
  ASSERT_TRUE(world_record_test::LoadOneRecord("RGDL", saved, reloaded));
  ASSERT_EQ(reloaded.m_footIK.GetCount(), 2u);
  // The legs come back as two fresh entries made from the count, with unset bones and empty names.
  EXPECT_EQ(reloaded.m_footIK.m_entries[0].m_thigh, 0xFFFF);
  EXPECT_EQ(reloaded.m_footIK.m_names[1], "");

  // Each row gives the count in DATA, the bytes of RAFB and the bones expected. Count 3 with four
  // bones reads three. Count 3 with three bytes reads one whole bone, drops the odd byte and
  // leaves the other two at 0. Count 0 reads none, even though a bone is there.
  for (const auto& [count, bones, expected] :
       {std::tuple<uint16_t, std::string, std::vector<uint16_t>>{3, b.Sub().U16(1).U16(2).U16(3).U16(4).Get(), {1, 2, 3}},
        {3, b.Sub().U16(5).Get() + Byte(6), {5, 0, 0}},
        {0, b.Sub().U16(1).Get(), {}}}) {
    VLTRagdoll form;
    // DATA stands before RAFB because its first count sets the size of the bone list that RAFB
    // then fills.
    const std::string chunks = b.Sub().Chunk("DATA", b.Sub().U16(count).U16(0).U16(0).U16(0).Get() + std::string(6, '\0'))
                                   .Chunk("RAFB", bones)
                                   .Get();
    ASSERT_TRUE(world_record_test::LoadOneRecord("RGDL", chunks, form));
    EXPECT_EQ(form.m_feedback.m_dynamicBones, expected);
  }
}

TEST(Ragdoll, BodyPartDataAndPreviewActorCountInTheCompareAndDeletedFormsAreForgotten) {
  VLTRagdoll a;
  VLTRagdoll b;
  EXPECT_FALSE(a.IsDifferentForm(&b));
  VLTBodyPartData body;
  body.SetFormID(0x8D0, false);
  a.SetBodyPartData(&body);
  EXPECT_TRUE(a.IsDifferentForm(&b));
  b.CopyForm(&a);
  EXPECT_FALSE(a.IsDifferentForm(&b));
  EXPECT_EQ(b.GetBodyPartData(), &body);
  // The body now points back at the ragdoll, so that both directions of the link can be cleared in
  // turn.
  body.SetRagdoll(&a);
  a.RemoveFormReferences(&body);
  EXPECT_EQ(a.GetBodyPartData(), nullptr);
  // The stored ID must go together with the pointer, as it would otherwise still name the deleted
  // form.
  EXPECT_EQ(a.GetBodyPartDataID(), 0u);
  body.RemoveFormReferences(&a);
  EXPECT_EQ(body.GetRagdoll(), nullptr);
  EXPECT_EQ(body.GetRagdollID(), 0u);
  // The copy still points at the body, which was declared later and is therefore destroyed first,
  // so the pointer is cleared by hand.
  b.SetBodyPartData(nullptr);
}

TEST(BodyPartData, ThePartNamesExportAndImportBackForTranslation) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  BlockFields torso;
  BlockFields head;
  head.type = 1;
  BlockFields eye;
  eye.type = 2;
  auto body = [&](uint32_t id, const char* editorID, const std::string& parts) {
    return b.Record("BPTD", id, b.Text("EDID", editorID) + parts);
  };
  // The impact data is there as a form of another type for the import to meet. The name "Snout "
  // ends in a space on purpose, to see whether the text file keeps it.
  data.WriteFile("Names.qdp",
                 b.File(b.Group(0, CodeOf("IPDS"), b.Record("IPDS", 0x8E2, b.Text("EDID", "Impacts"))) +
                        b.Group(0, CodeOf("BPTD"),
                                body(0x8E0, "Wolf",
                                     Part(b, "Body", "", "Bip01", torso, "", "", "") +
                                         Part(b, "Snout ", "", "Bip01 Head", head, "", "", "") +
                                         Part(b, "Eye", "", "Bip01 Eye", eye, "", "", "")) +
                                    body(0x8E1, "Bear", Part(b, "Torso", "", "Bip01", torso, "", "", "")))));
  data.Select({}, "Names.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* wolf = dynamic_cast<VLTBodyPartData*>(QRNForm::LookupByID(0x8E0));
  auto* bear = dynamic_cast<VLTBodyPartData*>(QRNForm::LookupByID(0x8E1));
  ASSERT_NE(wolf, nullptr);
  ASSERT_NE(bear, nullptr);
  const std::string path = (data.GetPath() / "Data" / "Names.txt").string();
  std::vector<std::string> shown;
  // The export takes a callback without captures, so the lambda can reach the local list only
  // through a static pointer. It is set anew on every run, since the initialiser runs just once.
  static std::vector<std::string>* s_shown = nullptr;
  s_shown = &shown;
  ASSERT_TRUE(VLTBodyPartData::ExportPartNames(path.c_str(), [](const char* id) { s_shown->push_back(id); }));
  const std::string exported = data.ReadFile("Names.txt");
  // A block is a header line with eight hex digits, a tab and the editor ID, then one line for
  // each part in order. Every name is followed by a zero byte before the line end, which is
  // appended as a character because a C string literal would end there.
  const std::string wolfBlock = std::string("FormID: 000008E0\tWolf\r\nBody") + '\0' + "\r\nSnout " + '\0' + "\r\nEye" +
                                '\0' + "\r\n";
  EXPECT_NE(exported.find(wolfBlock), std::string::npos);
  EXPECT_NE(exported.find(std::string("FormID: 000008E1\tBear\r\nTorso") + '\0' + "\r\n"), std::string::npos);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Wolf"), shown.end());

  // Read back unchanged: nothing altered, the trailing space of "Snout " kept.
  wolf->SetAltered(false);
  bear->SetAltered(false);
  // The altered marks were cleared just before, so they show whether the import changes a form
  // whose names are already the same.
  ASSERT_TRUE(VLTBodyPartData::ImportPartNames(path.c_str(), false));
  EXPECT_FALSE(wolf->IsAltered());
  EXPECT_FALSE(bear->IsAltered());
  EXPECT_STREQ(wolf->GetPart(1)->m_name.GetText(), "Snout ");

  auto write = [&](const std::string& text) { data.WriteFile("Names.txt", text); };
  // One edited line changes its form only, with one trailing space less.
  write(std::string("FormID: 000008E0\tWolf\r\nBody\r\nMuzzle  \r\nEye\r\nFormID: 000008E1\tBear\r\nTorso\r\n"));
  // These lines lack the zero byte that the export writes. Bear's unchanged "Torso" is still
  // recognised as equal, so hand-edited lines work as well.
  ASSERT_TRUE(VLTBodyPartData::ImportPartNames(path.c_str(), false));
  EXPECT_TRUE(wolf->IsAltered());
  EXPECT_FALSE(bear->IsAltered());
  EXPECT_STREQ(wolf->GetPart(1)->m_name.GetText(), "Muzzle ");

  // Reverse order: the first line names the last part; surplus lines are ignored.
  // A block of another type's form is skipped up to the next header.
  write("FormID: 000008E2\tImpacts\r\nNothing\r\nFormID: 000008E0\tWolf\r\nC\r\nB\r\nA\r\nSurplus\r\n\tTabbed\r\n");
  // With true the lines fill the parts from the last to the first: C goes to part 2, B to 1 and A
  // to 0. The Impacts block does not use up any of Wolf's lines.
  ASSERT_TRUE(VLTBodyPartData::ImportPartNames(path.c_str(), true));
  EXPECT_STREQ(wolf->GetPart(0)->m_name.GetText(), "A");
  EXPECT_STREQ(wolf->GetPart(1)->m_name.GetText(), "B");
  EXPECT_STREQ(wolf->GetPart(2)->m_name.GetText(), "C");
  EXPECT_STREQ(bear->GetPart(0)->m_name.GetText(), "Torso");
  // Neither the block of the wrong type nor the surplus lines count as an error; only an ID
  // without a form does, as the next import shows.
  EXPECT_EQ(capture.Count("during import"), 0);

  write("FormID: 00000ABC\tGone\r\nX\r\n");
  // An unknown form ID is reported but does not fail the import, which still answers true.
  ASSERT_TRUE(VLTBodyPartData::ImportPartNames(path.c_str(), false));
  EXPECT_EQ(capture.Count("Could not find body part data (00000ABC) during import"), 1);
  // Only a file that cannot be opened makes the import answer false.
  EXPECT_FALSE(VLTBodyPartData::ImportPartNames((path + ".missing").c_str(), false));
}
