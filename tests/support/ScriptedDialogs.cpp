/*
 * Replaces the program's dialogs during a test: each call is recorded, then answered from a queue,
 * a handler or, failing both, fail() and a neutral value. Messages, questions and error boxes
 * share the list shown, while input prompts, previews and prints have lists of their own. Previews
 * and accepted prints become PDF files in one temporary folder, made on first use. Answers must be
 * queued or handlers installed before the code under test asks.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// The dialogs in force are remembered before this object takes their place, so the initializer has
// to run ahead of setDialogs.
ScriptedDialogs::ScriptedDialogs()
    : previous_(&ui::dialogs())
{
    ui::setDialogs(this);
}

// Puts back whatever was installed at construction, so nested instances must be destroyed in
// reverse order of their making.
ScriptedDialogs::~ScriptedDialogs()
{
    ui::setDialogs(previous_);
}

QString ScriptedDialogs::lastPreviewPdf() const
{
    return previewFiles.isEmpty() ? QString() : previewFiles.last();
}

void ScriptedDialogs::answerPrintDialogs(const QList<bool>& answers)
{
    printAnswers_ += answers;
}

void ScriptedDialogs::answerQuestions(const QList<bool>& answers)
{
    questions_ += answers;
}

void ScriptedDialogs::onQuestion(std::function<bool(const QString&)> handler)
{
    questionHandler_ = std::move(handler);
}

void ScriptedDialogs::answerInputs(const QList<Input>& inputs)
{
    inputs_ += inputs;
}

void ScriptedDialogs::answerFiles(const QStringList& names)
{
    files_ += names;
}

void ScriptedDialogs::onInput(std::function<Input(const QString&)> handler)
{
    inputHandler_ = std::move(handler);
}

void ScriptedDialogs::onModal(std::function<int(QDialog*)> handler)
{
    modalHandler_ = std::move(handler);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QStringList ScriptedDialogs::firstLines() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text.section(QLatin1Char('\n'), 0, 0);
    return out;
}

// Takes everything after the first line break: "A\nB\nC" gives "B\nC", and a text of one line, or
// nothing shown yet, gives an empty string.
QString ScriptedDialogs::lastReason() const
{
    return last().text.section(QLatin1Char('\n'), 1);
}

ScriptedDialogs::Shown ScriptedDialogs::last() const
{
    return shown.isEmpty() ? Shown{} : shown.last();
}

bool ScriptedDialogs::contains(const QString& text) const
{
    return texts().contains(text);
}

// Emptying unexpected does not undo the failures that fail() has already reported to QTest.
void ScriptedDialogs::clear()
{
    shown.clear();
    unexpected.clear();
    inputPrompts.clear();
    previewTitles.clear();
    previewFiles.clear();
    printFiles.clear();
}

int ScriptedDialogs::pendingAnswers() const
{
    return int(questions_.size() + inputs_.size() + files_.size() + printAnswers_.size());
}

// qFail marks the test as failed but does not leave the caller, so each caller still has to return
// a neutral answer. The place reported is this line, which is why the description must name the
// dialog.
void ScriptedDialogs::fail(const QString& description)
{
    unexpected << description;
    QTest::qFail(description.toUtf8().constData(), __FILE__, __LINE__);
}

void ScriptedDialogs::message(const QString& caption, const QString& text, ui::Icon icon)
{
    shown << Shown{Kind::Message, caption, text, icon};
}

bool ScriptedDialogs::question(const QString& caption, const QString& text)
{
    // Recorded before it is answered, so a handler that looks at last() finds the question it is
    // being asked.
    shown << Shown{Kind::Question, caption, text, ui::Icon::Question};
    if (!questions_.isEmpty())
        return questions_.takeFirst();
    if (questionHandler_)
        return questionHandler_(text);
    fail(QStringLiteral("unexpected question [%1] %2").arg(caption, text));
    return false;
}

QString ScriptedDialogs::inputText(const QString& caption, const QString& prompt, const QString&,
                                   bool, bool* ok)
{
    inputPrompts << prompt;
    // Checked before the queue is read, because with neither a queued input nor a handler there is
    // nothing to take or call.
    if (inputs_.isEmpty() && !inputHandler_) {
        fail(QStringLiteral("unexpected input box [%1] %2").arg(caption, prompt));
        if (ok)
            *ok = false;
        return QString();
    }
    // An Input with ok false acts as a cancelled box: its text is dropped and the caller gets an
    // empty string.
    const Input in = inputs_.isEmpty() ? inputHandler_(prompt) : inputs_.takeFirst();
    if (ok)
        *ok = in.ok;
    return in.ok ? in.text : QString();
}

// The three choosers share one queue, so names must be queued in the order the choosers will open,
// whatever their kind; what serves just the failure text.
QString ScriptedDialogs::nextFile(const char* what, const QString& caption)
{
    if (files_.isEmpty()) {
        fail(QStringLiteral("unexpected %1 [%2]").arg(QLatin1String(what), caption));
        return QString();
    }
    return files_.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    return nextFile("open-file dialog", caption);
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    return nextFile("save-file dialog", caption);
}

QString ScriptedDialogs::folderName(QWidget*, const QString& caption, const QString&)
{
    return nextFile("folder dialog", caption);
}

int ScriptedDialogs::execModal(QDialog* dialog)
{
    if (!modalHandler_) {
        fail(QStringLiteral("unexpected modal window %1 [%2]")
                 .arg(QLatin1String(dialog->metaObject()->className()), dialog->windowTitle()));
        return QDialog::Rejected;
    }
    // Shown as exec() would, so that what the window does on showing runs;
    // a copy of the handler, because it may install the next one.
    const auto handler = modalHandler_;
    // The handler may delete the dialog, for instance by closing a window that deletes itself. The
    // QPointer then turns null and hide() is skipped.
    QPointer<QDialog> guard(dialog);
    dialog->show();
    const int result = handler(dialog);
    if (guard)
        guard->hide();
    return result;
}

void ScriptedDialogs::errorBox(const QString& text)
{
    shown << Shown{Kind::ErrorBox, QGuiApplication::applicationDisplayName(), text, ui::Icon::Error};
}

// One serial counts previews and prints together, giving preview-1.pdf, then print-2.pdf. clear()
// does not reset it, so a later file cannot overwrite an earlier one.
QString ScriptedDialogs::outputPath(const QString& stem)
{
    if (!outputDir_)
        outputDir_ = std::make_unique<QTemporaryDir>();
    return QDir(outputDir_->path()).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(++outputSerial_));
}

int ScriptedDialogs::printPreview(const std::function<void(QPagedPaintDevice*)>& render, const QString& title)
{
    const QString path = outputPath(QStringLiteral("preview"));
    {
        // The inner block ends the writer's life, which finishes the PDF, before the path is
        // listed for a test to read.
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(title);
        render(&writer);
    }
    previewTitles << title;
    previewFiles << path;
    return QDialog::Rejected;  // closed without printing
}

bool ScriptedDialogs::printDialog(QPrinter* printer)
{
    if (printAnswers_.isEmpty()) {
        fail(QStringLiteral("unexpected printer dialog [%1]").arg(printer->docName()));
        return false;
    }
    // A false answer is a cancelled dialog: the printer is left as it was and no file number is
    // used up.
    if (!printAnswers_.takeFirst())
        return false;
    const QString path = outputPath(QStringLiteral("print"));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printFiles << path;
    return true;
}
