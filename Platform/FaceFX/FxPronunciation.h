#pragma once
// FxPronunciation: the phonemes (the kit's indices, see FxPhonemeMap) of
// the words of a text. Words come from a pronouncing dictionary read from
// the kit's data file when it lists them, else from the kit's own spelling
// rules for English (letter groups to sounds, the silent final e and the
// long vowel before it, a few common words that the rules get wrong).
//
// The data file is text: one word a line, "WORD  PH PH ..." with ARPAbet
// phoneme names (stress digits ignored), ";;;" starting a comment line,
// and alternate pronunciations ("WORD(2)") skipped. An empty file gives the
// rules alone. One thread at a time.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class FxPronunciation {
 public:
  using Phonemes = std::vector<uint8_t>;

  // Adds the words of a dictionary file; false when it cannot be read.
  bool LoadDictionary(const char* path);
  // The dictionary's entry for an upper-case word; replaces an older one.
  void AddWord(const std::string& word, const Phonemes& phonemes);
  uint32_t GetWordCount() const { return uint32_t(m_words.size()); }
  // The phonemes of one upper-case word: the dictionary's, else the rules'.
  Phonemes GetWordPhonemes(const std::string& word) const;
  // The upper-case words of a text: runs of letters, digits and inner
  // apostrophes; a digit is a word of its own, spelled out.
  static std::vector<std::string> SplitWords(const std::wstring& text);
  // The spelling rules alone.
  static Phonemes SpellByRules(const std::string& word);

 private:
  std::unordered_map<std::string, Phonemes> m_words;
};
