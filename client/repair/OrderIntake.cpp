/*
 * Stores a front-desk order and everything that hangs on it inside one CashBook bracket. save()
 * writes the master row first, because that insert settles the order number; the prepayment,
 * detail row, customer, archive and log rows follow and use the settled number. storeCustomer()
 * and storeArchive() either change the row the window found or insert one, and leave their log
 * lines in m_logs. Both rely on m_freeNumber, which save() sets before calling them. addCustomer()
 * handles a customer without an order in a bracket of its own.
 */
#include "client/repair/OrderIntake.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"

namespace intake {

namespace {

// Must stand before kCustomersAsOrders, which is built from it when the constants of this file are
// initialised in order.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kRegions = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");
const QString kArchiveNote = QStringLiteral("前台接单自动添加");
// The customer and archive numbers looked up as order numbers.
const QString kCustomersAsOrders = QStringLiteral("(SELECT C_BianHaoID AS I_YWBH FROM %1) KH").arg(kCustomers);
// The number column is renamed to I_YWBH so that one column name fits all the places searched for
// a taken order number.
const QString kArchiveAsOrders = QStringLiteral("(SELECT I_DQBH AS I_YWBH FROM %1) DQ").arg(repair::kArchive);

// The columns of a customer row the intake writes, after C_BianHaoID.
const QString kCustomerColumns = QStringLiteral(
    "C_ZhulianXiRen, C_KeHuLeiBie, I_DianHua, I_ShouJi, I_QQ, C_Email, C_QuYuID, C_XiangXiDiZhi, C_BeiZhu");

// Nine values in the order of kCustomerColumns. The UPDATE in storeCustomer() lists the same
// columns by hand, so a column added or moved here has to change in all three places.
QVariantList customerValues(const CustomerPane& c, const QString& region) {
    return {withAddress(c.name, c.address).trimmed(), c.category.trimmed(), c.phone.trimmed(), c.mobile.trimmed(),
            c.qq.trimmed(), c.email.trimmed(), region, c.street.trimmed(), c.remark.trimmed()};
}

// The name with its form of address goes in twice, as C_KeHuMingCheng and as the first of
// customerValues(). The twelve placeholders are the number, that name, the nine shared values and
// the creation date.
void insertCustomer(ClientDataSet* q, const CustomerPane& c, const QString& region, const QString& created) {
    QVariantList values{c.number.trimmed(), withAddress(c.name, c.address).trimmed()};
    values += customerValues(c, region);
    values << created;
    q->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_KeHuMingCheng, %2, D_ChuangJianRiQi) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(kCustomers, kCustomerColumns),
            values);
}

// The state note of a new order.
QString stateNote(const repair::OrderKind& k, const Order& o) {
    // The order's kind decides which pane is read; what stands in the other pane does not reach
    // the note.
    if (!k.appointment) {
        const CarryInPane& c = o.carryIn;
        return c.priority + QStringLiteral("工单，预约取机时间：") + c.pickupDate + QStringLiteral("  ") + c.pickupTime
               + QStringLiteral("，") + c.completion + QStringLiteral("，") + c.remark;
    }
    const AppointmentPane& a = o.appointment;
    return QStringLiteral("客户要求") + a.date + a.period + a.hour + k.visitWords + a.limit + QStringLiteral("内到达。")
           + a.remark;
}

}  // namespace

QString captionFor(const QString& number) { return QStringLiteral("前台接单管理----") + number; }

// The comparison uses trimmed copies, but the text returned is built from the arguments as given,
// so callers trim it before storing. "张" with "先生" gives "张先生"; "张先生" with "先生" comes back
// unchanged.
QString withAddress(const QString& name, const QString& address) {
    const QString n = name.trimmed(), a = address.trimmed();
    if (a.isEmpty() || n.endsWith(a)) return name;
    return name + address;
}

QString regionId(ClientDataSet* q, const QString& name) {
    if (name.trimmed().isEmpty()) return QString();
    // When several regions share the name, the one with the lowest ID is taken. The query replaces
    // the rows held by q, so callers look the region up before they go on with their own
    // statements.
    q->query(QStringLiteral("SELECT ID FROM ") + kRegions + QStringLiteral(" WHERE C_ZiMingCheng = ? ORDER BY ID LIMIT 1"),
             {name.trimmed()});
    return q->recordCount() > 0 ? q->fieldByName(QStringLiteral("ID")).asString() : QString();
}

