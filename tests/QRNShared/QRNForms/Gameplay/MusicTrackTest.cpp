// Music track forms (MUST) with their three kinds and music types (MUSC):
// the factories and kinds, records read and written back in both byte
// orders (with what each kind reorders or fills in), an unknown kind kept as
// read, what InitItem resolves, drops and reports word for word, deleted
// tracks, and playback against a fake audio clock; a single track plays on
// the audio manager with audio disabled, its posts read back.

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/HandlerFormsFixture.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSilenceTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXAudio/QXAudioClock.h"
#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXGameSound.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using world_record_test::Bits;

std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// Puts the words into a single sub-record, where repeated U32Chunk calls would give one sub-record
// per word. A zero is kept as a word; the palette cases use it as the separator between layers.
std::string WordsChunk(FixtureBuilder& b, const char (&code)[5], const std::vector<uint32_t>& words) {
  Layout data = b.Sub();
  for (uint32_t word : words) data.U32(word);
  return b.Sub().Chunk(code, data.Get()).Get();
}

std::string FloatsChunk(FixtureBuilder& b, const char (&code)[5], const std::vector<float>& values) {
  std::vector<uint32_t> words;
  for (float value : values) words.push_back(Bits(value));
  return WordsChunk(b, code, words);
}

// A condition item naming no form: GetLevel (80) run on the subject, against value.
std::string Condition(FixtureBuilder& b, float value) {
  // With the parameters left at zero there is no form to resolve, and items differ only in value.
  // The record cases pass different values, such as 3.0 and 4.0, so swapped or repeated items
  // would change the saved bytes.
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

// The audio clock reads this while a test runs.
uint32_t g_now = 0;
// A plain function, because SetSource takes a function pointer; this is why the time lives in a
// global and not in the scope object.
uint32_t FakeNow() { return g_now; }

// Points the audio clock at g_now for the lifetime of the object; tests then move time by
// assigning g_now. The destructor sets a null source whatever was there before, so scopes must not
// be nested: the end of the inner one would take the fake clock from the outer one.
class FakeClockScope {
 public:
  FakeClockScope() {
    g_now = 1000;
    QXAudioClock::SetSource(&FakeNow);
  }
  ~FakeClockScope() { QXAudioClock::SetSource(nullptr); }
  FakeClockScope(const FakeClockScope&) = delete;
  FakeClockScope& operator=(const FakeClockScope&) = delete;
};

// The shared generator seeded for a test and put back as it was afterwards.
class SeededRandomScope {
 public:
  // m_saved is copied in the initializer list, before the body seeds the generator, so it holds
  // the state from before the test. The whole generator is saved, not a seed, so later draws
  // continue as if the test had made none.
  explicit SeededRandomScope(uint32_t seed) : m_saved(GetSharedRandomNumberGenerator()) {
    GetSharedRandomNumberGenerator().Seed(seed);
  }
  ~SeededRandomScope() { GetSharedRandomNumberGenerator() = m_saved; }
  SeededRandomScope(const SeededRandomScope&) = delete;
  SeededRandomScope& operator=(const SeededRandomScope&) = delete;

 private:
  QXRandomNumberGenerator m_saved;
};

// Forms owned by a data handler, as after a load.
class MusicForms : public HandlerFormsFixture {
 protected:
  // A track form of the kind in the handler.
  VLTMusicTrackFormWrapper* AddTrack(uint32_t id, const char* editorID, uint32_t kind) {
    auto* form = Add<VLTMusicTrackFormWrapper>(kFormTypeMUST, id, editorID);
    EXPECT_TRUE(form->SetTrackKind(kind));
    return form;
  }
  // A silence of seconds in the handler.
  VLTMusicTrackFormWrapper* AddSilence(uint32_t id, const char* editorID, float seconds) {
    VLTMusicTrackFormWrapper* form = AddTrack(id, editorID, VLTMusicTrack::kSilenceTypeID);
    static_cast<VLTMusicSilenceTrack*>(form->GetTrack())->SetDuration(seconds);
    return form;
  }
};

}  // namespace

TEST(MusicTrack, TheFactoriesAndTheThreeKindsAreRegisteredInOrder) {
  struct Case {
    uint8_t type;
    uint32_t category;
    uint32_t group;
  };
  for (const Case& c : {Case{kFormTypeMUST, 77, 8}, Case{kFormTypeMUSC, 68, 8}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), c.group);
    std::unique_ptr<QRNForm> made(factory->Create());
    EXPECT_EQ(made->GetFormType(), c.type);
  }
  struct Kind {
    const char* name;
    uint32_t typeID;
    uint32_t page;
  };
  // The list is compared by position, so the order of registration is fixed here too: palette,
  // silent, single.
  const Kind kinds[] = {{"Palette Track", 0x23F678C3, 5533}, {"Silent Track", 0xA1A9C4D5, 3367},
                        {"Single Track", 0x6ED7E048, 3368}};
  const std::vector<const VLTMusicTrack::KindInfo*>& registered = VLTMusicTrack::GetKinds();
  ASSERT_EQ(registered.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(registered[i]->m_name, kinds[i].name);
    EXPECT_EQ(registered[i]->m_typeID, kinds[i].typeID);
    EXPECT_EQ(registered[i]->m_pageTemplate, kinds[i].page);
    std::unique_ptr<VLTMusicTrack> track(VLTMusicTrack::Create(kinds[i].typeID));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetTypeHash(), kinds[i].typeID);
    EXPECT_TRUE(track->IsPlayable());
  }
  EXPECT_EQ(VLTMusicTrack::Create(0xCA97093E), nullptr);
  // A second registration is refused with the registry's assertion.
  ReportCapture capture;
  // The capture is in place before the attempt so that the assertion text is collected. The
  // silence ID already has a creator, so Register must return false and must not hold on to this
  // local object.
  VLTMusicTrackCreator<VLTMusicSilenceTrack> again;
  EXPECT_FALSE(VLTMusicTrack::GetFactory().Register(VLTMusicTrack::kSilenceTypeID, &again));
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported"), 1);
}

