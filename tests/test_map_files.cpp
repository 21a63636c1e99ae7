// Map files: saving the module list (exact bytes, the two commands' texts, failures that keep
// the old file), the viewer (good, short, long, empty and overlong files, the extension test,
// failures) and the printouts of the viewer and the print window through a recording printer
// (lines, font, pages, Exit while printing, no printer), the system printer's PDF path, and the
// commands as the main window and the search window reach them.
#include "core/globals.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "platform/safe_save.h"
#include "search/map_viewer.h"
#include "search/print_window.h"
#include "search/search_window.h"
#include "search/mapfiles.h"
#include "search/main_window.h"
#include "support/fakes.h"
#include "support/installed_commands.h"
#include "support/odd_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

// The rule of 68 dashes that printoutOf places above and below the column headings and again after
// the last module line.
const QString kRule(68, QLatin1Char('-'));
// The two column-heading lines that every expected printout carries between its first two rules,
// compared character for character.
const QString kHeader1 = QStringLiteral("Module Address: Baud   Alarm    High    Low");
const QString kHeader2 = QStringLiteral("Type:  Dec[Hex] Rate   Status   Limit   Limit  Remark");
// The exact prompt of the print question, with its CR LF inside; the viewer's Print and PrintMap
// are both expected to ask it verbatim.
const QString kPrintQuestion = QStringLiteral("To print out module \r\nconfiguration information ?");

// Printer that keeps every printed line in memory, page by page, and fails on request through the
// flags below, so the tests can compare whole printouts and steer each failure path.
class RecordingPrinter : public Printer {
public:
    // Refuses at once when unavailable, before any counter moves, so the "no printer" cases see
    // documents still at 0; otherwise it records the font and counts one more document.
    bool beginDocument(const QString &family, double size) override
    {
        if (!available)
            return false;
        fontFamily = family;
        pointSize = size;
        // Starts the document with one empty page, so printLine can append to pages.last() without
        // newPage having been called first.
        pages = {QStringList()};
        ++documents;
        return true;
    }
    // The page height the printing code asks for; printWindowPagesLongList sets 60 and checks
    // where the page breaks fall.
    int linesPerPage() override { return rowsPerPage; }
    bool printLine(int row, const QString &text) override
    {
        // A limit of -1 never refuses; otherwise lines are accepted until the total across all
        // pages reaches the limit, e.g. 6 accepts six lines and refuses the seventh.
        if (failAfterLines >= 0 && lines().size() >= failAfterLines)
            return false;
        // The row must equal the number of lines already on the current page, so the first line
        // after newPage must come as row 0; each mismatch is counted and must stay 0.
        if (row != pages.last().size())
            ++rowsOutOfOrder;
        pages.last() << text;
        return true;
    }
    // Always succeeds and opens an empty page, so only printLine and endDocument can fail.
    bool newPage() override
    {
        pages << QStringList();
        return true;
    }
    bool endDocument() override
    {
        // ended records whether the end succeeded; failEnd makes it fail after all lines went
        // through, as a PDF that cannot be written does.
        ended = !failEnd;
        return ended;
    }
    // Only flags the abort; the cases where a line is refused check that the printing code called
    // it.
    void abortDocument() override { aborted = true; }
    QString failureText() const override { return failure; }

    // Flattens the pages in order, so comparisons ignore page breaks; index 5 is the first module
    // line, after the first line, two rules and two headings.
    QStringList lines() const
    {
        QStringList all;
        for (const QStringList &page : pages)
            all << page;
        return all;
    }

    // Settings a test changes before printing: availability, the refusal limit (-1 for none), a
    // failing end, the page height and the text failureText returns after "Print error !!!\r\n".
    bool available = true;
    int failAfterLines = -1;
    bool failEnd = false;
    int rowsPerPage = 60;
    QString failure = QStringLiteral("No printer is available.");

    // What the printing left behind, read by the tests afterwards.
    QString fontFamily;
    double pointSize = 0;
    QList<QStringList> pages;
    int documents = 0;
    int rowsOutOfOrder = 0;
    bool ended = false;
    bool aborted = false;
};

// Pads with spaces to 80 characters; leftJustified does not cut longer text, so the tests build an
// 80-character cut of a long line by hand instead.
QString line80(const QString &text) { return text.leftJustified(80, QLatin1Char(' ')); }

// The map line of entry i as the tests fill it.
QString moduleLine(int i) { return line80(QStringLiteral("QL17  %1[%2]    9600").arg(i).arg(i, 0, 16)); }

