#pragma once

#include <QString>

// "--database LOCATION" (or "--database=LOCATION") on the command line of either program picks
// the register: a server ("postgresql://host/dbname") instead of the working folder's file.
// The option goes out of the arguments, its location into `given` for the data module.
// Returns the new argument count; argv keeps its order.
int takeDatabaseOption(int argc, char *argv[], QString &given);

// What either program says at start when the location on its command line carries a password,
// which every user of the computer can read in the list of processes; empty when it carries none.
QString passwordOnCommandLineWarning(const QString &given);
