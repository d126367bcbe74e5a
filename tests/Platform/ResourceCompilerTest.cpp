// The resource compiler (tools/ResourceCompiler): the parse of each statement
// kind, the errors of broken scripts with their lines, the PNG reader, and
// the compiler program as the build runs it.

#include "tools/ResourceCompiler/PngImage.h"
#include "tools/ResourceCompiler/ResourceScript.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Zlib/Zlib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kScript[] = R"(// every statement kind
100 DIALOGEX 5, 6, 200, 100, 0
STYLE WS_POPUP | WS_SYSMENU | DS_CENTER
EXSTYLE WS_EX_TOOLWINDOW
CAPTION "Caption ""quoted"""
CLASS "FaceClass"
MENU 248
FONT 9, "Tahoma", 400, 0, 1
BEGIN
    CONTROL "#320", -1, "Static", SS_BITMAP | NOT WS_VISIBLE, 1, 2, 3, 4
    CONTROL "", 1000, EDIT, WS_TABSTOP | 0x80, -1, -2, 30, 12, WS_EX_CLIENTEDGE
    LTEXT "Label", -1, 1, 1, 10, 8
    RTEXT "Right", -1, 1, 1, 10, 8, NOT WS_GROUP
    EDITTEXT 1001, 1, 2, 3, 4, ES_NUMBER | NOT WS_BORDER, WS_EX_CLIENTEDGE
    COMBOBOX 1002, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL
    PUSHBUTTON "Push", 1003, 1, 2, 3, 4
    DEFPUSHBUTTON "OK", IDOK, 1, 2, 3, 4
    CHECKBOX "Check", 1004, 1, 2, 3, 4
    GROUPBOX "Group", -1, 1, 2, 3, 4
END
/* a block
   comment */
MAINMENU MENU
{
    POPUP "&File"
    {
        MENUITEM "&Open\tCtrl-O", 40001, CHECKED, GRAYED
        MENUITEM SEPARATOR
        POPUP "Sub", INACTIVE
        BEGIN
            MENUITEM "Deep", 40002
        END
    }
    MENUITEM "&Help", 40003, HELP
}
7 ACCELERATORS
BEGIN
    "a", 1
    "^C", 2
    "o", 3, VIRTKEY, CONTROL, SHIFT
    VK_F5, 4, VIRTKEY, ALT, NOINVERT
    0x41, 5, ASCII
END
STRINGTABLE
BEGIN
    1, "one"
    2 "two\ttab\\"
END
320 BITMAP "Bitmaps\\Picture.png"
369 ICON "Bitmaps\\View.png"
184 CURSOR 2, 1
BEGIN
    "#..."
    "#o#."
    "####"
END
)";

