#include "panels/kit/mouse_slider.h"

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
