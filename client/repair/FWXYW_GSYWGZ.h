#pragma once
// 公司业务跟踪: the follow-ups, with the handling panel of the selected one
// (way, outcome, customer opinion, to be followed again). Opens the editor
// to add, modify or show one, handles, deletes and exports.
#include "client/kit/ListWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TWXYW_GSYWGZ : public ListWindow {
    Q_OBJECT
public:
    explicit TWXYW_GSYWGZ(QWidget* parent = nullptr);
    ~TWXYW_GSYWGZ() override;

    // Every follow-up.
    void CL_DaKaiSQL();

    QGroupBox* GroupBox3;       // 业务处理
    QComboBox* ComboBox1;       // 跟踪方式
    QPlainTextEdit* Memo1;      // 回访情况
    QPlainTextEdit* Memo2;      // 客户意见
    QCheckBox* CheckBox1;       // 再次跟踪
    QPushButton* BitBtn1;       // 处理

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void openEditor(const QString& GongNeng);
    void handle();
    void showHandling();
};

extern TWXYW_GSYWGZ* WXYW_GSYWGZ;
