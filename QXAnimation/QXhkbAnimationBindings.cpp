// QXhkbUtils' animation bindings: the project's binding set built from the
// character's animation files, clip generators pointed at its entries (or
// given their own binding), annotations turned into triggers.

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Platform/Havok/hkbCharacterSetup.h"
#include "QXAnimation/NullAssetLoader.h"
#include "QXAnimation/QXResourceAssetLoader.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXSynchronizedClipGeneratorUtils.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

const char* BindText(const char* text) { return text != nullptr ? text : ""; }

hkbAnimationBindingSet* BindingSetOf(const hkbCharacter& character) {
  const hkbCharacterSetup* setup = character.GetSetup();
  return setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
}

const hkbCharacterStringData* StringDataOf(const hkbCharacter& character) {
  const hkbCharacterSetup* setup = character.GetSetup();
  const hkbCharacterData* data = setup != nullptr ? setup->GetData() : nullptr;
  return data != nullptr ? data->m_stringData.get() : nullptr;
}

// The clips are gathered first, so callers change them after the walk has ended. A null graph
// gives an empty list, which makes the callers' loops do nothing.
std::vector<hkbClipGenerator*> ClipsOf(hkbBehaviorGraph* graph) {
  std::vector<hkbClipGenerator*> clips;
  if (graph == nullptr) return clips;
  NodeWalk walk(graph, hkbNode::FLAG_GENERATORS_ONLY);
  while (hkbNode* node = walk.Next())
    if (auto* clip = dynamic_cast<hkbClipGenerator*>(node)) clips.push_back(clip);
  return clips;
}

// Adds the triggers of binding's annotations to entry: an event name, or an
// event name, '.', and a payload text.
void AddAnnotationTriggers(const hkaAnimationBinding& binding, const EventNameMap& events,
                           hkbAnimationBindingWithTriggers& entry) {
  // Texts and times are parallel lists: entry i of one belongs to entry i of the other, so both
  // must have the same length.
  for (size_t i = 0; i < binding.m_annotationTexts.size(); ++i) {
    const std::string& text = binding.m_annotationTexts[i];
    const float time = binding.m_annotationTimes[i];
    // The whole text is tried before it is split, so an event whose own name has a dot is matched
    // as it stands.
    if (auto found = events.find(text); found != events.end()) {
      entry.AddTrigger(time, found->second, nullptr);
      continue;
    }
    const size_t dot = text.find('.');
    // Unmatched text without a dot, or with nothing after it, adds no trigger: in "Hit." the dot
    // is at 3, and 3 + 1 reaches the size 4. The first dot splits, so "Hit.a.b" gives event "Hit"
    // and payload "a.b".
    if (dot == std::string::npos || dot + 1 >= text.size()) continue;
    auto found = events.find(text.substr(0, dot));
    if (found == events.end()) continue;
    auto* payload = new hkbStringEventPayload(text.substr(dot + 1));
    entry.AddTrigger(time, found->second, payload);
    // The creating reference is given back; from here the payload lives by the trigger's.
    payload->removeReference();
  }
}

}  // namespace

std::string AnimationKey(const std::string& name) {
  const size_t slash = name.rfind('\\');
  // The key keeps its backslash: "Anims\Run.hkx" becomes "\run.hkx", while a bare "Run.hkx"
  // becomes "run.hkx", a different key. Both sides of a comparison must therefore be written the
  // same way, with a folder or without.
  std::string key = slash == std::string::npos ? name : name.substr(slash);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char may hold.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return key;
}

