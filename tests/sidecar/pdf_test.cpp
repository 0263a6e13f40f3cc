/*
 * Sends generated PDFs and pictures through the service and checks the text of each page, along
 * with the lists of pages that were recognised from an image or left unread. Those lists count
 * pages from 1. The last test bypasses the service and runs the sidecar program in its reading
 * mode, to see its limits at work through the exit code.
 */
#include "base/text.h"
#include "extract/worker.h"
#include "platform/process.h"
#include "service_test.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

namespace quelmor::sidecar {
namespace {

using namespace test::samples;

TEST_F(ServiceTest, ReadsPdfPagesInReadingOrder) {
  // The right column is drawn first, so following the order of the drawing commands would give the
  // wrong text. Reading order has to come from the positions, where a larger y is higher on the
  // page.
  const std::string columns =
      line(210, 170, "then the one on the right,") + line(210, 156, "and it is the last one.") +
      line(20, 170, "First comes the left column") + line(20, 156, "with its two lines of text.");
  std::string table = line(20, 180, "Fees");
  for (int y = 140;
       const auto& row : {std::array{"Name", "Town", "Sum"}, {"Ann", "Leeds", "5"}, {"Bo", "York", "7"}}) {
    table += line(20, y, row[0]) + line(150, y, row[1]) + line(300, y, row[2]);
    y -= 30;
  }
  // Rows stand at 140, 110 and 80, so 97 falls between Ann's and Bo's, in the town column only. It
  // is a wrapped cell and must join "Leeds" above it instead of starting a row.
  table += line(150, 97, "North");
  const auto result = extract("a.pdf", pdf({columns, "", table}));
  EXPECT_THAT(
      result.pages,
      ElementsAre("First comes the left column\nwith its two lines of text.\n\n"
                  "then the one on the right,\nand it is the last one.",
                  "", "Fees\n\nName: Ann | Town: Leeds North | Sum: 5\n\nName: Bo | Town: York | Sum: 7"));
  // The blank second page keeps its place as an empty string, but is neither recognised nor
  // unread.
  EXPECT_THAT(result.ocr_pages, IsEmpty());
  EXPECT_THAT(result.unread_pages, IsEmpty());
}

TEST_F(ServiceTest, RecognisesScansAlsoUnderAStamp) {
  const auto result = extract(
      "a.pdf", pdf({scanned_page(), line(20, 20, "Typed"), scanned_page() + line(20, 20, "EXHIBIT 7")}));
  // The typed stamp on page 3 must not pass for the page's whole text and so keep the scan from
  // being recognised. Where the stamp lands within the text is left open.
  EXPECT_THAT(result.pages, ElementsAre(kLetter, "Typed", AllOf(HasSubstr(kLetter), HasSubstr("EXHIBIT 7"))));
  EXPECT_THAT(result.ocr_pages, ElementsAre(1, 3));
}

TEST_F(ServiceTest, RecognisesPictures) {
  EXPECT_EQ(text_of("a.png", scan("-png")), kLetter);
  EXPECT_EQ(text_of("a.jpg", scan("-jpeg")), kLetter);

  const test::TempFolder folder;
  // With -singlefile, pdftoppm adds no page number to the name, so the picture is sure to be
  // a.tif.
  through({"pdftoppm", {"-r", "216", "-tiff", "-singlefile", "-", folder / "a"}},
          pdf({line(30, 120, kLetter)}));
  const auto result = extract("a.tif", test::read_file(folder / "a.tif"));
  EXPECT_EQ(result.kind, "image");
  EXPECT_THAT(result.pages, ElementsAre(kLetter));
  EXPECT_THAT(result.ocr_pages, ElementsAre(1));
}

TEST_F(ServiceTest, WithoutTesseractScansAreUnread) {
  // Built before PATH changes, since a tool run by its bare name could not be found afterwards.
  const std::string file = pdf({line(20, 20, "Typed"), scanned_page() + line(20, 20, "EXHIBIT 7")});
  const test::ScopedVariable path("PATH", "/no/such/folder");
  // A service started now inherits the replaced PATH and so finds no Tesseract.
  const auto result = start_service().client().extract("a.pdf", bytes_of(file));
  EXPECT_THAT(result.pages, ElementsAre("Typed", "EXHIBIT 7"));
  EXPECT_THAT(result.unread_pages, ElementsAre(2));
}

TEST_F(ServiceTest, RefusesAPdfWithAPassword) {
  const test::TempFolder folder;
  const fs::path plain = test::write_file(folder / "a.pdf", pdf({line(20, 20, "Secret")}));
  // The user password is the one that opening needs; an owner password alone would leave the text
  // readable.
  const std::string locked = through({"qpdf", {"--encrypt", "user", "owner", "256", "--", plain, "-"}}, "");
  EXPECT_EQ(ERROR_OF(extract("a.pdf", locked)).code, "document.encrypted");
}

// Whatever a file does to its reader, the worker gives up in time and says so by its exit code alone.
TEST(Worker, GivesUpOnAFileThatTakesTooLongOrTooMuch) {
  const fs::path program = sidecar::bundled().value() / "sidecar/tw-sidecar";
  const auto read = [&](const char* extension, std::string memory, std::string milliseconds,
                        std::string file) {
    return process::run({program, {"--read", extension, std::move(memory), "300", std::move(milliseconds)}},
                        file)
        .value();
  };
  // The default memory limit, so that in the calls that use it only the time can run out.
  const std::string roomy = text::concat(WorkerLimits().memory_bytes);

  EXPECT_EQ(read(".txt", roomy, "60000", "Fine").exit_code, 0);
  const auto slow = read(".png", roomy, "100", scan("-png"));  // recognising it takes most of a second
  EXPECT_EQ(slow.exit_code, kWorkerOverLimit);
  // No partial text comes out when the limit strikes.
  EXPECT_EQ(slow.output, "");
#ifndef __SANITIZE_ADDRESS__  // which reserves terabytes, so the worker sets no memory limit
  // The limit is 1,048,576 bytes and the text alone is 1 << 20, the same number, so reading it
  // can't fit. The long time limit leaves memory as the only cause.
  EXPECT_EQ(read(".txt", "1048576", "60000", std::string(1 << 20, 'a')).exit_code, kWorkerOverLimit);
#endif
  EXPECT_EQ(read(".txt", "many", "60000", "Fine").exit_code, 2) << "misused";
}

}
}
