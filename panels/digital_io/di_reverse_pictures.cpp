/*
 * Paints the two DI-reverse help drawings with QPainter in paintEvent, scaling each to the
 * widget's current size. InputTypesPicture draws a header row, then three input types in two state
 * columns. Each cell holds a source drawn by drawSource on terminals placed by drawTerminals, plus
 * a lamp from drawLamp and a read-back digit. InputPanelPicture draws a sixteen-lamp input panel
 * whose lamps, value and labels depend only on reversed_. The flag flips every read-back digit: ON
 * reads 1 normally and 0 when reversed.
 */
#include "panels/digital_io/di_reverse_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The colours are shared by both pictures; kLit and kDark fill a lamp when it is on and off.
const QColor kInk(0x20, 0x20, 0x20);
const QColor kHeader(0xDD, 0xE6, 0xF0);
const QColor kLit(0x00, 0xD0, 0x00);
const QColor kDark(0x50, 0x50, 0x50);
const QColor kPurple(0x80, 0x00, 0x80);

// The two terminals of a channel, on the right of `cell`: DIx+ above DIx-. Returns their points.
std::pair<QPointF, QPointF> drawTerminals(QPainter &p, const QRectF &cell)
{
    // The terminals sit 44 px in from the cell's right edge, at 30% and 70% of its height. For
    // example, a cell 100 px tall at top 0 puts DIx+ at y 30 and DIx- at y 70. The caller's pen is
    // kept and the brush is left white.
    const QPointF plus(cell.right() - 44, cell.top() + cell.height() * 0.3);
    const QPointF minus(cell.right() - 44, cell.top() + cell.height() * 0.7);
    p.setBrush(Qt::white);
    for (const QPointF &t : {plus, minus})
        p.drawEllipse(t, 4, 4);
    p.drawText(QRectF(plus.x() + 6, plus.y() - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DIx+"));
    p.drawText(QRectF(minus.x() + 6, minus.y() - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DIx-"));
    return {plus, minus};
}

// One input type in one state, wired to the terminals.
void drawSource(QPainter &p, const QRectF &cell, int type, bool on)
{
    // Type 0 draws a relay contact, 1 a logic gate, and any other value an open-collector
    // transistor. Every case runs its wires to the two points that drawTerminals returned.
    p.setPen(QPen(kInk, 1.5));
    const auto [plus, minus] = drawTerminals(p, cell);
    const qreal left = cell.left() + 14;
    switch (type) {
    case 0: {   // relay contact: closed when ON
        p.drawLine(plus, QPointF(left + 30, plus.y()));
        p.drawLine(minus, QPointF(left + 30, minus.y()));
        const QPointF pivot(left + 30, minus.y());
        p.drawLine(QPointF(left + 30, plus.y()), QPointF(left + 30, plus.y() + 6));
        // The blade pivots on the DIx- wire. When ON it ends on the stub under DIx+ and closes the
        // path; when OFF it swings 16 px to the left.
        p.drawLine(pivot, on ? QPointF(left + 30, plus.y() + 6) : QPointF(left + 14, plus.y() + 8));
        break;
    }
    case 1: {   // TTL/CMOS logic: a gate whose output is low when ON
        const QRectF gate(left, plus.y() - 6, 34, 24);
        p.setBrush(Qt::white);
        // The gate body is a triangle from the top-left corner to the middle of the right side and
        // back to the bottom-left corner.
        QPainterPath body;
        body.moveTo(gate.topLeft());
        body.lineTo(gate.right(), gate.center().y());
        body.lineTo(gate.bottomLeft());
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(gate.right(), gate.center().y()), QPointF(plus.x(), gate.center().y()));
        p.drawLine(QPointF(plus.x(), gate.center().y()), plus);
        p.drawLine(QPointF(left + 10, minus.y()), minus);
        p.drawText(QRectF(left, minus.y() - 2, 60, 16), Qt::AlignLeft | Qt::AlignTop,
                   on ? QStringLiteral("Low") : QStringLiteral("High"));
        break;
    }
    default: {   // open collector: the transistor conducting when ON
        const QPointF base(left, (plus.y() + minus.y()) / 2);
        const QPointF bar(left + 18, base.y());
        p.drawLine(base, bar);
        p.drawLine(QPointF(bar.x(), bar.y() - 10), QPointF(bar.x(), bar.y() + 10));
        p.drawLine(QPointF(bar.x(), bar.y() - 5), QPointF(bar.x() + 14, plus.y()));
        p.drawLine(QPointF(bar.x() + 14, plus.y()), plus);
        p.drawLine(QPointF(bar.x(), bar.y() + 5), QPointF(bar.x() + 14, minus.y()));
        p.drawLine(QPointF(bar.x() + 14, minus.y()), minus);
        // Only the ON state gets a text label.
        if (on)
            p.drawText(QRectF(left - 8, base.y() - 22, 30, 14), Qt::AlignLeft, QStringLiteral("ON"));
        break;
    }
    }
}

// drawLamp sets its own pen and brush, so callers set the pen again before they draw text.
void drawLamp(QPainter &p, const QPointF &centre, qreal radius, bool lit)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(lit ? kLit : kDark);
    p.drawEllipse(centre, radius, radius);
}

} // namespace

InputTypesPicture::InputTypesPicture(bool reversed, QWidget *parent) : QWidget(parent), reversed_(reversed) {}

void InputTypesPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // The size is one pixel less than the widget so that the closing border drawn at the end stays
    // inside it.
    const qreal w = width() - 1, h = height() - 1;
    // The type column takes 24% of the width and the two state columns share the rest: w 500 gives
    // 120 for the type column and 190 for each state column.
    const qreal firstColumn = w * 0.24, column = (w - firstColumn) / 2;
    // A fixed 40 px header is followed by three equal rows.
    const qreal headerHeight = 40, row = (h - headerHeight) / 3;
    p.fillRect(QRectF(0, 0, w, headerHeight), kHeader);
    p.setPen(QPen(kInk, 1));
    // ON reads back 1 and OFF reads 0, or 0 and 1 when reversed_ is set.
    const int onValue = reversed_ ? 0 : 1;
    const QString headers[3] = {
        QStringLiteral("Input Type"),
        QStringLiteral("ON State\nLED ON\nReadback as %1").arg(onValue),
        QStringLiteral("OFF State\nLED OFF\nReadback as %1").arg(1 - onValue),
    };
    const QString types[3] = {QStringLiteral("Relay Contact"), QStringLiteral("TTL/CMOS Logic"),
                              QStringLiteral("Open Collector")};
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    for (int c = 0; c < 3; ++c) {
        // Column 0 starts at 0; columns 1 and 2 start at firstColumn and at firstColumn + column.
        const qreal x = c == 0 ? 0 : firstColumn + (c - 1) * column;
        const qreal cw = c == 0 ? firstColumn : column;
        p.drawText(QRectF(x, 0, cw, headerHeight), Qt::AlignCenter, headers[c]);
    }
    for (int r = 0; r < 3; ++r) {
        const qreal y = headerHeight + r * row;
        p.setPen(QPen(kInk, 1));
        p.drawText(QRectF(4, y, firstColumn - 8, row), Qt::AlignCenter | Qt::TextWordWrap, types[r]);
        for (int s = 0; s < 2; ++s) {
            const bool on = s == 0;
            const QRectF cell(firstColumn + s * column, y, column, row);
            // The source drawing area gives up 34 px on the right, where the lamp and the digit
            // go, and 4 px at the top and bottom.
            drawSource(p, cell.adjusted(0, 4, -34, -4), r, on);
            const QPointF lampCentre(cell.right() - 18, cell.top() + row * 0.35);
            drawLamp(p, lampCentre, 7, on);
            p.setPen(QPen(kInk, 1));
            p.drawText(QRectF(cell.right() - 32, cell.top() + row * 0.55, 28, 16), Qt::AlignCenter,
                       QString::number(on ? onValue : 1 - onValue));
        }
    }
    // The grid is drawn last so that it lies over the cell contents.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, w, h));
    p.drawLine(QPointF(0, headerHeight), QPointF(w, headerHeight));
    for (int r = 1; r < 3; ++r)
        p.drawLine(QPointF(0, headerHeight + r * row), QPointF(w, headerHeight + r * row));
    p.drawLine(QPointF(firstColumn, 0), QPointF(firstColumn, h));
    p.drawLine(QPointF(firstColumn + column, 0), QPointF(firstColumn + column, h));
}

