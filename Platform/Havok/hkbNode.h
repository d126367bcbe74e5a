#pragma once
// hkbNode: a node of a behaviour graph as its .hkx file holds it (generators,
// modifiers, transition effects). The file's root container owns every node;
// links between nodes of one file are plain pointers, valid while the file's
// entry is held. The child query answers the node's children under the walk
// flags below. Read-only once loaded, except what the link step sets once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

struct hkbContext;
class hkbCharacter;
class hkbVariableBindingSet;
class hkbEvent;
class hkbNode;
class hkbBehaviorGraph;

// What a node's own copy (hkbNode::Clone) asks of the graph being cloned:
// the copies of the nodes it links to (the same copy for every link to one
// node), and a home for objects the copy makes (released with the graph).
class hkbNodeCloner {
 public:
  virtual ~hkbNodeCloner() = default;
  // The copy of source in the graph being made (null for null).
  virtual hkbNode* CloneChild(const hkbNode* source) = 0;
  // The graph takes the creator's reference of object.
  virtual void Own(hkReferencedObject* object) = 0;
  // The graph the copy is made for.
  virtual hkbBehaviorGraph* GetGraph() = 0;
};

class hkbNode : public hkReferencedObject {
 public:
  enum ChildFlags : uint32_t {
    FLAG_ACTIVE_ONLY = 1,
    FLAG_GENERATORS_ONLY = 2,
    FLAG_IGNORE_REFERENCED_BEHAVIORS = 4,
  };

  // The most children GetChildren may give under the flags.
  virtual int GetMaxNumChildren(uint32_t /*flags*/) const { return 0; }
  // Appends the children under the flags (null children are left out).
  virtual void GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& /*out*/) const {}
  virtual bool IsGenerator() const { return false; }
  // Reads the node's members (its own and the base's) from the file.
  virtual void Read(hkxMemberReader& reader);

  // Running a graph (one instance's nodes; see hkbBehaviorGraph::Clone).
  // Activate starts the node (and the children it plays), Deactivate stops
  // it, Update advances it by timestep seconds, HandleEvent lets it act on a
  // project event (setting the context's handled flag when it does).
  virtual void Activate(hkbContext& /*context*/) {}
  virtual void Deactivate(hkbContext& /*context*/) {}
  virtual void Update(hkbContext& /*context*/, float /*timestep*/) {}
  virtual void HandleEvent(hkbContext& /*context*/, const hkbEvent& /*event*/) {}
  // Seconds until the node next raises an event on its own (a clip's
  // trigger), a large value when it raises none.
  virtual float GetTimeUntilEvent(const hkbContext& /*context*/) const { return 3.4028235e38f; }
  // A copy of the node for one character's graph, registered as the copy of
  // this node through cloner (cloner.Own) before its children are copied;
  // null for node kinds the graph copies itself.
  virtual hkbNode* Clone(hkbNodeCloner& /*cloner*/) const { return nullptr; }
  // False with the node's one message in error when its set-up cannot run.
  virtual bool IsValid(const hkbCharacter* /*character*/, std::string& /*error*/) const { return true; }

  // A member a variable binding reaches: its address and kind; output
  // members are copied back into their variables after the node updates.
  struct BoundMember {
    enum Kind : uint8_t { NONE, BOOL, INT8, INT16, INT32, REAL, VECTOR4 };
    void* m_address = nullptr;
    Kind m_kind = NONE;
    bool m_output = false;
  };
  // The member of a binding's path, m_kind NONE when the node has none.
  virtual BoundMember FindBoundMember(const std::string& /*path*/) { return {}; }
  // The node's variable bindings (counted; null clears).
  void SetVariableBindingSet(hkbVariableBindingSet* set);
  hkbVariableBindingSet* GetVariableBindingSet() const { return m_variableBindingSet; }
  ~hkbNode() override;
  // Copies the bound variables of graph (the character's) into the members,
  // or (outputs true) the output members into their variables.
  void CopyVariablesToMembers(hkbBehaviorGraph& graph);
  void CopyMembersToVariables(hkbBehaviorGraph& graph);

  // Whether the node is a character's copy (CLONE_STATE_CLONE) or the
  // loaded original that copies are made from.
  enum CloneState : int8_t { CLONE_STATE_DEFAULT = 0, CLONE_STATE_TEMPLATE = 1, CLONE_STATE_CLONE = 2 };
  bool IsClone() const { return m_cloneState == CLONE_STATE_CLONE; }
  // Copies the node base (name, user data, id) from source, for Clone.
  void CopyNodeBase(const hkbNode& source) {
    m_name = source.m_name;
    m_userData = source.m_userData;
    m_id = source.m_id;
    SetVariableBindingSet(source.m_variableBindingSet);
  }

  std::string m_name;
  uint32_t m_userData = 0;  // 1 once a behaviour reference is linked to its graph
  int16_t m_id = -1;
  int8_t m_cloneState = CLONE_STATE_DEFAULT;

 private:
  hkbVariableBindingSet* m_variableBindingSet = nullptr;
};

// Copies the bindings of set between the variables of graph (the
// character's) and the members find gives for their paths: into the
// members, or (toVariables) the output members into their variables.
void hkbCopyBoundVariables(hkbVariableBindingSet* set, hkbBehaviorGraph& graph, bool toVariables,
                           const std::function<hkbNode::BoundMember(const std::string&)>& find);
