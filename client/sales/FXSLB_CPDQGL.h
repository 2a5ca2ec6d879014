#pragma once
// 产品短缺管理: the paged list of shortage notes (products missing or
// wanted), with the detail dialog TXSLB_CPDQXX for add, modify and view.
#include "client/kit/ListWindow.h"

class TXSLB_CPDQGL : public ListWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPDQGL(QWidget* parent = nullptr);
    ~TXSLB_CPDQGL() override;

protected:
    void CL_GongNeng(const QString& code) override;

private:
    void openNote(const QString& GongNeng, const QString& caption);
};

extern TXSLB_CPDQGL* XSLB_CPDQGL;
