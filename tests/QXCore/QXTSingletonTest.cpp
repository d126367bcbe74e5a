/*
 * Checks three kinds of one-per-class object: one made and removed by static calls, one registered
 * by its own constructor, and one built on first access. Misuse is expected to produce a report
 * and a null or replaced instance rather than a crash, so the first two tests count reports
 * through an AssertionCapture.
 */
#include "QXCore/QXTSingleton.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

namespace {

class StaticService : public QXTSingletonSDM<StaticService> {
 public:
  int m_value = 5;
};

class OwnedService : public QXTSingletonExplicit<OwnedService> {
 public:
  explicit OwnedService(int value) : m_value(value) {}
  int m_value;
};

class LazyService : public QXTSingletonImplicit<LazyService> {
 public:
  LazyService() { ++s_constructions; }
  // Static, so a test can read it without constructing the service.
  inline static int s_constructions = 0;
};

TEST(QXTSingleton, AnSDMAccessorUsedBeforeCreationReportsAndYieldsNull) {
  AssertionCapture capture;
  EXPECT_EQ(StaticService::GetSingleton(), nullptr);
  auto reports = capture.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].m_file, "QXCore\\QXTSingleton");
  EXPECT_EQ(reports[0].m_message, "QXTSingletonSDMBase isn't initialized yet.");

  StaticService::Create();
  StaticService* first = StaticService::GetSingleton();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_value, 5);
  StaticService::Create();  // exists: nothing happens
  EXPECT_EQ(StaticService::GetSingleton(), first);
  StaticService::Destroy();
  EXPECT_FALSE(StaticService::HasSingleton());
  StaticService::Destroy();
  EXPECT_EQ(capture.Count("QXTSingletonSDMBase wasn't ever initialized"), 1);
  // One report from the early GetSingleton and one from the second Destroy; the repeated Create
  // and HasSingleton added none.
  EXPECT_EQ(capture.Reports().size(), 2u);
}

TEST(QXTSingleton, ASecondExplicitInstanceIsReportedAndBecomesTheRegisteredOne) {
  AssertionCapture capture;
  EXPECT_EQ(OwnedService::GetSingleton(), nullptr);
  EXPECT_EQ(capture.Count("QXTSingletonExplicit isn't initialized yet!"), 1);
  {
    // The inner scope ends first's life while capture still listens, so the destructor's report
    // can be counted.
    OwnedService first(1);
    EXPECT_EQ(OwnedService::GetSingleton(), &first);
    auto second = std::make_unique<OwnedService>(2);
    EXPECT_EQ(capture.Count("QXTSingletonExplicit is already initialized"), 1);
    EXPECT_EQ(OwnedService::GetSingleton()->m_value, 2);
    // The registration is not handed back to first, although first is still alive.
    second.reset();  // clears the pointer
    EXPECT_EQ(OwnedService::GetSingletonOrNull(), nullptr);
  }
  // first's destructor found no instance.
  EXPECT_EQ(capture.Count("QXTSingletonExplicit wasn't ever initialized"), 1);
}

TEST(QXTSingleton, AnImplicitSingletonIsBuiltOnFirstUseOnly) {
  EXPECT_LE(LazyService::s_constructions, 1);  // 1 only when the test is repeated
  LazyService* first = LazyService::GetSingleton();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(LazyService::GetSingleton(), first);
  EXPECT_EQ(LazyService::s_constructions, 1);
}

}  // namespace
