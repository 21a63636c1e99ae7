// Small control makers for the panels' layout code: each places one control on its parent at a
// rectangle and names it. A layout file brings in the ones it uses:
//     using panel_controls::label;
#pragma once

#include "panels/kit/panel_support.h"

#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <functional>

class QColor;
class QComboBox;
class QGroupBox;
class QPushButton;

// A caption whose "&" marks a letter to underline, as a button shows it, with no Alt action of its
// own ("&&" shows one "&").
class MnemonicLabel : public QLabel {
public:
    explicit MnemonicLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

namespace panel_controls {

// A new control of type T on `parent`, named, at a rectangle given in twips.
template <class T>
T *make(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    T *x = new T(parent);
    x->setObjectName(name);
    x->setGeometry(TwipsRect(left, top, width, height));
    return x;
}

// A caption; named only when `name` is given.
QLabel *label(QWidget *parent, const QString &text, const QRect &rect, const QString &name = QString());
// A push button that is never the default button: Enter in a text box presses none.
QPushButton *button(QWidget *parent, const QString &text, const QRect &rect, const QString &name);
// An empty drop-down list.
QComboBox *list(QWidget *parent, const QRect &rect, const QString &name);
// A frame with its title; named only when `name` is given.
QGroupBox *frame(QWidget *parent, const QString &title, const QRect &rect, const QString &name = QString());

// A press-and-hold button: any mouse button going down on `control` (while it is enabled), or
// Space going down on it with the focus, runs `down`; letting go of that button or key runs `up`
// (and so does the focus leaving, or the control hiding, while Space is held). The control's own
// handling of the press goes on as before.
void OnPressAndHold(QWidget *control, std::function<void()> down, std::function<void()> up);

// The on2.ico or off2.ico picture from the program folder, 32 by 32 pixels; when the file is
// missing or unreadable a drawn lamp, `litFill` when on and dark grey when off.
QPixmap OnOffPicture(bool on, const QColor &litFill);

} // namespace panel_controls
