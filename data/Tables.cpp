// The tables under Global, one definition each.
#include "data/Tables.hpp"

namespace Global {

#define DATA_DEFINE_TABLE(Name, Record, Form, Key1, Key2, Entries) DATA_TABLE_TYPE_##Form(Record) Name;
DATA_TABLE_LIST(DATA_DEFINE_TABLE)
#undef DATA_DEFINE_TABLE

Data::ListMap DropTollgateMap;

}  // namespace Global
