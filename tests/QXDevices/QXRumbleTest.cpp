/*
 * Drives the rumble mixer and records what it sends to the controller layer through an observer,
 * so no controller is needed. Update picks the strongest source of each motor and sends both
 * speeds together, as fractions of 65535. Sources, ids and the enabled flag are static state, so
 * the fixture resets them before a test and leaves rumble disabled after it. The last test calls
 * the controller layer directly.
 */
#include "QXDevices/QXRumble.h"

#include "Platform/XInput/XInput.h"
#include "QXCore/IAssertionHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SentState {
  DWORD controller;
  WORD left;
  WORD right;
};
// Observe receives no context argument, so the list it fills has to live at namespace scope.
std::vector<SentState> g_sent;

void Observe(DWORD controller, const XINPUT_VIBRATION& vibration) {
  g_sent.push_back({controller, vibration.wLeftMotorSpeed, vibration.wRightMotorSpeed});
}

class QXRumbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXRumble::Clear();
    // Tests expect the first source they add to get id 0, whatever ran before them.
    QXRumble::ResetIDs();
    QXRumble::SetEnabled(true);
    g_sent.clear();
    m_previous = XInputSetStateObserver(Observe);
  }
  void TearDown() override {
    XInputSetStateObserver(m_previous);
    QXRumble::Clear();
    QXRumble::SetEnabled(false);
  }
  XInputStateObserver m_previous = nullptr;
};

TEST_F(QXRumbleTest, TheStrongestSourceOfEachMotorDrivesItOnControllerZero) {
  EXPECT_EQ(QXRumble::AddSource(QXRumble::kBigMotor, 0.3f), 0u);
  EXPECT_EQ(QXRumble::AddSource(7, 0.7f), 1u);  // any motor but 1 is the big one
  uint32_t small = QXRumble::AddSource(QXRumble::kSmallMotor, 0.25f);
  EXPECT_EQ(small, 2u);
  QXRumble::Update(0.016f);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].controller, 0u);
  // 0.7 beats 0.3 on the big motor. The cast drops the fraction: 0.7 gives 45874 and 0.25 gives
  // 16383.
  EXPECT_EQ(g_sent[0].left, static_cast<WORD>(0.7f * 65535.0f));
  EXPECT_EQ(g_sent[0].right, static_cast<WORD>(0.25f * 65535.0f));

  // After the last small source is set to 0 the next update stops that motor.
  QXRumble::SetSourceStrength(small, 0.0f);
  QXRumble::SetSourceStrength(99, 1.0f);  // no such source: nothing changes
  QXRumble::Update(0.016f);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[1].left, static_cast<WORD>(0.7f * 65535.0f));
  EXPECT_EQ(g_sent[1].right, 0);

  QXRumble::ResetIDs();
  EXPECT_EQ(QXRumble::AddSource(QXRumble::kBigMotor, 0.1f), 0u);
}

TEST_F(QXRumbleTest, NothingIsSentForNoElapsedTimeOrWhileDisabled) {
  QXRumble::AddSource(QXRumble::kBigMotor, 0.5f);
  QXRumble::Update(0.0f);
  QXRumble::Update(-1.0f);
  QXRumble::SetEnabled(false);
  QXRumble::Update(0.016f);
  EXPECT_TRUE(g_sent.empty());
  QXRumble::SetEnabled(true);
  QXRumble::Clear();
  QXRumble::Update(0.016f);  // no sources: both motors stop
  // One entry in all: enabling and clearing send nothing by themselves, only the last Update does.
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].left, 0);
  EXPECT_EQ(g_sent[0].right, 0);
}

class CapturingHandler : public IAssertionHandler {
 public:
  int ReportAssertion(const char* file, int line, const char* message) override {
    m_reports.push_back(std::string(file) + ":" + std::to_string(line) + ":" + message);
    return 0;
  }
  std::vector<std::string> m_reports;
};

TEST_F(QXRumbleTest, AStrengthAboveOneIsReportedAndSentAtFullSpeed) {
  CapturingHandler handler;
  IAssertionHandler* previous = InstallAssertionHandler(&handler);
  // SetMotors sends at once, without an Update. Unlimited, 2.0 would give 131070, which does not
  // fit in a WORD, so the speed has to be capped at 65535.
  QXRumble::SetMotors(1.5f, 2.0f);
  InstallAssertionHandler(previous);
  // Comparing the whole list also fixes the order, big motor first, and the reported line numbers.
  EXPECT_EQ(handler.m_reports, (std::vector<std::string>{"QXDevices\\QXRumble_XInput:30:Big Motor value isn't set correctly",
                                                         "QXDevices\\QXRumble_XInput:31:Small Motor value isn't set correctly"}));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].left, 65535);
  EXPECT_EQ(g_sent[0].right, 65535);
}

TEST(XInputLayer, ReportsEveryControllerAbsent) {
  XINPUT_VIBRATION vibration = {100, 200};
  EXPECT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  // Valid controller indices run from 0 to XUSER_MAX_COUNT - 1, so this one is just out of range.
  EXPECT_NE(XInputSetState(XUSER_MAX_COUNT, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(XInputSetState(0, nullptr), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
