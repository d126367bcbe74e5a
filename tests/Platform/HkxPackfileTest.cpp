// Packfiles: a description written and read back value by value, the bytes
// of the smallest file, and damaged or hostile files refused with what is
// wrong.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Havok/hkxPackfile.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// The order of the objects matters, as the tests address them by index: the root container is 0,
// then other is 1, walk is 2 and idle is 3, the last in the file. The Other object gives the
// hostile cases a pointer target of the wrong class, and walk leaves most members out to show what
// an unset member reads as. Adding, removing or reordering members of Clip also moves the offsets
// poked further down.
const char* const kClipDescription = R"(# clips and their triggers
class Trigger 1
  time real
  event string
end
class Clip 2
  name string
  speed real
  triggers array struct Trigger
  next pointer Clip
  weights array real
  pose qstransform
  offset vector4
  flags uint16
  index int32
  big int64
  on bool
end
class Other 1
  value uint32
end
object other Other
  value 7
end
object walk Clip
  name "Walk"
end
object idle Clip
  name "Animations\Idle.hkx"
  speed 1.5
  triggers [{0.25 "Hit.left"} {0.5 "Foot"}]
  next @walk
  weights [0.7 0]
  pose {1 2 3 0  0 0 0 1  1 1 1 0}
  offset {0.5 -1 2 0}
  flags 0x10
  index -3
  big 1099511627776
  on true
end
root "idle" @idle
)";

// Strings and arrays take 8 bytes and a pointer 4, so name, speed, triggers, next and weights fill
// the first 32. The 48 bytes of pose and 16 of offset reach 96, and the smaller members with
// padding bring the total to 128. The hostile cases subtract this number to find the idle object,
// so it has to follow any change to Clip.
constexpr size_t kClipSize = 128;

std::vector<uint8_t> ClipFile() {
  std::vector<uint8_t> bytes;
  std::string error;
  // EXPECT is used because ASSERT cannot return from a function that has a result; after a failure
  // the caller gets whatever was written so far.
  EXPECT_TRUE(Hkx::HkxWriter::WriteDescription(kClipDescription, bytes, &error)) << error;
  return bytes;
}

uint32_t DataSize(const std::vector<uint8_t>& bytes) {
  // The size is stored low byte first at offset 32, after the magic, a version number, 16 bytes of
  // registry version and the two counts. The top byte is widened before its shift, because a value
  // of 128 or more shifted by 24 would overflow int.
  return uint32_t(bytes[32] | bytes[33] << 8 | bytes[34] << 16 | uint32_t(bytes[35]) << 24);
}

// Four bytes are replaced in place, low byte first, so the file keeps its length and every other
// offset stays valid. The caller must leave at + 4 within the vector.
void Poke(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

std::string ReadError(const std::vector<uint8_t>& bytes, const std::vector<hkx::ClassRecord>* known = nullptr) {
  hkx::Packfile packfile;
  std::string error;
  EXPECT_FALSE(packfile.Read(bytes.data(), bytes.size(), &error, known));
  // A refused file must leave no objects behind, so each caller checks this along with the
  // message.
  EXPECT_TRUE(packfile.GetObjects().empty());
  return error;
}

}  // namespace

