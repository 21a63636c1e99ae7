// The search window: toolbar, module list, search status and the search loop that fills the
// found-module table (FoundModules, ModuleCount, MapLines) and the list.
#pragma once

#include "platform/controls/instrument_controls.h"
#include "platform/paint_gate.h"

#include "core/list_refresh.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// Toolbar keys whose work comes from other parts of the program (the map files and the Telnet
// link to an embedded controller). A key nobody has plugged in does nothing.
enum class SearchKey {
    OpenMap,      // "OpenMap": the map viewer
    SaveMap,      // "SaveMap": saves the module list as a map file
    PrintMap,     // "PrintMap": prints the module list
    Connect,      // "VELK_CE": connects to the controller and starts its server program
    ExitTavrel,   // "ExitTavrel": stops the controller's server program
};
void setSearchKeyAction(SearchKey key, std::function<void()> action);

// The click on a row of the module list, with the row's 1-based index (the panel dispatch).
void setSearchListClick(std::function<void(int row)> handler);

// StrNumber and AddressColumnText, the list's number texts, live with the list refresh.

// The module list as the description readers use it. The current row is the row added last;
// the readers write its columns 3 to 5 (Alarm, Checksum, Description) and add the rows of slot
// entries, each of which becomes the current row. Control characters in a text are shown as
// blanks. Without a search window these do nothing (and the text read is empty).
void AddSearchListRow(const QString &text);
void SetSearchListText(int column, const QString &text);
QString SearchListText(int column);

class frmStartSearch : public QWidget {
    Q_OBJECT
public:
    explicit frmStartSearch(QWidget *parent = nullptr);
    ~frmStartSearch() override;

    // The search over every address 0 to 255 at every chosen baud rate; returns when the search
    // has ended (finished, stopped, or ended by a failure). Events run inside it.
    void StartSearch();
    // One tick of the 1-second idle counter of controller mode.
    void Timer1_Timer();
    // True while a search loop is on the stack (also after a stop request, until it unwound).
    static bool searchRunning();
    // Runs `action` from the event loop once no search loop is on the stack any more (at the
    // next event pass when none is running).
    static void whenSearchUnwound(std::function<void()> action);

    // Controls other windows address directly. The caption is the windowTitle.
    QToolBar *Toolbar1 = nullptr;          // its actions are named by their keys
    QTreeWidget *ListView1 = nullptr;
    QLabel *comLabel = nullptr;
    QLabel *decaddressLabel = nullptr;
    QLabel *hexaddressLabel = nullptr;
    QLabel *baudrateLabel = nullptr;
    FlatProgressBar *ProgressBar1 = nullptr;  // 0 to 255
    QTimer *Timer1 = nullptr;              // 1000 ms, stopped at load

    // True while the program itself closes the window (its close is not asked about).
    bool programClose = false;

    // The baud rates of BaudSelected(0..10): 921600 down to 1200.
    static const std::array<int32_t, 11> kSearchBaudRates;
    // The Telnet link's toolbar keys: connect, and stop the controller's server program.
    static constexpr const char *kConnectKey = "VELK_CE";
    static constexpr const char *kStopKey = "ExitTavrel";

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class RateEnd { Next, NextAddress, EndSearch };
    struct LoopState;

    void buildToolbar();
    QAction *key(const char *name) const;
    // The toolbar keys' shortcuts act wherever the focus is in `window` (nullptr: nowhere).
    void offerKeysIn(QWidget *window);
    void load();
    void activated();
    void toolbarClick(const QString &keyName);
    void exitSearchKey();
    // Closes the window as the program does (no question); inside the main window its frame
    // closes, which hides the window.
    void closeAsProgram();
    void setValueLabelsColour(const QColor &colour);
    // The idle caption and status labels, as after the window's load and activation.
    void showIdle();
    // The device behind the port failed (a read or write error): the search ends with a box
    // naming the device and the reason; the modules found so far stay listed.
    RateEnd endOnDeviceFailure(int16_t result);
    RateEnd searchRate(LoopState &state, int address, int32_t rate);
    // The fast-mode probe of a QL73 found by Modbus RTU; sets the fast-version flag.
    void probeFastMode(const QString &name, const QString &address);
    // Row, record, description and map line of a found module, then the end rules of the rate.
    RateEnd addFoundModule(LoopState &state, int address, int32_t rate);
    void addRow(const QString &text);
    // A click (or Enter) on a row of the list: the panel dispatch with the row's 1-based index.
    void rowClicked(QTreeWidgetItem *item);
    // Widens a column of the list to its heading and to `text` where it is narrower.
    void fitColumn(int column, const QString &text);
    void setRowText(int column, const QString &text);
    QString rowText(int column) const;

    bool closeAfterStop_ = false;
    int16_t fastVersion_ = 0;
    int currentRow_ = -1;
    // The search loop's event passes paint the window at screen rate.
    PaintGate paintGate_{*this};
    bool needsLoad_ = false;
    bool columnsSized_ = false;
    QPointer<QWidget> keysWindow_;   // the window the toolbar keys are offered in

    friend void AddSearchListRow(const QString &);
    friend void SetSearchListText(int, const QString &);
    friend QString SearchListText(int);
};
