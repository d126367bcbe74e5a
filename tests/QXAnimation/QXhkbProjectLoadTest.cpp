// Behaviour projects read whole: character setup, root behaviour with the
// behaviours it references, rig with or without a ragdoll; the warnings of
// odd projects and files that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkbExpressionCondition.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Havok/hkbSymbolLinker.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// The class descriptions are put in front, so callers only write objects and roots. A description
// the writer refuses fails the test with its error, but still returns the bytes there are.
std::vector<uint8_t> Write(const std::string& objects) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + objects, bytes, &error)) << error;
  return bytes;
}

// The argument is the inside of a list, quotes included: "\"Dog.hkx\"" names one character and an
// empty text names none. The two paths are folders below the project's own.
std::string ProjectText(const std::string& characters) {
  return "object strings hkbProjectStringData\n  characterFilenames [" + characters +
         "]\n  characterPath \"Characters\"\n  animationPath \"Animations\"\nend\n"
         "object project hkbProjectData\n  stringData @strings\nend\nroot \"hkbProjectData\" @project\n";
}

// A character of the animations (a list's inside) with further members of
// its string data (whole lines).
std::string CharacterText(const std::string& behavior, const std::string& animations = "\"Idle.hkx\"",
                          const std::string& more = "") {
  // The rig's name is fixed, so every character made here needs its rig as Rig.hkx beside it in
  // the characters folder.
  return "object strings hkbCharacterStringData\n  animationNames [" + animations + "]\n  rigName \"Rig.hkx\"\n"
         "  behaviorFilename \"" + behavior + "\"\n" + more + "end\n"
         "object character hkbCharacterData\n  stringData @strings\nend\nroot \"hkbCharacterData\" @character\n";
}

// A behaviour whose state machine plays a clip and, when reference is not
// empty, another behaviour.
std::string BehaviorText(const std::string& name, const std::string& reference) {
  // Names are built from the behaviour's: "Root" gives RootClip, RootMachine and RootEvent. The
  // event "Shared" is the same in each behaviour, so two behaviours linked together have three
  // event names and not four.
  std::string text = "object clip hkbClipGenerator\n  name \"" + name + "Clip\"\n  animationName \"Idle.hkx\"\nend\n";
  std::string states = "@idleState";
  text += "object idleState hkbStateMachineStateInfo\n  name \"Idle\"\n  generator @clip\n  stateId 0\nend\n";
  if (!reference.empty()) {
    // The reference sits in a second state, so tests find the clip at m_states[0] and the
    // reference at m_states[1].
    text += "object ref hkbBehaviorReferenceGenerator\n  name \"Ref\"\n  behaviorName \"" + reference + "\"\nend\n";
    text += "object refState hkbStateMachineStateInfo\n  name \"Other\"\n  generator @ref\n  stateId 1\nend\n";
    states += " @refState";
  }
  text += "object machine hkbStateMachine\n  name \"" + name + "Machine\"\n  states [" + states + "]\nend\n";
  text += "object names hkbBehaviorGraphStringData\n  eventNames [\"" + name + "Event\" \"Shared\"]\nend\n";
  text += "object data hkbBehaviorGraphData\n  stringData @names\nend\n";
  text += "object graph hkbBehaviorGraph\n  name \"" + name + "\"\n  rootGenerator @machine\n  data @data\nend\n";
  text += "root \"hkbBehaviorGraph\" @graph\n";
  return text;
}

// Skeletons are named S0, S1 and so on, each with a bone Root and its child Spine. With a ragdoll
// at least two are needed, because the mappers name both skeleton0 and skeleton1.
std::string RigText(int skeletons, bool ragdoll) {
  std::string text;
  std::string list;
  for (int i = 0; i < skeletons; ++i) {
    const std::string id = "skeleton" + std::to_string(i);
    text += "object " + id + " hkaSkeleton\n  name \"S" + std::to_string(i) + "\"\n  bones [\"Root\" \"Spine\"]\n"
            "  parentIndices [-1 0]\nend\n";
    list += " @" + id;
  }
  text += "object container hkaAnimationContainer\n  skeletons [" + list + "]\nend\n";
  text += "root \"Merged Animation Container\" @container\n";
  if (ragdoll) {
    // The ragdoll takes S0, which leaves S1 as the animation skeleton. The mappers' root names, m1
    // and m2, do not tell their directions; only the skeletons at their A and B ends do.
    text += "object ragdoll hkaRagdollInstance\n  skeleton @skeleton0\n  boneToRigidBodyMap [0 1]\nend\n";
    text += "object toAnimation hkaSkeletonMapper\n  skeletonA @skeleton0\n  skeletonB @skeleton1\nend\n";
    text += "object toRagdoll hkaSkeletonMapper\n  skeletonA @skeleton1\n  skeletonB @skeleton0\nend\n";
    text += "root \"hkaRagdollInstance\" @ragdoll\nroot \"m1\" @toAnimation\nroot \"m2\" @toRagdoll\n";
  }
  return text;
}

// Each test starts with an empty database and writes its own project into the temporary folder.
// The helpers write the usual four files and load or link them, and tests overwrite single files
// to make their case.
class QXhkbProjectLoadTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXhkbHkxDB::Initialize();
  }
  void TearDown() override {
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }

  // A project in meshes\actors\dog: character, rig, root behaviour.
  void WriteDog(const std::string& characters, const std::string& root, const std::string& rig) {
    // The files are written in lower case with forward slashes and loaded as Actors\Dog\Dog.hkx,
    // so each load here also depends on names being compared without case.
    m_folder.Write("meshes/actors/dog/dog.hkx", Write(ProjectText(characters)));
    m_folder.Write("meshes/actors/dog/characters/dog.hkx", Write(CharacterText("Behaviors\\Root.hkx")));
    m_folder.Write("meshes/actors/dog/behaviors/root.hkx", Write(root));
    m_folder.Write("meshes/actors/dog/characters/rig.hkx", Write(rig));
  }

  // The root behaviour is returned and also stands first in graphs, followed by those it
  // references. The project's name is dropped here; a test that wants it calls LoadProject itself.
  hkbBehaviorGraph* Load(hkbCharacter& character, QXEntryHandle& entry, std::vector<hkbBehaviorGraph*>& graphs) {
    std::string name;
    return QXhkbUtils::LoadProject("Actors\\Dog", "Dog.hkx", character, entry, name, graphs);
  }

  // Load, then link through the linkers; null when the load fails.
  hkbBehaviorGraph* LoadAndLink(hkbCharacter& character, QXEntryHandle& entry, std::vector<hkbBehaviorGraph*>& graphs,
                                hkbSymbolLinker& events, hkbSymbolLinker& variables) {
    hkbBehaviorGraph* root = Load(character, entry, graphs);
    if (root == nullptr) return nullptr;
    // The map comes with a reference the caller must release, and it can be null. Tests using this
    // helper want only the filled linkers and the linked graphs.
    if (hkbSymbolIdMap* map = QXhkbUtils::LinkProject(root, graphs, "Actors\\Dog", character, events, variables))
      map->removeReference();
    return root;
  }
};

}  // namespace

