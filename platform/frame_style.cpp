#include "platform/frame_style.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

class DesignFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control == CC_GroupBox && part == SC_GroupBoxFrame)
            if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option))
                return frameRect(*box, widget);
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    // A frame asked for by rectangle (a style sheet's group box draws its frame so, in the rectangle
    // above): its top line on the rectangle's top.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = element == PE_FrameGroupBox ? qstyleoption_cast<const QStyleOptionFrame *>(option) : nullptr;
        if (frame && qobject_cast<const QGroupBox *>(widget))
            drawFrameLines(*frame, painter);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A frame drawn as a line (a QFrame shaped HLine or VLine): where the painter's logical pixels
    // are not whole device pixels (a scaled screen), laid on whole device pixels.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *frame = element == CE_ShapedFrame ? qstyleoption_cast<const QStyleOptionFrame *>(option) : nullptr;
        const QTransform device = painter->deviceTransform();
        if (frame && (frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine) &&
            !wholeDevicePixels(device) && device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0)
            drawLineOnDevicePixels(*frame, painter, widget);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox *>(option) : nullptr;
        if (!box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        if (box->subControls & SC_GroupBoxFrame)
            drawFrame(*box, painter, widget);
        // The title and check box as the base style draws them, where it places them.
        QStyleOptionGroupBox rest = *box;
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

private:
    // The frame's rectangle: its top at the middle of the title's text, its other sides at the
    // box's edges, each at least the margin inside the window.
    QRect frameRect(const QStyleOptionGroupBox &box, const QWidget *widget) const
    {
        QRect r = box.rect;
        const int titleTop = box.text.isEmpty()
            ? box.rect.top()
            : QProxyStyle::subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget).top();
        r.setTop(titleTop + box.fontMetrics.height() / 2);
        if (widget && !widget->isWindow()) {
            const QWidget *window = widget->window();
            const QRect inside = window->rect()
                                     .adjusted(kFrameWindowMargin, kFrameWindowMargin, -kFrameWindowMargin, -kFrameWindowMargin)
                                     .translated(-widget->mapTo(window, QPoint(0, 0)));
            r.setLeft(std::max(r.left(), inside.left()));
            r.setTop(std::max(r.top(), inside.top()));
            r.setRight(std::min(r.right(), inside.right()));
            r.setBottom(std::min(r.bottom(), inside.bottom()));
        }
        return r;
    }

    // The base style's frame, moved so that its top line is the rectangle's top, clipped to the
    // rectangle less the title and check box (their background breaks the line).
    void drawFrame(const QStyleOptionGroupBox &box, QPainter *painter, const QWidget *widget) const
    {
        const QRect at = frameRect(box, widget);
        if (at.isEmpty())
            return;
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(box);
        frame.features = box.features;
        frame.lineWidth = box.lineWidth;
        frame.midLineWidth = box.midLineWidth;
        frame.rect = at;
        QRegion clip(at);
        QRect title;
        if (!box.text.isEmpty())
            title = QProxyStyle::subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget);
        if (box.subControls & SC_GroupBoxCheckBox)
            title |= QProxyStyle::subControlRect(CC_GroupBox, &box, SC_GroupBoxCheckBox, widget);
        if (!title.isEmpty())
            clip -= title.adjusted(-kTitleGap, 0, kTitleGap, 0);
        painter->save();
        painter->setClipRegion(clip, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        drawFrameLines(frame, painter);
        painter->restore();
    }

    // The base style's frame with its top line on the top of `frame.rect`, nothing outside it.
    void drawFrameLines(const QStyleOptionFrame &frame, QPainter *painter) const
    {
        QStyleOptionFrame moved = frame;
        moved.rect.adjust(0, -lineOffset(frame), 0, 0);
        painter->save();
        painter->setClipRect(frame.rect, painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // No widget: the base style places its line by the option alone, not by the box's title.
        baseStyle()->drawPrimitive(PE_FrameGroupBox, &moved, painter, nullptr);
        painter->restore();
    }

    // Whether each logical pixel is one whole device pixel: the default ratio, at a whole offset.
    static bool wholeDevicePixels(const QTransform &device)
    {
        return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
               device.dy() == std::floor(device.dy());
    }

    // A line is one logical pixel or two high, and Qt paints a widget only on the device pixels
    // its rectangle rounds to: at a ratio such as 1.25 the base style's line, a pen on a logical
    // row, can fall between the device rows the widget owns, and nothing shows. So the base style
    // draws the line one device pixel a logical pixel, and that drawing is laid on exactly the
    // device pixels the widget owns, each logical row and column on one device pixel or more.
    void drawLineOnDevicePixels(const QStyleOptionFrame &frame, QPainter *painter, const QWidget *widget) const
    {
        const QTransform device = painter->deviceTransform();
        // The rectangle as Qt rounds a widget's rectangle to device pixels: each corner to the
        // nearest.
        const QPointF from = device.map(QPointF(frame.rect.topLeft()));
        const QPointF to = device.map(QPointF(frame.rect.topLeft() + QPoint(frame.rect.width(), frame.rect.height())));
        const QRect pixels(QPoint(qRound(from.x()), qRound(from.y())), QPoint(qRound(to.x()) - 1, qRound(to.y()) - 1));
        if (frame.rect.isEmpty() || pixels.isEmpty())
            return;
        QImage drawn(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter onImage(&drawn);
            QStyleOptionFrame at = frame;
            at.rect = drawn.rect();
            QProxyStyle::drawControl(CE_ShapedFrame, &at, &onImage, widget);
        }
        // Nearest logical pixel for each device pixel: with a ratio of 1 or more every logical row
        // and column gets at least one.
        QImage laid(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        const auto nearest = [](int at, int from, int to) { return std::min(from - 1, int((at + 0.5) * from / to)); };
        for (int y = 0; y < laid.height(); ++y) {
            const auto *source = reinterpret_cast<const QRgb *>(drawn.constScanLine(nearest(y, drawn.height(), laid.height())));
            auto *target = reinterpret_cast<QRgb *>(laid.scanLine(y));
            for (int x = 0; x < laid.width(); ++x)
                target[x] = source[nearest(x, drawn.width(), laid.width())];
        }
        painter->save();
        painter->resetTransform();
        painter->setWorldTransform(painter->deviceTransform().inverted());   // now in device pixels
        painter->drawImage(pixels.topLeft(), laid);
        painter->restore();
    }

    // How far below the top of the rectangle it is given the base style draws a frame's top line
    // (a style may keep room there for a title): found once per font height by drawing one.
    int lineOffset(const QStyleOptionFrame &frame) const
    {
        const int key = frame.fontMetrics.height();
        if (const auto it = offsets_.constFind(key); it != offsets_.constEnd())
            return *it;
        QImage probe(64, 2 * key + 64, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        QStyleOptionFrame drawn = frame;
        drawn.rect = probe.rect();
        drawn.state |= State_Enabled;
        {
            QPainter painter(&probe);
            baseStyle()->drawPrimitive(PE_FrameGroupBox, &drawn, &painter, nullptr);
        }
        int offset = 0;
        for (int y = 0; y < probe.height(); ++y)
            if (qAlpha(probe.pixel(probe.width() / 2, y)) >= kLineAlpha) {
                offset = y;
                break;
            }
        offsets_.insert(key, offset);
        return offset;
    }

    static constexpr int kTitleGap = 2;     // pixels between the title and the broken line's ends
    static constexpr int kLineAlpha = 0x10; // a frame's fill is fainter than this, its line not
    mutable QHash<int, int> offsets_;
};

} // namespace

void UseDesignFrames()
{
    if (!qApp || dynamic_cast<DesignFrameStyle *>(QApplication::style()))
        return;
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new DesignFrameStyle(base));
}