// The body runs as one bracket on the book's own data set, so the customer row and its log row
// stand or fall together. The result is set last and stays empty if the insert did not take.
QString addCustomer(const CustomerPane& c, const QString& logCategory, const QString& key) {
    cashbook::CashBook book;
    ClientDataSet* q = book.dataSet();
    QString stored;
    book.run([&] {
        // Reset inside the body, so that the result belongs to this run of it alone.
        stored.clear();
        const QString region = regionId(q, c.region);
        // Takes the number as an argument because storeUnderNewNumber() may offer another one than
        // the pane holds; the pane is copied so that the caller's stays as it was. The return
        // value tells whether exactly one row went in.
        const auto insert = [&](const QString& n) {
            CustomerPane added = c;
            added.number = n;
            insertCustomer(q, added, region, c.created);
            return q->rowsAffected() == 1;
        };
        // The window's proposal moves on when another customer has it, as
        // the order's save does; a typed number is the person's.
        const QString number = c.proposed ? storeUnderNewNumber(q, c.number.trimmed(), {kCustomers},
                                                                QStringLiteral("C_BianHaoID"), insert, key)
                                          : (insert(c.number.trimmed()) ? c.number.trimmed() : QString());
        if (number.isEmpty()) return;
        book.writeLog(cashbook::Operator::current(), logCategory,
                 QStringLiteral("添加客户资料") + withAddress(c.name, c.address), QStringLiteral("添加成功"));
        stored = number;
    });
    return stored;
}

// This object creates the data set itself, so m_own is set and the destructor deletes it.
OrderIntake::OrderIntake() : m_q(new ClientDataSet(Tdata->DSProviderConnection1, QStringLiteral("GOSQL"))), m_own(true) {}

// The data set stays the caller's and must outlive this object; m_own keeps its default of false,
// so the destructor leaves it alone.
OrderIntake::OrderIntake(ClientDataSet* q) : m_q(q) {}

OrderIntake::~OrderIntake() {
    if (m_own) delete m_q;
}

// The answer holds only for the moment of asking. save() does not depend on it, since the insert
// of the master row settles the number.
bool OrderIntake::numberTaken(const QString& number) {
    m_q->query(QStringLiteral("SELECT ID FROM ") + repair::kOrders + QStringLiteral(" WHERE I_YWBH = ?"), {number});
    return m_q->recordCount() > 0;
}

