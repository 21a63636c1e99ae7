// The map viewer: opens a saved ".map" file once it is shown, lists its lines and prints them.
// It keeps at most kMaxStoredLines lines (its print store), each cut or blank-filled to 80
// characters; the list shows them as read, a line of more than 256 characters cut there and
// marked with "…".
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QToolBar;

class Form11 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxStoredLines = 256;

    explicit Form11(QWidget *parent = nullptr);

    // The lines the Print button prints.
    const QStringList &storedLines() const { return store_; }

    QToolBar *Toolbar1 = nullptr;    // actions "Print" and "Exit"
    QListWidget *List1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void startActivation();
    void activated();
    void takeTheKeyboard();
    void readFile(const QString &path);
    void noFileSelection();
    void printClick();

    QStringList store_;
    bool activatedOnce_ = false;
    bool awaitingActivation_ = false;
};
