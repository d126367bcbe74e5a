/*
 * Checks the texture swap component without a dialog: parsing and writing its binary data,
 * resolving form IDs, editing the swap list, and copying and comparing components. A swap passes
 * through two stages that share one field: reading stores the bare form ID in the texture set
 * pointer, and InitSwaps later replaces it with the form or drops the swap. Tests that stop after
 * reading must therefore compare raw values, while the others go through the form. The expected
 * bytes are assembled by hand, so a change of layout shows up as a difference. The last test
 * covers the depth-first geometry numbering that swap indexes refer to.
 */
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

class SwapForm : public QRNPlaceholderForm, public QRNModelTextureSwap {
 public:
  SwapForm() : QRNPlaceholderForm(kFormTypeSTAT) {}
  QRNModelTextureSwap& Swaps() { return *this; }
};


// One swap entry in the native (little-endian) layout.
std::string Entry(const std::string& name, uint32_t id, int32_t index, bool withIndex = true) {
  Bytes bytes;
  // The name is preceded by its length and has no terminator. Entry("Hilt", 0x802, 3) takes 4 + 4
  // + 4 + 4 = 16 bytes.
  bytes.U32(uint32_t(name.size())).Raw(name).U32(id);
  // Left out to build the shorter entry of old form versions.
  if (withIndex) bytes.U32(uint32_t(index));
  return bytes.Get();
}

using SwapTuple = std::tuple<std::string, uintptr_t, int32_t>;

class ModelTextureSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two real texture sets under 0x801 and 0x802. The form 0x810 below exists too but has another
    // type, which lets a test tell a wrong type from an unknown ID.
    for (uint32_t id : {0x801u, 0x802u}) {
      m_sets.push_back(std::make_unique<QRNPlaceholderForm>(kFormTypeTXST));
      m_sets.back()->SetFormID(id, false);
    }
    m_notSet.SetFormID(0x810, false);
  }
  // Byte swapping is a global switch, so a test that turned it on must not pass it on to the next
  // one.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  QRNForm* Set(uint32_t index) { return m_sets[index].get(); }
  // {name, texture set (raw ID or form ID), index}.
  static std::vector<SwapTuple> Swaps(QRNModelTextureSwap& component, bool raw) {
    std::vector<SwapTuple> out;
    for (uint32_t i = 0; i < component.GetSwapCount(); ++i) {
      const TEX_SWAP* swap = component.GetSwap(i);
      // With raw set, the pointer is only converted to a number. Before InitSwaps it holds a form
      // ID, and following it as an address would crash.
      const uintptr_t set = raw ? uintptr_t(swap->m_textureSet) : swap->m_textureSet->GetFormID();
      out.emplace_back(swap->m_geometryName.GetLength() ? swap->m_geometryName.c_str() : "", set,
                       swap->m_geometryIndex);
    }
    return out;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  // Declared before the forms, so the forms are destroyed first and the handler outlives them.
  DataHandlerScope m_handler{0x900};
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_sets;
  QRNPlaceholderForm m_notSet{kFormTypeMISC};
};

