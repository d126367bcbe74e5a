// Music track forms (MUST) with their three kinds and music types (MUSC):
// the factories and kinds, records read and written back in both byte
// orders (with what each kind reorders or fills in), an unknown kind kept as
// read, what InitItem resolves, drops and reports word for word, deleted
// tracks, and playback against a fake audio clock.

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSilenceTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXAudio/QXAudioClock.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using world_record_test::Bits;

std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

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
uint32_t FakeNow() { return g_now; }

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
class MusicForms : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QRNForm* form : m_forms) form->SetEditorID("");
  }
  template <class Form>
  Form* Add(uint8_t type, uint32_t id, const char* editorID) {
    auto* form = static_cast<Form*>(m_handler->CreateFormByType(type));
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }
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
  // A record loaded into a new form of the handler with that form ID.
  template <class Form>
  Form* Loaded(uint8_t type, const char (&signature)[5], const std::string& chunks, uint32_t id, bool big = false,
               bool expectLoaded = true) {
    auto* form = static_cast<Form*>(m_handler->CreateFormByType(type));
    EXPECT_EQ(world_record_test::LoadOneRecord(signature, chunks, *form, big, id), expectLoaded);
    form->SetFormID(id, false);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }

  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0xA00};
  std::vector<QRNForm*> m_forms;  // owned by the data handler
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
  VLTMusicTrackCreator<VLTMusicSilenceTrack> again;
  EXPECT_FALSE(VLTMusicTrack::GetFactory().Register(VLTMusicTrack::kSilenceTypeID, &again));
  EXPECT_EQ(capture.Count("Registering a factory multiple times is not supported"), 1);
}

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
    const std::string loop = b.Sub().Chunk("LNAM", b.Sub().U32(Bits(5.0f)).U32(Bits(15.0f)).U32(2).Get()).Get();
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
      const bool known = c.read.find("Odd") == std::string::npos;
      EXPECT_EQ(world_record_test::LoadOneRecord("MUST", c.read, form, big), known);
      EXPECT_EQ(world_record_test::SavedSubRecords(form, big), c.written.empty() ? c.read : c.written);
      if (!known) {
        EXPECT_EQ(form.GetTrack(), nullptr);
        EXPECT_EQ(capture.Count("Failed to load  music track with type id (12AB34CD)", int(WarningCategory::Audio)),
                  1);
        form.InitItem();
        EXPECT_EQ(capture.Count("Music Track Odd(990) has no type and should be removed.", int(WarningCategory::Audio)),
                  1);
      }
      form.SetEditorID("");
    }
    VLTMusicTrackFormWrapper palettes;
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
  copy.GetLoop()->m_end = 1.0f;
  EXPECT_TRUE(copy.IsDifferent(&track));
  VLTMusicSilenceTrack silence;
  EXPECT_TRUE(track.IsDifferent(&silence));
  EXPECT_TRUE(track.IsDifferent(nullptr));
  QXTArray<QXFixedString> paths;
  track.CollectAssetPaths(paths);
  ASSERT_EQ(paths.GetSize(), 1u);
  EXPECT_STREQ(paths[0].c_str(), "music\\Theme.wav");
}

TEST_F(MusicForms, APaletteResolvesItsSubTracksClampsItsFadeAndWritesOnlyItsFilledLayers) {
  ReportCapture capture;
  AddSilence(0xA02, "B", 1.0f);
  AddSilence(0xA03, "C", 1.0f);
  Add<QRNForm>(kFormTypeSTAT, 0xA04, "Rock");
  FixtureBuilder b(false);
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
  auto* palette = static_cast<VLTMusicPaletteTrack*>(form->GetTrack());
  EXPECT_EQ(palette->GetFadeOut(), 10.0f);
  // Layers {}, {B}, {C}: B, 0, C.
  EXPECT_EQ(world_record_test::SavedSubRecords(*form),
            b.Text("EDID", "Mix") + U32Chunk(b, "CNAM", 0x23F678C3) + U32Chunk(b, "FLTV", Bits(10.0f)) +
                U32Chunk(b, "DNAM", Bits(10.0f)) + WordsChunk(b, "SNAM", {0xA02, 0, 0xA03}));

  // Copying into a track form of another kind replaces its track; deleting a sub-track drops it.
  VLTMusicTrackFormWrapper* other = AddTrack(0xA11, "Other", VLTMusicTrack::kSingleTypeID);
  VLTMusicTrackFormWrapper* again = AddTrack(0xA12, "Again", VLTMusicTrack::kSilenceTypeID);
  other->CopyForm(form);
  again->CopyForm(form);
  // Copies take the editor ID made unique: compare them without it.
  other->SetEditorID("");
  again->SetEditorID("");
  ASSERT_NE(dynamic_cast<VLTMusicPaletteTrack*>(other->GetTrack()), nullptr);
  EXPECT_FALSE(other->IsDifferentForm(again));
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
    const std::string chunks = b.Text("EDID", big ? "TownB" : "TownL") + U32Chunk(b, "FNAM", 0x25) +
                               U32Chunk(b, "PNAM", 50 | (500 << 16)) + U32Chunk(b, "WNAM", Bits(2.5f)) +
                               WordsChunk(b, "TNAM", {0xA01, 0xA02, 0xA03});
    auto* type = Loaded<VLTMusicType>(kFormTypeMUSC, "MUSC", chunks, big ? 0xA21 : 0xA20, big);
    EXPECT_EQ(type->GetPriority(), 50u);
    EXPECT_EQ(type->GetDucking(), 500u);  // 5.00 dB
    EXPECT_EQ(type->GetFlags(), 0x25u);
    EXPECT_EQ(world_record_test::SavedSubRecords(*type, big), chunks);
    type->InitItem();
    ASSERT_EQ(type->GetTracks().size(), 1u);
    EXPECT_EQ(type->GetTracks()[0].m_form, track);
    type->RemoveFormReferences(track);
    EXPECT_TRUE(type->GetTracks().empty());
    // No tracks: no TNAM.
    EXPECT_EQ(world_record_test::SavedSubRecords(*type, big),
              b.Text("EDID", big ? "TownB" : "TownL") + U32Chunk(b, "FNAM", 0x25) +
                  U32Chunk(b, "PNAM", 50 | (500 << 16)) + U32Chunk(b, "WNAM", Bits(2.5f)));
  }
  EXPECT_EQ(capture.Count("Unable to find track (00000A01) in music type \"TownL\"", int(WarningCategory::Audio)), 1);
  EXPECT_EQ(capture.Count("Unable to find track (00000A03) in music type \"TownL\"", int(WarningCategory::Audio)), 1);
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
  silence.Pause();
  palette.Pause();
  EXPECT_EQ(layerTrack->GetState(), QXIMusicTrack::kPaused);
  g_now = start + 11000;
  silence.Play();
  palette.Play();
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
  a->AppendTrack(0, first, first);
  a->AppendTrack(1, second, first);
  b->AppendTrack(0, first, second);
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
  SeededRandomScope random(2026);
  std::vector<VLTMusicTrackFormWrapper*> tracks;
  for (uint32_t i = 0; i < 3; ++i) {
    tracks.push_back(AddSilence(0xA02 + i, i == 0 ? "S0" : i == 1 ? "S1" : "S2", 0.0f));
  }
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
    if (c.picked) EXPECT_EQ(chosen, c.chosen);
  }
  // A palette inside one of its own calls is not playable.
  EXPECT_TRUE(two->IsPlayable());
}
