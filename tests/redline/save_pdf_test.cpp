/*
 * Saves an edited PDF through redline_rebuild_pdf and checks the reply, the dialogs and the copy
 * written. The fixture types and opens a one-line PDF; a save then sends its pages, one edit and
 * the version that opening returned. The reply's layout tells whether the edit was kept in place
 * or the PDF was rebuilt. A path has to be chosen in the shell before a save that should write a
 * copy.
 */
#include "redline/docx/docx.h"
#include "support/connected_core.h"
#include "support/expect.h"
#include "support/typed_pdf.h"

namespace quelmor {
namespace {

using redline::rebuild::PdfTextEdit;

class SavePdfTest : public testing::Test, public test::ConnectedCore {
 protected:
  SavePdfTest() {
    use_stub_service();
    service.extracts("Lease.pdf", {.kind = "pdf", .pages = {"A lease."}});
    pdf.lines({"Pay the rent within thirty days."});
    open(pdf.file());
  }

  void open(std::string_view file) {
    document_id = add_document("Lease.pdf", file);
    version = in_workspace("redline_open", {{"document_id", document_id}})["version"];
  }

  // Without a value, rebuild is left out of the arguments, and an edit that does not fit is then
  // rebuilt and saved. With false, such an edit is only reported.
  json::Value save(std::string_view format, const PdfTextEdit& edit, std::optional<bool> rebuild = {}) {
    json::Object args{{"document_id", document_id},
                      {"version", version},
                      {"pages", json::encode(pdf.pages)},
                      {"edits", json::Array{json::encode(edit)}},
                      {"format", format}};
    if (rebuild) args.emplace_back("rebuild", *rebuild);
    return in_workspace("redline_rebuild_pdf", args);
  }

  json::Value save_with(std::string_view format, std::string words) {
    copy = folder / text::concat("copy.", format);
    shell.will_choose(copy);
    return save(format, pdf.replace("thirty", std::move(words)));
  }

  test::TypedPdf pdf;
  fs::path copy;
  std::string document_id;
  json::Value version;
};

TEST_F(SavePdfTest, AnEditIsKeptInPlaceWhereItFitsAndRebuiltWhereNot) {
  EXPECT_EQ(save_with("pdf", "ten")["layout"], "kept");
  EXPECT_THAT(test::lines_shown(files::read(copy)), ElementsAre("Pay the rent within ten days."));
  EXPECT_EQ(shell.dialogs().back().name, "Lease (edited).pdf");

  EXPECT_EQ(save_with("pdf", "a hundred and ten")["layout"], "rebuilt");
  EXPECT_THAT(test::lines_shown(files::read(copy)), Contains("Pay the rent within a hundred and ten days."));

  const json::Value saved = save_with("docx", "ten");
  EXPECT_EQ(saved, json::Value(json::Object{{"path", copy.string()}}));
  EXPECT_THAT(redline::docx::texts(files::read(copy)), ElementsAre("Pay the rent within ten days."));
  EXPECT_EQ(shell.dialogs().back().name, "Lease (edited).docx");

  // This file has a header and no page, while pdf.pages still holds the typed line, so the short
  // edit that was kept above is now rebuilt.
  open("%PDF-1.4 and no more");
  EXPECT_EQ(save_with("pdf", "ten")["layout"], "rebuilt");
}

TEST_F(SavePdfTest, WhyAnEditCouldNotBeKeptIsToldBeforeAnythingIsSaved) {
  const PdfTextEdit edit = pdf.replace("thirty", "a hundred and ten");
  const std::string reason = "The new wording does not fit in the lines of its paragraph.";
  EXPECT_EQ(save("pdf", edit, false), json::Value(json::Object{{"layout", "rebuilt"}, {"reason", reason}}));
  EXPECT_THAT(shell.dialogs(), IsEmpty());

  const json::Value saved = save_with("pdf", "a hundred and ten");
  EXPECT_EQ(saved["layout"], "rebuilt");
  EXPECT_EQ(saved["reason"], reason);
  EXPECT_EQ(save_with("pdf", "ten"), json::Value(json::Object{{"path", copy.string()}, {"layout", "kept"}}));
  shell.will_choose(copy);
  EXPECT_EQ(save("pdf", pdf.replace("thirty", "ten"), false)["layout"], "kept");
}

TEST_F(SavePdfTest, NothingIsAskedOrWrittenUnlessThereIsAFile) {
  const PdfTextEdit edit = pdf.replace("thirty", "ten");
  // No path was chosen, so the dialog opens but nothing is saved and the reply is empty.
  EXPECT_EQ(save("pdf", edit), json::Value(json::Object()));
  EXPECT_EQ(ERROR_OF(save("xlsx", edit)).code, "redline.format");
  // The format and the empty edit are both wrong here, and the edit is reported.
  EXPECT_EQ(ERROR_OF(save("xlsx", {})).code, "redline.edit");
  pdf.pages[0].items.clear();
  EXPECT_EQ(ERROR_OF(save("pdf", edit)).code, "redline.no_text");
  // The pages are still empty, so this also shows that the version is compared before text is
  // looked for.
  version = "another";
  EXPECT_EQ(ERROR_OF(save("pdf", edit)).code, "redline.changed");
  EXPECT_THAT(shell.dialogs(), SizeIs(1));
}

}
}
