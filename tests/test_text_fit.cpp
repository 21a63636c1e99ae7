// Every window the program installs, opened as the program opens it (the module list's click
// through the dispatch, the Run and Terminal menus), looked at once its load has put its own
// texts in place: at the default font no label, button, option, check box, group title, tab or
// column heading is wider than its control, none is covered by a neighbour or cut by its frame or
// window, a mnemonic marker is never shown as a literal "&", and every toggle switch has its
// caption beside it.
#include "core/globals.h"
#include "panels/install.h"
#include "search/main_window.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include "platform/controls/instrument_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeView>
#include <QtTest>

namespace {

// The text a caption shows: "&x" marks a mnemonic (drawn as an underline), "&&" is one "&".
QString shownText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

// The widest line of `text` in `fm`.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A widget the user can bring on view: shown, or on a page of a tab or stack that a click shows,
// and not parked wholly outside its frame or window.
bool onView(const QWidget *w, const QWidget *window)
{
    for (; w && w != window; w = w->parentWidget())
        if ((w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget())) ||
            !w->geometry().intersects(w->parentWidget()->rect()))
            return false;
    return w == window;
}

QString describe(const QWidget *w, const QString &text)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

class TextFitCheck {
public:
    explicit TextFitCheck(QWidget &window) : window_(window) {}

    QStringList faults()
    {
        // A page of a tab not on view is laid out as it will be when its tab is chosen.
        for (QStackedWidget *stack : window_.findChildren<QStackedWidget *>())
            for (int i = 0; i < stack->count(); ++i)
                if (QWidget *page = stack->widget(i); page->isHidden())
                    page->setGeometry(stack->contentsRect());
        for (QWidget *w : window_.findChildren<QWidget *>())
            if (w->layout() && onView(w, &window_))
                w->layout()->setGeometry(w->contentsRect());
        for (QWidget *w : window_.findChildren<QWidget *>()) {
            if (!onView(w, &window_))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(*label);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(*button);
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                checkGroupTitle(*group);
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                checkTabs(*tabs);
            else if (auto *header = qobject_cast<QHeaderView *>(w))
                checkHeadings(*header);
            else if (auto *toggle = qobject_cast<ToggleSwitch *>(w))
                checkToggleCaption(*toggle);
            else if (auto *box = qobject_cast<QComboBox *>(w))
                checkListEntries(*box);
            else if (auto *selector = qobject_cast<SelectorSwitch *>(w))
                checkSelectorCaptions(*selector);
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
            const QObjectList &siblings = p->children();
            for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
                auto *over = qobject_cast<QWidget *>(siblings.at(i));
                if (!over || over->isWindow() || !onView(over, &window_) || !covers(*over))
                    continue;
                if (over->geometry().intersects(r)) {
                    fault(&w, text, QStringLiteral("covered by %1").arg(describe(over, {})));
                    return;
                }
            }
            if (p == &window_)
                return;
        }
    }

    // Whether a widget drawn over a text hides or garbles it: anything but a frame without a
    // background of its own, and an empty label.
    static bool covers(const QWidget &over)
    {
        if (auto *label = qobject_cast<const QLabel *>(&over))
            return over.autoFillBackground() || !label->text().isEmpty() || label->pixmap().cacheKey() != 0;
        if (over.inherits("QGroupBox") || (over.metaObject() == &QFrame::staticMetaObject) ||
            over.metaObject() == &QWidget::staticMetaObject)
            return over.autoFillBackground();
        return true;
    }

    void checkLabel(QLabel &label)
    {
        const QString caption = label.text();
        if (caption.isEmpty())
            return;
        const bool rich = label.textFormat() == Qt::RichText ||
                          (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(caption));
        const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        const QFontMetrics fm(label.font());
        QSize need;
        QString text = caption;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label.font());
            doc.setDocumentMargin(0);
            doc.setHtml(caption);
            if (label.wordWrap())
                doc.setTextWidth(room.width());
            need = doc.size().toSize();
            text = doc.toPlainText();
        } else {
            if (label.buddy() || caption.contains(QRegularExpression(QStringLiteral("&[^&\\s]")))) {
                text = shownText(caption);
                checkMnemonic(label, text);
            }
            if (label.wordWrap())
                need = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text).size();
            else
                need = QSize(widestLine(fm, text), fm.height() * int(text.count(QLatin1Char('\n')) + 1));
        }
        const int indent = label.indent() >= 0 ? label.indent() : (label.frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        if (need.width() + indent > room.width())
            fault(&label, text, QStringLiteral("needs %1 px, has %2").arg(need.width() + indent).arg(room.width()));
        else if (need.height() > room.height() + kLeading)
            fault(&label, text, QStringLiteral("needs %1 px high, has %2").arg(need.height()).arg(room.height()));
        else
            checkPlace(label, text, QStyle::alignedRect(label.layoutDirection(), label.alignment(), need.boundedTo(room.size()), room));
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
        const QString text = shownText(button.text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button.font());
        QStyle *style = button.style();
        int need = 0;
        if (qobject_cast<QCheckBox *>(&button) || qobject_cast<QRadioButton *>(&button)) {
            need = button.sizeHint().width();
        } else {
            // Push and tool buttons: the caption, the style's margin and the bevel on each side
            // (the style's minimum width for a button is not a fault).
            need = widestLine(fm, text) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                   2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
            if (!button.icon().isNull())
                need += button.iconSize().width() + 4;
        }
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
        QStyleOptionGroupBox opt;
        opt.initFrom(&group);
        opt.text = group.title();
        opt.textAlignment = group.alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group.isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &group);
        const QString text = shownText(group.title());
        if (!group.rect().contains(label))
            fault(&group, text, QStringLiteral("title needs %1 px, the frame has %2").arg(label.right() + 1).arg(group.width()));
        else
            checkPlace(group, text, label);
    }

    void checkTabs(QTabBar &tabs)
    {
        const QFontMetrics fm(tabs.font());
        const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabVisible(i))
                continue;
            const QString text = shownText(tabs.tabText(i));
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
            if (onView(label, &window_) && !label->text().trimmed().isEmpty() && label->geometry().intersects(near))
                return;
        // In a layout a caption may be the switch's neighbour in a row of its own.
        if (auto *row = toggle.parentWidget(); row != &window_ && row->layout())
            for (QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (onView(label, &window_) && !label->text().trimmed().isEmpty())
                    return;
        fault(&toggle, {}, QStringLiteral("has no caption beside it"));
    }

    static constexpr int kLeading = 2;       // a font's external leading may overhang a control
    static constexpr int kCaptionGap = 16;   // how far from its switch a caption may sit
    QWidget &window_;
    QStringList faults_;
};

