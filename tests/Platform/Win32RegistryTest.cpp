// The registry over its per-user file.

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Runs the registry calls against a real text file in a fresh temporary folder, so a test can
// inspect what was saved as well as what the calls return. The fixture points TARNWICK_CONFIG_HOME
// at that folder before each test and puts the variable back afterwards. Reloading follows the
// change of variable, and in the middle of a test it makes the next open answer from the file
// instead of from memory.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/tarnwick-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp has made only the parent; saving has to create the nested folder itself.
    m_folder = std::string(pattern) + "/nested";
    const char* previous = std::getenv("TARNWICK_CONFIG_HOME");
    // Kept apart from the text because a variable set to an empty string must come back as set,
    // not as unset.
    m_hadPrevious = previous != nullptr;
    m_previous = previous != nullptr ? previous : "";
    setenv("TARNWICK_CONFIG_HOME", m_folder.c_str(), 1);
    Win32ReloadRegistry();
  }
  void TearDown() override {
    Win32ReloadRegistry();
    // Cutting at the last slash drops /nested, so the folder made by mkdtemp is removed too.
    std::string command = "rm -rf '" + m_folder.substr(0, m_folder.rfind('/')) + "'";
    if (m_hadPrevious) {
      setenv("TARNWICK_CONFIG_HOME", m_previous.c_str(), 1);
    } else {
      unsetenv("TARNWICK_CONFIG_HOME");
    }
    // Comes last because a failed ASSERT returns at once and would skip restoring the variable.
    ASSERT_EQ(system(command.c_str()), 0);
  }
  bool m_hadPrevious = false;
  std::string m_previous;
  // A file that can't be opened gives an empty string, so checking that some text is absent means
  // something only when the file exists.
  std::string FileText() const {
    std::ifstream in(m_folder + "/Registry.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string m_folder;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  HKEY key;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Studio\\Editor", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
  // Quotes, a backslash and a newline would break a quoted, line-based format that didn't escape
  // them. With its terminator the text is 18 bytes, and that full size must come back.
  const char text[] = "数据 \"quoted\"\\\n";
  DWORD number = 42;
  const BYTE blob[] = {0, 1, 0xFF, '\n'};
  EXPECT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, (const BYTE*)text, sizeof text), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, (const BYTE*)&number, sizeof number), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)"default", 8), ERROR_SUCCESS);
  RegCloseKey(key);
  // 42 is 2A in hexadecimal, padded to eight digits. No flush comes before this, so setting the
  // values and closing the key must be enough to write the file.
  EXPECT_NE(FileText().find("\"Count\"=dword:0000002A"), std::string::npos);

  Win32ReloadRegistry();  // everything comes back from the file
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\STUDIO\\editor", 0, KEY_READ, &key), ERROR_SUCCESS);
  char buffer[64];
  DWORD size = sizeof buffer, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "text", nullptr, &type, (LPBYTE)buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(size, sizeof text);
  EXPECT_STREQ(buffer, text);
  // The size is both input and output: the last query left 18 in it, so it needs the full capacity
  // again.
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, (LPBYTE)buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  // Compared by length, because the blob starts with a zero byte, where a C string would end.
  EXPECT_EQ(std::string(buffer, size), std::string((const char*)blob, sizeof blob));
  DWORD read = 0;
  size = sizeof read;
  RegQueryValueExA(key, "Count", nullptr, &type, (LPBYTE)&read, &size);
  EXPECT_EQ(read, 42u);
  // Size queries and short buffers.
  size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);
  // Room for 3 of 18 bytes: the call fails, but still reports the 18 that a retry needs.
  size = 3;
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, (LPBYTE)buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // This older call takes a subkey path, not a value name, and reads that key's default value.
  LONG longSize = sizeof buffer;
  EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Studio\\Editor", buffer, &longSize), ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "default");

  // Values enumerate in creation order.
  char name[16];
  DWORD nameSize = sizeof name;
  // Text is 0, Count 1, Blob 2 and the default value 3, which makes index 4 the first one past the
  // end.
  ASSERT_EQ(RegEnumValueA(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Count");
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 4, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, KeysEnumerateDeleteAndRefuseBadHandles) {
  HKEY key;
  for (const char* path : {"Software\\Classes\\.qdp", "Software\\Classes\\.esm", "Software\\Classes\\Alpha\\shell"}) {
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path, &key), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  HKEY classes;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &classes), ERROR_SUCCESS);
  std::vector<std::string> names;
  char name[32];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(classes, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  // Unlike values, keys come back sorted: .qdp was created before .esm. Alpha exists only because
  // creating Alpha\shell made its parent.
  EXPECT_EQ(names, (std::vector<std::string>{".esm", ".qdp", "Alpha"}));
  DWORD subKeys = 0;
  RegQueryInfoKeyA(classes, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(RegDeleteKeyA(classes, "Alpha"), ERROR_ACCESS_DENIED);  // it has a subkey
  HKEY alpha;
  // Opened before the tree is deleted, so the handle outlives its key: writing through it then
  // reports a deleted key, yet it can still be closed.
  ASSERT_EQ(RegOpenKeyExA(classes, "Alpha", 0, KEY_READ, &alpha), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(classes, "Alpha"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(alpha, "x", 0, REG_SZ, (const BYTE*)"", 1), ERROR_KEY_DELETED);
  RegCloseKey(alpha);
  EXPECT_EQ(RegDeleteKeyA(classes, ".qdp"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(classes, ".qdp", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  RegCloseKey(classes);
  EXPECT_EQ(RegCloseKey(classes), ERROR_INVALID_HANDLE);
  Win32ReloadRegistry();
  // After the reload only the file can answer, so the deletion of Alpha must have been saved
  // without losing its sibling.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.esm", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\Alpha", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndVolatileKeysAreNotSaved) {
  ASSERT_EQ(system(("mkdir -p '" + m_folder + "'").c_str()), 0);
  {
    // The inner block closes the stream, which puts the text on disk before the reload.
    std::ofstream out(m_folder + "/Registry.txt");
    out << "Tarnwick registry 1\n[HKEY_CURRENT_USER\\A]\n\"good\"=dword:00000007\n\"bad\"=dword:zz\n\"cut\"=sz:\"open\n"
        << "\"hex\"=hex(3):0,1\n[HKEY_NOWHERE\\B]\n\"lost\"=dword:00000001\n";
  }
  Win32ReloadRegistry();
  // Capturing after the reload still catches the warning, because the file is read at the next
  // open and not by the reload itself.
  testing::internal::CaptureStderr();
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_NE(warnings.find("line 4"), std::string::npos);
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  // Only "good" survives; the lines for "bad", "cut" and "hex" are each dropped without losing the
  // key.
  EXPECT_EQ(values, 1u);
  RegCloseKey(key);

  HKEY session;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Session", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &session, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(session, "pid", 0, REG_SZ, (const BYTE*)"1", 2);
  RegCloseKey(session);
  // Forces a save, so the missing name can't be explained by a write that is still pending.
  RegFlushKey(HKEY_CURRENT_USER);
  EXPECT_EQ(FileText().find("Session"), std::string::npos);
}

}  // namespace
