// A slider that reports every mouse movement, press and release over it, after it has handled
// them: a release counts wherever over the slider it happens, on the handle or on the groove.
// A key or the wheel that moves it reports what the mouse reports when it takes the handle there
// and lets go (a press, a movement, a release, in that order), so a panel that writes on the
// mouse's movement or release writes the value the keys give it as well.
#pragma once

#include <QSlider>

class MouseSlider : public QSlider {
    Q_OBJECT
public:
    using QSlider::QSlider;
    // Called from a handler of those signals when the key's or the wheel's value was not written:
    // the slider goes back to where it stood, showing no value the module did not get (nothing
    // is emitted). Does nothing for the mouse's own signals.
    void takeBackKeyMove();
signals:
    void mouseMoved();
    void mousePressed();
    void mouseReleased();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override;
#endif

private:
    // After a key or the wheel had its way: a press, a movement and a release when it moved.
    void movedBy(int before);
    int keyFrom_ = 0;
    bool keyMoving_ = false;   // a key's or the wheel's signals are being emitted
};
