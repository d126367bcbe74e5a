// Master particle systems of addon nodes: models whose "QXX" flags carry the
// addon bit hand their value nodes to the addon nodes they name; particle
// nodes of one master node index share one master, also when models are
// processed on several threads at once; a node without the master flag is
// reported and adds nothing.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXMasterParticleSystems.h"
#include "QXMain/QXValueNode.h"
#include "QXMain/QXXFlags.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// A model root with the given QXX flags and one value node per index (under a child node, so the walk goes deep).
NiPointer<NiNode> ModelNaming(const std::vector<int32_t>& indices, uint32_t flags) {
  NiPointer<NiNode> root(new NiNode());
  auto* extra = new QXXFlags();
  extra->SetFlags(flags);
  root->AddExtraData(extra);
  auto* branch = new NiNode();
  root->AttachChild(branch);
  for (int32_t index : indices) {
    auto* value = new QXValueNode();
    value->SetValue(index);
    branch->AttachChild(value);
  }
  return root;
}

struct MasterScope {
  MasterScope() { QXMasterParticleSystems::Clear(); }
  ~MasterScope() { QXMasterParticleSystems::Clear(); }
};

}  // namespace

TEST(AddonNodeMasterParticles, ParticleNodesOfOneIndexShareOneMasterAcrossThreads) {
  ReportCapture capture;
  HandlerTestScope handler;
  MasterScope masters;
  auto* master = new VLTAddonNode();
  master->SetNodeIndex(3);
  master->SetNodeFlags(VLTAddonNode::kFlagMasterParticleSystem);
  master->SetMasterParticleSystemCap(40);
  auto* plain = new VLTAddonNode();
  plain->SetNodeIndex(4);
  handler->AddForm(master);
  handler->AddForm(plain);

  std::vector<NiPointer<NiNode>> models;
  for (int i = 0; i < 8; ++i) models.push_back(ModelNaming({3, 4}, QXXFlags::ADDON));
  NiPointer<NiNode> withoutBit = ModelNaming({3}, 0);
  std::vector<std::thread> workers;
  QRNModelDB::QRNProcessor processor;
  for (NiPointer<NiNode>& model : models) {
    workers.emplace_back([&processor, &model] { processor.ProcessModel(QXModelDB::Parameters(), "", model, nullptr); });
  }
  for (std::thread& worker : workers) worker.join();
  VLTAddonNode::AttachMasterParticleSystems(withoutBit);

  QXMasterParticleSystem* shared = QXMasterParticleSystems::Find(3);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetIndex(), 3);
  EXPECT_EQ(shared->GetMaxEmitterObjects(), 40u);
  EXPECT_EQ(shared->GetEmitterObjectCount(), 8u);  // one per processed model; the model without the bit adds none
  EXPECT_EQ(QXMasterParticleSystems::Find(4), nullptr);
  auto* branch = models[0]->GetAt(0)->IsNode();
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(static_cast<QXValueNode*>(branch->GetAt(0))->GetMasterParticleSystem(), shared);
  EXPECT_EQ(static_cast<QXValueNode*>(branch->GetAt(1))->GetMasterParticleSystem(), nullptr);

  // Asked directly, a node that is no master is reported and makes no master.
  plain->AddToMasterParticleSystem(models[0]);
  EXPECT_EQ(capture.Count("Trying to add non master particle system to master particle system manager."), 1);
  EXPECT_EQ(QXMasterParticleSystems::Find(4), nullptr);
  handler->ClearData();
}
