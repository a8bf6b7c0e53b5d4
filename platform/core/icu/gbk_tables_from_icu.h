#pragma once
// Code page 936 as Windows converts it, read from ICU's "windows-936-2000"
// converter and corrected where the two differ. The build runs this once and
// writes the tables into the program (see generate_gbk_tables.cpp), so that
// the program itself needs no ICU.
#include <memory>

#include "platform/core/codepage_gbk.h"

namespace gbk {

// Null when ICU lacks the converter.
std::unique_ptr<Tables> BuildTablesFromIcu();

}  // namespace gbk
