// What stays as written, whatever a guess or the dictionary says: the citations of statutes, regulations and
// published decisions, which a reader of the answer needs whole ("§ 60 Abs. 5 AufenthG", "[2019] EWCA Civ
// 1234", "Lei 13.015/2014"), and the small words of every language, which stand for nobody on their own
// ("de", "Von", "Sehr", "Montag", "Sra.").
#pragma once

#include <string_view>
#include <vector>

#include "models/span.h"

namespace quelmor::dict {

// The citations in the text, as findings of type MISC, in text order and without overlaps.
std::vector<Span> citations(std::string_view text);

// Drops the findings that begin inside a citation, and the people, organisations and places that are only
// small words, an identifier's label or an ordinary word at the head of a sentence; a guessed name loses the
// greetings at its edges. What the user listed to always replace stays.
void keep_as_written(std::vector<Span>& spans, std::string_view text);

}
