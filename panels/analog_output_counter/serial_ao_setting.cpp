// The configuration setting of the serial analog-output windows, and frmQL90's range and slew
// rate per channel.
#include "panels/analog_output_counter/serial_ao_panel.h"

#include "core/analog_output_services.h"
#include "core/config_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/list_refresh.h"
#include "panels/kit/up_down_arrows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Keeps only the low byte and writes it as two upper-case hex digits, so 10 gives "0A" and 300
// (0x12C) gives "2C".
QString Hex2(int value) { return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

} // namespace

// Every refusal shows the same exclamation box with an OK button, titled "Setting " and the model
// name.
void SerialAoPanel::refuse(const QString &prompt)
{
    driver_.box(QStringLiteral("Setting ") + ModelName, prompt, BoxIcon::Exclamation, BoxButtons::Ok);
}

// The frame's entries; false (after a box) when one of them cannot be sent.
bool SerialAoPanel::settingInputs(int &address, int &baudIndex, int &rangeIndex)
{
    // Modbus RTU (protocol 1) accepts addresses 1 to 247; any other protocol accepts 0 to 255.
    const int low = ModuleProtocol == 1 ? 1 : 0;
    const int high = ModuleProtocol == 1 ? 247 : 255;
    // Text that is not a whole number is refused before the range check.
    const std::optional<long long> typed = TypedWholeNumber(txtAddress->text());
    if (!typed) {
        refuse(NumberNeededText());
        return false;
    }
    const long long value = *typed;
    // The check runs on the long long value before narrowing to int, so a huge entry is refused
    // rather than wrapped into range.
    if (value < low || value > high) {
        refuse(QStringLiteral("The address must be a number from %1 to %2.").arg(low).arg(high));
        return false;
    }
    address = static_cast<int>(value);
    baudIndex = cboBaudrate->currentIndex();
    if (baudIndex < 0) {
        refuse(QStringLiteral("Choose a baud rate from the list."));
        return false;
    }
    // A window without a module-wide range list sends range index 0 and never refuses on range.
    rangeIndex = cboRange ? cboRange->currentIndex() : 0;
    if (rangeIndex < 0) {
        refuse(QStringLiteral("Choose an output range from the list."));
        return false;
    }
    // The slew list is checked only where the window has one.
    if (cboDataformat->currentIndex() < 0 || (cboSlew && cboSlew->currentIndex() < 0)) {
        refuse(QStringLiteral("Choose a data format and a slew rate from the lists."));
        return false;
    }
    return true;
}

void SerialAoPanel::CmdConfigSetting()
{
    if (ModuleProtocol == 1 && !traits_.modbusSetting)
        return;   // frmQL90 sets nothing over Modbus RTU
    int address = 0;
    int baudIndex = 0;
    int rangeIndex = 0;
    if (!settingInputs(address, baudIndex, rangeIndex))
        return;
    // The range row becomes the type code, so row 2 gives 0x32; windows without a range list send
    // 0x3F.
    const uint8_t typeCode = cboRange ? static_cast<uint8_t>(0x30 + rangeIndex) : 0x3F;
    // The baud code counts down from 10 as the list index rises: index 0 gives 10 and index 4
    // gives 6.
    const uint8_t baudCode = static_cast<uint8_t>(10 - baudIndex);
    // Bits 0-1 hold the data format, bits 2-5 the slew index and bit 6 the checksum. For example,
    // format 2, slew 5 and checksum on give 2 | 20 | 0x40 = 0x56.
    uint8_t configByte = static_cast<uint8_t>(cboDataformat->currentIndex() & 3);
    if (cboChecksum->currentIndex() != 0)
        configByte |= 0x40;
    if (cboSlew)
        configByte |= static_cast<uint8_t>((cboSlew->currentIndex() & 0x0F) << 2);
    // Protocol 0 takes the VELK path; any other value takes the Modbus path.
    if (ModuleProtocol == 0)
        settingVelk(address, typeCode, baudCode, configByte);
    else
        settingModbus(address, typeCode, baudCode, configByte);
}

void SerialAoPanel::adoptAddress(int address)
{
    // The module's address, its hex form and the published copy all change together, so later
    // requests go to the new address.
    module_.address = static_cast<int16_t>(address);
    module_.addressHex = Hex2(address);
    module_.publish();
    txtAddress->setText(QLatin1Char(' ') + QString::number(address));
    // The blocker stops the arrows' value change from firing back while they are set to match the
    // text.
    const QSignalBlocker block(updownAddress);
    updownAddress->setValue(address);
}

