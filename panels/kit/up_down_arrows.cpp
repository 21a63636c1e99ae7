#include "panels/kit/up_down_arrows.h"

#include "panels/kit/typed_number.h"
#include "platform/controls/focus_frame.h"
#include "platform/accessibility/faces/instrument_faces.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <mutex>

#if QT_CONFIG(accessibility)
namespace {

// The step of the last digit a box shows: 0.1 for "4.8", 0.01 for "-0.25", 1 for "16" or nothing.
double ShownDigitStep(const QString &shown)
{
    const QString text = shown.trimmed();
    const qsizetype point = std::max(text.indexOf(QLatin1Char('.')), text.indexOf(QLatin1Char(',')));
    int digits = 0;
    for (qsizetype i = point + 1; point >= 0 && i < text.size() && text.at(i).isDigit(); ++i)
        ++digits;
    return std::pow(10.0, -digits);
}

// The arrows for assistive tools: a spin button whose value is the number they step, read as the
// box shows it, with increase and decrease actions that step as the Up and Down keys do. A tool
// cannot set the number itself: the user types it into the box.
class UpDownArrowsAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownArrowsAccessible(UpDownArrows *arrows) : QAccessibleWidget(arrows, QAccessible::SpinBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            if (const QLineEdit *box = arrows()->steppedBox())
                return box->text().trimmed();
            const auto value = arrows()->steppedValue();
            return value ? QString::number(*value) : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override
    {
        const auto value = arrows()->steppedValue();
        return value ? QVariant(*value) : QVariant();
    }
    void setCurrentValue(const QVariant &) override {}
    // A range where the arrows step a number of their own.
    QVariant maximumValue() const override { return number() ? QVariant(number()->maximum()) : QVariant(); }
    QVariant minimumValue() const override { return number() ? QVariant(number()->minimum()) : QVariant(); }
    // The step the arrows move the number by: their own single step, or the step the window gives
    // them, no coarser than the box's last digit, so that a reader that reads the number to the
    // step's digits says it as the box shows it ("4.8", not "5"); without a given step, the box's
    // last digit (1 for a whole number).
    QVariant minimumStepSize() const override
    {
        if (number())
            return number()->singleStep();
        const double shown = ShownDigitStep(arrows()->steppedBox() ? arrows()->steppedBox()->text() : QString());
        const double given = arrows()->stepSize();
        return given > 0 ? std::min(given, shown) : shown;
    }

    QStringList actionNames() const override
    {
        return arrows()->isEnabled() ? QStringList{increaseAction(), decreaseAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        if (name == increaseAction())
            arrows()->userStep(1);
        else if (name == decreaseAction())
            arrows()->userStep(-1);
    }

    // No mnemonic nor accelerator: Up and Down are the focused arrows' plain keys (a key given
    // here reads as a shortcut to the whole window).
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    UpDownArrows *arrows() const { return static_cast<UpDownArrows *>(widget()); }
    const NumberArrows *number() const { return qobject_cast<const NumberArrows *>(object()); }
};

QAccessibleInterface *accessibleArrows(const QString &className, QObject *object)
{
    if (className == QLatin1String("UpDownArrows") && object && object->isWidgetType())
        return new UpDownArrowsAccessible(static_cast<UpDownArrows *>(object));
    return nullptr;
}

} // namespace
#endif

UpDownArrows::UpDownArrows(QWidget *parent) : QWidget(parent)
{
#if QT_CONFIG(accessibility)
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleArrows); });
#endif
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // each half shows the hover on its own
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&repeat_, &QTimer::timeout, this, [this] { repeatStep(); });
}

// As wide as the arrow column of a spin box (its border included), as tall as the spin box.
QSize UpDownArrows::sizeHint() const
{
    QStyleOptionSpinBox spin;
    spin.initFrom(this);
    spin.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    spin.frame = true;
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    QStyleOptionFrame field;   // a spin box's frameless text field
    field.initFrom(this);
    field.lineWidth = 0;
    const QSize text =
        style()->sizeFromContents(QStyle::CT_LineEdit, &field, QSize(80, std::max(fontMetrics().height(), 14) + 2), nullptr);
    spin.rect = QRect(QPoint(0, 0), style()->sizeFromContents(QStyle::CT_SpinBox, &spin, text, nullptr));
    const QRect arrow = style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, nullptr);
    return QSize(std::max(spin.rect.width() - arrow.left() + 1, 12), spin.rect.height());
}

QSize UpDownArrows::minimumSizeHint() const { return QSize(8, 8); }

