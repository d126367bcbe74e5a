// The shout (SHOU) and the word of power (WOOP): their factories, their
// records read, resolved and written back in both byte orders, what InitItem
// reports, the questions the AI asks of a shout, and the stages' user links
// through copies and removals.

#include "QRNShared/QRNForms/Gameplay/QRNShout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"
#include "QRNShared/QRNForms/Gameplay/QRNWordOfPower.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The array reference takes a literal of exactly four letters plus the terminator, so a code of
// another length does not compile.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// One stage is twelve bytes: the word's form ID, the spell's form ID and the bits of the float. An
// ID of 0 stands for no form.
std::string Stage(FixtureBuilder& b, uint32_t word, uint32_t spell, float recovery) {
  return b.Sub().Chunk("SNAM", b.Sub().U32(word).U32(spell).U32(b.Bits(recovery)).Get()).Get();
}

// A form may have no user list at all, so the list is checked before it is asked. Both a missing
// form and a missing list count as not used.
bool IsUsedBy(const QRNForm* used, QRNForm* user) {
  return used != nullptr && used->GetUsers() != nullptr && used->GetUsers()->Contains(user);
}

// The forms a shout names, filed with the data handler: two words of power,
// a spell, a bound object for the menu and an equip slot.
class ShoutTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kFirstWord = 0x901;
  static constexpr uint32_t kSecondWord = 0x902;
  static constexpr uint32_t kSpell = 0x903;
  static constexpr uint32_t kMenuObject = 0x904;
  static constexpr uint32_t kEquipSlot = 0x905;

  // These forms must be filed before a shout is loaded, since InitItem looks up the stage IDs
  // among them and compares their types.
  void SetUp() override {
    m_firstWord = Add(kFormTypeWOOP, kFirstWord, "WordOne");
    m_secondWord = Add(kFormTypeWOOP, kSecondWord, "WordTwo");
    m_spell = Add(kFormTypeSPEL, kSpell, "ShoutSpell");
    m_menuObject = Add(kFormTypeMISC, kMenuObject, "MenuThing");
    m_equipSlot = Add(kFormTypeEQUP, kEquipSlot, "VoiceSlot");
  }

  QRNForm* Add(uint8_t type, uint32_t formID, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(type);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }

  // A shout of the given form ID, loaded from chunks, filed and initialised.
  QRNShout* LoadShout(const std::string& chunks, bool big = false, uint32_t formID = 0xA00) {
    auto* shout = static_cast<QRNShout*>(m_handler->CreateFormByType(kFormTypeSHOU));
    // EXPECT_TRUE rather than ASSERT_TRUE, because the fatal macros return without a value and
    // cannot stand in a function that returns a pointer. A failed load therefore goes on to the
    // steps below.
    EXPECT_TRUE(world_record_test::LoadOneRecord("SHOU", chunks, *shout, big, formID));
    shout->SetFormID(formID, false);
    m_handler->AddForm(shout);
    // Comes last: the stages hold form pointers that can be compared with the fixture's forms once
    // the links are resolved.
    shout->InitItem();
    return shout;
  }

  TemporaryWorkingFolder m_folder;
  // Declared after the folder, so the handler is torn down while the working folder still exists.
  DataHandlerScope m_handler{0x800};
  QRNForm* m_firstWord = nullptr;
  QRNForm* m_secondWord = nullptr;
  QRNForm* m_spell = nullptr;
  QRNForm* m_menuObject = nullptr;
  QRNForm* m_equipSlot = nullptr;
};

}  // namespace

