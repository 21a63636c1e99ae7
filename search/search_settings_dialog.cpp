/*
 * Runs frmCOM, the dialog that chooses the COM port, the baud rates to search, the timeout and
 * whether to search checksum-enabled modules, together with two text parsers it uses. The
 * constructor loads ComPort, BaudSelected, SearchChecksum and TimeoutMs into the controls and
 * closes the held port. OK checks the port text and the timeout, test-opens the port and only then
 * writes the globals back and updates the search window's COM label; Cancel and any refusal leave
 * the globals unchanged.
 */
#include "search/search_settings_dialog.h"

#include "core/globals.h"
#include "platform/controls/dialog_buttons.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/search_window.h"
#include "search/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Ports COM1 to COM256, combo indexes 0 to 255.
constexpr int kPortCount = 256;
// Boxes 0 to 2 stay disabled, but keep their stored state and are saved on OK.
constexpr int kFirstEnabledBaud = 3;   // 921600, 460800 and 230400 come only from the settings file

// A ticked box and the selected option are drawn in red, the others in black.
void colourText(QAbstractButton *button)
{
    QPalette palette = button->palette();
    // Called on every toggle, so the colour follows the checked state.
    palette.setColor(QPalette::WindowText, button->isChecked() ? Qt::red : Qt::black);
    button->setPalette(palette);
}
} // namespace

double LeadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int ComPortFromText(const QString &text)
{
    // Accepts "COM7", "com 12" or " 7 ", case-blind, with nothing after; "COM0" and "COM257" fail
    // the range test and "COM1000" fails the match, all giving 0.
    static const QRegularExpression port(QStringLiteral("^\\s*(?:COM\\s*)?(\\d{1,3})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = port.match(text);
    if (!match.hasMatch())
        return 0;
    const int value = match.captured(1).toInt();
    return value >= 1 && value <= kPortCount ? value : 0;
}

frmCOM::frmCOM(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCOM"));
    setWindowTitle(QStringLiteral("Select the COM Port and Baud Rate..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *comFrame = new QGroupBox(QStringLiteral("COM to search:"), this);
    Combo1_ = new QComboBox(comFrame);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    // Typed text is never added to the list; OK parses it with ComPortFromText.
    Combo1_->setEditable(true);
    Combo1_->setInsertPolicy(QComboBox::NoInsert);
    for (int p = 1; p <= kPortCount; ++p)
        Combo1_->addItem(QStringLiteral("COM%1").arg(p));
    // The device the chosen COM n stands for on this system.
    comDevice_ = new QLabel(comFrame);
    comDevice_->setObjectName(QStringLiteral("comDevice"));
    // Wide enough for the device name of the last port plus 4 px.
    comDevice_->setMinimumWidth(comDevice_->fontMetrics().horizontalAdvance(comDeviceName(kPortCount)) + 4);
    auto *comColumn = new QVBoxLayout(comFrame);
    comColumn->addWidget(Combo1_);
    comColumn->addWidget(comDevice_);
    connect(Combo1_, &QComboBox::currentTextChanged, this, &frmCOM::showComDevice);

    auto *timeoutFrame = new QGroupBox(QStringLiteral("Time Out Setting :"), this);
    timeoutText_ = new QLineEdit(timeoutFrame);
    timeoutText_->setObjectName(QStringLiteral("timeoutText"));
    timeoutText_->setAlignment(Qt::AlignRight);
    auto *timeoutRow = new QHBoxLayout(timeoutFrame);
    timeoutRow->addWidget(timeoutText_);
    timeoutRow->addWidget(new QLabel(QStringLiteral("ms"), timeoutFrame));

    auto *checksumFrame = new QGroupBox(QStringLiteral("To Search Checksum Enabled Module ? "), this);
    auto *checksumRow = new QHBoxLayout(checksumFrame);
    // Index 0 is No and index 1 is Yes, matching SearchChecksum 0 and nonzero.
    const QString optionCaptions[2] = {QStringLiteral("No"), QStringLiteral("Yes")};
    for (int i = 0; i < 2; ++i) {
        Option1_[i] = new QRadioButton(optionCaptions[i], checksumFrame);
        Option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        checksumRow->addWidget(Option1_[i]);
        connect(Option1_[i], &QRadioButton::toggled, this, [button = Option1_[i]] { colourText(button); });
    }

    auto *baudFrame = new QGroupBox(QStringLiteral("Baud Rate to search:"), this);
    auto *baudGrid = new QGridLayout(baudFrame);
    // Box 11, a second "1200", is never laid out and is hidden; loading and OK use only boxes 0 to
    // 10.
    const char *const baudCaptions[12] = {"921600", "460800", "230400", "115200", "57600", "38400",
                                          "19200",  "9600",   "4800",   "2400",   "1200",  "1200"};
    // Row i % 4 and column i / 4 put the 11 shown boxes in three columns: box 7, "9600", goes to
    // row 3, column 1.
    for (int i = 0; i < 12; ++i) {
        QCheckBox *box = new QCheckBox(QString::fromLatin1(baudCaptions[i]), baudFrame);
        box->setObjectName(QStringLiteral("baudrateCheck_%1").arg(i));
        baudrateCheck_[i] = box;
        connect(box, &QCheckBox::toggled, this, [box] { colourText(box); });
        // toggled is not emitted at creation, so the first colour is set here.
        colourText(box);
        if (i < 11)
            baudGrid->addWidget(box, i % 4, i / 4);
    }
    for (int i = 0; i < kFirstEnabledBaud; ++i)
        baudrateCheck_[i]->setEnabled(false);
    baudrateCheck_[11]->hide();
    auto *selectAll = new QPushButton(QStringLiteral("&Select  All"), baudFrame);
    selectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    auto *clear = new QPushButton(QStringLiteral("Cl&ear"), baudFrame);
    clear->setObjectName(QStringLiteral("cmdClear"));
    baudGrid->addWidget(selectAll, 4, 0);
    baudGrid->addWidget(clear, 4, 1);
    connect(selectAll, &QPushButton::clicked, this, &frmCOM::cmdSelectAll_Click);
    connect(clear, &QPushButton::clicked, this, &frmCOM::cmdClear_Click);

    okCmd_ = new QPushButton(QStringLiteral("&OK"), this);
    okCmd_->setObjectName(QStringLiteral("okCmd"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelCmd"));
    connect(okCmd_, &QPushButton::clicked, this, &frmCOM::okCmd_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    DisarmDefaultButtonsEnterClicks(*this);

    auto *left = new QVBoxLayout;
    left->addWidget(comFrame);
    left->addWidget(timeoutFrame);
    left->addWidget(checksumFrame);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okCmd_);
    buttons->addWidget(cancel);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(baudFrame);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Load: centred once the layout has given the dialog its size; the stored choices; then the
    // held port is released so that OK can test-open it.
    adjustSize();
    CentreOnScreen(*this);
    showStoredPort();
    for (int i = 0; i < 11; ++i)
        baudrateCheck_[i]->setChecked(BaudSelected[i] != 0);
    Option1_[SearchChecksum != 0 ? 1 : 0]->setChecked(true);
    // setChecked(true) toggles only the chosen button and the other never emits, so both are
    // coloured here.
    colourText(Option1_[0]);
    colourText(Option1_[1]);
    // A non-negative value gets a leading blank, 500 giving " 500"; LeadingNumber skips it when
    // reading back.
    timeoutText_->setText(TimeoutMs >= 0 ? QStringLiteral(" %1").arg(TimeoutMs) : QString::number(TimeoutMs));
    Close_Com(ComPort);
}

void frmCOM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!centred_) {
        // Shown, the dialog has its final size and frame: centred once more for good.
        centred_ = true;
        CentreOnScreen(*this);
    }
    // OK gets the focus on every show.
    okCmd_->setFocus();
}

void frmCOM::showStoredPort()
{
    // A stored port outside the list (possible through the settings file) is shown as text only.
    Combo1_->setCurrentIndex(ComPort >= 1 && ComPort <= kPortCount ? ComPort - 1 : -1);
    Combo1_->setEditText(QStringLiteral("COM%1").arg(ComPort));
}

void frmCOM::showComDevice()
{
    // Text that is not a valid port clears the device label.
    const int port = ComPortFromText(Combo1_->currentText());
    const QString device = port == 0 ? QString() : comDeviceName(port);
    // A long device path is shortened in its middle to the label's width; the whole path is in
    // its tool tip.
    comDevice_->setText(
        comDevice_->fontMetrics().elidedText(device, Qt::ElideMiddle,
                                             std::max(comDevice_->contentsRect().width(), comDevice_->minimumWidth() - 4)));
    comDevice_->setToolTip(device);
}

void frmCOM::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The elided text depends on the label width, so it is redone on every resize.
    showComDevice();
}

void frmCOM::refuse(QWidget *control, const QString &prompt)
{
    messageBoxes().show(AppTitle(), prompt, BoxIcon::Exclamation, BoxButtons::Ok);
    // The focus returns to the control that was refused.
    control->setFocus();
}

void frmCOM::okCmd_Click()
{
    const int port = ComPortFromText(Combo1_->currentText());
    if (port == 0) {
        refuse(Combo1_, QStringLiteral("Please choose a COM port from COM1 to COM256 !"));
        return;
    }
    // Rounded before the check: "12.6" gives 13, while "0.4", "abc" and "40000" are refused; 1 to
    // 32767 fits int16_t.
    const double timeout = std::round(LeadingNumber(timeoutText_->text()));
    if (timeout < 1 || timeout > std::numeric_limits<int16_t>::max()) {
        refuse(timeoutText_, QStringLiteral("Please enter a Time Out from 1 to 32767 ms !"));
        return;
    }

    // A failed test-open changes no global: it shows a box, puts the failure text in the status
    // panel and shows the stored port again.
    if (Open_Com(static_cast<int16_t>(port), 9600, 8, 0, 0) != ResultCode::Ok) {
        const QString failure = ComPortFailureText(static_cast<int16_t>(port));
        messageBoxes().show(AppTitle(), QStringLiteral("Open COM%1 error!").arg(port), BoxIcon::Exclamation,
                            BoxButtons::Ok);
        statusPanel().setText(failure);
        showStoredPort();
        return;
    }
    // The port is closed at once, so OK leaves it free.
    Close_Com(static_cast<int16_t>(port));

    ComPort = static_cast<int16_t>(port);
    for (int i = 0; i < 11; ++i)
        BaudSelected[i] = baudrateCheck_[i]->isChecked() ? 1 : 0;
    // No gives 0; Yes gives 1.
    SearchChecksum = Option1_[0]->isChecked() ? 0 : 1;
    TimeoutMs = static_cast<int16_t>(timeout);
    // The globals are already written when the dialog is accepted.
    accept();

    // Without a main window or search window only the globals change.
    if (MDIForm1 *main = mainWindow()) {
        if (frmStartSearch *search = main->searchWindow()) {
            search->comLabel->setText(QStringLiteral("COM %1").arg(ComPort));
            search->ProgressBar1->show();
        }
    }
}

void frmCOM::cmdSelectAll_Click()
{
    // The disabled boxes 0 to 2 are left as they are; the hidden box 11 is ticked too.
    for (int i = kFirstEnabledBaud; i < 12; ++i)
        baudrateCheck_[i]->setChecked(true);
}

void frmCOM::cmdClear_Click()
{
    // Unlike Select All, this also unticks the disabled boxes, so OK then saves them as off.
    for (QCheckBox *box : baudrateCheck_)
        box->setChecked(false);
}
