// The old script (SCPT): its record read in any order and written back byte
// for byte in both byte orders, the load and resolve warnings with their
// repairs, and the form's own operations.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Captured reports hold their category as an int, so the enum values are converted once here for
// the expected lists.
constexpr int kScripts = int(WarningCategory::Scripts);
constexpr int kMasterFile = int(WarningCategory::MasterFile);

// The 20 bytes of SCHR: four 32-bit numbers and four single bytes. The defaults equal what a new
// script saves, with only the compiled byte set, so a test names just the fields it changes.
struct Header {
  uint32_t reserved = 0;
  uint32_t refObjectCount = 0;
  uint32_t compiledSize = 0;
  uint32_t lastVariableIndex = 0;
  uint8_t flags[4] = {0, 0, 1, 0};  // quest, magic effect, compiled, reserved
};

// The numbers go through the builder and follow its byte order; the flags are added raw, since
// single bytes have no order to swap.
std::string Schr(FixtureBuilder &b, const Header &h) {
  return b.Sub()
      .Chunk("SCHR", b.Sub()
                         .U32(h.reserved)
                         .U32(h.refObjectCount)
                         .U32(h.compiledSize)
                         .U32(h.lastVariableIndex)
                         .Raw(std::string(reinterpret_cast<const char *>(h.flags), 4))
                         .Get())
      .Get();
}

// The array reference of length 5 accepts only a four-letter literal with its terminator, so a
// code of the wrong length doesn't compile.
std::string U32Chunk(FixtureBuilder &b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// SLSD (index, four reserved bytes, the value as one 8-byte number, the
// integer flag, seven reserved bytes) and its SCVR.
std::string Variable(FixtureBuilder &b, uint32_t index, double value, bool integer, const std::string &name,
                     const std::string &reserved = std::string(4, '\0')) {
  // Copying the bits avoids reading a double through a pointer of another type, which the language
  // leaves undefined.
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  const uint32_t high = uint32_t(bits >> 32), low = uint32_t(bits);
  Layout number = b.Sub();
  // The value is swapped as one 8-byte number, so the order of the halves matters too. -2.5 has
  // the bits 0xC004000000000000: big-endian gives C0 04 and six zero bytes, little-endian six zero
  // bytes and then 04 C0.
  if (b.IsBig()) {
    number.U32(high).U32(low);
  } else {
    number.U32(low).U32(high);
  }
  // 4 + 4 + 8 + 1 + 7 = 24 bytes. The explicit length keeps the zero bytes of the literal, and the
  // last one is 7 so that a save which clears the reserved bytes is noticed.
  const std::string slsd = b.Sub()
                               .U32(index)
                               .Raw(reserved)
                               .Raw(number.Get())
                               .Raw(std::string(1, char(integer)))
                               .Raw(std::string("\0\0\0\0\0\0\x7", 7))
                               .Get();
  // SCVR comes right after its SLSD because a name belongs to the variable read just before it.
  return b.Sub().Chunk("SLSD", slsd).Get() + b.Text("SCVR", name);
}

// A quest and a form with the player's ID for scripts to name, filed with the
// data handler.
class ScriptTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kQuest = 0x920;
  static constexpr uint32_t kTarget = 0x921;
  static constexpr uint32_t kPlayer = 0x14;

  // These forms must be filed before a script is loaded, because its QNAM and SCRO hold only form
  // IDs that are looked up later.
  void SetUp() override {
    m_quest = Add(kFormTypeQUST, kQuest, "ScriptOwnerQuest");
    m_target = Add(kFormTypeSTAT, kTarget, "ScriptTarget");
    m_player = Add(kFormTypeSTAT, kPlayer, "ScriptPlayerStandIn");
  }

  QRNForm *Add(uint8_t type, uint32_t formID, const char *editorID) {
    QRNForm *form = m_handler->CreateFormByType(type);
    // The ID is given before the form is filed, so that it can be found under it.
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }

  // A script of the given form ID loaded from chunks (record flags as given),
  // filed and initialised.
  QRNScript *Load(const std::string &chunks, bool big, uint32_t formID, uint32_t flags = 0) {
    // The script is made by the handler, as the other forms are, and then read from a real
    // one-record file, so loading takes the same path as a data file.
    auto *script = static_cast<QRNScript *>(m_handler->CreateFormByType(kFormTypeSCPT));
    TemporaryWorkingFolder folder;
    std::filesystem::create_directories(folder.GetPath() / "Data");
    folder.Write("Data/Scripts.qdp", RecordBytes("SCPT", flags, formID, chunks, big));
    QRNFile file("Scripts.qdp");
    EXPECT_TRUE(file.OpenForRead());
    // Has to come before the first read: the record's own header is stored in the chosen byte
    // order too.
    file.SetNeedsByteSwap(big);
    EXPECT_TRUE(file.ReadNextRecord());
    EXPECT_TRUE(script->Load(&file));
    while (script->GetFile(-1) == &file) script->AddFile(nullptr);
    // The loop above has taken this file off the script's list. The file object ends with this
    // function, and the script outlives it.
    file.CloseQRN();
    script->SetFormID(formID, false);
    // Filing comes before InitItem, the step that turns stored IDs into form pointers. Load and
    // resolve reports both fall within this function, so a test must start its capture before
    // calling it.
    m_handler->AddForm(script);
    script->InitItem();
    return script;
  }

  // Members are built in this order and destroyed in reverse, so the working folder is there for
  // as long as the data handler exists.
  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0x800};
  // Pointers to forms the handler made; the fixture never deletes them.
  QRNForm *m_quest = nullptr;
  QRNForm *m_target = nullptr;
  QRNForm *m_player = nullptr;
};

}  // namespace

