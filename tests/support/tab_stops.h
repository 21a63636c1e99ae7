// The controls a keyboard user meets in a window: each control Tab stops at, on every page of the
// window's tab controls (QTabWidget and TabRows), each page made current in turn as Ctrl+Tab shows
// it, without the window's own page handlers.
//
//   VisitTabStops(window, [&](QWidget *stop) { ... });   // each stop once, while it is shown
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Whether a control that is shown but disabled counts: Tab passes it by, a screen reader reads it
// out, dimmed.
enum class DisabledStops { Skipped, Included };

// The controls Tab stops at in `window`, in the order it visits them (Qt's rules: the control
// takes Tab focus and hands it to no proxy, is shown, enabled and part of the window itself).
// `window` may be a part of a window (the search window inside the main window): its controls.
QList<QWidget *> TabStops(QWidget &window, DisabledStops disabled = DisabledStops::Skipped);

// Calls `visit` once for every Tab stop of the window: first those of the pages shown, then those
// of every other enabled page of each tab control, that page current meanwhile. The tab controls
// show the pages they had afterwards. Returns how many stops were visited.
int VisitTabStops(QWidget &window, const std::function<void(QWidget *)> &visit,
                  DisabledStops disabled = DisabledStops::Skipped);

// A control as a test names it: its object name, else its class and the nearest named parent.
QString ControlName(const QWidget *w);

// The captions of the tab pages `w` lies on, outermost first and joined by " / "; empty when it
// lies on none.
QString PageOf(const QWidget *w);
