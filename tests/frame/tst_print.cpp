/*
 * Prints slips from the layouts stored in the local database and reads the resulting PDFs back to
 * see where the words landed. A test prints through WTWH_DYTYMB or through the layout editor, the
 * scripted dialogs keep the file, readPdf turns it into words in points, and the expected places
 * come from the same stored row by way of storedLine and bandToPt. The print form is shared and
 * keeps its last layout and title, so a test that depends on them prints a known template first.
 * The editor tests change boxes and then compare three things: the sample, the stored row and the
 * next slip.
 */
#include "client/frame/FWTWH_DYMBPZ.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/LocalDb.h"
#include "client/kit/Session.h"
#include "platform/report/PageView.h"
#include "support/DeskFixture.h"
#include "support/SlipText.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const QString kRepair = QStringLiteral("送修维修业务打印模板");
const QString kCash = QStringLiteral("公司现金收支打印模板");
const QString kTable = QStringLiteral("三联单打印模板数据表");
// The module name under which editorPermissions grants flags; the editor's rights are looked up by
// it.
const QString kModule = QStringLiteral("打印模板配置");

struct Word {
    QString text;
    double x = 0;  // points from the page's left edge
    double y = 0;  // points from the page's top edge
};

// A default-made page has no size and no words, which is how printed() reports that no slip came
// out.
struct PdfPage {
    double width = 0;  // points
    double height = 0;
    QList<Word> words;

    // The first word that begins with text; nullptr when none does.
    const Word* find(const QString& text) const {
        // The pointer returned leads into words, so it is good only while this page lives and its
        // list is unchanged.
        for (const Word& w : words)
            if (w.text.startsWith(text)) return &w;
        return nullptr;
    }
    // Serves as the message of failed checks, and for proving that a text is nowhere on the page.
    QString allText() const {
        QStringList t;
        for (const Word& w : words) t << w.text;
        return t.join(QLatin1Char(' '));
    }
};

// Words of a one-page PDF with their places, as poppler reads them back.
PdfPage readPdf(const QString& path) {
    const PdfWords read = pdfWords(path);
    PdfPage page;
    page.width = read.width;
    page.height = read.height;
    // The first corner of a word's box, left and top, becomes its place.
    for (const PdfWord& w : read.words) page.words << Word{w.text, w.x0, w.y0};
    return page;
}

double mmToPt(double mm) { return mm * 72.0 / 25.4; }
// A band position (96-dpi pixels, band at the 10 mm margins) in points.
double bandToPt(int px) { return mmToPt(10) + px * 0.75; }

// Where the layout row puts line k (1 ... 16), in band pixels.
QPoint storedLine(const QString& templ, int k) {
    QSqlQuery q(localdb::bdata());
    // The line number is part of the column names, so it is put into the text, while the
    // template's name is bound. Both %1 marks are filled by the single arg call: k = 3 reads
    // 标题横座标3 and 标题纵座标3.
    q.prepare(QStringLiteral("select 标题横座标%1, 标题纵座标%1 from 三联单打印模板数据表 where 打印模板名称 = ?").arg(k));
    q.addBindValue(templ);
    // A missing row and a failed query both give (-1, -1).
    if (!q.exec() || !q.next()) return QPoint(-1, -1);
    return QPoint(q.value(0).toInt(), q.value(1).toInt());
}

// A failed statement is recorded as a test failure but returns from this helper alone. A statement
// that matches no row counts as success.
void execBdata(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(localdb::bdata());
    q.prepare(sql);
    for (const QVariant& v : params) q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql));
}

