#include "platform/controls/instrument_controls.h"

#include "platform/accessibility/faces/instrument_faces.h"
#include "platform/controls/focus_frame.h"
#include "platform/paint_gate.h"
#include "platform/set_if_changed.h"
#include "platform/vb_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979;

// Space pressed (not a repeat) on a control: true when it went down; let go, true when it went
// down on the control and is let go now (once, however long it was held).
bool SpaceDown(QKeyEvent *event, bool &down)
{
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier)
        return false;
    if (!event->isAutoRepeat())
        down = true;
    return true;
}
bool SpaceUp(QKeyEvent *event, bool &down)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !down)
        return false;
    down = false;
    return true;
}
} // namespace

// ---- Toggle switch ---------------------------------------------------------------------
ToggleSwitch::ToggleSwitch(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(20, 30);
    setFocusPolicy(Qt::StrongFocus);   // a click or Tab, as a button takes it
}

void ToggleSwitch::setValue(bool on)
{
    if (on_ != on) {
        on_ = on;
        update();
        if (!whenOn_.isEmpty() || !whenOff_.isEmpty())
            SendAccessibleEvent(this, QAccessible::NameChanged);   // read by the side it now stands on
        SendCheckedChange(this);
    }
}

void ToggleSwitch::setSides(const QString &whenOn, const QString &whenOff, bool onTurnsOff)
{
    whenOn_ = whenOn.trimmed();
    whenOff_ = whenOff.trimmed();
    onTurnsOff_ = onTurnsOff;
    SendAccessibleEvent(this, QAccessible::NameChanged);
}

void ToggleSwitch::click()
{
    setValue(!on_);
    emit clicked();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setBrush(palette().button());
    p.drawRoundedRect(body, 4, 4);
    const QRectF lever(body.left() + 3, on_ ? body.top() + 3 : body.center().y(), body.width() - 6,
                       body.height() / 2 - 3);
    p.setBrush(on_ ? QColor(Qt::green).darker(120) : QColor(Qt::gray));
    p.drawRoundedRect(lever, 3, 3);
    // The keyboard's place: the style's focus frame in the margin round the body (some styles
    // draw it only once the keyboard has moved the focus).
    if (hasFocus())
        DrawFocusFrame(p, *this);
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    click();
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    if (!SpaceDown(event, spaceDown_))
        QWidget::keyPressEvent(event);
}

void ToggleSwitch::keyReleaseEvent(QKeyEvent *event)
{
    if (SpaceUp(event, spaceDown_))
        click();
    else if (event->key() != Qt::Key_Space)
        QWidget::keyReleaseEvent(event);
}

// Space held while the focus goes elsewhere flips nothing when it is let go.
void ToggleSwitch::focusOutEvent(QFocusEvent *event)
{
    spaceDown_ = false;
    QWidget::focusOutEvent(event);
}

// ---- Selector switch ---------------------------------------------------------------------
SelectorSwitch::SelectorSwitch(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(40, 40);
    setFocusPolicy(Qt::StrongFocus);
}

void SelectorSwitch::setPosition(int position)
{
    if (position < 0 || position >= positionCount() || position == position_)
        return;
    const int before = position_;
    position_ = position;
    update();
    announceMove(before);
}

// The value, the positions left and reached (each position a radio button of its own) and, while
// the selector has the focus, the focus on the position reached.
void SelectorSwitch::announceMove(int before)
{
    SendValueChange(this, position_);
    if (before < positionCount())
        SendCheckedChange(this, before);
    SendCheckedChange(this, position_);
    announceFocusedPosition();
}

void SelectorSwitch::announceFocusedPosition()
{
    if (hasFocus())
        SendAccessibleEvent(this, QAccessible::Focus, position_);
}

// Positions that go are told while they can still be read, positions that come once they can.
void SelectorSwitch::setPositionCount(int count)
{
    count = std::max(count, 1);
    const int had = positionCount();
    for (int position = had - 1; position >= count; --position)
        SendAccessibleEvent(this, QAccessible::ObjectDestroyed, position);
    while (captions_.size() < count)
        captions_ << QString::number(captions_.size());
    while (captions_.size() > count)
        captions_.removeLast();
    const int before = position_;
    position_ = std::min(position_, count - 1);
    update();
    for (int position = had; position < count; ++position)
        SendAccessibleEvent(this, QAccessible::ObjectCreated, position);
    if (position_ != before)
        announceMove(before);
}

