// The map viewer: Form11 shown offscreen, opening a ".map" file that holds the fuzz input.
//
// Invariants: the viewer opens the file once and returns; it stores at most its kMaxStoredLines
// lines of 80 characters each, and lists no more lines than it can store.
#include "fuzz_support.h"

#include "platform/choosers.h"
#include "platform/desktop.h"
#include "search/map_viewer.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    TestEnvironment env;
    const QString path = env.filePath(QStringLiteral("fuzz.map"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), "the map file is written");
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    int asked = 0;
    setFileChooser([&](const FileRequest &) {
        ++asked;
        return path;
    });
    setModalRunner([](QDialog &dialog) { return dialog.result(); });

    auto viewer = std::make_unique<Form11>();
    viewer->show();
    for (int pass = 0; pass < 5 && asked == 0; ++pass)
        QApplication::processEvents();

    FUZZ_CHECK(asked == 1, "the viewer asks for its file once");
    FUZZ_CHECK(viewer->storedLines().size() <= Form11::kMaxStoredLines, "the store keeps its line limit");
    for (const QString &line : viewer->storedLines())
        FUZZ_CHECK(line.size() == 80, "stored lines are 80 characters");
    FUZZ_CHECK(viewer->List1->count() <= Form11::kMaxStoredLines + 1, "the list shows what the viewer read");
    for (int i = 0; i < viewer->List1->count(); ++i)
        FUZZ_CHECK(viewer->List1->item(i)->text().size() <= 257, "a row holds at most 256 characters and the mark");
    viewer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setFileChooser(nullptr);
    setModalRunner(nullptr);
    return 0;
}
