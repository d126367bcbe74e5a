// The studio's changes to the kit's particle classes: a cloned age-death
// modifier spawns through its own system's spawn modifier, and a new mesh
// particle takes a ready mesh of its index (clamped) or a hidden clone.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiPSysMeshUpdateModifier.h"
#include "Platform/Gamebryo/NiParticleSystem.h"

TEST(NiPSysAgeDeathModifierClone, TheCloneSpawnsThroughTheClonedSpawnModifier) {
  NiPointer<NiParticleSystem> system = new NiParticleSystem;
  system->SetModelData(new NiParticlesData(4, false, false));
  NiPointer<NiPSysGravityModifier> spawn = new NiPSysGravityModifier;
  spawn->SetName("Spawn");
  NiPointer<NiPSysAgeDeathModifier> death = new NiPSysAgeDeathModifier;
  death->SetName("Death");
  death->SetSpawnModifier(spawn);
  system->AddModifier(spawn);
  system->AddModifier(death);

  NiCloningProcess process;
  NiPointer<NiParticleSystem> clone = static_cast<NiParticleSystem*>(system->Clone(process));
  ASSERT_NE(clone, nullptr);
  auto* clonedDeath = NiDynamicCast<NiPSysAgeDeathModifier>(clone->GetModifierByName(NiFixedString("Death")));
  ASSERT_NE(clonedDeath, nullptr);
  NiPSysModifier* clonedSpawn = clone->GetModifierByName(NiFixedString("Spawn"));
  ASSERT_NE(clonedSpawn, nullptr);
  EXPECT_NE(clonedSpawn, static_cast<NiPSysModifier*>(spawn));
  EXPECT_EQ(clonedDeath->GetSpawnModifier(), clonedSpawn);

  // A spawn modifier outside the cloned system stays the clone's too.
  NiPointer<NiPSysGravityModifier> outside = new NiPSysGravityModifier;
  death->SetSpawnModifier(outside);
  NiCloningProcess second;
  NiPointer<NiParticleSystem> other = static_cast<NiParticleSystem*>(system->Clone(second));
  auto* otherDeath = NiDynamicCast<NiPSysAgeDeathModifier>(other->GetModifierByName(NiFixedString("Death")));
  ASSERT_NE(otherDeath, nullptr);
  EXPECT_EQ(otherDeath->GetSpawnModifier(), static_cast<NiPSysModifier*>(outside));
}

TEST(NiPSysMeshUpdateModifierNewParticle, TheMeshIndexIsClampedAndAReadyMeshIsUsedFirst) {
  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(4, false, false);
  NiPointer<NiPSysMeshUpdateModifier> modifier = new NiPSysMeshUpdateModifier;
  NiPointer<NiNode> first = new NiNode, last = new NiNode;
  first->SetName("first");
  last->SetName("last");
  modifier->AddMesh(first);
  modifier->AddMesh(last);
  NiPointer<NiNode> ready = new NiNode;
  data->AddToPool(1, ready);

  struct Case {
    uint16_t code;
    const char* name;  // of the mesh cloned, or null for the ready one
  };
  const Case cases[] = {{5, nullptr}, {5, "last"}, {0, "first"}, {1, "last"}};
  for (const Case& c : cases) {
    const uint16_t index = data->AddParticle();
    data->GetParticleInfo()[index].m_usCode = c.code;
    modifier->InitializeNewParticle(data, index);
    NiAVObject* mesh = data->GetParticleMesh(index);
    ASSERT_NE(mesh, nullptr) << c.code;
    if (c.name == nullptr) {
      EXPECT_EQ(mesh, static_cast<NiAVObject*>(ready));
    } else {
      EXPECT_STREQ(mesh->GetName().c_str(), c.name);
      EXPECT_NE(mesh, static_cast<NiAVObject*>(first));
      EXPECT_NE(mesh, static_cast<NiAVObject*>(last));
    }
    EXPECT_TRUE(mesh->GetAppCulled()) << c.code;  // hidden until placed
  }
  EXPECT_TRUE(data->GetPool(1).empty());
  // The update places the meshes and shows them.
  data->GetPositions()[0] = NiPoint3(1, 2, 3);
  modifier->Update(0.0f, data);
  EXPECT_FALSE(data->GetParticleMesh(0)->GetAppCulled());
  EXPECT_EQ(data->GetParticleMesh(0)->GetTranslate(), NiPoint3(1, 2, 3));
}
