#pragma once

#include "platform/ui/Dialogs.h"

namespace ui {

// The seam as the program runs it: Qt's message boxes, input box and
// file dialogs, with the buttons in Chinese.
class QtDialogs : public Dialogs {
public:
    void message(const QString& caption, const QString& text, Icon icon) override;
    bool question(const QString& caption, const QString& text) override;
    QString inputText(const QString& caption, const QString& prompt, const QString& def,
                      bool masked, bool* ok) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString folderName(QWidget* parent, const QString& caption, const QString& dir) override;
    int execModal(QDialog* dialog) override;
    void errorBox(const QString& text) override;
    int printPreview(const std::function<void(QPagedPaintDevice*)>& render, const QString& title) override;
    bool printDialog(QPrinter* printer) override;
};

} // namespace ui
