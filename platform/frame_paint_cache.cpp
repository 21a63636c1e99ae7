#include "platform/frame_paint_cache.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

int renders = 0;
bool cheapPaints = true;

// What a group box's own drawing depends on.
struct Look {
    QSize size;
    QRect place;        // in its window: a frame near the window's edge is drawn inside it
    QSize windowSize;
    qreal ratio = 1;
    QString title;
    int alignment = 0;
    bool flat = false;
    bool enabled = true;
    bool active = true;
    qint64 palette = 0;
    QFont font;
    const QStyle *style = nullptr;

    bool operator==(const Look &o) const
    {
        return size == o.size && place == o.place && windowSize == o.windowSize && ratio == o.ratio && title == o.title && alignment == o.alignment && flat == o.flat
            && enabled == o.enabled && active == o.active && palette == o.palette && font == o.font && style == o.style;
    }
};

Look lookOf(const QGroupBox &box)
{
    Look look;
    look.size = box.size();
    look.place = QRect(box.mapTo(box.window(), QPoint(0, 0)), box.size());
    look.windowSize = box.window()->size();
    look.ratio = box.devicePixelRatioF();
    look.title = box.title();
    look.alignment = static_cast<int>(box.alignment());
    look.flat = box.isFlat();
    look.enabled = box.isEnabled();
    look.active = box.isActiveWindow();
    look.palette = box.palette().cacheKey();
    look.font = box.font();
    look.style = box.style();
    return look;
}

bool plainBrush(const QBrush &brush) { return brush.style() == Qt::SolidPattern && brush.isOpaque(); }

class GroupBoxCache : public QObject {
public:
    static GroupBoxCache &instance()
    {
        static GroupBoxCache cache;
        return cache;
    }

    void watch(QGroupBox &box)
    {
        if (box.isCheckable() || drawn_.contains(&box))
            return;
        drawn_.insert(&box, Drawn{});
        box.installEventFilter(this);
        connect(&box, &QObject::destroyed, this, [this, key = static_cast<QObject *>(&box)] { drawn_.remove(key); });
    }

    // Paints, at `child`'s origin, the part of `box`'s drawing beneath `child` (a widget inside
    // the box, at any depth), drawn again first when the box has changed. False when the box is
    // not watched or cannot be drawn now (it is painting itself).
    bool paintPart(QGroupBox &box, const QWidget &child, QPainter &painter)
    {
        auto it = drawn_.find(&box);
        if (it == drawn_.end())
            return false;
        if (it->pixmap.isNull() || !(it->look == lookOf(box))) {
            if (drawing_ || box.testAttribute(Qt::WA_WState_InPaintEvent) || !draw(box, it.value()))
                return false;
        }
        const QRect place(child.mapTo(&box, QPoint(0, 0)), child.size());
        painter.drawPixmap(QPoint(0, 0), it->pixmap,
                           QRectF(QPointF(place.topLeft()) * it->look.ratio, QSizeF(place.size()) * it->look.ratio));
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || drawing_ || !cheapPaints)
            return false;
        auto *box = qobject_cast<QGroupBox *>(watched);
        auto it = drawn_.find(watched);
        if (!box || it == drawn_.end() || box->isCheckable() || box->size().isEmpty())
            return false;
        Drawn &drawn = it.value();
        if (drawn.pixmap.isNull() || !(drawn.look == lookOf(*box))) {
            // A widget cannot be drawn elsewhere while it paints: this paint is the box's own, and
            // the pixmap is drawn right after it, for the paints that follow.
            if (!drawn.redrawPosted) {
                drawn.redrawPosted = true;
                QMetaObject::invokeMethod(this, [this, target = QPointer<QGroupBox>(box)] { redraw(target); },
                                          Qt::QueuedConnection);
            }
            return false;
        }
        QPainter painter(box);
        painter.setClipRegion(static_cast<QPaintEvent *>(event)->region());
        painter.drawPixmap(0, 0, drawn.pixmap);
        return true;
    }

private:
    struct Drawn {
        Look look;
        QPixmap pixmap;
        bool redrawPosted = false;
    };

    void redraw(const QPointer<QGroupBox> &box)
    {
        if (!box)
            return;
        auto it = drawn_.find(box.data());
        if (it == drawn_.end())
            return;
        it->redrawPosted = false;
        if (box->isVisible())
            draw(*box, it.value());
    }

    // The box alone (no background, no children) into its pixmap.
    bool draw(QGroupBox &box, Drawn &drawn)
    {
        if (box.isCheckable() || box.size().isEmpty())
            return false;
        const Look look = lookOf(box);
        QPixmap pixmap(box.size() * look.ratio);
        pixmap.setDevicePixelRatio(look.ratio);
        pixmap.fill(Qt::transparent);
        drawing_ = true;
        box.render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
        drawing_ = false;
        ++renders;
        drawn.pixmap = pixmap;
        drawn.look = look;
        return true;
    }

    QHash<QObject *, Drawn> drawn_;
    bool drawing_ = false;
};

} // namespace

void CacheGroupBoxPaints(QWidget &window)
{
    for (QGroupBox *box : window.findChildren<QGroupBox *>())
        GroupBoxCache::instance().watch(*box);
}

int GroupBoxCacheRenders() { return renders; }

