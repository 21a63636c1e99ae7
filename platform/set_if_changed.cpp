#include "platform/set_if_changed.h"

#include <QLineEdit>
#include <QTreeWidgetItem>

void SetTextIfChanged(QLineEdit *box, const QString &text)
{
    if (box && box->text() != text)
        box->setText(text);
}

void SetTextIfChanged(QTreeWidgetItem *row, int column, const QString &text)
{
    if (row && row->text(column) != text)
        row->setText(column, text);
}

void SetAccessibleNameIfChanged(QWidget *control, const QString &name)
{
    if (control && control->accessibleName() != name)
        control->setAccessibleName(name);
}
