// The kit's accessible faces, made by one factory as Qt's own widget factory makes its faces: a
// class name, the face for it. Qt asks the factory for every class of an object, the object's own
// first, then each class it derives from, so a control of a class of its own (a panel's list
// derived from QTreeWidget) gets the face of the kit class it is.
//
// The factory is installed once, as the first widget is made; nothing needs to call for
// it. Every face is in this folder: the instruments' (instrument_faces.h), the tab controls'
// (tab_faces.h), the lists' (item_view_faces.h) and the window within the main window's
// (sub_window_face.h).
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The face for `object` of class `className`; none where Qt's own face stands.
QAccessibleInterface *KitAccessibleFace(const QString &className, QObject *object);
