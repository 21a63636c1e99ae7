// The instrument controls' side for assistive tools (platform/controls/instrument_controls.h): the
// accessible interface of each control, made by a factory the first control installs, and the
// events that tell the tools what changed. The interfaces themselves are in the .cpp file; the
// controls only install the factory and tell their changes through the functions below.
//
// Every change is told with the event class Qt gives it (an event of the wrong class is refused by
// Qt, or dropped on its way to the tool), and only while a tool listens: a new value (a knob, a
// selector, a reading), a checked state (a switch, a picture, one part of a control: a lamp of a
// row, a position of a selector), and plain events (a focus, a name or a description that changed,
// a part made or dropped). An event about a part is the part's own: Qt hands the tools the part's
// interface.
#pragma once

#include <QAccessible>
#include <QVariant>

class QWidget;

// Installs the factory of the controls' interfaces, once, whichever control is made first (and the
// program at its start, for the tab controls' page stacks, which it reads as plain containers).
void InstallAccessibleInstruments();

// The control's value is now `value`.
void AnnounceValue(QWidget *control, const QVariant &value);

// The control's value changed: told with the value its interface reads (a reading's number shown).
void AnnounceValue(QWidget *control);

// The checked state of the control, or of its part `child`, changed.
void AnnounceChecked(QWidget *control, int child = -1);

// A plain event of `type` about the control, or about its part `child`.
void Announce(QWidget *control, QAccessible::Event type, int child = -1);
