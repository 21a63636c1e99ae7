#include "search/dispatch.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "search/search_window.h"
#include "search/main_window.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <map>

namespace {

constexpr int kModelFieldLength = 10;
constexpr int32_t kSlotSelectBaud = 115200;
constexpr int16_t kLastSlot = 7;

// A catalogue name's panel (its window name) and whether controller mode selects the slot first.
struct PanelRoute {
    QString panel;
    bool slotSelect = false;
};

std::map<QString, std::function<void()>> &panels()
{
    static std::map<QString, std::function<void()>> registered;
    return registered;
}

// Catalogue name -> panel. Every name stands in one row.
const std::map<QString, PanelRoute> &catalogue()
{
    static const std::map<QString, PanelRoute> table = [] {
        std::map<QString, PanelRoute> t;
        const auto add = [&t](const char *panel, bool slotSelect, std::initializer_list<const char *> names) {
            for (const char *name : names)
                t[QString::fromLatin1(name)] = PanelRoute{QString::fromLatin1(panel), slotSelect};
        };
        add("frmAI", true,
            {"DX59", "QL59", "DX48", "QL48", "DX61", "QL61", "DX78", "QL78", "QL72", "PV072", "DX23", "QL23", "PV023",
             "DX73", "QL73", "DX93", "QL93", "PV061", "PV073", "PV093", "QL70", "PV070", "QL79", "DX62", "QL62"});
        add("frmQL84", false, {"DX84", "QL84"});
        add("frmQL90", false, {"DX90", "QL90"});
        add("frmQL90", true, {"PV090", "PV071"});
        add("frmQL02", false, {"DX02", "QL02"});
        add("frmQL02", true, {"PV002"});
        add("frmQL96", false, {"DX96", "QL96"});
        add("frmQL96", true, {"PV027"});
        add("frmPW00", false, {"FX00", "PW00"});
        add("frmPW61", false, {"PW61", "PW62"});
        add("frmPW73", false, {"FX73", "PW73", "PW93", "FX93"});
        add("frmPW73H", false, {"FX73H", "PW73H", "PW73MP", "PW73LP"});
        add("frmPW02", false, {"PW90", "PW71", "FX02", "PW02"});
        add("frmDIO", true,
            {"FX08",  "FX89",  "FX97",  "FX25",  "FX94",  "FX29",  "FX98",  "FX86",  "FX81",  "FX32",  "FX49",
             "FX07",  "FX03",  "FX06",  "FX95",  "FX47",  "FX09",  "FX74",  "FX87",  "PV094", "PV029", "PV098",
             "PV086", "PV081", "PV049", "PV007", "PV006", "PV095", "PV047", "PV009", "PV074", "PV089", "PV097",
             "PV087", "PW08",  "PW89",  "PW97",  "PW25",  "PW94",  "PW29",  "PW98",  "PW86",  "PW81",  "PW32",
             "PW49",  "PW07",  "PW03",  "PW06",  "PW95",  "PW47",  "PW09",  "PW74",  "PW87",  "PW35",  "QL97",
             "QL25",  "QL76",  "QL99",  "DX01",  "QL01",  "QL94",  "DX29",  "QL29",  "QL07",  "DX98",  "QL98",
             "DX03",  "QL03",  "NQL03", "DX06",  "QL06",  "DX47",  "QL47",  "DX09",  "QL09",  "DX75",  "QL75",
             "QL34",  "QL81"});
        add("frmUDIO", false, {"PW01"});
        add("frmPW96", false, {"PW96"});
        add("monitor", false, {"HVM58"});
        add("frmQR39EF", false, {"QR39EF-016"});
        return t;
    }();
    return table;
}

// The window whose list was clicked last; SelectedListItem is a row of it.
QPointer<frmStartSearch> &clickedWindow()
{
    static QPointer<frmStartSearch> window;
    return window;
}

bool g_panelOpen = false;

struct PanelOpenGuard {
    PanelOpenGuard() { g_panelOpen = true; }
    ~PanelOpenGuard() { g_panelOpen = false; }
    PanelOpenGuard(const PanelOpenGuard &) = delete;
    PanelOpenGuard &operator=(const PanelOpenGuard &) = delete;
};

// The catalogue entry of a catalogue name (exact, case-sensitive); an empty panel for a name
// outside the catalogue.
PanelRoute panelFor(const QString &catalogueName)
{
    const auto it = catalogue().find(catalogueName);
    return it == catalogue().end() ? PanelRoute{} : it->second;
}

// Has the embedded controller select the record's slot: "$01Z" and the slot in decimal, sent
// with checksum flag 0 through ComPort opened at 115200 baud and closed again. True only for an
// answer beginning with "!"; a slot outside 0 to 7 is refused without sending. A failure shows
// the critical box "Error code:" and the code (-1 for a refusal or a bad slot), titled with the
// record's model field.
bool selectControllerSlot(const ModuleRecord &record)
{
    int16_t code = kRefusedResult;
    if (record.Slot >= 0 && record.Slot <= kLastSlot) {
        code = Open_Com(ComPort, kSlotSelectBaud, 8, 0, 0);
        if (code == 0) {
            code = VelkExchange(QByteArrayLiteral("$01Z") + DecimalText(record.Slot), 0);
            Close_Com(ComPort);
            if (code == 0 && !VelkReplyIs(code))
                code = kRefusedResult;
        }
    }
    if (code != 0)
        messageBoxes().show(record.Model, QStringLiteral("Error code:") + StrNumber(code), BoxIcon::Critical,
                            BoxButtons::Ok);
    return code == 0;
}

} // namespace

