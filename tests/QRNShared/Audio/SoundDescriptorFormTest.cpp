// The sound descriptor form a form ID stands for: a descriptor itself, none
// for a sound form while sound forms are kept as read (with the assertion),
// none for any other form or ID.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/Audio/SoundDescriptor.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(SoundDescriptorForm, ADescriptorIsItselfASoundGivesNoneYetAndOtherFormsNone) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Sounds.qdp",
                 b.File(b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x8F5, b.Text("EDID", "OldSound"))) +
                        b.Group(0, CodeOf("SNDR"), b.Record("SNDR", 0x8F6, b.Text("EDID", "Descriptor")))));
  data.Select({}, "Sounds.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  EXPECT_EQ(GetSoundDescriptorByFormID(0x8F6), QRNForm::LookupByID(0x8F6));
  EXPECT_EQ(capture.Count("QRNSounds are not valid if their descriptor is NULL"), 0);
  EXPECT_EQ(GetSoundDescriptorByFormID(0x8F5), nullptr);
  EXPECT_EQ(capture.Count("QRNSounds are not valid if their descriptor is NULL"), 1);
  EXPECT_EQ(GetSoundDescriptorByFormID(0x999), nullptr);
  EXPECT_EQ(GetSoundDescriptorByFormID(0), nullptr);
}
