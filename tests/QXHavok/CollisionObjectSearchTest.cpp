// The walks over a model tree's collision objects: the first one in
// pre-order, and emptying every rigid body's attached entries.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/CollisionObjectSearch.h"
#include "QXHavok/phxCollisionObject.h"

namespace {

// A collision object whose (kit-less) body holds the given number of attached entries.
NiPointer<phxCollisionObject> CollisionWithEntries(int entries) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  for (int i = 0; i < entries; ++i) body->AddAttachedEntry(new NiNode());
  return new phxCollisionObject(body);
}

}  // namespace

TEST(CollisionObjectSearch, TheFirstCollisionObjectIsTheNodesOwnBeforeItsChildrensInChildOrder) {
  EXPECT_EQ(FindFirstCollisionObject(nullptr), nullptr);
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> first = new NiNode();
  NiPointer<NiNode> deep = new NiNode();
  NiPointer<NiNode> second = new NiNode();
  root->AttachChild(first);
  first->AttachChild(deep);
  root->AttachChild(second);
  EXPECT_EQ(FindFirstCollisionObject(root), nullptr);
  NiPointer<phxCollisionObject> deepCollision = CollisionWithEntries(0);
  NiPointer<phxCollisionObject> secondCollision = CollisionWithEntries(0);
  deep->SetCollisionObject(deepCollision);
  second->SetCollisionObject(secondCollision);
  EXPECT_EQ(FindFirstCollisionObject(root), deepCollision);  // depth first: the first child's subtree comes first
  NiPointer<phxCollisionObject> own = CollisionWithEntries(0);
  root->SetCollisionObject(own);
  EXPECT_EQ(FindFirstCollisionObject(root), own);
}

TEST(CollisionObjectSearch, ClearingAttachmentsEmptiesEveryRigidBodyOfTheTree) {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> child = new NiNode();
  NiPointer<NiNode> grandchild = new NiNode();
  root->AttachChild(child);
  child->AttachChild(grandchild);
  NiPointer<phxCollisionObject> rootCollision = CollisionWithEntries(2);
  NiPointer<phxCollisionObject> deepCollision = CollisionWithEntries(3);
  root->SetCollisionObject(rootCollision);
  grandchild->SetCollisionObject(deepCollision);
  ClearRigidBodyAttachments(nullptr);
  ClearRigidBodyAttachments(root);
  EXPECT_EQ(rootCollision->GetPhysicsObject()->GetAttachedEntryCount(), 0u);
  EXPECT_EQ(deepCollision->GetPhysicsObject()->GetAttachedEntryCount(), 0u);
}
