/*
 * Checks at compile time that secrets cannot be read without a SecretAccess, and at run time that
 * appended bytes and text come out whole once one is granted.
 */
#include "base/secret.h"

#include <gtest/gtest.h>

#include <type_traits>

// The rules of the secret holders are their types': code that breaks one does not compile.
namespace quelmor {
namespace {

template <class Secret>
concept ExposedUnasked = requires(const Secret& secret) {
  // Inside a template's requires expression an ill-formed call gives false instead of an error, so
  // the assertions below can state that this one does not compile.
  secret.expose();
};

static_assert(!ExposedUnasked<SecretString>);
static_assert(!ExposedUnasked<SecretBytes>);
static_assert(!ExposedUnasked<Key>);
static_assert(!std::is_default_constructible_v<SecretAccess>);
static_assert(!std::is_convertible_v<const SecretBytes&, ByteView>);
static_assert(!std::is_convertible_v<const SecretBytes&, std::span<const uint8_t>>);

TEST(Secret, BytesComeOutAsTheyWentIn) {
  SecretBytes bytes(bytes_of("a clause"));
  bytes.append(bytes_of(" more"));
  EXPECT_EQ(chars_of(bytes.expose(SecretAccess::granted())), "a clause more");
  SecretString text("pass");
  text.append("phrase");
  EXPECT_EQ(text.expose(SecretAccess::granted()), "passphrase");
}

}
}
