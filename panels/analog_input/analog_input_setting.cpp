// frmAI's configuration Setting: address, range, baud rate, checksum, data format, filter, fast
// mode and protocol written from the configuration frame, by VELK "%" or by the Modbus RTU
// requests; then the module is read back and its list row follows, or the panel closes when the
// module must restart.
#include "panels/analog_input/analog_input_panel.h"

#include "core/config_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/list_refresh.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString Hex2(int value) { return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

bool In(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (model == QLatin1String(n))
            return true;
    return false;
}

} // namespace

// The type code for entry `index` of the range list: the inverse of RangeListIndex. The models
// with a range per channel send 00 whatever their (empty) list shows. -1 when the model has no
// module-wide range list or the list has no selection.
int RangeTypeCode(const QString &m, const QString &suffix, int index)
{
    if (In(m, {"QL72", "QL70", "QL79", "PV072", "PV070"}))
        return 0;
    if (index < 0)
        return -1;
    if (In(m, {"QL59", "QL23", "QL93", "PV093", "PV023", "DX59", "DX23", "DX93"}))
        return index <= 6 ? index : index + 7;
    if (In(m, {"QL48", "QL78", "QL73", "PV073", "DX48", "DX78", "DX73"}))
        return suffix.contains(QLatin1Char('C'), Qt::CaseInsensitive) ? index + 13 : index + 8;
    if (In(m, {"QL61", "QL62", "PV061", "DX61", "DX62"})) {
        if (index == 11 || index == 12)
            return index + 35;
        if (index == 13 || index == 14)
            return index + 115;
        return index + 32;
    }
    return -1;
}

bool frmAI::SettingAddress(int &address)
{
    const bool modbus = st_.PanelFoundBy == 1;
    const std::optional<long long> value = ReadTypedWholeNumber(
        driver_, c<QLineEdit>(QStringLiteral("txtAddress"))->text(), module_.model, BoxIcon::Critical);
    if (!value)
        return false;
    const int lowest = modbus ? 1 : 0;
    const int highest = modbus ? 247 : 255;
    if (*value >= lowest && *value <= highest) {
        address = static_cast<int>(*value);
        return true;
    }
    driver_.box(module_.model, AddressOutOfRangeText(*value, lowest, highest), BoxIcon::Critical, BoxButtons::Ok);
    return false;
}

