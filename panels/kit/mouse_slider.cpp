/*
 * Passes each mouse event to QSlider first and then emits the matching signal. A key press or
 * wheel turn that changed the value is replayed as a press, a move and a release, in that order.
 * While those signals are out, takeBackKeyMove can restore the value the slider held before the
 * step.
 */
#include "panels/kit/mouse_slider.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

void MouseSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    emit mouseMoved();
}

void MouseSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event);
    emit mousePressed();
}

void MouseSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    emit mouseReleased();
}

void MouseSlider::movedBy(int before)
{
    // Emits nothing when the value did not change, or while the mouse holds the handle and its own
    // signals already cover the move. It also emits nothing while this method's signals are still
    // being emitted.
    if (value() == before || isSliderDown() || keyMoving_)
        return;
    keyFrom_ = before;
    keyMoving_ = true;
    emit mousePressed();
    emit mouseMoved();
    emit mouseReleased();
    keyMoving_ = false;
}

void MouseSlider::takeBackKeyMove()
{
    if (!keyMoving_)
        return;
    const QSignalBlocker quiet(this);
    setValue(keyFrom_);
}

void MouseSlider::keyPressEvent(QKeyEvent *event)
{
    const int before = value();
    QSlider::keyPressEvent(event);
    movedBy(before);
}

#if QT_CONFIG(wheelevent)
void MouseSlider::wheelEvent(QWheelEvent *event)
{
    const int before = value();
    QSlider::wheelEvent(event);
    movedBy(before);
}
#endif
