#pragma once
// Random JSON texts (GBK) of the kinds that tell a JSON reader from the
// engine: numbers of every form, escapes, surrogates, GBK characters and
// characters GBK lacks, raw high bytes, nesting, duplicate, integer-like and
// prototype keys; now and then a text that is no JSON at all.
#include <random>

#include "platform/core/text.h"

namespace random_json {

Text Document(std::mt19937& random);

}  // namespace random_json
