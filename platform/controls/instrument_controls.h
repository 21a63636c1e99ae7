// The program's own instrument controls: toggle switch, selector switch, knob, LED row, clickable
// picture, numeric LED display, odometer and a flat progress bar. Each paints itself with
// QPainter. Setters never emit the user signals (clicked, positionChanged, mouseClicked,
// valueChanged, lampClicked): only the user acts, as the panels' handlers expect.
//
// Whatever the mouse does on a control that acts, a key does through the same path, so the same
// handlers run and the same frames go to a module: each such control takes the focus on a click
// and on Tab, shows it with the kit's focus frame (platform/controls/focus_frame.h) and, for
// assistive tools, says what it is and its state (a switch on or off, a two-way switch by the
// side it stands on in its captions' words, a selector's position by its caption with the
// selector's name, a knob's value and range, each lamp of a row that writes by its name, on or off, a picture
// that shows an output checked while the output is on). The readings (the displays, the odometer
// and the progress bar) say what they show, by the name their window gives them. Every change, the
// user's or the program's, is told to assistive tools with the event class Qt gives it: a value
// change for a knob, a selector and a reading (each has a value interface, as QDial and
// QProgressBar do), a state change (checked) for a switch, a lamp, each of a selector's positions
// and a picture that shows a state, and a focus change when the keys move from lamp to lamp or
// the selector from position to position. A reading set again to what it shows tells nothing.
// The interfaces are in platform/accessibility/faces/instrument_faces.h.
//   toggle switch   Space flips it (when let go, as a button clicks)
//   selector        Space, Right or Up: the next position (as a click, wrapping to the first);
//                   Left or Down: the previous one; a held arrow steps once, as a button clicks
//                   once
//   knob            Up or Right, Down or Left turn it a fiftieth of its range (on and on while
//                   held, as a dial turns); Page Up and Page Down a tenth; Home and End to its ends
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
// key is let go (as a button clicks). For assistive tools it is a check box, checked while on, as
// Qt reads a checkable button; its press and toggle actions flip it the same way.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    bool value() const { return on_; }
    void setValue(bool on);
    // Flips it as the user's click does (a click, Space, an assistive tool's action): the value,
    // then `clicked`, as QAbstractButton::click(). The program sets it with setValue.
    void click();
    // A two-way switch: the words of the captions beside it for the side it stands on while on
    // (`whenOn`) and while off. Assistive tools then read it by its name and the side it stands on
    // ("CheckSum: Disable"), told again at each change, and checked while it stands on the side
    // that turns on what it names: on, unless `onTurnsOff` (the terminal's checksum switch stands
    // on at "Disable"). A switch without sides acts at each flip and reads checked while on.
    void setSides(const QString &whenOn, const QString &whenOff, bool onTurnsOff = false);
    // The words of the side it stands on; empty without sides.
    QString side() const { return on_ ? whenOn_ : whenOff_; }
    // Whether it reads checked: on, or off where on turns off.
    bool readsChecked() const { return on_ != onTurnsOff_; }
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    bool on_ = false;
    bool spaceDown_ = false;   // Space went down on the switch and is not yet let go
    QString whenOn_;
    QString whenOff_;
    bool onTurnsOff_ = false;
};

// A rotary switch with numbered positions (0 .. count-1), each with a caption. A click moves it to
// the next position (wrapping to 0); `positionChanged` then `mouseClicked` follow. The keys step
// it either way with the same two signals. The new position is painted before the signals go out,
// so whatever their handlers show (a box) shows over the switch as it now stands.
//
// Assistive tools read it as a dial whose value is its position, with one radio button per
// position (children in position order), named by the position's caption and checked at the
// position it stands at. While the selector has the focus, the accessible focus is on the position
// it stands at, moving with it: a reader that follows the focus says the caption, which a value
// alone does not carry to every tool. A position's press action chooses it as the user would.
// Positions added or dropped are told as children made or gone.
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
    // The user's step (a click, a key, an assistive tool's action), as
    // QAbstractSlider::triggerAction(): +1 to the next position (wrapping), -1 to the previous one;
    // painted at once, then positionChanged and mouseClicked. The program sets it with setPosition.
    void triggerStep(int direction);
    // The user's choice of `position` (an assistive tool's press on it or its value), as
    // triggerStep; outside 0 .. count-1 or where it stands already: ignored.
    void triggerPosition(int position);
