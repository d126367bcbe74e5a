#pragma once
// Walks over the collision objects of a model tree: the first one found, and
// emptying the attached-entry lists of its rigid bodies (an arrow taken from
// a quiver keeps nothing attached to the quiver's bodies). UI thread, or the
// thread that owns the tree.

class NiAVObject;
class phxCollisionObject;

// The first phxCollisionObject (subclasses count) of a depth-first, pre-order
// walk of node and its children in child order; null for none or a null node.
phxCollisionObject* FindFirstCollisionObject(NiAVObject* node);
// Depth first over node's tree: every node whose collision object is a
// phxCollisionObject holding a rigid body has that body's attached entries
// emptied. A null node does nothing.
void ClearRigidBodyAttachments(NiAVObject* node);