void SerialAoPanel::settingVelk(int address, uint8_t typeCode, uint8_t baudCode, uint8_t configByte)
{
    // nn is the new address, which is sent in the configuration request while AddressHex still
    // names the old one.
    const QString nn = Hex2(address);
    // The baud comparison is against the code this opening read, not against the list's entry at
    // load.
    const bool baudChanged = baudCode_ != baudCode;
    const bool checksumChanged = cboChecksum->currentIndex() != ModuleChecksum;
    const int newProtocol = cboProtocol->currentIndex();
    const bool protocolChanged = newProtocol != ModuleProtocol;
    // Restart is 1 when the baud rate or checksum differs from what the window holds.
    const uint8_t restart = baudChanged || checksumChanged ? 1 : 0;
    int16_t result = 0;
    // The protocol is changed first, and only on modules with a protocol choice. If that fails,
    // the window closes before any configuration is sent.
    if (module_.asciiOnly == 0 && protocolChanged) {
        SetModuleProtocol(ModuleProtocol, ModelName, ModuleChecksum, AddressHex, QString::number(newProtocol, 16),
                          Hex2(baudCode), result);
        if (result != 0) {
            close();
            return;
        }
    }
    // This request still uses the old protocol, checksum and address.
    SetModuleConfig(ModuleProtocol, QStringLiteral("AO"), ModelName, ModuleChecksum, restart, AddressHex, nn,
                    Hex2(typeCode), Hex2(baudCode), Hex2(configByte), result);
    // After a failure, a restart or a protocol change, the window's copies of address, checksum or
    // protocol no longer match the request it sent, so it closes instead of going on.
    if (result != 0 || restart || protocolChanged) {
        close();
        return;
    }
    // The module took "%": NN is its address now, whether or not its name answers there.
    QString name;
    ReadModuleName(ModuleProtocol, name, ModuleChecksum, nn, result);
    adoptAddress(address);
    // The re-read at the new address decides below whether the record and the lists take the
    // module's answer.
    const bool reread = rereadConfig(nn);
    // Windows with a module-wide range store the range text and the listed baud in the list row.
    // The per-channel window stores only the address, the checksum and ModuleBaud.
    if (traits_.moduleRangeRows > 0)
        UpdateListRowConfig(SelectedModule, static_cast<int16_t>(address), static_cast<int16_t>(cboChecksum->currentIndex()),
                            cboRange->currentText(), cboBaudrate->currentText().toInt());
    else
        UpdateListRowComm(SelectedModule, static_cast<int16_t>(address), static_cast<int16_t>(cboChecksum->currentIndex()),
                          ModuleBaud);
    if (!reread)
        return;   // range, slew, scale and the record's data format stay as they were
    // Bits 0-1 of the configuration byte just read become the record's data format.
    FoundModules[static_cast<size_t>(module_.index)].DataFormat = configByte_ & 3;
    // The per-channel window has no module-wide range or slew list to refresh.
    if (traits_.moduleRangeRows == 0)
        return;
    // Type codes 0x30 and 0x31 take the current slew texts; any other code takes the voltage
    // texts.
    FillSlewList(cboSlew, typeCode_ == 0x30 || typeCode_ == 0x31);
    SetRangeScale();
    // Bits 2-5 give the slew index: 0x56 & 0x3C = 0x14, divided by 4 = 5.
    cboSlew->setCurrentIndex((configByte_ & 0x3C) / 4);
}

void SerialAoPanel::settingModbus(int address, uint8_t typeCode, uint8_t baudCode, uint8_t configByte)
{
    // Over Modbus RTU no baud code is read from the module: the rate it has is the record's.
    const bool baudChanged = cboBaudrate->currentIndex() != loadBaudIndex_;
    // A module without protocol choice keeps its own ("VELK" in the disabled list says nothing).
    const int newProtocol = module_.asciiOnly == -1 ? ModuleProtocol : cboProtocol->currentIndex();
    const bool protocolChanged = newProtocol != ModuleProtocol;
    int16_t result = 0;
    // The protocol goes as a decimal digit and the baud code as upper-case hex, so code 10 is sent
    // as "A".
    if (baudChanged || protocolChanged)
        SetModuleProtocol(ModuleProtocol, ModelName, ModuleChecksum, AddressHex, QString::number(newProtocol),
                          QString::number(baudCode, 16).toUpper(), result);
    const QString nn = Hex2(address);
    // The address request goes to the old address. It overwrites result, so `moved` reflects this
    // request alone.
    SetAddressModbus(ModelName, AddressHex, static_cast<uint8_t>(address), 0, result);
    const bool moved = result == 0;
    if (moved) {
        // The type and slew requests go to the address the module now holds.
        SetTypeCodeModbus(ModelName, nn, 0, typeCode, result);
        // The slew request carries bits 2-5 of the configuration byte: 0x56 gives 5.
        SetAOSlewRateModbus(ModelName, nn, static_cast<uint8_t>((configByte & 0x3C) / 4), result);
    }
    // A baud or protocol change closes the window whether or not the address moved.
    if (baudChanged || protocolChanged) {
        close();
        return;
    }
    if (!moved)
        return;   // the module keeps its old address
    adoptAddress(address);
    const bool reread = rereadConfig(nn);
    UpdateListRowConfig(SelectedModule, static_cast<int16_t>(address), static_cast<int16_t>(cboChecksum->currentIndex()),
                        cboRange->currentText(), cboBaudrate->currentText().toInt());
    if (!reread)
        return;
    // A re-read type code outside the window's rows selects no range entry.
    const int index = typeCode_ - 0x30;
    cboRange->setCurrentIndex(index >= 0 && index < traits_.moduleRangeRows ? index : -1);
    SetRangeScale();
    cboSlew->setCurrentIndex((configByte_ & 0x3C) / 4);
}