// The full case: a root behaviour that references a second one, and a rig with ragdoll, two
// skeletons and two mappers. It follows the pointers between the loaded objects, then loads the
// project for a second character to see what the two share.
TEST_F(QXhkbProjectLoadTest, AProjectLoadsItsCharacterBehavioursAndRigIntoKitObjects) {
  WriteDog("\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\Sub.hkx"), RigText(2, true));
  m_folder.Write("meshes/actors/dog/behaviors/sub.hkx", Write(BehaviorText("Sub", "")));

  // Characters count their references, so they are made with new and given up with
  // removeReference, never deleted or put on the stack.
  auto* character = new hkbCharacter();
  auto* driver = new hkbRagdollDriver();
  // The driver has to be on the character before the load, which puts the rig's ragdoll into it.
  // After removeReference the character alone holds the driver, so this pointer is good until the
  // character is released.
  character->SetRagdollDriver(driver);
  driver->removeReference();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  std::string name;
  hkbBehaviorGraph* root = QXhkbUtils::LoadProject("Actors\\Dog", "Dog.hkx", *character, entry, name, graphs);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(name, "Dog");
  EXPECT_NE(entry.Get(), nullptr);
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_EQ(graphs[0], root);
  EXPECT_EQ(graphs[1]->m_name, "Sub");
  auto* machine = dynamic_cast<hkbStateMachine*>(root->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  ASSERT_EQ(machine->m_states.size(), 2u);
  auto* clip = dynamic_cast<hkbClipGenerator*>(machine->m_states[0]->m_generator);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->m_animationName, "Idle.hkx");
  auto* reference = dynamic_cast<hkbBehaviorReferenceGenerator*>(machine->m_states[1]->m_generator);
  ASSERT_NE(reference, nullptr);
  // The file holds only a behaviour name; the load has replaced it with the graph object itself,
  // the same one that is listed in graphs.
  EXPECT_EQ(reference->GetBehavior(), graphs[1]);
  EXPECT_EQ(reference->m_userData, 1u);
  ASSERT_NE(root->GetStringData(), nullptr);
  EXPECT_EQ(root->GetStringData()->m_eventNames[0], "RootEvent");

  // The ragdoll's skeleton is the first; the animation skeleton the other.
  const hkbCharacterSetup* setup = character->GetSetup();
  ASSERT_NE(setup, nullptr);
  ASSERT_NE(setup->GetAnimationSkeleton(), nullptr);
  EXPECT_EQ(setup->GetAnimationSkeleton()->m_name, "S1");
  ASSERT_NE(driver->GetRagdoll(), nullptr);
  EXPECT_EQ(driver->GetRagdoll()->m_skeleton->m_name, "S0");
  // The mappers are told apart by their skeletons: the one whose B end is S1 leads to the
  // animation skeleton, the one whose A end is S1 leads away from it.
  EXPECT_EQ(setup->GetRagdollToAnimationSkeletonMapper()->m_mapping.m_skeletonB->m_name, "S1");
  EXPECT_EQ(setup->GetAnimationToRagdollSkeletonMapper()->m_mapping.m_skeletonA->m_name, "S1");
  EXPECT_FALSE(driver->m_addRagdollToWorld);
  EXPECT_TRUE(driver->m_ragdollFromRig);
  EXPECT_EQ(m_messages->CountWarnings(""), 0);

  // The project keeps the files its first load read; a second actor reads
  // nothing again and the walk from the root reaches the other behaviour.
  auto* project = QXhkbHkxDB::GetData(entry.Get())->GetProjectData();
  ASSERT_NE(project, nullptr);
  // The four are the character file, the rig and the two behaviours. The project file is not among
  // them, as it is the entry that holds the list.
  EXPECT_EQ(project->GetLoadedEntries().size(), 4u);
  // State 2 means the files are collected but the shared setup, which comes with linking, has not
  // run.
  EXPECT_EQ(project->GetSetupState(), 2u);
  auto* second = new hkbCharacter();
  QXEntryHandle secondEntry;
  std::vector<hkbBehaviorGraph*> secondGraphs;
  // The second character gets the very same root object, not a copy. Whatever changes this graph
  // changes it for all characters of the project; CloneBehaviorGraph gives one a copy of its own.
  EXPECT_EQ(QXhkbUtils::LoadProject("Actors\\Dog", "Dog.hkx", *second, secondEntry, name, secondGraphs), root);
  EXPECT_EQ(secondEntry.Get(), entry.Get());
  EXPECT_EQ(project->GetLoadedEntries().size(), 4u);
  int nodes = 0;
  bool reachedSub = false;
  QXhkbUtils::NodeWalk walk(root, 0);
  // The walk starts with the root graph itself and goes on through the reference into the other
  // behaviour; a null ends it.
  while (hkbNode* node = walk.Next()) {
    ++nodes;
    reachedSub = reachedSub || node == graphs[1];
  }
  EXPECT_TRUE(reachedSub);
  EXPECT_EQ(nodes, 7);  // root, machine, clip, reference, Sub, its machine, its clip
  second->removeReference();
  character->removeReference();
}

// Each case changes one thing about the dog and expects one warning. A project that still loads
// must use its first choice, and one that does not must give neither a graph nor an entry.
TEST_F(QXhkbProjectLoadTest, OddProjectsGiveTheirWarningsAndLoadNothingOrTheFirstChoice) {
  struct Case {
    const char* m_name;
    std::string m_characters;
    std::string m_root;
    std::string m_rig;
    bool m_loads;
    // Part of the expected message; it has to turn up exactly once.
    const char* m_warning;
  };
  // The self-reference is spelled ROOT.hkx where the character says Root.hkx, so the load must see
  // through the case to know the behaviour it is already reading, and must not read it again
  // without end.
  const Case cases[] = {
      {"two characters", "\"Dog.hkx\" \"Pup.hkx\"", BehaviorText("Root", ""), RigText(1, false), true,
       "There are more than one character (2, actually) in Actors\\Dog\\Characters, but I only read Dog.hkx."},
      {"no character", "", BehaviorText("Root", ""), RigText(1, false), false,
       "There are no characters in Actors\\Dog\\Characters."},
      {"missing sub-behaviour", "\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\Gone.hkx"), RigText(1, false), false,
       "Failed loading sub behavior Behaviors\\Gone.hkx for Root, aborting load"},
      {"self-reference", "\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\ROOT.hkx"), RigText(1, false), false,
       "Failed loading sub behavior Behaviors\\ROOT.hkx for Root, aborting load"},
      {"three skeletons, no ragdoll", "\"Dog.hkx\"", BehaviorText("Root", ""), RigText(3, false), true,
       "Found too many skeletons in Actors\\Dog\\Characters\\Rig.hkx.  Expected 1, found 3"},
      {"no skeleton", "\"Dog.hkx\"", BehaviorText("Root", ""), RigText(0, false), false,
       "Did not find an animation skeleton in Actors\\Dog\\Characters\\Rig.hkx."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // Each case writes different contents under the same file names. Without a restart the
    // database could answer with the entries of the case before.
    QXhkbHkxDB::Shutdown();
    QXhkbHkxDB::Initialize();
    WriteDog(c.m_characters, c.m_root, c.m_rig);
    // The messages of earlier cases would be counted too if they were not dropped here.
    m_messages->Clear();
    auto* character = new hkbCharacter();
    QXEntryHandle entry;
    std::vector<hkbBehaviorGraph*> graphs;
    hkbBehaviorGraph* root = Load(*character, entry, graphs);
    EXPECT_EQ(root != nullptr, c.m_loads);
    EXPECT_EQ(entry.Get() != nullptr, c.m_loads);
    EXPECT_EQ(m_messages->CountWarnings(c.m_warning), 1);
    if (c.m_loads) {
      // With three skeletons and no ragdoll the first one, S0, is used in spite of the warning.
      EXPECT_EQ(character->GetSetup()->GetAnimationSkeleton()->m_name, "S0");
    }
    character->removeReference();
  }
}

