#include "platform/accessibility/call_checks.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QPointer>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using qt_bridge::kAccessiblePath;
using qt_bridge::kRootPath;
const QString &kProperties = qt_bridge::kPropertiesInterface;   // calls Qt takes unchecked
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
constexpr char kAtspi[] = "org.a11y.atspi.";

// A method of an AT-SPI interface (the part of its name after "org.a11y.atspi.") and the signature
// of its arguments.
struct Method {
    const char *interface;
    const char *member;
    const char *signature;
};

// The match rule of the Collection interface.
#define VELK_MATCH_RULE "(aiia{ss}iaiiasib)"

constexpr Method kMethods[] = {
    {"Accessible", "GetChildAtIndex", "i"},
    {"Accessible", "GetChildren", ""},
    {"Accessible", "GetIndexInParent", ""},
    {"Accessible", "GetRelationSet", ""},
    {"Accessible", "GetRole", ""},
    {"Accessible", "GetRoleName", ""},
    {"Accessible", "GetLocalizedRoleName", ""},
    {"Accessible", "GetState", ""},
    {"Accessible", "GetAttributes", ""},
    {"Accessible", "GetApplication", ""},
    {"Accessible", "GetInterfaces", ""},
    {"Action", "GetDescription", "i"},
    {"Action", "GetName", "i"},
    {"Action", "GetLocalizedName", "i"},
    {"Action", "GetKeyBinding", "i"},
    {"Action", "GetActions", ""},
    {"Action", "DoAction", "i"},
    {"Application", "GetLocale", "u"},
    {"Application", "RegisterEventListener", "s"},
    {"Application", "DeregisterEventListener", "s"},
    {"Application", "GetApplicationBusAddress", ""},
    {"Component", "Contains", "iiu"},
    {"Component", "GetAccessibleAtPoint", "iiu"},
    {"Component", "GetExtents", "u"},
    {"Component", "GetPosition", "u"},
    {"Component", "GetSize", ""},
    {"Component", "GetLayer", ""},
    {"Component", "GetMDIZOrder", ""},
    {"Component", "GrabFocus", ""},
    {"Component", "GetAlpha", ""},
    {"Component", "SetExtents", "iiiiu"},
    {"Component", "SetPosition", "iiu"},
    {"Component", "SetSize", "ii"},
    {"Component", "ScrollTo", "u"},
    {"Component", "ScrollToPoint", "uii"},
    {"Text", "GetStringAtOffset", "iu"},
    {"Text", "GetText", "ii"},
    {"Text", "SetCaretOffset", "i"},
    {"Text", "GetTextBeforeOffset", "iu"},
    {"Text", "GetTextAtOffset", "iu"},
    {"Text", "GetTextAfterOffset", "iu"},
    {"Text", "GetCharacterAtOffset", "i"},
    {"Text", "GetAttributeValue", "is"},
    {"Text", "GetAttributes", "i"},
    {"Text", "GetDefaultAttributes", ""},
    {"Text", "GetCharacterExtents", "iu"},
    {"Text", "GetOffsetAtPoint", "iiu"},
    {"Text", "GetNSelections", ""},
    {"Text", "GetSelection", "i"},
    {"Text", "AddSelection", "ii"},
    {"Text", "RemoveSelection", "i"},
    {"Text", "SetSelection", "iii"},
    {"Text", "GetRangeExtents", "iiu"},
    {"Text", "GetBoundedRanges", "iiiiuuu"},
    {"Text", "GetAttributeRun", "ib"},
    {"Text", "GetDefaultAttributeSet", ""},
    {"Text", "ScrollSubstringTo", "iiu"},
    {"Text", "ScrollSubstringToPoint", "iiuii"},
    {"EditableText", "SetTextContents", "s"},
    {"EditableText", "InsertText", "isi"},
    {"EditableText", "CopyText", "ii"},
    {"EditableText", "CutText", "ii"},
    {"EditableText", "DeleteText", "ii"},
    {"EditableText", "PasteText", "i"},
    {"Table", "GetAccessibleAt", "ii"},
    {"Table", "GetIndexAt", "ii"},
    {"Table", "GetRowAtIndex", "i"},
    {"Table", "GetColumnAtIndex", "i"},
    {"Table", "GetRowDescription", "i"},
    {"Table", "GetColumnDescription", "i"},
    {"Table", "GetRowExtentAt", "ii"},
    {"Table", "GetColumnExtentAt", "ii"},
    {"Table", "GetRowHeader", "i"},
    {"Table", "GetColumnHeader", "i"},
    {"Table", "GetSelectedRows", ""},
    {"Table", "GetSelectedColumns", ""},
    {"Table", "IsRowSelected", "i"},
    {"Table", "IsColumnSelected", "i"},
    {"Table", "IsSelected", "ii"},
    {"Table", "AddRowSelection", "i"},
    {"Table", "AddColumnSelection", "i"},
    {"Table", "RemoveRowSelection", "i"},
    {"Table", "RemoveColumnSelection", "i"},
    {"Table", "GetRowColumnExtentsAtIndex", "i"},
    {"TableCell", "GetRowHeaderCells", ""},
    {"TableCell", "GetColumnHeaderCells", ""},
    {"TableCell", "GetRowColumnSpan", ""},
    {"Selection", "GetSelectedChild", "i"},
    {"Selection", "SelectChild", "i"},
    {"Selection", "DeselectSelectedChild", "i"},
    {"Selection", "IsChildSelected", "i"},
    {"Selection", "SelectAll", ""},
    {"Selection", "ClearSelection", ""},
    {"Selection", "DeselectChild", "i"},
    {"Image", "GetImageExtents", "u"},
    {"Image", "GetImagePosition", "u"},
    {"Image", "GetImageSize", ""},
    {"Document", "GetLocale", ""},
    {"Document", "GetAttributeValue", "s"},
    {"Document", "GetAttributes", ""},
    {"Hypertext", "GetNLinks", ""},
    {"Hypertext", "GetLink", "i"},
    {"Hypertext", "GetLinkIndex", "i"},
    {"Hyperlink", "GetObject", "i"},
    {"Hyperlink", "GetURI", "i"},
    {"Hyperlink", "IsValid", ""},
    {"Collection", "GetMatches", VELK_MATCH_RULE "uib"},
    {"Collection", "GetMatchesTo", "o" VELK_MATCH_RULE "uubib"},
    {"Collection", "GetMatchesFrom", "o" VELK_MATCH_RULE "uuib"},
    {"Collection", "GetActiveDescendant", ""},
};

