// Where every record's id and timestamp comes from.
#pragma once

#include <string>

#include "base/clock.h"

namespace quelmor::ids {

// RFC 3339 in UTC, cut to milliseconds: "2030-01-02T03:04:05.006Z". Texts sort as their times do.
std::string timestamp(WallTime time);
std::string now();

// A UUID version 7 in lower case. Each sorts after every id that this process made before it, also
// within one millisecond and when the clock is set back.
std::string new_id();

}