TEST(ShoutForms, TheFactoriesMakeShoutsWordsAndLoadScreensInTheirCategories) {
  const struct {
    uint8_t type;
    uint32_t category;
    uint32_t group;
  } cases[] = {{kFormTypeSHOU, 79, 2}, {kFormTypeWOOP, 78, 2}, {kFormTypeLSCR, 26, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(formEnumString[c.type].pFormString);
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), c.group);
    // The caller owns what Create returns, so each form is deleted at the end of its round.
    std::unique_ptr<QRNForm> made(factory->Create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFormType(), c.type);
    const bool ofItsClass = c.type == kFormTypeSHOU   ? dynamic_cast<QRNShout*>(made.get()) != nullptr
                            : c.type == kFormTypeWOOP ? dynamic_cast<QRNWordOfPower*>(made.get()) != nullptr
                                                      : dynamic_cast<QRNLoadScreen*>(made.get()) != nullptr;
    EXPECT_TRUE(ofItsClass);
  }
  // A new shout has its stages in place but empty. Valid indexes are 0 to 2, and 3 gives null
  // instead of a pointer past the array.
  QRNShout shout;
  for (int i = 0; i < QRNShout::kStageCount; ++i) {
    EXPECT_EQ(shout.GetStage(i)->m_word, nullptr);
    EXPECT_EQ(shout.GetStage(i)->m_recoveryTime, 0.0f);
  }
  EXPECT_EQ(shout.GetStage(3), nullptr);
}

TEST_F(ShoutTest, RecordsResolveAndSaveBackByteForByteInBothByteOrders) {
  ReportCapture capture;
  // Counts on across both byte orders, from 0xA00 to 0xA05, because the six shouts stay filed with
  // the same handler and need IDs of their own.
  uint32_t formID = 0xA00;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string head = b.Text("EDID", big ? "ForceBig" : "Force");
    // An empty saved string means that the shout must write back exactly the chunks it was loaded
    // from. The other cases spell out what differs.
    const struct {
      const char* name;
      std::string chunks;
      std::string saved;
    } cases[] = {
        {"every field", head + b.Text("FULL", "Unrelenting Force") + U32Chunk(b, "MDOB", kMenuObject) +
                            U32Chunk(b, "ETYP", kEquipSlot) + b.Text("DESC", "Pushes.") +
                            Stage(b, kFirstWord, kSpell, 5.0f) + Stage(b, kSecondWord, kSpell, 10.5f) +
                            Stage(b, 0, 0, 20.0f),
         ""},
        // One stage is written as three, the last two all zero.
        {"one stage", head + Stage(b, kFirstWord, 0, 2.5f),
         head + Stage(b, kFirstWord, 0, 2.5f) + Stage(b, 0, 0, 0.0f) + Stage(b, 0, 0, 0.0f)},
        // Only three stages exist: a fourth is ignored.
        {"four stages",
         head + Stage(b, kFirstWord, 0, 1.0f) + Stage(b, 0, 0, 2.0f) + Stage(b, 0, 0, 3.0f) +
             Stage(b, kSecondWord, kSpell, 4.0f),
         head + Stage(b, kFirstWord, 0, 1.0f) + Stage(b, 0, 0, 2.0f) + Stage(b, 0, 0, 3.0f)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QRNShout* shout = LoadShout(c.chunks, big, formID++);
      EXPECT_EQ(shout->GetStage(0)->m_word, m_firstWord);
      // Resolving a link also enters the shout in the word's user list. Copies and removals rely
      // on that entry.
      EXPECT_TRUE(IsUsedBy(m_firstWord, shout));
      EXPECT_EQ(world_record_test::SavedSubRecords(*shout, big), c.saved.empty() ? c.chunks : c.saved);
      // Each shout is loaded under the case's editor ID: the next one takes it over.
      shout->SetEditorID("");
    }
  }
  // The streamed text is evaluated just when the check fails, so reading the first report of an
  // empty list cannot happen here.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;
  FixtureBuilder b(false);
  QRNShout other;
  // The loader compares the record's type with the form's own and refuses a word's record for a
  // shout.
  EXPECT_FALSE(world_record_test::LoadOneRecord("WOOP", b.Text("EDID", "Word"), other));
}

