// Adding a document, as the window sees it.
#include "base/json.h"
#include "base/lists.h"
#include "base/text.h"
#include "models/document.h"
#include "support/connected_core.h"

namespace quelmor {
namespace {

class AddingDocuments : public testing::Test, public test::ConnectedCore {
 protected:
  AddingDocuments() { use_stub_service(); }
};

// A long document tells how far its reading has come: from its first passage to its last, never back, and
// at most once a hundredth of it.
TEST_F(AddingDocuments, TellsHowManyOfItsPassagesHaveBeenRead) {
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += text::concat("Clause ", i, ". The tenant keeps the premises in good repair and condition.\n\n");
  add_document("lease.txt", text);

  const auto told = lists::map(shell.events("document-progress"), json::decode<DocumentProgress>);
  ASSERT_FALSE(told.empty());
  const uint64_t total = told.front().total;
  EXPECT_GT(total, 1U);
  EXPECT_EQ(told.front().read, 1U);
  EXPECT_EQ(told.back().read, total);
  EXPECT_LE(told.size(), std::min<uint64_t>(total, 101));
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(told[i].name, "lease.txt");
    EXPECT_EQ(told[i].workspace_id, workspace_id);
    EXPECT_EQ(told[i].total, total);
    if (i > 0) {
      EXPECT_GT(told[i].read, told[i - 1].read);
    }
  }
}

}
}
