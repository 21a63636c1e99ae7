// The printer seam: documents of text lines in one font go to the system's default printer,
// or, where the user has no printer, to a PDF file the user names (".pdf" added to a name typed
// without an extension; an existing file is replaced only after the user said Yes). Tests install a recording
// printer. LinePrintout lays the lines out on pages (a new page when the next line does not fit).
#pragma once

#include <QString>

class Printer {
public:
    virtual ~Printer() = default;
    // Starts a document in the font; false when no printer is available or the document cannot
    // be started (failureText() says why).
    virtual bool beginDocument(const QString &fontFamily, double pointSize) = 0;
    // How many lines of the document's font fit on one page (at least 1).
    virtual int linesPerPage() = 0;
    // Prints the text as line `row` (0 = the first line) of the current page.
    virtual bool printLine(int row, const QString &text) = 0;
    virtual bool newPage() = 0;
    // Ends the document: it goes to the printer. False when that failed.
    virtual bool endDocument() = 0;
    // Drops a started document.
    virtual void abortDocument() = 0;
    virtual QString failureText() const = 0;
    // True when the last beginDocument() failed because the user chose not to print (a cancelled
    // PDF chooser, an existing PDF not to be replaced): nothing to report.
    virtual bool cancelledByUser() const { return false; }
};

Printer &printer();
// nullptr puts the system's printer back.
void setPrinter(Printer *replacement);

// One document printed line by line through printer(). After a failure every further call
// returns false and nothing more reaches the printer; a printout dropped before its end is
// aborted.
class LinePrintout {
public:
    LinePrintout() = default;
    ~LinePrintout();
    LinePrintout(const LinePrintout &) = delete;
    LinePrintout &operator=(const LinePrintout &) = delete;

    bool begin(const QString &fontFamily, double pointSize);
    bool line(const QString &text);
    bool end();
    // Why the printout failed (empty while it has not).
    QString failureText() const { return failure_; }
    // True when the printout did not start because the user chose not to print.
    bool cancelled() const { return cancelled_; }

private:
    bool fail(const QString &fallback, bool abort);

    bool open_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
    int row_ = 0;
    int rowsPerPage_ = 1;
    QString failure_;
};
