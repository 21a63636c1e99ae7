/*
 * Drives the controller-unit panel over one serial port. The constructor builds the controls and
 * runs Load, which takes the selected module record, opens the port and reads the key states, the
 * firmware and, on new enough firmware, the DI-reverse flag. Activate sets EventsLive, centres the
 * window and runs the driver's loop, whose pass asks for the unit name, while Timer1 asks for key
 * states and redraws changed keys. Every command goes through send, which leaves its reply in ex_
 * for the caller. Unload, run once from closeEvent, stops the loop, the timer and the port.
 */
#include "panels/digital_io/controller_unit_panel.h"

#include "core/analog_input_services.h"
#include "core/di_reverse_table.h"
#include "core/exchange.h"
#include "core/globals.h"
#include "panels/digital_io/di_reverse_help.h"
#include "platform/pord.h"
#include "platform/seams.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// Pause after the port opens, before the first key query.
constexpr int kOpenPauseMs = 100;
// Activate places the window this far right of the screen's centre.
constexpr int kActivateShiftTwips = 300;
// The DI-reverse option exists from firmware A3.05 on.
constexpr int kDIReverseFirmware = 0xA304;
constexpr double kDisplayScale = 3.05182;
constexpr int kDisplayDigits = 5;
constexpr int kKeyCount = 4;

const QString kCaption = QStringLiteral("Setting Configuration for ");

// The firmware number of a firmware text "A3.05": characters 1-2 and 4-5 read as hexadecimal
// bytes (0xA305); 0 when the text does not read so.
int firmwareNumberOf(const QByteArray &text)
{
    if (text.size() < 5)
        return 0;
    bool highOk = false, lowOk = false;
    const int high = text.left(2).toInt(&highOk, 16);
    const int low = text.mid(3, 2).toInt(&lowOk, 16);
    // toInt accepts a leading sign, so "+3" or "-1" would read as numbers; a sign at either byte's
    // start makes the text unreadable instead.
    if (!highOk || !lowOk || text.at(0) == '-' || text.at(3) == '-' || text.at(0) == '+' || text.at(3) == '+')
        return 0;
    return high << 8 | low;
}

} // namespace

frmPW00::frmPW00()
{
    setObjectName(QStringLiteral("frmPW00"));
    buildControls();
    driver_.setActivation([this] { Activate(); });
    Load();
}

frmPW00::~frmPW00() = default;

int frmPW00::DisplayValue(int position)
{
    // Position 10 gives 30.5182, shown as 31; position 32767 gives 99998.98, shown as 99999.
    return static_cast<int>(RoundHalfEven(position * kDisplayScale));
}

QByteArray frmPW00::aa() const { return TwoHexDigits(PanelAddress); }

QByteArray frmPW00::recordAa() const { return TwoHexDigits(FoundModules[static_cast<size_t>(index_)].Address); }

bool frmPW00::send(const QByteArray &command, std::string_view replyForm)
{
    // The reply stays in ex_, where Load and Timer1_Timer read its fields after a true result.
    ex_.send(command, 2 * TimeoutMs, checksumFlag(), replyForm);
    return ex_.ok('!');
}

void frmPW00::Load()
{
    // A selection outside 0 to kMaxModules - 1 falls back to the first record.
    index_ = SelectedModule >= 0 && SelectedModule < kMaxModules ? SelectedModule : 0;
    const ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    // 1 (the exchange's own buffers), 2
    KeyStates.clear();
    setWindowTitle(kCaption + record.Model);
    PanelModel = record.Model;
    // 3 - 6: the lists are set here, before any handler can act.
    addressText->setText(Str(record.Address));
    {
        const QSignalBlocker quietBaud(baudrateCombo);
        const QSignalBlocker quietChecksum(checksumCombo);
        const int baudIndex = baudrateCombo->findText(QString::number(record.Baud), Qt::MatchExactly);
        baudrateCombo->setCurrentIndex(baudIndex);
        // A rate missing from the list leaves index -1 and PanelBaud 0.
        PanelBaud = baudIndex >= 0 ? record.Baud : 0;
        // Only 0 and 1 have entries; any other value clears the selection, leaving PanelChecksum
        // -1 and checksumFlag 0.
        checksumCombo->setCurrentIndex(record.Checksum <= 1 ? record.Checksum : -1);
    }
    PanelAddress = static_cast<int16_t>(Val(addressText->text()));
    PanelChecksum = checksumCombo->currentIndex();
    // 7
    PollActive = 0;
    // The timer runs before the port is open; its ticks return early until loaded_ is set.
    Timer1->start();
    // 8
    const int16_t rc = Open_Com(ComPort, record.Baud, 8, 0, 0);
    // Open_Com codes of 1 or more are failures here: pictures and a neutral option pair are shown
    // and loaded_ is set, portOpen_ stays false, then PortOpenFailed is called.
    if (rc >= 1) {
        loaded_ = true;
        showPictures();
        showDIReverseOptions(-1);
        PortOpenFailed(driver_, QStringLiteral("frmPW00 OPEN_COM Error Code:") + Str(rc),
                       QStringLiteral("Quit this ") + ProgramFileName());
        return;
    }
    portOpen_ = true;
    // 9, 10
    SleepMs(kOpenPauseMs);
    // Only a four-character key field is taken; otherwise KeyStates stays empty.
    if (send("~" + aa() + "K", "UnitKeys") && ex_.field(4, kKeyCount).size() == kKeyCount)
        KeyStates = QString::fromLatin1(ex_.field(4, kKeyCount));
    showPictures();
    // 12 before 11: the option's firmware gate is this unit's own firmware reply.
    if (send("$" + recordAa() + "F", "Firmware")) {
        const QByteArray firmware = ex_.field(4, 5);
        txtFirmware->setText(QString::fromLatin1(firmware));
        UnitFirmware = firmwareNumberOf(firmware);
    }
    // 11
    if (UnitFirmware > kDIReverseFirmware) {
        // The flag is read only when none is known for this address, inside the driver's modal
        // scope as optDIActive_Click does.
        if (!DIReverseFlagKnown(record.Address)) {
            PollDriver::ModalScope boxes(driver_);
            GetDIReverseFlag(PanelModel, QString::fromLatin1(recordAa()), record.Checksum);
        }
        showDIReverseOptions(DIReverseFlagKnown(record.Address) ? DIReverseFlagAt(record.Address) : int16_t(-1));
    } else {
        optDIActive[0]->hide();
        optDIActive[1]->hide();
        cmdDIReverseHelp->hide();
    }
    loaded_ = true;
}