TEST(ResourceCompiler, ParsesEachStatementKind) {
  ResourceScript script;
  ResourceError error;
  // The parser is given the text itself; the path serves for messages and as the folder that image
  // paths are resolved against, so no such file has to exist.
  ASSERT_TRUE(ParseResourceScript(kScript, "/src/Res/All.rc", &script, &error)) << error.Message();

  ASSERT_EQ(script.dialogs.size(), 1u);
  const ResourceDialog& d = script.dialogs[0];
  EXPECT_EQ(d.name, "#100");
  // STYLE as written, CAPTION adds the caption, FONT says the template has one.
  EXPECT_EQ(d.style, (uint32_t)(WS_POPUP | WS_SYSMENU | DS_CENTER | WS_CAPTION | DS_SETFONT));
  EXPECT_EQ(d.exStyle, (uint32_t)WS_EX_TOOLWINDOW);
  EXPECT_EQ(d.caption, "Caption \"quoted\"");
  EXPECT_EQ(d.className, "FaceClass");
  EXPECT_EQ(d.menu, "#248");
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(d.faceName, "Tahoma");
  EXPECT_EQ(d.x, 5);
  EXPECT_EQ(d.cy, 100);

  // One row per control in script order, holding the values after the parser has merged each
  // statement's defaults with its own styles.
  struct Expected {
    uint16_t id;
    const char* className;
    const char* text;
    uint32_t style, exStyle;
  };
  // The id -1 is stored in 16 bits as 0xFFFF. Written styles are added to the defaults and NOT
  // takes one away: the first control loses WS_VISIBLE and keeps SS_BITMAP alone, RTEXT loses the
  // WS_GROUP that LTEXT keeps, and EDITTEXT loses its border. The plain number 0x80 in the second
  // control is ES_AUTOHSCROLL.
  const Expected expected[] = {
      {0xFFFF, "Static", "#320", SS_BITMAP, 0},
      {1000, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
      {0xFFFF, "Static", "Label", WS_VISIBLE | WS_GROUP | SS_LEFT, 0},
      {0xFFFF, "Static", "Right", WS_VISIBLE | SS_RIGHT, 0},
      {1001, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_NUMBER, WS_EX_CLIENTEDGE},
      {1002, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
      {1003, "Button", "Push", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {1004, "Button", "Check", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0},
      {0xFFFF, "Button", "Group", WS_VISIBLE | BS_GROUPBOX, 0},
  };
  // Stops the test on a different count, because the loop below indexes d.controls by the rows of
  // expected.
  ASSERT_EQ(d.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.controls[i].id, expected[i].id);
    EXPECT_EQ(d.controls[i].className, expected[i].className);
    EXPECT_EQ(d.controls[i].text, expected[i].text);
    EXPECT_EQ(d.controls[i].style, expected[i].style);
    EXPECT_EQ(d.controls[i].exStyle, expected[i].exStyle);
  }
  // The second control is written at -1, -2, so positions have to keep their sign.
  EXPECT_EQ(d.controls[1].x, -1);
  EXPECT_EQ(d.controls[1].y, -2);
  EXPECT_EQ(d.controls[1].cx, 30);
  EXPECT_EQ(d.controls[1].cy, 12);

  ASSERT_EQ(script.menus.size(), 1u);
  EXPECT_EQ(script.menus[0].name, "MAINMENU");
  // The menu tree is stored as one flat list in script order, a popup directly before its
  // children, with depth giving the nesting: File 0, Open 1, separator 1, Sub 1, Deep 2, Help 0.
  const std::vector<ResourceMenuItem>& items = script.menus[0].items;
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, "&File");
  EXPECT_EQ(items[0].flags, (uint32_t)MF_POPUP);
  EXPECT_EQ(items[1].text, "&Open\tCtrl-O");
  EXPECT_EQ(items[1].id, 40001u);
  EXPECT_EQ(items[1].flags, (uint32_t)(MF_CHECKED | MF_GRAYED));
  EXPECT_EQ(items[1].depth, 1);
  EXPECT_EQ(items[2].flags, (uint32_t)MF_SEPARATOR);
  EXPECT_EQ(items[3].flags, (uint32_t)(MF_POPUP | MF_DISABLED));
  EXPECT_EQ(items[4].text, "Deep");
  EXPECT_EQ(items[4].depth, 2);
  EXPECT_EQ(items[5].id, 40003u);
  EXPECT_EQ(items[5].flags, (uint32_t)MF_RIGHTJUSTIFY);
  // Back at depth 0 after two nested levels have closed, which shows that both BEGIN/END and brace
  // blocks end their popup.
  EXPECT_EQ(items[5].depth, 0);

  ASSERT_EQ(script.accelerators.size(), 1u);
  EXPECT_EQ(script.accelerators[0].name, "#7");
  const std::vector<ResourceAccelerator>& keys = script.accelerators[0].entries;
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].key, 'a');
  // A quoted letter without VIRTKEY stays a character code, so its case is kept and no flag is
  // set.
  EXPECT_EQ(keys[0].flags, 0);
  EXPECT_EQ(keys[1].key, 3);    // ^C is the control character
  EXPECT_EQ(keys[2].key, 'O');  // a virtual key is the upper-case letter
  EXPECT_EQ(keys[2].flags, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(keys[3].key, VK_F5);
  EXPECT_EQ(keys[3].flags, FVIRTKEY | FALT | FNOINVERT);
  EXPECT_EQ(keys[4].key, 0x41);
  EXPECT_EQ(keys[4].command, 5);

  ASSERT_EQ(script.strings.size(), 2u);
  EXPECT_EQ(script.strings[0].text, "one");
  // This entry has no comma between id and text in the script; both ways of writing it are
  // accepted.
  EXPECT_EQ(script.strings[1].id, 2u);
  EXPECT_EQ(script.strings[1].text, "two\ttab\\");

  ASSERT_EQ(script.bitmaps.size(), 2u);
  EXPECT_EQ(script.bitmaps[0].name, "#320");
  // The escaped backslash in the script becomes a forward slash and the path is joined to the
  // folder of All.rc, not to the current directory.
  EXPECT_EQ(script.bitmaps[0].path, "/src/Res/Bitmaps/Picture.png");
  EXPECT_EQ(script.bitmaps[0].line, 49);
  // An icon is an image of the same kind.
  EXPECT_EQ(script.bitmaps[1].name, "#369");
  EXPECT_EQ(script.bitmaps[1].path, "/src/Res/Bitmaps/View.png");

  ASSERT_EQ(script.cursors.size(), 1u);
  const ResourceCursor& c = script.cursors[0];
  EXPECT_EQ(c.name, "#184");
  EXPECT_EQ(c.width, 4);
  EXPECT_EQ(c.height, 3);
  EXPECT_EQ(c.hotX, 2);
  EXPECT_EQ(c.hotY, 1);
  // Pixels are 0xAARRGGBB: '.' is fully transparent, '#' opaque black and 'o' opaque white.
  const uint32_t clear = 0, black = 0xFF000000u, white = 0xFFFFFFFFu;
  // Rows follow one another from the top, so the 4 x 3 cursor gives 12 values; the 'o' in row 1,
  // column 1 is at 1 * 4 + 1 = 5.
  EXPECT_EQ(c.pixels, (std::vector<uint32_t>{black, clear, clear, clear, black, white, black, clear, black, black,
                                             black, black}));
}

