// Whatever a click does, a key does: every window and layout the program installs, opened as the
// program opens it, on every page of its tabs.
// - Every control there that acts on a click is a Tab stop: the program's own lamps, selectors,
//   knobs, switches and pictures, the buttons, lists, boxes and sliders. A lamp row that is no Tab
//   stop does nothing on a click: no frame, no lamp changed. The controls only the mouse could
//   work before stand in the reading order: within their frame, Tab reaches them after what reads
//   before them and goes on to what reads after.
// - The key does what the click does. Each control is worked once by the mouse and once by the
//   keyboard, each time in a window opened afresh, and the two must send the same frames to the
//   module and leave the same texts, lamps, positions and boxes: a lamp (moved to with the arrow
//   keys, then Space), a selector (Space), a knob (End or Home against a drag to the end), a
//   picture (Space), a press-and-hold button (Space held against a mouse button held; compared
//   while held and once let go) and a slider that writes as the mouse moves or lets go (End or
//   Home against a drag to the end).
// - The controls the keyboard user could not reach before are among them, in the windows named.
// How each control looks with the keyboard focus is the focus test's.
#include "panels/kit/mouse_slider.h"
#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/tab_stops.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// A control's place in its window, the same in every opening of the window's layout: the names
// of the widgets from the window down to it (a widget without a name by its class and its place
// among its parent's children of that class).
QString PathOf(const QWidget *w, const QWidget *window)
{
    QStringList steps;
    for (; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            steps.prepend(w->objectName());
            continue;
        }
        int place = 0;
        if (const QObject *parent = w->parent())
            for (const QObject *sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->isWidgetType() && sibling->objectName().isEmpty() &&
                    qstrcmp(sibling->metaObject()->className(), w->metaObject()->className()) == 0)
                    ++place;
            }
        steps.prepend(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + QString::number(place));
    }
    return steps.join(QLatin1Char('/'));
}

QWidget *Find(QWidget &window, const QString &path)
{
    for (QWidget *w : window.findChildren<QWidget *>())
        if (PathOf(w, &window) == path)
            return w;
    return nullptr;
}

// A page of the window's tabs: the tab control's place and the page's index; none for the pages
// the window opens with.
struct Page {
    QString tabs;
    int index = -1;
};

// Makes the page current (without the window's page handlers, as the focus test does).
void ShowPage(QDialog &window, const Page &page)
{
    if (page.tabs.isEmpty())
        return;
    QWidget *tabs = Find(window, page.tabs);
    const QSignalBlocker quiet(tabs);
    if (auto *t = qobject_cast<QTabWidget *>(tabs))
        t->setCurrentIndex(page.index);
    else if (auto *r = qobject_cast<TabRows *>(tabs))
        r->setCurrentIndex(page.index);
}

// Runs `look` on the pages the window opens with, then on each other page of its tab controls.
void EachPage(QDialog &window, const std::function<void(const Page &)> &look)
{
    look(Page{});
    const auto pages = [&](auto *tabs, const auto &shown) {
        if (!tabs->isVisible())
            return;
        const int was = tabs->currentIndex();
        for (int index = 0; index < tabs->count(); ++index)
            if (index != was && shown(index)) {
                const Page page{PathOf(tabs, &window), index};
                ShowPage(window, page);
                look(page);
            }
        ShowPage(window, Page{PathOf(tabs, &window), was});
    };
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>())
        pages(tabs, [tabs](int i) { return tabs->isTabEnabled(i) && tabs->isTabVisible(i); });
    for (TabRows *tabs : window.findChildren<TabRows *>())
        pages(tabs, [tabs](int i) { return tabs->rowsBar()->isTabEnabled(i) && tabs->isTabVisible(i); });
}

bool Shown(const QWidget *w) { return w->isVisible() && w->isEnabled(); }

// A push button whose value shows while a mouse button is held on it.
bool IsPressAndHold(const QWidget *w)
{
    static const QRegularExpression name(QStringLiteral("^cmdRead(PowerOn|Safe)Value(_\\d+)?$"));
    return qobject_cast<const QPushButton *>(w) && name.match(w->objectName()).hasMatch();
}

