/*
 * Checks the destruction component of a form: its health, flags and damage stages, each with an
 * optional explosion, debris and replacement model. Saving is compared byte for byte with
 * sub-records built by hand: one DEST, then for each stage a DSTD, the model's sub-records if it
 * has a model, and a closing DSTF. Loading goes the other way in two steps: LoadChunk takes the
 * sub-records one at a time, then InitItem turns form IDs into pointers and enters the owner as a
 * user of those forms. InitItem therefore has to come after the whole record, with the referenced
 * forms already registered. The remaining tests cover stage order, copying, comparing, text export
 * and the dialog button.
 */
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"

#include "ComponentRecordCases.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32.h"

using namespace record_cases;

namespace {

// A form with the component as a second base. Destruction() returns that base of the same object,
// which is what CopyComponent and CompareComponent take by pointer.
class DestructibleForm : public QRNPlaceholderForm, public VLTDestructibleObjectForm {
 public:
  explicit DestructibleForm(uint8_t formType = kFormTypeMISC) : QRNPlaceholderForm(formType) {}
  VLTDestructibleObjectForm& Destruction() { return *this; }
};

// Sets only the percentage and self damage. The other fields keep their defaults, which the save
// tests expect to come out as zero. Tests that check order use the self damage as a tag to tell
// stages of equal percentage apart.
std::unique_ptr<DestructionStageData> Stage(uint8_t percent, int32_t selfDamage = 0) {
  auto stage = std::make_unique<DestructionStageData>();
  stage->m_healthPercent = percent;
  stage->m_selfDamagePerSecond = selfDamage;
  return stage;
}

// The little-endian body of a DSTD: four single bytes, then four 32-bit words, 20 bytes in all.
// Explosion and debris are given as form IDs, because that is how a record holds them.
std::string Dstd(uint8_t percent, uint8_t index, uint8_t damageStage, uint8_t flags, uint32_t dps, uint32_t explosion,
                 uint32_t debris, uint32_t count) {
  return Bytes().U8(percent).U8(index).U8(damageStage).U8(flags).U32(dps).U32(explosion).U32(debris).U32(count).Get();
}

class DestructibleObjectFormTest : public ::testing::Test {
 protected:
  // Saved() frees the buffer itself at its end. This covers a save that throws before reaching
  // that point, so that the next test does not start with a buffer in use.
  void TearDown() override { QRNRecordBuffer::Free(); }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

}  // namespace

TEST_F(DestructibleObjectFormTest, SavesNothingWithoutDataAndDestOnlyWithoutStages) {
  DestructibleForm form;
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), "");
  // EnsureData creates the data on first use. A form that never called it has no data and writes
  // no DEST at all.
  form.EnsureData()->m_health = 250;
  // DEST is eight bytes: the health word, the stage count, the flags and two zero bytes.
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), Bytes().Chunk("DEST", Bytes().U32(250).U8(0).U8(0).U16(0).Get()).Get());
}

TEST_F(DestructibleObjectFormTest, SavesEveryStageWithItsModelAndEndMarkerByteExact) {
  auto explosion = MakeForm(kFormTypeEXPL, 0x1234, "BoomExplosion");
  auto debris = MakeForm(kFormTypeDEBR, 0x2345, "RockDebris");
  DestructibleForm form;
  DestructibleObjectData* data = form.EnsureData();
  data->m_health = 100;
  data->m_flags = 1;
  auto first = Stage(75, 3);
  first->m_modelDamageStage = 2;
  // Together the two flags give the 6 expected in the fourth byte of the DSTD below.
  first->m_flags = DestructionStageData::kFlagDisable | DestructionStageData::kFlagDestroy;
  first->m_explosion = explosion.get();
  first->m_debris = debris.get();
  first->m_debrisCount = 4;
  first->EnsureReplacementModel()->SetModelPath("Broken\\Crate.nif");
  ASSERT_TRUE(form.AddStage(std::move(first)));
  // The stages go in as 75 and then 0, which is already their sorted order, so they are saved with
  // index bytes 0 and 1.
  ASSERT_TRUE(form.AddStage(Stage(0)));

  // The model's bytes come from saving the same model alone under the stage's own codes. The test
  // thus fixes where they stand, between DSTD and DSTF, and leaves their content to the model.
  const std::string expected =
      Bytes()
          .Chunk("DEST", Bytes().U32(100).U8(2).U8(1).U16(0).Get())
          .Chunk("DSTD", Dstd(75, 0, 2, 6, 3, 0x1234, 0x2345, 4))
          .Raw(Saved([&] { form.GetStage(0)->m_replacementModel->SaveModelChunks(MakeChunkID("DMDL"), MakeChunkID("DMDT"), MakeChunkID("DMDS")); }))
          .Chunk("DSTF", "")
          .Chunk("DSTD", Dstd(0, 1, 0, 0, 0, 0, 0, 0))
          .Chunk("DSTF", "")
          .Get();
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), expected);
  // Without this, a model that wrote nothing would leave both sides equal and the test would pass
  // with no model sub-record in it.
  EXPECT_NE(expected.find("DMDL"), std::string::npos);
}