// Selects the option of `flag`; any other value selects neither. Nothing is sent.
void frmPW00::showDIReverseOptions(int16_t flag)
{
    // The blocker keeps toggled quiet; flag 0 checks the first option, 1 the second, and -1
    // neither.
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker quiet(optDIActive[static_cast<size_t>(i)]);
        optDIActive[static_cast<size_t>(i)]->setChecked(flag == i);
    }
}

void frmPW00::Activate()
{
    if (!loaded_ || unloaded_ || driver_.closed())
        return;
    EventsLive = 1;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2 + TwipsToPixels(kActivateShiftTwips),
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    // Set before run: it is the driver's own flag (driver_.flag()), and the driver's pass is
    // ShowUnitName.
    PollActive = 1;
    PollUnit();
}

void frmPW00::PollUnit() { driver_.run(); }

void frmPW00::ShowUnitName()
{
    if (send("$" + recordAa() + "M", "ModuleName")) {
        nameFailing_ = false;
        setWindowTitle(kCaption + QString::fromLatin1(ex_.field(4, 4)));
        return;
    }
    setWindowTitle(QStringLiteral("Error cause by BAD Communication !"));
    // One beep per outage: the loop asks again at once, without a pause.
    if (!nameFailing_)
        messageBoxes().beep();
    nameFailing_ = true;
}

void frmPW00::Timer1_Timer()
{
    // No tick is served while a box or the help window is up, nor once the window is gone.
    if (!loaded_ || unloaded_ || driver_.closed() || driver_.modalUp() || !Timer1->isActive())
        return;
    if (!send("~" + aa() + "K", "UnitKeys") || ex_.field(4, kKeyCount).size() != kKeyCount)
        return;
    const QString states = QString::fromLatin1(ex_.field(4, kKeyCount));
    // Pictures are redrawn only when the answer differs from the last one kept.
    if (states == KeyStates)
        return;
    KeyStates = states;
    showPictures();
}

void frmPW00::showPictures()
{
    for (QToolButton *lamp : LEDImage)
        setPicture(lamp, true);   // the lamps always show lit
    for (int i = 0; i < kKeyCount; ++i)
        setPicture(buttonImage[static_cast<size_t>(i)], KeyStates.mid(i, 1) == QLatin1String("1"));
}

// Keys are numbered from 1 in the command: i = 2, the DOWN key, sends KC3.
void frmPW00::buttonImage_Click(int i) { send("~" + aa() + "KC" + QByteArray::number(i + 1)); }

void frmPW00::LEDImage_Click(int i) { send("~" + aa() + "L" + QByteArray::number(i + 1) + "1"); }

void frmPW00::HScroll1_Change(int position)
{
    const int value = DisplayValue(position);
    NumLED1->setValue(value);
    // Position 10 shows 31 and sends DV100031 after the address.
    send("~" + aa() + "DV1" + QByteArray::number(value).rightJustified(kDisplayDigits, '0'));
}

void frmPW00::optDIActive_Click(int i)
{
    // The options keep one selection between them (neither while the flag is unknown).
    optDIActive[static_cast<size_t>(i)]->setChecked(true);
    // The other option is cleared even when EventsLive is off, so the pair shows one choice.
    optDIActive[static_cast<size_t>(1 - i)]->setChecked(false);
    if (EventsLive != 1)
        return;
    const ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    {
        PollDriver::ModalScope boxes(driver_);
        // The flag goes out as two hexadecimal digits of the option's index, 0 or 1.
        SetDIReverseFlag(PanelModel, QString::fromLatin1(recordAa()), record.Checksum,
                         QString::fromLatin1(TwoHexDigits(i)));
    }
    // The options show what the unit holds: the read-back after a setting, the old flag after a
    // failure.
    showDIReverseOptions(DIReverseFlagKnown(record.Address) ? DIReverseFlagAt(record.Address) : int16_t(-1));
}

void frmPW00::cmdDIReverseHelp_Click()
{
    frmDIReverseHelp help(this);
    driver_.showModal(help);
}

void frmPW00::closeEvent(QCloseEvent *event)
{
    Unload();
    QDialog::closeEvent(event);
}

void frmPW00::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    EventsLive = 0;
    PollActive = 0;
    Timer1->stop();
    Close_Com(ComPort);
}
