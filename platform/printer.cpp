/*
 * Prints lines of fixed-pitch text on the system's default printer or, when there is none, into a
 * PDF built in memory and saved whole under a name the user chooses. printer() hands out a
 * replaceable Printer: the one set with setPrinter, else the built-in SystemPrinter. LinePrintout
 * drives it in the order begin, line as often as needed, end. It starts a new page once a page's
 * rows are used. After any failure it stays failed and keeps the printer's own failure text, or
 * its fallback.
 */
#include "platform/printer.h"

#include "platform/choosers.h"
#include "platform/safe_save.h"
#include "platform/seams.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>

namespace {

// The default printer of the system; without one, a PDF file the user names.
class SystemPrinter : public Printer {
public:
    bool beginDocument(const QString &fontFamily, double pointSize) override
    {
        // Ends and drops any document an earlier begin left open before a new one starts.
        abortDocument();
        failure_.clear();
        cancelled_ = false;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            device_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        } else {
            FileRequest request;
            request.kind = FileDialogKind::Save;
            request.parent = QApplication::activeWindow();
            request.title = QStringLiteral("No printer: print to a PDF file");
            request.filters = {QStringLiteral("PDF File (*.pdf)")};
            // An empty path, from a cancelled dialog or a refused overwrite, counts as the user's
            // cancel; failure_ stays empty.
            const QString path = pdfPath(ChooseFile(request));
            if (path.isEmpty()) {
                cancelled_ = true;
                return false;
            }
            // The document is made in memory and saved as a whole at its end, like every file
            // the program writes.
            pdfPath_ = path;
            pdfBytes_.setData(QByteArray());
            // The buffer must be open for writing before the PDF writer writes into it; dropDevice
            // closes it again.
            pdfBytes_.open(QIODevice::WriteOnly);
            pdf_ = std::make_unique<QPdfWriter>(&pdfBytes_);
            pdf_->setResolution(1200);
        }
        if (!painter_.begin(device())) {
            failure_ = QStringLiteral("The printer cannot start the document.");
            // Dropping the device makes device() null, so later calls report that no document was
            // started.
            dropDevice();
            return false;
        }
        QFont font(fontFamily);
        font.setPointSizeF(pointSize);
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        painter_.setFont(font);
        const QFontMetrics metrics = painter_.fontMetrics();
        // At least 1, because linesPerPage divides by it.
        lineSpacing_ = std::max(1, metrics.lineSpacing());
        ascent_ = metrics.ascent();
        return true;
    }

    int linesPerPage() override
    {
        if (!device())
            return 1;
        // For example, a device height of 13200 with a line spacing of 200 gives 66 rows; it is
        // never below 1.
        return std::max(1, painter_.device()->height() / lineSpacing_);
    }

    bool printLine(int row, const QString &text) override
    {
        if (!painter_.isActive())
            return fail(QStringLiteral("The printer stopped."));
        // The baseline sits one ascent below the row's top: row 2 with spacing 200 and ascent 150
        // draws at y 550.
        painter_.drawText(0, row * lineSpacing_ + ascent_, text);
        return !printerFailed() || fail(QStringLiteral("The printer stopped."));
    }

    bool newPage() override
    {
        if (!device() || !device()->newPage())
            return fail(QStringLiteral("The printer cannot start a new page."));
        return true;
    }

    bool endDocument() override
    {
        if (!device())
            return fail(QStringLiteral("No document was started."));
        // The painter must end while its device still exists; whether this is a PDF is read before
        // dropDevice resets pdf_.
        const bool ended = painter_.end() && !printerFailed();
        const bool toPdf = pdf_ != nullptr;
        dropDevice();
        if (!ended)
            return fail(QStringLiteral("The document could not be sent to the printer."));
        if (!toPdf)
            return true;
        QString reason;
        const bool saved = SaveFileWhole(pdfPath_, pdfBytes_.data(), reason);
        // The bytes are released whether or not the save succeeded.
        pdfBytes_.setData(QByteArray());
        return saved || fail(QStringLiteral("The PDF file \"%1\" cannot be written: %2.").arg(pdfPath_, reason));
    }

    void abortDocument() override
    {
        if (!device())
            return;
        // Only a printer job can be aborted; for a PDF, dropping the writer and its bytes is
        // enough.
        if (device_)
            device_->abort();
        if (painter_.isActive())
            painter_.end();
        dropDevice();
        pdfBytes_.setData(QByteArray());
    }

