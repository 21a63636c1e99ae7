#include "platform/accessibility/faces/instrument_faces.h"

#include "platform/accessibility/faces/part_face.h"
#include "platform/controls/instrument_controls.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <cmath>

#if QT_CONFIG(accessibility)
namespace {

// The key bindings of a control's actions, as assistive tools read them: one binding an action,
// "mnemonic;full path;accelerator" (Qt joins what a face gives with ';'). The kit's controls have
// neither a mnemonic nor an accelerator (Space, Enter and the arrows are plain keys of the
// focused control, which a reader knows by its role), so none: a second key given would read as
// the accelerator, and a reader says it after the control ("Enter").
QStringList NoKeyBindings() { return {}; }

// `part` said with the name of what it belongs to ("CheckSum: Disable", "Counter Gate Mode: Low"),
// the name's own colon kept once; `part` alone when there is no name.
QString WithName(const QString &name, const QString &part)
{
    QString said = name.trimmed();
    while (said.endsWith(QLatin1Char(':')))
        said.chop(1);
    said = said.trimmed();
    return said.isEmpty() ? part : said + QStringLiteral(": ") + part;
}

} // namespace

// ---- Controls with a value -------------------------------------------------------------
// Qt's side of a widget with the value interface beside it (a selector, a knob, a reading, a
// progress bar), as Qt's own sliders and dials read.
class ValueWidgetAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
};