TEST(Script, ANewScriptIsACompiledObjectScriptThatSavesItsHeaderOnly) {
  QRNScript script;
  EXPECT_EQ(script.GetFormType(), kFormTypeSCPT);
  EXPECT_EQ(script.GetKind(), QRNScript::Kind::kObject);
  EXPECT_EQ(script.GetHeader().m_isCompiled, 1);
  EXPECT_EQ(script.GetText(), nullptr);
  EXPECT_TRUE(script.GetRefObjects().empty());
  // With no editor ID, text, byte code or variables, the saved bytes must be the header chunk
  // alone, which shows that empty parts write no empty chunks.
  for (bool big : {false, true}) {
    FixtureBuilder b(big);
    EXPECT_EQ(world_record_test::SavedSubRecords(script, big), Schr(b, Header())) << big;
  }
  // The type over the two flag bytes, and its name in lists.
  const struct {
    QRNScript::Kind kind;
    uint8_t quest, effect;
    const char *name;
  } kinds[] = {{QRNScript::Kind::kQuest, 1, 0, "任务"},
               {QRNScript::Kind::kMagicEffect, 0, 1, "魔法效果"},
               {QRNScript::Kind::kObject, 0, 0, "Object"}};
  // One script goes through all three kinds, so each change must also clear the byte set by the
  // one before: after quest, the magic effect kind needs 0 and 1, not 1 and 1.
  for (const auto &k : kinds) {
    script.SetKind(k.kind);
    EXPECT_EQ(script.GetHeader().m_isQuestScript, k.quest);
    EXPECT_EQ(script.GetHeader().m_isMagicEffectScript, k.effect);
    EXPECT_STREQ(script.GetObjectTypeName(), k.name);
  }
  // The factory of type 19 lists scripts in category 66, group 9.
  IFormFactory *factory = IFormFactory::GetFormFactory(kFormTypeSCPT);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 66u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 9u);
  // The factory's form is not filed with a handler, so the test owns it and must free it.
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<QRNScript *>(made.get()), nullptr);
}

