#pragma once
// The game's files that a night's journal may name, with the lengths each
// can have: a journal naming anything else, or a length no night leaves, is
// damaged and never applied.

#include <vector>

#include "journal/journal_file.h"

namespace murvendi {

std::vector<JournalFileRule> journal_rules();

}  // namespace murvendi