TEST(hkxPackfile, ADescriptionIsWrittenAndReadBackValueByValue) {
  std::vector<uint8_t> bytes = ClipFile();
  hkx::Packfile packfile;
  std::string error;
  ASSERT_TRUE(packfile.Read(bytes.data(), bytes.size(), &error)) << error;

  // The writer puts the root container in front of the three described objects.
  ASSERT_EQ(packfile.GetObjects().size(), 4u);
  int clip = packfile.FindClass("Clip");
  ASSERT_GE(clip, 0);
  EXPECT_EQ(packfile.GetClasses()[size_t(clip)].m_size, kClipSize);
  EXPECT_EQ(packfile.GetClasses()[size_t(clip)].m_version, 2u);
  // Object references are one-based so that 0 can mean none: idle has index 3 and is found as 4.
  ASSERT_EQ(packfile.FindVariant("Clip"), 4u);
  std::vector<hkx::Packfile::NamedVariant> variants = packfile.GetNamedVariants();
  ASSERT_EQ(variants.size(), 1u);
  EXPECT_EQ(variants[0].m_name, "idle");
  EXPECT_EQ(variants[0].m_className, "Clip");

  // Quoted text has no escapes: the description holds a single backslash and it comes back as one.
  EXPECT_EQ(packfile.GetMember(3, "name")->m_string, "Animations\\Idle.hkx");
  EXPECT_FLOAT_EQ(packfile.GetMember(3, "speed")->m_real[0], 1.5f);
  const hkx::Value* triggers = packfile.GetMember(3, "triggers");
  ASSERT_EQ(triggers->m_elements.size(), 2u);
  EXPECT_FLOAT_EQ(triggers->m_elements[0].m_elements[0].m_real[0], 0.25f);
  EXPECT_EQ(triggers->m_elements[0].m_elements[1].m_string, "Hit.left");
  EXPECT_EQ(triggers->m_elements[1].m_elements[1].m_string, "Foot");
  // Walk has index 2 and is stored as 3. Its own next was not described and reads as 0, a null
  // pointer.
  EXPECT_EQ(packfile.GetMember(3, "next")->m_object, 3u);
  EXPECT_EQ(packfile.GetMember(2, "name")->m_string, "Walk");
  EXPECT_EQ(packfile.GetMember(2, "next")->m_object, 0u);
  ASSERT_EQ(packfile.GetMember(3, "weights")->m_elements.size(), 2u);
  EXPECT_FLOAT_EQ(packfile.GetMember(3, "weights")->m_elements[0].m_real[0], 0.7f);
  EXPECT_FLOAT_EQ(packfile.GetMember(3, "pose")->m_real[2], 3.0f);
  EXPECT_FLOAT_EQ(packfile.GetMember(3, "pose")->m_real[7], 1.0f);
  EXPECT_FLOAT_EQ(packfile.GetMember(3, "offset")->m_real[1], -1.0f);
  EXPECT_EQ(packfile.GetMember(3, "flags")->m_int, 0x10);
  EXPECT_EQ(packfile.GetMember(3, "index")->m_int, -3);
  // The described 1099511627776 is 2 to the power 40, which a reader that kept only 32 bits would
  // turn into 0.
  EXPECT_EQ(packfile.GetMember(3, "big")->m_int, int64_t(1) << 40);
  EXPECT_EQ(packfile.GetMember(3, "on")->m_int, 1);
  EXPECT_EQ(packfile.GetMember(1, "value")->m_int, 7);
  EXPECT_EQ(packfile.GetMember(3, "nothing"), nullptr);

  // What was read writes the same bytes again.
  EXPECT_EQ(Hkx::HkxWriter::Write(packfile.GetClasses(), packfile.GetObjects()), bytes);
}

TEST(hkxPackfile, TheSmallestFileHasTheHeaderTheRootClassesAndTheRoot) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription("", bytes, &error)) << error;

  std::vector<uint8_t> expected;
  auto text = [&](const char* s) { expected.insert(expected.end(), s, s + std::strlen(s)); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(v >> (8 * i)));
  };
  // A member is its name behind a length byte, two type bytes, its offset in the object and the
  // one-based index of its class, where 0 means no class.
  auto member = [&](const char* name, uint8_t type, uint8_t element, uint32_t offset, uint32_t cls) {
    expected.push_back(uint8_t(std::strlen(name)));
    text(name);
    expected.push_back(type);
    expected.push_back(element);
    u32(offset);
    u32(cls);
  };
  text("TWHX");
  u32(1);
  text("hk_2010.2.0-r1");
  expected.push_back(0);
  expected.push_back(0);
  u32(2);  // classes
  u32(1);  // objects
  u32(0);  // data area
  expected.push_back(20);
  text("hkRootLevelContainer");
  u32(1);
  // After the version comes the size, 8 bytes for one array, and then the number of members.
  u32(8);
  u32(1);
  // Class 2 is one-based and so names the second class of the file, the named variant record
  // written next.
  member("namedVariants", 15, 16, 0, 2);
  expected.push_back(32);
  text("hkRootLevelContainerNamedVariant");
  u32(1);
  // Two strings of 8 bytes and a pointer of 4 make 20, which matches the member offsets 0, 8 and
  // 16.
  u32(20);
  u32(3);
  member("name", 13, 0, 0, 0);
  member("className", 13, 0, 8, 0);
  member("variant", 14, 0, 16, 0);
  u32(0);  // the root: class 0, an empty array
  u32(0);
  u32(0);
  EXPECT_EQ(bytes, expected);
}

TEST(hkxPackfile, EveryTruncationIsRefused) {
  std::vector<uint8_t> bytes = ClipFile();
  // The loop starts with an empty file, for which data() may be null, and stops one byte short of
  // the whole file, the only length that reads.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    EXPECT_FALSE(ReadError(cut).empty()) << size;
  }
}