// Runs the whole binding pass for one graph: the set and the clips first, then validation, then
// the slots of synchronized clips. The order counts, since BindSynchronizedClips needs the binding
// indices that BindClipGenerators writes into the clips.
int32_t LoadCharacterAnimations(const char* folder, hkbCharacter& character, hkbBehaviorGraph* graph, bool loadNow,
                                const EventNameMap& events, std::vector<QXEntryHandle>* loadedEntries) {
  hkbAssetLoader* loader = loadNow ? static_cast<hkbAssetLoader*>(new QXResourceAssetLoader(loadedEntries))
                                   : static_cast<hkbAssetLoader*>(new NullAssetLoader());
  const hkbCharacterSetup* setup = character.GetSetup();
  BindCharacterAnimations(folder, character.GetProjectData(), setup != nullptr ? setup->GetData() : nullptr, graph,
                          *loader, events, BindingSetOf(character));
  // Validation warns about entries without a binding, so it is left out when loading was put off.
  if (loadNow) ValidateAnimationBindings(character, graph);
  const hkbAnimationBindingSet* set = BindingSetOf(character);
  // Counted before BindSynchronizedClips appends its slots: on the first pass 40 animations give
  // 40, which is the size GetAnimationFileIDs expects of its table.
  const int32_t count = set != nullptr ? int32_t(set->GetSize()) : 0;
  BindSynchronizedClips(graph, character, events);
  // The loader's files go to loadedEntries as it is destroyed.
  loader->removeReference();
  return count;
}

void BindCharacterAnimations(const char* folder, const hkbProjectData* project, const hkbCharacterData* data,
                             hkbBehaviorGraph* graph, hkbAssetLoader& loader, const EventNameMap& events,
                             hkbAnimationBindingSet* set) {
  if (project == nullptr || !project->m_stringData) {
    QX_REPORT("Should check for NULL string data before calling this function.");
    return;
  }
  const std::string animationFolder = JoinProjectPath(BindText(folder), project->m_stringData->m_animationPath);
  if (data != nullptr && data->m_stringData)
    BindClipGenerators(data->m_stringData.get(), set, loader, graph, animationFolder.c_str(), events);
}

void BuildAnimationBindings(const hkbCharacterStringData* strings, hkbAnimationBindingSet* set, hkbAssetLoader& loader,
                            const char* animationFolder, const EventNameMap& events) {
  if (strings == nullptr || set == nullptr) return;
  // The set is built once per project.
  if (set->GetSize() != 0) return;
  set->Reserve(strings->m_animationNames.size());
  for (size_t i = 0; i < strings->m_animationNames.size(); ++i) {
    // The bindings prefer the animation's file name to its name.
    const std::vector<std::string>& files = strings->m_animationFilenames;
    // The file list may be shorter than the names or hold empty entries; either way the name
    // stands in.
    const std::string& file = i < files.size() && !files[i].empty() ? files[i] : strings->m_animationNames[i];
    // An animation without a file keeps its slot, so later animations keep their indices.
    auto* entry = new hkbAnimationBindingWithTriggers();
    auto* binding = file.empty() ? nullptr
                                 : dynamic_cast<hkaAnimationBinding*>(
                                       loader.LoadAsset(animationFolder, file.c_str(), "hkaAnimationBinding"));
    entry->SetBinding(binding);
    if (binding != nullptr) AddAnnotationTriggers(*binding, events, *entry);
    set->Append(entry);
    // The set holds the entry from Append on, so the creating reference is released.
    entry->removeReference();
  }
}

void BindClipGenerators(const hkbCharacterStringData* strings, hkbAnimationBindingSet* set, hkbAssetLoader& loader,
                        hkbBehaviorGraph* graph, const char* animationFolder, const EventNameMap& events) {
  // Filling the set is skipped when it already has entries, but the clips belong to this graph and
  // are gone through on every call.
  BuildAnimationBindings(strings, set, loader, animationFolder, events);
  // Animation key -> index among the character's animations.
  std::unordered_map<std::string, int32_t> indices;
  if (strings != nullptr) {
    indices.reserve(strings->m_animationNames.size());
    // emplace keeps the first index of a repeated key, so of two animations with the same key the
    // earlier one is bound.
    for (size_t i = 0; i < strings->m_animationNames.size(); ++i)
      indices.emplace(AnimationKey(strings->m_animationNames[i]), int32_t(i));
  }
  const hkbSymbolIdMap* eventIdMap = graph != nullptr ? graph->GetEventIdMap() : nullptr;
  for (hkbClipGenerator* clip : ClipsOf(graph)) {
    // A clip that already has a control keeps it, so a second call neither loads its binding nor
    // adds its triggers again.
    if (clip->m_animationName.empty() || clip->GetAnimationControl() != nullptr) continue;
    if (auto found = indices.find(AnimationKey(clip->m_animationName)); found != indices.end()) {
      // The cast holds for indices up to 32767.
      clip->m_animationBindingIndex = int16_t(found->second);
      continue;
    }
    // Not one of the character's animations: the clip plays its own binding.
    auto* binding = dynamic_cast<hkaAnimationBinding*>(
        loader.LoadAsset(animationFolder, clip->m_animationName.c_str(), "hkaAnimationBinding"));
    if (binding == nullptr) continue;
    auto* control = new hkaDefaultAnimationControl(binding, true, -1);
    clip->SetAnimationControl(control);
    control->removeReference();
    if ((clip->m_flags & hkbClipGenerator::FLAG_DONT_CONVERT_ANNOTATIONS_TO_TRIGGERS) == 0)
      ConvertClipAnnotations(*clip, events, eventIdMap);
  }
}