// What a row of the table opens: a module of the list (its model; "slot:CODE" a module in slot 0
// of a controller unit; a trailing "/modbus" one found with Modbus), or a menu command
// ("menu:NAME", with a few modules listed for the monitor).
void addRow(PanelHarness &h, const QString &what)
{
    if (what.startsWith(QLatin1String("slot:"))) {
        sim::Module &unit = h.bench.add(0x01, QStringLiteral("PY20"));
        sim::setUnitSlots(unit, {what.mid(5)});
        h.addSlotRow(0x01, sim::slotModule(unit, 0)->model, 0);
    } else if (what.startsWith(QLatin1String("unit:"))) {
        sim::Module &unit = h.addModule(0x01, QStringLiteral("PY20"));
        sim::setUnitSlots(unit, what.mid(5).split(QLatin1Char(',')));
    } else if (what.startsWith(QLatin1String("menu:"))) {
        h.addModule(0x01, QStringLiteral("QL73"));
        h.addModule(0x02, QStringLiteral("QL90"));
        h.addModule(0x03, QStringLiteral("QL17"));
    } else {
        const bool modbus = what.endsWith(QLatin1String("/modbus"));
        h.addModule(0x01, what.section(QLatin1Char('/'), 0, 0), 9600, false, modbus ? 1 : 0);
    }
}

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
    void textsFit_data()
    {
        QTest::addColumn<QString>("what");
        // Every layout of the analog-input panel by model (DX models take the QL layouts).
        for (const char *model : {"DX59", "QL59", "QL48", "QL61", "QL78", "QL72", "PV072", "QL23", "PV023", "QL73",
                                  "QL93", "PV061", "PV073/modbus", "PV093", "QL70", "PV070", "QL79", "QL62"})
            QTest::newRow(model) << QString::fromLatin1(model);
        // Serial analog-output and counter panels.
        for (const char *model : {"QL84", "QL90", "PV090/modbus", "PV071", "QL02", "PV002", "QL96", "PV027/modbus"})
            QTest::newRow(model) << QString::fromLatin1(model);
        // Digital I/O by channel counts and families, the fieldbus controller, the watchdog board.
        for (const char *model : {"QL25", "QL97", "QL81", "QL03", "QL76", "DX06", "PV089", "PV029", "QR39EF-016", "HVM58"})
            QTest::newRow(model) << QString::fromLatin1(model);
        // Slot modules in a controller unit, and the unit's own front panel.
        for (const char *slot : {"01", "08", "89", "97", "02", "90", "96", "61", "73", "93", "3H"})
            QTest::newRow(qPrintable(QStringLiteral("slot %1").arg(QLatin1String(slot))))
                << QStringLiteral("slot:") + QLatin1String(slot);
        QTest::newRow("controller unit") << QStringLiteral("unit:73,02,96,01");
        // The tools of the Run and Terminal menus.
        for (const char *menu : {"mnuRunMonitor", "mnuRunDataLogger", "mnuSingleLine"})
            QTest::newRow(menu) << QStringLiteral("menu:") + QLatin1String(menu);
    }
    void textsFit()
    {
        QFETCH(QString, what);
        PanelHarness h;   // its environment resets every hook: install after it
        InstallPanelsAndTools();
        addRow(h, what);
        QStringList faults;
        QString windowName;
        bool looked = false;
        const auto look = [&] {
            if (looked || !h.panel())
                return;
            looked = true;
            windowName = QString::fromLatin1(h.panel()->metaObject()->className());
            for (const QString &f : TextFitCheck(*h.panel()).faults()) {
                const auto known = std::find_if(exceptions().keyBegin(), exceptions().keyEnd(), [&](const QString &key) {
                    return key.section(QLatin1Char('|'), 0, 0) == windowName &&
                           f.contains(QLatin1Char('"') + key.section(QLatin1Char('|'), 1));
                });
                if (known == exceptions().keyEnd())
                    faults << f;
            }
        };
        // The load's texts are in place by the third pass of a polling window; a window without
        // a loop is looked at once its activation has run.
        h.atPass(3, look);
        h.closeAfterPasses(3);
        h.drive = [&](QDialog &) {
            QCoreApplication::processEvents();
            look();
        };
        if (what.startsWith(QLatin1String("menu:"))) {
            MDIForm1 main;
            main.findChild<QAction *>(what.mid(5))->trigger();
        } else {
            h.open(0);
        }
        QVERIFY2(looked, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(windowName + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "))));
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
