// The kit's up-down control driven and looked at as a user sees it: a click on the middle of its
// upper half (up) or lower half (down), and the columns its painting leaves empty.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// The middle of the upper (`up`) or lower half.
inline QPoint UpDownPoint(const QWidget &arrows, bool up)
{
    return QPoint(arrows.width() / 2, up ? arrows.height() / 4 : arrows.height() - 1 - arrows.height() / 4);
}

// A left click (press and release) on the upper or lower half, as the user's: it takes the focus.
inline void ClickUpDown(QWidget *arrows, bool up)
{
    QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(*arrows, up));
}

// A left press and release sent straight to the control at `at` (any point, the corner too).
inline void ClickUpDownAt(QWidget *arrows, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), arrows->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(arrows, &e);
    }
}

// The columns of `w` where its own painting (children included, no window background) leaves the
// upper or the lower half without a single pixel: a strip beside the arrows that draws nothing.
inline QList<int> UnpaintedColumns(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int split = w.height() / 2;
    QList<int> empty;
    for (int x = 0; x < image.width(); ++x) {
        bool upper = false, lower = false;
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) != 0)
                (y < split ? upper : lower) = true;
        if (!upper || !lower)
            empty << x;
    }
    return empty;
}
