// Painting at screen rate for the windows whose loops run a pass, then an event pass.
//
// A pass may change texts, lamps and lists every few milliseconds; painting each change at once
// costs an event pass its paint every time. A PaintGate holds the window's paints between two
// screen frames: while its loop's event pass runs, a paint request that comes sooner than
// kPaintIntervalMs after the last paint is held (the window's changed regions keep gathering),
// and the next event pass due for a paint lets them all through at once. Input events (clicks,
// keys) run at every event pass as before, and every control's value is current at all times:
// only the drawing waits.
//
// Held paints are let through before any box or modal window opens (ReleaseHeldPaints paints
// them there and then, and holds nothing more in the event pass the box runs in) and when the gate
// goes away, so no window stays stale behind a dialog or after its loop ends. A control the user
// moves can paint itself at once (PaintNow), before the handler it triggers runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class PaintGate : public QObject {
    Q_OBJECT
public:
    // About 30 paints a second.
    static constexpr int kPaintIntervalMs = 33;

    // Gates the paints of `widget`'s top-level window (found at each event pass, so a widget that
    // is placed in its window later is gated too).
    explicit PaintGate(QWidget &widget);
    ~PaintGate() override;

    // The loop's event pass (DoEvents) with the window's paints held to one per kPaintIntervalMs
    // on the clock seam. Keys that Qt's accessibility bridge holds for a screen reader's answer are
    // handled in the same pass (WaitForHeldKeyAnswers, platform/accessibility/waits.h).
    void eventPass();
    // Lets a held paint through at the next event pass.
    void release();
    // Paints what the window holds or has still to paint, now, and holds nothing more in the
    // event pass that is running (a box opened from it runs its own loop inside that pass).
    void paintHeldNow();
    // Runs right before each paint the gate lets through during its event pass (a run label
    // that must show another colour at every paint).
    void setBeforePaint(std::function<void()> hook) { beforePaint_ = std::move(hook); }

    // For tests and benchmarks: paints let through, paints held.
    int paintsLetThrough() const { return paints_; }
    bool holding() const { return held_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> widget_;
    QPointer<QWidget> window_;
    std::function<void()> beforePaint_;
    int64_t lastPaintMs_ = 0;
    bool paintedOnce_ = false;
    bool armed_ = false;
    bool held_ = false;
    int paints_ = 0;
};

// Paints every gated window's held paints now: called before a box or a modal window opens.
void ReleaseHeldPaints();

// Paints `widget` now, with whatever else its window has to paint, even while a gate holds the
// window's paints (a paint the gate counts as one of its own): a control the user moved shows its
// new state before the handler it triggers asks the module or opens a box.
void PaintNow(QWidget &widget);

// Called before the application object is made. On X11 the windows' images go to the server over
// the connection instead of through shared memory: with shared memory, a window that paints the
// same small region at screen rate (a blinking run label, a reading) waits for a round trip to the
// server before each paint. A setting of QT_XCB_NO_MITSHM made by the user stands.
void PrepareWindowSystem();
