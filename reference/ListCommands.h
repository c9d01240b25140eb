#pragma once

// The "Списки" commands of the main window.

#include <functional>

class ReferenceWindows;

// Shows the collections and, for one chosen, its sections, both in select mode: a section
// chosen calls `sectionChosen`. Closing the sections brings back the collections; closing the
// collections, or "Cancel" written into both lists' mode words, ends the walk.
void WalkCollectionSections(ReferenceWindows &windows, const std::function<void()> &sectionChosen);

// Walks down a price collection: collections, sections, then subsections three levels deep.
void WalkPriceCollections(ReferenceWindows &windows);
// The templates, and the lines of each one chosen.
void BrowseTemplates(ReferenceWindows &windows);
// The kinds of parameters, for maintenance.
void MaintainParameterKinds(ReferenceWindows &windows);
