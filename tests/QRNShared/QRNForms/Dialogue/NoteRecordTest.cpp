// Notes: each note type's record saved back byte for byte in both byte
// orders, owner quests reversed by each load and save, SNAM and TNAM read
// under the type in force, references resolved after loading (missing ones
// reported and dropped), and comparing, copying and deleting.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueRecordSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

using dialogue_test::Z;

namespace {

// The bare four bytes in the given order, to be wrapped in a chunk.
std::string U32(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }

// EDID, OBND, FULL, MODL, MODT, ICON, DATA, then tail.
std::string Note(bool big, uint8_t type, const std::string& tail, const char* editorID = "SampleNote") {
  // The tail follows DATA because the note type decides how SNAM and TNAM are read.
  return Layout(big)
      .Chunk("EDID", Z(editorID)).Chunk("OBND", std::string(12, '\0')).Chunk("FULL", Z("A Note"))
      .Chunk("MODL", Z("Clutter\\Note01.nif")).Chunk("MODT", Layout(big).U32(2).U32(0).U32(0).Get())
      .Chunk("ICON", Z("Clutter\\Note01.dds")).Chunk("DATA", std::string(1, char(type))).Raw(tail)
      .Get();
}

// A quest 0x810 "SampleQUST", a topic 0x830, an NPC 0x840 and a sound 0x850 for notes to resolve against.
struct NoteWorld {
  // The order of the members matters: their initialisers call Add, which uses the handler, so the
  // handler comes before the forms. The capture comes first and is destroyed last, so it spans
  // everything the handler does.
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  QRNForm* quest = Add(new QRNQuest(), 0x810, "SampleQUST");
  QRNForm* otherQuest = Add(new QRNQuest(), 0x811, "OtherQUST");
  QRNForm* topic = Add(new QRNTopic(), 0x830, "SampleTopic");
  QRNForm* npc = Add(handler->CreateFormByType(kFormTypeNPC_), 0x840, "SampleNPC");
  QRNForm* sound = Add(handler->CreateFormByType(kFormTypeSNDR), 0x850, "SampleSound");

  // Runs before any member is destroyed, so the forms are cleared while the handler and the
  // capture still exist.
  ~NoteWorld() { handler->ClearData(); }
  // The form gets its ID before the handler takes it over; the handler owns it from then on.
  QRNForm* Add(QRNForm* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // A note loaded from its sub-records and initialised (owned by the data handler).
  VLTNote* Loaded(const std::string& chunks, uint32_t id = 0x8F0) {
    auto* note = new VLTNote();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // pointer.
    EXPECT_TRUE(world_record_test::LoadOneRecord("NOTE", chunks, *note));
    note->SetFormID(id, false);
    handler->AddForm(note);
    // Loading leaves the references as IDs, and this call turns them into forms. The forms they
    // name must be in the handler by now, and the note needs its own ID, which the reports print,
    // as in 'SampleNote' (000008F0).
    note->InitItem();
    return note;
  }
};

}  // namespace

TEST(NoteRecord, EachTypeSavesBackByteForByteInBothByteOrders) {
  struct Case {
    const char* name;
    uint8_t type;
    // A function and not a finished string, since the same case is built once for each byte order.
    std::string (*tail)(bool big);
  };
  // SNAM holds a sound in a type 0 note and a speaker in a type 3 one; TNAM holds text in type 1
  // and a topic ID in type 3. The order inside a tail is the order the note writes, which the byte
  // comparison depends on.
  const Case cases[] = {
      {"sound", 0,
       [](bool big) { return Layout(big).Chunk("ONAM", U32(big, 0x810)).Chunk("SNAM", U32(big, 0x850)).Get(); }},
      {"text", 1, [](bool big) { return Layout(big).Chunk("TNAM", Z("<font face='x'>Dear friend</font>")).Get(); }},
      {"image", 2, [](bool big) { return Layout(big).Chunk("XNAM", Z("Interface\\Map.dds")).Get(); }},
      {"empty image path: one zero byte", 2,
       [](bool big) { return Layout(big).Chunk("XNAM", std::string(1, '\0')).Get(); }},
      {"voice", 3,
       [](bool big) { return Layout(big).Chunk("TNAM", U32(big, 0x830)).Chunk("SNAM", U32(big, 0x840)).Get(); }},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      const std::string record = Note(big, c.type, c.tail(big));
      VLTNote note;
      // InitItem is not called, so the IDs are written back as they were read, with no forms
      // behind them.
      ASSERT_TRUE(world_record_test::LoadOneRecord("NOTE", record, note, big)) << c.name;
      EXPECT_EQ(note.GetNoteType(), c.type) << c.name;
      const std::string saved = world_record_test::SavedSubRecords(note, big);
      EXPECT_TRUE(saved == record) << c.name << (big ? " big" : " little") << FirstDifference(saved, record);
    }
  }
}