// Compares the saved bytes with written, or with read where written is empty. A filled written
// shows what the form changes on the way through: cue points sorted, defaults filled in,
// sub-records dropped. The unknown kind is the one case where loading returns false, yet its bytes
// must still survive a save.
TEST(MusicTrack, RecordsOfEveryKindLoadAndSaveBackInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    struct Case {
      const char* name;
      std::string read;
      std::string written;  // empty: as read
    };
    const std::string single = U32Chunk(b, "CNAM", 0x6ED7E048);
    const std::string silence = U32Chunk(b, "CNAM", 0xA1A9C4D5);
    const std::string palette = U32Chunk(b, "CNAM", 0x23F678C3);
    // One sub-record holds the start of 5 s, the end of 15 s and the count of 2: two floats
    // followed by an integer.
    const std::string loop = b.Sub().Chunk("LNAM", b.Sub().U32(Bits(5.0f)).U32(Bits(15.0f)).U32(2).Get()).Get();
    // In SNAM a zero word starts the next of three layers. In A01, 0, A02, 0, A03, 0, A04 the
    // first two zeros lead to layers 1 and 2; the third has no layer to open, so A04 joins A03 and
    // that zero is not written back. Unknown sub-records are dropped after a known CNAM but kept
    // after an unknown one, where there is no track to rebuild the record from.
    const Case cases[] = {
        {"single with everything", b.Text("EDID", "Theme") + single + b.Text("ANAM", "Data\\Music\\Theme.wav") +
                                       b.Text("BNAM", "Data\\Music\\End.wav") + loop +
                                       FloatsChunk(b, "FNAM", {1.0f, 2.0f}) + U32Chunk(b, "CITC", 2) +
                                       Condition(b, 3.0f) + Condition(b, 4.0f),
         ""},
        {"single: empty path as one zero byte, cue points sorted",
         b.Text("EDID", "Bare") + single + FloatsChunk(b, "FNAM", {30.0f, 10.0f, 20.0f}),
         b.Text("EDID", "Bare") + single + b.Sub().Chunk("ANAM", std::string(1, '\0')).Get() +
             FloatsChunk(b, "FNAM", {10.0f, 20.0f, 30.0f})},
        {"single: an empty condition list writes no CITC",
         b.Text("EDID", "NoItems") + single + b.Text("ANAM", "a.wav") + U32Chunk(b, "CITC", 0),
         b.Text("EDID", "NoItems") + single + b.Text("ANAM", "a.wav")},
        {"single: unknown sub-records after CNAM are passed over",
         b.Text("EDID", "Extra") + single + b.Text("ANAM", "a.wav") + U32Chunk(b, "VMAD", 7) + U32Chunk(b, "QQQQ", 1),
         b.Text("EDID", "Extra") + single + b.Text("ANAM", "a.wav")},
        {"silence", b.Text("EDID", "Rest") + silence + U32Chunk(b, "FLTV", Bits(2.5f)), ""},
        {"silence without FLTV is 0 seconds", b.Text("EDID", "Zero") + silence,
         b.Text("EDID", "Zero") + silence + U32Chunk(b, "FLTV", Bits(0.0f))},
        {"palette: A,0,B,C is {A},{B,C}",
         b.Text("EDID", "Mix") + palette + U32Chunk(b, "FLTV", Bits(60.0f)) + U32Chunk(b, "DNAM", Bits(5.0f)) +
             U32Chunk(b, "CITC", 1) + Condition(b, 1.0f) + WordsChunk(b, "SNAM", {0xA01, 0, 0xA02, 0xA03}),
         ""},
        {"palette: words after a third zero stay in the last layer",
         b.Text("EDID", "Many") + palette + U32Chunk(b, "FLTV", Bits(1.0f)) + U32Chunk(b, "DNAM", Bits(0.0f)) +
             WordsChunk(b, "SNAM", {0xA01, 0, 0xA02, 0, 0xA03, 0, 0xA04}),
         b.Text("EDID", "Many") + palette + U32Chunk(b, "FLTV", Bits(1.0f)) + U32Chunk(b, "DNAM", Bits(0.0f)) +
             WordsChunk(b, "SNAM", {0xA01, 0, 0xA02, 0, 0xA03, 0xA04})},
        {"an unknown kind keeps CNAM and what follows", b.Text("EDID", "Odd") + U32Chunk(b, "CNAM", 0x12AB34CD) +
                                                            b.Text("ANAM", "x") + U32Chunk(b, "ZZZZ", 9),
         ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ReportCapture capture;
      VLTMusicTrackFormWrapper form;
      // The unknown case is recognised by the text Odd in its bytes, so a new case of a known kind
      // must not contain it.
      const bool known = c.read.find("Odd") == std::string::npos;
      EXPECT_EQ(world_record_test::LoadOneRecord("MUST", c.read, form, big), known);
      EXPECT_EQ(world_record_test::SavedSubRecords(form, big), c.written.empty() ? c.read : c.written);
      if (!known) {
        EXPECT_EQ(form.GetTrack(), nullptr);
        EXPECT_EQ(capture.Count("Failed to load  music track with type id (12AB34CD)", int(WarningCategory::Audio)),
                  1);
        // Without a track InitItem reports the form itself. The form ID is printed in hex without
        // leading zeros, as in Mix(a10) in the palette test.
        form.InitItem();
        EXPECT_EQ(capture.Count("Music Track Odd(990) has no type and should be removed.", int(WarningCategory::Audio)),
                  1);
      }
      form.SetEditorID("");
    }
    VLTMusicTrackFormWrapper palettes;
    // Index 6 is the case with SNAM A01, 0, A02, A03; a case added in front of it moves the index.
    // InitItem is not called, so the layers still hold the raw IDs from the record.
    ASSERT_TRUE(world_record_test::LoadOneRecord("MUST", cases[6].read, palettes, big));
    auto* mix = dynamic_cast<VLTMusicPaletteTrack*>(palettes.GetTrack());
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->GetLayer(0).size(), 1u);
    ASSERT_EQ(mix->GetLayer(1).size(), 2u);
    EXPECT_EQ(mix->GetLayer(1)[1].m_id, 0xA03u);
    EXPECT_TRUE(mix->GetLayer(2).empty());
    ASSERT_NE(mix->GetConditions(), nullptr);
    EXPECT_EQ(mix->GetConditions()->GetCount(), 1u);
    palettes.SetEditorID("");
  }
}

