#pragma once
// 发货方式管理: the freight companies that deliver sold goods; picker of
// the company, its telephone and address for the sale slip ("0").
#include "client/masterdata/FlatList.h"

class TWZYWPZ_FHFSGL : public FlatList {
    Q_OBJECT
public:
    static const QString kTable;  // WXYWPZ_FaHuoGongSiXiangXi_SJB

    explicit TWZYWPZ_FHFSGL(QWidget* parent = nullptr);

    QComboBox* ComboBox2;   // 公司名称
    QComboBox* ComboBox3;   // 公司电话
    QComboBox* ComboBox4;   // 公司传真
    QComboBox* ComboBox5;   // 业务手机
    QComboBox* ComboBox6;   // 业务QQ
    QComboBox* ComboBox7;   // 电子信箱
    QComboBox* ComboBox8;   // 公司网址
    QComboBox* ComboBox9;   // 公司地址
    QPlainTextEdit* Memo1;  // 说明
    QPlainTextEdit* Memo2;  // 备注
};