QString storedValue(const QString& templ, const QString& column) {
    QSqlQuery q(localdb::bdata());
    q.prepare(QStringLiteral("select ") + column + QStringLiteral(" from 三联单打印模板数据表 where 打印模板名称 = ?"));
    q.addBindValue(templ);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Builds one line for each place a caller may fill. Tag 甲 gives 栏目1：甲1, 栏目2：甲2 and so on, so each
// line can be found by its own text.
QStringList fourteenLines(const QString& tag) {
    QStringList lines;
    for (int k = 1; k <= TWTWH_DYTYMB::kCallerLines; ++k)
        lines << TWTWH_DYTYMB::line(QStringLiteral("栏目%1").arg(k), tag + QString::number(k));
    return lines;
}

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void slipPlacesLinesByLayout_data();
    void slipPlacesLinesByLayout();
    void nextSlipCarriesNothingOfTheLast();
    void templateWithoutRowKeepsLastLayout();
    void layoutValuesConvert_data();
    void layoutValuesConvert();
    void printerDialog();

    void editorLoadsTemplate();
    void editorMissingTemplate();
    void editorChangesNextPrint();
    void editorPermissions_data();
    void editorPermissions();
    void editorRefusesBadValue();

private:
    // Gives an empty page when the print is refused or does not add exactly one preview.
    PdfPage printed(const QString& templ, const QStringList& lines);
    std::unique_ptr<TWTWH_DYMBPZ> openEditor(const QString& templ);

    std::unique_ptr<DeskFixture> fx;
};

void TestPrint::initTestCase() {
    fx = std::make_unique<DeskFixture>();
}

void TestPrint::cleanupTestCase() {
    fx.reset();
}

void TestPrint::init() {
    fx->reset();
    fx->local.reset();
    // Works on a copy of the current login, so that the fields not named here stay as they are
    // when it is set again. The three company texts are what the company line prints.
    SessionInfo s = DengLuXinXi::instance().info();
    s.companyName = QStringLiteral("家电维修服务中心");
    s.companyPhone = QStringLiteral("0571-88886666");
    s.companyAddress = QStringLiteral("幸福路18号");
    DengLuXinXi::instance().setLogin(s);
}

PdfPage TestPrint::printed(const QString& templ, const QStringList& lines) {
    const int before = int(fx->dialogs->previewFiles.size());
    if (!WTWH_DYTYMB->DaYinXieYi(templ, lines)) return PdfPage();
    // Without this check lastPreviewPdf could hand back the file of an earlier slip.
    if (fx->dialogs->previewFiles.size() != before + 1) return PdfPage();
    return readPdf(fx->dialogs->lastPreviewPdf());
}

// Every caller line, the title, the remark and the company line land where
// the template's row puts them, on the template's paper, in Chinese.
void TestPrint::slipPlacesLinesByLayout_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    // 241 by 140 mm should read back as about 683.1 by 396.9 points.
    QTest::newRow("three-part repair slip") << kRepair << 241.0 << 140.0;
    QTest::newRow("half-A4 voucher") << kCash << 210.0 << 148.5;
}

void TestPrint::slipPlacesLinesByLayout() {
    QFETCH(QString, templ);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);

    const PdfPage page = printed(templ, fourteenLines(QStringLiteral("甲")));
    QCOMPARE(fx->dialogs->previewTitles, QStringList{templ});
    QVERIFY(fx->dialogs->texts().isEmpty());
    QVERIFY2(!page.words.isEmpty(), "no text in the preview");
    // One point is about 0.35 mm, which leaves room for rounding but not for a different paper.
    QVERIFY(std::abs(page.width - mmToPt(widthMm)) < 1);
    QVERIFY(std::abs(page.height - mmToPt(heightMm)) < 1);

    // A word that was not found counts as not near, so callers need no null check. For a line
    // stored at pixel 100 the left edge may lie between 101.85 and 104.85 points.
    auto near = [](const Word* w, const QPoint& px) {
        // Left within a point; the top lies a little below the box's top.
        return w && std::abs(w->x - bandToPt(px.x())) < 1.5 && w->y - bandToPt(px.y()) > -1 &&
               w->y - bandToPt(px.y()) < 6;
    };
    for (int k = 1; k <= TWTWH_DYTYMB::kCallerLines; ++k) {
        const Word* w = page.find(QStringLiteral("栏目%1：甲%1").arg(k));
        QVERIFY2(near(w, storedLine(templ, k)), qPrintable(QStringLiteral("line %1: %2").arg(k).arg(page.allText())));
    }
    // Looks for the first six characters, because a longer remark may be read back as more than
    // one word. The remark takes place 15 of the row and the company line place 16, after the
    // caller's lines.
    const Word* remark = page.find(storedValue(templ, QStringLiteral("备注")).left(6));
    QVERIFY2(near(remark, storedLine(templ, 15)), qPrintable(page.allText()));
    const Word* company = page.find(QStringLiteral("公司名称：家电维修服务中心"));
    QVERIFY2(near(company, storedLine(templ, 16)), qPrintable(page.allText()));
    QVERIFY(page.find(QStringLiteral("电话：0571-88886666")));
    QVERIFY(page.find(QStringLiteral("地址：幸福路18号")));
    const Word* title = page.find(storedValue(templ, QStringLiteral("总标题名称")));
    QVERIFY2(title, qPrintable(page.allText()));
    // The title heads the slip: above every line.
    for (const Word& w : page.words)
        if (&w != title) QVERIFY2(w.y > title->y, qPrintable(w.text));
}

