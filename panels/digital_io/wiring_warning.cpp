#include "panels/digital_io/wiring_warning.h"

#include "panels/digital_io/twips_geometry.h"
#include "platform/controls/focus_frame.h"
#include "platform/seams.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

namespace {

const QColor kDarkRed(0xC0, 0x00, 0x00);
const QColor kDarkOrange(0xC0, 0x40, 0x00);

// The wiring drawing: a module's terminal block, a channel wired to ground in the middle and to
// a DC source on the right.
class WiringPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        const int w = width(), h = height();
        const int third = w / 3;
        const int baseY = h * 3 / 4;
        QPen wire(Qt::black, 2);
        p.setPen(wire);
        for (int c = 0; c < 3; ++c) {
            const int x = c * third + third / 4;
            // Terminal block with two screws.
            p.setBrush(QColor(0xE0, 0xE0, 0xE0));
            p.drawRect(x, baseY - 40, third / 3, 40);
            p.setBrush(Qt::darkGray);
            p.drawEllipse(QPoint(x + third / 12, baseY - 20), 6, 6);
            p.drawEllipse(QPoint(x + third / 4, baseY - 20), 6, 6);
        }
        // Middle: the channel wired to ground.
        const int mx = third + third / 4 + third / 12;
        p.drawLine(mx, baseY - 26, mx, baseY - 70);
        p.drawLine(mx, baseY - 70, mx + third / 2, baseY - 70);
        p.drawLine(mx + third / 2, baseY - 70, mx + third / 2, baseY - 50);
        for (int k = 0; k < 3; ++k)
            p.drawLine(mx + third / 2 - 12 + 4 * k, baseY - 50 + 5 * k, mx + third / 2 + 12 - 4 * k, baseY - 50 + 5 * k);
        // Right: the channel wired to a DC source.
        const int rx = 2 * third + third / 4 + third / 12;
        p.drawLine(rx, baseY - 26, rx, baseY - 70);
        p.drawLine(rx, baseY - 70, rx + third / 2, baseY - 70);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(rx + third / 2, baseY - 45), 16, 16);
        p.drawText(QRect(rx + third / 2 - 16, baseY - 61, 32, 32), Qt::AlignCenter, QStringLiteral("+"));
        p.setPen(QPen(kDarkRed, 3));
        p.drawLine(rx - 10, baseY - 90, rx + third / 2 + 10, baseY - 10);
    }
};

QLabel *boldLabel(QWidget *parent, const QString &text, const QColor &colour, int left, int top, int width, int height)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    SetTwips(l, left, top, width, height);
    return l;
}

} // namespace

