// Every window the program installs, opened as the program opens it (the module list's click
// through the dispatch, the Run and Terminal menus), looked at once its load has put its own
// texts in place: at the default font no label, button, option, check box, group title, tab or
// column heading is wider than its control, none is covered by a neighbour or cut by its frame or
// window, a mnemonic marker is never shown as a literal "&", every toggle switch has its caption
// beside it, an address box holds its longest address, a scale label keeps one line, and no line
// or button covers a frame's border. And the fitter that widens the captions leaves every window
// at most its designed size plus what its captions need, on the screen it was designed for. No
// label's, option's or check box's text lies under a control stacked above it, at opening and
// after each page button. Every layout of tests/support/program_windows.h is a row, and so is
// every row of the demo bench.
#include "core/globals.h"
#include "platform/text_fit.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/text_cover.h"

#include "panels/kit/panel_support.h"
#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSlider>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeView>
#include <QtMath>
#include <QtTest>
#include <optional>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

QString describe(const QWidget *w, const QString &text)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Where a frame's title and border are drawn, in the frame's coordinates.
QRect groupPart(const QGroupBox &group, QStyle::SubControl part)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(&group);
    opt.text = group.title();
    opt.textAlignment = group.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    return group.style()->subControlRect(QStyle::CC_GroupBox, &opt, part, &group);
}

// The width a button needs for its caption: an option or check box its size hint; a push or tool
// button the caption, the style's margin and the bevel on each side (the style's minimum width
// for a button is not a need).
int buttonNeed(const QAbstractButton &button)
{
    if (qobject_cast<const QCheckBox *>(&button) || qobject_cast<const QRadioButton *>(&button))
        return button.sizeHint().width();
    QStyle *style = button.style();
    int need = WidestLine(QFontMetrics(button.font()), ShownText(button.text())) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    if (!button.icon().isNull())
        need += button.iconSize().width() + 4;
    return need;
}

class TextFitCheck {
public:
    explicit TextFitCheck(QWidget &window) : window_(window) {}

    QStringList faults()
    {
        // A page of a tab not on view is laid out as it will be when its tab is chosen.
        LayOutPagesNotShown(window_);
        for (QWidget *w : window_.findChildren<QWidget *>()) {
            if (!OnView(w, &window_))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(*label);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(*button);
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                checkGroupTitle(*group);
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                checkTabs(*tabs);
            else if (auto *rows = qobject_cast<TabRowsBar *>(w))
                checkTabs(*rows);
            else if (auto *header = qobject_cast<QHeaderView *>(w))
                checkHeadings(*header);
            else if (auto *toggle = qobject_cast<ToggleSwitch *>(w))
                checkToggleCaption(*toggle);
            else if (auto *box = qobject_cast<QComboBox *>(w))
                checkListEntries(*box);
            else if (auto *selector = qobject_cast<SelectorSwitch *>(w))
                checkSelectorCaptions(*selector);
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->objectName().contains(QLatin1String("address"), Qt::CaseInsensitive))
                checkAddressBox(*edit);
            else if (auto *slider = qobject_cast<QSlider *>(w))
                checkScale(*slider);
            if (auto *line = qobject_cast<QFrame *>(w); (line && line->metaObject() == &QFrame::staticMetaObject &&
                                                         (line->frameShape() == QFrame::HLine || line->frameShape() == QFrame::VLine)) ||
                                                        qobject_cast<QPushButton *>(w))
                checkCovers(*w);
        }
        return faults_;
    }

