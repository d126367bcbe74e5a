/*
 * Checks how a form's model component stores its path, texture ids, add-on indices and flag byte,
 * and how it compares, copies and exports them. Tables of cases hold the expected bytes or lists,
 * and helper functions build the word data in either byte order. Save tests fill a ModelForm and
 * compare its output; load tests feed sub-records to LoadChunk one at a time and inspect the
 * lists. The remaining tests cover list updates, far model names, asset paths and the export
 * column.
 */
#include "QRNShared/FormComponents/QRNModel.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A form built of a model component.
class ModelForm : public QRNPlaceholderForm, public QRNModel {
 public:
  // The component is initialised explicitly after the form base is built. The using declarations
  // below make the listed members callable from the tests.
  ModelForm() : QRNPlaceholderForm(kFormTypeMISC) { QRNModel::InitComponent(); }
  using QRNModel::CollectAssetPaths;
  using QRNModel::CopyComponent;
  using QRNModel::GetModelPath;
};

// Emits the high byte of each word first, so 28 becomes 00 00 00 1C. It doesn't go through Bytes,
// which writes the order used by files that aren't swapped.
std::string BigEndianWords(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t value : words) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
  }
  return out;
}

// Counterpart of BigEndianWords for files that aren't swapped.
std::string Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (uint32_t value : words) bytes.U32(value);
  return bytes.Get();
}

// Fills both lists through UpdateModelChildData, the same entry point the child data test checks.
// The result saying whether anything changed is dropped here.
void SetLists(QRNModel& model, std::vector<QXResource::ID> textures, std::vector<uint32_t> addons) {
  QXTArray<QXResource::ID> t;
  QXTArray<uint32_t> a;
  for (const auto& id : textures) t.Add(id);
  for (uint32_t index : addons) a.Add(index);
  model.UpdateModelChildData(t, a);
}

