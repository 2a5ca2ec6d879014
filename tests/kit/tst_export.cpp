// The export dialog against the real server: the workbook written is opened
// again and its cells read back (titles in bold, a hidden column left empty,
// trimmed values, the sheet's name), and the cases that write nothing leave
// the dialog open.
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/frame/FYGJL_CZJLCX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>

#include <memory>

namespace {

const QString kTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");

// A default Cell is plain and empty, so a lookup with value() on a missing reference reads as
// empty text that is not bold.
struct Cell {
    QString text;
    bool bold = false;
};

// A small reader of what the writer produces: shared strings, the fonts
// of the cell styles, and the cells of the first sheet by their reference.
struct Workbook {
    QString sheetName;
    // Keyed by reference such as "C2". A cell the sheet does not hold has no entry, which lets a
    // test tell a cell never written from one written with empty text.
    QHash<QString, Cell> cells;
    // Highest row that holds a cell, counted from 1 with the title row included; stays 0 for a
    // sheet without cells.
    int lastRow = 0;
};

// Unpacks one entry of the xlsx, which is a zip archive, to standard output, so the unzip tool
// must be on the path. A missing tool, a timeout or an unknown entry all give empty bytes; the XML
// loops then end at once and the failure shows up later as a missing cell or name.
QByteArray member(const QString& path, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

Workbook readWorkbook(const QString& path) {
    Workbook book;
    {
        QXmlStreamReader x(member(path, QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd() && book.sheetName.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                book.sheetName = x.attributes().value(QLatin1String("name")).toString();
        }
    }
    QStringList strings;
    {
        QXmlStreamReader x(member(path, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            // Cells refer to shared strings by position, so each "si" must add exactly one entry,
            // even an empty one. Text split into several "t" runs is joined onto that entry.
            if (x.isStartElement() && x.name() == QLatin1String("si")) strings << QString();
            if (x.isStartElement() && x.name() == QLatin1String("t")) strings.last() += x.readElementText();
        }
    }
    // Bold is found in two steps: the cell's style number picks an entry of xfFont, and the font
    // number there picks an entry of boldFont. With xfFont {0, 1} and boldFont {false, true}, a
    // cell with s="1" is bold.
    QVector<bool> boldFont;
    QVector<int> xfFont;
    {
        QXmlStreamReader x(member(path, QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("font")) boldFont << false;
            if (x.isStartElement() && x.name() == QLatin1String("b") && !boldFont.isEmpty()) boldFont.last() = true;
            // The name matches on both the start and the end tag, so the flag goes on at the first
            // and off at the second. Without it the "xf" entries of cellStyleXfs would be counted
            // too and shift every style number.
            if (x.name() == QLatin1String("cellXfs")) inXfs = x.isStartElement();
            if (inXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                xfFont << x.attributes().value(QLatin1String("fontId")).toInt();
        }
    }
    QXmlStreamReader x(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c")) continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        // A cell without a style attribute gives 0, the first cell format.
        const int style = x.attributes().value(QLatin1String("s")).toInt();
        Cell cell;
        const int font = xfFont.value(style, 0);
        cell.bold = boldFont.value(font, false);
        // Visits the children of the cell and stops at its end tag. Nested text is included, so an
        // inline string is read as well as a plain value.
        while (x.readNextStartElement()) {
            const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
            // For type "s" the text is an index into the shared strings; otherwise it is the value
            // itself.
            cell.text = type == QLatin1String("s") ? strings.value(text.toInt()) : text;
        }
        book.cells.insert(ref, cell);
        // Dropping one character leaves the row only for columns A to Z: "C31" gives 31, while
        // "AA5" would give 0.
        book.lastRow = std::max(book.lastRow, ref.mid(1).toInt());
    }
    return book;
}

// The values follow the order of the four columns named in the statement; an invalid QVariant
// stands for NULL.
void addRow(ClientFixture* fx, const QVariantList& values) {
    fx->exec(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo) VALUES (?, ?, ?, ?)"),
             values);
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Shared by the tests that do not make a directory of their own, so each of those needs its
    // own file name.
    QTemporaryDir dir;

    // The data set is created without a parent, so the caller's pointer owns it. Sorting by ID
    // fixes which record lands in which sheet row.
    std::unique_ptr<ClientDataSet> loadLog() {
        std::unique_ptr<ClientDataSet> ds(newFormDataSet(nullptr));
        ds->query(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" ORDER BY ID"));
        return ds;
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Runs before every test and every data row. Clearing the handler matters because the previous
    // one may hold references to local variables that are gone.
    void init() {
        fx->reset();
        fx->dialogs->onModal({});
    }

    void writesTheSheet();
    void withoutColumnsEveryFieldGoesOut();
    void savedAsXlsx_data();
    void savedAsXlsx();
    void nothingWritten_data();
    void nothingWritten();
    void listExportsThePageOnScreen();
};

void TestExport::writesTheSheet() {
    // Blanks on both sides, a leading blank and a NULL; the next record adds a trailing tab.
    addRow(fx, {QStringLiteral("  E1  "), QStringLiteral("类别一"), QStringLiteral(" 动作一"), QVariant()});
    addRow(fx, {QStringLiteral("E2"), QStringLiteral("类别二"), QStringLiteral("动作二"), QStringLiteral("添加成功\t")});
    auto ds = loadLog();

    // A name typed without extension gets ".xlsx".
    const QString typed = dir.filePath(QStringLiteral("log"));
    fx->dialogs->answerFiles({typed});
    QString caption;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TGGMK_ExceDC*>(d);
        caption = dlg->windowTitle();
        // Index 1 is the second column passed below, 操作类别, which is column B of the sheet.
        dlg->DBGrid1->setColumnHidden(1, true);
        dlg->Button1->click();
        return dlg->result();
    });
    TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("操作记录"), ds.get(),
                              {{QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号")},
                               {QStringLiteral("C_CaoZuoLeiBie"), QStringLiteral("操作类别")},
                               {QStringLiteral("C_CaoZuoQingKuang"), QStringLiteral("操作情况")},
                               {QStringLiteral("C_ChuLiJieGuo"), QStringLiteral("处理结果")}});

    QCOMPARE(caption, QStringLiteral("操作记录数据导出"));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("数据导出完成")});
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QVERIFY(QFile::exists(typed + QStringLiteral(".xlsx")));