frmWarn::frmWarn(QWidget *owner) : PanelWindow(owner)
{
    setObjectName(QStringLiteral("frmWarn"));
    setWindowTitle(QStringLiteral("Warning"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    // Load.
    WarnAnswer = 2;
    continueFlag_ = 0;
    messageBoxes().beep();
}

void frmWarn::buildControls()
{
    auto *picture = new WiringPicture(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    SetTwips(picture, 0, 0, 11400, 4200);

    const int top = 120, col = 3700, width = 3500;
    auto heading = [&](int left, const char *name) {
        boldLabel(picture, QStringLiteral("Check wiring !"), kDarkRed, left, top, width, 280)
            ->setObjectName(QString::fromLatin1(name));
    };
    heading(150, "lblHeadLeft");
    boldLabel(picture,
              QStringLiteral("It is better to remove all wiring while  changing\n"
                             "its configuration like below    diagram."),
              Qt::black, 150, top + 300, width, 900)
        ->setObjectName(QStringLiteral("lblLeft"));
    heading(150 + col, "lblHeadMiddle");
    boldLabel(picture,
              QStringLiteral("Even connect I/O channel to GND is safe.\n"
                             "I/O channel connect to the GND.     We still strongly  suggest you to remove the wiring."),
              Qt::black, 150 + col, top + 300, width, 1100)
        ->setObjectName(QStringLiteral("lblMiddle"));
    boldLabel(picture,
              QStringLiteral("Check wiring !                   : The I/O channel will be damaged,if it is connects\n"
                             "to a DC signal that is greater than     0 V and attempts to change its configuration !"),
              kDarkOrange, 150 + 2 * col, top, width, 1400)
        ->setObjectName(QStringLiteral("lblRight"));
    boldLabel(picture, QStringLiteral("GND"), kDarkRed, 150 + col + 1900, 3650, 700, 280)
        ->setObjectName(QStringLiteral("lblGND"));
    // The source's labels under the right drawing's source, below the end of the red stroke and
    // right of the terminal block, as "GND" stands under the middle drawing.
    boldLabel(picture, QStringLiteral("V     >0"), kDarkRed, 150 + 2 * col + 2830, 3250, 1000, 280)
        ->setObjectName(QStringLiteral("lblVolt"));
    boldLabel(picture, QStringLiteral("DC"), kDarkRed, 150 + 2 * col + 2830, 3550, 700, 280)
        ->setObjectName(QStringLiteral("lblDC"));

    auto makeButton = [&](const char *name, const QString &text, const QColor &colour, int left) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(12);
        b->setFont(f);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, colour);
        b->setPalette(pal);
        b->setAutoFillBackground(true);
        b->setProperty("backColour", colour);
        SetTwips(b, left, 4300, 2400, 500);
        return b;
    };
    const QColor green(0x00, 0xFF, 0x00), red(0xFF, 0x00, 0x00);
    // The two "Continue" buttons stand under the two cases of the drawing; each reads its own.
    QPushButton *afterRemoving = makeButton("Command1", QStringLiteral("Continue"), green, 600);
    afterRemoving->setAccessibleName(QStringLiteral("Continue, all wiring removed"));
    connect(afterRemoving, &QPushButton::clicked, this, [this] { continueClicked(); });
    QPushButton *onGround = makeButton("Command2", QStringLiteral("Continue"), green, 600 + col);
    onGround->setAccessibleName(QStringLiteral("Continue, channel connected to GND"));
    connect(onGround, &QPushButton::clicked, this, [this] { continueClicked(); });
    connect(makeButton("Command3", QStringLiteral("Stop"), red, 600 + 2 * col), &QPushButton::clicked, this, [this] {
        WarnAnswer = 2;
        close();
    });

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette white = line->palette();
    white.setColor(QPalette::Window, Qt::white);
    line->setPalette(white);
    SetTwips(line, 0, 4950, 11400, 60);

    auto *text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("RichTextBox1"));
    text->setReadOnly(true);
    // Read only, it shows no caret: the kit's frame shows where Tab has put the keyboard.
    text->setAccessibleName(QStringLiteral("Serious Warning"));
    ShowFocusFrame(text);
    const QString indent = QStringLiteral("   ");
    QString html = QStringLiteral("<div style=\"font-weight:bold; white-space:pre-wrap\">");
    const QStringList lines = {
        QStringLiteral("Serious Warning !!"),
        indent + QStringLiteral("A channel will be destroyed when this I/O channel is used as Digital Output and "
                                "connected to VDC"),
        indent + QStringLiteral("Please make sure the following condictions :"),
        indent + QStringLiteral("1: Make sure no external power (VDC) is connected to this I/O channel ."),
        indent + QStringLiteral("2: Remove the external power if the power line is connected to this I/O channel ."),
    };
    html += lines.join(QStringLiteral("<br>")).toHtmlEscaped().replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"));
    html += QStringLiteral("</div>");
    text->setHtml(html);
    SetTwips(text, 100, 5080, 11200, 1500);
    setFixedSize(TwipsToPixels(11400), TwipsToPixels(6700));
}

void frmWarn::continueClicked()
{
    WarnAnswer = 1;
    continueFlag_ = 1;
    close();
}

void frmWarn::showEvent(QShowEvent *event)
{
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

// However the window closes (its buttons, the close box, Esc): the answer is "stop" unless a
// Continue was pressed.
void frmWarn::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        WarnAnswer = 2;
        if (continueFlag_ == 1)
            WarnAnswer = 1;
        messageBoxes().beep();
    }
    QDialog::done(result);
}
