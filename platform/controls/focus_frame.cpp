#include "platform/controls/focus_frame.h"

#include <QWidget>
#include <QEvent>
#include <QPainter>

namespace {

// Paints the control as it paints itself (for a list or text area its frame: the viewport is a
// child of its own), then the focus frame over it while it has the focus. Focus in and out
// repaint the control.
class FocusFramePainter : public QObject {
public:
    explicit FocusFramePainter(QWidget *area) : QObject(area), area_(area) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != area_ || event->type() != QEvent::Paint || painting_)
            return false;
        painting_ = true;
        static_cast<QObject *>(area_)->event(event);
        painting_ = false;
        if (area_->hasFocus()) {
            QPainter p(area_);
            DrawFocusFrame(p, *area_);
        }
        return true;
    }

private:
    QWidget *area_;
    bool painting_ = false;
};

} // namespace

void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QRect &around)
{
    const QRect area = around.isEmpty() ? widget.rect() : around;
    if (area.width() < 4 || area.height() < 4)
        return;
    const QColor colour = widget.palette().color(QPalette::Active, QPalette::Highlight);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 2), colour);
    painter.fillRect(QRect(area.left(), area.bottom() - 1, area.width(), 2), colour);
    painter.fillRect(QRect(area.left(), area.top(), 2, area.height()), colour);
    painter.fillRect(QRect(area.right() - 1, area.top(), 2, area.height()), colour);
}

void ShowFocusFrame(QWidget *control)
{
    if (control)
        control->installEventFilter(new FocusFramePainter(control));
}
