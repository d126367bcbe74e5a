// Race, produce, quality and imagespace-modifier components.
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/FormComponents/QRNQualityForm.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A placeholder form that carries all four components at once. Save, LoadChunk, CompareComponent
// and others exist in more than one base, so an unqualified call on the form would be ambiguous;
// Race(), Produce(), Quality() and Modifier() pick the base to call.
class TestFlora : public QRNPlaceholderForm,
                  public QRNRaceForm,
                  public QRNProduceForm,
                  public QRNQualityForm,
                  public QRNImageSpaceModifiableForm {
 public:
  // The type matters to code that goes by form type rather than by C++ class, which is why some
  // tests build the same class as NPC_ or APPA.
  explicit TestFlora(uint8_t type = kFormTypeFLOR) : QRNPlaceholderForm(type) {}
  QRNRaceForm& Race() { return *this; }
  QRNProduceForm& Produce() { return *this; }
  QRNQualityForm& Quality() { return *this; }
  QRNImageSpaceModifiableForm& Modifier() { return *this; }
};

// The array reference takes exactly four letters plus the terminator, so a code of the wrong
// length does not compile.
std::string U32Chunk(const char (&code)[5], uint32_t value) { return Bytes().Chunk(code, Bytes().U32(value).Get()).Get(); }
// One byte per season, in the order spring, summer, fall, winter that the export columns show.
std::string Chances(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return Bytes().Chunk("PFPC", Bytes().U8(a).U8(b).U8(c).U8(d).Get()).Get();
}

