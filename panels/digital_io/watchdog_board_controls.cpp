// The handlers of the watchdog board panel: stored output values, Exit and Test, output
// pictures, PWM bars, the host watchdog switches, the EEPROM switches and the Setting.
#include "panels/digital_io/watchdog_board_panel.h"

#include "core/globals.h"
#include "core/list_refresh.h"
#include "core/reporting.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/pord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Pause between the steps of the Setting exchange.
constexpr int kPauseMs = 100;
// Number of times the Setting command is sent before the user is asked to ground Init*.
constexpr int kSettingTries = 7;
// This list and kBaudCodes are parallel to the baud combo's items. For example, index 4 gives 9600
// and the code at the same index.
constexpr std::array<int32_t, 8> kListedBauds{115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};
const char *const kBaudCodes[] = {"0A", "09", "08", "07", "06", "05", "04", "03"};
const QString kCrLf = QStringLiteral("\r\n");

// Upper-case hex, left-padded with '0'. For example, (100, 4) gives "0064"; longer values are not
// cut.
QByteArray hexDigits(long long value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

} // namespace

void monitor::connectHandlers()
{
    // Command1 stores the power-on value and Command2 the safe value.
    connect(Command1, &QPushButton::clicked, this, [this] { storeOutputs(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { storeOutputs(false); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // PollingOn is cleared before the close, so no further pass runs.
        PollingOn = 0;
        close();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { testClicked(); });
    for (int i = 0; i < 3; ++i) {
        connect(outImage[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] { outImageClicked(i); });
        connect(pwmHScroll[static_cast<size_t>(i)], &QScrollBar::valueChanged, this, [this, i] { pwmMoved(i); });
    }
    connect(Toggle3, &ToggleSwitch::clicked, this, [this] { watchdogSet(); });
    connect(Toggle4, &ToggleSwitch::clicked, this, [this] { watchdogStop(); });
    connect(Toggle6, &ToggleSwitch::clicked, this, [this] {
        // Both EEPROM switches only set a request flag; queueRequests carries them out with the
        // other pending requests.
        EepromReadRequest = true;
        queueRequests();
    });
    connect(Toggle5, &ToggleSwitch::clicked, this, [this] {
        EepromWriteRequest = true;
        queueRequests();
    });
    connect(settingCmd, &QPushButton::clicked, this, [this] { settingClicked(); });
    // The up-down controls step their boxes.
    connect(UpDown1, &NumberArrows::valueChanged, this, [this](int v) { addressText->setText(QString::number(v)); });
    connect(UpDown2, &NumberArrows::valueChanged, this, [this](int v) { eppaddrText->setText(QString::number(v)); });
}

void monitor::storeOutputs(bool powerOn)
{
    // An exchange result of 0 is success; any other result beeps and shows a box.
    if (exchange("~" + aa() + (powerOn ? "5P" : "5S")) == 0)
        return;
    messageBoxes().beep();
    box(AppTitle(), powerOn ? QStringLiteral("Set Power ON value failure") : QStringLiteral("Set safe value failure"),
        BoxIcon::None);
}

void monitor::testClicked()
{
    // PollingOn flips between 0 and 1; only switching it on resumes the driver.
    PollingOn = static_cast<uint8_t>(1 - PollingOn);
    if (PollingOn == 1)
        driver_.resume();
}

void monitor::outImageClicked(int channel)
{
    const auto i = static_cast<size_t>(channel);
    DOState[i] = static_cast<uint8_t>(1 - DOState[i]);
    // For example, with aa() "01" and channel 2 switched on, this gives "#011201".
    const QByteArray command = "#" + aa() + "1" + QByteArray::number(channel, 16).toUpper() +
                               (DOState[i] != 0 ? "01" : "00");
    showPicture(outImage[i], DOState[i] != 0);
    // One pending command is kept per channel, so a later click replaces an unsent earlier one and
    // only the latest state is written.
    const auto same = std::find_if(DOCommands.begin(), DOCommands.end(),
                                   [channel](const auto &c) { return c.first == channel; });
    if (same != DOCommands.end())
        same->second = command;
    else
        DOCommands.emplace_back(channel, command);
    DOWriteRequest = true;
    queueRequests();
}

void monitor::pwmMoved(int bar)
{
    const auto n = static_cast<size_t>(bar);
    pwmLabel[n]->setText(BoardPwmLabel(pwmHScroll[n]->value()));
    // The bar is marked as set by the user before the write is queued.
    pwmKnown_[n] = true;
    PwmWriteRequest = true;
    queueRequests();
}

void monitor::watchdogSet()
{
    const std::optional<long long> typed = clampedTimeout();
    // A missing number is refused here, and any value below 1 just after. For example, 100 sends
    // "~" + aa() + "310064".
    if (!typed) {
        box(AppTitle(), NumberNeededText(), BoxIcon::Exclamation);
        return;
    }
    const long long timeout = *typed;
    if (timeout < 1) {
        box(AppTitle(), QStringLiteral("Time Out must be a number from 1 to 65535 !!"), BoxIcon::Exclamation);
        return;
    }
    if (const int16_t code = exchange("~" + aa() + "31" + hexDigits(timeout, 4)); code != 0)
        reportFailure(code);
}

void monitor::watchdogStop()
{
    // The same command family with a zero timeout.
    if (const int16_t code = exchange("~" + aa() + "300000"); code != 0)
        reportFailure(code);
}

bool monitor::settingInputsValid(long long address)
{
    QString problem;
    // The checks run in order and only the first problem found is shown. A LoadBaud of 0 also
    // counts as no baud.
    if (address > 255)
        problem = QStringLiteral("The Module Address > 255, Enter again !");
    else if (address < 0)
        problem = QStringLiteral("The Module Address < 0, Enter again !");
    else if (baudrateCombo->currentIndex() < 0 || LoadBaud == 0)
        problem = QStringLiteral("Select a Baud Rate, then Click \"Setting\" again !");
    if (problem.isEmpty())
        return true;
    box(storedModel(), problem, BoxIcon::Critical);
    return false;
}

void monitor::settingClicked()
{
    const std::optional<long long> typed =
        ReadTypedWholeNumber(driver_, addressText->text(), storedModel(), BoxIcon::Critical);
    if (!typed || !settingInputsValid(*typed))
        return;   // nothing sent; polling goes on
    const long long address = *typed;
    // Polling stops before the exchange so that no pass interleaves with it.
    driver_.stop();
    SleepMs(kPauseMs);
    // No armed watchdog is left without the host's OK while the port is closed.
    if (const int16_t code = exchange("~" + aa() + "30" + hexDigits(releaseTimeout(), 4)); code != 0)
        reportFailure(code);
    // The port is closed here and reopened below at LoadBaud, the rate the board still uses.
    Close_Com(ComPort);

    const int baudIndex = baudrateCombo->currentIndex();
    // settingInputsValid has already refused index -1, so the index is in range here.
    const int32_t newBaud = kListedBauds[static_cast<size_t>(baudIndex)];
    const int newChecksum = checksumCombo->currentIndex() == 1 ? 1 : 0;
    // A changed baud or checksum turns the success box into a power-cycle request.
    const bool changed = LoadBaud != newBaud || LoadChecksum != newChecksum;
    const ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    // "%", the old and new address as two hex digits each, "40", the baud code, then checksum * 64
    // + DataFormat as two hex digits. For example, 1 to 2 at 9600 with checksum enabled and
    // DataFormat 0 gives "%0102400640".
    const QByteArray command = "%" + hexDigits(LoadAddress, 2) + hexDigits(address, 2) + "40" +
                               kBaudCodes[baudIndex] + hexDigits(newChecksum * 64 + record.DataFormat, 2);

    if (const int16_t rc = Open_Com(ComPort, LoadBaud, 8, 0, 0); rc != 0) {
        box(record.Model.left(4) + QStringLiteral("   Open_Com()"), QStringLiteral("Error Code:") + Str(rc),
            BoxIcon::Critical);
        driver_.resume();   // its exchanges report the closed port in the status line
        return;
    }
    SleepMs(kPauseMs);
    // Up to kSettingTries sends. A transport error shows a box and tries again; a reply whose lead
    // is not '!' retries without a box.
    for (int attempt = 0; attempt < kSettingTries; ++attempt) {
        ex_.send(command, TimeoutMs, static_cast<uint8_t>(LoadChecksum));
        SleepMs(kPauseMs);
        if (ex_.result() != 0) {
            box(QStringLiteral("Send_receive_Cmd()"), QStringLiteral("Error code:") + Str(ex_.result()),
                BoxIcon::Critical);
            continue;
        }
        if (ex_.lead() == '!') {
            settingDone(changed, static_cast<int>(address), newBaud, newChecksum);
            return;
        }
    }
    // Reached only after every try has failed.
    messageBoxes().beep();
    box(storedModel(),
        QStringLiteral("Please connect Init* to GND,") + kCrLf + QStringLiteral("Then Click \"Setting\" button again !!!"),
        BoxIcon::Critical);
    // The port stays open at the board's rate and polling goes on.
    driver_.resume();
}

void monitor::settingDone(bool changed, int newAddress, int32_t newBaud, int newChecksum)
{
    messageBoxes().beep();
    const QString text = changed ? QStringLiteral("Setting Configguration OK !!!") + kCrLf +
                                       QStringLiteral("Please Turn off the power of PW00 module,") + kCrLf +
                                       QStringLiteral("then Turn On again to take effect the setting !!!")
                                 : QStringLiteral("Setting Configuration OK !!!") + kCrLf;
    box(storedModel(), text, BoxIcon::Information);
    // The stored record takes the new settings so later panels open with them.
    ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    record.Address = static_cast<int16_t>(newAddress);
    record.Baud = newBaud;
    record.Checksum = static_cast<uint8_t>(newChecksum);
    watchdogReleased_ = true;
    Close_Com(ComPort);
    // The module list row is updated to the new address, checksum and baud before the panel
    // closes.
    UpdateListRowComm(static_cast<int16_t>(index_), static_cast<int16_t>(newAddress),
                      static_cast<int16_t>(newChecksum), newBaud);
    close();
}
