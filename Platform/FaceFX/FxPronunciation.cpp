/*
 * Turns text into phoneme numbers. SplitWords cuts the text into uppercase words, and
 * GetWordPhonemes looks a word up among the loaded ones, falling back on SpellByRules, which scans
 * the letters from left to right. Lookup is exact, so stored words must be uppercase to be found
 * from text; LoadDictionary sees to that, AddWord stores the word as given.
 */
#include "Platform/FaceFX/FxPronunciation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/FaceFX/FxPhonemeMap.h"
#include "Platform/Win32/Win32Path.h"

namespace {

// The values are the phoneme numbers of FxPhonemeMap, so the order must match its name table. No
// rule here yields the silences or the flap.
enum Phoneme : uint8_t {
  IY, IH, EH, EY, AE, AA, AW, AY, AH, AO, OY, OW, UH, UW, ER, AX, S, SH, Z, ZH, F, TH, V, DH, M, N, NG, L, R, W,
  Y, HH, B, D, JH, G, P, T, K, CH
};

// Common words whose letters mislead the rules.
struct CommonWord {
  const char* word;
  std::initializer_list<uint8_t> phonemes;
};
const CommonWord kCommonWords[] = {
    {"A", {AH}},          {"I", {AY}},           {"THE", {DH, AH}},       {"OF", {AH, V}},
    {"TO", {T, UW}},      {"DO", {D, UW}},       {"YOU", {Y, UW}},        {"IS", {IH, Z}},
    {"WAS", {W, AA, Z}},  {"ARE", {AA, R}},      {"ONE", {W, AH, N}},     {"TWO", {T, UW}},
    {"SAID", {S, EH, D}}, {"HAVE", {HH, AE, V}}, {"WHAT", {W, AH, T}},    {"WHO", {HH, UW}},
    {"THEY", {DH, EY}},   {"THERE", {DH, EH, R}}, {"WHERE", {W, EH, R}},  {"HERE", {HH, IY, R}},
    {"COME", {K, AH, M}}, {"SOME", {S, AH, M}},  {"DONE", {D, AH, N}},    {"GIVE", {G, IH, V}},
    {"LIVE", {L, IH, V}}, {"ZERO", {Z, IY, R, OW}}, {"THREE", {TH, R, IY}}, {"FOUR", {F, AO, R}},
    {"FIVE", {F, AY, V}}, {"SIX", {S, IH, K, S}}, {"SEVEN", {S, EH, V, AH, N}}, {"EIGHT", {EY, T}},
    {"NINE", {N, AY, N}}, {"OUR", {AW, ER}},     {"YOUR", {Y, AO, R}},    {"BEEN", {B, IH, N}},
};
// Indexed by the digit's value, hence ZERO first.
const char* const kDigitWords[10] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
// Words whose "TH" is voiced.
const char* const kVoicedTH[] = {"THIS", "THAT", "THEN", "THAN", "THEM", "THESE", "THOSE", "THOUGH", "THUS", "THY",
                                 "THEE", "THINE", "THEIR", "WITH", "OTHER", "MOTHER", "FATHER", "BROTHER", "WHETHER"};

bool IsVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
bool IsSoftening(char c) { return c == 'E' || c == 'I' || c == 'Y'; }

}  // namespace

bool FxPronunciation::LoadDictionary(const char* path) {
  std::ifstream file(Win32ResolvePath(path), std::ios::binary);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line.rfind(";;;", 0) == 0) continue;
    std::istringstream fields(line);
    std::string word;
    // Reading by fields also drops a carriage return, which binary mode can leave at the end of
    // the line.
    fields >> word;
    // An alternative such as WORD(2) is skipped, so the plain entry stands.
    if (word.empty() || word.find('(') != std::string::npos) continue;
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    Phonemes phonemes;
    bool valid = true;
    for (std::string name; fields >> name;) {
      const uint32_t phoneme = FxPhonemeMap::FindPhoneme(name.c_str());
      // One unknown sound drops the whole line, so a word without another entry falls to the rules
      // instead of getting half a pronunciation.
      if (phoneme >= FxPhonemeMap::kPhonemeCount) {
        valid = false;
        break;
      }
      phonemes.push_back(uint8_t(phoneme));
    }
    // A repeated word takes the later entry.
    if (valid && !phonemes.empty()) m_words[word] = phonemes;
  }
  // Says that the file opened; lines that gave nothing do not count against it.
  return true;
}

