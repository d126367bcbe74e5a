/*
 * Loads a spell list whose stored count claims far more entries than follow, and checks that the
 * count stays bounded and that the entries really present are resolved.
 */
#include "QRNShared/FormComponents/QRNSpellList.h"

#include "ComponentRecordCases.h"

#include <gtest/gtest.h>

using namespace record_cases;

namespace {

class CountedSpellForm : public QRNPlaceholderForm, public QRNSpellList {
 public:
  CountedSpellForm() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

TEST(SpellListDamagedCountTest, HugeLoadedCountReservesLittleAndKeepsEveryEntry) {
  TemporaryWorkingFolder folder;
  ReportCapture reports;
  DataHandlerScope handler;
  std::unique_ptr<QRNBoundObject> first = MakeForm(kFormTypeSPEL, 0x1100, "FireBolt");
  std::unique_ptr<QRNBoundObject> second = MakeForm(kFormTypeSPEL, 0x1101, "IceSpike");
  // SPCT announces 0xFFFFFFF0, that is 4294967280 spells, but just two SPLO entries follow.
  const std::string chunks = Bytes()
                                 .Chunk("SPCT", Bytes().U32(0xFFFFFFF0u).Get())
                                 .Chunk("SPLO", Bytes().U32(0x1100).Get())
                                 .Chunk("SPLO", Bytes().U32(0x1101).Get())
                                 .Get();
  CountedSpellForm form;
  Load(folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  // Until InitItem runs the count only has to stay bounded; the exact 2 is expected after it.
  EXPECT_LE(form.GetSpellCount(), 4096u);
  form.QRNSpellList::InitItem(&form);
  EXPECT_EQ(form.GetSpellCount(), 2u);
  EXPECT_TRUE(form.HasSpell(first.get()));
  EXPECT_TRUE(form.HasSpell(second.get()));
}

}  // namespace