    QString failureText() const override { return failure_; }
    bool cancelledByUser() const override { return cancelled_; }

private:
    // The chosen name with ".pdf" added when it has no extension; empty when nothing was chosen
    // or the user would not replace an existing file.
    static QString pdfPath(const QString &chosen)
    {
        if (chosen.isEmpty())
            return QString();
        // "report" becomes "report.pdf"; "report.v2" stays as it is, since its name already
        // contains a dot.
        const QString path =
            QFileInfo(chosen).fileName().contains(QLatin1Char('.')) ? chosen : chosen + QStringLiteral(".pdf");
        const QString notAFile = NotRegularFileReason(path);
        if (!notAFile.isEmpty()) {
            messageBoxes().show(path, QStringLiteral("The PDF file cannot be written: %1.").arg(notAFile),
                                BoxIcon::Exclamation, BoxButtons::Ok);
            return QString();
        }
        if (QFileInfo::exists(path)) {
            messageBoxes().beep();
            if (messageBoxes().show(path, QStringLiteral("The file already exist !, Overwrite it?"), BoxIcon::Question,
                                    BoxButtons::YesNo)
                != BoxAnswer::Yes)
                return QString();
        }
        return path;
    }

    bool fail(const QString &text)
    {
        failure_ = text;
        return false;
    }

    QPagedPaintDevice *device() const
    {
        // The printer when there is one, else the PDF writer, else null when no document is in
        // progress.
        return device_ ? static_cast<QPagedPaintDevice *>(device_.get()) : pdf_.get();
    }
    bool printerFailed() const { return device_ && device_->printerState() == QPrinter::Error; }
    void dropDevice()
    {
        device_.reset();
        pdf_.reset();
        pdfBytes_.close();
    }

    QBuffer pdfBytes_;                   // declared first: pdf_ writes into it
    std::unique_ptr<QPrinter> device_;   // the system's printer
    std::unique_ptr<QPdfWriter> pdf_;    // or a PDF document made in pdfBytes_
    QString pdfPath_;
    QPainter painter_;
    int lineSpacing_ = 1;
    int ascent_ = 0;
    QString failure_;
    bool cancelled_ = false;
};

Printer *g_printer = nullptr;

} // namespace

Printer &printer()
{
    static SystemPrinter system;
    // A replacement set with setPrinter takes precedence over the built-in printer.
    return g_printer ? *g_printer : system;
}

void setPrinter(Printer *replacement) { g_printer = replacement; }

LinePrintout::~LinePrintout()
{
    // A printout destroyed in the middle of its document aborts it rather than leaving it pending.
    if (open_)
        printer().abortDocument();
}

bool LinePrintout::begin(const QString &fontFamily, double pointSize)
{
    // A printout that failed once cannot be started again.
    if (open_ || failed_)
        return false;
    if (!printer().beginDocument(fontFamily, pointSize)) {
        // Lets the caller tell a declined file choice apart from a printer fault.
        cancelled_ = printer().cancelledByUser();
        return fail(QStringLiteral("The printer cannot start the document."), false);
    }
    open_ = true;
    row_ = 0;
    rowsPerPage_ = std::max(1, printer().linesPerPage());
    return true;
}

bool LinePrintout::line(const QString &text)
{
    if (!open_)
        return false;
    // The page break comes before the line: with 66 rows, the 67th line starts a new page at row
    // 0.
    if (row_ >= rowsPerPage_) {
        if (!printer().newPage())
            return fail(QStringLiteral("The printer stopped."), true);
        row_ = 0;
    }
    if (!printer().printLine(row_, text))
        return fail(QStringLiteral("The printer stopped."), true);
    ++row_;
    return true;
}

bool LinePrintout::end()
{
    if (!open_)
        return false;
    // Cleared first, so that a failing end neither aborts an ended document here nor again in the
    // destructor.
    open_ = false;
    if (!printer().endDocument())
        return fail(QStringLiteral("The document could not be sent to the printer."), false);
    return true;
}

bool LinePrintout::fail(const QString &fallback, bool abort)
{
    // Only line failures abort, because their document is still open; begin and end leave nothing
    // open.
    if (abort)
        printer().abortDocument();
    open_ = false;
    failed_ = true;
    failure_ = printer().failureText();
    if (failure_.isEmpty())
        failure_ = fallback;
    return false;
}
