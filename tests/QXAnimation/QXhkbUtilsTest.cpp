// Behaviour projects read from the .hkx file database: the root behaviour's
// path, the warnings of odd projects, and a project class of another layout.

#include <gtest/gtest.h>

#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// Builds small .hkx files from text descriptions, writes them under the test folder's meshes
// directory and checks what the behaviour lookups answer for them by folder and file name. The
// class text here is the layout those lookups accept; Project puts a string object and a project
// object behind it, and one test edits it to get layouts that are refused. Output variables are
// carried from call to call, so the checks also cover what a failed call leaves in them. The root
// bone test needs neither files nor the fixture.
const char* const kProjectClasses = R"(class hkbProjectStringData 1
  animationFilenames array string
  behaviorFilenames array string
  characterFilenames array string
  eventNames array string
  animationPath string
  behaviorPath string
  characterPath string
  fullPathToSource string
end
class hkbProjectData 2
  worldUpWS vector4
  stringData pointer hkbProjectStringData
  defaultEventMode int8
end
)";

// The strings argument holds whole member lines, each with its own newline, because "end" is
// appended straight after it. A non-empty extraClasses replaces kProjectClasses instead of adding
// to it, so it must declare both classes. The writer's result is checked with EXPECT because
// gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> Project(const std::string& strings, const std::string& extraClasses = "") {
  std::string text = extraClasses.empty() ? kProjectClasses : extraClasses;
  text += "object strings hkbProjectStringData\n" + strings + "end\n";
  text += "object project hkbProjectData\n  worldUpWS {0 0 1 0}\n  stringData @strings\nend\n";
  text += "root \"hkbProjectData\" @project\n";
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Hkx::HkxWriter::WriteDescription(text, bytes, &error)) << error;
  return bytes;
}

class QXhkbUtilsTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXhkbHkxDB::Initialize();
  }
  // Undoes SetUp in reverse, so the database is shut down while the base fixture is still set up.
  void TearDown() override {
    QXhkbHkxDB::Shutdown();
    DatabaseFixture::TearDown();
  }
};

}  // namespace

TEST_F(QXhkbUtilsTest, TheRootBehaviourIsTheProjectsFirstBehaviourUnderItsFolder) {
  // Four backslashes in this literal are two in the description and one in the stored name, as the
  // expected path below shows.
  m_folder.Write("meshes/actors/character/defaultmale.hkx",
                 Project("  behaviorFilenames [\"Behaviors\\\\0_Master.hkx\"]\n  behaviorPath \"\"\n"));
  m_folder.Write("meshes/actors/dog/dog.hkx",
                 Project("  behaviorFilenames [\"Root.hkx\" \"Other.hkx\"]\n  behaviorPath \"Behaviors\"\n"));
  m_folder.Write("meshes/actors/empty/empty.hkx", Project(""));

  std::string path;
  EXPECT_TRUE(QXhkbUtils::GetRootBehaviorPath("Actors\\Character", "DefaultMale.hkx", path));
  EXPECT_EQ(path, "Actors\\Character\\Behaviors\\0_Master.hkx");
  // The folder ends in a backslash here and not above; the joined path must have a single
  // separator either way.
  EXPECT_TRUE(QXhkbUtils::GetRootBehaviorPath("Actors\\Dog\\", "Dog.hkx", path));
  EXPECT_EQ(path, "Actors\\Dog\\Behaviors\\Root.hkx");
  EXPECT_EQ(m_messages->CountWarnings("project Dog.hkx was found to have more than one behavior.  Choosing first "
                                      "one (Root.hkx) to return."),
            1);
  // The path still holds the Dog result at this point, so the empty string expected next proves
  // that a failing lookup clears it.
  EXPECT_FALSE(QXhkbUtils::GetRootBehaviorPath("Actors\\Empty", "Empty.hkx", path));
  EXPECT_EQ(path, "");
  EXPECT_FALSE(QXhkbUtils::GetRootBehaviorPath("Actors\\None", "None.hkx", path));

}

TEST_F(QXhkbUtilsTest, FindingAProjectsRootBehaviourCopiesItsPathOrWarnsThatItIsMissing) {
  m_folder.Write("meshes/actors/character/defaultmale.hkx",
                 Project("  behaviorFilenames [\"Behaviors\\\\0_Master.hkx\"]\n  behaviorPath \"\"\n"));
  m_folder.Write("meshes/actors/empty/empty.hkx", Project(""));
  std::string path;
  EXPECT_TRUE(FindProjectRootBehavior("Actors\\Character", "DefaultMale.hkx", path));
  EXPECT_EQ(path, "Actors\\Character\\Behaviors\\0_Master.hkx");
  // Counted before the failing calls, this shows that a successful lookup gives no warning.
  EXPECT_EQ(m_messages->CountWarnings("Could not find root behavior"), 0);
  EXPECT_FALSE(FindProjectRootBehavior("Actors\\Empty", "Empty.hkx", path));
  EXPECT_FALSE(FindProjectRootBehavior("Actors\\None", "None.hkx", path));
  EXPECT_EQ(m_messages->CountWarnings(
                "Could not find root behavior for project Actors\\Empty/Empty.hkx.  Is this set up properly?"),
            1);
  EXPECT_EQ(m_messages->CountWarnings("Could not find root behavior for project Actors\\None/None.hkx."), 1);
}