// Two kinds of damage: a whole file whose pointer leads to an object of the wrong class, and a
// project file cut short. Both must end in a null graph and a message that says why.
TEST_F(QXhkbProjectLoadTest, DamagedProjectFilesAreRefusedWithTheirReason) {
  WriteDog("\"Dog.hkx\"", BehaviorText("Root", ""), RigText(1, false));
  struct Case {
    const char* m_name;
    std::string m_text;
    const char* m_reason;
  };
  const Case cases[] = {
      // A generator slot naming a skeleton.
      {"wrong kind", "object s hkaSkeleton\nend\nobject graph hkbBehaviorGraph\n  rootGenerator @s\nend\n"
                     "root \"hkbBehaviorGraph\" @graph\n",
       "hkbBehaviorGraph.rootGenerator points at a hkaSkeleton"},
      // A generator slot naming an object of a class the program does not build.
      {"unknown kind", "class Mystery 1\n  x int32\nend\nobject m Mystery\nend\n"
                       "object graph hkbBehaviorGraph\n  rootGenerator @m\nend\nroot \"hkbBehaviorGraph\" @graph\n",
       "hkbBehaviorGraph.rootGenerator points at a Mystery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    QXhkbHkxDB::Shutdown();
    QXhkbHkxDB::Initialize();
    // Only the root behaviour is replaced. The project, character and rig written above stay good,
    // so the refusal can come from nothing else.
    m_folder.Write("meshes/actors/dog/behaviors/root.hkx", Write(c.m_text));
    m_messages->Clear();
    auto* character = new hkbCharacter();
    QXEntryHandle entry;
    std::vector<hkbBehaviorGraph*> graphs;
    EXPECT_EQ(Load(*character, entry, graphs), nullptr);
    EXPECT_EQ(m_messages->CountWarnings(c.m_reason), 1);
    // The damaged file is the root itself and not one it references, so the reason must not be
    // followed by the sub-behaviour warning.
    EXPECT_EQ(m_messages->CountWarnings("Failed loading sub behavior"), 0);
    character->removeReference();
  }

  // Every truncation of the project file is refused with a message.
  const std::vector<uint8_t> project = Write(ProjectText("\"Dog.hkx\""));
  // Sizes 0, 7, 14 and so on, up to but not including the whole file. Since 7 is no multiple of 4,
  // the cuts fall at changing places within the 4-byte words, and size 0 is an empty file.
  for (size_t size = 0; size < project.size(); size += 7) {
    QXhkbHkxDB::Shutdown();
    QXhkbHkxDB::Initialize();
    m_folder.Write("meshes/actors/dog/dog.hkx", std::vector<uint8_t>(project.begin(), project.begin() + long(size)));
    m_messages->Clear();
    auto* character = new hkbCharacter();
    QXEntryHandle entry;
    std::vector<hkbBehaviorGraph*> graphs;
    EXPECT_EQ(Load(*character, entry, graphs), nullptr) << size;
    // The message spells the path as the load asked for it, with the meshes folder in front, and
    // not in the lower case the file was written in.
    EXPECT_EQ(m_messages->CountWarnings("Could not read meshes\\Actors\\Dog\\Dog.hkx: offset "), 1)
        << size << ": " << (m_messages->Warnings().empty() ? "" : m_messages->Warnings().back());
    character->removeReference();
  }
}

// These two loads need no character and no project: one takes a behaviour file with those it
// references and gathers their event names, the other takes the first binding of an animation
// file.
TEST_F(QXhkbProjectLoadTest, ABehaviourFileGivesItsEventsAndAnAnimationFileItsBinding) {
  WriteDog("\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\Sub.hkx"), RigText(1, false));
  m_folder.Write("meshes/actors/dog/behaviors/sub.hkx", Write(BehaviorText("Sub", "")));
  hkbBehaviorGraph* graph = nullptr;
  std::vector<QXEntryHandle> entries;
  std::vector<std::string> events;
  ASSERT_TRUE(QXhkbUtils::LoadBehaviorFile("Actors\\Dog\\Behaviors\\Root.hkx", graph, entries, events));
  EXPECT_EQ(graph->m_name, "Root");
  // One entry for Root.hkx and one for Sub.hkx. The reference says Behaviors\Sub.hkx, which is
  // looked up from the folder above the root behaviour's own.
  EXPECT_EQ(entries.size(), 2u);
  // Both behaviours have an event "Shared", but it is listed once.
  EXPECT_EQ(events, (std::vector<std::string>{"RootEvent", "Shared", "SubEvent"}));
  EXPECT_FALSE(QXhkbUtils::LoadBehaviorFile("Actors\\Dog\\Behaviors\\None.hkx", graph, entries, events));

  // Two bindings, of which only the first has a duration and an annotation, so the values checked
  // below show which one was taken.
  m_folder.Write("meshes/actors/dog/animations/hit.hkx",
                 Write("object b hkaAnimationBinding\n  duration 1.5\n  annotationTimes [0.5]\n"
                       "  annotationTexts [\"Hit.left\"]\nend\nobject b2 hkaAnimationBinding\nend\n"
                       "object c hkaAnimationContainer\n  bindings [@b @b2]\nend\nroot \"c\" @c\n"));
  m_folder.Write("meshes/actors/dog/animations/empty.hkx",
                 Write("object c hkaAnimationContainer\nend\nroot \"c\" @c\n"));
  QXhkbUtils::PreviewBinding binding;
  ASSERT_TRUE(QXhkbUtils::LoadAnimationBinding("Actors\\Dog\\Animations\\Hit.hkx", binding));
  EXPECT_FLOAT_EQ(binding.m_binding->m_duration, 1.5f);
  // The annotation text stays whole here. It is split into an event and a payload only when
  // triggers are made from it.
  EXPECT_EQ(binding.m_binding->m_annotationTexts, (std::vector<std::string>{"Hit.left"}));
  EXPECT_EQ(m_messages->CountWarnings("Animation file Actors\\Dog\\Animations\\Hit.hkx loaded with more than one "
                                      "binding, only the first one used."),
            1);
  EXPECT_FALSE(QXhkbUtils::LoadAnimationBinding("Actors\\Dog\\Animations\\Empty.hkx", binding));
  EXPECT_EQ(m_messages->CountWarnings("contains no bindings.  Bad Export from max?"), 1);
}

// The writer's class descriptions and the program's class records are two accounts of the same
// layouts. A version or size changed in only one of them would let these tests write files that
// the program reads wrongly.
TEST_F(QXhkbProjectLoadTest, TheProgramsClassRecordsMatchTheWritersLayouts) {
  std::vector<hkx::Class> classes;
  std::vector<hkx::Object> objects;
  std::string error;
  // The studio's classes too, whether or not this process registered them.
  ASSERT_TRUE(Hkx::HkxWriter::ParseDescription(
      Hkx::BehaviorClassDescriptions() + Hkx::StudioBehaviorClassDescriptions(), classes, objects, &error))
      << error;
  // Must come before the records are read below, so that the studio's classes are among them
  // whichever tests ran earlier.
  QXBehaviorNodeRegistration::Register();
  // The first record of a name is the layout the writer makes; later ones are older layouts still read.
  std::set<std::string> current;
  for (const hkx::ClassRecord& record : hkRootLevelContainer::GetClassRecords()) {
    if (!current.insert(record.m_name).second) continue;
    SCOPED_TRACE(record.m_name);
    // The check goes one way: each record of the program needs a description, but a description
    // without a record is not noticed. A missing description ends the test, while wrong versions
    // and sizes are listed for all classes.
    auto found = std::find_if(classes.begin(), classes.end(), [&](const hkx::Class& c) { return c.m_name == record.m_name; });
    ASSERT_NE(found, classes.end());
    EXPECT_EQ(found->m_version, record.m_version);
    EXPECT_EQ(found->m_size, record.m_size);
  }
}

