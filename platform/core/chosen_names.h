#pragma once
// Names that a file dialog gave the program. The program's code works with
// GBK texts, which cannot hold every character of a name (Korean, Thai, an
// emoji: "?" stands in each one's place, and the text may name another file
// or none). The dialog keeps the name as the system has it beside the text
// it hands over, and a data file read by that very text opens the name
// chosen. Only the latest names are kept, and a name chosen again replaces
// what its text stood for.
#include <optional>
#include <string>

#include "platform/core/text.h"

namespace chosen_names {

// The GBK text handed over for the name, and the name as the system has it.
void Remember(const Text& gbk, std::u16string name);

// The name chosen last whose GBK text this is, if any.
std::optional<std::u16string> Find(const Text& gbk);

}  // namespace chosen_names
