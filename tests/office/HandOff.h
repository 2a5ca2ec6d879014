#pragma once
// The hand-off of a caller (dialling pad, call details) checked the same
// way for both windows: each target, for the super administrator, for an
// employee with a permission row of the target's module (flags all "0": the
// flags are not read) and for one without.
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "support/ClientFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace handoff {

inline void addRows() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("who");  // "super", "row", "none"
    QTest::addColumn<QString>("module");
    for (const auto& [target, module] :
         {std::pair<const char*, const char*>{"前台业务接单", "前台业务接单"}, {"产品销售开单", "产品销售管理"},
          {"公司事务速记", "公司事务速记"}})
        for (const char* who : {"super", "row", "none"})
            QTest::newRow(qPrintable(QString::fromUtf8(target) + QLatin1Char(' ') + QLatin1String(who)))
                << QString::fromUtf8(target) << QString::fromLatin1(who) << QString::fromUtf8(module);
}

// Logs in as the row's person; a refused one has rows for other modules only.
inline void loginFor(ClientFixture* fx, const QString& who, const QString& module) {
    if (who == QLatin1String("super")) return;
    const QString no = fx->addEmployee(QStringLiteral("前台"), QStringLiteral("员工"));
    fx->grant(no, who == QLatin1String("row") ? module : QStringLiteral("客户资料管理"), QStringLiteral("0000000000"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("前台"), no);
}

// Presses the window's hand-off with target chosen in box and checks what
// opened. number: what the intake should look up (empty: no lookup);
// customerNo: the customer the lookup finds there (not checked when empty).
inline void check(ClientFixture* fx, QWidget* window, QComboBox* box, const std::function<void()>& press,
                  const QString& target, const QString& who, const QString& module, const QString& number,
                  const QString& customerNo) {
    loginFor(fx, who, module);
    box->setCurrentIndex(box->findText(target));
    QCOMPARE(box->currentText(), target);
    QStringList affair;
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* w = qobject_cast<TBGZX_GSSWSJ*>(d)) affair << w->Var_GongNeng << w->Var_YinYong;
        return int(QDialog::Rejected);
    });
    QVERIFY(!WXYW_QTYWJD && !XSLB_CPXSGL);
    press();

    if (who == QLatin1String("none")) {
        QCOMPARE(fx->dialogs->texts(),
                 QStringList{QStringLiteral("您没有当前《") + module + QStringLiteral("》权限，请与超级管理员联系")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QVERIFY(window->isVisible());
        QVERIFY(!WXYW_QTYWJD && !XSLB_CPXSGL && affair.isEmpty());
        return;
    }
    QVERIFY(!window->isVisible());
    if (target == QStringLiteral("前台业务接单")) {
        QVERIFY(WXYW_QTYWJD && WXYW_QTYWJD->isVisible());
        QCOMPARE(WXYW_QTYWJD->Edit3->text(), number);
        if (!customerNo.isEmpty()) QCOMPARE(WXYW_QTYWJD->Edit1->text(), customerNo);
        delete WXYW_QTYWJD;
    } else if (target == QStringLiteral("产品销售开单")) {
        QVERIFY(XSLB_CPXSGL && XSLB_CPXSGL->isVisible());
        delete XSLB_CPXSGL;
    } else {
        QCOMPARE(affair, (QStringList{"1", "0"}));
    }
    QVERIFY(!WXYW_QTYWJD && !XSLB_CPXSGL);
}

}  // namespace handoff