class RaceProduceQualityComponentTest : public ::testing::Test {
 protected:
  // The IDs run from 0x801 without a gap because Form() turns them into indexes. 0x806 is a real
  // QRNBoundObject, since a produce item has to be one; the MISC form 0x805 serves as the form
  // that fits no slot.
  void SetUp() override {
    const std::vector<std::pair<uint8_t, uint32_t>> forms = {
        {kFormTypeRACE, 0x801}, {kFormTypeRACE, 0x802}, {kFormTypeSNDR, 0x803}, {kFormTypeIMAD, 0x804},
        {kFormTypeMISC, 0x805}};
    for (const auto& [type, id] : forms) {
      m_forms.push_back(std::make_unique<QRNPlaceholderForm>(type));
      m_forms.back()->SetFormID(id, false);
    }
    m_item = std::make_unique<QRNBoundObject>(kFormTypeINGR);
    m_item->SetFormID(0x806, false);
  }
  // The swap setting and the record buffer live outside the fixture, so they would carry over into
  // the next test if they were not put back here.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Takes 0x801 to 0x806. 0x801 gives m_forms[0] and 0x805 gives m_forms[4]; another ID would
  // index outside the vector.
  QRNForm* Form(uint32_t id) { return id == 0x806 ? static_cast<QRNForm*>(m_item.get()) : m_forms[id - 0x801].get(); }
  // The order of the three calls fixes the order of chunks in each expected string: RNAM, then
  // PFIG, SNAM and PFPC, then MNAM. Quality is left out and saved separately by the tests that
  // need it.
  std::string SaveAll(TestFlora& flora, bool swapped = false) {
    return SaveSubRecords(
        [&] {
          flora.Race().Save();
          flora.Produce().Save();
          flora.Modifier().Save();
        },
        swapped);
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  // Declared after m_handler, so these forms are destroyed before it. A test that adds them to the
  // handler has to take them out again itself.
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_forms;
  std::unique_ptr<QRNBoundObject> m_item;
};

// A reference that is not set writes no chunk, while PFPC and QUAL are written even when their
// values are 0.
TEST_F(RaceProduceQualityComponentTest, EmptyComponentsSaveOnlyTheChances) {
  TestFlora flora;
  EXPECT_EQ(SaveAll(flora), Chances(0, 0, 0, 0));
  EXPECT_EQ(SaveSubRecords([&] { flora.Quality().Save(); }), U32Chunk("QUAL", 0));
}

// Each case goes through the same three stages: LoadChunk reads the bytes, InitItem turns the IDs
// into forms, Save writes them back. A reference that cannot be resolved is dropped with one
// warning, so its chunk is missing from the saved bytes.
TEST_F(RaceProduceQualityComponentTest, LoadInitAndSaveTableOfCases) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    std::string m_saved;
    std::string m_warning;  // "(OWNER)" stands for the owner's form ID
  };
  // Laid out in the order SaveAll writes, so the same string serves as input and as expected
  // output.
  const std::string allChunks = U32Chunk("RNAM", 0x801) + U32Chunk("PFIG", 0x806) + U32Chunk("SNAM", 0x803) +
                                Chances(10, 20, 30, 100) + U32Chunk("MNAM", 0x804);
  // In the last case PFPC holds a single byte, 0x32, which becomes a spring chance of 50 while the
  // other three stay at 0 and no warning is given.
  const std::vector<Case> cases = {
      {"all found", allChunks, allChunks, ""},
      {"a race that is not one", U32Chunk("RNAM", 0x805), Chances(0, 0, 0, 0),
       "Unable to find race (00000805) on owner object \"Flora\"."},
      {"a missing modifier", U32Chunk("MNAM", 0x999), Chances(0, 0, 0, 0),
       "Unable to find imagespacemodifier (00000999) on owner object \"Flora\"."},
      {"a sound that is a race", U32Chunk("SNAM", 0x801), Chances(0, 0, 0, 0),
       "Could not find harvest sound (00000801) on object 'Flora' (OWNER)."},
      {"an item that is not bound", U32Chunk("PFIG", 0x805), Chances(0, 0, 0, 0),
       "Could not find produce item (00000805) on object 'Flora' (OWNER)."},
      {"a short PFPC keeps the missing chances at 0", Bytes().Chunk("PFPC", "\x32").Get(), Chances(50, 0, 0, 0), ""},
  };
  // Incremented before use, so the first owner is 0x951 and no two cases share an ID.
  uint32_t ownerID = 0x950;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    TestFlora flora;
    flora.SetFormID(++ownerID, false);
    flora.SetEditorID("Flora");
    // The count checked below must cover this case alone.
    m_reports.m_reports.clear();
    LoadSubRecords(m_folder, c.m_chunks, 40, [&](QRNFile& file) {
      // The first component that accepts a chunk ends the chain. Quality is not asked, as no case
      // holds a QUAL chunk.
      if (!flora.Race().LoadChunk(&file) && !flora.Produce().LoadChunk(&file)) flora.Modifier().LoadChunk(&file);
    });
    flora.Race().InitItem(&flora);
    flora.Produce().InitItem(&flora);
    flora.Modifier().InitItem(&flora);
    EXPECT_EQ(SaveAll(flora), c.m_saved);
    std::string warning = c.m_warning;
    char owner[16];
    std::snprintf(owner, sizeof owner, "(%08X)", ownerID);
    // 7 is the length of "(OWNER)". For the first case the text becomes "(00000951)".
    if (const size_t at = warning.find("(OWNER)"); at != std::string::npos) warning.replace(at, 7, owner);
    // Checks the total as well as the text, so an extra warning fails the case too.
    EXPECT_EQ(int(m_reports.m_reports.size()), warning.empty() ? 0 : 1);
    if (!warning.empty()) {
      EXPECT_EQ(m_reports.Count(warning, int(WarningCategory::MasterFile)), 1) << warning;
    }
  }
}

