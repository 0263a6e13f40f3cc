/*
 * Drives the export commands through the core and checks the files that reach the disk as well as
 * the replies. The shell stands in for the user, so a test queues a path with will_choose before
 * the command that asks for one; without it the command acts as if the dialog was cancelled. A
 * house style goes in as a Word file, is kept among the vault's blobs, and then shows in the
 * header of later Word exports. The file name rules are tested directly, without a core.
 */
#include "base/text.h"
#include "commands/editor.h"
#include "export/docx.h"
#include "export/house.h"
#include "export/package.h"
#include "support/test_core.h"

namespace quelmor {
namespace {

class ExportTest : public test::CoreTest {
 protected:
  // The colon in the suggested name does not survive into the dialog, which offers "Q3- plan.xlsx"
  // for an Excel export.
  json::Value save(std::string_view format,
                   std::string_view blocks = R"([{"kind":"code","text":"Dear Ann"}])") {
    return call("text_export", {{"format", format},
                                {"blocks", json::try_read<json::Value>(blocks).value()},
                                {"suggested_name", "Q3: plan"}});
  }

  exports::Package saved_word_file() {
    shell.will_choose(folder / "out.docx");
    return exports::Package::read(files::read(save("docx")["path"].text())).value();
  }

  json::Value choose(const fs::path& file) {
    shell.will_choose(file);
    return call("house_style_choose");
  }

  // The firm is both the file's name and its header text, so an export shows which letterhead it
  // wears.
  fs::path letterhead(const std::string& firm) {
    const exports::Look look{.font = "Georgia",
                             .header = {{.left = {exports::field::Text{firm}}, .first = true}}};
    return test::write_file(folder / (firm + ".docx"), chars_of(exports::docx_with({}, look)));
  }

  size_t stored_files() const {
    return std::ranges::count_if(fs::recursive_directory_iterator(vault_folder / "blobs"),
                                 [](const auto& entry) { return entry.is_regular_file(); });
  }
};

TEST_F(ExportTest, WordFilesWearTheHouseStyleUntilItIsRemoved) {
  choose(letterhead("Old"));
  const json::Value chosen = choose(letterhead("Acme"));
  EXPECT_EQ(json::dump(chosen), R"({"name":"Acme.docx","body_font":"Georgia","heading_font":null,)"
                                R"("header":true,"footer":false,"logo":false})");
  EXPECT_EQ(call("house_style_get"), chosen);
  // Choosing Acme after Old leaves one blob, so the replaced letterhead is not left behind in the
  // vault.
  EXPECT_EQ(stored_files(), 1);
  const exports::Package file = saved_word_file();
  EXPECT_THAT(file.text("word/header1.xml").value(), HasSubstr("Acme"));
  EXPECT_THAT(file.text("word/document.xml").value(), HasSubstr("Dear Ann"));

  call("house_style_remove");
  EXPECT_EQ(call("house_style_get"), json::Value());
  EXPECT_EQ(stored_files(), 0);
  EXPECT_FALSE(saved_word_file().text("word/header1.xml"));
}

TEST_F(ExportTest, ABadChoiceLeavesTheHouseStyle) {
  const json::Value chosen = choose(letterhead("Acme"));
  const fs::path junk = test::write_file(folder / "junk.docx", "junk");
  EXPECT_EQ(ERROR_OF(choose(junk)).code, "house_style.not_usable");
  // The junk grows to one byte past the limit. It is still no Word file, so the changed code shows
  // that size is judged before content.
  fs::resize_file(junk, exports::house::kMaxFileBytes + 1);
  EXPECT_EQ(ERROR_OF(choose(junk)).code, "house_style.too_large");
  EXPECT_EQ(ERROR_OF(choose(folder / "gone.docx")).code, "house_style.read");
  // With no path queued the dialog is cancelled, which gives a null reply and no error.
  EXPECT_EQ(call("house_style_choose"), json::Value());
  EXPECT_EQ(call("house_style_get"), chosen);
}

TEST_F(ExportTest, ThePlaceIsAskedForOnlyWhenThereIsAFile) {
  // The default blocks hold no table, and that is found before a dialog opens.
  EXPECT_EQ(ERROR_OF(save("xlsx")).code, "export.no_table");
  EXPECT_THAT(shell.dialogs(), IsEmpty());

  EXPECT_EQ(json::dump(save("xlsx", R"([{"kind":"table","rows":[[[{"text":"a"}]]]}])")), "{}");
  EXPECT_EQ(shell.dialogs().at(0).title, "Save as Excel");
  EXPECT_EQ(shell.dialogs().at(0).name, "Q3- plan.xlsx");

  shell.will_choose(folder / "gone" / "out.pdf");
  EXPECT_EQ(ERROR_OF(save("pdf")).code, "editor.write");
}

TEST_F(ExportTest, OnlyWordNeedsAnOpenVault) {
  call("vault_lock");
  EXPECT_EQ(ERROR_OF(save("docx")).code, "vault.locked");

  shell.will_choose(folder / "out.pdf");
  save("pdf");
  EXPECT_THAT(test::read_file(folder / "out.pdf"), StartsWith("%PDF"));
  shell.will_choose(folder / "out.txt");
  call("text_save_as", {{"text", "Zoë"}, {"suggested_name", ""}});
  EXPECT_EQ(test::read_file(folder / "out.txt"), "Zoë");
}

TEST_F(ExportTest, TextSavedAsASecretIsTheUsersAloneWhateverFileItReplaces) {
  const fs::path file = folder / "key.txt";
  const struct {
    json::Value secret;
    fs::perms after;
  } cases[]{
      {nullptr, fs::perms(0644)},  // the user's own choice for an ordinary file stays
      {false, fs::perms(0644)},
      {true, fs::perms(0600)},
  };
  for (const auto& [secret, after] : cases) {
    SCOPED_TRACE(json::dump(secret));
    // An older file that others can read must stand there first, since the mode after replacing it
    // is what differs: 0644 stays for null and false, and becomes 0600 for true.
    files::save(file, bytes_of("older"));
    fs::permissions(file, fs::perms(0644));
    shell.will_choose(file);
    call("text_save_as", {{"text", "AAAA-BBBB"}, {"suggested_name", "key"}, {"secret", secret}});
    EXPECT_EQ(test::read_file(file), "AAAA-BBBB");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, after);
  }
}

TEST(FileName, IsSafeAndHasItsExtension) {
  // A long stem is cut by characters, not bytes: 79 x and two é keep one é, which makes 80
  // characters but 81 bytes. The extension is compared by case, so a.DOCX gains .docx, while a.md
  // keeps its own ending when text is saved.
  const struct {
    std::string suggested, extension, name;
  } cases[]{
      {"Q3: plan /\n final?", "docx", "Q3- plan - final.docx"},
      {"../../etc", "pdf", "etc.pdf"},
      {". - .", "pdf", "Draft.pdf"},
      {"a.docx", "docx", "a.docx"},
      {"a.DOCX", "docx", "a.DOCX.docx"},
      {"a.md", "txt", "a.md"},
      {std::string(79, 'x') + "éé", "txt", std::string(79, 'x') + "é.txt"},
  };
  for (const auto& [suggested, extension, name] : cases) {
    EXPECT_EQ(commands::editor::safe_file_name(suggested, extension), name);
  }
}

}
}
