// The controller-unit panel's controls, our drawing of the unit's front panel and the lamp and
// key pictures.
#include "panels/digital_io/controller_unit_panel.h"
#include "panels/digital_io/twips_geometry.h"
#include "panels/kit/accessible_names.h"
#include "platform/controls/focus_frame.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Timer1's interval in milliseconds: the key-state query runs four times a second.
constexpr int kTickMs = 250;
// Side of each lamp and key button in twips; kPicturePixels is the size the lamp pictures are
// drawn or scaled to.
constexpr int kPictureTwips = 480;
constexpr int kPicturePixels = 32;
// Window width and front-plate height, in twips as PlaceTwips and TwipsRect take them; the
// controls below the plate start at kImageHeight + 200.
constexpr int kWindowWidth = 6900;
constexpr int kImageHeight = 3400;

// The unit's front plate: a dark plate with four screws, a bezel round the display and a
// recessed strip behind each row of lamps and keys.
class FrontPanelPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints in layers, each over the last: plate, screws, bezel, then two strips. The bezel spans
    // twips 1500 to 5400 across and 160 to 1480 down, enclosing NumLED1 (1700 to 5200) and
    // HScroll1 (down to 1390).
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by the pen width, so the 2-pixel outline, centred on the path, is not cut off at
        // the widget's edge.
        const QRectF plate = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(QColor(0x20, 0x20, 0x28), 2));
        p.setBrush(QColor(0x3A, 0x44, 0x52));
        p.drawRoundedRect(plate, 10, 10);
        p.setBrush(QColor(0x9A, 0x9A, 0xA0));
        // Each screw sits 12 pixels in from a corner: a 5-pixel-radius head with a 6-pixel slot
        // across it.
        for (const QPointF corner : {plate.topLeft() + QPointF(12, 12), plate.topRight() + QPointF(-12, 12),
                                     plate.bottomLeft() + QPointF(12, -12), plate.bottomRight() + QPointF(-12, -12)}) {
            p.drawEllipse(corner, 5, 5);
            p.drawLine(corner + QPointF(-3, 0), corner + QPointF(3, 0));
        }
        const QRect bezel = TwipsRect(1500, 160, 3900, 1320);
        p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
        p.setBrush(QColor(0x1C, 0x22, 0x2A));
        p.drawRoundedRect(bezel, 6, 6);
        p.setBrush(QColor(0x30, 0x38, 0x44));
        p.setPen(Qt::NoPen);
        // Strip 1 runs 1560 to 2420 twips down, behind the lamps (from 1620) and their captions
        // (to 2360); strip 2 runs 2460 to 3320, behind the keys and captions. Across, 600 to 6300
        // holds the last caption, ending at 5980.
        p.drawRoundedRect(TwipsRect(600, 1560, kWindowWidth - 1200, 860), 8, 8);
        p.drawRoundedRect(TwipsRect(600, 2460, kWindowWidth - 1200, 860), 8, 8);
    }
};

// A lamp drawn when its icon file is missing: green lit, dark grey unlit.
QPixmap drawnLamp(bool lit)
{
    QPixmap pixmap(kPicturePixels, kPicturePixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the circle's centre (16, 16), so the light colour
    // sits toward the upper left.
    QRadialGradient glow(QPointF(12, 12), 16);
    glow.setColorAt(0, lit ? QColor(0xB0, 0xFF, 0xB0) : QColor(0x90, 0x90, 0x90));
    glow.setColorAt(1, lit ? QColor(0x00, 0xB0, 0x00) : QColor(0x40, 0x40, 0x40));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(glow);
    // A 26-pixel circle with a 3-pixel margin inside the 32-pixel picture.
    p.drawEllipse(QRectF(3, 3, 26, 26));
    return pixmap;
}

// The picture of an icon file in the program folder; the drawn lamp when it is missing or
// unreadable.
QPixmap lampPicture(const QString &fileName, bool lit)
{
    const QString path = ProgramFilePath(fileName);
    QPixmap pixmap;
    // A missing file, a failed load or an empty image each fall back to the drawn lamp. The aspect
    // ratio is kept, so a non-square icon is 32 pixels on its longer side only.
    if (QFileInfo(path).isFile() && pixmap.load(path) && !pixmap.isNull())
        return pixmap.scaled(kPicturePixels, kPicturePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return drawnLamp(lit);
}

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Captions get an empty object name, unlike the named controls, and their text is set
    // afterwards.
    auto *l = PlaceTwips<QLabel>(parent, QString(), left, top, width, height);
    l->setText(text);
    l->setAlignment(alignment);
    return l;
}

} // namespace

