#pragma once

// How sections come into the current estimate and leave it: from an estimate template, one
// picked collection row at a time, and by deleting the selected one.

#include <QString>

class TDM4;

namespace platform {
class Dataset;
}

// The collection row a section pick settled on.
struct CollectionRowPick
{
    int idServiceList = 0;
    QString name;
    int idServiceType = 0;

    // The current row of a view over `ServiceList` (TbServiceLst or TbServiceLnk).
    static CollectionRowPick fromCurrentRow(platform::Dataset &rows);
};

// Sets the current estimate's kind of works to the name of TbListService's current
// template, adds a section for each of its lines with the line's own number (so numbers may
// repeat), and completes the parameter rows. Existing sections stay.
void ComposeFromTemplate(TDM4 &dm);

// Appends a section for the picked row of TbService's current collection, numbered after
// the estimate's last section, with an empty note.
void AddPickedSection(TDM4 &dm, const CollectionRowPick &pick);

// Deletes the selected section of the current estimate with its parameter rows and value
// lines; without sections, nothing happens. Nothing is asked and nothing recalculated.
void deleteSelectedSection(TDM4 &dm);
