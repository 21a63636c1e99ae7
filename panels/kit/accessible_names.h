// Names for assistive tools. A screen reader says a control's name before what the control is and
// what it holds; the name is never shown, so it changes no layout. Each control is named after
// what a sighted user reads beside it: the label next to it, or its frame's title with the
// channel ("Channel 0 output", "DO word G1").
#pragma once

#include <QString>
#include <vector>

class LedRow;
class QLabel;
class QWidget;

// The label `caption`, beside `control`, names it. The label becomes the control's buddy, so that
// the name follows the label's text, where assistive tools find the name that way: the label lies
// on the control's parent (or both are still to be placed by one layout), its text has no "&"
// (a label with a buddy underlines the letter after it, and takes Alt with it) and the control is
// not a list or tree (those read their own name only). Otherwise the label's present text, as it
// is read, becomes the control's name.
void NameAfterLabel(QLabel *caption, QWidget *control);

// The label `caption`, beside a box, names the box as above and the up-down arrows that step it
// after the same words: "Address:" names the box and "Step Address"; the arrows read the box's
// number as their value.
void NameAfterLabel(QLabel *caption, QWidget *box, QWidget *arrows);

// A caption as it is read: the mnemonic marks dropped ("&&" reads as "&"), blanks run together
// and trimmed.
QString SpokenCaption(const QString &caption);

// A caption's words as they are read, the colons closing it left out: "Address:" reads "Address".
QString CaptionWords(const QString &caption);

// Names each row of lamps `what` and the channels its lamps stand for, counted on from row to row:
// "DO lamps, CH 0 to 7", "DO lamps, CH 8 to 15"; and each lamp by its channel ("CH 8"), as
// assistive tools read it. Call again when the rows' lamp counts change.
void NameLampRows(const std::vector<LedRow *> &rows, const QString &what);

// Names the lamps of `row` by the channels they stand for, from `firstChannel` on: "CH 7", "CH 8".
void NameLampsByChannel(LedRow &row, int firstChannel);
