// The load screen (LSCR): its record read in any order, resolved and written
// back in both byte orders, the model data made by its sub-records and lost
// with a static that is none, and the static's user link through copies and
// removals.

#include "QRNShared/QRNForms/Gameplay/QRNLoadScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The array parameter takes exactly four letters and the terminator, so a code of another length
// does not compile. Floats are passed as their bits.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// A condition item naming no form: GetLevel (80) run on the subject, against value.
std::string Condition(FixtureBuilder& b, float value) {
  // The item is 32 bytes long. Its first four are given raw and so are the same in both byte
  // orders, while the numbers after them follow the builder's.
  return b.Sub()
      .Chunk("CTDA", b.Sub()
                         .Raw(std::string{char(0x60), 0, 0, 0})
                         .U32(b.Bits(value))
                         .U16(80)
                         .U16(0)
                         .U32(0)
                         .U32(0)
                         .U32(0)
                         .U32(0)
                         .U32(0xFFFFFFFF)
                         .Get())
      .Get();
}

// The values are stored as signed 16-bit numbers but passed unsigned, so callers convert negative
// ones: uint16_t(-30) is written as 0xFFE2.
std::string Rotation(FixtureBuilder& b, uint16_t x, uint16_t y, uint16_t z) {
  return b.Sub().Chunk("RNAM", b.Sub().U16(x).U16(y).U16(z).Get()).Get();
}

std::string Limits(FixtureBuilder& b, uint16_t minimum, uint16_t maximum) {
  return b.Sub().Chunk("ONAM", b.Sub().U16(minimum).U16(maximum).Get()).Get();
}

std::string Translation(FixtureBuilder& b, float x, float y, float z) {
  return b.Sub().Chunk("XNAM", b.Sub().U32(b.Bits(x)).U32(b.Bits(y)).U32(b.Bits(z)).Get()).Get();
}

// A form without a user list counts as unused, so this can be asked about forms that nothing has
// linked to yet.
bool IsUsedBy(const QRNForm* used, QRNForm* user) {
  return used != nullptr && used->GetUsers() != nullptr && used->GetUsers()->Contains(user);
}

// A static and a word of power filed with the data handler, for load screens to name.
class LoadScreenTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStatic = 0x910;
  static constexpr uint32_t kOtherStatic = 0x911;
  static constexpr uint32_t kWord = 0x912;

  void SetUp() override {
    m_static = Add(kFormTypeSTAT, kStatic, "ScreenBarrel");
    m_otherStatic = Add(kFormTypeSTAT, kOtherStatic, "ScreenCrate");
    m_word = Add(kFormTypeWOOP, kWord, "ScreenWord");
  }

  // The ID and editor ID are set before AddForm, so the handler receives the form with both in
  // place.
  QRNForm* Add(uint8_t type, uint32_t formID, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(type);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }

  // A load screen of the given form ID, loaded from chunks, filed and initialised.
  QRNLoadScreen* LoadScreen(const std::string& chunks, bool big, uint32_t formID) {
    // The order matters: InitItem comes last because it turns the static's ID into a pointer, and
    // the statics were filed in SetUp. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    auto* screen = static_cast<QRNLoadScreen*>(m_handler->CreateFormByType(kFormTypeLSCR));
    EXPECT_TRUE(world_record_test::LoadOneRecord("LSCR", chunks, *screen, big, formID));
    screen->SetFormID(formID, false);
    m_handler->AddForm(screen);
    screen->InitItem();
    return screen;
  }

  // Members are built in this order and destroyed in reverse, so the temporary folder is there
  // before the data handler starts and until it has gone.
  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0x800};
  QRNForm* m_static = nullptr;
  QRNForm* m_otherStatic = nullptr;
  QRNForm* m_word = nullptr;
};

}  // namespace

TEST(LoadScreen, ANewLoadScreenIsInitialisedWithoutConditionsOrModel) {
  QRNLoadScreen screen;
  EXPECT_TRUE(screen.IsInitialized());
  EXPECT_TRUE(screen.GetConditions().IsEmpty());
  EXPECT_EQ(screen.GetModelData(), nullptr);
  EXPECT_EQ(screen.GetStaticModel(), nullptr);
  // MakeModelData creates the data with its defaults and without a static. That is why
  // GetStaticModel still answers null below although model data now exists.
  const LoadScreenModelData& made = screen.MakeModelData();
  EXPECT_EQ(made.m_initialScale, 1.0f);
  EXPECT_EQ(made.m_rotationOffsetMin, -180);
  EXPECT_EQ(made.m_rotationOffsetMax, 180);
  EXPECT_EQ(screen.GetStaticModel(), nullptr);
}

