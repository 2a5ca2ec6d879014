/*
 * Shows each dialog of the seam with Qt's widgets and blocks until the person has answered.
 * Message, question and input boxes are built as local objects instead of through Qt's static
 * helpers, so that their buttons can be captioned before exec(). They take the active window as
 * parent, while the file choosers use the parent they are given.
 */
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

namespace ui {

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    // None, and a value outside the enum, end up here.
    return QMessageBox::NoIcon;
}

// Boxes sit over whatever window the person is working in.
QWidget* owner()
{
    // Null when no window of the program is active; the box then has no parent.
    return QApplication::activeWindow();
}

void showOkBox(const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner());
    // Set by hand, so the caption stays Chinese even when Qt's translation is not installed.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

} // namespace

void QtDialogs::message(const QString& caption, const QString& text, Icon icon)
{
    showOkBox(caption, text, boxIcon(icon));
}

bool QtDialogs::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the box count as No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::inputText(const QString& caption, const QString& prompt, const QString& def,
                             bool masked, bool* ok)
{
    QInputDialog box(owner());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(def);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    const bool accepted = box.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    // Accepting an empty field also gives an empty text, so only ok tells that apart from Cancel.
    return accepted ? box.textValue() : QString();
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString QtDialogs::folderName(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

int QtDialogs::execModal(QDialog* dialog)
{
    // Does not free the dialog; that stays with the caller, as in showModalOwned().
    return dialog->exec();
}

void QtDialogs::errorBox(const QString& text)
{
    showOkBox(QGuiApplication::applicationDisplayName(), text, QMessageBox::Critical);
}

int QtDialogs::printPreview(const std::function<void(QPagedPaintDevice*)>& render, const QString& title)
{
    // Declared before the preview, which keeps a pointer to it and so must be destroyed first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, owner());
    preview.setWindowTitle(title);
    // The signal can come again, for instance after the paper is changed, so render has to paint
    // the whole document each time. Capturing it by reference holds because exec() returns before
    // render goes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&render](QPrinter* p) { render(p); });
    // Opens showing the whole page.
    if (auto* view = preview.findChild<QPrintPreviewWidget*>())
        view->fitInView();
    return preview.exec();
}

bool QtDialogs::printDialog(QPrinter* printer)
{
    // The choices are stored in printer; the painting is left to the caller.
    QPrintDialog dialog(printer, owner());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ui
