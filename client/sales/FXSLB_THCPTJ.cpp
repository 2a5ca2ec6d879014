/*
 * Fits the sale line dialog to goods coming back: the constructor hides the warehouse widgets and
 * changes a few defaults, while product search, row refresh and amount display stay those of the
 * base class. The base's 确定 handler calls the virtual accept, so it reaches the one here, which
 * checks what picked() returns and hands a SlipLine to the opener.
 */
#include "client/sales/FXSLB_THCPTJ.h"

#include "client/sales/SlipLines.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

TXSLB_THCPTJ::TXSLB_THCPTJ(QWidget* parent) : TXSLB_TXCPTJ(parent) {
    setObjectName(QStringLiteral("TXSLB_THCPTJ"));
    setWindowTitle(QStringLiteral("退货产品添加"));
    // A return carries no warehouse: the slip takes the goods back into one.
    for (QWidget* w : std::initializer_list<QWidget*>{DBGrid2, Edit2, Edit3, DateTimePicker1}) w->hide();
    // Unticked, so accept closes the dialog after one line unless the user asks to go on.
    CheckBox1->setChecked(false);
    m_emptyQuantity = QStringLiteral("0");
    // Here 修改 stays enabled and 关闭 does nothing.
    ToolButton2->setEnabled(true);
    disconnect(ToolButton4, nullptr, this, nullptr);
}

void TXSLB_THCPTJ::accept() {
    const Picked p = picked();
    if (p.code.trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入或选择产品"));
        return;
    }
    if (p.quantity.isEmpty() || p.quantity == QLatin1String("0")) {
        ui::info(QStringLiteral("数量不能为0或空"));
        Edit8->setFocus();
        return;
    }
    if (p.price.isEmpty() || p.price == QLatin1String("0")) {
        ui::info(QStringLiteral("金额不能为0或空"));
        ComboBox1->setFocus();
        return;
    }
    if (!SQL->active() || SQL->recordCount() == 0 || Var_GongNeng != QLatin1String("0")) return;
    if (!ui::ask(QStringLiteral("是否添加当前产品"))) return;
    auto* taker = dynamic_cast<sales::LineTaker*>(opener());
    if (!taker) return;
    sales::SlipLine l;
    l.code = p.code;
    l.name = p.name;
    l.spec = p.spec;
    l.unit = p.unit;
    l.price = p.price;
    l.quantity = p.quantity;
    // The base puts the warehouse name in column8; a return puts the remark there.
    l.column8 = p.remark;
    l.categoryId = p.categoryId;
    // A refused line leaves the dialog open with its entries kept.
    if (!taker->takeLine(l)) return;
    ui::info(QStringLiteral("添加成功"));
    if (CheckBox1->isChecked())
        Edit1->setFocus();
    else
        QDialog::accept();
}
