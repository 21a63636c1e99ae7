// The program's own instrument controls: toggle switch, selector switch, knob, LED row, clickable
// picture, numeric LED display, odometer and a flat progress bar. Each paints itself with
// QPainter. Setters never emit the user signals (clicked, positionChanged, mouseClicked,
// valueChanged, lampClicked): only the user acts, as the panels' handlers expect.
//
// Whatever the mouse does on a control that acts, a key does through the same path, so the same
// handlers run and the same frames go to a module: each such control takes the focus on a click
// and on Tab, shows it with the kit's focus frame (platform/controls/focus_frame.h) and, for
// assistive tools, says what it is and its state (a switch on or off, a selector's position, a
// knob's value, the lamp the keys are on and whether it is lit).
//   toggle switch   Space flips it (when let go, as a button clicks)
//   selector        Space, Right or Up: the next position (as a click, wrapping to the first);
//                   Left or Down: the previous one
//   knob            Up or Right, Down or Left turn it a fiftieth of its range; Page Up and Page
//                   Down a tenth; Home and End to its ends
//   LED row         Left and Right (Home, End) move between the lamps, framing the one the keys
//                   are on; Space (when let go) or Enter toggles it as a click does
//   picture         Space (when let go) or Enter acts as a click on it
// (The progress bar, the displays and the odometer have no user signals and take no focus.)
#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>

// An on/off switch that a click flips; `clicked` follows the flip. It takes the focus on a click
// and on Tab and shows it with the style's focus frame; Space flips it as a click does, when the
// key is let go (as a button clicks). For assistive tools it is a checkable button whose press
// and toggle actions flip it the same way.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    bool value() const { return on_; }
    void setValue(bool on);
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    friend class ToggleSwitchAccessible;
    // The user's flip (a click, Space, an assistive tool's action): the value, then `clicked`.
    void userFlip();
    bool on_ = false;
    bool spaceDown_ = false;   // Space went down on the switch and is not yet let go
};

// A rotary switch with numbered positions (0 .. count-1), each with a caption. A click moves it to
// the next position (wrapping to 0); `positionChanged` then `mouseClicked` follow. The keys step
// it either way with the same two signals.
class SelectorSwitch : public QWidget {
    Q_OBJECT
public:
    explicit SelectorSwitch(QWidget *parent = nullptr);
    int position() const { return position_; }
    void setPosition(int position);            // outside 0 .. count-1: ignored
    int positionCount() const { return static_cast<int>(captions_.size()); }
    void setPositionCount(int count);          // at least 1; captions "0", "1", ... for new ones
    QString caption(int position) const;
    void setCaption(int position, const QString &caption);
    // Where the caption of `position` is drawn: beside the dial, away from its centre, as wide as
    // the caption at the control's font.
    QRectF captionRect(int position) const;
    // Room for the dial and every caption beside it.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }
signals:
    void positionChanged(int position);
    void mouseClicked(int position);
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    friend class SelectorSwitchAccessible;
    // The user's step, +1 to the next position (wrapping), -1 to the previous one.
    void userStep(int direction);
    double angleOf(int position) const;
    double dialRadius() const;
    QRectF captionRectAt(int position, double radius) const;
    QStringList captions_{QStringLiteral("0"), QStringLiteral("1")};
    int position_ = 0;
    bool spaceDown_ = false;
};

// A knob with a single-precision value between a minimum and a maximum. Dragging vertically
// turns it, and so do the keys; `valueChanged` follows a user's turn.
class Knob : public QWidget {
    Q_OBJECT
public:
    explicit Knob(QWidget *parent = nullptr);
    float value() const { return value_; }
    void setValue(float value);                // clamped to the range
    void setRange(float minimum, float maximum);
    float minimum() const { return min_; }
    float maximum() const { return max_; }
    // The user's turn to `value` (clamped); emits valueChanged when the value moved.
    void turnTo(float value);
    // What one arrow key turns it by: a fiftieth of its range.
    float step() const { return (max_ - min_) / 50.0f; }
signals:
    void valueChanged(float value);
protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
private:
    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 100.0f;
    int dragY_ = 0;
    float dragValue_ = 0.0f;
};

