#pragma once

// A working folder for pricing: for each requested size, one estimate (numbered by its
// size) whose sections each price by a collection row of their own with 5 parameters,
// a rate table of 40 rows and 12 notes, and carry their 5 parameter rows.

#include <QString>

#include <vector>

void generatePricingFolder(const QString &folder, const std::vector<int> &sectionCounts);
