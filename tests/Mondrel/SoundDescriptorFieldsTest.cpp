// Sound descriptor fields: the placeholder stands for no sound both ways,
// and only sound markers and sound descriptor forms give descriptors.

#include "Mondrel/misc/DialogFramework/SoundDescriptorFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr int kFieldID = 1200;

// A bare STATIC window with one child edit stands in for a dialog: the GetDlgItem family works on
// any parent window, so no dialog template is needed.
class SoundDescriptorFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSoundDescriptorPlaceholder();
    m_dialog = CreateWindowExA(0, "STATIC", "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    // For a child window the menu argument of CreateWindowExA is the control ID.
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, m_dialog, reinterpret_cast<HMENU>(kFieldID), nullptr,
                    nullptr);
  }
  // Destroying the parent destroys the edit with it.
  void TearDown() override { DestroyWindow(m_dialog); }
  std::string Field() const {
    char text[64] = {};
    GetDlgItemTextA(m_dialog, kFieldID, text, sizeof(text));
    return text;
  }
  HWND m_dialog = nullptr;
};

TEST_F(SoundDescriptorFieldsTest, ThePlaceholderStandsForNoSoundBothWays) {
  EXPECT_STREQ(GetSoundDescriptorPlaceholder(), "选择声音");
  SetDlgItemToSoundDescriptor(nullptr, m_dialog, kFieldID);
  EXPECT_EQ(Field(), "选择声音");
  char buffer[64];
  // The fill leaves no terminator in the buffer, so the comparison below passes only if the call
  // wrote both the text and its end.
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(GetSoundDescriptorFromDlgItem(buffer, sizeof(buffer), m_dialog, kFieldID), nullptr);
  EXPECT_STREQ(buffer, "选择声音");
  EXPECT_EQ(GetSoundDescriptorFromDlgItem(nullptr, sizeof(buffer), m_dialog, kFieldID), nullptr);

  VLTSoundDescriptorForm descriptor;
  descriptor.SetFormID(0xB10, false);
  descriptor.SetEditorID("DoorOpenSound");
  SetDlgItemToSoundDescriptor(&descriptor, m_dialog, kFieldID);
  EXPECT_EQ(Field(), "DoorOpenSound");
}

TEST_F(SoundDescriptorFieldsTest, FormsOtherThanSoundsGiveNoDescriptor) {
  ReportCapture capture;
  QRNSound sound;
  sound.SetFormID(0xB00, false);
  sound.SetEditorID("WindSound");
  VLTSoundDescriptorForm descriptorForm;
  descriptorForm.SetFormID(0xB01, false);
  descriptorForm.SetEditorID("WindDescriptor");
  QRNPlaceholderForm weapon(kFormTypeWEAP);
  weapon.SetFormID(0xB02, false);
  weapon.SetEditorID("Sword");
  char buffer[64];
  // Two different misses: "Sword" is a form of the wrong type, "NoSuchForm" is no form at all.
  // Neither may write a report, which the zero count below checks.
  for (const char* text : {"Sword", "NoSuchForm"}) {
    SetDlgItemTextA(m_dialog, kFieldID, text);
    EXPECT_EQ(GetSoundDescriptorFromDlgItem(buffer, sizeof(buffer), m_dialog, kFieldID), nullptr) << text;
  }
  SetDlgItemTextA(m_dialog, kFieldID, "WindDescriptor");
  EXPECT_EQ(GetSoundDescriptorFromDlgItem(buffer, sizeof(buffer), m_dialog, kFieldID),
            static_cast<QXISoundDescriptor*>(&descriptorForm));
  EXPECT_EQ(capture.Count("QRNSounds are not valid"), 0);
  // A marker without descriptor says so; with one it gives its descriptor.
  sound.SetInitialized(true);
  // The editor ID is "WindSound"; the lower-case text must find it too.
  SetDlgItemTextA(m_dialog, kFieldID, "windsound");
  EXPECT_EQ(GetSoundDescriptorFromDlgItem(buffer, sizeof(buffer), m_dialog, kFieldID), nullptr);
  EXPECT_EQ(capture.Count("QRNSounds are not valid if their descriptor is NULL"), 1);
  sound.SetDescriptor(&descriptorForm);
  EXPECT_EQ(GetSoundDescriptorFromDlgItem(buffer, sizeof(buffer), m_dialog, kFieldID),
            static_cast<QXISoundDescriptor*>(&descriptorForm));
  // Locals are destroyed in reverse order, descriptorForm before sound, so the marker has to let
  // go of it first.
  sound.SetDescriptor(nullptr);
  // Starts non-null, so that the check below shows that a failed call clears the pointer and does
  // not just leave it alone.
  QXISoundDescriptor* none = &descriptorForm;
  EXPECT_FALSE(GetSoundDescriptorInterface(nullptr, &none));
  EXPECT_EQ(none, nullptr);
}

}  // namespace
