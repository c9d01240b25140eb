#pragma once

// A realistic synthetic working folder: price collections with rate tables, parameters and
// notes, and a register of estimates with their sections, parameters and value lines.

#include <QString>

struct GeneratedScale
{
    int estimates = 100000;
    int sectionsPerEstimate = 5;
    int paramsPerSection = 3;
    int valuesPerSection = 4;
    int collectionRows = 5000;
};

// Fills "smeta.sqlite" in the folder (created when missing, tables emptied first).
void generateWorkingFolder(const QString &folder, const GeneratedScale &scale);

// A working folder with the full-size register (GeneratedScale's defaults), generated once per
// process into a temporary folder, for the benchmarks that share it.
const QString &generatedRegisterFolder();