// A scroll bar of a list or text area: part of the area, which takes the focus and scrolls by key.
bool PartOfScrollArea(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && p != w->window(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return qobject_cast<const QScrollBar *>(w) != nullptr;
    return false;
}

// The controls whose click the test compares with a key.
enum class Kind { Lamps, Selector, Knob, Picture, Hold, Slider };

std::optional<Kind> KindOf(const QWidget *w)
{
    if (qobject_cast<const LedRow *>(w))
        return Kind::Lamps;
    if (qobject_cast<const SelectorSwitch *>(w))
        return Kind::Selector;
    if (qobject_cast<const Knob *>(w))
        return Kind::Knob;
    if (qobject_cast<const ClickablePicture *>(w))
        return Kind::Picture;
    if (IsPressAndHold(w))
        return Kind::Hold;
    if (qobject_cast<const QAbstractSlider *>(w) && !PartOfScrollArea(w))
        return Kind::Slider;
    return std::nullopt;
}

// Controls that act on a click by their kind (a lamp row only when it writes: checked apart).
bool ActsOnClick(const QWidget *w)
{
    if (PartOfScrollArea(w))
        return false;
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const ToggleSwitch *>(w) ||
           qobject_cast<const SelectorSwitch *>(w) || qobject_cast<const Knob *>(w) ||
           qobject_cast<const ClickablePicture *>(w) ||
           (qobject_cast<const QLineEdit *>(w) && !static_cast<const QLineEdit *>(w)->isReadOnly());
}

// What the window shows that a control's action can change.
QStringList ShownState(QDialog &window)
{
    QStringList state;
    state << QStringLiteral("window %1").arg(window.isVisible());
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const QString at = PathOf(w, &window) + QLatin1String(": ");
        if (auto *e = qobject_cast<QLineEdit *>(w))
            state << at + e->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            state << at + l->text() + QLatin1Char(' ') + l->palette().color(l->backgroundRole()).name() +
                         l->styleSheet();
        else if (auto *r = qobject_cast<LedRow *>(w))
            state << at + QString::number(r->value(), 16);
        else if (auto *s = qobject_cast<SelectorSwitch *>(w))
            state << at + QString::number(s->position());
        else if (auto *k = qobject_cast<Knob *>(w))
            state << at + QString::number(double(k->value()));
        else if (auto *t = qobject_cast<ToggleSwitch *>(w))
            state << at + QString::number(t->value());
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            state << at + QString::number(b->isChecked());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            state << at + QString::number(c->currentIndex());
        else if (auto *v = qobject_cast<QAbstractSlider *>(w))
            state << at + QString::number(v->value());
    }
    return state;
}

// What one working of a control did: the frames sent, the boxes shown, what the window showed
// (while held, for a press-and-hold button, then once let go).
struct Outcome {
    QStringList frames;
    QStringList boxes;
    QStringList heldState;
    QStringList state;
    bool operator==(const Outcome &) const = default;
};

QString Diff(const QStringList &a, const QStringList &b)
{
    QStringList out;
    for (const QString &x : a)
        if (!b.contains(x))
            out << QStringLiteral("click only: ") + x;
    for (const QString &x : b)
        if (!a.contains(x))
            out << QStringLiteral("key only: ") + x;
    if (out.isEmpty() && a != b)
        out << QStringLiteral("the same, in another order");
    return out.mid(0, 6).join(QStringLiteral("; "));
}

