// The controller unit's Setting button: a new baud rate and checksum setting, sent as the
// nine-character configuration command (the address cannot change here).
#include "panels/digital_io/controller_unit_panel.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/list_refresh.h"
#include "platform/pord.h"
#include "platform/seams.h"

#include <QComboBox>
#include <QTimer>

namespace {

// This pause follows the port opening and each send of the setting command.
constexpr int kPauseMs = 100;
// sendSetting sends the command at most this many times and stops at the first reply that starts
// with '!'.
constexpr int kTries = 7;
const QString kCrLf = QStringLiteral("\r\n");

// The baud list's rates and codes, in list order.
struct ListRate {
    int32_t rate;
    uint8_t code;
};
// Entry i matches entry i of the baud combo. The codes fall by one per entry, from 0x0D for 921600
// at index 0 down to 0x03 for 1200 at index 10.
constexpr ListRate kListRates[] = {{921600, 0x0D}, {460800, 0x0C}, {230400, 0x0B}, {115200, 0x0A},
                                   {57600, 0x09},  {38400, 0x08},  {19200, 0x07},  {9600, 0x06},
                                   {4800, 0x05},   {2400, 0x04},   {1200, 0x03}};
// There are eleven entries, so a combo index outside 0 to 10 counts as no baud choice.
constexpr int kListSize = static_cast<int>(std::size(kListRates));

} // namespace

// Checks both combos, then stops polling and reopens the port at PanelBaud, the rate in use before
// any change. The command is sent only when something changed. After a success, or when nothing
// changed, the new values go into the record and the list row and the window closes.
void frmPW00::Command3_Click()
{
    ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    const int baudIndex = baudrateCombo->currentIndex();
    const int checksumIndex = checksumCombo->currentIndex();
    // Without a rate or a checksum choice there is no command to build: nothing is touched.
    if (baudIndex < 0 || baudIndex >= kListSize || checksumIndex < 0) {
        const QString prompt = baudIndex < 0 || baudIndex >= kListSize
                                   ? QStringLiteral("Select a Baud Rate, then Click \"Setting\" again !")
                                   : QStringLiteral("Select a Checksum, then Click \"Setting\" again !");
        driver_.box(record.Model, prompt, BoxIcon::Critical, BoxButtons::Ok);
        return;
    }
    // 1
    Close_Com(ComPort);
    Timer1->stop();
    // 2 - 5: the record keeps its values until the unit has taken the new ones.
    const int32_t newBaud = kListRates[baudIndex].rate;
    // When neither the rate nor the checksum differs, no command is sent and the record is
    // rewritten with the same values.
    const bool changed = newBaud != PanelBaud || checksumIndex != PanelChecksum;
    // The last byte is bit 6 for checksum on plus the record's data format. For example, 115200
    // (entry 3, code 0x0A) with checksum on and format 0 gives "%", aa(), "00", "0A", "40".
    const QByteArray command = "%" + aa() + "00" + TwoHexDigits(kListRates[baudIndex].code) +
                               TwoHexDigits(checksumIndex * 64 + record.DataFormat);
    // 6, 7
    if (const int16_t rc = Open_Com(ComPort, PanelBaud, 8, 0, 0); rc != 0) {
        // The error box title uses only the first four characters of the model.
        driver_.box(record.Model.left(4) + QStringLiteral("   Open_Com()"), QStringLiteral("Error Code:") + Str(rc),
                    BoxIcon::Critical, BoxButtons::Ok);
        return;
    }
    SleepMs(kPauseMs);
    // 8, 9
    if (changed && !sendSetting(command)) {
        // This branch runs only when a changed setting got no '!' reply in all the tries. The
        // window closes and the record and list row are left as they were.
        messageBoxes().beep();
        driver_.box(record.Model,
                    QStringLiteral("Please connect Init* to GND,") + kCrLf +
                        QStringLiteral("Then Click \"Setting\" button again !!!"),
                    BoxIcon::Critical, BoxButtons::Ok);
        close();
        return;
    }
    // 10
    record.Baud = newBaud;
    record.Checksum = static_cast<uint8_t>(checksumIndex);
    // The list row takes the rate parsed from the combo's text rather than newBaud. It keeps
    // PanelAddress, since the address does not change here.
    UpdateListRowComm(static_cast<int16_t>(index_), PanelAddress, static_cast<int16_t>(checksumIndex),
                      static_cast<int32_t>(Val(baudrateCombo->currentText())));
    close();
}

// Each try waits up to twice TimeoutMs. A nonzero result shows an error box and tries again, and a
// reply not starting with '!' tries again without a message. The first '!' reply shows the
// power-cycle notice and returns true; after seven tries without one, the function returns false.
bool frmPW00::sendSetting(const QByteArray &command)
{
    const ModuleRecord &record = FoundModules[static_cast<size_t>(index_)];
    for (int attempt = 0; attempt < kTries; ++attempt) {
        ex_.send(command, 2 * TimeoutMs, checksumFlag());
        SleepMs(kPauseMs);
        if (ex_.result() != 0) {
            driver_.box(QStringLiteral("Send_receive_Cmd()"), QStringLiteral("Error code:") + Str(ex_.result()),
                        BoxIcon::Critical, BoxButtons::Ok);
            continue;
        }
        if (ex_.lead() == '!') {
            messageBoxes().beep();
            driver_.box(record.Model,
                        QStringLiteral("Setting Configguration OK !!!") + kCrLf +
                            QStringLiteral("Please Turn off the power of QL00 module,") + kCrLf +
                            QStringLiteral("then Turn On again to take effect the setting !!!"),
                        BoxIcon::Information, BoxButtons::Ok);
            return true;
        }
    }
    return false;
}