TEST(MusicTrack, ASingleTrackKeepsItsCuePointsApartAndCopiesAndComparesByValue) {
  VLTMusicSingleTrack track;
  size_t existing = 99;
  struct Cue {
    float seconds;
    bool added;
  };
  // The limits in order: 10.005 is only 0.005 s from 10.0 and counts as the same point, 3600.5 and
  // -1 lie outside the range, and its two ends, 3600 and 0, are still inside.
  for (const Cue& c : {Cue{10.0f, true}, Cue{10.005f, false}, Cue{3600.5f, false}, Cue{-1.0f, false},
                       Cue{3600.0f, true}, Cue{0.0f, true}}) {
    EXPECT_EQ(track.AddCuePoint(c.seconds, &existing), c.added) << c.seconds;
  }
  EXPECT_EQ(existing, 0u);  // 10.005 found 10.0 at index 0 (before 0.0 went in)
  EXPECT_EQ(track.GetCuePoints(), (std::vector<float>{0.0f, 10.0f, 3600.0f}));

  VLTMusicSingleTrack copy;
  track.SetTrackPath("Theme.wav");
  track.SetLoops(true);
  track.GetLoop()->m_count = 2;
  copy.CopyFrom(&track, nullptr);
  EXPECT_FALSE(copy.IsDifferent(&track));
  // Changing the loop through the copy alone must make the two differ, which also shows that the
  // copy has a loop of its own: a shared one would change on both sides together.
  copy.GetLoop()->m_end = 1.0f;
  EXPECT_TRUE(copy.IsDifferent(&track));
  VLTMusicSilenceTrack silence;
  EXPECT_TRUE(track.IsDifferent(&silence));
  EXPECT_TRUE(track.IsDifferent(nullptr));
  QXTArray<QXFixedString> paths;
  // The reported path has the music folder put in front of the stored name.
  track.CollectAssetPaths(paths);
  ASSERT_EQ(paths.GetSize(), 1u);
  EXPECT_STREQ(paths[0].c_str(), "music\\Theme.wav");
}

