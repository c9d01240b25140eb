#pragma once

// The "Списки" commands of the main window.

#include <functional>

class ReferenceWindows;

// Shows the collections and, for one chosen, its sections, both in select mode: a section
// chosen calls `sectionChosen`. Closing the sections brings back the collections; closing the
// collections, or "Cancel" written into both lists' mode words, ends the walk.
void walkCollectionSections(ReferenceWindows &windows, const std::function<void()> &sectionChosen);

// Walks down a price collection: collections, sections, then subsections three levels deep.
void walkPriceCollections(ReferenceWindows &windows);
// The templates, and the lines of each one chosen.
void browseTemplates(ReferenceWindows &windows);
// The kinds of parameters, for maintenance.
void maintainParameterKinds(ReferenceWindows &windows);