// ---- Toggle switch ---------------------------------------------------------------------
// The switch for assistive tools: a check box, as Qt reads a checkable button (a reader then says
// "checked" or "not checked" with its name, and each change). A two-way switch is named with the
// side it stands on, in its captions' words ("CheckSum: Disable"), and reads checked only on the
// side that turns on what it names, so that its state never says the opposite of what it does.
// Its press and toggle actions flip it as the user's click does.
class ToggleSwitchAccessible : public QAccessibleWidget {
public:
    explicit ToggleSwitchAccessible(ToggleSwitch *toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        const QString side = toggle()->side();
        return t == QAccessible::Name && !side.isEmpty() ? WithName(text, side) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = toggle()->readsChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        return toggle()->isEnabled() ? QStringList{pressAction(), toggleAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        if (toggle()->isEnabled() && (name == pressAction() || name == toggleAction()))
            toggle()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return NoKeyBindings(); }

private:
    ToggleSwitch *toggle() const { return static_cast<ToggleSwitch *>(widget()); }
};

// ---- Selector switch ---------------------------------------------------------------------
// A selector's positions: radio buttons named by the selector's name and their captions ("Counter
// Gate Mode: Low"), so that a reader says what it chooses however the focus reaches the position
// (a reader may pass over the dial when the focus reaches the position at once), checked where the selector
// stands, the focused one while the selector has the focus, drawn where the captions are; a press
// chooses the position as the user would.
template <>
struct CheckableParts<SelectorSwitch> {
    static constexpr QAccessible::Role role = QAccessible::RadioButton;
    static int count(const SelectorSwitch &s) { return s.positionCount(); }
    static int at(const SelectorSwitch &s, const QPoint &point)
    {
        for (int position = 0; position < s.positionCount(); ++position)
            if (s.captionRect(position).contains(point))
                return position;
        return -1;
    }
    static QString name(const SelectorSwitch &s, int position)
    {
        QAccessibleInterface *selector = QAccessible::queryAccessibleInterface(const_cast<SelectorSwitch *>(&s));
        return WithName(selector ? selector->text(QAccessible::Name) : QString(), s.caption(position));
    }
    static bool checked(const SelectorSwitch &s, int position) { return s.position() == position; }
    static int current(const SelectorSwitch &s) { return s.position(); }
    static QRect area(const SelectorSwitch &s, int position) { return s.captionRect(position).toAlignedRect(); }
    static QStringList actions() { return {QAccessibleActionInterface::pressAction()}; }
    static QStringList keys(const QString &) { return NoKeyBindings(); }
    static void press(SelectorSwitch &s, int position) { s.triggerPosition(position); }
};

// The selector for assistive tools: a dial whose value is its position (0 .. count-1), read as the
// caption of that position, with a radio button per position (children in position order). While
// it has the focus, the position it stands at holds the accessible focus, so that a reader that
// follows the focus says the caption. Its press action steps it as a click does, its increase and
// decrease actions as the keys do, and a value set by the tool moves it there as the user would.
class SelectorSwitchAccessible
    : public PartsAccessible<SelectorSwitch, CheckablePart<SelectorSwitch>, CheckableParts<SelectorSwitch>, ValueWidgetAccessible> {
public:
    explicit SelectorSwitchAccessible(SelectorSwitch *selector) : PartsAccessible(selector, QAccessible::Dial) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return selector()->caption(selector()->position());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return selector()->position(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (selector()->isEnabled())
            selector()->triggerPosition(value.toInt());
    }
    QVariant maximumValue() const override { return selector()->positionCount() - 1; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return selector()->isEnabled() ? QStringList{pressAction(), increaseAction(), decreaseAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        if (!selector()->isEnabled())
            return;
        if (name == pressAction() || name == increaseAction())
            selector()->triggerStep(1);
        else if (name == decreaseAction())
            selector()->triggerStep(-1);
    }

    QStringList keyBindingsForAction(const QString &) const override { return NoKeyBindings(); }

private:
    SelectorSwitch *selector() const { return owner(); }
};

// ---- Knob --------------------------------------------------------------------------------
// The knob for assistive tools: a dial with its value and range, turned by the increase and
// decrease actions as the arrow keys turn it; a value set by the tool turns it there as the user
// would.
class KnobAccessible : public ValueWidgetAccessible {
public:
    explicit KnobAccessible(Knob *knob) : ValueWidgetAccessible(knob, QAccessible::Dial) {}


    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(static_cast<double>(knob()->value()), 'g', 6);
        // Its range, where the window gives it no description of its own: "0 to 5".
        if (t == QAccessible::Description && knob()->accessibleDescription().isEmpty())
            return QStringLiteral("%1 to %2")
                .arg(QString::number(static_cast<double>(knob()->minimum()), 'g', 6),
                     QString::number(static_cast<double>(knob()->maximum()), 'g', 6));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return static_cast<double>(knob()->value()); }
    void setCurrentValue(const QVariant &value) override
    {
        if (knob()->isEnabled())
            knob()->turnTo(value.toFloat());
    }
    QVariant maximumValue() const override { return static_cast<double>(knob()->maximum()); }
    QVariant minimumValue() const override { return static_cast<double>(knob()->minimum()); }
    QVariant minimumStepSize() const override { return static_cast<double>(knob()->step()); }

    QStringList actionNames() const override
    {
        return knob()->isEnabled() ? QStringList{increaseAction(), decreaseAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        if (!knob()->isEnabled())
            return;
        if (name == increaseAction())
            knob()->turnTo(knob()->value() + knob()->step());
        else if (name == decreaseAction())
            knob()->turnTo(knob()->value() - knob()->step());
    }

    QStringList keyBindingsForAction(const QString &) const override { return NoKeyBindings(); }

private:
    Knob *knob() const { return static_cast<Knob *>(widget()); }
};

// ---- LED row -------------------------------------------------------------------------------
// The lamps of a row that writes: check boxes named by the lamps' names, checked while lit, the
// focused one where the keys are while the row has the focus, drawn where the lamps are; a press
// or a toggle toggles the lamp as a click on it does.
template <>
struct CheckableParts<LedRow> {
    static constexpr QAccessible::Role role = QAccessible::CheckBox;
    static int count(const LedRow &row) { return row.writes() ? row.lampCount() : 0; }
    static int at(const LedRow &row, const QPoint &point) { return row.lampAt(point); }
    static QString name(const LedRow &row, int lamp) { return row.lampName(lamp); }
    static bool checked(const LedRow &row, int lamp) { return row.lit(lamp); }
    static int current(const LedRow &row) { return row.currentLamp(); }
    static QRect area(const LedRow &row, int lamp) { return row.lampRect(lamp); }
    static QStringList actions() { return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}; }
    static QStringList keys(const QString &) { return NoKeyBindings(); }
    static void press(LedRow &row, int lamp) { row.clickLamp(lamp); }
};

// A row of lamps for assistive tools. A row that writes is a group of check boxes, one per lamp
// (children in lamp order, as the tab rows model their tabs), the accessible focus on the lamp the
// keys are on. A row that only shows is an indicator without children. Either reads the lamp the
// keys are on as its value ("CH 3 on") and every lamp as its description.
class LedRowAccessible : public PartsAccessible<LedRow, CheckablePart<LedRow>, CheckableParts<LedRow>> {
public:
    explicit LedRowAccessible(LedRow *row)
        : PartsAccessible(row, row->writes() ? QAccessible::Grouping : QAccessible::Indicator)
    {
    }

    QAccessible::Role role() const override { return row()->writes() ? QAccessible::Grouping : QAccessible::Indicator; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return row()->lampText(row()->currentLamp());
        if (t == QAccessible::Description) {
            QStringList lamps;
            for (int lamp = 0; lamp < row()->lampCount(); ++lamp)
                lamps << row()->lampText(lamp);
            return lamps.join(QStringLiteral(", "));
        }
        return QAccessibleWidget::text(t);
    }

private:
    LedRow *row() const { return owner(); }
};

// ---- Clickable picture ---------------------------------------------------------------------
// A clickable picture for assistive tools: a button whose press action clicks it. A picture that
// shows a state reads as Qt reads a checkable button: a check box, checked while what it shows is
// on.
class ClickablePictureAccessible : public QAccessibleWidget {
public:
    explicit ClickablePictureAccessible(ClickablePicture *picture) : QAccessibleWidget(picture, QAccessible::Button) {}