    const Workbook book = readWorkbook(typed + QStringLiteral(".xlsx"));
    QCOMPARE(book.sheetName, QStringLiteral("数据库数据"));
    QCOMPARE(book.lastRow, 3);
    const QStringList refs = {"A1", "C1", "D1", "A2", "C2", "A3", "C3", "D3"};
    const QStringList texts = {"员工编号", "操作情况", "处理结果", "E1", "动作一", "E2", "动作二", "添加成功"};
    for (int i = 0; i < refs.size(); ++i) {
        QVERIFY2(book.cells.contains(refs[i]), qPrintable(refs[i]));
        QCOMPARE(book.cells[refs[i]].text, texts[i]);
        // Row 1 is the title row. Looking at the last digit is enough for three rows, but would
        // also match row 11.
        QCOMPARE(book.cells[refs[i]].bold, refs[i].endsWith(QLatin1Char('1')));
    }
    // The hidden column keeps its place empty; a NULL value writes no cell.
    for (const char* empty : {"B1", "B2", "B3", "D2"}) QVERIFY2(!book.cells.contains(QLatin1String(empty)), empty);
}

void TestExport::withoutColumnsEveryFieldGoesOut() {
    addRow(fx, {QStringLiteral("E1"), QStringLiteral("类别"), QStringLiteral("动作"), QStringLiteral("成功")});
    auto ds = loadLog();
    const QString file = dir.filePath(QStringLiteral("all.xlsx"));
    fx->dialogs->answerFiles({file});
    fx->dialogs->onModal([](QDialog* d) {
        qobject_cast<TGGMK_ExceDC*>(d)->Button1->click();
        return d->result();
    });
    TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("操作记录"), ds.get(), {});

    const Workbook book = readWorkbook(file);
    QCOMPARE(book.lastRow, 2);
    const int field = ds->fieldIndex(QStringLiteral("C_CaoZuoLeiBie"));
    // Turns the field's position into a column letter, 0 to A and 2 to C, which holds for the
    // first 26 fields. With no columns given, the titles are the field names.
    const QString col = QString(QChar(u'A' + field));
    QCOMPARE(book.cells.value(col + QStringLiteral("1")).text, ds->fieldName(field));
    QVERIFY(book.cells.value(col + QStringLiteral("1")).bold);
    QCOMPARE(book.cells.value(col + QStringLiteral("2")).text, QStringLiteral("类别"));
}

// The file holds a workbook of today's format, and its name says so: a name
// typed the old way with ".xls" is saved as ".xlsx".
void TestExport::savedAsXlsx_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("old extension") << "log.xls" << "log.xlsx";
    QTest::newRow("old extension, capitals") << "LOG.XLS" << "LOG.xlsx";
    QTest::newRow("no extension") << "log" << "log.xlsx";
    QTest::newRow("new extension") << "log.xlsx" << "log.xlsx";
}

