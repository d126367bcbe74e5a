/*
 * Joins effect models to target objects by the technique names stored on the model, and undoes the
 * join again. ProcessAttachTechniques turns each stored entry into a technique and an optional
 * node name, then lets a functor attach or detach with it. The context carries root, target, node
 * name and physics object through these calls, and its root and node name are rewritten on the
 * way. The multi-technique calls back into ProcessAttachTechniques for each child and remembers
 * what it moved, so its Detach works only after an Attach that succeeded. The registered
 * techniques are function-local statics shared by every caller.
 */
#include "QRNShared/misc/VLTAttachTechniques.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStringsExtraData.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/Setting.h"

namespace {

constexpr const char* kAttachSourceFile = "QRN Shared\\Misc\\VLTAttachTechniques";
constexpr size_t kTechniqueBufferLength = 256;

// Null stands for a null root, a root without this extra data, and extra data of another type
// alike.
NiStringsExtraData* AttachTechniqueData(NiAVObject* root) {
  static const NiFixedString kName("AttachT");
  return root != nullptr ? NiDynamicCast<NiStringsExtraData>(root->FindExtraData(kName)) : nullptr;
}

// Compares only the prefix's own length, so an empty prefix matches any text that is not null.
bool TechniqueStartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* AttachObjectName(const NiAVObject* object) {
  const char* name = object != nullptr ? static_cast<const char*>(object->GetName()) : nullptr;
  return name != nullptr ? name : "";
}

// Visits every particle array emitter of the particle systems at or below object, children in order.
void VisitEmitters(NiAVObject* object, VLTParticleArrayAttach::EmitterPolicy& policy) {
  if (object == nullptr) return;
  if (auto* system = NiDynamicCast<NiParticleSystem>(object)) {
    for (uint32_t i = 0; i < system->GetModifierCount(); ++i) {
      if (auto* emitter = NiDynamicCast<QXPSysArrayEmitter>(system->GetModifierAt(i))) policy.Visit(emitter);
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) VisitEmitters(node->GetAt(i), policy);
  }
}

// Calls visit on the object first and then on its subtree; visit has no way to keep the walk out
// of the children.
template <class Visit>
void VisitAttachObjects(NiAVObject* object, const Visit& visit) {
  if (object == nullptr) return;
  visit(object);
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) VisitAttachObjects(node->GetAt(i), visit);
  }
}

VLTParticleArrayAttach& ParticleArrayTechnique() {
  static VLTParticleArrayAttach technique;
  return technique;
}
VLTHavokGeometryAttach& HavokGeometryTechnique() {
  static VLTHavokGeometryAttach technique;
  return technique;
}
VLTNamedNodeAttach& NamedNodeTechnique() {
  static VLTNamedNodeAttach technique;
  return technique;
}
VLTMultiTechniqueAttach& MultiTechnique() {
  static VLTMultiTechniqueAttach technique;
  return technique;
}

}  // namespace

void RegisterAttachTechniques() {
  static const NiFixedString kParticleArray("PArrayOnHand");
  static const NiFixedString kHavokGeometry("HavokGeometry");
  static const NiFixedString kNamedNode("NamedNode");
  static const NiFixedString kMultiTechnique("MultiTechnique");
  QXAttachTechniques::RegisterTechnique(kParticleArray, &ParticleArrayTechnique());
  QXAttachTechniques::RegisterTechnique(kHavokGeometry, &HavokGeometryTechnique());
  QXAttachTechniques::RegisterTechnique(kNamedNode, &NamedNodeTechnique());
  QXAttachTechniques::RegisterTechnique(kMultiTechnique, &MultiTechnique());
  // Reads the exclusion setting, so the game settings must be filled before registration; a
  // missing setting leaves the list empty.
  ParticleArrayTechnique().Initialize();
}

NiAVObject* FindObjectByName(NiAVObject* object, const char* name) {
  if (object == nullptr || name == nullptr) return nullptr;
  return object->GetObjectByName(NiFixedString(name));
}