TEST_F(LoadScreenTest, RecordsInAnyOrderResolveAndSaveBackByteForByteInBothByteOrders) {
  ReportCapture capture;
  // The number runs on through both byte orders, since the screens of earlier cases stay filed
  // with the handler and each needs an ID of its own.
  uint32_t formID = 0xA00;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string head = b.Text("EDID", big ? "HintBig" : "Hint") + b.Text("DESC", "Barrels roll.");
    // These sub-records stand in the order in which a save writes them, so the case using them can
    // expect its own bytes back.
    const std::string model = U32Chunk(b, "NNAM", kStatic) + U32Chunk(b, "SNAM", b.Bits(1.5f)) +
                              Rotation(b, 0, 45, uint16_t(-30)) + Limits(b, uint16_t(-90), 90) +
                              Translation(b, 0.0f, 10.25f, -5.0f);
    const struct {
      const char* name;
      std::string chunks;
      std::string saved;
      bool modelData;
    } cases[] = {
        // Without model data only the text and the conditions are written.
        {"no model", head + Condition(b, 1.0f) + Condition(b, 2.0f), "", false},
        {"model and camera path", head + Condition(b, 1.0f) + model + b.Text("MOD2", "Cameras\\Pan.nif"), "", true},
        // Read in any order, written in the record's; a missing field keeps its default.
        {"any order", b.Text("EDID", big ? "MixedBig" : "Mixed") + Translation(b, 1.0f, 2.0f, 3.0f) +
                          U32Chunk(b, "NNAM", kStatic) + b.Text("DESC", "Late."),
         b.Text("EDID", big ? "MixedBig" : "Mixed") + b.Text("DESC", "Late.") + U32Chunk(b, "NNAM", kStatic) +
             U32Chunk(b, "SNAM", b.Bits(1.0f)) + Rotation(b, 0, 0, 0) + Limits(b, 0xFF4C, 0x00B4) +
             Translation(b, 1.0f, 2.0f, 3.0f),
         true},
        // Model data without a static shows nothing: it goes at initialisation.
        {"model without static", head + U32Chunk(b, "SNAM", b.Bits(2.0f)) + Rotation(b, 1, 2, 3), head, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QRNLoadScreen* screen = LoadScreen(c.chunks, big, formID++);
      // LoadScreen has already run InitItem, so this sees what is left after resolving. ASSERT
      // ends the test here, before the lines below would go through a null pointer.
      ASSERT_EQ(screen->GetModelData() != nullptr, c.modelData);
      if (c.modelData) {
        EXPECT_EQ(screen->GetModelData()->m_static, m_static);
        EXPECT_TRUE(IsUsedBy(m_static, screen));
        // GetStaticModel answers the model side of the static, and m_static is known only as a
        // QRNForm, so the cast is needed to compare the two.
        EXPECT_EQ(screen->GetStaticModel(), dynamic_cast<QRNModel*>(m_static));
      }
      // An empty saved text means that the bytes read are expected back unchanged. The last two
      // cases give their own, because the order changes or the model data is dropped.
      EXPECT_EQ(world_record_test::SavedSubRecords(*screen, big), c.saved.empty() ? c.chunks : c.saved);
      // Several cases use the same editor ID, so this screen gives its name up before the next one
      // is loaded.
      screen->SetEditorID("");
    }
  }
  // The streamed text is evaluated only when the check fails, and then there is a first report to
  // index.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;
  FixtureBuilder b(false);
  QRNLoadScreen other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("SHOU", b.Text("EDID", "Shout"), other));
}