// The middle of a slider's handle or a scroll bar's slider, where the mouse takes it.
QPoint SliderHandle(QAbstractSlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.upsideDown = slider.invertedAppearance();
    if (option.orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const bool bar = qobject_cast<QScrollBar *>(&slider) != nullptr;
    return slider.style()
        ->subControlRect(bar ? QStyle::CC_ScrollBar : QStyle::CC_Slider, &option,
                         bar ? QStyle::SC_ScrollBarSlider : QStyle::SC_SliderHandle, &slider)
        .center();
}

// Works the control once: by the mouse, or by the keyboard with the focus the keyboard gives it.
void Work(QDialog &window, QWidget *c, Kind kind, bool byKey, Outcome &out)
{
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    if (byKey)
        c->setFocus(Qt::TabFocusReason);
    const QPoint centre = c->rect().center();
    switch (kind) {
    case Kind::Lamps: {
        auto *row = static_cast<LedRow *>(c);
        const int lamp = std::min(1, row->lampCount() - 1);
        if (!byKey) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(lamp).center());
            break;
        }
        while (row->currentLamp() != lamp) {
            const int before = row->currentLamp();
            QTest::keyClick(row, row->bitZeroLeft() ? Qt::Key_Right : Qt::Key_Left);
            if (row->currentLamp() == before)
                break;
        }
        QTest::keyClick(row, Qt::Key_Space);
        break;
    }
    case Kind::Selector:
    case Kind::Picture:
        if (byKey)
            QTest::keyClick(c, Qt::Key_Space);
        else
            QTest::mouseClick(c, Qt::LeftButton, {}, centre);
        break;
    case Kind::Knob: {
        auto *knob = static_cast<Knob *>(c);
        const bool up = knob->value() < knob->maximum();
        if (byKey) {
            QTest::keyClick(knob, up ? Qt::Key_End : Qt::Key_Home);
        } else {
            QTest::mousePress(knob, Qt::LeftButton, {}, centre);
            QTest::mouseMove(knob, centre + QPoint(0, (up ? -3 : 3) * knob->height()));
            QTest::mouseRelease(knob, Qt::LeftButton, {}, centre + QPoint(0, (up ? -3 : 3) * knob->height()));
        }
        break;
    }
    case Kind::Slider: {
        auto *slider = static_cast<QAbstractSlider *>(c);
        const bool up = slider->value() < slider->maximum();
        if (byKey) {
            QTest::keyClick(slider, up ? Qt::Key_End : Qt::Key_Home);
        } else {
            const QPoint handle = SliderHandle(*slider);
            const QPoint end = slider->orientation() == Qt::Horizontal
                                   ? QPoint(up ? slider->width() + 50 : -50, handle.y())
                                   : QPoint(handle.x(), up ? slider->height() + 50 : -50);
            QTest::mousePress(slider, Qt::LeftButton, {}, handle);
            QTest::mouseMove(slider, end);
            QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        }
        break;
    }
    case Kind::Hold:
        if (byKey)
            QTest::keyPress(c, Qt::Key_Space);
        else
            QTest::mousePress(c, Qt::LeftButton, {}, centre);
        out.heldState = ShownState(window);
        if (byKey)
            QTest::keyRelease(c, Qt::Key_Space);
        else
            QTest::mouseRelease(c, Qt::LeftButton, {}, centre);
        break;
    }
}

// One opening of the window: the control on its page worked by the mouse or by the keys.
// Makes the window the active one, as it is on the user's screen once shown, and clicks the
// buttons named in `prepare` first, as a user would to bring a control into use.
void Prepare(QDialog &window, const QStringList &prepare)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    for (const QString &name : prepare)
        if (auto *b = window.findChild<QAbstractButton *>(name))
            b->click();
}

bool WorkOnce(const ProgramWindow &w, const Page &page, const QString &path, Kind kind, bool byKey, Outcome &out,
              QString &fault, const QStringList &prepare = {})
{
    PanelHarness h;
    const bool opened = LookAtProgramWindow(h, w, [&](QDialog &window) {
        Prepare(window, prepare);
        ShowPage(window, page);
        QWidget *c = Find(window, path);
        if (!c || !Shown(c)) {
            fault = QStringLiteral("not found again");
            return;
        }
        const size_t sent = h.frames().size();
        const qsizetype shown = h.boxes().size();
        Work(window, c, kind, byKey, out);
        for (size_t i = sent; i < h.frames().size(); ++i)
            out.frames << QString::fromLatin1(h.frames()[i].toHex(' '));
        for (qsizetype i = shown; i < h.boxes().size(); ++i)
            out.boxes << h.boxes()[i].prompt;
        out.state = ShownState(window);
    });
    if (!opened)
        fault = QStringLiteral("no window opened");
    return fault.isEmpty();
}

// Whether `a` comes before `b` as a reader goes: on the same line (their heights overlap) from
// the left, else from the top.
bool ReadsBefore(const QWidget *a, const QWidget *b)
{
    const QRect ra(a->mapTo(a->window(), QPoint(0, 0)), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint(0, 0)), b->size());
    const bool sameLine = std::min(ra.bottom(), rb.bottom()) > std::max(ra.top(), rb.top());
    return sameLine ? ra.left() < rb.left() : ra.center().y() < rb.center().y();
}