void FxPronunciation::AddWord(const std::string& word, const Phonemes& phonemes) { m_words[word] = phonemes; }

FxPronunciation::Phonemes FxPronunciation::GetWordPhonemes(const std::string& word) const {
  const auto found = m_words.find(word);
  return found != m_words.end() ? found->second : SpellByRules(word);
}

// "Don't stop 42" gives DON'T, STOP, FOUR, TWO: digits are read one by one, and a character that
// is neither ASCII letter, digit nor inner apostrophe ends the word.
std::vector<std::string> FxPronunciation::SplitWords(const std::wstring& text) {
  std::vector<std::string> words;
  std::string word;
  // Trailing apostrophes go here, and one cannot start a word, so a quoted 'stop' comes out as
  // STOP.
  const auto finish = [&words, &word]() {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (const wchar_t c : text) {
    if (c < 128 && std::isalpha(int(c))) {
      word += char(std::toupper(int(c)));
    } else if (c == L'\'' && !word.empty()) {
      word += '\'';
    } else if (c >= L'0' && c <= L'9') {
      finish();
      words.push_back(kDigitWords[c - L'0']);
    } else {
      finish();
    }
  }
  finish();
  return words;
}

FxPronunciation::Phonemes FxPronunciation::SpellByRules(const std::string& text) {
  // Common words win over the rules and are compared with their apostrophes still in place.
  for (const CommonWord& common : kCommonWords) {
    if (text == common.word) return Phonemes(common.phonemes);
  }
  // "'S" sounds as an S; other apostrophes are silent.
  std::string word;
  for (char c : text) {
    if (c != '\'') word += c;
  }
  Phonemes out;
  const size_t n = word.size();
  // Gives '\0' past the end, which is not a vowel, so rules may look ahead at the last letters.
  const auto at = [&word, n](size_t i) { return i < n ? word[i] : '\0'; };
  const auto starts = [&word](size_t i, const char* group) { return word.compare(i, std::strlen(group), group) == 0; };
  bool voicedTH = false;
  for (const char* each : kVoicedTH) voicedTH = voicedTH || word == each;
  // A rule that fits adds its sounds, moves i past its letters and starts over, so order decides:
  // TCH must precede CH, and EIGH must precede EI. LIGHT gives L, then AY for IGH, then T.
  for (size_t i = 0; i < n;) {
    const char c = word[i];
    // Letter groups first, longest first.
    if (starts(i, "TCH")) { out.push_back(CH); i += 3; continue; }
    if (starts(i, "IGH")) { out.push_back(AY); i += 3; continue; }
    if (starts(i, "EIGH")) { out.push_back(EY); i += 4; continue; }
    if (starts(i, "CH")) { out.push_back(CH); i += 2; continue; }
    if (starts(i, "SH")) { out.push_back(SH); i += 2; continue; }
    if (starts(i, "TH")) { out.push_back(voicedTH ? DH : TH); i += 2; continue; }
    if (starts(i, "PH")) { out.push_back(F); i += 2; continue; }
    if (starts(i, "WH")) { out.push_back(W); i += 2; continue; }
    if (starts(i, "CK")) { out.push_back(K); i += 2; continue; }
    if (starts(i, "NG")) { out.push_back(NG); i += 2; continue; }
    if (starts(i, "QU")) { out.push_back(K); out.push_back(W); i += 2; continue; }
    if (starts(i, "GH")) { if (i == 0) out.push_back(G); i += 2; continue; }
    if (i == 0 && starts(i, "KN")) { out.push_back(N); i += 2; continue; }
    if (i == 0 && starts(i, "WR")) { out.push_back(R); i += 2; continue; }
    if (starts(i, "EE") || starts(i, "EA") || starts(i, "EI")) { out.push_back(IY); i += 2; continue; }
    if (starts(i, "OO")) { out.push_back(UW); i += 2; continue; }
    if (starts(i, "OU")) { out.push_back(AW); i += 2; continue; }
    // The end of the word decides: SNOW ends in OW, while TOWN has AW inside.
    if (starts(i, "OW")) { out.push_back(i + 2 == n ? OW : AW); i += 2; continue; }
    if (starts(i, "OI") || starts(i, "OY")) { out.push_back(OY); i += 2; continue; }
    if (starts(i, "AI") || starts(i, "AY")) { out.push_back(EY); i += 2; continue; }
    if (starts(i, "AU") || starts(i, "AW")) { out.push_back(AO); i += 2; continue; }
    if (starts(i, "EY")) { out.push_back(i + 2 == n ? IY : EY); i += 2; continue; }
    if (starts(i, "IE")) { out.push_back(n <= 3 ? AY : IY); i += 2; continue; }
    // R joins the vowel unless another vowel follows: CARD gives K AA R D, while CARE goes on to
    // the single-letter rules and gives K AE R.
    if (starts(i, "AR") && !IsVowel(at(i + 2))) { out.push_back(AA); out.push_back(R); i += 2; continue; }
    if (starts(i, "OR") && !IsVowel(at(i + 2))) { out.push_back(AO); out.push_back(R); i += 2; continue; }
    if ((starts(i, "ER") || starts(i, "IR") || starts(i, "UR")) && !IsVowel(at(i + 2))) {
      out.push_back(ER);
      i += 2;
      continue;
    }
    if (IsVowel(c)) {
      // A final e after a consonant is silent; in a word of two letters it is long.
      if (c == 'E' && i + 1 == n && i > 0) {
        if (n <= 2) out.push_back(IY);
        ++i;
        continue;
      }
      // Vowel, one consonant, final e: the long vowel, and the e is silent.
      const bool longVowel = i + 3 == n && !IsVowel(at(i + 1)) && at(i + 1) != 'R' && at(i + 2) == 'E';
      // Both tables follow the order of AEIOU. In MAKE, with n = 4 and i = 1, K and a final E
      // follow, so A becomes EY; in MAT it is AE.
      static const uint8_t kShort[] = {AE, EH, IH, AA, AH};
      static const uint8_t kLong[] = {EY, IY, AY, OW, UW};
      const size_t index = std::strchr("AEIOU", c) - "AEIOU";
      // A single O at the end is long too: GO gives G OW.
      out.push_back(longVowel ? kLong[index] : (i + 1 == n && c == 'O' ? uint8_t(OW) : kShort[index]));
      ++i;
      continue;
    }
    if (c == 'Y') {
      if (i == 0) {
        out.push_back(Y);
      } else if (i + 1 == n) {
        // MY ends in AY, HAPPY in IY.
        out.push_back(n <= 3 ? AY : IY);
      } else {
        out.push_back(IH);
      }
      ++i;
      continue;
    }
    // Consonants; a doubled one sounds once.
    const char next = at(i + 1);
    switch (c) {
      case 'B': out.push_back(B); break;
      // S in CITY, K in CAT.
      case 'C': out.push_back(IsSoftening(next) ? S : K); break;
      case 'D': out.push_back(D); break;
      case 'F': out.push_back(F); break;
      // PAGE ends in JH, but a G at the start stays hard, as in GET.
      case 'G': out.push_back(IsSoftening(next) && i > 0 ? JH : G); break;
      // Silent unless a vowel letter follows.
      case 'H': if (IsVowel(next)) out.push_back(HH); break;
      case 'J': out.push_back(JH); break;
      case 'K': out.push_back(K); break;
      case 'L': out.push_back(L); break;
      case 'M': out.push_back(M); break;
      case 'N': out.push_back(N); break;
      case 'P': out.push_back(P); break;
      case 'Q': out.push_back(K); break;
      case 'R': out.push_back(R); break;
      case 'S': {
        // A final s after a voiced sound is a z.
        const char before = i > 0 ? word[i - 1] : '\0';
        // CATS keeps S after T, DOGS gets Z after G. PASS keeps S because its pair is taken at the
        // first S, which is not the last letter.
        const bool voicedBefore = before != '\0' && std::strchr("PTKFCS", before) == nullptr;
        out.push_back(i + 1 == n && i > 0 && voicedBefore ? Z : S);
        break;
      }
      case 'T': out.push_back(T); break;
      case 'V': out.push_back(V); break;
      case 'W': out.push_back(W); break;
      case 'X':
        if (i == 0) {
          out.push_back(Z);
        } else {
          out.push_back(K);
          out.push_back(S);
        }
        break;
      case 'Z': out.push_back(Z); break;
      // Other characters, lowercase letters among them, add no sound, but i still moves on.
      default: break;
    }
    // Skips both letters of a pair, whose sound was chosen at the first: in SUCCESS the second C
    // does not soften the first, so CC gives one K.
    i += next == c ? 2 : 1;
  }
  return out;
}
