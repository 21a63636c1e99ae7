/*
 * Drives a 16-channel slot module whose channels can each be an input or an output, in a dialog
 * that also handles the module's stored power-on and safe values. The constructor builds the
 * controls, registers Activate with the poll driver and calls Load. Load reopens the COM port;
 * when the port opens, finishLoad reads the channel directions and the power-on status, and when
 * it fails, Activate retries those reads later. Each poll pass reads the status word and paints
 * the live states unless a stored value is being shown. Every exchange goes through command, which
 * wraps the body in slotCommand's address and slot prefix. directionsKnown_ gates the channel
 * clicks, storedShown_ freezes the live display, and PollActive is the driver's own flag.
 */
#include "panels/digital_io/universal_dio_panel.h"

#include "core/channel_counts.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "panels/digital_io/wiring_warning.h"
#include "platform/pord.h"
#include "platform/riz00_commands.h"
#include "platform/seams.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Pause after each status read, so poll passes are spaced at least this far apart.
constexpr int kStatusPauseMs = 10;
// Pause after an accepted output write, before control returns to the event loop.
constexpr int kOutputPauseMs = 30;

// For example, ("Read failure.", 5) gives "Read failure.\r\nError Code:5".
QString failureText(const QString &message, int16_t result)
{
    return message + QStringLiteral("\r\nError Code:") + QString::number(result);
}

} // namespace

frmUDIO::frmUDIO()
{
    setObjectName(QStringLiteral("frmUDIO"));
    buildControls();
    driver_.setActivation([this] { Activate(); });
    Load();
}

frmUDIO::~frmUDIO() = default;

// Builds the lead, the module address in hex, 'S', the slot in decimal and then the body. For
// example, lead '$', address "01", slot 3 and body "6" give "$01S36".
QByteArray frmUDIO::slotCommand(char lead, const QByteArray &body) const
{
    return QByteArray(1, lead) + module_.addressHex.toLatin1() + 'S' + QByteArray::number(module_.slot) + body;
}

bool frmUDIO::command(const QByteArray &text, std::string_view replyForm, const QString &failure)
{
    // `text`: the lead character and the body after the slot.
    ex_.send(slotCommand(text.at(0), text.mid(1)), TimeoutMs, module_.checksum, replyForm);
    // The expected lead comes from the reply-form table, and is '!' when the form is not listed
    // there.
    const VelkReplyForm *form = FindVelkReplyForm(replyForm);
    if (ex_.ok(form != nullptr ? form->lead : '!'))
        return true;
    // An empty failure text shows no box, which leaves the reaction to the caller (ShowStatus,
    // btnUIO_Click).
    if (!failure.isEmpty())
        driver_.box(AppTitle(), failureText(failure, ex_.result()), BoxIcon::Exclamation, BoxButtons::Ok);
    return false;
}

void frmUDIO::Load()
{
    // 1, 2
    Close_Com(ComPort);
    // The selected module is copied once here; its address, slot, checksum and baud are used for
    // every later command.
    module_ = PanelModule::selected();
    modelName_ = module_.model;
    setWindowTitle(QStringLiteral("Universal DIO for ") + modelName_);
    // 3
    SetChannelCounts(modelName_);
    // Clamped so the channel loops stay inside the 16-entry arrays. For example, DICount 20 gives
    // 16 and -3 gives 0.
    channelCount_ = std::clamp<int>(DICount, 0, kChannels);
    // 4
    const int16_t rc = Open_Com(ComPort, module_.baud, 8, 0, 0);
    // A result of 1 or more is a failure. portOpen_ and loaded_ stay false, so Activate reopens
    // the port and runs finishLoad later; clearing directionsKnown_ disables the channel buttons
    // meanwhile.
    if (rc >= 1) {
        PortOpenFailed(driver_, QStringLiteral("OPEN_COM Error Code:") + Str(rc),
                       QStringLiteral("Quit this ") + ProgramFileName());
        directionsKnown_ = false;
        setButtonsEnabled();
        return;
    }
    portOpen_ = true;
    finishLoad();
}

void frmUDIO::finishLoad()
{
    // 5 - 7
    layoutForSixteen();
    // Directions are read first, so the buttons are enabled or disabled before the power-on status
    // exchange.
    ReadDirections();
    if (command("~4PS", "Digit", QStringLiteral("Read [Power On Value Status] failure."))) {
        // Only a digit is taken. Any other reply leaves the selector and PowerOnEnabled as they
        // were; digits other than 0 and 1 move the selector but leave PowerOnEnabled unchanged.
        const QByteArray digit = ex_.field(4, 1);
        if (!digit.isEmpty() && digit.at(0) >= '0' && digit.at(0) <= '9') {
            // The selector's signals are blocked while its position is set from the module, so the
            // change is not handled as a user's move.
            const QSignalBlocker quiet(selPowerOnValue);
            selPowerOnValue->setPosition(digit.at(0) - '0');
            if (selPowerOnValue->position() == 1)
                PowerOnEnabled = 1;
            else if (selPowerOnValue->position() == 0)
                PowerOnEnabled = 0;
        }
    }
    loaded_ = true;
}

