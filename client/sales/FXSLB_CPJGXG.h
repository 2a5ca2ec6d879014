#pragma once
// 产品价格修改: quantity and unit price of one purchase line (a draft's or
// an order's), its amount recomputed; refreshes the window that opened it.
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;

class TXSLB_CPJGXG : public QDialog {
    Q_OBJECT
public:
    explicit TXSLB_CPJGXG(QWidget* parent = nullptr);

    // The line as its opener hands it over.
    struct Line {
        QString id, code, name, spec, unit, quantity, price;
    };
    // A new dialog over opener, shown modally and freed.
    static int open(QObject* opener, const QString& caption, const QString& GongNeng, const QString& YinYong,
                    const Line& line);

    QString ID;
    QString JE;
    QString Var_GongNeng;  // "0" draft line, "1" order line
    QString Var_YinYong;
    QPointer<QObject> opener;

    QLineEdit* Edit1;  // 编号, 名称, 规格, 单位
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit7;  // quantity
    QLineEdit* Edit8;  // unit price
    QLabel* Label12;
    QToolButton* SpeedButton1;  // 确定
    QToolButton* SpeedButton2;  // 关闭

public slots:
    void amountChanged();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};