TEST_F(MusicForms, APaletteResolvesItsSubTracksClampsItsFadeAndWritesOnlyItsFilledLayers) {
  ReportCapture capture;
  AddSilence(0xA02, "B", 1.0f);
  AddSilence(0xA03, "C", 1.0f);
  // This form exists but is no track form, so looking up 0xA04 as a sub-track fails just as a
  // missing ID would.
  Add<QRNForm>(kFormTypeSTAT, 0xA04, "Rock");
  FixtureBuilder b(false);
  // The fade-out of 12 s is longer than the duration of 10 s, so InitItem has to cut it to 10.
  const std::string head = U32Chunk(b, "CNAM", 0x23F678C3) + U32Chunk(b, "FLTV", Bits(10.0f)) +
                           U32Chunk(b, "DNAM", Bits(12.0f));
  auto* form = Loaded<VLTMusicTrackFormWrapper>(
      kFormTypeMUST, "MUST", b.Text("EDID", "Mix") + head + WordsChunk(b, "SNAM", {0xA04, 0, 0xA02, 0, 0xA03}), 0xA10);
  form->InitItem();
  EXPECT_EQ(capture.Count("Unable to find sub-track (00000A04) for palette track (00000a10) 'Mix'",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(capture.Count("Palette Music Track Mix(a10) has a fade-out time longer than its duration. Clamping fade "
                          "time to duration.",
                          int(WarningCategory::Audio)),
            1);
  // Layer 0 lost its only entry, and an empty layer writes neither words nor a zero. The saved
  // list is therefore A02, 0, A03, and reading it again would put A02 in layer 0.
  auto* palette = static_cast<VLTMusicPaletteTrack*>(form->GetTrack());
  EXPECT_EQ(palette->GetFadeOut(), 10.0f);
  // Layers {}, {B}, {C}: B, 0, C.
  EXPECT_EQ(world_record_test::SavedSubRecords(*form),
            b.Text("EDID", "Mix") + U32Chunk(b, "CNAM", 0x23F678C3) + U32Chunk(b, "FLTV", Bits(10.0f)) +
                U32Chunk(b, "DNAM", Bits(10.0f)) + WordsChunk(b, "SNAM", {0xA02, 0, 0xA03}));

  // Copying into a track form of another kind replaces its track; deleting a sub-track drops it.
  VLTMusicTrackFormWrapper* other = AddTrack(0xA11, "Other", VLTMusicTrack::kSingleTypeID);
  VLTMusicTrackFormWrapper* again = AddTrack(0xA12, "Again", VLTMusicTrack::kSilenceTypeID);
  // The targets start as a single track and a silence, so both have to give up a track of another
  // kind before they take the palette. They must then equal each other.
  other->CopyForm(form);
  again->CopyForm(form);
  // Copies take the editor ID made unique: compare them without it.
  other->SetEditorID("");
  again->SetEditorID("");
  ASSERT_NE(dynamic_cast<VLTMusicPaletteTrack*>(other->GetTrack()), nullptr);
  EXPECT_FALSE(other->IsDifferentForm(again));
  // m_forms[0] is the first form added in this test, the silence 0xA02. It was the only entry of
  // layer 1, which is therefore empty afterwards, and the untouched copy now differs.
  other->RemoveFormReferences(m_forms[0]);
  EXPECT_TRUE(static_cast<VLTMusicPaletteTrack*>(other->GetTrack())->GetLayer(1).empty());
  EXPECT_TRUE(other->IsDifferentForm(again));
}

TEST_F(MusicForms, AMusicTypeLoadsItsPriorityAndDuckingKeepsOnlyTrackFormsAndDropsADeletedOne) {
  ReportCapture capture;
  VLTMusicTrackFormWrapper* track = AddSilence(0xA02, "Calm", 1.0f);
  Add<QRNForm>(kFormTypeSTAT, 0xA03, "Rock");
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // PNAM packs two values into one word, the priority in the low 16 bits and the ducking in the
    // high 16, so 50 and 500 give 0x01F40032. TNAM lists a missing form, a real track and a form
    // of the wrong type; only the second may remain after InitItem.
    const std::string chunks = b.Text("EDID", big ? "TownB" : "TownL") + U32Chunk(b, "FNAM", 0x25) +
                               U32Chunk(b, "PNAM", 50 | (500 << 16)) + U32Chunk(b, "WNAM", Bits(2.5f)) +
                               WordsChunk(b, "TNAM", {0xA01, 0xA02, 0xA03});
    auto* type = Loaded<VLTMusicType>(kFormTypeMUSC, "MUSC", chunks, big ? 0xA21 : 0xA20, big);
    EXPECT_EQ(type->GetPriority(), 50u);
    EXPECT_EQ(type->GetDucking(), 500u);  // 5.00 dB
    EXPECT_EQ(type->GetFlags(), 0x25u);
    // Saved before InitItem, the record still has its three track IDs, including the two that are
    // dropped next.
    EXPECT_EQ(world_record_test::SavedSubRecords(*type, big), chunks);
    type->InitItem();
    ASSERT_EQ(type->GetTracks().size(), 1u);
    EXPECT_EQ(type->GetTracks()[0].m_form, track);
    // The entry disappears from the list and does not stay behind as a null, so the save below
    // finds no tracks.
    type->RemoveFormReferences(track);
    EXPECT_TRUE(type->GetTracks().empty());
    // No tracks: no TNAM.
    EXPECT_EQ(world_record_test::SavedSubRecords(*type, big),
              b.Text("EDID", big ? "TownB" : "TownL") + U32Chunk(b, "FNAM", 0x25) +
                  U32Chunk(b, "PNAM", 50 | (500 << 16)) + U32Chunk(b, "WNAM", Bits(2.5f)));
  }
  EXPECT_EQ(capture.Count("Unable to find track (00000A01) in music type \"TownL\"", int(WarningCategory::Audio)), 1);
  EXPECT_EQ(capture.Count("Unable to find track (00000A03) in music type \"TownL\"", int(WarningCategory::Audio)), 1);
  // The loaded priority was also 50, so a new form is needed to show that 50 is the default.
  VLTMusicType fresh;
  EXPECT_EQ(fresh.GetPriority(), 50u);
}

TEST_F(MusicForms, SilencesAndPalettesKeepTimeAcrossAPause) {
  FakeClockScope clock;
  struct Step {
    uint32_t at;       // ms since start
    uint32_t silence;  // expected states after the update
    uint32_t palette;
  };
  VLTMusicSilenceTrack silence;
  silence.SetDuration(2.5f);
  // Long enough to outlast the whole test, so the states seen in this sub-track come from the
  // palette's calls and not from its own end.
  VLTMusicTrackFormWrapper* layerTrack = AddSilence(0xA02, "Long", 1000.0f);
  VLTMusicPaletteTrack palette;
  palette.SetDuration(60.0f);
  palette.SetFadeOut(5.0f);
  palette.AppendTrack(0, layerTrack, nullptr);
  const uint32_t start = g_now;
  silence.Play();
  palette.Play();
  EXPECT_EQ(palette.GetCurrent(0), 0);
  // Paused after 1 s for 10 s.
  g_now = start + 1000;
  // One second has been played at this point. Pausing the palette must also pause the sub-track it
  // is playing.
  silence.Pause();
  palette.Pause();
  EXPECT_EQ(layerTrack->GetState(), QXIMusicTrack::kPaused);
  palette.Update();  // a paused palette starts nothing
  EXPECT_EQ(layerTrack->GetState(), QXIMusicTrack::kPaused);
  // Nor does one not started yet.
  VLTMusicTrackFormWrapper* idleTrack = AddSilence(0xA03, "Idle", 1000.0f);
  VLTMusicPaletteTrack idle;
  idle.AppendTrack(0, idleTrack, nullptr);
  idle.Update();
  EXPECT_EQ(idle.GetState(), QXIMusicTrack::kNotStarted);
  EXPECT_EQ(idleTrack->GetState(), QXIMusicTrack::kNotStarted);
  idle.RemoveTrack(0, 0, nullptr);
  g_now = start + 11000;
  silence.Play();
  palette.Play();
  // The 10 s of the pause do not count, so the position is the time minus 10 s. The silence of 2.5
  // s ends at 12500. The palette is finishing from its duration less its fade-out, 60 - 5 = 55 s,
  // which is 65000, and finished at 60 s, which is 70000. The steps sit 100 ms to either side of
  // these times.
  const Step steps[] = {
      {12400, QXIMusicTrack::kPlaying, QXIMusicTrack::kPlaying},    // 1.4 s of silence played
      {12600, QXIMusicTrack::kFinished, QXIMusicTrack::kPlaying},   // 1.5 s after resuming
      {64900, QXIMusicTrack::kFinished, QXIMusicTrack::kPlaying},   // 54.9 s of play
      {65100, QXIMusicTrack::kFinished, QXIMusicTrack::kFinishing}, // past 55 s: finishing
      {69900, QXIMusicTrack::kFinished, QXIMusicTrack::kFinishing},
      {70100, QXIMusicTrack::kFinished, QXIMusicTrack::kFinished},  // past 60 s
  };
  for (const Step& s : steps) {
    g_now = start + s.at;
    silence.Update();
    palette.Update();
    EXPECT_EQ(silence.GetState(), s.silence) << s.at;
    EXPECT_EQ(palette.GetState(), s.palette) << s.at;
  }
  // A silence of 0 s ends at the first update at which time has passed.
  VLTMusicSilenceTrack zero;
  zero.Play();
  zero.Update();
  EXPECT_EQ(zero.GetState(), QXIMusicTrack::kPlaying);
  // One millisecond is enough. Before it, zero time has passed against a duration of 0 s, and that
  // does not finish the track.
  ++g_now;
  zero.Update();
  EXPECT_EQ(zero.GetState(), QXIMusicTrack::kFinished);
  palette.RemoveTrack(0, 0, nullptr);
}

TEST_F(MusicForms, APaletteListingItselfIsNeverEnteredAgain) {
  FakeClockScope clock;
  VLTMusicTrackFormWrapper* first = AddTrack(0xA02, "First", VLTMusicTrack::kPaletteTypeID);
  VLTMusicTrackFormWrapper* second = AddTrack(0xA03, "Second", VLTMusicTrack::kPaletteTypeID);
  auto* a = static_cast<VLTMusicPaletteTrack*>(first->GetTrack());
  auto* b = static_cast<VLTMusicPaletteTrack*>(second->GetTrack());
  a->SetDuration(10.0f);
  b->SetDuration(10.0f);
  // Builds two kinds of cycle: First lists itself, and First and Second list each other. Without a
  // guard Play would recurse without end.
  a->AppendTrack(0, first, first);
  a->AppendTrack(1, second, first);
  b->AppendTrack(0, first, second);
  // First is inside its own Play while its layers choose, so it does not count as playable. Layer
  // 0 finds nothing and layer 1 starts Second, which runs within that same call, finds First still
  // busy and picks nothing either.
  first->Play();
  EXPECT_EQ(a->GetCurrent(0), -1);  // itself
  EXPECT_EQ(a->GetCurrent(1), 0);   // the other, which cannot pick the first
  EXPECT_EQ(b->GetCurrent(0), -1);
  g_now += 100;
  first->Update();
  EXPECT_EQ(first->GetState(), QXIMusicTrack::kPlaying);
  EXPECT_EQ(second->GetState(), QXIMusicTrack::kPlaying);
}

TEST_F(MusicForms, AMusicTypeCyclesInOrderOrShuffledAndEndsAfterOneSelection) {
  FakeClockScope clock;
  // A fixed seed makes the shuffle the same on each run; the checks do not depend on which order
  // it gives.
  SeededRandomScope random(2026);
  std::vector<VLTMusicTrackFormWrapper*> tracks;
  for (uint32_t i = 0; i < 3; ++i) {
    tracks.push_back(AddSilence(0xA02 + i, i == 0 ? "S0" : i == 1 ? "S1" : "S2", 0.0f));
  }
  // Resets the type, then plays one track after another and records the index chosen each time.
  // The tracks last 0 s, so moving the clock by 1 ms ends one. Both updates have to run before the
  // next PlayNextTrack.
  auto playOrder = [&](VLTMusicType& type, int plays) {
    std::vector<uint32_t> order;
    type.Reset();
    for (int i = 0; i < plays; ++i) {
      type.PlayNextTrack();
      order.push_back(type.GetCurrentTrack());
      ++g_now;
      type.Update();  // the 0 s silence finishes: ready for the next one
      type.Update();
    }
    return order;
  };
  VLTMusicType* kept = Add<VLTMusicType>(kFormTypeMUSC, 0xA10, "Kept");
  kept->SetFlags(VLTMusicType::kFlagCycleTracks | VLTMusicType::kFlagKeepOrder);
  VLTMusicType* shuffled = Add<VLTMusicType>(kFormTypeMUSC, 0xA11, "Shuffled");
  shuffled->SetFlags(VLTMusicType::kFlagCycleTracks);
  for (VLTMusicTrackFormWrapper* track : tracks) {
    kept->AppendTrack(track);
    shuffled->AppendTrack(track);
  }
  EXPECT_EQ(playOrder(*kept, 4), (std::vector<uint32_t>{0, 1, 2, 0}));
  // Six plays are two passes over three tracks. The second must repeat the first, so the order is
  // shuffled once and not again for each pass.
  const std::vector<uint32_t> order = playOrder(*shuffled, 6);
  // Every track once per pass, the second pass as the first.
  EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 3), std::vector<uint32_t>(order.begin() + 3, order.end()));
  std::vector<uint32_t> sorted(order.begin(), order.begin() + 3);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<uint32_t>{0, 1, 2}));

  VLTMusicType* once = Add<VLTMusicType>(kFormTypeMUSC, 0xA12, "Once");
  once->SetFlags(VLTMusicType::kFlagOneSelection);
  once->AppendTrack(tracks[0]);
  once->Reset();
  once->PlayNextTrack();
  EXPECT_EQ(once->GetState(), QXIMusicType::kPlaying);
  ++g_now;
  once->Update();
  once->Update();
  EXPECT_EQ(once->GetState(), QXIMusicType::kFinished);
  // The type records the finished selection in its own flags, beside the flag that was set above.
  EXPECT_EQ(once->GetFlags(), VLTMusicType::kFlagOneSelection | VLTMusicType::kFlagSelectionDone);

  VLTMusicType* empty = Add<VLTMusicType>(kFormTypeMUSC, 0xA13, "Empty");
  empty->Update();
  EXPECT_EQ(empty->GetState(), QXIMusicType::kFinished);
}

