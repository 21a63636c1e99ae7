// Lamp rows by channel count, values on the rows, the output word from the rows, and where the
// frames go for each model.
#include "panels/digital_io/digital_io_panel.h"

#include "core/globals.h"
#include "panels/digital_io/twips_geometry.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/up_down_arrows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// kRowGap is the gap in twips between stacked lamp rows; kWindowWidth is the window width in
// twips, used to centre buttons.
constexpr int kRowGap = 50;
constexpr int kWindowWidth = 8400;
// These are the lit and unlit colours for PW input rows; colourDIRows swaps them when the inputs
// are reversed.
const QColor kGreen(0, 255, 0);
const QColor kPurple(64, 0, 64);

} // namespace

// Examples: 4 channels give 0 rows, 12 give 2, 20 give 2 and 32 give 4.
int16_t DioRowCount(int channels)
{
    return static_cast<int16_t>(std::nearbyint(channels / 8.0));   // halves to the even neighbour
}

// Up to 8 channels fit in one row. A count above 8 that is not a multiple of 8 splits over two
// rows, and the first row takes the larger half: 12 gives 6 + 6 and 13 gives 7 + 6. A multiple of
// 8 gives one row of 8 per byte, so 32 gives 4 rows. Zero or fewer channels returns the plan as
// default-constructed.
DioRowPlan DioRowsFor(int channels)
{
    DioRowPlan plan;
    if (channels <= 0)
        return plan;
    if (channels <= 8) {
        plan.rows = 1;
        plan.firstRowLamps = channels;
        return plan;
    }
    if (channels % 8 != 0) {
        plan.rows = 2;
        plan.split = true;
        plan.firstRowLamps = (channels + 1) / 2;
        plan.secondRowLamps = channels - plan.firstRowLamps;
        return plan;
    }
    plan.rows = channels / 8;
    plan.firstRowLamps = 8;
    plan.secondRowLamps = 8;
    return plan;
}

// A split plan joins its two rows by shifting the second by the first row's lamp count: 6 lamps
// with rows 63 and 1 give 63 + 64 = 127, returned as it is. Otherwise each row is one byte, with
// row i at bit 8*i. A sum above 2147483647 becomes its signed 32-bit value, so four rows of 255
// give 4294967295 and then -1.
int64_t DioWordFromRows(const DioRowPlan &plan, const std::vector<uint32_t> &rowValues)
{
    int64_t word = 0;
    if (plan.split && rowValues.size() >= 2)
        return static_cast<int64_t>(rowValues[0]) + (static_cast<int64_t>(rowValues[1]) << plan.firstRowLamps);
    for (size_t i = 0; i < rowValues.size(); ++i)
        word += static_cast<int64_t>(rowValues[i]) << (8 * i);
    if (word > 2147483647LL)
        word -= 4294967296LL;
    return word;
}

// Checks the word in place before it is written, and changes it for QL. PV and PW accept anything
// from -4294967296 to 4294967295. QL first subtracts 65536 from values above 32767 (40000 becomes
// -25536), then accepts -65536 to 65535. Other accepts any word.
bool DioWordForFamily(DioFamily family, int64_t &word)
{
    switch (family) {
    case DioFamily::PV:
    case DioFamily::PW:
        return word >= -4294967296LL && word <= 4294967295LL;
    case DioFamily::QL:
        if (word > 32767)
            word -= 65536;
        return word >= -65536 && word <= 65535;
    case DioFamily::Other:
        break;
    }
    return true;
}

// Splits a value back into rows from its low 32 bits, so -1 becomes 0xFFFFFFFF. A split plan uses
// only the low 16 bits: 6 lamps and value 127 give rows 63 and 1. Otherwise each row takes its own
// byte, but the last row keeps every bit above it, so a single row given 0x1FF holds 0x1FF.
std::vector<uint32_t> DioRowValues(const DioRowPlan &plan, int64_t value)
{
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFULL);
    std::vector<uint32_t> rows(static_cast<size_t>(plan.rows), 0);
    if (plan.rows == 0)
        return rows;
    if (plan.split) {
        const uint32_t low = bits & 0xFFFFU;
        rows[0] = low & ((1U << plan.firstRowLamps) - 1U);
        rows[1] = low >> plan.firstRowLamps;
        return rows;
    }
    for (int i = 0; i < plan.rows; ++i)
        rows[static_cast<size_t>(i)] = i == plan.rows - 1 ? bits >> (8 * i) : (bits >> (8 * i)) & 0xFFU;
    return rows;
}