private:
    void fault(const QWidget *w, const QString &text, const QString &what)
    {
        faults_ << describe(w, text) + QStringLiteral(": ") + what;
    }

    // The text's own rectangle inside the control must stay clear of the window's edges, of its
    // frames' edges and of any neighbour drawn over it.
    void checkPlace(QWidget &w, const QString &text, const QRect &textRect)
    {
        QRect r = textRect;
        QWidget *child = &w;
        for (QWidget *p = w.parentWidget(); p; child = p, p = p->parentWidget()) {
            r.translate(child->pos());
            if (!p->rect().contains(r)) {
                fault(&w, text, QStringLiteral("cut by the edge of %1").arg(describe(p, {})));
                return;
            }
            // Siblings after `child` in the stacking order are drawn over it.
            if (QWidget *over = SiblingOver(*child, r, window_)) {
                fault(&w, text, QStringLiteral("covered by %1").arg(describe(over, {})));
                return;
            }
            if (p == &window_)
                return;
        }
    }

    void checkLabel(QLabel &label)
    {
        const QString caption = label.text();
        if (caption.isEmpty())
            return;
        const bool rich = label.textFormat() == Qt::RichText ||
                          (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(caption));
        const QRect room = LabelTextRoom(label);
        QString text;
        const QSize need = LabelTextSize(label, &text);
        // A label marks its letter with "&"; one that names a control beside it (its buddy) without a
        // marked letter has none to underline.
        if (!rich && caption.contains(QRegularExpression(QStringLiteral("&[^&\\s]"))))
            checkMnemonic(label, text);
        const int indent = LabelIndent(label);
        if (need.width() + indent > room.width())
            fault(&label, text, QStringLiteral("needs %1 px, has %2").arg(need.width() + indent).arg(room.width()));
        else if (need.height() > room.height() + kLeading)
            fault(&label, text, QStringLiteral("needs %1 px high, has %2").arg(need.height()).arg(room.height()));
        else
            checkPlace(label, text, DrawnTextRect(label));
    }

    // A caption with a mnemonic shows its letter underlined, never the marker: the ink drawn is as
    // wide as the text without the "&", and differs from the same text drawn without a mnemonic.
    void checkMnemonic(QLabel &label, const QString &text)
    {
        const QFontMetrics fm(label.font());
        const auto ink = [](QLabel &l) {
            const QImage image = l.grab().toImage();
            const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::pair{std::max(0, right - left + 1), image};
        };
        const auto [width, drawn] = ink(label);
        if (width > fm.horizontalAdvance(text) + 1) {
            fault(&label, label.text(), QStringLiteral("shows its mnemonic marker as a literal \"&\""));
            return;
        }
        QLabel plain(text);
        plain.setFont(label.font());
        plain.setAlignment(label.alignment());
        plain.resize(label.size());
        if (ink(plain).second == drawn)
            fault(&label, label.text(), QStringLiteral("shows no underlined letter"));
    }

    void checkButton(QAbstractButton &button)
    {
        const QString text = ShownText(button.text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button.font());
        const int need = buttonNeed(button);
        const int lines = int(text.count(QLatin1Char('\n')) + 1);
        if (need > button.width())
            fault(&button, text, QStringLiteral("needs %1 px, has %2").arg(need).arg(button.width()));
        else if (fm.height() * lines > button.height() + kLeading)
            fault(&button, text, QStringLiteral("needs %1 px high, has %2").arg(fm.height() * lines).arg(button.height()));
        else
            checkPlace(button, text, button.rect());
    }

    void checkGroupTitle(QGroupBox &group)
    {
        if (group.title().isEmpty())
            return;
        const QRect label = groupPart(group, QStyle::SC_GroupBoxLabel);
        const QString text = ShownText(group.title());
        if (!group.rect().contains(label))
            fault(&group, text, QStringLiteral("title needs %1 px, the frame has %2").arg(label.right() + 1).arg(group.width()));
        else
            checkPlace(group, text, label);
    }

    // A one-row bar or a bar of rows: each tab where it is drawn and takes clicks.
    template <typename Bar>
    void checkTabs(Bar &tabs)
    {
        const QFontMetrics fm(tabs.font());
        const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabVisible(i))
                continue;
            const QString text = ShownText(tabs.tabText(i));
            const QRect r = tabs.tabRect(i);
            if (fm.horizontalAdvance(text) + space / 2 > r.width() || !tabs.rect().contains(r))
                fault(&tabs, text, QStringLiteral("tab %1 needs %2 px, shows %3")
                                       .arg(i)
                                       .arg(fm.horizontalAdvance(text) + space / 2)
                                       .arg(r.intersected(tabs.rect()).width()));
        }
    }

    void checkHeadings(QHeaderView &header)
    {
        if (header.isHidden() || header.orientation() != Qt::Horizontal || !header.model())
            return;
        const QFontMetrics fm(header.font());
        const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int i = 0; i < header.count(); ++i) {
            if (header.isSectionHidden(i))
                continue;
            const QString text = header.model()->headerData(i, Qt::Horizontal).toString();
            const int need = fm.horizontalAdvance(text) + margin;
            if (!text.isEmpty() && need > header.sectionSize(i))
                fault(&header, text, QStringLiteral("column %1 needs %2 px, has %3").arg(i).arg(need).arg(header.sectionSize(i)));
        }
    }

    // A drop-down list shows any of its entries whole when chosen.
    void checkListEntries(QComboBox &box)
    {
        const QFontMetrics fm(box.font());
        QStyleOptionComboBox opt;
        opt.initFrom(&box);
        opt.editable = box.isEditable();
        const QRect room = box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
        for (int i = 0; i < box.count(); ++i)
            if (const int need = fm.horizontalAdvance(box.itemText(i)); need > room.width())
                fault(&box, box.itemText(i), QStringLiteral("entry needs %1 px, shows %2").arg(need).arg(room.width()));
    }

    // The room a line edit gives its text.
    static int textRoom(const QLineEdit &edit)
    {
        constexpr int kEditMargin = 2;   // a line edit keeps this much between its frame and its text
        const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
        return edit.width() - 2 * frame - 2 * kEditMargin - edit.textMargins().left() - edit.textMargins().right();
    }

    // An address box holds the longest address in the notation it shows: "255" where it shows the
    // address in decimal, "FF" where in hexadecimal (two digits).
    void checkAddressBox(QLineEdit &edit)
    {
        const QString text = edit.text().trimmed();
        if (text.isEmpty() || SelectedModule < 0)
            return;
        const int address = FoundModules[size_t(SelectedModule)].Address;
        const bool hex = text.size() == 2 && text.toInt(nullptr, 16) == address;
        const QString longest = hex ? QStringLiteral("FF") : QStringLiteral("255");
        const int need = edit.fontMetrics().horizontalAdvance(longest);
        if (need > textRoom(edit))
            fault(&edit, longest, QStringLiteral("address box needs %1 px, has %2").arg(need).arg(textRoom(edit)));
    }

    // The scale under a slider (its ends, middle and unit) reads as one line: no label of the scale
    // has another label stacked right beneath it ("10" over "V").
    void checkScale(QSlider &slider)
    {
        if (slider.orientation() != Qt::Horizontal)
            return;
        QList<QLabel *> labels;
        for (QLabel *label : slider.parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (OnView(label, &window_) && !label->text().isEmpty())
                labels << label;
        const int lineEnd = slider.geometry().bottom() + 1 + QFontMetrics(slider.font()).height();
        for (QLabel *scale : labels) {
            const QRect at = scale->geometry();
            if (at.top() < slider.geometry().bottom() - 1 || at.top() > lineEnd || at.left() > slider.geometry().right() ||
                at.right() < slider.geometry().left())
                continue;   // not on the line under the slider
            for (QLabel *below : labels) {
                const QRect r = below->geometry();
                if (below != scale && r.top() > at.top() && r.top() <= at.bottom() + 3 && r.left() <= at.right() &&
                    at.left() <= r.right())
                    fault(below, below->text(), QStringLiteral("wraps the scale onto a second line under \"%1\"").arg(scale->text()));
            }
        }
    }

    // A separator line or push button covers no neighbour: it stays clear of the controls beside it
    // (a frame's border, a list's or text box's edge) and inside the border of the frame it is in.
    void checkCovers(QWidget &w)
    {
        QWidget &parent = *w.parentWidget();
        if (auto *group = qobject_cast<QGroupBox *>(&parent); group && !frameInside(*group).contains(w.geometry()))
            fault(&w, {}, QStringLiteral("runs over the border of %1").arg(describe(group, group->title())));
        for (QWidget *over : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (over == &w || over->isWindow() || !OnView(over, &window_) || qobject_cast<QLabel *>(over))
                continue;
            if (auto *group = qobject_cast<QGroupBox *>(over)) {
                const QRect r = w.geometry().translated(-group->pos());
                if (r.intersects(group->rect()) && !frameInside(*group).contains(r))
                    fault(&w, {}, QStringLiteral("covers the border of %1").arg(describe(group, group->title())));
            } else if (HidesText(*over) && over->geometry().intersects(w.geometry())) {
                fault(&w, {}, QStringLiteral("covers %1").arg(describe(over, {})));
            }
        }
    }

    // What lies inside a frame's border.
    static QRect frameInside(QGroupBox &group)
    {
        return groupPart(group, QStyle::SC_GroupBoxFrame).adjusted(1, 1, -1, -1);
    }

    // The captions of a selector switch stay inside it and clear of one another.
    void checkSelectorCaptions(SelectorSwitch &selector)
    {
        const QFontMetrics fm(selector.font());
        for (int i = 0; i < selector.positionCount(); ++i) {
            const QRectF r = selector.captionRect(i);
            if (r.width() < fm.horizontalAdvance(selector.caption(i)) || !QRectF(selector.rect()).contains(r))
                fault(&selector, selector.caption(i), QStringLiteral("caption cut by the switch's edge"));
            for (int j = 0; j < i; ++j)
                if (r.intersects(selector.captionRect(j)))
                    fault(&selector, selector.caption(i), QStringLiteral("runs into \"%1\"").arg(selector.caption(j)));
        }
    }

    // A toggle switch says nothing by itself: a caption sits beside it.
    void checkToggleCaption(ToggleSwitch &toggle)
    {
        const QRect near = toggle.geometry().adjusted(-kCaptionGap, -kCaptionGap, kCaptionGap, kCaptionGap);
        for (QLabel *label : toggle.parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (OnView(label, &window_) && !label->text().trimmed().isEmpty() && label->geometry().intersects(near))
                return;
        // In a layout a caption may be the switch's neighbour in a row of its own.
        if (auto *row = toggle.parentWidget(); row != &window_ && row->layout())
            for (QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (OnView(label, &window_) && !label->text().trimmed().isEmpty())
                    return;
        fault(&toggle, {}, QStringLiteral("has no caption beside it"));
    }

    static constexpr int kLeading = 2;       // a font's external leading may overhang a control
    static constexpr int kCaptionGap = 16;   // how far from its switch a caption may sit
    QWidget &window_;
    QStringList faults_;
};

// Every row: each layout of the program's windows, then each row of the demo bench.
void addWindowRows()
{
    QTest::addColumn<ProgramWindow>("window");
    for (const ProgramWindow &w : ProgramWindowLayouts())
        QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    for (const ProgramWindow &w : DemoBenchRows())
        QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
}

// How much a control may widen (or grow in height) for its own caption: what its text, entries or
// positions take at the default font past what the design gave it.
QSize captionLack(QWidget &w)
{
    constexpr int kTitleGap = 4;   // a frame title or tab row keeps a few pixels from the corner
    int need = 0;
    if (auto *label = qobject_cast<QLabel *>(&w); label && !label->text().isEmpty() && !label->wordWrap()) {
        const QFontMetrics fm(label->font());
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            need = qCeil(doc.idealWidth());
        } else {
            need = WidestLine(fm, label->buddy() ? ShownText(label->text()) : label->text());
        }
        const int indent = LabelIndent(*label);
        need += indent + label->width() - label->contentsRect().width() + 2 * label->margin();
    } else if (auto *button = qobject_cast<QAbstractButton *>(&w); button && !button->text().isEmpty()) {
        need = buttonNeed(*button);
    } else if (auto *group = qobject_cast<QGroupBox *>(&w); group && !group->title().isEmpty()) {
        need = groupPart(*group, QStyle::SC_GroupBoxLabel).right() + 1 + kTitleGap;
    } else if (qobject_cast<QTabWidget *>(&w) || qobject_cast<TabRows *>(&w)) {
        // Tabs in rows share the width row by row, equally wide in a row: the widest caption of a
        // row sets its tabs' width. One row of tabs needs the sum of its captions.
        auto *tabs = qobject_cast<QTabWidget *>(&w);
        auto *rows = qobject_cast<TabRows *>(&w);
        QWidget *bar = tabs ? static_cast<QWidget *>(tabs->tabBar()) : rows->rowsBar();
        const int count = tabs ? tabs->count() : rows->count();
        const QFontMetrics fm(bar->font());
        const int space = w.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        const int perRow = std::max(1, rows ? rows->rowsBar()->tabsPerRow() : count);
        for (int first = 0; first < count; first += perRow) {
            const int last = std::min<int>(count, first + perRow);
            int widest = 0, row = 0;
            for (int i = first; i < last; ++i) {
                const int caption = fm.horizontalAdvance(ShownText(tabs ? tabs->tabText(i) : rows->tabText(i))) + space;
                widest = std::max(widest, caption);
                row += caption;
            }
            need = std::max(need, rows ? widest * (last - first) : row);
        }
        need += kTitleGap;
    } else if (auto *box = qobject_cast<QComboBox *>(&w); box && box->count() > 0) {
        need = box->sizeHint().width();
    } else if (auto *selector = qobject_cast<SelectorSwitch *>(&w)) {
        return (selector->minimumSizeHint() - selector->size()).expandedTo(QSize(0, 0));
    }
    return QSize(std::max(0, need - w.width()), 0);
}

// How much a window, frame or page may grow for its captions: along each row of controls (each
// column, for the height), the sum of what the controls crossing it may widen, the largest such
// sum; the pages of a tab or stack take the most any of them needs. Controls parked outside
// their frame by the design count for nothing.
QSize captionRoom(QWidget &w)
{
    QList<QWidget *> kids;
    for (QObject *o : w.children())
        if (auto *kid = qobject_cast<QWidget *>(o); kid && !kid->isWindow() && kid->geometry().intersects(w.rect()))
            kids << kid;
    QSize room = captionLack(w);
    if (qobject_cast<QStackedWidget *>(&w)) {
        for (QWidget *page : kids)
            room = room.expandedTo(captionRoom(*page));
        return room;
    }
    QList<QSize> grow;
    for (QWidget *kid : kids)
        grow << captionRoom(*kid);
    for (qsizetype i = 0; i < kids.size(); ++i) {
        QSize across;   // along the row through the top of kid i, and the column through its left
        for (qsizetype j = 0; j < kids.size(); ++j) {
            const QRect r = kids.at(j)->geometry(), at = kids.at(i)->geometry();
            if (r.top() <= at.top() && at.top() <= r.bottom())
                across.rwidth() += grow.at(j).width();
            if (r.left() <= at.left() && at.left() <= r.right())
                across.rheight() += grow.at(j).height();
        }
        room = room.expandedTo(across);
    }
    return room;
}

QString sizeText(const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Texts that stay wider than their place, each with its reason: "window|text start" -> reason.
const QMap<QString, QString> &exceptions()
{
    static const QMap<QString, QString> list = {};
    return list;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!DemoBenchRows(&error).empty(), qPrintable(error));
    }

    void textsFit_data() { addWindowRows(); }
    void textsFit()
    {
        QFETCH(ProgramWindow, window);
        textsFitIn(window);
    }

    // The analog-input windows at an application font a quarter larger: every text still whole.
    void analogInputTextsFitAtALargerFont_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayoutsOf(QStringLiteral("frmAI")))
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void analogInputTextsFitAtALargerFont()
    {
        QFETCH(ProgramWindow, window);
        const LargerApplicationFont larger;
        textsFitIn(window);
    }

    // No label's, option's or check box's text lies under a control stacked above it, in every
    // window at opening and after each of its page buttons; in the analog-input windows at an
    // application font a quarter larger too.
    void noTextUnderAControl_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        QTest::addColumn<bool>("largerFont");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w << false;
        for (const ProgramWindow &w : DemoBenchRows())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w << false;
        for (const ProgramWindow &w : ProgramWindowLayoutsOf(QStringLiteral("frmAI")))
            QTest::newRow(qPrintable(ProgramWindowName(w) + QStringLiteral(", larger font"))) << w << true;
    }
    void noTextUnderAControl()
    {
        QFETCH(ProgramWindow, window);
        QFETCH(bool, largerFont);
        std::optional<LargerApplicationFont> larger;
        if (largerFont)
            larger.emplace();
        PanelHarness h;
        QStringList faults;
        int pages = 0;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            faults << TextsUnderControls(shown);
            for (QAbstractButton *page : PageButtons(shown)) {
                page->click();
                ++pages;
                for (const QString &f : TextsUnderControls(shown))
                    faults << QStringLiteral("after \"%1\": %2").arg(ShownText(page->text()), f);
            }
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(pages) + QStringLiteral(" page buttons pressed:\n  ") +
                                              faults.join(QStringLiteral("\n  "))));
    }

