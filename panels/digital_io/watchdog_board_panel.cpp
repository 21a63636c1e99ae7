// The watchdog board panel: start-up, the polling pass, the requests the loop serves after its
// event pass, the EEPROM table and unload.
#include "panels/digital_io/watchdog_board_panel.h"
#include "panels/kit/panel_controls.h"
#include "panels/kit/up_down_arrows.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr int kPauseMs = 100;
constexpr int kHostOkTimeoutMs = 10;
constexpr std::array<int32_t, 8> kListedBauds{115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};

QByteArray hexDigits(long long value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The board's on and off pictures, from the program folder; a drawn lamp when a file is missing.
QPixmap picture(bool on)
{
    return panel_controls::OnOffPicture(on, QColor(0, 220, 0));
}

} // namespace

monitor::monitor()
{
    setObjectName(QStringLiteral("monitor"));
    buildLayout();
    connectHandlers();
    driver_.setActivation([this] { driver_.run(); });
    load();
}

QByteArray monitor::aa() const
{
    const int address = index_ >= 0 ? FoundModules[static_cast<size_t>(index_)].Address : 0;
    return hexDigits(address & 0xFF, 2);
}

QString monitor::storedModel() const
{
    return index_ >= 0 ? FoundModules[static_cast<size_t>(index_)].Model : QString();
}

void monitor::reportFailure(int16_t code) const { ShowModuleError(storedModel(), code); }

int16_t monitor::exchange(const QByteArray &command, int timeoutMs, std::string_view replyForm)
{
    const bool output = command.startsWith('#');
    if (replyForm.empty())
        replyForm = output ? "Accepted" : "Done";
    ex_.send(command, timeoutMs, static_cast<uint8_t>(LoadChecksum), replyForm);
    if (ex_.ok(output ? '>' : '!'))
        return 0;
    return ex_.result() != 0 ? ex_.result() : kRefusedResult;
}

int16_t monitor::exchange(const QByteArray &command, std::string_view replyForm)
{
    return exchange(command, TimeoutMs, replyForm);
}

std::optional<int> monitor::replyByte(int position) const
{
    const QByteArray field = ex_.field(position, 2);
    bool ok = false;
    const int value = field.size() == 2 ? field.toInt(&ok, 16) : 0;
    if (!ok || field.startsWith('-') || field.startsWith('+'))
        return std::nullopt;
    return value;
}

void monitor::showPicture(QWidget *widget, bool on)
{
    widget->setProperty("Picture", on ? QStringLiteral("on2.ico") : QStringLiteral("off2.ico"));
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setPixmap(picture(on));
    else if (auto *button = qobject_cast<QToolButton *>(widget))
        button->setIcon(QIcon(picture(on)));
}

void monitor::load()
{
    index_ = SelectedModule;
    const ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    LastDI = 8;
    LastDO = 8;
    setWindowTitle(QStringLiteral("Setting Configuration for ") + record.Model);
    {
        const QSignalBlocker blocker(checksumCombo);
        checksumCombo->setCurrentIndex(record.Checksum != 0 ? 1 : 0);
    }
    LoadChecksum = static_cast<int16_t>(checksumCombo->currentIndex());
    const int16_t rc = Open_Com(ComPort, record.Baud, 8, 0, 0);
    if (rc > 0 && PortOpenFailed(driver_, QStringLiteral("frmRun Form_Activate() -> OPEN_COM Error Code:") + Str(rc),
                                 QStringLiteral("Quit this demo?")))
        return;
    PollingOn = 1;
    DIState.fill(0);
    DOState.fill(0);
    for (int i = 0; i < 3; ++i) {
        showPicture(inImage[static_cast<size_t>(i)], false);
        showPicture(outImage[static_cast<size_t>(i)], false);
    }
    addressText->setText(Str(record.Address));
    {
        const QSignalBlocker blocker(UpDown1);
        UpDown1->setValue(record.Address);
    }
    const auto listed = std::find(kListedBauds.begin(), kListedBauds.end(), record.Baud);
    if (listed != kListedBauds.end()) {
        const QSignalBlocker blocker(baudrateCombo);
        baudrateCombo->setCurrentIndex(static_cast<int>(listed - kListedBauds.begin()));
        LoadBaud = record.Baud;
    }
    LoadAddress = static_cast<uint8_t>(static_cast<int>(Val(addressText->text())) & 0xFF);
    previewrefresh();
    readPwmValues();
    readWatchdogTimeout();
}

