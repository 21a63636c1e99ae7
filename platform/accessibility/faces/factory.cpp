#include "platform/accessibility/faces/factory.h"

#include "platform/accessibility/faces/drop_down_face.h"
#include "platform/accessibility/faces/group_face.h"
#include "platform/accessibility/faces/instrument_faces.h"
#include "platform/accessibility/faces/item_view_faces.h"
#include "platform/accessibility/faces/sub_window_face.h"
#include "platform/accessibility/faces/tab_faces.h"
#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QEvent>
#include <QWidget>

#include <utility>

QAccessibleInterface *KitAccessibleFace(const QString &className, QObject *object)
{
#if QT_CONFIG(accessibility)
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("ToggleSwitch"))
        return ToggleSwitchFace(static_cast<ToggleSwitch *>(widget));
    if (className == QLatin1String("SelectorSwitch"))
        return SelectorSwitchFace(static_cast<SelectorSwitch *>(widget));
    if (className == QLatin1String("Knob"))
        return KnobFace(static_cast<Knob *>(widget));
    if (className == QLatin1String("LedRow"))
        return LedRowFace(static_cast<LedRow *>(widget));
    if (className == QLatin1String("ClickablePicture"))
        return ClickablePictureFace(static_cast<ClickablePicture *>(widget));
    if (className == QLatin1String("NumericLedDisplay") || className == QLatin1String("Odometer"))
        return ReadingFace(widget);
    if (className == QLatin1String("FlatProgressBar"))
        return FlatProgressBarFace(static_cast<FlatProgressBar *>(widget));
    if (className == QLatin1String("TabRowsBar"))
        return TabRowsBarFace(static_cast<TabRowsBar *>(widget));
    if (className == QLatin1String("QStackedWidget") && IsTabPageStack(widget))
        return TabPageStackFace(widget);
    // A plain page of a tab control (a page of a class of its own keeps its own face).
    if (className == QLatin1String("QWidget") && IsTabPage(widget))
        return TabPageFace(widget);
    if (className == QLatin1String("QMdiSubWindow"))
        return SubWindowFace(static_cast<QMdiSubWindow *>(widget));
    if (className == QLatin1String("QComboBox"))
        return DropDownFace(static_cast<QComboBox *>(widget));
    // A group box, without a name where it repeats the words round it.
    if (className == QLatin1String("QGroupBox"))
        return GroupBoxFace(static_cast<QGroupBox *>(widget));
    if (className == QLatin1String("QTreeWidget") || className == QLatin1String("QListWidget"))
        return ItemViewFace(static_cast<QAbstractItemView *>(widget));
#else
    Q_UNUSED(className);
    Q_UNUSED(object);
#endif
    return nullptr;
}

namespace {

// Qt asks the newest factory first, and installs its own widget factory as the QApplication object
// is made, after the application's start-up routines have run: the kit's is installed as the first
// widget is made (no widget is made before the application object), so that it is asked first.
class InstallAtFirstWidget : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Create && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
#if QT_CONFIG(accessibility)
            QAccessible::installFactory(KitAccessibleFace);
#endif
            deleteLater();
        }
        return false;
    }
};

void InstallKitFaces()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    qApp->installEventFilter(new InstallAtFirstWidget(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallKitFaces)