// The second project file names the same character, so both projects lead to one root object. It
// may be linked only once, yet each project needs its own linkers filled with all the names.
TEST_F(QXhkbProjectLoadTest, TwoProjectsSharingARootBehaviourLinkItOnceAndBothGetFullNameTables) {
  // Root: events "RootEvent", "Shared"; a second project names the same files.
  WriteDog("\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\Sub.hkx"), RigText(1, false));
  m_folder.Write("meshes/actors/dog/behaviors/sub.hkx", Write(BehaviorText("Sub", "")));
  m_folder.Write("meshes/actors/dog/pup.hkx", Write(ProjectText("\"Dog.hkx\"")));
  hkbSymbolLinker events[2];
  hkbSymbolLinker variables[2];
  bool linked[2] = {};
  hkbBehaviorGraph* roots[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* character = new hkbCharacter();
    QXEntryHandle entry;
    std::string name;
    std::vector<hkbBehaviorGraph*> graphs;
    roots[i] = QXhkbUtils::LoadProject("Actors\\Dog", i == 0 ? "Dog.hkx" : "Pup.hkx", *character, entry, name, graphs);
    ASSERT_NE(roots[i], nullptr);
    // Noted before linking and turned below into whether this call did the linking: false then
    // true gives true for the first project, true then true gives false for the second.
    linked[i] = roots[i]->m_isLinked;
    ASSERT_NE(roots[i]->m_data, nullptr);
    // Both projects get the limits -1 and 1 just before the call. Real linking empties the lists
    // and a skipped one leaves them at one element each, so the expected size is the loop index:
    // 0, then 1.
    roots[i]->m_data->m_wordMinVariableValues = {-1};
    roots[i]->m_data->m_wordMaxVariableValues = {1};
    hkbSymbolIdMap* map = QXhkbUtils::LinkProject(roots[i], graphs, "Actors\\Dog", *character, events[i], variables[i]);
    if (map != nullptr) map->removeReference();
    linked[i] = !linked[i] && roots[i]->m_isLinked;
    // Linking leaves the variables unclamped; the second project does not link again.
    EXPECT_EQ(roots[i]->m_data->m_wordMaxVariableValues.size(), size_t(i));
    EXPECT_EQ(roots[i]->m_data->m_wordMinVariableValues.size(), size_t(i));
    character->removeReference();
  }
  // The characters and entry handles are gone by now, so this and the checks below need the graph
  // to be kept by the database until it is shut down.
  EXPECT_EQ(roots[0], roots[1]);
  EXPECT_TRUE(linked[0]);
  EXPECT_FALSE(linked[1]);
  for (const hkbSymbolLinker& linker : events) {
    // Two names from the root and two from the sub behaviour, with "Shared" counted once. The
    // second linker has all three although nothing was linked for it.
    ASSERT_EQ(linker.GetNumNames(), 3u);
    EXPECT_EQ(linker.GetName(0), "RootEvent");
    EXPECT_EQ(linker.GetName(1), "Shared");
    EXPECT_EQ(linker.GetName(2), "SubEvent");
  }
  // Node IDs run over both behaviours in walk order.
  EXPECT_EQ(roots[0]->m_numStaticNodes, 6);
  // The root graph takes no ID, so its machine is 0. The six are that machine, its clip, the
  // reference, the Sub graph, Sub's machine and Sub's clip.
  EXPECT_EQ(roots[0]->m_rootGenerator->m_id, 0);
}

// A condition is written with names, and names are numbered differently in each behaviour. Linking
// has to compile the sub behaviour's "Speed > 1" with the project's number for Speed, which is 0,
// and not with Sub's own, which is 1.
TEST_F(QXhkbProjectLoadTest, LinkingCompilesAReferencedBehavioursConditionsAgainstTheProjectsVariables) {
  // The root names "Speed"; the sub behaviour "Other" and "Speed" (a real),
  // so the sub's Speed is the project's variable 0.
  std::string root = BehaviorText("Root", "Behaviors\\Sub.hkx");
  // This must match the line BehaviorText writes to the letter, spaces and line end included, or
  // the variable names are not put in right after it.
  const std::string names = "  eventNames [\"RootEvent\" \"Shared\"]\n";
  root.insert(root.find(names) + names.size(), "  variableNames [\"Speed\"]\n");
  WriteDog("\"Dog.hkx\"", root, RigText(1, false));
  // Speed stands second in this behaviour and first in the root, which makes its two numbers
  // differ. The 4 in its place among the variable types makes it a real.
  m_folder.Write("meshes/actors/dog/behaviors/sub.hkx",
                 Write("object fast hkbExpressionCondition\n  expression \"Speed > 1\"\nend\n"
                       "object toRun hkbStateMachineTransitionInfo\n  condition @fast\n  eventId -1\n  toStateId 1\nend\n"
                       "object idle hkbStateMachineStateInfo\n  name \"Idle\"\n  transitions [@toRun]\n  stateId 0\nend\n"
                       "object run hkbStateMachineStateInfo\n  name \"Run\"\n  stateId 1\nend\n"
                       "object machine hkbStateMachine\n  name \"SubMachine\"\n  states [@idle @run]\nend\n"
                       "object names hkbBehaviorGraphStringData\n  variableNames [\"Other\" \"Speed\"]\nend\n"
                       "object data hkbBehaviorGraphData\n  stringData @names\n  wordVariableValues [0 0]\n"
                       "  variableTypes [3 4]\nend\n"
                       "object graph hkbBehaviorGraph\n  name \"Sub\"\n  rootGenerator @machine\n  data @data\nend\n"
                       "root \"hkbBehaviorGraph\" @graph\n"));
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  hkbSymbolLinker events, variables;
  // Loading alone is not enough here, as the condition is compiled during linking.
  hkbBehaviorGraph* graph = LoadAndLink(*character, entry, graphs, events, variables);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graphs.size(), 2u);
  auto* machine = dynamic_cast<hkbStateMachine*>(graphs[1]->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  auto* condition = dynamic_cast<hkbExpressionCondition*>(machine->m_states[0]->m_transitions[0]->m_condition);
  ASSERT_NE(condition, nullptr);
  ASSERT_TRUE(condition->m_compiled.IsCompiled());
  const float two = 2;
  int32_t word = 0;
  // Variables are kept as 32-bit words, and a real is stored by its bits. A plain cast would store
  // the integer 2, which read as a real is next to zero, and the condition would fail.
  std::memcpy(&word, &two, sizeof(word));
  EXPECT_EQ(condition->m_compiled.Evaluate({word, 0}), 1.0f) << "the project's Speed is variable 0";
  // Now the 2 is in variable 1 and Speed is 0. Code compiled with the sub behaviour's own index
  // would answer 1 here.
  EXPECT_EQ(condition->m_compiled.Evaluate({0, word}), 0.0f);
  character->removeReference();
}