void frmUDIO::ReadDirections()
{
    int32_t word = 0;
    int16_t result = 0;
    GetUniversalDIOConfig(0, modelName_, module_.addressHex, module_.checksum, module_.slot, word, result);
    // After a failed read the directions are unknown: no button acts until a read succeeds, so
    // no click can build a direction word from guesses.
    directionsKnown_ = result == 0;
    for (int i = 0; i < channelCount_; ++i) {
        // Bit i of the word gives channel i. For example, 0x0003 makes channels 0 and 1 inputs
        // (flag 1) and the rest outputs.
        DirectionFlags[i] = ((word >> i) & 1) != 0 ? 1 : 0;
        paintChannelDirection(i);
    }
    setButtonsEnabled();
}

void frmUDIO::Activate()
{
    // Once the driver reports the dialog closed, nothing is reopened or polled.
    if (driver_.closed())
        return;
    // The port is closed and reopened at the module's baud on every activation.
    Close_Com(ComPort);
    const int16_t rc = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (rc >= 1) {
        portOpen_ = false;
        driver_.box(AppTitle(),
                    QStringLiteral("The COM port could not be opened again.\r\nOPEN_COM Error Code:") + Str(rc),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    portOpen_ = true;
    if (!loaded_) {
        // The port failed at Load and the user stayed: the reads the Load could not make run now,
        // once, and the passes go at full pace again.
        driver_.setPassIntervalMs(0);
        finishLoad();
        if (driver_.closed())
            return;
    }
    // The flag is set before run so the driver's passes go ahead.
    PollActive = 1;
    driver_.run();
}

void frmUDIO::pass()
{
    ShowStatus();
    SleepMs(kStatusPauseMs);
}

void frmUDIO::ShowStatus()
{
    static const QString kFailure = QStringLiteral("Read I/O status failure. Please check wire connection.");
    // No failure box here; the outage tracker below decides when to show one.
    bool ok = command("$6", "HexWord", QString());
    bool parsed = false;
    const uint32_t word = ok ? ex_.field(4, 4).toUInt(&parsed, 16) : 0;
    // A reading counts only if the command succeeded, the field parses as hex and it is exactly
    // four characters. For example, "00A1" gives 0x00A1.
    if (!ok || !parsed || ex_.field(4, 4).size() != 4) {
        const int16_t code = ex_.result();
        // This is read before failed() is called, so it tells whether an outage was already under
        // way. Only then does the status line take the failure text, and never while a stored
        // value occupies it.
        const bool boxShown = statusFailures_.inOutage();
        statusFailures_.failed(
            [&] { driver_.box(AppTitle(), failureText(kFailure, code), BoxIcon::Exclamation, BoxButtons::Ok); },
            kFailure);
        if (boxShown && !storedShown_)
            lbStatus->setText(kFailure);
        return;
    }
    // The first good read after an outage clears the failure text.
    if (statusFailures_.inOutage() && !storedShown_)
        lbStatus->setText(QString());
    // While a stored value is shown, neither StatusWord nor the channel paint is updated, so the
    // stored value stays on screen.
    if (storedShown_)
        return;
    StatusWord = word;
    for (int i = 0; i < channelCount_; ++i) {
        // For example, 0x0005 paints channels 0 and 2 on and the rest off.
        const bool on = ((word >> i) & 1u) != 0;
        OutputStates[i] = on ? 1 : 0;
        paintLiveState(i, on);
    }
}

void frmUDIO::btnUIO_Click(int i)
{
    // Only output channels (flag 0) with known directions respond.
    if (!directionsKnown_ || DirectionFlags[i] != 0)
        return;
    OutputStates[i] = 1 - OutputStates[i];
    // Pending events run here and may stop polling or close the dialog, so both are checked after
    // it.
    DoEvents();
    if (PollActive == 0 || driver_.closed())
        return;
    // Body "#1", the channel as one upper-case hex digit, '0', then the state. For example,
    // channel 10 switched on gives "#1A01", which slotCommand sends as lead '#' with body "1A01".
    const QByteArray body = "#1" + QByteArray::number(i, 16).toUpper() + '0' + (OutputStates[i] ? '1' : '0');
    if (command(body, "Accepted", QString())) {
        SleepMs(kOutputPauseMs);
        return;
    }
    driver_.box(modelName_, QStringLiteral("Error Code:") + Str(ex_.result()), BoxIcon::Critical, BoxButtons::Ok);
}

void frmUDIO::tglIOSwitch_Click(int i)
{
    // Directions unknown, or polling stopped (a stored value held): nothing is flipped.
    if (!directionsKnown_ || PollActive == 0)
        return;
    // Switching an input to an output shows the wiring warning, whose answer lands in WarnAnswer
    // (2 stops the change). Switching an output to an input needs no warning.
    if (DirectionFlags[i] == 1) {
        frmWarn warning(this);
        driver_.showModal(warning);
    } else {
        WarnAnswer = 1;
    }
    // Checked again because the modal warning runs events that can stop polling, close the dialog
    // or fail a read.
    if (WarnAnswer == 2 || PollActive == 0 || driver_.closed() || !directionsKnown_)
        return;
    DirectionFlags[i] = 1 - DirectionFlags[i];
    uint32_t word = 0;
    // The word is built from all 16 flags, not just channelCount_. For example, flags 0 and 2 set
    // give 0x0005, sent as "0005".
    for (int j = 0; j < kChannels; ++j)
        if (DirectionFlags[j] == 1)
            word |= 1u << j;
    const QString digits = QString::number(word, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    int16_t result = 0;
    SetUniversalDIOConfig(0, modelName_, module_.addressHex, module_.checksum, module_.slot, digits, result);
    // Reading back shows what the module actually holds, whatever the set call's result was.
    ReadDirections();
}

void frmUDIO::readValuePressed(bool powerOn)
{
    // Polling stops and storedShown_ is set before the read, so no pass overwrites the stored
    // value once it is painted.
    driver_.stop();
    storedShown_ = true;
    setStatusLook(true, powerOn ? QStringLiteral("    Power On Value  !!!") : QStringLiteral("    Safe Value  !!!"));
    const bool ok = powerOn ? command("~4P", "HexWord", QStringLiteral("Read [Power On Value] failure."))
                            : command("~4S", "HexWord", QStringLiteral("Read [Safe Value] failure."));
    bool parsed = false;
    const uint32_t value = ok ? ex_.field(4, 4).toUInt(&parsed, 16) : 0;
    if (ok && parsed) {
        ShowStoredValue(value);
        return;
    }
    // When the command itself failed, it has already shown its box; only an unparsable reply needs
    // this one.
    if (ok)
        driver_.box(AppTitle(),
                    failureText(powerOn ? QStringLiteral("Read [Power On Value] failure.")
                                        : QStringLiteral("Read [Safe Value] failure."),
                                ex_.result()),
                    BoxIcon::Exclamation, BoxButtons::Ok);
    // The failure's box has closed: polling goes on.
    readValueReleased();
}

void frmUDIO::readValueReleased()
{
    // A release with no stored value shown does nothing, so the button's release after
    // readValuePressed has already released is harmless.
    if (!storedShown_)
        return;
    storedShown_ = false;
    setStatusLook(false, QString());
    if (!driver_.closed())
        driver_.resume();
}

void frmUDIO::cmdWritePowerOnValue_Click()
{
    // The write is refused unless the selector was last put in the enabled position.
    if (PowerOnEnabled != 1) {
        driver_.box(AppTitle(), QStringLiteral("Set [Power On Value] is on Disable Status.\r\n"), BoxIcon::Exclamation,
                    BoxButtons::Ok);
        return;
    }
    if (command("~5P", "Done", QStringLiteral("Set [Power On Value] failure.")))
        driver_.box(AppTitle(), QStringLiteral("Set [Power On Value] ok."), BoxIcon::None, BoxButtons::Ok);
}

void frmUDIO::cmdWriteSafeValue_Click()
{
    if (command("~5S", "Done", QStringLiteral("Set [Safe Value] failure.")))
        driver_.box(AppTitle(), QStringLiteral("Set [Safe Value] ok."), BoxIcon::None, BoxButtons::Ok);
}

void frmUDIO::selPowerOnValue_MouseUp(int position)
{
    // Position 1 only records the state; nothing is sent to the module.
    if (position == 1) {
        PowerOnEnabled = 1;
        return;
    }
    if (position != 0)
        return;
    // Position 0 sends the disable command; the selector and flag change only if the command
    // succeeds.
    if (command("~5PC", "Done", QStringLiteral("Disable [Power On Value] failure."))) {
        {
            const QSignalBlocker quiet(selPowerOnValue);
            selPowerOnValue->setPosition(0);
        }
        PowerOnEnabled = 0;
        driver_.box(AppTitle(), QStringLiteral("Disable [Power On Value] ok."), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    // The module still holds its enabled value: the selector says so again.
    const QSignalBlocker quiet(selPowerOnValue);
    selPowerOnValue->setPosition(1);
}

void frmUDIO::closeEvent(QCloseEvent *event)
{
    // The port is closed and polling cleared before the base class handles the close.
    Unload();
    QDialog::closeEvent(event);
}

void frmUDIO::Unload()
{
    // The guard makes Unload run once, however many close events arrive.
    if (unloaded_)
        return;
    unloaded_ = true;
    Close_Com(ComPort);
    // PollActive refers to the driver's flag, so clearing it stops further passes.
    PollActive = 0;
}