TEST_F(DestructibleObjectFormTest, SwappedSaveReversesHealthAndTheFourStageWords) {
  DestructibleForm form;
  // Four different bytes make a wrong order visible, which a value such as 0 would hide. The
  // single-byte fields have no order and stay as they are.
  form.EnsureData()->m_health = 0x01020304;
  auto stage = Stage(50, 0x11223344);
  stage->m_debrisCount = 7;
  form.AddStage(std::move(stage));
  const std::string expected = BigBytes()
                                   .Chunk("DEST", BigBytes().U32(0x01020304).U8(1).U8(0).U16(0).Get())
                                   .Chunk("DSTD", BigBytes().U8(50).U8(0).U8(0).U8(0).U32(0x11223344).U32(0).U32(0).U32(7).Get())
                                   .Chunk("DSTF", "")
                                   .Get();
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }, true), expected);
}

TEST_F(DestructibleObjectFormTest, LoadsStagesAndModelsAndResolvesExplosionAndDebris) {
  auto explosion = MakeForm(kFormTypeEXPL, 0x1234, "BoomExplosion");
  auto debris = MakeForm(kFormTypeDEBR, 0x2345, "RockDebris");
  DestructibleForm form;
  form.SetFormID(0x5000, false);
  // DEST announces two stages. XXYY is a code the loader does not know, placed inside the first
  // stage: it must be passed over without closing the stage or losing the DSTD that follows.
  const std::string chunks = Bytes()
                                 .Chunk("DEST", Bytes().U32(90).U8(2).U8(1).U16(0).Get())
                                 .Chunk("DSTD", Dstd(100, 0, 1, 8, 5, 0x1234, 0, 0))
                                 .Chunk("DMDL", Bytes().Text("Damaged\\Barrel.nif").Get())
                                 .Chunk("XXYY", "junk")
                                 .Chunk("DSTF", "")
                                 .Chunk("DSTD", Dstd(20, 1, 3, 0, 0, 0, 0x2345, 6))
                                 .Chunk("DSTF", "")
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  // Until this call the stages hold only the IDs that were read. It looks up 0x1234 and 0x2345
  // among the registered forms and adds the owner to their user lists, which HasUser checks at the
  // end.
  form.Destruction().InitItem(&form);

  ASSERT_EQ(form.GetStageCount(), 2u);
  EXPECT_EQ(form.GetData()->m_health, 90);
  EXPECT_EQ(form.GetData()->m_flags, 1);
  const DestructionStageData* first = form.GetStage(0);
  EXPECT_EQ(first->m_healthPercent, 100);
  EXPECT_EQ(first->m_modelDamageStage, 1);
  EXPECT_EQ(first->m_flags, 8);
  EXPECT_EQ(first->m_selfDamagePerSecond, 5);
  EXPECT_EQ(first->m_explosion, explosion.get());
  ASSERT_TRUE(first->m_replacementModel);
  EXPECT_STREQ(first->m_replacementModel->GetModelPath(), "Damaged\\Barrel.nif");
  const DestructionStageData* second = form.GetStage(1);
  EXPECT_EQ(second->m_debris, debris.get());
  EXPECT_EQ(second->m_debrisCount, 6);
  EXPECT_FALSE(second->m_replacementModel);
  EXPECT_TRUE(HasUser(*explosion, &form));
  EXPECT_TRUE(HasUser(*debris, &form));
}