// A control the keyboard could not reach before stands in the window's reading order: the Tab
// stops next to it in its frame read before and after it (a stop inside another frame of that
// frame as that inner frame stands: a column beside it reads before or after it whole), and where
// Tab comes from or goes to another frame, it is the first or the last of its own frame's stops.
QString ReadingOrderFault(const QList<QWidget *> &stops, QWidget *c)
{
    const qsizetype at = stops.indexOf(c);
    const QWidget *frame = c->parentWidget();
    const auto inFrame = [frame](const QWidget *w) { return frame->isAncestorOf(w); };
    const auto block = [frame](const QWidget *w) {
        while (w->parentWidget() != frame)
            w = w->parentWidget();
        return w;
    };
    qsizetype first = at, last = at;
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (inFrame(stops[i])) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    if (at > 0) {
        const QWidget *before = stops[at - 1];
        if (inFrame(before) ? !ReadsBefore(block(before), c) : first != at)
            return QStringLiteral("Tab comes to it from ") + ControlName(before) + QStringLiteral(", out of reading order");
    }
    if (at + 1 < stops.size()) {
        const QWidget *after = stops[at + 1];
        if (inFrame(after) ? !ReadsBefore(c, block(after)) : last != at)
            return QStringLiteral("Tab goes from it to ") + ControlName(after) + QStringLiteral(", out of reading order");
    }
    return {};
}

// The controls that took no Tab focus before: the kit's lamps, selectors, knobs and pictures, and
// scroll bars outside lists.
bool NewlyReached(const QWidget *w)
{
    return qobject_cast<const LedRow *>(w) || qobject_cast<const SelectorSwitch *>(w) || qobject_cast<const Knob *>(w) ||
           qobject_cast<const ClickablePicture *>(w) || (qobject_cast<const QScrollBar *>(w) && !PartOfScrollArea(w));
}

struct Found {
    Page page;
    QString path;
    Kind kind;
};

// The window's controls on every page, as one opening shows them: the faults of the Tab-stop rule
// and the controls whose key the test compares with a click.
QStringList TabStopFaults(QDialog &window, PanelHarness &h, std::vector<Found> &compared)
{
    QStringList faults;
    QSet<QWidget *> seen;
    EachPage(window, [&](const Page &page) {
        const QList<QWidget *> stops = TabStops(window);
        for (QWidget *c : window.findChildren<QWidget *>()) {
            if (!Shown(c) || c->window() != &window || seen.contains(c))
                continue;
            seen.insert(c);
            const QString where = PathOf(c, &window) + (page.tabs.isEmpty() ? QString() : QStringLiteral(" (page %1)").arg(page.index));
            auto *row = qobject_cast<LedRow *>(c);
            if (row && !stops.contains(c)) {
                // A row the keyboard cannot reach must not act on a click either.
                const size_t sent = h.frames().size();
                const QStringList before = ShownState(window);
                for (int lamp = 0; lamp < row->lampCount(); ++lamp)
                    QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(lamp).center());
                if (h.frames().size() != sent || ShownState(window) != before)
                    faults << where + QStringLiteral(": acts on a click but is no Tab stop");
                continue;
            }
            if ((row || ActsOnClick(c)) && !stops.contains(c) && !c->focusProxy())
                faults << where + QStringLiteral(": acts on a click but is no Tab stop");
            if (NewlyReached(c) && stops.contains(c))
                if (const QString fault = ReadingOrderFault(stops, c); !fault.isEmpty())
                    faults << where + QStringLiteral(": ") + fault;
            if (const auto kind = KindOf(c); kind && stops.contains(c))
                compared.push_back({page, PathOf(c, &window), *kind});
        }
    });
    return faults;
}

const char *KindName(Kind k)
{
    switch (k) {
    case Kind::Lamps: return "lamps";
    case Kind::Selector: return "selector";
    case Kind::Knob: return "knob";
    case Kind::Picture: return "picture";
    case Kind::Hold: return "press-and-hold button";
    case Kind::Slider: return "slider";
    }
    return "";
}

} // namespace

