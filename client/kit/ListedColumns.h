#pragma once
// The select list of a list or a chooser: the table's columns without the
// pictures and password values no list shows. A row of a list is read by
// the grid, the export and the window's operations; a 4 MB photo in each
// row would pass the frame limit with a handful of employees, and a password
// hash has no business on any workstation.
#include <QString>

class ClientDataSet;

// "ID, C_A, C_B ..." for table. The columns are learnt once per run through
// ds (a query that returns no row; ds is about to be loaded anyway).
QString listedColumns(ClientDataSet* ds, const QString& table);

// Whether a column of that name and kind is kept out of every list.
bool neverListed(const QString& column, bool bytes);