// The tables work on linkers filled by hand, with no files. Event names become a list by index and
// a map that ignores case; state names come from the values of variables that begin with
// "iState_".
TEST_F(QXhkbProjectLoadTest, NameTablesWarnOfCaseOnlyCollisionsAndStateVariablesGiveStateNames) {
  hkbSymbolLinker events;
  // Link returns a map with a reference for the caller. Only the linker's names matter here, so it
  // is released at once.
  events.Link({"Hit", "Walk", "hit"})->removeReference();
  QXhkbNameMap map;
  std::vector<std::string> names;
  QXhkbUtils::BuildEventNameTable(events, map, names, "Dog");
  EXPECT_EQ(names, (std::vector<std::string>{"Hit", "Walk", "hit"}));
  EXPECT_EQ(m_messages->CountWarnings("Project Dog's event name hit linked with a different capitalization already"), 1);
  // One entry for both spellings, found in any case, at the later index.
  EXPECT_EQ(map.size(), 2u);
  for (const char* name : {"hit", "Hit", "HIT"}) EXPECT_EQ(map.at(name), 2) << name;
  // The key has the later spelling too, so the older entry was replaced and did not just receive a
  // new index.
  EXPECT_EQ(map.find("HIT")->first, "hit");
  EXPECT_EQ(map.at("wALK"), 1);

  // "iState_Run" 3 and "iState_Idle" 1; "iState_" alone is no state variable.
  hkbSymbolLinker variables;
  // The indices are Run 0, Speed 1, Idle 2 and the bare prefix 3, matching the places in the value
  // set below.
  variables.Link({"iState_Run", "Speed", "iState_Idle", "iState_"})->removeReference();
  QXhkbNameMap variableMap;
  QXhkbUtils::BuildVariableNameMap(variables, variableMap, "Dog");
  auto* graph = new hkbBehaviorGraph();
  graph->m_variableValueSet = {3, 7, 1, 9};
  std::vector<std::string> states;
  QXhkbUtils::BuildStateNames(graph, variableMap, states);
  // A state's name stands at the place its variable's value gives: Run at 3, Idle at 1, and empty
  // names between. The 7 of Speed and the 9 of the bare prefix do not lengthen the list, which
  // ends with the highest state ID.
  EXPECT_EQ(states, (std::vector<std::string>{"", "Idle", "", "Run"}));
  // A negative ID counts as 0; a huge one keeps no table.
  graph->m_variableValueSet = {-4, 0, 1 << 30, 0};
  states.clear();
  QXhkbUtils::BuildStateNames(graph, variableMap, states);
  // The message gives the state's name without the prefix, and the value as it was before it was
  // taken as 0.
  EXPECT_EQ(m_messages->CountWarnings("Something went wrong with creating the state ID for Run, got -4."), 1);
  EXPECT_TRUE(states.empty());
  graph->removeReference();
}

namespace {

// The dog's project, a character "Dog" of the animations and further string
// data members, and a rig of one skeleton.
template <class Folder>
void WriteDogCharacter(Folder& folder, const std::string& animations, const std::string& more) {
  // The root behaviour is not written here. Each caller has to add its own, or the character names
  // a behaviour that has no file.
  folder.Write("meshes/actors/dog/dog.hkx", Write(ProjectText("\"Dog.hkx\"")));
  // The character gets the name "Dog", which the warnings about its animations and mappers quote.
  folder.Write("meshes/actors/dog/characters/dog.hkx",
               Write(CharacterText("Behaviors\\Root.hkx", animations, "  name \"Dog\"\n" + more)));
  folder.Write("meshes/actors/dog/characters/rig.hkx", Write(RigText(1, false)));
}

// A character naming four animations (Gone.hkx has no file) and a behaviour
// with a clip of the list, a clip of its own animation, one that keeps its
// annotations and one with a binding index past the set.
template <class Folder>
void WriteAnimatedDog(Folder& folder) {
  WriteDogCharacter(folder, "\"Idle.hkx\" \"Hit.hkx\" \"Paired_Hug.hkx\" \"Gone.hkx\"", "");
  std::string clips;
  // Each row is a clip's name, its animation and its flags. IDLE.hkx differs from the list's
  // Idle.hkx only in case, Own.hkx is not in the list at all, and flag 16 is what sets the quiet
  // clip apart from the clip before it.
  const char* kClips[][3] = {{"IdleClip", "IDLE.hkx", "0"}, {"OwnClip", "Own.hkx", "0"},
                             {"QuietClip", "Own.hkx", "16"}, {"FarClip", "", "0"}};
  std::string states;
  // The number makes each object's name unique and is also the state's ID. Only the last clip gets
  // a binding index, 7, where the set will have four entries, 0 to 3.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    clips += "object clip" + n + " hkbClipGenerator\n  name \"" + kClips[i][0] + "\"\n  animationName \"" +
             kClips[i][1] + "\"\n  flags " + kClips[i][2] + (i == 3 ? "\n  animationBindingIndex 7" : "") +
             "\nend\nobject state" + n + " hkbStateMachineStateInfo\n  generator @clip" + n + "\n  stateId " + n +
             "\nend\n";
    states += " @state" + n;
  }
  // The graph has no data and so no event names of its own; the test hands the events to the
  // animation load itself.
  folder.Write("meshes/actors/dog/behaviors/root.hkx",
               Write(clips + "object machine hkbStateMachine\n  states [" + states + "]\nend\n"
                             "object graph hkbBehaviorGraph\n  name \"Root\"\n  rootGenerator @machine\nend\n"
                             "root \"hkbBehaviorGraph\" @graph\n"));
  auto animation = [&](const std::string& file, const std::string& members) {
    folder.Write("meshes/actors/dog/animations/" + file,
                 Write("object b hkaAnimationBinding\n" + members +
                       "end\nobject c hkaAnimationContainer\n  bindings [@b]\nend\nroot \"c\" @c\n"));
  };
  animation("idle.hkx", "  annotationTimes [0.25 0.5 0.75 0.9]\n"
                        "  annotationTexts [\"Shared\" \"Shared.left\" \"Shared.\" \"Nope.x\"]\n");
  // Two bones in the rig's skeleton: five tracks are too many unless paired.
  animation("hit.hkx", "  transformTrackToBoneIndices [0 1 1 1 1]\n");
  animation("paired_hug.hkx", "  transformTrackToBoneIndices [0 1 1 1 1]\n");
  // No character lists this file, so it is read only because clips name it. Of its two
  // annotations, "Other" is not among the events the test passes.
  animation("own.hkx", "  annotationTimes [0.1 0.2]\n  annotationTexts [\"Shared\" \"Other\"]\n");
}

}  // namespace