TEST(ResourceCompiler, BrokenScriptsNameTheirLineAndReason) {
  // The line is the one the message must name, counted from 1. The reason may be just the
  // beginning of the expected text.
  struct Case {
    const char* script;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"1 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n", 2, "unknown style WS_BOGUS"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", -1, 1, 2, 3\n  PUSHBUTTON \"b\", 1, 1, 2, 3, 4\nEND\n", 4,
       "expected ','"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", -1, 1, 2, 3, 4\n", 4, "dialog #1 has no END"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  BUTTON \"a\", 1, 1, 2, 3, 4\nEND\n", 3, "expected a control, found 'BUTTON'"},
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 70000, \"Static\", 0, 1, 2, 3, 4\nEND\n", 3,
       "control id 70000 is out of range"},
      {"1 DIALOGEX 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", 2, "string is not closed"},
      {"\n\nM MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND\n", 5, "unknown menu option 'BOLD'"},
      {"M MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n    MENUITEM \"y\", 1\n", 6, "menu M has no END"},
      {"1 ACCELERATORS\nBEGIN\n  \"a\", 1, SHIFT\nEND\n", 3, "SHIFT and CONTROL need a VIRTKEY accelerator"},
      {"1 ACCELERATORS\nBEGIN\n  VK_NOPE, 1, VIRTKEY\nEND\n", 3, "unknown key VK_NOPE"},
      {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", 4, "string 1 is defined twice"},
      {"5 BITMAP \"a.png\"\n\n5 BITMAP \"b.png\"\n", 3, "bitmap #5 is defined twice"},
      {"5 RCDATA \"a.bin\"\n", 1, "expected DIALOGEX, MENU, ACCELERATORS, BITMAP, ICON or CURSOR after 5, found 'RCDATA'"},
      {"5 BITMAP \"a.png\"\n5 ICON \"b.png\"\n", 2, "bitmap #5 is defined twice"},  // one name space
      {"5 CURSOR 0, 0\nBEGIN\n  \"#.\"\n  \"#\"\nEND\n", 4, "row 2 of cursor #5 is 1 pixels wide, the first 2"},
      {"5 CURSOR 0, 0\nBEGIN\n  \"#x\"\nEND\n", 3, "unknown cursor pixel 'x'"},
      {"5 CURSOR 0, 0\nBEGIN\nEND\n", 1, "cursor #5 has no rows"},
      {"5 CURSOR 2, 0\nBEGIN\n  \"##\"\nEND\n", 1, "the hot spot of cursor #5 lies outside its 2 x 1 pixels"},
      {"5 CURSOR 0, 256\nBEGIN\n  \"#\"\nEND\n", 1, "hot spot y"},
      {"5 CURSOR 0, 0\nBEGIN\n  \"#\"\n", 4, "expected a row of cursor #5 or END"},
      {"5 CURSOR 0, 0\nBEGIN\n  \"\"\nEND\n", 3, "a cursor row holds 1 to 256 pixels"},
      {"5 CURSOR 0, 0\nBEGIN\n \"#\"\nEND\n5 CURSOR 0, 0\nBEGIN\n \"#\"\nEND\n", 5, "cursor #5 is defined twice"},
      {"#include \"resource.h\"\n", 1, "preprocessor lines are not supported"},
      {"// ok\n/* not closed\n", 2, "comment is not closed"},
      {"1 MENU\nBEGIN\n  MENUITEM \"\xE6\x96\", 1\nEND\n", 3, "the script is not UTF-8"},
      {"0 BITMAP \"a.png\"\n", 1, "resource id 0 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new script for each case, since names add up in a script and the cases use the same ids
    // again and again.
    ResourceScript script;
    ResourceError error;
    EXPECT_FALSE(ParseResourceScript(c.script, "Broken.rc", &script, &error));
    EXPECT_EQ(error.line, c.line);
    // rfind with position 0 can match at the start alone, so this is a prefix test; a case like
    // "hot spot y" leaves the rest of the wording open.
    EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
    EXPECT_EQ(error.Message(), "Broken.rc:" + std::to_string(c.line) + ": error: " + error.reason);
  }
}

