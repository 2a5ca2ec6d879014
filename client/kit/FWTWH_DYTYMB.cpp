/*
 * Fills one report page for a printed slip and sends it to the preview, the printer or a PDF file.
 * DaYinXieYi() stores the template name as the window title and the caller's lines in the boxes.
 * Each of the three outputs first runs QuickRep1BeforePrint(), which looks up the template row by
 * that title and writes positions, paper size and fixed texts into QuickRep1. That page is shared
 * state that lives on between prints, so the title and lines must be set before an output starts.
 */
#include "client/kit/FWTWH_DYTYMB.h"

#include "client/kit/LocalDb.h"
#include "client/kit/Session.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Guard.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

TWTWH_DYTYMB* WTWH_DYTYMB = nullptr;

namespace {

const QString kTable = QStringLiteral("三联单打印模板数据表");

struct DesignedBox {
    // Read back with fromUtf8(), so the literals must be compiled as UTF-8.
    const char* text;
    int left;
    int top;
};

// Title and lines 1 to 16 as the form is designed.
const DesignedBox kDesigned[TWTWH_DYTYMB::kLines + 1] = {
    {"", 262, 9},
    {"单号：0000000000", 20, 22},
    {"操作员：超级管理员", 556, 22},
    {"客户编号：", 20, 52},
    {"客户名称：", 216, 52},
    {"日期：      年    月    日", 556, 52},
    {"联系方式：", 20, 86},
    {"联系地址：", 216, 86},
    {"业务相关", 20, 136},
    {"电器信息", 20, 172},
    {"故障信息", 20, 214},
    {"维修摘要", 20, 252},
    {"业务金额", 20, 288},
    {"相关说明", 20, 324},
    {"客户意见", 20, 360},
    {"备注", 20, 395},
    {"公司信息", 18, 444},
};

// A NULL or unknown column gives an empty string: harmless for a text, but layoutInt() and
// layoutFloat() refuse it.
QString column(const QSqlQuery& row, const QString& name) { return row.value(name).toString(); }

}  // namespace

// The pattern settles the form and toInt() the range: " 12 " gives 12, "12.5" fails the pattern,
// and "99999999999" passes it but overflows, which leaves ok false.
int layoutInt(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    bool ok = false;
    const int v = whole.match(text).hasMatch() ? text.trimmed().toInt(&ok) : 0;
    if (!ok) throw AppError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return v;
}

double layoutFloat(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // The C locale reads "." as the decimal point whatever the system setting; the finite test
    // refuses texts such as "inf" and "nan", which convert without an error.
    if (!ok || !std::isfinite(v))
        throw AppError(QStringLiteral("'") + text + QStringLiteral("' is not a valid floating point value"));
    return v;
}

TWTWH_DYTYMB::TWTWH_DYTYMB(QWidget* parent) : QDialog(parent), QuickRep1(designedPage()) {
    setWindowTitle(QStringLiteral("通用打印模板"));
}

const QStringList& TWTWH_DYTYMB::templateNames() {
    static const QStringList names = {
        QStringLiteral("送修维修业务打印模板"), QStringLiteral("送修业务保修打印模板"),
        QStringLiteral("预约维修业务打印模板"), QStringLiteral("预约维修回单打印模板"),
        QStringLiteral("预约安装业务打印模板"), QStringLiteral("预约安装回单打印模板"),
        QStringLiteral("预约拆机业务打印模板"), QStringLiteral("预约拆机回单打印模板"),
        QStringLiteral("公司事务管理打印模板"), QStringLiteral("公司租借业务打印模板"),
        QStringLiteral("公司员工奖励打印模板"), QStringLiteral("公司员工罚款打印模板"),
        QStringLiteral("公司现金收支打印模板"), QStringLiteral("公司业务转账打印模板"),
        QStringLiteral("公司资金调拨打印模板"), QStringLiteral("公司资金借支打印模板"),
    };
    return names;
}

report::Page TWTWH_DYTYMB::designedPage() {
    report::Page page;
    page.paperMm = QSizeF(210, 297);
    page.marginsMm = QMarginsF(10, 10, 10, 10);
    page.rules = {report::Rule{4, 116, 711}, report::Rule{0, 418, 711}};
    // The order of kDesigned becomes the order of the boxes, on which QRMemo() relies: index 0 is
    // the title, index k is line k.
    for (const DesignedBox& d : kDesigned) {
        report::TextBox box;
        box.text = QString::fromUtf8(d.text);
        box.left = d.left;
        box.top = d.top;
        page.boxes << box;
    }
    // Taken after the loop, because appending a box can move the others in memory and would leave
    // this reference dangling.
    report::TextBox& title = page.boxes[0];
    title.pointSize = 18;
    title.bold = true;
    title.underline = true;
    title.color = Qt::red;
    return page;
}

