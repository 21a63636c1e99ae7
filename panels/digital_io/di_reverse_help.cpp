/*
 * Builds a fixed-size help window with three tabs: a read-only, unwrapped text page and two
 * picture pages. The text page lists the requirements and the supported modules. The picture pages
 * draw the input types and a module's input panel, first with normal and then with reversed
 * inputs. Every size is in twips and is placed through SetTwips. The text is loaded only after the
 * tabs exist, and the first tab is then selected.
 */
#include "panels/digital_io/di_reverse_help.h"

#include "panels/digital_io/di_reverse_pictures.h"
#include "panels/digital_io/twips_geometry.h"
#include "platform/controls/focus_frame.h"

#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>

namespace {

constexpr int kWidth = 9000;
constexpr int kHeight = 6600;

// The description: each line ends its row; an empty line closes the text.
QString descriptionText()
{
    // Each row becomes its label, then `blanks` spaces, then the comma-separated model list:
    // "8*DI:" is followed by 29 spaces before its models.
    struct Row {
        const char *label;
        int blanks;
        const char *models;
    };
    static const Row kRows[] = {
        {"32*DI:", 27, "PW89,PV089"},
        {"16*DI:", 27, "PW94,PW98,PV094,PV098"},
        {"8*DI:", 29, "PW29,PW07,PV029,PV007"},
        {"16*DI + 16*DO:", 10, "PW25"},
        {"8*DI + 8*DO:", 15, "PW86,PW81,PW35,PV086,PV081"},
        {"4*DI + 4*DO:", 15, "PW06,PV006 "},
    };
    QStringList lines = {
        QStringLiteral("This function only works when PK or PVK DI,DIO modules"),
        QStringLiteral("inserted into PK MCU unit."),
        QStringLiteral("The VELK firmware must be A3.05 or above"),
        QStringLiteral("The VELK Utility must be 4.3.9 or above"),
        QStringLiteral("The supported modules are list below"),
    };
    for (const Row &row : kRows)
        lines << QString::fromLatin1(row.label) + QString(row.blanks, QLatin1Char(' ')) + QString::fromLatin1(row.models);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

// Each picture object name ends in "_0" for the normal page or "_1" for the reversed one. The
// input-type table starts at 120 twips and is 3600 twips tall. The panel starts at 3840, which
// leaves a 120-twip gap between them.
QWidget *pictureTab(bool reversed, QWidget *tabs)
{
    auto *page = new QWidget(tabs);
    const QString index = QString::number(reversed ? 1 : 0);
    auto *table = new InputTypesPicture(reversed, page);
    table->setObjectName(QStringLiteral("picInputTypes_") + index);
    SetTwips(table, 120, 120, kWidth - 480, 3600);
    auto *panel = new InputPanelPicture(reversed, page);
    panel->setObjectName(QStringLiteral("picInputPanel_") + index);
    SetTwips(panel, 120, 3840, kWidth - 480, 1900);
    return page;
}

} // namespace

frmDIReverseHelp::frmDIReverseHelp(QWidget *owner) : PanelWindow(owner)
{
    setObjectName(QStringLiteral("frmDIReverseHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // The tab widget sits 60 twips inside the window on every side.
    SetTwips(tabs, 60, 60, kWidth - 120, kHeight - 120);
    auto *rt = new QTextEdit(tabs);
    rt->setObjectName(QStringLiteral("rt"));
    rt->setReadOnly(true);
    rt->setLineWrapMode(QTextEdit::NoWrap);
    // Read only, it shows no caret: the kit's frame shows where Tab has put the keyboard.
    rt->setAccessibleName(QStringLiteral("Description"));
    ShowFocusFrame(rt);
    tabs->addTab(rt, QStringLiteral("Description"));
    tabs->addTab(pictureTab(false, tabs), QStringLiteral("DI Active 1, Normal 0 (Default)"));
    tabs->addTab(pictureTab(true, tabs), QStringLiteral("DI Active 0, Normal 1"));
    // The window cannot be resized: it is 9000 by 6600 twips, converted to pixels.
    setFixedSize(TwipsToPixels(kWidth), TwipsToPixels(kHeight));
    // Load.
    rt->setPlainText(descriptionText());
    tabs->setCurrentIndex(0);
}