TEST(ResourceCompiler, NamesOfEarlierScriptsAreTaken) {
  ResourceScript script;
  ResourceError error;
  ASSERT_TRUE(ParseResourceScript("mainmenu MENU\nBEGIN\nEND\n", "A.rc", &script, &error));
  // The same script object goes through both calls, so the second file meets the names of the
  // first. Names are compared without regard to case, and the message uses the spelling and line
  // of the second definition.
  EXPECT_FALSE(ParseResourceScript("\nMAINMENU MENU\nBEGIN\nEND\n", "B.rc", &script, &error));
  EXPECT_EQ(error.Message(), "B.rc:2: error: menu MAINMENU is defined twice");
}

// A PNG of 'type' (2 RGB, 6 RGBA) with the given filtered rows.
std::vector<uint8_t> Png(uint32_t width, uint32_t height, uint8_t type, const std::vector<uint8_t>& rows) {
  // PNG numbers are big-endian: a width of 2 is written as 0, 0, 0, 2.
  auto be = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((uint8_t)(v >> shift));
  };
  // A chunk is the body's length, a four-letter name, the body and a checksum. The length counts
  // the body alone, and name + 4 leaves out the string's terminating null.
  auto chunk = [&](std::vector<uint8_t>& out, const char* name, const std::vector<uint8_t>& body) {
    be(out, (uint32_t)body.size());
    out.insert(out.end(), name, name + 4);
    out.insert(out.end(), body.begin(), body.end());
    be(out, 0);  // the reader does not check the checksum
  };
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  be(header, width);
  be(header, height);
  // Eight bits per channel, the colour type, then zeros for the compression method, the filter
  // method and no interlacing.
  header.insert(header.end(), {8, type, 0, 0, 0});
  chunk(png, "IHDR", header);
  // Sized for the worst case first, as the packed length is known only after compressing; the
  // resize below cuts the unused rest off so that it does not end up in a chunk.
  std::vector<uint8_t> packed(Zlib::CompressBound(rows.size()));
  size_t written = 0;
  // ASSERT_TRUE cannot be used here, because it returns without a value and this function returns
  // a vector.
  EXPECT_TRUE(Zlib::Compress(rows.data(), rows.size(), packed.data(), packed.size(), &written));
  packed.resize(written);
  // Split the data over two chunks, as writers may.
  chunk(png, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + written / 2));
  // Neither half is a complete compressed stream, so the reader has to join the bodies of both
  // chunks before it unpacks them.
  chunk(png, "IDAT", std::vector<uint8_t>(packed.begin() + written / 2, packed.end()));
  chunk(png, "IEND", {});
  return png;
}

TEST(ResourceCompiler, PngRowsAreUnfilteredIntoBgraPixels) {
  // Three RGB rows of two pixels: no filter, Sub, then Up; then Average and Paeth.
  const std::vector<uint8_t> rows = {
      0, 10, 20, 30, 40,  50,  60,   // (10,20,30) (40,50,60)
      1, 1,  2,  3,  1,   1,   1,    // Sub: (1,2,3) (2,3,4)
      2, 5,  5,  5,  250, 250, 250,  // Up: (6,7,8) (252,253,254)
      3, 4,  4,  4,  2,   2,   2,    // Average: (7,7,8) ((7+252)/2+2 ...)
      4, 1,  1,  1,  1,   1,   1,    // Paeth
  };
  PngImage image;
  std::string error;
  // Each row is 7 bytes, one for the filter and 2 * 3 for the pixels, and five rows match the
  // height given here. Filters work on the already restored bytes of the row above, so a mistake
  // in one row also shows in later ones.
  ASSERT_TRUE(DecodePng(Png(2, 5, 2, rows), &image, &error)) << error;
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 5);
  // RGB files have no alpha, so the reader fills in 0xFF; 10, 20, 30 are 0A, 14, 1E.
  EXPECT_EQ(image.pixels[0], 0xFF0A141Eu);
  EXPECT_EQ(image.pixels[1], 0xFF28323Cu);
  EXPECT_EQ(image.pixels[2], 0xFF010203u);
  EXPECT_EQ(image.pixels[3], 0xFF020304u);
  EXPECT_EQ(image.pixels[4], 0xFF060708u);
  EXPECT_EQ(image.pixels[5], 0xFFFCFDFEu);
  // Average: left 0 and up (6,7,8) -> 4 + 3 = 7, 4 + 3 = 7, 4 + 4 = 8.
  EXPECT_EQ(image.pixels[6], 0xFF070708u);
  // second pixel: left (7,7,8), up (252,253,254): 2 + (7+252)/2 = 131, 2 + 130 = 132, 2 + 131 = 133
  EXPECT_EQ(image.pixels[7], 0xFF838485u);
  // Paeth of the first pixel predicts from up (7,7,8): 8, 8, 9.
  EXPECT_EQ(image.pixels[8], 0xFF080809u);

  // RGBA keeps the alpha.
  ASSERT_TRUE(DecodePng(Png(1, 1, 6, {0, 1, 2, 3, 128}), &image, &error)) << error;
  EXPECT_EQ(image.pixels[0], 0x80010203u);
}

