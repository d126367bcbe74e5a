/*
 * Checks the component that holds an armour's male and female models and icons, using a small form
 * that mixes it in. The main path sets paths and a texture swap, saves them as sub-records, loads
 * those into a second armour, initialises it and expects the same bytes on saving again. The other
 * tests cover the fallback from female to male, the derived female path and copying. After each
 * test the save byte order and record buffer are reset, as they are not part of the fixture.
 */
#include "QRNShared/FormComponents/QRNBipedModelForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TestArmour : public QRNPlaceholderForm, public QRNBipedModelForm {
 public:
  explicit TestArmour(uint8_t type = kFormTypeARMO) : QRNPlaceholderForm(type) {}
  QRNBipedModelForm& Models() { return *this; }
};

// The reference to a five-character array accepts only four-letter codes with their terminator;
// other lengths do not compile.
std::string Text(const char (&code)[5], const std::string& text) {
  return Bytes().Chunk(code, text + std::string(1, '\0')).Get();
}

class BipedModelComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_set = std::make_unique<QRNPlaceholderForm>(kFormTypeTXST);
    m_set->SetFormID(0x801, false);
  }
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  std::unique_ptr<QRNPlaceholderForm> m_set;
};

TEST_F(BipedModelComponentTest, SavesMembersInOrderAndLoadsThemBack) {
  TestArmour armour;
  armour.GetFemaleModel().SetModelPath("Armor\\F\\Cuirass.nif");
  armour.GetMaleModel().SetModelPath("Armor\\M\\Cuirass.nif");
  armour.GetMaleModel().AddSwap("Body", 0, m_set.get());
  armour.GetFemaleIcon().SetPath("Armor\\F\\Cuirass.dds");
  armour.GetMaleIcon().SetPath("Armor\\M\\Cuirass.dds");
  armour.GetMaleMessageIcon().GetIcon().SetPath("Armor\\Msg.dds");
  armour.GetConstraintTemplateModel().SetModelPath("Armor\\Constraint.nif");
  const std::string saved = SaveSubRecords([&] { armour.Save(); });
  std::vector<std::string> codes;
  // Each sub-record has a 6-byte header: four letters of code and a length with the low byte
  // first. The casts to uint8_t keep bytes from 0x80 up from turning negative and spoiling the
  // step.
  for (size_t at = 0; at + 6 <= saved.size();) {
    codes.push_back(saved.substr(at, 4));
    at += 6 + uint8_t(saved[at + 4]) + (uint8_t(saved[at + 5]) << 8);
  }
  // The female model was set first, yet the male one leads: the order is fixed by the save, not by
  // the calls above.
  EXPECT_EQ(codes, (std::vector<std::string>{"MOD2", "MO2T", "MO2S", "ICON", "MICO", "MOD4", "MO4T", "ICO2", "BMCT"}));
  // The path has 19 characters and a terminator, hence 20 bytes after the 6 of the header.
  EXPECT_EQ(saved.substr(0, 6 + 20), Text("MOD2", "Armor\\M\\Cuirass.nif"));
  EXPECT_NE(saved.find(Bytes().Chunk("MO2S", Bytes().U32(1).U32(4).Raw("Body").U32(0x801).U32(0).Get()).Get()),
            std::string::npos);

  TestArmour loaded;
  loaded.SetFormID(0x950, false);
  LoadSubRecords(m_folder, saved, 40, [&](QRNFile& file) { EXPECT_TRUE(loaded.Models().LoadChunk(&file)); });
  loaded.Models().InitItem(&loaded);
  // Both armours name the texture set by now, yet it has one user.
  EXPECT_EQ(m_set->GetUserCount(), 1u);
  // False means no difference was found.
  EXPECT_FALSE(loaded.Models().CompareComponent(&armour.Models()));
  EXPECT_EQ(SaveSubRecords([&] { loaded.Save(); }), saved);
}

TEST_F(BipedModelComponentTest, FemaleFallsBackToMale) {
  TestArmour armour;
  armour.GetMaleModel().SetModelPath("Armor\\M\\Boots.nif");
  armour.GetMaleIcon().SetPath("Armor\\M\\Boots.dds");
  // Comparing addresses shows that the male model itself is returned, not a copy. Index 1 asks for
  // female, 0 for male.
  EXPECT_EQ(&armour.GetWorldModel(1), &armour.GetMaleModel());
  EXPECT_STREQ(armour.GetIconPath(1), "Armor\\M\\Boots.dds");
  armour.GetFemaleModel().SetModelPath("Armor\\F\\Boots.nif");
  armour.GetFemaleIcon().SetPath("Armor\\F\\Boots.dds");
  EXPECT_EQ(&armour.GetWorldModel(1), &armour.GetFemaleModel());
  EXPECT_EQ(&armour.GetWorldModel(0), &armour.GetMaleModel());
  EXPECT_STREQ(armour.GetIconPath(1), "Armor\\F\\Boots.dds");
  EXPECT_EQ(QRNBipedModelForm::GetOfArmour(&armour), &armour.Models());
  // This form has the component too, but its type is not armour, so the lookup gives null.
  TestArmour addon(kFormTypeARMA);
  EXPECT_EQ(QRNBipedModelForm::GetOfArmour(&addon), nullptr);
}

// The folder must be exactly M with a separator on both sides. Male does not match, and a leading
// M has no separator before it; both give an empty string, as do empty and null paths.
TEST_F(BipedModelComponentTest, DerivesFemalePathOnlyFromAnMFolder) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"Armor\\Iron\\M\\Cuirass.nif", "Armor\\Iron\\F\\Cuirass.nif"},
      {"Armor\\Iron\\Male\\Cuirass.nif", ""},
      {"M\\Cuirass.nif", ""},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(QRNBipedModelForm::DeriveFemalePath(path), expected) << path;
  }
  EXPECT_EQ(QRNBipedModelForm::DeriveFemalePath(nullptr), "");
}

TEST_F(BipedModelComponentTest, CopyTakesEveryMemberAndTheUsers) {
  TestArmour source;
  TestArmour target;
  source.GetMaleModel().SetModelPath("Armor\\M\\Helm.nif");
  source.GetMaleModel().AddSwap("Helm", 2, m_set.get());
  source.GetFemaleMessageIcon().GetIcon().SetPath("Armor\\Msg.dds");
  EXPECT_TRUE(target.Models().CompareComponent(&source.Models()));
  target.Models().CopyComponent(&source.Models());
  EXPECT_FALSE(target.Models().CompareComponent(&source.Models()));
  EXPECT_EQ(m_set->GetUserCount(), 1u);
  // A change to one message icon is enough to make the two differ, and it touches the target
  // alone.
  target.GetFemaleMessageIcon().GetIcon().SetPath("Armor\\Other.dds");
  EXPECT_TRUE(target.Models().CompareComponent(&source.Models()));
  EXPECT_TRUE(target.Models().CompareComponent(nullptr));
}

}  // namespace