// InitItem checks the type of each link, not just that the ID exists: 0x903 is a filed form, yet
// as a spell it cannot be a word.
TEST_F(ShoutTest, InitItemClearsAStageFormOfAnotherTypeWithOneWarningEach) {
  FixtureBuilder b(false);
  ReportCapture capture;
  // The second stage's word is the spell, the third stage's spell a word.
  QRNShout* shout = LoadShout(b.Text("EDID", "BadShout") + Stage(b, kFirstWord, kSpell, 1.0f) +
                              Stage(b, kSpell, kSpell, 2.0f) + Stage(b, kSecondWord, kSecondWord, 3.0f));
  const int masterFile = int(WarningCategory::MasterFile);
  // The reports give the ID of the rejected form, so 00000903 is the spell found in the word's
  // place and 00000902 the word found in the spell's place.
  EXPECT_EQ(capture.Count("Could not find word of power (00000903) on shout 'BadShout' (00000A00).", masterFile), 1);
  EXPECT_EQ(capture.Count("Could not find spell (00000902) on shout 'BadShout' (00000A00).", masterFile), 1);
  EXPECT_EQ(capture.m_reports.size(), 2u);
  // Clearing goes by slot. The stage keeps its other form and its recovery time, and the stages
  // after it do not move up.
  EXPECT_EQ(shout->GetStage(1)->m_word, nullptr);
  EXPECT_EQ(shout->GetStage(1)->m_spell, m_spell);
  EXPECT_EQ(shout->GetStage(2)->m_word, m_secondWord);
  EXPECT_EQ(shout->GetStage(2)->m_spell, nullptr);
  // The cleared slots are saved as 0, so the wrong IDs are gone from the record after a load and a
  // save.
  EXPECT_EQ(world_record_test::SavedSubRecords(*shout),
            b.Text("EDID", "BadShout") + Stage(b, kFirstWord, kSpell, 1.0f) + Stage(b, 0, kSpell, 2.0f) +
                Stage(b, kSecondWord, 0, 3.0f));
}

TEST_F(ShoutTest, TheShoutAnswersWhetherItUsesASpellAndItsFirstWordsFlag) {
  FixtureBuilder b(false);
  QRNShout* shout = LoadShout(b.Text("EDID", "Asked") + Stage(b, 0, 0, 1.0f) + Stage(b, kSecondWord, kSpell, 2.0f));
  // The spell is in the second stage and the first is empty, so the search must go past an empty
  // stage.
  EXPECT_TRUE(shout->UsesSpell(m_spell));
  EXPECT_FALSE(shout->UsesSpell(m_firstWord));
  // Null must not match, although two of the three stages hold a null spell.
  EXPECT_FALSE(shout->UsesSpell(nullptr));
  // What the AI's shout procedure asks, of a shout and of a form that is none.
  EXPECT_TRUE(QRNShout::HasSpell(shout, m_spell));
  // HasSpell accepts a form of another type and answers false for it.
  EXPECT_FALSE(QRNShout::HasSpell(m_firstWord, m_spell));
  // The first stage with a word answers: the second stage's.
  EXPECT_FALSE(shout->IsFlagBit16Set());
  m_secondWord->SetFlags(m_secondWord->GetFlags() | 0x10000);
  EXPECT_TRUE(shout->IsFlagBit16Set());
  m_firstWord->SetFlags(m_firstWord->GetFlags() | 0x10000);
  shout->SetStageWord(0, m_firstWord);
  // The flag is read from the word at each call, not stored when the word was put into the stage.
  // With stage 0 now filled, the first word's cleared bit decides, though the second word still
  // has its bit set.
  m_firstWord->SetFlags(m_firstWord->GetFlags() & ~0x10000u);
  EXPECT_FALSE(shout->IsFlagBit16Set());
  QRNShout empty;
  // The shout's own flag bit does not count. With no word in its stages the answer is false.
  empty.SetFlags(0x10000);
  EXPECT_FALSE(empty.IsFlagBit16Set());
}