class ModelComponentTest : public ::testing::Test {
 protected:
  // Swapped rows and saves touch state shared by all tests, so it is put back after each one.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

// One save to check. A chunk code of 0 means that chunk is left out, so path and texture data can
// be tested apart.
struct SaveCase {
  const char* m_name;
  const char* m_path;
  std::vector<QXResource::ID> m_textures;
  std::vector<uint32_t> m_addons;
  uint32_t m_pathCode;
  uint32_t m_textureCode;
  bool m_swapped;
  std::string m_expected;
};

TEST_F(ModelComponentTest, SavesPathAndTextureDataByteExact) {
  const std::string path = std::string("Weapons\\Sword.nif") + '\0';
  // Texture data starts with the number of count words, 2, then the texture count and the add-on
  // count, then three words per texture and one per add-on. So 2, 1, 2, 1, 2, 3, 7, 9 is one
  // texture (1, 2, 3) and add-ons 7 and 9. An empty path suppresses both chunks even when the
  // lists are filled. In the swapped row the seven words take 28 bytes, which gives the size bytes
  // 00 1C.
  const std::vector<SaveCase> cases = {
      {"empty path writes nothing", "", {{1, 2, 3}}, {7}, MakeChunkID("MODL"), MakeChunkID("MODT"), false, ""},
      {"empty lists give 2, 0, 0", "Weapons\\Sword.nif", {}, {}, MakeChunkID("MODL"), MakeChunkID("MODT"), false,
       Bytes().Chunk("MODL", path).Chunk("MODT", Words({2, 0, 0})).Get()},
      {"entries follow the counts", "Weapons\\Sword.nif", {{1, 2, 3}}, {7, 9}, MakeChunkID("MODL"),
       MakeChunkID("MODT"), false,
       Bytes().Chunk("MODL", path).Chunk("MODT", Words({2, 1, 2, 1, 2, 3, 7, 9})).Get()},
      {"no path code writes the texture data only", "Weapons\\Sword.nif", {{1, 2, 3}}, {}, 0, MakeChunkID("MO2T"),
       false, Bytes().Chunk("MO2T", Words({2, 1, 0, 1, 2, 3})).Get()},
      {"no texture code writes the path only", "Weapons\\Sword.nif", {{1, 2, 3}}, {}, MakeChunkID("BMCT"), 0, false,
       Bytes().Chunk("BMCT", path).Get()},
      {"byte-swapped save reverses every word", "Weapons\\Sword.nif", {{1, 2, 3}}, {7}, 0, MakeChunkID("MODT"), true,
       BigEndianWords({MakeChunkID("MODT")}) + std::string("\x00\x1C", 2) +
           BigEndianWords({2, 1, 1, 1, 2, 3, 7})},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    ModelForm form;
    form.SetModelPath(c.m_path);
    SetLists(form, c.m_textures, c.m_addons);
    const std::string bytes = SaveSubRecords([&] { form.SaveModelChunks(c.m_pathCode, c.m_textureCode); }, c.m_swapped);
    EXPECT_EQ(bytes, c.m_expected);
  }
}

TEST_F(ModelComponentTest, FlagByteIsWrittenOnlyWhenSet) {
  ModelForm form;
  // A fresh form has flags 0, and then no chunk is written at all, not one holding a zero byte.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveFlagChunk(MakeChunkID("MODD")); }), "");
  form.SetModelFlags(0x12);
  EXPECT_EQ(SaveSubRecords([&] { form.SaveFlagChunk(MakeChunkID("MODD")); }),
            Bytes().Chunk("MODD", std::string("\x12", 1)).Get());
}

// One texture data chunk to read, with the form version that selects its layout, the lists it
// should give and the number of reports expected. The swap flag defaults to false so that most
// rows can omit it.
struct LoadCase {
  const char* m_name;
  uint16_t m_version;
  std::string m_data;
  std::vector<QXResource::ID> m_textures;
  std::vector<uint32_t> m_addons;
  int m_assertions;
  bool m_swap = false;
};

TEST_F(ModelComponentTest, ReadsTextureDataOfEveryLayoutAndClipsBadCounts) {
  // From form version 40 the first word N says how many count words follow: N = 1 gives textures
  // only, and N = 3 has a third one (99 here) that is skipped. Versions 38 and 39 have no header,
  // just entries of three words, so four words give one entry and a report. Counts are cut to the
  // data present: five textures claimed with three words left yield one, and nine add-ons with one
  // word left yield one, each with a single report.
  const std::vector<LoadCase> cases = {
      {"version 2 layout", 40, Words({2, 1, 1, 5, 6, 7, 42}), {{5, 6, 7}}, {42}, 0},
      {"N = 1 has no add-on count", 40, Words({1, 1, 5, 6, 7}), {{5, 6, 7}}, {}, 0},
      {"N = 3 skips one more count word", 40, Words({3, 1, 1, 99, 5, 6, 7, 42}), {{5, 6, 7}}, {42}, 0},
      {"old layout of form version 39", 39, Words({1, 2, 3, 4, 5, 6}), {{1, 2, 3}, {4, 5, 6}}, {}, 0},
      {"old layout with a partial entry reads whole entries", 38, Words({1, 2, 3, 4}), {{1, 2, 3}}, {}, 1},
      {"below form version 38 nothing is read", 37, Words({2, 1, 0, 5, 6, 7}), {}, {}, 0},
      {"a texture count past the end is cut", 40, Words({2, 5, 0, 5, 6, 7}), {{5, 6, 7}}, {}, 1},
      {"an add-on count past the end is cut", 40, Words({2, 1, 9, 5, 6, 7, 42}), {{5, 6, 7}}, {42}, 1},
      {"a count-word number past the end reads nothing", 40, Words({0xFFFFFFFF, 1, 1}), {}, {}, 1},
      {"a sub-record shorter than a word reads nothing", 40, std::string("\x02\x00", 2), {}, {}, 1},
      {"byte-swapped file", 40, BigEndianWords({2, 1, 1, 5, 6, 7, 42}), {{5, 6, 7}}, {42}, 0, true},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.m_name);
    // The capture is shared by the rows, so old reports must go before this row's are counted. The
    // form is new each time because loading appends to its lists.
    m_reports.m_reports.clear();
    ModelForm form;
    std::string chunk;
    if (c.m_swap) {
      // The swapped header is assembled by hand: the code as a reversed word, then a two-byte size
      // with the high byte first.
      chunk = BigEndianWords({MakeChunkID("MODT")});
      chunk.push_back(char(c.m_data.size() >> 8));
      chunk.push_back(char(c.m_data.size() & 0xFF));
      chunk += c.m_data;
    } else {
      chunk = Bytes().Chunk("MODT", c.m_data).Get();
    }
    LoadSubRecords(m_folder, chunk, c.m_version, [&](QRNFile& file) { form.LoadChunk(&file); }, c.m_swap);
    // The sizes are asserted before the loops so that a short list ends the test instead of being
    // indexed past its end.
    ASSERT_EQ(form.GetTextureCount(), c.m_textures.size());
    for (size_t i = 0; i < c.m_textures.size(); ++i) EXPECT_EQ(form.GetTextureIDs()[i], c.m_textures[i]);
    ASSERT_EQ(form.GetAddonCount(), c.m_addons.size());
    for (size_t i = 0; i < c.m_addons.size(); ++i) EXPECT_EQ(form.GetAddonIndices()[i], c.m_addons[i]);
    EXPECT_EQ(m_reports.Count("Invalid model texture data in file", -1), c.m_assertions);
  }
}

