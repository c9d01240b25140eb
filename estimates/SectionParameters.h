#pragma once

class ParameterKinds;
class TDM4;

// Gives every section of the current estimate a parameter row for each kind its collection
// row asks for, through a parameter or a note. Rows are only ever added, so values typed
// earlier survive. Errors of the store pass to the caller; rows written before stay.
void EnsureSectionParameters(TDM4 &dm);

// The same for the section a walk shows with its collection row (SectionWalk::showCollectionRow).
void completeShownSectionParameters(TDM4 &dm, const ParameterKinds &kinds);