TEST(NoteRecord, BadOrMisplacedSubRecordsAreIgnoredAndOwnersComeBackReversed) {
  struct Case {
    const char* name;
    std::string chunks;
    std::string saved;  // what the note writes back
  };
  // Five owners go in and four come out: the 0 is dropped, the repeated C stays twice, and the
  // order turns round.
  const std::string onams = Layout().Chunk("ONAM", U32(false, 0xA)).Chunk("ONAM", U32(false, 0))
                                .Chunk("ONAM", U32(false, 0xB)).Chunk("ONAM", U32(false, 0xC))
                                .Chunk("ONAM", U32(false, 0xC)).Get();
  const std::string reversed = Layout().Chunk("ONAM", U32(false, 0xC)).Chunk("ONAM", U32(false, 0xC))
                                   .Chunk("ONAM", U32(false, 0xB)).Chunk("ONAM", U32(false, 0xA)).Get();
  const std::string head = Layout().Chunk("EDID", Z("N")).Chunk("OBND", std::string(12, '\0')).Get();
  const std::string sound0 = Layout().Chunk("DATA", std::string(1, '\0')).Get();
  // A new note starts as type 0, a sound. So an SNAM ahead of DATA is taken as a sound and saved
  // behind DATA, while a TNAM there has no meaning and is lost. An empty DATA leaves the type at
  // 0, and an ONAM of 3 bytes or an SNAM of 5 is passed over because an ID takes four.
  const Case cases[] = {
      {"ONAM A, 0, B, C, C saved C, C, B, A", head + sound0 + onams, head + sound0 + reversed},
      {"SNAM before DATA reads as a sound", head + Layout().Chunk("SNAM", U32(false, 0x850)).Get() + sound0,
       head + sound0 + Layout().Chunk("SNAM", U32(false, 0x850)).Get()},
      {"TNAM before DATA is skipped",
       head + Layout().Chunk("TNAM", Z("lost")).Chunk("DATA", std::string(1, '\1')).Get(),
       head + Layout().Chunk("DATA", std::string(1, '\1')).Get()},
      {"an empty DATA and 4-byte sub-records of another size",
       head + Layout().Chunk("DATA", "").Chunk("ONAM", std::string(3, '\1')).Chunk("SNAM", std::string(5, '\1')).Get(),
       head + sound0},
  };
  for (const Case& c : cases) {
    VLTNote note;
    ASSERT_TRUE(world_record_test::LoadOneRecord("NOTE", c.chunks, note)) << c.name;
    const std::string saved = world_record_test::SavedSubRecords(note);
    EXPECT_TRUE(saved == c.saved) << c.name << FirstDifference(saved, c.saved);
  }
  VLTNote note;
  // The sub-records are good; the record type alone makes the load fail.
  EXPECT_FALSE(world_record_test::LoadOneRecord("BOOK", head, note));
}

