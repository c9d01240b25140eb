#pragma once

// A new estimate made from an existing one: offices price the same kind of work again and
// again.

class TDM4;

// Copies the estimate `idCost` in one transaction: the card's fields, sums and comments,
// every section with its parameters and value lines. The copy gets the number a new
// estimate gets and today's date. Returns the copy's ID_Cost. Throws platform::Error when
// there is no such estimate; errors of the store leave nothing behind.
int copyEstimate(TDM4 &dm, int idCost);