TEST_F(ModelTextureSwapTest, ReadsTableOfSwapDataCases) {
  struct Case {
    const char* m_name;
    std::string m_data;
    uint16_t m_formVersion;
    bool m_result;
    std::vector<SwapTuple> m_expected;
  };
  // Each case pairs the result with the swaps that remain, because a failed read still keeps the
  // entries completed before the error. In the truncated case the second entry is cut to 10 of its
  // 16 bytes: length and name fit, but only two bytes of the ID are left. A missing index becomes
  // -1, and 259 and 260 bytes mark both sides of the name limit.
  const std::vector<Case> cases = {
      {"two entries", Bytes().U32(2).Get() + Entry("Blade", 0x801, 0) + Entry("Hilt", 0x802, 3), 40, true,
       {{"Blade", 0x801, 0}, {"Hilt", 0x802, 3}}},
      {"old form versions have no index", Bytes().U32(1).Get() + Entry("Blade", 0x801, 0, false), 14, true,
       {{"Blade", 0x801, -1}}},
      {"four bytes or less read nothing", Bytes().U32(2).Get(), 40, true, {}},
      {"count 0", Bytes().U32(0).U32(0).Get(), 40, true, {}},
      {"empty names and null IDs are skipped",
       Bytes().U32(3).Get() + Entry("", 0x801, 1) + Entry("Pommel", 0, 2) + Entry("Hilt", 0x802, 3), 40, true,
       {{"Hilt", 0x802, 3}}},
      {"a second swap of an index replaces the texture set",
       Bytes().U32(2).Get() + Entry("Blade", 0x801, 4) + Entry("Other", 0x802, 4), 40, true, {{"Blade", 0x802, 4}}},
      {"data ending inside an entry keeps the earlier ones",
       Bytes().U32(2).Get() + Entry("Blade", 0x801, 0) + Entry("Hilt", 0x802, 3).substr(0, 10), 40, false,
       {{"Blade", 0x801, 0}}},
      {"a count larger than the data", Bytes().U32(1000).Get() + Entry("Blade", 0x801, 0), 40, false,
       {{"Blade", 0x801, 0}}},
      {"a name longer than 259 bytes is refused",
       Bytes().U32(1).Get() + Entry(std::string(260, 'x'), 0x801, 0), 40, false, {}},
      {"a name of 259 bytes is read", Bytes().U32(1).Get() + Entry(std::string(259, 'x'), 0x801, 0), 40, true,
       {{std::string(259, 'x'), 0x801, 0}}},
      {"a name length past the end", Bytes().U32(1).U32(0xFFFFFFF0u).U32(0x801).Get(), 40, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    SwapForm form;
    const bool result = form.ReadSwapData(reinterpret_cast<const uint8_t*>(c.m_data.data()),
                                          uint32_t(c.m_data.size()), c.m_formVersion);
    EXPECT_EQ(result, c.m_result);
    EXPECT_EQ(Swaps(form, true), c.m_expected);
  }
}

TEST_F(ModelTextureSwapTest, SavesSwapDataByteExact) {
  SwapForm form;
  form.SetModelPath("Weapons\\Sword.nif");
  // Without swaps no sub-record is written at all, even though a model path is set.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveSwapData(MakeChunkID("MODS")); }), "");
  form.AddSwap("Blade", 0, Set(0));
  form.AddSwap("Hilt", 3, Set(1));
  const std::string data = Bytes().U32(2).Get() + Entry("Blade", 0x801, 0) + Entry("Hilt", 0x802, 3);
  EXPECT_EQ(SaveSubRecords([&] { form.SaveSwapData(MakeChunkID("MO2S")); }), Bytes().Chunk("MO2S", data).Get());
  // A byte-swapped save reverses only the count (and the sub-record header).
  const std::string swapped = SaveSubRecords([&] { form.SaveSwapData(MakeChunkID("MODS")); }, true);
  // The header is the reversed tag and a 16-bit size with its high byte first. The data has 4 + 17
  // + 16 = 37 bytes, so the size fits the single low byte written here. Explicit lengths keep the
  // zero bytes, at which a plain literal would end.
  const std::string expected = std::string("SDOM", 4) + std::string("\x00", 1) + char(data.size()) +
                               std::string("\x00\x00\x00\x02", 4) + data.substr(4);
  EXPECT_EQ(swapped, expected);
}

TEST_F(ModelTextureSwapTest, LoadsAndInitsThroughTheFile) {
  SwapForm form;
  form.SetFormID(0x950, false);
  form.SetEditorID("SwapStatic");
  // Drops reports made during the preparation, so that the counts below concern the load and the
  // initialisation.
  m_reports.m_reports.clear();
  const std::string chunks =
      Bytes()
          .Chunk("MODS", Bytes().U32(3).Get() + Entry("Blade", 0x801, 0) + Entry("Gem", 0x810, 1) +
                             Entry("Hilt", 0x999, 2))
          .Get();
  LoadSubRecords(m_folder, chunks, 40, [&](QRNFile& file) { form.Swaps().LoadChunk(&file); });
  // Loading keeps all three entries, since IDs are not checked until InitSwaps.
  ASSERT_EQ(form.GetSwapCount(), 3u);
  form.InitSwaps(&form);
  // 0x810 is a form of the wrong type and 0x999 is no form; both swaps are removed with the same
  // report. The surviving set gains one user.
  EXPECT_EQ(Swaps(form, false), (std::vector<SwapTuple>{{"Blade", 0x801, 0}}));
  EXPECT_EQ(Set(0)->GetUserCount(), 1u);
  EXPECT_EQ(m_notSet.GetUserCount(), 0u);
  EXPECT_EQ(m_reports.Count("Failed to find texture set (00000810) in model texture swap init for form "
                            "'SwapStatic' (00000950).",
                            int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(m_reports.Count("Failed to find texture set (00000999)"), 1);
}

TEST_F(ModelTextureSwapTest, AddFindRemoveAndReferences) {
  SwapForm form;
  form.AddSwap(nullptr, 1, Set(0));
  form.AddSwap("Blade", 1, nullptr);
  EXPECT_EQ(form.GetSwapCount(), 0u);
  form.AddSwap("Blade", 1, Set(0));
  form.AddSwap("Hilt", 2, Set(1));
  form.AddSwap("Gem", 3, Set(0));
  EXPECT_EQ(form.FindSwap(-1), nullptr);
  EXPECT_EQ(form.FindSwap(2)->m_textureSet, Set(1));
  form.RemoveSwap(-1);
  form.RemoveSwap(1);
  // Order is not preserved on removal: the last swap fills the gap. Blade, Hilt, Gem without Blade
  // becomes Gem, Hilt. Index -1 finds and removes nothing.
  EXPECT_EQ(Swaps(form, false), (std::vector<SwapTuple>{{"Gem", 0x801, 3}, {"Hilt", 0x802, 2}}));
  form.Swaps().RemoveComponentReferences(&m_notSet);
  EXPECT_EQ(form.GetSwapCount(), 2u);
  form.Swaps().RemoveComponentReferences(Set(0));
  EXPECT_EQ(Swaps(form, false), (std::vector<SwapTuple>{{"Hilt", 0x802, 2}}));
}

TEST_F(ModelTextureSwapTest, CopyMovesUsersAndCompareLooksAtEverySwap) {
  SwapForm source;
  SwapForm target;
  source.SetModelPath("Weapons\\Sword.nif");
  target.SetModelPath("Weapons\\Sword.nif");
  source.AddSwap("Blade", 0, Set(1));
  target.AddSwap("Blade", 0, Set(0));
  // Registers the target as user of its current set, so the copy has a count to release. The
  // source never registers, hence the final count of 1 on Set(1) belongs to the target.
  target.AddUsers(&target);
  EXPECT_EQ(Set(0)->GetUserCount(), 1u);
  // True means the components differ, so the result turns false once the copy has made them equal.
  EXPECT_TRUE(target.Swaps().CompareComponent(&source.Swaps()));
  target.Swaps().CopyComponent(&source.Swaps());
  EXPECT_FALSE(target.Swaps().CompareComponent(&source.Swaps()));
  EXPECT_EQ(Set(0)->GetUserCount(), 0u);
  EXPECT_EQ(Set(1)->GetUserCount(), 1u);
  target.RemoveSwap(0);
  // Same index and same set as the source; the name alone makes the difference.
  target.AddSwap("Edge", 0, Set(1));
  EXPECT_TRUE(target.Swaps().CompareComponent(&source.Swaps()));
  EXPECT_EQ(target.GetAsTextureSwap(), &target.Swaps());
}

TEST_F(ModelTextureSwapTest, GeometryIndexCountsEveryGeometryDepthFirst) {
  NiPointer<NiNode> root(new NiNode);
  NiNode* branch = new NiNode;
  branch->SetName("Blade");  // a node of the name is not a geometry
  NiTriShape* unnamed = new NiTriShape;
  NiTriShape* blade = new NiTriShape;
  blade->SetName("Blade");
  NiTriShape* hilt = new NiTriShape;
  hilt->SetName("Hilt");
  NiTriShape* second = new NiTriShape;
  second->SetName("Hilt");
  root->AttachChild(branch);
  branch->AttachChild(unnamed);
  branch->AttachChild(blade);
  root->AttachChild(hilt);
  root->AttachChild(second);
  // Nodes are passed through but not counted: the unnamed shape is 0, Blade 1 and the two Hilts 2
  // and 3. A repeated name yields the first match, hence 2.
  EXPECT_EQ(FindGeometryIndexByName(root, "Blade"), 1);
  EXPECT_EQ(FindGeometryIndexByName(root, "Hilt"), 2);
  EXPECT_EQ(FindGeometryIndexByName(root, "Gem"), -1);
  EXPECT_EQ(FindGeometryIndexByName(nullptr, "Hilt"), -1);
  EXPECT_EQ(FindGeometryIndexByName(root, nullptr), -1);
}

}  // namespace
