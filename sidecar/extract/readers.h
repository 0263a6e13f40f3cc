// One reader a file format. Each takes the file's bytes and throws a refusal when it cannot read
// them. In every text a blank line stands between paragraphs and between table rows.
#pragma once

#include <string>
#include <string_view>

#include "server/engines.h"

namespace quelmor::sidecar {

using Reader = Extracted(std::string_view bytes);

Reader read_pdf;
Reader read_picture;
Reader read_word;
Reader read_workbook;
Reader read_mail;
Reader read_plain_text;
Reader read_markdown;
Reader read_csv;

// UTF-8, UTF-16 or Windows-1252 as UTF-8, with line feeds for all line ends.
std::string decode_text(std::string_view bytes);

// What a person would read of a UTF-8 HTML page.
std::string html_text(std::string_view html);

}
