// Where a window's controls draw their texts, and what is drawn over them: the text of a label,
// option or check box lies under no control stacked above it. Used by the text-fit test (every
// window, at opening and after each page button) and the analog-input layout test (each page).
//
//   for (const QString &f : TextsUnderControls(window)) ...      // "lbScale_2 \"10\" lies under ..."
//   for (QAbstractButton *page : PageButtons(window)) { page->click(); ... }
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QFontMetrics;
class QLabel;
class QWidget;

// The text a caption shows: "&x" marks a mnemonic (drawn as an underline), "&&" is one "&".
QString ShownText(const QString &caption);

// The widest line of `text` in `fm`.
int WidestLine(const QFontMetrics &fm, const QString &text);

// A widget the user can bring on view: shown, or on a page of a tab or stack that a click shows,
// and not parked wholly outside its frame or window.
bool OnView(const QWidget *w, const QWidget *window);

// Lays out the pages of tabs and stacks not on view as they will be when chosen, and every layout
// on view, so that what a click would show has its places.
void LayOutPagesNotShown(QWidget &window);

// The room a label gives its text (inside its frame and margin), and what its text takes there:
// the lines of plain text, or its rich text laid out (word-wrapped labels at the room's width).
// `shown` gets the text as drawn (a mnemonic marker taken out).
QRect LabelTextRoom(const QLabel &label);
QSize LabelTextSize(const QLabel &label, QString *shown = nullptr);
// What a label keeps between its room's edge and its text: its indent, or for a framed label
// without one half an "x".
int LabelIndent(const QLabel &label);

// Where a label, option or check box draws its text, in its own coordinates, from its style,
// alignment, indent and font; an empty rectangle for any other widget or an empty text.
QRect DrawnTextRect(const QWidget &w);

// Whether a widget drawn over a text hides or garbles it: anything but a frame without a
// background of its own, and an empty label.
bool HidesText(const QWidget &over);

// A sibling stacked above `child` (later in its parent's children), on view in `window`, that
// hides text and overlaps `rect` (in the parent's coordinates); null when none does.
QWidget *SiblingOver(const QWidget &child, const QRect &rect, const QWidget &window);

// Each label, option and check box on view whose drawn text lies under a control stacked above
// it, or above a frame it is in: one line each.
QStringList TextsUnderControls(QWidget &window);

// The buttons that bring a page into a window's view, shown, in view and enabled: the analog-input
// panel's "Alarm Setting", "CJC Setting", "Excitation", "Set Input Range", "Set High Alarm" and
// "Set Low Alarm", and the slot counter panel's channel buttons.
QList<QAbstractButton *> PageButtons(QWidget &window);
