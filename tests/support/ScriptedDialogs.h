#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

// The dialog seam for tests: records what the person would have been shown
// and answers from queues or handlers. Anything asked for that the test did
// not prepare fails the running test and gets a neutral answer
// (false, "", QDialog::Rejected). Installs itself while it lives.
class ScriptedDialogs : public ui::Dialogs {
public:
    enum class Kind { Message, Question, ErrorBox };

    struct Shown {
        Kind kind = Kind::Message;
        QString caption;
        QString text;
        ui::Icon icon = ui::Icon::None;
    };

    struct Input {
        QString text;
        bool ok = true;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Messages, questions and error boxes in the order shown.
    QList<Shown> shown;
    // Descriptions of what came unprepared.
    QStringList unexpected;

    // Queued answers are used before the handler.
    void answerQuestions(const QList<bool>& answers);
    void onQuestion(std::function<bool(const QString& text)> handler);
    void answerInputs(const QList<Input>& inputs);
    // Answers the input boxes that the queue does not (gets the prompt).
    void onInput(std::function<Input(const QString& prompt)> handler);
    // The prompts of the input boxes asked, in order.
    QStringList inputPrompts;
    // For the open, save and folder choosers alike; "" answers as cancelled.
    void answerFiles(const QStringList& names);
    // The dialog is shown (not modally) and handed to the handler, which may
    // fill it and click its buttons; its return is the result.
    void onModal(std::function<int(QDialog*)> handler);

    QStringList texts() const;
    // The texts each cut at its first line: a failure as the window words
    // it, without the server's reason on the lines below (in the engine's
    // own words, which differ between engines).
    QStringList firstLines() const;
    // The lines below the first of the last text shown.
    QString lastReason() const;
    Shown last() const;
    bool contains(const QString& text) const;
    // Forgets what was shown (previews and prints too); queues and handlers stay.
    void clear();
    // Answers queued but never asked for.
    int pendingAnswers() const;

    // Print previews asked for: their titles, and each one's pages rendered
    // into a PDF file (in a temporary folder that lives as long as this).
    QStringList previewTitles;
    QStringList previewFiles;
    QString lastPreviewPdf() const;
    // Answers for the printer dialog; a printer that is to print writes a
    // PDF file, listed in printFiles.
    void answerPrintDialogs(const QList<bool>& answers);
    QStringList printFiles;

    void message(const QString& caption, const QString& text, ui::Icon icon) override;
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

private:
    void fail(const QString& description);
    QString nextFile(const char* what, const QString& caption);
    QString outputPath(const QString& stem);

    ui::Dialogs* previous_;
    QList<bool> questions_;
    std::function<bool(const QString&)> questionHandler_;
    QList<Input> inputs_;
    std::function<Input(const QString&)> inputHandler_;
    QStringList files_;
    std::function<int(QDialog*)> modalHandler_;
    QList<bool> printAnswers_;
    std::unique_ptr<QTemporaryDir> outputDir_;
    int outputSerial_ = 0;
};
