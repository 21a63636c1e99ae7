// frmAI: load, activation, the polling pass, exit and unload.
#include "panels/analog_input/analog_input_panel.h"

#include "core/ai_settings.h"
#include "core/analog_input_services.h"
#include "core/config_lists.h"
#include "core/config_services.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "core/tables.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "search/dispatch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// A value box repaints only when its text changes.
void SetBoxText(QLineEdit *box, const QString &text)
{
    if (box && box->text() != text)
        box->setText(text);
}

// Sets a list's entry without running its handlers; an index outside the list selects nothing.
void SelectEntry(QComboBox *list, int index)
{
    if (!list)
        return;
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

frmAI::frmAI()
{
    BuildDesign();
    twoChannelOption_ = c<QRadioButton>(QStringLiteral("optSample"), 1);
    connect(c<QPushButton>(QStringLiteral("cmdExit")), &QPushButton::clicked, this, [this] { close(); });
    driver_.setActivation([this] { Activate(); });
    Load();
}

frmAI::~frmAI() { ConfigControls.clear(); }

void frmAI::Load()
{
    // 1-2.
    st_.EventsLive = 0;
    InitBaudTables();
    ConfigControls.clear();
    ConfigControls.txtAddress = c<QLineEdit>(QStringLiteral("txtAddress"));
    ConfigControls.cboDataformat = c<QComboBox>(QStringLiteral("cboDataformat"));
    ConfigControls.cboBaudrate = c<QComboBox>(QStringLiteral("cboBaudrate"));
    ConfigControls.cboChecksum = c<QComboBox>(QStringLiteral("cboChecksum"));
    ConfigControls.cboHzRejection = c<QComboBox>(QStringLiteral("cboHzRejection"));
    ConfigControls.cboFastMode = c<QComboBox>(QStringLiteral("cboFastMode"));
    ConfigControls.cboInputRange = c<QComboBox>(QStringLiteral("cboInputRange"));
    for (int i = 0; i < 8; ++i)
        ConfigControls.cboMultiInput[static_cast<size_t>(i)] = c<QComboBox>(QStringLiteral("cboMultiInput"), i);
    ConfigControls.cboProtocol = c<QComboBox>(QStringLiteral("cboProtocol"));

    // 3-5.
    st_.PanelFoundBy = module_.protocol;
    if (st_.PanelFoundBy == 1)
        c<QSpinBox>(QStringLiteral("updownAddress"))->setRange(1, 247);
    PauseSearchIdleTimer();
    if (ControllerMode == 1)
        for (const char *name : {"cboBaudrate", "cboChecksum", "updownAddress", "txtAddress", "cboProtocol"})
            c<QWidget>(QLatin1String(name))->setEnabled(false);
    st_.PanelSuffix = module_.suffix;
    st_.PanelBaud = module_.baud;
    st_.PanelChecksum = module_.checksum;
    const QString &model = module_.model;
    const QString &address = module_.addressHex;
    const uint8_t checksum = module_.checksum;
    const uint8_t protocol = static_cast<uint8_t>(st_.PanelFoundBy);

    // 6.
    const int16_t rc = Open_Com(ComPort, st_.PanelBaud, 8, 0, 0);
    if (rc >= 1) {
        st_.portOpen = false;
        PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code:") + QString::number(rc),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }

    // 7-9.
    module_.publish();
    ReadFirmwareVersion(protocol, model, address, checksum, st_.FirmwareText);
    st_.FirmwareNumber = FirmwareNumber;
    module_.publish();
    FillConfigCombos(model, address, QStringLiteral("AI"), st_.PanelSuffix, ConfigControls, st_.FirmwareText);
    // The lists show a selection only once the configuration has been read.
    for (QComboBox *list : findChildren<QComboBox *>())
        SelectEntry(list, -1);
    setWindowTitle(QStringLiteral("Setting Configuration for ") + model + QStringLiteral(" Ver: ") +
                   st_.FirmwareText.trimmed());

    // 10-11.
    SetModelFeatures();
    LayoutByModel();
    for (int i = 0; i < 8; ++i)
        channelBoxes_[static_cast<size_t>(i)] = ChannelBox(i);

    // 12. A failed read leaves nothing of another module behind: the panel then polls in
    // engineering units.
    ConfigTypeCode = 0;
    ConfigBaudCode = 0;
    ConfigFormat = 0;
    uint8_t addressOut = 0, unused = 0;
    int16_t result = 0;
    module_.publish();
    ReadModuleConfig(protocol, QStringLiteral("AI"), model, checksum, address, 0, addressOut, ConfigTypeCode,
                     ConfigBaudCode, ConfigFormat, unused, result);
    st_.ConfigTypeCode = ConfigTypeCode;
    st_.ConfigBaudCode = ConfigBaudCode;
    st_.ConfigFormat = ConfigFormat;
    if (result != 0)
        return;
    st_.configRead = true;
    ShowConfiguration();
    FirstReadsByGroup();
}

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
    if (module_.asciiOnly == -1) {
        lbProto->setEnabled(false);
        proto->setEnabled(false);
        SelectEntry(proto, 0);
    } else {
        int16_t asciiOnly = 0, result = 0;
        uint8_t protocolCode = 0;
        module_.publish();
        GetModuleProtocol(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.checksum, module_.addressHex,
                          asciiOnly, protocolCode, st_.ConfigBaudCode, result);
        ConfigBaudCode = st_.ConfigBaudCode;
        lbProto->setEnabled(true);
        proto->setEnabled(true);
        SelectEntry(proto, st_.PanelFoundBy);
    }

    // A rate outside the table (above 115200 in the list's terms) selects no entry.
    CurrentBaudCode = 0;
    FindBaudCode(st_.PanelBaud);
    st_.PanelBaudCode = CurrentBaudCode;
    SelectEntry(c<QComboBox>(QStringLiteral("cboBaudrate")), st_.PanelBaudCode == 0 ? -1 : 10 - st_.PanelBaudCode);

    auto *chk = c<QComboBox>(QStringLiteral("cboChecksum"));
    auto *fmt = c<QComboBox>(QStringLiteral("cboDataformat"));
    SelectEntry(chk, st_.PanelChecksum);
    if (st_.PanelFoundBy == 1) {
        SelectEntry(chk, 0);
        chk->setEnabled(false);
        SelectEntry(fmt, 2);
        fmt->setEnabled(false);
    }
    SelectEntry(fmt, st_.ConfigFormat & 0x03);
    if (st_.features.HasFilter)
        SelectEntry(c<QComboBox>(QStringLiteral("cboHzRejection")), (st_.ConfigFormat >> 7) & 1);
    if (st_.features.HasFastMode) {
        const bool shown = module_.suffixHas(QLatin1Char('R')) || module_.suffixHas(QLatin1Char('F')) ||
                           module_.model == QLatin1String("PV073");
        c<QWidget>(QStringLiteral("lbFastMode"))->setVisible(shown);
        c<QWidget>(QStringLiteral("cboFastMode"))->setVisible(shown);
        if (shown)
            SelectEntry(c<QComboBox>(QStringLiteral("cboFastMode")), (st_.ConfigFormat >> 5) & 1);
    }
}

void frmAI::SelectRange()
{
    SelectEntry(c<QComboBox>(QStringLiteral("cboInputRange")),
                RangeListIndex(module_.model, st_.PanelSuffix, st_.ConfigTypeCode, st_.ThermocoupleActive));
}

// Load steps 19 to 26: the first reads of the model's optional parts.
void frmAI::FirstReadsByGroup()
{
    const AIFeatures &f = st_.features;
    const QString &m = module_.model;
    auto is = [&m](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (m == QLatin1String(n))
                return true;
        return false;
    };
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
    if (st_.OutputCount == 0) {
        c<QWidget>(QStringLiteral("fmeAlamrEvent"))->setEnabled(false);
        c<QWidget>(QStringLiteral("fmeDO"))->setEnabled(false);
    }
    if (f.HasPerChannelRanges)
        RefreshChannelRanges();

    if (is({"QL59", "QL23", "QL93", "PV093", "PV023", "DX59", "DX23", "DX93"})) {
        if (is({"QL93", "PV093"}) && st_.FirmwareNumber >= 0xB202)
            ShowChannelCJCOffsets();
        SelectRange();
        if (is({"QL23", "PV023", "DX23"})) {
            ReadExcitation();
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
        if (st_.PanelFoundBy == 0 || st_.FirmwareNumber >= 0xA111)
            ShowChannelCJCOffsets();
        ShowChannelRanges();
    } else if (is({"QL79"})) {
        ShowChannelRanges();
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
        auto *step = c<QRadioButton>(QStringLiteral("optDeg"), 2);
        const QSignalBlocker quiet(step);
        step->setChecked(true);
        ReadModuleCJCOffset();
        RefreshCJCControls();
        ReadCJCState();
        ShowCJCTemperature();
    }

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

void frmAI::Activate()
{
    // A window left without its port (No in the port box) has no layout and runs no passes.
    if (!st_.portOpen)
        return;
    st_.EventsLive = 1;
    PollActive = 1;
    st_.BlinkState = 0;
    PollAI();
}

void frmAI::PollStep()
{
    ReadAIPass();
    if (!st_.features.HasAlarmDO)
        return;
    RefreshOutputs();
    if (module_.model == QLatin1String("QL79"))
        RefreshAlarmTree();
    else
        RefreshDIAndCounter();
}

QLineEdit *frmAI::ChannelBox(int channel) const
{
    if (st_.ChannelCount < 3)
        return c<QLineEdit>(QStringLiteral("txtAI"), channel);
    if (st_.ChannelCount == 3)
        return c<QLineEdit>(QStringLiteral("valueText"), channel);
    return c<QLineEdit>(QStringLiteral("outputText"), channel);
}

void frmAI::ShowChannel(int channel, const QString &text, int16_t result)
{
    QLineEdit *box = channelBoxes_[static_cast<size_t>(channel)];
    if (result == 0 || result == 19 || result == 20) {
        SetBoxText(box, text);
        if (result != 0)
            ShowRangeWarning(module_.model, static_cast<int16_t>(channel), result);
        return;
    }
    SetBoxText(box, QStringLiteral("Error !!!"));
    ShowModuleErrorEx(module_.model, result, QStringLiteral("   Get Analog In Data"));
}

void frmAI::ReadAIPass()
{
    const AIFeatures &f = st_.features;
    if (f.HasCJC && st_.ThermocoupleActive)
        ShowCJCTemperature();
    statusPanel().setText(QStringLiteral(" "));

    QPalette pal = runStatus_->palette();
    if (st_.ChannelEnableMask != 0) {
        runStatus_->setText(QStringLiteral("Running !"));
        st_.BlinkState = static_cast<int16_t>(~st_.BlinkState);
        pal.setColor(QPalette::WindowText, st_.BlinkState == -1 ? QColor(Qt::red) : palette().color(QPalette::Button));
    } else {
        pal.setColor(QPalette::WindowText, Qt::red);
        runStatus_->setText(QStringLiteral("Stop !"));
    }
    runStatus_->setPalette(pal);

    const QString &m = module_.model;
    const bool twoChannelMode = twoChannelOption_->isChecked();
    const bool all = st_.ChannelCount > 2 || m == QLatin1String("PV023") ||
                     (m == QLatin1String("QL23") && st_.FirmwareNumber >= 0xB103 &&
                      !module_.suffixHas(QLatin1Char('P')) && twoChannelMode);
    const int count = std::min<int>(st_.ChannelCount, 8);
    uint8_t format = st_.ConfigFormat;
    int16_t checksum = st_.PanelChecksum;
    const uint8_t protocol = static_cast<uint8_t>(st_.PanelFoundBy);
    int16_t width = 0, result = 0;
    if (all) {
        std::array<QString, 8> texts;
        module_.publish();
        ReadAIAllChannels(protocol, m, format, checksum, 0, static_cast<uint8_t>(count), module_.addressHex,
                          st_.ChannelEnableMask, texts, width, result);
        for (int i = 0; i < count; ++i)
            ShowChannel(i, texts[static_cast<size_t>(i)], result);
        return;
    }
    uint8_t mask = count < 2 ? 1 : st_.ChannelEnableMask;
    for (int i = 0; i < count; ++i) {
        if (mask & 1) {
            std::array<QString, 1> text;
            module_.publish();
            ReadAIChannel(protocol, m, format, checksum, 0, static_cast<uint8_t>(i), module_.addressHex,
                          st_.ChannelSwitchFlag, text, width, result);
            ShowChannel(i, text[0], result);
        } else {
            SetBoxText(channelBoxes_[static_cast<size_t>(i)], QStringLiteral("       "));
        }
        mask = static_cast<uint8_t>(mask >> 1);
    }
}

void frmAI::closeEvent(QCloseEvent *event)
{
    if (!st_.unloaded) {
        st_.unloaded = true;
        PollActive = 0;
        ConfigControls.clear();
        if (st_.portOpen && module_.model == QLatin1String("QL23") && st_.FirmwareNumber < 0xB103 &&
            st_.ChannelSwitchFlag == 1)
            SetSelectedChannel(module_.model, module_.addressHex, module_.checksum, 0);
        ResumeSearchIdleTimer();
        Close_Com(ComPort);
    }
    QDialog::closeEvent(event);
}

void InstallAnalogInputPanel()
{
    registerPanel(QStringLiteral("frmAI"), [] {
        frmAI panel;
        ShowModal(panel);
    });
}
