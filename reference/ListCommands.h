#pragma once

// The "Списки" commands of the main window.

class ReferenceWindows;

// Walks down a price collection: collections, sections, then subsections three levels deep.
void WalkPriceCollections(ReferenceWindows &windows);
// The templates, and the lines of each one chosen.
void BrowseTemplates(ReferenceWindows &windows);
// The kinds of parameters, for maintenance.
void MaintainParameterKinds(ReferenceWindows &windows);