#undef VELK_MATCH_RULE

// A property of an AT-SPI interface, and the kind of value a Set gives it (none: it is read only).
enum class Written { No, Number, Integer };
struct Property {
    const char *interface;
    const char *name;
    Written written;
};

constexpr Property kProperties_[] = {
    {"Accessible", "Name", Written::No},
    {"Accessible", "Description", Written::No},
    {"Accessible", "Parent", Written::No},
    {"Accessible", "ChildCount", Written::No},
    {"Accessible", "Locale", Written::No},
    {"Accessible", "AccessibleId", Written::No},
    {"Accessible", "HelpText", Written::No},
    {"Action", "NActions", Written::No},
    {"Application", "ToolkitName", Written::No},
    {"Application", "Version", Written::No},
    {"Application", "AtspiVersion", Written::No},
    {"Application", "InterfaceVersion", Written::No},
    {"Application", "Id", Written::Integer},
    {"Text", "CharacterCount", Written::No},
    {"Text", "CaretOffset", Written::No},
    {"Value", "MinimumValue", Written::No},
    {"Value", "MaximumValue", Written::No},
    {"Value", "MinimumIncrement", Written::No},
    {"Value", "CurrentValue", Written::Number},
    {"Value", "Text", Written::No},
    {"Table", "NRows", Written::No},
    {"Table", "NColumns", Written::No},
    {"Table", "Caption", Written::No},
    {"Table", "Summary", Written::No},
    {"Table", "NSelectedRows", Written::No},
    {"Table", "NSelectedColumns", Written::No},
    {"TableCell", "ColumnSpan", Written::No},
    {"TableCell", "Position", Written::No},
    {"TableCell", "RowSpan", Written::No},
    {"TableCell", "Table", Written::No},
    {"Selection", "NSelectedChildren", Written::No},
    {"Image", "ImageDescription", Written::No},
    {"Image", "ImageLocale", Written::No},
    {"Document", "CurrentPageNumber", Written::No},
    {"Document", "PageCount", Written::No},
    {"Hyperlink", "NAnchors", Written::No},
    {"Hyperlink", "StartIndex", Written::No},
    {"Hyperlink", "EndIndex", Written::No},
};