private:
    void textsFitIn(const ProgramWindow &window)
    {
        PanelHarness h;
        QStringList faults;
        QString windowName;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            windowName = QString::fromLatin1(shown.metaObject()->className());
            for (const QString &f : TextFitCheck(shown).faults()) {
                const auto known = std::find_if(exceptions().keyBegin(), exceptions().keyEnd(), [&](const QString &key) {
                    return key.section(QLatin1Char('|'), 0, 0) == windowName &&
                           f.contains(QLatin1Char('"') + key.section(QLatin1Char('|'), 1));
                });
                if (known == exceptions().keyEnd())
                    faults << f;
            }
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(windowName + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
    }

private slots:
    // The window as designed, seen just before its captions are fitted, against the window shown:
    // each dimension at most the design plus what the captions need, and a window designed for a
    // 1280 x 1024 screen still on it.
    void windowsKeepTheirSize_data() { addWindowRows(); }
    void windowsKeepTheirSize()
    {
        QFETCH(ProgramWindow, window);
        const QSize screen(1280, 1024);
        PanelHarness h;
        QSize designed, room, shown;
        SetBeforeTextFit([&](QWidget &w) {
            if (!designed.isValid()) {
                if (w.layout())
                    w.layout()->activate();   // a window sized by its layout as it shows
                designed = w.size();
                room = captionRoom(w);
            }
        });
        const auto unhook = qScopeGuard([] { SetBeforeTextFit(nullptr); });
        QVERIFY2(LookAtProgramWindow(h, window, [&](QDialog &w) { shown = w.size(); }), "no window opened");
        QVERIFY(designed.isValid());
        const QString sizes = QStringLiteral("designed %1, captions need up to %2 more, shown %3")
                                  .arg(sizeText(designed), sizeText(room), sizeText(shown));
        QVERIFY2(shown.width() <= designed.width() + room.width() && shown.height() <= designed.height() + room.height(),
                 qPrintable(sizes));
        if (designed.width() <= screen.width() && designed.height() <= screen.height())
            QVERIFY2(shown.width() <= screen.width() && shown.height() <= screen.height(), qPrintable(sizes));
    }

    // The slot analog-input panels with nine tabs show them in three rows of three within their
    // designed width, every caption whole; the RTD panel keeps its one row of five.
    void tabRowsKeepTheDesignedWidth_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        QTest::addColumn<QSize>("designedTwips");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perRow");
        struct Design {
            QSize twips;
            int rows;
            int perRow;
        };
        const QHash<QString, Design> designs{{QStringLiteral("frmPW73"), {QSize(9120, 7260), 3, 3}},
                                             {QStringLiteral("frmPW73H"), {QSize(7700, 6900), 3, 3}},
                                             {QStringLiteral("frmPW61"), {QSize(8400, 6600), 1, 5}}};
        for (const ProgramWindow &w : ProgramWindowLayouts())
            if (designs.contains(w.window))
                QTest::newRow(qPrintable(ProgramWindowName(w)))
                    << w << designs[w.window].twips << designs[w.window].rows << designs[w.window].perRow;
    }
    void tabRowsKeepTheDesignedWidth()
    {
        QFETCH(ProgramWindow, window);
        QFETCH(QSize, designedTwips);
        QFETCH(int, rows);
        QFETCH(int, perRow);
        constexpr int kWidthSlack = 40;       // what captions may still add to the width
        constexpr int kFurtherRows = 60;      // the rows of tabs past the first
        PanelHarness h;
        QStringList faults;
        QSize shown;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &w) {
            shown = w.size();
            // A tab widget's one row (its bar a QTabBar) or a control with rows of tabs.
            auto *tabWidget = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            auto *tabRows = w.findChild<TabRows *>(QStringLiteral("SSTab1"));
            if (!tabWidget && !tabRows) {
                faults << QStringLiteral("no SSTab1");
                return;
            }
            QWidget *bar = tabWidget ? static_cast<QWidget *>(tabWidget->tabBar()) : tabRows->rowsBar();
            const int count = tabWidget ? tabWidget->count() : tabRows->count();
            const auto tabRect = [&](int i) { return tabWidget ? tabWidget->tabBar()->tabRect(i) : tabRows->rowsBar()->tabRect(i); };
            const auto tabText = [&](int i) { return tabWidget ? tabWidget->tabText(i) : tabRows->tabText(i); };
            const auto page = [&](int i) { return tabWidget ? tabWidget->widget(i) : tabRows->widget(i); };
            const QFontMetrics fm(bar->font());
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            QMap<int, int> tabsAtTop;   // the tabs of each row, by the row's top
            for (int i = 0; i < count; ++i) {
                const QRect r = tabRect(i);
                ++tabsAtTop[r.top()];
                const QRect inWindow(bar->mapTo(&w, r.topLeft()), r.size());
                if (fm.horizontalAdvance(tabText(i)) + space / 2 > r.width() || !w.rect().contains(inWindow))
                    faults << QStringLiteral("tab \"%1\" at %2,%3 %4x%5")
                                  .arg(tabText(i))
                                  .arg(inWindow.x())
                                  .arg(inWindow.y())
                                  .arg(r.width())
                                  .arg(r.height());
            }
            if (tabsAtTop.size() != rows)
                faults << QStringLiteral("%1 rows of tabs").arg(tabsAtTop.size());
            for (auto row = tabsAtTop.cbegin(); row != tabsAtTop.cend(); ++row)
                if (row.value() != perRow)
                    faults << QStringLiteral("%1 tabs in the row at y = %2").arg(row.value()).arg(row.key());
            const int barBottom = bar->mapTo(&w, QPoint(0, bar->height())).y();
            for (int i = 0; i < count; ++i)
                if (page(i)->mapTo(&w, QPoint()).y() < barBottom)
                    faults << QStringLiteral("page %1 starts above the last row of tabs").arg(i);
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        const QSize designed(TwipsToPixels(designedTwips.width()), TwipsToPixels(designedTwips.height()));
        const QString sizes = QStringLiteral("designed %1, shown %2").arg(sizeText(designed), sizeText(shown));
        QVERIFY2(shown.width() <= designed.width() + kWidthSlack, qPrintable(sizes));
        if (rows > 1)
            QVERIFY2(shown.height() <= designed.height() + kFurtherRows, qPrintable(sizes));
    }

    // Twips rounded to pixels can leave a neighbour a pixel or two inside a control's edge. When
    // the control grows for its caption (a label wider, a selector switch's positions taller, a
    // label taller for a font larger than the design's) that neighbour moves clear like one that
    // started beside it, whichever of the two is drawn over the other, and stays in its row or
    // column. A label grown taller holds its text inside its frame: a framed label, as the panels
    // make them, designed to hold its text at the default font and shown at one a quarter larger.
    void neighbourJustInsideAGrownControlMovesClear_data()
    {
        QTest::addColumn<QString>("grows");      // "label wider", "selector taller", "label taller", "framed label taller"
        QTest::addColumn<int>("inside");         // pixels the neighbour starts inside the control's edge
        QTest::addColumn<bool>("drawnOver");     // the neighbour is drawn over the control
        for (const char *grows : {"label wider", "selector taller", "label taller", "framed label taller"}) {
            const QString kind = QLatin1String(grows);
            QTest::newRow(qPrintable(kind + QStringLiteral(", 1 px, button under it"))) << kind << 1 << false;
            QTest::newRow(qPrintable(kind + QStringLiteral(", 2 px, button under it"))) << kind << 2 << false;
            QTest::newRow(qPrintable(kind + QStringLiteral(", 2 px, button over it"))) << kind << 2 << true;
        }
    }
    void neighbourJustInsideAGrownControlMovesClear()
    {
        QFETCH(QString, grows);
        QFETCH(int, inside);
        QFETCH(bool, drawnOver);
        const bool taller = grows.endsWith(QLatin1String("taller"));
        const bool framed = grows.startsWith(QLatin1String("framed"));
        const int defaultTextHeight = QFontMetrics(QApplication::font()).height();
        std::optional<LargerApplicationFont> larger;
        if (framed)
            larger.emplace();
        QWidget window;
        window.resize(400, 300);
        QWidget *grown = nullptr;
        if (grows == QLatin1String("selector taller")) {
            auto *dial = new SelectorSwitch(&window);
            dial->setPositionCount(6);
            dial->setGeometry(10, 10, 20, 20);
            grown = dial;
        } else if (grows == QLatin1String("label taller")) {
            grown = new QLabel(QStringLiteral("Low Alarm Value:"), &window);
            grown->setGeometry(10, 10, 200, grown->fontMetrics().height() - 3);
        } else if (framed) {
            auto *counter = new QLabel(QStringLiteral("4294967295"), &window);
            counter->setFrameShape(QFrame::Box);
            counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            counter->setGeometry(10, 10, 200, defaultTextHeight + 2 * counter->frameWidth());
            grown = counter;
        } else {
            grown = new QLabel(QStringLiteral("A caption far wider than its place"), &window);
            grown->setGeometry(10, 10, 40, 20);
        }
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        const QRect designed = grown->geometry();
        if (taller)
            button->setGeometry(designed.x(), designed.bottom() + 1 - inside, 80, 24);
        else
            button->setGeometry(designed.right() + 1 - inside, designed.y(), 80, 24);
        if (!drawnOver)
            button->lower();
        const QPoint placed = button->pos();

        FitTextsToControls(window);

        QVERIFY(taller ? grown->height() > designed.height() : grown->width() > designed.width());
        if (auto *label = qobject_cast<QLabel *>(grown))
            QVERIFY2(LabelTextRoom(*label).height() >= LabelTextSize(*label).height(),
                     qPrintable(QStringLiteral("the label's text needs %1 px high, it has %2 inside its frame")
                                    .arg(LabelTextSize(*label).height()).arg(LabelTextRoom(*label).height())));
        QVERIFY2(!grown->geometry().intersects(button->geometry()),
                 qPrintable(QStringLiteral("control %1,%2 %3, button at %4,%5")
                                .arg(grown->x()).arg(grown->y()).arg(sizeText(grown->size()))
                                .arg(button->x()).arg(button->y())));
        QCOMPARE(taller ? button->x() : button->y(), taller ? placed.x() : placed.y());
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