QString SelectorSwitch::caption(int position) const
{
    return position >= 0 && position < positionCount() ? captions_.at(position) : QString();
}

void SelectorSwitch::setCaption(int position, const QString &caption)
{
    if (position >= 0 && position < positionCount() && SetIfChanged(captions_[position], caption)) {
        update();
        SendAccessibleEvent(this, QAccessible::NameChanged, position);   // the position's radio button
    }
}

namespace {
constexpr double kMinDialRadius = 8;   // the smallest dial a selector draws
constexpr double kCaptionGap = 6;      // between the dial and its captions
constexpr double kAside = 0.3;         // a direction this far from an axis sets the caption aside
} // namespace

// Positions spread over the upper 270 degrees, first at the lower left.
double SelectorSwitch::angleOf(int position) const
{
    const int n = positionCount();
    return kPi * (1.25 - (n > 1 ? 1.5 * position / (n - 1) : 0.0));
}

QRectF SelectorSwitch::captionRectAt(int position, double radius) const
{
    const QFontMetricsF fm(font());
    const QSizeF size(fm.horizontalAdvance(captions_.at(position)) + 2, fm.height());
    const double a = angleOf(position);
    const QPointF c = QRectF(rect()).center();
    const QPointF at(c.x() + (radius + kCaptionGap) * std::cos(a), c.y() - (radius + kCaptionGap) * std::sin(a));
    const double x = std::cos(a) < -kAside ? at.x() - size.width() : std::cos(a) > kAside ? at.x() : at.x() - size.width() / 2;
    const double y = std::sin(a) > kAside ? at.y() - size.height() : std::sin(a) < -kAside ? at.y() : at.y() - size.height() / 2;
    return QRectF(QPointF(x, y), size);
}

// The largest dial (up to the old 12 px inset) whose captions stay inside the control.
double SelectorSwitch::dialRadius() const
{
    const QRectF inside(rect());
    double r = std::min(width(), height()) / 2.0 - 12;
    for (; r > kMinDialRadius; r -= 1) {
        bool fits = true;
        for (int i = 0; i < positionCount() && fits; ++i)
            fits = inside.contains(captionRectAt(i, r));
        if (fits)
            break;
    }
    return std::max(r, kMinDialRadius);
}

QRectF SelectorSwitch::captionRect(int position) const
{
    return position >= 0 && position < positionCount() ? captionRectAt(position, dialRadius()) : QRectF();
}

QSize SelectorSwitch::minimumSizeHint() const
{
    const QPointF c = QRectF(rect()).center();
    double halfWidth = kMinDialRadius + 2, halfHeight = kMinDialRadius + 2;
    for (int i = 0; i < positionCount(); ++i) {
        const QRectF r = captionRectAt(i, kMinDialRadius);
        halfWidth = std::max({halfWidth, c.x() - r.left(), r.right() - c.x()});
        halfHeight = std::max({halfHeight, c.y() - r.top(), r.bottom() - c.y()});
    }
    return QSize(int(std::ceil(2 * halfWidth)) + 2, int(std::ceil(2 * halfHeight)) + 2).expandedTo(QSize(40, 40));
}

void SelectorSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r = dialRadius();
    p.setBrush(palette().button());
    p.drawEllipse(c, r * 0.8, r * 0.8);
    for (int i = 0; i < positionCount(); ++i)
        p.drawText(captionRectAt(i, r), Qt::AlignCenter, captions_.at(i));
    const double a = angleOf(position_);
    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.drawLine(c, QPointF(c.x() + r * 0.7 * std::cos(a), c.y() - r * 0.7 * std::sin(a)));
    if (hasFocus())
        DrawFocusFrame(p, *this);
}

void SelectorSwitch::triggerStep(int direction)
{
    const int n = positionCount();
    userMove(((position_ + direction) % n + n) % n);
}

void SelectorSwitch::triggerPosition(int position)
{
    if (position >= 0 && position < positionCount() && position != position_)
        userMove(position);
}

// The new position is painted before the handlers run: one that asks the module and shows a box
// shows it over the switch as it now stands, even while the window's paints are held.
void SelectorSwitch::userMove(int position)
{
    const bool moved = position != position_;
    if (moved) {
        const int before = position_;
        position_ = position;
        update();
        announceMove(before);
    }
    PaintNow(*this);
    if (moved)
        emit positionChanged(position_);
    emit mouseClicked(position_);
}

void SelectorSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    triggerStep(1);
}

// An arrow steps once per press, as a button clicks once: its auto-repeats while held step no
// further (on the digital I/O panels each step writes to the module).
void SelectorSwitch::keyPressEvent(QKeyEvent *event)
{
    if (SpaceDown(event, spaceDown_))
        return;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        if (!event->isAutoRepeat())
            triggerStep(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        if (!event->isAutoRepeat())
            triggerStep(-1);
        break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void SelectorSwitch::keyReleaseEvent(QKeyEvent *event)
{
    if (SpaceUp(event, spaceDown_))
        triggerStep(1);
    else if (event->key() != Qt::Key_Space)
        QWidget::keyReleaseEvent(event);
}

// Qt tells assistive tools that the selector took the focus once this handler has run; the
// position it stands at is told to have it after that, so that the tools see the focus there.
void SelectorSwitch::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QMetaObject::invokeMethod(this, [this] { announceFocusedPosition(); }, Qt::QueuedConnection);
}

void SelectorSwitch::focusOutEvent(QFocusEvent *event)
{
    spaceDown_ = false;
    QWidget::focusOutEvent(event);
}

// ---- Knob --------------------------------------------------------------------------------
Knob::Knob(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(40, 40);
    setFocusPolicy(Qt::StrongFocus);
}

void Knob::setValue(float value)
{
    const float v = std::clamp(value, min_, max_);
    if (v == value_)
        return;
    value_ = v;
    update();
    SendValueChange(this, static_cast<double>(value_));
}

void Knob::setRange(float minimum, float maximum)
{
    min_ = std::min(minimum, maximum);
    max_ = std::max(minimum, maximum);
    update();
    setValue(value_);
}

void Knob::turnTo(float value)
{
    const float v = std::clamp(value, min_, max_);
    if (v == value_)
        return;
    value_ = v;
    update();
    SendValueChange(this, static_cast<double>(value_));
    emit valueChanged(value_);
}

void Knob::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0 - 3;
    p.setBrush(palette().button());
    p.drawEllipse(c, r, r);
    const double share = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
    const double a = kPi * (1.25 - 1.5 * share);
    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.drawLine(c, QPointF(c.x() + r * 0.8 * std::cos(a), c.y() - r * 0.8 * std::sin(a)));
    if (hasFocus())
        DrawFocusFrame(p, *this);
}

void Knob::mousePressEvent(QMouseEvent *event)
{
    dragY_ = event->position().toPoint().y();
    dragValue_ = value_;
}

void Knob::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || height() <= 0)
        return;
    const float span = max_ - min_;
    turnTo(dragValue_ + span * static_cast<float>(dragY_ - event->position().toPoint().y()) / (2.0f * height()));
}

void Knob::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: turnTo(value_ + step()); break;
    case Qt::Key_Down:
    case Qt::Key_Left: turnTo(value_ - step()); break;
    case Qt::Key_PageUp: turnTo(value_ + 5 * step()); break;
    case Qt::Key_PageDown: turnTo(value_ - 5 * step()); break;
    case Qt::Key_Home: turnTo(min_); break;
    case Qt::Key_End: turnTo(max_); break;
    default: QWidget::keyPressEvent(event); break;
    }
}

// ---- LED row -------------------------------------------------------------------------------
LedRow::LedRow(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(16, 12);
}

void LedRow::setWritable(bool writes)
{
    if (writes == writes_)
        return;
    writes_ = writes;
    setFocusPolicy(writes ? Qt::StrongFocus : Qt::NoFocus);
    if (!writes && hasFocus())
        clearFocus();
    update();
}

void LedRow::setLampNames(const QStringList &names) { names_ = names; }

QString LedRow::lampName(int lamp) const
{
    const QString name = names_.value(lamp);
    return name.isEmpty() ? QStringLiteral("Lamp %1").arg(lamp) : name;
}

QString LedRow::lampText(int lamp) const
{
    return lampName(lamp) + (lit(lamp) ? QStringLiteral(" on") : QStringLiteral(" off"));
}

