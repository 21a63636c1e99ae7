/*
 * Builds the panels' small controls: labels, buttons, drop-downs and frames placed on a parent at
 * a given rectangle. It also holds an event filter that turns mouse and Space presses into down
 * and up callbacks, and an on/off lamp picture that is loaded from the program folder or drawn.
 * MnemonicLabel measures and paints its text with Qt::TextShowMnemonic, so a "&" underlines the
 * letter after it instead of showing.
 */
#include "panels/kit/panel_controls.h"

#include "platform/seams.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

QSize MnemonicLabel::sizeHint() const
{
    // Measured with TextShowMnemonic so the width leaves out the "&" markers; margin() counts on
    // both sides because paintEvent insets the text by it.
    const QRect r = fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, text());
    const QMargins m = contentsMargins();
    return QSize(r.width() + m.left() + m.right() + 2 * margin(), r.height() + m.top() + m.bottom() + 2 * margin());
}

void MnemonicLabel::paintEvent(QPaintEvent *event)
{
    // Skips QLabel::paintEvent, so the text is drawn only once, below, with the mnemonic flag.
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, room, int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextShowMnemonic,
                          palette(), isEnabled(), text(), foregroundRole());
}

namespace panel_controls {

QLabel *label(QWidget *parent, const QString &text, const QRect &rect, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(rect);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &rect, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(rect);
    // With autoDefault off, the button does not become the dialog's default when it takes the
    // focus.
    b->setAutoDefault(false);
    return b;
}

QComboBox *list(QWidget *parent, const QRect &rect, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(rect);
    return c;
}

QGroupBox *frame(QWidget *parent, const QString &title, const QRect &rect, const QString &name)
{
    auto *f = new QGroupBox(title, parent);
    f->setGeometry(rect);
    if (!name.isEmpty())
        f->setObjectName(name);
    return f;
}

namespace {
// Runs `down` when a mouse button goes down on the control or Space goes down on it (not its
// repeats), and `up` when that button or key is let go. Space held while the focus leaves, or the
// control going out of reach, lets go too, so a value shown while held never stays on show.
class PressAndHold : public QObject {
public:
    // Parented to the control, so the filter is destroyed with it and OnPressAndHold keeps no
    // pointer to it.
    PressAndHold(QWidget *control, std::function<void()> down, std::function<void()> up)
        : QObject(control), down_(std::move(down)), up_(std::move(up))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *control = qobject_cast<QWidget *>(watched);
        if (!control)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Any mouse button counts, and a disabled control ignores both the press and the
            // release.
            if (control->isEnabled() && down_)
                down_();
            break;
        case QEvent::MouseButtonRelease:
            if (control->isEnabled() && up_)
                up_();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only plain Space starts a hold; auto-repeats and a second press while held are
            // dropped, so down runs once per hold.
            if (isSpace(*key) && !key->isAutoRepeat() && !spaceHeld_ && control->isEnabled()) {
                spaceHeld_ = true;
                if (down_)
                    down_();
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Any non-repeated Space release ends the hold, with or without modifiers;
            // letGoOfSpace does nothing when no hold was started.
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                letGoOfSpace();
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            // EnabledChange ends the hold only when the control has just been disabled; losing the
            // focus or hiding always ends it.
            if (event->type() != QEvent::EnabledChange || !control->isEnabled())
                letGoOfSpace();
            break;
        default: break;
        }
        // The event is never consumed, so the control still handles the press itself.
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isSpace(const QKeyEvent &key) { return key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier; }

    void letGoOfSpace()
    {
        if (!spaceHeld_)
            return;
        spaceHeld_ = false;
        if (up_)
            up_();
    }

    std::function<void()> down_;
    std::function<void()> up_;
    bool spaceHeld_ = false;
};
} // namespace

void OnPressAndHold(QWidget *control, std::function<void()> down, std::function<void()> up)
{
    // Not stored: the filter lives as the control's child.
    new PressAndHold(control, std::move(down), std::move(up));
}

QPixmap OnOffPicture(bool on, const QColor &litFill)
{
    const QString file = ProgramFilePath(on ? QStringLiteral("on2.ico") : QStringLiteral("off2.ico"));
    QPixmap pixmap;
    // Scaled to fit 32 by 32 with the aspect ratio kept, so a non-square icon comes out shorter on
    // one side.
    if (QFile::exists(file) && pixmap.load(file))
        return pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap = QPixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(on ? litFill : QColor(70, 70, 70));
    painter.setPen(Qt::black);
    // A 26-pixel circle inset by 3 pixels, centred in the 32 by 32 transparent picture.
    painter.drawEllipse(3, 3, 26, 26);
    return pixmap;
}

} // namespace panel_controls