void TestExport::savedAsXlsx() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    addRow(fx, {QStringLiteral("E1"), QStringLiteral("类别"), QStringLiteral("动作"), QStringLiteral("成功")});
    auto ds = loadLog();
    // A fresh directory for each data row, so the listing below proves that exactly one file was
    // written, under the expected name.
    QTemporaryDir out;
    fx->dialogs->answerFiles({QDir(out.path()).filePath(typed)});
    fx->dialogs->onModal([](QDialog* d) {
        qobject_cast<TGGMK_ExceDC*>(d)->Button1->click();
        return d->result();
    });
    TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("操作记录"), ds.get(), {{QStringLiteral("C_CaoZuoLeiBie"), QStringLiteral("操作类别")}});
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("数据导出完成")});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(readWorkbook(QDir(out.path()).filePath(saved)).cells.value(QStringLiteral("A2")).text, QStringLiteral("类别"));
}

void TestExport::nothingWritten_data() {
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("file");  // the save dialog's answer; "-" when it must not be asked
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int message = int(ScriptedDialogs::Kind::Message);
    const int errorBox = int(ScriptedDialogs::Kind::ErrorBox);
    QTest::newRow("empty list") << false << "-" << "警告" << "没有任何数据,不能进行导出" << message;
    // An empty file name plays the cancelled dialog. Empty text means no message may appear, so
    // the kind is not looked at in this row.
    QTest::newRow("file dialog cancelled") << true << "" << "" << "" << message;
    // The directory does not exist, so opening the file fails. "*" accepts any error text and
    // skips the caption and icon checks.
    QTest::newRow("file cannot be written") << true << "/nonexistent-dir/x/out.xlsx" << "" << "*" << errorBox;
}

void TestExport::nothingWritten() {
    QFETCH(bool, rows);
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, kind);

    if (rows) addRow(fx, {QStringLiteral("E1"), QStringLiteral("类别"), QStringLiteral("动作"), QStringLiteral("成功")});
    auto ds = loadLog();
    if (file != QLatin1String("-")) fx->dialogs->answerFiles({file});
    // Both start values fail the checks below, so the test cannot pass if the dialog never opens.
    bool openAfterExport = false;
    int result = -1;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TGGMK_ExceDC*>(d);
        dlg->Button1->click();
        // Must be read before Button2 is clicked, since that closes the dialog.
        openAfterExport = dlg->isVisible();
        dlg->Button2->click();  // 放弃
        result = dlg->result();
        return result;
    });
    TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("操作记录"), ds.get(), {{QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号")}});

    QVERIFY(openAfterExport);
    QCOMPARE(result, int(QDialog::Rejected));
    // Every queued file name was used up, which shows that the save dialog was really asked in the
    // rows that queue one.
    QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    if (text.isEmpty()) {
        QVERIFY(fx->dialogs->shown.isEmpty());
    } else {
        QCOMPARE(fx->dialogs->shown.size(), 1);
        const auto shown = fx->dialogs->last();
        QCOMPARE(int(shown.kind), kind);
        if (text != QLatin1String("*")) {
            QCOMPARE(shown.text, text);
            QCOMPARE(shown.caption, caption);
            QCOMPARE(shown.icon, ui::Icon::Warning);
        }
    }
    if (file.startsWith(QLatin1Char('/'))) QVERIFY(!QFile::exists(file));
}

// The operation 导出 of a paged list writes the rows of the page on screen.
void TestExport::listExportsThePageOnScreen() {
    // One record more than a page holds. The texts run from r01 to r31, padded to two digits, so
    // r31 falls on page 2.
    for (int i = 1; i <= 31; ++i)
        addRow(fx, {QStringLiteral("E1"), QStringLiteral("类别"), QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("成功")});
    TYGJL_CZJLCX w;
    w.show();
    const QString file = dir.filePath(QStringLiteral("page.xlsx"));
    fx->dialogs->answerFiles({file});
    QString caption;
    fx->dialogs->onModal([&](QDialog* d) {
        caption = d->windowTitle();
        qobject_cast<TGGMK_ExceDC*>(d)->Button1->click();
        return d->result();
    });
    w.operationClick(QStringLiteral("4"));

    QCOMPARE(caption, QStringLiteral("操作记录数据导出"));
    const Workbook book = readWorkbook(file);
    QCOMPARE(book.lastRow, 31);  // titles + the 30 rows of page 1
    QCOMPARE(book.cells.value(QStringLiteral("C2")).text, QStringLiteral("r01"));
    // Record n sits in row n + 1 below the titles, so r30 in row 31 is the last one and r31 is
    // left out.
    QCOMPARE(book.cells.value(QStringLiteral("C31")).text, QStringLiteral("r30"));
    QStringList titles;
    // The test passes no columns itself; these seven titles and their order come from the list
    // window.
    for (const char* c : {"A1", "B1", "C1", "D1", "E1", "F1", "G1"}) titles << book.cells.value(QLatin1String(c)).text;
    QCOMPARE(titles, (QStringList{"员工编号", "操作类别", "操作情况", "处理结果", "发生时间", "登记日期", "备注"}));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
