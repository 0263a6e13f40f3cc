#include "dict/identifiers/checks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <span>
#include <string>

namespace quelmor::dict::identifiers {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

int digit(char c) {
  return c - '0';
}

// 0 to 9 for digits, 10 to 35 for capitals.
int alphanumeric(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

int weighted_sum(std::string_view digits, std::span<const int> weights) {
  int sum = 0;
  for (size_t i = 0; i < weights.size() && i < digits.size(); ++i) sum += weights[i] * digit(digits[i]);
  return sum;
}

// The remainder of a long decimal number, read digit by digit.
int remainder_of(std::string_view digits, int divisor) {
  int rest = 0;
  for (const char c : digits) rest = (rest * 10 + digit(c)) % divisor;
  return rest;
}

bool luhn(std::string_view digits) {
  if (!all_digits(digits)) return false;
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    int value = digit(digits[digits.size() - 1 - i]);
    if (i % 2 == 1) value = value * 2 > 9 ? value * 2 - 9 : value * 2;
    sum += value;
  }
  return sum % 10 == 0;
}

// ISO 7064, MOD 11,10.
bool mod_11_10(std::string_view digits) {
  if (!all_digits(digits)) return false;
  int check = 5;
  for (const char c : digits) check = ((check == 0 ? 10 : check) * 2 % 11 + digit(c)) % 10;
  return check == 1;
}

char dni_letter(int number) {
  return "TRWAGMYFPDXBNJZSQVHLCKE"[number % 23];
}

bool es_dni(std::string_view v) {
  return v.size() == 9 && all_digits(v.substr(0, 8)) && v[8] == dni_letter(remainder_of(v.substr(0, 8), 23));
}

bool es_nie(std::string_view v) {
  if (v.size() != 9 || (v[0] != 'X' && v[0] != 'Y' && v[0] != 'Z')) return false;
  return es_dni(std::string(1, static_cast<char>('0' + (v[0] - 'X'))) + std::string(v.substr(1)));
}

bool es_cif(std::string_view v) {
  if (v.size() != 9 || !all_digits(v.substr(1, 7))) return false;
  if (std::string_view("KLM").find(v[0]) != std::string_view::npos) {
    return v[8] == dni_letter(remainder_of(v.substr(1, 7), 23));
  }
  if (std::string_view("ABCDEFGHJNPQRSUVW").find(v[0]) == std::string_view::npos) return false;
  int check = 0;
  while (!luhn(std::string(v.substr(1, 7)) + static_cast<char>('0' + check))) ++check;
  return v[8] == '0' + check || v[8] == "JABCDEFGHI"[check];
}

bool pt_nif(std::string_view v) {
  if (v.size() != 9 || !all_digits(v) || v[0] == '0') return false;
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += (9 - i) * digit(v[i]);
  return (11 - sum % 11) % 11 % 10 == digit(v[8]);
}

bool pt_cc(std::string_view v) {
  if (v.size() != 12 || !all_digits(v.substr(0, 9)) || !all_digits(v.substr(11))) return false;
  int sum = 0;
  for (size_t i = 0; i < 11; ++i) {
    const int value = alphanumeric(v[10 - i]);
    sum += i % 2 == 0 ? (value * 2 > 9 ? value * 2 - 9 : value * 2) : value;
  }
  return (10 - sum % 10) % 10 == digit(v[11]);
}

bool fr_nir(std::string_view v) {
  if (v.size() != 15) return false;
  std::string number(v);
  if (number.substr(5, 2) == "2A") number.replace(5, 2, "19");
  if (number.substr(5, 2) == "2B") number.replace(5, 2, "18");
  if (!all_digits(number)) return false;
  return 97 - remainder_of(std::string_view(number).substr(0, 13), 97) == std::stoi(number.substr(13));
}

bool fr_siret(std::string_view v) {
  return v.size() == 14 && luhn(v) && luhn(v.substr(0, 9));
}

bool fr_vat(std::string_view v) {
  if (v.size() != 11 || !all_digits(v)) return false;
  return (v.substr(2, 3) == "000" || luhn(v.substr(2))) &&
         std::stoi(std::string(v.substr(0, 2))) == remainder_of(std::string(v.substr(2)) + "12", 97);
}

bool be_nn(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || std::stoi(std::string(v.substr(2, 2))) > 12) return false;
  const int check = std::stoi(std::string(v.substr(9)));
  // Born in 2000 or later, the number is read with a 2 before it.
  return 97 - remainder_of(v.substr(0, 9), 97) == check ||
         97 - remainder_of("2" + std::string(v.substr(0, 9)), 97) == check;
}

