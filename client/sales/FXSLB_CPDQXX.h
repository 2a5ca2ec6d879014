#pragma once
// 产品短缺详细: one shortage note added, modified or shown, opened modally
// by the shortage list (which reloads when it closes).
#include "client/kit/RowByIdDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TXSLB_CPDQXX : public RowByIdDialog {
    Q_OBJECT
public:
    static const QString kTable;  // XSLB_ChanPinDuanQueXiangXi_SJB

    explicit TXSLB_CPDQXX(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;  // 产品名称
    QComboBox* ComboBox2;  // 规格
    QComboBox* ComboBox3;  // 单位
    QLineEdit* Edit1;      // 数量
    QPlainTextEdit* Memo1; // 说明
    QPlainTextEdit* Memo2; // 备注
    QComboBox* ComboBox4;  // 需求成度
    QCheckBox* CheckBox1;  // 连续添加
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 关闭

public slots:
    void Button1Click();

protected:
    void prepareAdd() override;
    void fillFromRow() override;
    void showFound() override;
    QString closeQuestion() const override;

private:
    void writeFields();
    bool store(const QString& action, const QString& result, const QString& failed);
};
