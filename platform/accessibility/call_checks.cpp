#include "platform/accessibility/call_checks.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QWidget>

#include <cstring>
#include <limits>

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
    {"Collection", "GetMatchesFrom", "o" VELK_MATCH_RULE "uib"},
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
        if (!isNumber(args.at(2).value<QDBusVariant>().variant(), p.written == Written::Integer))
            return refuse(QDBusError::InvalidArgs, QStringLiteral("%1 takes a number").arg(name));
        return {};
    }
    return refuse(QDBusError::UnknownProperty, QStringLiteral("No property %1 of %2").arg(name, args.at(0).toString()));
}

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
        if (member == QLatin1String("GetChildAtIndex")) {
            const int index = call.arguments().at(0).toInt();
            if (index < 0 || index >= iface->childCount())
                return refuse(QDBusError::InvalidArgs, QStringLiteral("No child %1 of %2").arg(index).arg(call.path()));
        }
        return {};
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
