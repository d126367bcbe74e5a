/*
 * Checks how the biped object component saves, loads, copies and compares its slot mask, flags and
 * armour type, and how a form is resolved to that component. Records are built byte by byte and
 * passed through the save and load helpers in both byte orders. The fixture's teardown puts back
 * the swapped-save switch and frees the record buffer, since both outlast a single test.
 */
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestArmor : public QRNPlaceholderForm, public VLTBipedObjectForm {
 public:
  explicit TestArmor(uint8_t type = kFormTypeARMO) : QRNPlaceholderForm(type) {}
  VLTBipedObjectForm& Biped() { return *this; }
};

class BipedObjectComponentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
};

TEST_F(BipedObjectComponentTest, SavesBodtByteExactInBothOrders) {
  TestArmor armor;
  // A new component starts at type 2, and the skipped short record below relies on finding it
  // unchanged.
  EXPECT_EQ(armor.GetArmorType(), 2u);
  armor.SetSlotMask(0x80000004u);
  armor.SetBipedFlags(0x11);
  armor.SetArmorType(1);
  const std::string data = Bytes().U32(0x80000004u).U8(0x11).U8(0).U16(0).U32(1).Get();
  EXPECT_EQ(SaveSubRecords([&] { armor.SaveChunk(); }), Bytes().Chunk("BODT", data).Get());
  // Swapping reverses the tag and puts the high byte first: size 12 becomes 00 0C. The length 18
  // is 4 for the tag, 2 for the size and 12 of data, and is passed because the literal holds zero
  // bytes.
  EXPECT_EQ(SaveSubRecords([&] { armor.SaveChunk(); }, true),
            std::string("TDOB\x00\x0C\x80\x00\x00\x04\x11\x00\x00\x00\x00\x00\x00\x01", 18));
}

TEST_F(BipedObjectComponentTest, LoadsTableOfBodtCases) {
  struct Case {
    const char* m_name;
    std::string m_data;
    uint32_t m_mask;
    uint8_t m_flags;
    uint32_t m_armorType;
    int m_warnings;
  };
  const std::vector<Case> cases = {
      {"full record", Bytes().U32(0x3).U8(0x10).U8(0).U16(0).U32(0).Get(), 0x3, 0x10, 0, 0},
      {"a short record is skipped", Bytes().U32(0x3).U8(0x10).Get(), 0, 0, 2, 1},
      {"a long record uses its first 12 bytes", Bytes().U32(0x8).U8(1).U8(0).U16(0).U32(1).U32(99).Get(), 0x8, 1, 1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    m_reports.m_reports.clear();
    TestArmor armor;
    LoadSubRecords(m_folder, Bytes().Chunk("BODT", c.m_data).Get(), 40,
                   [&](QRNFile& file) { armor.Biped().LoadChunk(&file); });
    EXPECT_EQ(armor.GetSlotMask(), c.m_mask);
    EXPECT_EQ(armor.GetBipedFlags(), c.m_flags);
    EXPECT_EQ(armor.GetArmorType(), c.m_armorType);
    EXPECT_EQ(int(m_reports.m_reports.size()), c.m_warnings);
  }
  TestArmor swapped;
  LoadSubRecords(
      m_folder, std::string("TDOB\x00\x0C\x80\x00\x00\x04\x11\x00\x00\x00\x00\x00\x00\x01", 18), 40,
      [&](QRNFile& file) { swapped.Biped().LoadChunk(&file); }, true);
  EXPECT_EQ(swapped.GetSlotMask(), 0x80000004u);
  EXPECT_EQ(swapped.GetBipedFlags(), 0x11);
  EXPECT_EQ(swapped.GetArmorType(), 1u);
}

TEST_F(BipedObjectComponentTest, SlotsCopyCompareAndTypeLookup) {
  TestArmor armor;
  armor.SetSlotMask(0x80000001u);
  EXPECT_TRUE(armor.IsSlotSet(0));
  EXPECT_TRUE(armor.IsSlotSet(31));
  EXPECT_FALSE(armor.IsSlotSet(1));
  // Slot 32 lies past the 32-bit mask and reads as not set.
  EXPECT_FALSE(armor.IsSlotSet(32));
  TestArmor other(kFormTypeARMA);
  // True means the two differ: here mask 0 against 0x80000001.
  EXPECT_TRUE(other.Biped().CompareComponent(&armor.Biped()));
  other.Biped().CopyComponent(&armor.Biped());
  EXPECT_FALSE(other.Biped().CompareComponent(&armor.Biped()));
  other.SetArmorType(0);
  EXPECT_TRUE(other.Biped().CompareComponent(&armor.Biped()));
  other.Biped().InitComponent();
  EXPECT_EQ(other.GetSlotMask(), 0u);
  // InitComponent clears the mask but does not bring back the type 2 of a new object.
  EXPECT_EQ(other.GetArmorType(), 0u);
  EXPECT_EQ(GetFormAsBipedObjectForm(&armor), &armor.Biped());
  EXPECT_EQ(GetFormAsBipedObjectForm(&other), &other.Biped());
  // The class has the component, but the lookup goes by form type, and RACE gives null.
  TestArmor race(kFormTypeRACE);
  EXPECT_EQ(GetFormAsBipedObjectForm(&race), nullptr);
  EXPECT_EQ(GetFormAsBipedObjectForm(nullptr), nullptr);
  EXPECT_FALSE(armor.Biped().ValidateComponentDialog(nullptr));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_BIPED_OBJECT_LIST for VLTBipedObjectForm form component.",
                            int(WarningCategory::Editor)),
            1);
}

}  // namespace