TEST_F(QXhkbUtilsTest, AProjectWithoutStringDataOrOfAnotherLayoutIsInvalid) {
  std::string other = kProjectClasses;
  // The search text is 22 characters long and its replacement differs only in the version digit.
  // The size stays 32: 16 bytes of vector, 8 of pointer and 1 of int8 make 25, rounded up to the
  // vector's alignment of 16.
  other.replace(other.find("class hkbProjectData 2"), 22, "class hkbProjectData 3");
  m_folder.Write("meshes/a/newer.hkx", Project("", other));
  std::string typed = kProjectClasses;
  // Only the member's type changes (21 characters are replaced) while the class keeps version 1,
  // so this file can be refused only by comparing members.
  typed.replace(typed.find("  behaviorPath string"), 21, "  behaviorPath uint64");
  m_folder.Write("meshes/a/typed.hkx", Project("", typed));

  std::string path;
  EXPECT_FALSE(QXhkbUtils::GetRootBehaviorPath("A", "Newer.hkx", path));
  EXPECT_EQ(m_messages->CountWarnings("hkbProjectData has version 3 and size 32, not version 2 and size 32"), 1);
  EXPECT_FALSE(QXhkbUtils::GetRootBehaviorPath("A", "Typed.hkx", path));
  EXPECT_EQ(m_messages->CountWarnings("hkbProjectStringData.behaviorPath is a uint64, not a string"), 1);
  EXPECT_EQ(path, "");
}

TEST_F(QXhkbUtilsTest, ThePreviewCharacterListsItsAnimationNames) {
  const std::string character = R"(class hkbCharacterStringData 4
  animationNames array string
  animationFilenames array string
  name string
  rigName string
  ragdollName string
  behaviorFilename string
  retargetingSkeletonMapperFilenames array string
  characterPropertyNames array string
end
class hkbCharacterData 1
  stringData pointer hkbCharacterStringData
end
object strings hkbCharacterStringData
  animationNames ["Animations\\Idle.hkx" "Animations\\Walk.hkx" "Animations\\Hit.hkx"]
  rigName "Character Assets\\skeleton.hkx"
end
object character hkbCharacterData
  stringData @strings
end
root "hkbCharacterData" @character
)";
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(character, bytes, &error)) << error;
  m_folder.Write("meshes/actors/dog/characters/dog.hkx", bytes);
  // Pup.hkx is named but never written: it raises the count in the warning to 2, while the names
  // come from the first file alone.
  m_folder.Write("meshes/actors/dog/dog.hkx",
                 Project("  characterFilenames [\"Dog.hkx\" \"Pup.hkx\"]\n  characterPath \"Characters\"\n"));
  m_folder.Write("meshes/actors/cat/cat.hkx", Project("  characterPath \"Characters\"\n"));

  std::vector<std::string> names;
  QXhkbUtils::PreviewSkeleton skeleton;
  // The character has no rig file: no skeleton, but its names.
  EXPECT_FALSE(QXhkbUtils::LoadPreviewCharacter("Actors\\Dog\\Dog.hkx", skeleton, names));
  EXPECT_EQ(skeleton.m_skeleton, nullptr);
  // The names are filled in although the call returned false, so false does not mean that the list
  // is empty.
  EXPECT_EQ(names, (std::vector<std::string>{"Animations\\Idle.hkx", "Animations\\Walk.hkx", "Animations\\Hit.hkx"}));
  EXPECT_EQ(m_messages->CountWarnings("There are more than one character (2, actually) in Actors\\Dog\\Characters, but "
                                      "I only read Dog.hkx."),
            1);
  EXPECT_FALSE(QXhkbUtils::LoadPreviewCharacter("Actors\\Cat\\Cat.hkx", skeleton, names));
  // The list held the Dog's three names before this call, so it must be cleared even when the
  // project names no character.
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(m_messages->CountWarnings("There are no characters in Actors\\Cat\\Characters."), 1);
}

TEST(QXhkbUtilsRootBone, TheOneBoneWithoutAParentIsTheRoot) {
  struct Case {
    std::vector<int16_t> parents;
    bool found;
    int32_t index;
  };
  // A parent of -1 marks a root. {1, -1, 1} has one, at index 1; {0, 0} and the empty list have
  // none and give -1; {-1, 0, -1} has two, which fails but leaves the first one's index, 0.
  const Case cases[] = {{{1, -1, 1}, true, 1}, {{0, 0}, false, -1}, {{}, false, -1}, {{-1, 0, -1}, false, 0}};
  for (const Case& c : cases) {
    // No case expects 7, so an index that the call left unwritten would show up as a failure.
    int32_t index = 7;
    EXPECT_EQ(QXhkbUtils::FindRootBone(c.parents, index), c.found) << c.parents.size();
    EXPECT_EQ(index, c.index) << c.parents.size();
  }
}