// Unlike AddAnnotationTriggers, this matches whole texts and carries no payload. The project's
// event id must become the graph's local one: with m_globalIds {7, 3, 12}, project id 3 becomes 1,
// while id 5 becomes -1 and adds no trigger. Without a map the project's id is used unchanged.
void ConvertClipAnnotations(hkbClipGenerator& clip, const EventNameMap& events, const hkbSymbolIdMap* eventIdMap) {
  const hkaDefaultAnimationControl* control = clip.GetAnimationControl();
  const hkaAnimationBinding* binding = control != nullptr ? control->GetAnimationBinding() : nullptr;
  if (events.empty() || binding == nullptr) return;
  for (size_t i = 0; i < binding->m_annotationTexts.size(); ++i) {
    auto found = events.find(binding->m_annotationTexts[i]);
    if (found == events.end()) continue;
    int32_t id = found->second;
    if (eventIdMap != nullptr && id >= 0) {
      // The graph's map goes from its local event indices to the project's.
      const auto& globals = eventIdMap->m_globalIds;
      auto local = std::find(globals.begin(), globals.end(), id);
      id = local != globals.end() ? int32_t(local - globals.begin()) : -1;
    }
    if (id != -1) clip.AddTrigger(binding->m_annotationTimes[i], id, false, false, true);
  }
}

// Gives each synchronized generator whose clip has an entry in the set a slot of its own at the
// set's end, then prepares the role bindings. False means the character has no binding set; a
// graph without such generators still returns true.
bool BindSynchronizedClips(hkbBehaviorGraph* graph, hkbCharacter& character, const EventNameMap& events) {
  hkbAnimationBindingSet* set = BindingSetOf(character);
  if (set == nullptr) return false;
  // A second graph of the project finds the slots made.
  std::vector<QXSynchronizedClipGenerator*> generators;
  if (graph != nullptr) {
    NodeWalk walk(graph, hkbNode::FLAG_GENERATORS_ONLY);
    while (hkbNode* node = walk.Next())
      if (auto* generator = dynamic_cast<QXSynchronizedClipGenerator*>(node)) generators.push_back(generator);
  }
  for (QXSynchronizedClipGenerator* generator : generators) {
    // A null m_pClipGenerator and a node of another type both come out as null here.
    const auto* clip = dynamic_cast<const hkbClipGenerator*>(generator->m_pClipGenerator);
    if (clip == nullptr || clip->m_animationBindingIndex < 0 || size_t(clip->m_animationBindingIndex) >= set->GetSize())
      continue;
    // -1 marks a generator without a slot; one that has a slot keeps it.
    if (generator->m_sAnimationBindingIndex != -1) continue;
    auto* slot = new hkbAnimationBindingWithTriggers();
    set->Append(slot);
    slot->removeReference();
    // Read after Append: a set grown from 40 to 41 entries gives index 40.
    generator->m_sAnimationBindingIndex = int16_t(set->GetSize() - 1);
  }
  // This covers all the generators, also those the loop above passed over.
  const QXSynchronizedClipGeneratorUtils::MapEventFindFunctor finder(events);
  for (QXSynchronizedClipGenerator* generator : generators)
    QXSynchronizedClipGeneratorUtils::PrepareRoleBinding(character, *generator, finder);
  return true;
}

