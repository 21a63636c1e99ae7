#include "platform/accessibility/caption_notice.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(accessibility)

namespace {

constexpr int kShownMs = 5000;   // how long a notice shows, unless the caption changes again
constexpr int kKeptMs = 5000;    // how long a hidden notice stays, for a reader still reading it

QString NameOf(QWidget *frame)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(frame);
    return face ? face->text(QAccessible::Name) : QString();
}

class Notice;

// What a window within the main window has told: the name a reader last heard or read, and the
// notice showing. A child of the window, gone with it.
class NoticeBoard : public QObject {
public:
    explicit NoticeBoard(QWidget *frame) : QObject(frame)
    {
        setObjectName(QStringLiteral("velk_caption_notices"));
        frame->installEventFilter(this);
    }
    static NoticeBoard *of(QWidget *frame)
    {
        auto *board = frame->findChild<NoticeBoard *>(QStringLiteral("velk_caption_notices"), Qt::FindDirectChildrenOnly);
        return board ? board : new NoticeBoard(frame);
    }
    QWidget *frame() const { return static_cast<QWidget *>(parent()); }
    bool showsNotices() const { return frame()->isVisible(); }

    QString told;
    bool toldKnown = false;
    QPointer<Notice> showing;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// One caption told: shown as it is made, hidden once, deleted a while after.
class Notice : public QObject {
public:
    Notice(NoticeBoard *board, const QString &caption) : QObject(board), caption_(caption) {}

    NoticeBoard *board() const { return static_cast<NoticeBoard *>(parent()); }
    QString caption() const { return caption_; }
    bool showing() const { return shown_ && board()->showsNotices(); }

    void show()
    {
        shown_ = true;
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
        QTimer::singleShot(kShownMs, this, &Notice::hide);
    }
    void hide()
    {
        if (!shown_)
            return;
        shown_ = false;
        if (QAccessible::isActive()) {
            QAccessibleEvent hidden(this, QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&hidden);
        }
        QTimer::singleShot(kKeptMs, this, &QObject::deleteLater);
    }

private:
    QString caption_;
    bool shown_ = false;
};

bool NoticeBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Hide && showing)
        showing->hide();
    return false;
}

// The notice for assistive tools: a notification named with its caption, showing while it
// shows, within the window it tells of but none of its children.
class NoticeAccessible : public QAccessibleObject {
public:
    explicit NoticeAccessible(Notice *notice) : QAccessibleObject(notice) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? notice()->caption() : QString(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (!notice()->showing()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
    QRect rect() const override { return {}; }   // nothing drawn, nowhere to click

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(notice()->board()->frame()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override
    {
        const QWidget *top = notice()->board()->frame()->window();
        return top ? top->windowHandle() : nullptr;
    }

private:
    Notice *notice() const { return static_cast<Notice *>(object()); }
};

} // namespace

void NoteFrameCaption(QWidget *frame)
{
    if (!frame)
        return;
    NoticeBoard *board = NoticeBoard::of(frame);
    board->told = NameOf(frame);
    board->toldKnown = true;
}

bool ShowCaptionNotice(QWidget *frame)
{
    if (!frame)
        return false;
    NoticeBoard *board = NoticeBoard::of(frame);
    const QString name = NameOf(frame);
    if (board->toldKnown && name == board->told)
        return false;   // the same words again: nothing changed for a reader
    board->told = name;
    board->toldKnown = true;
    if (!QAccessible::isActive())
        return false;   // no tool listens: what it reads later is the caption then
    if (board->showing)
        board->showing->hide();
    auto *notice = new Notice(board, name);
    QAccessible::registerAccessibleInterface(new NoticeAccessible(notice));
    board->showing = notice;
    notice->show();
    return true;
}

#else

void NoteFrameCaption(QWidget *) {}
bool ShowCaptionNotice(QWidget *) { return false; }

#endif