void frmAI::CmdConfigSetting()
{
    if (!st_.configRead) {
        driver_.box(module_.model,
                    QStringLiteral("The module's configuration could not be read, so nothing was sent. Close the "
                                   "window and open it again."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    int address = 0;
    if (!SettingAddress(address))
        return;

    // The frame's choices; a list without a selection keeps what the panel read.
    auto index = [this](const char *name) { return c<QComboBox>(QLatin1String(name))->currentIndex(); };
    AISetting s;
    s.nn = Hex2(address);
    const int typeCode = RangeTypeCode(module_.model, st_.PanelSuffix, index("cboInputRange"));
    s.tt = static_cast<uint8_t>(typeCode < 0 ? st_.ConfigTypeCode : typeCode);
    const int baudIndex = index("cboBaudrate");
    s.cc = static_cast<uint8_t>(baudIndex < 0 ? st_.ConfigBaudCode : 10 - baudIndex);
    const int checksum = index("cboChecksum") < 0 ? st_.PanelChecksum : index("cboChecksum");
    const int protocol = index("cboProtocol") < 0 ? st_.PanelFoundBy : index("cboProtocol");
    auto bit = [&](const char *list, uint8_t mask) -> uint8_t {
        const int i = index(list);
        if (i < 0)
            return st_.ConfigFormat & mask;
        return i != 0 ? mask : 0;
    };
    s.ff = static_cast<uint8_t>(bit("cboFastMode", 0x20) | bit("cboHzRejection", 0x80));
    if (checksum != 0)
        s.ff |= 0x40;
    s.checksum = checksum;
    s.protocol = protocol;
    s.baudChanged = st_.ConfigBaudCode != s.cc;
    s.checksumChanged = checksum != st_.PanelChecksum;
    s.protocolChanged = protocol != st_.PanelFoundBy;
    if (st_.PanelFoundBy == 0) {
        const int format = index("cboDataformat");
        s.ff |= static_cast<uint8_t>(format < 0 ? st_.ConfigFormat & 0x03 : format & 0x03);
        SettingVelk(s);
    } else {
        SettingModbus(s);
    }
}

void frmAI::SettingVelk(const AISetting &s)
{
    const QString &model = module_.model;
    const QString old = module_.addressHex;
    const uint8_t checksum = static_cast<uint8_t>(st_.PanelChecksum);
    int16_t result = 0;
    if (module_.asciiOnly == 0 && s.protocolChanged) {
        module_.publish();
        SetModuleProtocol(0, model, checksum, old, QString::number(s.protocol), Hex2(s.cc), result);
        if (result != 0)
            SelectListEntry(c<QComboBox>(QStringLiteral("cboProtocol")), st_.PanelFoundBy);
    }
    const uint8_t change = s.baudChanged || s.checksumChanged ? 1 : 0;
    module_.publish();
    SetModuleConfig(0, QStringLiteral("AI"), model, checksum, change, old, s.nn, Hex2(s.tt), Hex2(s.cc), Hex2(s.ff),
                    result);
    if (result != 0 || change || s.protocolChanged) {
        close();
        return;
    }

    // The module answers at NN unless it kept its old address (a refused "%" that changed nothing).
    QString nn = s.nn;
    QString name;
    ReadModuleName(0, name, checksum, nn, result);
    if (result != 0) {
        nn = old;
        c<QLineEdit>(QStringLiteral("txtAddress"))->setText(QString::number(module_.address));
    }
    ReadBackConfig(nn, s);
    if (In(model, {"QL59", "QL93", "PV093", "DX59", "DX93"})) {
        st_.ThermocoupleActive = st_.ConfigTypeCode >= 0x0E ? 1 : 0;
        RefreshCJCControls();
    }
    if (In(model, {"QL78", "QL23"})) {
        st_.EventsLive = 0;
        ReadLinearMapping();
        st_.EventsLive = 1;
    }
}

void frmAI::SettingModbus(const AISetting &s)
{
    const QString &model = module_.model;
    const bool restart = s.baudChanged || s.protocolChanged;
    int16_t result = 0;
    if (restart) {
        module_.publish();
        SetModuleProtocol(1, model, static_cast<uint8_t>(st_.PanelChecksum), module_.addressHex,
                          QString::number(s.protocol), Hex2(s.cc), result);
    }
    module_.publish();
    SetAddressModbus(model, module_.addressHex, static_cast<uint8_t>(s.nn.toInt(nullptr, 16)), 0, result);
    if (result == 0) {
        // The module holds NN now: the other requests go there.
        if (!st_.features.HasPerChannelRanges)
            SetTypeCodeModbus(model, s.nn, 0, s.tt, result);
        SetMiscSettingModbus(model, s.nn, static_cast<uint8_t>(s.ff & 0xE0), 1, result);
    } else if (!restart) {
        return;   // the module keeps its old address: nothing more is sent or changed
    }
    if (restart) {
        close();
        return;
    }
    ReadBackConfig(s.nn, s);
    if (In(model, {"QL93", "PV093", "DX93"})) {
        st_.ThermocoupleActive = st_.ConfigTypeCode >= 0x0E ? 1 : 0;
        RefreshCJCControls();
    }
}

// Reads the configuration back at `address`, which the module now answers at, and makes the
// record, list row and map line follow. A failed read keeps the configuration the panel had.
void frmAI::ReadBackConfig(const QString &address, const AISetting &s)
{
    uint8_t addressOut = 0, typeCode = st_.ConfigTypeCode, baudCode = st_.ConfigBaudCode, format = st_.ConfigFormat;
    uint8_t unused = 0;
    int16_t result = 0;
    module_.addressHex = address;
    module_.address = static_cast<int16_t>(address.toInt(nullptr, 16));
    module_.publish();
    ReadModuleConfig(static_cast<uint8_t>(st_.PanelFoundBy), QStringLiteral("AI"), module_.model,
                     static_cast<uint8_t>(st_.PanelChecksum), address, 0, addressOut, typeCode, baudCode, format,
                     unused, result);
    if (result == 0) {
        st_.ConfigTypeCode = ConfigTypeCode = typeCode;
        st_.ConfigBaudCode = ConfigBaudCode = baudCode;
        st_.ConfigFormat = ConfigFormat = format;
    }
    auto *baud = c<QComboBox>(QStringLiteral("cboBaudrate"));
    const int32_t rate = baud->currentIndex() < 0 ? st_.PanelBaud : baud->currentText().trimmed().toInt();
    UpdateListRowConfig(static_cast<int16_t>(module_.index), module_.address, static_cast<int16_t>(s.checksum),
                        c<QComboBox>(QStringLiteral("cboInputRange"))->currentText(), rate);
    if (module_.index >= 0 && static_cast<size_t>(module_.index) < FoundModules.size())
        FoundModules[static_cast<size_t>(module_.index)].DataFormat = st_.ConfigFormat & 0x03;
    AddressHex = address;
}