void LedRow::setLampCount(int count)
{
    count_ = std::clamp(count, 1, 32);
    current_ = std::min(current_, count_ - 1);
    setValue(value_);
}

void LedRow::setValue(uint32_t value)
{
    value = count_ >= 32 ? value : value & ((1U << count_) - 1U);
    if (value == value_)
        return;
    const uint32_t flipped = value ^ value_;
    value_ = value;
    update();
    // A row that writes: each lamp that went on or off, a check box of its own. A row that only
    // shows reads its lamps in its description.
    if (writes_) {
        for (int lamp = 0; lamp < count_; ++lamp)
            if ((flipped >> lamp) & 1U)
                SendCheckedChange(this, lamp);
    } else {
        SendAccessibleEvent(this, QAccessible::DescriptionChanged);
    }
}

void LedRow::setLitColour(const QColor &colour)
{
    lit_ = colour;
    update();
}

void LedRow::setUnlitColour(const QColor &colour)
{
    unlit_ = colour;
    update();
}

void LedRow::setBitZeroLeft(bool left)
{
    zeroLeft_ = left;
    update();
}

void LedRow::copySettings(const LedRow &other)
{
    count_ = other.count_;
    current_ = std::min(current_, count_ - 1);
    lit_ = other.lit_;
    unlit_ = other.unlit_;
    zeroLeft_ = other.zeroLeft_;
    resize(other.size());
    setValue(other.value_);
}

QRect LedRow::lampRect(int lamp) const
{
    if (lamp < 0 || lamp >= count_)
        return {};
    const int slot = zeroLeft_ ? lamp : count_ - 1 - lamp;
    const int w = width() / count_;
    return QRect(slot * w, 0, w, height());
}

int LedRow::lampAt(const QPoint &point) const
{
    for (int lamp = 0; lamp < count_; ++lamp)
        if (lampRect(lamp).contains(point))
            return lamp;
    return -1;
}

void LedRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int lamp = 0; lamp < count_; ++lamp) {
        const QRectF r = QRectF(lampRect(lamp)).adjusted(2, 2, -2, -2);
        const double d = std::min(r.width(), r.height());
        p.setBrush(lit(lamp) ? lit_ : unlit_);
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    }
    // The keyboard's place: the lamp the keys are on.
    if (hasFocus())
        DrawFocusFrame(p, *this, lampRect(current_));
}

void LedRow::setCurrentLamp(int lamp)
{
    lamp = std::clamp(lamp, 0, count_ - 1);
    if (lamp == current_)
        return;
    current_ = lamp;
    update();
    announceFocusedLamp();
}

void LedRow::announceFocusedLamp()
{
    if (writes_ && hasFocus())
        SendAccessibleEvent(this, QAccessible::Focus, current_);
}

void LedRow::clickLamp(int lamp)
{
    if (!writes_ || lamp < 0 || lamp >= count_)
        return;
    setCurrentLamp(lamp);
    setValue(value_ ^ (1U << lamp));
    emit lampClicked(index_, lamp);
}

void LedRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !writes_)
        return;
    const int lamp = lampAt(event->position().toPoint());
    if (lamp >= 0)
        clickLamp(lamp);
}

void LedRow::keyPressEvent(QKeyEvent *event)
{
    if (!writes_) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Left and Right follow the lamps as they stand, whichever end bit 0 is at.
    const int towardsBitZero = zeroLeft_ ? Qt::Key_Left : Qt::Key_Right;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: setCurrentLamp(current_ + (event->key() == towardsBitZero ? -1 : 1)); break;
    case Qt::Key_Home: setCurrentLamp(zeroLeft_ ? 0 : count_ - 1); break;
    case Qt::Key_End: setCurrentLamp(zeroLeft_ ? count_ - 1 : 0); break;
    case Qt::Key_Space: SpaceDown(event, spaceDown_); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            clickLamp(current_);
        break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void LedRow::keyReleaseEvent(QKeyEvent *event)
{
    if (writes_ && SpaceUp(event, spaceDown_))
        clickLamp(current_);
    else if (event->key() != Qt::Key_Space)
        QWidget::keyReleaseEvent(event);
}

// Qt tells assistive tools that the row took the focus once this handler has run; the lamp the
// keys are on is told to have it after that, so that the tools see the focus on the lamp.
void LedRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (writes_)
        QMetaObject::invokeMethod(this, [this] { announceFocusedLamp(); }, Qt::QueuedConnection);
}

