// What nearly every test needs: the common matchers, and a way to speak of failures.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/json_value.h"

namespace quelmor {

using testing::AllOf, testing::AnyOf, testing::Contains, testing::Each, testing::ElementsAre,
    testing::ElementsAreArray, testing::EndsWith, testing::Field, testing::HasSubstr, testing::IsEmpty,
    testing::Not, testing::SizeIs, testing::StartsWith, testing::UnorderedElementsAre;

// The AppError that the action throws, or one with the code "no error".
AppError error_from(auto&& action) {
  try {
    action();
  } catch (const AppError& error) {
    return error;
  }
  return {"no error", ""};
}

// EXPECT_EQ(ERROR_OF(open("wrong")).code, "vault.bad_passphrase");
#define ERROR_OF(...) ::quelmor::error_from([&] { (void)(__VA_ARGS__); })

namespace json {

inline void PrintTo(const Value& value, std::ostream* out) {
  *out << dump(value);
}

}
}