// ---- frmQL90: a range and slew rate per channel ---------------------------------------------

void SerialAoPanel::ReadChannelRanges()
{
    // 0xFF marks a channel that GetAOChannelRanges left unwritten.
    constexpr uint8_t kUnread = 0xFF;
    std::array<uint8_t, 2> ranges{kUnread, kUnread};
    std::array<uint8_t, 2> slews{kUnread, kUnread};
    std::array<bool, 2> known{};
    if (ModuleProtocol == 0) {
        GetAOChannelRanges(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, 0, ChannelCount, ranges, slews);
        for (size_t n = 0; n < 2; ++n) {
            // Only codes 0 to 2 count as known. Any other code that was read is still kept, so the
            // lists show it but no scale is applied from it.
            known[n] = ranges[n] != kUnread && ranges[n] <= 2;
            if (ranges[n] != kUnread) {
                ChannelRangeCodes[n] = ranges[n];
                ChannelSlewCodes[n] = slews[n];
            }
        }
    } else {
        for (uint8_t n = 0; n < 2; ++n) {
            uint8_t typeCode = 0;
            int16_t result = 0;
            // Over Modbus only each channel's type code is read. Codes 0x30 to 0x32 are stored as
            // 0 to 2, and the kept slew codes stay as they were.
            GetTypeCodeModbus(ModelName, AddressHex, n, typeCode, result);
            known[n] = result == 0 && typeCode >= 0x30 && typeCode <= 0x32;
            if (known[n])
                ChannelRangeCodes[n] = static_cast<uint8_t>(typeCode - 0x30);
        }
    }
    for (int n = 0; n < 2; ++n) {
        const uint8_t code = ChannelRangeCodes[static_cast<size_t>(n)];
        {
            const QSignalBlocker block(cboRangeCh[n]);
            // Codes above 2 select no range. The blocker stops the selection from firing the
            // list's handler.
            cboRangeCh[n]->setCurrentIndex(code <= 2 ? code : -1);
        }
        // Range codes 0 and 1 get the current slew texts; other codes get the voltage texts.
        FillSlewList(cboSlewCh[n], code <= 1);
        if (known[static_cast<size_t>(n)]) {
            SetChannelScale(n);
        } else if (const AoRangeRow *row = AoRangeRowOf(code, 3)) {
            applyRow(n, *row, false);   // the kept code's scale, shown; nothing is written on it
        } else {
            // With no row for the code, mouse moves on this channel write nothing.
            rangeApplied_[n] = false;
        }
        const QSignalBlocker block(cboSlewCh[n]);
        // Slew codes above 15, including an unread 0xFF, select no entry.
        cboSlewCh[n]->setCurrentIndex(ChannelSlewCodes[static_cast<size_t>(n)] <= 15 ? ChannelSlewCodes[static_cast<size_t>(n)] : -1);
    }
}

void SerialAoPanel::SetChannelScale(int n)
{
    // A code with no row leaves the channel's labels and rangeApplied_ as they were.
    if (const AoRangeRow *row = AoRangeRowOf(ChannelRangeCodes[static_cast<size_t>(n)], 3))
        applyRow(n, *row);
    // Both read-backs run before placeSlider takes the text of txtAO.
    LastReadBackAO(static_cast<uint8_t>(n));
    CurrentReadBackAO(static_cast<uint8_t>(n));
    if (rangeApplied_[n])
        placeSlider(n, txtAO[n]->text());
}

void SerialAoPanel::cmdChSetting(int n)
{
    // Windows without channel buttons return here, and so does any protocol other than VELK.
    if (!cmdChSettingButton[static_cast<size_t>(n)] || ModuleProtocol != 0)
        return;   // a range per channel is set with the VELK protocol only
    const int range = cboRangeCh[n]->currentIndex();
    const int slew = cboSlewCh[n]->currentIndex();
    if (range < 0 || slew < 0) {
        refuse(QStringLiteral("Choose an output range and a slew rate from the lists."));
        return;
    }
    // The result is not checked; the re-read below shows whatever the module now reports.
    SetAOChannelRange(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, 0, static_cast<int16_t>(n),
                      static_cast<uint8_t>(range), static_cast<uint8_t>(slew));
    ReadChannelRanges();
}
