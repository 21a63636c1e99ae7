#include "platform/controls/focus_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Paints the area as it paints itself (its frame; the viewport is a child of its own), then the
// focus frame over that frame while the area has the focus. Focus in and out repaint the area.
class FocusFramePainter : public QObject {
public:
    explicit FocusFramePainter(QAbstractScrollArea *area) : QObject(area), area_(area) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != area_ || event->type() != QEvent::Paint || painting_)
            return false;
        painting_ = true;
        static_cast<QObject *>(area_)->event(event);
        painting_ = false;
        if (area_->hasFocus()) {
            QPainter p(area_);
            DrawFocusFrame(p, *area_, area_->palette().color(area_->backgroundRole()));
        }
        return true;
    }

private:
    QAbstractScrollArea *area_;
    bool painting_ = false;
};

} // namespace

void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QColor &background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    frame.backgroundColor = background;
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &widget);
    painter.restore();
}

void ShowFocusFrame(QAbstractScrollArea *area)
{
    if (area)
        area->installEventFilter(new FocusFramePainter(area));
}