TEST(NoteRecord, ReferencesResolveAndEachMissingOneIsReportedAndDropped) {
  NoteWorld world;
  // 0x830 exists but is a topic, so as an owner quest it counts as missing. The same ID is right
  // for TNAM.
  VLTNote* voice = world.Loaded(Note(false, 3,
                                     Layout().Chunk("ONAM", U32(false, 0x810)).Chunk("ONAM", U32(false, 0x830))
                                         .Chunk("TNAM", U32(false, 0x830)).Chunk("SNAM", U32(false, 0x840)).Get()));
  EXPECT_EQ(voice->GetTopic(), world.topic);
  EXPECT_EQ(voice->GetSpeaker(), world.npc);
  // In a voice note SNAM went to the speaker, so no sound is given.
  EXPECT_EQ(voice->GetSound(), nullptr);
  EXPECT_TRUE(voice->GetOwnerQuests().Contains(world.quest));
  EXPECT_FALSE(voice->GetOwnerQuests().Contains(world.topic));
  EXPECT_EQ(world.capture.Count("Unable to find owner quest (00000830) for Note 'SampleNote' (000008F0).",
                                int(WarningCategory::MasterFile)), 1);

  // Both IDs name forms in the handler, but of the wrong type: 0x850 is a sound where a topic
  // belongs, and 0x830 a topic where an actor base belongs.
  const std::string wrongIDs = Layout().Chunk("TNAM", U32(false, 0x850)).Chunk("SNAM", U32(false, 0x830)).Get();
  VLTNote* wrong = world.Loaded(Note(false, 3, wrongIDs, "WrongNote"), 0x8F1);
  EXPECT_EQ(wrong->GetTopic(), nullptr);
  EXPECT_EQ(wrong->GetSpeaker(), nullptr);
  EXPECT_EQ(world.capture.Count("Unable to find topic (00000850) for Note 'WrongNote' (000008F1)."), 1);
  EXPECT_EQ(world.capture.Count("Unable to find actor base (00000830) for Note 'WrongNote' (000008F1)."), 1);
  // 0x840 was a valid SNAM for the voice note above; under type 0 it has to be a sound, and the
  // NPC is dropped.
  VLTNote* sound = world.Loaded(Note(false, 0, Layout().Chunk("SNAM", U32(false, 0x840)).Get(), "SoundNote"), 0x8F2);
  EXPECT_EQ(sound->GetSound(), nullptr);
  EXPECT_EQ(world.capture.Count("Unable to find sound (00000840) for Note 'SoundNote' (000008F2)."), 1);

  // Deleting the quest takes it from the owners.
  voice->RemoveFormReferences(world.quest);
  EXPECT_TRUE(voice->GetOwnerQuests().IsEmpty());
}

TEST(NoteRecord, OwnerSetsInAnotherOrderCompareEqualAndCopiesTakeTheContent) {
  NoteWorld world;
  // These notes are local and not owned by the handler. Declared after the world, they are
  // destroyed before its forms.
  VLTNote a;
  VLTNote b;
  a.AddOwnerQuest(world.quest);
  a.AddOwnerQuest(world.otherQuest);
  b.AddOwnerQuest(world.otherQuest);
  b.AddOwnerQuest(world.quest);
  // The two notes hold the same quests added in opposite order, so owners are compared as a set.
  EXPECT_FALSE(a.IsDifferentForm(&b));
  b.RemoveOwnerQuest(world.quest);
  EXPECT_TRUE(a.IsDifferentForm(&b));

  a.SetNoteType(VLTNote::kTypeText);
  // Switching to the text type has already created the text object, so GetText can be used at
  // once.
  a.GetText()->SetText("Meet me at dawn.");
  b.CopyForm(&a);
  EXPECT_FALSE(a.IsDifferentForm(&b));
  ASSERT_NE(b.GetText(), nullptr);
  // The copy has a text object of its own; shared, the change below would show in both notes and
  // they would still compare equal.
  EXPECT_NE(b.GetText(), a.GetText());
  a.GetText()->SetText("Changed.");
  EXPECT_TRUE(a.IsDifferentForm(&b));

  // A change of type clears the content: a sound never stands as a topic.
  VLTNote voice;
  // No type is set first: a new note is a sound note and takes the sound.
  voice.SetSound(world.sound);
  EXPECT_EQ(voice.GetSound(), world.sound);
  voice.SetNoteType(VLTNote::kTypeVoice);
  EXPECT_EQ(voice.GetTopic(), nullptr);
  voice.SetSound(world.topic);  // ignored: not a sound note
  // Back to the sound type, the note starts empty: neither the first sound nor the topic offered
  // in between turns up.
  voice.SetNoteType(VLTNote::kTypeSound);
  EXPECT_EQ(voice.GetSound(), nullptr);
  // CopyForm gave b both quests again, so each note has two owners to let go while the quests
  // still exist.
  a.RemoveOwnerQuest(world.quest);
  a.RemoveOwnerQuest(world.otherQuest);
  b.RemoveOwnerQuest(world.quest);
  b.RemoveOwnerQuest(world.otherQuest);
}
