#pragma once
// The form-type table: every form type (0 to 134) with its four-letter record
// signature, and the description of the factory registered for it (display
// name, Object Window category and folder group). The table is checked once at
// start-up (CheckFormEnumStringTable) and read-only afterwards.

#include <cstdint>

// A form's record kind: the row index in formEnumString. 135 and above are invalid.
enum FormType : uint8_t {
  kFormTypeNONE = 0,
  kFormTypeQRN4 = 1,
  kFormTypeGRUP = 2,
  kFormTypeGMST = 3,
  kFormTypeKYWD = 4,
  kFormTypeLCRT = 5,
  kFormTypeAACT = 6,
  kFormTypeTXST = 7,
  kFormTypeMICN = 8,
  kFormTypeGLOB = 9,
  kFormTypeCLAS = 10,
  kFormTypeFACT = 11,
  kFormTypeHDPT = 12,
  kFormTypeEYES = 13,
  kFormTypeRACE = 14,
  kFormTypeSOUN = 15,
  kFormTypeASPC = 16,
  kFormTypeSKIL = 17,
  kFormTypeMGEF = 18,
  kFormTypeSCPT = 19,
  kFormTypeLTEX = 20,
  kFormTypeENCH = 21,
  kFormTypeSPEL = 22,
  kFormTypeSCRL = 23,
  kFormTypeACTI = 24,
  kFormTypeTACT = 25,
  kFormTypeARMO = 26,
  kFormTypeBOOK = 27,
  kFormTypeCONT = 28,
  kFormTypeDOOR = 29,
  kFormTypeINGR = 30,
  kFormTypeLIGH = 31,
  kFormTypeMISC = 32,
  kFormTypeAPPA = 33,
  kFormTypeSTAT = 34,
  kFormTypeSCOL = 35,
  kFormTypeMSTT = 36,
  kFormTypeGRAS = 37,
  kFormTypeTREE = 38,
  kFormTypeFLOR = 39,
  kFormTypeFURN = 40,
  kFormTypeWEAP = 41,
  kFormTypeAMMO = 42,
  kFormTypeNPC_ = 43,
  kFormTypeLVLN = 44,
  kFormTypeKEYM = 45,
  kFormTypeALCH = 46,
  kFormTypeIDLM = 47,
  kFormTypeNOTE = 48,
  kFormTypeCOBJ = 49,
  kFormTypePROJ = 50,
  kFormTypeHAZD = 51,
  kFormTypeSLGM = 52,
  kFormTypeLVLI = 53,
  kFormTypeWTHR = 54,
  kFormTypeCLMT = 55,
  kFormTypeSPGD = 56,
  kFormTypeRFCT = 57,
  kFormTypeREGN = 58,
  kFormTypeNAVI = 59,
  kFormTypeCELL = 60,
  kFormTypeREFR = 61,
  kFormTypeACHR = 62,
  kFormTypePMIS = 63,
  kFormTypePARW = 64,
  kFormTypePGRE = 65,
  kFormTypePBEA = 66,
  kFormTypePFLA = 67,
  kFormTypePCON = 68,
  kFormTypePBAR = 69,
  kFormTypePHZD = 70,
  kFormTypeWRLD = 71,
  kFormTypeLAND = 72,
  kFormTypeNAVM = 73,
  kFormTypeTLOD = 74,
  kFormTypeDIAL = 75,
  kFormTypeINFO = 76,
  kFormTypeQUST = 77,
  kFormTypeIDLE = 78,
  kFormTypePACK = 79,
  kFormTypeCSTY = 80,
  kFormTypeLSCR = 81,
  kFormTypeLVSP = 82,
  kFormTypeANIO = 83,
  kFormTypeWATR = 84,
  kFormTypeEFSH = 85,
  kFormTypeTOFT = 86,
  kFormTypeEXPL = 87,
  kFormTypeDEBR = 88,
  kFormTypeIMGS = 89,
  kFormTypeIMAD = 90,
  kFormTypeFLST = 91,
  kFormTypePERK = 92,
  kFormTypeBPTD = 93,
  kFormTypeADDN = 94,
  kFormTypeAVIF = 95,
  kFormTypeCAMS = 96,
  kFormTypeCPTH = 97,
  kFormTypeVTYP = 98,
  kFormTypeMATT = 99,
  kFormTypeIPCT = 100,
  kFormTypeIPDS = 101,
  kFormTypeARMA = 102,
  kFormTypeECZN = 103,
  kFormTypeLCTN = 104,
  kFormTypeMESG = 105,
  kFormTypeRGDL = 106,
  kFormTypeDOBJ = 107,
  kFormTypeLGTM = 108,
  kFormTypeMUSC = 109,
  kFormTypeFSTP = 110,
  kFormTypeFSTS = 111,
  kFormTypeSMBN = 112,
  kFormTypeSMQN = 113,
  kFormTypeSMEN = 114,
  kFormTypeDLBR = 115,
  kFormTypeMUST = 116,
  kFormTypeDLVW = 117,
  kFormTypeWOOP = 118,
  kFormTypeSHOU = 119,
  kFormTypeEQUP = 120,
  kFormTypeRELA = 121,
  kFormTypeSCEN = 122,
  kFormTypeASTP = 123,
  kFormTypeOTFT = 124,
  kFormTypeARTO = 125,
  kFormTypeMATO = 126,
  kFormTypeMOVT = 127,
  kFormTypeSNDR = 128,
  kFormTypeDUAL = 129,
  kFormTypeSNCT = 130,
  kFormTypeSOPM = 131,
  kFormTypeCOLL = 132,
  kFormTypeCLFM = 133,
  kFormTypeREVB = 134,
};
constexpr uint32_t kFormTypeCount = 135;

// The four letters of a signature as one integer, first letter in the low
// byte (the four bytes of a data file read as a little-endian u32).
constexpr uint32_t MakeChunkID(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

// One row of formEnumString. iFormString is 0 until the start-up check fills it.
struct FormEnumString {
  uint32_t cFormID;  // only the low byte is read; must equal the row index
  const char* pFormString;
  uint32_t iFormString;
};

extern FormEnumString formEnumString[kFormTypeCount];

// Runs the start-up check over rowCount rows: fills every iFormString,
// reports rows out of order and duplicate signatures as FORMS warnings (with
// the warning boxes suppressed) and ends with the fatal error "You must fix
// the problems in QRNForm to run this game." on any failure. True when the
// table is sound.
bool CheckFormEnumStringTable(FormEnumString* table, uint32_t rowCount);

// Writes the four bytes of code, low byte first, and a NUL into out; size
// must be above 4, otherwise nothing is written and a DEFAULT warning reported.
void ChunkIDToString(uint32_t code, char* out, uint32_t size);

// How a type's factory is made: none, ConcreteFormFactory, ConcreteObjectFormFactory, or hand-written.
enum class FormFactoryKind : uint8_t { None, Concrete, Object, Own };

// The factory that belongs to a type: the form class, the factory's display
// name (UTF-8), the Object Window category (0 to 102, 103 = not listed) and group (9 = no folder).
struct FormFactoryDescription {
  FormFactoryKind kind;
  const char* className;
  const char* displayName;
  uint8_t category;
  uint8_t group;
};

extern const FormFactoryDescription kFormFactoryDescriptions[kFormTypeCount];
