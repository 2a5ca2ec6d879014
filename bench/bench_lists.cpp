// The paged list windows on long tables, driven as a person would: the
// operation-log query (30 rows a page) and the customer list (20 a page),
// each over the real server core on loopback and a SQLite file, with the
// scripted dialogs installed and the window shown offscreen.
//
//   <list>/<rows>/Open           new window, show (FormShow: count, first page), painted
//   <list>/<rows>/Construct      the window's widgets alone
//   <list>/<rows>/FormShow       FormShow again on the open window
//   <list>/<rows>/Next/<where>   下一页 from the first, the middle or the last pages
//   <list>/<rows>/Prior/end      上一页 from the last page back
//   <list>/<rows>/Last           尾页 (from the first page)
//   <list>/<rows>/Go/<where>     a typed page number and 查询 (middle, last page)
//   <list>/<rows>/Search/<what>  the fuzzy search box with a typical text
//   <list>/<rows>/Day            a day of the calendar
//   <list>/<rows>/Request/...    single statements through a ClientDataSet: the
//                                count, the first page, the last page by OFFSET
//                                and by key, a deep next page by key
//   <list>/<rows>/Sqlite/...     count, first and last page (OFFSET) in SQLite
//                                alone (no server, no wire)
//   <list>/<rows>/WholeTable     counting by loading every row (SELECT * into a ClientDataSet), once
//   customers/<rows>/ReloadAll   the customer list's reload after a record is saved, once
//   long/customers/Open          the customer list opened over customers whose every text
//                                column holds 16 KiB (5,461 Chinese characters), painted
//   long/chooser/Search          the customer chooser opened and searched for them, painted
//   long/chooser/Request         the chooser's search statement alone through a ClientDataSet
//
// Every timed step ends with the events processed, so it includes the grid's
// repaint. The tables grow between sizes: the rows are added directly in one
// transaction before the first benchmark of a size needs them. The long/
// benchmarks run last: they replace the customers by their own.
#include "Skip.h"
#include "Timing.h"
#include "client/kit/Data.h"
#include "client/kit/ListedColumns.h"
#include "client/frame/FYGJL_CZJLCX.h"
#include "client/masterdata/FKHZL_KHZLGL.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Guard.h"
#include "server/Database.h"
#include "support/ClientFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Goals the figures are held against.
constexpr double kOpenGoalMs = 1000.0;
// The summary holds the five button steps (下一页 three times, 上一页, 尾页) against this by their median.
// The comparison is strict, so a median of exactly 20.0 ms counts as MISSED.
constexpr double kPageGoalMs = 20.0;

// Table names are joined into the statements as text because SQL placeholders can stand for values
// but not for identifiers.
const QString kLogTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
const QString kCustomerTable = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kContactTable = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
const QString kRegionTable = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");


// Set in main once the fixture is built and put back to null before main returns. The helpers
// below dereference it without a check, so they may run only between those two points.
ClientFixture* g_fx = nullptr;

// Prepares, binds in the order of the list and executes. A failure ends the program through die
// with the statement in the message. The query comes back standing before its first row, so a
// caller has to call next() before it reads a value.
QSqlQuery run(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(g_fx->db());
    // Has to be set before exec. The rows are then not cached for moving backwards, which would
    // add cost to the SQLite timings in benchSqlite.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    return q;
}