signals:
    void positionChanged(int position);
    void mouseClicked(int position);
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    // Tells assistive tools that the switch moved from `before` to where it stands.
    void announceMove(int before);
    // Tells assistive tools, while the switch has the focus, that the position it stands at has it.
    void announceFocusedPosition();
    // The user's move to `position`: painted at once, then positionChanged (when it moved) and
    // mouseClicked.
    void userMove(int position);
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
// (at the left with setBitZeroLeft). A row that writes (setWritable, where a panel's handler writes
// the lamps to a module): a click on a lamp toggles its bit, then emits lampClicked(index in the
// row's control array, lamp), and the row takes the focus, its keys moving between the lamps and
// toggling the one they are on. Any other row only shows: clicks and keys leave its lamps as the
// program set them, whatever listens to it.
//
// Each lamp has a name, the channel it stands for as the user reads it ("CH 7"; "Lamp n" until the
// panel names it): assistive tools read a row that writes as one check box per lamp by that name,
// checked while lit, with the accessible focus on the lamp the keys are on; a row that only shows
// is an indicator that reads its lamps on or off.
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
    // row 0); not whether it writes, nor its lamps' names.
    void copySettings(const LedRow &other);
    // The lamp under a point of the widget; -1 when none.
    int lampAt(const QPoint &point) const;
    QRect lampRect(int lamp) const;
    // The lamp the keys are on (the last one clicked or moved to).
    int currentLamp() const { return current_; }
    // Whether the row's lamps write: it takes the focus and acts on clicks and keys.
    bool writes() const { return writes_; }
    void setWritable(bool writes);
    // The lamps' names, lamp 0 first; a lamp without one reads "Lamp n".
    void setLampNames(const QStringList &names);
    QString lampName(int lamp) const;
    // What a lamp reads as: its name, on or off ("CH 7 on").
    QString lampText(int lamp) const;
    // The user's click on `lamp` (a click, Space or Enter on it, an assistive tool's action) in a
    // row that writes, as QAbstractButton::click(): the keys move to it, its bit toggles, then
    // lampClicked. A row that only shows ignores it.
    void clickLamp(int lamp);
signals:
    void lampClicked(int index, int lamp);
protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    void setCurrentLamp(int lamp);
    // Tells assistive tools that the accessible focus is on the lamp the keys are on.
    void announceFocusedLamp();
    int count_ = 8;
    uint32_t value_ = 0;
    QColor lit_{Qt::red};
    QColor unlit_{Qt::darkRed};
    bool zeroLeft_ = false;
    int index_ = 0;
    int current_ = 0;
    bool writes_ = false;
    bool spaceDown_ = false;
    QStringList names_;
};

// A picture that acts on a click: `clicked` follows a click with the left button released over
// it, Space let go on it, or Enter. It takes the focus and shows it with the kit's focus frame
// over the picture; for assistive tools it is a button with a press action.
//
// A picture that shows a state (an output on or off) is made checkable, and the panel keeps it
// checked while what it shows is on: assistive tools then read it as a check box, checked or not,
// as Qt reads a checkable button, and hear each change. A click checks nothing by itself: the
// panel sets the state it reads.
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(QWidget *parent = nullptr);
    bool isCheckable() const { return checkable_; }
    void setCheckable(bool checkable);         // not checkable: unchecked as well
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);             // ignored while not checkable
    // Acts as the user's click (a click, Space or Enter, an assistive tool's action): `clicked`.
    void click();
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
private:
    bool spaceDown_ = false;
    bool checkable_ = false;
    bool checked_ = false;
};

// What a reading shows, as assistive tools read it (its text, the number shown, the digits it
// has): the number displays and the odometer provide it, and their accessible side reads them
// through it alone.
class ShownReading {
public:
    virtual ~ShownReading() = default;
    // What it shows, as drawn ("  123", "00FF", "-----", "0000000841").
    virtual QString shownText() const = 0;
    // The number shown; one it cannot show (dashes) reads the number it was given.
    virtual double shownNumber() const = 0;
    // How many digits it shows, and in which base.
    virtual int shownDigits() const = 0;
    virtual int shownBase() const { return 10; }
    // Whether it shows a sign (a minus takes a digit's place).
    virtual bool shownSigned() const { return false; }
    // Where character `offset` of shownText() is drawn, in the widget's coordinates.
    virtual QRect shownCharacterRect(int offset) const = 0;
};

// A seven-segment style number display with a settable digit count, decimal or hexadecimal.
// A number wider than the digits shows dashes. For assistive tools it reads what it shows, by the
// name its window gives it (the label beside it), each character placed where it is drawn, and
// tells each change of what it shows.
class NumericLedDisplay : public QWidget, public ShownReading {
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
    QString shownText() const override { return text(); }
    double shownNumber() const override;
    int shownDigits() const override { return digits_; }
    int shownBase() const override { return hex_ ? 16 : 10; }
    bool shownSigned() const override { return !hex_; }
    QRect shownCharacterRect(int offset) const override;
protected:
    void paintEvent(QPaintEvent *) override;
private:
    QFont digitFont() const;
    QRect textArea() const { return rect().adjusted(2, 0, -2, 0); }
    // Repaints and tells assistive tools when what it shows is no longer `before`.
    void shown(const QString &before);
    int digits_ = 4;
    bool hex_ = false;
    double value_ = 0.0;
};

// A rolling-digit counter showing a non-negative whole number in a fixed number of wheels
// (leading zeros shown); it wraps like a mechanical odometer. For assistive tools it reads as a
// number display does.
class Odometer : public QWidget, public ShownReading {
    Q_OBJECT
public:
    explicit Odometer(QWidget *parent = nullptr);
    int wheelCount() const { return wheels_; }
    void setWheelCount(int count);             // 1 .. 18
    double value() const { return value_; }
    void setValue(double value);
    QString text() const;
    QString shownText() const override { return text(); }
    double shownNumber() const override { return text().toDouble(); }
    int shownDigits() const override { return wheels_; }
    QRect shownCharacterRect(int offset) const override;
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
// Values outside the range are ignored, as a progress bar does. For assistive tools it is a
// progress bar with its value and range, each step told as Qt's own progress bar tells it.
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