TEST_F(ScriptTest, RecordsResolveAndSaveBackByteForByteInBothByteOrders) {
  ReportCapture capture;
  // Counts on through both byte orders, so each of the eight scripts gets its own ID, 0xA00 to
  // 0xA07.
  uint32_t formID = 0xA00;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    Header full;
    // The counts must agree with the chunks below or the load would report them: two SCRO and one
    // SCRV make 3, and the byte code is 6 bytes long.
    full.refObjectCount = 3;
    full.compiledSize = 6;
    full.lastVariableIndex = 3;
    full.flags[0] = 1;
    full.flags[3] = 0x5A;  // the reserved byte is carried
    // The length is given because the byte code contains zeros that would end a plain string.
    const std::string byteCode("\x1D\x00\x00\x00\x11\x00", 6);
    // The values are chosen to show losses: reserved bytes that aren't zero, a negative fraction,
    // and 1e300, which is too large for a float and survives only if all 8 bytes are kept.
    const std::string variables = Variable(b, 1, 0.0, true, "counter", std::string("\x01\x02\x03\x04", 4)) +
                                  Variable(b, 2, -2.5, false, "ratio") + Variable(b, 3, 1e300, false, "target");
    // The chunks stand in the order the save uses, so the input itself is the expected output.
    const std::string fullRecord =
        b.Text("EDID", "FullScript") + Schr(b, full) +
        b.Sub().Chunk("SCDA", byteCode).Chunk("SCTX", "scn FullScript\r\nshort counter").Get() +
        U32Chunk(b, "QNAM", kQuest) + variables + U32Chunk(b, "SCRO", kPlayer) + U32Chunk(b, "SCRO", kTarget) +
        U32Chunk(b, "SCRV", 3);
    Header plain;
    plain.compiledSize = 2;
    plain.flags[1] = 1;
    const std::string plainRecord = b.Text("EDID", "EffectScript") + Schr(b, plain) +
                                    b.Sub().Chunk("SCDA", std::string("\x1D\x00", 2)).Get() +
                                    b.Sub().Chunk("SCTX", "scn EffectScript").Get();
    const struct {
      const char *name;
      std::string chunks;
      std::string saved;  // "" when the record comes back as read
      uint32_t flags;
    } cases[] = {
        {"full", fullRecord, "", 0},
        {"magic effect", plainRecord, "", 0},
        // Read in any order, written in the record's.
        {"any order",
         b.Sub().Chunk("SCTX", "scn EffectScript").Get() + U32Chunk(b, "SCRO", kTarget) +
             b.Text("EDID", "EffectScript") + b.Sub().Chunk("SCDA", std::string("\x1D\x00", 2)).Get() +
             Schr(b,
                  [] {
                    Header h;
                    h.refObjectCount = 1;
                    h.compiledSize = 2;
                    return h;
                  }()),
         b.Text("EDID", "EffectScript") +
             Schr(b,
                  [] {
                    Header h;
                    h.refObjectCount = 1;
                    h.compiledSize = 2;
                    return h;
                  }()) +
             b.Sub().Chunk("SCDA", std::string("\x1D\x00", 2)).Chunk("SCTX", "scn EffectScript").Get() +
             U32Chunk(b, "SCRO", kTarget),
         0},
        // A deleted script keeps its editor ID only.
        {"deleted", b.Text("EDID", "GoneScript"), "", QRNForm::kFlagDeleted},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      QRNScript *script = Load(c.chunks, big, formID++, c.flags);
      EXPECT_EQ(world_record_test::SavedSubRecords(*script, big), c.saved.empty() ? c.chunks : c.saved);
      // Names come back in later cases (EffectScript is used twice in each byte order), so each
      // script gives up its name before the next is loaded.
      script->SetEditorID("");
    }
  }
  // The message after << is evaluated only when the check fails, so m_reports[0] isn't read from
  // an empty list.
  EXPECT_TRUE(capture.m_reports.empty()) << capture.m_reports[0].m_text;

  // What the full record holds once resolved.
  FixtureBuilder b(false);
  Header h;
  // One SCRO and one SCRV below; both kinds count as references and share one list in file order.
  h.refObjectCount = 2;
  h.compiledSize = 1;
  QRNScript *script =
      Load(b.Text("EDID", "HeldScript") + Schr(b, h) + b.Sub().Chunk("SCDA", "x").Chunk("SCTX", "t").Get() +
               U32Chunk(b, "QNAM", kQuest) + Variable(b, 4, 7.0, true, "Count") + Variable(b, 9, 0.5, false, "Share") +
               U32Chunk(b, "SCRO", kTarget) + U32Chunk(b, "SCRV", 9),
           false, 0xB00);
  EXPECT_EQ(script->GetParentQuest(), m_quest);
  // The user list may be null for a form nobody uses, hence the test before Contains.
  EXPECT_TRUE(m_quest->GetUsers() != nullptr && m_quest->GetUsers()->Contains(script));
  ASSERT_EQ(script->GetRefObjects().size(), 2u);
  EXPECT_EQ(script->GetRefObjects()[0].m_form, m_target);
  EXPECT_TRUE(m_target->GetUsers() != nullptr && m_target->GetUsers()->Contains(script));
  // An SCRV entry keeps the variable's own index, 9, not its position in the list, which is 1.
  EXPECT_EQ(script->GetRefObjects()[1].m_variableIndex, 9u);
  uint32_t index = 0;
  // The result gives the type, 's' for a variable with the integer flag and 'f' for one without,
  // and the index comes back through the pointer. Case is ignored. An unknown name returns 0 and
  // also sets the index to 0, so the 9 from the call before doesn't remain.
  EXPECT_EQ(script->FindVariable("count", &index), 's');
  EXPECT_EQ(index, 4u);
  EXPECT_EQ(script->FindVariable("SHARE", &index), 'f');
  EXPECT_EQ(index, 9u);
  EXPECT_EQ(script->FindVariable("missing", &index), 0);
  EXPECT_EQ(index, 0u);
  EXPECT_DOUBLE_EQ(script->GetVariables()[0].m_value, 7.0);

  // Deleting the target drops its entry and marks the byte code stale.
  script->RemoveFormReferences(m_target);
  ASSERT_EQ(script->GetRefObjects().size(), 1u);
  EXPECT_EQ(script->GetRefObjects()[0].m_variableIndex, 9u);
  EXPECT_EQ(script->GetHeader().m_isCompiled, 0);
}