// The replacement race comes from the data handler, so both races must be added to it first.
// Removing an unrelated form changes nothing; removing the current race 0x802 moves the NPC to
// 0x801.
TEST_F(RaceProduceQualityComponentTest, DeletingTheRaceMovesToTheFirstRaceHeld) {
  ASSERT_TRUE(m_handler->AddForm(Form(0x801)));
  ASSERT_TRUE(m_handler->AddForm(Form(0x802)));
  TestFlora npc(kFormTypeNPC_);
  npc.SetRace(Form(0x802));
  npc.Race().RemoveComponentReferences(Form(0x805));
  EXPECT_EQ(npc.GetRace(), Form(0x802));
  npc.Race().RemoveComponentReferences(Form(0x802));
  EXPECT_EQ(npc.GetRace(), Form(0x801));
  EXPECT_STREQ(GetFormRaceEditorID(Form(0x801)), "");
  EXPECT_EQ(GetFormRace(&npc), Form(0x801));
  // With both races out of the handler there is nothing to move to, and the race becomes null.
  m_handler->RemoveForm(kFormTypeRACE, Form(0x801));
  m_handler->RemoveForm(kFormTypeRACE, Form(0x802));
  npc.Race().RemoveComponentReferences(Form(0x801));
  EXPECT_EQ(npc.GetRace(), nullptr);
}

// CompareComponent returns true when the two components differ, so the expectations read true
// before the copy and false after it.
TEST_F(RaceProduceQualityComponentTest, CopyMovesUsersAndCompareSeesEveryField) {
  TestFlora source;
  TestFlora target;
  source.SetProduceItem(Form(0x806));
  source.SetHarvestSound(Form(0x803));
  source.SetChance(1, 40);
  source.SetRace(Form(0x801));
  source.SetModifier(Form(0x804));
  source.SetQuality(3);
  target.SetRace(Form(0x802));
  // Registered by hand because SetRace does not do it: 0x801 ends with one user, the target,
  // although the source holds it too. The copy must take this user off 0x802 again.
  Form(0x802)->AddFormUser(&target);
  EXPECT_TRUE(target.Produce().CompareComponent(&source.Produce()));
  EXPECT_TRUE(target.Race().CompareComponent(&source.Race()));
  EXPECT_TRUE(target.Quality().CompareComponent(&source.Quality()));
  EXPECT_TRUE(target.Modifier().CompareComponent(&source.Modifier()));
  target.Produce().CopyComponent(&source.Produce());
  target.Race().CopyComponent(&source.Race());
  target.Quality().CopyComponent(&source.Quality());
  target.Modifier().CopyComponent(&source.Modifier());
  EXPECT_FALSE(target.Produce().CompareComponent(&source.Produce()));
  EXPECT_FALSE(target.Race().CompareComponent(&source.Race()));
  EXPECT_FALSE(target.Quality().CompareComponent(&source.Quality()));
  EXPECT_FALSE(target.Modifier().CompareComponent(&source.Modifier()));
  EXPECT_EQ(Form(0x802)->GetUserCount(), 0u);
  EXPECT_EQ(Form(0x801)->GetUserCount(), 1u);
  EXPECT_EQ(Form(0x806)->GetUserCount(), 1u);
  // A single changed chance is enough to make the components differ.
  target.SetChance(3, 1);
  EXPECT_TRUE(target.Produce().CompareComponent(&source.Produce()));
  target.Produce().RemoveComponentReferences(Form(0x806));
  target.Modifier().RemoveComponentReferences(Form(0x804));
  EXPECT_EQ(target.GetProduceItem(), nullptr);
  EXPECT_EQ(target.GetModifier(), nullptr);
}

