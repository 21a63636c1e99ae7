// Seams for the questions the program puts through system dialogs: choosing a file to open or
// to save, and typing one line of text. The real ones show Qt's dialogs modally; tests install
// hooks that answer at once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// ---- File dialogs ------------------------------------------------------------------------
enum class FileDialogKind { Open, Save };

struct FileRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QWidget *parent = nullptr;      // whose dialog it is
    QString title;
    QStringList filters;            // Qt form: "All File (*)", ".Map (*.map)"
    int selectedFilter = 0;         // index into filters
};

// The chosen path, or an empty text when the user cancelled. A save dialog neither asks about
// an existing file (the caller asks its own question) nor adds an extension to the typed name;
// an open dialog offers existing files only.
QString ChooseFile(const FileRequest &request);
// Replaces the dialog (tests answer with a path, or an empty text for Cancel); an empty hook
// restores the dialog.
void setFileChooser(std::function<QString(const FileRequest &)> chooser);

// ---- Input box ---------------------------------------------------------------------------
struct TextRequest {
    QWidget *parent = nullptr;
    QString title;
    QString prompt;
    QString defaultText;
};

// The text typed; Cancel gives an empty text.
QString InputBox(const TextRequest &request);
// Replaces the input dialog; an empty hook restores it.
void setTextInput(std::function<QString(const TextRequest &)> input);
