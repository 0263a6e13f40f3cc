// Texts made to stall a search, for the test that they are survived and the benchmark that times them.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "base/text.h"

namespace quelmor::dict {

// A different pronounceable word for each number.
inline std::string made_up_word(size_t number) {
  // Writes the number in base 70, lowest digit first, with one syllable for each digit: 14
  // consonants times 5 vowels. 85 is 15 and then 1, so "de" and "da", which gives "Dedax".
  // Different numbers have different digits, so their words differ too. The loop tests its
  // condition last, so 0 still gets a syllable: "Bax".
  std::string word;
  do {
    word += "bdfgklmnprstvz"[number % 14];
    word += "aeiou"[number / 14 % 5];
  } while (number /= 70);
  word[0] += 'A' - 'a';
  return word + 'x';
}

inline std::map<std::string, std::string> hostile_texts(size_t bytes) {
  const auto numbered = [](size_t size, const std::function<std::string(size_t)>& piece) {
    std::string text;
    // Pieces are added whole, so a text can run past `size` by less than one piece: size 10 with
    // "1. " gives 12 characters. Size 0 gives an empty text. A piece that stayed empty would keep
    // the loop going for ever.
    for (size_t i = 0; text.size() < size; ++i) text += piece(i);
    return text;
  };
  const auto part = [&](size_t size, std::string_view piece) {
    // The index is dropped, since the piece stays the same. The explicit std::string is needed
    // because a string_view does not convert to one by itself.
    return numbered(size, [&](size_t) { return std::string(piece); });
  };
  const auto run = [&](std::string_view piece) { return part(bytes, piece); };

  return {
      {"one_word", run("a")},
      {"capitals", run("A")},
      {"digits", run("1")},
      {"spaced_digits", run("1 ")},
      {"section_numbers", run("1. ") + "x"},
      {"dotted", run("a.")},
      {"hyphenated", run("a-")},
      {"hyphenated_capitals", run("A-")},
      {"underscored", run("ab_")},
      {"at_signs", run("a@")},
      {"initials", run("A. ")},
      {"capitalised_words", run("Aaa ")},
      {"indented_capitals", run("        AAAA        \n")},
      {"blanks_after_keywords", part(bytes / 3, " ").insert(0, "cvv") +
                                    part(bytes / 3, " ").insert(0, "ref") +
                                    part(bytes / 3, " ").insert(0, "order no")},
      {"blanks_in_a_company", "Acme" + run(" ") + "Software"},
      {"system_id", "ab_" + run("1") + "é"},
      {"keyword_id", "ref A" + run("-")},
      {"premises", run(part(24 * 8, "Flat 1, ") + "x 1 High St, x, LS1 4AB ")},
      {"addresses", run("Flat 1, 1 A St, ")},
      {"postcodes", run("A-A-A-A St, M1 1AA ")},
      {"quoted_terms", run("\"AB\" ")},
      {"quoted_after_names", run(part(75, "Aa Bb; ") + part(75, "Aa Bb ") + "(" + part(75, "\"XYZ\""))},
      {"definitions", run("[ORG_1], " + part(150, "[ID_1]") + part(200, " "))},
      {"one_long_value", run("www.")},
      {"nested_values", numbered(bytes, [&](size_t i) { return part(4 * i + 8, "www.") + "a "; })},
      {"new_addresses", numbered(bytes, [](size_t i) { return text::concat(i, "@b.cc "); })},
      {"new_namesakes", numbered(bytes, [](size_t i) { return "Hi " + made_up_word(i) + " Smith\n"; })},
      {"new_middle_names",
       numbered(bytes, [](size_t i) { return "Hi Jon " + made_up_word(i) + " Smith\n"; })},
      {"new_companies",
       numbered(bytes, [](size_t i) { return "Zorb " + made_up_word(i) + " AG, ZRB Zorb; "; })},
      {"mentions", numbered(bytes / 2, [](size_t i) { return "Hi " + made_up_word(i) + " Lee\n"; }) +
                       part(bytes / 2, "Lee, ")},
  };
}

}
