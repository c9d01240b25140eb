#pragma once

class TDM4;

// Gives every section of the current estimate a parameter row for each kind its collection
// row asks for, through a parameter or a note. Rows are only ever added, so values typed
// earlier survive. Errors of the store pass to the caller; rows written before stay.
void EnsureSectionParameters(TDM4 &dm);
