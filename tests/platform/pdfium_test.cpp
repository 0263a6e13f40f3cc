/*
 * Checks that the PDFium library is found and works, and which copy of it is chosen. A folder
 * named by an environment variable is preferred, with the bundled copy as the fallback.
 */
#include "platform/pdfium.h"

#include "support/expect.h"
#include "support/temp_folder.h"

namespace quelmor::pdfium {
namespace {

constexpr std::string_view kOnePage = R"(%PDF-1.4
1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj
2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj
3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]>> endobj
trailer <</Root 1 0 R>>
)";

TEST(Pdfium, TheBundlesLibraryOpensADocument) {
  const Library* pdf = library();
  ASSERT_NE(pdf, nullptr);
  // PDFium reads from this buffer for as long as the document is open, which suits a constant that
  // lives for the whole program.
  Document* document = pdf->FPDF_LoadMemDocument64(kOnePage.data(), kOnePage.size(), nullptr);
  EXPECT_EQ(pdf->FPDF_GetPageCount(document), 1);
  pdf->FPDF_CloseDocument(document);
}

TEST(Pdfium, TheNamedFolderComesFirstUnlessItHoldsNoUsableLibrary) {
  const test::TempFolder folder;
  const test::ScopedVariable variable("TW_PDFIUM_DIR", folder.path());
  // A second copy of the library is loaded at other addresses, so comparing one function's address
  // tells which copy was found.
  const auto finds_the_bundled = [bundled = library()->FPDF_InitLibrary] {
    return find_library().value().FPDF_InitLibrary == bundled;
  };
  EXPECT_TRUE(finds_the_bundled());

  test::write_file(folder / "libpdfium.so", "not a library");
  EXPECT_TRUE(finds_the_bundled());

  fs::copy(*files::resources_folder() / "pdfium/libpdfium.so", folder.path(),
           fs::copy_options::overwrite_existing);
  EXPECT_FALSE(finds_the_bundled());
}

}
}