// The grow functions use this count as the index of the next row to generate, so it decides where
// a table that is already partly filled goes on.
int rowsOf(const QString& table) {
    QSqlQuery q = run(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : 0;
}

// --- realistic rows --------------------------------------------------------------------

// The same pseudo-random numbers for a row every run, so that a table grown
// in two steps holds the same rows as one filled at once.
quint64 mix(quint64 x) {
    // The arithmetic is unsigned and wraps modulo 2^64, so the result does not depend on the
    // platform. Each step can be undone (an addition, xor-shifts, multiplications by odd numbers),
    // so two different inputs cannot give the same output.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Gives each row 64 numbered draws. A salt has to stay below 64, or it runs into the next row: row
// 0 with salt 64 would equal row 1 with salt 0. The highest salt in use is 42.
quint64 pick(int row, int salt) { return mix(quint64(row) * 64 + quint64(salt)); }
template <size_t N>
QString pickOf(const char* const (&list)[N], int row, int salt) {
    // N is deduced from the array, so adding or removing one entry changes the modulus and with it
    // the choice made for nearly every row. A table filled before such a change would not match
    // the rows generated after it.
    return QString::fromUtf8(list[pick(row, salt) % N]);
}
// Takes n decimal digits from the low end of one draw, so the string has exactly n characters and
// may start with 0.
QString digits(int row, int salt, int n) {
    QString s;
    quint64 v = pick(row, salt);
    for (int i = 0; i < n; ++i) {
        // Refills the number when a single digit is left, so long strings do not run out into
        // zeros. With v = 57, i = 0 yields 7 and leaves 5; at i = 1 the 5 is replaced by mix(5 + 1
        // + 1) before the next digit is taken.
        if (v < 10) v = mix(v + quint64(i) + 1);
        s += QChar(u'0' + int(v % 10));
        v /= 10;
    }
    return s;
}

// employeeName indexes this list with % 20 and the next one with % 40, written as plain numbers.
// Shortening either list without changing those numbers would read past its end.
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟",
                              "涛", "明", "超", "秀英", "霞", "平", "刚", "桂英", "建华", "文", "华", "红",
                              "志强", "建国", "晓东", "海燕", "玉兰", "国庆", "春梅", "永刚", "丹", "鹏", "辉",
                              "婷", "斌", "宇"};
const char* const kCities[] = {"上海", "北京", "广州", "深圳", "杭州", "南京", "苏州", "武汉", "成都", "重庆",
                               "天津", "西安", "长沙", "郑州", "青岛", "宁波", "无锡", "合肥", "福州", "厦门"};
// The company search text 宏达电器 is an entry of this list followed directly by one of kTrades, the
// order in which customerRow joins them. Removing either entry would leave that search without its
// matches.
const char* const kWords[] = {"宏达", "鑫源", "华强", "永信", "恒通", "金鼎", "东方", "新世纪", "长城", "博远",
                              "联创", "天成", "众诚", "佳美", "瑞丰", "兴业", "中盛", "海天", "明珠", "正大",
                              "安泰", "嘉禾", "银河", "伟业", "顺发", "创新", "和平", "富康", "大众", "先锋"};
const char* const kTrades[] = {"电器", "家电", "商贸", "物业", "酒店", "餐饮", "科技", "机电", "装饰", "实业"};
const char* const kDistricts[] = {"城东区", "城西区", "高新区", "开发区", "新城区", "老城区", "滨江区", "南湖区"};
const char* const kRoads[] = {"人民路", "解放路", "中山路", "建设路", "和平路", "长江路", "黄河路", "新华路",
                              "青年路", "花园路"};
// regionIds walks this list with a fixed count of six, so the two have to change together.
const char* const kRegionTops[] = {"华东区", "华北区", "华南区", "华中区", "西南区", "东北区"};

// Uses up two salts, the given one for the surname and the next one for the given name.
QString personName(int row, int salt) { return pickOf(kSurnames, row, salt) + pickOf(kGiven, row, salt + 1); }

// 40 employees; a log row names its operator in front of the action, as the
// client writes it.
QString employeeName(int e) {
    // Since 7 and 40 share no factor, the 40 employees get 40 different given names, so no two
    // have the same full name. Employee 7, for example, takes surname 7 and given name (7 * 7 + 3)
    // % 40 = 12, which makes 赵杰.
    return QString::fromUtf8(kSurnames[e % 20]) + QString::fromUtf8(kGiven[(e * 7 + 3) % 40]);
}

// A log row i (0-based) happens about every 90 seconds from 2022-01-01 08:00;
// one million rows reach into late 2024.
QDateTime logTime(int i) {
    // The random part is at most 59 seconds and the step is 90, so a later row is at least 31
    // seconds later. Rows inserted by index are therefore in order of time too, and no two share a
    // second.
    static const QDateTime base(QDate(2022, 1, 1), QTime(8, 0));
    return base.addSecs(qint64(i) * 90 + qint64(pick(i, 1) % 60));
}

struct LogRow {
    QString employee, category, action, result, time, day;
};

// Builds row i from its index alone, without reading the table. That lets main work out a search
// text for a row that has not been inserted yet.
LogRow logRow(int i) {
    const int e = int(pick(i, 2) % 40);
    const QDateTime t = logTime(i);
    // logTime gives no second twice, so the document numbers built from this stamp are different
    // in different rows.
    const QString stamp = t.toString(QStringLiteral("yyyyMMddhhmmss"));
    // A percentage from 0 to 99, compared with running totals below: under 25 is a login, 25 to 39
    // a logout, and so on. Repair orders with a WX number take 40 to 64, about a quarter of the
    // rows.
    const int kind = int(pick(i, 3) % 100);
    LogRow r;
    r.employee = QStringLiteral("YG%1").arg(e + 1, 4, 10, QLatin1Char('0'));
    QString action;
    if (kind < 25) {
        r.category = QStringLiteral("系统登陆"), action = QStringLiteral("登入管理系统"), r.result = QStringLiteral("登陆成功");
    } else if (kind < 40) {
        r.category = QStringLiteral("系统登陆"), action = QStringLiteral("退出管理系统"), r.result = QStringLiteral("退出成功");
    } else if (kind < 55) {
        r.category = QStringLiteral("维修业务管理"), action = QStringLiteral("添加维修单WX") + stamp, r.result = QStringLiteral("添加成功");
    } else if (kind < 65) {
        r.category = QStringLiteral("维修业务管理"), action = QStringLiteral("修改维修单WX") + stamp, r.result = QStringLiteral("修改成功");
    } else if (kind < 75) {
        r.category = QStringLiteral("客户资料管理"), action = QStringLiteral("添加客户资料KH") + stamp, r.result = QStringLiteral("添加成功");
    } else if (kind < 83) {
        r.category = QStringLiteral("客户资料管理"), action = QStringLiteral("修改客户资料KH") + stamp, r.result = QStringLiteral("修改成功");
    } else if (kind < 85) {
        r.category = QStringLiteral("客户资料管理"), action = QStringLiteral("删除客户资料KH") + stamp, r.result = QStringLiteral("删除成功");
    } else if (kind < 95) {
        r.category = QStringLiteral("产品销售管理"), action = QStringLiteral("添加销售单XS") + stamp, r.result = QStringLiteral("添加成功");
    } else if (kind < 98) {
        r.category = QStringLiteral("公司员工管理"), action = QStringLiteral("修改员工资料") + personName(i, 4), r.result = QStringLiteral("修改成功");
    } else {
        r.category = QStringLiteral("客户区域管理"), action = QStringLiteral("添加客户区域") + pickOf(kCities, i, 5), r.result = QStringLiteral("添加成功");
    }
    // The employee column holds just the number, so this is where the operator's name gets into
    // the row. Employee 7 is stored as YG0008, with 赵杰 in front of the action; the "name" search
    // looks for that text.
    r.action = employeeName(e) + action;
    r.time = t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.day = t.toString(QStringLiteral("yyyy-MM-dd"));
    return r;
}

// Only adds rows. A table that already has the target size or more is left as it is, so asking for
// a small size after a large one does not shrink it.
void growLog(int target) {
    const int have = rowsOf(kLogTable);
    if (have >= target) return;
    const auto t0 = Clock::now();
    QSqlDatabase db = g_fx->db();
    // One transaction for the whole batch: with a commit for each insert, a million rows would
    // take far longer. If an insert fails, die is reached before the commit.
    if (!db.transaction()) die(sqlErrorText(db.lastError()));
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO ") + kLogTable +
                   QStringLiteral(" (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo, T_FaShengShiJian, "
                                  "D_DengJiRiQi) VALUES (?, ?, ?, ?, ?, ?)")))
        die(sqlErrorText(q.lastError()));
    // Starts at the current row count, so row i gets the same content whether the table is filled
    // at once or in steps.
    for (int i = have; i < target; ++i) {
        const LogRow r = logRow(i);
        // The values are bound by position and have to follow the column list of the INSERT. After
        // each exec, addBindValue starts again at the first placeholder.
        q.addBindValue(r.employee);
        q.addBindValue(r.category);
        q.addBindValue(r.action);
        q.addBindValue(r.result);
        q.addBindValue(r.time);
        q.addBindValue(r.day);
        if (!q.exec()) die(sqlErrorText(q.lastError()));
    }
    if (!db.commit()) die(sqlErrorText(db.lastError()));
    // In WAL mode this moves the bulk insert from the log into the database file and cuts the log
    // to zero length, so the timed reads that follow do not have to look through a large log. The
    // result is not checked.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::fprintf(stderr, "bench_lists: %s grown to %d rows in %.1f s\n", qPrintable(kLogTable), target,
                 msSince(t0) / 1000);
}

// Six regions with four cities each; the customers refer to the cities by ID.
QVector<int> regionIds() {
    // Kept for the whole run, so the table is filled and read once and later calls return the same
    // IDs in the same order. customerRow picks by position in this list and depends on that.
    static QVector<int> ids;
    if (!ids.isEmpty()) return ids;
    if (rowsOf(kRegionTable) == 0) {
        // One counter runs through regions and cities alike. The first region is 1 and its cities
        // are 2 to 5, the second region is 6, so a code is not used twice.
        int n = 0;
        for (int top = 0; top < 6; ++top) {
            const QString topCode = QStringLiteral("Q%1").arg(++n, 9, 10, QLatin1Char('0'));
            // A top region carries the same code in C_ZhuID and C_ZiID. That equality is what the
            // query at the end uses to tell regions from cities.
            run(QStringLiteral("INSERT INTO ") + kRegionTable +
                    QStringLiteral(" (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng, C_BuMenID) VALUES (?, ?, ?, ?, ?)"),
                {topCode, topCode, QString::fromUtf8(kRegionTops[top]), QString::fromUtf8(kRegionTops[top]),
                 QStringLiteral("QY%1").arg(n, 3, 10, QLatin1Char('0'))});
            for (int c = 0; c < 4; ++c) {
                // A city's own code is its region's code with a second part added, for example
                // Q000000001Q000000002. Its C_ZiID holds the region's code, so the two columns
                // differ.
                const QString code = topCode + QStringLiteral("Q%1").arg(++n, 9, 10, QLatin1Char('0'));
                // There are 24 places and 20 names, so the last region starts again at the front
                // of the list: top 5, c 0 gives (5 * 4 + 0) % 20 = 0.
                const QString city = QString::fromUtf8(kCities[(top * 4 + c) % 20]);
                run(QStringLiteral("INSERT INTO ") + kRegionTable +
                        QStringLiteral(" (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng, C_MuMingCheng, C_BuMenID) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                    {code, topCode, city, city, QString::fromUtf8(kRegionTops[top]),
                     QStringLiteral("QY%1").arg(n, 3, 10, QLatin1Char('0'))});
            }
        }
    }
    // Leaves out the six top regions, whose two codes are equal. With the rows inserted above, 24
    // city IDs remain.
    QSqlQuery q = run(QStringLiteral("SELECT ID FROM ") + kRegionTable + QStringLiteral(" WHERE C_ZiID <> C_ZhuID ORDER BY ID"));
    while (q.next()) ids << q.value(0).toInt();
    return ids;
}

