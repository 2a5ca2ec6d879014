#pragma once

#include <QString>

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

// Everything that talks to the person goes through here, so that tests can
// install a scripted stand-in and assert what would have been shown.
class Dialogs {
public:
    virtual ~Dialogs();

    virtual void message(const QString& caption, const QString& text, Icon icon) = 0;
    // Yes/No; Yes is true.
    virtual bool question(const QString& caption, const QString& text) = 0;
    // Cancel sets *ok to false and returns an empty text.
    virtual QString inputText(const QString& caption, const QString& prompt, const QString& def,
                              bool masked, bool* ok) = 0;
    // The file and folder choosers return an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString folderName(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // Shows a window modally and returns its result.
    virtual int execModal(QDialog* dialog) = 0;
    // The application's default error box (server and database errors).
    virtual void errorBox(const QString& text) = 0;
    // The print preview: render paints the pages on the device it is given
    // (and sets their paper); the person prints from the preview. Returns
    // the preview window's result.
    virtual int printPreview(const std::function<void(QPagedPaintDevice*)>& render, const QString& title) = 0;
    // The printer dialog for printer; true when the person chose to print.
    virtual bool printDialog(QPrinter* printer) = 0;
};

// The installed seam; the Qt one unless a test installed another.
Dialogs& dialogs();
// nullptr restores the Qt one.
void setDialogs(Dialogs* d);

void info(const QString& text, const QString& caption = QStringLiteral("您好"));
void warn(const QString& text, const QString& caption = QStringLiteral("您好"));
void error(const QString& text, const QString& caption = QStringLiteral("您好"));
bool ask(const QString& text, const QString& caption = QStringLiteral("您好"));

} // namespace ui