// An unknown kind is thrown before the bracket opens. Inside it a failed step throws, so that what
// was written before is rolled back; a cash book refusal and an order stored by an earlier try are
// then turned into a result, while other errors pass on to the caller.
Saved OrderIntake::save(const Order& given, const cashbook::Operator& op, const QString& czyId) {
    const repair::OrderKind* kind = repair::orderKind(given.kind);
    if (!kind) throw AppError(QStringLiteral("业务类别不正确：") + given.kind);
    const repair::OrderKind& k = *kind;
    cashbook::CashBook book(m_q);
    Saved saved;
    try {
        book.run([&] {
            // A working copy: the numbers in it are replaced as they are settled, and the caller's
            // order keeps its proposals. The references c and a below point into this copy and so
            // see the new numbers.
            Order o = given;
            const QString now = nowText(), today = todayText();
            const QString gdlb = k.appointment ? o.appointment.orderKind : o.carryIn.orderKind;
            const QString note = stateNote(k, o);
            const CustomerPane& c = o.customer;
            const AppliancePane& a = o.appliance;
            // The master row first: its unique number decides the number of
            // everything else. A proposed customer or archive number that
            // follows it is looked up with it, so that their rows go in
            // under it at once.
            QStringList places{repair::kOrders};
            // Only a proposal equal to the order's own number is tied to it. A number typed by the
            // person, or a proposal that differs, adds no place to search.
            if (c.proposed && c.number == o.number) places << kCustomersAsOrders;
            if (a.proposed && a.number == o.number) places << kArchiveAsOrders;
            // The insert is handed over as a function because the number may change before it
            // succeeds. If order, customer and appliance were all proposed as 1001 and 1001 is
            // taken, a call with 1002 writes 1002 into all three columns of the master row.
            const QString number = storeUnderNewNumber(
                m_q, o.number, places, QStringLiteral("I_YWBH"), [&](const QString& n) {
                    // Proposed numbers that stood for the order's own follow it.
                    const QString customerNo = c.proposed && c.number == o.number ? n : c.number;
                    const QString applianceNo = a.proposed && a.number == o.number ? n : a.number;
                    m_q->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, C_YWLB, C_GDLB, C_CLQK, C_CLSM, I_KHBH, C_KHXM, "
                                             "C_KHLB, I_KHDH, I_KHSJ, C_KHDZ, I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM, "
                                             "I_YGID, C_CZYG, T_FSSJ, T_DJSJ, D_CJRQ, CTQX) VALUES (?, ?, ?, ?, ?, ?, "
                                             "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(repair::kOrders),
                              {n, k.name, gdlb.trimmed(), k.createdState, note.trimmed(), customerNo.trimmed(),
                               c.name.trimmed(), c.category.trimmed(), c.phone.trimmed(), c.mobile.trimmed(),
                               c.street.trimmed(), applianceNo.trimmed(), a.category.trimmed(), a.kind.trimmed(),
                               a.model.trimmed(), a.machineCode.trimmed(), czyId.trimmed(), op.name.trimmed(), now,
                               today, today, repair::kOpen});
                    return m_q->rowsAffected() == 1;
                }, o.key);
            // An empty number means the order was not stored; throwing here keeps the following
            // rows from being written without their master row.
            if (number.isEmpty()) throw AppError(k.addFailure);
            // From here on the new order is changed by its ID.
            const qint64 orderId = storedRowId(m_q, repair::kOrders, QStringLiteral("I_YWBH"), number);
            if (orderId == 0) throw AppError(k.addFailure);
            Saved::HeldBy heldBy;
            // o.number still holds the proposal at this point. These checks must come before it is
            // overwritten below, or they would find the new order itself.
            if (number != o.number) {
                // Inside the bracket what held the proposal holds it still.
                const auto holds = [&](const QString& table, const char* column) {
                    m_q->query(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?").arg(table, QLatin1String(column)),
                               {o.number});
                    const bool held = m_q->recordCount() > 0;
                    // m_q serves the whole save, so the rows of this lookup are released before
                    // its next use.
                    m_q->close();
                    return held;
                };
                heldBy.order = holds(repair::kOrders, "I_YWBH");
                // The customer and archive tables are asked only if they took part in the search
                // for the number; otherwise they cannot have been the reason it moved on.
                heldBy.customer = places.contains(kCustomersAsOrders) && holds(kCustomers, "C_BianHaoID");
                heldBy.archive = places.contains(kArchiveAsOrders) && holds(repair::kArchive, "I_DQBH");
            }
            // Inside the bracket nobody stores meanwhile: free now is free
            // at their insert.
            m_freeNumber = m_q->remoteServer()->sqlConnection()->inTransaction() && places.size() > 1 ? number : QString();
            // Both comparisons need the old proposal, so o.number is replaced last. With it
            // replaced first, 1001 would be compared with 1002 and the tied numbers would stay
            // behind.
            if (o.customer.proposed && o.customer.number == o.number) o.customer.number = number;
            if (o.appliance.proposed && o.appliance.number == o.number) o.appliance.number = number;
            o.number = number;
            const QString category = captionFor(number);

            QString prepayment = k.appointment ? QString() : o.carryIn.prepayment;
            if (!k.appointment && o.prepayment) {
                // The entry is completed on a copy, since its invoice number and log category are
                // known only now that the order number is settled. It is booked inside the same
                // bracket, so a later failure takes the booking back too, and the amount the book
                // returns is what the detail row stores.
                cashbook::Entry e = *o.prepayment;
                e.invoiceNumber = number;
                e.logCategory = category;
                prepayment = book.bookInside(e, op).amount;
            }

            // The two kinds of detail row differ in their columns, so each has its own statement;
            // k.jobColumn names the column for the job or the fault. Completion time, warranty and
            // C_KHQM start as empty text, and for an appointment M_YSK does as well.
            if (k.appointment) {
                const AppointmentPane& p = o.appointment;
                m_q->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, %2, T_YYSJ, C_SX, M_YBJ, M_YSK, C_YWFS, C_XXDZ, "
                                         "T_WCSJ, D_BXSJ, C_BXSM, C_KHQM, C_BZ, T_FSSJ, D_CJRQ) VALUES (?, ?, ?, ?, "
                                         "?, '', ?, ?, '', '', '', '', ?, ?, ?)")
                              .arg(k.detailTable, k.jobColumn),
                          {number, p.job.trimmed(), (p.date + p.period + p.hour).trimmed(), p.limit.trimmed(),
                           p.quote.trimmed(), p.manner.trimmed(), p.route.trimmed(), p.remark.trimmed(), now, today});
            } else {
                const CarryInPane& p = o.carryIn;
                m_q->exec(QStringLiteral("INSERT INTO %1 (I_YWBH, %2, C_SJFJ, C_YXFS, M_YBJ, M_YSK, D_YQSJ, C_WCLX, "
                                         "T_WCSJ, D_BXSJ, C_BXSM, C_KHQM, C_BZ, T_FSSJ, D_CJRQ) VALUES (?, ?, ?, ?, "
                                         "?, ?, ?, ?, '', '', '', '', ?, ?, ?)")
                              .arg(k.detailTable, k.jobColumn),
                          {number, p.fault.trimmed(), p.accessories.trimmed(), p.priority.trimmed(), p.quote.trimmed(),
                           prepayment.trimmed(), (p.pickupDate + QStringLiteral("  ") + p.pickupTime).trimmed(),
                           p.completion.trimmed(), p.remark.trimmed(), now, today});
            }
            // Checks whichever of the two inserts ran; without its detail row the order is not
            // kept.
            if (m_q->rowsAffected() != 1) throw AppError(k.addFailure);

            // The order follows a proposal that moved on.
            const auto follow = [&](const char* column, QString& held, const QString& stored) {
                if (stored == held.trimmed()) return;
                held = stored;
                m_q->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(repair::kOrders, QLatin1String(column)),
                          {stored, orderId});
                if (m_q->rowsAffected() != 1) throw AppError(k.addFailure);
            };
            // The list is a member and would otherwise still hold the lines of an earlier save
            // through this object.
            m_logs.clear();
            // The customer has to come before the archive, because storeArchive() writes
            // o.customer.number as the owner and follow() may just have changed it. If the kind
            // does not require a customer and autoAdd is off, the order keeps the number but no
            // customer row is touched.
            if (k.alwaysKeepsCustomer || o.customer.autoAdd)
                follow("I_KHBH", o.customer.number, storeCustomer(o));
            follow("I_DQBH", o.appliance.number, storeArchive(o));
            m_logs << cashbook::LogLine{k.addLogAction + o.appliance.category, QStringLiteral("添加成功")};
            // The collected lines are written under the caption with the settled number, so they
            // can be found by the order as stored.
            book.writeLogs(op, category, m_logs);

            saved.saved = true;
            saved.number = number;
            saved.heldBy = heldBy;
            saved.customerNumber = o.customer.number;
            saved.applianceNumber = o.appliance.number;
            saved.prepayment = prepayment;
        });
    } catch (const cashbook::Refusal& r) {
        // Anything the body had filled in describes rows that were rolled back, so the result
        // starts afresh with saved false.
        saved = Saved();
        saved.message = r.result.message;
        saved.icon = r.result.icon;
    } catch (const StoredBefore& before) {
        saved = Saved();
        saved.storedBefore = true;
        saved.number = before.number();
        saved.message = before.message();
        saved.icon = ui::Icon::Warning;
    }
    return saved;
}