// Customer row i (0-based), numbered by the time it was created as the
// record dialog does; one in four has a further contact person.
QVariantList customerRow(int i, const QVector<int>& regions) {
    // Steps of 94 seconds with a random part of at most 89 keep the times rising by at least 5
    // seconds. The KH number is the time to the second, so it is different for each customer.
    static const QDateTime base(QDate(2021, 6, 1), QTime(9, 0));
    const QDateTime t = base.addSecs(qint64(i) * 94 + qint64(pick(i, 10) % 90));
    // One draw decides both the type and the kind of name: 0 to 59 is a private customer, 60 to 89
    // a company, 90 to 96 a VIP and 97 to 99 a dealer. Private customers are named after their
    // contact; the other three types get a company name.
    const int kind = int(pick(i, 11) % 100);
    const QString type = kind < 60   ? QStringLiteral("个人客户")
                         : kind < 90 ? QStringLiteral("企业客户")
                         : kind < 97 ? QStringLiteral("VIP客户")
                                     : QStringLiteral("经销商");
    const QString city = pickOf(kCities, i, 12);
    const QString contact = personName(i, 13);
    const QString name = kind < 60 ? contact
                                   : city + pickOf(kWords, i, 14) + pickOf(kTrades, i, 15) + QStringLiteral("有限公司");
    // Leaves a column empty in the given share of rows by returning a null string. The value
    // itself is computed either way, and since draws depend on row and salt alone, changing a
    // percentage does not shift the other columns.
    const auto some = [i](int salt, int percent, const QString& value) {
        return int(pick(i, salt) % 100) < percent ? value : QString();
    };
    // The order is that of the column list in growCustomers. Other code relies on positions as
    // well: element 0 is the number that links a contact person, element 6 the mobile that main
    // searches for, and the last one the creation date. The list of regions must not be empty, as
    // its size is used as a modulus.
    return {
        QStringLiteral("KH") + t.toString(QStringLiteral("yyyyMMddhhmmss")),
        type,
        name,
        contact,
        some(16, 70, QStringLiteral("0%1-%2").arg(digits(i, 17, 2), digits(i, 18, 8))),
        some(19, 10, QStringLiteral("0%1-%2").arg(digits(i, 17, 2), digits(i, 20, 8))),
        some(21, 90, QStringLiteral("1%1%2").arg(QStringLiteral("3589").at(int(pick(i, 22) % 4))).arg(digits(i, 23, 9))),
        some(24, 40, QStringLiteral("%1%2").arg(1 + int(pick(i, 25) % 9)).arg(digits(i, 26, 8))),
        some(27, 5, QStringLiteral("kh%1@hotmail.com").arg(digits(i, 28, 6))),
        some(29, 30, QStringLiteral("kh%1@163.com").arg(digits(i, 30, 7))),
        QString::number(regions[int(pick(i, 31) % quint64(regions.size()))]),
        QStringLiteral("%1%2").arg(1 + int(pick(i, 32) % 8)).arg(digits(i, 33, 5)),
        city + pickOf(kDistricts, i, 34) + pickOf(kRoads, i, 35) + QStringLiteral("%1号").arg(1 + int(pick(i, 36) % 300)),
        some(37, 20, QStringLiteral("老客户，上门服务请提前电话联系")),
        t.toString(QStringLiteral("yyyy-MM-dd")),
    };
}