bool ProcessAttachTechniques(AttachTechniqueContext& context, TechniqueFunctor& functor) {
  NiStringsExtraData* data = AttachTechniqueData(context.m_root);
  // The functor still runs once, with a null technique, so it decides the answer for a model that
  // names nothing; the attach and detach functors answer false.
  if (data == nullptr) return functor.Run(nullptr, context);
  bool any = false;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    const char* entry = data->GetAt(i);
    char buffer[kTechniqueBufferLength];
    // The entry is copied because it is cut at the "&" below and the model's own string must stay
    // whole. Entries longer than 255 characters are truncated.
    std::snprintf(buffer, sizeof buffer, "%s", entry != nullptr ? entry : "");
    if (QXAttachTechniques::AttachTechniqueOwner* owner = context.m_owner) {
      // With an owner, an entry can be the beginning of a form's editor ID, and the rest of that
      // ID then names the technique. For the entry "Fire" and the ID "Fire_NamedNode", length is
      // 4, the one character after the prefix is skipped whatever it is, and buffer becomes
      // "NamedNode". An ID with nothing beyond that separator leaves the entry as it was.
      const char* match = nullptr;
      for (uint32_t f = 0; f < owner->GetFormCount() && match == nullptr; ++f) {
        if (TechniqueStartsWith(owner->GetFormEditorID(f), buffer)) match = owner->GetFormEditorID(f);
      }
      if (match != nullptr && TechniqueStartsWith(owner->GetFurtherFormEditorID(), buffer)) match = owner->GetFurtherFormEditorID();
      const size_t length = std::strlen(buffer);
      if (match != nullptr && std::strlen(match) > length + 1) {
        const std::string rest(match + length + 1);
        std::snprintf(buffer, sizeof buffer, "%s", rest.c_str());
      }
    }
    // "Name&Argument": the argument names the node; a bare trailing "&" stays in the name.
    if (char* ampersand = std::strchr(buffer, '&'); ampersand != nullptr && ampersand[1] != '\0') {
      // "NamedNode&Hand" gives the node name "Hand" and leaves "NamedNode" to look up. Only the
      // first "&" splits, so a later one belongs to the argument.
      context.m_namedNode = NiFixedString(ampersand + 1);
      *ampersand = '\0';
    }
    QXAttachTechnique* technique = QXAttachTechniques::FindTechnique(NiFixedString(buffer));
    // Every entry runs, even after one has succeeded; an unknown name reaches the functor as null.
    if (functor.Run(technique, context)) any = true;
  }
  return any;
}

// ---- NamedNode ----

NiAVObject* VLTNamedNodeAttach::ActionPolicy::FindNode(AttachTechniqueContext& context) {
  // Attach and Detach share this lookup, so a root that fell back to the target on attaching is
  // looked for under the target again on detaching.
  const char* name = context.m_namedNode;
  if (name == nullptr || name[0] == '\0' || context.m_target == nullptr) return nullptr;
  if (NiAVObject* found = FindObjectByName(context.m_target, name)) return found;
  ReportWarning(WarningCategory::Magic, "Attach Techniques: NamedNode '%s' not found!", name);
  return context.m_target;
}

bool VLTNamedNodeAttach::AttachPolicy::Run(AttachTechniqueContext& context) {
  NiAVObject* found = FindNode(context);
  NiNode* node = found != nullptr ? found->IsNode() : nullptr;
  if (node == nullptr || context.m_root == nullptr) return false;
  node->AttachChild(context.m_root, true);
  // The root has a new parent, so its world transforms have to be worked out again.
  context.m_root->Update(0.0f);
  return true;
}

bool VLTNamedNodeAttach::DetachPolicy::Run(AttachTechniqueContext& context) {
  NiAVObject* found = FindNode(context);
  NiNode* node = found != nullptr ? found->IsNode() : nullptr;
  if (node == nullptr) return false;
  node->DetachChild(context.m_root);
  // True means that the node was found; whether the root really hung there is not checked.
  return true;
}

bool VLTNamedNodeAttach::Attach(AttachTechniqueContext& context) { return AttachPolicy::Run(context); }
bool VLTNamedNodeAttach::Detach(AttachTechniqueContext& context) { return DetachPolicy::Run(context); }

// ---- HavokGeometry ----

bool VLTHavokGeometryAttach::Attach(AttachTechniqueContext& context) {
  if (context.m_physics == nullptr) return false;
  context.m_physics->TakeRoot(context.m_root, true, 0, context.m_physicsArgument, 0);
  return true;
}

bool VLTHavokGeometryAttach::Detach(AttachTechniqueContext& context) {
  if (context.m_physics == nullptr) return false;
  // Mirrors the TakeRoot call in Attach, with the same root and the same true and 0 arguments.
  context.m_physics->RemoveRoot(context.m_root, true, 0);
  return true;
}

