/*
 * Lists an employee's contact numbers in a read-only grid and passes the one under the cursor to
 * the text message sender or the dialler. open() stores the employee's number in the single window
 * and shows it; the showing calls back into FormShow(), which queries the table and switches the
 * two action buttons. Both actions fetch the number through currentNumber() and go no further when
 * it reports none.
 */
#include "client/masterdata/FYGJBZL_YGLXGL.h"

#include "client/kit/Data.h"
#include "client/kit/Frame.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/office/BoHao.h"
#include "client/office/FTXPT_DXFS.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TYGJBZL_YGLXGL* YGJBZL_YGLXGL = nullptr;

TYGJBZL_YGLXGL* TYGJBZL_YGLXGL::open(const QString& employeeNo) {
    // The first call creates the window and fills the global pointer; later calls reuse it.
    if (!YGJBZL_YGLXGL) makeLongLived(YGJBZL_YGLXGL, kit::mainWindow());
    // Set before the window is shown, because FormShow() reads it for the query.
    YGJBZL_YGLXGL->C_YuanGongID = employeeNo;
    // Already visible, it loads again for the employee now asked for.
    ui::showStartupWindow(YGJBZL_YGLXGL);
    return YGJBZL_YGLXGL;
}

TYGJBZL_YGLXGL::TYGJBZL_YGLXGL(QWidget* parent) : ui::LongLivedDialog(parent) {
    setWindowTitle(QStringLiteral("员工联系管理"));
    SQL = newFormDataSet(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    TSQL = DataSetModel::bind(DBGrid1, SQL,
                              {{QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式"), 90},
                               {QStringLiteral("I_LianXiHaoMa"), QStringLiteral("联系号码"), 180}});
    SpeedButton1 = ui::dialogButton(this, QStringLiteral("发送短信"));
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("拨打电话"));
    SpeedButton3 = ui::dialogButton(this, QStringLiteral("关闭"));

    auto* buttons = ui::buttonRow({SpeedButton3}, {SpeedButton1, SpeedButton2});
    auto* top = new QVBoxLayout(this);
    top->addWidget(DBGrid1);
    top->addLayout(buttons);
    setFixedSize(340, 260);

    connect(SpeedButton1, &QPushButton::clicked, this, &TYGJBZL_YGLXGL::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TYGJBZL_YGLXGL::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TYGJBZL_YGLXGL::SpeedButton3Click);
}

void TYGJBZL_YGLXGL::FormShow() {
    SQL->query(QStringLiteral("select * from ") + TYGJBZL_YGLXFSGL::kTable + QStringLiteral(" where C_YuanGongID = ? ORDER BY ID"),
               {C_YuanGongID});
    // The window is reused, so the buttons are set both ways: off for an employee without numbers,
    // on again for the next one who has some.
    const bool any = SQL->recordCount() > 0;
    SpeedButton1->setEnabled(any);
    SpeedButton2->setEnabled(any);
}

// Empties *number and warns when there is no row or the stored number is empty. The second case
// gets past FormShow(), which counts rows and doesn't look at their numbers.
bool TYGJBZL_YGLXGL::currentNumber(QString* number) {
    *number = SQL->recordCount() > 0 ? SQL->fieldByName(QStringLiteral("I_LianXiHaoMa")).asString() : QString();
    if (number->isEmpty()) {
        ui::warn(QStringLiteral("当前没有号码"));
        return false;
    }
    return true;
}

void TYGJBZL_YGLXGL::SpeedButton1Click() {
    ui::guarded([this] {
        QString number;
        if (!currentNumber(&number)) return;
        // Made anew for each click and filled before the modal showing, so the sender opens with
        // the number in place.
        auto* w = new TTXPT_DXFS(this);
        w->emobno->setPlainText(number);
        ui::showModalOwned(w);
    });
}

void TYGJBZL_YGLXGL::SpeedButton2Click() {
    ui::guarded([this] {
        QString number;
        if (currentNumber(&number)) CL_BoHao(number);
    });
}

void TYGJBZL_YGLXGL::SpeedButton3Click() { close(); }