// Sets the global module count and fills MapLines[0] to [count-1] with moduleLine(i), e.g. entry
// 10 gets "QL17  10[a]    9600" padded to 80; entries past count keep whatever they held.
void fillModules(int count)
{
    ModuleCount = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        MapLines[static_cast<size_t>(i)] = moduleLine(i);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so a name such as "old.map/inside.map" makes old.map a folder;
// true only when every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each line in Latin-1 followed by CR LF, the last line included: the byte form a saved map must
// have, e.g. three 80-character lines give 246 bytes.
QByteArray crlfLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Installs the recording printer, the file chooser and the modal runner before the search window
// is built, so the window sees the hooks from its construction on.
struct Fixture {
    Fixture()
    {
        setPrinter(&printer);
        // Records every request and answers with the next queued path; an empty queue answers an
        // empty string, which the tests treat as a cancelled dialog.
        setFileChooser([this](const FileRequest &request) {
            requests << request;
            return paths.isEmpty() ? QString() : paths.takeFirst();
        });
        // Shows the dialog without blocking, lets pending events run once, lets onModal act on it,
        // then returns its result, so a modal dialog never stalls a test.
        setModalRunner([this](QDialog &dialog) {
            modalShown << dialog.objectName();
            dialog.show();
            QCoreApplication::processEvents();
            if (onModal)
                onModal(dialog);
            return dialog.result();
        });
        search = std::make_unique<frmStartSearch>();
    }
    // Destroys the search window and flushes deferred deletes while the hooks still point at live
    // objects, then clears the hooks so no later code reaches this fixture's printer or lambdas.
    ~Fixture()
    {
        search.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setModalRunner(nullptr);
        setFileChooser(nullptr);
        setPrinter(nullptr);
    }

    // A viewer that has opened `path` (an empty path cancels its dialog).
    std::unique_ptr<Form11> viewer(const QString &path)
    {
        // Records the request count before the viewer exists, so the wait below detects the dialog
        // the viewer itself opens once shown.
        paths << path;
        const qsizetype asked = requests.size();
        auto v = std::make_unique<Form11>();
        v->show();
        // Only warns after 30 seconds; the test then goes on and its own checks report the
        // failure.
        if (!QTest::qWaitFor([&] { return requests.size() > asked; }, 30000))
            qWarning("the viewer did not open its dialog");
        return v;
    }
    // Mutable access to the recorded message boxes; boxTexts gives their prompts alone, in order.
    QList<RecordedBox> &boxes() { return env.boxes.boxes; }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const RecordedBox &b : env.boxes.boxes)
            texts << b.prompt;
        return texts;
    }

    TestEnvironment env;
    RecordingPrinter printer;
    QStringList paths;
    QList<FileRequest> requests;
    QStringList modalShown;
    std::function<void(QDialog &)> onModal;
    std::unique_ptr<frmStartSearch> search;
};

// The expected printout: first line, rule, two headings, rule, the given lines and a closing rule,
// so n lines print as n + 6, e.g. three modules as nine lines.
QStringList printoutOf(const QString &firstLine, const QStringList &lines)
{
    return QStringList{firstLine, kRule, kHeader1, kHeader2, kRule} + lines + QStringList{kRule};
}

} // namespace

class TestMapFiles : public QObject {
    Q_OBJECT
private slots:
    // Saves one line of exactly 80 characters, one shorter and one longer, and checks the bytes,
    // the state of the search window, the dialog request, and that the viewer reads the file back
    // unchanged.
    void saveWritesExactLinesAndReloads()
    {
        Fixture f;
        ModuleCount = 3;
        MapLines[0] = moduleLine(0);
        MapLines[1] = QStringLiteral("QL59  1[1]    9600");                    // short: filled to 80
        MapLines[2] = QString(100, QLatin1Char('x'));                          // long: cut to 80
        // The save is expected to leave the search idle: SearchIdle goes from 0 to 1, the title
        // changes back and the progress bar hides.
        SearchIdle = 0;
        const QString path = f.env.filePath(QStringLiteral("list.map"));
        f.paths << path;

        SaveMap(*f.search);

        const QStringList expected = {moduleLine(0), line80(QStringLiteral("QL59  1[1]    9600")),
                                      QString(80, QLatin1Char('x'))};
        // Byte comparison: every line is exactly 80 characters plus CR LF, the short one padded
        // and the long one cut.
        QCOMPARE(fileBytes(path), crlfLines(expected));
        QVERIFY(f.boxes().isEmpty());
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(f.search->windowTitle(), QStringLiteral("The Found Out QL00/PW00 module ..."));
        QVERIFY(f.search->ProgressBar1->isHidden());
        const FileRequest &request = f.requests.constFirst();
        QCOMPARE(request.kind, FileDialogKind::Save);
        QCOMPARE(request.parent, f.search.get());
        QCOMPARE(request.filters, (QStringList{QStringLiteral("All File (*)"), QStringLiteral(".Map (*.map)")}));
        // Filter index 1 selects ".Map (*.map)", the second entry of the filter list above.
        QCOMPARE(request.selectedFilter, 1);

        // The viewer reads the file back: the same lines, and the same bytes written out again.
        auto v = f.viewer(path);
        // The viewer stores the same 80-character lines, and writing them out again as CR LF lines
        // gives the file's bytes: a full round trip.
        QCOMPARE(v->storedLines(), expected);
        QCOMPARE(v->List1->count(), 3);
        QCOMPARE(v->List1->item(1)->text(), expected.at(1));
        QCOMPARE(crlfLines(v->storedLines()), fileBytes(path));
    }