TEST_F(ShoutTest, RemovingAFormClearsItFromEveryStageAndTheMenuObject) {
  FixtureBuilder b(false);
  QRNShout* shout = LoadShout(b.Text("EDID", "Cleared") + U32Chunk(b, "MDOB", kMenuObject) +
                              Stage(b, kFirstWord, kSpell, 1.0f) + Stage(b, kSecondWord, kSpell, 2.0f) +
                              Stage(b, 0, kSpell, 3.0f));
  // The same spell sits in all three stages, so stopping at the first match would leave two
  // pointers to a removed form.
  shout->RemoveFormReferences(m_spell);
  for (int i = 0; i < QRNShout::kStageCount; ++i) EXPECT_EQ(shout->GetStage(i)->m_spell, nullptr) << i;
  EXPECT_EQ(shout->GetStage(0)->m_word, m_firstWord);
  EXPECT_EQ(shout->GetStage(1)->m_word, m_secondWord);
  // A removed menu display object is not left behind to be saved.
  shout->RemoveFormReferences(m_menuObject);
  EXPECT_EQ(shout->GetMenuDisplayObject(), nullptr);
}

TEST_F(ShoutTest, ACopyTakesTheStagesAndMovesTheUserLinks) {
  FixtureBuilder b(false);
  // Without editor IDs, which the comparison of forms counts.
  QRNShout* source = LoadShout(Stage(b, kSecondWord, kSpell, 7.5f), false, 0xA00);
  QRNShout* copy = LoadShout(Stage(b, kFirstWord, 0, 1.0f), false, 0xA01);
  EXPECT_TRUE(copy->IsDifferentForm(source));
  copy->CopyForm(source);
  // CopyForm must release the old links before or while it takes the new ones. Otherwise the first
  // word would still list a shout that no longer names it.
  EXPECT_FALSE(IsUsedBy(m_firstWord, copy));
  EXPECT_TRUE(IsUsedBy(m_secondWord, copy));
  EXPECT_TRUE(IsUsedBy(m_spell, copy));
  EXPECT_EQ(copy->GetStage(0)->m_recoveryTime, 7.5f);
  EXPECT_FALSE(copy->IsDifferentForm(source));
  // The third stage has neither word nor spell, and its time goes from 0 to 1. The comparison must
  // look at the times of empty stages too.
  copy->SetStageRecoveryTime(2, 1.0f);
  EXPECT_TRUE(copy->IsDifferentForm(source));
  // A form of another type counts as different, without its fields being read as a shout's.
  EXPECT_TRUE(copy->IsDifferentForm(m_firstWord));
}

TEST(WordOfPower, RecordsLoadInitialisedAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string cases[] = {
        b.Text("EDID", "WordFus") + b.Text("FULL", "Fus") + b.Text("TNAM", "Force"),
        b.Text("EDID", "WordBare"),
    };
    for (const std::string& chunks : cases) {
      QRNWordOfPower word;
      ASSERT_TRUE(world_record_test::LoadOneRecord("WOOP", chunks, word, big));
      // No InitItem call is made here: reading the record is enough to mark a word as initialised.
      EXPECT_TRUE(word.IsInitialized());
      EXPECT_EQ(world_record_test::SavedSubRecords(word, big), chunks);
      // A record read again replaces the translation.
      ASSERT_TRUE(world_record_test::LoadOneRecord("WOOP", b.Text("EDID", "WordBare"), word, big));
      EXPECT_STREQ(word.GetTranslation().GetText(), "");
      word.SetEditorID("");
    }
  }
  FixtureBuilder b(false);
  QRNWordOfPower other;
  // As with the shout, a record of the other type is refused.
  EXPECT_FALSE(world_record_test::LoadOneRecord("SHOU", b.Text("EDID", "Shout"), other));
}

TEST(WordOfPower, CopiesTakeTheTranslationAndDifferByIt) {
  QRNWordOfPower source;
  source.SetTranslation("Force");
  QRNWordOfPower copy;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // The copy starts with an empty translation, so the difference found before and gone after this
  // call can come from the translation alone.
  copy.CopyForm(&source);
  EXPECT_STREQ(copy.GetTranslation().GetText(), "Force");
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  QRNShout shout;
  EXPECT_TRUE(copy.IsDifferentForm(&shout));
}
