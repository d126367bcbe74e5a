/*
 * Checks that movement values are stored exactly as given even when they are bad, and that a bad
 * one yields a single assertion report. Values go in through a setter, a constructor or a
 * MemoryStream, while an AssertionCapture collects the reports for comparison by file, line and
 * message. Each capture must be alive before the call it watches.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "NavmeshTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/MovementParameters.h"
#include "QXPathfinding/MovementVector.h"
#include "QXSystem/QXTSmartPointer.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// FLT_MAX is finite but still counts as an invalid angle, like infinity and NaN. A speed of NaN
// gets the same report as a negative one.
TEST(MovementVector, SettersStoreWhatTheyAreGivenAndReportBadValues) {
  struct Case {
    float x, y, z, speed;
    int line;  // 0: no report
    const char* message;
  } const cases[] = {
      {0, 0, 1.5f, 2, 0, ""},
      {FLT_MAX, 0, 0, 1, 149, "MovementVector - Invalid angles"},
      {0, INFINITY, 0, 1, 149, "MovementVector - Invalid angles"},
      {0, 0, kNaN, 1, 149, "MovementVector - Invalid angles"},
      {0, 0, 0, -1, 167, "MovementVector::SetSpeed() - negative speed"},
      {0, 0, 0, kNaN, 167, "MovementVector::SetSpeed() - negative speed"},
  };
  for (const Case& c : cases) {
    AssertionCapture capture;
    MovementVector vector;
    vector.Set(c.x, c.y, c.z, c.speed);
    const std::vector<AssertionCapture::Report> reports = capture.Reports();
    if (c.line == 0) {
      EXPECT_TRUE(reports.empty());
    } else {
      // ASSERT stops the test here if the count is wrong, so that reports[0] below is not read
      // from an empty vector.
      ASSERT_EQ(reports.size(), 1u) << c.message;
      EXPECT_EQ(reports[0].m_file, "QXPathfinding\\MovementTypes");
      EXPECT_EQ(reports[0].m_line, c.line);
      EXPECT_EQ(reports[0].m_message, c.message);
    }
    // Bytes are compared because NaN is unequal to itself and would fail EXPECT_EQ even when
    // stored correctly.
    EXPECT_EQ(std::memcmp(&vector.m_angles.x, &c.x, 4), 0);
    EXPECT_EQ(std::memcmp(&vector.m_angles.z, &c.z, 4), 0);
    EXPECT_EQ(std::memcmp(&vector.m_speed, &c.speed, 4), 0);
  }
}

TEST(MovementParameters, ChecksEachValueByNameAndKeepsIt) {
  struct Case {
    float values[5];
    // Index into values, and also into the message arrays and the expected line numbers. The
    // all-zero row shows that zero is accepted.
    int badIndex;  // -1: all valid
  } const cases[] = {
      {{0, 0, 0, 0, 0}, -1}, {{-1, 1, 1, 1, 1}, 0}, {{1, kNaN, 1, 1, 1}, 1},
      {{1, 1, -2, 1, 1}, 2}, {{1, 1, 1, -3, 1}, 3},  {{1, 1, 1, 1, -4}, 4},
  };
  const char* const constructed[] = {"Invalid Speed", "Invalid Acceleration", "Invalid Deceleration",
                                     "Invalid Max Rotation Speed", "Invalid Angular acceleration"};
  // Differs from the constructor's list only in the last message, which has a small "a" in
  // "angular", so the two arrays can't be merged.
  const char* const loaded[] = {"Invalid Speed", "Invalid Acceleration", "Invalid Deceleration",
                                "Invalid Max Rotation Speed", "Invalid angular acceleration"};
  for (const Case& c : cases) {
    const float* v = c.values;
    // Lives outside the block below, so the bytes saved there can be loaded after the first
    // capture has ended. Separate captures keep the constructor's reports apart from those of
    // Load().
    MemoryStream stream;
    {
      AssertionCapture capture;
      const QXTSmartPointer<MovementParameters> parameters(new MovementParameters(v[0], v[1], v[2], v[3], v[4]));
      const float got[] = {parameters.Get()->GetSpeed(), parameters.Get()->GetAcceleration(),
                           parameters.Get()->GetDeceleration(), parameters.Get()->GetMaxRotationSpeed(),
                           parameters.Get()->GetAngularAcceleration()};
      EXPECT_EQ(std::memcmp(got, v, sizeof got), 0);
      const std::vector<AssertionCapture::Report> reports = capture.Reports();
      ASSERT_EQ(reports.size(), c.badIndex < 0 ? 0u : 1u);
      if (c.badIndex >= 0) {
        EXPECT_EQ(reports[0].m_file, "QXPathfinding\\MovementParameters");
        // The five checks report from consecutive lines: a bad deceleration, index 2, is expected
        // at 82 here and at 165 when loaded.
        EXPECT_EQ(reports[0].m_line, 80 + c.badIndex);
        EXPECT_EQ(reports[0].m_message, constructed[c.badIndex]);
      }
      EXPECT_TRUE(parameters.Get()->Save(stream));
      // The saved form is the five 4-byte floats in constructor order, with nothing before or
      // after them.
      EXPECT_EQ(stream.m_bytes, std::string(reinterpret_cast<const char*>(v), 20));
    }
    AssertionCapture capture;
    // The 9s are valid, so they cause no report, and they differ from the table's values, so a
    // field that Load() skipped would show.
    MovementParameters loadedBack(9, 9, 9, 9, 9);
    // Load() succeeds even for a bad value; the report is the only sign of it.
    EXPECT_TRUE(loadedBack.Load(stream));
    const std::vector<AssertionCapture::Report> reports = capture.Reports();
    ASSERT_EQ(reports.size(), c.badIndex < 0 ? 0u : 1u);
    if (c.badIndex >= 0) {
      EXPECT_EQ(reports[0].m_line, 163 + c.badIndex);
      EXPECT_EQ(reports[0].m_message, loaded[c.badIndex]);
    }
    const float got[] = {loadedBack.GetSpeed(), loadedBack.GetAcceleration(), loadedBack.GetDeceleration(),
                         loadedBack.GetMaxRotationSpeed(), loadedBack.GetAngularAcceleration()};
    EXPECT_EQ(std::memcmp(got, v, sizeof got), 0);
  }
}

TEST(MovementParameters, TypeKeySharedDefaultAndShortData) {
  AssertionCapture capture;
  MovementParameters parameters(1, 2, 3, 4, 5);
  EXPECT_EQ(parameters.GetType(), 0x0C28D1C5u);
  EXPECT_EQ(parameters.GetTypeKey(), 0x0C28D1C5u);
  MovementParameters* shared = MovementParameters::GetShared();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared, MovementParameters::GetShared());
  EXPECT_EQ(shared->GetSpeed(), 1.0f);
  EXPECT_EQ(shared->GetAngularAcceleration(), 1.0f);
  MemoryStream cut;
  parameters.Save(cut);
  // Keeps 12 of 20 bytes, three whole floats, so MemoryStream refuses the fourth read. Load() must
  // pass that on as false without an assertion report.
  cut.m_bytes.resize(12);
  MovementParameters loaded(0, 0, 0, 0, 0);
  EXPECT_FALSE(loaded.Load(cut));
  EXPECT_TRUE(capture.Reports().empty());
}

}  // namespace
