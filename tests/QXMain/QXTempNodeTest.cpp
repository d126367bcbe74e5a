/*
 * Drives a QXTempNodeManager through Update with absolute times and checks which children it
 * drops, then checks the name registry of QXAttachTechniques. The manager ages its QXTempNode
 * children by the difference between two updates, so a test needs one update to set the clock
 * before a second can take lifetime away.
 */
#include <gtest/gtest.h>

#include "QXMain/QXAttachTechniques.h"
#include "QXMain/QXTempNode.h"
#include "QXMain/QXTempNodeManager.h"

namespace {

TEST(QXTempNodeManagerTest, FirstUpdateAgesNothingAndRecordsTheTime) {
  QXTempNodeManagerPtr manager = new QXTempNodeManager;
  QXTempNode* node = new QXTempNode(0.5f);
  manager->AttachChild(node);
  manager->Update(10.0f);
  EXPECT_EQ(manager->GetLastUpdateTime(), 10.0f);
  EXPECT_EQ(node->GetLifetime(), 0.5f);
  EXPECT_EQ(manager->GetChildCount(), 1u);
}

TEST(QXTempNodeManagerTest, NodeIsRemovedOnceItsLifetimeRunsOut) {
  QXTempNodeManagerPtr manager = new QXTempNodeManager;
  // A counted pointer keeps the node readable after the manager has let go of it.
  QXTempNodePtr node = new QXTempNode(0.5f);
  manager->AttachChild(node);
  manager->Update(10.0f);
  manager->Update(10.3f);
  // 0.3 of the 0.5 is used up, so the node stays; the next 0.3 overdraws what is left, and the
  // lifetime stops at 0 instead of going negative.
  EXPECT_EQ(node->GetParent(), manager);
  manager->Update(10.6f);
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(node->GetLifetime(), 0.0f);
  EXPECT_EQ(manager->GetChildCount(), 0u);
}

TEST(QXTempNodeManagerTest, ZeroLifetimeGoesAtTheNextUpdateEvenWithoutTimePassing) {
  QXTempNodeManagerPtr manager = new QXTempNodeManager;
  manager->Update(5.0f);
  manager->AttachChild(new QXTempNode(0.0f));
  // No time has passed since the last update, yet a lifetime of 0 already counts as run out.
  manager->Update(5.0f);
  EXPECT_EQ(manager->GetChildCount(), 0u);
}

TEST(QXTempNodeManagerTest, OtherChildrenAreNeverRemoved) {
  QXTempNodeManagerPtr manager = new QXTempNodeManager;
  NiNode* plain = new NiNode;
  manager->AttachChild(plain);
  manager->AttachChild(new QXTempNode(1.0f));
  manager->AttachChild(new QXTempNode(0.0f));
  manager->Update(1.0f);
  manager->Update(100.0f);
  EXPECT_EQ(manager->GetChildCount(), 1u);
  EXPECT_EQ(plain->GetParent(), manager);
}

class CountingTechnique : public QXAttachTechniques::QXAttachTechnique {
 public:
  void OnRegister() override { ++m_registrations; }
  bool Attach(QXAttachTechniques::AttachTechniqueContext&) override { return false; }
  int m_registrations = 0;
};

TEST(QXAttachTechniquesTest, RegistryRefusesNullAndDuplicateNames) {
  CountingTechnique first;
  CountingTechnique second;
  const NiFixedString name("QXAttachTechniquesTest.Registry");
  EXPECT_EQ(QXAttachTechniques::FindTechnique(name), nullptr);
  EXPECT_FALSE(QXAttachTechniques::RegisterTechnique(name, nullptr));
  EXPECT_TRUE(QXAttachTechniques::RegisterTechnique(name, &first));
  EXPECT_FALSE(QXAttachTechniques::RegisterTechnique(name, &second));
  EXPECT_EQ(QXAttachTechniques::FindTechnique(name), &first);
  // OnRegister runs only for the technique that was accepted, so the refused one stays at 0.
  EXPECT_EQ(first.m_registrations, 1);
  EXPECT_EQ(second.m_registrations, 0);
  EXPECT_EQ(QXAttachTechniques::FindTechnique(NiFixedString("QXAttachTechniquesTest.Other")), nullptr);
}

}  // namespace
