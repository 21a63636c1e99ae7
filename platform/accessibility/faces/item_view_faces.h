// The program's lists (QTreeWidget, QListWidget) for assistive tools. Qt's own side of an item
// view makes a new interface for a cell at every call that asks for one and keeps it until the
// program ends, so a tool that reads a list over and over (GetChildren, a reader's Down) makes
// the program grow without end and pays for a new object at every read. Here a list keeps one
// interface per cell while its row is there and lets it go when the row goes (the list emptied,
// rows taken out); the children, their order and the table are as Qt's own: a tree's column
// headings first (shown or not), then the cells row by row as the list shows them, so the
// focus and selection events the views send still point at the right cell.
//
// A cell reads as the list shows it, without the blanks that line its text up (the data
// logger's rows, the monitor's columns), and in a list with headings, after its column's heading
// ("Alarm Disable", "Checksum Disable"). The row under the keyboard tells a change of its text as
// a name change, which Qt's views do not send.
//
// Qt marks the items of its lists transient, so that a tool keeps nothing it read of them and
// asks again for everything (a reader's Down on a row: some 1,700 calls). A list whose cells
// change only when the program rewrites a row ("Found modules") lets tools keep what they read:
// its cells are not transient, and the change of any cell a tool has read is told to the tools at
// once (its new name), so that what they keep stays right. The lists a loop rewrites as it polls
// (the monitor's rows, the data logger's) stay transient: a tool reads them afresh every time.
//
// The interfaces are made by the kit's factory (faces/factory.h).
#pragma once

#include <QString>

class QAbstractItemView;
class QAccessibleInterface;
class QObject;

// Lets assistive tools keep what they read of `view`'s cells (see above); before its interface is
// first made.
void LetToolsKeepCells(QAbstractItemView *view);

// The interface of one of the lists taken here (a QTreeWidget or a QListWidget; the factory knows
// which); nothing for a view without a model.
QAccessibleInterface *ItemViewFace(QAbstractItemView *view);

// How many cell interfaces the lists keep now, all lists together.
int KeptItemInterfaces();
