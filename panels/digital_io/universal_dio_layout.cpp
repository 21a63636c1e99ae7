// The universal DI/DO panel's controls and the look of its channel buttons.
#include "panels/digital_io/twips_geometry.h"
#include "panels/kit/panel_controls.h"
#include "panels/digital_io/universal_dio_panel.h"
#include "platform/set_if_changed.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Green marks an input and red an output. Olive is an off state button, and yellow marks a stored
// (power-on or safe) value.
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kOlive(0x40, 0x40, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);

// Frame f starts at 500 + f * 1300 twips. Each holds eight 700-twip columns.
constexpr int kFrameTop = 500;
constexpr int kFrameHeight = 1300;
constexpr int kColumnWidth = 700;

// Sets both the Button and Window roles, so buttons and labels alike show the colour. The colour
// is also kept in the backColour property.
void paint(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("backColour", colour);
}

} // namespace

void frmUDIO::buildControls()
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    lbStatus = PlaceTwips<QLabel>(this, QStringLiteral("lbStatus"), 200, 100, 5800, 300);
    SetBackColour(*lbStatus, ButtonFaceBackColour());
    static const char *const kFrameCaptions[4] = {"Bit 0-7", "Bit 8-15", "Bit 16-23", "Bit 24-31"};
    for (int f = 0; f < 4; ++f) {
        frameLED[f] = PlaceTwips<QGroupBox>(this, ControlName(QStringLiteral("frameLED"), f), 200,
                                       kFrameTop + f * kFrameHeight, 8 * kColumnWidth + 200, kFrameHeight);
        frameLED[f]->setTitle(QString::fromLatin1(kFrameCaptions[f]));
    }
    for (int i = 0; i < kChannels; ++i) {
        // Channel i goes to frame i / 8 and column i % 8: channel 11 lands in frame 1 at left 100
        // + 3 * 700 = 2200.
        QGroupBox *f = frameLED[i / 8];
        const int left = 100 + (i % 8) * kColumnWidth;
        tglIOSwitch[i] = PlaceTwips<QPushButton>(f, ControlName(QStringLiteral("tglIOSwitch"), i), left, 250, 600, 380);
        btnUIO[i] = PlaceTwips<QPushButton>(f, ControlName(QStringLiteral("btnUIO"), i), left, 680, 600, 330);
        lbIndex[i] = PlaceTwips<QLabel>(f, ControlName(QStringLiteral("lbIndex"), i), left, 1030, 600, 220);
        lbIndex[i]->setText(QString::number(i));
        lbIndex[i]->setAlignment(Qt::AlignCenter);
        // The direction button has no caption yet, so both buttons read as "Channel i direction"
        // and "Channel i state" until directions are known.
        nameChannel(i, tglIOSwitch[i]->text(), {});
        connect(tglIOSwitch[i], &QPushButton::clicked, this, [this, i] { tglIOSwitch_Click(i); });
        connect(btnUIO[i], &QPushButton::clicked, this, [this, i] { btnUIO_Click(i); });
    }
    // With all four frames, below = 500 + 4 * 1300 = 5700 twips.
    const int below = kFrameTop + 4 * kFrameHeight;
    Line2 = PlaceTwips<QFrame>(this, QStringLiteral("Line2"), 200, below + 100, 8 * kColumnWidth + 200, 30);
    Line2->setFrameShape(QFrame::HLine);
    fmeDOPowerOnValue = PlaceTwips<QGroupBox>(this, QStringLiteral("fmeDOPowerOnValue"), 200, below + 250, 3300, 1100);
    fmeDOPowerOnValue->setTitle(QStringLiteral("Power On Value of DO"));
    cmdReadPowerOnValue = PlaceTwips<QPushButton>(fmeDOPowerOnValue, QStringLiteral("cmdReadPowerOnValue"), 150, 300, 1300, 330);
    cmdReadPowerOnValue->setText(QStringLiteral("Read Value"));
    cmdWritePowerOnValue =
        PlaceTwips<QPushButton>(fmeDOPowerOnValue, QStringLiteral("cmdWritePowerOnValue"), 150, 700, 1300, 330);
    cmdWritePowerOnValue->setText(QStringLiteral("Write Value"));
    selPowerOnValue = PlaceTwips<SelectorSwitch>(fmeDOPowerOnValue, QStringLiteral("selPowerOnValue"), 1700, 250, 1400, 750);
    selPowerOnValue->setPositionCount(2);
    selPowerOnValue->setCaption(0, QStringLiteral("Disable"));
    selPowerOnValue->setCaption(1, QStringLiteral("Enable"));
    selPowerOnValue->setAccessibleName(QStringLiteral("Power-on value"));
    fmeDOSafeValue = PlaceTwips<QGroupBox>(this, QStringLiteral("fmeDOSafeValue"), 3650, below + 250, 1700, 1100);
    fmeDOSafeValue->setTitle(QStringLiteral("Safe Value of DO"));
    cmdReadSafeValue = PlaceTwips<QPushButton>(fmeDOSafeValue, QStringLiteral("cmdReadSafeValue"), 150, 300, 1400, 330);
    cmdReadSafeValue->setText(QStringLiteral("Read Value"));
    cmdWriteSafeValue = PlaceTwips<QPushButton>(fmeDOSafeValue, QStringLiteral("cmdWriteSafeValue"), 150, 700, 1400, 330);
    cmdWriteSafeValue->setText(QStringLiteral("Write Value"));
    // The width works out to 300 + 5600 - 5600 = 300 twips.
    cmdExit = PlaceTwips<QPushButton>(this, QStringLiteral("cmdExit"), 5500, below + 600, 300 + 8 * kColumnWidth - 5600, 500);
    cmdExit->setText(QStringLiteral("E&xit"));
    // Width 8 * 700 + 600 = 6200 twips. Height is the power-on frame's bottom (5950 + 1100 = 7050)
    // plus 800, giving 7850.
    setFixedSize(TwipsToPixels(8 * kColumnWidth + 600), TwipsToPixels(BottomOf(fmeDOPowerOnValue) + 800));

    // Both read buttons act on press and on release rather than on click. The flag passed on press
    // chooses the power-on value (true) or the safe value (false).
    panel_controls::OnPressAndHold(cmdReadPowerOnValue, [this] { readValuePressed(true); }, [this] { readValueReleased(); });
    panel_controls::OnPressAndHold(cmdReadSafeValue, [this] { readValuePressed(false); }, [this] { readValueReleased(); });
    connect(cmdWritePowerOnValue, &QPushButton::clicked, this, [this] { cmdWritePowerOnValue_Click(); });
    connect(cmdWriteSafeValue, &QPushButton::clicked, this, [this] { cmdWriteSafeValue_Click(); });
    connect(selPowerOnValue, &SelectorSwitch::mouseClicked, this, [this](int p) { selPowerOnValue_MouseUp(p); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

// Frames 2 and 3 hidden; everything below them moves up by two frame heights.
void frmUDIO::layoutForSixteen()
{
    frameLED[2]->hide();
    frameLED[3]->hide();
    // Two frame heights, 2 * 1300 = 2600 twips. The fixed height is then recomputed from the moved
    // power-on frame.
    const int up = 2 * HeightOf(frameLED[0]);
    for (QWidget *w : std::initializer_list<QWidget *>{Line2, fmeDOPowerOnValue, fmeDOSafeValue, cmdExit})
        MoveTo(w, LeftOf(w), TopOf(w) - up);
    setFixedSize(width(), TwipsToPixels(BottomOf(fmeDOPowerOnValue) + 800));
}

// The buttons' captions say the direction and the state alone; the channel is the number under
// them. The direction button reads its caption with the channel ("DI 3"), the state button the
// channel's direction and its state ("DO 3 ON"; a blank olive button is off).
void frmUDIO::nameChannel(int i, const QString &direction, const QString &state)
{
    const QString channel =
        direction.isEmpty() ? QStringLiteral("Channel %1").arg(i) : direction + QLatin1Char(' ') + QString::number(i);
    SetAccessibleNameIfChanged(tglIOSwitch[i], direction.isEmpty() ? channel + QStringLiteral(" direction") : channel);
    SetAccessibleNameIfChanged(btnUIO[i],
                               channel + QLatin1Char(' ') + (state.isEmpty() ? QStringLiteral("state") : state));
}

// Each button is named before its caption changes: a caption's change is told at once, and it is
// then told with the new name, never the old one.
void frmUDIO::paintChannelDirection(int i)
{
    // A DirectionFlags value of 1 means input; any other value is painted as output. The state
    // caption is cleared until the next live or stored state is shown.
    const bool input = DirectionFlags[i] == 1;
    const QString direction = input ? QStringLiteral("DI") : QStringLiteral("DO");
    nameChannel(i, direction, {});
    tglIOSwitch[i]->setText(direction);
    paint(tglIOSwitch[i], input ? kGreen : kRed);
    btnUIO[i]->setText(QString());
}

void frmUDIO::paintLiveState(int i, bool on)
{
    nameChannel(i, tglIOSwitch[i]->text(), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    if (on) {
        btnUIO[i]->setText(QStringLiteral("ON"));
        paint(btnUIO[i], DirectionFlags[i] == 1 ? kGreen : kRed);
    } else {
        btnUIO[i]->setText(QString());
        paint(btnUIO[i], kOlive);
    }
}

// Only outputs are repainted; inputs keep their live look. Bit i of value gives channel i, so
// value 0x5 lights channels 0 and 2 yellow and shows the other outputs olive.
void frmUDIO::ShowStoredValue(uint32_t value)
{
    for (int i = 0; i < channelCount_; ++i) {
        if (DirectionFlags[i] == 1)
            continue;
        const QString state = ((value >> i) & 1u) != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
        nameChannel(i, tglIOSwitch[i]->text(), state);
        btnUIO[i]->setText(state);
        paint(btnUIO[i], state == QLatin1String("ON") ? kYellow : kOlive);
    }
}

void frmUDIO::setStatusLook(bool stored, const QString &text)
{
    // Yellow marks the status line while a stored value is shown; otherwise it goes back to the
    // normal button face.
    SetBackColour(*lbStatus, stored ? kYellow : ButtonFaceBackColour());
    lbStatus->setText(text);
}

// Direction and state buttons: while the directions are unknown none of them acts; inputs'
// state buttons never do.
void frmUDIO::setButtonsEnabled()
{
    for (int i = 0; i < channelCount_; ++i) {
        tglIOSwitch[i]->setEnabled(directionsKnown_);
        // A state button acts only on an output whose direction is known.
        btnUIO[i]->setEnabled(directionsKnown_ && DirectionFlags[i] == 0);
    }
}