void frmPW00::buildControls()
{
    // Pairs with setFixedSize at the end: on Windows the hint asks for a frame made for a dialog
    // that cannot be resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    Image1 = PlaceTwips<FrontPanelPicture>(this, QStringLiteral("Image1"), 0, 0, kWindowWidth, kImageHeight);
    // NumLED1 and HScroll1 are children of the plate picture, so they draw over it inside the
    // bezel.
    NumLED1 = PlaceTwips<NumericLedDisplay>(Image1, QStringLiteral("NumLED1"), 1700, 260, 3500, 800);
    NumLED1->setDigitCount(5);
    NumLED1->setAccessibleName(QStringLiteral("Display"));   // the unit's own display, as the picture shows it
    HScroll1 = PlaceTwips<QScrollBar>(Image1, QStringLiteral("HScroll1"), 1700, 1130, 3500, 260);
    HScroll1->setOrientation(Qt::Horizontal);
    HScroll1->setFocusPolicy(Qt::StrongFocus);   // the arrow keys move it as the mouse does
    ShowFocusFrame(HScroll1);
    // 0 to 32767 maps through DisplayValue onto the five digits set above.
    HScroll1->setRange(0, 32767);
    HScroll1->setSingleStep(1);
    // A change is the position the user leaves the bar at, as a click or a released drag.
    HScroll1->setTracking(false);
    HScroll1->setAccessibleName(QStringLiteral("Display value"));   // it sets the number the display above it shows

    // Captions under the four picture columns, lamps on the upper row and keys on the lower; index
    // i also gives the number the click handlers send (i + 1).
    static const char *const kLamps[4] = {"L1", "L2", "L3", "POWER"};
    static const char *const kKeys[4] = {"MODE", "UP", "DOWN", "SET"};
    const QColor labelColour(0xF0, 0xF0, 0xF0);
    for (int i = 0; i < 4; ++i) {
        // Columns stand 1400 twips apart: lefts at 1000, 2400, 3800 and 5200.
        const int left = 1000 + i * 1400;
        // Captures left and i by reference; it is only called within this loop pass, so both still
        // hold the pass's values.
        auto makePicture = [&](const char *name, int top) {
            auto *b = PlaceTwips<QToolButton>(Image1, ControlName(QString::fromLatin1(name), i), left, top,
                                              kPictureTwips, kPictureTwips);
            b->setAutoRaise(true);
            // The icon leaves a 2-pixel margin on each side inside the button.
            b->setIconSize(QSize(TwipsToPixels(kPictureTwips) - 4, TwipsToPixels(kPictureTwips) - 4));
            return b;
        };
        LEDImage[static_cast<size_t>(i)] = makePicture("LEDImage", 1620);
        buttonImage[static_cast<size_t>(i)] = makePicture("buttonImage", 2520);
        // Named as the plate's caption under each picture reads, lamp or key.
        LEDImage[static_cast<size_t>(i)]->setAccessibleName(QString::fromLatin1(kLamps[i]) + QStringLiteral(" lamp"));
        buttonImage[static_cast<size_t>(i)]->setAccessibleName(QString::fromLatin1(kKeys[i]) + QStringLiteral(" key"));
        // Each caption is 600 twips wider than its picture and starts 300 further left, so it
        // centres under it: for left = 1000 it spans 700 to 1780, centred at 1240 like the
        // picture.
        for (auto [text, top] : {std::pair{kLamps[i], 2120}, std::pair{kKeys[i], 3020}}) {
            QLabel *l = label(Image1, QString::fromLatin1(text), left - 300, top, kPictureTwips + 600, 240,
                              Qt::AlignCenter);
            // Light text, as the captions sit on the dark plate.
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, labelColour);
            l->setPalette(pal);
        }
        // i is captured by value, so each button reports its own column after the loop ends.
        connect(LEDImage[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] { LEDImage_Click(i); });
        connect(buttonImage[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] { buttonImage_Click(i); });
    }

    Line1 = PlaceTwips<QFrame>(this, QStringLiteral("Line1"), 120, kImageHeight + 80, kWindowWidth - 240, 30);
    Line1->setFrameShape(QFrame::HLine);

    const int below = kImageHeight + 200;
    Frame1 = PlaceTwips<QGroupBox>(this, ControlName(QStringLiteral("Frame1"), 1), 120, below, 3200, 2100);
    Frame1->setTitle(QStringLiteral("Configuration Setting"));
    QLabel *addressCaption = label(Frame1, QStringLiteral("Address:"), 150, 330, 1000, 300);
    addressText = PlaceTwips<QLineEdit>(Frame1, QStringLiteral("addressText"), 1200, 330, 1800, 300);
    NameAfterLabel(addressCaption, addressText);
    // Shown only: Load fills it from the module record and reads PanelAddress back from it.
    addressText->setEnabled(false);
    QLabel *checksumCaption = label(Frame1, QStringLiteral("Checksum:"), 150, 760, 1000, 300);
    checksumCombo = PlaceTwips<QComboBox>(Frame1, QStringLiteral("checksumCombo"), 1200, 760, 1800, 315);
    NameAfterLabel(checksumCaption, checksumCombo);
    checksumCombo->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    QLabel *baudCaption = label(Frame1, QStringLiteral("Baudrate:"), 150, 1190, 1000, 300);
    baudrateCombo = PlaceTwips<QComboBox>(Frame1, QStringLiteral("baudrateCombo"), 1200, 1190, 1800, 315);
    NameAfterLabel(baudCaption, baudrateCombo);
    // Load picks the entry whose text exactly matches the record's baud rate; a rate not listed
    // leaves the list with no selection.
    baudrateCombo->addItems({QStringLiteral("921600"), QStringLiteral("460800"), QStringLiteral("230400"),
                             QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
                             QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                             QStringLiteral("2400"), QStringLiteral("1200")});
    Command3 = PlaceTwips<QPushButton>(Frame1, QStringLiteral("Command3"), 1200, 1620, 1800, 360);
    Command3->setText(QStringLiteral("&Setting"));

    const int right = 3500;
    QLabel *firmwareCaption = label(this, QStringLiteral("Firmware"), right, below + 60, 1000, 280);
    txtFirmware = PlaceTwips<QLineEdit>(this, QStringLiteral("txtFirmware"), right + 1000, below + 40, 1500, 300);
    NameAfterLabel(firmwareCaption, txtFirmware);
    txtFirmware->setReadOnly(true);
    for (int i = 0; i < 2; ++i) {
        auto *option = PlaceTwips<QRadioButton>(this, ControlName(QStringLiteral("optDIActive"), i), right, below + 520 + i * 340,
                                           kWindowWidth - right - 100, 300);
        // The panel keeps the pair's one selection itself, so that neither can be shown.
        option->setAutoExclusive(false);
        optDIActive[static_cast<size_t>(i)] = option;
        // clicked fires on user clicks only, so the setChecked calls in showDIReverseOptions and
        // optDIActive_Click do not re-enter the handler.
        connect(option, &QRadioButton::clicked, this, [this, i] { optDIActive_Click(i); });
    }
    optDIActive[0]->setText(QStringLiteral("DI:Normal 0;  Active 1 (Default)"));
    optDIActive[1]->setText(QStringLiteral("DI:Normal 1;  Active 0"));
    cmdDIReverseHelp = PlaceTwips<QPushButton>(this, QStringLiteral("cmdDIReverseHelp"), right, below + 1240, 1000, 360);
    cmdDIReverseHelp->setText(QStringLiteral("Help"));
    exitCmd = PlaceTwips<QPushButton>(this, QStringLiteral("exitCmd"), right + 1700, below + 1620, 1500, 480);
    exitCmd->setText(QStringLiteral("E&xit"));
    // The height is below + 2250 = 5850 twips, leaving room under the Exit button, which ends at
    // below + 2100.
    setFixedSize(TwipsToPixels(kWindowWidth), TwipsToPixels(below + 2250));

    // Created stopped: Load starts it and Unload stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // With tracking off this fires once per click, key step or released drag, so each fire sends
    // one display command.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int position) { HScroll1_Change(position); });
    connect(cmdDIReverseHelp, &QPushButton::clicked, this, [this] { cmdDIReverseHelp_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Exit goes through close(), so closeEvent and Unload run as for the window's own close
    // button.
    connect(exitCmd, &QPushButton::clicked, this, [this] { close(); });
}

void frmPW00::setPicture(QToolButton *picture, bool lit)
{
    const QString file = lit ? QStringLiteral("on2.ico") : QStringLiteral("off2.ico");
    // The chosen file name is kept on the button as its "Picture" property.
    picture->setProperty("Picture", file);
    // A missing or unreadable icon file falls back to the drawn lamp through lampPicture.
    picture->setIcon(QIcon(lampPicture(file, lit)));
}