// Lines a caller leaves out are empty, not the previous slip's.
void TestPrint::nextSlipCarriesNothingOfTheLast() {
    // Fills every caller line first, so that there is something which could be carried over.
    QVERIFY(!printed(kRepair, fourteenLines(QStringLiteral("甲"))).words.isEmpty());
    // Two lines are given, so places 3 to 14 have to be emptied by the print itself.
    const QStringList second = {TWTWH_DYTYMB::line(QStringLiteral("单号"), QStringLiteral("ZJ20260105093000")),
                                TWTWH_DYTYMB::line(QStringLiteral("操作员"), QStringLiteral("张伟"))};
    const PdfPage page = printed(kCash, second);
    QVERIFY(page.find(QStringLiteral("单号：ZJ20260105093000")));
    QVERIFY(page.find(QStringLiteral("操作员：张伟")));
    // The tag stands in each line of the first slip and in neither line of the second, so a single
    // 甲 would betray a leftover.
    QVERIFY2(!page.allText().contains(QStringLiteral("甲")), qPrintable(page.allText()));
    QVERIFY(!page.allText().contains(QStringLiteral("栏目")));
    // Line k sits in memo k + 1, so this walks memos 4 to 15.
    for (int k = 3; k <= TWTWH_DYTYMB::kCallerLines; ++k) QVERIFY(WTWH_DYTYMB->QRMemo(k + 1).text.isEmpty());
}

// A template without a row prints on the layout and title in place.
void TestPrint::templateWithoutRowKeepsLastLayout() {
    // The row is removed before the first slip; the repair slip then brings the form into a known
    // layout.
    execBdata(QStringLiteral("delete from 三联单打印模板数据表 where 打印模板名称 = ?"), {kCash});
    const PdfPage first = printed(kRepair, fourteenLines(QStringLiteral("甲")));
    const PdfPage second = printed(kCash, fourteenLines(QStringLiteral("乙")));
    QCOMPARE(fx->dialogs->previewTitles, (QStringList{kRepair, kCash}));
    // The repair paper is 241 mm wide and the voucher's own 210 mm, so equal widths prove that the
    // earlier paper was kept.
    QCOMPARE(second.width, first.width);
    QVERIFY(second.find(storedValue(kRepair, QStringLiteral("总标题名称"))));
    // The first, a middle and the last caller line stand for the whole layout.
    for (int k : {1, 7, 14}) {
        const Word* a = first.find(QStringLiteral("栏目%1：甲").arg(k));
        const Word* b = second.find(QStringLiteral("栏目%1：乙").arg(k));
        QVERIFY(a && b);
        QCOMPARE(b->x, a->x);
        QCOMPARE(b->y, a->y);
    }
}

// Paper sizes are decimals, everything else whole numbers; anything else is
// the conversion error and no preview.
void TestPrint::layoutValuesConvert_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("decimal paper") << "模板纸高" << "148.5" << "";
    // Blanks around a paper size are accepted, unlike text.
    QTest::newRow("paper with blanks") << "模板纸宽" << " 200 " << "";
    QTest::newRow("text paper") << "模板纸宽" << "宽" << "'宽' is not a valid floating point value";
    // A number that would do as a paper size is refused as a coordinate.
    QTest::newRow("decimal coordinate") << "标题横座标3" << "12.5" << "'12.5' is not a valid integer value";
    QTest::newRow("empty cell") << "分割线长" << "" << "'' is not a valid integer value";
    // Null and empty cells end in the same message, with nothing between the quotes.
    QTest::newRow("null cell") << "标题纵座标16" << QString() << "'' is not a valid integer value";
}