// Tries three ways in turn: change the row shown by the window, keep or insert a number that is
// not a proposal, or insert a proposal under a free number. The return value is the number the
// order must carry, which can differ from the pane's only in the third way.
QString OrderIntake::storeCustomer(const Order& o) {
    const CustomerPane& c = o.customer;
    const QString region = regionId(m_q, c.region);
    const QString number = c.number.trimmed();
    bool ok = false;
    // An empty ID does not convert, so ok is false and the update is skipped. If the ID is valid
    // but its row is gone, ok stays true and sends the code into the branch for a fixed number,
    // even for a proposal.
    const qint64 id = c.id.trimmed().toLongLong(&ok);
    if (ok) {
        // The customer the window shows, by its row: never another one that
        // happens to hold the number.
        QVariantList values = customerValues(c, region);
        // The ID goes last, to match the WHERE at the end of the statement. Neither the customer
        // number nor C_KeHuMingCheng is among the columns changed.
        values << id;
        m_q->exec(QStringLiteral("UPDATE %1 SET C_ZhulianXiRen = ?, C_KeHuLeiBie = ?, I_DianHua = ?, I_ShouJi = ?, "
                                 "I_QQ = ?, C_Email = ?, C_QuYuID = ?, C_XiangXiDiZhi = ?, C_BeiZhu = ? WHERE ID = ?")
                      .arg(kCustomers),
                  values);
        if (m_q->rowsAffected() == 1) {
            m_logs << cashbook::LogLine{QStringLiteral("前台接单自动修改客户资料") + number, QStringLiteral("修改成功")};
            return number;
        }
    }
    if (!c.proposed || ok) {
        // A number the person typed (or of a customer gone meanwhile) that
        // another customer holds stays that customer's, unchanged.
        m_q->query(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"), {number});
        // Returned without a log line, as nothing was written; the order simply refers to the
        // customer who has the number.
        if (m_q->recordCount() > 0) return number;
        CustomerPane added = c;
        insertCustomer(m_q, added, region, todayText());
        m_logs << cashbook::LogLine{QStringLiteral("前台接单自动添加客户资料") + number, QStringLiteral("添加成功")};
        return number;
    }
    // The window's proposal: a new customer, under the next free number
    // when another customer has it (the customer editor's proposal of the
    // same second).
    const auto insert = [&](const QString& n) {
        CustomerPane added = c;
        added.number = n;
        insertCustomer(m_q, added, region, todayText());
        return m_q->rowsAffected() == 1;
    };
    // A number equal to m_freeNumber was already searched in the save's transaction and is
    // inserted directly. If the order moved from 1001 to 1002 and the customer followed, 1002 goes
    // straight in; a proposal of 1005 that was never tied to the order goes through
    // storeUnderNewNumber().
    const QString stored = number == m_freeNumber ? (insert(number) ? number : QString())
                                                   : storeUnderNewNumber(m_q, number, {kCustomers},
                                                                         QStringLiteral("C_BianHaoID"), insert);
    // Thrown rather than returned, so that the bracket of save() rolls back the order as well.
    if (stored.isEmpty()) throw AppError(QStringLiteral("客户资料添加失败"));
    m_logs << cashbook::LogLine{QStringLiteral("前台接单自动添加客户资料") + stored, QStringLiteral("添加成功")};
    return stored;
}

// Follows the same three ways as storeCustomer(), and expects o.customer.number to be final
// already.
QString OrderIntake::storeArchive(const Order& o) {
    const AppliancePane& a = o.appliance;
    const QString number = a.number.trimmed();
    bool ok = false;
    const qint64 id = a.id.trimmed().toLongLong(&ok);
    if (ok) {
        // The archive found keeps its machine code and owner; its catalog
        // identity follows the intake.
        m_q->exec(QStringLiteral("UPDATE %1 SET C_DQLB = ?, C_DQPZ = ?, C_DQXH = ? WHERE ID = ?").arg(repair::kArchive),
                  {a.category.trimmed(), a.kind.trimmed(), a.model.trimmed(), id});
        if (m_q->rowsAffected() == 1) {
            m_logs << cashbook::LogLine{QStringLiteral("前台接单自动修改电器档案属性") + number, QStringLiteral("修改成功")};
            return number;
        }
    }
    const QString today = todayText();
    const auto insert = [&](const QString& n) {
        // The owner column I_KHID receives the customer's number, not the ID of the customer's
        // row. The three date columns all start with today's date.
        m_q->exec(QStringLiteral("INSERT INTO %1 (I_DQBH, I_KHID, C_DQLB, C_DQPZ, C_DQXH, D_GMRQ, D_BXRQ, D_CJRQ, C_BZ) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(repair::kArchive),
                  {n, o.customer.number.trimmed(), a.category.trimmed(), a.kind.trimmed(), a.model.trimmed(), today,
                   today, today, kArchiveNote});
        return m_q->rowsAffected() == 1;
    };
    QString stored = number;
    // As for the customer, a valid ID whose row has gone counts as a fixed number, so the archive
    // is not moved to another one.
    if (!a.proposed || ok) {
        // A typed number another archive holds stays that archive's.
        m_q->query(QStringLiteral("SELECT ID FROM ") + repair::kArchive + QStringLiteral(" WHERE I_DQBH = ?"), {number});
        if (m_q->recordCount() > 0) return number;
        insert(number);
    } else {
        // The direct insert applies when the appliance number followed the order's; a proposal of
        // its own is searched in the archive table alone.
        stored = number == m_freeNumber ? (insert(number) ? number : QString())
                                        : storeUnderNewNumber(m_q, number, {repair::kArchive}, QStringLiteral("I_DQBH"), insert);
        if (stored.isEmpty()) throw AppError(QStringLiteral("电器档案添加失败"));
    }
    // Reached only after the insert paths; the update and the number held by another archive have
    // returned before. The line waits in m_logs until save() writes them together.
    m_logs << cashbook::LogLine{QStringLiteral("前台接单自动添加电器档案属性") + stored, QStringLiteral("添加成功")};
    return stored;
}

}  // namespace intake
