#include "platform/frame_paint_cache.h"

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

namespace {

int renders = 0;

// What a group box's own drawing depends on.
struct Look {
    QSize size;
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
        return size == o.size && ratio == o.ratio && title == o.title && alignment == o.alignment && flat == o.flat
            && enabled == o.enabled && active == o.active && palette == o.palette && font == o.font && style == o.style;
    }
};

Look lookOf(const QGroupBox &box)
{
    Look look;
    look.size = box.size();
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

// What is painted beneath `widget`: the background of the nearest ancestor that fills its own.
QBrush brushBeneath(const QWidget &widget)
{
    for (const QWidget *w = widget.parentWidget(); w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().brush(w->backgroundRole());
    return {};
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

    // Paints, under `child` (a widget inside a watched box), the background beneath the box and
    // the box's drawing, drawn again first when the box has changed. False when the box cannot be
    // drawn now (it is painting itself).
    bool paintBeneath(const QWidget &child, QPainter &painter)
    {
        auto *box = qobject_cast<QGroupBox *>(child.parentWidget());
        auto it = box ? drawn_.find(box) : drawn_.end();
        if (it == drawn_.end())
            return false;
        if (it->pixmap.isNull() || !(it->look == lookOf(*box))) {
            if (drawing_ || box->testAttribute(Qt::WA_WState_InPaintEvent) || !draw(*box, it.value()))
                return false;
        }
        const QRect place = child.geometry();
        painter.fillRect(child.rect(), brushBeneath(*box));
        painter.drawPixmap(QPoint(0, 0), it->pixmap,
                           QRectF(QPointF(place.topLeft()) * it->look.ratio, QSizeF(place.size()) * it->look.ratio));
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || drawing_)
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

// Whether the parent paints nothing of its own where `widget` lies: a group box tints its inside
// and a framed frame draws its edge, so only plain containers and windows count, and `widget` must
// lie inside them.
bool onPlainParent(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent || qobject_cast<const QGroupBox *>(parent))
        return false;
    const QMetaObject *type = parent->metaObject();
    const bool plain = type == &QWidget::staticMetaObject || parent->isWindow()
        || (qobject_cast<const QFrame *>(parent) && static_cast<const QFrame *>(parent)->frameShape() == QFrame::NoFrame
            && type == &QFrame::staticMetaObject);
    return plain && parent->rect().contains(widget.geometry());
}

bool overlapsSibling(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent)
        return true;
    for (const QObject *child : parent->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(child);
        if (sibling && sibling != &widget && !sibling->isWindow() && sibling->geometry().intersects(widget.geometry()))
            return true;
    }
    return false;
}

// A label in a group box paints what lies beneath it itself: the group box's drawing from the
// cache (drawn again first when the box has changed) over the background beneath the box. Qt then
// paints neither the box nor the window under the label.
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
        label.setAttribute(Qt::WA_OpaquePaintEvent);
        label.installEventFilter(this);
        connect(&label, &QObject::destroyed, this, [this, key = static_cast<QObject *>(&label)] { taken_.remove(key); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !taken_.contains(watched))
            return false;
        auto *label = static_cast<QLabel *>(watched);
        const QWidget *box = label->parentWidget();   // a group box when taken
        if (!box)
            return false;
        QPainter painter(label);
        painter.setClipRegion(static_cast<QPaintEvent *>(event)->region());
        if (!GroupBoxCache::instance().paintBeneath(*label, painter))
            painter.fillRect(label->rect(), brushBeneath(*box));
        return false;   // the label paints its text over it
    }

private:
    QSet<QObject *> taken_;
};

} // namespace

void PaintTextLabelsOpaque(QWidget &window)
{
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->autoFillBackground() || label->isWindow() || !label->parentWidget())
            continue;
        if (!label->pixmap().isNull() || label->movie() || !label->picture().isNull())
            continue;
        if (!label->styleSheet().isEmpty() || label->testAttribute(Qt::WA_TranslucentBackground))
            continue;
        if (overlapsSibling(*label))
            continue;
        auto *box = qobject_cast<QGroupBox *>(label->parentWidget());
        if (box && !box->isCheckable() && box->rect().contains(label->geometry()) && plainBrush(brushBeneath(*box))) {
            GroupBoxCache::instance().watch(*box);
            LabelBackdrop::instance().take(*label);
            continue;
        }
        const QColor own = label->palette().color(label->backgroundRole());
        const QBrush beneath = brushBeneath(*label);
        if (!plainBrush(beneath) || own != beneath.color() || !onPlainParent(*label))
            continue;
        label->setAutoFillBackground(true);
    }
}