TEST(ResourceCompiler, BrokenPngFilesAreRefusedWithTheirReason) {
  PngImage image;
  std::string error;
  EXPECT_FALSE(DecodePng({'B', 'M', 0, 0}, &image, &error));
  EXPECT_EQ(error, "not a PNG file");
  // Two rows of 1 + 2 * 3 bytes make the 14 bytes of a valid image, which is then cut short.
  std::vector<uint8_t> png = Png(2, 2, 2, std::vector<uint8_t>(14, 0));
  // The signature takes 8 bytes and the IHDR chunk 25, so a cut at 40 falls 7 bytes into the first
  // IDAT chunk, before its name is complete.
  EXPECT_FALSE(DecodePng(std::vector<uint8_t>(png.begin(), png.begin() + 40), &image, &error));
  EXPECT_FALSE(error.empty());
  // Rows that the header does not account for.
  EXPECT_FALSE(DecodePng(Png(2, 3, 2, std::vector<uint8_t>(14, 0)), &image, &error));
  EXPECT_EQ(error, "corrupt or short image data");
  // PNG row filters run from 0 to 4, so 9 has to be refused even though the data have the right
  // length.
  EXPECT_FALSE(DecodePng(Png(1, 1, 2, {9, 1, 2, 3}), &image, &error));
  EXPECT_EQ(error, "unknown row filter");
}

// The compiler as the build runs it: a broken script fails with file, line
// and reason; a good one writes its tables and the dependency file.
TEST(ResourceCompiler, TheCompilerProgramFailsTheBuildOnAScriptError) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick-rc-test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path broken = folder / "Broken.rc", good = folder / "Good.rc", out = folder / "Out.cpp";
  // The stream is a temporary that closes at the end of the statement, so the whole script is on
  // disk before the compiler is started.
  std::ofstream(broken) << "1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", -1, 1, 2, 3, 4, WS_NOPE\nEND\n";
  std::ofstream(good) << "STRINGTABLE\nBEGIN\n  9, \"nine\"\nEND\n";
  auto run = [&](const std::filesystem::path& script, std::string* output) {
    // Both streams are joined by 2>&1, because popen reads standard output alone and the error
    // text must be caught wherever the program prints it.
    const std::string command = std::string(TARNWICK_RC) + " --name Probe --output " + out.string() + " --depfile " +
                                out.string() + ".d " + script.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) *output += buffer;
    // pclose waits for the program and gives its wait status, which is 0 only for a normal exit
    // with code 0. The output has been read to its end by then.
    return pipe ? pclose(pipe) : -1;
  };
  std::string output;
  EXPECT_NE(run(broken, &output), 0);
  EXPECT_EQ(output, broken.string() + ":3: error: unknown style WS_NOPE\n");
  // Both runs write to the same path, so the broken script has to go first: after the good one the
  // file would exist anyway.
  EXPECT_FALSE(std::filesystem::exists(out));

  // The lambda appends to the string, so the first run's error text is removed before the second
  // run.
  output.clear();
  EXPECT_EQ(run(good, &output), 0) << output;
  std::ifstream tables(out);
  std::string text((std::istreambuf_iterator<char>(tables)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("const Win32ResourceTables& ProbeResourceTables()"), std::string::npos);
  EXPECT_NE(text.find("{9, \"nine\"}"), std::string::npos);
  std::ifstream deps(out.string() + ".d");
  std::string depText((std::istreambuf_iterator<char>(deps)), std::istreambuf_iterator<char>());
  // The dependency file is one make rule, with the generated file as target and the script it was
  // built from as prerequisite; the exact match also rules out further entries.
  EXPECT_EQ(depText, out.string() + ": " + good.string() + "\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