TEST(hkxPackfile, HostileFilesAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = ClipFile();
  // The idle clip is the last object, just before the data area.
  const size_t idle = good.size() - DataSize(good) - kClipSize;
  struct Case {
    const char* m_what;
    size_t m_at;
    uint32_t m_value;
    const char* m_error;
  };
  // Each row damages one 32-bit field. The sizes and offsets sit right at the limit where
  // possible: one byte more data than the file has, and a string starting exactly at the end of
  // the data area. A poked reference is one-based, so 100 is reported as index 99, and 2 leads to
  // index 1, the Other object.
  const Case cases[] = {
      {"class count", 24, 0x10000000, "offset 24: 268435456 classes pass the end of the file"},
      {"object count", 28, 0x40000000, "offset 28: 1073741824 objects pass the end of the file"},
      {"data area size", 32, DataSize(good) + 1, "offset 32: the data area is"},
      {"string offset", idle + 0, DataSize(good), "Clip.name: the string"},
      {"array count", idle + 16, 0x7FFFFFFF, "Clip.triggers: the array {"},
      {"array offset", idle + 24, 0xFFFFFFF0, "Clip.weights: the array {4294967280, 2} passes the end"},
      {"object index", idle + 20, 100, "Clip.next: object index 99 passes the 4 objects"},
      {"pointer class", idle + 20, 2, "member next points at a Other, not a Clip"},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so the reported reason belongs to its own field alone.
    std::vector<uint8_t> bytes = good;
    Poke(bytes, c.m_at, c.m_value);
    EXPECT_NE(ReadError(bytes).find(c.m_error), std::string::npos) << c.m_what << ": " << ReadError(bytes);
  }

  std::vector<hkx::Class> classes;
  std::vector<hkx::Object> objects;
  std::string error;
  ASSERT_TRUE(Hkx::HkxWriter::ParseDescription(kClipDescription, classes, objects, &error)) << error;
  int clip = -1;
  for (size_t i = 0; i < classes.size(); ++i)
    if (classes[i].m_name == "Clip") clip = int(i);
  ASSERT_GE(clip, 0);

  // A class the program knows with another size or version.
  std::vector<hkx::ClassRecord> known = {{"Clip", 2, 144}};
  EXPECT_NE(ReadError(good, &known).find("class Clip has version 2 and size 128, not version 2 and size 144"),
            std::string::npos);
  known = {{"Clip", 3, uint32_t(kClipSize)}};
  EXPECT_FALSE(ReadError(good, &known).empty());
  known = {{"Clip", 2, uint32_t(kClipSize)}};
  hkx::Packfile packfile;
  EXPECT_TRUE(packfile.Read(good.data(), good.size(), &error, &known)) << error;

  // A member past its class's size.
  std::vector<hkx::Class> small = classes;
  // The members of Clip reach past byte 90, since offset alone covers bytes 80 to 96. The writer
  // does not object to this, so the reader has to.
  small[size_t(clip)].m_size = 90;
  EXPECT_NE(ReadError(Hkx::HkxWriter::Write(small, objects)).find("member offset passes the end of its class"),
            std::string::npos);

  // A first object other than the root container.
  std::vector<hkx::Object> reordered = objects;
  std::swap(reordered[0], reordered[1]);
  EXPECT_NE(ReadError(Hkx::HkxWriter::Write(classes, reordered)).find("the first object is not a hkRootLevelContainer"),
            std::string::npos);

  // A root container of another layout gives no variants.
  std::vector<hkx::Class> flat = classes;
  // An array of plain numbers has no class, hence the -1. The file stays well formed and Read
  // succeeds, but the variants cannot be taken from it, and FindVariant answers 0 for none.
  flat[0].m_members[0].m_elementType = hkx::kUInt32;
  flat[0].m_members[0].m_class = -1;
  std::vector<uint8_t> flatBytes = Hkx::HkxWriter::Write(flat, objects);
  ASSERT_TRUE(packfile.Read(flatBytes.data(), flatBytes.size(), &error)) << error;
  EXPECT_TRUE(packfile.GetNamedVariants().empty());
  EXPECT_EQ(packfile.FindVariant("Clip"), 0u);

  // Wrong magic and registry version.
  std::vector<uint8_t> bytes = good;
  bytes[0] = 'X';
  EXPECT_EQ(ReadError(bytes), "offset 0: not a packfile (no \"TWHX\")");
  bytes = good;
  // Byte 8 is the first character of the registry version, behind the four bytes of magic and the
  // four of the version number.
  bytes[8] = 'x';
  EXPECT_NE(ReadError(bytes).find("registry version"), std::string::npos);
}

TEST(hkxPackfile, DescriptionErrorsNameTheirLine) {
  struct Case {
    const char* m_text;
    const char* m_error;
  };
  // Lines are counted from 1. A fault in an object is reported at the line of the value that
  // caused it, while an unknown class of a struct member is reported by the name of the class
  // holding it.
  const Case cases[] = {
      {"class A 1\n  x float\nend\n", "line 2: unknown type float"},
      {"class A 1\n  x pointer\nend\n", "line 2: a pointer or record member needs its class"},
      {"class A 1\n  x uint8\nend\nobject a A\n  y 1\nend\n", "line 5: A has no member y"},
      {"class A 1\n  p pointer A\nend\nobject a A\n  p @b\nend\n", "line 5: no object @b"},
      {"class A 1\n  s string\nend\nobject a A\n  s 3\nend\n", "line 5: expected quoted text"},
      {"class A 1\n  r array struct B\nend\n", "class A: no class B"},
      {"object a Nothing\nend\n", "object of unknown class Nothing"},
      {"class A 1\n", "line 1: the last class or object has no end"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Hkx::HkxWriter::WriteDescription(c.m_text, bytes, &error)) << c.m_text;
    EXPECT_NE(error.find(c.m_error), std::string::npos) << c.m_text << " -> " << error;
  }
}
