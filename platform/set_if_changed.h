// Texts and names set only when they change. Qt tells assistive tools of a change whenever a box's
// text or a control's accessible name is set, even to what it already holds, so a window that
// shows the same reading at every pass would interrupt a screen reader at every pass; set through
// these, only a reading that changed is heard. A list's cell is set likewise, so that a row
// rewritten with what it shows tells nothing.
#pragma once

class QLineEdit;
class QString;
class QTreeWidgetItem;
class QWidget;

void SetTextIfChanged(QLineEdit *box, const QString &text);
void SetTextIfChanged(QTreeWidgetItem *row, int column, const QString &text);
void SetAccessibleNameIfChanged(QWidget *control, const QString &name);

// A value a control keeps itself (a caption it draws and names a part by): `kept` takes `value`
// only when they differ; true when it changed, and the control then paints and tells it.
template <typename T>
bool SetIfChanged(T &kept, const T &value)
{
    if (kept == value)
        return false;
    kept = value;
    return true;
}