    QAccessible::Role role() const override { return picture()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (picture()->isCheckable()) {
            s.checkable = true;
            s.checked = picture()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &name) override
    {
        if (widget()->isEnabled() && name == pressAction())
            picture()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return NoKeyBindings(); }

private:
    ClickablePicture *picture() const { return static_cast<ClickablePicture *>(widget()); }
};

// ---- Readings ------------------------------------------------------------------------------
// A number display or an odometer for assistive tools: text named by the name the window gives it
// (the label beside it, or a name of its own), whose text and value are what it shows ("00FF",
// "0000000841"), the number shown also through a value interface, within what its digits can
// show. A reader that reads a window line by line reads the text. A tool cannot set it.
class ReadingAccessible : public ValueWidgetAccessible, public ReadOnlyText {
public:
    ReadingAccessible(QWidget *widget, const ShownReading *reading)
        : ValueWidgetAccessible(widget, QAccessible::StaticText), reading_(reading)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return ValueWidgetAccessible::interface_cast(type);
    }

    // The text shown, read only, without a caret or a selection.
    QString text(int startOffset, int endOffset) const override
    {
        return shown().trimmed().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().trimmed().size()); }
    // Where each character is drawn, on the screen: a reader that reviews the window line by line
    // places the text by them (an empty rectangle reads as nothing shown).
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        const QRect drawn = reading_->shownCharacterRect(leading() + offset);
        return drawn.isEmpty() ? QRect() : QRect(widget()->mapToGlobal(drawn.topLeft()), drawn.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown().trimmed();
        return QAccessibleWidget::text(t);
    }

    // The number shown, within what its digits can show (a sign takes one of them).
    QVariant currentValue() const override { return reading_->shownNumber(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return std::pow(double(reading_->shownBase()), reading_->shownDigits()) - 1; }
    QVariant minimumValue() const override
    {
        return reading_->shownSigned() ? 1 - std::pow(double(reading_->shownBase()), reading_->shownDigits() - 1) : 0.0;
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    QString shown() const { return reading_->shownText(); }
    // The blanks before the text read (a display sets its number to the right).
    int leading() const
    {
        const QString text = shown();
        int blanks = 0;
        while (blanks < text.size() && text.at(blanks).isSpace())
            ++blanks;
        return blanks;
    }
    const ShownReading *reading_;   // the widget itself, as its reading
};

// The flat progress bar for assistive tools: a progress bar with its value and range, read as the
// share done ("45%"), as Qt reads its own progress bar. A tool cannot set it.
class FlatProgressBarAccessible : public ValueWidgetAccessible {
public:
    explicit FlatProgressBarAccessible(FlatProgressBar *bar) : ValueWidgetAccessible(bar, QAccessible::ProgressBar) {}


    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const qint64 span = qint64(bar()->maximum()) - bar()->minimum();
            const qint64 done = qint64(bar()->value()) - bar()->minimum();
            return QString::number(span > 0 ? done * 100 / span : 0) + QLatin1Char('%');
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    FlatProgressBar *bar() const { return static_cast<FlatProgressBar *>(widget()); }
};

QAccessibleInterface *ToggleSwitchFace(ToggleSwitch *control) { return new ToggleSwitchAccessible(control); }
QAccessibleInterface *SelectorSwitchFace(SelectorSwitch *control) { return new SelectorSwitchAccessible(control); }
QAccessibleInterface *KnobFace(Knob *control) { return new KnobAccessible(control); }
QAccessibleInterface *LedRowFace(LedRow *control) { return new LedRowAccessible(control); }
QAccessibleInterface *ClickablePictureFace(ClickablePicture *control) { return new ClickablePictureAccessible(control); }
QAccessibleInterface *FlatProgressBarFace(FlatProgressBar *control) { return new FlatProgressBarAccessible(control); }

QAccessibleInterface *ReadingFace(QWidget *control)
{
    const auto *reading = dynamic_cast<const ShownReading *>(control);
    return reading ? new ReadingAccessible(control, reading) : nullptr;
}
#endif

void SendValueChange(QWidget *control, const QVariant &value)
{
#if QT_CONFIG(accessibility)
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(control);
    Q_UNUSED(value);
#endif
}

void SendValueChange(QWidget *control)
{
#if QT_CONFIG(accessibility)
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (face && face->valueInterface())
        SendValueChange(control, face->valueInterface()->currentValue());
#else
    Q_UNUSED(control);
#endif
}

void SendCheckedChange(QWidget *control, int child)
{
#if QT_CONFIG(accessibility)
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(control, changed);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(control);
    Q_UNUSED(child);
#endif
}

void SendAccessibleEvent(QWidget *control, QAccessible::Event type, int child)
{
#if QT_CONFIG(accessibility)
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(control, type);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(control);
    Q_UNUSED(type);
    Q_UNUSED(child);
#endif
}
