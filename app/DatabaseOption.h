#pragma once

// "--database LOCATION" (or "--database=LOCATION") on the command line of either program picks
// the register: a server ("postgresql://host/dbname") instead of the working folder's file.
// The option goes into VARNELA_DATABASE, where the data module looks, and out of the arguments.
// Returns the new argument count; argv keeps its order.
int takeDatabaseOption(int argc, char *argv[]);