// Covers both ways a clip can get its animation. One whose animation is in the character's list
// receives an index into the shared binding set; one with another animation gets a binding and
// control of its own.
TEST_F(QXhkbProjectLoadTest, AnimationsLoadedNowGiveTheBindingSetItsTriggersAndClipsTheirBindings) {
  WriteAnimatedDog(m_folder);
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  hkbBehaviorGraph* root = Load(*character, entry, graphs);
  ASSERT_NE(root, nullptr);
  auto* set = new hkbAnimationBindingSet();
  // The set has to be on the character's setup before the animations are loaded, as that is where
  // their bindings go. The test keeps its own reference until the end.
  character->GetSetup()->SetAnimationBindingSet(set);
  const QXhkbUtils::EventNameMap events = {{"RootEvent", 0}, {"Shared", 1}};
  std::vector<QXEntryHandle> loaded;
  // The count is that of the character's list, with the missing file included. The true asks for
  // the files to be read now.
  EXPECT_EQ(QXhkbUtils::LoadCharacterAnimations("Actors\\Dog", *character, root, true, events, &loaded), 4);
  ASSERT_EQ(set->GetSize(), 4u);
  EXPECT_EQ(loaded.size(), 4u);  // the three animation files of the list and Own.hkx

  // "Shared" and "Shared.left" give triggers; "Shared." and an unknown event none.
  const auto& triggers = set->Get(0)->GetTriggers();
  ASSERT_EQ(triggers.size(), 2u);
  EXPECT_FLOAT_EQ(triggers[0].m_localTime, 0.25f);
  EXPECT_EQ(triggers[0].m_eventId, 1);
  // "Shared" without a point has no payload object at all, while "Shared.left" below has one
  // holding what follows the point.
  EXPECT_EQ(triggers[0].m_payload, nullptr);
  EXPECT_FLOAT_EQ(triggers[1].m_localTime, 0.5f);
  ASSERT_NE(triggers[1].m_payload, nullptr);
  EXPECT_EQ(triggers[1].m_payload->m_data, "left");
  // The missing animation still has its entry, just without a binding. Leaving it out would shift
  // the indices of the animations after it.
  EXPECT_EQ(set->Get(3)->GetBinding(), nullptr);

  auto* machine = dynamic_cast<hkbStateMachine*>(root->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  auto clip = [&](int i) { return dynamic_cast<hkbClipGenerator*>(machine->m_states[size_t(i)]->m_generator); };
  // A clip of the character's list only receives its index (names compare without case).
  EXPECT_EQ(clip(0)->m_animationBindingIndex, 0);
  // Neither control nor triggers of its own: this clip reaches its animation through the set,
  // where the triggers checked above are kept.
  EXPECT_EQ(clip(0)->GetAnimationControl(), nullptr);
  EXPECT_TRUE(clip(0)->GetTriggers().empty());
  // Its own animation: own control and binding, triggers from annotations of events.
  ASSERT_NE(clip(1)->GetAnimationControl(), nullptr);
  EXPECT_EQ(clip(1)->GetAnimationControl()->m_maxCycles, -1);
  // Of Own.hkx's two annotations only "Shared" is a known event, so there is one trigger, marked
  // as made from an annotation.
  ASSERT_EQ(clip(1)->GetTriggers().size(), 1u);
  EXPECT_EQ(clip(1)->GetTriggers()[0].m_eventId, 1);
  EXPECT_TRUE(clip(1)->GetTriggers()[0].m_isAnnotation);
  ASSERT_NE(clip(2)->GetAnimationControl(), nullptr);
  // The same file as the clip before it, but flag 16 keeps its annotations from becoming triggers.
  EXPECT_TRUE(clip(2)->GetTriggers().empty());

  EXPECT_EQ(m_messages->CountWarnings("Dog did not load animation Gone.hkx"), 1);
  EXPECT_EQ(m_messages->CountWarnings("The number of bones in Dog's Hit.hkx are greater than the number in the skeleton."), 1);
  EXPECT_EQ(m_messages->CountWarnings("The number of bones in Dog's Paired_Hug.hkx"), 0);
  EXPECT_EQ(m_messages->CountWarnings(
                "The binding for character Dog's FarClip generator is out of range of the characters animations."),
            1);
  // The range warning is for a bad index only, not for a clip that brings its own animation.
  EXPECT_EQ(m_messages->CountWarnings("The binding for character Dog's OwnClip"), 0);

  // A second graph of the project finds the set filled.
  QXhkbUtils::LoadCharacterAnimations("Actors\\Dog", *character, root, true, events, &loaded);
  EXPECT_EQ(set->GetSize(), 4u);
  set->removeReference();
  character->removeReference();
}

// With the files left for later, the set must still have its entries, and the file table gives the
// IDs by which each one can be asked for.
TEST_F(QXhkbProjectLoadTest, AnimationsLeftForLaterGiveEmptyEntriesAndTheirFilesIDs) {
  WriteAnimatedDog(m_folder);
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  hkbBehaviorGraph* root = Load(*character, entry, graphs);
  ASSERT_NE(root, nullptr);
  auto* set = new hkbAnimationBindingSet();
  character->GetSetup()->SetAnimationBindingSet(set);
  std::vector<QXEntryHandle> loaded;
  const int32_t count = QXhkbUtils::LoadCharacterAnimations("Actors\\Dog", *character, root, false, {}, &loaded);
  ASSERT_EQ(count, 4);
  // Nothing was read, not even Own.hkx, and since no file was opened the missing one draws no
  // warning below.
  EXPECT_TRUE(loaded.empty());
  for (size_t i = 0; i < set->GetSize(); ++i) EXPECT_EQ(set->Get(i)->GetBinding(), nullptr);
  EXPECT_EQ(m_messages->CountWarnings("did not load animation"), 0);

  // The table must have exactly one place for each animation of the list; the returned count gives
  // the size.
  std::vector<QXhkbHkxDB::ProjectDBData::AnimationFile> table(static_cast<size_t>(count));
  QXhkbUtils::GetAnimationFileIDs("Actors\\Dog", *character, table);
  char buffer[QXhkbHkxDB::kMaxPath];
  EXPECT_EQ(table[1].m_id, QXResource::ID(QXhkbHkxDB::MakePath("Actors\\Dog\\Animations\\Hit.hkx", buffer)));
  // An ID is made from the path alone, so the file that does not exist has one as well.
  EXPECT_EQ(table[3].m_id, QXResource::ID(QXhkbHkxDB::MakePath("Actors\\Dog\\Animations\\Gone.hkx", buffer)));
  // Two places for four animations: the table is refused with a warning.
  std::vector<QXhkbHkxDB::ProjectDBData::AnimationFile> shorter(2);
  QXhkbUtils::GetAnimationFileIDs("Actors\\Dog", *character, shorter);
  EXPECT_EQ(m_messages->CountWarnings("does not match in side to the number of animations, aborting."), 1);
  set->removeReference();
  character->removeReference();
}

namespace {

// The dog's character names three retargeting mappers: one onto its skeleton
// "S0" (Root, Spine) from "Other" (Pelvis, Extra, Torso; Torso onto Spine),
// one onto a skeleton of another name and one file that is not there. Its
// animation was made for "Other": a quarter turn of the torso about y.
template <class Folder>
void WriteRetargetedDog(Folder& folder) {
  WriteDogCharacter(folder, "\"Idle.hkx\"",
                    "  retargetingSkeletonMapperFilenames [\"OtherToDog.hkx\" \"OtherToCat.hkx\" \"Gone.hkx\"]\n");
  folder.Write("meshes/actors/dog/behaviors/root.hkx", Write(BehaviorText("Root", "")));
  // The two bone lists are read in pairs: A's bone 0 goes to B's bone 0 and A's bone 2 to B's bone
  // 1, so Pelvis drives Root and Torso drives Spine. Extra, bone 1, has no partner.
  auto mapper = [&](const std::string& file, const std::string& onto) {
    folder.Write("meshes/actors/dog/animations/" + file,
                 Write("object other hkaSkeleton\n  name \"Other\"\n  bones [\"Pelvis\" \"Extra\" \"Torso\"]\n"
                       "  parentIndices [-1 0 0]\nend\n"
                       "object onto hkaSkeleton\n  name \"" + onto + "\"\n  bones [\"Root\" \"Spine\"]\n"
                       "  parentIndices [-1 0]\nend\n"
                       "object mapper hkaSkeletonMapper\n  skeletonA @other\n  skeletonB @onto\n"
                       "  simpleMappingBonesA [0 2]\n  simpleMappingBonesB [0 1]\nend\n"
                       "root \"hkaSkeletonMapper\" @mapper\n"));
  };
  mapper("othertodog.hkx", "S0");
  mapper("othertocat.hkx", "Cat");
  const std::string identity = "{0 0 0 0 0 0 0 1 1 1 1 0} ";
  // Four numbers each for translation, rotation and scale. The rotation (0, 0.7071068, 0,
  // 0.7071068) is a quarter turn about y, as both the sine and the cosine of 45 degrees are
  // 0.7071068. Below, two equal frames of three tracks follow each other, so the pose is the same
  // at any time.
  const std::string turned = "{0 0 0 0 0 0.7071068 0 0.7071068 1 1 1 0} ";
  // Three tracks, one per bone of "Other": more than the dog's two bones.
  folder.Write("meshes/actors/dog/animations/idle.hkx",
               Write("object tracks hkaInterleavedUncompressedAnimation\n  duration 1\n"
                     "  numberOfTransformTracks 3\n  numberOfFloatTracks 0\n  transforms [" +
                     identity + identity + turned + identity + identity + turned +
                     "]\nend\nobject b hkaAnimationBinding\n  originalSkeletonName \"Other\"\n"
                     "  transformTrackToBoneIndices [0 1 2]\n  duration 1\n  animation @tracks\nend\n"
                     "object c hkaAnimationContainer\n  bindings [@b]\nend\nroot \"c\" @c\n"));
}

}  // namespace

// Shows the mapper at work from file to pose: the character keeps the one that fits, the animation
// is checked against the skeleton it was made for, and the generated pose has the turn on the
// right bone.
TEST_F(QXhkbProjectLoadTest, AnAnimationMadeForAnotherSkeletonPlaysThroughTheCharactersRetargetingMapper) {
  WriteRetargetedDog(m_folder);
  auto* character = new hkbCharacter();
  character->m_name = "Dog";
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  hkbBehaviorGraph* root = Load(*character, entry, graphs);
  ASSERT_NE(root, nullptr);
  hkbCharacterSetup* setup = character->GetSetup();
  // Only the mapper onto the dog's own skeleton is kept; the others are named.
  ASSERT_EQ(setup->GetRetargetingSkeletonMappers().size(), 1u);
  // A is the skeleton an animation was made for. This name is matched with the binding's original
  // skeleton name to find the mapper.
  EXPECT_EQ(setup->GetRetargetingSkeletonMappers()[0]->m_mapping.m_skeletonA->m_name, "Other");
  EXPECT_EQ(m_messages->CountWarnings("The retargeting skeleton mapper OtherToCat.hkx does not map onto Dog's "
                                      "skeleton S0; it is not used."),
            1);
  EXPECT_EQ(m_messages->CountWarnings("Could not load the retargeting skeleton mapper Gone.hkx for Dog."), 1);

  auto* set = new hkbAnimationBindingSet();
  setup->SetAnimationBindingSet(set);
  std::vector<QXEntryHandle> loaded;
  m_messages->Clear();
  EXPECT_EQ(QXhkbUtils::LoadCharacterAnimations("Actors\\Dog", *character, root, true, {}, &loaded), 1);
  // Counted against the dog's two bones, the three tracks would draw this warning.
  EXPECT_EQ(m_messages->CountWarnings("The number of bones in"), 0) << "three tracks for the three bones of Other";

  // The torso's track turns the dog's spine; without the mapper its track
  // would name a third bone the dog lacks and the spine would rest.
  auto* machine = dynamic_cast<hkbStateMachine*>(root->m_rootGenerator);
  ASSERT_NE(machine, nullptr);
  auto* clip = dynamic_cast<hkbClipGenerator*>(machine->m_states[0]->m_generator);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->m_animationBindingIndex, 0);
  hkbContext context(character, nullptr);
  // The first number is the pose's bones: two, as in the dog's skeleton and not the three of the
  // animation.
  hkbGeneratorOutput output(2, 0, 0, 0);
  // The clip is activated before it generates. It has no binding of its own, so it needs the
  // context's character to find entry 0 of the set.
  clip->Activate(context);
  clip->Generate(context, output);
  // The dog's bone 1, Spine, has the turn of track 2, Torso. Track 1 belongs to Extra and is
  // unturned, so playing the tracks by number would give w = 1 here.
  EXPECT_NEAR(output.m_pose[1].m_rotation.y, 0.7071068f, 1e-5f);
  EXPECT_NEAR(output.m_pose[1].m_rotation.w, 0.7071068f, 1e-5f);
  EXPECT_NEAR(output.m_pose[0].m_rotation.w, 1.0f, 1e-5f);

  // The binding of the skeleton's own name plays its tracks bone by bone.
  const_cast<hkaAnimationBinding*>(set->Get(0)->GetBinding())->m_originalSkeletonName = "s0";
  EXPECT_EQ(setup->GetRetargetingSkeletonMapperFor(*set->Get(0)->GetBinding()), nullptr);
  // The clip is not activated again, so the choice between mapper and plain tracks is made anew
  // when a pose is generated. Bone 1 now plays track 1, which is unturned.
  clip->Generate(context, output);
  EXPECT_NEAR(output.m_pose[1].m_rotation.w, 1.0f, 1e-5f);
  set->removeReference();
  character->removeReference();
}

