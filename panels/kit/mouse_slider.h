// A slider that reports every mouse movement, press and release over it, after it has handled
// them: a release counts wherever over the slider it happens, on the handle or on the groove.
#pragma once

#include <QSlider>

class MouseSlider : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;
signals:
    void mouseMoved();
    void mousePressed();
    void mouseReleased();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
