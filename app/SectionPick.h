#pragma once

class ReferenceWindows;

// "Додати розділ" without what follows it: the user picks a collection, one of its sections
// and, while the row picked has subsections, one of them, down to the fourth level; a section
// for the row picked last is added to the current estimate. Cancelling a list goes back to
// the list before it; cancelling the collections adds nothing.
void pickSection(ReferenceWindows &windows);
