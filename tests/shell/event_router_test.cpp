#include "shell/event_router.h"

#include "base/ids.h"
#include "support/expect.h"

namespace quelmor::shell {
namespace {

class EventRouterTest : public testing::Test {
 protected:
  static std::string new_channel() { return "chat://" + ids::new_id(); }

  // Declared before the router, whose callback writes into it.
  std::vector<std::string> delivered;
  EventRouter router{
      [this](const std::string&, std::string_view payload) { delivered.emplace_back(payload); }};
};

TEST_F(EventRouterTest, AnEventArrivesOnceWhileAnyListenerIsLeft) {
  router.emit("vault-locked", "too early");
  // This must not count below zero: from -1, two listens and one unlisten would leave 0 and lose
  // "one listener".
  router.unlisten("vault-locked");
  router.listen("vault-locked");
  router.listen("vault-locked");
  router.emit("vault-locked", "two listeners");
  router.unlisten("vault-locked");
  router.emit("vault-locked", "one listener");
  router.unlisten("vault-locked");
  router.emit("vault-locked", "none");
  EXPECT_THAT(delivered, ElementsAre("two listeners", "one listener"));
}

TEST_F(EventRouterTest, AnAnswerWaitsForItsFirstListenerOnly) {
  const std::string channel = new_channel();
  router.emit(channel, "1");
  router.emit(new_channel(), "another answer");
  router.emit(channel, "2");
  EXPECT_THAT(delivered, IsEmpty());

  router.listen(channel);
  router.emit(channel, "3");
  router.unlisten(channel);
  router.emit(channel, "abandoned");
  router.listen(channel);
  EXPECT_THAT(delivered, ElementsAre("1", "2", "3"));
}

TEST_F(EventRouterTest, NothingOfALockedVaultIsKept) {
  const std::string streaming = new_channel();
  const std::string silent = new_channel();
  router.emit(streaming, "held before the lock");
  router.forget_answers();
  router.emit(streaming, "last event");
  // This channel was made before the lock but had no event until now. Making it after
  // forget_answers() would turn it into a case like next.
  router.emit(silent, "first and last event");

  const std::string next = new_channel();
  router.emit(next, "of the vault opened next");
  for (const auto& channel : {streaming, silent, next}) router.listen(channel);
  EXPECT_THAT(delivered, ElementsAre("of the vault opened next"));
}

}
}