// A negative value shows as its 32-bit two's complement: -1 gives 0xFFFFFFFF, while 255 gives
// 0xFF.
QString DioHexText(int64_t value)
{
    const uint64_t pattern = value < 0 ? (static_cast<uint64_t>(value) & 0xFFFFFFFFULL) : static_cast<uint64_t>(value);
    return QStringLiteral("0x") + QString::number(pattern, 16).toUpper();
}

// Only as many rows are filled as both the plan and ledDI have.
void frmDIO::ShowValueOnDIRows(int64_t value)
{
    const std::vector<uint32_t> rows = DioRowValues(diPlan_, value);
    for (size_t i = 0; i < rows.size() && i < ledDI.size(); ++i)
        ledDI[i]->setValue(rows[i]);
}

void frmDIO::ShowValueOnDORows(int64_t value)
{
    const std::vector<uint32_t> rows = DioRowValues(doPlan_, value);
    for (size_t i = 0; i < rows.size() && i < ledDO.size(); ++i)
        ledDO[i]->setValue(rows[i]);
}

void frmDIO::SetDORowColour(const QColor &lit)
{
    for (LedRow *row : ledDO)
        row->setLitColour(lit);
}

// Only PW units are recoloured; when DIReverse is set, the lit and unlit colours trade places.
void frmDIO::colourDIRows()
{
    if (family_ != DioFamily::PW)
        return;
    for (LedRow *row : ledDI) {
        row->setLitColour(DIReverse != 0 ? kPurple : kGreen);
        row->setUnlitColour(DIReverse != 0 ? kGreen : kPurple);
    }
}

// The row list arrives holding its first row, and rows 1 to plan.rows - 1 are added. Each new row
// copies the first row's settings and is placed kRowGap below the row before it. In a split plan
// row 1 gets secondRowLamps; every other added row gets 8.
void frmDIO::buildRows(std::vector<LedRow *> &rows, const QString &name, QGroupBox *frame, int channels)
{
    const DioRowPlan plan = DioRowsFor(channels);
    LedRow *first = rows.front();
    // A plan with no lamps leaves the first row at 8 lamps.
    first->setLampCount(plan.firstRowLamps > 0 ? plan.firstRowLamps : 8);
    for (int i = 1; i < plan.rows; ++i) {
        auto *row = new LedRow(frame);
        row->setObjectName(ControlName(name, i));
        row->copySettings(*first);
        row->setIndex(i);
        row->setLampCount(i == 1 && plan.split ? plan.secondRowLamps : 8);
        const LedRow *above = rows.back();
        SetTwips(row, LeftOf(first), BottomOf(above) + kRowGap, WidthOf(first), HeightOf(first));
        row->show();
        if (name == QLatin1String("ledDO")) {
            row->setWritable(true);
            connect(row, &LedRow::lampClicked, this, [this](int, int) { WriteDOFromRows(); });
        }
        // Tab reaches a row that writes where the eye does: after what the frame holds above it.
        QWidget *lastInFrame = nullptr;
        // Walks the focus chain from this window to find the last focusable widget already inside
        // the frame.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (w != row && frame->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
                lastInFrame = w;
        if (lastInFrame)
            QWidget::setTabOrder(lastInFrame, row);
        rows.push_back(row);
    }
    if (plan.rows >= 2) {
        // The frame grows to twice the first row's height, plus 100 twips, plus every row but the
        // last. Four rows of 300 twips give 600 + 100 + 900 = 1600.
        int height = 2 * HeightOf(first) + 100;
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            height += HeightOf(rows[i]);
        SetHeightTwips(frame, height);
    }
}