TEST_F(DestructibleObjectFormTest, SwappedFileIsReadInItsByteOrder) {
  DestructibleForm form;
  // Read in the wrong order, the health of 300 (0x0000012C) would become 0x2C010000, or 738263040.
  const std::string chunks = BigBytes()
                                 .Chunk("DEST", BigBytes().U32(300).U8(1).U8(0).U16(0).Get())
                                 .Chunk("DSTD", BigBytes().U8(40).U8(0).U8(0).U8(0).U32(9).U32(0).U32(0).U32(2).Get())
                                 .Chunk("DSTF", "")
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); }, true);
  ASSERT_EQ(form.GetStageCount(), 1u);
  EXPECT_EQ(form.GetData()->m_health, 300);
  EXPECT_EQ(form.GetStage(0)->m_selfDamagePerSecond, 9);
  EXPECT_EQ(form.GetStage(0)->m_debrisCount, 2);
}

TEST_F(DestructibleObjectFormTest, StageIndexPastTheCountIsIgnoredWithItsModel) {
  DestructibleForm form;
  // A count of 1 allows only index 0, but the DSTD says 1. The stage made for the count stays at
  // its defaults, and the DMDL after the rejected DSTD must not end up on stage 0.
  const std::string chunks = Bytes()
                                 .Chunk("DEST", Bytes().U32(10).U8(1).U8(0).U16(0).Get())
                                 .Chunk("DSTD", Dstd(60, 1, 0, 0, 0, 0, 0, 0))
                                 .Chunk("DMDL", Bytes().Text("Ignored.nif").Get())
                                 .Chunk("DSTF", "")
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  ASSERT_EQ(form.GetStageCount(), 1u);
  EXPECT_EQ(form.GetStage(0)->m_healthPercent, 0);
  EXPECT_FALSE(form.GetStage(0)->m_replacementModel);
}

TEST_F(DestructibleObjectFormTest, ShortStageIsReadWithZerosAndNeverPastTheSubRecord) {
  DestructibleForm form;
  // Only the first three bytes are present: percentage 33, index 0 and damage stage 4. The flags
  // and the four words are missing and have to read as zero, not as bytes of the DSTF that
  // follows.
  const std::string chunks = Bytes()
                                 .Chunk("DEST", Bytes().U32(10).U8(1).U8(0).U16(0).Get())
                                 .Chunk("DSTD", Bytes().U8(33).U8(0).U8(4).Get())
                                 .Chunk("DSTF", "")
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  ASSERT_EQ(form.GetStageCount(), 1u);
  EXPECT_EQ(form.GetStage(0)->m_healthPercent, 33);
  EXPECT_EQ(form.GetStage(0)->m_modelDamageStage, 4);
  EXPECT_EQ(form.GetStage(0)->m_flags, 0);
  EXPECT_EQ(form.GetStage(0)->m_debrisCount, 0);
}

TEST_F(DestructibleObjectFormTest, OldSizedDestIsReportedAndDropsTheData) {
  DestructibleForm form;
  form.SetFormID(0x4321, false);
  form.SetEditorID("OldCrate");
  // This DEST has six bytes, 4 + 1 + 1, without the two closing bytes of the current eight-byte
  // layout. The size alone marks it as old.
  Load(m_folder, Bytes().Chunk("DEST", Bytes().U32(10).U8(0).U8(0).Get()).Get(),
       [&](QRNFile* file) { form.LoadChunk(file); });
  EXPECT_EQ(form.GetData(), nullptr);
  EXPECT_EQ(m_reports.Count("Old Destruction data found on form 00004321 OldCrate.  It needs to be resaved."), 1);
}