TEST_F(ModelComponentTest, SecondTextureDataAppendsAndPathAndFlagsLoad) {
  ModelForm form;
  // Two MODT chunks in one record add up: textures (1, 1, 1) and (2, 2, 2) in reading order, and
  // the one add-on, 8, from the second. Saving merges them into a single chunk with counts 2 and
  // 1.
  const std::string chunks = Bytes()
                                 .Chunk("MODL", std::string("Clutter\\Cup.nif") + '\0')
                                 .Chunk("MODT", Words({2, 1, 0, 1, 1, 1}))
                                 .Chunk("MODT", Words({2, 1, 1, 2, 2, 2, 8}))
                                 .Chunk("MODD", std::string("\x05", 1))
                                 .Get();
  LoadSubRecords(m_folder, chunks, 40, [&](QRNFile& file) { form.LoadChunk(&file); });
  EXPECT_STREQ(form.GetModelPath(), "Clutter\\Cup.nif");
  ASSERT_EQ(form.GetTextureCount(), 2u);
  EXPECT_EQ(form.GetTextureIDs()[0], QXResource::ID(1, 1, 1));
  EXPECT_EQ(form.GetTextureIDs()[1], QXResource::ID(2, 2, 2));
  ASSERT_EQ(form.GetAddonCount(), 1u);
  EXPECT_EQ(form.GetModelFlags(), 5u);

  // What was read saves back unchanged.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveModelChunks(MakeChunkID("MODL"), MakeChunkID("MODT")); }),
            Bytes()
                .Chunk("MODL", std::string("Clutter\\Cup.nif") + '\0')
                .Chunk("MODT", Words({2, 2, 1, 1, 1, 1, 2, 2, 2, 8}))
                .Get());
}

TEST_F(ModelComponentTest, UnterminatedPathIsReadWithinTheSubRecord) {
  ModelForm form;
  // The path has no terminator and another sub-record follows it directly, so a read that went
  // past the chunk's eight bytes would show up as extra characters in the path.
  LoadSubRecords(m_folder, Bytes().Chunk("MODL", "Rock.nif").Chunk("MODD", std::string("\x01", 1)).Get(), 40,
                 [&](QRNFile& file) { form.LoadChunk(&file); });
  EXPECT_STREQ(form.GetModelPath(), "Rock.nif");
}

TEST_F(ModelComponentTest, CopyTakesThePathOnly) {
  ModelForm source;
  source.SetModelPath("Armor\\Helmet.nif");
  SetLists(source, {{1, 2, 3}}, {4});
  source.SetModelFlags(2);
  ModelForm copy;
  // The cast picks the model base of the form, which is the part being copied. Texture ids,
  // add-ons and flags stay at their empty defaults in the copy.
  copy.CopyComponent(static_cast<QRNModel*>(&source));
  EXPECT_STREQ(copy.GetModelPath(), "Armor\\Helmet.nif");
  EXPECT_EQ(copy.GetTextureCount(), 0u);
  EXPECT_EQ(copy.GetAddonCount(), 0u);
  EXPECT_EQ(copy.GetModelFlags(), 0u);
}