// A row of lamps: bit n of the value word lights lamp n. Bit 0 sits at the right end by default
// (at the left with setBitZeroLeft). A row whose lampClicked is connected writes: a click on a
// lamp toggles its bit, then emits lampClicked(index in the row's control array, lamp), and the
// row takes the focus, its keys moving between the lamps and toggling the one they are on. A row
// nothing listens to only shows: clicks and keys leave its lamps as the program set them.
class LedRow : public QWidget {
    Q_OBJECT
public:
    explicit LedRow(QWidget *parent = nullptr);
    int lampCount() const { return count_; }
    void setLampCount(int count);              // 1 .. 32; bits beyond it are cleared
    uint32_t value() const { return value_; }
    void setValue(uint32_t value);             // bits beyond the lamp count are dropped
    bool lit(int lamp) const { return lamp >= 0 && lamp < count_ && (value_ >> lamp) & 1U; }
    QColor litColour() const { return lit_; }
    void setLitColour(const QColor &colour);
    QColor unlitColour() const { return unlit_; }
    void setUnlitColour(const QColor &colour);
    bool bitZeroLeft() const { return zeroLeft_; }
    void setBitZeroLeft(bool left);
    // The row's index in its control array (the first argument of lampClicked).
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }
    // Lamp count, value, colours, bit order and size of `other` (a row added at run time copies
    // row 0).
    void copySettings(const LedRow &other);
    // The lamp under a point of the widget; -1 when none.
    int lampAt(const QPoint &point) const;
    QRect lampRect(int lamp) const;
    // The lamp the keys are on (the last one clicked or moved to).
    int currentLamp() const { return current_; }
    // True once something listens to lampClicked: the row's lamps write.
    bool writes() const { return writes_; }
signals:
    void lampClicked(int index, int lamp);
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;
private:
    friend class LedRowAccessible;
    // The user's toggle of a lamp: its bit, then lampClicked.
    void userToggle(int lamp);
    void setCurrentLamp(int lamp);
    int count_ = 8;
    uint32_t value_ = 0;
    QColor lit_{Qt::red};
    QColor unlit_{Qt::darkRed};
    bool zeroLeft_ = false;
    int index_ = 0;
    int current_ = 0;
    bool writes_ = false;
    bool spaceDown_ = false;
};

// A picture that acts on a click: `clicked` follows a click with the left button released over
// it, Space let go on it, or Enter. It takes the focus and shows it with the kit's focus frame
// over the picture; for assistive tools it is a button with a press action.
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    friend class ClickablePictureAccessible;
    bool spaceDown_ = false;
};

// A seven-segment style number display with a settable digit count, decimal or hexadecimal.
// A number wider than the digits shows dashes.
class NumericLedDisplay : public QWidget {
    Q_OBJECT
public:
    explicit NumericLedDisplay(QWidget *parent = nullptr);
    int digitCount() const { return digits_; }
    void setDigitCount(int count);             // 1 .. 16
    bool hexadecimal() const { return hex_; }
    void setHexadecimal(bool hex);
    double value() const { return value_; }
    void setValue(double value);
    // What the display shows ("  123", "00FF", "-----").
    QString text() const;
protected:
    void paintEvent(QPaintEvent *) override;
private:
    int digits_ = 4;
    bool hex_ = false;
    double value_ = 0.0;
};

// A rolling-digit counter showing a non-negative whole number in a fixed number of wheels
// (leading zeros shown); it wraps like a mechanical odometer.
class Odometer : public QWidget {
    Q_OBJECT
public:
    explicit Odometer(QWidget *parent = nullptr);
    int wheelCount() const { return wheels_; }
    void setWheelCount(int count);             // 1 .. 18
    double value() const { return value_; }
    void setValue(double value);
    QString text() const;
protected:
    void paintEvent(QPaintEvent *) override;
private:
    int wheels_ = 6;
    double value_ = 0.0;
    bool repaintAsked_ = false;   // an update is on its way
    // The wheels' faces, digit by digit: [0] white on black, [1] the last wheel, black on white.
    std::array<std::array<QPixmap, 10>, 2> wheelFaces_;
    QSize faceSize_;
    qreal faceRatio_ = 0;
};

// A progress bar drawn as a plain bar in a thin frame, without a style's shading, stripes or text.
// It moves at every step of a search: a step repaints only the strip of the bar that changed, and
// that paint waits for the window's next paint like any other change (nothing is painted at once).
// Values outside the range are ignored, as a progress bar does.
class FlatProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit FlatProgressBar(QWidget *parent = nullptr);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    void setRange(int minimum, int maximum);
    void setValue(int value);
    QSize sizeHint() const override;
protected:
    void paintEvent(QPaintEvent *) override;
private:
    QRect inner() const { return rect().adjusted(2, 2, -2, -2); }
    int filledWidth() const;
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
};
