#include "panels/analog_input/ql79_curve_window.h"

#include "core/globals.h"
#include "panels/kit/accessible_names.h"
#include "platform/controls/focus_frame.h"
#include "platform/riz00.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace thermistor_curve;

namespace {

constexpr int kWorkingTab = 4;
constexpr int kDescriptionTab = 0;
const char kLetters[] = {'A', 'B', 'C'};

const char *const kDescription =
    "<h3>User Defined Input Range</h3>"
    "<p>The module has eight user-defined input types, 0x70 to 0x77. Each one is a thermistor curve "
    "given by the three Steinhart-Hart coefficients A, B and C:</p>"
    "<p>&nbsp;&nbsp;&nbsp;1/T = A + B&middot;ln(R) + C&middot;(ln(R))<sup>3</sup>"
    "&nbsp;&nbsp;&nbsp;(R in ohms, T in kelvin)</p>"
    "<p>A type can be defined in two ways:</p>"
    "<p><b>1. By coefficient.</b> Take A, B and C from the thermistor maker's data sheet, type them in "
    "the Float boxes, click \"Calculate\" to see their hexadecimal form, then click \"Setting\".</p>"
    "<p>Example: A = 1.02949264911967E-03, B = 2.39078592663805E-04, C = 1.56816365983255E-07 "
    "give 3A86F00B, 397AB12C and 3428615B.</p>"
    "<p><b>2. By resistance and temperature.</b> Give three (R, T) pairs, taken from the maker's "
    "resistance table or measured, click \"Calculate\" to solve A, B and C, then click \"Setting\". "
    "For a good fit keep -40 &deg;C &le; T1, T2, T3 &le; 150 &deg;C, with |T2 - T1| and |T3 - T2| "
    "each at most 50 &deg;C.</p>"
    "<p>Example: R1 = 29490, T1 = 0; R2 = 3893, T2 = 50; R3 = 816.8, T3 = 100 give "
    "A = 1.02949264911967E-03, B = 2.39078592663805E-04 and C = 1.56816365983255E-07.</p>"
    "<p>Note: the module reads a resistance above 180 k&Omega; as under range.</p>";

QLabel *label(const QString &text, QWidget *parent, int left, int top, int width, int height)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(TwipsRect(left, top, width, height));
    return l;
}

QLineEdit *textBox(const QString &name, QWidget *parent, int left, int top, int width)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setGeometry(TwipsRect(left, top, width, 345));
    return t;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(TwipsRect(left, top, 2100, 450));
    return b;
}

bool anyEmpty(const std::array<QLineEdit *, 3> &boxes)
{
    for (const QLineEdit *b : boxes)
        if (b->text().isEmpty())
            return true;
    return false;
}

} // namespace