TEST_F(RaceProduceQualityComponentTest, QualityGradesAndTypeLookup) {
  const char* const names[] = {"Novice", "Apprentice", "Journeyman", "Expert", "Master"};
  for (uint32_t grade = 0; grade < 5; ++grade) EXPECT_STREQ(QRNQualityForm::GetGradeName(grade), names[grade]);
  EXPECT_EQ(QRNQualityForm::GetGradeName(5), nullptr);
  TestFlora apparatus(kFormTypeAPPA);
  apparatus.SetQuality(2);
  // Swapped output reverses the code as well: four letters, a two-byte size of 4 and a four-byte
  // value of 2. The length 10 is given because the string contains zero bytes.
  EXPECT_EQ(SaveSubRecords([&] { apparatus.Quality().Save(); }, true), std::string("LAUQ\x00\x04\x00\x00\x00\x02", 10));
  EXPECT_EQ(GetFormAsQualityForm(&apparatus), &apparatus.Quality());
  TestFlora flora;
  // The lookup goes by form type: this object does have the quality component, but FLOR is not a
  // type it knows, so it returns null and reports that.
  EXPECT_EQ(GetFormAsQualityForm(&flora), nullptr);
  EXPECT_EQ(m_reports.Count("Form type FLOR needs to be added to GetFormAsQualityForm.", int(WarningCategory::Forms)),
            1);
  EXPECT_EQ(GetFormAsQualityForm(Form(0x805)), nullptr);
}

// A null dialog has no controls, so the three components that need one fail and name it. Quality
// requires none and passes.
TEST_F(RaceProduceQualityComponentTest, DialogValidationNamesTheMissingControl) {
  TestFlora flora;
  EXPECT_FALSE(flora.Race().ValidateComponentDialog(nullptr));
  EXPECT_FALSE(flora.Produce().ValidateComponentDialog(nullptr));
  EXPECT_FALSE(flora.Modifier().ValidateComponentDialog(nullptr));
  EXPECT_TRUE(flora.Quality().ValidateComponentDialog(nullptr));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_RACE control for QRNRaceForm form component."), 1);
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_INGREDIENT control for QRNProduceForm form component."), 1);
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_IMAGESPACEMODIFIER control for QRNImageSpaceModifiableForm "
                            "form component."),
            1);
}

TEST_F(RaceProduceQualityComponentTest, ExportColumnsByComponent) {
  TestFlora flora;
  m_item->SetEditorID("Berry");
  Form(0x801)->SetEditorID("Nord");
  flora.SetQuality(4);
  flora.SetRace(Form(0x801));
  QXString out;
  // True writes the column titles, false the values, and every cell ends in a tab. Without an item
  // the chances read NA, even though they are stored as 0.
  QRNProduceForm::WriteExportColumn(out, &flora.Produce(), true);
  QRNProduceForm::WriteExportColumn(out, &flora.Produce(), false);
  flora.SetProduceItem(m_item.get());
  flora.SetChance(0, 25);
  QRNProduceForm::WriteExportColumn(out, &flora.Produce(), false);
  // A null component still writes its five empty cells, which keeps later columns aligned.
  QRNProduceForm::WriteExportColumn(out, nullptr, false);
  EXPECT_STREQ(out.c_str(),
               "Flora Ingredient\tSpring Chance\tSummer Chance\tFall Chance\tWinter Chance\t"
               "-NONE-\tNA\tNA\tNA\tNA\tBerry\t25 %\t0 %\t0 %\t0 %\t\t\t\t\t\t");
  QXString other;
  QRNQualityForm::WriteExportColumn(other, &flora.Quality(), true);
  QRNQualityForm::WriteExportColumn(other, &flora.Quality(), false);
  QRNRaceForm::WriteExportColumn(other, &flora.Race(), true);
  QRNRaceForm::WriteExportColumn(other, &flora.Race(), false);
  QRNImageSpaceModifiableForm::WriteExportColumn(other, &flora.Modifier(), true);
  QRNImageSpaceModifiableForm::WriteExportColumn(other, &flora.Modifier(), false);
  QRNRaceForm::WriteExportColumn(other, nullptr, false);
  // The three tabs at the end close the modifier title, the empty modifier cell and the empty cell
  // of the null race.
  EXPECT_STREQ(other.c_str(), "Quality\tMaster\tRace\tNord\tImageSpaceModifier\t\t\t");
}

}  // namespace
