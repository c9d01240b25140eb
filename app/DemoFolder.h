#pragma once

// The demonstration working folder: a small fictional price collection, two estimate
// templates and three calculated estimates, so that a first start has something to show.

class TDM4;

// Fills the data module's empty folder with the sample data, calculates every estimate and
// gives the folder its template and help file. Throws Error when the folder already holds
// estimates or collections: sample data never mixes with real work.
void createDemoFolder(TDM4 &dm);