// A count far too large for the file is written over a good one. The reader must compare it with
// the data area and refuse the whole character file instead of reading on past the end.
TEST_F(QXhkbProjectLoadTest, ARetargetingMapperListPastTheDataAreaRefusesTheCharacterFile) {
  WriteRetargetedDog(m_folder);
  std::vector<uint8_t> bytes =
      Write("object strings hkbCharacterStringData\n  retargetingSkeletonMapperFilenames [\"OtherToDog.hkx\"]\nend\n"
            "object character hkbCharacterData\n  stringData @strings\nend\nroot \"hkbCharacterData\" @character\n");
  // The string data is the object before the 4-byte character data, just
  // before the data area; its mapper list's count is the word before its
  // last array (the character property names, 8 bytes).
  const size_t data = size_t(bytes[32] | bytes[33] << 8 | bytes[34] << 16 | uint32_t(bytes[35]) << 24);
  // Counted back from the start of the data area. The place depends on the order in which the
  // objects are written and on what follows the mapper list in the string data, so a new member
  // there moves it.
  const size_t count = bytes.size() - data - 4 - 4 - 4 - 8;
  // Writes 0x7FFFFFFF low byte first, as FF FF FF 7F: the largest count that is still positive as
  // a signed number.
  for (int i = 0; i < 4; ++i) bytes[count + size_t(i)] = uint8_t(0x7FFFFFFFu >> (8 * i));
  m_folder.Write("meshes/actors/dog/characters/dog.hkx", bytes);
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  EXPECT_EQ(Load(*character, entry, graphs), nullptr);
  // This file names neither rig nor behaviour, so a null graph alone would say little; the message
  // shows that the list was the reason.
  EXPECT_EQ(m_messages->CountWarnings("hkbCharacterStringData.retargetingSkeletonMapperFilenames: the array {"), 1)
      << (m_messages->Warnings().empty() ? "" : m_messages->Warnings().back());
  EXPECT_EQ(character->GetSetup(), nullptr);
  character->removeReference();
}

