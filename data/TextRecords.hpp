// Record of the eight text tables: one message key with its Chinese and English text.
#pragma once

#include "data/Table.hpp"

namespace Global {

#define GLOBAL_LANG_FIELDS(F) F(Text, ID) F(Text, CN) F(Text, EN)
DATA_RECORD(LangCsvRecord, GLOBAL_LANG_FIELDS)
#undef GLOBAL_LANG_FIELDS

}  // namespace Global