TEST_F(ScriptTest, LoadAndResolveProblemsAreReportedAndRepaired) {
  FixtureBuilder b(false);
  const std::string text = b.Sub().Chunk("SCTX", "scn Broken").Get();
  const std::string code = b.Sub().Chunk("SCDA", std::string("\x1D\x00", 2)).Get();
  // Sets just the fields these cases vary; the third flag byte is the compiled one.
  auto header = [&](uint32_t refs, uint32_t size, uint8_t compiled) {
    Header h;
    h.refObjectCount = refs;
    h.compiledSize = size;
    h.flags[2] = compiled;
    return Schr(b, h);
  };
  const std::string id = b.Text("EDID", "Broken");
  const struct {
    // The repairs differ. Byte code without text loses its size and references but stays marked
    // compiled. A reference that can't be resolved is dropped and clears the compiled mark, with
    // the size left at 2. A wrong count sets the size to 0 but keeps the one object found. A
    // missing quest changes neither size nor mark.
    const char *name;
    std::string chunks;
    std::vector<CapturedReport> reports;
    uint32_t compiledSize;  // after InitItem
    size_t refObjects;
    uint8_t compiled;
  } cases[] = {
      {"text and header without byte code",
       id + header(0, 0, 0) + text,
       {{kMasterFile, "Script 'Broken' in file 'Scripts.qdp' has not been compiled."},
        {kScripts, "Script Broken has text but has not been compiled."}},
       0,
       0,
       0},
      // A new form counts as compiled.
      {"text alone",
       id + text,
       {{kMasterFile, "Script 'Broken' in file 'Scripts.qdp' has not been compiled."}},
       0,
       0,
       1},
      {"byte code without text",
       id + header(1, 2, 1) + code + U32Chunk(b, "SCRO", kTarget) + Variable(b, 1, 0, true, "a"),
       {{kScripts,
         "Script 'Broken' has compiled data but no text. Stripping "
         "compiled data."}},
       0,
       0,
       1},
      {"reference variable 0",
       id + header(0, 2, 1) + code + text + U32Chunk(b, "SCRV", 0),
       {{kMasterFile, "Referenced object 0 on Script (00000C03) 'Broken' is invalid."}},
       2,
       0,
       0},
      {"unknown object",
       id + header(0, 2, 1) + code + text + U32Chunk(b, "SCRO", 0x999),
       {{kMasterFile,
         "Could not find referenced object (00000999) on Script "
         "(00000C04) 'Broken'."}},
       2,
       0,
       0},
      {"count mismatch",
       id + header(3, 2, 1) + code + text + U32Chunk(b, "SCRO", kTarget),
       {{kMasterFile,
         "Referenced object list on Script (00000C05) 'Broken' is "
         "corrupt.  Expected 3 objects, found 1."}},
       0,
       1,
       1},
      {"missing quest",
       id + header(0, 2, 1) + code + text + U32Chunk(b, "QNAM", kTarget),
       {{kMasterFile,
         "Unable to find parent quest (00000921) for script "
         "'Broken' (00000C06)."}},
       2,
       0,
       1},
  };
  // Some expected texts contain the ID, which depends on the case's place in the list: the fourth
  // case gets 0xC03. A new case belongs at the end, or the IDs in the texts after it must be
  // changed.
  uint32_t formID = 0xC00;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNScript *script = Load(c.chunks, false, formID++);
    // Stops before the loop below could read past the captured reports.
    ASSERT_EQ(capture.m_reports.size(), c.reports.size());
    for (size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_EQ(capture.m_reports[i].m_category, c.reports[i].m_category);
      EXPECT_EQ(capture.m_reports[i].m_text, c.reports[i].m_text);
    }
    EXPECT_EQ(script->GetHeader().m_compiledSize, c.compiledSize);
    EXPECT_EQ(script->GetRefObjects().size(), c.refObjects);
    EXPECT_EQ(script->GetHeader().m_isCompiled, c.compiled);
    // Holds for the missing quest case too: its QNAM names kTarget, a form that exists but is a
    // STAT, so an ID that is found isn't enough.
    EXPECT_EQ(script->GetParentQuest(), nullptr);
    // All cases use the name Broken, so it is given up before the next script takes it.
    script->SetEditorID("");
  }
}

