// How two ways of writing one value come to be equal. Matching keys are stored with the dictionary, so a
// change here changes the meaning of stored data.
#pragma once

#include <string>
#include <string_view>

namespace quelmor::dict {

// Appends the character as it is compared: in lower case, any white space as a blank, any apostrophe as
// the plain one, an invisible character as nothing, a full-width form as ASCII, and a Cyrillic letter that
// looks like a Latin one as that Latin letter. Vaults rekey their entries when they open.
void fold_char(std::string& folded, char32_t c);

// The form in which text is stored and searched: composed (NFC), without invisible characters and with
// plain apostrophes. Letter case and white space stay.
std::string canonical(std::string_view value);

// The canonical form, folded, with single blanks between its words and none around them.
std::string value_key(std::string_view value);

}