namespace {

// A container of Qt's own that paints nothing but, when it fills its background, that fill: a
// plain QWidget or a frameless QFrame (a class of our own may paint, so only these count).
bool plainContainer(const QWidget &w)
{
    if (typeid(w) == typeid(QWidget))
        return true;
    return typeid(w) == typeid(QFrame) && static_cast<const QFrame &>(w).frameShape() == QFrame::NoFrame;
}

// Whether a sibling of `child` (stacked above or below it) lies across `place`, a rectangle in the
// parent's coordinates.
bool siblingAcross(const QWidget &child, const QRect &place)
{
    for (const QObject *object : child.parentWidget()->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(object);
        if (sibling && sibling != &child && !sibling->isWindow() && sibling->geometry().intersects(place))
            return true;
    }
    return false;
}

// What Qt paints beneath a transparent label, when it is no more than a plain fill and group
// boxes: the fill of `source` (the window, or a plain container that fills its background), then
// the drawing of each group box between, outermost first.
struct Backdrop {
    const QWidget *source = nullptr;
    std::vector<QGroupBox *> boxes;
};

// The label's backdrop when every widget between the label and the fill beneath it is a plain
// container or a group box that the cache draws; with `checkPlace`, also when nothing else lies
// beneath: the label inside each of them, clear of their other children, no style sheet.
std::optional<Backdrop> backdropOf(const QLabel &label, bool checkPlace)
{
    Backdrop backdrop;
    const QWidget *child = &label;
    QRect place = label.geometry();
    for (QWidget *w = label.parentWidget(); w; child = w, w = w->parentWidget()) {
        if (checkPlace && (!w->rect().contains(place) || siblingAcross(*child, place) || !w->styleSheet().isEmpty()
                           || w->testAttribute(Qt::WA_StyledBackground)))
            return std::nullopt;
        if (w->isWindow() || (w->autoFillBackground() && plainContainer(*w))) {
            if (w->testAttribute(Qt::WA_TranslucentBackground) || w->testAttribute(Qt::WA_NoSystemBackground)
                || !plainBrush(w->palette().brush(w->backgroundRole())))
                return std::nullopt;
            backdrop.source = w;
            return backdrop;
        }
        auto *box = qobject_cast<QGroupBox *>(w);
        if (box && !box->isCheckable() && !box->autoFillBackground())
            backdrop.boxes.insert(backdrop.boxes.begin(), box);
        else if (!plainContainer(*w) || w->autoFillBackground())
            return std::nullopt;
        place.translate(w->pos());
    }
    return std::nullopt;
}

// Labels taken paint their backdrop themselves (the fill, then each group box's cached drawing),
// so Qt paints nothing beneath them: a changed text repaints the label alone. A label is painted
// so only while its backdrop is exactly that; it is looked at again when it moves, is resized,
// is shown or changes parent, and when the cheap paints are switched.
class LabelBackdrop : public QObject {
public:
    static LabelBackdrop &instance()
    {
        static LabelBackdrop backdrop;
        return backdrop;
    }

    void take(QLabel &label)
    {
        if (taken_.contains(&label))
            return;
        taken_.insert(&label);
        label.installEventFilter(this);
        connect(&label, &QObject::destroyed, this, [this, key = static_cast<QObject *>(&label)] { taken_.remove(key); });
        decide(label);
    }

    void decideAll()
    {
        for (QObject *label : std::as_const(taken_))
            decide(*static_cast<QLabel *>(label));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A label being destroyed is a QLabel no more (a focused one still gets its focus-out
        // then): only a whole label is looked at.
        auto *label = taken_.contains(watched) ? qobject_cast<QLabel *>(watched) : nullptr;
        if (!label)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
        case QEvent::Show:
            decide(*label);
            return false;
        case QEvent::Paint:
            break;
        default:
            return false;
        }
        if (!label->testAttribute(Qt::WA_OpaquePaintEvent))
            return false;
        const std::optional<Backdrop> backdrop = plainText(*label) ? backdropOf(*label, false) : std::nullopt;
        bool painted = backdrop.has_value();
        if (painted) {
            QPainter painter(label);
            painter.setClipRegion(static_cast<QPaintEvent *>(event)->region());
            painter.fillRect(label->rect(), backdrop->source->palette().brush(backdrop->source->backgroundRole()));
            for (QGroupBox *box : backdrop->boxes)
                painted = painted && GroupBoxCache::instance().paintPart(*box, *label, painter);
        }
        if (!painted) {
            // Not what Qt would paint: Qt paints beneath the label from the next paint on.
            label->setAttribute(Qt::WA_OpaquePaintEvent, false);
            label->update();
        }
        return false;   // the label paints its text over it
    }

private:
    static bool plainText(const QLabel &label)
    {
        return !label.autoFillBackground() && !label.isWindow() && label.parentWidget() && label.pixmap().isNull()
            && !label.movie() && label.picture().isNull() && label.styleSheet().isEmpty()
            && !label.testAttribute(Qt::WA_TranslucentBackground);
    }

    static void decide(QLabel &label)
    {
        const std::optional<Backdrop> backdrop = cheapPaints && plainText(label) ? backdropOf(label, true) : std::nullopt;
        if (backdrop)
            for (QGroupBox *box : backdrop->boxes)
                GroupBoxCache::instance().watch(*box);
        if (label.testAttribute(Qt::WA_OpaquePaintEvent) == backdrop.has_value())
            return;
        label.setAttribute(Qt::WA_OpaquePaintEvent, backdrop.has_value());
        label.update();
    }

    QSet<QObject *> taken_;
};

} // namespace

void PaintTextLabelsOpaque(QWidget &window)
{
    if (qApp && !qApp->styleSheet().isEmpty())
        return;
    for (QLabel *label : window.findChildren<QLabel *>())
        if (!label->testAttribute(Qt::WA_OpaquePaintEvent) && !label->autoFillBackground())
            LabelBackdrop::instance().take(*label);
}

void SetCheapPaints(bool on)
{
    if (cheapPaints == on)
        return;
    cheapPaints = on;
    LabelBackdrop::instance().decideAll();
}