// "org.a11y.atspi.Text" -> "Text"; empty for a name outside AT-SPI.
QString atspiShortName(const QString &interface)
{
    return interface.startsWith(QLatin1String(kAtspi)) ? interface.mid(int(std::strlen(kAtspi))) : QString();
}

bool knownInterface(const QString &shortName)
{
    if (shortName.isEmpty())
        return false;
    for (const Method &m : kMethods)
        if (shortName == QLatin1String(m.interface))
            return true;
    for (const Property &p : kProperties_)
        if (shortName == QLatin1String(p.interface))
            return true;
    return shortName == QLatin1String("Value");
}

CallRefusal refuse(QDBusError::ErrorType type, const QString &message) { return {type, message}; }

// The accessible object the bridge serves at `path`; none when the path is none of the bridge's
// or the object is gone.
QAccessibleInterface *objectAt(const QString &path)
{
    if (path == kRootPath)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(kAccessiblePath + QLatin1Char('/')))
        return nullptr;
    bool number = false;
    const qulonglong id = path.mid(kAccessiblePath.size() + 1).toULongLong(&number);
    if (!number || id == 0 || id > std::numeric_limits<uint>::max())
        return nullptr;
    QAccessibleInterface *iface = QAccessible::accessibleInterface(QAccessible::Id(id));
    return iface && iface->isValid() ? iface : nullptr;
}

// Whether the object has the AT-SPI interface as Qt's bridge serves it. The interfaces the bridge
// serves through one of Qt's own (text, value, table) need that one; the others it serves for
// every object or refuses itself.
bool objectHas(QAccessibleInterface *iface, const QString &shortName)
{
    if (shortName == QLatin1String("Text"))
        return iface->textInterface();
    if (shortName == QLatin1String("EditableText"))
        return iface->editableTextInterface() && iface->textInterface();
    if (shortName == QLatin1String("Value"))
        return iface->valueInterface();
    if (shortName == QLatin1String("Table"))
        return iface->tableInterface();
    if (shortName == QLatin1String("TableCell"))
        return iface->tableCellInterface();
    return true;
}

bool isNumber(const QVariant &v, bool integerOnly)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return !integerOnly;
    default:
        return false;
    }
}

