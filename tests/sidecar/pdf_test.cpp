#include "base/text.h"
#include "service_test.h"
#include "support/temp_folder.h"

namespace quelmor::service {
namespace {

std::string line(int x, int y, std::string_view words) {
  return text::concat("BT /F 12 Tf ", x, ' ', y, " Td (", words, ") Tj ET\n");
}

// Pages of 400 by 200 points. Readers rebuild the cross-reference table that this leaves out.
std::string pdf(const std::vector<std::string>& pages) {
  std::string objects, kids;
  for (size_t id = 10; const std::string& content : pages) {
    kids += text::concat(id, " 0 R ");
    objects +=
        text::concat(id, " 0 obj <</Type/Page/Parent 2 0 R/Contents ", id + 1, " 0 R>> endobj\n", id + 1,
                     " 0 obj <</Length ", content.size(), ">> stream\n", content, "\nendstream endobj\n");
    id += 2;
  }
  return text::concat("%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n2 0 obj <</Type/Pages/Count ",
                      pages.size(), "/Kids[", kids,
                      "]/MediaBox[0 0 400 200]/Resources<</Font<</F<</Type/Font"
                      "/Subtype/Type1/BaseFont/Helvetica>>>>>>>> endobj\n",
                      objects, "trailer <</Root 1 0 R>>\n%%EOF");
}

std::string through(const process::Command& command, const std::string& input) {
  return process::run(command, input).value().output;
}

const std::string kLetter = "Please pay Margaret Thornton before the end of March.";

// The letter as a picture of 1200 by 600 pixels.
std::string scan(const std::string& format) {
  return through({"pdftoppm", {"-r", "216", format, "-"}}, pdf({line(30, 120, kLetter)}));
}

std::string scanned_page() {
  const std::string pgm = scan("-gray");
  return "q 400 0 0 200 0 0 cm BI /W 1200 /H 600 /BPC 8 /CS /G ID " + pgm.substr(pgm.size() - 1200 * 600) +
         "\nEI Q\n";
}

TEST_F(ServiceTest, ReadsPdfPagesInReadingOrder) {
  const std::string columns =
      line(210, 170, "then the one on the right,") + line(210, 156, "and it is the last one.") +
      line(20, 170, "First comes the left column") + line(20, 156, "with its two lines of text.");
  std::string table = line(20, 180, "Fees");
  for (int y = 140;
       const auto& row : {std::array{"Name", "Town", "Sum"}, {"Ann", "Leeds", "5"}, {"Bo", "York", "7"}}) {
    table += line(20, y, row[0]) + line(150, y, row[1]) + line(300, y, row[2]);
    y -= 30;
  }
  table += line(150, 97, "North");
  const auto result = extract("a.pdf", pdf({columns, "", table}));
  EXPECT_THAT(
      result.pages,
      ElementsAre("First comes the left column\nwith its two lines of text.\n\n"
                  "then the one on the right,\nand it is the last one.",
                  "", "Fees\n\nName: Ann | Town: Leeds North | Sum: 5\n\nName: Bo | Town: York | Sum: 7"));
  EXPECT_THAT(result.ocr_pages, IsEmpty());
  EXPECT_THAT(result.unread_pages, IsEmpty());
}

TEST_F(ServiceTest, RecognisesScansAlsoUnderAStamp) {
  const auto result = extract(
      "a.pdf", pdf({scanned_page(), line(20, 20, "Typed"), scanned_page() + line(20, 20, "EXHIBIT 7")}));
  EXPECT_THAT(result.pages, ElementsAre(kLetter, "Typed", AllOf(HasSubstr(kLetter), HasSubstr("EXHIBIT 7"))));
  EXPECT_THAT(result.ocr_pages, ElementsAre(1, 3));
}

TEST_F(ServiceTest, RecognisesPictures) {
  EXPECT_EQ(text_of("a.png", scan("-png")), kLetter);
  EXPECT_EQ(text_of("a.jpg", scan("-jpeg")), kLetter);

  const test::TempFolder folder;
  through({"pdftoppm", {"-r", "216", "-tiff", "-singlefile", "-", folder / "a"}},
          pdf({line(30, 120, kLetter)}));
  const auto result = extract("a.tif", test::read_file(folder / "a.tif"));
  EXPECT_EQ(result.kind, "image");
  EXPECT_THAT(result.pages, ElementsAre(kLetter));
  EXPECT_THAT(result.ocr_pages, ElementsAre(1));
}

TEST_F(ServiceTest, WithoutTesseractScansAreUnread) {
  const std::string file = pdf({line(20, 20, "Typed"), scanned_page() + line(20, 20, "EXHIBIT 7")});
  const test::ScopedVariable path("PATH", "/no/such/folder");
  const auto result = start_service().client().extract("a.pdf", bytes_of(file));
  EXPECT_THAT(result.pages, ElementsAre("Typed", "EXHIBIT 7"));
  EXPECT_THAT(result.unread_pages, ElementsAre(2));
}

TEST_F(ServiceTest, RefusesAPdfWithAPassword) {
  const test::TempFolder folder;
  const fs::path plain = test::write_file(folder / "a.pdf", pdf({line(20, 20, "Secret")}));
  const std::string locked = through({"qpdf", {"--encrypt", "user", "owner", "256", "--", plain, "-"}}, "");
  EXPECT_EQ(ERROR_OF(extract("a.pdf", locked)).code, "document.encrypted");
}

}
}
