// The device layout read from OpenAL's configuration text.

#include "Platform/XAudio2/OpenALSpeakerLayout.h"

#include <gtest/gtest.h>

#include <string>

TEST(OpenALSpeakerLayoutTest, TheChannelsOfTheGeneralSectionCountTheLastOneWinning) {
  struct Case {
    const char* m_text;
    const char* m_channels;
  };
  // Lines before any section header count as general, and the section name ignores case. Quotes
  // and a trailing comment are stripped from the value. After the unclosed header in the last
  // case, the setting no longer counts.
  const Case cases[] = {
      {"channels = stereo\n", "stereo"},
      {"[general]\nchannels=surround51rear\n", "surround51rear"},
      {"[General]\r\n  channels = \"quad\"  # four\r\n", "quad"},
      {"[pulse]\nchannels = stereo\n", ""},
      {"[wave]\nchannels = stereo\n[general]\nchannels = surround71\n", "surround71"},
      {"channels = mono\nchannels = surround61\n", "surround61"},
      {"# channels = stereo\nfrequency = 48000\n", ""},
      {"[general\nchannels = stereo\n", ""},
  };
  for (const Case& test : cases) EXPECT_EQ(FindOpenALChannelsSetting(test.m_text), test.m_channels) << test.m_text;
}

TEST(OpenALSpeakerLayoutTest, OnlyTheSpeakerLayoutsAreKnown) {
  EXPECT_EQ(ParseOpenALSpeakerLayout("Stereo"), OpenALSpeakerLayout::kStereo);
  // The plain name means side speakers; rear speakers need the longer name, so a prefix match
  // would confuse the two.
  EXPECT_EQ(ParseOpenALSpeakerLayout("surround51"), OpenALSpeakerLayout::kSide51);
  EXPECT_EQ(ParseOpenALSpeakerLayout("surround51rear"), OpenALSpeakerLayout::kRear51);
  // The last name differs from a known one by a single digit and must not be taken for it.
  for (const char* other : {"", "ambi1", "ambi3", "surround52"})
    EXPECT_EQ(ParseOpenALSpeakerLayout(other), OpenALSpeakerLayout::kUnknown) << other;
}