CallRefusal checkProperty(const QDBusMessage &call, QAccessibleInterface *iface)
{
    const QString member = call.member();
    const QString signature = call.signature();
    const QVariantList args = call.arguments();
    if (member == QLatin1String("GetAll"))
        return refuse(QDBusError::NotSupported, QStringLiteral("GetAll is not served; ask each property with Get"));
    const bool get = member == QLatin1String("Get");
    const bool set = member == QLatin1String("Set");
    if (!get && !set)
        return refuse(QDBusError::UnknownMethod, QStringLiteral("No method %1.%2").arg(kProperties, member));
    if (signature != QLatin1String(get ? "ss" : "ssv"))
        return refuse(QDBusError::InvalidArgs,
                      QStringLiteral("%1.%2 takes (%3), not (%4)").arg(kProperties, member, QLatin1String(get ? "ss" : "ssv"), signature));
    const QString shortName = atspiShortName(args.at(0).toString());
    const QString name = args.at(1).toString();
    if (!knownInterface(shortName) || !objectHas(iface, shortName))
        return refuse(QDBusError::UnknownInterface, QStringLiteral("No interface %1 at %2").arg(args.at(0).toString(), call.path()));
    for (const Property &p : kProperties_) {
        if (shortName != QLatin1String(p.interface) || name != QLatin1String(p.name))
            continue;
        if (get)
            return {};
        if (p.written == Written::No)
            return refuse(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read only").arg(name));
        const QVariant value = args.at(2).value<QDBusVariant>().variant();
        if (!isNumber(value, p.written == Written::Integer))
            return refuse(QDBusError::InvalidArgs, QStringLiteral("%1 takes a number").arg(name));
        if (QAccessibleValueInterface *v = shortName == QLatin1String("Value") ? iface->valueInterface() : nullptr) {
            const double wanted = value.toDouble();
            const QVariant low = v->minimumValue(), high = v->maximumValue();
            if (!std::isfinite(wanted) || (low.isValid() && wanted < low.toDouble()) || (high.isValid() && wanted > high.toDouble()))
                return refuse(QDBusError::InvalidArgs, QStringLiteral("%1 is outside %2 to %3").arg(wanted).arg(low.toDouble()).arg(high.toDouble()));
        }
        return {};
    }
    return refuse(QDBusError::UnknownProperty, QStringLiteral("No property %1 of %2").arg(name, args.at(0).toString()));
}


// ---- The values of a call's arguments, against the object they name. Qt's bridge takes every
// index, offset and count as given: an index past a table's cells makes it use a cell that is not
// there, an offset past a text's end makes it measure every character up to that offset, and an
// inserted text is first made as long as the length given. So each one is checked here against
// the object as it is now, and one out of range is refused.

// How many characters one call may have measured (each is laid out on its own), and how long a
// text a call may put in a text box (a line edit holds at most 32,767 characters).
constexpr int kMostMeasured = 256;
constexpr int kMostInserted = 32767;
// AT-SPI's coordinate types (screen, window, parent), scroll types, text boundaries, text
// granularities and clip types: the highest of each.
constexpr uint kLastCoordType = 2;
constexpr uint kLastScrollType = 6;
constexpr uint kLastBoundary = 6;
constexpr uint kLastGranularity = 4;
constexpr uint kLastClipType = 3;
// How many children are looked at to count the selected ones of an object that is no table.
constexpr int kMostChildrenCounted = 4096;

struct Arguments {
    const QVariantList &list;
    int i(int at) const { return list.at(at).toInt(); }
    uint u(int at) const { return list.at(at).toUInt(); }
};

CallRefusal badArgument(const QString &what) { return refuse(QDBusError::InvalidArgs, what); }

CallRefusal checkType(uint value, uint last, const char *kind)
{
    if (value > last)
        return badArgument(QStringLiteral("%1 is no %2").arg(value).arg(QLatin1String(kind)));
    return {};
}

// The actions the bridge offers for the object: its own, then increase and decrease for a value.
int actionCount(QAccessibleInterface *iface)
{
    QStringList names;
    if (QAccessibleActionInterface *actions = iface->actionInterface())
        names = actions->actionNames();
    if (iface->valueInterface()) {
        if (!names.contains(QAccessibleActionInterface::increaseAction()))
            names << QAccessibleActionInterface::increaseAction();
        if (!names.contains(QAccessibleActionInterface::decreaseAction()))
            names << QAccessibleActionInterface::decreaseAction();
    }
    return int(names.size());
}

int selectedChildCount(QAccessibleInterface *iface)
{
    if (QAccessibleTableInterface *table = iface->tableInterface())
        return table->selectedCellCount();
    const int children = std::min(iface->childCount(), kMostChildrenCounted);
    int selected = 0;
    for (int at = 0; at < children; ++at)
        if (QAccessibleInterface *child = iface->child(at); child && child->state().selected)
            ++selected;
    return selected;
}

// An offset into the text: 0 up to its length (the place after its last character) included.
CallRefusal checkOffset(int offset, int length)
{
    if (offset < 0 || offset > length)
        return badArgument(QStringLiteral("Offset %1 is outside the text (0 to %2)").arg(offset).arg(length));
    return {};
}

// A range of the text, start to end, within it.
CallRefusal checkRange(int start, int end, int length)
{
    if (start < 0 || end < start || end > length)
        return badArgument(QStringLiteral("Range %1 to %2 is outside the text (0 to %3)").arg(start).arg(end).arg(length));
    return {};
}

CallRefusal checkIndex(int index, int count, const char *what)
{
    if (index < 0 || index >= count)
        return badArgument(QStringLiteral("No %1 %2 (there are %3)").arg(QLatin1String(what)).arg(index).arg(count));
    return {};
}

// The cell of `table` at row, column: there, and a cell.
CallRefusal checkCell(QAccessibleTableInterface *table, int row, int column)
{
    if (CallRefusal r = checkIndex(row, table->rowCount(), "row"); r.isValid())
        return r;
    if (CallRefusal r = checkIndex(column, table->columnCount(), "column"); r.isValid())
        return r;
    QAccessibleInterface *cell = table->cellAt(row, column);
    if (!cell || !cell->isValid() || !cell->tableCellInterface())
        return badArgument(QStringLiteral("No cell at row %1, column %2").arg(row).arg(column));
    return {};
}

// The child at `index` of a table: there, and a cell or a heading.
CallRefusal checkTableChild(QAccessibleInterface *iface, int index, bool cellOnly)
{
    if (CallRefusal r = checkIndex(index, iface->childCount(), "child"); r.isValid())
        return r;
    QAccessibleInterface *child = iface->child(index);
    if (!child || !child->isValid())
        return badArgument(QStringLiteral("No child %1").arg(index));
    const bool heading = child->role() == QAccessible::ColumnHeader || child->role() == QAccessible::RowHeader;
    if (child->tableCellInterface() || (heading && !cellOnly))
        return {};
    return badArgument(QStringLiteral("Child %1 is no cell of the table").arg(index));
}

CallRefusal checkTable(QAccessibleInterface *iface, const QString &member, const Arguments &a)
{
    QAccessibleTableInterface *table = iface->tableInterface();
    const auto is = [&member](const char *name) { return member == QLatin1String(name); };
    if (is("GetAccessibleAt") || is("GetRowExtentAt") || is("GetColumnExtentAt") || is("IsSelected"))
        return checkCell(table, a.i(0), a.i(1));
    if (is("GetIndexAt")) {
        if (CallRefusal r = checkCell(table, a.i(0), a.i(1)); r.isValid())
            return r;
        if (iface->indexOfChild(table->cellAt(a.i(0), a.i(1))) < 0)
            return badArgument(QStringLiteral("The cell at row %1, column %2 is no child").arg(a.i(0)).arg(a.i(1)));
        return {};
    }
    if (is("GetRowAtIndex") || is("GetColumnAtIndex"))
        return checkTableChild(iface, a.i(0), false);
    if (is("GetRowColumnExtentsAtIndex"))
        return checkTableChild(iface, a.i(0), true);
    if (is("GetRowHeader"))   // the bridge asks the row's first cell
        return checkCell(table, a.i(0), 0);
    if (is("GetRowDescription") || is("IsRowSelected") || is("AddRowSelection")
        || is("RemoveRowSelection"))
        return checkIndex(a.i(0), table->rowCount(), "row");
    if (is("GetColumnDescription") || is("GetColumnHeader") || is("IsColumnSelected") || is("AddColumnSelection")
        || is("RemoveColumnSelection"))
        return checkIndex(a.i(0), table->columnCount(), "column");
    return {};
}

CallRefusal checkText(QAccessibleInterface *iface, const QString &member, const Arguments &a)
{
    QAccessibleTextInterface *text = iface->textInterface();
    const int length = text->characterCount();
    const auto is = [&member](const char *name) { return member == QLatin1String(name); };
    if (is("GetStringAtOffset")) {
        if (CallRefusal r = checkOffset(a.i(0), length); r.isValid())
            return r;
        return checkType(a.u(1), kLastGranularity, "text granularity");
    }
    if (is("GetTextBeforeOffset") || is("GetTextAtOffset") || is("GetTextAfterOffset")) {
        if (CallRefusal r = checkOffset(a.i(0), length); r.isValid())
            return r;
        return checkType(a.u(1), kLastBoundary, "text boundary");
    }
    if (is("GetText"))   // an end of -1 is the text's end
        return checkRange(a.i(0), a.i(1) == -1 ? length : a.i(1), length);
    if (is("SetCaretOffset") || is("GetAttributes") || is("GetAttributeValue") || is("GetAttributeRun"))
        return checkOffset(a.i(0), length);
    if (is("GetCharacterAtOffset"))
        return checkIndex(a.i(0), length, "character");
    if (is("GetCharacterExtents")) {
        if (CallRefusal r = checkOffset(a.i(0), length); r.isValid())
            return r;
        return checkType(a.u(1), kLastCoordType, "coordinate type");
    }
    if (is("GetOffsetAtPoint"))
        return checkType(a.u(2), kLastCoordType, "coordinate type");
    if (is("GetSelection") || is("RemoveSelection"))
        return checkIndex(a.i(0), text->selectionCount(), "selection");
    if (is("AddSelection"))
        return checkRange(a.i(0), a.i(1), length);
    if (is("SetSelection")) {
        if (CallRefusal r = checkIndex(a.i(0), text->selectionCount(), "selection"); r.isValid())
            return r;
        return checkRange(a.i(1), a.i(2), length);
    }
    if (is("GetRangeExtents")) {
        const int end = a.i(1) == -1 ? length : a.i(1);
        if (CallRefusal r = checkRange(a.i(0), end, length); r.isValid())
            return r;
        if (end - a.i(0) > kMostMeasured)
            return badArgument(QStringLiteral("A range of %1 characters is more than one call measures (%2)").arg(end - a.i(0)).arg(kMostMeasured));
        return checkType(a.u(2), kLastCoordType, "coordinate type");
    }
    if (is("GetBoundedRanges")) {
        if (a.i(2) < 0 || a.i(3) < 0)
            return badArgument(QStringLiteral("A rectangle of negative size"));
        if (CallRefusal r = checkType(a.u(4), kLastCoordType, "coordinate type"); r.isValid())
            return r;
        if (CallRefusal r = checkType(a.u(5), kLastClipType, "clip type"); r.isValid())
            return r;
        return checkType(a.u(6), kLastClipType, "clip type");
    }
    if (is("ScrollSubstringTo") || is("ScrollSubstringToPoint")) {
        if (CallRefusal r = checkRange(a.i(0), a.i(1), length); r.isValid())
            return r;
        return is("ScrollSubstringTo") ? checkType(a.u(2), kLastScrollType, "scroll type")
                                       : checkType(a.u(2), kLastCoordType, "coordinate type");
    }
    return {};
}

CallRefusal checkEditableText(QAccessibleInterface *iface, const QString &member, const Arguments &a)
{
    const int length = iface->textInterface()->characterCount();
    const auto is = [&member](const char *name) { return member == QLatin1String(name); };
    if (is("SetTextContents")) {
        if (a.list.at(0).toString().size() > kMostInserted)
            return badArgument(QStringLiteral("A text longer than %1 characters").arg(kMostInserted));
        return {};
    }
    if (is("InsertText")) {
        if (CallRefusal r = checkOffset(a.i(0), length); r.isValid())
            return r;
        const qsizetype given = a.list.at(1).toString().size();
        if (a.i(2) < 0 || a.i(2) > given)
            return badArgument(QStringLiteral("Length %1 is not that of the text given (%2)").arg(a.i(2)).arg(given));
        if (a.i(2) > kMostInserted)
            return badArgument(QStringLiteral("A text longer than %1 characters").arg(kMostInserted));
        return {};
    }
    if (is("CopyText") || is("CutText") || is("DeleteText"))
        return checkRange(a.i(0), a.i(1), length);
    if (is("PasteText"))
        return checkOffset(a.i(0), length);
    return {};
}

CallRefusal checkArguments(QAccessibleInterface *iface, const QString &shortName, const QString &member,
                           const QVariantList &list)
{
    const Arguments a{list};
    const auto is = [&member](const char *name) { return member == QLatin1String(name); };
    const auto in = [&shortName](const char *name) { return shortName == QLatin1String(name); };
    if (in("Accessible")) {
        if (is("GetChildAtIndex"))
            return checkIndex(a.i(0), iface->childCount(), "child");
        return {};
    }
    if (in("Action")) {
        if (is("GetActions"))
            return {};
        return checkIndex(a.i(0), actionCount(iface), "action");
    }
    if (in("Component")) {
        if (is("Contains") || is("GetAccessibleAtPoint") || is("SetPosition"))
            return checkType(a.u(2), kLastCoordType, "coordinate type");
        if (is("GetExtents") || is("GetPosition"))
            return checkType(a.u(0), kLastCoordType, "coordinate type");
        if (is("SetExtents"))
            return checkType(a.u(4), kLastCoordType, "coordinate type");
        if (is("ScrollTo"))
            return checkType(a.u(0), kLastScrollType, "scroll type");
        if (is("ScrollToPoint"))
            return checkType(a.u(0), kLastCoordType, "coordinate type");
        return {};
    }
    if (in("Image")) {
        if (is("GetImageExtents") || is("GetImagePosition"))
            return checkType(a.u(0), kLastCoordType, "coordinate type");
        return {};
    }
    if (in("Text"))
        return checkText(iface, member, a);
    if (in("EditableText"))
        return checkEditableText(iface, member, a);
    if (in("Table"))
        return checkTable(iface, member, a);
    if (in("Selection")) {
        if (is("GetSelectedChild") || is("DeselectSelectedChild"))
            return checkIndex(a.i(0), selectedChildCount(iface), "selected child");
        if (is("SelectChild") || is("DeselectChild") || is("IsChildSelected"))
            return checkIndex(a.i(0), iface->childCount(), "child");
        return {};
    }
    // Qt's accessible objects hold no links: no link index, anchor or character has one.
    if (in("Hypertext")) {
        if (is("GetLink"))
            return checkIndex(a.i(0), 0, "link");
        if (is("GetLinkIndex")) {
            if (!iface->textInterface())
                return badArgument(QStringLiteral("No text, no character %1").arg(a.i(0)));
            return checkIndex(a.i(0), iface->textInterface()->characterCount(), "character");
        }
        return {};
    }
    if (in("Hyperlink")) {
        if (is("GetObject") || is("GetURI"))
            return checkIndex(a.i(0), 0, "anchor");
        return {};
    }
    return {};
}


// The windows inside their close path now (their Close event being handled: a panel's Unload, a
// box it shows): an act there would run against a window that is going. A Close event is handed
// on from here, with the window marked while it is handled, so that the mark goes when the close
// path ends whether the window closed or refused to.
class ClosingWatch : public QObject {
public:
    bool closing(const QWidget *window) const
    {
        return std::any_of(closing_.begin(), closing_.end(), [window](const QPointer<QWidget> &w) { return w == window; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || closing(window))
            return false;   // not a window, or the Close handed on from here
        closing_.push_back(window);
        QCoreApplication::sendEvent(window, event);
        closing_.erase(std::remove(closing_.begin(), closing_.end(), nullptr), closing_.end());
        closing_.erase(std::remove(closing_.begin(), closing_.end(), window), closing_.end());
        return true;   // handled above; the event says whether the window accepted it
    }

private:
    std::vector<QPointer<QWidget>> closing_;
};

ClosingWatch *g_closingWatch = nullptr;

} // namespace

CallRefusal CheckAssistiveCall(const QDBusMessage &call)
{
    if (call.type() != QDBusMessage::MethodCallMessage)
        return refuse(QDBusError::InvalidArgs, QStringLiteral("not a method call"));
    const QString interface = call.interface();
    const QString member = call.member();
    if (interface == kIntrospectable || (interface.isEmpty() && member == QLatin1String("Introspect"))) {
        if (member != QLatin1String("Introspect"))
            return refuse(QDBusError::UnknownMethod, QStringLiteral("No method %1.%2").arg(interface, member));
        if (!call.signature().isEmpty())
            return refuse(QDBusError::InvalidArgs, QStringLiteral("Introspect takes no arguments"));
        return {};
    }
    if (interface.isEmpty())
        return refuse(QDBusError::UnknownInterface, QStringLiteral("A call here names its interface"));
    QAccessibleInterface *iface = objectAt(call.path());
    if (!iface)
        return refuse(QDBusError::UnknownObject, QStringLiteral("No object at %1").arg(call.path()));
    if (interface == kProperties)
        return checkProperty(call, iface);
    const QString shortName = atspiShortName(interface);
    if (!knownInterface(shortName) || !objectHas(iface, shortName))
        return refuse(QDBusError::UnknownInterface, QStringLiteral("No interface %1 at %2").arg(interface, call.path()));
    for (const Method &m : kMethods) {
        if (shortName != QLatin1String(m.interface) || member != QLatin1String(m.member))
            continue;
        if (call.signature() != QLatin1String(m.signature))
            return refuse(QDBusError::InvalidArgs,
                          QStringLiteral("%1.%2 takes (%3), not (%4)").arg(interface, member, QLatin1String(m.signature), call.signature()));
        return checkArguments(iface, shortName, member, call.arguments());
    }
    return refuse(QDBusError::UnknownMethod, QStringLiteral("No method %1.%2").arg(interface, member));
}

bool AssistiveCallOnlyReads(const QDBusMessage &call)
{
    const QString member = call.member();
    return member.startsWith(QLatin1String("Get")) || member.startsWith(QLatin1String("Is"))
        || member == QLatin1String("Contains") || member == QLatin1String("Introspect");
}

CallRefusal CheckAssistiveActTarget(const QDBusMessage &call)
{
    QAccessibleInterface *iface = objectAt(call.path());
    if (!iface)
        return refuse(QDBusError::UnknownObject, QStringLiteral("No object at %1").arg(call.path()));
    // The nearest widget: the object's own, or that of the object it is part of (an item of a
    // list, a lamp of a row).
    QWidget *widget = nullptr;
    int depth = 0;
    for (QAccessibleInterface *at = iface; at && !widget && depth < 64; at = at->parent(), ++depth) {
        if (at->role() == QAccessible::Application)
            break;
        widget = qobject_cast<QWidget *>(at->object());
    }
    if (!widget)
        return {};   // the program itself (its Id), no window
    if (!widget->isVisible())
        return refuse(QDBusError::AccessDenied, QStringLiteral("%1 is not shown").arg(call.path()));
    QWidget *window = widget->window();
    if (g_closingWatch && g_closingWatch->closing(window))
        return refuse(QDBusError::AccessDenied, QStringLiteral("%1 is in a window that is closing").arg(call.path()));
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return {};
    bool insideModal = false;
    for (QWidget *w = window; w && !insideModal; w = w->parentWidget())
        insideModal = w == modal;
    if (insideModal)
        return {};
    bool blocked = true;
    if (modal->windowModality() == Qt::WindowModal) {
        // Blocks only the windows it stands over.
        blocked = false;
        for (QWidget *w = modal->parentWidget(); w && !blocked; w = w->parentWidget() ? w->parentWidget() : nullptr)
            blocked = w->window() == window;
    }
    if (blocked)
        return refuse(QDBusError::AccessDenied,
                      QStringLiteral("%1 is in a window that the modal window \"%2\" blocks").arg(call.path(), modal->windowTitle()));
    return {};
}

bool AnswerAssistiveCallHere(const QDBusMessage &call, QVariantList &answer)
{
    const QString interface = call.interface();
    const QVariantList args = call.arguments();
    if (interface == QLatin1String("org.a11y.atspi.Table") && call.member() == QLatin1String("GetRowColumnExtentsAtIndex")) {
        QAccessibleInterface *table = objectAt(call.path());
        QAccessibleInterface *child = table ? table->child(args.at(0).toInt()) : nullptr;
        QAccessibleTableCellInterface *cell = child ? child->tableCellInterface() : nullptr;
        if (!cell)
            answer = {false, -1, -1, 0, 0, false};
        else
            answer = {true, cell->rowIndex(), cell->columnIndex(), cell->rowExtent(), cell->columnExtent(), cell->isSelected()};
        return true;
    }
    if (interface == kProperties && call.member() == QLatin1String("Get")
        && args.value(0).toString() == QLatin1String("org.a11y.atspi.TableCell")) {
        QAccessibleInterface *iface = objectAt(call.path());
        QAccessibleTableCellInterface *cell = iface ? iface->tableCellInterface() : nullptr;
        const QString name = args.value(1).toString();
        QVariant value;
        if (!cell)
            return false;
        if (name == QLatin1String("Position"))
            value = QVariant::fromValue(QPoint(cell->rowIndex(), cell->columnIndex()));
        else if (name == QLatin1String("RowSpan"))
            value = cell->rowExtent();
        else if (name == QLatin1String("ColumnSpan"))
            value = cell->columnExtent();
        else
            return false;
        answer = {QVariant::fromValue(QDBusVariant(value))};
        return true;
    }
    return false;
}

void WatchWindowsClosing(bool on)
{
    if (on && !g_closingWatch && qApp) {
        g_closingWatch = new ClosingWatch;
        qApp->installEventFilter(g_closingWatch);
    } else if (!on && g_closingWatch) {
        delete g_closingWatch;   // takes itself out of the application's filters
        g_closingWatch = nullptr;
    }
}

QAccessibleInterface *AssistiveCallObject(const QDBusMessage &call) { return objectAt(call.path()); }