// Reports problems without changing anything. It compares the set with the animation names, then
// checks the clips' indices.
void ValidateAnimationBindings(const hkbCharacter& character, hkbBehaviorGraph* graph) {
  const hkbAnimationBindingSet* set = BindingSetOf(character);
  const hkbCharacterStringData* strings = StringDataOf(character);
  if (set == nullptr || strings == nullptr) return;
  // GetSetup() can't be null here: BindingSetOf found its set through it.
  const hkaSkeleton* skeleton = character.GetSetup()->GetAnimationSkeleton();
  const char* name = strings->m_name.c_str();
  // The set can be longer than the name list because of the slots BindSynchronizedClips appends;
  // those have no name to report.
  for (size_t i = 0; i < set->GetSize() && i < strings->m_animationNames.size(); ++i) {
    const std::string& animation = strings->m_animationNames[i];
    const hkbAnimationBindingWithTriggers* entry = set->Get(i);
    const hkaAnimationBinding* binding = entry != nullptr ? entry->GetBinding() : nullptr;
    if (binding == nullptr) {
      ReportWarning(WarningCategory::Animation, "%s did not load animation %s", name, animation.c_str());
      continue;
    }
    // A retargeted animation's tracks are those of the skeleton it was made for.
    const hkaSkeletonMapper* mapper = character.GetSetup()->GetRetargetingSkeletonMapperFor(*binding);
    const hkaSkeleton* posed = mapper != nullptr ? mapper->m_mapping.m_skeletonA : skeleton;
    // A binding with 60 tracks on a 58-bone skeleton is reported; fewer tracks than bones are
    // accepted. Names containing "Paired_", in upper or lower case, are exempt.
    if (posed != nullptr && posed->m_bones.size() < binding->m_transformTrackToBoneIndices.size() &&
        strcasestr(animation.c_str(), "Paired_") == nullptr) {
      ReportWarning(WarningCategory::Animation,
                    "The number of bones in %s's %s are greater than the number in the skeleton.", name,
                    animation.c_str());
    }
  }
  // -1 plays a private binding; any other index needs an entry of the set.
  const int32_t count = int32_t(set->GetSize());
  for (const hkbClipGenerator* clip : ClipsOf(graph)) {
    const int32_t index = clip->m_animationBindingIndex;
    if (index == -1 || (index >= 0 && index < count)) continue;
    ReportWarning(WarningCategory::Animation,
                  "The binding for character %s's %s generator is out of range of the characters animations.", name,
                  clip->m_name.c_str());
  }
}

// Fills IDs into a table the caller has already sized. Nothing is written unless the table matches
// the name list and, when there is one, the file list, because entry i of all three means the same
// animation.
void GetAnimationFileIDs(const char* folder, const hkbCharacter& character,
                         std::vector<QXhkbHkxDB::ProjectDBData::AnimationFile>& table) {
  const hkbCharacterStringData* strings = StringDataOf(character);
  const hkbProjectData* project = character.GetProjectData();
  if (strings == nullptr || project == nullptr || !project->m_stringData) return;
  const std::string animationFolder = JoinProjectPath(BindText(folder), project->m_stringData->m_animationPath);
  const std::vector<std::string>& files = strings->m_animationFilenames;
  if (strings->m_animationNames.size() != table.size() || (!files.empty() && files.size() != table.size())) {
    ReportWarning(WarningCategory::Animation,
                  "For some reason the list of animation filenames does not match in side to the number of "
                  "animations, aborting.");
    return;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    // The file table prefers the animation's name to its file name.
    const std::string& name = strings->m_animationNames[i];
    const std::string path = JoinProjectPath(animationFolder, !name.empty() ? name : (files.empty() ? "" : files[i]));
    char buffer[QXhkbHkxDB::kMaxPath];
    table[i].m_id = QXResource::ID(QXhkbHkxDB::MakePath(path.c_str(), buffer));
  }
}

}  // namespace QXhkbUtils
