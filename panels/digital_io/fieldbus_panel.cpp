/*
 * Shows a fieldbus module's groups as 16-lamp rows with hex words on a DO tab and a DI tab, polls
 * them, paints each DI group's on-line circle, and writes a DO group when one of its lamps is
 * clicked. The constructor builds the tabs, sets the activation that raises PollActive and starts
 * PollFieldbus, then load opens the port and reads the channel counts. Each pass reads the group
 * words first, then the on-line flags. groupsRead_, set by the group read, is what lets a lamp
 * click write. closeEvent does the cleanup once: it clears PollActive, resumes the search idle
 * timer and closes the port.
 */
#include "panels/digital_io/fieldbus_panel.h"

#include "core/counter_services.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "panels/kit/accessible_names.h"
#include "platform/pord.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor kOnLine(255, 0, 0);
const QColor kOffLine(0, 0, 0);
const QColor kDesignGrey(64, 64, 64);
// Circle diameter; the stylesheet radius is kCircle / 2, which is 6 px by integer division.
constexpr int kCircle = 13;

// A small filled circle; the colour is kept in the "FillColor" property.
void paintCircle(QLabel &shape, const QColor &colour)
{
    // The colour is also kept as a property beside the stylesheet, so the fill can be read back
    // from the widget.
    shape.setProperty("FillColor", colour);
    shape.setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                            .arg(colour.name())
                            .arg(kCircle / 2));
}

// Puts a circle in row 0 at the given column and its text one column to the right; callers step by
// two columns per entry.
QLabel *legend(QWidget *parent, const QColor &colour, const QString &text, QGridLayout &grid, int column)
{
    auto *circle = new QLabel(parent);
    circle->setFixedSize(kCircle, kCircle);
    paintCircle(*circle, colour);
    grid.addWidget(circle, 0, column);
    auto *label = new QLabel(text, parent);
    grid.addWidget(label, 0, column + 1);
    return label;
}

} // namespace

// Only the low 16 bits are shown, as four upper-case hex digits: 0x1A gives "0x001A", and -1 gives
// "0xFFFF".
QString FieldbusGroupText(int32_t value)
{
    const auto low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFU);
    return QStringLiteral("0x") + QStringLiteral("%1").arg(low, 4, 16, QLatin1Char('0')).toUpper();
}

frmQR39EF::frmQR39EF()
{
    setObjectName(QStringLiteral("frmQR39EF"));
    buildLayout();
    // PollActive is raised before the loop starts, so the loop sees itself as active from its
    // first pass.
    driver_.setActivation([this] {
        PollActive = 1;
        PollFieldbus();
    });
    load();
}