void monitor::readPwmValues()
{
    const char *commands[] = {"7B", "7C", "7D"};
    for (size_t n = 0; n < 3; ++n) {
        const int16_t code = exchange("~" + aa() + commands[n], "BoardByte");
        const auto value = code == 0 ? replyByte(2) : std::nullopt;
        if (!value) {
            reportFailure(code != 0 ? code : kRefusedResult);
            continue;
        }
        // The read value needs no write back: the bar is set without its handler.
        const QSignalBlocker blocker(pwmHScroll[n]);
        pwmHScroll[n]->setValue(*value);
        pwmLabel[n]->setText(BoardPwmLabel(*value));
        pwmKnown_[n] = true;
    }
}

void monitor::readWatchdogTimeout()
{
    const int16_t code = exchange("~" + aa() + "2", "BoardWatchdog");
    const auto high = code == 0 ? replyByte(5) : std::nullopt;
    const auto low = code == 0 ? replyByte(7) : std::nullopt;
    if (!high || !low) {
        messageBoxes().beep();
        box(AppTitle(), QStringLiteral("Read watch dog timer error"), BoxIcon::None);
        return;
    }
    timeoutText->setText(Str(*high * 256 + *low));
}

void monitor::pass()
{
    queueRequests();
    statusPanel().setText(QStringLiteral(" "));
    SleepMs(kPauseMs);
    int16_t code = exchange("~" + aa() + "8", "BoardSensors");
    std::array<int, 11> bytes{};
    for (size_t i = 0; i < bytes.size() && code == 0; ++i) {
        const auto b = replyByte(4 + 3 * static_cast<int>(i));
        if (!b)
            code = kRefusedResult;
        else
            bytes[i] = *b;
    }
    if (code == 0) {
        for (int i = 0; i < 5; ++i)
            SetTextIfChanged(Text[static_cast<size_t>(i)],
                             BoardVoltageText(i, static_cast<uint8_t>(bytes[static_cast<size_t>(i)])));
        for (size_t i = 5; i < 8; ++i)
            SetTextIfChanged(Text[i], QString::number(bytes[i]));
        for (size_t i = 8; i < 11; ++i)
            SetTextIfChanged(Text[i], BoardFanText(static_cast<uint8_t>(bytes[i])));
        PanelExchange hostOk;
        hostOk.send("~**", kHostOkTimeoutMs, static_cast<uint8_t>(LoadChecksum));
    } else {
        reportFailure(code);
    }
    readIo();
}

void monitor::readIo()
{
    SleepMs(kPauseMs);
    int16_t code = exchange("$" + aa() + "6", "BoardStatus");
    const auto outputs = code == 0 ? replyByte(2) : std::nullopt;
    const auto inputs = code == 0 ? replyByte(4) : std::nullopt;
    if (!outputs || !inputs) {
        messageBoxes().beep();
        reportFailure(code != 0 ? code : kRefusedResult);
        return;
    }
    if (*inputs != LastDI) {
        LastDI = *inputs;
        for (size_t i = 0; i < 3; ++i) {
            DIState[i] = static_cast<uint8_t>((LastDI >> i) & 1);
            showPicture(inImage[i], DIState[i] != 0);
        }
    }
    if (*outputs != LastDO) {
        LastDO = *outputs;
        for (size_t i = 0; i < 3; ++i) {
            DOState[i] = static_cast<uint8_t>((LastDO >> i) & 1);
            showPicture(outImage[i], DOState[i] != 0);
        }
    }
}

void monitor::queueRequests()
{
    if (requestsQueued_ || !driver_.running())
        return;
    if (!DOWriteRequest && !EepromReadRequest && !EepromWriteRequest && !PwmWriteRequest)
        return;
    requestsQueued_ = true;
    driver_.deferAfterEvents([this] { serveRequests(); });
}

void monitor::serveRequests()
{
    requestsQueued_ = false;
    if (DOWriteRequest) {
        DOWriteRequest = false;
        const auto commands = std::exchange(DOCommands, {});
        for (const auto &command : commands)
            if (exchange(command.second) != 0)
                messageBoxes().beep();
    }
    if (EepromReadRequest) {
        EepromReadRequest = false;
        eepromRead();
    }
    if (EepromWriteRequest) {
        EepromWriteRequest = false;
        eepromWrite();
    }
    if (PwmWriteRequest) {
        PwmWriteRequest = false;
        writePwm();
    }
}