void registerPanel(const QString &panelName, std::function<void()> showModal)
{
    if (showModal)
        panels()[panelName] = std::move(showModal);
    else
        panels().erase(panelName);
}

QString CatalogueName(const QString &model)
{
    const QString m = model.leftJustified(kModelFieldLength, QLatin1Char(' '), true);
    const QString pair = m.mid(4, 2);
    QString name;
    if (m.startsWith(QLatin1String("PV")) || m.at(0) == QLatin1Char('H') || m.at(4) == QLatin1Char('H'))
        name = m.left(5);
    else if (pair == QLatin1String("MP") || pair == QLatin1String("LP"))
        name = m.left(6);
    else if (m.startsWith(QLatin1String("QR39EF")))
        name = m;
    else if (m.at(0) == QLatin1Char('N'))
        name = m.left(5);
    else
        name = m.left(4);
    static const char *const unitFamilies[] = {"PZ", "PY", "PX", "PK"};
    for (const char *family : unitFamilies)
        if (name.startsWith(QLatin1String(family)))
            return QStringLiteral("PW00");
    return name;
}

void ListView1_ItemClick(frmStartSearch &window, int row)
{
    // The panel is modal: a click reaching the list meanwhile must not change its selection.
    if (g_panelOpen || row < 1 || row > kMaxModules)
        return;
    Close_Com(ComPort);
    SelectedModule = static_cast<int16_t>(row - 1);
    const QPointer<frmStartSearch> search(&window);
    DoEvents();

    if (search) {
        search->setWindowTitle(QStringLiteral("The Found Out QL00/PW00 module ..."));
        search->ProgressBar1->hide();
    }
    SearchIdle = 1;
    SelectedListItem = static_cast<int16_t>(row - 1);
    clickedWindow() = search;

    const ModuleRecord &record = FoundModules[static_cast<size_t>(row - 1)];
    const PanelRoute route = panelFor(CatalogueName(record.Model));
    const auto panel = panels().find(route.panel);
    if (route.panel.isEmpty() || panel == panels().end())
        return;
    if (route.slotSelect && ControllerMode == 1 && !selectControllerSlot(record))
        return;
    const std::function<void()> show = panel->second;   // a panel may register again while open
    PanelOpenGuard open;
    show();
}

void InstallPanelDispatch(frmStartSearch &search)
{
    const QPointer<frmStartSearch> window(&search);
    setSearchListClick([window](int row) {
        if (window)
            ListView1_ItemClick(*window, row);
    });
}

void InstallPanelDispatch(MDIForm1 &main)
{
    if (auto *search = main.findChild<frmStartSearch *>())
        InstallPanelDispatch(*search);
}

QTreeWidgetItem *SelectedListRow()
{
    const QPointer<frmStartSearch> &window = clickedWindow();
    return window ? window->ListView1->topLevelItem(SelectedListItem) : nullptr;
}

void PauseSearchIdleTimer()
{
    const QPointer<frmStartSearch> &window = clickedWindow();
    if (ControllerMode == 1 && window && window->Timer1)
        window->Timer1->stop();
}

void ResumeSearchIdleTimer()
{
    if (ControllerMode != 1)
        return;
    LinkIdleSeconds = 0;
    const QPointer<frmStartSearch> &window = clickedWindow();
    if (window && window->Timer1)
        window->Timer1->start();
}