frmQL79Help::frmQL79Help(QWidget *owner) : PanelWindow(owner)
{
    setObjectName(QStringLiteral("frmQL79Help"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(ControlName(QStringLiteral("SSTab1"), 0));
    SSTab1->setGeometry(TwipsRect(120, 120, 9600, 6300));
    buildDescriptionTab();
    buildStepTab(QStringLiteral("Step 1"),
                 {QStringLiteral("Step 1.1.1 : Seletc Type Code"),
                  QStringLiteral("Step 1.1.2 : Input coefficients in float format"),
                  QStringLiteral("Step 1.1.3 : Click \"Calculate\" button"),
                  QStringLiteral("Step 1.1.4 : Click \"Setting\" button")});
    buildStepTab(QStringLiteral("Step 2.1"),
                 {QStringLiteral("Step 2.1.1 : Seletc Type Code"),
                  QStringLiteral("Step 2.1.2 : Input three (R,T) values"),
                  QStringLiteral("Step 2.1.3 : Click \"Calculate\" button")});
    buildStepTab(QStringLiteral("Step 2.2"),
                 {QStringLiteral("Step 2.2.1 : After click \"Calculate\" button, will show calculated result ."),
                  QStringLiteral("Step 2.2.2 : Click \"Setting\" to finish .")});
    buildWorkingTab();
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("Command1"));
    exit->setGeometry(TwipsRect(8220, 6540, 1500, 450));
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    setFixedSize(TwipsToPixels(9840), TwipsToPixels(7140));
    Load();
}

void frmQL79Help::buildDescriptionTab()
{
    auto *page = new QWidget;
    rEdit = new QTextEdit(page);
    rEdit->setObjectName(QStringLiteral("rEdit"));
    rEdit->setReadOnly(true);
    rEdit->setHtml(QString::fromUtf8(kDescription));
    // Read only, it shows no caret: the kit's frame shows where Tab has put the keyboard.
    rEdit->setAccessibleName(QStringLiteral("Description"));
    ShowFocusFrame(rEdit);
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(rEdit);
    SSTab1->addTab(page, QStringLiteral("Description"));
}

void frmQL79Help::buildStepTab(const QString &caption, const QStringList &steps)
{
    auto *page = new QWidget;
    int top = 360;
    for (const QString &step : steps) {
        label(step, page, 360, top, 8700, 300);
        top += 600;
    }
    SSTab1->addTab(page, caption);
}

void frmQL79Help::buildWorkingTab()
{
    auto *page = new QWidget;
    auto *heading = label(QStringLiteral("Steinhart Coefficient Calculation"), page, 240, 120, 6000, 360);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    QLabel *typeCaption = label(QStringLiteral("Select Type Code"), page, 240, 640, 1700, 300);
    cboTypeCode = new QComboBox(page);
    typeCaption->setBuddy(cboTypeCode);   // the caption names the list
    cboTypeCode->setObjectName(QStringLiteral("cboTypeCode"));
    cboTypeCode->setGeometry(TwipsRect(2000, 600, 1200, 345));
    for (int code = 0x70; code <= 0x77; ++code)
        cboTypeCode->addItem(QStringLiteral("0x") + QString::number(code, 16));
    cboTypeCode->setCurrentIndex(0);

    optCoe = new QRadioButton(QStringLiteral("Set by Coefficient "), page);
    optCoe->setObjectName(QStringLiteral("optCoe"));
    optCoe->setGeometry(TwipsRect(240, 1100, 3000, 300));
    optTem = new QRadioButton(QStringLiteral("Set by Resistor and Temperature"), page);
    optTem->setObjectName(QStringLiteral("optTem"));
    optTem->setGeometry(TwipsRect(3300, 1100, 3600, 300));
    optCoe->setChecked(true);
    connect(optCoe, &QRadioButton::clicked, this, [this] { optCoe_Click(); });
    connect(optTem, &QRadioButton::clicked, this, [this] { optTem_Click(); });

    fmeCoe = new QGroupBox(QStringLiteral("Define By Coefficient"), page);
    fmeCoe->setObjectName(QStringLiteral("fmeCoe"));
    fmeCoe->setGeometry(TwipsRect(240, 1560, 6300, 3600));
    label(QStringLiteral("Float"), fmeCoe, 900, 300, 1000, 300);
    label(QStringLiteral("Hex"), fmeCoe, 3900, 300, 1000, 300);
    for (int i = 0; i < 3; ++i) {
        const QString letter{QLatin1Char(kLetters[i])};
        const int top = 700 + i * 600;
        auto *caption = label(letter, fmeCoe, 360, top + 30, 400, 300);
        auto *f = textBox(QStringLiteral("txt%1Float").arg(letter), fmeCoe, 900, top, 2800);
        auto *h = textBox(QStringLiteral("txt%1Hex").arg(letter), fmeCoe, 3900, top, 1800);
        h->setReadOnly(true);
        // Each box reads its coefficient and its column, not the frame's title.
        NameAfterLabel(caption, f);
        h->setAccessibleName(letter + QStringLiteral(" Hex"));
        txtFloat[static_cast<size_t>(i)] = f;
        txtHex[static_cast<size_t>(i)] = h;
        // A coefficient typed anew no longer matches the hexadecimal words shown.
        connect(f, &QLineEdit::textEdited, this, [this] {
            for (QLineEdit *hex : txtHex)
                hex->clear();
        });
    }
    label(QStringLiteral(" User has to input A , B , C Coefficients in float format"), fmeCoe, 240, 2700, 5800, 600);

    fmeTem = new QGroupBox(QStringLiteral("Define By Resistance and Temperature"), page);
    fmeTem->setObjectName(QStringLiteral("fmeTem"));
    fmeTem->setGeometry(fmeCoe->geometry());
    for (int i = 0; i < 3; ++i) {
        const int top = 500 + i * 600;
        auto *r = label(QStringLiteral("R%1(ohms)").arg(i + 1), fmeTem, 240, top + 30, 1100, 300);
        txtR[static_cast<size_t>(i)] = textBox(QStringLiteral("txtR%1").arg(i + 1), fmeTem, 1400, top, 1700);
        auto *t = label(QStringLiteral("T%1(C)").arg(i + 1), fmeTem, 3400, top + 30, 800, 300);
        txtT[static_cast<size_t>(i)] = textBox(QStringLiteral("txtT%1").arg(i + 1), fmeTem, 4250, top, 1700);
        NameAfterLabel(r, txtR[static_cast<size_t>(i)]);
        NameAfterLabel(t, txtT[static_cast<size_t>(i)]);
    }
    label(QStringLiteral(" User has to input all these six parameters"), fmeTem, 240, 2700, 5800, 600);
    fmeTem->hide();

    auto *calculate = button(QStringLiteral("cmdCalculate"), QStringLiteral("Calcualte"), page, 6900, 1700);
    auto *clear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"), page, 6900, 2350);
    auto *help = button(QStringLiteral("cmdHelp"), QStringLiteral("Help"), page, 6900, 3000);
    auto *setting = button(QStringLiteral("cmdTypeSetting"), QStringLiteral("Setting"), page, 6900, 3650);
    connect(calculate, &QPushButton::clicked, this, [this] { cmdCalculate_Click(); });
    connect(clear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(setting, &QPushButton::clicked, this, [this] { cmdTypeSetting_Click(); });

    SSTab1->addTab(page, QStringLiteral("User Defined Input Range"));
}

void frmQL79Help::Load()
{
    module_ = PanelModule::selected();
    SSTab1->setCurrentIndex(kWorkingTab);
}

bool frmQL79Help::SingularTest(const Matrix &aarr, int16_t j, int16_t n) const
{
    return thermistor_curve::SingularTest(aarr, j, n);
}

int16_t frmQL79Help::SelectNonZero(const Matrix &aarr, int16_t j, int16_t n) const
{
    return thermistor_curve::SelectNonZero(aarr, j, n);
}

void frmQL79Help::box(const QString &prompt, BoxIcon icon)
{
    messageBoxes().show(AppTitle(), prompt, icon, BoxButtons::Ok);
}

void frmQL79Help::invalidDataBox()
{
    box(QStringLiteral("Set Set User Define Type failure.\r\nThere are invalid data formats !"), BoxIcon::None);
}

void frmQL79Help::showHex(const Vector &x)
{
    for (size_t i = 0; i < 3; ++i)
        txtHex[i]->setText(CoefficientHex(x[i]));
}

void frmQL79Help::showCoefficients(const Vector &x)
{
    for (size_t i = 0; i < 3; ++i)
        txtFloat[i]->setText(GeneralNumber(x[i]));
    showHex(x);
    fmeTem->hide();
    fmeCoe->show();
    optCoe->setChecked(true);
}

void frmQL79Help::cmdCalculate_Click()
{
    if (!anyEmpty(txtR) && !anyEmpty(txtT)) {
        // The resistance/temperature way, whichever option is selected.
        std::array<Point, 3> points;
        for (size_t i = 0; i < 3; ++i) {
            points[i] = {LeadingNumber(txtR[i]->text()), LeadingNumber(txtT[i]->text())};
            if (!ValidPoint(points[i])) {
                invalidDataBox();
                return;
            }
        }
        Matrix g{};
        Vector b{};
        Vector x{};
        BuildSystem(points, g, b);
        if (!SolveCoefficients(g, b, x, 3))
            box(QStringLiteral("A is singular."), BoxIcon::None);   // x stays 0
        for (double v : x) {
            if (!std::isfinite(v)) {
                invalidDataBox();
                return;
            }
        }
        showCoefficients(x);
        return;
    }
    if (!anyEmpty(txtFloat)) {
        Vector x{};
        for (size_t i = 0; i < 3; ++i)
            x[i] = LeadingNumber(txtFloat[i]->text());
        showHex(x);
        return;
    }
    invalidDataBox();
}

void frmQL79Help::cmdClear_Click()
{
    for (const auto *boxes : {&txtFloat, &txtHex, &txtR, &txtT})
        for (QLineEdit *b : *boxes)
            b->clear();
}

void frmQL79Help::cmdHelp_Click() { SSTab1->setCurrentIndex(kDescriptionTab); }

void frmQL79Help::optCoe_Click()
{
    fmeCoe->show();
    fmeTem->hide();
}

void frmQL79Help::optTem_Click()
{
    fmeTem->show();
    fmeCoe->hide();
}

void frmQL79Help::cmdTypeSetting_Click()
{
    if (anyEmpty(txtHex)) {
        invalidDataBox();
        return;
    }
    const QString typeDigits = cboTypeCode->currentText().mid(2, 2);
    // All three are sent even when one fails; the first failure is the one reported.
    int16_t firstFailure = 0;
    for (size_t i = 0; i < 3; ++i) {
        PanelExchange ex;
        ex.send(CurveCommand(module_.address, kLetters[i], typeDigits, txtHex[i]->text()), TimeoutMs, module_.checksum);
        if (ex.ok('!') || firstFailure != 0)
            continue;
        // A module that answers but refuses the command ("?") fails like the library's own
        // reply check.
        firstFailure = ex.result() != 0 ? ex.result() : kLibraryReplyRefused;
    }
    if (firstFailure != 0)
        box(QStringLiteral("Set Set User Define Type failure.\r\nError Code:") + QString::number(firstFailure),
            BoxIcon::Exclamation);
    else
        box(QStringLiteral("Set User Define Type Ok."), BoxIcon::None);
}
