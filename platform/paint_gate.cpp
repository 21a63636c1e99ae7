#include "platform/paint_gate.h"

#include "platform/accessibility/waits.h"
#include "platform/frame_paint_cache.h"
#include "platform/seams.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <vector>

namespace {
std::vector<PaintGate *> &liveGates()
{
    static std::vector<PaintGate *> gates;
    return gates;
}

bool g_paintingNow = false;   // PaintNow is painting: no gate holds it
} // namespace

PaintGate::PaintGate(QWidget &widget) : widget_(&widget) { liveGates().push_back(this); }

PaintGate::~PaintGate()
{
    auto &gates = liveGates();
    gates.erase(std::remove(gates.begin(), gates.end(), this), gates.end());
    if (window_)
        window_->removeEventFilter(this);
    release();
}

void PaintGate::release()
{
    if (!held_)
        return;
    held_ = false;
    // The window's changed regions are still gathered; one update request paints them. The
    // request held back earlier never reached the window, so none is on its way.
    if (window_)
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void PaintGate::paintHeldNow()
{
    armed_ = false;
    if (!window_ || !window_->isVisible()) {
        release();   // painted when it shows again
        return;
    }
    held_ = false;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
}

void PaintGate::follow()
{
    QWidget *top = widget_ ? widget_->window() : nullptr;
    if (top == window_)
        return;
    release();
    if (window_)
        window_->removeEventFilter(this);
    window_ = top;
    if (window_) {
        window_->installEventFilter(this);
        // A text that changes at every pass repaints itself, not the frames and window beneath.
        CacheGroupBoxPaints(*window_);
        PaintTextLabelsOpaque(*window_);
    }
}

void PaintGate::eventPass()
{
    follow();
    if (held_ && (!paintedOnce_ || TickCountMs() - lastPaintMs_ >= kPaintIntervalMs))
        release();
    armed_ = true;
    DoEvents();
    // Keys a screen reader is asked about are held by Qt's bridge until it answers: handled in this
    // pass, once the answer is there.
    if (WaitForHeldKeyAnswers())
        DoEvents();
    armed_ = false;
}

bool PaintGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::UpdateRequest && armed_) {
        const int64_t now = TickCountMs();
        if (paintedOnce_ && now - lastPaintMs_ < kPaintIntervalMs && !g_paintingNow) {
            held_ = true;
            return true;
        }
        held_ = false;
        paintedOnce_ = true;
        lastPaintMs_ = now;
        ++paints_;
        if (beforePaint_)
            beforePaint_();
    }
    return QObject::eventFilter(watched, event);
}

void ReleaseHeldPaints()
{
    // A copy, each gate looked for again: a paint is no place to end a window, but a gate gone
    // meanwhile is passed over rather than touched.
    const std::vector<PaintGate *> gates = liveGates();
    for (PaintGate *gate : gates)
        if (std::find(liveGates().begin(), liveGates().end(), gate) != liveGates().end())
            gate->paintHeldNow();
}

void PaintNow(QWidget &widget)
{
    const bool before = g_paintingNow;
    g_paintingNow = true;
    widget.repaint();
    g_paintingNow = before;
}

void PrepareWindowSystem()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}
