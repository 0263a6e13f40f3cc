/*
 * Checks how tables become an Excel workbook: which cells count as numbers, what the sheets are
 * called and what XML is written. number() and SheetNames are tried alone, then xlsx() on whole
 * documents, whose parts are read through OfficeFile. The XML is compared as text, so a new
 * attribute order or style numbering fails here even if Excel would read it alike.
 */
#include "export/xlsx.h"

#include "export/xlsx/number.h"
#include "export/xlsx/sheet_names.h"
#include "fixture.h"

namespace quelmor::exports {
namespace {

TEST(Xlsx, AmountsAreNumbers) {
  // The format keeps the decimals and the sign of currency or percent that the value alone loses:
  // "12.5 %" is 0.125 shown as "0.0%".
  const std::pair<const char*, CellNumber> cases[]{
      {"42", {42}},
      {"−7", {-7}},
      {"0.5", {0.5, "#,##0.0"}},
      {"1,234.50", {1234.5, "#,##0.00"}},
      {"(1,234)", {-1234, "#,##0"}},
      {"12.5 %", {0.125, "0.0%"}},
      {"(-5%)", {-0.05, "0%"}},
      {"€ 1,200", {1200, "€#,##0"}},
      {"-$5.00", {-5, "$#,##0.00"}},
      {"$-5.00", {-5, "$#,##0.00"}},
      {"($5.00)", {-5, "$#,##0.00"}},
  };
  for (const auto& [cell, expected] : cases) EXPECT_EQ(number(cell), expected) << cell;
}

TEST(Xlsx, WhatANumberWouldChangeStaysText) {
  // As numbers "007" would lose its zeros and the last entry its 16th digit, since Excel keeps 15.
  for (const char* cell : {"", "(", "£", "007", "1,23", "12,3456", "1.2.3", "12.", ".5", "1e5", "1 000", "+5",
                           "5$", "$5%", "1234567890123456"}) {
    EXPECT_FALSE(number(cell)) << cell;
  }
}

TEST(Xlsx, SheetNamesAreLegalAndUnique) {
  const std::string thirty(30, 'x');
  // Order matters, as each name is compared, ignoring case, with those given before. Excel allows
  // 31 UTF-16 units: the emoji needs two and would make 32, so it goes, and the taken name is cut
  // to 27 to fit " (2)".
  const std::pair<std::string, std::string> in_turn[]{
      {"history", "Table 1"},
      {"Q1: Sales/Costs [final]", "Q1 Sales Costs final"},
      {"'Été'", "Été"},
      {"ÉTÉ", "ÉTÉ (2)"},
      {thirty + "'s fees", thirty},
      {thirty + "😀", std::string(27, 'x') + " (2)"},
      {"''", "Table 7"},
  };
  SheetNames names;
  for (const auto& [title, name] : in_turn) EXPECT_EQ(names.sheet_name(title), name);
}

TEST(Xlsx, EachTableIsASheetNamedAfterTheHeadingBeforeIt) {
  const OfficeFile file(xlsx(Blocks{heading(1, "Old"), heading(2, "Fees & costs"), table({{}}),
                                    paragraph("x"), table({{"a"}}), table({{"b"}})}));
  // The empty table gets no sheet and leaves its heading to the next one; the last table has no
  // heading of its own and is named by its number.
  EXPECT_THAT(captures(R"(<sheet name="([^"]*))", file["xl/workbook.xml"]),
              ElementsAre("Fees &amp; costs", "Table 2"));
  EXPECT_THAT(file["xl/worksheets/sheet2.xml"], HasSubstr("<t>b</t>"));
}

TEST(Xlsx, TheFirstRowIsBoldTextAndNothingIsAFormula) {
  const OfficeFile file(xlsx(Blocks{table({{"2024"}, {}, {" 12% ", "=1+1", "a\x02z", "_x0041_"}})}));
  // The empty row writes no cell but keeps its place, so the next is row 3. "_x0041_" is escaped
  // because Excel would read it as "A".
  EXPECT_THAT(captures("<c (.*?)</c>", file["xl/worksheets/sheet1.xml"]),
              ElementsAre(R"(r="A1" s="1" t="inlineStr"><is><t>2024</t></is>)", R"(r="A3" s="2"><v>0.12</v>)",
                          R"(r="B3" s="0" t="inlineStr"><is><t>=1+1</t></is>)",
                          R"(r="C3" s="0" t="inlineStr"><is><t>a z</t></is>)",
                          R"(r="D3" s="0" t="inlineStr"><is><t>_x005F_x0041_</t></is>)"));
  EXPECT_THAT(file["xl/styles.xml"], HasSubstr(R"(formatCode="0%")"));
}

TEST(Xlsx, RefusesWhatExcelCouldNotOpen) {
  EXPECT_EQ(ERROR_OF(xlsx(Blocks{paragraph("a"), table({{}})})).code, "export.no_table");
  // One more than Excel's limits of 32,767 characters in a cell and, below, 16,384 columns.
  EXPECT_EQ(ERROR_OF(xlsx(Blocks{table({{std::string(32'768, 'x')}})})).code, "export.write");
  EXPECT_EQ(ERROR_OF(xlsx(Blocks{table({std::vector<std::string>(16'385)})})).code, "export.write");
}

}
}