    // The search window's key and the main window's menu share one save but differ in their texts:
    // "!" against "!!!" and the spacing before the question's "!".
    void saveCommandTexts_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<QString>("noModules");
        QTest::addColumn<QString>("overwrite");
        QTest::newRow("search window key") << true << QStringLiteral("No found QL00/PW00 modules !")
                                           << QStringLiteral("The file already exist !, Overwrite it?");
        QTest::newRow("main window menu") << false << QStringLiteral("No found QL00/PW00 modules !!!")
                                          << QStringLiteral("The file already exist!!!, Overwrite it?");
    }
    void saveCommandTexts()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(QString, noModules);
        QFETCH(QString, overwrite);
        Fixture f;
        QWidget mainWindow;
        // The parent every file request of this case must name: the search window for the key, the
        // plain main window for the menu.
        QWidget *const owner = fromToolbar ? static_cast<QWidget *>(f.search.get()) : &mainWindow;
        const auto save = [&] {
            if (fromToolbar)
                SaveMap(*f.search);
            else
                SaveMapFromMenu(&mainWindow);
        };
        // The title of the no-modules box and of save errors: the program file name followed by
        // two spaces.
        const QString title = ProgramFileName() + QStringLiteral("  can't save file !");

        // No modules: the box, and no dialog.
        save();
        // One exclamation box with one beep and no file request: with no modules the save ends
        // before the dialog.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, title);
        QCOMPARE(f.boxes().at(0).prompt, noModules);
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Exclamation);
        QCOMPARE(f.env.boxes.beeps, 1);
        QVERIFY(f.requests.isEmpty());

        // An existing file: No keeps it, Yes replaces it whole; a cancelled dialog does nothing.
        fillModules(2);
        const QString path = f.env.filePath(QStringLiteral("old.map"));
        const QByteArray old = crlfLines({moduleLine(7), moduleLine(8), moduleLine(9)});
        QVERIFY(writeBytes(path, old));
        // Clears the boxes of the first step and queues No for the overwrite question.
        f.env.boxes.clear();
        f.env.boxes.answers = {BoxAnswer::No};
        f.paths << path;
        save();
        QCOMPARE(f.boxes().size(), 1);
        // The question is titled with the full path of the file it would replace.
        QCOMPARE(f.boxes().at(0).title, path);
        QCOMPARE(f.boxes().at(0).prompt, overwrite);
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Question);
        QCOMPARE(f.boxes().at(0).buttons, BoxButtons::YesNo);
        QCOMPARE(fileBytes(path), old);

        // No answer is queued this time; the test expects the save to go ahead and replace the
        // three old lines by the two new ones, with nothing of the old file left.
        f.paths << path;
        save();
        QCOMPARE(fileBytes(path), crlfLines({moduleLine(0), moduleLine(1)}));

        f.env.boxes.clear();
        save();   // no path queued: the dialog is cancelled
        QVERIFY(f.boxes().isEmpty());
        // Three requests: the refused save, the replacing save and the cancelled one; the
        // no-modules call made none.
        QCOMPARE(f.requests.size(), 3);
        for (const FileRequest &request : std::as_const(f.requests))
            QCOMPARE(request.parent, owner);
    }

    // Every row expects the error report alone, since each target is refused before the overwrite
    // question.
    void saveFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("asksOverwrite");
        // A folder or pipe under the name is refused before the overwrite question.
        QTest::newRow("target is a folder") << QStringLiteral("old.map") << false;
        QTest::newRow("target is a pipe") << QStringLiteral("pipe.map") << false;
        // "plain" is a regular file, so "plain/new.map" has a file where its folder should be.
        QTest::newRow("folder is a regular file") << QStringLiteral("plain/new.map") << false;
    }
    void saveFailureKeepsOldFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, asksOverwrite);
        Fixture f;
        fillModules(2);
        const QByteArray kept = crlfLines({moduleLine(5)});
        // Makes old.map a folder holding a file, plain a regular file, and pipe.map a FIFO, so
        // each row aims at one of them.
        QVERIFY(writeBytes(f.env.filePath(QStringLiteral("old.map/inside.map")), kept));
        QVERIFY(writeBytes(f.env.filePath(QStringLiteral("plain")), kept));
        QVERIFY(makeOddFile(f.env.filePath(QStringLiteral("pipe.map")), OddFile::Fifo));
        // Lists the folder, hidden entries included, before the save, so the check at the end
        // catches any file created or removed, such as a leftover temporary.
        const QStringList before = QDir(f.env.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString path = f.env.filePath(target);
        f.paths << path;

        SaveMap(*f.search);

        QCOMPARE(f.boxes().size(), asksOverwrite ? 2 : 1);
        const RecordedBox &report = f.boxes().constLast();
        QCOMPARE(report.title, ProgramFileName() + QStringLiteral("  can't save file !"));
        // Only the start is compared, since the reason after the path comes from the system and
        // differs between failures.
        QVERIFY2(report.prompt.startsWith(QStringLiteral("Save .Map file error !!!\r\n") + path), qPrintable(report.prompt));
        QCOMPARE(report.icon, BoxIcon::Critical);
        QCOMPARE(fileBytes(f.env.filePath(QStringLiteral("old.map/inside.map"))), kept);
        QCOMPARE(fileBytes(f.env.filePath(QStringLiteral("plain"))), kept);
        QCOMPARE(QDir(f.env.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // A full disk: the old file stays whole, the box names the file and the reason, and no
    // temporary file is left beside it.
    void saveOnFullDiskKeepsOldFile()
    {
        Fixture f;
        fillModules(2);
        const QString path = f.env.filePath(QStringLiteral("kept.map"));
        const QByteArray kept = crlfLines({moduleLine(5)});
        QVERIFY(writeBytes(path, kept));
        f.env.boxes.answers = {BoxAnswer::Yes};
        f.paths << path;
        // Two 80-character lines need 164 bytes, more than the 100 allowed, so the write fails
        // partway.
        setSaveSpaceLimit(100);   // less than the two lines
        SaveMap(*f.search);
        // Restored before any check, because a failing QCOMPARE returns from the test and would
        // leave the limit set for later tests.
        setSaveSpaceLimit(-1);

        // Two boxes: the overwrite question, answered Yes, and then the error report.
        QCOMPARE(f.boxes().size(), 2);
        const RecordedBox &report = f.boxes().constLast();
        QCOMPARE(report.title, ProgramFileName() + QStringLiteral("  can't save file !"));
        QCOMPARE(report.prompt, QStringLiteral("Save .Map file error !!!\r\n") + path
                                    + QStringLiteral("\r\nNo space left on device"));
        QCOMPARE(report.icon, BoxIcon::Critical);
        QCOMPARE(fileBytes(path), kept);
        // kept.map is the only entry left: no temporary file and no partial new file.
        QCOMPARE(QDir(f.env.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("kept.map")});
    }

    // A name typed without an extension is saved as a ".map" file (the one the viewer opens);
    // the overwrite question is about that file.
    void saveAddsMapExtension_data()
    {
        // A dot inside a folder name does not count as an extension, and an existing extension is
        // kept whatever its case or text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "list" << "list.map";
        QTest::newRow("folder with a dot") << "dir.d/list" << "dir.d/list.map";
        QTest::newRow("upper-case extension kept") << "list.MAP" << "list.MAP";
        QTest::newRow("other extension kept") << "list.txt" << "list.txt";
    }
    void saveAddsMapExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        Fixture f;
        fillModules(2);
        // Creates dir.d so that a path inside it exists.
        QVERIFY(QDir(f.env.folder()).mkpath(QStringLiteral("dir.d")));
        f.paths << f.env.filePath(typed);
        SaveMap(*f.search);
        QVERIFY(f.boxes().isEmpty());
        const QString path = f.env.filePath(saved);
        QCOMPARE(fileBytes(path), crlfLines({moduleLine(0), moduleLine(1)}));
        // When ".map" was added, nothing may appear under the name as typed.
        if (saved != typed)
            QVERIFY(!QFileInfo::exists(f.env.filePath(typed)));

        // Saved again under the same typed name: the question names the file with its extension.
        f.env.boxes.answers = {BoxAnswer::No};
        f.paths << f.env.filePath(typed);
        SaveMap(*f.search);
        // The second save finds the file it wrote, with its extension, and asks; No leaves it
        // unchanged.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, path);
    }

    void viewerReadsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("tooLong");
        QStringList three = {moduleLine(1), moduleLine(2), moduleLine(3)};
        QTest::newRow("map of three modules") << crlfLines(three) << three << false;
        // The viewer shows lines as read: the short line is not padded and a 100-character line is
        // shown whole.
        QTest::newRow("short and long lines")
            << QByteArray("QL17  1[1]\r\n" + QByteArray(100, 'y') + "\r\n")
            << QStringList{QStringLiteral("QL17  1[1]"), QString(100, QLatin1Char('y'))} << false;
        // A lone LF also ends a line, and a last line without any line end still becomes a row.
        QTest::newRow("line feeds, last line open") << QByteArray("a\nb") << QStringList{"a", "b"} << false;
        QTest::newRow("empty file") << QByteArray() << QStringList() << false;
        // A row shows at most 256 characters of its line, then "\u2026"; the next line is read whole.
        const QString cut = QString(256, QLatin1Char('z')) + QChar(0x2026);
        // 256 characters are shown whole; from 257 on the row is cut to 256 and gets the ellipsis.
        QTest::newRow("line of 256 characters") << QByteArray(QByteArray(256, 'z') + "\r\nnext\r\n")
                                                << QStringList{QString(256, QLatin1Char('z')), "next"} << false;
        QTest::newRow("line of 257 characters") << QByteArray(QByteArray(257, 'z') + "\r\nnext\r\n")
                                                << QStringList{cut, "next"} << false;
        // A 20000-character line spread over many reads still becomes one cut row, and "next"
        // begins right after its line end.
        QTest::newRow("long line over many reads") << QByteArray(QByteArray(20000, 'z') + "\nnext")
                                                   << QStringList{cut, "next"} << false;
        QTest::newRow("long last line without end") << QByteArray(1000, 'z') << QStringList{cut} << false;
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << moduleLine(i);
        // 300 lines: only the first kMaxStoredLines are shown and stored, and the tooLong flag
        // expects the box.
        QTest::newRow("more lines than the store") << crlfLines(many) << many.mid(0, Form11::kMaxStoredLines) << true;
    }
    void viewerReadsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, rows);
        QFETCH(bool, tooLong);
        Fixture f;
        const QString path = f.env.filePath(QStringLiteral("modules.map"));
        QVERIFY(writeBytes(path, content));

        auto v = f.viewer(path);

        QCOMPARE(v->windowTitle(), QStringLiteral("Opened Map file: ") + path);
        QStringList shown;
        for (int i = 0; i < v->List1->count(); ++i)
            shown << v->List1->item(i)->text();
        QCOMPARE(shown, rows);
        // The stored lines follow from the shown rows through MapLineText; the huge-file case
        // shows a cut row stored as its first 80 characters.
        QStringList stored;
        for (const QString &row : std::as_const(rows))
            stored << MapLineText(row);
        QCOMPARE(v->storedLines(), stored);
        // Every row, good or bad, expects exactly one beep.
        QCOMPARE(f.env.boxes.beeps, 1);
        QCOMPARE(f.boxes().size(), tooLong ? 1 : 0);
        if (tooLong)
            QVERIFY(f.boxes().at(0).prompt.startsWith(QStringLiteral("The file holds more than 256 lines !")));
        // The open request uses filter index 1 and names the viewer as its parent.
        const FileRequest &request = f.requests.constFirst();
        QCOMPARE(request.kind, FileDialogKind::Open);
        QCOMPARE(request.selectedFilter, 1);
        QCOMPARE(request.parent, v.get());
    }

    // A file of 100 MB without a line end opens as one capped row, without reading it into memory.
    void viewerOpensHugeFileWithoutLineEnd()
    {
        Fixture f;
        const QString path = f.env.filePath(QStringLiteral("huge.map"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1024 * 1024, 'h');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(file.write(block), qint64(block.size()));
        }
        auto v = f.viewer(path);
        QCOMPARE(v->List1->count(), 1);
        QCOMPARE(v->List1->item(0)->text(), QString(256, QLatin1Char('h')) + QChar(0x2026));
        // The one stored line is 80 characters of the cut row, not the whole 100 MB line.
        QCOMPARE(v->storedLines(), QStringList{QString(80, QLatin1Char('h'))});
        QVERIFY(f.boxes().isEmpty());
        // Removes the 100 MB file at once instead of leaving it for the folder's cleanup.
        QFile::remove(path);
    }

    // The rows accept a file extension that begins with "map" in any case and refuse any other,
    // including no extension and a dot only in a folder name.
    void viewerExtensionTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a.MAP") << QStringLiteral("a.MAP") << true;
        QTest::newRow("b.map") << QStringLiteral("b.map") << true;
        QTest::newRow("c.mapx") << QStringLiteral("c.mapx") << true;
        QTest::newRow("d.map.txt") << QStringLiteral("d.map.txt") << false;
        QTest::newRow("no dot") << QStringLiteral("mapfile") << false;
        QTest::newRow("dot only in the folder") << QStringLiteral("lists.map/modules") << false;
        QTest::newRow("dotted folder, map file") << QStringLiteral("lists.d/e.map") << true;
    }
    void viewerExtensionTest()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        Fixture f;
        const QString path = f.env.filePath(name);
        QVERIFY(writeBytes(path, crlfLines({moduleLine(1)})));

        auto v = f.viewer(path);

        // A refused file is neither shown nor stored, the box is titled with its path, and the
        // title stays "Opened Map file...".
        QCOMPARE(v->List1->count(), accepted ? 1 : 0);
        QCOMPARE(v->storedLines().size(), accepted ? 1 : 0);
        if (accepted) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, path);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("File Extension Error !!!"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Critical);
        QCOMPARE(v->windowTitle(), QStringLiteral("Opened Map file..."));
    }

    void viewerFailures_data()
    {
        QTest::addColumn<QString>("name");
        // A cancelled dialog, a missing file and a folder all expect the same "No File Selection"
        // box; the viewer stays open with an empty list.
        QTest::newRow("dialog cancelled") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing.map");
        QTest::newRow("a folder") << QStringLiteral("folder.map");
    }
    void viewerFailures()
    {
        QFETCH(QString, name);
        Fixture f;
        // folder.map is created in every row but named only by the third.
        QVERIFY(QDir(f.env.folder()).mkdir(QStringLiteral("folder.map")));

        auto v = f.viewer(name.isEmpty() ? QString() : f.env.filePath(name));

        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, QStringLiteral("File Open"));
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("No File Selection !!!"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Critical);
        QCOMPARE(f.boxes().at(0).buttons, BoxButtons::CancelTryContinue);
        QVERIFY(v->isVisible());
        QCOMPARE(v->List1->count(), 0);
    }

    void viewerPrint_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<BoxAnswer>("answer");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("failAfterLines");
        QTest::addColumn<bool>("failEnd");
        QTest::addColumn<int>("printedLines");
        QTest::addColumn<QString>("lastBox");
        // An 80-character module line, the short "QL59" and 90 z's: the printout pads the short
        // one and cuts the long one to 80.
        const QByteArray three = crlfLines({moduleLine(1), "QL59", QString(90, QLatin1Char('z'))});
        const QString complete = QStringLiteral("Print process is complete !");
        const QString failed = QStringLiteral("Print error !!!\r\nNo printer is available.");
        // "printed" gives 3 + 6 = 9 lines; "printer stops" takes six lines, the five heading lines
        // and the first module, before the refusal; "document not ended" prints all nine and fails
        // at the end.
        QTest::newRow("printed") << three << BoxAnswer::Yes << true << -1 << false << 9 << complete;
        QTest::newRow("answered No") << three << BoxAnswer::No << true << -1 << false << 0 << kPrintQuestion;
        QTest::newRow("empty map") << QByteArray() << BoxAnswer::Yes << true << -1 << false << 0
                                   << QStringLiteral("No QL00/PW00 Module Found !!!");
        QTest::newRow("no printer") << three << BoxAnswer::Yes << false << -1 << false << 0 << failed;
        QTest::newRow("printer stops") << three << BoxAnswer::Yes << true << 6 << false << 6 << failed;
        QTest::newRow("document not ended") << three << BoxAnswer::Yes << true << -1 << true << 9 << failed;
    }
    void viewerPrint()
    {
        QFETCH(QByteArray, content);
        QFETCH(BoxAnswer, answer);
        QFETCH(bool, available);
        QFETCH(int, failAfterLines);
        QFETCH(bool, failEnd);
        QFETCH(int, printedLines);
        QFETCH(QString, lastBox);
        Fixture f;
        f.printer.available = available;
        f.printer.failAfterLines = failAfterLines;
        f.printer.failEnd = failEnd;
        const QString path = f.env.filePath(QStringLiteral("print.map"));
        QVERIFY(writeBytes(path, content));
        auto v = f.viewer(path);
        // Clears the boxes from opening the file and queues the answer to the print question.
        f.env.boxes.clear();
        f.env.boxes.answers = {answer};

        v->Toolbar1->findChild<QAction *>(QStringLiteral("Print"))->trigger();

        const RecordedBox &question = f.boxes().constFirst();
        QCOMPARE(question.title, AppTitle());
        QCOMPARE(question.prompt, kPrintQuestion);
        QCOMPARE(question.icon, BoxIcon::Question);
        QCOMPARE(question.buttons, BoxButtons::YesNoDefaultNo);
        QCOMPARE(f.boxes().constLast().prompt, lastBox);
        QCOMPARE(f.printer.lines().size(), printedLines);
        // The full printout, font and end are checked only where the printing completed.
        if (lastBox == QLatin1String("Print process is complete !")) {
            QCOMPARE(f.printer.lines(), printoutOf(QStringLiteral("Opened Map file: ") + path,
                                                   {moduleLine(1), line80(QStringLiteral("QL59")),
                                                    QString(80, QLatin1Char('z'))}));
            QCOMPARE(f.printer.fontFamily, QStringLiteral("Courier"));
            QCOMPARE(f.printer.pointSize, 10.0);
            QVERIFY(f.printer.ended);
        }
        // Where a line was refused, the document must also have been aborted.
        if (failAfterLines >= 0)
            QVERIFY(f.printer.aborted);
    }

    // The viewer's toolbar buttons take no Tab focus: Ctrl+P, wherever the keyboard is in the
    // viewer, triggers Print as a click does (its tool tip says so); Escape closes the viewer.
    void viewerKeys()
    {
        Fixture f;
        const QString path = f.env.filePath(QStringLiteral("keys.map"));
        QVERIFY(writeBytes(path, crlfLines({moduleLine(1)})));
        auto v = f.viewer(path);
        // Makes the viewer the active window, so its shortcut applies to keys sent to it.
        QApplication::setActiveWindow(v.get());
        QAction *print = v->Toolbar1->findChild<QAction *>(QStringLiteral("Print"));
        QCOMPARE(print->toolTip(), QStringLiteral("Print (Ctrl+P)"));
        f.env.boxes.clear();
        f.env.boxes.answers = {BoxAnswer::No};
        QSignalSpy printed(print, &QAction::triggered);
        v->List1->setFocus();
        // Ctrl+P sent to the list reaches the Print action once; the question is answered No, so
        // nothing prints.
        QTest::keyClick(v->List1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed.count(), 1);
        QCOMPARE(f.boxTexts(), QStringList{kPrintQuestion});
        // Escape hides the viewer.
        QTest::keyClick(v->List1, Qt::Key_Escape);
        QVERIFY(!v->isVisible());
    }

    void printWindowPrintsAndBlinks()
    {
        Fixture f;
        fillModules(3);
        // The port number appears in the printout's first line, "COM Port: 3".
        ComPort = 3;

        QPointer<frmPrint> w = ShowPrintWindow(nullptr);
        // The printing runs from the event loop after the window shows, so the test waits for the
        // document's end.
        QTRY_VERIFY(f.printer.ended);

        QCOMPARE(w->windowTitle(), QStringLiteral("Print Out Module Configuration"));
        QCOMPARE(f.printer.lines(), printoutOf(QStringLiteral("COM Port: 3"), {moduleLine(0), moduleLine(1), moduleLine(2)}));
        QCOMPARE(f.printer.fontFamily, QStringLiteral("Courier"));
        QCOMPARE(f.printer.pointSize, 10.0);
        // The bar counts modules: its maximum is the module count and it ends full after three
        // lines.
        QCOMPARE(w->ProgressBar1->maximum(), 3);
        QCOMPARE(w->ProgressBar1->value(), 3);
        QVERIFY(w->Label1->isVisible() && w->Label2->isVisible());
        QCOMPARE(w->Label1->text(), QStringLiteral("Print Precoss Is Over,"));
        QCOMPARE(w->Label2->text(), QStringLiteral("Please Press \"Exit\"."));
        // The labels blink every 300 ms; the two waits see them hide and then show again.
        QCOMPARE(w->blinkTimer->interval(), 300);
        QTRY_VERIFY(w->Label1->isHidden() && w->Label2->isHidden());
        QTRY_VERIFY(w->Label1->isVisible() && w->Label2->isVisible());

        // A second Print while it is open brings it forward and prints nothing again.
        QCOMPARE(ShowPrintWindow(nullptr), w.data());
        QCOMPARE(f.printer.documents, 1);

        // Exit is expected to sleep 200 ms on the environment's clock, stop the blinking and
        // delete the window later; flushing deferred deletes clears the QPointer.
        const int64_t slept = f.env.clock.slept;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.env.clock.slept - slept, int64_t(200));
        QVERIFY(!w->blinkTimer->isActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void printWindowExitWhilePrinting()
    {
        Fixture f;
        fillModules(10);
        ComPort = 2;
        QPointer<frmPrint> w;
        // The event pump calls this hook with its pass number; on the second pass the test clicks
        // Exit during printing.
        f.env.pump.onPass = [&](int pass) {
            if (pass == 2)
                w->Command1->click();
        };

        w = ShowPrintWindow(nullptr);
        QTRY_VERIFY(f.printer.ended);

        // Exit came after the second line: one more line, the closing rule, the end.
        QCOMPARE(f.printer.lines(), printoutOf(QStringLiteral("COM Port: 2"), {moduleLine(0), moduleLine(1), moduleLine(2)}));
        // No pass after the second: the printing stops its loop once Exit was clicked.
        QCOMPARE(f.env.pump.passes, 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    // A printout that fails (a line refused, or the document not written at its end, as a PDF
    // that cannot be written) leaves the bar at its start with the failure's box: nothing was
    // printed, and a full bar would say otherwise.
    void printWindowFailureLeavesTheBarEmpty_data()
    {
        QTest::addColumn<int>("failAfterLines");
        QTest::addColumn<bool>("failEnd");
        QTest::newRow("the document not written at its end") << -1 << true;
        QTest::newRow("a line refused") << 7 << false;
    }
    void printWindowFailureLeavesTheBarEmpty()
    {
        QFETCH(int, failAfterLines);
        QFETCH(bool, failEnd);
        Fixture f;
        fillModules(3);
        f.printer.failAfterLines = failAfterLines;
        f.printer.failEnd = failEnd;
        // A custom failure text, so the box must show the printer's own reason.
        f.printer.failure = QStringLiteral("The PDF file cannot be written.");

        QPointer<frmPrint> w = ShowPrintWindow(nullptr);
        // Waits for the box, since the printing runs from the event loop.
        QTRY_COMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Print error !!!\r\nThe PDF file cannot be written."));
        QCOMPARE(w->ProgressBar1->value(), w->ProgressBar1->minimum());
        QVERIFY(w->Label1->isHidden() && w->Label2->isHidden());
        // The window stays open after a failure, so the test closes it.
        w->close();
    }

    void printWindowWithoutModulesOrPrinter_data()
    {
        QTest::addColumn<int>("modules");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("box");
        QTest::newRow("no modules") << 0 << true << QStringLiteral("No QL00/PW00 Module Found !!!");
        QTest::newRow("no printer") << 3 << false << QStringLiteral("Print error !!!\r\nNo printer is available.");
    }
    void printWindowWithoutModulesOrPrinter()
    {
        QFETCH(int, modules);
        QFETCH(bool, available);
        QFETCH(QString, box);
        Fixture f;
        fillModules(modules);
        f.printer.available = available;

        QPointer<frmPrint> w = ShowPrintWindow(nullptr);
        QTRY_COMPARE(f.boxes().size(), 1);

        QCOMPARE(f.boxes().at(0).prompt, box);
        // No document begins in either row: with no modules the printer is never asked, and an
        // unavailable printer refuses beginDocument before counting.
        QCOMPARE(f.printer.documents, 0);
        QVERIFY(w->isVisible());
        QVERIFY(w->Label1->isHidden() && w->Label2->isHidden());
        QVERIFY(!w->blinkTimer->isActive());
        w->close();
    }

    // 256 modules plus 6 frame lines make 262 lines; at 60 rows a page that gives four full pages
    // and 22 lines on the fifth.
    void printWindowPagesLongList()
    {
        Fixture f;
        fillModules(256);
        f.printer.rowsPerPage = 60;

        QPointer<frmPrint> w = ShowPrintWindow(nullptr);
        QTRY_VERIFY(f.printer.ended);

        QList<int> sizes;
        for (const QStringList &page : std::as_const(f.printer.pages))
            sizes << page.size();
        QCOMPARE(sizes, (QList<int>{60, 60, 60, 60, 22}));
        QCOMPARE(f.printer.rowsOutOfOrder, 0);
        QCOMPARE(f.printer.lines().at(5), moduleLine(0));
        QCOMPARE(f.printer.lines().at(260), moduleLine(255));
        QCOMPARE(w->ProgressBar1->value(), 256);
        w->close();
    }

    void printMapAsksBeforeItStops()
    {
        Fixture f;
        fillModules(1);
        SearchIdle = 0;
        // No to the question: the search stays busy (SearchIdle 0) and, even after events run, no
        // document begins.
        f.env.boxes.answers = {BoxAnswer::No};

        PrintMap(*f.search);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).prompt, kPrintQuestion);
        QCOMPARE(f.boxes().at(0).title, AppTitle());
        QCOMPARE(SearchIdle, int16_t(0));
        QCoreApplication::processEvents();
        QCOMPARE(f.printer.documents, 0);

        // No answer queued now; the test expects the search to go idle, its bar to hide and the
        // printing to run to its end.
        PrintMap(*f.search);
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(f.search->windowTitle(), QStringLiteral("QL00/PW00 Modules Found ..."));
        QVERIFY(f.search->ProgressBar1->isHidden());
        QTRY_VERIFY(f.printer.ended);
        QCOMPARE(f.env.boxes.beeps, 2);
        // Closes any print window still open, so none outlives this test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *print = qobject_cast<frmPrint *>(w))
                print->close();
    }

    void systemPrinterWritesPdfWithoutPrinter()
    {
        // Skipped where a default printer exists, so the test never prints on paper.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is installed: nothing is printed for real");
        Fixture f;
        // Removes the recording printer installed by the fixture, so the system printer is used
        // and asks through the file chooser for a PDF path.
        setPrinter(nullptr);
        const QString pdf = f.env.filePath(QStringLiteral("modules.pdf"));
        f.paths << pdf;
        {
            LinePrintout printout;
            QVERIFY(BeginMapPrintout(printout, QStringLiteral("COM Port: 1")));
            // 200 module lines are more than one page holds, so the PDF must have at least two
            // pages.
            for (int i = 0; i < 200; ++i)
                QVERIFY(printout.line(moduleLine(i)));
            QVERIFY(EndMapPrintout(printout));
        }
        const QByteArray bytes = fileBytes(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // Counts page objects: "/Type /Page" not followed by "s", so the "/Pages" tree node is
        // left out.
        const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)")));
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QCOMPARE(f.requests.constLast().filters, QStringList{QStringLiteral("PDF File (*.pdf)")});

        LinePrintout cancelled;   // the user names no PDF file: a quiet end
        QVERIFY(!BeginMapPrintout(cancelled, QStringLiteral("COM Port: 1")));
        QVERIFY(cancelled.cancelled());
        // Reporting a cancelled printout shows no box and gives no beep.
        ReportPrintFailure(cancelled);
        QVERIFY(f.boxes().isEmpty());
        QCOMPARE(f.env.boxes.beeps, 0);
    }

    // An existing PDF is replaced only after Yes (the question of the map save); a name typed
    // without an extension gets ".pdf".
    void systemPrinterAsksBeforeReplacingPdf()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is installed: nothing is printed for real");
        Fixture f;
        setPrinter(nullptr);
        const QString pdf = f.env.filePath(QStringLiteral("old.pdf"));
        QVERIFY(writeBytes(pdf, "keep me"));
        // Queues the typed name, prints an empty document and returns whether it printed and
        // whether it counted as cancelled.
        const auto print = [&](const QString &typed) {
            f.paths << typed;
            LinePrintout printout;
            const bool printed = BeginMapPrintout(printout, QStringLiteral("COM Port: 1")) && EndMapPrintout(printout);
            return std::make_pair(printed, printout.cancelled());
        };

        f.env.boxes.answers = {BoxAnswer::No};
        // No to the overwrite question: nothing printed, a cancelled printout, and the old bytes
        // kept.
        QCOMPARE(print(pdf), std::make_pair(false, true));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, pdf);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("The file already exist !, Overwrite it?"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Question);
        QCOMPARE(f.boxes().at(0).buttons, BoxButtons::YesNo);
        QCOMPARE(f.env.boxes.beeps, 1);
        QCOMPARE(fileBytes(pdf), QByteArray("keep me"));

        f.env.boxes.clear();
        f.env.boxes.answers = {BoxAnswer::Yes};
        // "old" gets ".pdf", finds the existing file and asks; Yes replaces it with a PDF and no
        // file named "old" appears.
        QCOMPARE(print(f.env.filePath(QStringLiteral("old"))), std::make_pair(true, false));   // "old" -> old.pdf
        QCOMPARE(f.boxes().size(), 1);
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        QVERIFY(!QFileInfo::exists(f.env.filePath(QStringLiteral("old"))));

        f.env.boxes.clear();
        QCOMPARE(print(f.env.filePath(QStringLiteral("new"))), std::make_pair(true, false));
        QVERIFY(f.boxes().isEmpty());   // nothing to replace: no question
        QVERIFY(fileBytes(f.env.filePath(QStringLiteral("new.pdf"))).startsWith("%PDF"));
    }

    // The viewer's Print with the PDF chooser cancelled ends without a box.
    void viewerPrintCancelledQuietly()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a default printer is installed: nothing is printed for real");
        Fixture f;
        setPrinter(nullptr);
        const QString path = f.env.filePath(QStringLiteral("one.map"));
        QVERIFY(writeBytes(path, crlfLines({moduleLine(1)})));
        auto v = f.viewer(path);
        f.env.boxes.clear();
        f.env.boxes.answers = {BoxAnswer::Yes};
        v->Toolbar1->findChild<QAction *>(QStringLiteral("Print"))->trigger();
        // The print question is the only box; cancelling the PDF chooser adds none.
        QCOMPARE(f.boxTexts(), QStringList{kPrintQuestion});   // no "Print error", no "complete"
    }

    void commandsReachedFromMenusAndKeys()
    {
        Fixture f;
        MDIForm1 main;
        frmStartSearch *search = main.showSearchWindow();
        InstalledCommands commands(main);
        // key triggers an action of the search window's toolbar by its object name, menu one of
        // the main window.
        const auto key = [&](const char *name) {
            search->Toolbar1->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        };
        const auto menu = [&](const char *name) { main.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };

        // With no modules both saves refuse: first the menu's text with "!!!", then the key's with
        // "!".
        menu("mnuSave");
        key("SaveMap");
        QCOMPARE(f.boxTexts(), (QStringList{QStringLiteral("No found QL00/PW00 modules !!!"),
                                            QStringLiteral("No found QL00/PW00 modules !")}));

        // Accepts each modal dialog at once; both the menu's Open and the key's OpenMap show
        // Form11 modally.
        f.onModal = [](QDialog &dialog) { dialog.accept(); };
        menu("mnuOpen");
        key("OpenMap");
        QCOMPARE(f.modalShown, (QStringList{QStringLiteral("Form11"), QStringLiteral("Form11")}));
        QCOMPARE(search->windowTitle(), QStringLiteral("The Found Out QL00/PW00 module ..."));

        f.env.boxes.clear();
        fillModules(1);
        // Print from the menu starts printing without any question and completes with no box.
        menu("mnuPrint");
        QTRY_VERIFY(f.printer.ended);
        QVERIFY(f.boxes().isEmpty());   // the menu's Print asks nothing
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *print = qobject_cast<frmPrint *>(w))
                print->close();
    }
};

// Creates the application the widgets need and runs every private slot, with its data rows, as a
// test.
QTEST_MAIN(TestMapFiles)
#include "test_map_files.moc"
