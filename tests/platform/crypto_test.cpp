/*
 * Holds key derivation, password hashing and sealing to published answers, and ends with a round
 * trip through sealing and opening. The cases come from embedded text: "name = value" files are
 * split into cases by `known_answers`, while JSON sets are walked group by group and counted
 * against the total they state. Inputs and answers are mostly hexadecimal, so small helpers
 * convert them, and results are exposed just for the comparison. The tests share no state and can
 * run in any order.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>

#include "base/json_value.h"
#include "base/text.h"
#include "embedded/crypto_vectors.h"

// Known answers. A vault must open with any correct implementation of these algorithms, so a wrong
// constant, label order or nonce layout here would make every vault unreadable anywhere else. The
// standards' own cases are in vectors/, whose README names where each set comes from.
namespace quelmor::crypto {
namespace {

// The cases of a file of "name = value" lines, each begun by its COUNT line; '#' begins a comment.
using Fields = std::map<std::string, std::string, std::less<>>;
// Returns the cases in file order, with COUNT kept as a field of its case. Lines without "=" are
// skipped, and so are fields before the first COUNT, which belong to no case. A name repeated
// within a case keeps its last value.
std::vector<Fields> known_answers(std::string_view text) {
  std::vector<Fields> cases;
  for (const std::string_view line : text::lines(text)) {
    const size_t equals = line.find('=');
    if (line.starts_with('#') || equals == std::string_view::npos) continue;
    // A carriage return goes too, so a file with Windows line ends reads the same. An empty value
    // stays as an empty string, so `at` still finds the field.
    const auto trimmed = [](std::string_view part) {
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && (part.back() == ' ' || part.back() == '\r')) part.remove_suffix(1);
      return std::string(part);
    };
    std::string name = trimmed(line.substr(0, equals));
    if (name == "COUNT") cases.emplace_back();
    if (!cases.empty()) cases.back()[std::move(name)] = trimmed(line.substr(equals + 1));
  }
  return cases;
}

// Digits that are not hexadecimal make value() throw, which fails the test at once instead of
// comparing with wrong bytes.
Bytes hex(std::string_view digits) {
  return from_hex(digits).value();
}

std::string as_hex(const Key& key) {
  return to_hex(key.expose(SecretAccess::granted()));
}

// For the parameters that are passed as text, such as the info and the associated data. The length
// comes from the bytes, so a zero byte does not cut them short.
std::string chars(std::string_view digits) {
  return std::string(chars_of(hex(digits)));
}

TEST(Crypto, HkdfGivesTheAnswersOfItsStandardInFull) {
  const std::vector<Fields> cases = known_answers(embedded::hkdf_sha256_rfc5869_txt());
  // Without the exact count, a file that yielded no cases would let the loop pass with nothing
  // checked.
  ASSERT_EQ(cases.size(), 3u);
  for (const Fields& c : cases) {
    SCOPED_TRACE(c.at("COUNT"));
    size_t size = 0;
    std::from_chars(c.at("L").data(), c.at("L").data() + c.at("L").size(), size);
    const auto okm = hkdf_sha256(hex(c.at("IKM")), hex(c.at("salt")), chars(c.at("info")), size);
    ASSERT_TRUE(okm);
    EXPECT_EQ(to_hex(okm->expose(SecretAccess::granted())), c.at("OKM"));
  }
}

// HKDF's output for a shorter length is the beginning of its output for a longer one, so the form
// without a size must give the first 64 hexadecimal digits of the long answer.
TEST(Crypto, HkdfKeyIsTheFirst32BytesOfItsOutput) {
  const Bytes ikm = hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b");
  EXPECT_EQ(as_hex(*hkdf_sha256(ikm, hex("000102030405060708090a0b0c"), chars("f0f1f2f3f4f5f6f7f8f9"))),
            "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf");
  EXPECT_EQ(as_hex(*hkdf_sha256(ikm, {}, "")),
            "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d");
}

TEST(Crypto, HkdfPassesWycheproof) {
  const json::Value set = json::parse(embedded::hkdf_sha256_test_json());
  size_t checked = 0;
  for (const json::Value& group : set["testGroups"].items()) {
    for (const json::Value& c : group["tests"].items()) {
      SCOPED_TRACE(testing::Message() << "tcId " << dump(c["tcId"]) << ": " << c["comment"].text());
      const auto size = static_cast<size_t>(*c["size"].get_if<int64_t>());
      const auto okm =
          hkdf_sha256(hex(c["ikm"].text()), hex(c["salt"].text()), chars(c["info"].text()), size);
      // An invalid case asks for something that has no answer, such as more than the 255 * 32 =
      // 8160 bytes that HKDF with SHA-256 can give. It must yield nothing, not a shortened key.
      if (c["result"].text() == "invalid") {
        EXPECT_FALSE(okm);
      } else {
        ASSERT_TRUE(okm);
        EXPECT_EQ(to_hex(okm->expose(SecretAccess::granted())), c["okm"].text());
      }
      ++checked;
    }
  }
  // Shows that no group or case was passed over, for instance because a field name was misread.
  EXPECT_EQ(checked, static_cast<size_t>(*set["numberOfTests"].get_if<int64_t>()));
}

TEST(Crypto, Argon2idGivesTheAnswerOfItsStandardWithSecretAndAssociatedData) {
  const Fields c = known_answers(embedded::argon2id_rfc9106_txt()).at(0);
  Salt salt;
  std::ranges::copy(hex(c.at("salt")), salt.begin());
  // Parses a decimal field. One that does not begin with a digit leaves 0, which would then show
  // as a wrong answer.
  const auto number = [&](const std::string& name) {
    uint32_t value = 0;
    std::from_chars(c.at(name).data(), c.at(name).data() + c.at(name).size(), value);
    return value;
  };
  const Argon2Costs costs{number("memcost"), number("iter"), number("lanes")};
  // The secret and the associated data go into the hash as well, so this longer form must give an
  // answer that the one with three arguments cannot.
  const auto key = argon2id(chars(c.at("pass")), salt, costs, hex(c.at("secret")), hex(c.at("ad")));
  ASSERT_TRUE(key);
  EXPECT_EQ(as_hex(*key), c.at("output"));
}

TEST(Crypto, Argon2idGivesTheReferenceAnswersOnBothOfItsPaths) {
  // From the reference implementation's own command (argon2 SALT -id -t T -m LOG2_KIB -p P -l 32 -r).
  // One lane goes through libsodium, several through libargon2; both must agree with it.
  struct Case {
    Argon2Costs costs;
    std::string_view answer;
  };
  // Memory is in KiB: 1 << 16 is 64 MiB and 1 << 12 is 4 MiB, which the command takes as 16 and
  // 12. The last two cases differ in their lanes alone, so they compare the two libraries at equal
  // memory and passes.
  const Case cases[] = {
      {{1 << 16, 2, 1}, "fc33b78139231d34b71626bd6245c1d72efa190ad605c3d8166a72adcedfa2c2"},
      {{1 << 12, 3, 1}, "06fb80ed27de6ec202ddfe204b2eff122d6cebe86c11f68eb8264c6e5ff2fd28"},
      {{1 << 12, 3, 4}, "caf28acc48c75a149b51051279ab7a77215fa3272ed53e4eff36a186662e18bc"},
  };
  Salt salt;
  std::ranges::copy(std::string_view("somesaltsomesalt"), salt.begin());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m=" << c.costs.m_cost << " t=" << c.costs.t_cost
                                    << " p=" << c.costs.p_cost);
    EXPECT_EQ(as_hex(*argon2id("password", salt, c.costs)), c.answer);
  }
}

TEST(Crypto, UnsealOpensTheXChaChaTestVectorLaidOutAsNonceCiphertextTag) {
  // The AEAD test vector of the XChaCha20-Poly1305 draft (its appendix A.3.1).
  Key key;
  std::ranges::copy(hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"),
                    key.expose_for_writing().begin());
  // The first 24 bytes are the nonce and the last 16 the tag, with 114 bytes of ciphertext between
  // them. Opening depends on this order, since nothing in the bytes marks where one ends.
  const Bytes sealed =
      hex("404142434445464748494a4b4c4d4e4f5051525354555657"
          "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae"
          "64c6708c54c2"
          "16cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9664c97637da9"
          "768812f615c6"
          "8b13b52e"
          "c0875924c1c7987947deafd8780acf49");
  const std::string associated = chars("50515253c0c1c2c3c4c5c6c7");

  const auto opened = unseal(key, associated, sealed);
  ASSERT_TRUE(opened);
  EXPECT_EQ(
      chars_of(opened->expose(SecretAccess::granted())),
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen "
      "would be it.");

  Bytes altered = sealed;
  // Flips one bit in the tag, which leaves nonce and ciphertext as they were, so the refusal comes
  // from the tag's check.
  altered.back() ^= 1;
  EXPECT_FALSE(unseal(key, associated, altered));
  // "PQRS" is 50515253, the first four bytes of the right associated data, so a mere beginning of
  // it must not do.
  EXPECT_FALSE(unseal(key, "PQRS", sealed));
}

TEST(Crypto, UnsealPassesWycheproof) {
  // Every case has a nonce of 24 bytes: in what `seal` lays out, the nonce's size is not for the reader to
  // say.
  const json::Value set = json::parse(embedded::xchacha20_poly1305_test_json());
  size_t checked = 0;
  for (const json::Value& group : set["testGroups"].items()) {
    for (const json::Value& c : group["tests"].items()) {
      SCOPED_TRACE(testing::Message() << "tcId " << dump(c["tcId"]) << ": " << c["comment"].text());
      Key key;
      std::ranges::copy(hex(c["key"].text()), key.expose_for_writing().begin());
      // Joined as digits in the order that `unseal` expects. An empty message leaves 24 + 16 = 40
      // bytes, nonce and tag alone.
      const Bytes sealed =
          hex(std::string(c["iv"].text()) + std::string(c["ct"].text()) + std::string(c["tag"].text()));
      const auto opened = unseal(key, chars(c["aad"].text()), sealed);
      // A refusal must show as no result, so that a caller cannot take altered bytes for a
      // message.
      if (c["result"].text() == "invalid") {
        EXPECT_FALSE(opened);
      } else {
        ASSERT_TRUE(opened);
        EXPECT_EQ(to_hex(opened->expose(SecretAccess::granted())), c["msg"].text());
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<size_t>(*set["numberOfTests"].get_if<int64_t>()));
}

TEST(Crypto, WhatSealMakesOnlyItsOwnKeyAndLabelOpen) {
  const Key key = Key::random();
  Bytes sealed;
  ASSERT_TRUE(seal(sealed, key, "quelmor/blob/v1", bytes_of("a clause")));
  // The nonce takes 24 bytes, "a clause" 8 and the tag 16, so sealing adds 40 bytes to whatever it
  // is given.
  EXPECT_EQ(sealed.size(), 24 + 8 + 16);
  EXPECT_EQ(chars_of(unseal(key, "quelmor/blob/v1", sealed)->expose(SecretAccess::granted())), "a clause");
  EXPECT_FALSE(unseal(Key::random(), "quelmor/blob/v1", sealed));
  // The key is right here and just the label differs, so something sealed for one purpose cannot
  // be opened as if it were for another.
  EXPECT_FALSE(unseal(key, "quelmor/key-seal/v1", sealed));
}

}
}