// Fills the customers and their contact persons together. The regions have to come first, because
// each customer row stores the ID of one of their cities.
void growCustomers(int target) {
    const QVector<int> regions = regionIds();
    const int have = rowsOf(kCustomerTable);
    if (have >= target) return;
    const auto t0 = Clock::now();
    QSqlDatabase db = g_fx->db();
    if (!db.transaction()) die(sqlErrorText(db.lastError()));
    // Both statements run on the same connection inside one transaction, so a customer and its
    // contact person are committed together or not at all.
    QSqlQuery q(db), c(db);
    if (!q.prepare(QStringLiteral("INSERT INTO ") + kCustomerTable +
                   QStringLiteral(" (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, I_ChuanZhen, "
                                  "I_ShouJi, I_QQ, I_MSN, C_Email, C_QuYuID, C_YouZhengBianMa, C_XiangXiDiZhi, C_BeiZhu, "
                                  "D_ChuangJianRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        die(sqlErrorText(q.lastError()));
    if (!c.prepare(QStringLiteral("INSERT INTO ") + kContactTable +
                   QStringLiteral(" (C_BianHaoID, C_XingMing, C_Xingbie, C_GuanXi, I_ShouJi, D_ChuangJianRiQi) "
                                  "VALUES (?, ?, ?, ?, ?, ?)")))
        die(sqlErrorText(c.lastError()));
    for (int i = have; i < target; ++i) {
        const QVariantList row = customerRow(i, regions);
        for (const QVariant& v : row) q.addBindValue(v);
        if (!q.exec()) die(sqlErrorText(q.lastError()));
        // Decided by the row's index and not by a draw, so exactly rows 0, 4, 8 and so on get a
        // contact person, also when the table is grown in steps.
        if (i % 4 == 0) {
            // The customer's number ties the contact to its customer, and further down row.last()
            // gives it the same creation date.
            c.addBindValue(row[0]);
            c.addBindValue(personName(i, 40));
            c.addBindValue(pick(i, 41) % 2 ? QStringLiteral("男") : QStringLiteral("女"));
            c.addBindValue(QStringLiteral("家属"));
            c.addBindValue(QStringLiteral("13%1").arg(digits(i, 42, 9)));
            c.addBindValue(row.last());
            if (!c.exec()) die(sqlErrorText(c.lastError()));
        }
    }
    if (!db.commit()) die(sqlErrorText(db.lastError()));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::fprintf(stderr, "bench_lists: %s grown to %d rows in %.1f s\n", qPrintable(kCustomerTable), target,
                 msSince(t0) / 1000);
}

// --- the two lists ---------------------------------------------------------------------

struct Search {
    // Becomes the end of the benchmark's name, as in Search/order. printSummary builds the same
    // name from it to find the result.
    const char* key;
    QString text;
};

struct ListKind {
    const char* key;
    QString table;
    // Taken from the window class, so the single statements ask for pages of the same size as the
    // window's own.
    int pageSize;
    // Returns a new window that belongs to the caller. The benchmarks hand it to a Window, which
    // frees it through dispose.
    std::function<ListWindow*()> make;
    std::function<void(int)> grow;
    std::vector<Search> searches;
    // On the log, 2022-03-15 covers rows 69,760 to 70,719; on the customers, 2021-07-15 begins
    // near row 40,098. Both lie below the smaller size of 100,000 rows.
    QDate day;  // a day the calendar finds rows on at every size
};

// The order of the entries matters: registerAll and main refer to the log as 0 and to the
// customers as 1. In both entries the first search is the one whose text main fills in.
std::vector<ListKind> kinds() {
    // Texts a person types: one order or customer found by its number, and
    // the names that find a few hundred or a few thousand rows.
    return {
        {"log", kLogTable, TYGJL_CZJLCX::PageSize, [] { return static_cast<ListWindow*>(new TYGJL_CZJLCX); }, growLog,
         {{"order", QString()},  // one repair order's number, found in the rows below
          {"day", QStringLiteral("维修单WX20220315")},
          {"name", employeeName(7)}},
         QDate(2022, 3, 15)},
        {"customers", kCustomerTable, TKHZL_KHZLGL::PageSize,
         [] { return static_cast<ListWindow*>(new TKHZL_KHZLGL); }, growCustomers,
         {{"mobile", QString()},  // filled from a customer row once the regions exist
          {"company", QStringLiteral("宏达电器")},
          {"person", QStringLiteral("王芳")}},
         QDate(2021, 7, 15)},
    };
}

// --- timing helpers ----------------------------------------------------------------------

double quantile(std::vector<double> v, double q) {
    // Works on its own copy, since nth_element reorders the values. The index is q times the
    // count, rounded down and held within the list: 30 samples at 0.5 give index 15, the 16th
    // smallest. An empty list gives 0.
    if (v.empty()) return 0;
    auto at = v.begin() + std::min(v.size() - 1, size_t(q * double(v.size())));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// Keeps the single times beside those handed to the library, because the library reports the mean
// of a run while the summary needs its median and maximum.
struct Samples {
    std::vector<double> ms;
    void add(benchmark::State& state, double m) {
        ms.push_back(m);
        // The benchmarks are registered with manual time, so this value, in seconds, is what the
        // library counts for the iteration. Work done outside the measured step does not enter the
        // figure.
        state.SetIterationTime(m / 1000);
    }
    void report(benchmark::State& state) const {
        state.counters["p50_ms"] = quantile(ms, 0.5);
        // Where a benchmark is repeated, the reporter keeps the median aggregate, so the summary's
        // maximum is the median of the runs' maxima.
        state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }
};

// Runs a person's step and lets the window repaint; returns milliseconds.
template <class Fn>
double step(Fn fn) {
    // The events are processed before the clock is read, which brings the repaint into the time.
    // An exception from fn leaves without a sample and is caught by the wrapper made in sized.
    const auto t0 = Clock::now();
    fn();
    QCoreApplication::processEvents();
    return msSince(t0);
}

// Anything the window showed (a server error, an edge of the list) fails the run.
bool quiet(benchmark::State& state) {
    // Returns true if no dialog was recorded. Otherwise the run is marked as skipped with the text
    // of the last dialog, and the caller has to leave its loop or return.
    if (g_fx->dialogs->shown.isEmpty()) return true;
    const QString text = g_fx->dialogs->last().text;
    // Emptied so that the next benchmark does not fail for a dialog that belonged to this one. The
    // text has to be copied out first.
    g_fx->dialogs->clear();
    skipWith(state, text);
    return false;
}

// Frees a window and what its widgets left to be deleted later.
void dispose(ListWindow* w) {
    // The window goes first, because its destruction may post further deferred deletes. They are
    // then sent explicitly, as processEvents does not handle that kind of event; without this,
    // leftovers would pile up over the iterations.
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using Window = std::unique_ptr<ListWindow, void (*)(ListWindow*)>;

// Setup for the benchmarks that reuse one window; its cost is not timed. A failed opening shows up
// as a recorded dialog, so callers check quiet before they read the paging figures.
Window openWindow(const ListKind& k) {
    Window w(k.make(), dispose);
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Despite its name, the field is used here as the number of the current page counted from 0:
// benchNext multiplies it by the page size to get a row offset.
int pageOf(ListWindow* w) { return w->paging->StartRowCount; }

// Makes page p (0-based) current as a person would: types it and presses 查询.
void goToPage(ListWindow* w, int p) {
    // The box counts pages from 1, so page 0 is typed as 1.
    w->paging->Edit1->setText(QString::number(p + 1));
    w->paging->SpeedButton6Click();
    QCoreApplication::processEvents();
}

// Rows of the list as the windows count them.
int listRows(const ListKind& k) {
    QSqlQuery q = run(QStringLiteral("SELECT COUNT(*) FROM ") + k.table);
    return q.next() ? q.value(0).toInt() : 0;
}

// The map keeps one text per list. References to its elements stay valid when others are added,
// which registerAll relies on when it captures the result by reference. LIMIT comes before OFFSET,
// so the parameters are the page size and then the offset.
const QString& pageSql(const ListKind& k) {
    static std::map<std::string, QString> sql;
    QString& s = sql[k.key];
    if (s.isEmpty()) s = QStringLiteral("SELECT * FROM ") + k.table + QStringLiteral(" ORDER BY ID LIMIT ? OFFSET ?");
    return s;
}

// Rounds the page count up and steps back one page. 100,000 rows at 30 a page make 3,334 pages, so
// the last starts at 3,333 * 30 = 99,990 and holds 10 rows. At 20 a page it starts at 99,980 and
// is full. An empty table would give -1 page, which max turns into offset 0.
int lastOffset(const ListKind& k, int rows) { return std::max(0, (rows + k.pageSize - 1) / k.pageSize - 1) * k.pageSize; }

// Errors seen by the once-only runs, for the summary.
std::map<std::string, std::string> g_failures;

// --- benchmarks --------------------------------------------------------------------------

void benchOpen(benchmark::State& state, const ListKind& k) {
    Samples s;
    int rows = 0, pages = 0;
    for (auto _ : state) {
        // Declared outside the step, so the window is freed at the end of the iteration, after the
        // time has been taken.
        Window w(nullptr, dispose);
        const double m = step([&] {
            w.reset(k.make());
            w->resize(1280, 800);
            w->show();
        });
        if (!quiet(state)) break;
        s.add(state, m);
        // Read while the window still exists; the figures of the last successful iteration are the
        // ones reported.
        rows = w->paging->RowCount;
        pages = w->paging->MaxPageCount;
    }
    s.report(state);
    state.counters["rows"] = rows;
    state.counters["pages"] = pages;
}

// The window's widgets alone, not shown: what the open costs besides its queries.
void benchConstruct(benchmark::State& state, const ListKind& k) {
    Samples s;
    for (auto _ : state) {
        Window w(nullptr, dispose);
        // The pointer is empty before the reset, so no old window is destroyed within the measured
        // time.
        s.add(state, step([&] { w.reset(k.make()); }));
    }
    s.report(state);
}

void benchFormShow(benchmark::State& state, const ListKind& k) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    Samples s;
    for (auto _ : state) {
        // Called directly on a window that is already visible, so the time holds neither the
        // building of the widgets nor the first showing.
        const double m = step([&] { w->FormShow(); });
        if (!quiet(state)) break;
        s.add(state, m);
    }
    s.report(state);
}

// Where: 0 from the first page on, 1 from the middle, 2 the pages before the last.
void benchNext(benchmark::State& state, const ListKind& k, int where) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    const int pages = w->paging->MaxPageCount;
    // One click per iteration, so the fixed iteration count is also the length of the walk. It has
    // to be known beforehand to choose the starting page.
    const int walk = int(state.max_iterations);
    // The walk at the end is placed so that its final click reaches the last page. With 3,334
    // pages and 30 clicks it starts at 3,334 - 1 - 30 = 3,303 and ends at 3,333, counted from 0.
    const int start = where == 0 ? 0 : where == 1 ? pages / 2 : pages - 1 - walk;
    // Refuses a walk that would start before the first page or go past the last. At the edge of
    // the list the window shows a dialog, which quiet would report as a failure.
    if (start < 0 || start + walk >= pages) {
        state.SkipWithError("list too short for this walk");
        return;
    }
    goToPage(w.get(), start);
    Samples s;
    for (auto _ : state) {
        const double m = step([&] { w->SpeedButton4Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
    }
    s.report(state);
    state.counters["from_page"] = start + 1;
    // Read after the walk, so it is the offset of the page reached and not of the one it started
    // from, which from_page gives counted from 1.
    state.counters["offset"] = double(pageOf(w.get())) * k.pageSize;
}

// 上一页 from the last page back over the last pages.
void benchPrior(benchmark::State& state, const ListKind& k) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    // Walking back n pages from the last one needs at least n + 1 pages, hence the refusal when
    // the two numbers are equal.
    if (w->paging->MaxPageCount <= state.max_iterations) {
        state.SkipWithError("list too short for this walk");
        return;
    }
    // The jump to the last page is setup and stays outside the samples.
    w->SpeedButton5Click();
    QCoreApplication::processEvents();
    Samples s;
    for (auto _ : state) {
        const double m = step([&] { w->SpeedButton3Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
    }
    s.report(state);
    // PageCount is reported as a row offset as it stands, without the multiplication by the page
    // size that benchNext applies to its page number.
    state.counters["offset"] = double(w->paging->PageCount);
}

// A page number typed into the box and 查询: 1 the middle page, 2 the last.
void benchGo(benchmark::State& state, const ListKind& k, int where) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    const int pages = w->paging->MaxPageCount;
    // Counted from 0. With 3,334 pages the middle is 1,667 and the last 3,333, typed below as 1668
    // and 3334.
    const int page = where == 1 ? pages / 2 : pages - 1;
    Samples s;
    for (auto _ : state) {
        // Goes back to the first page before each sample, untimed, so that each measured query is
        // a real jump and not a request for the page already shown.
        w->SpeedButton2Click();
        QCoreApplication::processEvents();
        w->paging->Edit1->setText(QString::number(page + 1));
        const double m = step([&] { w->SpeedButton6Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
    }
    s.report(state);
    state.counters["offset"] = double(w->paging->PageCount);
}

void benchDay(benchmark::State& state, const ListKind& k) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    Samples s;
    int found = 0;
    for (auto _ : state) {
        // Selecting the date is preparation. The click handler is then called by hand, so the
        // sample covers the query and the repaint.
        w->MonthCalendar1->setSelectedDate(k.day);
        const double m = step([&] { w->MonthCalendar1Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
        found = w->SQL->recordCount();
    }
    s.report(state);
    state.counters["found"] = found;
}

// What the customer list does after its record dialog saved: every row again.
void benchReloadAll(benchmark::State& state, const ListKind& k, const std::string& name) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    // Valid for the customer list alone, since that is the class behind the pointer. registerAll
    // therefore registers this benchmark for kind 1 and no other.
    auto* list = static_cast<TKHZL_KHZLGL*>(w.get());
    Samples s;
    for (auto _ : state) {
        const double m = step([&] { ui::guarded([&] { list->CL_DaKaiSQL(); }); });
        // Added before the check for dialogs, so a reload that fails still leaves its time behind.
        s.add(state, m);
        // Has to come before quiet, which clears the recorded dialogs. The note keeps the time
        // until the failure, which the error text given to the library does not contain.
        if (!g_fx->dialogs->shown.isEmpty())
            g_failures[name] = g_fx->dialogs->last().text.toStdString() + " (after " + std::to_string(int(m)) + " ms)";
        if (!quiet(state)) break;
        state.counters["rows"] = w->SQL->recordCount();
    }
    s.report(state);
}

void benchLast(benchmark::State& state, const ListKind& k) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    Samples s;
    for (auto _ : state) {
        w->SpeedButton2Click();  // 首页, so that each 尾页 is a jump
        QCoreApplication::processEvents();
        const double m = step([&] { w->SpeedButton5Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
    }
    s.report(state);
    state.counters["offset"] = double(w->paging->PageCount);
    state.counters["rows_shown"] = w->SQL->recordCount();
}

void benchSearch(benchmark::State& state, const ListKind& k, const Search& search) {
    auto w = openWindow(k);
    if (!quiet(state)) return;
    Samples s;
    int found = 0;
    for (auto _ : state) {
        // The button and the text are set before the clock starts, so the sample begins with the
        // press of the search button.
        w->RadioButton1->setChecked(true);
        w->Edit2->setText(search.text);
        const double m = step([&] { w->SpeedButton7Click(); });
        if (!quiet(state)) break;
        s.add(state, m);
        found = w->SQL->recordCount();
    }
    s.report(state);
    state.counters["found"] = found;
}

// One statement of the window through a ClientDataSet, as the window sends it.
void benchRequest(benchmark::State& state, const QString& sql, std::function<QVariantList()> params) {
    ClientDataSet ds(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    Samples s;
    int rows = 0;
    for (auto _ : state) {
        // Fetched before the step because some parameter functions run a query of their own, such
        // as the row count behind the last page's offset. That query must not be part of the
        // measured time.
        const QVariantList p = params();
        // There is no dialog to check here: an AppError leaves this function and is turned into a
        // skipped run by the wrapper around the benchmark.
        const double m = step([&] { ds.query(sql, p); });
        s.add(state, m);
        rows = ds.recordCount();
    }
    s.report(state);
    state.counters["rows"] = rows;
}

// The same statement in SQLite alone: prepare, bind, read every value.
void benchSqlite(benchmark::State& state, const QString& sql, std::function<QVariantList()> params) {
    Samples s;
    int rows = 0;
    for (auto _ : state) {
        const QVariantList p = params();
        const auto t0 = Clock::now();
        // Runs on the fixture's database connection directly, and run prepares the statement anew
        // in each iteration, so the preparation is part of the figure.
        QSqlQuery q = run(sql, p);
        const int n = q.record().count();
        rows = 0;
        while (q.next()) {
            // Fetching each column makes SQLite and Qt deliver the values and not just step over
            // the rows. DoNotOptimize keeps the compiler from dropping the unused results.
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        s.add(state, msSince(t0));
    }
    s.report(state);
    state.counters["rows"] = rows;
}

// Counting by loading the whole table, once: a plain query of every row.
void benchWholeTable(benchmark::State& state, const ListKind& k, const std::string& name) {
    ClientDataSet ds(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    Samples s;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // An AppError is caught here and not left to the wrapper, so that the time until the
        // failure can still be measured and noted for the summary.
        try {
            ds.query(QStringLiteral("SELECT * FROM ") + k.table);
            s.add(state, msSince(t0));
            state.counters["rows"] = ds.recordCount();
        } catch (const AppError& e) {
            const double m = msSince(t0);
            s.add(state, m);
            g_failures[name] = e.message().toStdString() + " (after " + std::to_string(int(m)) + " ms)";
            skipWith(state, e.message());
        }
        // Gives up the loaded rows after the time has been taken, whether the query succeeded or
        // failed.
        ds.close();
    }
    s.report(state);
}

// --- texts at the stored bound -----------------------------------------------------------

constexpr int kLongCustomers = 100;
// The character takes three bytes in UTF-8 and 5,461 * 3 = 16,383. One more would make 16,386 and
// pass 16 KiB, which is 16,384 bytes.
const QString kLongText = QString(5461, QChar(0x7EF4));  // 16,383 bytes of UTF-8

// Every text column of the customers at the bound but the number and the date.
void fillLongCustomers() {
    if (rowsOf(kCustomerTable) == kLongCustomers
        && run(QStringLiteral("SELECT COUNT(*) FROM ") + kCustomerTable + QStringLiteral(" WHERE C_BeiZhu = ?"), {kLongText})
                   .next())
        return;
    QSqlDatabase db = g_fx->db();
    db.transaction();
    // Removes the rows that growCustomers added, so the benchmarks that use this table by size
    // have to run before. A later growCustomers would count just these 100 rows and fill up from
    // there.
    run(QStringLiteral("DELETE FROM ") + kCustomerTable);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Thirteen columns hold the long text, about 213 KB a row and 21 MB for the 100 rows. The
    // number stays short and different for each row, with the index padded to 14 digits.
    for (int i = 0; i < kLongCustomers; ++i)
        run(QStringLiteral("INSERT INTO ") + kCustomerTable
                + QStringLiteral(" (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, I_ChuanZhen, "
                                 "I_ShouJi, I_QQ, I_MSN, C_Email, C_QuYuID, C_YouZhengBianMa, C_XiangXiDiZhi, C_BeiZhu, "
                                 "D_ChuangJianRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("KH%1").arg(i, 14, 10, QLatin1Char('0')), kLongText, kLongText, kLongText, kLongText,
             kLongText, kLongText, kLongText, kLongText, kLongText, kLongText, kLongText, kLongText, kLongText, today});
    db.commit();
}

void benchLongList(benchmark::State& state) {
    // Done before the loop, so the replacement of the customers is not in any sample.
    fillLongCustomers();
    Samples s;
    int shown = 0;
    for (auto _ : state) {
        Window w(nullptr, dispose);
        const double m = step([&] {
            w.reset(new TKHZL_KHZLGL);
            w->resize(1280, 800);
            w->show();
        });
        if (!quiet(state)) break;
        s.add(state, m);
        shown = w->SQL->recordCount();
    }
    s.report(state);
    state.counters["rows"] = shown;
}

void benchLongChooser(benchmark::State& state) {
    fillLongCustomers();
    Samples s;
    int found = 0;
    for (auto _ : state) {
        std::unique_ptr<TKHZL_KHZLXZ> c;
        // Building, showing, typing and searching form one step with a single round of events at
        // its end, so the figure is the whole wait until the found rows are painted.
        const double m = step([&] {
            c = std::make_unique<TKHZL_KHZLXZ>();
            c->resize(1024, 700);
            c->show();
            // Three of the character that the long texts consist of, so the typed text occurs in
            // each long column of each row.
            c->ComboBox1->setEditText(QString(3, QChar(0x7EF4)));
            c->ToolButton2Click();
        });
        if (!quiet(state)) break;
        s.add(state, m);
        found = c->SQL_a->recordCount();
        c.reset();
        // The same clean-up that dispose does for the list windows; this window is held by a plain
        // unique_ptr and needs it written out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s.report(state);
    state.counters["rows"] = found;
}

// What the chooser's rows cost before any grid shows them.
void benchLongRequest(benchmark::State& state) {
    fillLongCustomers();
    // Used just to work out the column list for the statement, before any timing. The measured
    // requests go through the separate data set inside benchRequest.
    ClientDataSet columns(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
    const QString sql = QStringLiteral("SELECT ") + listedColumns(&columns, kCustomerTable) + QStringLiteral(" FROM ")
                        + kCustomerTable + QStringLiteral(" WHERE ") + fuzzyWhere(TKHZL_KHXXXX::searchColumns())
                        + QStringLiteral(" ORDER BY ID");
    // The whole search condition is given one bound value, the pattern made from the same three
    // characters that benchLongChooser types.
    benchRequest(state, sql, [] { return QVariantList{fuzzyPattern(QString(3, QChar(0x7EF4)))}; });
}

struct Registration {
    std::string name;
    std::function<void(benchmark::State&)> fn;
    int iterations;
    int repetitions;
};

// Grows the table to the size of the first benchmark that needs it.
std::function<void(benchmark::State&)> sized(const ListKind& k, int rows, std::function<void(benchmark::State&)> fn) {
    // Shared through the pointer because the returned function object may be copied. All
    // repetitions of one benchmark thus see the same record, while another benchmark gets its own.
    auto failed = std::make_shared<FailedBefore>();
    return [&k, rows, fn, failed](benchmark::State& state) {
        if (failed->skip(state)) return;
        // Runs before the timed loop and returns at once if the table is large enough, so a
        // filtered run fills just what its benchmarks need.
        k.grow(rows);
        try {
            fn(state);
        } catch (const AppError& e) {
            skipWith(state, e.message());
        }
        failed->note(state);
    };
}

// Filled once in main before registerAll. The registered functions hold references to its elements
// and to their searches, so it must not be resized or reassigned after that.
std::vector<ListKind> g_kinds;

void registerAll() {
    struct Size {
        int kind;
        int rows;
    };
    // In this order the tables only grow.
    const std::vector<Size> sizes = {{0, 100000}, {0, 1000000}, {1, 100000}, {1, 1000000}};
    for (const Size& sz : sizes) {
        const ListKind& k = g_kinds[size_t(sz.kind)];
        const std::string base = std::string(k.key) + "/" + std::to_string(sz.rows) + "/";
        const int rows = sz.rows;
        auto reg = [&](const std::string& name, std::function<void(benchmark::State&)> fn, int iterations, int reps) {
            // The name is the key under which the reporter stores the result, and printSummary
            // puts it together again from the same parts. A name changed here has to be changed
            // there too.
            auto* b = benchmark::RegisterBenchmark((base + name).c_str(), sized(k, rows, fn));
            // A fixed iteration count keeps the library from choosing its own, which would change
            // the length of the page walks.
            b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
            if (reps > 1) b->Repetitions(reps)->ReportAggregatesOnly(true);
        };
        const QString countSql = QStringLiteral("SELECT COUNT(*) AS N FROM ") + k.table;
        const QString& page = pageSql(k);
        const int size = k.pageSize;
        const auto first = [size] { return QVariantList{size, 0}; };
        // Evaluated when the benchmark runs and not at registration, when the table may still be
        // empty and the last offset unknown.
        const auto last = [&k, size] { return QVariantList{size, lastOffset(k, listRows(k))}; };

        reg("Open", [&k](benchmark::State& s) { benchOpen(s, k); }, 5, 3);
        reg("Construct", [&k](benchmark::State& s) { benchConstruct(s, k); }, 5, 3);
        reg("FormShow", [&k](benchmark::State& s) { benchFormShow(s, k); }, 5, 3);
        reg("Request/count", [countSql](benchmark::State& s) { benchRequest(s, countSql, [] { return QVariantList{}; }); }, 10, 3);
        reg("Request/first_page", [&page, first](benchmark::State& s) { benchRequest(s, page, first); }, 10, 3);
        reg("Request/last_page_offset", [&page, last](benchmark::State& s) { benchRequest(s, page, last); }, 10, 3);
        reg("Sqlite/count", [countSql](benchmark::State& s) { benchSqlite(s, countSql, [] { return QVariantList{}; }); }, 10, 3);
        reg("Sqlite/first_page", [&page, first](benchmark::State& s) { benchSqlite(s, page, first); }, 10, 3);
        reg("Sqlite/last_page_offset", [&page, last](benchmark::State& s) { benchSqlite(s, page, last); }, 10, 3);

        // The statements of the page buttons: the next page after the last
        // ID of a page, and the last page as the newest rows turned round.
        const QString keysetNext = QStringLiteral("SELECT * FROM ") + k.table + QStringLiteral(" WHERE ID > ? ORDER BY ID LIMIT ?");
        // The inner query takes the rows with the highest IDs, which needs no skipping; the outer
        // one puts them back into ascending order, as the page shows them.
        const QString keysetLast = QStringLiteral("SELECT * FROM (SELECT * FROM ") + k.table +
                                   QStringLiteral(" ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID");
        // Starts two pages before the highest ID. With IDs up to 100,000 and 30 a page, ID >
        // 99,940 returns 99,941 to 99,970 if there are no gaps, a full page deep in the table.
        const auto deepId = [&k, size] {
            QSqlQuery q = run(QStringLiteral("SELECT MAX(ID) FROM ") + k.table);
            return QVariantList{q.next() ? q.value(0).toLongLong() - 2 * size : 0, size};
        };
        // The last page may be partly filled, so its number of rows is computed: 100,000 - 99,990
        // = 10 for the log. Asking for a full page of the newest rows would also bring rows of the
        // page before.
        const auto lastRows = [&k] {
            const int n = listRows(k);
            return QVariantList{n - lastOffset(k, n)};
        };
        reg("Request/next_deep_keyset", [keysetNext, deepId](benchmark::State& s) { benchRequest(s, keysetNext, deepId); }, 10, 3);
        reg("Request/last_page_keyset", [keysetLast, lastRows](benchmark::State& s) { benchRequest(s, keysetLast, lastRows); }, 10, 3);

        // Here 30 is the number of clicks, so the list needs more than 30 pages for the walks to
        // run.
        reg("Next/first", [&k](benchmark::State& s) { benchNext(s, k, 0); }, 30, 3);
        reg("Next/middle", [&k](benchmark::State& s) { benchNext(s, k, 1); }, 30, 3);
        reg("Next/end", [&k](benchmark::State& s) { benchNext(s, k, 2); }, 30, 3);
        reg("Prior/end", [&k](benchmark::State& s) { benchPrior(s, k); }, 30, 3);
        reg("Last", [&k](benchmark::State& s) { benchLast(s, k); }, 10, 3);
        reg("Go/middle", [&k](benchmark::State& s) { benchGo(s, k, 1); }, 10, 3);
        reg("Go/last", [&k](benchmark::State& s) { benchGo(s, k, 2); }, 10, 3);
        for (const Search& search : k.searches)
            reg(std::string("Search/") + search.key, [&k, &search](benchmark::State& s) { benchSearch(s, k, search); }, 3, 3);
        reg("Day", [&k](benchmark::State& s) { benchDay(s, k); }, 5, 3);

        // The full name serves as the key in g_failures, where printSummary looks for the detailed
        // message.
        const std::string whole = base + "WholeTable";
        reg("WholeTable", [&k, whole](benchmark::State& s) { benchWholeTable(s, k, whole); }, 1, 1);
        if (sz.kind == 1) {
            const std::string reload = base + "ReloadAll";
            reg("ReloadAll", [&k, reload](benchmark::State& s) { benchReloadAll(s, k, reload); }, 1, 1);
        }
    }
    // Registered after the sized benchmarks because registration order is the normal order of
    // running, and these replace the customer rows. They are not wrapped by sized, since each one
    // fills the table itself.
    for (const auto& [name, fn] : std::vector<std::pair<std::string, void (*)(benchmark::State&)>>{
             {"long/customers/Open", benchLongList},
             {"long/chooser/Search", benchLongChooser},
             {"long/chooser/Request", benchLongRequest}}) {
        auto failed = std::make_shared<FailedBefore>();
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn, failed](benchmark::State& s) {
            if (failed->skip(s)) return;
            try {
                fn(s);
            } catch (const AppError& e) {
                skipWith(s, e.message());
            }
            failed->note(s);
        });
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
    }
}

// --- summary -------------------------------------------------------------------------------

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Figures and an error can stand side by side when one repetition failed and others did not.
    // printSummary treats such a result as failed.
    struct Result {
        double ms = 0;
        std::map<std::string, double> counters;
        std::string error;
    };
    std::map<std::string, Result> results;  // by name, without the aggregate

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const auto& r : reports) {
            // This part of the name leaves out what the library appends for iterations,
            // repetitions and manual time, so it equals the name given at registration.
            const std::string name = r.run_name.function_name;
            if (r.error_occurred) {
                // The first failure is the one to tell.
                if (results[name].error.empty()) results[name].error = r.error_message;
                continue;
            }
            // Single runs report themselves; repeated ones by their median.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            // An error of one repetition stays beside the figures of the others.
            Result& res = results[name];
            // In the unit chosen at registration, which is milliseconds for all benchmarks here.
            res.ms = r.GetAdjustedRealTime();
            for (const auto& [key, c] : r.counters) res.counters[key] = c.value;
        }
        // The usual console output still appears; the results are merely collected on the way.
        ConsoleReporter::ReportRuns(reports);
    }

    // Null means that the benchmark left no result, for example because a filter excluded it. The
    // callers test for that before they use the pointer.
    const Result* find(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }
};

// A figure, or "-" for a step that did not run.
std::string fmt(double ms) {
    // p50 returns -1 for a figure that is missing, and a measured time cannot be negative, so the
    // sign is enough to tell them apart.
    if (ms < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

void printSummary(const SummaryReporter& rep) {
    std::printf("\nSummary (milliseconds; repeated steps: the median over 3 runs of each run's median)\n");
    for (const ListKind& k : g_kinds) {
        // These sizes have to match those in registerAll, as they are part of the names looked up.
        // A size without an Open result is left out of the summary altogether.
        for (int rows : {100000, 1000000}) {
            const std::string base = std::string(k.key) + "/" + std::to_string(rows) + "/";
            const auto* open = rep.find(base + "Open");
            if (!open) continue;
            // Gives -1 for a benchmark that is missing, has an error or has no p50_ms counter, so
            // fmt prints "-" and verdict says "not run".
            const auto p50 = [&](const std::string& name) -> double {
                const auto* r = rep.find(base + name);
                return r && r->error.empty() && r->counters.count("p50_ms") ? r->counters.at("p50_ms") : -1;
            };
            const auto f = [&](const std::string& name) { return fmt(p50(name)); };
            const auto verdict = [](double v, double goal) { return v < 0 ? "not run" : v < goal ? "met" : "MISSED"; };
            std::printf("  %s, %d rows, %d a page:\n", k.key, rows, k.pageSize);
            if (!open->error.empty()) {
                std::printf("    open failed: %s\n", open->error.c_str());
                continue;
            }
            const double o = p50("Open");
            std::printf("    open (new window, FormShow, painted) %s   goal under %.0f: %s   [%.0f rows, %.0f pages]\n",
                        fmt(o).c_str(), kOpenGoalMs, verdict(o, kOpenGoalMs), open->counters.at("rows"),
                        open->counters.at("pages"));
            std::printf("      FormShow alone %s; widgets alone %s; COUNT(*) request %s (SQLite %s); first page request %s "
                        "(SQLite %s)\n",
                        f("FormShow").c_str(), f("Construct").c_str(), f("Request/count").c_str(), f("Sqlite/count").c_str(),
                        f("Request/first_page").c_str(), f("Sqlite/first_page").c_str());
            // Prints one line for a page button. The starting page is added if the benchmark
            // reported it, which of these five just the 下一页 walks do.
            const auto walk = [&](const std::string& name, const char* caption) {
                const double n = p50(name);
                const auto* r = rep.find(base + name);
                std::printf("    %s %s (max %s)   goal under %.0f: %s", caption, fmt(n).c_str(),
                            r && r->error.empty() && r->counters.count("max_ms") ? fmt(r->counters.at("max_ms")).c_str() : "-", kPageGoalMs,
                            verdict(n, kPageGoalMs));
                if (r && r->error.empty() && r->counters.count("from_page"))
                    std::printf("   [from page %.0f]", r->counters.at("from_page"));
                std::printf("\n");
            };
            walk("Next/first", "下一页 from the first pages ");
            walk("Next/middle", "下一页 from the middle page");
            walk("Next/end", "下一页 to the last page    ");
            walk("Prior/end", "上一页 from the last page  ");
            walk("Last", "尾页                       ");
            // The offset printed here is computed from the nominal size and not from the table:
            // 99,990 for 100,000 rows at 30 a page.
            std::printf("      one request: next page by key %s, last page by key %s; last page by OFFSET %d: request %s, "
                        "SQLite alone %s\n",
                        f("Request/next_deep_keyset").c_str(), f("Request/last_page_keyset").c_str(), lastOffset(k, rows),
                        f("Request/last_page_offset").c_str(), f("Sqlite/last_page_offset").c_str());
            std::printf("    a typed page and 查询 (rows skipped by OFFSET): the middle page %s, the last page %s\n",
                        f("Go/middle").c_str(), f("Go/last").c_str());
            for (const Search& s : k.searches) {
                const auto* r = rep.find(base + "Search/" + s.key);
                if (!r) continue;
                if (!r->error.empty())
                    std::printf("    search \"%s\": failed: %s\n", qPrintable(s.text), r->error.c_str());
                else
                    std::printf("    search \"%s\" %s   [%.0f rows found, loaded at once]\n", qPrintable(s.text),
                                fmt(r->counters.at("p50_ms")).c_str(), r->counters.at("found"));
            }
            if (const auto* d = rep.find(base + "Day"); d && d->error.empty())
                std::printf("    calendar day %s %s   [%.0f rows]\n", qPrintable(k.day.toString(Qt::ISODate)),
                            fmt(d->counters.at("p50_ms")).c_str(), d->counters.at("found"));
            // For the two benchmarks that run once, the message in g_failures is preferred to the
            // library's error text, because it also says how long the step ran before it failed.
            const auto* whole = rep.find(base + "WholeTable");
            if (whole && whole->error.empty())
                std::printf("    counting by loading the whole table: %s for %.0f rows (the COUNT(*) request: %s)\n",
                            fmt(whole->counters.at("p50_ms")).c_str(), whole->counters.at("rows"),
                            f("Request/count").c_str());
            else if (whole)
                std::printf("    counting by loading the whole table: failed: %s\n",
                            g_failures.count(base + "WholeTable") ? g_failures.at(base + "WholeTable").c_str()
                                                                  : whole->error.c_str());
            if (const auto* r = rep.find(base + "ReloadAll")) {
                if (r->error.empty())
                    std::printf("    reload of every row after a record is saved: %s for %.0f rows\n",
                                fmt(r->counters.at("p50_ms")).c_str(), r->counters.at("rows"));
                else
                    std::printf("    reload of every row after a record is saved: failed: %s\n",
                                g_failures.count(base + "ReloadAll") ? g_failures.at(base + "ReloadAll").c_str()
                                                                     : r->error.c_str());
            }
        }
    }
}

void printLongSummary(const SummaryReporter& rep) {
    for (const auto& [name, caption] : std::vector<std::pair<std::string, const char*>>{
             {"long/customers/Open", "the customer list opened (new window, FormShow, painted)"},
             {"long/chooser/Search", "the customer chooser opened and searched (painted)"},
             {"long/chooser/Request", "  of which its search statement alone"}}) {
        const auto* r = rep.find(name);
        if (!r) continue;
        // Tested first because the counters are read with at(), which throws if a counter is
        // absent, as it can be after a failed run.
        if (!r->error.empty()) {
            std::printf("  %s, every text at 16 KiB: failed: %s\n", caption, r->error.c_str());
            continue;
        }
        std::printf("  %s, every text at 16 KiB: %s (max %s)   goal under %.0f: %s   [%.0f rows]\n", caption,
                    fmt(r->counters.at("p50_ms")).c_str(), fmt(r->counters.at("max_ms")).c_str(), kOpenGoalMs,
                    r->counters.at("p50_ms") < kOpenGoalMs ? "met" : "MISSED", r->counters.at("rows"));
    }
}

// The offscreen platform warns at every window shown; the rest goes through.
QtMessageHandler g_defaultHandler = nullptr;
// Passes on what it does not filter to the handler that was installed before. That pointer is set
// by main when this function is installed, so it must not be called earlier.
void messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    g_defaultHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is created, which reads it. A platform already named in
    // the environment is kept, so the windows can be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultHandler = qInstallMessageHandler(messages);
    QApplication app(argc, argv);
    // Takes the library's own options out of the argument list. Whatever is left is unknown, and
    // the program ends with 1 before a database is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Created after QApplication and declared later, so it is destroyed first.
    ClientFixture fx;
    g_fx = &fx;
    g_kinds = kinds();
    // A repair order's number and a customer's mobile, as a person would type them.
    int order = 4321;
    while (!logRow(order).action.contains(QStringLiteral("WX"))) ++order;
    // Takes the text from WX to the end, the order number without the operator and the action. The
    // search for a suitable row starts at 4321, well inside the smaller table, and goes on until a
    // repair order is met.
    g_kinds[0].searches[0].text = logRow(order).action.mid(logRow(order).action.indexOf(QStringLiteral("WX")));
    // Inserts the regions if there are none, which needs g_fx. The same cached IDs are used later
    // when the customers are inserted, so the row computed here equals the one stored.
    const QVector<int> regions = regionIds();
    int customer = 4321;
    while (customerRow(customer, regions)[6].toString().isEmpty()) ++customer;
    // About one customer in ten has no mobile, so the loop above moves on to the next one that
    // has. Both texts have to be in place before the benchmarks run, as these read them through
    // references.
    g_kinds[1].searches[0].text = customerRow(customer, regions)[6].toString();
    registerAll();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed after all runs, so that the figures stand together below the library's own output.
    printSummary(reporter);
    printLongSummary(reporter);
    g_fx = nullptr;
    return 0;
}
