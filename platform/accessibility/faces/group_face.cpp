#include "platform/accessibility/faces/group_face.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QRegularExpression>

#if QT_CONFIG(accessibility)

namespace {

// A caption's words as a reader hears them, to compare: without mnemonic marks, a page's number
// ("4: "), blanks run together, the colons closing it and case.
QString Words(QString caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        else if (caption.at(i) == QLatin1Char('&'))
            continue;
        plain += caption.at(i);
    }
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\s*[:.]\\s*"));
    plain = plain.simplified().remove(number);
    while (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain.trimmed().toCaseFolded();
}

class GroupBoxAccessible : public QAccessibleWidget {
public:
    explicit GroupBoxAccessible(QGroupBox *box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString name = box()->accessibleName().isEmpty() ? caption() : box()->accessibleName();
        return repeatsRound(name) ? QString() : name;
    }

private:
    QGroupBox *box() const { return static_cast<QGroupBox *>(widget()); }

    QString caption() const
    {
        QString plain;
        const QString title = box()->title();
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title.at(i) == QLatin1Char('&') && i + 1 < title.size())
                ++i;
            else if (title.at(i) == QLatin1Char('&'))
                continue;
            plain += title.at(i);
        }
        return plain;
    }

    // Whether a container it lies in, up to its window, is named with the same words.
    bool repeatsRound(const QString &name) const
    {
        const QString words = Words(name);
        if (words.isEmpty())
            return false;
        for (QAccessibleInterface *round = parent(); round; round = round->parent()) {
            if (Words(round->text(QAccessible::Name)) == words)
                return true;
            const QObject *object = round->object();
            if (!object || (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow()))
                break;
        }
        return false;
    }
};

} // namespace

QAccessibleInterface *GroupBoxFace(QGroupBox *box)
{
    return box ? new GroupBoxAccessible(box) : nullptr;
}

#else

QAccessibleInterface *GroupBoxFace(QGroupBox *) { return nullptr; }

#endif
