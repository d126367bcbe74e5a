#pragma once
// The game data's attach techniques: how an effect or art model (the
// attaching root) is joined to another object (the target). The model names
// its techniques in an "AttachT" strings extra data on its root, each
// optionally followed by "&" and an argument (the node name of "NamedNode").
//   "PArrayOnHand"   the model's particle array emitters emit from the target's geometry
//   "HavokGeometry"  the target's physics object takes the model
//   "NamedNode"      the model hangs under a named node of the target
//   "MultiTechnique" each child of the model is attached by its own techniques
// Each technique runs its action through a stateless policy. Registered once
// at start-up (RegisterAttachTechniques). UI thread.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXSystem/QXFixedString.h"
#include "QXMain/QXAttachTechniques.h"

class QXPSysArrayEmitter;

using QXAttachTechniques::AttachTechniqueContext;
using QXAttachTechniques::QXAttachTechnique;

// Registers, in this order, "PArrayOnHand", "HavokGeometry", "NamedNode" and
// "MultiTechnique" (the techniques are made on first use) and reads the
// particle technique's exclusion list. Again: the names stay as they were.
void RegisterAttachTechniques();

// What ProcessAttachTechniques calls for each technique (null when the name
// names none); false for a missing technique.
class TechniqueFunctor {
 public:
  virtual ~TechniqueFunctor() = default;
  virtual bool Run(QXAttachTechnique* technique, AttachTechniqueContext& context) = 0;
};
class AttachTechniquesFunctor : public TechniqueFunctor {
 public:
  bool Run(QXAttachTechnique* technique, AttachTechniqueContext& context) override {
    return technique != nullptr && technique->Attach(context);
  }
};
class DetachTechniquesFunctor : public TechniqueFunctor {
 public:
  bool Run(QXAttachTechnique* technique, AttachTechniqueContext& context) override {
    return technique != nullptr && technique->Detach(context);
  }
};

// Runs the functor for each technique the root's "AttachT" names (once with
// none when it names none); true when any run answered true.
bool ProcessAttachTechniques(AttachTechniqueContext& context, TechniqueFunctor& functor);
// The object of that name at or below object, or null.
NiAVObject* FindObjectByName(NiAVObject* object, const char* name);

class VLTNamedNodeAttach : public QXAttachTechnique {
 public:
  bool Attach(AttachTechniqueContext& context) override;
  bool Detach(AttachTechniqueContext& context) override;

 private:
  struct ActionPolicy {
    // The node the root hangs under: the named object's node, the target
    // when the name is not found (with the warning); null without a name.
    static NiAVObject* FindNode(AttachTechniqueContext& context);
  };
  struct AttachPolicy : ActionPolicy {
    static bool Run(AttachTechniqueContext& context);
  };
  struct DetachPolicy : ActionPolicy {
    static bool Run(AttachTechniqueContext& context);
  };
};

class VLTHavokGeometryAttach : public QXAttachTechnique {
 public:
  bool Attach(AttachTechniqueContext& context) override;
  bool Detach(AttachTechniqueContext& context) override;
};

class VLTParticleArrayAttach : public QXAttachTechnique {
 public:
  static constexpr uint32_t kSettingLength = 1024;

  bool Attach(AttachTechniqueContext& context) override;
  bool Detach(AttachTechniqueContext& context) override;
  // Fills the exclusion list from "sParticleArrayAttachExcludeList" (names split at commas).
  void Initialize() override;
  const std::vector<QXFixedString>& GetExcluded() const { return m_excluded; }

  class EmitterPolicy {
   public:
    virtual ~EmitterPolicy() = default;
    virtual void Visit(QXPSysArrayEmitter* emitter) = 0;
    virtual void Finish() {}
  };
  class ClearEmitterPolicy : public EmitterPolicy {
   public:
    void Visit(QXPSysArrayEmitter* emitter) override;
  };
  class CollectEmitterPolicy : public EmitterPolicy {
   public:
    ~CollectEmitterPolicy() override { Finish(); }
    void Visit(QXPSysArrayEmitter* emitter) override { m_emitters.push_back(emitter); }
    void Finish() override { m_emitters.clear(); }
    const std::vector<QXPSysArrayEmitter*>& GetEmitters() const { return m_emitters; }

   private:
    std::vector<QXPSysArrayEmitter*> m_emitters;
  };

 private:
  bool IsExcluded(const char* name) const;
  std::vector<QXFixedString> m_excluded;
};

class VLTMultiTechniqueAttach : public QXAttachTechnique {
 public:
  ~VLTMultiTechniqueAttach() override;
  bool Attach(AttachTechniqueContext& context) override;
  bool Detach(AttachTechniqueContext& context) override;
  bool IsAttached(NiAVObject* root) const { return m_attached.count(root) != 0; }

 private:
  std::unordered_map<NiAVObject*, std::pair<NiPointer<NiAVObject>, std::vector<NiPointer<NiNode>>>> m_attached;
};
