#include "panels/kit/accessible_names.h"
#include "platform/vb_text.h"

#include "panels/kit/up_down_arrows.h"
#include "platform/controls/instrument_controls.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>

QString SpokenCaption(const QString &caption)
{
    return WithoutMnemonics(caption).simplified();
}

void NameAfterLabel(QLabel *caption, QWidget *control)
{
    if (!caption || !control)
        return;
    const QString text = caption->text();
    if (caption->parentWidget() == control->parentWidget() && !text.contains(QLatin1Char('&')) &&
        !qobject_cast<QAbstractItemView *>(control))
        caption->setBuddy(control);
    else
        control->setAccessibleName(SpokenCaption(text));
}

QString CaptionWords(const QString &caption)
{
    QString words = SpokenCaption(caption);
    while (words.endsWith(QLatin1Char(':')) || words.endsWith(QLatin1Char(' ')))
        words.chop(1);
    return words;
}

void NameAfterLabel(QLabel *caption, QWidget *box, QWidget *arrows)
{
    NameAfterLabel(caption, box);
    if (caption && arrows)
        arrows->setAccessibleName(QStringLiteral("Step ") + CaptionWords(caption->text()));
    if (auto *steps = qobject_cast<UpDownArrows *>(arrows))
        steps->setSteppedBox(qobject_cast<QLineEdit *>(box));
}

void NameLampRows(const std::vector<LedRow *> &rows, const QString &what)
{
    int first = 0;
    for (LedRow *row : rows) {
        if (!row)
            continue;
        const int last = first + row->lampCount() - 1;
        row->setAccessibleName(what + QStringLiteral(", CH ") + QString::number(first) +
                               (last > first ? QStringLiteral(" to ") + QString::number(last) : QString()));
        NameLampsByChannel(*row, first);
        first = last + 1;
    }
}

void NameLampsByChannel(LedRow &row, int firstChannel)
{
    QStringList names;
    for (int lamp = 0; lamp < row.lampCount(); ++lamp)
        names << QStringLiteral("CH ") + QString::number(firstChannel + lamp);
    row.setLampNames(names);
}
