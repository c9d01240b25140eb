#pragma once

#include "platform/db/Database.h"

// The fourteen tables of the working folder's database, and the schema version of this
// program.
platform::Schema varnelaSchema();
