/*
 * Builds the definition of a mark's table, without indexes or a store-assigned key.
 */
#include "platform/db/ChangeMark.h"

namespace platform {

TableDef ChangeMark::table() const { return {name, {{ownerKey, FieldType::Integer, 0}}, false, {}}; }

} // namespace platform