bool be_enterprise(std::string_view v) {
  if (v.size() == 9) return be_enterprise("0" + std::string(v));
  return v.size() == 10 && all_digits(v) && (v[0] == '0' || v[0] == '1') &&
         (remainder_of(v.substr(0, 8), 97) + std::stoi(std::string(v.substr(8)))) % 97 == 0;
}

// The "eleven test": the digits weighed 9 down to 2, less the last.
bool eleven_test(std::string_view v) {
  if (v.size() != 9 || !all_digits(v)) return false;
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += (9 - i) * digit(v[i]);
  return (sum - digit(v[8])) % 11 == 0;
}

bool de_idnr(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || v[0] == '0') return false;
  std::array<int, 10> counts{};
  for (const char c : v.substr(0, 10)) ++counts[digit(c)];
  int repeated = 0, times = 0;
  for (const int count : counts) {
    if (count > 1) ++repeated, times = count;
  }
  return repeated == 1 && (times == 2 || times == 3) && mod_11_10(v);
}

bool at_uid(std::string_view v) {
  if (v.size() != 9 || v[0] != 'U' || !all_digits(v.substr(1))) return false;
  int sum = 0;  // the Luhn sum of the seven digits before the check digit
  for (size_t i = 0; i < 7; ++i) {
    int value = digit(v[7 - i]);
    if (i % 2 == 1) value = value * 2 > 9 ? value * 2 - 9 : value * 2;
    sum += value;
  }
  return (6 - sum % 10 + 10) % 10 == digit(v[8]);
}

// The Austrian social insurance number: the fourth digit checks the others, a date of birth among them.
bool at_svnr(std::string_view v) {
  constexpr std::array kWeights{3, 7, 9, 0, 5, 8, 4, 2, 1, 6};
  return v.size() == 10 && all_digits(v) && v[0] != '0' && weighted_sum(v, kWeights) % 11 == digit(v[3]);
}

bool ean13(std::string_view v) {
  if (v.size() != 13 || !all_digits(v)) return false;
  int sum = 0;
  for (size_t i = 1; i < v.size(); ++i) sum += digit(v[v.size() - 1 - i]) * (i % 2 == 1 ? 3 : 1);
  return (10 - sum % 10) % 10 == digit(v.back());
}

bool ch_uid(std::string_view v) {
  if (v.size() != 12 || !v.starts_with("CHE") || !all_digits(v.substr(3))) return false;
  constexpr std::array kWeights{5, 4, 3, 2, 7, 6, 5, 4};
  return (11 - weighted_sum(v.substr(3), kWeights) % 11) % 11 == digit(v.back());
}

bool it_piva(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || v.substr(0, 7) == "0000000") return false;
  const std::string_view office = v.substr(7, 3);
  const bool known_office = (office >= "001" && office <= "100") || office == "120" || office == "121" ||
                            office == "888" || office == "999";
  return known_office && luhn(v);
}