class TestWindowActionsE2e : public QObject {
    Q_OBJECT

private slots:
    void keyDoesWhatClickDoes_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void keyDoesWhatClickDoes()
    {
        QFETCH(ProgramWindow, window);
        std::vector<Found> compared;
        QStringList faults;
        {
            PanelHarness h;
            const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
                Prepare(shown, {});
                faults = TabStopFaults(shown, h, compared);
            });
            QVERIFY2(opened, "no window opened");
        }
        for (const Found &f : compared) {
            Outcome click, key;
            QString clickFault, keyFault;
            const QString name = f.path + QStringLiteral(" (") + QLatin1String(KindName(f.kind)) + QLatin1Char(')');
            if (!WorkOnce(window, f.page, f.path, f.kind, false, click, clickFault) ||
                !WorkOnce(window, f.page, f.path, f.kind, true, key, keyFault)) {
                faults << name + QStringLiteral(": ") + clickFault + keyFault;
                continue;
            }
            if (click.frames != key.frames)
                faults << name + QStringLiteral(": frames differ: ") + Diff(click.frames, key.frames);
            if (click.boxes != key.boxes)
                faults << name + QStringLiteral(": boxes differ: ") + Diff(click.boxes, key.boxes);
            if (click.heldState != key.heldState)
                faults << name + QStringLiteral(": while held: ") + Diff(click.heldState, key.heldState);
            if (click.state != key.state)
                faults << name + QStringLiteral(": afterwards: ") + Diff(click.state, key.state);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The controls only the mouse could work before are Tab stops, and their click and key act:
    // each sends frames to the module, or changes what the window shows (a knob, a held value).
    void formerlyMouseOnly_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("prepare");
        const struct {
            const char *window, *model, *control, *prepare;
        } rows[] = {
            {"frmDIO", "QL25", "ledDO_0", ""},
            {"frmDIO", "QL81", "ledDO_0", ""},
            {"frmDIO", "PW08", "ledDO_0", ""},
            {"frmDIO", "PW97", "ledDO_0", ""},
            {"frmDIO", "PW08", "selPowerOnValue", ""},
            {"frmDIO", "QL25", "cmdReadPowerOnValue", ""},
            {"frmDIO", "QL25", "cmdReadSafeValue", ""},
            {"frmUDIO", "PW01", "selPowerOnValue", ""},
            {"frmUDIO", "PW01", "cmdReadSafeValue", ""},
            {"frmQR39EF", "QR39EF-016", "ledDO_0", ""},
            {"frmQL96", "QL96", "selGateMode", ""},
            {"frmQL96", "QL96", "selMode", ""},
            {"frmQL96", "QL96", "selLED", ""},
            {"frmQL96", "QL96", "HMeter", "optFilter_1"},
            {"frmQL96", "QL96", "LMeter", "optFilter_1"},
            {"frmQL96", "QL96", "imgOutAlarm_0", ""},
            {"frmPW96", "PW96", "selChannelMode_0", ""},
            {"frmPW96", "PW96", "Slider1_0", ""},
            {"frmAI", "QL23", "imgOutAlarm_0", ""},
            {"frmAI", "QL59", "imgOutAlarm_0", ""},
            {"frmAI", "QL78", "imgOutAlarm_0", ""},
            {"frmQL02", "QL02", "Slider1_0", ""},
            {"frmQL90", "QL90", "Slider1_0", ""},
        };
        for (const auto &r : rows)
            QTest::addRow("%s %s %s", r.window, r.model, r.control)
                << QString::fromLatin1(r.window) << QString::fromLatin1(r.model) << QString::fromLatin1(r.control)
                << QString::fromLatin1(r.prepare).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    void formerlyMouseOnly()
    {
        QFETCH(QString, window);
        QFETCH(QString, model);
        QFETCH(QString, control);
        QFETCH(QStringList, prepare);
        const ProgramWindow *w = FindProgramWindowLayout(window, model);
        QVERIFY(w);
        std::optional<Found> found;
        bool isStop = false;
        {
            PanelHarness h;
            const bool opened = LookAtProgramWindow(h, *w, [&](QDialog &shown) {
                Prepare(shown, prepare);
                EachPage(shown, [&](const Page &page) {
                    auto *c = shown.findChild<QWidget *>(control);
                    if (found || !c || !Shown(c))
                        return;
                    isStop = TabStops(shown).contains(c);
                    if (const auto kind = KindOf(c))
                        found = Found{page, PathOf(c, &shown), *kind};
                });
            });
            QVERIFY2(opened, "no window opened");
        }
        QVERIFY2(found, "not shown on any page");
        QVERIFY2(isStop, "no Tab stop");
        for (const bool byKey : {false, true}) {
            Outcome before, out;
            QString fault;
            QVERIFY2(WorkOnce(*w, found->page, found->path, found->kind, byKey, out, fault, prepare), qPrintable(fault));
            // The same window left alone: what the control's action changed shows against it.
            PanelHarness h;
            LookAtProgramWindow(h, *w, [&](QDialog &shown) {
                Prepare(shown, prepare);
                ShowPage(shown, found->page);
                before.state = ShownState(shown);
            });
            const bool acted = !out.frames.isEmpty() || out.state != before.state ||
                               (!out.heldState.isEmpty() && out.heldState != before.state);
            QVERIFY2(acted, byKey ? "the key does nothing" : "the click does nothing");
        }
    }
};

QTEST_MAIN(TestWindowActionsE2e)
#include "test_window_actions_e2e.moc"