// ---- PArrayOnHand ----

void VLTParticleArrayAttach::ClearEmitterPolicy::Visit(QXPSysArrayEmitter* emitter) { emitter->ClearObjects(); }

void VLTParticleArrayAttach::Initialize() {
  // Cleared first, so a repeated call replaces the list instead of adding to it.
  m_excluded.clear();
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("sParticleArrayAttachExcludeList");
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  if (text == nullptr) return;
  char list[kSettingLength];
  std::snprintf(list, sizeof list, "%s", text);
  // Cuts the local copy at each comma. "Node1,,Node2" yields two names, since empty pieces are
  // dropped; blanks around a name are kept and become part of it.
  for (char* name = list; name != nullptr;) {
    char* comma = std::strchr(name, ',');
    if (comma != nullptr) *comma = '\0';
    if (name[0] != '\0') m_excluded.emplace_back(name);
    name = comma != nullptr ? comma + 1 : nullptr;
  }
}

bool VLTParticleArrayAttach::IsExcluded(const char* name) const {
  for (const QXFixedString& excluded : m_excluded) {
    // Whole names are compared without regard to case. An object without a name arrives as "" and
    // matches nothing, because Initialize stores no empty names.
    if (excluded.c_str() != nullptr && strcasecmp(excluded.c_str(), name) == 0) return true;
  }
  return false;
}

bool VLTParticleArrayAttach::Attach(AttachTechniqueContext& context) {
  CollectEmitterPolicy collect;
  VisitEmitters(context.m_root, collect);
  // The walk starts at the target's parent, so the parent itself and the target's siblings are
  // offered to the emitters too. Without a target or a parent nothing is added, and the answer is
  // still true.
  NiAVObject* parent = context.m_target != nullptr ? context.m_target->GetParent() : nullptr;
  VisitAttachObjects(parent, [&](NiAVObject* object) {
    // Leaves out this object only; its children are still visited and may be added.
    if (IsExcluded(AttachObjectName(object))) return;
    for (QXPSysArrayEmitter* emitter : collect.GetEmitters()) emitter->AddObject(object);
  });
  collect.Finish();
  return true;
}

bool VLTParticleArrayAttach::Detach(AttachTechniqueContext& context) {
  ClearEmitterPolicy clear;
  // Empties each emitter completely, whichever call added the objects.
  VisitEmitters(context.m_root, clear);
  return true;
}

// ---- MultiTechnique ----

VLTMultiTechniqueAttach::~VLTMultiTechniqueAttach() { m_attached.clear(); }

