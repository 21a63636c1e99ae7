// The instrument controls' side for assistive tools (platform/controls/instrument_controls.h): the
// accessible interface of each control, made by the kit's factory (faces/factory.h), and the
// events that tell the tools what changed. The interfaces themselves are in the .cpp file; the
// controls tell their changes through the functions below.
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

class ClickablePicture;
class FlatProgressBar;
class Knob;
class LedRow;
class SelectorSwitch;
class ToggleSwitch;

// The interface of each control (none without accessibility). A reading is a NumericLedDisplay or
// an Odometer: any control that is a ShownReading.
QAccessibleInterface *ToggleSwitchFace(ToggleSwitch *control);
QAccessibleInterface *SelectorSwitchFace(SelectorSwitch *control);
QAccessibleInterface *KnobFace(Knob *control);
QAccessibleInterface *LedRowFace(LedRow *control);
QAccessibleInterface *ClickablePictureFace(ClickablePicture *control);
QAccessibleInterface *FlatProgressBarFace(FlatProgressBar *control);
QAccessibleInterface *ReadingFace(QWidget *control);

// The control's value is now `value`.
void SendValueChange(QWidget *control, const QVariant &value);

// The control's value changed: told with the value its interface reads (a reading's number shown).
void SendValueChange(QWidget *control);

// The checked state of the control, or of its part `child`, changed.
void SendCheckedChange(QWidget *control, int child = -1);

// A plain event of `type` about the control, or about its part `child`.
void SendAccessibleEvent(QWidget *control, QAccessible::Event type, int child = -1);
