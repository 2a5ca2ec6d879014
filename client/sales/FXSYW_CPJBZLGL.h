#pragma once
// 产品基本资料管理 (module 基本资料管理): the product catalogue, paged by 30,
// searched by creation date and text or filtered by category, with the
// current product's custom entries beside the grid; add, modify and view
// through the product window, delete (with its entries, in one
// transaction), export.
#include "client/kit/ListWindow.h"

class EntryPane;

class TXSYW_CPJBZLGL : public ListWindow {
    Q_OBJECT
public:
    explicit TXSYW_CPJBZLGL(QWidget* parent = nullptr);
    ~TXSYW_CPJBZLGL() override;

    // The pane of the current product's custom entries.
    EntryPane* ZiDingXinXi;

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
    void reloadAfterDelete() override;

private:
    // The toolbar-state text for the rows listed.
    void showCount();
    void deleteProduct();
};

extern TXSYW_CPJBZLGL* XSYW_CPJBZLGL;