void TestPrint::layoutValuesConvert() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, error);
    // A null QString is bound as SQL NULL and an empty one as empty text, which keeps the last two
    // data rows apart.
    execBdata(QStringLiteral("update 三联单打印模板数据表 set ") + column + QStringLiteral(" = ? where 打印模板名称 = ?"),
              {value.isNull() ? QVariant() : QVariant(value), kCash});
    // Called directly and not through printed(), because its result is what is tested here.
    const bool ok = WTWH_DYTYMB->DaYinXieYi(kCash, fourteenLines(QStringLiteral("甲")));
    QCOMPARE(ok, error.isEmpty());
    // The conversion fails before the preview is made, so not even a half-laid slip is shown.
    QCOMPARE(fx->dialogs->previewFiles.size(), error.isEmpty() ? 1 : 0);
    if (error.isEmpty()) {
        QVERIFY(fx->dialogs->texts().isEmpty());
    } else {
        QCOMPARE(fx->dialogs->texts(), QStringList{error});
        QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    }
}

// Printing straight away goes through the printer dialog.
void TestPrint::printerDialog() {
    // Title and memo are set by hand, without DaYinXieYi. The file must still come out on the
    // voucher's paper, 148.5 mm high.
    WTWH_DYTYMB->setWindowTitle(kCash);
    WTWH_DYTYMB->QRMemo(2).text = TWTWH_DYTYMB::line(QStringLiteral("单号"), QStringLiteral("ZJ1"));
    // The first dialog is cancelled and must leave no file; the second is accepted and leaves one.
    fx->dialogs->answerPrintDialogs({false, true});
    WTWH_DYTYMB->QuickRep1Print();
    QVERIFY(fx->dialogs->printFiles.isEmpty());
    WTWH_DYTYMB->QuickRep1Print();
    QCOMPARE(fx->dialogs->printFiles.size(), 1);
    const PdfPage page = readPdf(fx->dialogs->printFiles.first());
    QVERIFY(page.find(QStringLiteral("单号：ZJ1")));
    QVERIFY(std::abs(page.height - mmToPt(148.5)) < 1);
}

// Selects the template when exactly one node bears its name; otherwise the window is returned with
// nothing chosen. Setting the current item is enough to load a template here. The caller owns the
// window.
std::unique_ptr<TWTWH_DYMBPZ> TestPrint::openEditor(const QString& templ) {
    auto w = std::make_unique<TWTWH_DYMBPZ>();
    if (!templ.isEmpty()) {
        const auto items = w->TreeView1->findItems(templ, Qt::MatchExactly | Qt::MatchRecursive);
        if (items.size() == 1) w->TreeView1->setCurrentItem(items.first());
    }
    return w;
}

