// The Setting button (protocol, address, baud rate, checksum) and the power-on and safe value
// controls of the digital I/O panel.
#include "panels/digital_io/digital_io_panel.h"

#include "core/config_services.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/list_refresh.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Yellow marks the status line and the DO rows while a stored value is shown; red is what the DO
// rows go back to on release.
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

// Only the low byte is kept, as two upper-case hex digits with a leading zero, e.g. 10 gives "0A"
// and 300 (0x12C) gives "2C".
QString twoHex(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Checks the typed address, works out the new settings and what changed, then hands over by
// PanelFoundBy: 0 goes to settingVelk, anything else to settingModbus.
void frmDIO::cmdSetting_Click()
{
    // 1. The address must be a whole number in the protocol's range.
    const std::optional<long long> typed =
        ReadTypedWholeNumber(driver_, txtAddress->text(), modelName_, BoxIcon::Critical);
    if (!typed)
        return;
    // PanelFoundBy 1 allows 1 to 247, anything else 0 to 255; e.g. 0 typed with PanelFoundBy 1
    // gets the critical box and nothing is sent.
    const int lowest = PanelFoundBy == 1 ? 1 : 0;
    const int highest = PanelFoundBy == 1 ? 247 : 255;
    if (*typed < lowest || *typed > highest) {
        driver_.box(modelName_, AddressOutOfRangeText(*typed, lowest, highest), BoxIcon::Critical, BoxButtons::Ok);
        return;
    }
    const int address = static_cast<int>(*typed);
    // 2. Values and change flags.
    const QString oldAddress = addressHex_;
    const QString newAddress = twoHex(address);
    const int baudEntry = cboBaudrate->currentIndex();
    // The baud code counts down from 10 as the combo index rises: index 0 gives 10 ("0A"), index 3
    // gives 7; with no entry selected (-1) PanelBaudCode is kept, so baudChanged stays false.
    const int baudCode = baudEntry >= 0 ? 10 - baudEntry : PanelBaudCode;
    const QString baudText = twoHex(baudCode);
    // The format byte is "40" only when the checksum combo reads exactly "Enabled", otherwise
    // "00".
    const QString formatText = cboChecksum->currentText() == QLatin1String("Enabled") ? QStringLiteral("40")
                                                                                       : QStringLiteral("00");
    // No protocol selection falls back to PanelFoundBy, which leaves protocolChanged false.
    const int protocolEntry = cboProtocol->currentIndex() >= 0 ? cboProtocol->currentIndex() : PanelFoundBy;
    const QString protocolText = QString::number(protocolEntry);
    const bool addressChanged = newAddress != oldAddress;
    const bool baudChanged = PanelBaudCode != baudCode;
    const bool checksumChanged = cboChecksum->currentIndex() != PanelChecksum;
    const bool protocolChanged = protocolEntry != PanelFoundBy;
    // The address is kept out of commChanged: an address-only change can keep the panel open,
    // while any communication change closes it.
    const bool commChanged = baudChanged || checksumChanged || protocolChanged;
    // 3.
    if (PanelFoundBy == 0)
        settingVelk(oldAddress, newAddress, addressChanged, commChanged, protocolChanged, baudText, formatText,
                    protocolText);
    else
        settingModbus(oldAddress, newAddress, addressChanged, baudChanged, protocolChanged, baudText, protocolText);
}

void frmDIO::settingVelk(const QString &oldAddress, QString newAddress, bool addressChanged, bool commChanged,
                         bool protocolChanged, const QString &baudText, const QString &formatText,
                         const QString &protocolText)
{
    const ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    int16_t result = 0;
    // The protocol is written only to modules whose record has AsciiOnly 0, and only on a protocol
    // change or when ConfigMismatch is -1; a failure closes the panel before the config write.
    if (record.AsciiOnly == 0 && (protocolChanged || ConfigMismatch == -1)) {
        SetModuleProtocol(0, modelName_, PanelChecksum, oldAddress, protocolText, baudText, result);
        if (result != 0) {
            close();
            return;
        }
    }
    // If this write is skipped, result still holds the protocol call's value (or 0).
    if (addressChanged || commChanged || ConfigMismatch == -1)
        SetModuleConfig(0, QStringLiteral("DIO"), modelName_, PanelChecksum, commChanged ? 1 : 0, oldAddress,
                        newAddress, QStringLiteral("40"), baudText, formatText, result);
    // With nothing changed the panel stays as it is, even after a write forced by ConfigMismatch
    // -1.
    if (!addressChanged && !commChanged)
        return;
    // A failed write or any communication change closes the panel; only a successful address-only
    // change goes on to re-read and store.
    if (result != 0 || commChanged) {
        close();
        return;
    }
    readNameAtNewAddress(oldAddress, newAddress);
    storeNewComm(newAddress, true);
}

// The checksum is not part of this path: only address, baud and protocol count as changes, and
// nothing is sent when none of them changed.
void frmDIO::settingModbus(const QString &oldAddress, QString newAddress, bool addressChanged, bool baudChanged,
                           bool protocolChanged, const QString &baudText, const QString &protocolText)
{
    if (!addressChanged && !baudChanged && !protocolChanged)
        return;
    int16_t result = 0;
    if (baudChanged || protocolChanged) {
        SetModuleProtocol(1, modelName_, 0, oldAddress, protocolText, baudText, result);
        if (result != 0) {
            close();
            return;
        }
    }
    // The two hex digits become the byte sent, e.g. "F7" gives 247.
    if (addressChanged)
        SetAddressModbus(modelName_, oldAddress, static_cast<uint8_t>(newAddress.toInt(nullptr, 16)), 0, result);
    // When the address did not change, result here is the protocol call's (or 0).
    if (result != 0 || baudChanged || protocolChanged) {
        close();
        return;
    }
    readNameAtNewAddress(oldAddress, newAddress);
    storeNewComm(newAddress, false);
}

// If the name cannot be read at the new address, the config is read at the old one and both
// newAddress and the text box go back to it (the box in decimal, "0A" shows as 10); configResult
// is not checked on either branch.
void frmDIO::readNameAtNewAddress(const QString &oldAddress, QString &newAddress)
{
    QString name;
    int16_t result = 0;
    ReadModuleName(PanelFoundBy, name, PanelChecksum, newAddress, result);
    uint8_t typeCode = 0, baudCode = 0, format = 0, unused = 0;
    int16_t configResult = 0;
    if (result != 0) {
        ReadModuleConfig(PanelFoundBy, QStringLiteral("DIO"), modelName_, PanelChecksum, oldAddress, 0,
                         ReadBackAddress, typeCode, baudCode, format, unused, configResult);
        newAddress = oldAddress;
        txtAddress->setText(QString::number(oldAddress.toInt(nullptr, 16)));
    } else {
        ReadModuleConfig(PanelFoundBy, QStringLiteral("DIO"), modelName_, PanelChecksum, newAddress, 0,
                         ReadBackAddress, typeCode, baudCode, format, unused, configResult);
    }
}

// Writes the new settings into the module's FoundModules record and list row, then into the
// panel's own address fields and publishes them. The baud is stored only when the combo text is a
// number. The checksum is stored only on the first path; the second keeps the record's value,
// which is also what the list row gets.
void frmDIO::storeNewComm(const QString &newAddress, bool storeChecksum)
{
    ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    bool number = false;
    const int baud = cboBaudrate->currentText().toInt(&number);
    if (number)
        record.Baud = baud;
    const int checksum = storeChecksum ? std::max(0, cboChecksum->currentIndex()) : record.Checksum;
    if (storeChecksum)
        record.Checksum = static_cast<uint8_t>(checksum);
    UpdateListRowComm(static_cast<int16_t>(module_.index), static_cast<int16_t>(newAddress.toInt(nullptr, 16)),
                      static_cast<int16_t>(checksum), record.Baud);
    addressHex_ = newAddress;
    module_.addressHex = newAddress;
    module_.address = static_cast<int16_t>(newAddress.toInt(nullptr, 16));
    module_.publish();
}

// ---- Power-on and safe values ----------------------------------------------------------------------

void frmDIO::readValuePressed(bool powerOn)
{
    // Polling stops first, so the stored value stays on the DO rows until the button is released.
    driver_.stop();
    SetBackColour(*lbStatus, kYellow);
    SetDORowColour(kYellow);
    lbStatus->setText(powerOn ? QStringLiteral("    Power On Value  !!!") : QStringLiteral("    Safe Value  !!!"));
    if (powerOn)
        ShowDOPowerOnValue();
    else
        ShowDOSafeValue();
}

void frmDIO::readValueReleased()
{
    SetBackColour(*lbStatus, ButtonFaceBackColour());
    lbStatus->setText(QString());
    SetDORowColour(kRed);
    // A release after the panel has closed must not start polling again.
    if (!driver_.closed())
        driver_.resume();
}

void frmDIO::ShowDOPowerOnValue()
{
    int64_t value = 0;
    int16_t result = 0;
    GetDOPowerOnValue(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, value, result);
    if (result == 0)
        ShowValueOnDORows(value);
    else
        readValueReleased();   // the failure's box has closed: polling goes on
}

void frmDIO::ShowDOSafeValue()
{
    int64_t value = 0;
    int16_t result = 0;
    GetDOSafeValue(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, value, result);
    if (result == 0)
        ShowValueOnDORows(value);
    else
        readValueReleased();
}

void frmDIO::StoreDOPowerOnValue()
{
    // With PanelFoundBy 1 the value is refused when the last read-back failed; other families
    // write LastDOValue as it stands.
    if (PanelFoundBy == 1 && !LastDOReadOk) {
        driver_.box(modelName_,
                    QStringLiteral("The outputs could not be read back: the Power On Value was not set."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    int16_t result = 0;
    SetDOPowerOnValue(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, LastDOValue,
                      result);
}

void frmDIO::StoreDOSafeValue()
{
    int16_t result = 0;
    // No value is passed: the safe value is stored without one from the panel.
    SetDOSafeValue(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, result);
}

void frmDIO::TurnOffPowerOnValue()
{
    int16_t result = 0;
    DisableDOPowerOnValue(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelSlot, result);
}

void frmDIO::cmdWritePowerOnValue_Click()
{
    // PowerOnWriteAllowed is set by the selector: 1 writes, anything else shows the disabled
    // notice.
    if (PowerOnWriteAllowed == 1) {
        StoreDOPowerOnValue();
        return;
    }
    driver_.box(AppTitle(), QStringLiteral("Set [Power On Value] is on Disable Status.\r\n"), BoxIcon::Exclamation,
                BoxButtons::Ok);
}

void frmDIO::selPowerOnValue_MouseUp(int position)
{
    // Position 1 allows writing and stores at once; position 0 turns the value off on the module
    // before clearing the flag; any other position does nothing.
    if (position == 1) {
        PowerOnWriteAllowed = 1;
        StoreDOPowerOnValue();
    } else if (position == 0) {
        TurnOffPowerOnValue();
        PowerOnWriteAllowed = 0;
    }
}