TEST_F(DestructibleObjectFormTest, MissingExplosionOrDebrisIsReportedAndCleared) {
  // This ID is registered, but for a form of another type, so finding the form is not enough: the
  // lookup must also check that it is debris. 0x9999 belongs to no form at all.
  auto notDebris = MakeForm(kFormTypeMISC, 0x2345, "NotDebris");
  struct Case {
    const char* m_ownerEditorID;
    const char* m_expected;
  };
  // The owner is named by its editor ID in quotes, or by its form ID when the editor ID is empty.
  const Case cases[] = {
      {"Barrel", "Unable to find stage 0 explosion (00009999) on owner object \"Barrel\"."},
      {"", "Unable to find stage 0 explosion (00009999) on owner object (00005000)."},
  };
  for (const Case& c : cases) {
    DestructibleForm form;
    form.SetFormID(0x5000, false);
    if (c.m_ownerEditorID[0] != '\0') form.SetEditorID(c.m_ownerEditorID);
    auto stage = Stage(50);
    // An unresolved reference is the bare ID stored in the pointer field. This builds the state
    // that loading leaves for InitItem; such a pointer must not be dereferenced.
    stage->m_explosion = IDAsForm(0x9999);
    stage->m_debris = IDAsForm(0x2345);
    form.AddStage(std::move(stage));
    form.Destruction().InitItem(&form);
    EXPECT_EQ(form.GetStage(0)->m_explosion, nullptr);
    EXPECT_EQ(form.GetStage(0)->m_debris, nullptr);
    // The reports pile up over both rounds, and the count of 1 still holds because each case
    // expects a different text.
    EXPECT_EQ(m_reports.Count(c.m_expected), 1) << c.m_expected;
  }
  DestructibleForm orphan;
  auto stage = Stage(50);
  stage->m_debris = IDAsForm(0x2345);
  orphan.AddStage(std::move(stage));
  // With no owner to name, the message says so instead of reading an ID through the null pointer.
  orphan.Destruction().InitItem(nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find stage 0 debris (00002345) on unknown owner."), 1);
}

TEST_F(DestructibleObjectFormTest, StagesAreKeptHighestPercentFirstWithEqualOnesInOrder) {
  // By self damage, the stages added as 1, 2, 3 end up as 2, 1, 3: the 100 percent stage moves to
  // the front and the second 50 goes behind the first.
  DestructibleForm form;
  form.AddStage(Stage(50, 1));
  form.AddStage(Stage(100, 2));
  form.AddStage(Stage(50, 3));
  ASSERT_EQ(form.GetStageCount(), 3u);
  EXPECT_EQ(form.GetStage(0)->m_healthPercent, 100);
  EXPECT_EQ(form.GetStage(1)->m_selfDamagePerSecond, 1);
  EXPECT_EQ(form.GetStage(2)->m_selfDamagePerSecond, 3);

  DestructibleObjectData* data = form.GetData();
  data->m_stages[0]->m_healthPercent = 10;  // edited in place, then sorted
  // Changing a percentage in place does not move the stage, so the caller must sort again. The
  // order 10, 50, 50 becomes 50, 50, 10, and the two equal stages keep their order, tags 1 and 3.
  form.SortStages();
  EXPECT_EQ(form.GetStage(0)->m_selfDamagePerSecond, 1);
  EXPECT_EQ(form.GetStage(1)->m_selfDamagePerSecond, 3);
  EXPECT_EQ(form.GetStage(2)->m_healthPercent, 10);

  // An index past the end changes nothing. Removing index 0 moves the later stages down by one, so
  // tag 3 then stands first.
  form.RemoveStage(7);
  EXPECT_EQ(form.GetStageCount(), 3u);
  form.RemoveStage(0);
  EXPECT_EQ(form.GetStage(0)->m_selfDamagePerSecond, 3);
}

TEST_F(DestructibleObjectFormTest, NoMoreThan255StagesAreAdded) {
  DestructibleForm form;
  // DEST stores the stage count in one byte. 255 is the most it can hold, and a 256th stage would
  // be saved as a count of 0.
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(form.AddStage(Stage(1)));
  EXPECT_FALSE(form.AddStage(Stage(1)));
  EXPECT_EQ(form.GetStageCount(), 255u);
}

TEST_F(DestructibleObjectFormTest, CopyAndCompareCoverEveryStageField) {
  auto debris = MakeForm(kFormTypeDEBR, 0x2345, "RockDebris");
  DestructibleForm source;
  source.EnsureData()->m_health = 40;
  auto stage = Stage(80, 2);
  stage->m_debris = debris.get();
  stage->m_debrisCount = 3;
  stage->EnsureReplacementModel()->SetModelPath("A.nif");
  source.AddStage(std::move(stage));

  DestructibleForm copy;
  copy.Destruction().CopyComponent(&source.Destruction());
  // CompareComponent returns true when the two differ, so false here means that the copy matches.
  EXPECT_FALSE(copy.Destruction().CompareComponent(&source.Destruction()));
  EXPECT_TRUE(HasUser(*debris, &copy));
  ASSERT_TRUE(copy.GetStage(0)->m_replacementModel);
  // The copy needs a model of its own. If the pointer were shared, the path set on the copy below
  // would change the source as well, and the comparison would see no difference.
  EXPECT_NE(copy.GetStage(0)->m_replacementModel.get(), source.GetStage(0)->m_replacementModel.get());

  copy.GetStage(0)->m_debrisCount = 4;
  EXPECT_TRUE(copy.Destruction().CompareComponent(&source.Destruction()));
  // The count is put back first, so that the model path is the only difference left for the next
  // check.
  copy.GetStage(0)->m_debrisCount = 3;
  copy.GetStage(0)->m_replacementModel->SetModelPath("B.nif");
  EXPECT_TRUE(copy.Destruction().CompareComponent(&source.Destruction()));

  DestructibleForm empty;
  DestructibleForm otherEmpty;
  EXPECT_FALSE(empty.Destruction().CompareComponent(&otherEmpty.Destruction()));
  EXPECT_TRUE(empty.Destruction().CompareComponent(&source.Destruction()));
  // Copying from a component without data removes the data here, and with it the user entry on the
  // debris.
  copy.Destruction().CopyComponent(&empty.Destruction());
  EXPECT_EQ(copy.GetData(), nullptr);
  EXPECT_FALSE(HasUser(*debris, &copy));
}

TEST_F(DestructibleObjectFormTest, DeletedExplosionIsClearedFromEveryStage) {
  auto explosion = MakeForm(kFormTypeEXPL, 0x1234, "BoomExplosion");
  DestructibleForm form;
  // Two stages share the explosion, so clearing cannot stop at the first match.
  for (uint8_t percent : {90, 30}) {
    auto stage = Stage(percent);
    stage->m_explosion = explosion.get();
    form.AddStage(std::move(stage));
  }
  form.Destruction().RemoveComponentReferences(explosion.get());
  EXPECT_EQ(form.GetStage(0)->m_explosion, nullptr);
  EXPECT_EQ(form.GetStage(1)->m_explosion, nullptr);
}

TEST_F(DestructibleObjectFormTest, ReplacementModelIsDroppedWhenItsPathIsEmpty) {
  DestructionStageData stage;
  stage.EnsureReplacementModel();
  // A freshly made model has no path yet, so it is dropped. Once a path is set, the same call
  // leaves it in place.
  stage.DropEmptyReplacementModel();
  EXPECT_FALSE(stage.m_replacementModel);
  stage.EnsureReplacementModel()->SetModelPath("Kept.nif");
  stage.DropEmptyReplacementModel();
  EXPECT_TRUE(stage.m_replacementModel);
}

TEST_F(DestructibleObjectFormTest, ComponentIsFoundOnlyForCarryingTypes) {
  DestructibleForm door(kFormTypeDOOR);
  // The object does have the component as a base, but the lookup goes by form type and yields null
  // for this one.
  DestructibleForm scroll(kFormTypeSCRL);
  EXPECT_EQ(GetFormAsDestructibleObjectForm(&door), &door.Destruction());
  EXPECT_EQ(GetFormAsDestructibleObjectForm(&scroll), nullptr);
  EXPECT_EQ(GetFormAsDestructibleObjectForm(nullptr), nullptr);
}

TEST_F(DestructibleObjectFormTest, TextExportColumn) {
  DestructibleForm form;
  QXString out;
  // The calls add up in one string: the heading, an empty column for no component, -NONE- for a
  // component without data, and then health 12 with its stage count of 1. Each ends its column
  // with a tab.
  VLTDestructibleObjectForm::WriteExportColumn(out, nullptr, true);
  VLTDestructibleObjectForm::WriteExportColumn(out, nullptr, false);
  VLTDestructibleObjectForm::WriteExportColumn(out, &form.Destruction(), false);
  form.EnsureData()->m_health = 12;
  form.AddStage(Stage(5));
  VLTDestructibleObjectForm::WriteExportColumn(out, &form.Destruction(), false);
  EXPECT_STREQ(out.c_str(), "Destructible Object\t\t-NONE-\t12 1 \t");
}

TEST_F(DestructibleObjectFormTest, DialogButtonIsRequiredAndCaptionedByTheData) {
  // Created without WS_VISIBLE, so nothing appears on screen. Destroying it at the end destroys
  // the child button too.
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  DestructibleForm form;
  EXPECT_FALSE(form.Destruction().ValidateComponentDialog(page));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_DESTRUCTIBLE_OBJECT_BUTTON control for VLTDestructibleObjectForm "
                            "form component."),
            1);
  HWND button = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 100, 20, page,
                                (HMENU)VLTDestructibleObjectForm::kButtonControl, nullptr, nullptr);
  EXPECT_TRUE(form.Destruction().ValidateComponentDialog(page));
  char caption[128] = {};
  // The caption follows the data: the first text offers to add it while there is none, and after
  // EnsureData a second LoadDialog switches to the one for editing.
  form.Destruction().LoadDialog(page);
  GetWindowTextA(button, caption, sizeof(caption));
  EXPECT_STREQ(caption, "添加可破坏物件数据");
  form.EnsureData();
  form.Destruction().LoadDialog(page);
  GetWindowTextA(button, caption, sizeof(caption));
  EXPECT_STREQ(caption, "编辑可破坏物件数据");
  DestroyWindow(page);
}