bool it_cf(std::string_view v) {
  if (v.size() == 11) return it_piva(v);
  if (v.size() != 16) return false;
  constexpr std::array kOddValues{1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                  20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  int sum = 0;
  for (size_t i = 0; i < 15; ++i) {
    const char c = v[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    const int index = c <= '9' ? c - '0' : c - 'A';
    sum += i % 2 == 0 ? kOddValues[index] : index;
  }
  return v[15] == 'A' + sum % 26;
}

bool pl_pesel(std::string_view v) {
  if (v.size() != 11 || !all_digits(v)) return false;
  constexpr std::array kWeights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
  const int month = std::stoi(std::string(v.substr(2, 2))) % 20, day = std::stoi(std::string(v.substr(4, 2)));
  return (10 - weighted_sum(v, kWeights) % 10) % 10 == digit(v[10]) && month >= 1 && month <= 12 &&
         day >= 1 && day <= 31 && std::stoi(std::string(v.substr(2, 2))) / 20 <= 4;
}

bool pl_nip(std::string_view v) {
  constexpr std::array kWeights{6, 5, 7, 2, 3, 4, 5, 6, 7, -1};
  return v.size() == 10 && all_digits(v) && (weighted_sum(v, kWeights) % 11 + 11) % 11 == 0;
}

bool pl_regon(std::string_view v) {
  if (!all_digits(v) || (v.size() != 9 && v.size() != 14)) return false;
  const auto check = [](std::string_view number) {
    constexpr std::array kShort{8, 9, 2, 3, 4, 5, 6, 7};
    constexpr std::array kLong{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};
    const int sum = number.size() == 8 ? weighted_sum(number, kShort) : weighted_sum(number, kLong);
    return sum % 11 % 10;
  };
  if (check(v.substr(0, v.size() - 1)) != digit(v.back())) return false;
  return v.size() == 9 || check(v.substr(0, 8)) == digit(v[8]);
}

bool gb_utr(std::string_view v) {
  constexpr std::array kWeights{6, 7, 8, 9, 10, 5, 4, 3, 2};
  return v.size() == 10 && all_digits(v) && v[0] == "21987654321"[weighted_sum(v.substr(1), kWeights) % 11];
}

// A National Insurance number has no check digit, but the letters of its prefix follow rules: neither is D,
// F, I, Q, U or V, the second is no O, and some pairs are never given.
bool gb_nino(std::string_view v) {
  constexpr std::string_view kNeverFirst = "DFIQUV", kNeverSecond = "DFIQUVO";
  constexpr std::array<std::string_view, 7> kNeverPairs{"BG", "GB", "NK", "KN", "TN", "NT", "ZZ"};
  return v.size() == 9 && kNeverFirst.find(v[0]) == std::string_view::npos &&
         kNeverSecond.find(v[1]) == std::string_view::npos &&
         std::ranges::find(kNeverPairs, v.substr(0, 2)) == kNeverPairs.end();
}

char pps_letter(std::string_view digits, std::string_view extra) {
  constexpr std::string_view kAlphabet = "WABCDEFGHIJKLMNOPQRSTUV";
  int sum = 0;
  for (size_t i = 0; i < 7; ++i) sum += static_cast<int>(8 - i) * digit(digits[i]);
  if (!extra.empty()) sum += 9 * static_cast<int>(kAlphabet.find(extra[0]));
  return kAlphabet[sum % 23];
}

bool ie_pps(std::string_view v) {
  if ((v.size() != 8 && v.size() != 9) || !all_digits(v.substr(0, 7))) return false;
  if (v.size() == 9 && std::string_view("ABHW").find(v[8]) == std::string_view::npos) return false;
  const std::string_view extra = v.size() == 9 && v[8] != 'W' ? v.substr(8) : std::string_view();
  return v[7] == pps_letter(v, extra);
}

bool us_aba(std::string_view v) {
  if (v.size() != 9 || !all_digits(v)) return false;
  const auto d = [&](size_t i) { return digit(v[i]); };
  return (7 * (d(0) + d(3) + d(6)) + 3 * (d(1) + d(4) + d(7)) + 9 * (d(2) + d(5))) % 10 == d(8);
}

bool ca_sin(std::string_view v) {
  return v.size() == 9 && v[0] != '0' && v[0] != '8' && luhn(v);
}

bool verhoeff(std::string_view v) {
  static constexpr int kMultiply[10][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5},
                                            {2, 3, 4, 0, 1, 7, 8, 9, 5, 6}, {3, 4, 0, 1, 2, 8, 9, 5, 6, 7},
                                            {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
                                            {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3},
                                            {8, 7, 6, 5, 9, 3, 2, 1, 0, 4}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
  static constexpr int kPermute[8][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4},
                                          {5, 8, 0, 3, 7, 9, 6, 1, 4, 2}, {8, 9, 1, 6, 0, 4, 3, 5, 2, 7},
                                          {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
                                          {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};
  if (!all_digits(v)) return false;
  int check = 0;
  for (size_t i = 0; i < v.size(); ++i) check = kMultiply[check][kPermute[i % 8][digit(v[v.size() - 1 - i])]];
  return check == 0;
}

bool in_aadhaar(std::string_view v) {
  const bool palindrome = std::equal(v.begin(), v.begin() + v.size() / 2, v.rbegin());
  return v.size() == 12 && v[0] >= '2' && !palindrome && verhoeff(v);
}

bool au_tfn(std::string_view v) {
  constexpr std::array kWeights{1, 4, 3, 7, 5, 8, 6, 9, 10};
  return (v.size() == 8 || v.size() == 9) && all_digits(v) && weighted_sum(v, kWeights) % 11 == 0;
}

bool au_abn(std::string_view v) {
  if (v.size() != 11 || !all_digits(v)) return false;
  constexpr std::array kWeights{10, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
  int sum = 0;
  for (size_t i = 0; i < 11; ++i) sum += kWeights[i] * (digit(v[i]) - (i == 0 ? 1 : 0));
  return sum % 89 == 0;
}

bool au_acn(std::string_view v) {
  if (v.size() != 9 || !all_digits(v)) return false;
  int sum = 0;
  for (int i = 0; i < 8; ++i) sum += digit(v[i]) * (8 - i);
  return (10 - sum % 10) % 10 == digit(v[8]);
}

bool br_cpf(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || v == "00000000000") return false;
  int first = 0, second = 0;
  for (int i = 0; i < 9; ++i) first += (10 - i) * digit(v[i]), second += (11 - i) * digit(v[i]);
  first = (11 - first % 11) % 11 % 10;
  second = (11 - (second + 2 * first) % 11) % 11 % 10;
  return first == digit(v[9]) && second == digit(v[10]);
}

bool br_cnpj(std::string_view v) {
  if (v.size() != 14 || !all_digits(v) || v.starts_with("000000000000")) return false;
  constexpr std::array kFirst{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  constexpr std::array kSecond{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  const int first = (11 - weighted_sum(v, kFirst) % 11) % 11 % 10;
  const int second = (11 - weighted_sum(v, kSecond) % 11) % 11 % 10;
  return first == digit(v[12]) && second == digit(v[13]);
}

// A Brazilian court's case number, NNNNNNN-DD.AAAA.J.TR.OOOO: read with its two check digits DD moved to the
// end, it leaves 1 when divided by 97.
bool br_cnj(std::string_view v) {
  if (v.size() != 20 || !all_digits(v)) return false;
  int rest = 0;
  for (const std::string_view part : {v.substr(0, 7), v.substr(9), v.substr(7, 2)}) {
    for (const char c : part) rest = (rest * 10 + digit(c)) % 97;
  }
  return rest == 1;
}

bool fi_vat(std::string_view v) {
  constexpr std::array kWeights{7, 9, 10, 5, 8, 4, 2, 1};
  return v.size() == 8 && all_digits(v) && weighted_sum(v, kWeights) % 11 == 0;
}

// An Argentine CUIT or CUIL: two digits that say whose it is, eight of the number, one to check.
bool ar_cuit(std::string_view v) {
  constexpr std::array<std::string_view, 7> kWhose{"20", "23", "24", "27", "30", "33", "34"};
  if (v.size() != 11 || !all_digits(v) || std::ranges::find(kWhose, v.substr(0, 2)) == kWhose.end())
    return false;
  constexpr std::array kWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  return "012345678990"[11 - weighted_sum(v, kWeights) % 11] == v[10];
}

// A Chilean RUT or RUN: the number, then a digit or K that checks it.
bool cl_rut(std::string_view v) {
  if (v.size() < 8 || v.size() > 9 || !all_digits(v.substr(0, v.size() - 1))) return false;
  int sum = 0;
  for (size_t i = 0; i + 1 < v.size(); ++i) sum += digit(v[v.size() - 2 - i]) * static_cast<int>(9 - i % 6);
  return "0123456789K"[sum % 11] == v.back();
}

// A Colombian NIT: the number, then a digit that checks it against weights read from its end.
bool co_nit(std::string_view v) {
  if (v.size() < 8 || v.size() > 16 || !all_digits(v)) return false;
  constexpr std::array kWeights{3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
  int sum = 0;
  for (size_t i = 0; i + 1 < v.size(); ++i) sum += kWeights[i] * digit(v[v.size() - 2 - i]);
  return "01987654321"[sum % 11] == v.back();
}

// A Peruvian RUC: 10 for a person, 15 and 17 for others, 20 for a company.
bool pe_ruc(std::string_view v) {
  constexpr std::array<std::string_view, 4> kWhose{"10", "15", "17", "20"};
  if (v.size() != 11 || !all_digits(v) || std::ranges::find(kWhose, v.substr(0, 2)) == kWhose.end())
    return false;
  constexpr std::array kWeights{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  return (11 - weighted_sum(v, kWeights) % 11) % 10 == digit(v[10]);
}

// A South African identity number: a date of birth, four digits, whether a citizen (0, 1 or 2), a digit
// and one to check.
bool za_id(std::string_view v) {
  if (v.size() != 13 || !all_digits(v) || v[10] > '2') return false;
  const int month = digit(v[2]) * 10 + digit(v[3]), day = digit(v[4]) * 10 + digit(v[5]);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && luhn(v);
}

int number_at(std::string_view v, size_t at, size_t length) {
  return std::stoi(std::string(v.substr(at, length)));
}

bool is_date(int year, int month, int day) {
  constexpr std::array kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month != 2 || day != 29 || leap;
}

// The century is not in these numbers; any in which the date holds will do.
bool is_date_of_some_century(int year_of_century, int month, int day) {
  return std::ranges::any_of(std::array{1800, 1900, 2000},
                             [&](int century) { return is_date(century + year_of_century, month, day); });
}

// A Czech or Slovak birth number: the date (50 more on the month for a woman, 20 more where a day's numbers
// ran out), three digits, and since 1954 a fourth that makes the whole divisible by 11, or leaves 10 and is
// 0.
bool cz_rc(std::string_view v) {
  if ((v.size() != 9 && v.size() != 10) || !all_digits(v)) return false;
  int month = number_at(v, 2, 2);
  if (month > 70)
    month -= 70;
  else if (month > 50)
    month -= 50;
  else if (month > 20)
    month -= 20;
  const int year = number_at(v, 0, 2);
  const int century = v.size() == 9 ? 1900 : (year < 54 ? 2000 : 1900);
  if (!is_date(century + year, month, number_at(v, 4, 2))) return false;
  return v.size() == 9 || std::stoll(std::string(v.substr(0, 9))) % 11 % 10 == digit(v[9]);
}

// A Romanian CNP: sex and century, the date, the county, a number, and one digit to check.
bool ro_cnp(std::string_view v) {
  if (v.size() != 13 || !all_digits(v) || v[0] == '0') return false;
  constexpr std::array kCenturies{0, 1900, 1900, 1800, 1800, 2000, 2000, 1900, 1900, 1900};
  if (!is_date(kCenturies[digit(v[0])] + number_at(v, 1, 2), number_at(v, 3, 2), number_at(v, 5, 2)))
    return false;
  const int county = number_at(v, 7, 2);
  if (county < 1 || (county > 52 && county != 70 && county < 80) || county > 83) return false;
  constexpr std::array kWeights{2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
  const int check = weighted_sum(v, kWeights) % 11;
  return (check == 10 ? 1 : check) == digit(v[12]);
}

// A Turkish identity number: nine digits and two that check them.
bool tr_tckimlik(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || v[0] == '0') return false;
  int odd = 0, even = 0;
  for (size_t i = 0; i < 9; ++i) (i % 2 == 0 ? odd : even) += digit(v[i]);
  const int first = ((10 - (3 * odd + even) % 10) % 10 + 10) % 10;
  return first == digit(v[9]) && (first + odd + even) % 10 == digit(v[10]);
}

// A Swedish personnummer, with or without its century: the date (60 more on the day for a coordination
// number), four digits, the last of which checks the ten.
bool se_personnummer(std::string_view v) {
  if ((v.size() != 10 && v.size() != 12) || !all_digits(v)) return false;
  const std::string_view ten = v.substr(v.size() - 10);
  int day = number_at(ten, 4, 2);
  if (day > 60) day -= 60;
  const bool dated = v.size() == 12
                         ? is_date(number_at(v, 0, 4), number_at(ten, 2, 2), day)
                         : is_date_of_some_century(number_at(ten, 0, 2), number_at(ten, 2, 2), day);
  return dated && luhn(ten);
}

// A Danish CPR number: a date and four digits, which have had no check digit since 2007.
bool dk_cpr(std::string_view v) {
  return v.size() == 10 && all_digits(v) &&
         is_date_of_some_century(number_at(v, 4, 2), number_at(v, 2, 2), number_at(v, 0, 2));
}

// A Norwegian fødselsnummer: the date (40 more on the day for a D number), three digits and two to check.
bool no_fodselsnummer(std::string_view v) {
  if (v.size() != 11 || !all_digits(v)) return false;
  constexpr std::array kFirst{3, 7, 6, 1, 8, 9, 4, 5, 2};
  constexpr std::array kSecond{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  const int first = (11 - weighted_sum(v, kFirst) % 11) % 11,
            second = (11 - weighted_sum(v, kSecond) % 11) % 11;
  int day = number_at(v, 0, 2), month = number_at(v, 2, 2);
  if (day > 40) day -= 40;
  if (month > 40) month -= 40;  // a number given for a while
  return first == digit(v[9]) && second == digit(v[10]) &&
         is_date_of_some_century(number_at(v, 4, 2), month, day);
}

// A Finnish henkilötunnus: the date, the century's sign (gone where a hyphen or a plus wrote it), three
// digits and a letter or digit that checks the nine.
bool fi_hetu(std::string_view v) {
  std::string number(v);
  if (number.size() == 11 && !std::isdigit(static_cast<unsigned char>(number[6]))) number.erase(6, 1);
  if (number.size() != 10 || !all_digits(std::string_view(number).substr(0, 9))) return false;
  const int individual = number_at(number, 6, 3);
  if (individual < 2 || individual >= 900 ||
      !is_date_of_some_century(number_at(number, 4, 2), number_at(number, 2, 2), number_at(number, 0, 2)))
    return false;
  return "0123456789ABCDEFHJKLMNPRSTUVWXY"[std::stol(number.substr(0, 9)) % 31] == number[9];
}

// A Bulgarian EGN: the date (20 more on the month before 1900, 40 more after 1999), three digits and one to
// check.
bool bg_egn(std::string_view v) {
  if (v.size() != 10 || !all_digits(v)) return false;
  int year = number_at(v, 0, 2) + 1900, month = number_at(v, 2, 2);
  if (month > 40)
    month -= 40, year += 100;
  else if (month > 20)
    month -= 20, year -= 100;
  constexpr std::array kWeights{2, 4, 8, 5, 10, 9, 7, 3, 6};
  return is_date(year, month, number_at(v, 4, 2)) && weighted_sum(v, kWeights) % 11 % 10 == digit(v[9]);
}

// A Greek AMKA: the date, five digits, and a Luhn check.
bool gr_amka(std::string_view v) {
  return v.size() == 11 && luhn(v) &&
         is_date_of_some_century(number_at(v, 4, 2), number_at(v, 2, 2), number_at(v, 0, 2));
}

// A Slovenian EMŠO: the date with three digits of its year, the register, a number and one to check.
bool si_emso(std::string_view v) {
  if (v.size() != 13 || !all_digits(v)) return false;
  const int year = number_at(v, 4, 3);
  if (!is_date(year + (year < 800 ? 2000 : 1000), number_at(v, 2, 2), number_at(v, 0, 2))) return false;
  constexpr std::array kWeights{7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  return (11 - weighted_sum(v, kWeights) % 11) % 11 % 10 == digit(v[12]);
}

// An Estonian isikukood: sex and century, the date, three digits and one to check.
bool ee_ik(std::string_view v) {
  if (v.size() != 11 || !all_digits(v) || v[0] < '1' || v[0] > '8') return false;
  const int century = 1800 + (digit(v[0]) - 1) / 2 * 100;
  if (!is_date(century + number_at(v, 1, 2), number_at(v, 3, 2), number_at(v, 5, 2))) return false;
  int check = 0;
  for (size_t i = 0; i < 10; ++i) check += static_cast<int>(i % 9 + 1) * digit(v[i]);
  check %= 11;
  if (check == 10) {
    check = 0;
    for (size_t i = 0; i < 10; ++i) check += static_cast<int>((i + 2) % 9 + 1) * digit(v[i]);
    check %= 11;
  }
  return check % 10 == digit(v[10]);
}

using Check = bool (*)(std::string_view);

const std::map<std::string_view, Check>& checks() {
  static const std::map<std::string_view, Check> kChecks{
      {"es.dni", es_dni},
      {"es.nie", es_nie},
      {"es.cif", es_cif},
      {"pt.nif", pt_nif},
      {"pt.cc", pt_cc},
      {"fr.nir", fr_nir},
      {"fr.siren", [](std::string_view v) { return v.size() == 9 && luhn(v); }},
      {"fr.siret", fr_siret},
      {"fr.vat", fr_vat},
      {"be.nn", be_nn},
      {"be.enterprise", be_enterprise},
      {"nl.bsn", eleven_test},
      {"nl.rsin", eleven_test},
      {"de.idnr", de_idnr},
      {"de.vat", [](std::string_view v) { return v.size() == 9 && mod_11_10(v); }},
      {"at.uid", at_uid},
      {"at.svnr", at_svnr},
      {"ch.ahv", [](std::string_view v) { return v.starts_with("756") && ean13(v); }},
      {"ch.uid", ch_uid},
      {"it.cf", it_cf},
      {"it.piva", it_piva},
      {"pl.pesel", pl_pesel},
      {"pl.nip", pl_nip},
      {"pl.regon", pl_regon},
      {"gb.nino", gb_nino},
      {"gb.utr", gb_utr},
      {"ie.pps", ie_pps},
      {"us.aba", us_aba},
      {"ca.sin", ca_sin},
      {"in.aadhaar", in_aadhaar},
      {"au.tfn", au_tfn},
      {"au.abn", au_abn},
      {"au.acn", au_acn},
      {"br.cpf", br_cpf},
      {"br.cnpj", br_cnpj},
      {"br.cnj", br_cnj},
      {"fi.vat", fi_vat},
      {"ar.cuit", ar_cuit},
      {"cl.rut", cl_rut},
      {"co.nit", co_nit},
      {"pe.ruc", pe_ruc},
      {"za.id", za_id},
      {"cz.rc", cz_rc},
      {"ro.cnp", ro_cnp},
      {"tr.tckimlik", tr_tckimlik},
      {"se.personnummer", se_personnummer},
      {"dk.cpr", dk_cpr},
      {"no.fodselsnummer", no_fodselsnummer},
      {"fi.hetu", fi_hetu},
      {"hr.oib", mod_11_10},
      {"bg.egn", bg_egn},
      {"gr.amka", gr_amka},
      {"si.emso", si_emso},
      {"ee.ik", ee_ik},
      {"luhn", luhn},
  };
  return kChecks;
}

}

std::optional<bool> passes_check(std::string_view kind, std::string_view compact) {
  const auto found = checks().find(kind);
  if (found == checks().end()) return std::nullopt;
  return found->second(compact);
}

}
