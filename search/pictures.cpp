/*
 * Paints a module into a transparent pixmap: a rounded housing inset by an eighth of the height at
 * top and bottom, screw terminals in those bands, a white strip with the caption over the middle
 * third, and a lamp at top right.
 */
#include "search/pictures.h"

#include <QFont>
#include <QPainter>

QPixmap DrawModulePicture(int width, int height, const QColor &body, const QString &caption)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // For 112 by 64 pixels the bands are 8 px high and the housing spans y 8 to 56, 48 px.
    const int terminalHeight = height / 8;
    const QRectF housing(1, terminalHeight, width - 2, height - 2 * terminalHeight);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawRoundedRect(housing, 4, 4);

    // Terminal rows: small grey screws above and below the housing.
    const int terminals = qMax(2, width / 14);
    // At least two screws, one per 14 px: width 112 gives 8, a pitch of (112 - 8) / 8 = 13 px and
    // screws 10 px wide.
    const qreal pitch = qreal(width - 8) / terminals;
    p.setBrush(QColor(0x90, 0x90, 0x90));
    for (int i = 0; i < terminals; ++i) {
        const qreal x = 4 + i * pitch;
        p.drawRect(QRectF(x, 0, pitch - 3, terminalHeight));
        p.drawRect(QRectF(x, height - terminalHeight - 1, pitch - 3, terminalHeight));
    }

    // Label strip and lamp.
    const QRectF strip(housing.left() + 6, housing.top() + housing.height() / 3, housing.width() - 12,
                       housing.height() / 3);
    p.setBrush(Qt::white);
    p.drawRect(strip);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Text is 60 % of the strip height, at least 8 px: a 16 px strip gives 9 px.
    font.setPixelSize(qMax(8, int(strip.height() * 0.6)));
    p.setFont(font);
    p.drawText(strip, Qt::AlignCenter, caption);
    p.setBrush(QColor(0x20, 0xC0, 0x20));
    // An eighth of the housing height, at least 4 px: 48 px gives 6.
    const qreal lamp = qMax(4.0, housing.height() / 8);
    p.drawEllipse(QRectF(housing.right() - lamp - 6, housing.top() + 4, lamp, lamp));
    return pixmap;
}