void LedRow::focusOutEvent(QFocusEvent *event)
{
    spaceDown_ = false;
    QWidget::focusOutEvent(event);
}

// ---- Clickable picture ---------------------------------------------------------------------
ClickablePicture::ClickablePicture(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ClickablePicture::setCheckable(bool checkable)
{
    if (!checkable)
        setChecked(false);
    checkable_ = checkable;
}

void ClickablePicture::setChecked(bool checked)
{
    if (!checkable_ || checked == checked_)
        return;
    checked_ = checked;
    SendCheckedChange(this);
}

void ClickablePicture::click() { emit clicked(); }

void ClickablePicture::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter p(this);
        DrawFocusFrame(p, *this);
    }
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickablePicture::keyPressEvent(QKeyEvent *event)
{
    if (SpaceDown(event, spaceDown_))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickablePicture::keyReleaseEvent(QKeyEvent *event)
{
    if (SpaceUp(event, spaceDown_))
        emit clicked();
    else if (event->key() != Qt::Key_Space)
        QLabel::keyReleaseEvent(event);
}

void ClickablePicture::focusOutEvent(QFocusEvent *event)
{
    spaceDown_ = false;
    QLabel::focusOutEvent(event);
}

// ---- Numeric LED display -------------------------------------------------------------------
NumericLedDisplay::NumericLedDisplay(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(30, 16);
}

void NumericLedDisplay::setDigitCount(int count)
{
    const QString before = text();
    digits_ = std::clamp(count, 1, 16);
    shown(before);
}

void NumericLedDisplay::setHexadecimal(bool hex)
{
    const QString before = text();
    hex_ = hex;
    shown(before);
}

void NumericLedDisplay::setValue(double value)
{
    const QString before = text();
    value_ = value;
    shown(before);
}

// Windows set their readings at every poll: only what the display shows anew is painted and told.
void NumericLedDisplay::shown(const QString &before)
{
    if (text() == before)
        return;
    update();
    SendValueChange(this);
}

double NumericLedDisplay::shownNumber() const
{
    bool ok = false;
    const QString shown = text().trimmed();
    const double number = hex_ ? double(shown.toLongLong(&ok, 16)) : shown.toDouble(&ok);
    return ok ? number : value_;
}

QString NumericLedDisplay::text() const
{
    QString t;
    if (!std::isfinite(value_))
        return QString(digits_, QLatin1Char('-'));
    if (hex_) {
        const long long whole = RoundHalfEven(value_);
        t = whole < 0 ? QString() : QString::number(whole, 16).toUpper().rightJustified(digits_, QLatin1Char('0'));
    } else {
        t = GeneralNumber(value_).rightJustified(digits_, QLatin1Char(' '));
    }
    return t.isEmpty() || t.size() > digits_ ? QString(digits_, QLatin1Char('-')) : t;
}

QFont NumericLedDisplay::digitFont() const
{
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(std::max(8, height() - 6));
    return f;
}

void NumericLedDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setFont(digitFont());
    p.setPen(Qt::red);
    p.drawText(textArea(), Qt::AlignRight | Qt::AlignVCenter, text());
}

// As paintEvent lays the text out: set to the right, centred from top to bottom.
QRect NumericLedDisplay::shownCharacterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics fm(digitFont());
    const QRect area = textArea();
    const int left = area.right() + 1 - fm.horizontalAdvance(shown) + fm.horizontalAdvance(shown.left(offset));
    const int top = area.top() + (area.height() - fm.height()) / 2;
    return QRect(left, top, fm.horizontalAdvance(shown.at(offset)), fm.height()) & rect();
}

