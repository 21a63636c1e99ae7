// The up-down control: two arrow buttons, up above down, that share the whole control between
// them (no text field of its own; the box it steps stands beside it). A press on a half steps
// once and, while held over that half, repeats after a first delay at a faster rate; the Up and
// Down keys step when it has the focus, which it takes on a click and on Tab. Drawn with the
// widget's style: a button bevel per half with the style's arrow, sunken while pressed, and the
// style's focus frame round both halves while it has the focus.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

// Up and down arrows without a value of their own: each step of the user emits up() or down().
//
// For assistive tools the arrows are a spin button named after the box they step ("Step
// Timeout"), whose value is the number that box shows (NumberArrows without a box: their own
// value), each change told as a value change; its increase and decrease actions step as the Up
// and Down keys do.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The box the arrows step (NameAfterLabel sets it with their name).
    void setSteppedBox(QLineEdit *box);
    QLineEdit *steppedBox() const { return box_; }
    // The number the arrows step as they read it: the box's number (none while it holds no number),
    // or a value of their own.
    virtual std::optional<double> steppedValue() const;
    // The user's step, +1 up, -1 down (a press on a half, an arrow key, an assistive tool's
    // action): nothing while disabled or while a step's handler runs.
    void userStep(int direction);
    // How much one step moves the box's number (0.1 for a voltage shown as "4.8"), as the window
    // that handles up() and down() steps it; 0 while not given. Assistive tools read the number to
    // the digits of this step, or of the box's own digits where it shows more.
    void setStepSize(double step) { stepSize_ = step > 0 ? step : 0.0; }
    double stepSize() const { return stepSize_; }

signals:
    void up();
    void down();

protected:
    // One step of the user, +1 up, -1 down.
    virtual void step(int direction);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The half at a point: +1 the upper (up), -1 the lower (down).
    int halfAt(const QPoint &pos) const;
    QRect halfRect(int direction) const;
    void repeatStep();
    void release();

    QTimer repeat_{this};
    int pressed_ = 0;        // the half held down, 0 when none
    bool overPressed_ = false;
    int hovered_ = 0;
    bool stepping_ = false;  // a step's handler is running (it may open a window of its own)
    QPointer<QLineEdit> box_;
    QMetaObject::Connection boxChanged_;
    double stepSize_ = 0.0;
};

// Up and down arrows that step a number (the address spinner beside an address box), with the
// number calls of a spin box: each step moves the value by the single step and stops at the
// limits; valueChanged(int) whenever the value changes, from setValue and setRange too (wrap
// values the panel sets in a QSignalBlocker). The number shows in the box the arrows step.
class NumberArrows : public UpDownArrows {
    Q_OBJECT
public:
    explicit NumberArrows(QWidget *parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int singleStep() const { return singleStep_; }
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, std::max(minimum, maximum_)); }
    void setMaximum(int maximum) { setRange(std::min(minimum_, maximum), maximum); }
    void setSingleStep(int step) { singleStep_ = step; }
    std::optional<double> steppedValue() const override;

signals:
    void valueChanged(int value);

protected:
    void step(int direction) override;

private:
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 99;
    int singleStep_ = 1;
};