TEST_F(MusicForms, ARandomPickLeavesOutTheCurrentTrackOnlyWhenThereIsAnother) {
  SeededRandomScope random(7);
  VLTMusicTrackFormWrapper* one = AddSilence(0xA02, "One", 1.0f);
  VLTMusicTrackFormWrapper* two = AddTrack(0xA03, "Palette", VLTMusicTrack::kPaletteTypeID);
  struct Case {
    std::vector<QXIMusicTrack*> tracks;
    int32_t current;
    bool picked;
    uint32_t chosen;
  };
  // The current index is left out when the list has more than one entry, not when more than one
  // entry is playable. In {one, nullptr} with current 0, index 0 is left out and the null cannot
  // play, so nothing is picked, although {one} alone plays again. Where a pick is expected there
  // is a single candidate, so the seed does not matter.
  const Case cases[] = {
      {{one}, 0, true, 0},         // the only track may play again
      {{one, one}, 0, true, 1},    // another is left
      {{one, nullptr}, 0, false, 0},  // the only playable one is the current one
      {{nullptr}, -1, false, 0},
      {{}, -1, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t chosen = 0;
    EXPECT_EQ(PickRandomPlayableIndex(c.tracks, c.current, chosen), c.picked);
    if (c.picked) {
      EXPECT_EQ(chosen, c.chosen);
    }
  }
  // A palette inside one of its own calls is not playable.
  EXPECT_TRUE(two->IsPlayable());
}

namespace {

// A single track playing on the audio manager with audio disabled: every
// post stays in the queue, to be read back as text, and the test stands in
// for the audio thread by publishing the main sound's play position and the
// end of the sounds. Row 140 of the default objects is a category of ours.
class SingleTrackPlayback : public ::testing::Test {
 protected:
  // The assertion stops the test if an earlier one left its audio manager behind. The old default
  // object of the category row is read before it is overwritten, so that TearDown can put it back.
  void SetUp() override {
    ASSERT_EQ(QXAudioManager::GetSingletonOrNull(), nullptr);
    QXAudioManager::Create();
    QXAudioInitSettings settings;
    settings.m_apiName = QXNullImplAudio::kPlatformID;
    QXAudioManager::GetSingleton()->Initialize(settings);
    VLTMusicSingleTrack::RegisterSettings();
    VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
    m_savedCategory = defaults->GetDefaultObject(VLTMusicSingleTrack::kMusicCategoryRow);
    defaults->SetDefaultObject(VLTMusicSingleTrack::kMusicCategoryRow, &m_category);
  }
  void TearDown() override {
    // m_category is a member of this fixture and dies with it, so the row has to point elsewhere
    // before then.
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTMusicSingleTrack::kMusicCategoryRow, m_savedCategory);
    if (QXAudioManager* audio = QXAudioManager::GetSingletonOrNull()) {
      audio->Shutdown();
      QXAudioManager::Destroy();
    }
  }

  // The posts made since the last call, as text; sounds are named "track"
  // and "finale" by how they were built.
  std::vector<std::string> Posted() {
    const std::vector<QXAudioManager::PostedMessage> posted = QXAudioManager::GetSingleton()->GetPostedMessages();
    std::vector<std::string> texts;
    // The posts stay in the queue, so the list returned is the whole history. m_seen marks how far
    // it was read, and starting there yields just the new posts.
    for (size_t i = m_seen; i < posted.size(); ++i) {
      const QXAudioManager::PostedMessage& m = posted[i];
      // A registration carries the sound object, so the name is worked out here and stored under
      // the sound's ID. Later posts are named by looking that ID up in m_names.
      if (m.m_type == QXAudioManager::kRegisterSound) {
        const auto* sound = static_cast<const QXGameSound*>(m.m_pointer);
        // Only the finale is built with a name, so a non-empty name tells the two sounds apart. A
        // sound built differently than expected gets a suffix in its text, which fails the
        // comparison with the expected posts.
        const bool finale = sound->GetName().GetLength() != 0;
        m_names[m.m_soundID] = finale ? "finale" : "track";
        const QXResource::ID expected(finale ? "music\\ThemeEnd.wav" : "music\\Theme.wav");
        const bool asBuilt = sound->GetResourceID() == expected &&
                             sound->GetCreationFlags() == VLTMusicSingleTrack::kSoundFlags &&
                             sound->GetPriority() == VLTMusicSingleTrack::kSoundPriority &&
                             (!finale || std::string(sound->GetName().c_str()) == "ThemeEnd.wav");
        texts.push_back("build " + m_names[m.m_soundID] + (asBuilt ? "" : " (not as asked)"));
        continue;
      }
      const std::string name = m_names.count(m.m_soundID) != 0 ? m_names[m.m_soundID] : "?";
      switch (m.m_type) {
        case QXAudioManager::kPlay: texts.push_back("play " + name); break;
        case QXAudioManager::kPause: texts.push_back("pause " + name); break;
        case QXAudioManager::kMute: texts.push_back("mute " + name); break;
        case QXAudioManager::kSeek: texts.push_back("seek " + name + " " + std::to_string(m.m_value)); break;
        case QXAudioManager::kFade:
          // A fade packs its target into the high 16 bits and its time in milliseconds into the
          // low 16: (4000 << 16) | 6000 reads as "to 4000 over 6000". A release at the end of the
          // fade is signalled in m_pointX.
          texts.push_back("fade " + name + " to " + std::to_string(m.m_value >> 16) + " over " +
                          std::to_string(m.m_value & 0xFFFF) +
                          (m.m_pointX == float(QXAudioManager::kRelease) ? " and release" : ""));
          break;
        case QXAudioManager::kSetCategory:
          // The post holds an untyped pointer to the QXISoundCategory part of the category. The
          // cast yields that address, which may differ from the address of m_category itself.
          texts.push_back("category " + name + (m.m_pointer == static_cast<QXISoundCategory*>(&m_category) ? "" : " ?") +
                          " " + std::to_string(m.m_value));
          break;
        // A post of a kind not listed above still appears in the text, so an unexpected one fails
        // the comparison and is not lost.
        default: texts.push_back("message " + std::to_string(m.m_type) + " " + name);
      }
    }
    m_seen = posted.size();
    return texts;
  }

  VLTSoundCategory m_category;
  QRNForm* m_savedCategory = nullptr;
  size_t m_seen = 0;
  std::map<uint32_t, std::string> m_names;
};

}  // namespace

