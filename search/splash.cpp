/*
 * Paints a fixed splash picture in memory and shows it in a frameless splash window at the centre
 * of the screen. splashPicture draws a gradient, a white frame, the title with a dark shadow, two
 * lines of text and a module picture. Form2 puts that pixmap in a label and sizes itself to it.
 */
#include "search/splash.h"

#include "platform/desktop.h"
#include "search/about_box.h"
#include "search/pictures.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {
// The splash picture: the program title and version over a blue gradient, with a module.
QPixmap splashPicture()
{
    constexpr int width = 420;
    constexpr int height = 240;
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(0x10, 0x30, 0x70));
    gradient.setColorAt(1, QColor(0x40, 0x80, 0xC0));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(QPen(Qt::white, 2));
    // Pulling the rectangle in by one pixel at the top left and two at the bottom right keeps the
    // 2-pixel frame inside the 420 by 240 pixmap.
    p.drawRect(pixmap.rect().adjusted(1, 1, -2, -2));

    QFont title(QStringLiteral("Times New Roman"));
    title.setPixelSize(40);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    // The dark copy goes first, 3 pixels right of and below the orange copy drawn over it at (20,
    // 30), so it shows as a shadow.
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(QRect(23, 33, width - 40, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELK Utility"));
    p.setPen(QColor(0xFF, 0x80, 0x00));
    p.drawText(QRect(20, 30, width - 40, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELK Utility"));

    QFont text(QStringLiteral("Arial"));
    text.setPixelSize(14);
    p.setFont(text);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 96, width - 48, 20), Qt::AlignLeft, UtilityVersionText());
    p.drawText(QRect(24, 120, width - 48, 20), Qt::AlignLeft,
               QStringLiteral("Multiple Baudrate and Data Format Supported."));
    // At (280, 144), the 116 by 80 module picture ends 24 pixels from the right edge and 16 pixels
    // from the bottom.
    p.drawPixmap(width - 140, height - 96, DrawModulePicture(116, 80, QColor(0x30, 0x50, 0x90), QStringLiteral("VELK")));
    return pixmap;
}
} // namespace

Form2::Form2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    // The window takes the size of its picture, which fills it.
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture = splashPicture();
    image1_->setPixmap(picture);
    image1_->setGeometry(0, 0, picture.width(), picture.height());
    // The size is set before centring, so the centre is worked out from the final size, and the
    // window cannot be resized away from its picture.
    setFixedSize(picture.size());
    CentreOnScreen(*this);
}
