#include "platform/choosers.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {
std::function<QString(const FileRequest &)> &fileChooser()
{
    static std::function<QString(const FileRequest &)> chooser;
    return chooser;
}

std::function<QString(const TextRequest &)> &textInput()
{
    static std::function<QString(const TextRequest &)> input;
    return input;
}
} // namespace

QString ChooseFile(const FileRequest &request)
{
    if (fileChooser())
        return fileChooser()(request);

    QFileDialog dialog(request.parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    if (request.kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setFileChooser(std::function<QString(const FileRequest &)> chooser) { fileChooser() = std::move(chooser); }

QString InputBox(const TextRequest &request)
{
    if (textInput())
        return textInput()(request);
    bool ok = false;
    const QString text =
        QInputDialog::getText(request.parent, request.title, request.prompt, QLineEdit::Normal, request.defaultText, &ok);
    return ok ? text : QString();
}

void setTextInput(std::function<QString(const TextRequest &)> input) { textInput() = std::move(input); }