QWidget *frmQR39EF::groupTab(bool outputs)
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    // On DO the label takes column 0 and the lamps column 1; on DI the circle takes 0, the label 1
    // and the lamps 2. Both headings share the lamp column's row-0 cell, MSB aligned left and LSB
    // aligned right.
    const int ledColumn = outputs ? 1 : 2;
    grid->addWidget(new QLabel(QStringLiteral("MSB(CH:15)"), tab), 0, ledColumn, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("LSB(CH:0)"), tab), 0, ledColumn, Qt::AlignRight);
    for (int g = 0; g < kShownGroups; ++g) {
        const int row = g + 1;
        auto *led = new LedRow(tab);
        led->setLampCount(16);
        led->setIndex(g);
        led->setMinimumWidth(16 * 18);
        auto *text = new QLineEdit(tab);
        text->setReadOnly(true);
        text->setMaximumWidth(80);
        if (outputs) {
            auto *label = new QLabel(QStringLiteral(" G%1").arg(g), tab);
            label->setObjectName(ControlName(QStringLiteral("lbDO"), g));
            led->setObjectName(ControlName(QStringLiteral("ledDO"), g));
            text->setObjectName(ControlName(QStringLiteral("txtDO"), g));
            grid->addWidget(label, row, 0);
            ledDO[static_cast<size_t>(g)] = led;
            txtDO[static_cast<size_t>(g)] = text;
            led->setWritable(true);
            // The signal's first argument is passed on as the group number; ledDOClicked checks
            // its range.
            connect(led, &LedRow::lampClicked, this, [this](int index, int) { ledDOClicked(index); });
        } else {
            auto *shape = new QLabel(tab);
            shape->setObjectName(ControlName(QStringLiteral("shpDI"), g));
            shape->setFixedSize(kCircle, kCircle);
            // Grey until the first on-line read paints the circle red or black.
            paintCircle(*shape, kDesignGrey);
            auto *label = new QLabel(QStringLiteral("G%1").arg(g), tab);
            label->setObjectName(ControlName(QStringLiteral("lbDI"), g));
            led->setObjectName(ControlName(QStringLiteral("ledDI"), g));
            text->setObjectName(ControlName(QStringLiteral("txtDI"), g));
            grid->addWidget(shape, row, 0);
            grid->addWidget(label, row, 1);
            shpDI[static_cast<size_t>(g)] = shape;
            lbDI[static_cast<size_t>(g)] = label;
            ledDI[static_cast<size_t>(g)] = led;
            txtDI[static_cast<size_t>(g)] = text;
        }
        grid->addWidget(led, row, ledColumn);
        grid->addWidget(text, row, ledColumn + 1);
        // The row's caption names its group; the tab, outputs or inputs.
        const QString side = outputs ? QStringLiteral("DO") : QStringLiteral("DI");
        led->setAccessibleName(side + QStringLiteral(" lamps G%1").arg(g));
        NameLampsByChannel(*led, 0);   // as the headings over the rows read them: CH:0 to CH:15
        text->setAccessibleName(side + QStringLiteral(" word G%1").arg(g));
    }
    if (!outputs) {
        auto *legendBox = new QWidget(tab);
        auto *legendGrid = new QGridLayout(legendBox);
        legend(legendBox, kOnLine, QStringLiteral("On Line"), *legendGrid, 0);
        legend(legendBox, kOffLine, QStringLiteral("Off Line"), *legendGrid, 2);
        // The legend spans four columns in the row below the last group.
        grid->addWidget(legendBox, kShownGroups + 1, 0, 1, 4);
    }
    // The rows keep together under their headings, the room a tab has to spare below them: both
    // tabs head their rows alike, the taller one (DI, with its legend) setting the tabs' size.
    grid->setRowStretch(kShownGroups + 2, 1);
    return tab;
}

void frmQR39EF::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    lbID = new QLabel(this);
    lbID->setObjectName(QStringLiteral("lbID"));
    QFont big = lbID->font();
    big.setPointSize(18);
    big.setBold(true);
    lbID->setFont(big);
    column->addWidget(lbID);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(groupTab(true), QStringLiteral("DO"));
    SSTab1->addTab(groupTab(false), QStringLiteral("DI"));
    // The DI tab is the one shown first.
    SSTab1->setCurrentIndex(1);
    column->addWidget(SSTab1);
    tglExit = new ToggleSwitch(this);
    tglExit->setObjectName(QStringLiteral("tglExit"));
    tglExit->setFixedSize(60, 30);
    column->addWidget(tglExit, 0, Qt::AlignHCenter);
    auto *exitCaption = new QLabel(QStringLiteral("Exit"), this);
    exitCaption->setObjectName(QStringLiteral("lbExit"));
    column->addWidget(exitCaption, 0, Qt::AlignHCenter);
    NameAfterLabel(exitCaption, tglExit);
    connect(tglExit, &ToggleSwitch::clicked, this, [this] { close(); });
}

void frmQR39EF::load()
{
    module_ = PanelModule::selected();
    PanelSlot = module_.slot;
    setWindowTitle(module_.model);
    lbID->setText(module_.model);
    PanelBaud = module_.baud;
    // Any non-zero checksum setting becomes 1.
    PanelChecksum = module_.checksum != 0 ? 1 : 0;
    // The group display loop shows GroupCount / 2 groups, here 8, also capped by kShownGroups.
    GroupCount = 16;
    const int16_t rc = Open_Com(ComPort, PanelBaud, 8, 0, 0);
    if (rc == 0) {
        module_.publish();
        int16_t result = 0;
        PollDriver::ModalScope boxUp(driver_);
        // The four counts land in channelCounts_; result is not checked, and the panel stays open
        // whatever it holds.
        GetFieldbusChannelCount(0, module_.model, module_.addressHex, PanelChecksum, 0, channelCounts_[0],
                                channelCounts_[1], channelCounts_[2], channelCounts_[3], result);
        return;
    }
    PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code:") + ResultNumberText(rc),
                   QStringLiteral("Quit this") + ProgramFileName());
}

