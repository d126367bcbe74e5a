#pragma once
// A test data folder holding the sample behaviour project
// (SampleData::kSampleBehaviorProject), with the animation settings, the
// float-slot controller types and the .hkx file database ready; the database
// is shut down after the test.

#include <gtest/gtest.h>

#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

class SampleBehaviorProjectFixture : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    AnimationSettings::Register();
    QXhkNonTransformController::RegisterControllerTypes();
    QXhkbHkxDB::Initialize();
    SampleData::Result result;
    ASSERT_TRUE(SampleData::WriteSampleBehaviorProject(m_folder.Path(), result)) << result.m_error;
  }
  void TearDown() override {
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }
};