// Needs family_, PanelDICount and PanelDOCount to be set first, as Load does before calling it.
// Outputs are placed before inputs because the input frame goes under the power-on frame, which
// itself follows the output frame's final height. The exit controls and the window height come
// last.
void frmDIO::LayoutByChannelCount()
{
    const bool bus = family_ == DioFamily::QL || family_ == DioFamily::PV;
    const bool slot = family_ == DioFamily::PW;
    const bool pvk = pvkSlotEntry();
    diPlan_ = DioRowsFor(PanelDICount);
    doPlan_ = DioRowsFor(PanelDOCount);
    // 1. Family.
    if (bus) {
        selPowerOnValue->hide();
        const int w = WidthOf(cmdReadPowerOnValue);
        // With the selector hidden, the read button moves right by half its width and the write
        // button lines up under it.
        MoveTo(cmdReadPowerOnValue, LeftOf(cmdReadPowerOnValue) + w / 2, TopOf(cmdReadPowerOnValue));
        MoveTo(cmdWritePowerOnValue, LeftOf(cmdReadPowerOnValue), TopOf(cmdWritePowerOnValue));
        Frame1->show();
        eventCmd->show();
        // For a module with PanelFoundBy 1, the safe-value frame stays visible but its controls
        // are disabled.
        if (PanelFoundBy == 1) {
            fmeDOSafeValue->setEnabled(false);
            cmdWriteSafeValue->setEnabled(false);
            cmdReadSafeValue->setEnabled(false);
        }
    } else if (slot) {
        // Slot units show the power-on selector except in controller mode 1, where Load has
        // already hidden it.
        if (ControllerMode != 1)
            selPowerOnValue->show();
        Frame1->hide();
        eventCmd->setVisible(pvk);
    }
    // 2. Controller mode.
    if (ControllerMode == 1) {
        for (QWidget *w : std::initializer_list<QWidget *>{updownAddress, txtAddress, cboChecksum, cboBaudrate})
            w->setEnabled(false);
    }
    // 3. Outputs.
    if (PanelDOCount <= 0) {
        for (QWidget *w : std::initializer_list<QWidget *>{fmeDO, txtDO[0], txtDO[1], fmeDOPowerOnValue,
                                                           cmdReadPowerOnValue, cmdWritePowerOnValue,
                                                           selPowerOnValue, fmeDOSafeValue, cmdReadSafeValue,
                                                           cmdWriteSafeValue})
            w->hide();
    } else {
        if (doPlan_.rows == 1) {
            ledDO[0]->setLampCount(PanelDOCount);
            doLSB->setText(QStringLiteral("LSB (CH:0)"));
            // With one row, the MSB caption names the last channel: 4 outputs give "MSB (CH:3)".
            doMSB->setText(QStringLiteral("MSB (CH:") + QString::number(PanelDOCount - 1) + QLatin1Char(')'));
        } else {
            MoveTo(fmeDO, LeftOf(fmeDO), 800);
            buildRows(ledDO, QStringLiteral("ledDO"), fmeDO, PanelDOCount);
            // Across several rows, the QL captions cover only the first row, which holds channels
            // 0 to firstRowLamps - 1.
            if (family_ == DioFamily::QL) {
                doLSB->setText(QStringLiteral("LSB (CH:0)"));
                doMSB->setText(QStringLiteral("MSB (CH:") + QString::number(doPlan_.firstRowLamps - 1) + QLatin1Char(')'));
            }
        }
        // The power-on frame goes 100 twips under the output frame, whose height buildRows may
        // have raised; the safe-value frame stays level with it.
        MoveTo(fmeDOPowerOnValue, LeftOf(fmeDOPowerOnValue), BottomOf(fmeDO) + 100);
        MoveTo(fmeDOSafeValue, LeftOf(fmeDOSafeValue), TopOf(fmeDOPowerOnValue));
    }
    // 4. Inputs.
    if (PanelDICount <= 0) {
        for (QWidget *w : std::initializer_list<QWidget *>{fmeDI, eventCmd, txtDI[0], txtDI[1]})
            w->hide();
        if (bus) {
            MoveTo(Frame1, LeftOf(Frame1), BottomOf(fmeDOPowerOnValue) + 100);
            // The exit switch takes the configuration frame's top and height.
            SetTwips(tglExit, LeftOf(tglExit), TopOf(Frame1), WidthOf(tglExit), HeightOf(Frame1));
        } else if (slot) {
            // The switch is centred: a 2400-twip switch goes at (8400 - 2400) / 2 = 3000.
            MoveTo(tglExit, (kWindowWidth - WidthOf(tglExit)) / 2, BottomOf(fmeDOPowerOnValue) + 125);
        }
    } else {
        if (PanelDOCount > 0)
            MoveTo(fmeDI, LeftOf(fmeDI), BottomOf(fmeDOPowerOnValue) + 250);
        else
            MoveTo(fmeDI, LeftOf(fmeDI), 800);
        if (diPlan_.rows == 1) {
            ledDI[0]->setLampCount(PanelDICount);
            // A single input row gets captions unless the family is Other and outputs exist, in
            // which case the captions stay as first built.
            if (PanelDOCount == 0 || family_ != DioFamily::Other) {
                diLSB->setText(QStringLiteral("LSB (CH:0)"));
                diMSB->setText(QStringLiteral("MSB (CH:") + QString::number(PanelDICount - 1) + QLatin1Char(')'));
            }
        } else {
            buildRows(ledDI, QStringLiteral("ledDI"), fmeDI, PanelDICount);
            if (family_ == DioFamily::QL) {
                diLSB->setText(QStringLiteral("LSB (CH:0)"));
                diMSB->setText(QStringLiteral("MSB (CH:") + QString::number(diPlan_.firstRowLamps - 1) + QLatin1Char(')'));
            }
        }
        colourDIRows();
        if (bus) {
            MoveTo(Frame1, LeftOf(Frame1), BottomOf(fmeDI) + 100);
            MoveTo(eventCmd, LeftOf(eventCmd), TopOf(Frame1));
            MoveTo(tglExit, LeftOf(tglExit), BottomOf(eventCmd) + 25);
        } else if (slot && pvk) {
            const int middle = kWindowWidth / 2;
            SetTwips(eventCmd, middle - WidthOf(eventCmd), BottomOf(fmeDI) + 100, WidthOf(eventCmd),
                     HeightOf(eventCmd));
            // eventCmd ends at the middle of the window and the exit switch starts just right of
            // it, with a 20-twip gap only when there are outputs.
            SetTwips(tglExit, middle + (PanelDOCount > 0 ? 20 : 0), TopOf(eventCmd), WidthOf(tglExit),
                     HeightOf(eventCmd));
        } else if (slot) {
            MoveTo(tglExit, (kWindowWidth - WidthOf(tglExit)) / 2, BottomOf(fmeDI) + 100);
        }
    }
    // The Exit label sits 40 twips under the switch and is as wide as it.
    SetTwips(lbExit, LeftOf(tglExit), BottomOf(tglExit) + 40, WidthOf(tglExit), 255);
    NameLampRows(ledDO, QStringLiteral("DO lamps"));
    NameLampRows(ledDI, QStringLiteral("DI lamps"));
    // The first row reads as its captions at either end show it: "DO lamps, LSB (CH:0) to MSB (CH:7)".
    const auto byCaptions = [](LedRow *row, const QLabel *lsb, const QLabel *msb, const QString &what) {
        // A row's accessible name changes only when both captions have text.
        if (!lsb->text().isEmpty() && !msb->text().isEmpty())
            row->setAccessibleName(what + QStringLiteral(", ") + SpokenCaption(lsb->text()) + QStringLiteral(" to ") +
                                   SpokenCaption(msb->text()));
    };
    byCaptions(ledDO[0], doLSB, doMSB, QStringLiteral("DO lamps"));
    byCaptions(ledDI[0], diLSB, diMSB, QStringLiteral("DI lamps"));
    // 5. Window height.
    resize(TwipsToPixels(kWindowWidth), TwipsToPixels(BottomOf(tglExit) + 580));
}