TEST_F(ScriptTest, ShortAndStraySubRecordsAndOtherRecordTypes) {
  ReportCapture capture;
  FixtureBuilder b(false);
  // A four-byte header keeps the fields it does not hold; a name before any
  // variable names nothing.
  QRNScript *script = Load(b.Text("SCVR", "stray") + b.Sub().Chunk("SCHR", b.Sub().U32(7).Get()).Get() +
                               b.Sub().Chunk("SCDA", "z").Chunk("SCTX", "t").Get() + Variable(b, 2, 0, false, "kept"),
                           false, 0xD00);
  // The 4 bytes present fill the first field; the compiled mark keeps the 1 of a new script rather
  // than becoming 0.
  EXPECT_EQ(script->GetHeader().m_reserved, 7u);
  EXPECT_EQ(script->GetHeader().m_isCompiled, 1);
  // Only "kept" is there: the stray SCVR neither created a variable nor gave its name to the later
  // one.
  ASSERT_EQ(script->GetVariables().size(), 1u);
  EXPECT_EQ(script->GetVariables()[0].m_name, "kept");
  // A header size above the byte code read writes the byte code it has, no
  // more.
  script->GetHeader().m_compiledSize = 4000;
  const std::string saved = world_record_test::SavedSubRecords(*script);
  // Looks for the whole chunk, not just the letter z, so a chunk with a longer length would not
  // match.
  EXPECT_NE(saved.find(b.Sub().Chunk("SCDA", "z").Get()), std::string::npos);
  EXPECT_TRUE(capture.m_reports.empty());
  QRNScript other;
  // The record's type is checked against the form, so a QUST record is refused even though its
  // EDID chunk could be read.
  EXPECT_FALSE(world_record_test::LoadOneRecord("QUST", b.Text("EDID", "Quest"), other));
}