// The same project is linked once with a wildcard transition in its sub behaviour and once
// without. The first needs a table that finds machines by ID across behaviours. The second half
// checks how IDs beyond the static nodes are handed out and taken back.
TEST_F(QXhkbProjectLoadTest, LinkingTablesTheProjectsStateMachinesByIdAndHandsOutUniqueIdsFromItsPool) {
  // The referenced behaviour's machine has a wildcard transition.
  std::string sub = BehaviorText("Sub", "");
  // The transition is written ahead of the machine, and the next insert makes the machine name it.
  // Both places are found by text that BehaviorText writes.
  sub.insert(sub.find("object machine"), "object toIdle hkbStateMachineTransitionInfo\n  eventId 0\n  toStateId 0\nend\n");
  sub.insert(sub.find("  states [@idleState]"), "  wildcardTransitions [@toIdle]\n");
  struct Case {
    const char* m_name;
    std::string m_sub;
    bool m_table;
  };
  const Case cases[] = {{"wildcard", sub, true}, {"none", BehaviorText("Sub", ""), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    QXhkbHkxDB::Shutdown();
    QXhkbHkxDB::Initialize();
    WriteDog("\"Dog.hkx\"", BehaviorText("Root", "Behaviors\\Sub.hkx"), RigText(1, false));
    m_folder.Write("meshes/actors/dog/behaviors/sub.hkx", Write(c.m_sub));
    auto* character = new hkbCharacter();
    QXEntryHandle entry;
    std::vector<hkbBehaviorGraph*> graphs;
    hkbSymbolLinker events, variables;
    hkbBehaviorGraph* root = LoadAndLink(*character, entry, graphs, events, variables);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(graphs.size(), 2u);
    auto* subMachine = dynamic_cast<hkbStateMachine*>(graphs[1]->m_rootGenerator);
    ASSERT_NE(subMachine, nullptr);
    EXPECT_EQ(subMachine->m_id, 4);  // root machine, clip, reference, Sub, its machine
    EXPECT_EQ(root->m_globalTransitionData != nullptr, c.m_table);
    // Only the table reaches into the referenced behaviour.
    EXPECT_EQ(root->FindStateMachine(4), c.m_table ? subMachine : nullptr);
    // The root's own machine is found in both cases, with the table or without.
    EXPECT_EQ(root->FindStateMachine(0), root->m_rootGenerator);
    EXPECT_EQ(root->FindStateMachine(1), nullptr) << "node 1 is a clip";

    // A character's copy finds its own copies; its unique IDs follow the 6 static nodes.
    hkbBehaviorGraph* clone = QXhkbUtils::CloneBehaviorGraph(*character, *root);
    // Without the table a machine inside the referenced behaviour cannot be found by ID, so there
    // is nothing to compare.
    if (c.m_table) {
      EXPECT_NE(clone->FindStateMachine(4), subMachine);
      EXPECT_EQ(clone->FindStateMachine(4), clone->GetCloneOf(subMachine));
    }
    EXPECT_EQ(clone->AllocateUniqueId(), 6);
    EXPECT_EQ(clone->AllocateUniqueId(), 7);
    // By now 6 and 7 are handed out and 8 would be next. Of these four only the first 6 may enter
    // the pool: a second 6 would later give one ID to two nodes, 3 is a static node's, and 9 is
    // still to come.
    for (const int16_t id : {6, 6, 3, 9}) clone->ReleaseUniqueId(id);  // a repeat, a static node's, one not handed out
    EXPECT_EQ(clone->m_uniqueIdPool, std::vector<int16_t>{6});
    // The pool is used up first; then counting goes on at 8, since 7 is still in use.
    EXPECT_EQ(clone->AllocateUniqueId(), 6);
    EXPECT_EQ(clone->AllocateUniqueId(), 8);
    // A subtree copy's nodes take IDs of their own and give them back; shared nodes keep theirs.
    hkbBehaviorGraph* owner = nullptr;
    // The copies belong to a graph of their own, returned in owner, but take their IDs from the
    // clone passed last. 8 was the latest, so the machine's copy gets 9.
    hkbNode* copy = hkbBehaviorGraph::CloneSubtree(clone->GetCloneOf(subMachine), owner, clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_id, 9);
    EXPECT_EQ(clone->GetCloneOf(subMachine)->m_id, 4);
    // Has to come before owner is released, because the IDs to give back are read from its nodes.
    clone->ReleaseUniqueIds(*owner);
    EXPECT_EQ(clone->m_uniqueIdPool.size(), 2u) << "the machine's and its clip's copies";
    owner->removeReference();
    clone->removeReference();

    // Assigning the IDs again empties the pool.
    root->m_uniqueIdPool = {7};
    QXhkbUtils::AssignNodeIds(*root);
    EXPECT_TRUE(root->m_uniqueIdPool.empty());
    EXPECT_EQ(root->m_nextUniqueId, 6);
    character->removeReference();
  }
}

namespace {

// Records the files asked for; finds none.
class RecordingLoader : public hkbAssetLoader {
 public:
  // Only the file name is kept, with a null one noted as empty so that the calls still line up
  // with the animations. Returning null leaves every binding empty.
  hkReferencedObject* LoadAsset(const char*, const char* fileName, const char*) override {
    m_files.emplace_back(fileName != nullptr ? fileName : "");
    return nullptr;
  }
  std::vector<std::string> m_files;
};

}  // namespace

// Where an animation has a file name besides its name, its binding is read
// from the file name and its entry in the file table is named by its name;
// either stands in for the other where it is empty.
TEST(QXhkbAnimationFiles, BindingsPreferTheFileNamesAndTheFileTableTheNames) {
  // The two lists go by the same index. Animation 0 has both a name and a file name, animation 1
  // only a file name and animation 2 only a name.
  auto strings = std::make_shared<hkbCharacterStringData>();
  strings->m_animationNames = {"Animations\\Idle.hkx", "", "Animations\\Hit.hkx"};
  strings->m_animationFilenames = {"Animations\\IdleFile.hkx", "Animations\\WalkFile.hkx", ""};
  auto* loader = new RecordingLoader();
  auto* set = new hkbAnimationBindingSet();
  QXhkbUtils::BuildAnimationBindings(strings.get(), set, *loader, "Actors\\Dog\\", {});
  EXPECT_EQ(loader->m_files,
            (std::vector<std::string>{"Animations\\IdleFile.hkx", "Animations\\WalkFile.hkx", "Animations\\Hit.hkx"}));
  EXPECT_EQ(set->GetSize(), 3u) << "one entry per animation, so the indices hold";
  loader->removeReference();
  set->removeReference();

  auto* character = new hkbCharacter();
  auto* setup = new hkbCharacterSetup();
  // Character, setup, data and project data are put together by hand. Each is released right after
  // it is handed over, so its new holder keeps it and releasing the character at the end frees
  // them all.
  auto* data = new hkbCharacterData();
  data->m_stringData = strings;
  setup->SetData(data);
  data->removeReference();
  character->SetSetup(setup);
  setup->removeReference();
  auto* project = new hkbProjectData();
  // The project's string data keeps its defaults, so the Animations folder in the expected paths
  // comes from the names themselves.
  project->m_stringData = std::make_shared<hkbProjectStringData>();
  character->SetProjectData(project);
  project->removeReference();
  std::vector<QXhkbHkxDB::ProjectDBData::AnimationFile> table(3);
  QXhkbUtils::GetAnimationFileIDs("Actors\\Dog", *character, table);
  char buffer[QXhkbHkxDB::kMaxPath];
  // Animation 0 goes by its name here, where its binding was read from IdleFile.hkx. Animation 1
  // has no name and falls back to its file name.
  const char* expected[] = {"Actors\\Dog\\Animations\\Idle.hkx", "Actors\\Dog\\Animations\\WalkFile.hkx",
                            "Actors\\Dog\\Animations\\Hit.hkx"};
  for (size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(table[i].m_id, QXResource::ID(QXhkbHkxDB::MakePath(expected[i], buffer))) << expected[i];
  character->removeReference();
}

// The character's property names take the project-wide indices its
// behaviours gave them first; a name no behaviour uses takes the next one.
TEST_F(QXhkbProjectLoadTest, TheCharactersPropertiesLinkToTheIndicesOfItsBehaviours) {
  std::string root = BehaviorText("Root", "");
  // The root behaviour comes first and gives Wet the index 0 and Speed the index 1.
  root.insert(root.find("  eventNames"), "  characterPropertyNames [\"Wet\" \"Speed\"]\n");
  WriteDog("\"Dog.hkx\"", root, RigText(1, false));
  // Replaces the character file that WriteDog has just written, so it must come after it.
  m_folder.Write("meshes/actors/dog/characters/dog.hkx",
                 Write(CharacterText("Behaviors\\Root.hkx", "\"Idle.hkx\"",
                                     "  characterPropertyNames [\"Height\" \"Speed\"]\n")));
  auto* character = new hkbCharacter();
  QXEntryHandle entry;
  std::vector<hkbBehaviorGraph*> graphs;
  ASSERT_NE(Load(*character, entry, graphs), nullptr);
  ASSERT_EQ(character->GetSetup()->GetData()->m_stringData->m_characterPropertyNames.size(), 2u);
  hkbSymbolLinker events;
  hkbSymbolLinker variables;
  // Called directly and not through LoadAndLink, which releases the map this test is about.
  hkbSymbolIdMap* map = QXhkbUtils::LinkProject(graphs[0], graphs, "Actors\\Dog", *character, events, variables);
  ASSERT_NE(map, nullptr);
  // One index for each of the character's names, in its own order: Height is new and takes the
  // next free index, 2, and Speed keeps the root behaviour's 1. Wet is not in the character's list
  // and so has no place here.
  EXPECT_EQ(map->m_globalIds, (std::vector<int32_t>{2, 1}));
  map->removeReference();
  character->removeReference();
}
