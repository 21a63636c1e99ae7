#include "panels/kit/panel_controls.h"

#include "platform/seams.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

QSize MnemonicLabel::sizeHint() const
{
    const QRect r = fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, text());
    const QMargins m = contentsMargins();
    return QSize(r.width() + m.left() + m.right() + 2 * margin(), r.height() + m.top() + m.bottom() + 2 * margin());
}

void MnemonicLabel::paintEvent(QPaintEvent *event)
{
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
class MouseDownUp : public QObject {
public:
    MouseDownUp(QWidget *control, std::function<void()> down, std::function<void()> up)
        : QObject(control), down_(std::move(down)), up_(std::move(up))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *control = qobject_cast<QWidget *>(watched);
        if (control && control->isEnabled()) {
            if (event->type() == QEvent::MouseButtonPress && down_)
                down_();
            else if (event->type() == QEvent::MouseButtonRelease && up_)
                up_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> down_;
    std::function<void()> up_;
};
} // namespace

void OnAnyMouseButton(QWidget *control, std::function<void()> down, std::function<void()> up)
{
    new MouseDownUp(control, std::move(down), std::move(up));
}

QPixmap OnOffPicture(bool on, const QColor &litFill)
{
    const QString file = ProgramFilePath(on ? QStringLiteral("on2.ico") : QStringLiteral("off2.ico"));
    QPixmap pixmap;
    if (QFile::exists(file) && pixmap.load(file))
        return pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap = QPixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(on ? litFill : QColor(70, 70, 70));
    painter.setPen(Qt::black);
    painter.drawEllipse(3, 3, 26, 26);
    return pixmap;
}

} // namespace panel_controls