void frmQR39EF::pass()
{
    // Group words come before on-line flags on every pass.
    ShowFieldbusGroups();
    ShowFieldbusOnline();
}

void frmQR39EF::ShowFieldbusGroups()
{
    module_.publish();
    int16_t result = 0;
    ReadFieldbusIOQuiet(0, module_.model, module_.addressHex, PanelChecksum, PanelSlot, GroupCount, DOGroups, DIGroups,
                        result);
    if (result != 0) {
        // One box per outage. No lamp or word stays from an earlier read: the rows go dark and
        // the words blank until a read gives them again.
        groupsRead_ = false;
        for (size_t i = 0; i < static_cast<size_t>(kShownGroups); ++i) {
            ledDO[i]->setValue(0);
            txtDO[i]->clear();
            ledDI[i]->setValue(0);
            txtDI[i]->clear();
        }
        const QString failure = QStringLiteral("Get Module I/O ReadBack failed!");
        groupReads_.failed(
            [&] {
                PollDriver::ModalScope boxUp(driver_);
                ShowErrorCode(module_.model, result, failure);
            },
            failure + QStringLiteral(" Error Code:") + ResultNumberText(result));
        return;
    }
    groupsRead_ = true;
    // With GroupCount 16 this covers groups 0 to 7, or fewer when kShownGroups is smaller.
    for (int g = 0; g < GroupCount / 2 && g < kShownGroups; ++g) {
        const auto i = static_cast<size_t>(g);
        // The lamps take the full 32-bit pattern; the text shows only its low 16 bits.
        ledDO[i]->setValue(static_cast<uint32_t>(DOGroups[i]));
        SetTextIfChanged(txtDO[i], FieldbusGroupText(DOGroups[i]));
        ledDI[i]->setValue(static_cast<uint32_t>(DIGroups[i]));
        SetTextIfChanged(txtDI[i], FieldbusGroupText(DIGroups[i]));
    }
}

void frmQR39EF::ShowFieldbusOnline()
{
    // Zero-initialised with one flag per shown group, so a failed read leaves every group off
    // line.
    std::array<int16_t, kShownGroups> OnlineFlags{};
    int16_t result = 0;
    ReadFieldbusOnline(0, module_.model, module_.addressHex, PanelChecksum, PanelSlot, 0, kShownGroups, OnlineFlags,
                       result);
    if (result != 0) {
        // The flags stay cleared, so every circle goes black; the failure goes to the status line.
        OnlineFlags.fill(0);
        ShowModuleErrorEx(module_.model, result, QStringLiteral(" Get Module On Line Status failed!"));
    }
    for (size_t g = 0; g < OnlineFlags.size(); ++g) {
        // The same colour goes to the circle and to its G label's text.
        const QColor colour = OnlineFlags[g] != 0 ? kOnLine : kOffLine;
        paintCircle(*shpDI[g], colour);
        QPalette palette = lbDI[g]->palette();
        palette.setColor(QPalette::WindowText, colour);
        lbDI[g]->setPalette(palette);
    }
}

void frmQR39EF::ledDOClicked(int group)
{
    if (group < 0 || group >= kShownGroups)
        return;
    if (!groupsRead_) {
        // The row's other lamps were not read back: a write would set outputs from nothing the
        // module said. The row goes dark again and the next good read shows it.
        ledDO[static_cast<size_t>(group)]->setValue(0);
        return;
    }
    // The row's value as it stands after the click is written as the whole group word.
    const auto value = static_cast<int32_t>(ledDO[static_cast<size_t>(group)]->value());
    module_.publish();
    int16_t result = 0;
    PollDriver::ModalScope boxUp(driver_);
    WriteFieldbusDOGroup(0, module_.model, module_.addressHex, PanelChecksum, PanelSlot, static_cast<int16_t>(group),
                         value, result);
}

void frmQR39EF::closeEvent(QCloseEvent *event)
{
    // unloaded_ keeps the cleanup to one run over repeated close events; the base handler still
    // runs every time.
    if (!unloaded_) {
        unloaded_ = true;
        PollActive = 0;
        ResumeSearchIdleTimer();
        Close_Com(ComPort);
    }
    QDialog::closeEvent(event);
}