TEST_F(SingleTrackPlayback, FinishingWaitsForTheNextCueLoopsRepeatAndPausingWhileFinishingEnds) {
  enum Act { kPlay, kUpdate, kFinish, kFinishNow, kPause, kDuck, kUnduck, kEnd };
  struct Step {
    Act act;
    uint32_t at;  // the main sound's published position, ms
    uint32_t state;
    std::vector<std::string> posted;
  };
  struct Case {
    const char* name;
    bool finale;
    bool loops;  // 5..15 s, twice
    std::vector<Step> steps;
  };
  const std::vector<std::string> started = {"build track", "category track 1000", "play track"};
  // Expected when the finale takes over at a cue. It is muted before it plays, so that its fade to
  // 0 rises from silence.
  const std::vector<std::string> crossFade = {"fade track to 4000 over 6000 and release", "mute finale",
                                              "play finale", "fade finale to 0 over 3000"};
  using S = QXIMusicTrack::State;
  // A jump is made once fewer than 50 ms remain to its point: for the cue at 20000, 19950 does
  // nothing and 19951 acts, and the loop end at 15000 is met at 14951. The position stays old for
  // a while after a seek, so the same jump must not be posted twice. Finished at 12 s, the track
  // waits for the next cue, 20 s, then goes to the last one, 30 s, or crosses to the finale. The
  // loop count of 2 gives two seeks back to 5000.
  const Case cases[] = {
      {"finished at 12 s: on to 20 s, then the ending from 30 s",
       false,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kUpdate, 12000, S::kPlaying, {}},
        {kFinish, 12000, S::kFinishing, {}},
        {kUpdate, 15000, S::kFinishing, {}},
        {kUpdate, 19950, S::kFinishing, {}},
        {kUpdate, 19951, S::kFinishing, {"seek track 30000"}},
        {kUpdate, 19980, S::kFinishing, {}},
        {kUpdate, 30500, S::kFinishing, {}},
        {kEnd, 40000, S::kFinished, {}}}},
      {"finished at 12 s with a finale: at 20 s the track fades out over 6 s, the finale in over 3 s",
       true,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kFinish, 12000, S::kFinishing, {"build finale", "category finale 1000"}},
        {kFinish, 13000, S::kFinishing, {}},
        {kUpdate, 19000, S::kFinishing, {}},
        {kUpdate, 19960, S::kFinishing, crossFade},
        {kUpdate, 0, S::kFinishing, {}},
        {kEnd, 0, S::kFinished, {}}}},
      {"finished at 31 s, after the last cue: no finale, the file plays to its end",
       true,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kFinish, 31000, S::kFinishing, {}},
        {kUpdate, 35000, S::kFinishing, {}},
        {kEnd, 40000, S::kFinished, {}}}},
      {"a loop 5..15 played twice, then on to the end",
       false,
       true,
       {{kPlay, 0, S::kPlaying, started},
        {kUpdate, 14950, S::kPlaying, {}},
        {kUpdate, 14951, S::kPlaying, {"seek track 5000"}},
        {kUpdate, 14951, S::kPlaying, {}},  // not yet moved by the seek
        {kUpdate, 5100, S::kPlaying, {}},
        {kUpdate, 15000, S::kPlaying, {"seek track 5000"}},
        {kUpdate, 15010, S::kPlaying, {}},
        {kUpdate, 14990, S::kPlaying, {}},
        {kUpdate, 30000, S::kPlaying, {}},
        {kEnd, 40000, S::kFinished, {}}}},
      {"paused while finishing: both sounds fade out over 500 ms",
       true,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kFinish, 12000, S::kFinishing, {"build finale", "category finale 1000"}},
        {kPause, 13000, S::kFinished,
         {"fade track to 4000 over 500 and release", "fade finale to 4000 over 500 and release"}},
        {kUpdate, 14000, S::kFinished, {}}}},
      {"finished while paused: a fade over the seconds given",
       false,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kPause, 5000, S::kPaused, {"pause track"}},
        {kFinish, 5000, S::kFinished, {"fade track to 4000 over 2500 and release"}}}},
      {"resumed and ducked, then finished at once",
       false,
       false,
       {{kPlay, 0, S::kPlaying, started},
        {kPause, 5000, S::kPaused, {"pause track"}},
        {kPlay, 5000, S::kPlaying, {"play track"}},
        {kDuck, 6000, S::kPlaying, {"fade track to 600 over 1000"}},
        {kUnduck, 7000, S::kPlaying, {"fade track to 0 over 4000"}},
        {kFinishNow, 8000, S::kFinished, {"fade track to 4000 over 500 and release"}},
        {kUpdate, 9000, S::kFinished, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VLTMusicSingleTrack track;
    track.SetTrackPath("Theme.wav");
    if (c.finale) track.SetFinalePath("ThemeEnd.wav");
    // The cue points are given out of order; the steps still expect 20 s as the next one after 12
    // s and 30 s as the last.
    track.SetCuePoints({30.0f, 10.0f, 20.0f});
    if (c.loops) {
      track.SetCuePoints({});
      track.SetLoops(true);
      *track.GetLoop() = {5.0f, 15.0f, 2};
    }
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      QXAudioManager* audio = QXAudioManager::GetSingleton();
      // The position is published before the call of the step, so the track acts on the new one. A
      // handle has a sound only once the track has built it, so the first kPlay publishes nothing.
      // The finale's state is published only when the sounds end.
      for (QXSoundHandle* handle : {&track.GetMainSound(), &track.GetFinaleSound()}) {
        if (!handle->HasSound()) continue;
        const bool main = handle == &track.GetMainSound();
        if (s.act == kEnd || main) audio->PublishSoundState(handle->GetSoundID(), s.at, s.act == kEnd);
      }
      switch (s.act) {
        case kPlay: track.Play(); break;
        case kUpdate:
        case kEnd: track.Update(); break;
        case kFinish: track.Finish(false, 2.5f); break;
        case kFinishNow: track.Finish(true, 2.5f); break;
        case kPause: track.Pause(); break;
        case kDuck: track.Duck(600); break;
        case kUnduck: track.Unduck(); break;
      }
      EXPECT_EQ(track.GetState(), s.state) << "step " << i;
      // The posts are read after each step, also where none are expected; one left unread would
      // turn up in the list of a later step.
      EXPECT_EQ(Posted(), s.posted) << "step " << i;
    }
    if (c.loops) {
      EXPECT_EQ(track.GetLoopsLeft(), 0u);
    }
    // The next track starts with sound IDs of its own.
    m_names.clear();
  }
}

// Runs without the playback fixture because it needs the audio manager to be absent, so that no
// sound can be built. Play still reports playing, and the failure shows at the next update, which
// finishes the track; a caller waiting for the end is not left hanging.
TEST(MusicTrack, ASingleTrackWhoseSoundCannotBeBuiltEndsAtTheNextUpdate) {
  ASSERT_EQ(QXAudioManager::GetSingletonOrNull(), nullptr);
  VLTMusicSingleTrack track;
  track.SetTrackPath("Theme.wav");
  track.SetCuePoints({10.0f});
  track.Play();
  EXPECT_EQ(track.GetState(), QXIMusicTrack::kPlaying);
  EXPECT_FALSE(track.GetMainSound().IsValid());
  track.Update();
  EXPECT_EQ(track.GetState(), QXIMusicTrack::kFinished);
  EXPECT_EQ(track.GetDuration(), 0.0f);
}
