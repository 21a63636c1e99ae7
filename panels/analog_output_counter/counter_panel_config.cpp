// The 2-counter panel's configuration setting (protocol, address, counter or frequency mode,
// gate time, baud rate, checksum) by VELK or Modbus RTU, and the configuration lists.
#include "panels/analog_output_counter/counter_panel.h"

#include "core/config_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/list_refresh.h"
#include "core/reporting.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr uint8_t kCounterMode = 0x50;
constexpr uint8_t kChecksumBit = 0x40;
constexpr uint8_t kGateTimeBit = 0x04;

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Sets a list's index when the list has it; any other index leaves the list as it is.
void selectIfListed(QComboBox &list, int index)
{
    if (index >= 0 && index < list.count()) {
        const QSignalBlocker block(&list);
        list.setCurrentIndex(index);
    }
}

} // namespace

// The configuration ("CF") at `address`; on success the panel keeps it. False when it failed.
bool frmQL96::readConfig(const QString &address)
{
    uint8_t scratchAddress = 0;
    uint8_t scratch = 0;
    int16_t result = 0;
    ReadModuleConfig(ModuleProtocol, QStringLiteral("CF"), ModelName_, ModuleChecksum, address, 0, scratchAddress,
                     ConfigTypeCode, ConfigBaudCode, ConfigFormat, scratch, result);
    if (result != 0)
        return false;
    configKnown_ = true;
    typeCode_ = ConfigTypeCode;
    baudCode_ = ConfigBaudCode;
    configFormat_ = ConfigFormat;
    return true;
}

// Mode and gate-time lists from the configuration the panel read; without one they keep no
// selection.
void frmQL96::showConfigLists()
{
    if (!configKnown_)
        return;
    selectIfListed(*cboCFMode, typeCode_ - kCounterMode);
    selectIfListed(*cboFreqGateTime, (configFormat_ & kGateTimeBit) / kGateTimeBit);
}

// The protocol the frame asks for; a module without protocol choice keeps its own ("VELK" in its
// disabled list says nothing).
int frmQL96::chosenProtocol() const
{
    return module_.asciiOnly == -1 ? ModuleProtocol : std::max(cboProtocol->currentIndex(), 0);
}

void frmQL96::settingCmd_Click()
{
    const int maximum = ModuleProtocol == 1 ? 247 : 255;
    const int minimum = ModuleProtocol == 1 ? 1 : 0;
    const std::optional<long long> typed = TypedWholeNumber(txtAddress->text());
    if (!typed) {
        refuseEntry(NumberNeededText());
        return;
    }
    const long long address = *typed;
    if (address < minimum || address > maximum) {
        refuseEntry(QStringLiteral("Please Enter an address between %1 and %2 !").arg(minimum).arg(maximum));
        return;
    }
    if (cboCFMode->currentIndex() < 0 || cboFreqGateTime->currentIndex() < 0 || cboBaudrate->currentIndex() < 0) {
        refuseEntry(QStringLiteral("Please select the mode, the gate time and the baud rate !"));
        return;
    }
    const QString newAddress = hex2(static_cast<int>(address));
    const auto typeCode = static_cast<uint8_t>(kCounterMode + cboCFMode->currentIndex());
    const auto baudCode = static_cast<uint8_t>(10 - cboBaudrate->currentIndex());
    // Over Modbus RTU no baud code is read from the module: the rate it has is the record's.
    const bool baudChanged =
        ModuleProtocol == 1 ? cboBaudrate->currentIndex() != loadBaudIndex_ : baudCode_ != baudCode;
    const int checksumIndex = std::max(cboChecksum->currentIndex(), 0);
    const bool checksumChanged = checksumIndex != ModuleChecksum;
    const auto configByte =
        static_cast<uint8_t>((checksumIndex != 0 ? kChecksumBit : 0) | cboFreqGateTime->currentIndex() * kGateTimeBit);
    const bool protocolChanged = chosenProtocol() != ModuleProtocol;
    publish();
    if (ModuleProtocol == 0)
        settingVelk(newAddress, typeCode, baudCode, configByte, baudChanged, checksumChanged, protocolChanged);
    else
        settingModbus(newAddress, typeCode, baudCode, baudChanged, protocolChanged);
}

void frmQL96::settingVelk(const QString &newAddress, uint8_t typeCode, uint8_t baudCode, uint8_t configByte,
                          bool baudChanged, bool checksumChanged, bool protocolChanged)
{
    int16_t result = 0;
    if (module_.asciiOnly == 0 && protocolChanged) {
        SetModuleProtocol(0, ModelName_, ModuleChecksum, AddressHex_, QString::number(cboProtocol->currentIndex(), 16),
                          hex2(baudCode), result);
        if (result != 0) {
            close();
            return;
        }
    }
    const uint8_t changeFlag = baudChanged || checksumChanged ? 1 : 0;
    SetModuleConfig(0, QStringLiteral("CF"), ModelName_, ModuleChecksum, changeFlag, AddressHex_, newAddress,
                    hex2(typeCode), hex2(baudCode), hex2(configByte), result);
    if (result != 0 || changeFlag == 1 || protocolChanged) {
        close();
        return;
    }
    // A module that took "%" but kept its address does not answer at the new one: the panel
    // reads it back, and goes on, at the old address.
    QString name;
    ReadModuleName(0, name, ModuleChecksum, newAddress, result);
    const QString address = result == 0 ? newAddress : AddressHex_;
    readConfig(address);
    afterSetting(address);
    if (configKnown_)
        record().DataFormat = configFormat_ & 3;
}

void frmQL96::settingModbus(const QString &newAddress, uint8_t typeCode, uint8_t baudCode, bool baudChanged,
                            bool protocolChanged)
{
    int16_t result = 0;
    SetAddressModbus(ModelName_, AddressHex_, static_cast<uint8_t>(newAddress.toInt(nullptr, 16)), 0, result);
    if (result != 0)
        return;   // the module keeps its old address
    SetTypeCodeModbus(ModelName_, newAddress, 0, typeCode, result);
    const auto gateTime = static_cast<uint8_t>(cboFreqGateTime->currentIndex());
    SetGateTimeModbus(ModelName_, newAddress, gateTime, result);
    const bool closing = baudChanged || protocolChanged;
    if (closing)
        SetModuleProtocol(1, ModelName_, ModuleChecksum, newAddress, QString::number(chosenProtocol()),
                          QString::number(baudCode, 16).toUpper(), result);
    SetGateTimeModbus(ModelName_, newAddress, gateTime, result);
    if (closing) {
        close();
        return;
    }
    readConfig(newAddress);
    afterSetting(newAddress);
}

// The list row and the panel's address after a setting the module took.
void frmQL96::afterSetting(const QString &newAddress)
{
    const int address = newAddress.toInt(nullptr, 16);
    UpdateListRowConfig(SelectedModule, static_cast<int16_t>(address), static_cast<int16_t>(cboChecksum->currentIndex()),
                        cboCFMode->currentText(), static_cast<int32_t>(Val(cboBaudrate->currentText())));
    AddressHex_ = newAddress;
    AddressByte = static_cast<uint8_t>(address);
    publish();
    if (ControllerMode != 1)
        txtAddress->setText(QString::number(address));
    showConfigLists();
}

ModuleRecord &frmQL96::record()
{
    return FoundModules[static_cast<size_t>(module_.index)];
}