// ---- Odometer --------------------------------------------------------------------------------
Odometer::Odometer(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(40, 16);
    // The count changes at every module the monitor reads: the odometer paints its own
    // background, so its window is not painted beneath it each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Odometer::setWheelCount(int count)
{
    const QString before = text();
    wheels_ = std::clamp(count, 1, 18);
    update();
    if (text() != before)
        SendValueChange(this);
}

void Odometer::setValue(double value)
{
    const QString before = text();
    value_ = std::isfinite(value) ? value : 0.0;
    if (text() == before)
        return;
    // The monitor counts every module it reads: values set again before the next paint only
    // wait for that paint, which shows the last of them.
    if (!repaintAsked_) {
        repaintAsked_ = true;
        update();
    }
    SendValueChange(this);
}

QString Odometer::text() const
{
    long long whole = RoundHalfEven(std::fabs(value_));
    long long modulus = 1;
    for (int i = 0; i < wheels_; ++i)
        modulus *= 10;
    whole %= modulus;
    return QString::number(whole).rightJustified(wheels_, QLatin1Char('0'));
}

// Wheel `offset`, as paintEvent draws it.
QRect Odometer::shownCharacterRect(int offset) const
{
    const int w = width() / wheels_;
    if (offset < 0 || offset >= wheels_ || w < 2 || height() < 2)
        return {};
    return QRect(offset * w, 0, w - 1, height() - 1);
}

void Odometer::paintEvent(QPaintEvent *)
{
    repaintAsked_ = false;
    QPainter p(this);
    p.fillRect(rect(), palette().brush(backgroundRole()));   // what lies between the wheels
    const QString t = text();
    const int w = width() / wheels_;
    const QSize wheel(w - 1, height() - 1);
    if (wheel.isEmpty())
        return;
    // The count changes at every module the monitor reads: each wheel is one of ten faces,
    // drawn once for the wheel's size instead of laying out its digit at every paint.
    const qreal ratio = devicePixelRatioF();
    if (wheel != faceSize_ || ratio != faceRatio_) {
        QFont f(QStringLiteral("Monospace"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPixelSize(std::max(8, height() - 6));
        for (int last = 0; last < 2; ++last)
            for (int digit = 0; digit < 10; ++digit) {
                QPixmap face(wheel * ratio);
                face.setDevicePixelRatio(ratio);
                face.fill(last ? Qt::white : Qt::black);
                QPainter fp(&face);
                fp.setFont(f);
                fp.setPen(last ? Qt::black : Qt::white);
                fp.drawText(QRect(QPoint(0, 0), wheel), Qt::AlignCenter, QString(QChar(u'0' + digit)));
                wheelFaces_[static_cast<size_t>(last)][static_cast<size_t>(digit)] = face;
            }
        faceSize_ = wheel;
        faceRatio_ = ratio;
    }
    for (int i = 0; i < wheels_; ++i) {
        const int digit = std::clamp(t.at(i).digitValue(), 0, 9);
        p.drawPixmap(i * w, 0, wheelFaces_[i == wheels_ - 1 ? 1 : 0][static_cast<size_t>(digit)]);
    }
}

FlatProgressBar::FlatProgressBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);   // every pixel is painted below
}

void FlatProgressBar::setRange(int minimum, int maximum)
{
    const int before = value_;
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
    update();
    if (value_ != before)
        SendValueChange(this, value_);
}

void FlatProgressBar::setValue(int value)
{
    if (value == value_ || value < minimum_ || value > maximum_)
        return;
    const int before = filledWidth();
    value_ = value;
    const int after = filledWidth();
    if (after != before) {
        const QRect area = inner();
        update(QRect(area.left() + std::min(before, after), area.top(), std::abs(after - before), area.height()));
    }
    SendValueChange(this, value_);
}

int FlatProgressBar::filledWidth() const
{
    const qint64 span = qint64(maximum_) - minimum_;
    if (span <= 0)
        return 0;
    return int(std::max(inner().width(), 0) * (qint64(value_) - minimum_) / span);
}

QSize FlatProgressBar::sizeHint() const { return QSize(120, fontMetrics().height() + 8); }

void FlatProgressBar::paintEvent(QPaintEvent *event)
{
    // A step asks for the strip that moved alone: only what lies in it is drawn.
    const QRect dirty = event->rect();
    QPainter painter(this);
    const QRect area = rect();
    const QRect bar = inner();
    const QRect filled(bar.left(), bar.top(), filledWidth(), bar.height());
    const QRect empty(filled.right() + 1, bar.top(), bar.right() - filled.right(), bar.height());
    if (!bar.contains(dirty)) {
        painter.fillRect(area.adjusted(1, 1, -1, -1), palette().brush(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    } else if (empty.intersects(dirty)) {
        painter.fillRect(empty & dirty, palette().brush(QPalette::Base));
    }
    if (filled.intersects(dirty))
        painter.fillRect(filled & dirty,
                         palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight));
}
