#include "support/fakes.h"

#include "core/globals.h"

#include <QDir>

BoxAnswer MessageRecorder::show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons)
{
    boxes.append({title, prompt, icon, buttons});
    if (!answers.empty()) {
        const BoxAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    const bool yesNo = buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel
        || buttons == BoxButtons::YesNoDefaultNo;
    return yesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

TestEnvironment::TestEnvironment()
{
    resetGlobals();
    setClock(&clock);
    setMessageBoxes(&boxes);
    setStatusPanel(&status);
    setEventPump(&pump);
    setProgramFolder(dir.path());
}

TestEnvironment::~TestEnvironment()
{
    setClock(nullptr);
    setMessageBoxes(nullptr);
    setStatusPanel(nullptr);
    setEventPump(nullptr);
    setProgramFolder(QString());
    resetGlobals();
}

QString TestEnvironment::filePath(const QString &name) const { return QDir(dir.path()).filePath(name); }