TEST_F(LoadScreenTest, TheRotationLimitsAreSigned16BitValuesInBothByteOrders) {
  for (bool big : {false, true}) {
    FixtureBuilder b(big);
    QRNLoadScreen screen;
    // 0xFF4C is 65356, which as a signed 16-bit value is 65356 - 65536 = -180; read as unsigned,
    // the lower limit would lie above the upper one. The last rotation, 0x8000, is the smallest
    // value the type holds, -32768.
    ASSERT_TRUE(world_record_test::LoadOneRecord("LSCR", Limits(b, 0xFF4C, 0x00B4) + Rotation(b, 0xFFFF, 7, 0x8000),
                                                 screen, big));
    // Any of the model's sub-records makes the model data, here without NNAM. It is still there
    // because InitItem, which drops data without a static, has not been called.
    ASSERT_NE(screen.GetModelData(), nullptr);
    EXPECT_EQ(screen.GetModelData()->m_rotationOffsetMin, -180) << big;
    EXPECT_EQ(screen.GetModelData()->m_rotationOffsetMax, 180) << big;
    EXPECT_EQ(screen.GetModelData()->m_initialRotation[0], -1) << big;
    EXPECT_EQ(screen.GetModelData()->m_initialRotation[2], -32768) << big;
  }
}

TEST_F(LoadScreenTest, AStaticThatIsNoneLosesTheModelDataWithTheWarning) {
  ReportCapture capture;
  FixtureBuilder b(false);
  const std::string head = b.Text("EDID", "BadScreen") + b.Text("DESC", "Text");
  // The ID names a form that does exist, the word of power, but it is no static. A lookup by ID
  // alone would accept it, so the type must be checked as well.
  QRNLoadScreen* screen = LoadScreen(head + U32Chunk(b, "NNAM", kWord) + U32Chunk(b, "SNAM", b.Bits(2.0f)), false, 0xA01);
  EXPECT_EQ(capture.Count("Unable to find Static (00000912) for load screen 'BadScreen' (00000A01).",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(capture.m_reports.size(), 1u);
  EXPECT_EQ(screen->GetModelData(), nullptr);
  EXPECT_FALSE(IsUsedBy(m_word, screen));
  // The scale read from SNAM goes with the model data, so just the editor ID and the text are
  // written.
  EXPECT_EQ(world_record_test::SavedSubRecords(*screen), head);
}

TEST_F(LoadScreenTest, CopiesMoveTheStaticsUserLinkAndRemovingTheStaticClearsIt) {
  FixtureBuilder b(false);
  // Without editor IDs, which the comparison of forms counts.
  QRNLoadScreen* source =
      LoadScreen(Condition(b, 3.0f) + U32Chunk(b, "NNAM", kOtherStatic) + Translation(b, 4.0f, 5.0f, 6.0f), false, 0xA02);
  // The copy starts with a static of its own, so that CopyForm has an old user link to remove as
  // well as a new one to make.
  QRNLoadScreen* copy = LoadScreen(U32Chunk(b, "NNAM", kStatic), false, 0xA03);
  EXPECT_TRUE(copy->IsDifferentForm(source));
  copy->CopyForm(source);
  EXPECT_FALSE(copy->IsDifferentForm(source));
  EXPECT_EQ(copy->GetConditions().GetCount(), 1u);
  ASSERT_NE(copy->GetModelData(), nullptr);
  EXPECT_EQ(copy->GetModelData()->m_static, m_otherStatic);
  EXPECT_EQ(copy->GetModelData()->m_initialTranslation[2], 6.0f);
  EXPECT_FALSE(IsUsedBy(m_static, copy));
  EXPECT_TRUE(IsUsedBy(m_otherStatic, copy));
  // The change is made through the copy alone. If both screens shared one model data object, the
  // source would change too and the two would still compare equal.
  copy->GetModelData()->m_initialScale = 3.0f;
  EXPECT_TRUE(copy->IsDifferentForm(source));
  EXPECT_TRUE(copy->IsDifferentForm(m_word));

  // A copy of a load screen without model data deletes the copy's.
  QRNLoadScreen* bare = LoadScreen(b.Text("DESC", "Bare"), false, 0xA04);
  // The user link must go together with the deleted model data, or the static would keep naming a
  // screen that no longer uses it.
  copy->CopyForm(bare);
  EXPECT_EQ(copy->GetModelData(), nullptr);
  EXPECT_FALSE(IsUsedBy(m_otherStatic, copy));

  // Just the pointer is cleared and the model data object stays. A save still leaves out all of
  // its fields, the translation included, because there is no static, so the condition alone is
  // written.
  source->RemoveFormReferences(m_otherStatic);
  ASSERT_NE(source->GetModelData(), nullptr);
  EXPECT_EQ(source->GetModelData()->m_static, nullptr);
  EXPECT_EQ(world_record_test::SavedSubRecords(*source), Condition(b, 3.0f));
}