bool VLTMultiTechniqueAttach::Attach(AttachTechniqueContext& context) {
  // Keeps the model alive while the context's root is switched from child to child below.
  NiPointer<NiAVObject> held = context.m_root;
  if (held == nullptr) {
    ReportAssertionFailure(kAttachSourceFile, __LINE__, "MultiTechnique: Attaching root is null.");
    return false;
  }
  // A second attach would overwrite the list of subroots that Detach needs to put the model
  // together again.
  if (m_attached.count(held) != 0) {
    ReportAssertionFailure(kAttachSourceFile, __LINE__, "MultiTechnique::Attach : Attaching root already exists in map.");
    return false;
  }
  NiNode* root = held->IsNode();
  if (root == nullptr) {
    ReportAssertionFailure(kAttachSourceFile, __LINE__, "MultiTechnique: Attaching root is not a node.");
    return false;
  }
  NiStringsExtraData* data = AttachTechniqueData(root);
  if (data == nullptr) {
    ReportAssertionFailure(kAttachSourceFile, __LINE__,
                           "Root's attach technique extradata has been removed after already having used it.");
    return false;
  }
  if (data->GetCount() != 1) {
    ReportWarning(WarningCategory::Magic,
                  "VLTMultiTechniqueAttach : The root of '%s' must contain a single MultiTechnique attachment "
                  "technique. Currently, %d techniques exist",
                  AttachObjectName(root), int(data->GetCount()));
    return false;
  }
  // Every child node must name its own techniques.
  std::vector<NiPointer<NiAVObject>> children;
  // All children are checked before the first one is attached, so this abort leaves the model
  // untouched. They are also copied out of the root, because attaching moves them and changes the
  // array being read.
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    if (child == nullptr) continue;
    if (child->IsNode() != nullptr && AttachTechniqueData(child) == nullptr) {
      ReportWarning(WarningCategory::Magic,
                    "VLTMultiTechniqueAttach : Not all subroots of '%s' can be attached due to missing attach "
                    "techniques. Attach aborted.",
                    AttachObjectName(root));
      return false;
    }
    children.emplace_back(child);
  }
  std::vector<NiPointer<NiNode>> subroots;
  AttachTechniquesFunctor attach;
  for (NiAVObject* child : children) {
    // The child's own "AttachT" entries are found through the context's root, so a child may
    // itself name "MultiTechnique".
    context.SetRoot(child);
    if (!ProcessAttachTechniques(context, attach)) continue;
    // The child loses its offset within the model and sits exactly at the place of its new parent.
    child->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
    child->SetRotate(NiMatrix3());
    child->SetScale(1.0f);
    NiNode* node = child->IsNode();
    bool listed = false;
    // Each subroot may be listed only once, because Detach compares the root's child count with
    // the size of this list.
    for (const NiPointer<NiNode>& subroot : subroots) listed = listed || subroot == node;
    if (node != nullptr && !listed) subroots.emplace_back(node);
  }
  // The caller gets its context back with the whole model as root.
  context.SetRoot(held);
  // Subroots still under the root hang under the target directly.
  NiNode* target = context.m_target != nullptr ? context.m_target->IsNode() : nullptr;
  for (const NiPointer<NiNode>& subroot : subroots) {
    // "PArrayOnHand" and "HavokGeometry" can succeed without moving the child. Moving it here also
    // empties the root, which the test below relies on.
    if (subroot->GetParent() == root && target != nullptr) target->AttachChild(subroot, true);
  }
  if (context.m_target != nullptr) {
    if (NiProperty* shader = NiDynamicCast<NiGeometry>(context.m_target) != nullptr
                                 ? static_cast<NiGeometry*>(context.m_target)->GetShaderProperty()
                                 : nullptr) {
      // When the target is a geometry, the subroots take over its shader property.
      for (const NiPointer<NiNode>& subroot : subroots) subroot->AttachProperty(shader);
    }
  }
  // One child left under the root, such as a geometry without techniques, makes the whole attach
  // answer false and keeps it out of the map.
  const bool attached = root->GetChildCount() == 0;
  // The stored NiPointer keeps the root alive, so the raw pointer used as key cannot come to mean
  // another object.
  if (attached) m_attached[held] = {held, std::move(subroots)};
  return attached;
}

bool VLTMultiTechniqueAttach::Detach(AttachTechniqueContext& context) {
  NiPointer<NiAVObject> held = context.m_root;
  const auto found = m_attached.find(held);
  if (found == m_attached.end()) return false;
  NiNode* root = held->IsNode();
  if (root == nullptr) {
    ReportAssertionFailure(kAttachSourceFile, __LINE__, "MultiTechnique: Original attaching root is not a node.");
    return false;
  }
  std::vector<NiPointer<NiNode>> subroots = std::move(found->second.second);
  DetachTechniquesFunctor detach;
  for (const NiPointer<NiNode>& subroot : subroots) {
    context.SetRoot(subroot);
    ProcessAttachTechniques(context, detach);
    // The subroot returns to the root whatever its own techniques answered.
    root->AttachChild(subroot, true);
  }
  context.SetRoot(held);
  // With three subroots listed, the root must have exactly three children again. The entry is then
  // erased, so the model can be attached anew; held keeps the root alive past that.
  const bool detached = root->GetChildCount() == subroots.size();
  if (detached) {
    m_attached.erase(held);
  } else {
    found->second.second.clear();
    ReportWarning(WarningCategory::Magic, "MultiTechnique::Detach : Failed to detach \"%s\" from %s.", AttachObjectName(root),
                  AttachObjectName(context.m_target));
  }
  return detached;
}

namespace {

// The target objects particle arrays never emit from.
constexpr GameSettingTableEntry kAttachTechniquesGameSettings[] = {
    TextGameSetting("sParticleArrayAttachExcludeList", "Node1,Node2,Node3"),
};
static_assert(IsGameSettingTableSound(kAttachTechniquesGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> AttachTechniquesGameSettings() { return kAttachTechniquesGameSettings; }