QString TWTWH_DYTYMB::line(const QString& label, const QString& value) {
    return label + QStringLiteral("：") + value;
}

QString TWTWH_DYTYMB::companyLine() {
    return QStringLiteral("公司名称：") + session::companyName() + QStringLiteral("      电话：") +
           session::companyPhone() + QStringLiteral("      地址：") + session::companyAddress();
}

// n counts from 1 and must be at most kLines + 1. The reference points into QuickRep1 and holds
// until its boxes are replaced or resized.
report::TextBox& TWTWH_DYTYMB::QRMemo(int n) { return QuickRep1.boxes[n - 1]; }

report::Rule& TWTWH_DYTYMB::QRHRule(int n) { return QuickRep1.rules[n - 1]; }

// The title goes in first, since the layout step finds its row by it. Given two lines, boxes 2 and
// 3 get them and boxes 4 to 15 are emptied.
bool TWTWH_DYTYMB::DaYinXieYi(const QString& templateName, const QStringList& lines) {
    setWindowTitle(templateName);
    // Emptied first: a slip never carries a line of the one printed before.
    for (int k = 1; k <= kCallerLines; ++k) QRMemo(k + 1).text = k <= lines.size() ? lines.at(k - 1) : QString();
    return ui::guarded([this] { QuickRep1Preview(); });
}

void TWTWH_DYTYMB::QuickRep1BeforePrint() {
    QSqlQuery Bdata_a(localdb::bdata());
    Bdata_a.prepare(QStringLiteral("select * from ") + kTable + QStringLiteral(" where 打印模板名称 = ?"));
    Bdata_a.addBindValue(windowTitle());
    // A failed query raises an error, unlike a template that merely has no row.
    if (!Bdata_a.exec()) throw LocalDbError(Bdata_a.lastError().text());
    if (!Bdata_a.next()) return;  // no row: the layout in place stays

    QuickRep1.paperMm.setHeight(layoutFloat(column(Bdata_a, QStringLiteral("模板纸高"))));
    QuickRep1.paperMm.setWidth(layoutFloat(column(Bdata_a, QStringLiteral("模板纸宽"))));
    // Converted once before either rule is touched, so a bad length changes neither of them.
    const int ruleLength = layoutInt(column(Bdata_a, QStringLiteral("分割线长")));
    QRHRule(1).length = ruleLength;
    QRHRule(2).length = ruleLength;
    QRHRule(1).top = layoutInt(column(Bdata_a, QStringLiteral("一线高度")));
    QRHRule(2).top = layoutInt(column(Bdata_a, QStringLiteral("二线高度")));
    QRMemo(1).text = column(Bdata_a, QStringLiteral("总标题名称"));
    QRMemo(1).left = layoutInt(column(Bdata_a, QStringLiteral("总标题横座标")));
    QRMemo(1).top = layoutInt(column(Bdata_a, QStringLiteral("总标题纵座标")));
    // Moves the boxes without touching their text: k = 14 places box 15, the last caller line,
    // while 15 and 16 place the remark and the company line.
    for (int k = 1; k <= kLines; ++k) {
        QRMemo(k + 1).left = layoutInt(column(Bdata_a, QStringLiteral("标题横座标%1").arg(k)));
        QRMemo(k + 1).top = layoutInt(column(Bdata_a, QStringLiteral("标题纵座标%1").arg(k)));
    }
    QRMemo(16).text = column(Bdata_a, QStringLiteral("备注"));
    QRMemo(17).text = companyLine();
}

void TWTWH_DYTYMB::QuickRep1Preview() {
    QuickRep1BeforePrint();
    report::preview(QuickRep1, windowTitle());
}

// Prints the caller lines already in the boxes. Errors of the layout step pass to the caller here;
// DaYinXieYi() is the one that catches them.
void TWTWH_DYTYMB::QuickRep1Print() {
    QuickRep1BeforePrint();
    report::print(QuickRep1, windowTitle());
}

void TWTWH_DYTYMB::renderToPdf(const QString& path) {
    QuickRep1BeforePrint();
    QString error;
    // writePdf() reports failure by its result and a text; callers get it as an exception, like
    // the layout errors.
    if (!report::writePdf(QuickRep1, path, windowTitle(), &error)) throw AppError(error);
}
