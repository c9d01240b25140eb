#pragma once

#include <QString>

// Gives a working folder the files the program keeps beside its data (the default report
// template, the help file) when they are missing, from the program's installed data.
void completeWorkingFolder(const QString &workDir);

// Where the program's data files are: installed beside the program, or in the source tree.
QString programDataDir();