void UpDownArrows::setSteppedBox(QLineEdit *box)
{
    disconnect(boxChanged_);
    box_ = box;
    if (box)
        boxChanged_ = connect(box, &QLineEdit::textChanged, this, [this] { SendValueChange(this); });
}

std::optional<double> UpDownArrows::steppedValue() const
{
    return box_ ? TypedNumber(box_->text()) : std::nullopt;
}

void UpDownArrows::step(int direction) { direction > 0 ? emit up() : emit down(); }

int UpDownArrows::halfAt(const QPoint &pos) const
{
    if (!rect().contains(pos))
        return 0;
    return pos.y() < height() / 2 ? 1 : -1;
}

QRect UpDownArrows::halfRect(int direction) const
{
    const int split = height() / 2;
    return direction > 0 ? QRect(0, 0, width(), split) : QRect(0, split, width(), height() - split);
}

void UpDownArrows::userStep(int direction)
{
    if (stepping_ || !isEnabled())
        return;
    stepping_ = true;
    step(direction);
    stepping_ = false;
}

void UpDownArrows::repeatStep()
{
    if (!pressed_) {
        repeat_.stop();
        return;
    }
    repeat_.setInterval(std::max(1, style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this)));
    if (overPressed_)
        userStep(pressed_);
}

void UpDownArrows::release()
{
    repeat_.stop();
    if (pressed_) {
        pressed_ = 0;
        overPressed_ = false;
        update();
    }
}

void UpDownArrows::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    for (const int direction : {1, -1}) {
        QStyleOptionButton half;
        half.initFrom(this);
        half.rect = halfRect(direction);
        half.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        const bool down = pressed_ == direction && overPressed_;
        half.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (isEnabled() && hovered_ == direction)
            half.state |= QStyle::State_MouseOver;
        p.drawPrimitive(QStyle::PE_PanelButtonCommand, half);

        QStyleOption arrow = half;
        const int margin = std::min({2, half.rect.width() / 4, half.rect.height() / 4});
        arrow.rect = half.rect.adjusted(margin, margin, -margin, -margin);
        if (down)
            arrow.rect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &half, this),
                                 style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &half, this));
        p.drawPrimitive(direction > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, arrow);
    }
    // The keyboard's place: one focus frame round both halves, as the style draws it on its own
    // controls (some styles only once the keyboard has moved the focus).
    if (hasFocus())
        DrawFocusFrame(p, *this);
}

void UpDownArrows::mousePressEvent(QMouseEvent *event)
{
    const int half = halfAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !half || pressed_) {
        event->ignore();
        return;
    }
    pressed_ = half;
    overPressed_ = true;
    update();
    repeat_.start(std::max(1, style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this)));
    userStep(half);
}

void UpDownArrows::mouseMoveEvent(QMouseEvent *event)
{
    const int half = halfAt(event->position().toPoint());
    const bool over = pressed_ && half == pressed_;
    if (half != hovered_ || over != overPressed_) {
        hovered_ = half;
        overPressed_ = over;
        update();
    }
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void UpDownArrows::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        userStep(event->key() == Qt::Key_Up ? 1 : -1);
    else
        QWidget::keyPressEvent(event);
}

void UpDownArrows::leaveEvent(QEvent *event)
{
    if (hovered_) {
        hovered_ = 0;
        update();
    }
    QWidget::leaveEvent(event);
}

// A window that comes up over the held arrows (a step's message box) takes the focus and the
// mouse: the repeat ends there rather than stepping on under it. (QWidget's own handlers repaint
// the focus frame.)
void UpDownArrows::focusOutEvent(QFocusEvent *event)
{
    release();
    QWidget::focusOutEvent(event);
}

void UpDownArrows::hideEvent(QHideEvent *event)
{
    release();
    hovered_ = 0;
    QWidget::hideEvent(event);
}

void UpDownArrows::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        release();
        hovered_ = 0;
    }
    QWidget::changeEvent(event);
}

NumberArrows::NumberArrows(QWidget *parent) : UpDownArrows(parent)
{
    // Without a box, the arrows' own value is what they step.
    connect(this, &NumberArrows::valueChanged, this, [this] {
        if (!steppedBox())
            SendValueChange(this);
    });
}

std::optional<double> NumberArrows::steppedValue() const
{
    return steppedBox() ? UpDownArrows::steppedValue() : std::optional<double>(value_);
}

void NumberArrows::setValue(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
}

void NumberArrows::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setValue(value_);
}

void NumberArrows::step(int direction)
{
    const long long next = std::clamp<long long>(static_cast<long long>(value_) + static_cast<long long>(direction) * singleStep_,
                                                 minimum_, maximum_);
    if (next == value_)
        return;
    setValue(static_cast<int>(next));
    UpDownArrows::step(direction);
}
