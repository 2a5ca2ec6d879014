#pragma once
// Purchase drafts, purchase orders and the stock-in history: the writes that
// move a document from one stage to the next, each one session transaction,
// shared by the slips and the lists that commit and book.
#include <QString>

class ClientDataSet;
class QLineEdit;

namespace sales::purchase {

// A document's pair of tables: its headers and its lines.
struct Stage {
    QString headers;
    QString lines;
};
Stage drafts();
Stage orders();
Stage stockIns();

// The header fields a slip or a list carries forward.
struct Header {
    QString number;     // C_CGDH
    QString warehouse;  // I_CKID
    QString merchant;   // I_SJID
    QString way;        // C_CGFS
    QString payment;    // C_ZFFS
    QString summary;    // C_ZY
    QString paid;       // M_HJJE of an order: the amount actually paid
};

// The line columns every stage shares, in the order they are copied.
extern const char* const kLineColumns;

// A new header row of stage under number, as one session transaction: the
// number is taken in the document numbers' table (kDocumentNumbers) first,
// so a number another workstation took meanwhile, for a document of any
// stage, moves on to the next one. Returns the number stored (empty when
// none was) and, in *id, the new row's ID. With the slip's key
// (DocumentKey), a header an earlier try stored under it is StoredBefore,
// thrown after the rollback: nothing is stored again.
QString createHeader(const Stage& stage, const Header& h, qint64* id, const QString& key = QString());
// The same through q and its connection.
QString createHeader(ClientDataSet* q, const Stage& stage, const Header& h, qint64* id, const QString& key = QString());

// Draft -> order: the order header (remark C_BZ, cut to fit as logText cuts
// it), its lines copied from the
// draft's, the draft removed; all or nothing. Told and false when the draft
// has gone meanwhile or the order could not be written.
bool commitDraft(const Header& h, const QString& remark);

// Order -> stock: every line into the stock of h.warehouse (sales::Stock),
// the history header with the sum of the lines (M_HJJE) and its lines, the
// order removed; all or nothing. Told and false when the order has gone
// meanwhile (booked by another workstation).
bool bookStockIn(const Header& h, const QString& remark, const QString& operatorNo);

}  // namespace sales::purchase

namespace sales::purchase {

// The amount of a line: whole quantity × unit price, exact, "%10.2f"
// trimmed; "0.00" when either box is empty, reads "0", is no quantity or
// amount, or the product leaves the amounts.
QString lineAmount(const QString& quantity, const QString& price);

// A line of a purchase dialog read before anything is written: a product
// (its code; "请输入或选择产品"), a whole quantity above zero however it is
// spelt (empty, "0", "00": quantityName + "不能为0或空"), a price above zero
// (priceName + "不能为0或空"), each read exactly (otherwise the refusal
// naming the box, as an error), and their product an amount. The first
// refusal is told and the box takes the focus; the two boxes are read in
// the order the dialog shows them (first).
enum class BoxFirst { Quantity, Price };
bool lineRead(const QString& productCode, QLineEdit* quantity, const QString& quantityName, QLineEdit* price,
              const QString& priceName, BoxFirst first);

// A box empty or reading exactly "0".
inline bool emptyOrZero(const QString& text) { return text.isEmpty() || text == QLatin1String("0"); }

}  // namespace sales::purchase

class QObject;

namespace sales::purchase {

// What a line dialog refreshes when it closes: the lines of the slip or of
// the list that opened it (nothing when that has gone).
void refreshOpener(QObject* opener);

}  // namespace sales::purchase

class ClientDataSet;
class SqlConnection;

namespace sales::purchase {

// A line the product chooser adds to a draft or an order.
struct NewLine {
    QString number;    // I_CGDH: the document
    QString category;  // C_CPLB: the product's row ID
    QString code;      // I_CPBH
    QString name;      // C_CPMC
    QString spec;      // C_CPGG
    QString unit;      // C_CPDW
    QString price;     // M_CPJJ
    QString quantity;  // I_JHSL
    QString amount;    // M_HJJE
    QString operatorName;  // C_CZYZ
    QString remark;    // C_BZ
};

enum class LineAdded {
    Added,
    DocumentGone,  // committed, booked or deleted meanwhile
    ProductTaken,  // a draft holds the product already; an order the same product twice
};

// Adds line onto its document of stage as one session transaction on c
// (statements through q), the document's header taken first as its commit
// and its booking take it: a document moved on meanwhile takes no line it
// would leave behind, and one moving on waits for this line and carries it.
LineAdded addLine(SqlConnection* c, ClientDataSet* q, const Stage& stage, const NewLine& line);

}  // namespace sales::purchase

namespace sales::purchase {

// Deletes one line of stage by its ID after "是否是否删除当前" + noun + "产品"
// and reads it back; tells the outcome. Whether it went.
bool deleteLine(const Stage& stage, const QString& noun, qint64 id);

}  // namespace sales::purchase