void monitor::eepromRead()
{
    const std::optional<long long> address =
        ReadTypedWholeNumber(driver_, eppaddrText->text(), AppTitle(), BoxIcon::None);
    if (!address)
        return;
    if (*address < 0 || *address >= kEepromSize) {
        box(AppTitle(), QStringLiteral("Address must in the range 0 to 31 !!"), BoxIcon::None);
        return;
    }
    const int16_t code = exchange("~" + aa() + "E0" + hexDigits(*address, 2), "BoardByte");
    const auto value = code == 0 ? replyByte(2) : std::nullopt;
    if (!value) {
        reportFailure(code != 0 ? code : kRefusedResult);
        return;
    }
    eppdataText->setText(QString::fromLatin1(ex_.field(2, 2)));
}

void monitor::eepromWrite()
{
    if (const int16_t code = exchange("~" + aa() + "E2"); code != 0)
        reportFailure(code);
    eppdataText->setText(eppdataText->text().toUpper());
    // The address and the byte as numbers (a box for either that is none), then their ranges.
    const std::optional<long long> address =
        ReadTypedWholeNumber(driver_, eppaddrText->text(), AppTitle(), BoxIcon::None);
    const std::optional<long long> value =
        address ? ReadTypedHexNumber(driver_, eppdataText->text(), AppTitle(), BoxIcon::None) : std::nullopt;
    if (address && value) {
        if (*address >= 0 && *address < kEepromSize && *value >= 0 && *value <= 0xFF) {
            if (const int16_t code = exchange("~" + aa() + "E1" + hexDigits(*address, 2) + hexDigits(*value, 2));
                code != 0)
                reportFailure(code);
        } else {
            box(AppTitle(), QStringLiteral("Address must in the range 0 to 31 and Data must in rage 00 to FF !! "),
                BoxIcon::None);
        }
    }
    if (const int16_t code = exchange("~" + aa() + "E3"); code != 0)
        reportFailure(code);
    previewrefresh();
}

void monitor::writePwm()
{
    for (size_t n = 0; n < 3; ++n) {
        if (!pwmKnown_[n])
            continue;   // a bar whose read failed holds no value of the board's
        const QByteArray command = "~" + aa() + "P" + QByteArray::number(static_cast<int>(n) + 1) +
                                   hexDigits(pwmHScroll[n]->value(), 2);
        if (const int16_t code = exchange(command); code != 0)
            reportFailure(code);
    }
}

void monitor::previewrefresh()
{
    eepromList->clear();
    eepromList->addItem(QStringLiteral(" "));
    for (int row = 0; row < kEepromSize / 8; ++row) {
        Text14->setText(QString::fromLatin1(hexDigits(row * 8, 2)) + QStringLiteral("H "));
        for (int column = 0; column < 8; ++column) {
            const int16_t code = exchange("~" + aa() + "E0" + hexDigits(row * 8 + column, 2), "BoardByte");
            if (code != 0 || !replyByte(2)) {
                reportFailure(code != 0 ? code : kRefusedResult);
                return;
            }
            Text14->setText(Text14->text() + QLatin1Char(' ') + QString::fromLatin1(ex_.field(2, 2)));
        }
        eepromList->addItem(Text14->text());
    }
}

std::optional<long long> monitor::clampedTimeout()
{
    const std::optional<long long> timeout = TypedWholeNumber(timeoutText->text());
    if (timeout && *timeout > 65535) {
        timeoutText->setText(QStringLiteral("65535"));
        return 65535;
    }
    return timeout;
}

long long monitor::releaseTimeout()
{
    return std::max(0LL, clampedTimeout().value_or(0));
}

void monitor::closeEvent(QCloseEvent *event)
{
    if (!unloaded_) {
        unloaded_ = true;
        PollingOn = 0;
        const long long timeout = releaseTimeout();
        if (!watchdogReleased_) {
            if (const int16_t code = exchange("~" + aa() + "30" + hexDigits(timeout, 4)); code != 0)
                reportFailure(code);
        }
        Close_Com(ComPort);
    }
    QDialog::closeEvent(event);
}

BoxAnswer monitor::box(const QString &title, const QString &prompt, BoxIcon icon)
{
    return driver_.box(title, prompt, icon, BoxButtons::Ok);
}