// Choosing a template fills the boxes from its row, renames the groups and
// lays out the sample; a group node changes nothing.
void TestPrint::editorLoadsTemplate() {
    auto w = openEditor(QString());
    // Until a template is loaded none of the three buttons may be pressed, and the boxes hold the
    // values they were designed with.
    QVERIFY(!w->SpeedButton1->isEnabled() && !w->SpeedButton2->isEnabled() && !w->SpeedButton3->isEnabled());
    QCOMPARE(w->Edit(2)->text(), QStringLiteral("297"));
    QCOMPARE(w->Edit(20)->text(), QStringLiteral("0"));

    // value(0) gives a null pointer on an empty list, which the next check catches before the item
    // is used.
    const auto item = w->TreeView1->findItems(kCash, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(item);
    w->TreeView1->setCurrentItem(item);
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(w->StatusPanel0->text(), kCash);
    QCOMPARE(w->MoBanJiaZai, QStringLiteral("Yes"));
    QVERIFY(w->SpeedButton1->isEnabled() && w->SpeedButton2->isEnabled() && w->SpeedButton3->isEnabled());
    QCOMPARE(w->Edit(1)->text(), storedValue(kCash, QStringLiteral("总标题名称")));
    QCOMPARE(w->Edit(2)->text(), QStringLiteral("148.5"));
    QCOMPARE(w->Edit(41)->text(), storedValue(kCash, QStringLiteral("备注")));
    QCOMPARE(w->Edit(2 * 9 + 4)->text(), QString::number(storedLine(kCash, 9).x()));
    QCOMPARE(w->Edit(2 * 9 + 5)->text(), QString::number(storedLine(kCash, 9).y()));
    QCOMPARE(w->GroupBox(4)->title(), QStringLiteral("收支方式"));   // line 3
    QCOMPARE(w->GroupBox(15)->title(), QStringLiteral("签名"));      // line 14
    QCOMPARE(w->GroupBox(2)->title(), QStringLiteral("单号"));       // line 1 as designed
    QVERIFY(w->Label(4).text.startsWith(QStringLiteral("收支方式：")));
    QCOMPARE(w->Label(10).left, storedLine(kCash, 9).x());
    QCOMPARE(w->Label(10).top, storedLine(kCash, 9).y());
    QCOMPARE(w->Label(16).text, QStringLiteral("备注：") + storedValue(kCash, QStringLiteral("备注")));
    QVERIFY(w->Label(17).text.startsWith(QStringLiteral("公司名称：家电维修服务中心      电话：")));
    QCOMPARE(w->QuickRep1->page().paperMm, QSizeF(210, 148.5));

    // Searched without MatchRecursive, so the group has to be found at the top level of the tree.
    const auto group = w->TreeView1->findItems(QStringLiteral("公司业务处理打印模板"), Qt::MatchExactly).value(0);
    QVERIFY(group);
    w->TreeView1->setCurrentItem(group);
    QCOMPARE(w->StatusPanel0->text(), kCash);
    QCOMPARE(w->MoBanJiaZai, QStringLiteral("Yes"));
    QVERIFY(w->SpeedButton3->isEnabled());
    QVERIFY(fx->dialogs->texts().isEmpty());
}

void TestPrint::editorMissingTemplate() {
    // Starts from a loaded template so that there are values which the failed choice could spoil.
    auto w = openEditor(kCash);
    execBdata(QStringLiteral("delete from 三联单打印模板数据表 where 打印模板名称 = ?"), {kRepair});
    const QString before = w->Edit(6)->text();
    w->TreeView1->setCurrentItem(w->TreeView1->findItems(kRepair, Qt::MatchExactly | Qt::MatchRecursive).value(0));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("没有当前打印模板，请先添加当前打印模板")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
    // The flag turns to No while the status panel and the boxes still hold the voucher. The
    // handlers have to go by the flag, not by what is on display.
    QCOMPARE(w->MoBanJiaZai, QStringLiteral("No"));
    QVERIFY(!w->SpeedButton1->isEnabled() && !w->SpeedButton3->isEnabled());
    QCOMPARE(w->StatusPanel0->text(), kCash);
    QCOMPARE(w->Edit(6)->text(), before);

    fx->dialogs->clear();
    // The button is disabled, so the handler is called directly to show that it refuses on its own
    // as well.
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请选择打印模板")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QVERIFY(fx->dialogs->previewFiles.isEmpty());
}

// 预览 shows the stored layout, 应用 moves the sample only, 保存 stores the
// values and the next slip follows them. No log row: the layouts are local.
void TestPrint::editorChangesNextPrint() {
    auto w = openEditor(kCash);
    const QPoint stored = storedLine(kCash, 1);
    // 120 and 200 pixels are 90 points to the right and 150 down, far beyond the tolerances used
    // below.
    const QPoint moved = stored + QPoint(120, 200);
    w->Edit(6)->setText(QString::number(moved.x()));
    w->Edit(7)->setText(QString::number(moved.y()));

    w->SpeedButton1Click();  // 预览
    QCOMPARE(fx->dialogs->previewTitles, QStringList{kCash});
    PdfPage page = readPdf(fx->dialogs->lastPreviewPdf());
    const Word* line1 = page.find(QStringLiteral("单号：0000000000"));
    QVERIFY2(line1, qPrintable(page.allText()));
    // The boxes already hold the new place, yet the preview is laid out from the row, which has
    // not changed.
    QVERIFY(std::abs(line1->x - bandToPt(stored.x())) < 1.5);
    QVERIFY(page.find(QStringLiteral("收支方式：")));  // the sample's texts
    QCOMPARE(w->Label(2).left, stored.x());

    w->SpeedButton2Click();  // 应用
    QCOMPARE(w->Label(2).left, moved.x());
    QCOMPARE(w->Label(2).top, moved.y());
    // Applying moves the sample from the boxes and leaves the row alone.
    QCOMPARE(storedLine(kCash, 1), stored);

    w->SpeedButton3Click();  // 保存
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前打印模板保存成功")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(storedLine(kCash, 1), moved);
    // An untouched box is stored along with the moved one and keeps its decimal.
    QCOMPARE(storedValue(kCash, QStringLiteral("模板纸高")), QStringLiteral("148.5"));
    QVERIFY(fx->logRows().isEmpty());

    // Printed after the save, so the form has to read the row anew.
    page = printed(kCash, {TWTWH_DYTYMB::line(QStringLiteral("单号"), QStringLiteral("ZJ20260105093000"))});
    const Word* w1 = page.find(QStringLiteral("单号：ZJ20260105093000"));
    QVERIFY2(w1, qPrintable(page.allText()));
    QVERIFY(std::abs(w1->x - bandToPt(moved.x())) < 1.5);
    QVERIFY(w1->y - bandToPt(moved.y()) > -1 && w1->y - bandToPt(moved.y()) < 6);
}

// Flags 1 预览, 2 应用, 3 保存; without a row a press does nothing at all.
void TestPrint::editorPermissions_data() {
    QTest::addColumn<bool>("row");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("previews");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("texts");
    const QString refused = QStringLiteral("您没有当前权限，请与超级管理员联系");
    QTest::newRow("no row") << false << "" << 0 << false << false << QStringList();
    QTest::newRow("preview and apply") << true << "110000000000000000" << 1 << true << false << QStringList{refused};
    // Saving is allowed although applying was refused: it takes the values from the boxes, so the
    // row changes while the sample stays.
    QTest::newRow("save only") << true << "001" << 0 << false << true
                               << QStringList{refused, refused, QStringLiteral("当前打印模板保存成功")};
    // A position beyond the end of the string counts as not granted, so presses 2 and 3 are
    // refused.
    QTest::newRow("short flags") << true << "1" << 1 << false << false << QStringList{refused, refused};
}

void TestPrint::editorPermissions() {
    QFETCH(bool, row);
    QFETCH(QString, flags);
    QFETCH(int, previews);
    QFETCH(bool, applied);
    QFETCH(bool, saved);
    QFETCH(QStringList, texts);

    const QString no = fx->addEmployee(QStringLiteral("李娜"), QStringLiteral("前台"));
    if (row) fx->grant(no, kModule, flags);
    // The grant and the login come before the window is opened, so it meets the rights of this
    // employee from the start.
    fx->loginAs(QStringLiteral("前台"), QStringLiteral("李娜"), no);

    auto w = openEditor(kCash);
    const int x = storedLine(kCash, 2).x();
    w->Edit(8)->setText(QString::number(x + 50));
    w->SpeedButton1Click();
    w->SpeedButton2Click();
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), texts);
    QCOMPARE(int(fx->dialogs->previewFiles.size()), previews);
    QCOMPARE(w->Label(3).left, applied ? x + 50 : x);
    QCOMPARE(storedLine(kCash, 2).x(), saved ? x + 50 : x);
    QVERIFY(fx->logRows().isEmpty());
}

// A value that is no number is refused before anything is stored.
void TestPrint::editorRefusesBadValue() {
    auto w = openEditor(kRepair);
    const QString top = storedValue(kRepair, QStringLiteral("一线高度"));
    w->Edit(39)->setText(QStringLiteral("30"));
    w->Edit(21)->setText(QStringLiteral("1.5"));
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("'1.5' is not a valid integer value")});
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    // The good 30 is not stored either: the values are converted before the row is written.
    QCOMPARE(storedValue(kRepair, QStringLiteral("一线高度")), top);

    // 应用 keeps the values before the bad one.
    fx->dialogs->clear();
    // Applying works value by value, so what was set before the error stays set.
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("'1.5' is not a valid integer value")});
    QCOMPARE(w->QRHRule(1).top, 30);
    QCOMPARE(w->Label(9).top, storedLine(kRepair, 8).y());  // line 8 is Edit21's: not reached
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