InputPanelPicture::InputPanelPicture(bool reversed, QWidget *parent) : QWidget(parent), reversed_(reversed) {}

void InputPanelPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0xEC, 0xEC, 0xEC));
    p.drawRect(frame);
    p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 22), QColor(0x30, 0x50, 0x90));
    p.setPen(Qt::white);
    p.drawText(QRectF(frame.left() + 8, frame.top(), frame.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Digital Input (16 channels)"));

    // Sixteen equal lamp slots fill the frame's width less 24 px of margin.
    const qreal pitch = (frame.width() - 24) / 16;
    const qreal lampsY = frame.top() + 58;
    p.setPen(kInk);
    for (int i = 0; i < 16; ++i) {
        // Channel 0 is the rightmost lamp: i counts leftward from 12 px inside the right edge.
        const QPointF centre(frame.right() - 12 - pitch * (i + 0.5), lampsY);
        // The radius is 35% of the pitch, capped at 9 px. The lamps are all lit only when
        // reversed_ is set, because the picture shows every input at rest.
        drawLamp(p, centre, std::min<qreal>(pitch * 0.35, 9), reversed_);
        p.setPen(kInk);
        p.drawText(QRectF(centre.x() - pitch / 2, lampsY + 12, pitch, 14), Qt::AlignCenter, QString::number(i));
    }
    // 65535 is all sixteen bits set, the rest value of sixteen reversed inputs.
    const QString value = reversed_ ? QStringLiteral("65535") : QStringLiteral("0");
    const QString hex = reversed_ ? QStringLiteral("0xFFFF") : QStringLiteral("0x0");
    const QRectF valueBox(frame.left() + 12, lampsY + 40, 120, 24);
    p.setBrush(Qt::white);
    p.drawRect(valueBox);
    p.drawText(valueBox.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, value);
    p.drawText(QRectF(valueBox.right() + 8, valueBox.top(), 90, 24), Qt::AlignLeft | Qt::AlignVCenter, hex);
    if (reversed_) {
        p.setPen(kPurple);
        p.drawText(QRectF(valueBox.right() + 110, valueBox.top(), 110, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("DI Active 0"));
        p.drawText(QRectF(valueBox.right() + 220, valueBox.top(), 110, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("DI Normal 1"));
    }
}