TEST_F(DestructibleObjectFormTest, LoadingAnNpcTakesItsHealthActorValue) {
  // The hook is shared by the whole process, so the installed one is kept and put back before the
  // checks.
  const ActorHealthFunction installed = GetDestructibleActorHealthFunction();
  // The fraction is cut off, not rounded: 57.9 becomes 57.
  SetDestructibleActorHealthFunction([](const QRNForm*) { return 57.9f; });
  DestructibleForm npc(kFormTypeNPC_);
  DestructibleForm crate;
  // Both forms load the same bytes with a health of 10. Only the form type can make the results
  // differ, and the crate keeps its 10.
  for (DestructibleForm* form : {&npc, &crate}) {
    Load(m_folder, Bytes().Chunk("DEST", Bytes().U32(10).U8(0).U8(0).U16(0).Get()).Get(),
         [&](QRNFile* file) { form->LoadChunk(file); });
    form->Destruction().InitItem(form);
  }
  SetDestructibleActorHealthFunction(installed);  // start-up's hook back
  EXPECT_EQ(npc.GetData()->m_health, 57);
  EXPECT_EQ(crate.GetData()->m_health, 10);
}

TEST_F(DestructibleObjectFormTest, ReplacementModelTextureSwapsRoundTripAndResolve) {
  auto textureSet = MakeForm(kFormTypeTXST, 0x6100, "RustySet");
  DestructibleForm form;
  auto stage = Stage(40);
  QRNModelTextureSwap* model = stage->EnsureReplacementModel();
  model->SetModelPath("Broken.nif");
  model->AddSwap("Lid", 2, textureSet.get());
  form.AddStage(std::move(stage));
  // These bytes serve twice, as the input of the load and as the expected result of saving the
  // loaded form again.
  const std::string saved = Saved([&] { form.SaveChunks(); });
  ASSERT_NE(saved.find("DMDS"), std::string::npos);

  DestructibleForm loaded;
  Load(m_folder, saved, [&](QRNFile* file) { loaded.LoadChunk(file); });
  // The swap holds the texture set by ID until this call, so textureSet must still be alive and
  // registered here.
  loaded.Destruction().InitItem(&loaded);
  ASSERT_EQ(loaded.GetStageCount(), 1u);
  ASSERT_TRUE(loaded.GetStage(0)->m_replacementModel);
  const QRNModelTextureSwap& swaps = *loaded.GetStage(0)->m_replacementModel;
  ASSERT_EQ(swaps.GetSwapCount(), 1u);
  EXPECT_EQ(swaps.GetSwap(0)->m_textureSet, textureSet.get());
  EXPECT_EQ(swaps.GetSwap(0)->m_geometryIndex, 2);
  EXPECT_FALSE(loaded.Destruction().CompareComponent(&form.Destruction()));
  EXPECT_EQ(Saved([&] { loaded.SaveChunks(); }), saved);
}
