// frmAI's Load: port, firmware, lists, layout, configuration, protocol, and the first reads of
// the model's optional parts.
#include "panels/analog_input/analog_input_panel.h"

#include "core/ai_settings.h"
#include "core/config_lists.h"
#include "core/config_services.h"
#include "core/identification.h"
#include "core/tables.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "search/dispatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// Load runs its stages in order and stops early in two places: when the port fails to open, and
// when the configuration read fails. Clearing EventsLive first makes click handlers that test it,
// such as OptLinearClick and SliderChange, ignore changes while Load sets up the controls.
void frmAI::Load()
{
    // 1-2.
    st_.EventsLive = 0;
    InitBaudTables();
    // ConfigControls is cleared and then refilled, so it holds only controls looked up by this
    // Load.
    ConfigControls.clear();
    ConfigControls.txtAddress = c<QLineEdit>(QStringLiteral("txtAddress"));
    ConfigControls.cboDataformat = c<QComboBox>(QStringLiteral("cboDataformat"));
    ConfigControls.cboBaudrate = c<QComboBox>(QStringLiteral("cboBaudrate"));
    ConfigControls.cboChecksum = c<QComboBox>(QStringLiteral("cboChecksum"));
    ConfigControls.cboHzRejection = c<QComboBox>(QStringLiteral("cboHzRejection"));
    ConfigControls.cboFastMode = c<QComboBox>(QStringLiteral("cboFastMode"));
    ConfigControls.cboInputRange = c<QComboBox>(QStringLiteral("cboInputRange"));
    // The eight multi-input lists share one name and are told apart by the index 0 to 7.
    for (int i = 0; i < 8; ++i)
        ConfigControls.cboMultiInput[static_cast<size_t>(i)] = c<QComboBox>(QStringLiteral("cboMultiInput"), i);
    ConfigControls.cboProtocol = c<QComboBox>(QStringLiteral("cboProtocol"));

    // 3-5.
    st_.PanelFoundBy = module_.protocol;
    {
        // The blocker stops setRange and setValue from firing the arrows' change handler. Under
        // protocol 1 the range of 1 to 247 is set before the value, so the address is placed
        // within that range.
        auto *updown = c<NumberArrows>(QStringLiteral("updownAddress"));
        const QSignalBlocker quiet(updown);
        if (st_.PanelFoundBy == 1)
            updown->setRange(1, 247);
        updown->setValue(module_.address);
    }
    PauseSearchIdleTimer();
    // In ControllerMode 1, the baud rate, checksum, address and protocol controls are disabled so
    // the communication settings cannot be changed here.
    if (ControllerMode == 1)
        for (const char *name : {"cboBaudrate", "cboChecksum", "updownAddress", "txtAddress", "cboProtocol"})
            c<QWidget>(QLatin1String(name))->setEnabled(false);
    st_.PanelSuffix = module_.suffix;
    st_.PanelBaud = module_.baud;
    st_.PanelChecksum = module_.checksum;
    // The model, address, checksum and protocol are taken once here and passed to every read that
    // follows.
    const QString &model = module_.model;
    const QString &address = module_.addressHex;
    const uint8_t checksum = module_.checksum;
    const uint8_t protocol = static_cast<uint8_t>(st_.PanelFoundBy);

    // 6.
    const int16_t rc = Open_Com(ComPort, st_.PanelBaud, 8, 0, 0);
    // Only a return of 1 or more counts as failure; zero or a negative code carries on. On failure
    // the port is marked closed, the code is reported, and Load ends before any read.
    if (rc >= 1) {
        st_.portOpen = false;
        PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code:") + QString::number(rc),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }

    // 7-9.
    module_.publish();
    ReadFirmwareVersion(protocol, model, address, checksum, st_.FirmwareText);
    // The firmware number kept here drives the version tests in FirstReadsByGroup, the 0xB202 and
    // 0xA111 comparisons.
    st_.FirmwareNumber = FirmwareNumber;
    module_.publish();
    // The lists are filled only after the firmware read, because FillConfigCombos is given the
    // firmware text.
    FillConfigCombos(model, address, QStringLiteral("AI"), st_.PanelSuffix, ConfigControls, st_.FirmwareText);
    // The lists show a selection only once the configuration has been read.
    for (QComboBox *list : findChildren<QComboBox *>())
        SelectListEntry(list, -1);
    setWindowTitle(QStringLiteral("Setting Configuration for ") + model + QStringLiteral(" Ver: ") +
                   st_.FirmwareText.trimmed());

    // 10-11.
    SetModelFeatures();
    LayoutByModel();
    // The eight channel boxes are looked up after LayoutByModel and kept in channelBoxes_.
    for (int i = 0; i < 8; ++i)
        channelBoxes_[static_cast<size_t>(i)] = ChannelBox(i);

    // 12. A failed read leaves nothing of another module behind: the panel then polls in
    // engineering units.
    ConfigTypeCode = 0;
    ConfigBaudCode = 0;
    ConfigFormat = 0;
    // addressOut and unused take outputs of the read that Load does not use.
    uint8_t addressOut = 0, unused = 0;
    int16_t result = 0;
    module_.publish();
    ReadModuleConfig(protocol, QStringLiteral("AI"), model, checksum, address, 0, addressOut, ConfigTypeCode,
                     ConfigBaudCode, ConfigFormat, unused, result);
    st_.ConfigTypeCode = ConfigTypeCode;
    st_.ConfigBaudCode = ConfigBaudCode;
    st_.ConfigFormat = ConfigFormat;
    // On a failed read, configRead is not set, the lists keep no selection, and no optional part
    // is read.
    if (result != 0)
        return;
    st_.configRead = true;
    ShowConfiguration();
    FirstReadsByGroup();
}

// The features found for the model are kept in st_.features, which ShowConfiguration and
// FirstReadsByGroup test. The fast-mode label and list are hidden here, and only ShowConfiguration
// can show them again.
void frmAI::SetModelFeatures()
{
    st_.features = ModelFeatures(module_.model);
    if (!st_.features.HasFastMode) {
        c<QWidget>(QStringLiteral("lbFastMode"))->hide();
        c<QWidget>(QStringLiteral("cboFastMode"))->hide();
    }
}

// Load steps 13 to 18: protocol, baud rate, checksum, data format, filter and mode.
void frmAI::ShowConfiguration()
{
    auto *proto = c<QComboBox>(QStringLiteral("cboProtocol"));
    auto *lbProto = c<QWidget>(QStringLiteral("lbProtocol"));
    // An asciiOnly of -1 locks the protocol list at entry 0. Otherwise the protocol query also
    // refreshes ConfigBaudCode, both in st_ and in the member, and the list shows PanelFoundBy.
    if (module_.asciiOnly == -1) {
        lbProto->setEnabled(false);
        proto->setEnabled(false);
        SelectListEntry(proto, 0);
    } else {
        int16_t asciiOnly = 0, result = 0;
        uint8_t protocolCode = 0;
        module_.publish();
        GetModuleProtocol(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.checksum, module_.addressHex,
                          asciiOnly, protocolCode, st_.ConfigBaudCode, result);
        ConfigBaudCode = st_.ConfigBaudCode;
        lbProto->setEnabled(true);
        proto->setEnabled(true);
        SelectListEntry(proto, st_.PanelFoundBy);
    }

    // A rate outside the table (above 115200 in the list's terms) selects no entry.
    CurrentBaudCode = 0;
    FindBaudCode(st_.PanelBaud);
    st_.PanelBaudCode = CurrentBaudCode;
    // The list runs opposite to the codes: code 10 selects entry 0 and code 3 selects entry 7,
    // while code 0 selects nothing.
    SelectListEntry(c<QComboBox>(QStringLiteral("cboBaudrate")), st_.PanelBaudCode == 0 ? -1 : 10 - st_.PanelBaudCode);

    auto *chk = c<QComboBox>(QStringLiteral("cboChecksum"));
    auto *fmt = c<QComboBox>(QStringLiteral("cboDataformat"));
    SelectListEntry(chk, st_.PanelChecksum);
    // Under protocol 1 the checksum is forced to entry 0 and the checksum and format lists are
    // disabled.
    if (st_.PanelFoundBy == 1) {
        SelectListEntry(chk, 0);
        chk->setEnabled(false);
        SelectListEntry(fmt, 2);
        fmt->setEnabled(false);
    }
    // The fields are packed in ConfigFormat. With 0x82, format is entry 2 (bits 0-1), the filter
    // is entry 1 (bit 7) and fast mode is entry 0 (bit 5).
    SelectListEntry(fmt, st_.ConfigFormat & 0x03);
    if (st_.features.HasFilter)
        SelectListEntry(c<QComboBox>(QStringLiteral("cboHzRejection")), (st_.ConfigFormat >> 7) & 1);
    if (st_.features.HasFastMode) {
        // Even when the model has fast mode, the control appears only for an R or F suffix or for
        // model PV073.
        const bool shown = module_.suffixHas(QLatin1Char('R')) || module_.suffixHas(QLatin1Char('F')) ||
                           module_.model == QLatin1String("PV073");
        c<QWidget>(QStringLiteral("lbFastMode"))->setVisible(shown);
        c<QWidget>(QStringLiteral("cboFastMode"))->setVisible(shown);
        if (shown)
            SelectListEntry(c<QComboBox>(QStringLiteral("cboFastMode")), (st_.ConfigFormat >> 5) & 1);
    }
}

void frmAI::SelectRange()
{
    // The range entry depends on the model, the suffix, the type code and whether a thermocouple
    // is active.
    SelectListEntry(c<QComboBox>(QStringLiteral("cboInputRange")),
                RangeListIndex(module_.model, st_.PanelSuffix, st_.ConfigTypeCode, st_.ThermocoupleActive));
}

// Load steps 19 to 26: the first reads of the model's optional parts.
void frmAI::FirstReadsByGroup()
{
    const AIFeatures &f = st_.features;
    const QString &m = module_.model;
    // The lambda tests for an exact match of the model against each listed name.
    auto is = [&m](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (m == QLatin1String(n))
                return true;
        return false;
    };
    // Without channel enable, the mask is 1, with only bit 0 set.
    if (f.HasChannelEnable)
        ReadChannelEnable();
    else
        st_.ChannelEnableMask = 1;
    if (f.HasAlarmDO)
        RefreshAlarmFrame();
    else
        c<QWidget>(QStringLiteral("fmeAlarm"))->setEnabled(false);
    if (f.HasLinearMapping)
        ReadLinearMapping();
    // OutputCount is not set in this method; when it is 0, the alarm-event and DO frames are
    // disabled.
    if (st_.OutputCount == 0) {
        c<QWidget>(QStringLiteral("fmeAlamrEvent"))->setEnabled(false);
        c<QWidget>(QStringLiteral("fmeDO"))->setEnabled(false);
    }
    if (f.HasPerChannelRanges)
        RefreshChannelRanges();

    // Only the first branch whose list matches the model runs. QL93 and PV093 show CJC offsets
    // from firmware 0xB202 upward.
    if (is({"QL59", "QL23", "QL93", "PV093", "PV023", "DX59", "DX23", "DX93"})) {
        if (is({"QL93", "PV093"}) && st_.FirmwareNumber >= 0xB202)
            ShowChannelCJCOffsets();
        SelectRange();
        if (is({"QL23", "PV023", "DX23"})) {
            ReadExcitation();
            // Without a P suffix the selected channel is read; a failed read keeps the earlier
            // state.
            if (!module_.suffixHas(QLatin1Char('P'))) {
                uint8_t channel = st_.SelectedChannelState;
                if (GetSelectedChannel(m, module_.addressHex, module_.checksum, channel) == 0)
                    st_.SelectedChannelState = channel;
                ShowChannelSelection();
            }
        }
    } else if (is({"QL48", "QL78", "QL73", "PV073", "DX48", "DX78", "DX73", "QL61", "QL62", "PV061", "DX61", "DX62"})) {
        SelectRange();
    } else if (is({"QL72", "PV072"})) {
        ShowChannelRanges();
    } else if (is({"QL70", "PV070"})) {
        // QL70 and PV070 show CJC offsets under protocol 0 on any firmware, and otherwise from
        // 0xA111 upward.
        if (st_.PanelFoundBy == 0 || st_.FirmwareNumber >= 0xA111)
            ShowChannelCJCOffsets();
        ShowChannelRanges();
    } else if (is({"QL79"})) {
        ShowChannelRanges();
        // A failed read keeps the earlier format, whose value picks the optFormat button by index;
        // an index with no button checks nothing.
        uint8_t format = st_.TemperatureFormat;
        if (GetTemperatureDisplay(m, module_.addressHex, module_.checksum, format) == 0)
            st_.TemperatureFormat = format;
        if (auto *opt = c<QRadioButton>(QStringLiteral("optFormat"), st_.TemperatureFormat)) {
            const QSignalBlocker quiet(opt);
            opt->setChecked(true);
        }
        BuildAlarmTree();
    }

    if (f.HasCJC) {
        // optDeg index 2 is checked with its signals blocked. The CJC offset, controls, state and
        // temperature then follow in that order.
        auto *step = c<QRadioButton>(QStringLiteral("optDeg"), 2);
        const QSignalBlocker quiet(step);
        step->setChecked(true);
        ReadModuleCJCOffset();
        RefreshCJCControls();
        ReadCJCState();
        ShowCJCTemperature();
    }

    // Only a D suffix has its LED state read. Other models get the four optMLED and four optLED
    // options, the data box and the send button disabled.
    if (module_.suffixHas(QLatin1Char('D'))) {
        ReadLEDState();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        c<QWidget>(QStringLiteral("optMLED"), i)->setEnabled(false);
        c<QWidget>(QStringLiteral("optLED"), i)->setEnabled(false);
    }
    c<QWidget>(QStringLiteral("txtleddata"))->setEnabled(false);
    c<QWidget>(QStringLiteral("cmdSendToLed"))->setEnabled(false);
}