TEST_F(ModelComponentTest, CompareIgnoresCaseAndTreatsEmptyAndNullAlike) {
  struct Case {
    const char* m_a;
    const char* m_b;
    bool m_different;
  };
  const Case cases[] = {{"A\\B.nif", "a\\b.NIF", false}, {"", nullptr, false}, {nullptr, nullptr, false},
                        {"", "x.nif", true},             {"a.nif", "b.nif", true}};
  // CompareComponent answers true for different, so a false row means equal. Case doesn't count,
  // and an unset path equals an empty one.
  for (const Case& c : cases) {
    QRNModel a;
    QRNModel b;
    a.SetModelPath(c.m_a);
    b.SetModelPath(c.m_b);
    // Null paths are replaced in the failure message because a null character pointer can't be
    // streamed.
    EXPECT_EQ(a.CompareComponent(&b), c.m_different) << (c.m_a ? c.m_a : "(null)") << " / " << (c.m_b ? c.m_b : "(null)");
  }
  QRNModel a;
  // A missing partner counts as different even though this model has no path.
  EXPECT_TRUE(a.CompareComponent(nullptr));
}

TEST_F(ModelComponentTest, ChildDataInAnotherOrderChangesNothing) {
  ModelForm form;
  SetLists(form, {{1, 1, 1}, {2, 2, 2}}, {3, 4});
  QXTArray<QXResource::ID> textures;
  textures.Add(QXResource::ID(2, 2, 2));
  textures.Add(QXResource::ID(1, 1, 1));
  QXTArray<uint32_t> addons;
  addons.Add(4);
  addons.Add(3);
  // The same entries in another order count as no change, so the update returns false; a third
  // texture makes it return true and extends the list.
  EXPECT_FALSE(form.UpdateModelChildData(textures, addons));
  textures.Add(QXResource::ID(9, 9, 9));
  EXPECT_TRUE(form.UpdateModelChildData(textures, addons));
  EXPECT_EQ(form.GetTextureCount(), 3u);
  EXPECT_EQ(form.GetTextureIDs()[2], QXResource::ID(9, 9, 9));
}

TEST_F(ModelComponentTest, FarModelPathReplacesFromTheLastDot) {
  // The last dot is looked for in the whole path, folder names included, and everything from it on
  // is replaced by _far.NIF. Without a dot the path comes back unchanged. In the third row the dot
  // sits in the folder name, so Land.scape\Rock01 becomes Land_far.NIF.
  const std::pair<const char*, const char*> cases[] = {
      {"Landscape\\Rock01.nif", "Landscape\\Rock01_far.NIF"},
      {"Landscape\\Rock01", "Landscape\\Rock01"},
      {"Land.scape\\Rock01", "Land_far.NIF"},
      {"Land.scape\\Rock01.nif", "Land.scape\\Rock01_far.NIF"},
  };
  for (const auto& [path, expected] : cases) {
    QRNModel model;
    model.SetModelPath(path);
    // The caller supplies the buffer, sized by the limit the model class declares.
    char buffer[QRNModel::kFarPathLimit];
    model.GetFarModelPath(buffer);
    EXPECT_STREQ(buffer, expected);
  }
}

TEST_F(ModelComponentTest, AssetPathsAndExportColumn) {
  ModelForm form;
  QXTArray<QXFixedString> paths;
  // An empty path adds nothing. The two calls further down add the path once, since one already in
  // the list isn't added again, and it gains the Meshes folder in front.
  form.CollectAssetPaths(paths);
  EXPECT_EQ(paths.GetSize(), 0u);
  form.SetModelPath("Clutter\\Cup.nif");
  form.CollectAssetPaths(paths);
  form.CollectAssetPaths(paths);
  ASSERT_EQ(paths.GetSize(), 1u);
  EXPECT_STREQ(paths[0].c_str(), "Meshes\\Clutter\\Cup.nif");

  QXString line;
  // The first call asks for the column title, so it needs no model. A null model without the title
  // still writes its tab, which keeps later columns aligned and explains the two tabs at the end.
  QRNModel::WriteExportColumn(line, nullptr, true);
  QRNModel::WriteExportColumn(line, &form, false);
  QRNModel::WriteExportColumn(line, nullptr, false);
  EXPECT_STREQ(line.c_str(), "Model\tClutter\\Cup.nif\t\t");
  EXPECT_STREQ(GetFormModelPath(&form), "Clutter\\Cup.nif");
  // The answer is a number, not a plain yes: 15 equals the length of Clutter\Cup.nif.
  EXPECT_EQ(FormHasModelPath(&form), 15u);
  EXPECT_STREQ(GetFormModelPath(nullptr), "");
}

}  // namespace
