#pragma once

#include "platform/db/Database.h"

// The fourteen tables of the working folder's database with the program's key counter, the
// schema version of this program and the upgrades of older files.
platform::Schema varnelaSchema();
